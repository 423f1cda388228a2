#pragma once

// Exact predicates and the precision truncation work by observing the rounding error of single
// operations. A compiler that may reorder them or keep wider intermediates silently breaks both.

#include <cfloat>
#include <limits>

#if defined(__FAST_MATH__) || defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || \
    (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "Cubrel needs IEEE 754 arithmetic: do not compile it or its headers with fast-math."
#endif

static_assert(std::numeric_limits<double>::is_iec559, "Cubrel needs IEEE 754 doubles.");
static_assert(FLT_EVAL_METHOD == 0, "Cubrel needs each operation rounded to double on its own.");
