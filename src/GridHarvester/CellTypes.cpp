/*
 * Sorts cells by the orientation sign of their chart points and faces by collinearity of their
 * three points, keeping the results in cellTypes and faceTypes.
 */
#include "DerivedExactPredicates.h"
#include "GridHarvester.h"

namespace Cubrel {

GridHarvester::CellType GridHarvester::computeCellType(CellHandle c) const {
    const auto [p0, p1, p2, p3] = chartPoints(c);
    switch (orientation(p0, p1, p2, p3)) {
        case ORI_ZERO: return DegenerateCell;
        case ORI_POSITIVE: return FlippedCell;
        default: return RegularCell;
    }
}

void GridHarvester::computeCellTypes() {
    for (CellHandle c : inputMesh.cells()) cellTypes[c] = computeCellType(c);
    cellTypesComputed = true;
}

GridHarvester::CellType GridHarvester::classifyFace(HalfFaceHandle hf) {
    // Returns before faceTypes is touched, so a boundary halfface leaves the entry it shares with
    // its opposite unchanged.
    if (inputMesh.is_boundary(hf)) return UnclassifiedCell;
    const auto [p0, p1, p2] = chartPoints(hf);
    return faceTypes[inputMesh.face_handle(hf)] =
               isOnLine(p0, p1, p2) ? DegenerateCell : RegularCell;
}

}  // namespace Cubrel
