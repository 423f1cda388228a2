/*
 * Shifts vertex parameters at random while keeping singular lines on their axes and each moved
 * boundary vertex in the plane of one of its faces. A vertex is moved in the chart of a single
 * cell, and propagateVertexParameter then carries the new value into the charts around it.
 */
#include "GridHarvester.h"
#include "MergePosition.h"
#include "Utils.h"

namespace Cubrel {

void GridHarvester::randomizeParametrization(double scale, double keepBoundary) {
    for (VertexHandle v : inputMesh.vertices()) {
        if (inputMesh.vertex_cells(v).empty()) continue;
        if (!inputMesh.is_boundary(v))
            perturbInteriorVertex(v, scale);
        else if (keepBoundary == 0)
            perturbBoundaryVertex(v, scale);
    }
}

// With one singular edge, or with three or more, the vertex keeps its parameter.
void GridHarvester::perturbInteriorVertex(VertexHandle v, double scale) {
    const int singularEdges = numIncidentSingularEdges(v);
    if (singularEdges == 0) {
        const CellHandle c = inputMesh.vertex_cells(v).front();
        propagateVertexParameter(parameter(c, v) + getRandomVector(scale), v, c);
    } else if (singularEdges == 2) {
        // The singular line runs along the axis that a turn around it leaves alone.
        const HalfEdgeHandle he = getIncidentSingularEdge(v);
        const CellHandle c = inputMesh.halfedge_cells(he).front();
        const Transition turn = getTransitionFunctionAroundHalfedge(c, he);
        std::vector<Direction> fixed = getAll6Directions();
        std::erase_if(fixed, [&](Direction d) { return d.transformed(turn) != d; });
        // A quarter turn about z leaves just +z and -z alone. The identity would leave all six,
        // which singles out no axis.
        if (fixed.size() == 2)
            propagateVertexParameter(parameter(c, v) + getRandomVector(scale)[0] * fixed.back(), v,
                                     c);
    }
}

void GridHarvester::perturbBoundaryVertex(VertexHandle v, double scale) {
    const Vec3d random = getRandomVector(scale);  // drawn even if unused, to keep the sequence
    if (isSingularVertex(v)) return;

    // An edge that is not singular has a single fan, so two boundary faces or none.
    std::vector<HalfFaceHandle> outside;
    for (HalfEdgeHandle he : inputMesh.outgoing_halfedges(v))
        if (outside.empty()) outside = getBoundaryHalffaces(inputMesh, he);

    // The second face is a fallback for a degenerate first one. If both are degenerate, the vertex
    // stays.
    for (HalfFaceHandle candidate : {outside.back(), outside.front()}) {
        const HalfFaceHandle hf = inputMesh.opposite_halfface_handle(candidate);
        if (isFaceDegenerate(hf)) continue;
        const auto [p0, p1, p2] = chartPoints(hf);
        const Vec3d along = (p1 - p0).normalized();
        // In the face and at right angles to along, with the sine of the corner's angle as its
        // length. For along = (1, 0, 0) and p2 towards (0, 1, 0) it is (0, -1, 0).
        const Vec3d across = along % (along % (p2 - p0).normalized());
        const CellHandle c = inputMesh.incident_cell(hf);
        propagateVertexParameter(parameter(c, v) + random[0] * along + random[1] * across, v, c);
        return;
    }
}

}  // namespace Cubrel
