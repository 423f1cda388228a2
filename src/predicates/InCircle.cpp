// Lifting each point to the height x^2 + y^2 turns circles into planes, so the in-circle test is
// the orientation of the four lifted points.

#include <cmath>

#include "predicates.h"
#include "predicates/Determinants.h"

using namespace Cubrel::exact;

inline namespace CubrelPredicates {
namespace {

Vector<3> liftedHead(const double* p, const double* origin) {
    const auto v = head<2>(p, origin);
    return {v[0], v[1], dot(v, v)};
}

constexpr auto timesLift = [](const auto& e, const auto& p) {
    return e * p[0] * p[0] + e * p[1] * p[1];
};

auto exactLiftedDet(const auto& a, const auto& b, const auto& c) {
    return timesLift(exactDet2(b, c), a) + timesLift(exactDet2(c, a), b) +
           timesLift(exactDet2(a, b), c);
}

/// The terms of |a|^2 * det2(b, c) that contain one tail.
double firstOrderTerm(const Offset<2>& a, const Offset<2>& b, const Offset<2>& c) {
    return dot(a.head, a.head) * firstOrderDet2(b, c) +
           2 * dot(a.head, a.tail) * det2(b.head, c.head);
}

/// All the terms of |a|^2 * det2(b, c) that contain tails.
Expansion<352> exactTermTails(const Offset<2>& a, const Offset<2>& b, const Offset<2>& c) {
    const auto minorTails = exactDet2Tails(b, c);
    const auto wholeMinor = exactDet2(b.head, c.head) + minorTails;
    // A tail adds tail * (2 head + tail) to the square of its coordinate.
    const auto gain = [&](int i) {
        return wholeMinor * a.tail[i] * Rounded{2 * a.head[i], a.tail[i]};
    };
    return timesLift(minorTails, a.head) + (gain(0) + gain(1));
}

}  // namespace

double incircle(const double* a, const double* b, const double* c, const double* d) {
    const auto u = liftedHead(a, d), v = liftedHead(b, d), w = liftedHead(c, d);
    const double det = det3(u, v, w);
    const double permanent = permanent3(u, v, w);
    if (std::abs(det) > iccerrboundA * permanent) return det;
    return incircleadapt(a, b, c, d, permanent);
}

double incircleadapt(const double* a, const double* b, const double* c, const double* d,
                     double permanent) {
    const Offset<2> u(a, d), v(b, d), w(c, d);
    const auto heads = exactLiftedDet(u.head, v.head, w.head);
    double det = heads.estimate();
    if (std::abs(det) >= iccerrboundB * permanent || haveNoTails(u, v, w)) return det;

    const double bound = iccerrboundC * permanent + resulterrbound * std::abs(det);
    det += firstOrderTerm(u, v, w) + firstOrderTerm(v, w, u) + firstOrderTerm(w, u, v);
    if (std::abs(det) >= bound) return det;

    const auto tails = exactTermTails(u, v, w) + exactTermTails(v, w, u) + exactTermTails(w, u, v);
    return (heads + tails).leading();
}

double incircleexact(const double* a, const double* b, const double* c, const double* d) {
    return exactDet4(a, b, c, d, timesLift).leading();
}

double incircleslow(const double* a, const double* b, const double* c, const double* d) {
    return exactLiftedDet(Offset<2>(a, d), Offset<2>(b, d), Offset<2>(c, d)).leading();
}

double incirclefast(const double* a, const double* b, const double* c, const double* d) {
    return det3(liftedHead(a, d), liftedHead(b, d), liftedHead(c, d));
}

}  // namespace CubrelPredicates
