#pragma once

#include <array>
#include <vector>

#include "../Assertion.h"
#include "TopologyKernel.h"

namespace Cubrel {

/// A mesh of hexahedra.
class HexahedralMeshTopologyKernel : public TopologyKernel {
public:
    /// The cell on eight vertices: 0 to 3 run around one side, and 4, 5, 6, 7 lie opposite
    /// 0, 3, 2, 1. See addCellOnCorners.
    CellHandle add_cell(const std::vector<VertexHandle>& corners, bool topologyCheck = false) {
        CUBREL_ASSERT(corners.size() == 8);
        // Readers of the OVM file rely on this order: opposite sides are neighbours in the list.
        constexpr std::array<std::array<int, 4>, 6> sides{
            {{3, 2, 1, 0}, {7, 6, 5, 4}, {1, 2, 6, 7}, {4, 5, 3, 0}, {1, 7, 4, 0}, {2, 3, 5, 6}}};
        return addCellOnCorners(corners, sides, topologyCheck);
    }
};

}  // namespace Cubrel
