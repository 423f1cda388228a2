#include "Dart.h"

#include "GridHarvester.h"

namespace Cubrel {
namespace {

GridIsomorphism transitionBetween(const Frame& from, const Frame& to) {
    return to.fromOrigin() * from.fromOrigin().inverted();
}

}  // namespace

Dart::Dart(GridHarvester& harvester, const HPortHandle& port, Direction ref, Direction normal)
    : refDir(ref),
      normalDir(normal),
      anti(harvester.isCellFlipped(port.cell())),
      primary((port.dir() % ref == normal) != anti),
      tracePort(port),
      gridHarvester(harvester) {
    CUBREL_ASSERT(gridHarvester.isDartInCell(tracePort.cell(), tracePort, refDir, normalDir));
}

CellHandle Dart::getHexCell() const {
    return halfface.is_valid() ? gridHarvester.intermediateHexMesh.incident_cell(halfface)
                               : CellHandle();
}

GridIsomorphism Dart::getTransitionToAlpha(int link) const {
    const Dart* partner = alpha[link];
    CUBREL_ASSERT(partner != nullptr);
    const Frame there = partner->getFrame();
    return transitionBetween(getFrame(), partner->anti == anti ? there.across(link) : there);
}

GridIsomorphism Dart::getTransitionBetweenFrames(Direction trace1, Direction ref1,
                                                 Direction normal1, const Parameter& parameter1,
                                                 Direction trace2, Direction ref2,
                                                 Direction normal2, const Parameter& parameter2) {
    return transitionBetween({parameter1, trace1, ref1, normal1},
                             {parameter2, trace2, ref2, normal2});
}

}  // namespace Cubrel
