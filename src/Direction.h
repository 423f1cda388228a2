#pragma once

#include <array>
#include <ostream>
#include <vector>

#include "Assertion.h"
#include "GridIsomorphism.h"
#include "Matrix4x4T.h"
#include "mesh/VectorT.h"

namespace Cubrel {

/// Whether v is exactly one of the six unit axis vectors.
bool isValidDirection(const Vec3d& v);

/// One of the six axis directions of the integer grid, coded 0 to 5 for +X, -X, +Y, -Y, +Z, -Z.
class Direction {
public:
    static constexpr std::array<Vec3d, 6> directions{
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};

    constexpr explicit Direction(char c) : dir(c) { CUBREL_ASSERT(dir >= 0 && dir <= 5); }
    /// v must be a unit axis vector.
    explicit Direction(const Vec3d& v) : dir(vecToChar(v)) {}
    Direction(int x, int y, int z) : Direction(Vec3d(x, y, z)) {}

    constexpr int code() const { return dir; }
    constexpr int axis() const { return dir >> 1; }
    constexpr bool isNegative() const { return dir & 1; }

    constexpr Vec3d vector() const {
        CUBREL_ASSERT(dir >= 0 && dir <= 5);
        return directions[dir];
    }

    constexpr void flip() { dir ^= 1; }
    constexpr Direction flipped() const { return Direction(dir ^ 1); }

    /// Applies the rotation of g.
    void transform(const GridIsomorphism& g) { dir = g.getRotation().transformAxis(dir); }
    Direction transformed(const GridIsomorphism& g) const {
        return Direction(g.getRotation().transformAxis(dir));
    }

    static char vecToChar(const Vec3d& direction);

    constexpr bool operator==(const Direction&) const = default;

private:
    signed char dir;
};

/// +X, -X, +Y, -Y, +Z, -Z.
inline constexpr std::array<Direction, 6> all6Directions{Direction(0), Direction(1), Direction(2),
                                                         Direction(3), Direction(4), Direction(5)};
std::vector<Direction> getAll6Directions();

/// The cross product of two orthogonal directions.
constexpr Direction operator%(Direction a, Direction b) {
    if (a.axis() == b.axis()) return Direction(a.vector() % b.vector());  // no direction: aborts
    const bool acyclic = b.axis() != (a.axis() + 1) % 3;
    return Direction(2 * (3 - a.axis() - b.axis()) + (acyclic ^ a.isNegative() ^ b.isNegative()));
}

/// The four directions orthogonal to d, counter-clockwise about it, starting at +X (at +Y for d on
/// the X axis).
constexpr std::array<Direction, 4> orthogonalDirections(Direction d) {
    const Direction first(d.axis() == 0 ? 2 : 0), second = d % first;
    return {first, second, first.flipped(), second.flipped()};
}
std::vector<Direction> getAllOrthogonalDirections(Direction d, bool reverse);

/// The grid point one step from the grid point `vec`.
inline Vec3d operator+(const Vec3d& vec, Direction d) {
    CUBREL_ASSERT(isInteger(vec));
    return vec + d.vector();
}
inline Vec3d operator+(Direction d, const Vec3d& vec) { return vec + d; }
inline Vec3d operator-(const Vec3d& vec, Direction d) { return vec + d.flipped(); }

inline Vec3d operator*(Direction d, double s) { return d.vector() * s; }
inline Vec3d operator*(double s, Direction d) { return d * s; }

/// The coordinate of v along d, which is exact.
inline double operator|(const Vec3d& v, Direction d) { return v[d.axis()] * d.vector()[d.axis()]; }
inline double operator|(Direction d, const Vec3d& v) { return v | d; }
inline double operator|(Direction a, Direction b) { return a.vector() | b; }

std::ostream& operator<<(std::ostream& out, const Direction& d);

}  // namespace Cubrel
