#pragma once

// The small determinants from which all four predicates are made.
//
// A predicate is a determinant of the offsets of its points from the last one. The offsets are
// themselves rounded, each coordinate being a head plus a far smaller tail, hence the stages:
//   A  the determinant of the heads, in plain arithmetic (the filter);
//   B  the determinant of the heads, exactly, which is the answer if there are no tails;
//   C  B plus the terms that contain one tail, in plain arithmetic;
//   D  B plus all the terms that contain tails, exactly.
// The error bounds count the roundings of A and C, so their formulas must not be regrouped.

#include <array>
#include <cmath>

#include "predicates/ErrorFree.h"
#include "predicates/Expansions.h"

namespace Cubrel::exact {

template <int Dim>
using Vector = std::array<double, Dim>;

/// p - origin, exactly.
template <int Dim>
struct Offset {
    Vector<Dim> head;
    Vector<Dim> tail;

    Offset(const double* p, const double* origin) {
        for (int i = 0; i < Dim; ++i) {
            const Rounded difference = twoDiff(p[i], origin[i]);
            head[i] = difference.value;
            tail[i] = difference.error;
        }
    }

    Rounded operator[](int i) const { return {head[i], tail[i]}; }
};

template <int Dim>
Vector<Dim> head(const double* p, const double* origin) {
    if constexpr (Dim == 2) {
        return {p[0] - origin[0], p[1] - origin[1]};
    } else {
        return {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    }
}

bool haveNoTails(const auto&... offsets) {
    return ((offsets.tail == decltype(offsets.tail){}) && ...);
}

// Plain arithmetic. The rows are vectors, of which a 2 x 2 determinant reads x and y.

inline double det2(const auto& a, const auto& b) { return a[0] * b[1] - b[0] * a[1]; }

inline double det3(const Vector<3>& a, const Vector<3>& b, const Vector<3>& c) {
    return a[2] * det2(b, c) + b[2] * det2(c, a) + c[2] * det2(a, b);
}

/// det3 with all six products made positive: the scale of its rounding error.
inline double permanent3(const Vector<3>& a, const Vector<3>& b, const Vector<3>& c) {
    const auto term = [](const Vector<3>& p, const Vector<3>& q, const Vector<3>& r) {
        return (std::abs(q[0] * r[1]) + std::abs(r[0] * q[1])) * std::abs(p[2]);
    };
    return term(a, b, c) + term(b, c, a) + term(c, a, b);
}

inline double dot(const Vector<2>& a, const Vector<2>& b) { return a[0] * b[0] + a[1] * b[1]; }

inline double dot(const Vector<3>& a, const Vector<3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

/// The terms of det2(a, b) that contain one tail.
template <int Dim>
double firstOrderDet2(const Offset<Dim>& a, const Offset<Dim>& b) {
    return (a.head[0] * b.tail[1] + b.head[1] * a.tail[0]) -
           (a.head[1] * b.tail[0] + b.head[0] * a.tail[1]);
}

/// The terms of a.z * det2(b, c) that contain one tail.
inline double firstOrderDet3Term(const Offset<3>& a, const Offset<3>& b, const Offset<3>& c) {
    return a.head[2] * firstOrderDet2(b, c) + a.tail[2] * det2(b.head, c.head);
}

// Exact arithmetic. The rows are points, vectors or whole offsets.

inline Rounded exactProduct(double a, double b) { return twoProduct(a, b); }
inline Expansion<8> exactProduct(Rounded a, Rounded b) { return a * b; }

inline auto exactDet2(const auto& a, const auto& b) {
    return exactProduct(a[0], b[1]) - exactProduct(b[0], a[1]);
}

auto exactDet3(const auto& a, const auto& b, const auto& c) {
    return exactDet2(b, c) * a[2] + exactDet2(c, a) * b[2] + exactDet2(a, b) * c[2];
}

/// All the terms of det2(a, b) that contain tails.
template <int Dim>
Expansion<12> exactDet2Tails(const Offset<Dim>& a, const Offset<Dim>& b) {
    return exactDet2(a.tail, b.head) + exactDet2(a.head, b.tail) + exactDet2(a.tail, b.tail);
}

/// The determinant of the rows (x, y, 1).
inline Expansion<12> exactOrient2d(const double* a, const double* b, const double* c) {
    return exactDet2(a, b) + exactDet2(b, c) + exactDet2(c, a);
}

/// The determinant of the rows (x, y, h, 1), where timesHeight(e, p) multiplies e by the h of p.
auto exactDet4(const double* a, const double* b, const double* c, const double* d,
               auto timesHeight) {
    return (timesHeight(exactOrient2d(b, c, d), a) - timesHeight(exactOrient2d(c, d, a), b)) +
           (timesHeight(exactOrient2d(d, a, b), c) - timesHeight(exactOrient2d(a, b, c), d));
}

/// The determinant of the rows (x, y, z, 1).
inline Expansion<96> exactOrient3d(const double* a, const double* b, const double* c,
                                   const double* d) {
    return exactDet4(a, b, c, d, [](const auto& e, const double* p) { return e * p[2]; });
}

}  // namespace Cubrel::exact
