/*
 * Provides small fixed-size vectors of scalars, held by value. The componentwise operators pass a
 * function of the index to make, which fills a new vector, while the norms are built on the dot
 * product. Operands are left unchanged except by += and writes through the index operator.
 */
#pragma once

#include <array>
#include <cmath>
#include <ostream>

#include "../StrictArithmetic.h"

namespace Cubrel {

/// A point or vector of N scalars. `|` is the dot product and `%` the cross product; both bind
/// less tightly than they look, so parenthesise them. Equality is exact.
template <class Scalar, int N>
class VectorT {
public:
    // The initialiser of values makes a default vector zero.
    constexpr VectorT() = default;
    constexpr VectorT(Scalar x, Scalar y) requires(N == 2) : values{x, y} {}
    constexpr VectorT(Scalar x, Scalar y, Scalar z) requires(N == 3) : values{x, y, z} {}

    constexpr Scalar& operator[](int i) { return values[i]; }
    constexpr const Scalar& operator[](int i) const { return values[i]; }
    constexpr const Scalar* data() const { return values.data(); }

    // For floating-point scalars 0.0 equals -0.0, and a vector with a NaN component differs even
    // from itself.
    constexpr bool operator==(const VectorT&) const = default;

    constexpr VectorT operator-() const {
        return make([&](int i) { return -values[i]; });
    }
    constexpr VectorT operator+(const VectorT& other) const {
        return make([&](int i) { return values[i] + other[i]; });
    }
    constexpr VectorT operator-(const VectorT& other) const {
        return make([&](int i) { return values[i] - other[i]; });
    }
    constexpr VectorT operator*(Scalar factor) const {
        return make([&](int i) { return values[i] * factor; });
    }
    // Dividing each component rounds once, where multiplying by a reciprocal would round twice.
    constexpr VectorT operator/(Scalar divisor) const {
        return make([&](int i) { return values[i] / divisor; });
    }
    friend constexpr VectorT operator*(Scalar factor, const VectorT& v) { return v * factor; }
    // The sum is complete before it is assigned, so v += v is fine.
    constexpr VectorT& operator+=(const VectorT& other) { return *this = *this + other; }

    // Addition binds tighter, so a | b + c means a | (b + c).
    constexpr Scalar operator|(const VectorT& other) const {
        Scalar sum = values[0] * other[0];
        for (int i = 1; i < N; ++i) sum += values[i] * other[i];
        return sum;
    }
    // Right-handed: (1, 0, 0) % (0, 1, 0) is (0, 0, 1). Swapping the operands flips the sign.
    constexpr VectorT operator%(const VectorT& other) const requires(N == 3) {
        return {values[1] * other[2] - values[2] * other[1],
                values[2] * other[0] - values[0] * other[2],
                values[0] * other[1] - values[1] * other[0]};
    }

    constexpr Scalar sqrnorm() const { return *this | *this; }
    Scalar length() const { return std::sqrt(sqrnorm()); }
    // A zero vector has no direction: with floating-point scalars its components become NaN.
    VectorT normalized() const { return *this / length(); }

    // Spaces stand only between components, and the stream's own precision and flags apply.
    friend std::ostream& operator<<(std::ostream& out, const VectorT& v) {
        for (int i = 0; i < N; ++i) (i == 0 ? out : out << ' ') << v[i];
        return out;
    }

private:
    // Calls component once for each index from 0 to N - 1.
    template <class Component>
    static constexpr VectorT make(Component component) {
        VectorT result;
        for (int i = 0; i < N; ++i) result[i] = component(i);
        return result;
    }

    std::array<Scalar, N> values{};
};

using Vec2d = VectorT<double, 2>;
using Vec3d = VectorT<double, 3>;

}  // namespace Cubrel
