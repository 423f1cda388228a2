#pragma once

// The one walk behind all four links.

#include "DerivedExactPredicates.h"
#include "GridHarvester.h"

namespace Cubrel {

/// Walks from tet to tet until one holds the dart's partner under the link, and joins the two.
///
/// It carries the dart's frame, by which nextFace(entry halfface, cell, frame) picks the exit, and
/// the frame of the partner. Where it enters or leaves flipped tets the parametrization folds back
/// on itself, and so does the walk: the partner is then the dart's own flag on the other sheet.
///
/// The walk fails at the boundary, without an exit, or when it has gone on for so long that it can
/// only be circling in broken charts.
template <int Link, class NextFace>
bool GridHarvester::walkToPartner(Dart& dart, NextFace nextFace) {
    constexpr int mostCrossings = 10001;
    CellHandle cell = dart.getCell();
    Frame carried = dart.getFrame(), target = carried.across(Link);
    bool flipped = dart.isAnti();
    HalfFaceHandle entry;

    for (int crossings = 0;; ++crossings) {
        if (Dart* partner = findSecondaryDart(cell, target)) {
            dart.connectAlpha<Link>(partner);
            return true;
        }
        if (crossings == mostCrossings) return false;

        const HalfFaceHandle exit = nextFace(entry, cell, carried);
        if (!exit.is_valid() || !cellAcross(exit).is_valid()) return false;
        doTransition(exit, cell, carried, target);
        prefetchCell(cell);
        entry = inputMesh.opposite_halfface_handle(exit);

        if (isCellFlipped(cell) != flipped) {
            flipped = !flipped;
            target = target.across(Link);
            // Only alpha0 must turn round: the exit tests of the other links hold for both senses.
            if (Link == 0) carried = carried.across(Link);
        }
    }
}

template <class FaceTest>
HalfFaceHandle GridHarvester::firstExitFace(HalfFaceHandle previous, CellHandle cell,
                                            FaceTest test) {
    for (HalfFaceHandle hf : inputMesh.cell_halffaces(cell)) prefetchFace(hf);
    for (HalfFaceHandle hf : inputMesh.cell_halffaces(cell))
        if (hf != previous && !isFaceDegenerate(hf) && test(hf)) return hf;
    return {};
}

/// The view along a frame's trace, with ref to the right and normal upwards. Projecting only picks
/// coordinates, so it is exact.
class TraceView {
public:
    TraceView(Direction refDir, Direction normalDir) : ref(refDir), normal(normalDir) {}

    bool isAbove(const Parameter& a, const Parameter& b) const {
        return (a | normal) > (b | normal);
    }

    bool isCounterclockwise(const Parameter& a, const Parameter& b, const Parameter& c) const {
        return isRegular(project(a), project(b), project(c));
    }

    /// Whether a triangle's angle at `corner` holds the direction that points right and very
    /// slightly up.
    bool opensToTheRight(const Parameter& corner, const Parameter& b, const Parameter& c) const {
        if (isAbove(b, corner) == isAbove(c, corner)) return false;
        return isAbove(b, corner) ? isCounterclockwise(corner, c, b)
                                  : isCounterclockwise(corner, b, c);
    }

private:
    Vec2d project(const Parameter& p) const { return {p | ref, p | normal}; }

    Direction ref, normal;
};

}  // namespace Cubrel
