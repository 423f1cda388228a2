/*
 * Sorts the vertices of the intermediate hex mesh into classes that stand for one and the same
 * vertex. After resetEquivalenceClasses has put each vertex in a class of its own, joins come from
 * three sources: dart links, H-vertices that share a grid point in a degenerate tet, and the
 * corners of hex faces that lie against each other. They all go through joinEquivalenceClasses,
 * which keeps the class id of each vertex and the member list of each class in step.
 */
#include <tuple>
#include <utility>

#include "GridHarvester.h"
#include "GridHarvester/Neighbourhoods.h"
#include "Utils.h"

namespace Cubrel {
namespace {

/// The first index below count for which `reached` holds; it must hold for all after that one.
template <class Predicate>
int firstIndexWhere(int count, Predicate reached) {
    // The answer stays within low and high, and is count if the predicate never holds. With count
    // 5 and a predicate true from 3 on, the probes 2, 4 and 3 leave low at 3.
    int low = 0, high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (reached(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

/// The corners met by following two links in turn, if they bring the start back after four.
template <int First, int Second>
std::optional<std::array<VertexHandle, 4>> quadrilateralFrom(const Dart* start) {
    std::array<VertexHandle, 4> corners;
    const Dart* d = start;
    for (int i = 0; i < 4; ++i) {
        corners[i] = d->getVertex();
        CUBREL_ASSERT(d->getAlpha<First>() != nullptr);
        CUBREL_ASSERT(d->getAlpha<First>()->template getAlpha<Second>() != nullptr);
        d = d->getAlpha<First>()->template getAlpha<Second>();
        // The start must come back after exactly four rounds: meeting it sooner, or missing it at
        // the fourth, means that this is no quadrilateral.
        if ((d == start) != (i == 3)) return {};
    }
    return corners;
}

}  // namespace

void GridHarvester::resetEquivalenceClasses() {
    equivalenceClasses.resize(intermediateHexMesh.n_vertices());
    for (VertexHandle v : intermediateHexMesh.vertices()) {
        equivalenceClassIds[v] = v.idx();
        // A class id is also an index into equivalenceClasses, so at the start each id names the
        // list that holds just its own vertex.
        equivalenceClasses[v.idx()] = {v.idx()};
    }
}

// The order of the joins fixes the order of the members, and with it the output's numbering and
// the last bits of its positions.
void GridHarvester::joinEquivalenceClasses(VertexHandle a, VertexHandle b) {
    int survivor = equivalenceClassIds[a], absorbed = equivalenceClassIds[b];
    if (survivor == absorbed) return;
    // Moving the smaller class means that a vertex's class at least doubles whenever the vertex is
    // relabelled, which bounds the total work. On equal sizes the class of a survives.
    if (equivalenceClasses[survivor].size() < equivalenceClasses[absorbed].size())
        std::swap(survivor, absorbed);
    for (int member : std::exchange(equivalenceClasses[absorbed], {})) {
        equivalenceClassIds[VertexHandle(member)] = survivor;
        equivalenceClasses[survivor].push_back(member);
    }
}

void GridHarvester::mergeEquivalenceClasses(Dart* dart) {
    for (int link = 0; link < 4; ++link) {
        const Dart* partner = dart->getAlpha(link);
        // Links 1 to 3 stay at the dart's grid point, so both ends are the same vertex. Link 0
        // leads to the other end of the hex edge, unless a fold has sent the walk back to the
        // dart's own flag.
        if (partner && (link > 0 || dart->crossesFold(0)))
            joinEquivalenceClasses(dart->getVertex(), partner->getVertex());
    }
}

void GridHarvester::mergeEquivalenceClassesOfAllDarts() {
    forEachDart([&](Dart& dart) { mergeEquivalenceClasses(&dart); });
}

void GridHarvester::computeEquivalenceClasses() {
    FanCache fans;
    for (VertexHandle hexVh : intermediateHexMesh.vertices()) joinInDegenerateCells(hexVh, fans);
}

void GridHarvester::degeneracyEquivalenceClassJoin(VertexHandle hexVh) {
    FanCache fans;
    joinInDegenerateCells(hexVh, fans);
}

/// Turns around each edge only once, however many degenerate tets ask about it.
Parameter GridHarvester::edgeHVertexParameter(VertexHandle hexVh, CellHandle ch, FanCache& fans) {
    // The incident element is read as an edge index, so hexVh must be an H-vertex on a tet edge.
    const EdgeHandle e(incidentElements[hexVh]);
    return edgeHVertexParameter(hexVh, ch,
                                fans.try_emplace(e, *this, incidentCells[hexVh], e).first->second);
}

// Each kind of H-vertex looks only at carriers of its own or a lower dimension.
void GridHarvester::joinInDegenerateCells(VertexHandle hexVh, FanCache& fans) {
    const int element = incidentElements[hexVh];
    switch (vertexTypes[hexVh]) {
        case FHVertex: return joinFaceHVertex(hexVh, FaceHandle(element), fans);
        case EHVertex: return joinEdgeHVertex(hexVh, EdgeHandle(element), fans);
        case VHVertex: return joinVertexHVertex(hexVh, VertexHandle(element));
        case CHVertex: return;
    }
}

void GridHarvester::joinFaceHVertex(VertexHandle hexVh, FaceHandle f, FanCache& fans) {
    for (int side : {0, 1}) {
        const HalfFaceHandle base = inputMesh.halfface_handle(f, side);
        const CellHandle c = inputMesh.incident_cell(base);
        if (!c.is_valid() || !isCellDegenerate(c)) continue;
        const Parameter p = getHexVertexParameter(hexVh, c);
        // The H-vertex lies in the base face, so the other places in the tet that can share its
        // grid point are the apex and the edges and faces that meet there.
        const VertexHandle apex = inputMesh.get_cell_vertices(base)[3];

        joinAtVertex(hexVh, c, p, apex);
        for (HalfEdgeHandle he : getIncidentHalfEdges(inputMesh, c, apex))
            if (const EdgeHandle e = inputMesh.edge_handle(he); isOnEdge(c, e, p))
                joinInEdge(hexVh, c, p, e, fans);
        for (HalfFaceHandle hf : getIncidentHalfFaces(inputMesh, c, apex))
            if (isInFace(hf, p)) joinInFace(hexVh, p, hf);
    }
}

void GridHarvester::joinEdgeHVertex(VertexHandle hexVh, EdgeHandle e, FanCache& fans) {
    for (CellHandle c : inputMesh.halfedge_cells(inputMesh.halfedge_handle(e, 0))) {
        if (!isCellDegenerate(c)) continue;
        const Parameter p = edgeHVertexParameter(hexVh, c, fans);
        if (!isInteger(p)) continue;
        // Faces are not searched here. A match between a face's H-vertex and an edge's is found
        // from the face, and a join works the same in either order.
        for (EdgeHandle other : getCellEdges(inputMesh, c))
            if (other != e) joinInEdge(hexVh, c, p, other, fans);
        for (VertexHandle v : cellVertices[c]) joinAtVertex(hexVh, c, p, v);
    }
}

void GridHarvester::joinVertexHVertex(VertexHandle hexVh, VertexHandle v) {
    for (CellHandle c : inputMesh.vertex_cells(v)) {
        if (!isCellDegenerate(c) || !isInteger(parameter(c, v))) continue;
        for (VertexHandle other : cellVertices[c]) joinAtVertex(hexVh, c, parameter(c, v), other);
    }
}

// These three join hexVh with the H-vertices that one element of a tet has at the grid point p. The
// H-vertices of an element are ordered, so bisection finds them however large the element is.

void GridHarvester::joinAtVertex(VertexHandle hexVh, CellHandle c, const Parameter& p,
                                 VertexHandle v) {
    if (tetVertexHexVertex[v].is_valid() && parameter(c, v) == p)
        joinEquivalenceClasses(tetVertexHexVertex[v], hexVh);
}

void GridHarvester::joinInEdge(VertexHandle hexVh, CellHandle c, const Parameter& p, EdgeHandle e,
                               FanCache& fans) {
    const auto run = tetEdgeHexVertices[e].handles();
    const int count = static_cast<int>(run.size());
    if (count == 0) return;
    const auto pointOf = [&](int i) { return edgeHVertexParameter(run[i], c, fans); };
    // Since the H-vertices are ordered along the edge, lead never falls as i grows. For points at
    // x = 0, 1, 2, 3 and p at x = 2, the leads are -6, -3, 0 and 3, so bisection stops at index 2.
    // If all points coincide, along is zero and the loop below checks each of them.
    const Vec3d along = pointOf(count - 1) - pointOf(0);
    const auto lead = [&](int i) { return (pointOf(i) - p) | along; };

    for (int i = firstIndexWhere(count, [&](int k) { return lead(k) >= 0; });
         i < count && lead(i) == 0; ++i)
        if (pointOf(i) == p) joinEquivalenceClasses(run[i], hexVh);
}

void GridHarvester::joinInFace(VertexHandle hexVh, const Parameter& p, HalfFaceHandle hf) {
    const auto run = tetFaceHexVertices[inputMesh.face_handle(hf)].handles();
    const int count = static_cast<int>(run.size());
    if (count == 0) return;
    Parameter stored = p;
    // The stored parameters belong to the chart of the tet in incidentCells. If that is the tet
    // across the face, p has to be carried over before it can be compared.
    if (incidentCells[run[0]] != inputMesh.incident_cell(hf)) doTransition(hf, stored);

    // Bisection relies on the run being sorted by x, then y, then z in the stored chart.
    const auto key = [](const Parameter& q) { return std::tuple(q[0], q[1], q[2]); };
    const int i = firstIndexWhere(
        count, [&](int k) { return key(hexVertexParameters[run[k]]) >= key(stored); });
    if (i < count && hexVertexParameters[run[i]] == stored) joinEquivalenceClasses(run[i], hexVh);
}

void GridHarvester::mergeVerticesOfOppositeFaces(HalfFaceHandle hf) {
    if (halffacePrimaryDarts[hf].size() != 4) return;
    for (const Dart* dart : halffacePrimaryDarts[hf]) {
        const Dart* opposite = dart->getAlpha<3>();
        if (!opposite || !opposite->getAlpha<1>()) continue;
        const auto front = quadrilateralFrom<0, 1>(dart);
        // Starting one link 1 further on makes both rounds run the same way. Link 1 first returns
        // to opposite, then link 0 moves along the edge that dart's own link 0 follows, so equal
        // indices name corners that face each other.
        const auto back = quadrilateralFrom<1, 0>(opposite->getAlpha<1>());
        if (!front || !back) continue;
        // One success joins all four pairs. Repeats from the other darts of the halfface then find
        // equal class ids and change nothing.
        for (int i = 0; i < 4; ++i) joinEquivalenceClasses((*front)[i], (*back)[i]);
    }
}

void GridHarvester::mergeVerticesOfOppositeFaces() {
    for (HalfFaceHandle hf : intermediateHexMesh.halffaces()) mergeVerticesOfOppositeFaces(hf);
}

}  // namespace Cubrel
