// Flipped tets cover part of the grid three times, twice forwards and once backwards. Cancelling
// each backward (anti) dart against a forward one leaves the single cover that was meant.

#include <algorithm>

#include "GridHarvester.h"

namespace Cubrel {
namespace {

/// The four links do not affect one another, so each can be settled on its own.
template <int Link>
void bypass(Dart* dart, Dart* otherDart) {
    // The neighbours are looked up before the pair's own links are cut, as afterwards they could
    // not be found.
    GridHarvester::reconnectOrDisconnect<Link>(dart, otherDart, dart->getAlpha<Link>(),
                                               otherDart->getAlpha<Link>());
    dart->disconnectAlpha<Link>();
    otherDart->disconnectAlpha<Link>();
}

/// The dart reached by alpha2 and then alpha1, which must exist.
Dart* nextAroundCorner(const Dart* dart) {
    CUBREL_ASSERT(dart && dart->getAlpha<2>() && dart->getAlpha<2>()->getAlpha<1>());
    return dart->getAlpha<2>()->getAlpha<1>();
}

}  // namespace

// A pass stops at the first kind of link along which anything was cancelled, and the next starts
// again from alpha3. Folds may remain if maxPasses runs out first.
void GridHarvester::fixProblems(int maxPasses, bool merge) {
    // Higher links go first, and a lower one only when they have nothing left.
    for (int pass = 0; pass < maxPasses; ++pass)
        if (!(fixProblems4(merge) || fixProblems3(merge) || fixProblems2(merge) ||
              fixProblems1(merge)))
            return;
}

template <int Link>
bool GridHarvester::cancelAllAlong(bool merge) {
    bool cancelled = false;
    forEachPrimaryDart([&](Dart& dart) {
        // The fold is tested only on reaching the dart, because earlier cancellations in the same
        // sweep may have changed its links.
        if (dart.crossesFold(Link)) cancelled |= cancelAlong<Link>(&dart, merge);
    });
    return cancelled;
}

// The numbers run one ahead of the links: fixProblems1 works along alpha0, fixProblems4 along
// alpha3.
bool GridHarvester::fixProblems1(bool merge) { return cancelAllAlong<0>(merge); }
bool GridHarvester::fixProblems2(bool merge) { return cancelAllAlong<1>(merge); }
bool GridHarvester::fixProblems3(bool merge) { return cancelAllAlong<2>(merge); }
bool GridHarvester::fixProblems4(bool merge) { return cancelAllAlong<3>(merge); }

template <int Link>
bool GridHarvester::cancelAlong(Dart* dart, bool merge) {
    CUBREL_ASSERT(dart->getAlpha<Link>() != nullptr);
    CUBREL_ASSERT(dart->isAnti() != dart->getAlpha<Link>()->isAnti());
    return fixProblem(dart, dart->getAlpha<Link>(), merge);
}

bool GridHarvester::fixProblem1(Dart* dart, bool merge) { return cancelAlong<0>(dart, merge); }
bool GridHarvester::fixProblem2(Dart* dart, bool merge) { return cancelAlong<1>(dart, merge); }
bool GridHarvester::fixProblem3(Dart* dart, bool merge) { return cancelAlong<2>(dart, merge); }
bool GridHarvester::fixProblem4(Dart* dart, bool merge) { return cancelAlong<3>(dart, merge); }

// Taking out one dart of each kind keeps the surplus: two forward darts and one anti dart count -1
// in dartTypeDifference, and the forward dart that is left still counts -1.
bool GridHarvester::fixProblem(Dart* dart, Dart* otherDart, bool merge) {
    CUBREL_ASSERT(dart != nullptr);
    CUBREL_ASSERT(otherDart != nullptr);
    CUBREL_ASSERT(dart->isAnti() != otherDart->isAnti());
    if (merge) {
        mergeEquivalenceClasses(dart);
        mergeEquivalenceClasses(otherDart);
    }

    bypass<0>(dart, otherDart);
    bypass<1>(dart, otherDart);
    bypass<2>(dart, otherDart);
    bypass<3>(dart, otherDart);
    return true;
}

void GridHarvester::reconnectDarts(CellHandle cell, HalfFaceHandle halfface, VertexHandle first,
                                   VertexHandle second) {
    if (first == second) return;
    const std::span<Dart*> cycle = halffacePrimaryDarts[halfface];
    const auto dartAt = [&](VertexHandle v) {
        return std::ranges::find(cycle, v, [](const Dart* dart) { return dart->getVertex(); });
    };
    const auto a = dartAt(first), b = dartAt(second);
    // If either vertex is absent from the cycle, no links are swapped, but the faces and cells are
    // still rebuilt.
    if (a != cycle.end() && b != cycle.end()) reconnectSecondaryDartsOld(*a, *b);

    // An invalid halfface marks a dart whose face is still to be made. Extraction sets it for a
    // whole cycle at once, so a cycle that the swap has split gives one face for each part.
    for (Dart* dart : cycle) dart->getHalfface() = HalfFaceHandle();
    for (Dart* dart : cycle)
        if (!dart->getHalfface().is_valid()) extractFaceFromSecondaryDarts(dart);

    std::vector<Dart*> cellDarts;
    for (HalfFaceHandle hf : intermediateHexMesh.cell_halffaces(cell))
        for (Dart* dart : halffacePrimaryDarts[hf]) cellDarts.push_back(dart);
    intermediateHexMesh.delete_cell(cell);
    // The halfface has just lost its cell. If the other side has none either, the face bounds
    // nothing and goes.
    if (intermediateHexMesh.is_boundary(intermediateHexMesh.opposite_halfface_handle(halfface)))
        intermediateHexMesh.delete_face(intermediateHexMesh.face_handle(halfface));

    // Once a cell is made, its halffaces are no longer boundary, so its remaining darts are passed
    // over.
    for (Dart* dart : cellDarts)
        if (const HalfFaceHandle hf = dart->getHalfface();
            hf.is_valid() && intermediateHexMesh.is_boundary(hf))
            extractCellFromSecondaryDarts(hf);
}

void GridHarvester::reconnectSecondaryDartsOld(Dart* a, Dart* b) {
    // All are read before the first connection, because nextAroundCorner follows the kinds of link
    // that change.
    Dart *const a1 = a->getAlpha<1>(), *const b1 = b->getAlpha<1>();
    Dart *const a2 = nextAroundCorner(a), *const b2 = nextAroundCorner(b);
    Dart *const a3 = nextAroundCorner(a1), *const b3 = nextAroundCorner(b1);
    // In a cycle of eight edges with a and b at corners 0 and 4, a now closes a loop through
    // corners 0 to 3, and b one through 4 to 7.
    a->connectAlpha<1>(b1);
    b->connectAlpha<1>(a1);
    a2->connectAlpha<2>(b3);
    b2->connectAlpha<2>(a3);
}

}  // namespace Cubrel
