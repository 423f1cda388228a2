#pragma once

#include <array>
#include <ostream>

#include "Assertion.h"
#include "Matrix4x4T.h"
#include "mesh/VectorT.h"

namespace Cubrel {

/// One of the 24 rotations that map the integer grid onto itself.
///
/// Its code is 8a + 4s + 2t + u. X goes to axis a, negated if s is set; Y goes to axis a + 1 + t
/// (modulo 3), negated if u is set; Z goes to the cross product of the two. Code 0 is the identity.
class RestrictedRotation {
public:
    constexpr explicit RestrictedRotation(char rotationCode) : code(rotationCode) {}

    /// The rotation with the first two columns of m as the images of X and Y. Nothing is validated.
    constexpr explicit RestrictedRotation(const Matrix4x4T<double>& m) {
        const int xAxis = m(1, 0) != 0 ? 1 : m(2, 0) != 0 ? 2 : 0;
        const int yAxis = (xAxis + (m((xAxis + 1) % 3, 1) != 0 ? 1 : 2)) % 3;
        *this = fromImages(2 * xAxis + (m(xAxis, 0) < 0), 2 * yAxis + (m(yAxis, 1) < 0));
    }

    /// The rotation with the given images of +X and +Y, numbered as for transformAxis.
    static constexpr RestrictedRotation fromImages(int x, int y) {
        const bool skipsAnAxis = y / 2 != (x / 2 + 1) % 3;
        return RestrictedRotation(static_cast<char>(4 * x + 2 * skipsAnAxis + y % 2));
    }

    /// The rotation that applies `other` first, then this one.
    RestrictedRotation operator*(const RestrictedRotation& other) const {
        return RestrictedRotation(mulitplicationMap[24 * code + other.code]);
    }
    constexpr bool operator==(const RestrictedRotation&) const = default;

    Vec3d transform(const Vec3d& v) const { return transformT(code, v); }
    VectorT<int, 3> transform(const VectorT<int, 3>& v) const { return transformT(code, v); }

    /// Only permutes components and changes their signs, so it is exact.
    template <class Vec>
    Vec transformT(char rotationCode, const Vec& v) const {
        const auto index = static_cast<unsigned char>(rotationCode);
        if (index >= 24) CUBREL_ASSERT(false);
        const auto& [from, sign] = signedPermutations[index];
        return Vec(sign[0] * v[from[0]], sign[1] * v[from[1]], sign[2] * v[from[2]]);
    }

    /// The image of an axis direction, both numbered 0 to 5 for +X, -X, +Y, -Y, +Z, -Z.
    int transformAxis(int direction) const { return axisImages[code][direction]; }

    void invert() { code = inverseMap[code]; }
    RestrictedRotation inverted() const { return RestrictedRotation(inverseMap[code]); }

    Matrix4x4T<double> toMatrix() const { return matrices[code]; }

    static constexpr Matrix4x4T<double> convertToMatrix(char rotationCode) {
        const int xAxis = rotationCode / 8;
        Vec3d x, y;
        x[xAxis] = rotationCode & 4 ? -1 : 1;
        y[(xAxis + (rotationCode & 2 ? 2 : 1)) % 3] = rotationCode & 1 ? -1 : 1;
        return affineMatrix(x, y, x % y + Vec3d(), Vec3d());  // adding zero turns -0 into 0
    }

private:
    /// Component i of the image of v is sign[i] * v[from[i]].
    struct SignedPermutation {
        std::array<signed char, 3> from, sign;
    };

    // The tables are computed by the compiler, so they are ready before any code runs.
    struct MultiplicationMapInitializer;
    static const MultiplicationMapInitializer initializer;
    static const std::array<Matrix4x4T<double>, 24> matrices;
    static const std::array<signed char, 24 * 24> mulitplicationMap;
    static const std::array<signed char, 24> inverseMap;
    static const std::array<SignedPermutation, 24> signedPermutations;
    static const std::array<std::array<signed char, 6>, 24> axisImages;

    signed char code = 0;
};

/// A symmetry of the integer grid: a rotation, then a translation by whole numbers.
class GridIsomorphism {
public:
    constexpr GridIsomorphism(RestrictedRotation r, const Vec3d& t) : rotation(r), translation(t) {}
    constexpr GridIsomorphism(int code, const Vec3d& t)
        : GridIsomorphism(RestrictedRotation(static_cast<char>(code)), t) {}

    /// The rotation of m, and its last column rounded to the grid.
    explicit GridIsomorphism(const Matrix4x4T<double>& m);

    /// The isomorphism that applies `other` first, then this one.
    GridIsomorphism operator*(const GridIsomorphism& other) const {
        return {rotation * other.rotation, transform_point(other.translation)};
    }
    bool operator==(const GridIsomorphism&) const = default;

    const RestrictedRotation& getRotation() const { return rotation; }
    void setTranslation(const Vec3d& t) { translation = t; }

    Vec3d transform_point(const Vec3d& p) const { return rotation.transform(p) + translation; }
    Vec3d transform_vector(const Vec3d& v) const { return rotation.transform(v); }

    void invert() { *this = inverted(); }
    GridIsomorphism inverted() const {
        const RestrictedRotation back = rotation.inverted();
        return {back, back.transform(-translation)};
    }

    Matrix4x4T<double> toMatrix() const;

private:
    RestrictedRotation rotation;
    Vec3d translation;
};

/// A grid isomorphism in its role of carrying one chart into another.
using Transition = GridIsomorphism;

/// The matrix, then an empty line.
std::ostream& operator<<(std::ostream& out, const GridIsomorphism& isomorphism);

}  // namespace Cubrel
