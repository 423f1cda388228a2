#include <algorithm>
#include <cmath>

#include "GridHarvester.h"
#include "GridHarvester/Neighbourhoods.h"
#include "GridHarvester/Tolerances.h"
#include "Utils.h"

namespace Cubrel {
namespace {

/// Keeps only the bits that a double near 1024 has. Any transition then maps the point without
/// rounding, as long as its image stays below 1024 too.
Parameter truncated(const Parameter& p, bool roundToIntegers) {
    constexpr Vec3d offset(1024, 1024, 1024);
    const Parameter coarse = (p + offset) - offset;
    return roundToIntegers ? roundVector(coarse) + Vec3d() : coarse;  // adding 0 turns -0 into 0
}

/// p, moved onto each grid plane that it is within that distance of.
Parameter snappedToGridPlanes(Parameter p, double distance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(std::round(p[i]) - p[i]) <= distance) p[i] = std::round(p[i]);
    return p;
}

/// The integer that all three coordinates are nearly, but not all exactly, equal to.
std::optional<double> nearbyGridPlane(const std::array<Parameter, 3>& triangle, int axis) {
    const double plane =
        std::round((triangle[0][axis] + triangle[1][axis] + triangle[2][axis]) / 3);
    double distance = 0;
    for (const Parameter& p : triangle) distance = std::max(distance, std::abs(plane - p[axis]));
    if (distance == 0 || distance > boundarySnapDistance) return {};
    return plane + 0.0;  // never -0
}

}  // namespace

void GridHarvester::sanitizeParametrization(bool snapBoundary, bool roundToIntegers) {
    // Transitions are fitted once, to the charts as read. A thin face may still tell its true
    // transition there, and no longer can once it is snapped flat.
    computeCellTypes();
    calculateValences();

    snapCollapsedFaces();
    calculateEdgeSingularities();

    truncatePrecision(roundToIntegers);
    if (snapBoundary) projectBoundaryFaces();
    computeCellTypes();
}

/// The transition of a collapsed face may be a guess. That is harmless if the face has no area,
/// since no walk then crosses it and every guess agrees on its vertices; noise would undo both. A
/// guess cannot be trusted to carry the snap, so each chart is snapped on its own.
void GridHarvester::snapCollapsedFaces() {
    std::vector<bool> onCollapsedFace(inputMesh.n_vertices());
    for (CellHandle c : inputMesh.cells())
        for (HalfFaceHandle hf : inputMesh.cell_halffaces(c))
            if (isCollapsed(chartPoints(hf)) && cellAcross(hf).is_valid())
                for (VertexHandle v : inputMesh.get_halfface_vertices(hf))
                    onCollapsedFace[v.idx()] = true;

    for (VertexHandle v : inputMesh.vertices())
        if (onCollapsedFace[v.idx()])
            for (CellHandle c : inputMesh.vertex_cells(v))
                parameter(c, v) = snappedToGridPlanes(parameter(c, v), collapseDistance);
}

void GridHarvester::truncatePrecision(bool roundToIntegers) {
    for (VertexHandle v : inputMesh.vertices()) {
        if (inputMesh.vertex_cells(v).empty()) continue;
        const bool singular = isSingularVertex(v);
        const CellHandle ch =
            singular ? getIncidentCellIncidentToSingularEdge(v) : inputMesh.vertex_cells(v).front();
        CUBREL_ASSERT(ch.is_valid());

        parameter(ch, v) = truncated(parameter(ch, v), roundToIntegers);
        if (singular) fixSingularityPoint(v, ch);
        if (!propagateWithinFan(parameter(ch, v), v, ch)) truncateEveryFan(v, roundToIntegers);
    }
}

/// Where solids touch, no transition ties their charts together. Each is truncated on its own and
/// rid of its noise, so that they agree on which grid planes the shared vertex lies in. Snapping
/// plane by plane serves a fan whether its own singular edges make a line there or a corner.
void GridHarvester::truncateEveryFan(VertexHandle v, bool roundToIntegers) {
    const double distance = isSingularVertex(v) ? singularSnapDistance : boundarySnapDistance;
    for (CellHandle c : inputMesh.vertex_cells(v)) scratch.awaitsParameter[c.idx()] = true;
    for (CellHandle c : inputMesh.vertex_cells(v)) {
        if (!scratch.awaitsParameter[c.idx()]) continue;
        const Parameter p = truncated(parameter(c, v), roundToIntegers);
        propagateToWaitingCells(snappedToGridPlanes(p, distance), v, c);
    }
}

void GridHarvester::fixSingularityPoint(VertexHandle v, const CellHandle& ch) {
    Parameter& p = parameter(ch, v);
    const Parameter snapped = numIncidentSingularEdges(v) == 2
                                  ? projectedParam(p, ch, getIncidentSingularEdge(v, ch))
                                  : roundVector(p);
    if ((p - snapped).length() < singularSnapDistance) p = snapped;
}

Parameter GridHarvester::projectedParam(const Parameter& p, CellHandle ch, HalfEdgeHandle he) {
    CUBREL_ASSERT(he.is_valid());
    const CellHandle atEdge = inputMesh.halfedge_cells(he).front();
    const auto [from, to] = chartPoints(atEdge, he);
    const Transition transition =
        getTransitionFunction(atEdge, ch, inputMesh.from_vertex_handle(he));
    const int axis = getMaxCoord(transition.transform_vector(to - from));

    Parameter projected = roundVector(p);
    projected[axis] = p[axis];
    return projected;
}

void GridHarvester::projectBoundaryFaces() {
    for (HalfFaceHandle outside : inputMesh.halffaces()) {
        const CellHandle c = cellAcross(outside);
        if (!inputMesh.is_boundary(outside) || !c.is_valid()) continue;
        const HalfFaceHandle inside = inputMesh.opposite_halfface_handle(outside);
        for (int axis = 0; axis < 3; ++axis) {
            const std::optional<double> plane = nearbyGridPlane(chartPoints(inside), axis);
            if (!plane) continue;
            for (VertexHandle v : inputMesh.get_halfface_vertices(inside)) {
                Parameter p = parameter(c, v);
                p[axis] = *plane;
                propagateVertexParameter(p, v, c);
            }
        }
    }
}

void GridHarvester::propagateVertexParameter(const Parameter& p, VertexHandle v, CellHandle c) {
    propagateWithinFan(p, v, c);
}

/// Returns whether that reached all cells at v.
bool GridHarvester::propagateWithinFan(const Parameter& p, VertexHandle v, CellHandle c) {
    std::vector<bool>& awaits = scratch.awaitsParameter;
    awaits.resize(inputMesh.n_cells());
    for (CellHandle around : inputMesh.vertex_cells(v)) {
        awaits[around.idx()] = true;
        prefetch(parameters[around]);
        for (HalfFaceHandle hf : inputMesh.cell_halffaces(around))
            prefetch(transitionFunctions[hf]);
    }
    propagateToWaitingCells(p, v, c);

    bool reachedAll = true;
    for (CellHandle around : inputMesh.vertex_cells(v)) {
        if (awaits[around.idx()]) reachedAll = false;
        awaits[around.idx()] = false;
    }
    return reachedAll;
}

void GridHarvester::propagateToWaitingCells(const Parameter& p, VertexHandle v, CellHandle c) {
    spreadDepthFirst(
        c, p,
        [&](HalfFaceHandle, CellHandle next) -> bool {
            return scratch.awaitsParameter[next.idx()];
        },
        [&](CellHandle reached, const Parameter& value) {
            scratch.awaitsParameter[reached.idx()] = false;
            parameter(reached, v) = value;
        });
}

void GridHarvester::propagateVertexParameterRecursive2(const Parameter& p, VertexHandle v,
                                                       CellHandle c,
                                                       std::set<CellHandle>& unvisited) {
    spreadDepthFirst(
        c, p, [&](HalfFaceHandle, CellHandle next) { return unvisited.contains(next); },
        [&](CellHandle reached, const Parameter& value) {
            unvisited.erase(reached);
            parameter(reached, v) = value;
        });
}

void GridHarvester::propagateVertexParameterRecursive(const Parameter& p, VertexHandle v,
                                                      CellHandle c, std::set<CellHandle>& visited) {
    spreadDepthFirst(
        c, p,
        [&](HalfFaceHandle hf, CellHandle next) {
            return containsVertex(inputMesh.get_halfface_vertices(hf), v) &&
                   !visited.contains(next);
        },
        [&](CellHandle reached, const Parameter& value) {
            visited.insert(reached);
            parameter(reached, v) = value;
        });
}

bool GridHarvester::isFixPoint(const Parameter& p, CellHandle c, VertexHandle v) {
    return isFixPointRecursive(p, c, v, {});
}

bool GridHarvester::isFixPointRecursive(const Parameter& p, CellHandle c, VertexHandle v,
                                        std::set<CellHandle> path) {
    constexpr std::size_t longestPath = 16;
    if (path.contains(c) || path.size() >= longestPath) return p == parameter(c, v);
    path.insert(c);
    return std::ranges::all_of(getIncidentHalfFaces(inputMesh, c, v), [&](HalfFaceHandle hf) {
        const CellHandle next = cellAcross(hf);
        return !next.is_valid() ||
               isFixPointRecursive(getTransitionFunction(hf).transform_point(p), next, v, path);
    });
}

}  // namespace Cubrel
