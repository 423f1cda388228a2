#pragma once

// Small questions about meshes. A search that finds nothing answers the invalid handle or an empty
// list. "In the cell's order" is the order in which the mesh lists the cell's halffaces.

#include <algorithm>
#include <vector>

#include "Matrix4x4T.h"
#include "mesh/Meshes.h"

namespace Cubrel {

template <class Vertices = std::vector<VertexHandle>>
bool containsVertex(const Vertices& vertices, VertexHandle vh) {
    return std::ranges::find(vertices, vh) != vertices.end();
}

// Inside one tet

/// The six edges, ascending.
std::vector<EdgeHandle> getCellEdges(const TetrahedralMesh& mesh, CellHandle ch);

/// The two halffaces at an edge, in the cell's order.
std::vector<HalfFaceHandle> getIncidentHalfFaces(const TetrahedralMesh& mesh, CellHandle ch,
                                                 EdgeHandle eh);
/// The three halffaces at a vertex, in the cell's order.
std::vector<HalfFaceHandle> getIncidentHalfFaces(const TetrahedralMesh& mesh, CellHandle ch,
                                                 VertexHandle vh);
/// The halfedge that leaves the vertex in each of those three halffaces.
std::vector<HalfEdgeHandle> getIncidentHalfEdges(const TetrahedralMesh& mesh, CellHandle ch,
                                                 VertexHandle vh);

/// The cell's halfface that holds the halfedge.
HalfFaceHandle getIncidentHalfFaceInCell(const TetrahedralMesh& mesh, CellHandle ch,
                                         HalfEdgeHandle heh);
/// The side of the face that belongs to the cell.
HalfFaceHandle getIncidentHalfFaceInCell(const TetrahedralMesh& mesh, CellHandle ch, FaceHandle fh);

/// The cell's halfface that does not touch its vertex vh.
HalfFaceHandle getOppositeHalfFace(const TetrahedralMesh& mesh, CellHandle ch, VertexHandle vh);

/// Halfedge 0 of the edge if the halfface holds it, otherwise halfedge 1.
HalfEdgeHandle getHalfEdgeInHalfFace(const TetrahedralMesh& mesh, EdgeHandle eh,
                                     HalfFaceHandle hfh);

// Around vertices and edges

/// The other ends of the edges at a vertex, ascending.
std::vector<VertexHandle> getNeighborVertices(const TetrahedralMesh& mesh, VertexHandle vh);

/// All halfedges from one vertex to another, in the order their edges were added.
template <class MeshT>
std::vector<HalfEdgeHandle> getHalfedges(const MeshT& mesh, VertexHandle from, VertexHandle to) {
    std::vector<HalfEdgeHandle> halfedges;
    for (HalfEdgeHandle he : mesh.outgoing_halfedges(from))
        if (mesh.to_vertex_handle(he) == to) halfedges.push_back(he);
    return halfedges;
}

/// The halfface made of exactly these halfedges, in any order.
template <class MeshT>
HalfFaceHandle getHalfFace(const MeshT& mesh, const std::vector<HalfEdgeHandle>& halfedges) {
    return mesh.find_halfface(halfedges);
}

/// The halfface that runs from a over b to c.
template <class MeshT>
HalfFaceHandle getHalfFace(const MeshT& mesh, VertexHandle a, VertexHandle b, VertexHandle c) {
    const HalfEdgeHandle he = mesh.find_halfedge(a, b);
    if (!he.is_valid()) return {};
    for (HalfFaceHandle hf : mesh.halfedge_halffaces(he))
        if (mesh.to_vertex_handle(mesh.next_halfedge_in_halfface(he, hf)) == c) return hf;
    return {};
}

// Classification

/// Whether the cell has four vertices.
bool isTetCell(const PolyhedralMesh& mesh, CellHandle ch);
bool isTetMesh(const PolyhedralMesh& mesh);

/// Whether the tet has negative volume in space, in plain floating point.
bool isFlipped(const TetrahedralMesh& mesh, CellHandle ch);
bool containsFlippedTets(const TetrahedralMesh& mesh);

/// Whether a hex edge with that many cells is singular.
inline bool isIrregularEdge(bool boundary, int valence) { return valence != (boundary ? 2 : 4); }
/// A colour for drawing such an edge; black if it is regular or has no colour of its own.
Vec3d getValenceColor(bool boundary, int valence);

// Numbers

/// The axis of the largest magnitude; a tie goes to the later axis.
int getMaxCoord(const Vec3d& v);

/// Rounds every entry, halves away from zero.
void roundMatrix(Matrix4x4T<double>& m);

/// Three multiples of scale / 100 in [-scale, scale], from a sequence that is the same in every
/// run.
Vec3d getRandomVector(double scale);

/// Sorts a list and drops its repetitions.
template <class T>
void sortUnique(std::vector<T>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace Cubrel
