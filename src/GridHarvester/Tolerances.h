#pragma once

// The only tolerances in parameter space. They say how much noise a solver may leave.

#include <algorithm>
#include <array>

#include "Chart.h"

namespace Cubrel {

/// How far a singular vertex is moved onto its grid line or grid point, or onto each grid plane
/// where solids touch. Also how far two charts may be from matching, across a face or along an edge
/// in which solids touch.
constexpr double singularSnapDistance = 1e-4;

/// How far a coordinate on the boundary is moved onto its grid plane.
constexpr double boundarySnapDistance = 1e-6;

/// How thin a face must be to count as collapsed. If it is an inner face, this is also how far a
/// coordinate of its vertices is moved onto its grid plane.
constexpr double collapseDistance = 1e-6;

/// Transitions that miss a collapsed face by at most this many times the least miss are tied.
/// A larger factor would tie those of thin faces that stand clear of their noise.
constexpr double tieFactor = 4;

/// Whether a triangle's height over its longest side is at most collapseDistance.
inline bool isCollapsed(const std::array<Parameter, 3>& p) {
    const Vec3d u = p[1] - p[0], v = p[2] - p[0];
    const double longestSquared = std::max({u.sqrnorm(), v.sqrnorm(), (v - u).sqrnorm()});
    return (u % v).sqrnorm() <= collapseDistance * collapseDistance * longestSquared;
}

}  // namespace Cubrel
