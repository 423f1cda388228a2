#pragma once

// Geometric predicates whose sign is exact, and the expansion arithmetic beneath them.
//
// Inputs must be finite and no intermediate product may overflow or underflow; neither is checked.
// Nothing here allocates or throws, and after exactinit() any number of threads may call anything.

#include "StrictArithmetic.h"

// Callers' programs often have an epsilon or an orient3d of their own. The namespace keeps those
// apart from these for the linker, while code that includes this header can use the bare names.
inline namespace CubrelPredicates {

/// Computes the constants below, which are zero until then. Call it before any other routine.
void exactinit();

extern double epsilon;   ///< 2^-53, the largest relative error of one rounding.
extern double splitter;  ///< 2^27 + 1, the factor that cuts a double into two halves.

// Relative error bounds: A for the filter, B and C for the adaptive stages of those names.
extern double resulterrbound;  ///< What stage C inherits from rounding the result of stage B.
extern double ccwerrboundA, ccwerrboundB, ccwerrboundC;  ///< orient2d
extern double o3derrboundA, o3derrboundB, o3derrboundC;  ///< orient3d
extern double iccerrboundA, iccerrboundB, iccerrboundC;  ///< incircle
extern double isperrboundA, isperrboundB, isperrboundC;  ///< insphere

// Predicates
//
// A point is a pointer to its two or three coordinates. Each predicate returns an approximation
// of a determinant, and comes in five forms of which all but the last have the exact sign:
//   no suffix  The one to use. Plain arithmetic, and a filter that passes doubtful cases to adapt.
//   adapt      Ever more precise stages, until one proves the sign. The last argument scales the
//              error bounds: it is the determinant with all its products made positive.
//   exact      Exact arithmetic on the coordinates.
//   slow       Exact arithmetic on the offsets from the last point.
//   fast       Plain arithmetic alone.

/// Twice the signed area of the triangle: positive if a, b, c run counterclockwise, negative if
/// clockwise, zero if they are collinear.
double orient2d(const double* a, const double* b, const double* c);
double orient2dadapt(const double* a, const double* b, const double* c, double detsum);
double orient2dexact(const double* a, const double* b, const double* c);
double orient2dslow(const double* a, const double* b, const double* c);
double orient2dfast(const double* a, const double* b, const double* c);

/// Positive if a, b, c run clockwise as seen from d, negative if counterclockwise, zero if the
/// points are coplanar. This is *minus* six times the signed volume of the tetrahedron.
double orient3d(const double* a, const double* b, const double* c, const double* d);
double orient3dadapt(const double* a, const double* b, const double* c, const double* d,
                     double permanent);
double orient3dexact(const double* a, const double* b, const double* c, const double* d);
double orient3dslow(const double* a, const double* b, const double* c, const double* d);
double orient3dfast(const double* a, const double* b, const double* c, const double* d);

/// Positive if d is inside the circle through a, b, c, negative if outside, zero if on it.
/// The sign is reversed if orient2d(a, b, c) is negative.
double incircle(const double* a, const double* b, const double* c, const double* d);
double incircleadapt(const double* a, const double* b, const double* c, const double* d,
                     double permanent);
double incircleexact(const double* a, const double* b, const double* c, const double* d);
double incircleslow(const double* a, const double* b, const double* c, const double* d);
double incirclefast(const double* a, const double* b, const double* c, const double* d);

/// Positive if e is inside the sphere through a, b, c, d, negative if outside, zero if on it.
/// The sign is reversed if orient3d(a, b, c, d) is negative.
/// The slow form needs about 1 MB of stack.
double insphere(const double* a, const double* b, const double* c, const double* d,
                const double* e);
double insphereadapt(const double* a, const double* b, const double* c, const double* d,
                     const double* e, double permanent);
double insphereexact(const double* a, const double* b, const double* c, const double* d,
                     const double* e);
double insphereslow(const double* a, const double* b, const double* c, const double* d,
                    const double* e);
double inspherefast(const double* a, const double* b, const double* c, const double* d,
                    const double* e);

// Expansions
//
// An expansion stands for the unrounded sum of its components: at least one double, whose bits do
// not overlap, in order of increasing magnitude except that any of them may be zero.
//
// The routines read e (m components) and f (n components), write h and return its length. The
// zeroelim forms drop zeros, so that the last component has the sign of the whole; zero itself is
// the single component 0.0. Unless stated otherwise, h must not share storage with an input.

/// h = e + b. h needs room for m + 1 components and may be e.
int grow_expansion(int m, const double* e, double b, double* h);
int grow_expansion_zeroelim(int m, const double* e, double b, double* h);

/// h = e + f in O(mn) time. h needs room for m + n components and may be e.
/// Form 1 drops the zeros at the end, form 2 as it goes.
int expansion_sum(int m, const double* e, int n, const double* f, double* h);
int expansion_sum_zeroelim1(int m, const double* e, int n, const double* f, double* h);
int expansion_sum_zeroelim2(int m, const double* e, int n, const double* f, double* h);

/// h = e + f in linear time. h needs room for m + n components. For h not to overlap, the bits of
/// two components of an input may touch only if both are powers of two that touch no third one.
/// These sums and the products below preserve that property.
int fast_expansion_sum(int m, const double* e, int n, const double* f, double* h);
int fast_expansion_sum_zeroelim(int m, const double* e, int n, const double* f, double* h);

/// h = e + f in linear time, a little slower, for any expansions.
/// h needs room for m + n components.
int linear_expansion_sum(int m, const double* e, int n, const double* f, double* h);
int linear_expansion_sum_zeroelim(int m, const double* e, int n, const double* f, double* h);

/// h = e * b. h needs room for 2m components.
int scale_expansion(int m, const double* e, double b, double* h);
int scale_expansion_zeroelim(int m, const double* e, double b, double* h);

/// h = e, packed into few components of which the last is within an ulp of the whole.
/// h needs room for m components and may be e.
int compress(int m, const double* e, double* h);

/// The value of e, summed in plain arithmetic.
double estimate(int m, const double* e);

}  // namespace CubrelPredicates
