/*
 * Checks four forms of each of four geometric predicates against a determinant computed in
 * rational numbers. A table entry bundles the forms of one predicate, and the parameterized
 * fixture runs the same tests on each entry. Its generators build points that are exactly
 * degenerate or very close to it, where rounding would spoil a sign, and a shared loop compares
 * the signs with the rational result. The predicates need exactinit to have run first, so both the
 * fixture and the last test call it.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "predicates.h"

namespace {

using Point = std::vector<double>;
using Points = std::vector<Point>;

constexpr int casesPerFamily = 2000;

// Adapts a predicate taking Count coordinate pointers to one signature, so that forms of different
// arity fit the same function pointer. Count must equal the arity, and points must hold at least
// that many entries.
template <auto function, int Count>
double call(const Points& points) {
    std::array<const double*, Count> arguments;
    for (int i = 0; i < Count; ++i) arguments[i] = points[i].data();
    return std::apply(function, arguments);
}

struct Predicate {
    const char* name;
    int dimension;
    bool lifted;  ///< Tests against a circle or sphere rather than a line or plane.
    double (*adaptive)(const Points&);
    double (*exact)(const Points&);
    double (*slow)(const Points&);
    double (*fast)(const Points&);

    // The flag counts as 0 or 1: orient2d takes 2 + 1 = 3 points, incircle 2 + 1 + 1 = 4 and
    // insphere 3 + 1 + 1 = 5.
    int pointCount() const { return dimension + 1 + lifted; }
};

// GoogleTest finds this by its name and signature. The printed text also becomes the suffix of the
// test names, so it has to be unique and made of letters, digits or underscores.
void PrintTo(const Predicate& predicate, std::ostream* out) { *out << predicate.name; }

const Predicate orient2dForms{"orient2d",
                              2,
                              false,
                              call<orient2d, 3>,
                              call<orient2dexact, 3>,
                              call<orient2dslow, 3>,
                              call<orient2dfast, 3>};
const Predicate orient3dForms{"orient3d",
                              3,
                              false,
                              call<orient3d, 4>,
                              call<orient3dexact, 4>,
                              call<orient3dslow, 4>,
                              call<orient3dfast, 4>};
const Predicate inCircleForms{
    "incircle",           2, true, call<incircle, 4>, call<incircleexact, 4>, call<incircleslow, 4>,
    call<incirclefast, 4>};
const Predicate inSphereForms{
    "insphere",           3, true, call<insphere, 5>, call<insphereexact, 5>, call<insphereslow, 5>,
    call<inspherefast, 5>};

int sign(double x) { return (x > 0) - (x < 0); }

std::string describe(const Points& points) {
    std::ostringstream text;
    for (const Point& point : points) {
        // Hexadecimal floats lose no bits, so a failing case can be rebuilt exactly from the
        // message.
        for (const double x : point) text << std::hexfloat << x << ' ';
        text << '\n';
    }
    return text.str();
}

/// The determinant of the rows (p, 1) or (p, |p|^2, 1), by elimination over the rationals.
mpq_class oracle(const Predicate& predicate, const Points& points) {
    std::vector<std::vector<mpq_class>> rows;
    for (const Point& point : points) {
        auto& row = rows.emplace_back(point.begin(), point.end());
        mpq_class lift;
        // The sum must be complete before anything is appended, or the row would no longer hold
        // just the coordinates.
        for (const mpq_class& x : row) lift += x * x;
        if (predicate.lifted) row.push_back(lift);
        row.push_back(1);
    }
    mpq_class det = 1;
    const int size = std::ssize(rows);
    for (int k = 0; k < size; ++k) {
        int pivot = k;
        while (pivot < size && rows[pivot][k] == 0) ++pivot;
        // With no pivot left in this column the rows are dependent and the determinant is exactly
        // zero.
        if (pivot == size) return 0;
        std::swap(rows[k], rows[pivot]);
        // Exchanging two rows flips the sign of the determinant, so it is undone here.
        det *= rows[k][k] * (pivot == k ? 1 : -1);
        for (int i = k + 1; i < size; ++i) {
            const mpq_class factor = rows[i][k] / rows[k][k];
            // Column k itself is left uncleared below the pivot, because no later step reads it.
            for (int j = k + 1; j < size; ++j) rows[i][j] -= factor * rows[k][j];
        }
    }
    return det;
}

class Predicates : public testing::TestWithParam<Predicate> {
protected:
    Predicates() { exactinit(); }

    // Both ends are included, and high must not be below low. The remainder is cast to int before
    // low is added, so negative bounds work.
    int between(int low, int high) { return low + static_cast<int>(engine() % (high - low + 1)); }

    /// An integer of either sign below 2^bits.
    double integer(int bits) {
        // Keeps the top bits of the draw. The shift requires bits from 1 to 64, and up to 53 bits
        // the conversion to double is exact.
        const auto magnitude = static_cast<double>(engine() >> (64 - bits));
        return between(0, 1) ? magnitude : -magnitude;
    }

    /// A full significand, of magnitude below 2^-k for some k up to spread.
    double real(int spread) {
        // A statement of its own fixes the order of the two draws; as two arguments of one call
        // they could be evaluated in either order, and the cases would differ between compilers.
        const double significand = integer(53);
        return std::ldexp(significand, -53 - between(0, spread));
    }

    Point makePoint(auto coordinate) {
        Point point(GetParam().dimension);
        std::ranges::generate(point, coordinate);
        return point;
    }

    Points makePoints(auto point) {
        Points points(GetParam().pointCount());
        std::ranges::generate(points, point);
        return points;
    }

    /// On a line or plane through the origin, each point at a scale of its own.
    Points flat(int spread) {
        // At most 26 bits keep the sums below exact: each product stays under 2^52 and their sum
        // under 2^53. In two dimensions v is zero, which leaves a line instead of a plane. Passing
        // through the origin is what allows each point a scale of its own.
        const int bits = between(1, 26);
        const Point u = makePoint([&] { return integer(bits); });
        const Point v = makePoint([&] { return GetParam().dimension == 3 ? integer(bits) : 0; });
        return makePoints([&] {
            const double s = integer(bits), t = integer(bits);
            const int exponent = -between(0, spread);
            Point point(u.size());
            for (int i = 0; i < std::ssize(u); ++i)
                point[i] = std::ldexp(s * u[i] + t * v[i], exponent);
            return point;
        });
    }

    /// On a circle or sphere about the origin: mirror images of one point.
    Points round(int spread) {
        Point point = makePoint([&] { return real(spread); });
        return makePoints([&] {
            // Swapping coordinates and flipping signs involve no rounding and keep the distance
            // from the origin. The point is captured by reference, so each image starts from the
            // one before.
            for (double& x : point) {
                std::swap(x, point[between(0, GetParam().dimension - 1)]);
                if (between(0, 1)) x = -x;
            }
            return point;
        });
    }

    /// Exactly degenerate. Coordinates of mixed magnitudes make their differences inexact.
    Points degenerate() {
        const int spread = between(0, 80);
        // Mirror images need not share a line or plane, so they serve only the circle and sphere
        // tests. Those still get flat points in one case of four, since collinear or coplanar
        // points make their determinant vanish too.
        return GetParam().lifted && between(0, 3) > 0 ? round(spread) : flat(spread);
    }

    // The fast form is left out, because plain floating point may give a wrong sign on these
    // inputs.
    void expectExactSigns(auto family) {
        const Predicate& predicate = GetParam();
        for (int i = 0; i < casesPerFamily; ++i) {
            const Points points = family();
            const int expected = sgn(oracle(predicate, points));
            ASSERT_EQ(sign(predicate.adaptive(points)), expected) << describe(points);
            ASSERT_EQ(sign(predicate.exact(points)), expected) << describe(points);
            ASSERT_EQ(sign(predicate.slow(points)), expected) << describe(points);
        }
    }

private:
    // A fixed seed in a fixture built anew for each test makes every run draw the same points,
    // whatever other tests ran before.
    std::mt19937_64 engine{1};
};

TEST_P(Predicates, AllFormsGiveTheDeterminantItselfOnHalfIntegers) {
    const Predicate& predicate = GetParam();
    for (int i = 0; i < casesPerFamily; ++i) {
        // The coordinates are -1, -0.5, 0, 0.5 or 1, so small that no intermediate result rounds.
        // Even the fast form must then return the determinant itself and not just its sign.
        const Points points =
            makePoints([&] { return makePoint([&] { return between(-2, 2) / 2.0; }); });
        const double expected = oracle(predicate, points).get_d();
        for (const auto form :
             {predicate.adaptive, predicate.exact, predicate.slow, predicate.fast}) {
            ASSERT_EQ(form(points), expected) << describe(points);
        }
    }
}

TEST_P(Predicates, ExactlyDegenerate) {
    expectExactSigns([&] { return degenerate(); });
}

TEST_P(Predicates, AFewUlpsFromDegenerate) {
    expectExactSigns([&] {
        Points points = degenerate();
        Point& point = points[between(0, GetParam().pointCount() - 1)];
        double& x = point[between(0, GetParam().dimension - 1)];
        // The term x * 2^-52 is between one and two units in the last place of x, so the largest
        // step moves it by about eight. A draw of 0 or a zero coordinate leaves the case exactly
        // degenerate.
        x += x * 0x1p-52 * between(-4, 4);
        return points;
    });
}

// Rounding leaves a determinant about as large as the error bounds of the first stages.
TEST_P(Predicates, DegenerateUntilMovedAndRounded) {
    expectExactSigns([&] {
        Points points = degenerate();
        const Point shift = makePoint([&] { return real(4) * points[0][0]; });
        const double factor = real(0);
        for (Point& point : points) {
            // One scale and one shift for all points would keep them on their line, plane, circle
            // or sphere, so only the rounding here makes the determinant nonzero.
            for (int i = 0; i < GetParam().dimension; ++i) point[i] = point[i] * factor + shift[i];
        }
        return points;
    });
}

// Huge products that cancel to a small integer, around the size where they start to round.
TEST_P(Predicates, IntegersCloseToALongDiagonal) {
    expectExactSigns([&] {
        const double step = integer(between(10, 32));
        return makePoints([&] {
            // Points lie up to four steps apart, almost 2^34 for the longest step, so a product of
            // two differences may need 68 bits while a double holds 53.
            const double along = step * between(-2, 2);
            return makePoint([&] { return along + between(-1, 1); });
        });
    });
}

INSTANTIATE_TEST_SUITE_P(, Predicates,
                         testing::Values(orient2dForms, orient3dForms, inCircleForms,
                                         inSphereForms),
                         testing::PrintToStringParamName());

TEST(PredicateSigns, FollowTheGeometricConventions) {
    exactinit();
    // The second case puts a point one unit in the last place right of the diagonal. The
    // determinant is (-23.5 + 2^-53) * -12 - (-23.5 * -12) = -12 * 2^-53, which plain subtraction
    // would round to zero. The two sphere cases both test an inside point, but the first four
    // points are oriented oppositely, so the sign flips.
    const struct {
        Predicate predicate;
        Points points;
        int expected;
    } cases[] = {
        {orient2dForms, {{0, 0}, {1, 0}, {0, 1}}, 1},
        {orient2dForms, {{0.5 + 0x1p-53, 0.5}, {12, 12}, {24, 24}}, -1},
        {orient3dForms, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, -1},
        {inCircleForms, {{1, 0}, {0, 1}, {-1, 0}, {0, 0}}, 1},
        {inCircleForms, {{1, 0}, {0, 1}, {-1, 0}, {2, 0}}, -1},
        {inSphereForms, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 0}}, 1},
        {inSphereForms, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0.5}}, -1},
    };
    for (const auto& [predicate, points, expected] : cases) {
        EXPECT_EQ(sign(predicate.adaptive(points)), expected) << predicate.name << describe(points);
    }
}

}  // namespace
