// A direction that runs in a face or along an edge gets a port in every tet there. The dart
// enumeration then shares out the darts among those ports.

#include <algorithm>

#include "GridHarvester.h"
#include "GridHarvester/Neighbourhoods.h"
#include "Utils.h"

namespace Cubrel {
namespace {

/// A cheap test that the step from the first corner of a tet must pass to stay in the closed tet:
/// some other corner lies ahead, and they do not all lie to one side.
bool mayEnter(const std::array<Parameter, 4>& corners, Direction step) {
    // Along the other axes a tie is enough, since a step in a face or along an edge stays on the
    // boundary. Take step +x, the first corner at the origin and the others at y = 1, 2 and 3: for
    // d = -y the reach is -1, below 0, so the step is refused. It would keep to y = 0, where the
    // tet has only its corner.
    for (Direction d : all6Directions) {
        // The other corners may all lie ahead, and their negative reach backwards must not refuse
        // the step.
        if (d == step.flipped()) continue;
        const double reach = std::max({corners[1] | d, corners[2] | d, corners[3] | d});
        if (d == step ? reach <= (corners[0] | d) : reach < (corners[0] | d)) return false;
    }
    return true;
}

}  // namespace

void GridHarvester::clearHPortLists() {
    vertexHPorts.reset();
    portListStore = {};
    cellHPorts = {};
    // Even a tet without ports needs its list, because addHPorts and findPort index by cell
    // without a check.
    cellHPorts.addEmptyLists(inputMesh.n_cells());
}

// findOrAddEdge keeps plain pointers to its ports, so the store holds a copy of the handle. The
// handle must not be null; addEdge checks that first.
HPort& GridHarvester::adopt(const HPortHandle& port) {
    store->adoptedPorts.emplace(port.get(), port);
    return *port.get();
}

void GridHarvester::enumerateHPorts() {
    clearHPortLists();
    for (VertexHandle hexVh : intermediateHexMesh.vertices()) {
        switch (vertexTypes[hexVh]) {
            case VHVertex: enumerateVertexHPorts(hexVh); break;
            case EHVertex: enumerateEdgeHPorts(hexVh); break;
            case FHVertex: enumerateFaceHPorts(hexVh); break;
            case CHVertex: enumerateCellHPorts(hexVh); break;
            default: CUBREL_ASSERT(false);
        }
    }
}

// One stored port goes into two lists, by H-vertex and by tet, as a plain pointer, so it must stay
// at its address while the lists are in use.
template <class Test>
void GridHarvester::addHPorts(VertexHandle hexVh, CellHandle ch, const Parameter& p, HPortType type,
                              int element, Test leavesThrough,
                              std::span<const Direction> candidates) {
    for (Direction d : candidates) {
        if (!leavesThrough(d)) continue;
        HPort* const port = &store->ports->store(HPort(d, p, hexVh, ch, type, element));
        portListStore.append(vertexHPorts[hexVh], port);
        cellHPorts.append(ch.idx(), port);
    }
}

void GridHarvester::enumerateVertexHPorts(VertexHandle hexVh) {
    CUBREL_ASSERT(vertexTypes[hexVh] == VHVertex);
    const VertexHandle ivh(incidentElements[hexVh]);
    CUBREL_ASSERT(ivh.is_valid());

    // Requests the data of all the tets before the next loop reads the first, so that the loads
    // can overlap.
    for (CellHandle ch : inputMesh.vertex_cells(ivh)) {
        prefetchCell(ch);
        inputMesh.prefetch(inputMesh.cell_halffaces(ch).front());
    }
    // extractHVertices tested the vertex in the chart of its first tet only. Where another chart
    // puts it off the grid, that tet gets no ports.
    for (CellHandle ch : inputMesh.vertex_cells(ivh))
        if (isInteger(parameter(ch, ivh))) addVertexHPorts(hexVh, ch, ivh);
}

void GridHarvester::addVertexHPorts(VertexHandle hexVh, CellHandle ch, VertexHandle ivh) {
    const std::array<Parameter, 4> corners = chartPoints(ch, inputMesh.get_cell_vertices(ch, ivh));
    std::array<Direction, 6> directions = all6Directions;
    const auto isHopeless = [&](Direction d) {
        return !isCellDegenerate(ch) && !mayEnter(corners, d);
    };
    const std::span<const Direction> candidates(
        directions.begin(), std::remove_if(directions.begin(), directions.end(), isHopeless));
    if (candidates.empty()) return;

    const Parameter& p = corners[0];
    for (HalfEdgeHandle he : getIncidentHalfEdges(inputMesh, ch, ivh))
        addHPorts(
            hexVh, ch, p, EdgeHPort, inputMesh.edge_handle(he).idx(),
            [&](Direction d) { return pointsAlongHalfEdgeFromVertex(ch, he, d); }, candidates);
    // An edge port records the edge, whose index is the same in every tet around it. A face port
    // records the halfface, which differs between the two tets at a face.
    for (HalfFaceHandle hf : getIncidentHalfFaces(inputMesh, ch, ivh))
        addHPorts(
            hexVh, ch, p, FaceHPort, hf.idx(),
            [&](Direction d) { return pointsIntoFace(hf, ivh, d); }, candidates);
    addHPorts(
        hexVh, ch, p, CellHPort, ch.idx(), [&](Direction d) { return pointsIntoCell(ch, ivh, d); },
        candidates);
}

void GridHarvester::enumerateEdgeHPorts(VertexHandle hexVh) {
    CUBREL_ASSERT(vertexTypes[hexVh] == EHVertex);
    const EdgeHandle eh(incidentElements[hexVh]);
    const HalfEdgeHandle heh = inputMesh.halfedge_handle(eh, 0);
    CUBREL_ASSERT(heh.is_valid());

    const EdgeFan fan(*this, incidentCells[hexVh], eh);
    for (CellHandle ch : inputMesh.halfedge_cells(heh)) {
        const Parameter p = edgeHVertexParameter(hexVh, ch, fan);
        // Where no transition leads to the tet, the point is interpolated and may miss the grid.
        if (!isInteger(p)) continue;
        addHPorts(hexVh, ch, p, EdgeHPort, eh.idx(),
                  [&](Direction d) { return pointsAlongEdge(ch, eh, d, p); });
        for (HalfFaceHandle hf : getIncidentHalfFaces(inputMesh, ch, eh))
            addHPorts(hexVh, ch, p, FaceHPort, hf.idx(),
                      [&](Direction d) { return pointsIntoFace(hf, eh, d, p); });
        addHPorts(hexVh, ch, p, CellHPort, ch.idx(),
                  [&](Direction d) { return pointsIntoCell(ch, eh, d, p); });
    }
}

void GridHarvester::enumerateFaceHPorts(VertexHandle hexVh) {
    CUBREL_ASSERT(vertexTypes[hexVh] == FHVertex);
    const FaceHandle fh(incidentElements[hexVh]);
    CUBREL_ASSERT(fh.is_valid());

    // With matching charts and a face of constant z, the four directions in the face get a port on
    // both sides, and +z and -z one each in the tet they enter: ten in all.
    for (int side : {0, 1}) {
        const HalfFaceHandle hf = inputMesh.halfface_handle(fh, side);
        const CellHandle ch = inputMesh.incident_cell(hf);
        if (!ch.is_valid()) continue;
        const Parameter p = getHexVertexParameter(hexVh, ch);
        addHPorts(hexVh, ch, p, FaceHPort, hf.idx(),
                  [&](Direction d) { return pointsAlongFace(hf, d, p); });
        addHPorts(hexVh, ch, p, CellHPort, ch.idx(),
                  [&](Direction d) { return pointsIntoCell(hf, d, p); });
    }
}

void GridHarvester::enumerateCellHPorts(VertexHandle hexVh) {
    CUBREL_ASSERT(vertexTypes[hexVh] == CHVertex);
    const CellHandle ch = incidentCells[hexVh];
    if (isCellDegenerate(ch)) return;
    addHPorts(hexVh, ch, getHexVertexParameter(hexVh, ch), CellHPort, ch.idx(),
              [](Direction) { return true; });
}

HPortHandle GridHarvester::findPort(CellHandle ch, Direction dir, const Parameter& param) {
    CUBREL_ASSERT(isInCellRelaxed(ch, param));
    // Both comparisons are exact, so param must be in the chart of ch and equal the stored point
    // to the last bit.
    for (HPort* port : cellHPorts[ch.idx()])
        if (port->dir == dir && port->parameter == param) return store->handleOf(port);
    return {};
}

}  // namespace Cubrel
