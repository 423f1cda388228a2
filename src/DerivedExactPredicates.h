#pragma once

// Geometric questions answered from exact orientation signs alone: there is no tolerance here.
// Every test that steps from a point along a Direction needs that point to be a grid point.

#include "Chart.h"
#include "Direction.h"
#include "mesh/VectorT.h"
#include "predicates.h"

enum ORIENTATION { ORI_NEGATIVE = -1, ORI_ZERO = 0, ORI_POSITIVE = 1 };

inline namespace CubrelPredicates {

/// +1 if a, b, c run counter-clockwise, -1 if clockwise, 0 if they are collinear.
inline int sign_orient2d(const double* a, const double* b, const double* c) {
    const double x = orient2d(a, b, c);
    return (x > 0) - (x < 0);
}

/// -1 if the tetrahedron a, b, c, d has positive volume, +1 if negative, 0 if it is flat.
inline int sign_orient3d(const double* a, const double* b, const double* c, const double* d) {
    const double x = orient3d(a, b, c, d);
    return (x > 0) - (x < 0);
}

}  // namespace CubrelPredicates

namespace Cubrel {

/// Runs exactinit before main, in every program that includes this header.
class PredicatesInitalizer {
public:
    PredicatesInitalizer() { exactinit(); }
    static const PredicatesInitalizer instance;
};
inline const PredicatesInitalizer PredicatesInitalizer::instance;

// Orientation

/// sign_orient3d of four points.
inline int orientation(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d) {
    return sign_orient3d(a.data(), b.data(), c.data(), d.data());
}

/// The tetrahedron has positive volume.
inline bool isRegular(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d) {
    return orientation(a, b, c, d) == ORI_NEGATIVE;
}
/// The tetrahedron has negative volume.
inline bool isFlipped(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d) {
    return orientation(a, b, c, d) == ORI_POSITIVE;
}
/// The tetrahedron has no volume.
inline bool isDegenerate(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d) {
    return orientation(a, b, c, d) == ORI_ZERO;
}
inline bool isInPlane(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p) {
    return isDegenerate(a, b, c, p);
}
/// The triangle runs counter-clockwise.
inline bool isRegular(const Vec2d& a, const Vec2d& b, const Vec2d& c) {
    return sign_orient2d(a.data(), b.data(), c.data()) == ORI_POSITIVE;
}

// Lines

/// The three points are collinear, which they always are if a equals b.
bool isOnLine(const Vec3d& a, const Vec3d& b, const Vec3d& p);
/// p lies on the open segment from a to b.
bool isOnLineBetween(const Vec3d& a, const Vec3d& b, const Vec3d& p);
/// q lies straight ahead of p along dir. For equal points that holds for the negative directions.
bool areCoLinear(const Parameter& p, const Parameter& q, Direction dir);

// Triangles, of either winding

/// p lies in the open triangle.
bool isInside(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p);
/// p lies in the open triangle or anywhere on the three lines through its edges.
bool isInsideOrOnBoundary(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p);

/// The step from a enters the open angle at a. The triangle must not be collinear.
bool pointsIntoTriangle(const Vec3d& a, const Vec3d& b, const Vec3d& c, Direction dir);
/// The step from p, a point inside the edge from a to b, stays in the plane and goes to c's side.
bool pointsIntoProjectedTriangleFromEdge(const Vec3d& a, const Vec3d& b, const Vec3d& c,
                                         const Vec3d& p, Direction dir);

/// The segment crosses the open triangle, from p on the side where a, b, c, p is regular.
bool intersectsTriangle(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p,
                        const Vec3d& q);
/// The same with the closed triangle, and p may lie in its plane.
bool intersectsTriangleRelaxed(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p,
                               const Vec3d& q);

// Regular tetrahedra

/// p lies in the open tetrahedron; never if that is flipped or degenerate.
bool isInside(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d, const Vec3d& p);
bool isInsideOrOnBoundary(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d,
                          const Vec3d& p);

/// The step from a enters the open cone at a.
bool pointsIntoTet(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d, Direction dir);
/// The same with the closed cone: the step may run along a face or an edge.
bool pointsIntoTetRelaxed(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d,
                          Direction dir);

}  // namespace Cubrel
