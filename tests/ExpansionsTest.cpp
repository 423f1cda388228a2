/*
 * Checks arithmetic on floating-point expansions, sums of doubles that together hold an exact
 * value, against rational numbers. Random expansions go through an operation into a buffer of
 * exactly the largest size the result may need, and expectExpansion() then checks its value, the
 * order of its components and its zeros. The fixture calls exactinit() first, since the arithmetic
 * depends on the constants that it computes. The generator has a fixed seed, so a failure can be
 * repeated.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "predicates.h"

namespace {

/// Always allocated at exactly the stated length, so that a sanitizer sees any access beyond it.
using Components = std::vector<double>;

constexpr int trials = 2000;

// Converting a finite double to a rational is exact, so this sum has no rounding error.
mpq_class valueOf(const Components& e) {
    mpq_class sum;
    for (const double component : e) sum += component;
    return sum;
}

double lowestBit(double x) {
    int exponent = 0;
    const auto significand =
        static_cast<std::uint64_t>(std::frexp(std::abs(x), &exponent) * 0x1p53);
    return std::ldexp(1.0, exponent - 53 + std::countr_zero(significand));
}

bool increasesWithoutOverlap(Components e) {
    std::erase(e, 0.0);
    // Each component has to stay below the last set bit of the next one. The pair 1, 6 passes
    // because that bit is 2, whereas 3, 6 overlaps. Zeros are removed first, as they may stand
    // anywhere and have no such bit.
    const auto overlap = [](double low, double high) { return std::abs(low) >= lowestBit(high); };
    return std::ranges::adjacent_find(e, overlap) == e.end();
}

enum class Zeros { Kept, Dropped };

/// Checks what write(h) makes of a buffer h that has just the given room and starts as `initial`.
Components expectExpansion(const mpq_class& value, Zeros zeros, int room, auto write,
                           const Components& initial = {}) {
    // The NaNs prevent a component that was never written from passing as a zero.
    Components h(room, NAN);
    std::ranges::copy(initial, h.begin());
    h.resize(write(h.data()));
    EXPECT_EQ(valueOf(h), value);
    EXPECT_TRUE(increasesWithoutOverlap(h)) << testing::PrintToString(h);
    if (zeros == Zeros::Kept) {
        // Operations that keep zeros fill the whole buffer. The others return no zeros at all,
        // except that the value 0 is a single component, not an empty expansion.
        EXPECT_EQ(std::ssize(h), room);
    } else if (value == 0) {
        EXPECT_EQ(h, Components{0.0});
    } else {
        EXPECT_EQ(std::ranges::count(h, 0.0), 0);
    }
    return h;
}

class Expansions : public testing::Test {
protected:
    Expansions() { exactinit(); }

    int below(int limit) { return static_cast<int>(engine() % limit); }

    /// Up to six components: zeros, short and full significands, and runs of ones that carry far.
    Components randomExpansion() {
        Components e(1 + below(6));
        int exponent = -100 - below(60);
        for (double& component : e) {
            // At least one bit is taken, because shifting a 64-bit number by 64 would be
            // undefined.
            const int bits = below(2) ? 53 : 1 + below(53);
            const std::uint64_t pattern = below(4) ? engine() : ~0ULL;
            const auto significand = static_cast<double>(pattern >> (64 - bits));
            component = (below(3) - 1) * std::ldexp(significand, exponent);
            // Leaves at least one free bit between neighbours. With 3 bits from exponent -100, the
            // component uses -100 to -98 and the next one starts at -96 or higher. The exponents
            // stay far from the limits of a double, so nothing overflows or underflows.
            exponent += bits + 1 + (below(2) ? 0 : below(20));
        }
        return e;
    }

    /// Half the time, an expansion that cancels most or all of e.
    Components randomPartner(Components e) {
        if (below(2)) return randomExpansion();
        for (double& component : e) component = below(8) ? -component : 0;
        return e;
    }

private:
    std::mt19937_64 engine{1};
};

TEST_F(Expansions, ConstantsAreThoseOfBinary64AndSurviveASecondInit) {
    // The fixture has called this already; a second call must arrive at the same constants.
    exactinit();
    EXPECT_EQ(epsilon, 0x1p-53);
    EXPECT_EQ(splitter, 0x1p27 + 1);
    EXPECT_EQ(resulterrbound, 3.3306690738754706e-16);
    EXPECT_EQ(ccwerrboundA, 3.3306690738754716e-16);
    EXPECT_EQ(o3derrboundA, 7.771561172376103e-16);
}

TEST_F(Expansions, SumsAreExact) {
    const struct {
        const char* name;
        decltype(&expansion_sum) add;
        Zeros zeros;
        bool worksInPlace;
    } sums[] = {
        {"plain", expansion_sum, Zeros::Kept, true},
        {"zeroelim1", expansion_sum_zeroelim1, Zeros::Dropped, true},
        {"zeroelim2", expansion_sum_zeroelim2, Zeros::Dropped, true},
        {"fast", fast_expansion_sum, Zeros::Kept, false},
        {"fast zeroelim", fast_expansion_sum_zeroelim, Zeros::Dropped, false},
        {"linear", linear_expansion_sum, Zeros::Kept, false},
        {"linear zeroelim", linear_expansion_sum_zeroelim, Zeros::Dropped, false},
    };
    for (int i = 0; i < trials && !HasFailure(); ++i) {
        const Components e = randomExpansion(), f = randomPartner(e);
        const int m = std::ssize(e), n = std::ssize(f);
        const mpq_class value = valueOf(e) + valueOf(f);
        for (const auto& sum : sums) {
            SCOPED_TRACE(sum.name);
            // Odd rounds let the result overwrite the first operand, for the functions that allow
            // it. The operand is then copied to the start of the output buffer beforehand.
            const bool inPlace = sum.worksInPlace && i % 2;
            expectExpansion(
                value, sum.zeros, m + n,
                [&](double* h) { return sum.add(m, inPlace ? h : e.data(), n, f.data(), h); },
                inPlace ? e : Components{});
        }
    }
}

TEST_F(Expansions, GrowingAndScalingByADoubleAreExact) {
    for (int i = 0; i < trials && !HasFailure(); ++i) {
        const Components e = randomExpansion();
        const int m = std::ssize(e);
        // Often the negated largest component of e, or 0, so that cancellation and multiplication
        // by zero are covered too.
        const double b = randomPartner(e).back();
        for (const Zeros zeros : {Zeros::Kept, Zeros::Dropped}) {
            const auto grow = zeros == Zeros::Kept ? grow_expansion : grow_expansion_zeroelim;
            const auto scale = zeros == Zeros::Kept ? scale_expansion : scale_expansion_zeroelim;
            expectExpansion(valueOf(e) + b, zeros, m + 1,
                            [&](double* h) { return grow(m, e.data(), b, h); });
            expectExpansion(
                valueOf(e) + b, zeros, m + 1, [&](double* h) { return grow(m, h, b, h); }, e);
            expectExpansion(valueOf(e) * b, zeros, 2 * m,
                            [&](double* h) { return scale(m, e.data(), b, h); });
        }
    }
}

TEST_F(Expansions, CompressAndEstimateComeWithinAnUlp) {
    for (int i = 0; i < trials && !HasFailure(); ++i) {
        const Components e = randomExpansion();
        const int m = std::ssize(e);
        const mpq_class value = valueOf(e);
        const Components packed = expectExpansion(
            value, Zeros::Dropped, m, [&](double* h) { return compress(m, e.data(), h); });
        expectExpansion(
            value, Zeros::Dropped, m, [&](double* h) { return compress(m, h, h); }, e);
        for (const double approximation : {packed.back(), estimate(m, e.data())}) {
            // The bound is relative, so a value of 0 demands an approximation of exactly 0.
            EXPECT_TRUE(abs(value - approximation) <= abs(value) * 0x1p-52)
                << testing::PrintToString(e);
        }
    }
}

}  // namespace
