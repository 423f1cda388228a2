#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "GridHarvester.h"
#include "support/Generator.h"

namespace Cubrel::Test {

/// An output mesh that shares no type with the library.
struct ForeignMesh {
    struct PointT {
        PointT(double a, double b, double c) : x(a), y(b), z(c) {}
        double x, y, z;
    };
    class Vertex {
    public:
        explicit Vertex(int i) : index(i) {}
        long idx() const { return index; }

    private:
        long index;
    };

    Vertex add_vertex(const PointT& p) {
        hexes.points.emplace_back(p.x, p.y, p.z);
        return Vertex(static_cast<int>(hexes.points.size()) - 1);
    }

    void add_cell(const std::vector<Vertex>& vertices, bool) {
        auto& cell = hexes.cells.emplace_back();
        int next = 0;
        for (int corner : {0b001, 0b101, 0b111, 0b011, 0b000, 0b010, 0b110, 0b100})
            cell[corner] = static_cast<int>(vertices.at(next++).idx());
    }

    Hexes hexes;
};

inline Hexes resultOf(GridHarvester& harvester) {
    ForeignMesh mesh;
    harvester.getHexMesh(mesh, true);
    return mesh.hexes;
}

/// The oriented sides of all cells, in a form that depends on the vertex numbers alone.
inline std::vector<std::array<int, 4>> orientedSides(const Hexes& mesh) {
    std::vector<std::array<int, 4>> sides;
    for (const auto& cell : mesh.cells) {
        for (const auto& side : hexSides) {
            std::array quad{cell[side[0]], cell[side[1]], cell[side[2]], cell[side[3]]};
            std::rotate(quad.begin(), std::ranges::min_element(quad), quad.end());
            sides.push_back(quad);
        }
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

/// Whether the cells are the expected ones, the right way out and sharing the same vertices, with
/// each vertex near its place. Vertices that no cell uses do not count.
inline testing::AssertionResult isSameMesh(Hexes found, const Hexes& expected, double tolerance) {
    if (found.cells.size() != expected.cells.size())
        return testing::AssertionFailure()
               << found.cells.size() << " cells for " << expected.cells.size();

    std::vector<int> standsFor(expected.points.size(), -1);
    for (auto& cell : found.cells) {
        for (int& v : cell) {
            const Vec3d p = found.points[v];
            const auto distance = [&](const Vec3d& q) { return (p - q).sqrnorm(); };
            const auto nearest = std::ranges::min_element(expected.points, {}, distance);
            const int match = static_cast<int>(nearest - expected.points.begin());
            if (!((p - *nearest).length() <= tolerance))
                return testing::AssertionFailure()
                       << "a vertex is at " << p << ", not " << *nearest;
            if (standsFor[match] >= 0 && standsFor[match] != v)
                return testing::AssertionFailure() << "two vertices at " << p;
            standsFor[match] = std::exchange(v, match);
        }
    }
    if (orientedSides(found) != orientedSides(expected))
        return testing::AssertionFailure() << "the cells differ or are inside out";
    return testing::AssertionSuccess();
}

}  // namespace Cubrel::Test
