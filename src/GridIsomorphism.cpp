/*
 * Builds the lookup tables behind the 24 grid rotations and turns grid isomorphisms into matrices
 * and back. A constexpr object first expands the rotation codes into matrices, whose nonzero
 * entries yield the signed permutations and axis images. Products and inverses are then composed
 * from those images, so the first pass must finish before the second starts. The static members
 * copy the results, which makes composing, inverting and applying a rotation table lookups.
 */
#include "GridIsomorphism.h"

namespace Cubrel {

struct RestrictedRotation::MultiplicationMapInitializer {
    constexpr MultiplicationMapInitializer() {
        for (int c = 0; c < 24; ++c) {
            rotationMatrices[c] = convertToMatrix(static_cast<char>(c));
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    if (rotationMatrices[c](row, col) != 0) recordEntry(c, row, col);
        }
        for (int j = 0; j < 24; ++j) {
            for (int k = 0; k < 24; ++k) {
                // The images of +X (index 0) and +Y (index 2) determine a rotation, so k's two
                // images are sent through j. For j = k = 8 they become 4 and 0, which is code 16.
                const auto product = fromImages(images[j][images[k][0]], images[j][images[k][2]]);
                products[24 * j + k] = product.code;
                // Exactly one k per j yields the identity: 8 after 16 does, so inverses[8] is 16.
                if (product.code == 0) inverses[j] = k;
            }
        }
    }

    /// A nonzero entry says that axis `col` goes to axis `row`.
    constexpr void recordEntry(int c, int row, int col) {
        const bool negated = rotationMatrices[c](row, col) < 0;
        permutations[c].from[row] = col;
        permutations[c].sign[row] = negated ? -1 : 1;
        // An entry of -1 at row 2, column 0 sends +X to 5 and -X to 4.
        images[c][2 * col] = 2 * row + negated;
        images[c][2 * col + 1] = 2 * row + !negated;
    }

    std::array<Matrix4x4T<double>, 24> rotationMatrices{};
    std::array<signed char, 24 * 24> products{};
    std::array<signed char, 24> inverses{};
    std::array<SignedPermutation, 24> permutations{};
    std::array<std::array<signed char, 6>, 24> images{};
};

constexpr RestrictedRotation::MultiplicationMapInitializer RestrictedRotation::initializer;
constinit const std::array<Matrix4x4T<double>, 24> RestrictedRotation::matrices =
    initializer.rotationMatrices;
constinit const std::array<signed char, 24 * 24> RestrictedRotation::mulitplicationMap =
    initializer.products;
constinit const std::array<signed char, 24> RestrictedRotation::inverseMap = initializer.inverses;
constinit const std::array<RestrictedRotation::SignedPermutation, 24>
    RestrictedRotation::signedPermutations = initializer.permutations;
constinit const std::array<std::array<signed char, 6>, 24> RestrictedRotation::axisImages =
    initializer.images;

// Adding zero turns the -0 that small negative entries round to into 0.
GridIsomorphism::GridIsomorphism(const Matrix4x4T<double>& m)
    : rotation(m), translation(roundVector(Vec3d(m(0, 3), m(1, 3), m(2, 3))) + Vec3d()) {}

Matrix4x4T<double> GridIsomorphism::toMatrix() const {
    Matrix4x4T<double> m = rotation.toMatrix();
    for (int i = 0; i < 3; ++i) m(i, 3) = translation[i];
    return m;
}

std::ostream& operator<<(std::ostream& out, const GridIsomorphism& isomorphism) {
    return out << isomorphism.toMatrix() << '\n';
}

}  // namespace Cubrel
