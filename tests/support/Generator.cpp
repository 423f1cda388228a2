/*
 * Builds test meshes in steps: weld joins blocks into a shape, tetrahedralize or subdivide cuts
 * the shape up, and scrambled hides the regular order of the tets. Both ways of cutting go through
 * Nodes, which hands out one number and one place for each lattice point, however many blocks ask
 * for it. Chance comes from seeded engines, so equal arguments give equal meshes.
 */
#include "support/Generator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>
#include <random>
#include <sstream>

#include "GridIsomorphism.h"
#include "mesh/TextWriter.h"

namespace Cubrel::Test {
namespace {

using Block = std::array<int, 8>;
using Lattice = VectorT<int, 3>;

// The bits of i are the coordinates, the highest for the first axis: 6 is 110 in binary and gives
// (1, 1, 0).
Lattice cornerAt(int i) { return {i >> 2, i >> 1 & 1, i & 1}; }
Vec3d real(const Lattice& p) { return Vec3d(p[0], p[1], p[2]); }

/// Uses only the raw engine, whose sequence is the same in every standard library.
class Random {
public:
    explicit Random(unsigned seed) : engine(seed) {}
    int below(int limit) { return static_cast<int>(engine() % limit); }
    // The engine yields 0 to 2^32 - 1, so the factor runs from -1 to just below 1.
    double within(double size) { return size * (engine() / 0x1p31 - 1); }

    template <class T>
    void shuffle(std::vector<T>& list) {
        // Each pass settles the last open place with one of the entries up to it, itself included.
        for (int i = static_cast<int>(list.size()); i > 1; --i)
            std::swap(list[i - 1], list[below(i)]);
    }

private:
    std::mt19937 engine;
};

/// Builds blocks from position(block, corner), sharing the corners that coincide.
template <class Position>
Hexes weld(int count, Position position) {
    Hexes shape;
    for (int b = 0; b < count; ++b) {
        Block& block = shape.cells.emplace_back();
        for (int i = 0; i < 8; ++i) {
            const Vec3d p = position(b, real(cornerAt(i)));
            const auto isSame = [&](const Vec3d& q) { return (p - q).length() < 1e-9; };
            // If no point is near enough, the search ends at the size of the list, which is the
            // index that the new point then gets.
            block[i] = std::ranges::find_if(shape.points, isSame) - shape.points.begin();
            if (block[i] == std::ssize(shape.points)) shape.points.push_back(p);
        }
    }
    return shape;
}

template <class Visit>
void forEachCube(int perSide, Visit visit) {
    // The last axis runs fastest: with 2 per side, i = 5 visits (1, 0, 1).
    for (int i = 0; i < perSide * perSide * perSide; ++i)
        visit(Lattice(i / perSide / perSide, i / perSide % perSide, i % perSide));
}

/// Numbers the lattice points of all blocks, and places each once for all blocks that share it.
class Nodes {
public:
    // Only a reference to the blocks is kept, so they must outlive this object.
    Nodes(const Hexes& blocks, int stepsPerSide, const Recipe& how)
        : shape(blocks), steps(stepsPerSide), recipe(how), random(how.seed) {}

    struct Node {
        int number;
        Vec3d parameter;
    };

    // Returns the point's number, the same from each block that holds it, and its parameter in the
    // chart of the block that asks.
    Node at(const Block& block, const Lattice& p) {
        // Blocks agree on a point if they describe it from the lowest corner of the vertex, edge,
        // side or block that holds it: how many steps towards which other corners.
        int origin = -1;
        for (int i = 0; i < 8; ++i) {
            const Lattice away = p - steps * cornerAt(i);
            // True for just the corners of the smallest part that holds p. With 2 steps, (1, 0, 0)
            // is less than 2 away from corners 0 and 4 alone, the ends of its edge.
            const bool holds = std::max({abs(away[0]), abs(away[1]), abs(away[2])}) < steps;
            if (holds && (origin < 0 || block[i] < block[origin])) origin = i;
        }
        std::map<int, int> axisTowards;
        // The key names corners by their numbers in the shape, not by axes, since neighbours may
        // have their axes turned against each other.
        Key key{{block[origin], 0}};
        for (int axis = 0; axis < 3; ++axis) {
            const int distance = std::abs(p[axis] - steps * cornerAt(origin)[axis]);
            if (distance == 0) continue;
            // Flipping bit 4 >> axis leads to the corner at the other end of that axis: from
            // corner 0, axis 0 leads to 4.
            key[block[origin ^ (4 >> axis)]] = distance;
            axisTowards[block[origin ^ (4 >> axis)]] = axis;
        }

        // Random numbers are drawn on the first request only; later blocks reuse the stored
        // offsets.
        const auto [entry, isNew] = placed.try_emplace(key);
        if (isNew) entry->second = place(key);
        // Starts at the origin corner and goes inwards along each axis, so downwards where that
        // corner lies at the far end.
        Vec3d parameter = real(cornerAt(origin)) * recipe.hexesPerSide;
        for (const auto& [corner, axis] : axisTowards)
            parameter[axis] += (cornerAt(origin)[axis] ? -1 : 1) * entry->second.offsets[corner];
        const Vec3d uvw = recipe.inChartsAlone ? real(p) / steps : parameter / recipe.hexesPerSide;
        // place took the number from the size of this list, so the point must be added before
        // another is placed.
        if (isNew) points.push_back(positionIn(block, uvw));
        return {entry->second.number, parameter};
    }

    std::vector<Vec3d> points;

private:
    using Key = std::map<int, int>;
    struct Placement {
        int number;
        std::map<int, double> offsets;  // in the chart, by the corner they lead to
    };

    // Moves the point only along axes on which it already lies between corners. Block corners thus
    // stay put, and points on an edge or side slide within its line or plane.
    Placement place(const Key& key) {
        Placement placement{static_cast<int>(points.size()), {}};
        for (const auto& [corner, distance] : key) {
            const double fraction =
                1.0 * distance / steps + random.within(recipe.jitter / recipe.cubesPerSide);
            // With one hexahedron per side and a step of 1, a fraction near 0.5 is rounded to 0 or
            // 1, which puts a block's centre onto its boundary.
            placement.offsets[corner] =
                std::round(fraction * recipe.hexesPerSide / recipe.step) * recipe.step;
        }
        return placement;
    }

    // Trilinear blend of the block's corners. On a side, the four corners opposite have weight 0,
    // so both blocks there give the same position.
    Vec3d positionIn(const Block& block, const Vec3d& uvw) const {
        Vec3d position;
        for (int i = 0; i < 8; ++i) {
            double weight = 1;
            for (int axis = 0; axis < 3; ++axis)
                weight *= cornerAt(i)[axis] ? uvw[axis] : 1 - uvw[axis];
            position += shape.points[block[i]] * weight;
        }
        return position;
    }

    const Hexes& shape;
    int steps;
    Recipe recipe;
    Random random;
    std::map<Key, Placement> placed;
};

}  // namespace

// Cubes that touch share points: those at (0, 0, 0) and (1, 1, 0) have an edge in common, so 14
// points instead of 16.
Hexes cubesAt(const std::vector<Vec3d>& origins) {
    return weld(origins.size(), [&](int b, const Vec3d& corner) { return origins[b] + corner; });
}

Hexes star(int valence) {
    const auto ray = [&](int i) {
        const double angle = 2 * std::numbers::pi * i / valence;
        return Vec3d(std::cos(angle), std::sin(angle), 0);
    };
    return weld(valence, [&](int b, const Vec3d& corner) {
        // The last block's second ray is ray(valence), equal to ray(0) up to rounding, which the
        // tolerance in weld absorbs.
        return ray(b) * corner[0] + ray(b + 1) * corner[1] + Vec3d(0.1, 0.2, 1) * corner[2];
    });
}

Hexes ring(int quarterTurns) {
    constexpr int count = 12;
    return weld(count, [&](int b, const Vec3d& corner) {
        const double around = 2 * std::numbers::pi * (b + corner[1]) / count;
        // After the full round the section has turned by quarterTurns times 90 degrees. That maps
        // the square onto itself, so the last block meets the first corner to corner.
        const double twist = around * quarterTurns / 4, u = corner[0] - 0.5, w = corner[2] - 0.5;
        const double radius = 3 + u * std::cos(twist) - w * std::sin(twist);
        return Vec3d(radius * std::cos(around), radius * std::sin(around),
                     u * std::sin(twist) + w * std::cos(twist));
    });
}

Hexes nestedCubes() {
    return weld(7, [](int b, const Vec3d& corner) {
        // Block 6 is the inner cube, from -1 to 1; the others stand on its sides and reach out to
        // 2.25.
        if (b == 6) return corner * 2 - Vec3d(1, 1, 1);
        const int u = static_cast<int>(corner[0]), v = static_cast<int>(corner[1]);
        // Going round a side as 0, 1, 2, 3 takes u backwards where v is 1, hence 3 - u.
        const Vec3d inner = real(cornerAt(hexSides[b][v ? 3 - u : u])) * 2 - Vec3d(1, 1, 1);
        return inner * (1 + 1.25 * corner[2]);
    });
}

Tets tetrahedralize(const Hexes& blocks, const Recipe& recipe) {
    // Two steps per cube give the cube corners even coordinates and the centres odd ones.
    Nodes nodes(blocks, 2 * recipe.cubesPerSide, recipe);
    Tets tets;
    for (const Block& block : blocks.cells) {
        forEachCube(recipe.cubesPerSide, [&](const Lattice& cube) {
            const Nodes::Node centre = nodes.at(block, 2 * cube + Lattice(1, 1, 1));
            std::array<Nodes::Node, 8> corners;
            for (int i = 0; i < 8; ++i) corners[i] = nodes.at(block, 2 * (cube + cornerAt(i)));

            for (const auto& side : hexSides) {
                // The diagonal from the lowest vertex is the one that the neighbour picks too.
                std::array quad{corners[side[0]], corners[side[1]], corners[side[2]],
                                corners[side[3]]};
                std::rotate(quad.begin(), std::ranges::min_element(quad, {}, &Nodes::Node::number),
                            quad.end());
                // Splits the side into triangles 0, 1, 2 and 0, 2, 3, each joined to the centre:
                // six sides make twelve tets.
                for (int i : {1, 2})
                    tets.cells.push_back(
                        {{centre.number, quad[0].number, quad[i].number, quad[i + 1].number},
                         {centre.parameter, quad[0].parameter, quad[i].parameter,
                          quad[i + 1].parameter}});
            }
        });
    }
    tets.points = nodes.points;
    return tets;
}

Hexes subdivide(const Hexes& blocks, int hexesPerSide) {
    // Without jitter, the lattice points stay at their regular places.
    Nodes nodes(blocks, hexesPerSide, {.hexesPerSide = hexesPerSide});
    Hexes hexes;
    for (const Block& block : blocks.cells) {
        forEachCube(hexesPerSide, [&](const Lattice& cube) {
            Block& cell = hexes.cells.emplace_back();
            for (int i = 0; i < 8; ++i) cell[i] = nodes.at(block, cube + cornerAt(i)).number;
        });
    }
    hexes.points = nodes.points;
    return hexes;
}

Tets scrambled(Tets tets, unsigned seed, double noise) {
    Random random(seed);
    std::vector<int> newNumber(tets.points.size());
    std::iota(newNumber.begin(), newNumber.end(), 0);
    random.shuffle(newNumber);
    // The copy is needed because writing in the new order would overwrite points not yet moved.
    const std::vector<Vec3d> points = tets.points;
    for (std::size_t v = 0; v < points.size(); ++v) tets.points[newNumber[v]] = points[v];

    random.shuffle(tets.cells);
    for (Tets::Cell& cell : tets.cells) {
        const int turn = random.below(3), flip = random.below(4);  // together an even permutation
        Vec3d shift;
        // Whole steps from -8 to 8, so grid points stay grid points.
        for (int i = 0; i < 3; ++i) shift[i] = random.below(17) - 8;
        const GridIsomorphism isomorphism(random.below(24), shift);

        const Tets::Cell before = cell;
        for (int k = 0; k < 4; ++k) {
            // The turn cycles three corners and the flip swaps two pairs, so orientation is kept.
            // Turn 1 with flip 2 takes corners 3, 0, 2, 1.
            const int from = (k < 3 ? (k + turn) % 3 : 3) ^ flip;
            cell.vertices[k] = newNumber[before.vertices[from]];
            cell.chart[k] = isomorphism.transform_point(before.chart[from]);
            // Drawn for each tet separately, so with noise the tets at a vertex disagree slightly.
            for (int i = 0; i < 3; ++i) cell.chart[k][i] += random.within(noise);
        }
    }
    return tets;
}

Tets selfCharted(const std::vector<Vec3d>& points, const std::vector<std::array<int, 4>>& cells) {
    Tets tets{points, {}};
    for (const auto& v : cells)
        tets.cells.push_back({v, {points[v[0]], points[v[1]], points[v[2]], points[v[3]]}});
    return tets;
}

Tets exampleBall() {
    Tets tets = tetrahedralize(
        nestedCubes(), {.hexesPerSide = 6, .cubesPerSide = 3, .jitter = 0.18, .step = 0.25});
    for (Vec3d& p : tets.points) {
        // Blow the cubic shells up, the outermost one to a sphere.
        const double shell = std::max({std::abs(p[0]), std::abs(p[1]), std::abs(p[2])}) / 2.25;
        // Shell runs from 0 at the centre to 1 on the outer cube, where only the unit direction is
        // left. The centre is skipped, as it has no direction. The charts stay as they were.
        if (shell > 0) p = p * (1 - shell) / 2.25 + p.normalized() * (shell * shell);
    }
    return scrambled(tets, 1);
}

std::string Tets::text() const {
    std::ostringstream stream;
    TextWriter out(stream);
    out.number(points.size(), '\n');
    for (const Vec3d& p : points)
        for (int i = 0; i < 3; ++i) out.number(p[i], i < 2 ? ' ' : '\n');
    out.number(cells.size(), '\n');
    for (const Cell& cell : cells) {
        for (int v : cell.vertices) out.number(v, ' ');
        for (int i = 0; i < 12; ++i) out.number(cell.chart[i / 3][i % 3], i < 11 ? ' ' : '\n');
    }
    // A failed write gives an empty text instead of part of a mesh.
    return out.finish() ? stream.str() : "";
}

}  // namespace Cubrel::Test
