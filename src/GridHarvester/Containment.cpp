/*
 * Answers whether a parameter lies in a cell, face or edge, and whether a direction taken from
 * there leads into or along one. Queries fetch chart points and pass them to geometric predicates;
 * tests that depend on orientation first go through regularTet or inwardFace, which undo the
 * mirroring of flipped cells. Relaxed variants also accept boundary cases that the plain ones
 * reject. The lookups at the end reuse the containment tests to find which vertex, edge or face of
 * a cell carries a parameter.
 */
#include <algorithm>

#include "DerivedExactPredicates.h"
#include "GridHarvester.h"
#include "Utils.h"

namespace Cubrel {

/// The parameters of a listing of c's vertices, the last two exchanged if c is flipped, so that
/// the exact tests always see a regular tet.
std::array<Parameter, 4> GridHarvester::regularTet(CellHandle c,
                                                   const std::array<VertexHandle, 4>& vertices) {
    std::array<Parameter, 4> p = chartPoints(c, vertices);
    // Exchanging two corners reverses the orientation sign. Using the last two keeps the first two
    // in place, which callers rely on when they put an apex or an edge there.
    if (isCellFlipped(c)) std::swap(p[2], p[3]);
    return p;
}

/// The same, starting with the ends of one of c's halfedges.
std::array<Parameter, 4> GridHarvester::regularTet(CellHandle c, HalfEdgeHandle firstEdge) {
    auto vertices = inputMesh.get_cell_vertices(c, inputMesh.from_vertex_handle(firstEdge));
    const auto end = std::ranges::find(vertices, inputMesh.to_vertex_handle(firstEdge));
    CUBREL_ASSERT(vertices[0] == inputMesh.from_vertex_handle(firstEdge) && end != vertices.end());
    // Turning the last three vertices cyclically is an even permutation, so the orientation
    // survives. With the edge from a to c, the order a, b, c, d becomes a, c, d, b.
    std::rotate(vertices.begin() + 1, end, vertices.end());
    return regularTet(c, vertices);
}

/// The parameters of a halfface, wound so that its tet lies on their regular side.
std::array<Parameter, 3> GridHarvester::inwardFace(HalfFaceHandle hf) {
    std::array<Parameter, 3> p = chartPoints(hf);
    if (isCellFlipped(inputMesh.incident_cell(hf))) std::swap(p[1], p[2]);
    return p;
}

bool GridHarvester::isInCell(CellHandle c, const Parameter& p) {
    const auto [p0, p1, p2, p3] = regularTet(c, cellVertices[c]);
    return isInside(p0, p1, p2, p3, p);
}

bool GridHarvester::isInCellRelaxed(CellHandle c, const Parameter& p) {
    const auto [p0, p1, p2, p3] = regularTet(c, cellVertices[c]);
    // A parameter equal to a corner's is accepted without consulting the tet predicate.
    return getVertexWithParam(c, p).is_valid() || isInsideOrOnBoundary(p0, p1, p2, p3, p);
}

bool GridHarvester::isInFace(HalfFaceHandle hf, const Parameter& p) const {
    const auto [p0, p1, p2] = chartPoints(hf);
    return isInside(p0, p1, p2, p);
}

bool GridHarvester::isInFaceRelaxed(HalfFaceHandle hf, const Parameter& p) const {
    // Edges, with their end points, are tried first; the interior test then covers the rest. The
    // halfface needs an incident cell, since its chart is the one used.
    for (HalfEdgeHandle he : inputMesh.halfface_halfedges(hf))
        if (isOnEdgeRelaxed(inputMesh.incident_cell(hf), inputMesh.edge_handle(he), p)) return true;
    return isInFace(hf, p);
}

bool GridHarvester::isOnEdge(CellHandle c, EdgeHandle e, const Parameter& p) const {
    const auto [a, b] = chartPoints(c, e);
    return isOnLineBetween(a, b, p);
}

bool GridHarvester::isOnEdgeRelaxed(CellHandle c, EdgeHandle e, const Parameter& p) const {
    const auto [a, b] = chartPoints(c, e);
    // Comparing the ends directly also lets an edge collapsed to one parameter contain that point.
    return p == a || p == b || isOnLineBetween(a, b, p);
}

bool GridHarvester::pointsIntoCell(CellHandle c, VertexHandle v, Direction d) {
    if (isCellDegenerate(c)) return false;
    // Listing v first makes p0 the apex from which d starts.
    const auto [p0, p1, p2, p3] = regularTet(c, inputMesh.get_cell_vertices(c, v));
    return pointsIntoTet(p0, p1, p2, p3, d);
}

bool GridHarvester::pointsIntoCellRelaxed(CellHandle c, VertexHandle v, Direction d) {
    if (isCellDegenerate(c)) return false;
    const auto [p0, p1, p2, p3] = regularTet(c, inputMesh.get_cell_vertices(c, v));
    return pointsIntoTetRelaxed(p0, p1, p2, p3, d);
}

bool GridHarvester::pointsIntoFace(HalfFaceHandle hf, VertexHandle v, Direction d) {
    if (isFaceDegenerate(hf)) return false;
    const auto [p0, p1, p2] =
        chartPoints(inputMesh.incident_cell(hf), inputMesh.get_halfface_vertices(hf, v));
    return pointsIntoTriangle(p0, p1, p2, d);
}

bool GridHarvester::pointsAlongHalfEdgeFromVertex(CellHandle c, HalfEdgeHandle he,
                                                  Direction d) const {
    const auto [a, b] = chartPoints(c, he);
    // A collapsed halfedge has no direction, and any q would be collinear with its two equal ends.
    if (a == b) return false;
    const Parameter q = a + d;
    // The dot products reject the opposite sense, which collinearity alone would accept. From a =
    // (0,0,0) to b = (2,0,0), d = +x gives 2 > 0 and passes, while d = -x gives -2 > 0 and fails.
    return (b | d) > (a | d) && isOnLine(a, b, q);
}

bool GridHarvester::pointsAlongHalfEdge(CellHandle c, HalfEdgeHandle he, Direction d) const {
    const auto [a, b] = chartPoints(c, he);
    return a != b && areCoLinear(a, b, d);
}

bool GridHarvester::areColinear(CellHandle c, HalfEdgeHandle he, Direction d) const {
    const auto [a, b] = chartPoints(c, he);
    // Unlike pointsAlongHalfEdge, this passes a collapsed halfedge on to the predicate.
    return areCoLinear(a, b, d);
}

bool GridHarvester::pointsIntoCell(CellHandle c, EdgeHandle e, Direction d, const Parameter& p) {
    if (isCellDegenerate(c)) return false;
    // Either halfedge of e will do: reversing it merely exchanges the two faces tested below.
    const auto [p0, p1, p2, p3] = regularTet(c, inputMesh.halfedge_handle(e, 0));
    const Parameter q = p + d;
    // These are the two faces of the tet that meet in the edge p0p1, both wound with the cell on
    // their regular side. The step must end strictly inside both planes. That p lies on the edge
    // is a precondition and is not tested.
    return isRegular(p0, p1, p2, q) && isRegular(p0, p3, p1, q);
}

bool GridHarvester::pointsIntoFace(HalfFaceHandle hf, EdgeHandle e, Direction d,
                                   const Parameter& p) {
    if (isFaceDegenerate(hf)) return false;
    const HalfEdgeHandle heh = getHalfEdgeInHalfFace(inputMesh, e, hf);
    CUBREL_ASSERT(inputMesh.halfface_has_halfedge(hf, heh));
    const auto [p0, p1, p2] =
        chartPoints(inputMesh.incident_cell(hf), inputMesh.get_halfface_vertices(hf, heh));
    // The last test works on a projection and cannot notice a step out of the plane, so p and p +
    // d must first both be shown to lie in it.
    return isInPlane(p0, p1, p2, p) && isInPlane(p0, p1, p2, p + d) &&
           pointsIntoProjectedTriangleFromEdge(p0, p1, p2, p, d);
}

bool GridHarvester::pointsAlongEdge(CellHandle c, EdgeHandle e, Direction d,
                                    const Parameter& p) const {
    const auto [a, b] = chartPoints(c, e);
    // Trying both orders makes the answer independent of which end of the edge comes first.
    return (areCoLinear(a, b, d) || areCoLinear(b, a, d)) && isOnLineBetween(a, b, p);
}

bool GridHarvester::pointsIntoCell(HalfFaceHandle hf, Direction d, const Parameter& p) {
    if (isCellDegenerate(inputMesh.incident_cell(hf))) return false;
    const auto [p0, p1, p2] = inwardFace(hf);
    // p must be inside the triangle and the step must end strictly on the cell's side.
    return isRegular(p0, p1, p2, p + d) && isInside(p0, p1, p2, p);
}

bool GridHarvester::pointsIntoCellRelaxed(HalfFaceHandle hf, Direction d, const Parameter& p) {
    if (isCellDegenerate(inputMesh.incident_cell(hf))) return false;
    const auto [p0, p1, p2] = inwardFace(hf);
    // Testing for not flipped, rather than regular, also admits a step that stays in the face's
    // plane.
    return !isFlipped(p0, p1, p2, p + d) && isInsideOrOnBoundary(p0, p1, p2, p);
}

bool GridHarvester::pointsAlongFace(HalfFaceHandle hf, Direction d, const Parameter& p) {
    if (isFaceDegenerate(hf)) return false;
    const auto [p0, p1, p2] = chartPoints(hf);
    // Two points in the plane mean that d is parallel to it. Whether p is within the triangle
    // itself is not checked.
    return isInPlane(p0, p1, p2, p) && isInPlane(p0, p1, p2, p + d);
}

VertexHandle GridHarvester::getVertexWithParam(CellHandle c, const Parameter& p) const {
    // If several corners share the parameter, the first in cellVertices order wins; without a
    // match the handle is invalid.
    for (VertexHandle v : cellVertices[c])
        if (parameters[c].at(v) == p) return v;
    return {};
}

EdgeHandle GridHarvester::getEdgeWithParam(CellHandle c, const Parameter& p) const {
    // Each edge is met twice, once from either adjacent face, which does not affect the result. A
    // parameter at a corner is a case for getVertexWithParam, as isOnEdge does not compare end
    // points.
    for (HalfFaceHandle hf : inputMesh.cell_halffaces(c))
        for (HalfEdgeHandle he : inputMesh.halfface_halfedges(hf))
            if (const EdgeHandle e = inputMesh.edge_handle(he); isOnEdge(c, e, p)) return e;
    return {};
}

HalfFaceHandle GridHarvester::getHalffaceWithParam(CellHandle c, const Parameter& p) const {
    // Uses the plain face test, so parameters on edges are left to getEdgeWithParam.
    for (HalfFaceHandle hf : inputMesh.cell_halffaces(c))
        if (isInFace(hf, p)) return hf;
    return {};
}

}  // namespace Cubrel
