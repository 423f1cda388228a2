#include <utility>

#include "DartSearch.h"
#include "GridHarvester.h"
#include "Utils.h"
#include "mesh/Prefetch.h"

namespace Cubrel {

HalfEdgeHandle GridHarvester::addEdge(const HPortHandle& from, const HPortHandle& to) {
    if (!from.isValid() || !to.isValid()) return {};
    return findOrAddEdge(adopt(from), adopt(to));
}

/// Two H-vertices can be joined by several edges, which only their ports tell apart.
HalfEdgeHandle GridHarvester::findOrAddEdge(HPort& from, HPort& to) {
    PolyhedralMesh& mesh = intermediateHexMesh;
    const auto useHalfedge = [&](HalfEdgeHandle he) {
        from.halfedge = he;
        to.halfedge = mesh.opposite_halfedge_handle(he);
        return he;
    };

    const auto joinsThem = [&](HalfEdgeHandle he) {
        return *halfedgeHPorts[he] == from &&
               *halfedgeHPorts[mesh.opposite_halfedge_handle(he)] == to;
    };

    // Up to eight darts ask for each edge, and the port remembers the last answer. That may be a
    // deleted edge, or the second halfedge of a loop whose first one fits too.
    const HalfEdgeHandle last = from.halfedge;
    if (last.is_valid() && std::cmp_less(last.idx(), halfedgeHPorts.size()) &&
        from.vertex != to.vertex && joinsThem(last))
        return useHalfedge(last);

    // Mostly the vertices have no edge yet, which is far cheaper to learn than comparing ports.
    if (mesh.find_halfedge(from.vertex, to.vertex).is_valid())
        for (HalfEdgeHandle he : mesh.outgoing_halfedges(from.vertex))
            if (joinsThem(he)) return useHalfedge(he);

    const EdgeHandle e = mesh.add_edge(from.vertex, to.vertex);
    halfedgeHPorts[mesh.halfedge_handle(e, 0)] = &from;
    halfedgeHPorts[mesh.halfedge_handle(e, 1)] = &to;
    return useHalfedge(mesh.halfedge_handle(e, 0));
}

void GridHarvester::extractFacesFromDarts() {
    deleteHexFaces();
    store->relinked = false;  // no count is left that could be out of date
    intermediateHexMesh.reserve_cells(intermediateHexMesh.n_vertices());
    for (VertexHandle v : intermediateHexMesh.vertices()) {
        prefetchFaceCycles(primaryDarts[v]);
        for (Dart& dart : primaryDarts[v])
            if (!dart.getHalfface().is_valid()) extractFaceFromSecondaryDarts(&dart);
    }
    calculateDifferencesInDartTypes();
}

/// Goes round the quadrilaterals that are still to be made, all of them side by side.
void GridHarvester::prefetchFaceCycles(std::span<Dart> starts) {
    std::vector<Dart*>& front = scratch.darts;
    front.clear();
    for (Dart& dart : starts)
        if (!dart.getHalfface().is_valid()) front.push_back(&dart);

    for (int step = 0; step < 7; ++step) {
        for (Dart*& dart : front) {
            if (!dart) continue;
            prefetch(dart->port());
            if ((dart = dart->getAlpha(step % 2))) prefetch(*dart);
        }
    }
}

void GridHarvester::prefetchDartsOf(HalfFaceHandle hf) const {
    for (const Dart* dart : halffacePrimaryDarts[hf]) prefetch(*dart);
    for (const Dart* dart : halffaceSecondaryDarts[hf]) prefetch(*dart);
}

void GridHarvester::extractFaceFromSecondaryDarts(Dart* dart) {
    const HalfFaceHandle hf = addFaceCycle(dart);
    if (!hf.is_valid()) return;
    calculateDifferencesInDartTypes(hf);
    if (const CellHandle c = intermediateHexMesh.incident_cell(hf); c.is_valid())
        calculateDifferencesInDartTypes(c);
}

HalfFaceHandle GridHarvester::addFaceCycle(Dart* dart) {
    CUBREL_ASSERT(dart->isPrimary());
    DartSearch primaries(scratch.visited);
    std::vector<Dart*>& secondaries = scratch.darts;
    std::vector<HalfEdgeHandle>& halfedges = scratch.halfedges;
    secondaries.clear();
    halfedges.clear();

    Dart* currentDart = dart;
    do {
        // A missing link, or a loop that does not come back to the start, leaves no face.
        if (!primaries.visit(currentDart) || !currentDart->getAlpha<0>()) return {};
        CUBREL_ASSERT(currentDart->isPrimary());
        HalfEdgeHandle& he = currentDart->getHalfedge();
        if (!he.is_valid())
            he = findOrAddEdge(currentDart->port(), currentDart->getAlpha<0>()->port());
        halfedges.push_back(he);

        currentDart = currentDart->getAlpha<0>();
        CUBREL_ASSERT(currentDart->isSecondary());
        secondaries.push_back(currentDart);
        currentDart = currentDart->getAlpha<1>();
    } while (currentDart != dart);

    // The neighbouring cell may have made the face already, running the other way.
    HalfFaceHandle hf = getHalfFace(intermediateHexMesh, halfedges);
    if (!hf.is_valid()) {
        if (halfedges.size() == 1) return {};
        hf = intermediateHexMesh.halfface_handle(intermediateHexMesh.add_face(halfedges), 0);
    }
    halffacePrimaryDarts[hf] = faceCycleStore.store(primaries.darts());
    halffaceSecondaryDarts[hf] = faceCycleStore.store(secondaries);
    assignDartsTo(hf);
    return hf;
}

void GridHarvester::extractCellsFromDarts() {
    deleteHexCells();
    for (HalfFaceHandle hf : intermediateHexMesh.halffaces())
        if (intermediateHexMesh.is_boundary(hf)) extractCellFromSecondaryDarts(hf);
    calculateDifferencesInDartTypes();
}

void GridHarvester::extractCellFromSecondaryDarts(HalfFaceHandle hf) {
    if (halffacePrimaryDarts[hf].empty()) return;
    std::vector<HalfFaceHandle>& halffaces = scratch.halffaces;
    halffaces.clear();
    for (Dart* dart : DartSearch(scratch.visited).flood<2>(halffacePrimaryDarts[hf].front()))
        if (dart->getHalfface().is_valid()) halffaces.push_back(dart->getHalfface());
    sortUnique(halffaces);
    calculateDifferencesInDartTypes(intermediateHexMesh.add_cell(halffaces));
}

void GridHarvester::deleteHexEdges() {
    if (intermediateHexMesh.n_edges() > 0)
        forEachDart([](Dart& dart) { dart.getHalfedge() = HalfEdgeHandle(); });
    intermediateHexMesh.enable_deferred_deletion(true);
    for (EdgeHandle e : intermediateHexMesh.edges()) intermediateHexMesh.delete_edge(e);
    collectHexGarbage();
}

// Every face rests on edges and goes with them.
void GridHarvester::deleteHexFaces() { deleteHexEdges(); }

void GridHarvester::deleteHexCells() {
    intermediateHexMesh.enable_deferred_deletion(true);
    for (CellHandle c : intermediateHexMesh.cells()) intermediateHexMesh.delete_cell(c);
    collectHexGarbage();
}

/// Collecting faces renumbers the others, and the darts must follow.
void GridHarvester::collectHexGarbage() {
    const std::size_t facesBefore = intermediateHexMesh.n_faces();
    intermediateHexMesh.collect_garbage();
    if (intermediateHexMesh.n_faces() == facesBefore) return;
    forEachDart([](Dart& dart) { dart.getHalfface() = HalfFaceHandle(); });
    for (HalfFaceHandle hf : intermediateHexMesh.halffaces()) assignDartsTo(hf);
}

void GridHarvester::assignDartsTo(HalfFaceHandle hf) {
    for (Dart* dart : halffacePrimaryDarts[hf]) dart->getHalfface() = hf;
    for (Dart* dart : halffaceSecondaryDarts[hf]) dart->getHalfface() = hf;
}

std::vector<Dart*> GridHarvester::getAllDartsInCell(Dart* dart) {
    std::vector<Dart*> darts;
    DartSearch(darts).flood<2>(dart);
    return darts;
}

std::vector<HalfFaceHandle> GridHarvester::getAdjacentHalffacesFromSecondaryDarts(
    HalfFaceHandle hf) const {
    std::vector<HalfFaceHandle> adjacent;
    for (const Dart* dart : halffacePrimaryDarts[hf]) {
        Dart* const beyond = dart->getAlpha<2>() ? dart->getAlpha<2>()->getAlpha<1>() : nullptr;
        if (beyond && beyond->getHalfface().is_valid() && beyond->getHalfface() != hf)
            adjacent.push_back(beyond->getHalfface());
    }
    sortUnique(adjacent);
    return adjacent;
}

template <int LastLink>
int GridHarvester::dartTypeDifference(Dart* start) {
    DartSearch search(scratch.visited);
    int difference = 0;
    for (const Dart* dart : search.flood<LastLink>(start)) difference += dart->isAnti() ? 1 : -1;
    return difference;
}

// Each halfface and cell is counted when it is made, while its darts are in the cache. Only a
// change of links can make that count wrong.
void GridHarvester::calculateDifferencesInDartTypes() {
    if (!std::exchange(store->relinked, false)) return;
    for (CellHandle c : intermediateHexMesh.cells()) calculateDifferencesInDartTypes(c);
    for (HalfFaceHandle hf : intermediateHexMesh.halffaces()) calculateDifferencesInDartTypes(hf);
}

void GridHarvester::calculateDifferencesInDartTypes(CellHandle c) {
    if (Dart* start = firstDartOf(c)) cellDartTypeDifferences[c] = dartTypeDifference<2>(start);
}

void GridHarvester::calculateDifferencesInDartTypes(HalfFaceHandle hf) {
    const std::span<Dart*> cycle = halffacePrimaryDarts[hf];
    halffaceDartTypeDifferences[hf] = cycle.empty() ? 0 : dartTypeDifference<1>(cycle.front());
}

/// The dart at which the cycle of the cell's first halfface starts, or null.
Dart* GridHarvester::firstDartOf(CellHandle c) const {
    const auto halffaces = intermediateHexMesh.cell_halffaces(c);
    if (halffaces.empty() || halffacePrimaryDarts[halffaces.front()].empty()) return nullptr;
    return halffacePrimaryDarts[halffaces.front()].front();
}

}  // namespace Cubrel
