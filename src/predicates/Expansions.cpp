#include "predicates.h"
#include "predicates/ErrorFree.h"

using namespace Cubrel::exact;

inline namespace CubrelPredicates {

double epsilon, splitter, resulterrbound;
double ccwerrboundA, ccwerrboundB, ccwerrboundC;
double o3derrboundA, o3derrboundB, o3derrboundC;
double iccerrboundA, iccerrboundB, iccerrboundC;
double isperrboundA, isperrboundB, isperrboundC;

namespace {

enum class Zeros { Keep, Drop };

/// Writes an expansion from its smallest component up.
template <Zeros zeros>
class Writer {
public:
    explicit Writer(double* h) : out(h) {}

    /// A dropped zero is stored too, then overwritten: a branch here would be unpredictable.
    void append(double component) {
        out[size] = component;
        size += zeros == Zeros::Keep || component != 0;
    }

    /// Appends the error, which no later term can reach, and returns the value to go on with.
    double carry(Rounded sum) {
        append(sum.error);
        return sum.value;
    }

    /// Appends the largest component and returns the length.
    int finish(double component) {
        append(component);
        return size > 0 ? size : 1;
    }

private:
    double* out;
    int size = 0;
};

/// Reads the components of two expansions in order of increasing magnitude.
class Merge {
public:
    Merge(int m, const double* e, int n, const double* f)
        : eNext(e), eEnd(e + m), fNext(f), fEnd(f + n) {}

    bool anyLeft() const { return eNext != eEnd || fNext != fEnd; }

    double next() {
        if (eNext == eEnd) return *fNext++;
        if (fNext == fEnd) return *eNext++;
        const bool eIsSmaller = (*fNext > *eNext) == (*fNext > -*eNext);
        return eIsSmaller ? *eNext++ : *fNext++;
    }

    Rounded sumOfFirstTwo() {
        const double smallest = next();
        return fastTwoSum(next(), smallest);
    }

private:
    const double *eNext, *eEnd, *fNext, *fEnd;
};

template <Zeros zeros>
int grow(int m, const double* e, double b, double* h) {
    Writer<zeros> out(h);
    double sum = b;
    for (int i = 0; i < m; ++i) sum = out.carry(twoSum(sum, e[i]));
    return out.finish(sum);
}

template <Zeros zeros>
int fastSum(Merge in, double* h) {
    Writer<zeros> out(h);
    double sum = out.carry(in.sumOfFirstTwo());
    while (in.anyLeft()) sum = out.carry(twoSum(sum, in.next()));
    return out.finish(sum);
}

template <Zeros zeros>
int linearSum(Merge in, double* h) {
    Writer<zeros> out(h);
    Rounded sum = in.sumOfFirstTwo();
    while (in.anyLeft()) sum = twoSum(sum.value, out.carry(fastTwoSum(in.next(), sum.error)));
    return out.finish(out.carry(sum));
}

template <Zeros zeros>
int scale(int m, const double* e, double b, double* h) {
    Writer<zeros> out(h);
    const Halves bHalves = split(b);
    double sum = out.carry(twoProduct(e[0], b, bHalves));
    for (int i = 1; i < m; ++i) {
        const Rounded product = twoProduct(e[i], b, bHalves);
        sum = out.carry(twoSum(sum, product.error));
        sum = out.carry(fastTwoSum(product.value, sum));
    }
    return out.finish(sum);
}

/// Writes only a change, so that a repeated exactinit() cannot race with a running predicate.
void set(double& constant, double value) {
    if (constant != value) constant = value;
}

}  // namespace

void exactinit() {
    // One pass per bit of the significand; the splitter takes every other bit.
    double e = 1;
    double halfPrecision = 1;
    for (bool everyOther = true; 1 + e != 1; everyOther = !everyOther) {
        e /= 2;
        if (everyOther) halfPrecision *= 2;
    }
    set(epsilon, e);
    set(splitter, halfPrecision + 1);
    set(resulterrbound, (3 + 8 * e) * e);
    set(ccwerrboundA, (3 + 16 * e) * e);
    set(ccwerrboundB, (2 + 12 * e) * e);
    set(ccwerrboundC, (9 + 64 * e) * e * e);
    set(o3derrboundA, (7 + 56 * e) * e);
    set(o3derrboundB, (3 + 28 * e) * e);
    set(o3derrboundC, (26 + 288 * e) * e * e);
    set(iccerrboundA, (10 + 96 * e) * e);
    set(iccerrboundB, (4 + 48 * e) * e);
    set(iccerrboundC, (44 + 576 * e) * e * e);
    set(isperrboundA, (16 + 224 * e) * e);
    set(isperrboundB, (5 + 72 * e) * e);
    set(isperrboundC, (71 + 1408 * e) * e * e);
}

int grow_expansion(int m, const double* e, double b, double* h) {
    return grow<Zeros::Keep>(m, e, b, h);
}

int grow_expansion_zeroelim(int m, const double* e, double b, double* h) {
    return grow<Zeros::Drop>(m, e, b, h);
}

int expansion_sum(int m, const double* e, int n, const double* f, double* h) {
    grow_expansion(m, e, f[0], h);
    // The first i components of h lie below every bit of f[i], so they are final.
    for (int i = 1; i < n; ++i) grow_expansion(m, h + i, f[i], h + i);
    return m + n;
}

int expansion_sum_zeroelim1(int m, const double* e, int n, const double* f, double* h) {
    const int last = expansion_sum(m, e, n, f, h) - 1;
    Writer<Zeros::Drop> out(h);
    for (int i = 0; i < last; ++i) out.append(h[i]);
    return out.finish(h[last]);
}

int expansion_sum_zeroelim2(int m, const double* e, int n, const double* f, double* h) {
    int size = grow_expansion_zeroelim(m, e, f[0], h);
    for (int i = 1; i < n; ++i) size = grow_expansion_zeroelim(size, h, f[i], h);
    return size;
}

int fast_expansion_sum(int m, const double* e, int n, const double* f, double* h) {
    return fastSum<Zeros::Keep>({m, e, n, f}, h);
}

int fast_expansion_sum_zeroelim(int m, const double* e, int n, const double* f, double* h) {
    return fastSum<Zeros::Drop>({m, e, n, f}, h);
}

int linear_expansion_sum(int m, const double* e, int n, const double* f, double* h) {
    return linearSum<Zeros::Keep>({m, e, n, f}, h);
}

int linear_expansion_sum_zeroelim(int m, const double* e, int n, const double* f, double* h) {
    return linearSum<Zeros::Drop>({m, e, n, f}, h);
}

int scale_expansion(int m, const double* e, double b, double* h) {
    return scale<Zeros::Keep>(m, e, b, h);
}

int scale_expansion_zeroelim(int m, const double* e, double b, double* h) {
    // The exact stages multiply by every tail, and most tails are zero.
    if (b == 0) return Writer<Zeros::Drop>(h).finish(0);
    return scale<Zeros::Drop>(m, e, b, h);
}

int compress(int m, const double* e, double* h) {
    // Downwards, each sum swallows components until one does not fit, and is parked high in h.
    int parked = m;
    double sum = e[m - 1];
    for (int i = m - 2; i >= 0; --i) {
        const auto [value, error] = fastTwoSum(sum, e[i]);
        if (error != 0) h[--parked] = value;
        sum = error != 0 ? error : value;
    }
    // The parked sums may still overlap; adding them upwards separates them.
    Writer<Zeros::Drop> out(h);
    for (int i = parked; i < m; ++i) sum = out.carry(fastTwoSum(h[i], sum));
    return out.finish(sum);
}

double estimate(int m, const double* e) {
    double sum = e[0];
    for (int i = 1; i < m; ++i) sum += e[i];
    return sum;
}

}  // namespace CubrelPredicates
