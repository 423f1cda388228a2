/*
 * Pairs a topology kernel with an array of positions that runs in step with its vertices.
 */
#pragma once

#include <vector>

#include "HexahedralMeshTopologyKernel.h"
#include "TetrahedralMeshTopologyKernel.h"
#include "TopologyKernel.h"
#include "VectorT.h"

namespace Cubrel {

/// A topology kernel with a position for every vertex.
template <class Point, class Topology>
class GeometryKernel : public Topology {
public:
    using PointT = Point;

    VertexHandle add_vertex(const PointT& position) {
        // Vertices are numbered in the order they are added, so this position lands at the index
        // of the new handle.
        positions.push_back(position);
        return Topology::add_vertex();
    }

    const PointT& vertex(VertexHandle v) const { return positions[v.idx()]; }

    void clear(bool releaseProperties) {
        // Positions left behind would give the next vertices added the places of old ones.
        positions.clear();
        Topology::clear(releaseProperties);
    }

private:
    std::vector<PointT> positions;
};

using PolyhedralMesh = GeometryKernel<Vec3d, TopologyKernel>;
using TetrahedralMesh = GeometryKernel<Vec3d, TetrahedralMeshTopologyKernel>;
using HexahedralMesh = GeometryKernel<Vec3d, HexahedralMeshTopologyKernel>;

}  // namespace Cubrel
