// These three walks never leave their grid point p: they turn through the tets around it, so only
// faces that contain p can be exits.

#include "DerivedExactPredicates.h"
#include "GridHarvester.h"
#include "GridHarvester/FaceWalk.h"

namespace Cubrel {
namespace {

/// Where a point lies on a triangle, with the corners rotated so that it is on the edge from a to b
/// or at the corner a.
struct Contact {
    enum Kind { Outside, Inside, OnEdge, AtCorner } kind;
    Parameter a, b, c;
};

Contact locate(const std::array<Parameter, 3>& corners, const Parameter& p) {
    const auto from = [&](int i, Contact::Kind kind) {
        return Contact{kind, corners[i], corners[(i + 1) % 3], corners[(i + 2) % 3]};
    };
    for (int i = 2; i >= 0; --i)
        if (isOnLineBetween(corners[i], corners[(i + 1) % 3], p)) return from(i, Contact::OnEdge);
    for (int i = 2; i >= 0; --i)
        if (corners[i] == p) return from(i, Contact::AtCorner);
    return from(
        0, isInside(corners[0], corners[1], corners[2], p) ? Contact::Inside : Contact::Outside);
}

/// Whether the triangle contains the start of the hex edge from p along trace. If the hex edge runs
/// along one of its sides, isWanted(the third corner) decides.
template <class IsWanted>
bool containsHexEdge(const std::array<Parameter, 3>& corners, const Parameter& p, Direction trace,
                     IsWanted isWanted) {
    const auto [kind, a, b, c] = locate(corners, p);
    switch (kind) {
        case Contact::Outside: return false;
        case Contact::Inside: return true;
        case Contact::OnEdge:
            return pointsIntoProjectedTriangleFromEdge(a, b, c, p, trace) ||
                   (isOnLine(a, b, p + trace) && isWanted(c));
        case Contact::AtCorner: break;
    }
    if (pointsIntoTriangle(a, b, c, trace)) return true;
    if (c != p && areCoLinear(p, c, trace)) return isWanted(b);
    return b != p && areCoLinear(p, b, trace) && isWanted(c);
}

}  // namespace

// alpha1: within the hex face, from the trace towards ref

void GridHarvester::connectDartsToPreviousSecondaryDart() {
    forEachPrimaryDart([&](Dart& dart) { connectDartToPreviousSecondaryDart(dart); });
}

bool GridHarvester::connectDartToPreviousSecondaryDart(Dart& dart) {
    return walkToPartner<1>(dart, [&](HalfFaceHandle entry, CellHandle cell, const Frame& f) {
        return alpha1NextFace(entry, cell, f.point, f.trace, f.ref, f.normal);
    });
}

HalfFaceHandle GridHarvester::alpha1NextFace(HalfFaceHandle previous, CellHandle cell,
                                             const Parameter& param, Direction trace, Direction ref,
                                             Direction normal) {
    return firstExitFace(previous, cell, [&](HalfFaceHandle hf) {
        return alpha1FaceTest(hf, param, trace, ref, normal);
    });
}

/// Whether the face cuts the quarter plane between trace and ref, moved slightly along normal.
bool GridHarvester::alpha1FaceTest(HalfFaceHandle hf, const Parameter& param, Direction trace,
                                   Direction ref, Direction normal) const {
    const auto [kind, a, b, c] = locate(chartPoints(hf), param);
    if (kind == Contact::Outside || kind == Contact::Inside) return kind == Contact::Inside;

    if (orientation(param, b, c, param + trace) * orientation(param, b, c, param + ref) >= 0)
        return false;
    // From a point on an edge, the face is two triangles with a corner there.
    const TraceView view(ref, normal);
    return view.opensToTheRight(param, b, c) ||
           (kind == Contact::OnEdge && view.opensToTheRight(param, c, a));
}

// alpha2: around the hex edge, from ref towards normal

void GridHarvester::connectDartsToNeighborSecondaryDart() {
    forEachPrimaryDart([&](Dart& dart) { connectDartToNeighborSecondaryDart2(dart); });
}

bool GridHarvester::connectDartToNeighborSecondaryDart2(Dart& dart) {
    CUBREL_ASSERT(!isCellDegenerate(dart.getCell()));
    return walkToPartner<2>(dart, [&](HalfFaceHandle entry, CellHandle cell, const Frame& f) {
        return alpha2NextFace(entry, cell, f.point, f.trace, f.ref, f.normal);
    });
}

HalfFaceHandle GridHarvester::alpha2NextFace(HalfFaceHandle previous, CellHandle cell,
                                             const Parameter& param, Direction trace, Direction ref,
                                             Direction normal) {
    return firstExitFace(previous, cell, [&](HalfFaceHandle hf) {
        return alpha2FaceTest(hf, param, trace, ref, normal);
    });
}

/// Whether the face stands between the two hex faces at the hex edge.
bool GridHarvester::alpha2FaceTest(HalfFaceHandle hf, const Parameter& param, Direction trace,
                                   Direction ref, Direction normal) const {
    return containsHexEdge(chartPoints(hf), param, trace, [&](const Parameter& third) {
        return (third | ref) > (param | ref) && (third | normal) > (param | normal);
    });
}

// alpha3: through the hex face, against normal

void GridHarvester::connectDartsToOppositeSecondaryDart() {
    forEachPrimaryDart([&](Dart& dart) { connectDartToOppositeSecondaryDart(dart); });
    resetEquivalenceClasses();
}

bool GridHarvester::connectDartToOppositeSecondaryDart(Dart& dart) {
    // In sound charts the partner is at most one tet with volume away. Among degenerate tets
    // it can be a few more, and is still the right one; a walk through a hundred is lost.
    constexpr int mostSolidCells = 100;
    int solidCellsPassed = 0;
    return walkToPartner<3>(dart, [&](HalfFaceHandle entry, CellHandle cell, const Frame& f) {
        if (!isCellDegenerate(cell) && ++solidCellsPassed > mostSolidCells) return HalfFaceHandle();
        return alpha3NextFace(entry, cell, f.point, f.trace, f.ref, f.normal);
    });
}

HalfFaceHandle GridHarvester::alpha3NextFace(HalfFaceHandle previous, CellHandle cell,
                                             const Parameter& param, Direction trace, Direction ref,
                                             Direction normal) {
    return firstExitFace(previous, cell, [&](HalfFaceHandle hf) {
        return alpha3FaceTest(hf, param, trace, ref, normal);
    });
}

/// Whether the face lies in the hex face at the hex edge.
bool GridHarvester::alpha3FaceTest(HalfFaceHandle hf, const Parameter& param, Direction trace,
                                   Direction ref, Direction normal) const {
    return containsHexEdge(chartPoints(hf), param, trace, [&](const Parameter& third) {
        return (third | ref) > (param | ref) && (third | normal) == (param | normal);
    });
}

}  // namespace Cubrel
