/*
 * Extracts hex meshes from generated tet meshes whose hexahedra are known in advance. A set of
 * blocks is cut into tets with charts by tetrahedralize(), usually disturbed by scrambled(), and
 * extracted; the result is compared with the same blocks after subdivide(). KnownMesh runs each
 * shape with each kind of chart, while the other tests aim at single difficulties such as folds,
 * noise, thin layers or extreme coordinates. For charts that are broken on purpose, only the
 * usability of the result is checked.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <random>

#include "Cubrel.h"
#include "support/OpenHarvester.h"
#include "support/Results.h"

namespace Cubrel::Test {
namespace {

const Hexes unitCube = cubesAt({{0, 0, 0}});

Hexes extracted(const Tets& tets) {
    OpenHarvester harvester(tets);
    harvester.extract();
    return resultOf(harvester);
}

struct Shape {
    const char* name;
    Hexes blocks;
    double tolerance;  // tets only approximate a block that is no parallelepiped
};

struct Charts {
    const char* name;
    Recipe recipe;
    double noise = 0;
    // These do not influence the recipe. They say what it is expected to produce, and the test
    // checks them against the tets, so a changed recipe cannot quietly stop covering flips or flat
    // tets.
    bool hasFlipped = false, hasDegenerate = false;
};

const Shape shapes[]{
    {"Concave", cubesAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 1e-7},
    {"Valence3", star(3), 1e-7},
    {"Valence5", star(5), 1e-7},
    {"Ring", ring(0), 0.1},
    {"TwistedRing", ring(1), 0.1},
    {"MeetingSingularities", nestedCubes(), 0.3},
    {"Touching", cubesAt({{0, 0, 0}, {1, 1, 0}, {2, 2, 1}}), 1e-7},
};

// A recipe starts with the hexahedra and the cubes of tets per side. With 6 and 2, a cube of tets
// spans 3 grid steps and is not jittered, so its corners lie on grid points; with 5 and 2 it spans
// 2.5.
const Charts charts[]{
    {"ManyTetsPerHex", {1, 3, 0.1}},
    {"ManyHexesPerTet", {5, 2, 0.1}},
    {"OnTetElements", {6, 2}},
    {"SolverNoise", {4, 2}, 1e-9},
    {"Flipped", {3, 3, 0.5}, 0, true},
    {"Degenerate", {3, 3, 0.02, 1}, 0, false, true},
    {"FlippedAndDegenerate", {4, 3, 0.6, 0.5}, 0, true, true},
};

class KnownMesh : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(KnownMesh, GivesItsHexahedra) {
    const Shape& shape = shapes[std::get<0>(GetParam())];
    const Charts& kind = charts[std::get<1>(GetParam())];
    const Hexes expected = subdivide(shape.blocks, kind.recipe.hexesPerSide);
    const Tets tets = tetrahedralize(shape.blocks, kind.recipe);

    // The plain tets come first, so a failure of the second input alone points to the scrambling
    // or its noise.
    for (const Tets& input : {tets, scrambled(tets, 1, kind.noise)}) {
        OpenHarvester harvester(input);
        harvester.extract();
        EXPECT_TRUE(harvester.linksAreValid());
        const Hexes result = resultOf(harvester);
        EXPECT_TRUE(isSameMesh(result, expected, shape.tolerance));
        // The most crumpled of these charts leave a stray vertex that no cell uses.
        if (!kind.hasFlipped || !kind.hasDegenerate) {
            EXPECT_EQ(result.points.size(), expected.points.size());
        }

        const auto cells = harvester.inputMesh.cells();
        EXPECT_EQ(std::ranges::any_of(cells, [&](C c) { return harvester.isCellFlipped(c); }),
                  kind.hasFlipped);
        EXPECT_EQ(std::ranges::any_of(cells, [&](C c) { return harvester.isCellDegenerate(c); }),
                  kind.hasDegenerate);
    }
}

INSTANTIATE_TEST_SUITE_P(, KnownMesh,
                         testing::Combine(testing::Range<int>(0, std::size(shapes)),
                                          testing::Range<int>(0, std::size(charts))),
                         [](const auto& test) {
                             // The names become part of the test name, so they have to be unique
                             // within their table and may contain no spaces or punctuation.
                             return std::string(shapes[std::get<0>(test.param)].name) + '_' +
                                    charts[std::get<1>(test.param)].name;
                         });

/// The vertices that the one-call entry writes, counted by how many sides of the unit cube hold
/// them.
std::array<int, 4> verticesBySides(const Tets& tets) {
    const TemporaryFolder folder;
    EXPECT_TRUE(extractHexMesh(folder.write("in", tets.text()), folder / "out"));
    std::ifstream file(folder / "out");
    std::string word;
    int count = 0;
    // Skips the three words in front of the count, the last of which is the heading of the vertex
    // section. If reading fails, the count is 0 and the result is all zeros, which no caller
    // expects.
    file >> word >> word >> word >> count;

    // The three answers are added up as 0 or 1, so the index is 0 inside the cube, 1 within a
    // side, 2 on an edge and 3 at a corner.
    const auto isOnSide = [](double x) { return std::abs(x) < 1e-9 || std::abs(x - 1) < 1e-9; };
    std::array<int, 4> counts{};
    for (double x, y, z; count > 0 && file >> x >> y >> z; --count)
        ++counts[isOnSide(x) + isOnSide(y) + isOnSide(z)];
    return counts;
}

TEST(Extraction, MergesFoldedGridPointsAndKeepsThemOnTheSurface) {
    // These folds are deep enough that some H-vertices are joined by nothing but an alpha0 link.
    for (unsigned seed : {1, 4, 7}) {
        Recipe recipe{.hexesPerSide = 4,
                      .cubesPerSide = 2,
                      .jitter = 0.8,
                      .seed = seed,
                      .inChartsAlone = true};
        // Four hexahedra per side have 5 * 5 * 5 = 125 grid points: 27 inside, 54 within the
        // sides, 36 on the edges and 8 corners. A grid point that was found twice and not merged
        // would raise one of these numbers.
        EXPECT_EQ(verticesBySides(scrambled(tetrahedralize(unitCube, recipe), seed)),
                  (std::array{3 * 3 * 3, 6 * 3 * 3, 12 * 3, 8}));

        recipe.step = 1;  // flattened too, which may leave unused vertices inside
        const auto counts = verticesBySides(scrambled(tetrahedralize(unitCube, recipe), seed));
        EXPECT_THAT(counts, testing::ElementsAre(testing::Ge(3 * 3 * 3), 6 * 3 * 3, 12 * 3, 8));
    }
}

TEST(Extraction, LosesNothingToNoiseOnCollapsedFaces) {
    const Hexes blocks = star(3);
    const Tets flattened = tetrahedralize(blocks, {3, 3, 0.3, 1});
    for (double noise : {1e-12, 1e-10, 1e-7})
        EXPECT_TRUE(
            isSameMesh(extracted(scrambled(flattened, 1, noise)), subdivide(blocks, 3), 1e-5))
            << noise;
}

/// A cube of 27 hexahedra whose outer tets are squeezed against its sides, in space and in the
/// charts alike. None is flipped or flat.
Tets cubeWithThinLayer(double thickness) {
    // Chart coordinates run from 0 to 3, and the tets have corners at multiples of 0.75. The
    // corner at 0.75 moves to 0.75 * thickness and the one at 2.25 to 3 - 0.75 * thickness, while
    // those at 0, 1.5 and 3 stay.
    const auto squeezed = [&](Vec3d p) {
        for (int i = 0; i < 3; ++i) {
            if (p[i] < 1) p[i] *= thickness;
            if (p[i] > 2) p[i] = 3 - (3 - p[i]) * thickness;
        }
        return p;
    };
    Tets tets = tetrahedralize(unitCube, {3, 4});
    for (auto& cell : tets.cells)
        for (int k = 0; k < 4; ++k) {
            cell.chart[k] = squeezed(cell.chart[k]);
            // Derived from the chart instead of being squeezed itself, because several tets share
            // a point and would squeeze it repeatedly. Here they all write the same position.
            tets.points[cell.vertices[k]] = cell.chart[k] / 3;
        }
    return tets;
}

TEST(Extraction, LosesNothingToNoisySeamsThroughAThinLayer) {
    for (const auto& [thickness, noise] : {std::pair{1e-7, 1e-10}, std::pair{1e-8, 1e-9}})
        for (unsigned seed = 0; seed < 4; ++seed)
            EXPECT_TRUE(isSameMesh(extracted(scrambled(cubeWithThinLayer(thickness), seed, noise)),
                                   subdivide(unitCube, 3), 1e-6))
                << thickness;
}

// There is no right answer for these, and hexahedra may be missing. What is there must be usable.
TEST(Extraction, EndsWellOnBrokenCharts) {
    std::mt19937 random(1);
    for (unsigned seed = 0; seed < 40; ++seed) {
        Tets tets = tetrahedralize(star(3), {3, 2, 0.9, 0.5, seed});
        // The seed picks the kind of damage as well, so each of the four kinds gets ten different
        // meshes.
        const int damage = seed % 4;  // the first kind is merely crumpled
        if (damage == 1)              // torn: no transition fits
            for (auto& cell : tets.cells)
                for (Vec3d& p : cell.chart) p[seed % 3] += 0.5 * static_cast<int>(random() % 3);
        if (damage == 2)  // many tets touch in only an edge or a vertex
            std::erase_if(tets.cells, [&](const auto&) { return random() % 2; });
        // A shift by a quarter is no whole number of grid steps, so these tets no longer fit their
        // neighbours by any grid transition.
        if (damage == 2)
            for (auto& cell : tets.cells)
                if (random() % 4 == 0)
                    for (Vec3d& p : cell.chart) p += Vec3d(0.25, 0.25, 0.25);
        if (damage == 3)  // no area in space
            for (Vec3d& p : tets.points) p = Vec3d(p[0], 0, 0);

        const Hexes result = extracted(scrambled(tets, seed));
        // This catches NaN coordinates too, since no comparison with NaN holds.
        for (const Vec3d& p : result.points) ASSERT_LT(p.length(), 4) << "seed " << seed;
        for (auto cell : result.cells) {
            // Sorting the copy brings equal corners together. A hexahedron that names a vertex
            // twice is degenerate and must not be returned.
            std::sort(cell.begin(), cell.end());
            ASSERT_EQ(std::adjacent_find(cell.begin(), cell.end()), cell.end()) << "seed " << seed;
        }
    }
}

TEST(Extraction, JoinsTouchingSolidsThatNoiseSetsApart) {
    const Hexes solids = cubesAt({{0, 0, 0}, {1, 1, 0}, {2, 2, 1}});
    for (unsigned seed = 0; seed < 4;
         ++seed)  // grid points inside the shared edges, or at their ends
        for (const Recipe& recipe : {Recipe{3, 2, 0.1}, Recipe{4, 2}})
            EXPECT_TRUE(isSameMesh(extracted(scrambled(tetrahedralize(solids, recipe), seed, 1e-9)),
                                   subdivide(solids, recipe.hexesPerSide), 1e-7));
}

TEST(Extraction, SnapsTheCreasesOfEverySolidThatTouches) {
    const Hexes solids = cubesAt({{0, 0, 0}, {1, 1, 0}, {2, 2, 1}});
    Tets tets = tetrahedralize(solids, {3, 2});
    // Creases miss their grid lines, and the two sides of the shared edge disagree along it too.
    const std::size_t tetsPerSolid = tets.cells.size() / solids.cells.size();
    // A corner with two or more coordinates at 0 or 3 lies on an edge of its solid. The offset
    // grows with the solid, for instance 2e-5 for the second one. The division finds the solid
    // because the tets come solid by solid, in equal numbers.
    for (std::size_t c = 0; c < tets.cells.size(); ++c)
        for (Vec3d& p : tets.cells[c].chart)
            if (std::count_if(p.data(), p.data() + 3, [](double x) { return x == 0 || x == 3; }) >
                1)
                p += Vec3d(1e-5, -1e-5, 1e-5) * (1 + c / tetsPerSolid);
    for (unsigned seed = 0; seed < 4; ++seed)
        EXPECT_TRUE(isSameMesh(extracted(scrambled(tets, seed)), subdivide(solids, 3), 1e-4));
}

TEST(Extraction, GivesUpOnAChartAtAWrongScaleBeforeFillingMemory) {
    // The failure has to be raised deliberately and early: the mesh must not hold a single vertex
    // afterwards.
    OpenHarvester harvester(cornerTet(1e5));
    EXPECT_THROW(harvester.extract(), std::bad_alloc);
    EXPECT_EQ(harvester.intermediateHexMesh.n_vertices(), 0u);
}

TEST(Extraction, WorksAtBothEndsOfThe32BitRange) {
    Tets tets = tetrahedralize(unitCube, {.hexesPerSide = 2});
    // The charts run from 0 to 2 before the shift. Afterwards two coordinates end at 2147483647,
    // the largest 32-bit integer, and the other starts at -2147483648, the smallest.
    for (auto& cell : tets.cells)
        for (Vec3d& p : cell.chart) p += Vec3d(2147483645, -2147483648.0, 2147483645);
    EXPECT_TRUE(isSameMesh(extracted(tets), subdivide(unitCube, 2), 1e-5));
}

TEST(Extraction, SkipsVerticesWithoutCellsAndFindsNoCellsInAMirrorImage) {
    Tets tets = tetrahedralize(unitCube, {.hexesPerSide = 2});
    tets.points.emplace_back(7, 7, 7);
    EXPECT_TRUE(isSameMesh(extracted(scrambled(tets, 1)), subdivide(unitCube, 2), 1e-9));

    // Mirroring turns every tet inside out in its chart. All 3 * 3 * 3 grid points are still
    // found, but no hexahedron may be built from them.
    for (auto& cell : tets.cells)
        for (Vec3d& p : cell.chart) p[0] = -p[0];
    const Hexes mirrored = extracted(tets);
    EXPECT_EQ(mirrored.points.size(), 27u);
    EXPECT_EQ(mirrored.cells.size(), 0u);
}

// Recursion around the hub would exhaust the stack, and any search along its edge would take ages.
TEST(Extraction, CopesWithAnEdgeOfHugeValence) {
    constexpr int count = 30000;
    std::vector<Vec3d> points{{0, 0, -2.5}, {0, 0, 2.5}};
    std::vector<std::array<int, 4>> cells;
    for (int i = 0; i < count; ++i) {
        // The half step keeps the points of the rim off the X and Y axes.
        const double angle = 2 * std::numbers::pi * (i + 0.5) / count;
        points.emplace_back(2.5 * std::cos(angle), 2.5 * std::sin(angle), 0);
        cells.push_back({0, 2 + i, 2 + (i + 1) % count, 1});
    }
    // Of all unit cubes, the double cone holds the eight at the origin.
    EXPECT_TRUE(isSameMesh(extracted(selfCharted(points, cells)),
                           subdivide(cubesAt({{0, 0, 0},
                                              {-1, 0, 0},
                                              {0, -1, 0},
                                              {-1, -1, 0},
                                              {0, 0, -1},
                                              {-1, 0, -1},
                                              {0, -1, -1},
                                              {-1, -1, -1}}),
                                     1),
                           1e-6));
}

TEST(Extraction, AppendsTheSameMeshEachTimeItIsAsked) {
    OpenHarvester harvester(tetrahedralize(unitCube, {2, 2, 0.5}));
    EXPECT_TRUE(resultOf(harvester).points.empty());
    harvester.extract();
    const Hexes once = resultOf(harvester);

    ForeignMesh twice;
    harvester.getHexMesh(twice, true);
    harvester.getHexMesh(twice, true);
    ASSERT_EQ(once.cells.size(), 8u);
    ASSERT_EQ(twice.hexes.cells.size(), 16u);
    // Runs over the 8 cells with 8 corners each. The second copy must refer to its own points, so
    // its indices are shifted by the number of points in the first.
    for (int i = 0; i < 64; ++i) {
        const int first = once.cells[i / 8][i % 8], second = twice.hexes.cells[8 + i / 8][i % 8];
        EXPECT_EQ(second, first + std::ssize(once.points));
        EXPECT_EQ(twice.hexes.points[second], once.points[first]);
    }
}

TEST(Example, IsWhatTheGeneratorMakes) {
    std::ostringstream stored;
    stored << std::ifstream(CUBREL_EXAMPLE).rdbuf();
    // Compared as a boolean, so that a difference does not print both meshes in full.
    EXPECT_TRUE(stored.str() == exampleBall().text()) << "see tests/support/WriteExample.cpp";
}

TEST(Extraction, RunsOnAnEmptyMeshAfterAFailedRead) {
    // The folder is a temporary that is gone after this statement, so the constructor has to
    // finish reading the file. The text is cut after 40 characters to make that fail.
    GridHarvester harvester(TemporaryFolder().write("cut", cornerTet(4).text().substr(0, 40)));
    EXPECT_FALSE(harvester.readSucceeded());
    harvester.extract();
    EXPECT_TRUE(resultOf(harvester).points.empty());
}

}  // namespace
}  // namespace Cubrel::Test
