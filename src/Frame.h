#pragma once

#include "Chart.h"
#include "Direction.h"
#include "GridIsomorphism.h"

namespace Cubrel {

/// A grid point with three orthogonal directions, in one chart. It names a flag of the grid: the
/// point, the edge along trace, the square spanned by trace and ref, the cube spanned by all three.
struct Frame {
    Parameter point;
    Direction trace, ref, normal;

    /// The flag that differs from this one only in its vertex (link 0), edge (1), square (2) or
    /// cube (3). Each link is its own inverse and changes the handedness.
    Frame across(int link) const {
        switch (link) {
            case 0: return {point + trace, trace.flipped(), ref, normal};
            case 1: return {point, ref, trace, normal};
            case 2: return {point, trace, normal, ref};
            default: return {point, trace, ref, normal.flipped()};
        }
    }

    Frame transformed(const GridIsomorphism& g) const {
        return {g.transform_point(point), trace.transformed(g), ref.transformed(g),
                normal.transformed(g)};
    }

    /// The isomorphism that takes the origin to the point, +X to trace and +Y to ref.
    GridIsomorphism fromOrigin() const {
        return {RestrictedRotation::fromImages(trace.code(), ref.code()), roundVector(point)};
    }

    bool operator==(const Frame&) const = default;
};

}  // namespace Cubrel
