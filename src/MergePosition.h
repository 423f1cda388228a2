#pragma once

// The boundary faces from which a merged vertex takes its planes. The rules that place the vertex
// are members of the engine, in GridHarvester/MergePositions.cpp.

#include <vector>

#include "Utils.h"
#include "mesh/Handles.h"

namespace Cubrel {

/// The side of a boundary face that has no cell.
template <class MeshT>
HalfFaceHandle getBoundaryHalfface(const MeshT& mesh, FaceHandle f) {
    const HalfFaceHandle front = mesh.halfface_handle(f, 0);
    return mesh.is_boundary(front) ? front : mesh.opposite_halfface_handle(front);
}

/// That side of every boundary face at an edge, in the order the faces were added.
template <class MeshT>
std::vector<HalfFaceHandle> getBoundaryHalffaces(const MeshT& mesh, HalfEdgeHandle he) {
    std::vector<HalfFaceHandle> halffaces;
    for (HalfFaceHandle hf : mesh.halfedge_halffaces(he))
        if (const FaceHandle f = mesh.face_handle(hf); mesh.is_boundary(f))
            halffaces.push_back(getBoundaryHalfface(mesh, f));
    return halffaces;
}

/// That side of every boundary face at a vertex, ascending.
template <class MeshT>
std::vector<HalfFaceHandle> getBoundaryHalffaces(const MeshT& mesh, VertexHandle v) {
    std::vector<HalfFaceHandle> halffaces;
    for (HalfEdgeHandle he : mesh.outgoing_halfedges(v))
        for (HalfFaceHandle hf : getBoundaryHalffaces(mesh, he)) halffaces.push_back(hf);
    sortUnique(halffaces);
    return halffaces;
}

}  // namespace Cubrel
