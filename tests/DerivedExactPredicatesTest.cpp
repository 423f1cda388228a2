/*
 * Compares the derived geometric predicates with answers worked out independently for random
 * configurations. The fixture draws small integer points and axis directions from one generator
 * with a fixed seed, so a test repeats the same cases in each run as long as the order of its
 * draws stays the same. The tests for segments, triangles and tetrahedra place a query point by
 * weights and read the expected answer off their signs. The last test instead uses hand-picked
 * points so close to a line that rounding could decide wrongly.
 */
#include "DerivedExactPredicates.h"

#include <gtest/gtest.h>

#include <random>

namespace Cubrel::Test {
namespace {

// Each test builds its points from known weights on small integer corners, which is exact in
// doubles and hits edges, faces and coordinate planes all the time. The weights give the answer.
class DerivedPredicates : public testing::Test {
protected:
    int between(int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); }
    Vec3d point() { return Vec3d(between(-2, 2), between(-2, 2), between(-2, 2)); }
    Direction direction() { return Direction(between(0, 5)); }
    // Six times the signed volume of the tet with edges u, v and w at one corner. It is positive
    // for the axes in the order X, Y, Z.
    static double volume(const Vec3d& u, const Vec3d& v, const Vec3d& w) { return (u % v) | w; }

    static constexpr int trials = 20000;
    std::mt19937 random{1};
};

TEST_F(DerivedPredicates, Segments) {
    for (int trial = 0; trial < trials; ++trial) {
        const Vec3d a = point(), u = point(), off = between(0, 1) * point();
        const int k = between(-1, 5);
        const Vec3d p = a + u * k / 4 + off;
        EXPECT_EQ(isOnLine(a, a + u, p), u % off == Vec3d());
        if (off == Vec3d()) {
            // The ends are excluded: k = 0 gives a and k = 4 gives a + u. A nonzero offset along u
            // is left unchecked, as the point may then be between the ends or not.
            EXPECT_EQ(isOnLineBetween(a, a + u, p), u != Vec3d() && 0 < k && k < 4);
        } else if (u % off != Vec3d()) {
            EXPECT_FALSE(isOnLineBetween(a, a + u, p));
        }
        const Direction d = direction();
        EXPECT_EQ(areCoLinear(a, a + u, d),
                  u == Vec3d() ? d.isNegative() : u == d.vector() * u.length());
    }
}

TEST_F(DerivedPredicates, Triangles) {
    for (int trial = 0; trial < trials; ++trial) {
        const Vec3d a = point(), u = point(), v = point(), n = u % v, b = a + u, c = a + v;
        // The three weights add up to 4 and belong to b, c and a. With i = j = 1, k is 2 and the
        // point is inside; with i = 0 it is on the line through a and c.
        const int i = between(-1, 4), j = between(-1, 4), k = 4 - i - j;
        const Vec3d p = a + (u * i + v * j) / 4;
        const bool open = i > 0 && j > 0 && k > 0, closed = i >= 0 && j >= 0 && k >= 0;
        EXPECT_EQ(isInside(a, b, c, p), open && n != Vec3d());
        if (n == Vec3d()) continue;
        EXPECT_FALSE(isInside(a, b, c, p + n));
        EXPECT_EQ(isInsideOrOnBoundary(a, b, c, p), open || i * j * k == 0);

        // The direction of the segment matters. It has to run from the side of n to the other
        // side. The relaxed version also accepts a start in the plane of the triangle, and then
        // its boundary counts as well.
        EXPECT_EQ(intersectsTriangle(a, b, c, p + n, p - n), open);
        EXPECT_EQ(intersectsTriangleRelaxed(a, b, c, p, p - n), closed);
        EXPECT_FALSE(intersectsTriangle(a, b, c, p, p - n));
        EXPECT_FALSE(intersectsTriangleRelaxed(a, b, c, p - n, p + n));

        const Direction d = direction();
        const bool towardsC = (n | d) == 0 && volume(u, d.vector(), n) > 0;
        EXPECT_EQ(pointsIntoTriangle(a, b, c, d), towardsC && volume(d.vector(), v, n) > 0);
        // Here a is the midpoint of the first edge, so only the side of that edge on which c lies
        // matters. When a is a corner instead, the answer is no.
        EXPECT_EQ(pointsIntoProjectedTriangleFromEdge(a - u, b, c, a, d), towardsC);
        EXPECT_FALSE(pointsIntoProjectedTriangleFromEdge(a, b, c, a, d));
    }
}

TEST_F(DerivedPredicates, Tetrahedra) {
    for (int trial = 0; trial < trials; ++trial) {
        const Vec3d a = point(), u = point(), v = point(), w = point();
        const Vec3d b = a + u, c = a + v, d = a + w;
        EXPECT_EQ(isRegular(a, b, c, d), volume(u, v, w) > 0);
        EXPECT_EQ(isFlipped(a, b, c, d), volume(u, v, w) < 0);
        EXPECT_EQ(isDegenerate(a, b, c, d), volume(u, v, w) == 0);

        const int i = between(-1, 4), j = between(-1, 4), k = between(-1, 4);
        // The fourth weight belongs to a, as all four add up to 8. With i = j = k = 1 it is 5, and
        // the point is inside.
        const int least = std::min({i, j, k, 8 - i - j - k});
        const Vec3d p = a + (u * i + v * j + w * k) / 8;
        EXPECT_EQ(isInside(a, b, c, d, p), least > 0 && volume(u, v, w) > 0);
        if (volume(u, v, w) <= 0) continue;
        EXPECT_EQ(isInsideOrOnBoundary(a, b, c, d, p), least >= 0);

        const Vec3d step = direction().vector();
        // Putting the step in place of one edge tells how fast the weight of that edge's corner
        // grows when leaving a. All three have to grow for the step to lead into the tet, and none
        // may shrink in the relaxed case.
        const double weight =
            std::min({volume(step, v, w), volume(u, step, w), volume(u, v, step)});
        EXPECT_EQ(pointsIntoTet(a, b, c, d, Direction(step)), weight > 0);
        EXPECT_EQ(pointsIntoTetRelaxed(a, b, c, d, Direction(step)), weight >= 0);
    }
}

TEST_F(DerivedPredicates, AreExactWithoutAnyInitialisationByTheCaller) {
    const Vec2d b(12, 12), c(24, 24);
    EXPECT_TRUE(isRegular(Vec2d(0.5, 0.5 + 0x1p-52), b, c));
    EXPECT_FALSE(isRegular(Vec2d(0.5, 0.5), b, c));
    EXPECT_FALSE(isOnLine({0.5 + 0x1p-53, 0.5, 0}, {12, 12, 0}, {24, 24, 0}));
}

}  // namespace
}  // namespace Cubrel::Test
