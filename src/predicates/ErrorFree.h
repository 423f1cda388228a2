#pragma once

// Single operations that also return their rounding error. Every expression is zero or redundant
// in real arithmetic and works only if evaluated as written: no reordering, no fused multiply-add.

#include "predicates.h"

namespace Cubrel::exact {

/// The exact result of an operation, as value + error.
struct Rounded {
    double value;
    double error;
};

inline Rounded twoSum(double a, double b) {
    const double sum = a + b;
    const double bShare = sum - a;
    const double aShare = sum - bShare;
    return {sum, (a - aShare) + (b - bShare)};
}

/// Half the work of twoSum, provided that |a| >= |b| or a is zero.
inline Rounded fastTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

inline Rounded twoDiff(double a, double b) { return twoSum(a, -b); }

/// A double as high + low, each of at most 26 bits, so that products of halves are exact.
struct Halves {
    double high;
    double low;
};

inline Halves split(double a) {
    const double scaled = splitter * a;
    const double high = scaled - (scaled - a);
    return {high, a - high};
}

inline Rounded twoProduct(double a, double b, Halves bHalves) {
    const double product = a * b;
    const auto [aHigh, aLow] = split(a);
    const auto [bHigh, bLow] = bHalves;
    return {product, aLow * bLow - (((product - aHigh * bHigh) - aLow * bHigh) - aHigh * bLow)};
}

inline Rounded twoProduct(double a, double b) { return twoProduct(a, b, split(b)); }

}  // namespace Cubrel::exact
