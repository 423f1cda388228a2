#pragma once

// Listing the grid points that may lie in a triangle or a tet. Its bounding box would do, but that
// of a long oblique element holds vastly more points than the element does.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "Chart.h"

namespace Cubrel::GridScan {

/// Far above any rounding error of coordinates in the 32-bit range, so no point is missed.
constexpr double margin = 0x1p-10;

struct Interval {
    double low = std::numeric_limits<double>::infinity(), high = -low;

    void include(double x) {
        low = std::min(low, x);
        high = std::max(high, x);
    }

    /// Counts in 64 bits, which cannot overflow at the ends of the 32-bit range.
    template <class Visit>
    void forEachInteger(double padding, Visit visit) const {
        if (low > high) return;
        for (auto i = static_cast<std::int64_t>(std::ceil(low - padding)); i <= high + padding; ++i)
            visit(static_cast<double>(i));
    }
};

inline Interval extent(std::span<const Parameter> points, int axis) {
    Interval interval;
    for (const Parameter& p : points) interval.include(p[axis]);
    return interval;
}

inline bool boxHoldsAGridPoint(std::span<const Parameter> corners) {
    for (int axis = 0; axis < 3; ++axis)
        if (const Interval side = extent(corners, axis); std::ceil(side.low) > side.high)
            return false;
    return true;
}

/// Calls visit with points whose convex hull is the section of the corners' hull with a plane.
template <class Visit>
void section(std::span<const Parameter> corners, int axis, double level, Visit visit) {
    for (const Parameter& a : corners) {
        if (a[axis] == level) visit(a);
        if (a[axis] >= level) continue;
        for (const Parameter& b : corners)
            if (b[axis] > level) visit(a + (b - a) * ((level - a[axis]) / (b[axis] - a[axis])));
    }
}

/// The heights at which the vertical line through y may meet a polygon in a plane of constant x.
/// A slab stands in for the line, since a steep side makes much of a tiny error in y.
inline Interval heights(std::span<const Parameter> polygon, double y) {
    Interval interval;
    for (const Parameter& p : polygon)
        if (std::abs(p[1] - y) < margin) interval.include(p[2]);
    for (double side : {y - margin, y + margin})
        section(polygon, 1, side, [&](const Parameter& p) { interval.include(p[2]); });
    return interval;
}

/// Visits every grid point in the hull of at most four corners, and a few just outside it, ordered
/// by x, then y, then z.
template <class Visit>
void forEachCandidate(std::span<const Parameter> corners, Visit visit) {
    if (!boxHoldsAGridPoint(corners)) return;
    extent(corners, 0).forEachInteger(0, [&](double x) {
        std::array<Parameter, 4> points;
        std::size_t count = 0;
        section(corners, 0, x, [&](const Parameter& p) { points[count++] = p; });
        const auto polygon = std::span(points).first(count);

        extent(polygon, 1).forEachInteger(margin, [&](double y) {
            heights(polygon, y).forEachInteger(margin, [&](double z) {
                visit(Parameter(x, y, z));
            });
        });
    });
}

}  // namespace Cubrel::GridScan
