/*
 * Finds the singular edges of the input mesh from its charts. calculateValences extracts the
 * transitions and counts the quarter turns of angle around each edge. calculateEdgeSingularities
 * relies on both, so it has to come later. An interior edge is singular unless a full turn around
 * it composes to the identity, a boundary edge if the surface bends sharply there or the edge
 * cannot be judged. The queries at the end read the stored flags, which are computed on first use
 * if need be.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "DerivedExactPredicates.h"
#include "GridHarvester.h"
#include "Utils.h"

namespace Cubrel {
namespace {

/// The angle of a tet at the edge between its first two corners.
double dihedralAngle(const std::array<Parameter, 4>& p) {
    const Vec3d edge = p[1] - p[0];
    // The parts of the two sides at right angles to the edge, both scaled by its squared length,
    // so the angle between them is unaffected.
    const Vec3d a = (edge % (p[2] - p[0])) % edge, b = (edge % (p[3] - p[0])) % edge;
    if (a.length() == 0 || b.length() == 0) return 0;
    // Rounding can push the product just past 1, where acos would give NaN.
    return std::acos(std::clamp(a.normalized() | b.normalized(), -1.0, 1.0));
}

}  // namespace

void GridHarvester::calculateValences() {
    extractTransitionFunctions();
    forEachPrefetched(
        inputMesh.edges(),
        [&](EdgeHandle e) {
            for (HalfFaceHandle hf :
                 inputMesh.halfedge_halffaces(inputMesh.halfedge_handle(e, 0))) {
                inputMesh.prefetch(hf);
                prefetchChartOf(hf);
            }
        },
        [&](EdgeHandle e) { edgeValences[e] = edgeValence(e); });
}

int GridHarvester::edgeValence(EdgeHandle e) {
    const HalfEdgeHandle he = inputMesh.halfedge_handle(e, 0);
    double sum = 0;
    for (HalfFaceHandle hf : inputMesh.halfedge_halffaces(he)) {
        const CellHandle c = inputMesh.incident_cell(hf);
        if (!c.is_valid()) continue;
        const double angle = dihedralAngle(chartPoints(c, inputMesh.get_cell_vertices(hf, he)));
        // A flipped tet turns backwards, so its angle is taken off. Eight tets of 45 degrees give
        // 360 / 90 = 4; with one of them flipped the sum is 270 degrees, hence 3.
        sum += isCellFlipped(c) ? -angle : angle;
    }
    return static_cast<int>(std::round(sum / (std::numbers::pi / 2)));
}

double GridHarvester::parametrizationAngle(HalfFaceHandle hf1, HalfFaceHandle hf2,
                                           HalfEdgeHandle he) const {
    const auto [from, to, third] = inputMesh.get_halfface_vertices(hf1, he);
    // hf2 must run along the edge the other way, as the second face of the same tet does. Counted
    // from to, its corners are then to, from and the fourth.
    const VertexHandle fourth = inputMesh.get_halfface_vertices(hf2, to)[2];
    return dihedralAngle(chartPoints<4>(inputMesh.incident_cell(hf1), {from, to, third, fourth}));
}

Vec3d GridHarvester::getParameterNormal(HalfFaceHandle hf) const {
    // A boundary halfface has no cell of its own, so the chart behind it serves. The corners still
    // keep the order of hf.
    const CellHandle c = inputMesh.is_boundary(hf) ? cellAcross(hf) : inputMesh.incident_cell(hf);
    const auto [p0, p1, p2] = chartPoints(c, inputMesh.get_halfface_vertices(hf));
    const Vec3d n = (p1 - p0) % (p2 - p0);
    // The zero vector tells the caller that there is no normal.
    if (n.length() == 0) return {};
    const bool vanishesInRounding = n.length() < 1e-6 && isDegenerate(p0, p1, p2, p0 + n);
    return vanishesInRounding ? -n.normalized() : n.normalized();
}

void GridHarvester::calculateEdgeSingularities() {
    forEachPrefetched(
        inputMesh.edges(),
        [&](EdgeHandle e) {
            for (HalfFaceHandle hf :
                 inputMesh.halfedge_halffaces(inputMesh.halfedge_handle(e, 1))) {
                prefetchFace(hf);
                prefetchChartOf(hf);
            }
        },
        [&](EdgeHandle e) { calculateEdgeSingularity(e); });
    edgeSingularitiesCalculated = true;
}

void GridHarvester::calculateEdgeSingularity(EdgeHandle e) {
    if (inputMesh.is_boundary(e)) {
        edgeSingularities[e] = isSingularBoundaryEdge(e);
    } else {
        const HalfEdgeHandle he = inputMesh.halfedge_handle(e, 0);
        CellHandle c = inputMesh.halfedge_cells(he).front();
        // An interior edge has as many faces as cells, so this is one full turn. An empty result
        // also differs from the identity, which makes the edge singular.
        edgeSingularities[e] = turnThroughOneFan(c, he, inputMesh.valence(e)) != identity;
    }
}

/// Moves c across that many faces and composes their transitions. Gives nothing if a face is
/// degenerate, so that its transition is a guess, or if the fan ends early, so that there are more.
std::optional<Transition> GridHarvester::turnThroughOneFan(CellHandle& c, HalfEdgeHandle he,
                                                           int crossings) {
    const CellHandle start = c;
    Transition transition = identity;
    for (int crossed = 0; crossed < crossings; ++crossed) {
        // A full turn through six tets is back at the start only after the sixth crossing, when
        // the loop is over. Being back after three means that another fan shares the edge.
        if (crossed > 0 && c == start) return {};
        const HalfFaceHandle exit = rotateAroundHalfedge(c, he, true);
        if (isFaceDegenerate(exit)) return {};
        doTransition(exit, c, transition);
        if (!c.is_valid()) return {};
    }
    return transition;
}

/// A boundary edge is singular where the surface of the parameter domain has a crease.
bool GridHarvester::isSingularBoundaryEdge(EdgeHandle e) {
    const HalfEdgeHandle he = inputMesh.halfedge_handle(e, 0);
    for (CellHandle c : inputMesh.halfedge_cells(he))
        if (isCellDegenerate(c)) return true;

    const int faces = inputMesh.valence(e);
    HalfFaceHandle first = inputMesh.halfedge_halffaces(he).front();
    for (int steps = 0; cellAcross(first).is_valid(); ++steps) {
        if (steps == faces) return true;  // this fan is closed, so the boundary is another's
        first = rotateAroundHalfedge(cellAcross(first), he, false);
    }

    CellHandle c = inputMesh.incident_cell(first);
    // The two outer faces are not crossed: a fan of three tets has four faces and needs two
    // crossings. Afterwards c is the last tet, and the start normal is carried into its chart to
    // be comparable.
    const std::optional<Transition> transition = turnThroughOneFan(c, he, faces - 2);
    if (!transition) return true;

    const Vec3d startNormal = transition->transform_vector(getParameterNormal(first));
    const Vec3d endNormal = getParameterNormal(rotateAroundHalfedge(c, he, true));
    if (startNormal == Vec3d() || endNormal == Vec3d()) return false;
    // Both must hold: normals more than 60 degrees apart, and angles that do not round to a flat
    // 180 degrees. The edge of a box has product 0 and valence 1, so it is singular.
    return (startNormal | endNormal) < 0.5 && edgeValences[e] != 2;
}

bool GridHarvester::isSingularEdge(EdgeHandle e) {
    if (!edgeSingularitiesCalculated) calculateEdgeSingularities();
    return edgeSingularities[e];
}

bool GridHarvester::isSingularVertex(VertexHandle v) {
    return getIncidentSingularEdge(v).is_valid();
}

int GridHarvester::numIncidentSingularEdges(VertexHandle v) {
    int count = 0;
    for (HalfEdgeHandle he : inputMesh.outgoing_halfedges(v))
        count += isSingularEdge(inputMesh.edge_handle(he));
    return count;
}

HalfEdgeHandle GridHarvester::getIncidentSingularEdge(VertexHandle v) {
    for (HalfEdgeHandle he : inputMesh.outgoing_halfedges(v))
        if (isSingularEdge(inputMesh.edge_handle(he))) return he;
    return {};
}

// The edge must also belong to c, so the result can be invalid even though v is singular.
HalfEdgeHandle GridHarvester::getIncidentSingularEdge(VertexHandle v, CellHandle c) {
    for (HalfEdgeHandle he : inputMesh.outgoing_halfedges(v))
        if (isSingularEdge(inputMesh.edge_handle(he)) && isIncident(he, c)) return he;
    return {};
}

CellHandle GridHarvester::getIncidentCellIncidentToSingularEdge(VertexHandle v) {
    const HalfEdgeHandle he = getIncidentSingularEdge(v);
    return he.is_valid() ? inputMesh.halfedge_cells(he).front() : CellHandle();
}

bool GridHarvester::isIncident(HalfEdgeHandle he, CellHandle c) const {
    return getIncidentHalfFaceInCell(inputMesh, c, he).is_valid();
}

}  // namespace Cubrel
