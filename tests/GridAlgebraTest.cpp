/*
 * Checks the algebra of the integer grid: 4x4 matrices, rounding, the 24 axis rotations, their
 * combination with integer translations, and the six axis directions. Most tests compute one
 * result in two ways, for example by a rotation code and by its matrix, or by a Direction and by
 * its vector. Inputs are mostly integers or short binary fractions, so results can be compared
 * exactly; only the random matrices need a tolerance.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>

#include "Direction.h"
#include "GridIsomorphism.h"
#include "Matrix4x4T.h"

namespace Cubrel::Test {
namespace {

using Matrix = Matrix4x4T<double>;
const Direction X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

template <class T>
std::string printed(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

TEST(Matrix, InvertsWithRowExchanges) {
    std::mt19937 random(1);
    for (int trial = 0; trial < 50; ++trial) {
        double entries[16];
        for (double& entry : entries) entry = std::uniform_real_distribution(-1.0, 1.0)(random);
        // Zeros the first two diagonal entries, so elimination cannot start with the first pivot
        // in place and has to exchange rows.
        entries[0] = entries[5] = 0;
        Matrix inverse(entries);
        ASSERT_TRUE(inverse.invert());
        const Matrix product = inverse * Matrix(entries);
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(product(k / 4, k % 4), k % 5 == 0, 1e-10);
    }
}

TEST(Matrix, StaysUnchangedWhenSingular) {
    for (int zeroRow = 0; zeroRow < 4; ++zeroRow) {
        // The rows are 2 1 0 5, 0 3 1 6, 0 0 4 7 and 0 0 0 1, already triangular. Zeroing row k
        // leaves column k without a pivot, so elimination by columns fails at a different step
        // each time, the last after much of the work is done.
        Matrix m = affineMatrix({2, 0, 0}, {1, 3, 0}, {0, 1, 4}, {5, 6, 7});
        for (int col = 0; col < 4; ++col) m(zeroRow, col) = 0;
        const std::string before = printed(m);
        EXPECT_FALSE(m.invert());
        EXPECT_EQ(printed(m), before);
    }
}

TEST(Rounding, IsExactAndTakesHalvesAwayFromZero) {
    EXPECT_EQ(roundVector(Vec3d(0.5, -0.5, 2.5)), Vec3d(1, -1, 3));
    // The first number is the largest double below 0.5. Adding 0.5 to it gives 1 after rounding,
    // so floor(x + 0.5) would return 1 instead of 0.
    EXPECT_EQ(roundVector(Vec3d(0.49999999999999994, -1.5, 7)), Vec3d(0, -2, 7));
    EXPECT_TRUE(isInteger({-0.0, -3, 1e300}));
    for (double x : {1e-300, -3.0000001, 0x1p51 + 0.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(isInteger({1, 2, x})) << x;
}

TEST(RestrictedRotation, CodesNameTheDocumentedRotations) {
    // Entry k is the image of (1, 2, 3) under code k. The three sizes differ, so it fixes the
    // whole rotation: {3, 1, 2} at 8 sends x to y, y to z and z to x.
    const VectorT<int, 3> images[24]{
        {1, 2, 3},   {1, -2, -3},  {1, -3, 2},  {1, 3, -2},   {-1, 2, -3}, {-1, -2, 3},
        {-1, 3, 2},  {-1, -3, -2}, {3, 1, 2},   {-3, 1, -2},  {2, 1, -3},  {-2, 1, 3},
        {-3, -1, 2}, {3, -1, -2},  {2, -1, 3},  {-2, -1, -3}, {2, 3, 1},   {-2, -3, 1},
        {-3, 2, 1},  {3, -2, 1},   {2, -3, -1}, {-2, 3, -1},  {3, 2, -1},  {-3, -2, -1}};
    for (char code = 0; code < 24; ++code) {
        const RestrictedRotation rotation(code);
        EXPECT_EQ(rotation.transform(VectorT<int, 3>(1, 2, 3)), images[int{code}]);
        EXPECT_EQ(rotation.toMatrix().transform_point(Vec3d(1, 2, 3)),
                  rotation.transform(Vec3d(1, 2, 3)));
        EXPECT_EQ(RestrictedRotation(rotation.toMatrix()), rotation);
    }
    EXPECT_DEATH(RestrictedRotation(24).transform(Vec3d()), "GridIsomorphism.h:[0-9]+: .*false");
}

TEST(GridIsomorphism, ComposesAndInvertsAsAMap) {
    const Vec3d p(0.25, -7, 3.5);
    for (int j = 0; j < 24; ++j) {
        const GridIsomorphism a(j, {1, 2, 3});
        EXPECT_EQ(a.inverted().transform_point(a.transform_point(p)), p);
        for (Direction d : getAll6Directions())
            EXPECT_EQ(d.transformed(a).vector(), a.transform_vector(d.vector()));
        for (int k = 0; k < 24; ++k) {
            const GridIsomorphism b(k, {-4, 0, 9});
            EXPECT_EQ((a * b).transform_point(p), a.transform_point(b.transform_point(p)));
        }
    }
}

TEST(GridIsomorphism, RoundsTheTranslationOfAMatrix) {
    const GridIsomorphism g(affineMatrix({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0.5, -0.5, -0.4}));
    EXPECT_EQ(g, GridIsomorphism(8, {1, -1, 0}));
    EXPECT_EQ(printed(g), "0 0 1 1\n1 0 0 -1\n0 1 0 0\n0 0 0 1\n\n");
}

TEST(Direction, AgreesWithItsUnitVector) {
    for (Direction d : getAll6Directions()) {
        EXPECT_EQ(Direction(d.vector()), d);
        EXPECT_EQ(d.flipped().vector(), -d.vector());
        EXPECT_EQ(Vec3d(2, 3, 4) | d, Vec3d(2, 3, 4) | d.vector());
        EXPECT_EQ(Vec3d(2, 3, 4) - d, Vec3d(2, 3, 4) - d.vector());

        // Each direction crossed with the next gives d, so the four run counterclockwise when d
        // points at the viewer. For Z they are X, Y, -X, -Y, and passing true reverses that list.
        const auto around = getAllOrthogonalDirections(d, false);
        EXPECT_EQ(around[0], (d | X) != 0 ? Y : X);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(around[i].vector() % around[(i + 1) % 4].vector(), d.vector());
            EXPECT_EQ((d % around[i]).vector(), d.vector() % around[i].vector());
        }
    }
    EXPECT_EQ(getAllOrthogonalDirections(Z, true), (std::vector{Y.flipped(), X.flipped(), Y, X}));
    EXPECT_EQ(printed(Y.flipped()), "0 -1 0");
}

TEST(Direction, AbortsOnMisuse) {
    EXPECT_DEATH(Direction(6), "dir >= 0 && dir <= 5");
    EXPECT_DEATH(Direction(1, 1, 0), "isValidDirection\\(direction\\)");
    EXPECT_DEATH(X % X.flipped(), "isValidDirection\\(direction\\)");
    EXPECT_DEATH(Vec3d(0.5, 0, 0) + X, "isInteger\\(vec\\)");
}

}  // namespace
}  // namespace Cubrel::Test
