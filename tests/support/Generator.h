#pragma once

// Parametrized tet meshes whose hex mesh is known from geometry.
//
// A shape is a few hexahedral blocks. Each is cut into tets and charted as the cube [0, n]^3, so
// the right answer is each block cut into n^3 hexahedra, wherever the tet vertices lie.

#include <array>
#include <string>
#include <vector>

#include "mesh/VectorT.h"

namespace Cubrel::Test {

/// Corner i of a cell lies at (i / 4, i / 2 % 2, i % 2) of its right-handed axes.
struct Hexes {
    std::vector<Vec3d> points;
    std::vector<std::array<int, 8>> cells;
};

struct Tets {
    struct Cell {
        std::array<int, 4> vertices;
        std::array<Vec3d, 4> chart;
    };
    std::vector<Vec3d> points;
    std::vector<Cell> cells;

    /// As a tet mesh file.
    std::string text() const;
};

/// The corners of each side of a cell, counter-clockwise from outside.
constexpr int hexSides[6][4]{{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};

/// Unit cubes at the given grid points.
Hexes cubesAt(const std::vector<Vec3d>& origins);
/// Parallelepipeds around one edge, which is singular unless there are four.
Hexes star(int valence);
/// A solid ring whose square section turns on the way round.
Hexes ring(int quarterTurns);
/// A cube within a cube: seven blocks, with singular edges that meet in eight vertices.
Hexes nestedCubes();

struct Recipe {
    int hexesPerSide = 1;
    /// A block is cut into this many cubes per side, and each of them into twelve tets.
    int cubesPerSide = 1;
    /// How far vertices move within their block, side or edge, in those cubes. From about 0.25 on
    /// that flips tets. They move in space too, so the hexahedra stay where they are.
    double jitter = 0;
    /// Vertices go to multiples of this in the charts. A coarse step flattens tets.
    double step = 0x1p-30;
    unsigned seed = 1;
    /// Jitter and step leave the vertices where they are in space. The grid then bends, and where
    /// it folds or flattens, the H-vertices of one grid point lie apart.
    bool inChartsAlone = false;
};

Tets tetrahedralize(const Hexes& blocks, const Recipe& recipe);
Hexes subdivide(const Hexes& blocks, int hexesPerSide);

/// Renumbers vertices, tets and corners, gives each chart a grid isomorphism of its own, and adds
/// up to `noise` to every parameter.
Tets scrambled(Tets tets, unsigned seed, double noise = 0);

/// Tets whose charts equal their positions.
Tets selfCharted(const std::vector<Vec3d>& points, const std::vector<std::array<int, 4>>& cells);

/// The mesh of examples/ball.txt.
Tets exampleBall();

}  // namespace Cubrel::Test
