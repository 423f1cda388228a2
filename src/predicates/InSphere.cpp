// Lifting each point to the height x^2 + y^2 + z^2 turns spheres into hyperplanes, so the in-sphere
// test is the orientation of the five lifted points in four dimensions.

#include <cmath>

#include "predicates.h"
#include "predicates/Determinants.h"

using namespace Cubrel::exact;

inline namespace CubrelPredicates {
namespace {

/// A 4 x 4 determinant along its column of heights: term(p, q, r, s) is |p|^2 * det3(q, r, s).
inline auto alongHeights(auto term, const auto& a, const auto& b, const auto& c, const auto& d) {
    return (term(d, a, b, c) - term(c, d, a, b)) + (term(b, c, d, a) - term(a, b, c, d));
}

auto timesLift(const auto& e, const auto& p) {
    return e * p[0] * p[0] + e * p[1] * p[1] + e * p[2] * p[2];
}

constexpr auto plainTerm = [](const auto& p, const auto&... rows) {
    return dot(p, p) * det3(rows...);
};

constexpr auto exactTerm = [](const auto& p, const auto&... rows) {
    return timesLift(exactDet3(rows...), p);
};

/// The terms of |p|^2 * det3(a, b, c) that contain one tail.
double firstOrderTerm(const Offset<3>& p, const Offset<3>& a, const Offset<3>& b,
                      const Offset<3>& c) {
    const double firstOrderDet3 =
        firstOrderDet3Term(a, b, c) + firstOrderDet3Term(b, c, a) + firstOrderDet3Term(c, a, b);
    return dot(p.head, p.head) * firstOrderDet3 +
           2 * dot(p.head, p.tail) * det3(a.head, b.head, c.head);
}

}  // namespace

double insphere(const double* a, const double* b, const double* c, const double* d,
                const double* e) {
    const auto t = head<3>(a, e), u = head<3>(b, e), v = head<3>(c, e), w = head<3>(d, e);
    const double det = alongHeights(plainTerm, t, u, v, w);
    const double permanent = permanent3(u, v, w) * dot(t, t) + permanent3(v, w, t) * dot(u, u) +
                             permanent3(w, t, u) * dot(v, v) + permanent3(t, u, v) * dot(w, w);
    if (std::abs(det) > isperrboundA * permanent) return det;
    return insphereadapt(a, b, c, d, e, permanent);
}

double insphereadapt(const double* a, const double* b, const double* c, const double* d,
                     const double* e, double permanent) {
    const Offset<3> t(a, e), u(b, e), v(c, e), w(d, e);
    double det = alongHeights(exactTerm, t.head, u.head, v.head, w.head).estimate();
    if (std::abs(det) >= isperrboundB * permanent || haveNoTails(t, u, v, w)) return det;

    const double bound = isperrboundC * permanent + resulterrbound * std::abs(det);
    det += alongHeights(firstOrderTerm, t, u, v, w);
    if (std::abs(det) >= bound) return det;

    // Starting afresh from the coordinates takes far fewer terms than adding those with tails.
    return insphereexact(a, b, c, d, e);
}

double insphereexact(const double* a, const double* b, const double* c, const double* d,
                     const double* e) {
    // Rotating five rows is an even permutation, so the terms do not alternate in sign.
    const auto term = [](auto p, auto q, auto r, auto s, auto t) {
        return timesLift(exactOrient3d(r, q, s, t), p);
    };
    const auto sum = term(a, b, c, d, e) + term(b, c, d, e, a) + term(c, d, e, a, b) +
                     term(d, e, a, b, c) + term(e, a, b, c, d);
    return sum.leading();
}

double insphereslow(const double* a, const double* b, const double* c, const double* d,
                    const double* e) {
    const Offset<3> t(a, e), u(b, e), v(c, e), w(d, e);
    return alongHeights(exactTerm, t, u, v, w).leading();
}

double inspherefast(const double* a, const double* b, const double* c, const double* d,
                    const double* e) {
    return alongHeights(plainTerm, head<3>(a, e), head<3>(b, e), head<3>(c, e), head<3>(d, e));
}

}  // namespace CubrelPredicates
