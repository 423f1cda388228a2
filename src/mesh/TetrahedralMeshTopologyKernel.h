#pragma once

#include <array>
#include <span>

#include "../Assertion.h"
#include "TopologyKernel.h"

namespace Cubrel {

/// A mesh of tetrahedra. Every listing of a cell's four vertices is an even permutation of the
/// order given to add_cell, so all listings have the same orientation.
class TetrahedralMeshTopologyKernel : public TopologyKernel {
public:
    using Triangle = std::array<VertexHandle, 3>;
    using Tet = std::array<VertexHandle, 4>;

    /// The cell with the halffaces (a, b, c), (a, c, d), (a, d, b), (b, d, c), which run
    /// counter-clockwise as seen from inside a tet of positive volume. See addCellOnCorners.
    CellHandle add_cell(VertexHandle a, VertexHandle b, VertexHandle c, VertexHandle d,
                        bool topologyCheck = false) {
        constexpr std::array<std::array<int, 3>, 4> sides{
            {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}}};
        CUBREL_ASSERT(topologyCheck || areDistinctVertices(Tet{a, b, c, d}));
        return addCellOnCorners(Tet{a, b, c, d}, sides, topologyCheck);
    }

    std::span<const HalfFaceHandle, 4> cell_halffaces(CellHandle c) const {
        return cellHalffaces.uniform<4>(c.idx());
    }

    /// The start vertices of the halfface's halfedges: a face (a, b, c) has the other side (a, c,
    /// b).
    Triangle get_halfface_vertices(HalfFaceHandle hf) const {
        const auto given = faceVertices.uniform<3>(face_handle(hf).idx());
        const int back = hf.idx() & 1;
        return {given[0], given[1 + back], given[2 - back]};
    }

    /// The same cycle, started at one of its vertices.
    Triangle get_halfface_vertices(HalfFaceHandle hf, VertexHandle first) const {
        const auto [a, b, c] = get_halfface_vertices(hf);
        return first == b ? Triangle{b, c, a} : first == c ? Triangle{c, a, b} : Triangle{a, b, c};
    }

    Triangle get_halfface_vertices(HalfFaceHandle hf, HalfEdgeHandle first) const {
        return get_halfface_vertices(hf, from_vertex_handle(first));
    }

    /// The halfface's three vertices, then the opposite vertex of its cell, which must exist.
    Tet get_cell_vertices(HalfFaceHandle hf) const {
        return withApex(get_halfface_vertices(hf), incident_cell(hf));
    }

    Tet get_cell_vertices(HalfFaceHandle hf, HalfEdgeHandle first) const {
        return withApex(get_halfface_vertices(hf, first), incident_cell(hf));
    }

    /// As for the cell's first halfface.
    Tet get_cell_vertices(CellHandle c) const {
        return withApex(get_halfface_vertices(cell_halffaces(c)[0]), c);
    }

    Tet get_cell_vertices(CellHandle c, VertexHandle first) const {
        const auto [p, q, r, s] = get_cell_vertices(c);
        if (first == q) return {q, r, p, s};
        if (first == r) return {r, p, q, s};
        if (first == s) return {s, q, p, r};
        return {p, q, r, s};
    }

    // Start loading what the queries above read about an element.
    void prefetch(HalfFaceHandle hf) const {
        Cubrel::prefetch(faceVertices.uniform<3>(face_handle(hf).idx())[1]);
    }
    void prefetch(CellHandle c) const {
        Cubrel::prefetch(cell_halffaces(c)[0]);
        Cubrel::prefetch(cellVertices.uniform<4>(c.idx())[0]);
    }

private:
    using TopologyKernel::add_face;  // the queries rely on every face being a triangle

    Tet withApex(const Triangle& base, CellHandle c) const {
        int apex = base[0].idx() ^ base[1].idx() ^ base[2].idx();
        for (VertexHandle v : cellVertices.uniform<4>(c.idx())) apex ^= v.idx();
        return {base[0], base[1], base[2], VertexHandle(apex)};
    }
};

}  // namespace Cubrel
