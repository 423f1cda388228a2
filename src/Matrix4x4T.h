#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <utility>

#include "mesh/VectorT.h"

namespace Cubrel {

/// A 4x4 matrix stored column by column. As an affine map it has the linear part in columns 0 to 2
/// and the translation in column 3.
template <class Scalar>
class Matrix4x4T {
public:
    /// The identity.
    constexpr Matrix4x4T() = default;
    /// From the four columns, one after another.
    constexpr explicit Matrix4x4T(const Scalar* p) { std::copy_n(p, 16, entries.begin()); }

    constexpr Scalar& operator()(unsigned row, unsigned col) { return entries[row + 4 * col]; }
    constexpr const Scalar& operator()(unsigned row, unsigned col) const {
        return entries[row + 4 * col];
    }

    /// Sets every entry to zero.
    constexpr void clear() { entries = {}; }

    constexpr Matrix4x4T operator*(const Matrix4x4T& rhs) const {
        Matrix4x4T product;
        product.clear();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) product(i, j) += (*this)(i, k) * rhs(k, j);
        return product;
    }

    constexpr void operator+=(const Matrix4x4T& other) {
        for (int k = 0; k < 16; ++k) entries[k] += other.entries[k];
    }

    /// Inverts in place by Gauss-Jordan elimination with partial pivoting. Only an exactly zero
    /// pivot counts as singular: the result is then false and the matrix unchanged.
    bool invert();

    /// The affine image of a point; row 3 plays no part.
    template <class Vec>
    constexpr Vec transform_point(const Vec& p) const {
        Vec image = p;
        for (int i = 0; i < 3; ++i) {
            Scalar sum = 0;
            for (int j = 0; j < 3; ++j) sum += (*this)(i, j) * p[j];
            image[i] = sum + (*this)(i, 3);
        }
        return image;
    }

private:
    std::array<Scalar, 16> entries{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The order of the operations decides the last bits of every output position: keep it.
template <class Scalar>
bool Matrix4x4T<Scalar>::invert() {
    std::array<std::array<Scalar, 8>, 4> rows{};  // the matrix, with the identity to its right
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) rows[i][j] = (*this)(i, j);
        rows[i][4 + i] = 1;
    }

    for (int k = 0; k < 4; ++k) {
        for (int i = 3; i > k; --i)
            if (std::abs(rows[i][k]) > std::abs(rows[i - 1][k])) std::swap(rows[i], rows[i - 1]);
        if (rows[k][k] == 0) return false;

        for (int i = k + 1; i < 4; ++i) {
            const Scalar factor = rows[i][k] / rows[k][k];
            for (int c = k + 1; c < 8; ++c) {
                const bool untouchedZero = k < 2 && c >= 4 && rows[k][c] == 0;
                if (!untouchedZero) rows[i][c] -= factor * rows[k][c];
            }
        }
    }

    for (int k = 3; k >= 0; --k) {
        const Scalar scale = 1 / rows[k][k];
        for (int c = 4; c < 8; ++c) {
            rows[k][c] *= scale;
            for (int i = 0; i < k; ++i) rows[i][c] -= rows[k][c] * rows[i][k];
        }
    }

    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) (*this)(i, j) = rows[i][4 + j];
    return true;
}

/// One line per row.
template <class Scalar>
std::ostream& operator<<(std::ostream& out, const Matrix4x4T<Scalar>& m) {
    for (int i = 0; i < 4; ++i)
        out << m(i, 0) << ' ' << m(i, 1) << ' ' << m(i, 2) << ' ' << m(i, 3) << '\n';
    return out;
}

/// The affine map that takes the three axes to x, y and z, and the origin to `origin`.
constexpr Matrix4x4T<double> affineMatrix(const Vec3d& x, const Vec3d& y, const Vec3d& z,
                                          const Vec3d& origin) {
    Matrix4x4T<double> m;
    for (int row = 0; row < 3; ++row) {
        m(row, 0) = x[row];
        m(row, 1) = y[row];
        m(row, 2) = z[row];
        m(row, 3) = origin[row];
    }
    return m;
}

/// The nearest point of the integer grid; halves are rounded away from zero.
template <class Vec>
Vec roundVector(Vec v) {
    for (int i = 0; i < 3; ++i) v[i] = std::round(v[i]);
    return v;
}

/// Whether v is exactly a grid point, that is, equal to its rounding.
inline bool isInteger(const Vec3d& v) {
    // Every step along the grid asserts this, and std::round is a library call. From 2^52 on
    // doubles have no fraction; below, the conversion to an integer drops it.
    const auto isWhole = [](double x) {
        return std::abs(x) < 0x1p52 ? x == static_cast<double>(static_cast<long long>(x)) : x == x;
    };
    return isWhole(v[0]) && isWhole(v[1]) && isWhole(v[2]);
}

}  // namespace Cubrel
