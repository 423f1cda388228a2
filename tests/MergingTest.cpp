// Which H-vertices become one output vertex, and where that goes.

#include "support/Indices.h"
#include "support/OpenHarvester.h"
#include "support/Results.h"

namespace Cubrel::Test {
namespace {

/// The position of the class that the H-vertices at these points form.
Position merged(const Tets& tets, const std::vector<Position>& members,
                bool keepOnBoundary = true) {
    OpenHarvester h(tets);
    h.runUpToLinks();
    const V first = h.hexVertexAt(members[0]);
    for (const Position& p : members) h.joinEquivalenceClasses(first, h.hexVertexAt(p));
    return h.getMergePosition(first.idx(), keepOnBoundary);
}

TEST(EquivalenceClasses, TheLargerAbsorbsTheSmallerAndTheFirstWinsATie) {
    OpenHarvester h(cornerTet(2));
    h.runUpToLinks();
    for (auto [a, b] : {std::pair(1, 0), {4, 3}, {2, 3}, {0, 1}, {0, 2}})
        h.joinEquivalenceClasses(V(a), V(b));
    EXPECT_EQ(h.equivalenceClasses[4], (Indices{4, 3, 2, 1, 0}));
    EXPECT_EQ(resultOf(h).points.size(), 6u);
}

TEST(EquivalenceClasses, AFlatTetKeepsOneVertexPerGridPoint) {
    const std::pair<std::array<Vec3d, 4>, std::size_t> cases[]{
        {{{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}}, 25},  // faces and diagonals overlap
        {{{{0, 0, 0}, {6, 0, 0}, {0, 6, 0}, {1, 1, 0}}}, 28},  // a corner inside a face
        {{{{0, 5, 0}, {0, 0, 0}, {0, 9, 0}, {0, 5, 0}}}, 10},  // all on one line
    };
    for (const auto& [chart, gridPoints] : cases) {
        Tets tets = cornerTet(1);
        tets.cells[0].chart = chart;
        for (unsigned seed = 0; seed < 10; ++seed) {
            OpenHarvester h(scrambled(tets, seed));
            h.extract();
            EXPECT_GT(h.intermediateHexMesh.n_vertices(), gridPoints);
            EXPECT_EQ(resultOf(h).points.size(), gridPoints);
        }
    }
}

TEST(EquivalenceClasses, AFlatTetJoinsNothingThatIsOffItsGrid) {
    // A flat tet touches two solid ones in an edge each, and folds those edges onto each other.
    for (double shift : {0.0, 0.25}) {
        Tets tets = selfCharted({{0, 0, 0},
                                 {2, 0, 0},
                                 {0, 1, 0},
                                 {0, 0, 1},
                                 {0, 0, 5},
                                 {2, 0, 5},
                                 {0, 1, 5},
                                 {0, 0, 6}},
                                {{0, 1, 2, 3}, {4, 5, 6, 7}});
        const Vec3d from(shift, 0, 0), to(2 + shift, 0, 0);
        tets.cells.push_back({{0, 1, 4, 5}, {from, to, from, to}});
        OpenHarvester h(tets);
        h.runUpToLinks();
        for (double x : {0, 1}) {
            const V low = h.hexVertexAt({x, 0, 0});
            h.degeneracyEquivalenceClassJoin(low);
            EXPECT_EQ(h.equivalenceClasses[low.idx()].size() != 1, shift == 0);
        }
    }
}

TEST(EquivalenceClasses, OppositeFacesJoinCornerToCorner) {
    // Glue two separate cubes along one face each.
    OpenHarvester h(tetrahedralize(cubesAt({{0, 0, 0}, {2, 0, 0}}), {}));
    h.extract();
    Dart* here = h.halffacePrimaryDarts[h.intermediateHexMesh.cell_halffaces(C(0))[0]][0];
    Dart* there = h.halffacePrimaryDarts[h.intermediateHexMesh.cell_halffaces(C(1))[0]][0];
    here->connectAlpha<3>(there->getAlpha<1>());
    h.mergeVerticesOfOppositeFaces();
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(h.equivalenceClasses[here->getVertex().idx()],
                  (Indices{here->getVertex().idx(), there->getVertex().idx()}));
        here = here->getAlpha<0>()->getAlpha<1>();
        there = there->getAlpha<1>()->getAlpha<0>();
    }
}

TEST(MergePosition, IsTheMeanUnlessTheClassIsToStayOnTheBoundary) {
    const Tets tet = cornerTet(8);
    EXPECT_EQ(merged(tet, {{1, 1, 1}, {1, 2, 1}}), Vec3d(1, 1.5, 1));
    EXPECT_EQ(merged(tet, {{1, 1, 1}, {1, 2, 0}}, false), Vec3d(1, 1.5, 0.5));
    EXPECT_EQ(merged(tet, {{1, 1, 1}, {1, 2, 0}}), Vec3d(1, 2, 0));
    // The member on a boundary edge fits both its planes, whichever member is listed first.
    EXPECT_EQ(merged(tet, {{1, 0, 0}, {1, 2, 0}, {1, 0, 2}}), Vec3d(1, 0, 0));
    EXPECT_EQ(merged(tet, {{1, 2, 0}, {1, 0, 2}, {1, 0, 0}}), Vec3d(1, 0, 0));
    // Members in one plane tie, and the last has moved into the gap left by the inner one.
    EXPECT_EQ(merged(tet, {{1, 1, 1}, {1, 2, 0}, {2, 1, 0}}), Vec3d(2, 1, 0));
}

TEST(MergePosition, PicksTheCornerInAnyUnitOfLength) {
    for (double unit : {0x1p-10, 1.0, 0x1p20}) {
        Tets tet = cornerTet(8);
        for (Vec3d& p : tet.points) p = p * unit;
        EXPECT_EQ(merged(tet, {{unit, 0, 0}, {0, 0, 0}, {0, unit, 0}}), Vec3d());
        // Each is off the other's plane. The errors are 8 and 2 square units, however large.
        EXPECT_EQ(merged(tet, {{0, unit, 4 * unit}, {2 * unit, unit, 0}}),
                  Vec3d(2 * unit, unit, 0));
    }
}

TEST(MergePosition, HasAMeanEvenWhereTheSumOverflows) {
    Tets tet = cornerTet(1);
    for (Vec3d& p : tet.points) p[2] += 1.5e308;
    EXPECT_EQ(merged(tet, {{1, 0, 1.5e308}, {0, 1, 1.5e308}}, false), Vec3d(0.5, 0.5, 1.5e308));
}

TEST(MergePosition, IsTheFirstMemberWhenNoErrorIsANumber) {
    Tets tet = cornerTet(1);
    for (Vec3d& p : tet.points) p = p * 1e200;
    EXPECT_EQ(merged(tet, {{1e200, 0, 0}, {0, 0, 0}}), Vec3d(1e200, 0, 0));
}

TEST(MergePosition, UsesTheOuterSidesOfTheBoundaryFaces) {
    OpenHarvester h(cornerTet(4));
    h.extractHVertices();
    const auto facesAt = [&](const Position& p) {
        return indices(h.getBoundaryHalffacesOfHexVertex(h.hexVertexAt(p)));
    };
    EXPECT_EQ(facesAt({0, 0, 0}), (Indices{1, 3, 5}));
    EXPECT_EQ(facesAt({1, 0, 0}), (Indices{1, 5}));
    EXPECT_EQ(facesAt({1, 1, 0}), (Indices{1}));
    EXPECT_EQ(facesAt({1, 1, 1}), Indices());
    EXPECT_EQ(h.getNormal(HalfFaceHandle(1)), Vec3d(0, 0, -1));
    EXPECT_EQ(h.getArea(HalfFaceHandle(1)), 16);
}

}  // namespace
}  // namespace Cubrel::Test
