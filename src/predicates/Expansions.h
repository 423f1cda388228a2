#pragma once

#include "predicates.h"
#include "predicates/ErrorFree.h"

namespace Cubrel::exact {

/// An exact number of at most Capacity components. Each operator returns a type with room for its
/// longest possible result, so no formula can overrun its storage.
template <int Capacity>
struct Expansion {
    int size;
    double components[Capacity];  ///< Uninitialised beyond size, which is usually far smaller.

    double estimate() const { return ::estimate(size, components); }

    /// For a sum or product, which has no zero components, this has the sign of the whole.
    double leading() const { return components[size - 1]; }
};

template <int M, int N>
Expansion<M + N> operator+(const Expansion<M>& e, const Expansion<N>& f) {
    Expansion<M + N> h;
    h.size = fast_expansion_sum_zeroelim(e.size, e.components, f.size, f.components, h.components);
    return h;
}

template <int M, int N>
Expansion<M + N> operator-(const Expansion<M>& e, Expansion<N> f) {
    for (int i = 0; i < f.size; ++i) f.components[i] = -f.components[i];
    return e + f;
}

template <int N>
Expansion<2 * N> operator*(const Expansion<N>& e, double b) {
    Expansion<2 * N> h;
    h.size = scale_expansion_zeroelim(e.size, e.components, b, h.components);
    return h;
}

template <int N>
Expansion<4 * N> operator*(const Expansion<N>& e, Rounded b) {
    return e * b.error + e * b.value;
}

inline Expansion<8> operator*(Rounded a, Rounded b) {
    return Expansion<2>{2, {a.error, a.value}} * b;
}

/// Free of branches, at the price of keeping zero components.
inline Expansion<4> operator-(Rounded a, Rounded b) {
    const Rounded first = twoDiff(a.error, b.error);
    const Rounded carry = twoSum(a.value, first.value);
    const Rounded second = twoDiff(carry.error, b.value);
    const Rounded top = twoSum(carry.value, second.value);
    return {4, {first.error, second.error, top.error, top.value}};
}

}  // namespace Cubrel::exact
