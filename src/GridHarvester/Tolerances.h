#pragma once

// The only tolerances in parameter space. They say how much noise a solver may leave.

namespace Cubrel {

/// How far a singular vertex is moved onto its grid line or grid point, and how far the two charts
/// of a face may be from matching.
constexpr double singularSnapDistance = 1e-4;

/// How far a coordinate on the boundary is moved onto its grid plane. Solids that merely touch do
/// so on their boundaries, and this also bounds how far their charts may disagree there.
constexpr double boundarySnapDistance = 1e-6;

}  // namespace Cubrel
