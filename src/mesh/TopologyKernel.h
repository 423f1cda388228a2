#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "FlatLists.h"
#include "HandleView.h"
#include "Handles.h"
#include "Properties.h"

namespace Cubrel {

/// The connectivity of a polyhedral mesh. It takes anything: parallel edges, loops, faces of two
/// halfedges, open cells.
///
/// Edge e has the halfedges 2e, from its first vertex to its second, and 2e + 1. Face f has the
/// halffaces 2f, with its halfedges as given, and 2f + 1, with their opposites in reverse order.
/// No query allocates. Those that list incident elements return views, which a change to the mesh
/// invalidates.
class TopologyKernel : public PropertyOwner {
public:
    /// Up to this many faces, scanning an edge's list is faster than the cache misses of looking at
    /// the faces themselves. Beyond it, searches must not scan, or they would become quadratic.
    static constexpr std::size_t lowValence = 16;

    // Building

    VertexHandle add_vertex();
    EdgeHandle add_edge(VertexHandle from, VertexHandle to);
    FaceHandle add_face(std::span<const HalfEdgeHandle> halfedges);
    /// A halfface that already has a cell is taken over by the new one.
    CellHandle add_cell(std::span<const HalfFaceHandle> halffaces);

    /// Makes room for about that many tets or hexahedra, to spare the arrays their growing.
    void reserve_cells(std::size_t count);

    /// Empties the mesh. Its properties are emptied too and stay usable, unless they are released:
    /// then they no longer follow the mesh.
    void clear(bool releaseProperties);

    // Deleting. An element takes with it all that rests on it. While deletion is deferred it only
    // leaves the incidences, and all handles keep their meaning until collect_garbage.

    void enable_deferred_deletion(bool enable);
    void delete_edge(EdgeHandle e);
    void delete_face(FaceHandle f);
    void delete_cell(CellHandle c);
    void collect_garbage();
    bool needs_garbage_collection() const { return hasGarbage; }

    bool is_deleted(EdgeHandle e) const { return deletedEdges[e.idx()]; }
    bool is_deleted(FaceHandle f) const { return deletedFaces[f.idx()]; }
    bool is_deleted(HalfFaceHandle hf) const { return is_deleted(face_handle(hf)); }
    bool is_deleted(CellHandle c) const { return deletedCells[c.idx()]; }

    // All elements. The counts include deleted elements, the views do not.

    std::size_t n_vertices() const { return vertexSpokes.size(); }
    std::size_t n_edges() const { return halfedgeStarts.size() / 2; }
    std::size_t n_faces() const { return faceHalfedges.size(); }
    std::size_t n_cells() const { return cellHalffaces.size(); }

private:
    template <class HandleT>
    auto living(std::size_t count) const {
        return sparseView(count,
                          [this](int i) { return HandleT(is_deleted(HandleT(i)) ? -1 : i); });
    }

public:
    auto vertices() const {
        return denseView(n_vertices(), [](int i) { return VertexHandle(i); });
    }
    auto edges() const { return living<EdgeHandle>(n_edges()); }
    auto faces() const { return living<FaceHandle>(n_faces()); }
    auto halffaces() const { return living<HalfFaceHandle>(2 * n_faces()); }
    auto cells() const { return living<CellHandle>(n_cells()); }

    // Halves and wholes

    static HalfEdgeHandle halfedge_handle(EdgeHandle e, int side) {
        return HalfEdgeHandle(2 * e.idx() + side);
    }
    static HalfFaceHandle halfface_handle(FaceHandle f, int side) {
        return HalfFaceHandle(2 * f.idx() + side);
    }
    static EdgeHandle edge_handle(HalfEdgeHandle he) { return EdgeHandle(he.idx() >> 1); }
    static FaceHandle face_handle(HalfFaceHandle hf) { return FaceHandle(hf.idx() >> 1); }
    static HalfEdgeHandle opposite_halfedge_handle(HalfEdgeHandle he) {
        return HalfEdgeHandle(he.idx() ^ 1);
    }
    static HalfFaceHandle opposite_halfface_handle(HalfFaceHandle hf) {
        return HalfFaceHandle(hf.idx() ^ 1);
    }

    // What an element is made of

    VertexHandle from_vertex_handle(HalfEdgeHandle he) const { return halfedgeStarts[he.idx()]; }
    VertexHandle to_vertex_handle(HalfEdgeHandle he) const { return halfedgeStarts[he.idx() ^ 1]; }

    auto halfface_halfedges(HalfFaceHandle hf) const {
        const auto given = faceHalfedges[face_handle(hf).idx()];
        return denseView(given.size(), [given, back = hf.idx() & 1](int i) {
            return back ? opposite_halfedge_handle(given[given.size() - 1 - i]) : given[i];
        });
    }

    /// In the order given to add_cell.
    std::span<const HalfFaceHandle> cell_halffaces(CellHandle c) const {
        return cellHalffaces[c.idx()];
    }
    /// Ascending, each once.
    std::span<const VertexHandle> cell_vertices(CellHandle c) const {
        return cellVertices[c.idx()];
    }

    // What rests on an element

    /// In the order their edges were added.
    auto outgoing_halfedges(VertexHandle v) const {
        const auto spokes = vertexSpokes[v.idx()];
        return denseView(spokes.size(), [spokes](int i) { return spokes[i].halfedge; });
    }

    /// The halffaces that hold the halfedge, in the order their faces were added.
    auto halfedge_halffaces(HalfEdgeHandle he) const {
        const auto forward = edgeHalffaces[edge_handle(he).idx()];
        return denseView(forward.size(), [forward, side = he.idx() & 1](int i) {
            return HalfFaceHandle(forward[i].idx() ^ side);
        });
    }

    /// The cells of those halffaces, in the same order.
    auto halfedge_cells(HalfEdgeHandle he) const {
        const auto around = halfedge_halffaces(he);
        return sparseView(around.size(),
                          [this, around](int i) { return incident_cell(around[i]); });
    }

    /// Ascending, each once.
    std::span<const CellHandle> vertex_cells(VertexHandle v) const { return vertexCells[v.idx()]; }

    CellHandle incident_cell(HalfFaceHandle hf) const { return halffaceCells[hf.idx()]; }

    /// The number of faces at the edge.
    int valence(EdgeHandle e) const;

    bool is_boundary(HalfFaceHandle hf) const { return !incident_cell(hf).is_valid(); }
    bool is_boundary(FaceHandle f) const {
        return is_boundary(halfface_handle(f, 0)) || is_boundary(halfface_handle(f, 1));
    }
    bool is_boundary(EdgeHandle e) const;
    bool is_boundary(HalfEdgeHandle he) const { return is_boundary(edge_handle(he)); }
    bool is_boundary(VertexHandle v) const;

    // Searches. Each answers the invalid handle when it finds nothing.

    /// The first halfedge between two vertices.
    HalfEdgeHandle find_halfedge(VertexHandle from, VertexHandle to) const;
    /// The first halfface that has as many halfedges as the list and holds each of them.
    HalfFaceHandle find_halfface(std::span<const HalfEdgeHandle> halfedges) const;
    HalfEdgeHandle next_halfedge_in_halfface(HalfEdgeHandle he, HalfFaceHandle hf) const;
    /// The other halfface of hf's cell at the edge of he, whichever way he runs.
    HalfFaceHandle adjacent_halfface_in_cell(HalfFaceHandle hf, HalfEdgeHandle he) const;

    bool halfface_has_halfedge(HalfFaceHandle hf, HalfEdgeHandle he) const {
        const HalfEdgeHandle asGiven(he.idx() ^ (hf.idx() & 1));
        for (HalfEdgeHandle held : faceHalfedges[face_handle(hf).idx()])
            if (held == asGiven) return true;
        return false;
    }

protected:
    /// Adds a cell whose sides are cycles of positions in `corners`. Each side is the existing
    /// halfface with that vertex cycle, or side 0 of a new face whose missing edges are added in
    /// cycle order. The check refuses a corner that does not exist or occurs twice, and a halfface
    /// that has a cell: the result is then the invalid handle and the mesh is unchanged.
    template <std::size_t Sides, std::size_t SideLength>
    CellHandle addCellOnCorners(std::span<const VertexHandle> corners,
                                const std::array<std::array<int, SideLength>, Sides>& sides,
                                bool topologyCheck);
    bool areDistinctVertices(std::span<const VertexHandle> corners) const;

    FixedLists<VertexHandle> faceVertices;  // of side 0
    FixedLists<HalfFaceHandle> cellHalffaces;
    FixedLists<VertexHandle> cellVertices;

private:
    /// An outgoing halfedge, with its end so that a search stays within the vertex's own list.
    struct Spoke {
        HalfEdgeHandle halfedge;
        VertexHandle end;
    };

    CellHandle appendCell(std::span<const HalfFaceHandle> halffaces);
    void markDeleted(EdgeHandle e);
    void markDeleted(FaceHandle f);
    void markDeleted(CellHandle c);

    std::vector<VertexHandle> halfedgeStarts;
    FixedLists<HalfEdgeHandle> faceHalfedges;

    GrowingLists<Spoke, 7> vertexSpokes;
    GrowingLists<CellHandle, 8> vertexCells;
    GrowingLists<HalfFaceHandle, 6> edgeHalffaces;  // those that hold halfedge 0
    std::vector<CellHandle> halffaceCells;

    std::vector<bool> deletedEdges, deletedFaces, deletedCells;
    bool deferredDeletion = false;
    bool hasGarbage = false;

    std::vector<VertexHandle> scratchVertices;  // spares add_cell an allocation
};

}  // namespace Cubrel
