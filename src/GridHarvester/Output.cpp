#include <algorithm>

#include "GridHarvester.h"

namespace Cubrel {

/// The output vertices of a cell in the order that a hexahedral mesh wants them; nothing unless the
/// cell is a sound hexahedron.
std::optional<std::array<VertexHandle, 8>> GridHarvester::outputCorners(CellHandle c) const {
    constexpr int soundHexahedron = -48;  // 48 darts, none of them anti
    if (cellDartTypeDifferences[c] != soundHexahedron) return {};

    std::array<VertexHandle, 8> at;
    const auto vertices = intermediateHexMesh.cell_vertices(c);
    for (std::size_t i = 0; i < localUVs[c].size(); ++i)
        if (const LocalUV uv = localUVs[c][i])
            at[*uv] = outputVertices[equivalenceClassIds[vertices[i]]];

    for (VertexHandle v : at)
        if (!v.is_valid() || std::ranges::count(at, v) > 1) return {};
    return {
        {at[0b001], at[0b101], at[0b111], at[0b011], at[0b000], at[0b010], at[0b110], at[0b100]}};
}

}  // namespace Cubrel
