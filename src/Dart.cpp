#include "Dart.h"

#include "GridHarvester.h"

namespace Cubrel {
namespace {

GridIsomorphism transitionBetween(const Frame& from, const Frame& to) {
    return to.fromOrigin() * from.fromOrigin().inverted();
}

}  // namespace

DartCommons::DartCommons(GridHarvester& owner) : gridHarvester(owner) {
    for (int k = 0; k < 8; ++k) uvs.push_back({Vec3d(k >> 2, k >> 1 & 1, k & 1), nullptr});
}

HPortHandle DartCommons::handleOf(HPort* port) const {
    const auto adopted = adoptedPorts.find(port);
    return adopted != adoptedPorts.end() ? adopted->second : std::shared_ptr<HPort>(ports, port);
}

Dart::Dart(GridHarvester& gridHarvester, const HPortHandle& port, Direction ref, Direction normal)
    : Dart(*gridHarvester.store, gridHarvester.adopt(port), ref, normal,
           gridHarvester.isCellFlipped(port.cell())) {
    CUBREL_ASSERT(gridHarvester.isDartInCell(port.cell(), port, refDir, normalDir));
}

CellHandle Dart::getHexCell() const {
    const PolyhedralMesh& mesh = commons->gridHarvester.intermediateHexMesh;
    return halfface.is_valid() ? mesh.incident_cell(halfface) : CellHandle();
}

Vec3d& Dart::getUV() {
    auto& uvs = commons->uvs;
    if (uvs[uvSlot].owner != this) {  // the caller may write, and other darts share the value
        uvs.push_back({uvs[uvSlot].value, this});
        uvSlot = checkedIndex<std::uint32_t>(uvs.size() - 1);
    }
    return uvs[uvSlot].value;
}

GridIsomorphism Dart::getTransitionToAlpha(int link) const {
    const Dart* partner = alpha[link];
    CUBREL_ASSERT(partner != nullptr);
    const Frame there = partner->getFrame();
    return transitionBetween(getFrame(), crossesFold(link) ? there : there.across(link));
}

GridIsomorphism Dart::getTransitionBetweenFrames(Direction trace1, Direction ref1,
                                                 Direction normal1, const Parameter& parameter1,
                                                 Direction trace2, Direction ref2,
                                                 Direction normal2, const Parameter& parameter2) {
    return transitionBetween({parameter1, trace1, ref1, normal1},
                             {parameter2, trace2, ref2, normal2});
}

}  // namespace Cubrel
