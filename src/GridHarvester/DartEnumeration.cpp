/*
 * Builds the lists of primary and secondary darts held per hex vertex and finds darts in them
 * again. For each port of a non-degenerate tet, addDarts tries the ref directions orthogonal to
 * the port, derives the normal and keeps the combinations that liesInCell places in the tet.
 * secondaryDartIndex depends on these lists, so each enumeration drops it before darts are added.
 */
#include "DerivedExactPredicates.h"
#include "GridHarvester.h"

namespace Cubrel {

bool GridHarvester::isDartInCell(CellHandle ch, const HPortHandle& port, Direction refDir,
                                 Direction normalDir) {
    return liesInCell(ch, *port.get(), refDir, normalDir);
}

// A dart lies on the side of a plane to which its ref points or, if ref lies in the plane, its
// normal. The trace lies in every plane that is asked.
bool GridHarvester::liesInCell(CellHandle ch, const HPort& port, Direction refDir,
                               Direction normalDir) {
    if (port.type == CellHPort) return true;

    const Parameter alongRef = port.parameter + refDir, alongNormal = port.parameter + normalDir;
    if (port.type == FaceHPort) {
        const auto [p0, p1, p2, p3] =
            chartPoints(ch, inputMesh.get_cell_vertices(HalfFaceHandle(port.incidentElement)));
        // The tet's own orientation tells on which side of the face p0, p1, p2 its interior lies,
        // so the test also holds in flipped tets.
        const int inside = isRegular(p0, p1, p2, p3) ? ORI_NEGATIVE : ORI_POSITIVE;
        const int side = orientation(p0, p1, p2, alongRef);
        return (side != ORI_ZERO ? side : orientation(p0, p1, p2, alongNormal)) == inside;
    }
    if (port.type == EdgeHPort) {
        // The wedge between the two faces is the same from either end of the edge.
        const auto [p0, p1, p2, p3] =
            regularTet(ch, inputMesh.halfedge_handle(EdgeHandle(port.incidentElement), 0));
        const int side1 = orientation(p0, p1, p2, alongRef);
        const int side2 = orientation(p0, p3, p1, alongRef);
        // Both planes contain the edge and thus the trace. Since ref is orthogonal to the trace,
        // it can lie in at most one of them, and normal then decides for that plane alone.
        if (side1 == ORI_NEGATIVE && side2 == ORI_ZERO) return isRegular(p0, p3, p1, alongNormal);
        if (side1 == ORI_ZERO && side2 == ORI_NEGATIVE) return isRegular(p0, p1, p2, alongNormal);
        return side1 == ORI_NEGATIVE && side2 == ORI_NEGATIVE;
    }
    CUBREL_ASSERT(false);
}

bool GridHarvester::isDartInCell(CellHandle ch, VertexHandle hexVh, const Parameter& param,
                                 Direction trace, Direction ref, Direction normal) {
    if (isCellDegenerate(ch)) return false;
    for (HPort* port : cellHPorts[ch.idx()])
        if (port->vertex == hexVh && port->parameter == param && port->dir == trace)
            return liesInCell(ch, *port, ref, normal);
    return false;
}

void GridHarvester::enumerateDarts() {
    enumerateAllDarts(false);
    enumerateSecondaryDarts();
}

void GridHarvester::enumerateSecondaryDarts() { enumerateAllDarts(true); }

void GridHarvester::enumerateAllDarts(bool secondary) {
    (secondary ? secondaryDarts : primaryDarts).reset();
    secondaryDartIndex.reset();
    for (VertexHandle v : intermediateHexMesh.vertices())
        for (HPort* port : vertexHPorts[v]) addDarts(*port, secondary);
}

void GridHarvester::enumerateDarts(const HPortHandle& port, bool secondary) {
    // No dart at this vertex may be linked yet: links are plain pointers to darts, and the list is
    // about to grow.
    for (const Dart& dart : (secondary ? secondaryDarts : primaryDarts)[port.vertex()])
        CUBREL_ASSERT(dart.alpha == std::array<Dart*, 4>{});
    secondaryDartIndex.reset();
    addDarts(adopt(port), secondary);
}

void GridHarvester::addDarts(HPort& port, bool secondary) {
    if (isCellDegenerate(port.cell)) return;
    const bool flipped = isCellFlipped(port.cell);
    std::span<Dart>& list = (secondary ? secondaryDarts : primaryDarts)[port.vertex];
    for (Direction ref : orthogonalDirections(port.dir)) {
        // For the same ref, primary and secondary darts get opposite normals, and a flipped tet
        // swaps the two. With the port along x and ref along y, a primary dart in an unflipped tet
        // gets x % y, a secondary one y % x.
        const Direction normal = flipped == secondary ? port.dir % ref : ref % port.dir;
        if (liesInCell(port.cell, port, ref, normal))
            store->darts.append(list, Dart(*store, port, ref, normal, flipped));
    }
}

std::shared_ptr<Dart> GridHarvester::getSecondaryDart(CellHandle ch, const Parameter& param,
                                                      Direction trace, Direction ref,
                                                      Direction normal) {
    // The returned pointer shares ownership of the whole store, so the dart lives as long as the
    // caller holds it. If no dart is found, it compares equal to null.
    return {store, findSecondaryDart(ch, {param, trace, ref, normal})};
}

std::shared_ptr<Dart> GridHarvester::getDart(CellHandle ch, const Parameter& param, Direction trace,
                                             Direction ref, Direction normal) {
    for (const HPort* port : cellHPorts[ch.idx()]) {
        if (port->parameter != param || port->dir != trace) continue;
        for (Dart& dart : primaryDarts[port->vertex])
            if (dart.getCell() == ch && dart.getFrame() == Frame{param, trace, ref, normal})
                return {store, &dart};
    }
    CUBREL_ASSERT(false);
}

int GridHarvester::getNumDarts(bool onlyWithAlpha0) {
    int count = 0;
    forEachDart([&](const Dart& dart) { count += !onlyWithAlpha0 || dart.getAlpha<0>(); });
    return count;
}

}  // namespace Cubrel
