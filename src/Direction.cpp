/*
 * Direction's table search and the helpers that return vectors or print. A direction's code is its
 * index in the table.
 */
#include "Direction.h"

#include <algorithm>

namespace Cubrel {

bool isValidDirection(const Vec3d& v) { return std::ranges::count(Direction::directions, v) > 0; }

char Direction::vecToChar(const Vec3d& direction) {
    CUBREL_ASSERT(isValidDirection(direction));
    // The distance from the start of the table is the code: (0, -1, 0) stands at index 3, hence 3.
    return static_cast<char>(std::ranges::find(directions, direction) - directions.begin());
}

std::vector<Direction> getAll6Directions() {
    return {all6Directions.begin(), all6Directions.end()};
}

std::vector<Direction> getAllOrthogonalDirections(Direction d, bool reverse) {
    const auto around = orthogonalDirections(d);
    return reverse ? std::vector(around.rbegin(), around.rend())
                   : std::vector(around.begin(), around.end());
}

std::ostream& operator<<(std::ostream& out, const Direction& d) { return out << d.vector(); }

}  // namespace Cubrel
