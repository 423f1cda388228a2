/*
 * Keeps the storage that darts share and derives the maps between the charts of linked darts. A
 * newly built dart starts on a shared uv slot and gets one of its own on the first call of getUV.
 * Transitions lead from one frame back to the origin and out to the other.
 */
#include "Dart.h"

#include "GridHarvester.h"

namespace Cubrel {
namespace {

GridIsomorphism transitionBetween(const Frame& from, const Frame& to) {
    return to.fromOrigin() * from.fromOrigin().inverted();
}

}  // namespace

DartCommons::DartCommons(GridHarvester& owner) : gridHarvester(owner) {
    for (std::uint32_t k = 0; k < sharedUVs; ++k) uvs.emplace_back(k >> 2, k >> 1 & 1, k & 1);
}

std::uint32_t DartCommons::copyUV(std::uint32_t slot) {
    // A deque leaves its elements in place when it grows at the end, so references that getUV has
    // returned stay valid.
    uvs.push_back(uvs[slot]);
    return checkedIndex<std::uint32_t>(uvs.size() - 1);
}

HPortHandle DartCommons::handleOf(HPort* port) const {
    const auto adopted = adoptedPorts.find(port);
    // This handle shares ownership of the whole arena, so ports stored there need no reference
    // count of their own.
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
    if (uvSlot < DartCommons::sharedUVs) uvSlot = commons->copyUV(uvSlot);  // the caller may write
    return commons->uvs[uvSlot];
}

GridIsomorphism Dart::getTransitionToAlpha(int link) const {
    const Dart* partner = alpha[link];
    CUBREL_ASSERT(partner != nullptr);
    const Frame there = partner->getFrame();
    // Partners that are both anti or both not have frames of opposite handedness, so one is first
    // taken across the link; at a fold they already agree.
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
