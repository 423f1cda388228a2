/*
 * Decides containment, crossing and direction by combining exact orientation signs, without
 * computing any intersection point. Questions in space use the signs of tetrahedra. Those within a
 * triangle's plane check that plane in space and compare signs in a coordinate plane where the
 * triangle has area.
 */
#include "DerivedExactPredicates.h"

#include <algorithm>
#include <array>

namespace Cubrel {
namespace {

/// A coordinate plane. Dropping a coordinate is exact, unlike any other projection.
struct Plane {
    int first, second;

    int sign(const Vec3d& a, const Vec3d& b, const Vec3d& c) const {
        const double pa[]{a[first], a[second]}, pb[]{b[first], b[second]},
            pc[]{c[first], c[second]};
        return sign_orient2d(pa, pb, pc);
    }
};

constexpr std::array<Plane, 3> planes{{{0, 1}, {1, 2}, {0, 2}}};

/// The first coordinate plane in which a triangle has area, and the triangle's sign there.
struct Projection : Plane {
    Projection(const Vec3d& a, const Vec3d& b, const Vec3d& c) {
        for (const Plane& plane : planes) {
            Plane::operator=(plane);
            triangleSign = sign(a, b, c);
            if (triangleSign != ORI_ZERO) break;
        }
    }

    /// Whether p lies strictly on the inner side of the triangle's edge from `from` to `to`.
    bool isInward(const Vec3d& from, const Vec3d& to, const Vec3d& p) const {
        // A collinear triangle is treated as positive; no p then passes for all three edges, since
        // they cannot all run the same way along one line.
        return sign(from, to, p) == (triangleSign == ORI_NEGATIVE ? ORI_NEGATIVE : ORI_POSITIVE);
    }

    int triangleSign;  // zero if the triangle is collinear in space
};

}  // namespace

bool isOnLine(const Vec3d& a, const Vec3d& b, const Vec3d& p) {
    // One plane is not enough: points that differ only in z coincide in the first.
    return std::ranges::all_of(planes,
                               [&](Plane plane) { return plane.sign(a, b, p) == ORI_ZERO; });
}

bool isOnLineBetween(const Vec3d& a, const Vec3d& b, const Vec3d& p) {
    const auto isBetween = [&](int i) {
        return (a[i] < p[i] && p[i] < b[i]) || (a[i] > p[i] && p[i] > b[i]);
    };
    // One coordinate strictly between is enough once p is on the line, and an axis-parallel
    // segment offers no more. If a equals b there is none, so the result is false.
    return (isBetween(0) || isBetween(1) || isBetween(2)) && isOnLine(a, b, p);
}

bool areCoLinear(const Parameter& p, const Parameter& q, Direction dir) {
    const int k = dir.axis(), i = (k + 1) % 3, j = (k + 2) % 3;
    return p[i] == q[i] && p[j] == q[j] && (q[k] > p[k]) != dir.isNegative();
}

bool isInside(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p) {
    if (!isInPlane(a, b, c, p)) return false;
    const Projection flat(a, b, c);
    return flat.isInward(a, b, p) && flat.isInward(b, c, p) && flat.isInward(c, a, p);
}

bool isInsideOrOnBoundary(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p) {
    return isInside(a, b, c, p) || isOnLine(a, b, p) || isOnLine(b, c, p) || isOnLine(c, a, p);
}

bool pointsIntoTriangle(const Vec3d& a, const Vec3d& b, const Vec3d& c, Direction dir) {
    const Vec3d q = a + dir;
    if (!isInPlane(a, b, c, q)) return false;
    const Projection flat(a, b, c);
    // The edge from b to c is left out, since the step may overshoot it. If a lay between b and c
    // on one line, both tests could pass.
    return flat.isInward(a, b, q) && flat.isInward(c, a, q);
}

bool pointsIntoProjectedTriangleFromEdge(const Vec3d& a, const Vec3d& b, const Vec3d& c,
                                         const Vec3d& p, Direction dir) {
    const Vec3d q = p + dir;
    const Projection flat(a, b, c);
    if (flat.triangleSign == ORI_ZERO) return false;
    // Seen from either half of the edge, q and c must be on the same side. With a = (0,0,0), b =
    // (2,0,0), c = (0,2,0) and p = (1,0,0), a step along +y makes s1 and s2 +1, as for c; along -y
    // both are -1.
    const int s1 = flat.sign(p, q, a), s2 = flat.sign(p, b, q);
    return s1 != ORI_ZERO && s2 != ORI_ZERO && flat.sign(p, c, a) == s1 &&
           flat.sign(p, b, c) == s2 && isInPlane(a, b, c, q);
}

bool intersectsTriangle(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p,
                        const Vec3d& q) {
    return isRegular(a, b, c, p) && isRegular(a, c, b, q) && isRegular(a, b, q, p) &&
           isRegular(b, c, q, p) && isRegular(c, a, q, p);
}

bool intersectsTriangleRelaxed(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& p,
                               const Vec3d& q) {
    // The test of q stays strict, or a segment within the plane could pass with every volume zero.
    return !isFlipped(a, b, c, p) && isRegular(a, c, b, q) && !isFlipped(a, b, q, p) &&
           !isFlipped(b, c, q, p) && !isFlipped(c, a, q, p);
}

bool isInside(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d, const Vec3d& p) {
    // Each test puts p in place of one corner. The four volumes add up to that of the tetrahedron,
    // so all can be positive only if it is regular.
    return isRegular(a, b, c, p) && isRegular(a, c, d, p) && isRegular(a, d, b, p) &&
           isRegular(b, d, c, p);
}

bool isInsideOrOnBoundary(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d,
                          const Vec3d& p) {
    return !isFlipped(a, b, c, p) && !isFlipped(a, c, d, p) && !isFlipped(a, d, b, p) &&
           !isFlipped(b, d, c, p);
}

bool pointsIntoTet(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d, Direction dir) {
    const Vec3d q = a + dir;
    // Only the three faces at a count, as the step may overshoot the one opposite.
    return isRegular(a, b, c, q) && isRegular(a, d, b, q) && isRegular(a, c, d, q);
}

bool pointsIntoTetRelaxed(const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d,
                          Direction dir) {
    const Vec3d q = a + dir;
    return !isFlipped(a, b, c, q) && !isFlipped(a, d, b, q) && !isFlipped(a, c, d, q);
}

}  // namespace Cubrel
