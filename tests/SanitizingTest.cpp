// Charts, transitions, singular edges and the sanitizing built on them.

#include <map>
#include <numbers>

#include "support/OpenHarvester.h"

namespace Cubrel::Test {
namespace {

/// Two tets that share halffaces 6 and 7, with the second chart mapped by g.
Tets twoCharts(const GridIsomorphism& g) {
    // Cell 0 keeps its chart and only cell 1 is mapped, so the transition through halfface 6 is g
    // with its translation rounded, and the one through halfface 7 its inverse. Charts list
    // parameters in the order of the cell's vertices.
    Tets tets = selfCharted({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {2, 2, 2}},
                            {{0, 1, 2, 3}, {1, 2, 3, 4}});
    for (Vec3d& p : tets.cells[1].chart) p = g.transform_point(p);
    return tets;
}

/// Whether the two charts of every inner face agree exactly under its transition.
bool chartsAgree(OpenHarvester& h) {
    for (HF hf : h.inputMesh.halffaces()) {
        if (h.inputMesh.is_boundary(h.inputMesh.face_handle(hf))) continue;
        for (V v : h.inputMesh.get_halfface_vertices(hf)) {
            // Fetched again for each vertex, because doTransition overwrites both c and p with the
            // neighbouring cell and the parameter in its chart. Looping over halffaces tests each
            // inner face in both directions.
            C c = h.inputMesh.incident_cell(hf);
            Parameter p = h.parameter(c, v);
            h.doTransition(hf, c, p);
            if (p != h.parameter(c, v)) return false;
        }
    }
    return true;
}

TEST(Charts, MapBetweenChartAndSpace) {
    Tets tets = cornerTet(1);
    // Moves the points but not the chart, which gives a known map: the parameter (1, 2, 3) lands
    // on (5 + 2 * 2, 3 + 1, 3 * 1) = (9, 4, 3).
    for (Vec3d& p : tets.points) p = Vec3d(5 + 2 * p[1], p[2] + p[0], 3 * p[0]);
    const OpenHarvester h(tets);
    EXPECT_LT((h.getPosition({1, 2, 3}, C(0)) - Vec3d(9, 4, 3)).length(), 1e-12);
    EXPECT_LT((h.getParameter({9, 4, 3}, C(0)) - Vec3d(1, 2, 3)).length(), 1e-12);
    EXPECT_EQ(h.getParameters(HF(6), h.halfedge(3, 2)), h.getParameters(C(0), {V(3), V(2), V(1)}));

    // A triangle fixes just two axes; the third goes to the unit normal. Here the axes map to (0,
    // 4, 0), (0, 0, 4) and (1, 0, 0), so (1, 2, 3) gives (3, 4, 8).
    const auto triangle = GridHarvester::getInverseParametrizationMatrix(
        {0, 0, 0}, {0, 4, 0}, {0, 0, 4}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(triangle.transform_point(Vec3d(1, 2, 3)), Vec3d(3, 4, 8));
    // The frame starts at the first point, with x along the first edge, y across it within the
    // triangle and z along the normal: (1, 1, 1) + 1 * (0, 1, 0) + 2 * (0, 0, 1) + 3 * (1, 0, 0) =
    // (4, 2, 3).
    const auto frame = GridHarvester::transitionFrame({1, 1, 1}, {1, 3, 1}, {1, 9, 2});
    EXPECT_EQ(frame.transform_point(Vec3d(1, 2, 3)), Vec3d(4, 2, 3));
}

TEST(Charts, AreWrittenAsTheyStand) {
    OpenHarvester h(cornerTet(1));
    // Changes the chart after construction, so the file must hold the current values and not those
    // that were passed in.
    h.parameter(C(0), V(3))[2] = 7;
    const TemporaryFolder folder;
    ASSERT_TRUE(h.writeToFile(folder / "tets"));
    EXPECT_EQ(GridHarvester(folder / "tets").getParameters(C(0))[3], Vec3d(0, 0, 7));
    EXPECT_FALSE(h.writeToFile(folder / "nowhere/tets"));
}

TEST(Transitions, RecoverEveryRotationDespiteNoise) {
    for (int code = 0; code < 24; ++code) {
        OpenHarvester h(twoCharts({code, {3.01, -2.5, 0}}));
        // Translations round to whole numbers, with halves going away from zero: 3.01 becomes 3
        // and -2.5 becomes -3.
        const Transition expected(code, {3, -3, 0});
        EXPECT_EQ(h.getTransitionFunction(HF(6)), expected);
        EXPECT_EQ(h.getTransitionFunction(HF(7)), expected.inverted());
        EXPECT_EQ(h.getTransitionFunction(HF(0)), GridHarvester::identity);
        EXPECT_EQ(h.getTransitionFunction(C(0), C(1), V(2)), expected);
        // Vertex 0 is not in cell 1, so no transition around it leads there and the identity comes
        // back.
        EXPECT_EQ(h.getTransitionFunction(C(0), C(1), V(0)), GridHarvester::identity);
        EXPECT_EQ(h.getTransitionFunction(C(0), C(1), h.edge(1, 2)), expected);
        EXPECT_EQ(h.getTransitionFunction(C(1), C(0), h.edge(1, 2)), expected.inverted());

        C c(0);
        Direction d = Y;
        std::vector<Parameter> chart;
        h.doTransition(HF(6), c, d, chart);
        EXPECT_EQ(d, Y.transformed(expected));
        EXPECT_EQ(chart, h.getParameters(C(1)));
    }
}

TEST(Transitions, BreakTiesByTheOrderOfTheRotations) {
    // The shared face lies along X in one chart and along Y in the other: codes 8 to 11 all fit.
    Tets tets = twoCharts(GridHarvester::identity);
    // The shared vertices 1, 2 and 3 are entries 1 to 3 of cell 0 but entries 0 to 2 of cell 1,
    // hence the offset. On a line they leave the turn about that line open.
    for (int i = 0; i < 3; ++i) {
        tets.cells[0].chart[i + 1] = Vec3d(i, 0, 0);
        tets.cells[1].chart[i] = Vec3d(0, i, 0);
    }
    OpenHarvester h(tets);
    // Of the four codes that fit, 10 stands first in the order listed below, ahead of 11, 8 and 9.
    EXPECT_EQ(h.getTransitionFunction(HF(6)).getRotation(), RestrictedRotation(10));
    EXPECT_TRUE(h.isFaceDegenerate(HF(7)));
    EXPECT_TRUE(h.isCellDegenerate(C(0)));

    int next = 0;
    for (int code :
         {0, 1, 3, 2, 4, 5, 6, 7, 10, 14, 16, 20, 11, 15, 21, 17, 8, 13, 22, 19, 9, 12, 18, 23})
        EXPECT_EQ(h.rotations.at(next++), GridIsomorphism(code, {}));
}

TEST(Transitions, OfACollapsedFaceAreNotChosenByNoise) {
    // The face lies along X, off the grid lines. A half turn about it would fit the noise best.
    Tets tets = twoCharts(GridHarvester::identity);
    for (int i = 0; i < 3; ++i) {
        // The square keeps the noisy points off a common line. At i = 2 the charts hold y = 0.5 +
        // 4e-10 and 0.5 - 4e-10, which the half turn y to 1 - y matches while the identity is
        // 8e-10 off. Its translation is whole as well, so only the tiny size of the noise speaks
        // against it.
        const Vec3d onLine(i, 0.5, 0.5), noise(1e-10 * i, 1e-10 * i * i, 0);
        tets.cells[0].chart[i + 1] = onLine + noise;
        tets.cells[1].chart[i] = onLine - noise;
    }
    EXPECT_EQ(OpenHarvester(tets).getTransitionFunction(HF(6)), GridHarvester::identity);
}

TEST(Transitions, OfATinyFaceAreTheTrueOnes) {
    // Every rotation about the centre of a grid cube leaves a whole translation.
    for (double size : {1e-4, 1e-6, 1e-8}) {
        for (int code = 0; code < 24; ++code) {
            const GridIsomorphism g(code, {3, -2, 0});
            Tets tets = twoCharts(GridHarvester::identity);
            // Shrinks both charts about the cube centre. The translation thus cannot rule out a
            // wrong rotation, and the shape of the face has to decide, even with edges of about
            // 1e-8.
            for (auto& cell : tets.cells)
                for (Vec3d& p : cell.chart) p = Vec3d(0.5, 0.5, 0.5) + p * size;
            // The extra shift of 1e-10 is the same for all vertices, so the charts disagree
            // slightly while the face keeps its shape.
            for (Vec3d& p : tets.cells[1].chart) p = g.transform_point(p + Vec3d(1e-10, 0, 0));
            OpenHarvester h(tets);
            h.sanitizeParametrization(true, false);
            EXPECT_EQ(h.getTransitionFunction(HF(6)), g) << size;
        }
    }
}

TEST(Singularities, AreTheHubOfAStarAndTheCreasesOfItsBoundary) {
    for (int valence : {3, 4, 5}) {
        OpenHarvester h(scrambled(tetrahedralize(star(valence), {2, 1, 0.1}), 1));
        h.calculateValences();
        // Counts singular edges by boundary flag and valence. Comparing whole maps also catches an
        // edge of an unexpected kind.
        std::map<std::pair<bool, int>, int> singular;
        for (EdgeHandle e : h.inputMesh.edges())
            if (h.isSingularEdge(e)) ++singular[{h.inputMesh.is_boundary(e), h.edgeValence(e)}];

        // Each block has two creases at the top, two at the bottom and one at its tip.
        std::map<std::pair<bool, int>, int> expected{{{true, 1}, 5 * valence}};
        // Four blocks around an inner edge are regular, so the hub drops out. For three blocks the
        // result is 15 creases and one inner edge of valence 3.
        if (valence != 4) expected[{false, valence}] = 1;
        EXPECT_EQ(singular, expected);
    }
}

TEST(Singularities, CountFlippedAnglesNegatively) {
    Tets tets = cornerTet(1);
    // Exchanging two vertices mirrors the chart. The angle itself stays a quarter turn, but it
    // enters the valence with a minus sign.
    std::swap(tets.cells[0].chart[2], tets.cells[0].chart[3]);
    OpenHarvester h(tets);
    EXPECT_DOUBLE_EQ(h.parametrizationAngle(HF(0), HF(4), h.halfedge(0, 1)), std::numbers::pi / 2);
    EXPECT_EQ(h.edgeValence(h.edge(0, 1)), -1);
}

TEST(Singularities, IncludeEveryEdgeWithSeveralFans) {
    // Around the edge from 0 to 1: a closed fan of three tets, and a second one, open or closed.
    const std::vector<Vec3d> points{{0, 0, 0},   {0, 0, 1}, {1, 0, 0},  {-1, 1, 0},
                                    {-1, -1, 0}, {2, 0, 0}, {-2, 2, 0}, {-2, -2, 0}};
    std::vector<std::array<int, 4>> cells{{0, 2, 3, 1}, {0, 3, 4, 1}, {0, 4, 2, 1}};
    EXPECT_FALSE(OpenHarvester(selfCharted(points, cells)).isSingularEdge(EdgeHandle(4)));
    // The cells accumulate, so the second fan has one, two and then three tets, the last closing
    // it. It shares the edge with the first fan but no face.
    for (std::array cell : {std::array{0, 5, 6, 1}, {0, 6, 7, 1}, {0, 7, 5, 1}}) {
        cells.push_back(cell);
        OpenHarvester h(selfCharted(points, cells));
        ASSERT_EQ(h.edge(0, 1), EdgeHandle(4));
        EXPECT_TRUE(h.isSingularEdge(h.edge(0, 1)));
        // No chain of faces around the edge joins cells of different fans, so the request must
        // abort. The check runs in a child process, and the loop goes on afterwards.
        EXPECT_DEATH(h.getTransitionFunction(C(0), C(3), h.edge(0, 1)), "false");
    }
}

TEST(Singularities, IncludeEdgesWithAShiftAroundThemOrAnElementWithoutSize) {
    const Tets fan = selfCharted({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {-1, 1, 0}, {-1, -1, 0}},
                                 {{0, 2, 3, 1}, {0, 3, 4, 1}, {0, 4, 2, 1}});
    const auto hubIsSingular = [](const Tets& tets) {
        OpenHarvester h(tets);
        h.calculateValences();
        return h.isSingularEdge(h.edge(0, 1));
    };
    // The plain fan must be regular first, so that each change below is by itself what makes the
    // hub singular.
    EXPECT_FALSE(hubIsSingular(fan));

    Tets screw = fan;  // the steps of 0.4, 0.4 and -0.8 along the hub round to 0, 0 and -1
    // Going once around the hub then composes to a shift by one along it, although the rotations
    // cancel and the angles still add up to a full turn.
    for (int c = 0; c < 3; ++c)
        for (Vec3d& p : screw.cells[c].chart) p[2] += 0.4 * c;
    EXPECT_TRUE(hubIsSingular(screw));

    Tets flatFace = fan;  // vertex 3 lies on the hub
    // Vertex 3 is entry 2 of cell 0 and entry 1 of cell 1. Both are set, so the charts still agree
    // and the face between them collapses to a segment.
    flatFace.cells[0].chart[2] = flatFace.cells[1].chart[1] = Vec3d(0, 0, 0.5);
    EXPECT_TRUE(hubIsSingular(flatFace));

    // The two boundary faces of this flat tet meet at the hub without a crease.
    EXPECT_TRUE(
        hubIsSingular(selfCharted({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}}, {{0, 2, 3, 1}})));
}

TEST(Sanitizing, LeavesTheCellTypesOfTheChartsThatItMade) {
    Tets tets = cornerTet(4);
    // The last vertex lies 1e-9 below the plane of the other three, which turns the tet inside
    // out. Sanitizing moves it into that plane, and the cell type must then describe the new
    // chart, not the one already asked about.
    tets.cells[0].chart[3] = Vec3d(1.5, 1.5, -1e-9);
    OpenHarvester h(tets);
    EXPECT_TRUE(h.isCellFlipped(C(0)));
    h.sanitizeParametrization(true, false);
    EXPECT_TRUE(h.isCellDegenerate(C(0)));
}

TEST(Sanitizing, MakesNoisyChartsAgreeExactly) {
    OpenHarvester h(scrambled(tetrahedralize(nestedCubes(), {3, 2, 0.1}), 1, 1e-8));
    // Establishes that the noise really breaks the exact comparison, without which the check after
    // sanitizing would show nothing.
    EXPECT_FALSE(chartsAgree(h));
    h.sanitizeParametrization(true, false);
    EXPECT_TRUE(chartsAgree(h));
}

TEST(Sanitizing, TruncatesAndSnapsWithinItsThresholds) {
    const auto sanitized = [](const Vec3d& second, bool roundToIntegers = false) {
        Tets tets = cornerTet(4);
        tets.cells[0].chart[1] = second;
        OpenHarvester h(tets);
        h.sanitizeParametrization(true, roundToIntegers);
        return h.parameter(C(0), V(1));
    };
    // Low bits are cut towards zero: 0.3 loses about 4.5e-14 and 0.1 about 9.1e-14, and both
    // results are multiples of 2^-42. The value 4.5 is one already.
    EXPECT_EQ(sanitized({4.5, 0.3, 0.1}), Vec3d(4.5, 0.2999999999999545, 0.09999999999990905));
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    EXPECT_EQ(sanitized({2.5, -2.5, 0.3}, true), Vec3d(3, -3, 0));
    // The corner is singular: 2^-14 is within 1e-4 and 2^-13 is not.
    EXPECT_EQ(sanitized({4, 0x1p-14, 0}), Vec3d(4, 0, 0));
    // 2^-13 is about 1.2e-4. The looser limit applies near a whole point such as (4, 0, 0); in the
    // last case 4.5 is far from one, so 2^-19, though well below 1e-4, stays.
    EXPECT_EQ(sanitized({4, 0x1p-13, 0}), Vec3d(4, 0x1p-13, 0));
    // Its faces are boundary: 2^-20 is within 1e-6 and 2^-19 is not.
    EXPECT_EQ(sanitized({4.5, 0x1p-20, 0x1p-19}), Vec3d(4.5, 0, 0x1p-19));
}

TEST(Sanitizing, AllWorkersPropagateAVertexToEveryCell) {
    for (int worker = 0; worker < 3; ++worker) {
        OpenHarvester h(scrambled(tetrahedralize(cubesAt({{0, 0, 0}}), {}), 1));
        // Finds the first inner vertex. The search has no upper bound and relies on the mesh
        // having one.
        V centre(0);
        while (h.inputMesh.is_boundary(centre)) centre = V(centre.idx() + 1);
        const auto around = h.inputMesh.vertex_cells(centre);
        const Parameter moved = h.parameter(around[0], centre) + Vec3d(0.25, 0, 0.125);
        // The transitions must be taken from the charts while they still agree. Up to here the
        // moved parameter has only been computed, not stored, which is why the next check expects
        // false.
        h.extractTransitionFunctions();
        EXPECT_FALSE(h.isFixPoint(moved, around[0], centre));

        // The two recursive workers keep opposite books: one starts with all cells around the
        // vertex still to visit, the other with none visited.
        std::set<C> unvisited(around.begin(), around.end()), visited;
        if (worker == 0) h.propagateVertexParameter(moved, centre, around[0]);
        if (worker == 1) h.propagateVertexParameterRecursive2(moved, centre, around[0], unvisited);
        if (worker == 2) h.propagateVertexParameterRecursive(moved, centre, around[0], visited);
        EXPECT_TRUE(chartsAgree(h));
        EXPECT_TRUE(h.isFixPoint(moved, around[0], centre));
    }
}

TEST(Perturbation, MovesVerticesOnlyWhereTheHexMeshAllows) {
    for (double keepBoundary : {0, 1}) {
        const Tets tets = tetrahedralize(star(3), {4, 2});
        OpenHarvester h(tets);
        h.calculateValences();
        h.randomizeParametrization(0.25, keepBoundary);

        int movedOnHub = 0, movedOnBoundary = 0, movedInside = 0;
        for (C c : h.inputMesh.cells()) {
            for (int k = 0; k < 4; ++k) {
                const V v(tets.cells[c.idx()].vertices[k]);
                const Parameter before = tets.cells[c.idx()].chart[k], after = h.parameter(c, v);
                if (before == after) continue;
                // Hub vertices are recognized by their original chart, where x and y are both
                // zero. One on the boundary is counted there and not as a hub vertex.
                const bool onHub = before[0] == 0 && before[1] == 0;
                ++(h.inputMesh.is_boundary(v) ? movedOnBoundary : onHub ? movedOnHub : movedInside);
                for (int i = 0; i < 3; ++i) {
                    // A held coordinate has tolerance 0 and must not change at all. The hub point
                    // (0, 0, 2) may move only along z, whereas (0, 2, 0) on the bottom is held in
                    // z but may move in x, since x = 0 is no outer side.
                    const bool isHeld = before[i] == 4 || (before[i] == 0 && (onHub || i == 2));
                    EXPECT_NEAR(after[i], before[i], isHeld ? 0 : 0.5);
                }
            }
        }
        // The product is positive only if both counts are, which rules out a test that passes
        // because nothing moved.
        EXPECT_GT(movedInside * movedOnHub, 0);
        EXPECT_EQ(movedOnBoundary > 0, keepBoundary == 0);
    }
}

}  // namespace
}  // namespace Cubrel::Test
