/*
 * Builds, searches and prunes the mesh's incidence lists, which run downwards from cells to
 * vertices and upwards from vertices and edges to what rests on them. Elements are appended bottom
 * up, and adding an edge, face or cell writes both directions and resizes the property arrays.
 * Deletion marks what rests on an element first, then takes the element itself out of the upward
 * lists, while its own downward entries stay readable. collect_garbage rebuilds the mesh from the
 * survivors and renumbers them. The searches start from the upward lists, so they do not meet
 * deleted elements.
 */
#include "mesh/TopologyKernel.h"

#include <algorithm>
#include <utility>

#include "Assertion.h"

namespace Cubrel {

VertexHandle TopologyKernel::add_vertex() {
    const VertexHandle v(checkedIndex<int>(n_vertices() + 1) - 1);
    vertexSpokes.addEmptyLists(1);
    vertexCells.addEmptyLists(1);
    resizeProperties(ElementKind::Vertex, n_vertices());
    return v;
}

EdgeHandle TopologyKernel::add_edge(VertexHandle from, VertexHandle to) {
    // The check is made on the halfedges, the larger count: with 3 edges present, 2 * 3 + 2 = 8
    // halfedges give 8 / 2 - 1 = 3, the new index.
    const EdgeHandle e(checkedIndex<int>(2 * n_edges() + 2) / 2 - 1);
    halfedgeStarts.push_back(from);
    halfedgeStarts.push_back(to);
    // Each end stores the halfedge that leaves it. A loop puts both of its spokes into the one
    // list.
    vertexSpokes.append(from.idx(), {halfedge_handle(e, 0), to});
    vertexSpokes.append(to.idx(), {halfedge_handle(e, 1), from});
    edgeHalffaces.addEmptyLists(1);
    deletedEdges.push_back(false);
    // n_edges() is derived from halfedgeStarts, so by now it counts the new edge.
    resizeProperties(ElementKind::Edge, n_edges());
    resizeProperties(ElementKind::HalfEdge, 2 * n_edges());
    return e;
}

FaceHandle TopologyKernel::add_face(std::span<const HalfEdgeHandle> halfedges) {
    CUBREL_ASSERT(!halfedges.empty());
    const FaceHandle f(checkedIndex<int>(2 * n_faces() + 2) / 2 - 1);
    faceHalfedges.add(halfedges);
    faceVertices.add(
        denseView(halfedges.size(), [&](int i) { return from_vertex_handle(halfedges[i]); }));
    // An edge lists the halffaces that hold its halfedge 0. If face 5 is given halfedge 7, which
    // is side 1 of edge 3, then halfface 11 holds the opposite halfedge 6, and 11 goes into the
    // list.
    for (HalfEdgeHandle he : halfedges)
        edgeHalffaces.append(edge_handle(he).idx(), halfface_handle(f, he.idx() & 1));
    halffaceCells.emplace_back();
    halffaceCells.emplace_back();
    deletedFaces.push_back(false);
    resizeProperties(ElementKind::Face, n_faces());
    resizeProperties(ElementKind::HalfFace, 2 * n_faces());
    return f;
}

CellHandle TopologyKernel::add_cell(std::span<const HalfFaceHandle> halffaces) {
    // The vertices are gathered from whole faces, so neighbouring faces repeat them: a tet yields
    // 12 entries, which appendCell reduces to 4.
    scratchVertices.clear();
    for (HalfFaceHandle hf : halffaces)
        for (VertexHandle v : faceVertices[face_handle(hf).idx()]) scratchVertices.push_back(v);
    return appendCell(halffaces);
}

/// Takes the cell's vertices from scratchVertices, in any order and with repetitions.
CellHandle TopologyKernel::appendCell(std::span<const HalfFaceHandle> halffaces) {
    const CellHandle c(checkedIndex<int>(n_cells() + 1) - 1);
    // Overwriting is what takes a halfface over. The earlier cell still names it among its own
    // halffaces, so incident_cell need not lead back to every cell that lists a halfface.
    for (HalfFaceHandle hf : halffaces) halffaceCells[hf.idx()] = c;

    for (VertexHandle v : scratchVertices) vertexCells.prefetch(v.idx());
    // Sorting brings repetitions together for unique and gives cell_vertices its ascending order.
    // A vertex must list the cell only once.
    std::sort(scratchVertices.begin(), scratchVertices.end());
    scratchVertices.erase(std::unique(scratchVertices.begin(), scratchVertices.end()),
                          scratchVertices.end());
    // The new cell has the highest index so far, so appending keeps each vertex's cells ascending.
    for (VertexHandle v : scratchVertices) vertexCells.append(v.idx(), c);

    cellVertices.add(scratchVertices);
    cellHalffaces.add(halffaces);
    deletedCells.push_back(false);
    resizeProperties(ElementKind::Cell, n_cells());
    return c;
}

// Compares every corner with all the others, which is cheap for the few corners of a cell. The
// range test also guards the list lookups that follow in addCellOnCorners.
bool TopologyKernel::areDistinctVertices(std::span<const VertexHandle> corners) const {
    return std::ranges::all_of(corners, [&](VertexHandle v) {
        return v.is_valid() && std::cmp_less(v.idx(), n_vertices()) &&
               std::ranges::count(corners, v) == 1;
    });
}

// Works in three passes: look up all halfedges, look up the halffaces, then add what is missing.
// Both refusals come before the first addition, which is how a refused cell leaves the mesh
// unchanged.
template <std::size_t Sides, std::size_t SideLength>
CellHandle TopologyKernel::addCellOnCorners(
    std::span<const VertexHandle> corners,
    const std::array<std::array<int, SideLength>, Sides>& sides, bool topologyCheck) {
    if (topologyCheck && !areDistinctVertices(corners)) return {};

    const auto ends = [&](std::size_t side, std::size_t i) {
        return std::pair(corners[sides[side][i]], corners[sides[side][(i + 1) % SideLength]]);
    };

    for (VertexHandle v : corners) vertexSpokes.prefetch(v.idx());
    std::array<std::array<HalfEdgeHandle, SideLength>, Sides> halfedges;
    for (std::size_t side = 0; side < Sides; ++side) {
        for (std::size_t i = 0; i < SideLength; ++i) {
            const auto [from, to] = ends(side, i);
            const HalfEdgeHandle he = halfedges[side][i] = find_halfedge(from, to);
            if (he.is_valid()) edgeHalffaces.prefetch(edge_handle(he).idx());
        }
    }

    std::array<HalfFaceHandle, Sides> halffaces;
    for (std::size_t side = 0; side < Sides; ++side) {
        // A side with a missing edge cannot have a face on these halfedges yet, and its invalid
        // halfface marks it for the last pass.
        if (!std::ranges::all_of(halfedges[side], &HalfEdgeHandle::is_valid)) continue;
        halffaces[side] = find_halfface(halfedges[side]);
        if (topologyCheck && halffaces[side].is_valid() && !is_boundary(halffaces[side])) return {};
    }

    for (std::size_t side = 0; side < Sides; ++side) {
        if (halffaces[side].is_valid()) continue;
        // For a tet, side (0, 1, 2) may add the edge from 2 to 0. Side (0, 2, 3) then needs the
        // halfedge from 0 to 2, which the first pass did not find, so without a second search the
        // edge would be added twice.
        for (std::size_t i = 0; i < SideLength; ++i) {
            const auto [from, to] = ends(side, i);
            HalfEdgeHandle& he = halfedges[side][i];
            if (!he.is_valid()) he = find_halfedge(from, to);  // an earlier side may have added it
            if (!he.is_valid()) he = halfedge_handle(add_edge(from, to), 0);
        }
        // The face is given its halfedges in the side's own cycle, so side 0 is the halfface this
        // cell needs. Side 1 stays free for a neighbour.
        halffaces[side] = halfface_handle(add_face(halfedges[side]), 0);
    }
    // The corners are all the vertices of the cell, so they need not be gathered from the faces as
    // in add_cell.
    scratchVertices.assign(corners.begin(), corners.end());
    return appendCell(halffaces);
}

// The template is defined in this source file, so each shape needs an instantiation here to link:
// four triangles for a tet, six quadrilaterals for a hexahedron.
template CellHandle TopologyKernel::addCellOnCorners(std::span<const VertexHandle>,
                                                     const std::array<std::array<int, 3>, 4>&,
                                                     bool);
template CellHandle TopologyKernel::addCellOnCorners(std::span<const VertexHandle>,
                                                     const std::array<std::array<int, 4>, 6>&,
                                                     bool);

void TopologyKernel::reserve_cells(std::size_t count) {
    // A large hex mesh has three edges and three faces per cell, a tet mesh fewer. Room that stays
    // unused is never touched, so it takes address space but no memory.
    const std::size_t edgesOrFaces = count * 7 / 2;
    halfedgeStarts.reserve(2 * edgesOrFaces);
    edgeHalffaces.reserve(edgesOrFaces);
    // The sizes 4, 6 and 8 are those of a hexahedral mesh: corners of a face, sides and corners of
    // a cell. Tets need less.
    faceHalfedges.reserve(edgesOrFaces, 4);
    faceVertices.reserve(edgesOrFaces, 4);
    halffaceCells.reserve(2 * edgesOrFaces);
    cellHalffaces.reserve(count, 6);
    cellVertices.reserve(count, 8);
    reserveProperties(ElementKind::HalfEdge, 2 * edgesOrFaces);
    reserveProperties(ElementKind::HalfFace, 2 * edgesOrFaces);
    reserveProperties(ElementKind::Cell, count);
}

void TopologyKernel::clear(bool releaseProperties) {
    TopologyKernel empty;
    empty.deferredDeletion = deferredDeletion;
    if (!releaseProperties) empty.adoptProperties(*this);
    *this = std::move(empty);
}

// Switching deferral off collects at once, so handles may change their meaning in this call.
void TopologyKernel::enable_deferred_deletion(bool enable) {
    deferredDeletion = enable;
    if (!enable) collect_garbage();
}

// Without deferral each deletion rebuilds the whole mesh and renumbers what follows the deleted
// elements, so many deletions are far cheaper deferred.
void TopologyKernel::delete_edge(EdgeHandle e) {
    markDeleted(e);
    if (!deferredDeletion) collect_garbage();
}

void TopologyKernel::delete_face(FaceHandle f) {
    markDeleted(f);
    if (!deferredDeletion) collect_garbage();
}

void TopologyKernel::delete_cell(CellHandle c) {
    markDeleted(c);
    if (!deferredDeletion) collect_garbage();
}

// Marking a face erases its entries from this edge's list, so the loop reads the list afresh each
// time and ends when it is empty.
void TopologyKernel::markDeleted(EdgeHandle e) {
    while (!edgeHalffaces[e.idx()].empty()) markDeleted(face_handle(edgeHalffaces[e.idx()].back()));
    for (int side : {0, 1})
        vertexSpokes.eraseIf(from_vertex_handle(halfedge_handle(e, side)).idx(),
                             [e](Spoke spoke) { return edge_handle(spoke.halfedge) == e; });
    deletedEdges[e.idx()] = hasGarbage = true;
}

void TopologyKernel::markDeleted(FaceHandle f) {
    const auto isOfFace = [f](HalfFaceHandle hf) { return face_handle(hf) == f; };

    // A cell whose halfface was taken over still rests on the face, so ask a vertex for the cells.
    const VertexHandle corner = faceVertices[f.idx()].front();
    // Marking a cell erases it from the very list being walked. Going backwards by index, with a
    // fresh view each time, only entries already visited move.
    for (std::size_t i = vertex_cells(corner).size(); i-- > 0;) {
        const CellHandle c = vertex_cells(corner)[i];
        if (std::ranges::any_of(cell_halffaces(c), isOfFace)) markDeleted(c);
    }
    for (HalfEdgeHandle he : faceHalfedges[f.idx()])
        edgeHalffaces.eraseIf(edge_handle(he).idx(), isOfFace);
    deletedFaces[f.idx()] = hasGarbage = true;
}

// Only halffaces that still belong to this cell are freed; one that was taken over keeps its new
// cell.
void TopologyKernel::markDeleted(CellHandle c) {
    for (HalfFaceHandle hf : cell_halffaces(c))
        if (incident_cell(hf) == c) halffaceCells[hf.idx()] = CellHandle();
    for (VertexHandle v : cell_vertices(c))
        vertexCells.eraseIf(v.idx(), [c](CellHandle other) { return other == c; });
    deletedCells[c.idx()] = hasGarbage = true;
}

void TopologyKernel::collect_garbage() {
    if (!hasGarbage) return;

    // Adding the survivors to a fresh mesh, in order, keeps every documented order.
    TopologyKernel fresh;
    fresh.deferredDeletion = deferredDeletion;
    // Vertices are never deleted, so they keep their handles and need no table of new ones.
    for (std::size_t i = 0; i < n_vertices(); ++i) fresh.add_vertex();

    std::vector<EdgeHandle> newEdge(n_edges());
    for (EdgeHandle e : edges()) {
        const HalfEdgeHandle he = halfedge_handle(e, 0);
        newEdge[e.idx()] = fresh.add_edge(from_vertex_handle(he), to_vertex_handle(he));
    }

    std::vector<FaceHandle> newFace(n_faces());
    std::vector<HalfEdgeHandle> faceRim;
    for (FaceHandle f : faces()) {
        faceRim.clear();
        // The side is kept while the edge is renumbered: if edge 6 becomes edge 4, halfedge 13
        // becomes 9. A living face has only living edges, so the invalid entries of newEdge are
        // not read.
        for (HalfEdgeHandle he : faceHalfedges[f.idx()])
            faceRim.push_back(halfedge_handle(newEdge[edge_handle(he).idx()], he.idx() & 1));
        newFace[f.idx()] = fresh.add_face(faceRim);
    }
    const auto newHalfface = [&](HalfFaceHandle hf) {
        return halfface_handle(newFace[face_handle(hf).idx()], hf.idx() & 1);
    };

    std::vector<HalfFaceHandle> cellSides;
    for (CellHandle c : cells()) {
        cellSides.clear();
        for (HalfFaceHandle hf : cell_halffaces(c)) cellSides.push_back(newHalfface(hf));
        fresh.add_cell(cellSides);
    }
    // A halfface that a deleted cell had taken over does not go back to its earlier cell.
    for (HalfFaceHandle hf : halffaces())
        if (is_boundary(hf)) fresh.halffaceCells[newHalfface(hf).idx()] = CellHandle();

    // Halves have no flags of their own, so they go by those of their edge or face, with 2 for the
    // two halves. This must precede the move below, which replaces the flags.
    eraseFromProperties(ElementKind::Edge, deletedEdges, 1);
    eraseFromProperties(ElementKind::HalfEdge, deletedEdges, 2);
    eraseFromProperties(ElementKind::Face, deletedFaces, 1);
    eraseFromProperties(ElementKind::HalfFace, deletedFaces, 2);
    eraseFromProperties(ElementKind::Cell, deletedCells, 1);
    fresh.adoptProperties(*this);
    *this = std::move(fresh);
}

// Halffaces 4, 5 and 9 belong to faces 2, 2 and 4, which makes a valence of 2.
int TopologyKernel::valence(EdgeHandle e) const {
    // A face that runs along the edge more than once has consecutive entries.
    int count = 0;
    FaceHandle previous;
    for (HalfFaceHandle hf : edgeHalffaces[e.idx()])
        count += std::exchange(previous, face_handle(hf)) != face_handle(hf);
    return count;
}

// An edge without faces is not on the boundary by this test, and neither is a vertex whose edges
// all lack faces.
bool TopologyKernel::is_boundary(EdgeHandle e) const {
    return std::ranges::any_of(edgeHalffaces[e.idx()],
                               [this](HalfFaceHandle hf) { return is_boundary(face_handle(hf)); });
}

bool TopologyKernel::is_boundary(VertexHandle v) const {
    return std::ranges::any_of(vertexSpokes[v.idx()],
                               [this](Spoke spoke) { return is_boundary(spoke.halfedge); });
}

// Both searches scan the shortest list that must hold the answer, so a single vertex or edge of
// very high valence does not slow them. They are slow where all the lists are long: an edge added
// late between two such vertices makes building the tets around it quadratic.

HalfEdgeHandle TopologyKernel::find_halfedge(VertexHandle from, VertexHandle to) const {
    // The list of the other end holds the opposite halfedge, so a backwards search flips the last
    // bit: finding 12 answers 13.
    const bool backwards = vertexSpokes[to.idx()].size() < vertexSpokes[from.idx()].size();
    if (backwards) std::swap(from, to);
    for (Spoke spoke : vertexSpokes[from.idx()])
        if (spoke.end == to) return HalfEdgeHandle(spoke.halfedge.idx() ^ int{backwards});
    return {};
}

HalfFaceHandle TopologyKernel::find_halfface(std::span<const HalfEdgeHandle> halfedges) const {
    // The minimum below needs at least one halfedge.
    if (halfedges.empty()) return {};
    const HalfEdgeHandle rarest = std::ranges::min(
        halfedges, {}, [this](HalfEdgeHandle he) { return halfedge_halffaces(he).size(); });
    // Every candidate holds the rarest halfedge. For another halfedge of side 1, the edge's list
    // names the opposite halfface: to see whether halfface 10 holds halfedge 7, look for 11 at
    // edge 3.
    for (HalfFaceHandle hf : halfedge_halffaces(rarest)) {
        const auto isHeld = [&](HalfEdgeHandle he) {
            const auto forward = edgeHalffaces[edge_handle(he).idx()];
            return forward.size() > lowValence
                       ? halfface_has_halfedge(hf, he)
                       : std::ranges::count(forward, HalfFaceHandle(hf.idx() ^ (he.idx() & 1))) > 0;
        };
        // The size rules out larger faces that merely contain the halfedges. Their order is not
        // compared.
        if (std::ranges::all_of(halfedges, isHeld) &&
            halfface_halfedges(hf).size() == halfedges.size())
            return hf;
    }
    return {};
}

HalfEdgeHandle TopologyKernel::next_halfedge_in_halfface(HalfEdgeHandle he,
                                                         HalfFaceHandle hf) const {
    const auto rim = halfface_halfedges(hf);
    // The remainder leads from the last halfedge back to the first. A halfedge that is not on the
    // rim gives the invalid handle.
    for (std::size_t i = 0; i < rim.size(); ++i)
        if (rim[i] == he) return rim[(i + 1) % rim.size()];
    return {};
}

HalfFaceHandle TopologyKernel::adjacent_halfface_in_cell(HalfFaceHandle hf,
                                                         HalfEdgeHandle he) const {
    if (is_boundary(hf)) return {};
    // Neighbours in a consistently oriented cell run along their common edge in opposite
    // directions, but a cell may be built otherwise, so both are tried. An open cell may have no
    // such halfface.
    for (HalfFaceHandle other : cell_halffaces(incident_cell(hf)))
        if (other != hf && (halfface_has_halfedge(other, he) ||
                            halfface_has_halfedge(other, opposite_halfedge_handle(he))))
            return other;
    return {};
}

}  // namespace Cubrel
