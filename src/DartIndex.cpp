/*
 * Hashes runs of darts by tet and point. Sites point into the vertices' dart lists, which must
 * stay in place while the index is used.
 */
#include "DartIndex.h"

#include "mesh/FlatLists.h"

namespace Cubrel {

DartIndex::DartIndex(const VertexPropertyT<std::span<Dart>>& dartsOfVertices) {
    sites.reserve(dartsOfVertices.size());
    for (std::size_t v = 0; v < dartsOfVertices.size(); ++v)
        addSites(dartsOfVertices[VertexHandle(v)]);

    // More than half the slots stay empty, so every probe ends: 3 sites get 8 slots, and no sites
    // get 1.
    slots.resize(std::bit_ceil(2 * sites.size() + 1));
    for (int i = 0; i < checkedIndex<int>(sites.size()); ++i) {
        const std::uint32_t hash = hashOf(sites[i].cell, sites[i].point);
        std::size_t slot = wrap(hash);
        while (slots[slot].site >= 0) slot = wrap(slot + 1);
        slots[slot] = {hash, i};
    }
}

void DartIndex::addSites(std::span<Dart> darts) {
    Site* site = nullptr;
    for (Dart& dart : darts) {
        // An offset of 255 would read as absent, so a longer run goes on in a new site with the
        // same key.
        if (!site || site->cell != dart.getCell() || site->point != dart.getParameter() ||
            &dart - site->darts == absent) {
            site = &sites.emplace_back(Site{dart.getParameter(), &dart, dart.getCell(), {}});
            for (auto& row : site->offsets) row.fill(absent);
        }
        std::uint8_t& offset = site->offsets[dart.getTraceDir().code()][dart.getRefDir().code()];
        if (offset == absent) offset = &dart - site->darts;
    }
}

}  // namespace Cubrel
