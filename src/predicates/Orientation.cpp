#include <algorithm>
#include <cmath>

#include "predicates.h"
#include "predicates/Determinants.h"

using namespace Cubrel::exact;

inline namespace CubrelPredicates {
namespace {

/// True only if all coordinates are integers below 2^Bits times one common power of two, as small
/// integers and half-integers are. Plain arithmetic on such points is integer arithmetic, and
/// exact as long as it stays below 2^53.
template <int Dim, int Bits>
bool areShort(const auto*... points) {
    double largest = 0;
    for (int i = 0; i < Dim; ++i) largest = std::max({largest, std::abs(points[i])...});
    // Doubles near the shift are over largest / 2^Bits apart, so adding it rounds finer bits away.
    const double shift = largest * (1LL << (54 - Bits));
    double lost = 0;
    for (int i = 0; i < Dim; ++i) lost += (std::abs((points[i] + shift) - shift - points[i]) + ...);
    return lost == 0;
}

/// All the terms of a.z * det2(b, c) that contain tails.
Expansion<56> exactTermTails(const Offset<3>& a, const Offset<3>& b, const Offset<3>& c) {
    const auto minorTails = exactDet2Tails(b, c);
    return minorTails * a[2] + exactDet2(b.head, c.head) * a.tail[2];
}

}  // namespace

double orient2d(const double* a, const double* b, const double* c) {
    const double left = (a[0] - c[0]) * (b[1] - c[1]);
    const double right = (a[1] - c[1]) * (b[0] - c[0]);
    const double det = left - right;
    // Products that cannot cancel give |det| == detsum, so they pass without a test of their own.
    const double detsum = std::abs(left) + std::abs(right);
    if (std::abs(det) >= ccwerrboundA * detsum) return det;
    return orient2dadapt(a, b, c, detsum);
}

double orient2dadapt(const double* a, const double* b, const double* c, double detsum) {
    // Two products of 26-bit offsets.
    if (areShort<2, 25>(a, b, c)) return orient2dfast(a, b, c);

    const Offset<2> u(a, c), v(b, c);
    const auto heads = exactDet2(u.head, v.head);
    double det = heads.estimate();
    if (std::abs(det) >= ccwerrboundB * detsum || haveNoTails(u, v)) return det;

    const double bound = ccwerrboundC * detsum + resulterrbound * std::abs(det);
    det += firstOrderDet2(u, v);
    if (std::abs(det) >= bound) return det;

    return (heads + exactDet2Tails(u, v)).leading();
}

double orient2dexact(const double* a, const double* b, const double* c) {
    return exactOrient2d(a, b, c).leading();
}

double orient2dslow(const double* a, const double* b, const double* c) {
    return exactDet2(Offset<2>(a, c), Offset<2>(b, c)).leading();
}

double orient2dfast(const double* a, const double* b, const double* c) {
    return det2(head<2>(a, c), head<2>(b, c));
}

double orient3d(const double* a, const double* b, const double* c, const double* d) {
    const auto u = head<3>(a, d), v = head<3>(b, d), w = head<3>(c, d);
    const double det = det3(u, v, w);
    const double permanent = permanent3(u, v, w);
    if (std::abs(det) > o3derrboundA * permanent) return det;
    // Every product has a zero factor, as in an axis-aligned plane, and a zero head has no tail.
    if (permanent == 0) return 0;
    return orient3dadapt(a, b, c, d, permanent);
}

double orient3dadapt(const double* a, const double* b, const double* c, const double* d,
                     double permanent) {
    // Six products of three 16-bit offsets.
    if (areShort<3, 15>(a, b, c, d)) return orient3dfast(a, b, c, d);

    const Offset<3> u(a, d), v(b, d), w(c, d);
    const auto heads = exactDet3(u.head, v.head, w.head);
    double det = heads.estimate();
    if (std::abs(det) >= o3derrboundB * permanent || haveNoTails(u, v, w)) return det;

    const double bound = o3derrboundC * permanent + resulterrbound * std::abs(det);
    det = det + firstOrderDet3Term(u, v, w) + firstOrderDet3Term(v, w, u) +
          firstOrderDet3Term(w, u, v);
    if (std::abs(det) >= bound) return det;

    const auto tails = exactTermTails(u, v, w) + exactTermTails(v, w, u) + exactTermTails(w, u, v);
    return (heads + tails).leading();
}

double orient3dexact(const double* a, const double* b, const double* c, const double* d) {
    return exactOrient3d(a, b, c, d).leading();
}

double orient3dslow(const double* a, const double* b, const double* c, const double* d) {
    return exactDet3(Offset<3>(a, d), Offset<3>(b, d), Offset<3>(c, d)).leading();
}

double orient3dfast(const double* a, const double* b, const double* c, const double* d) {
    return det3(head<3>(a, d), head<3>(b, d), head<3>(c, d));
}

}  // namespace CubrelPredicates
