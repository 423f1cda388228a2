#include <algorithm>

#include "DartSearch.h"
#include "GridHarvester.h"
#include "Utils.h"

namespace Cubrel {

HalfEdgeHandle GridHarvester::addEdge(const HPortHandle& from, const HPortHandle& to) {
    if (!from.isValid() || !to.isValid()) return {};
    return findOrAddEdge(*from.get(), *to.get());
}

/// Two H-vertices can be joined by several edges, which only their ports tell apart.
HalfEdgeHandle GridHarvester::findOrAddEdge(HPort& from, HPort& to) {
    PolyhedralMesh& mesh = intermediateHexMesh;
    const auto useHalfedge = [&](HalfEdgeHandle he) {
        from.halfedge = he;
        to.halfedge = mesh.opposite_halfedge_handle(he);
        return he;
    };

    for (HalfEdgeHandle he : mesh.outgoing_halfedges(from.vertex))
        if (*halfedgeHPorts[he] == from && *halfedgeHPorts[mesh.opposite_halfedge_handle(he)] == to)
            return useHalfedge(he);

    const EdgeHandle e = mesh.add_edge(from.vertex, to.vertex);
    halfedgeHPorts[mesh.halfedge_handle(e, 0)] = &from;
    halfedgeHPorts[mesh.halfedge_handle(e, 1)] = &to;
    return useHalfedge(mesh.halfedge_handle(e, 0));
}

void GridHarvester::extractFacesFromDarts() {
    deleteHexFaces();
    forEachPrimaryDart([&](Dart& dart) {
        if (!dart.getHalfface().is_valid()) extractFaceFromSecondaryDarts(&dart);
    });
    calculateDifferencesInDartTypes();
}

void GridHarvester::extractFaceFromSecondaryDarts(Dart* dart) {
    CUBREL_ASSERT(dart->isPrimary());
    DartSearch primaries(scratch.visited);
    std::vector<Dart*>& secondaries = scratch.darts;
    std::vector<HalfEdgeHandle>& halfedges = scratch.halfedges;
    secondaries.clear();
    halfedges.clear();

    Dart* currentDart = dart;
    do {
        // A missing link, or a loop that does not come back to the start, leaves no face.
        if (!primaries.visit(currentDart) || !currentDart->getAlpha<0>()) return;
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
        if (halfedges.size() == 1) return;
        hf = intermediateHexMesh.halfface_handle(intermediateHexMesh.add_face(halfedges), 0);
    }
    halffacePrimaryDarts[hf] = faceCycleStore.store(primaries.darts());
    halffaceSecondaryDarts[hf] = faceCycleStore.store(secondaries);
    for (Dart* member : primaries.darts()) member->getHalfface() = hf;
    for (Dart* member : secondaries) member->getHalfface() = hf;
}

void GridHarvester::extractCellsFromDarts() {
    deleteHexCells();
    for (HalfFaceHandle hf : intermediateHexMesh.halffaces())
        if (intermediateHexMesh.is_boundary(hf)) extractCellFromSecondaryDarts(hf);
    calculateDifferencesInDartTypes();
}

void GridHarvester::extractCellFromSecondaryDarts(HalfFaceHandle hf) {
    if (halffacePrimaryDarts[hf].empty()) return;
    DartSearch search(scratch.visited);
    std::vector<HalfFaceHandle>& halffaces = scratch.halffaces;
    halffaces.clear();
    for (Dart* dart : search.flood<2>(halffacePrimaryDarts[hf].front()))
        if (dart->getHalfface().is_valid()) halffaces.push_back(dart->getHalfface());
    sortUnique(halffaces);
    intermediateHexMesh.add_cell(halffaces);
}

void GridHarvester::deleteHexEdges() {
    forEachDart([](Dart& dart) { dart.getHalfedge() = HalfEdgeHandle(); });
    intermediateHexMesh.enable_deferred_deletion(true);
    for (EdgeHandle e : intermediateHexMesh.edges()) intermediateHexMesh.delete_edge(e);
    intermediateHexMesh.collect_garbage();
}

void GridHarvester::deleteHexFaces() {
    forEachDart([](Dart& dart) { dart.getHalfface() = HalfFaceHandle(); });
    intermediateHexMesh.enable_deferred_deletion(true);
    for (FaceHandle f : intermediateHexMesh.faces()) intermediateHexMesh.delete_face(f);
    deleteHexEdges();
}

void GridHarvester::deleteHexCells() {
    intermediateHexMesh.enable_deferred_deletion(true);
    for (CellHandle c : intermediateHexMesh.cells()) intermediateHexMesh.delete_cell(c);
    intermediateHexMesh.collect_garbage();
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

void GridHarvester::calculateDifferencesInDartTypes() {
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
