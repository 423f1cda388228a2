#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Dart.h"
#include "Frame.h"
#include "mesh/Prefetch.h"
#include "mesh/Properties.h"

namespace Cubrel {

/// Finds a dart from its tet and frame in constant time, however many grid points the tet holds.
/// It covers either primary or secondary darts, whose normal follows from trace and ref.
class DartIndex {
public:
    explicit DartIndex(const VertexPropertyT<std::span<Dart>>& dartsOfVertices);

    /// The first such dart in the order of the H-vertices and their lists, or null.
    Dart* find(CellHandle cell, const Frame& frame) const {
        // Equal keys follow one another along the probe sequence in the order they were added.
        const std::uint32_t hash = hashOf(cell, frame.point);
        for (std::size_t slot = wrap(hash); slots[slot].site >= 0; slot = wrap(slot + 1)) {
            if (slots[slot].hash != hash) continue;
            const Site& site = sites[slots[slot].site];
            if (site.cell != cell || site.point != frame.point) continue;

            const auto& offsets = site.offsets[frame.trace.code()];
            for (int offset : offsets)  // the darts of a port are asked for one after another
                if (offset != absent) prefetch(site.darts[offset]);
            const int offset = offsets[frame.ref.code()];
            if (offset != absent && site.darts[offset].getNormalDir() == frame.normal)
                return site.darts + offset;
        }
        return nullptr;
    }

private:
    static constexpr std::uint8_t absent = 255;

    /// Consecutive darts of one H-vertex that lie in the same tet.
    struct Site {
        Parameter point;
        Dart* darts;
        CellHandle cell;
        std::array<std::array<std::uint8_t, 6>, 6> offsets;  // by trace and ref
    };

    struct Slot {
        std::uint32_t hash = 0;
        int site = -1;
    };

    void addSites(std::span<Dart> darts);

    static std::uint32_t hashOf(CellHandle cell, const Parameter& point) {
        std::uint64_t hash = cell.idx();
        for (int i = 0; i < 3; ++i) {
            // Adding zero makes 0 of -0. Small integers fill only the upper bits of a double.
            const auto bits = std::bit_cast<std::uint64_t>(point[i] + 0.0);
            hash = (hash ^ std::rotl(bits, 24)) * 0x9e3779b97f4a7c15;
        }
        return hash >> 32;
    }
    std::size_t wrap(std::size_t slot) const { return slot & (slots.size() - 1); }

    std::vector<Site> sites;
    std::vector<Slot> slots;  // open addressing; the size is a power of two
};

}  // namespace Cubrel
