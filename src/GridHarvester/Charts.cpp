/*
 * Converts between positions and the parameters of one cell's chart, using 4x4 matrices built from
 * matching corners of a tet or triangle. Each map is a product: one factor, inverted, takes a
 * point to coordinates relative to its own simplex, and the other rebuilds it from the matching
 * simplex. The simplex on the inverted side must therefore not be degenerate.
 */
#include "GridHarvester.h"

namespace Cubrel {
namespace {

using Matrix = Matrix4x4T<double>;

/// The map from barycentric coordinates to homogeneous points.
Matrix barycentricMatrix(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d) {
    Matrix m = affineMatrix(a, b, c, d);
    // With ones in the bottom row, every column is a homogeneous point: weights (1,0,0,0) give a,
    // and four weights of 1/4 give the centroid.
    for (int col = 0; col < 4; ++col) m(3, col) = 1;
    return m;
}

/// Zero for a triangle without area.
Vec3d unitNormal(const Vec3d& a, const Vec3d& b, const Vec3d& c) {
    const Vec3d n = (b - a) % (c - a);
    return n.length() > 0 ? n.normalized() : Vec3d();
}

}  // namespace

std::vector<Parameter> GridHarvester::getParameters(CellHandle c) const {
    return getParameters(c, cellVertices[c]);
}

std::vector<Parameter> GridHarvester::getParameters(HalfFaceHandle hf) const {
    return getParameters(inputMesh.incident_cell(hf), inputMesh.get_halfface_vertices(hf));
}

std::vector<Parameter> GridHarvester::getParameters(HalfFaceHandle hf, HalfEdgeHandle he) const {
    return getParameters(inputMesh.incident_cell(hf), inputMesh.get_halfface_vertices(hf, he));
}

Position GridHarvester::getPosition(const Parameter& u, CellHandle c) const {
    const auto [x0, x1, x2, x3] = positionsOf(cellVertices[c]);
    const auto [u0, u1, u2, u3] = chartPoints(c);
    return getInverseParametrizationMatrix(x0, x1, x2, x3, u0, u1, u2, u3).transform_point(u);
}

Parameter GridHarvester::getParameter(const Position& y, CellHandle c) const {
    const auto [x0, x1, x2, x3] = positionsOf(cellVertices[c]);
    const auto [u0, u1, u2, u3] = chartPoints(c);
    return getParametrizationMatrix(x0, x1, x2, x3, u0, u1, u2, u3).transform_point(y);
}

Matrix GridHarvester::getParametrizationMatrix(Vec3d x0, Vec3d x1, Vec3d x2, Vec3d x3, Vec3d u0,
                                               Vec3d u1, Vec3d u2, Vec3d u3) {
    // Halfway from x0 to x1 becomes (0.5,0,0) here, then u0 + 0.5(u1 - u0). Only the x tet needs
    // volume; a flat chart is still a valid target.
    Matrix space = affineMatrix(x1 - x0, x2 - x0, x3 - x0, x0);
    space.invert();
    return affineMatrix(u1 - u0, u2 - u0, u3 - u0, u0) * space;
}

Matrix GridHarvester::getInverseParametrizationMatrix(Vec3d x0, Vec3d x1, Vec3d x2, Vec3d x3,
                                                      Vec3d u0, Vec3d u1, Vec3d u2, Vec3d u3) {
    // Here the chart is inverted, so the u tet must have volume.
    Matrix chart = barycentricMatrix(u0, u1, u2, u3);
    chart.invert();
    return barycentricMatrix(x0, x1, x2, x3) * chart;
}

Matrix GridHarvester::getInverseParametrizationMatrix(Vec3d x0, Vec3d x1, Vec3d x2, Vec3d u0,
                                                      Vec3d u1, Vec3d u2) {
    // A triangle fixes no map off its plane, so each side gains a fourth corner one unit along its
    // normal. Both triangles need area, or that corner coincides with the first.
    return getInverseParametrizationMatrix(x0, x1, x2, x0 + unitNormal(x0, x1, x2),  //
                                           u0, u1, u2, u0 + unitNormal(u0, u1, u2));
}

Matrix GridHarvester::getLocalFrame(Direction d0, Direction d1, Direction d2, const Parameter& p) {
    return affineMatrix(d0.vector(), d1.vector(), d2.vector(), p);
}

Matrix GridHarvester::transitionFrame(const Vec3d& p0, const Vec3d& p1, const Vec3d& p2) {
    // Builds orthonormal axes at p0; p2 only selects the plane and the side of the second axis.
    // For (0,0,0), (2,0,0), (1,3,0) they are x, y and z. The points must not be collinear.
    const Vec3d e1 = (p1 - p0).normalized();
    const Vec3d e3 = (e1 % (p2 - p0).normalized()).normalized();
    return affineMatrix(e1, (e3 % e1).normalized(), e3, p0);
}

}  // namespace Cubrel
