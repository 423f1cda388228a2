// Darts, their links and their repair, and the cells that are read off them.

#include <functional>
#include <random>

#include "support/OpenHarvester.h"
#include "support/Results.h"

namespace Cubrel::Test {
namespace {

/// n^3 hexahedra in the unit cube, in tets that each have a chart of their own.
Tets cube(const Recipe& recipe) {
    return scrambled(tetrahedralize(cubesAt({{0, 0, 0}}), recipe), 1);
}

TEST(Darts, AreLinkedToTheirGeometricNeighbours) {
    for (const Recipe& recipe : {Recipe{4, 1}, Recipe{2, 2}, Recipe{2, 3, 0.1}}) {
        OpenHarvester h(cube(recipe));
        h.runUpToLinks();
        const int n = recipe.hexesPerSide;
        // A hexahedron has 6 faces with 4 corners each and 2 edges at each corner, which makes 48
        // darts. For n = 2 that is 48 * 8 = 384.
        EXPECT_EQ(h.getNumDarts(false), 48 * n * n * n);
        EXPECT_EQ(h.getNumDarts(true), 48 * n * n * n);
        EXPECT_TRUE(h.linksAreValid());

        int onBoundary = 0;
        for (Dart* dart : h.allDarts()) {
            onBoundary += !dart->getAlpha<3>();
            for (int link = 0; link < 4; ++link) {
                const Dart* partner = dart->getAlpha(link);
                if (!partner) continue;
                // Every chart is an affine image of the cube, so each can locate any point.
                const Frame flag = dart->getFrame().across(link), other = partner->getFrame();
                // Places a point inside the part of a hex corner that belongs to one flag. The
                // three weights differ, so swapping or flipping directions moves the point.
                // Comparing in space is needed because the two darts may live in different charts.
                const auto inCorner = [&](const Frame& f, C c) {
                    return h.getPosition(f.point + f.trace * 0.4 + f.ref * 0.2 + f.normal * 0.1, c);
                };
                ASSERT_LT((inCorner(flag, dart->getCell()) - inCorner(other, partner->getCell()))
                              .length(),
                          1e-6);
                // The comparison above allows for rounding, this one does not: the transition
                // stored for the link has to carry the expected flag onto the partner's frame
                // exactly.
                ASSERT_EQ(flag.transformed(dart->getTransitionToAlpha(link)), other);
            }
        }
        // A dart on the surface has no alpha3 partner. There are 6 * n * n outer quads with 8
        // darts each, so n = 2 gives 192.
        EXPECT_EQ(onBoundary, 8 * 6 * n * n);
    }
}

TEST(Darts, AreFoundByTheirExactFrame) {
    // Declared outside the block so that it outlives the harvester. The last check then reads the
    // port through the dart, which must therefore keep its port alive by itself.
    std::shared_ptr<Dart> kept;
    {
        OpenHarvester h(cornerTet(4));
        h.runUpToDarts();
        const Parameter onEdge(1, 0, 0);
        // The lookup has to treat -0.0 as 0, yet it has no tolerance: 1 + 0x1p-52 in the check
        // further down is the next double after 1 and must find nothing.
        kept = h.getSecondaryDart(C(0), {1, -0.0, 0}, X, Z, Y);
        EXPECT_TRUE(h.getDart(C(0), onEdge, X, Y, Z)->isRighthanded());
        EXPECT_FALSE(h.getSecondaryDart(C(0), onEdge, X, Z, Y.flipped()));
        EXPECT_FALSE(h.getSecondaryDart(C(0), {1 + 0x1p-52, 0, 0}, X, Z, Y));
        EXPECT_DEATH(h.getDart(C(0), onEdge, X, Z, Y), "false");
        EXPECT_TRUE(h.isDartInCell(C(0), h.hexVertexAt(onEdge), onEdge, X, Y, Z));
        EXPECT_FALSE(h.isDartInCell(C(0), h.hexVertexAt(onEdge), onEdge, X, Y, Z.flipped()));

        const HPortHandle port = h.findPort(C(0), X, onEdge);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->getTracePort(), port);
        EXPECT_TRUE(Dart(h, port, Z, Y) == *kept);
        EXPECT_DEATH(Dart(h, port, Y.flipped(), Z), "isDartInCell");

        // Enumerating a single port again appends to the list without looking for duplicates,
        // hence one more dart. The call without arguments starts over, so the count returns to
        // what it was.
        const int count = h.getNumDarts(false);
        h.enumerateDarts(port, false);
        EXPECT_EQ(h.getNumDarts(false), count + 1);
        h.enumerateDarts();
        EXPECT_EQ(h.getNumDarts(false), count);

        EXPECT_FALSE(h.getSecondaryDart(C(0), {9, 9, 9}, X, Z, Y));
        h.enumerateDarts(std::make_shared<HPort>(X, Vec3d(9, 9, 9), V(0), C(0), CellHPort, 0),
                         true);
        EXPECT_TRUE(h.getSecondaryDart(C(0), {9, 9, 9}, X, Z, Y));
    }
    EXPECT_EQ(kept->getTracePort().parameter(), Vec3d(1, 0, 0));
}

TEST(Darts, KeepALinkThatWasTakenFromThem) {
    OpenHarvester h(cornerTet(4));
    const HPortHandle port = std::make_shared<HPort>(X, Vec3d(1, 1, 1), V(0), C(0), CellHPort, 0);
    Dart first(h, port, Y, Z), second(h, port, Z, Y.flipped()), target(h, port, Z, Y);
    // Both darts now point to target, but target points back to the second one, which connected
    // last. Disconnecting the first must clear the link of target only if it still leads to the
    // first, or the second would lose its partner.
    first.connectAlpha<2>(&target);
    second.connectAlpha<2>(&target);
    EXPECT_EQ(first.getAlpha<2>(), &target);
    first.disconnectAlpha<2>();
    EXPECT_EQ(target.getAlpha<2>(), &second);
    // A link joins a primary dart to a secondary one and is made from the primary side. The frame
    // of target is left-handed, so it cannot start a link, while first and second are both
    // right-handed and cannot be joined.
    EXPECT_DEATH(target.connectAlpha<0>(&first), "this->isPrimary");
    EXPECT_DEATH(first.connectAlpha<0>(&second), "dart->isSecondary");

    target.getUV() = Vec3d(1, 2, 3);
    // Covers copy construction and assignment over a dart that has other contents. Local UVs must
    // be copied by value: changing them in target or clearing them in a copy may not show in the
    // other.
    Dart copy = target, assigned = first;
    assigned = target;
    target.getUV()[0] = 7;
    for (Dart* dart : {&copy, &assigned}) {
        EXPECT_EQ(*dart, target);
        EXPECT_EQ(dart->getAlpha<2>(), &second);
        EXPECT_EQ(std::exchange(dart->getUV(), {}), Vec3d(1, 2, 3));
    }
    EXPECT_EQ(target.getUV(), Vec3d(7, 2, 3));
    EXPECT_EQ(second.getUV(), Vec3d());
    EXPECT_EQ(Dart::getTransitionBetweenFrames(X, Y, Z, {}, Y, X.flipped(), Z.flipped(), {1, 2, 3}),
              GridIsomorphism(11, {1, 2, 3}));
}

// Each tet shares a face with the next, so crossings + 1 tets have exactly that many faces between
// them. The segment starts in the first tet and ends in the last, which makes the length of the
// walk known in advance.
TEST(FaceWalk, GivesUpAfter10001Crossings) {
    for (int crossings : {10001, 10002}) {
        // A chain of tets that winds around the X axis, from the grid point 0 to (1, 0, 0).
        const Vec3d around[]{{0, 0.3, 0}, {0, -0.2, 0.2}, {0, -0.2, -0.2}};
        std::vector<Vec3d> points{Vec3d()};
        std::vector<std::array<int, 4>> cells;
        // Three successive points surround the X axis, so the axis passes through each shared
        // face. The steps are exact in doubles, and the last one ends near 10004 / 16384 = 0.61,
        // well before the final point at x = 1.
        for (int i = 0; i < crossings + 2; ++i)
            points.push_back(around[i % 3] + Vec3d((i + 1) * 0x1p-14, 0, 0));
        points.emplace_back(1, 0, 0);
        for (int i = 0; i <= crossings; ++i) cells.push_back({i, i + 1, i + 2, i + 3});

        OpenHarvester h(selfCharted(points, cells));
        h.runUpToDarts();
        EXPECT_EQ(h.traceDart2(*h.getDart(C(0), {}, X, Y, Z)), crossings == 10001);
    }
}

TEST(FaceWalk, KeepsAnAlpha3PartnerThatIsSeveralSolidTetsAway) {
    // All nine points coincide in space, so whatever is found here comes from the charts alone.
    OpenHarvester h(
        Tets{std::vector<Vec3d>(9),
             {{{8, 0, 1, 4}, {{{35, 9, -38}, {41, 15, -42}, {37, 13, -40}, {39, 9, -40}}}},
              {{2, 7, 1, 5}, {{{-26, 10, -29}, {-24, 12, -33}, {-28, 14, -33}, {-24, 10, -33}}}},
              {{7, 1, 5, 6}, {{{-17, 16, 27}, {-15, 16, 31}, {-19, 10, 27}, {-21, 14, 29}}}},
              {{2, 7, 3, 1}, {{{42, -17, 24}, {48, -13, 24}, {42, -11, 20}, {48, -13, 26}}}},
              {{1, 6, 7, 3}, {{{-6, -45, -20}, {-2, -43, -20}, {-2, -45, -18}, {-6, -43, -18}}}}}});
    h.runUpToLinks();

    int farthest = 0;
    for (const Dart* dart : h.allDarts()) {
        if (!dart->isPrimary() || !dart->getAlpha<3>()) continue;
        Frame f = dart->getFrame();
        // Invalid at first, as the walk begins inside a tet. Later it names the face by which the
        // current tet was entered, seen from that tet, so that the next step can tell where it
        // came from.
        HF entry;
        int solidTets = 0;
        // Repeats the walk from a dart to its alpha3 partner, one face at a time, with the frame
        // carried into the chart of each tet. The starting tet is counted if it is solid and the
        // partner's is not counted, so a result above 1 means that a solid tet lies strictly
        // between them.
        for (C c = dart->getCell(); c != dart->getAlpha<3>()->getCell();) {
            solidTets += !h.isCellDegenerate(c);
            const HF exit = h.alpha3NextFace(entry, c, f.point, f.trace, f.ref, f.normal);
            ASSERT_TRUE(exit.is_valid());
            h.doTransition(exit, c, f);
            entry = h.inputMesh.opposite_halfface_handle(exit);
        }
        farthest = std::max(farthest, solidTets);
    }
    EXPECT_GT(farthest, 1);
}

TEST(FaceWalk, SettlesATieAsIfMovedAlongRefAndThenNormal) {
    // The segment from 0 to (1, 0, 0) meets face 0, in the plane x = 1/2, in a corner or an edge.
    const auto crosses = [](Vec2d a, Vec2d b, Vec2d c) {
        OpenHarvester h(selfCharted(
            {{0.5, a[0], a[1]}, {0.5, b[0], b[1]}, {0.5, c[0], c[1]}, {-1, 0, 0}}, {{0, 1, 2, 3}}));
        const bool answer = h.alpha0FaceTest(HF(0), {}, X, Y, Z);
        // Asked without an entry face, the walk must leave through face 0 exactly when the face
        // test says that the segment crosses it.
        EXPECT_EQ(h.alpha0NextFace(HF(), C(0), {}, X, Y, Z) == HF(0), answer);
        return answer;
    };
    // Here ref is y and normal is z. The segment hits the edge from (-1, 0) to (1, 0); a small
    // move along y stays on that edge, and the smaller one along z then goes into the triangle,
    // whose third corner is at z = 1. With that corner at z = -1 it goes out. On the diagonal
    // edges below, the move along y decides already.
    EXPECT_TRUE(crosses({-1, 0}, {1, 0}, {0, 1}));
    EXPECT_FALSE(crosses({-1, 0}, {1, 0}, {0, -1}));
    EXPECT_TRUE(crosses({-1, -1}, {1, 1}, {1, -1}));
    EXPECT_FALSE(crosses({-1, -1}, {1, 1}, {-1, 1}));
    EXPECT_TRUE(crosses({0, 0}, {1, 0}, {1, 1}));
    EXPECT_FALSE(crosses({1, 0}, {0, 0}, {1, -1}));
    EXPECT_FALSE(crosses({-1, 1}, {-1, -1}, {0, 0}));
}

TEST(LinkRepair, CancelsEveryFoldAndMergesOnlyWhenAsked) {
    for (bool merge : {false, true}) {
        OpenHarvester h(cube({6, 3, 0.5}));
        h.runUpToLinks();
        // Folds are still allowed in this mode. The default mode rejects them, which is why it
        // fails after a call with a limit of 0 and passes after the real repair.
        EXPECT_TRUE(h.linksAreValid(/*repaired=*/false));
        h.fixProblems(0, merge);
        EXPECT_FALSE(h.linksAreValid());
        EXPECT_GT(h.getNumDarts(true), 48 * 216);

        h.fixProblems(9999, merge);
        EXPECT_TRUE(h.linksAreValid());
        // Folds add darts beyond the regular 48 for each of the 6 * 6 * 6 = 216 hexahedra. Once
        // they are cancelled, this count must be exactly regular again.
        EXPECT_EQ(h.getNumDarts(true), 48 * 216);
        // Joining two classes empties one of them, so an empty class shows that H-vertices were
        // merged.
        EXPECT_EQ(std::ranges::count(h.equivalenceClasses, std::vector<int>()) > 0, merge);
    }
}

TEST(LinkRepair, IsolatesAPairAndJoinsItsNeighbours) {
    OpenHarvester h(cube({6, 3, 0.5}));
    h.runUpToLinks();
    const std::vector<Dart*> darts = h.allDarts();
    Dart* const dart = *std::ranges::find_if(
        darts, [](const Dart* d) { return d->isPrimary() && d->crossesFold(0); });
    Dart* const other = dart->getAlpha<0>();
    Dart *const a = dart->getAlpha<1>(), *const b = other->getAlpha<1>();
    // If the two were also each other's alpha1 partners, they would form a closed loop without
    // outer neighbours, and there would be nothing to join. Otherwise the chain a, dart, other, b
    // shrinks to a link between a and b.
    ASSERT_NE(a, other);

    h.fixProblem1(dart, false);
    EXPECT_EQ(a->getAlpha<1>(), b);
    for (int link = 0; link < 4; ++link)
        EXPECT_FALSE(dart->getAlpha(link) || other->getAlpha(link));
    EXPECT_TRUE(h.linksAreValid(/*repaired=*/false));
    EXPECT_DEATH(h.fixProblem4(dart, false), "!= nullptr");
}

TEST(LocalUVs, StayPutAcrossAFold) {
    OpenHarvester h(cube({6, 3, 0.5}));
    h.runUpToLinks();
    h.extractFacesFromDarts();
    h.extractCellsFromDarts();
    h.computeLocalUVsFromSecondaryDarts();
    int folds = 0;
    for (Dart* dart : h.allDarts()) {
        Dart* const other = dart->getAlpha<0>();
        const bool isFold = other->isAnti() != dart->isAnti();
        folds += isFold;
        // An alpha0 link normally leads to the other end of a unit edge, one step away in local
        // UVs. Across a fold the two darts differ in isAnti(), and the step has to vanish.
        ASSERT_EQ((dart->getUV() - other->getUV()).length(), isFold ? 0 : 1);
    }
    EXPECT_GT(folds, 0);
}

TEST(LocalUVs, FloodABrokenCellOfAnySize) {
    OpenHarvester h(cube({20, 1}));
    h.runUpToLinks();
    std::vector<Dart*> darts = h.allDarts();
    std::shuffle(darts.begin(), darts.end(), std::mt19937(1));
    const int half = std::ranges::count_if(darts, &Dart::isPrimary);
    // Links run from primary to secondary darts, so the two kinds are separated before they are
    // paired. The random alpha2 links then tie all 48 * 8000 = 384000 darts into a single cell,
    // which a search that recursed for each dart might not survive.
    std::stable_partition(darts.begin(), darts.end(), std::mem_fn(&Dart::isPrimary));
    for (int i = 0; i < half; ++i) darts[i]->connectAlpha<2>(darts[half + i]);

    h.extractFacesFromDarts();
    h.extractCellsFromDarts();
    h.computeLocalUVsFromSecondaryDarts();
    EXPECT_EQ(h.cellDartTypeDifferences[C(0)], -48 * 20 * 20 * 20);
    EXPECT_TRUE(resultOf(h).cells.empty());
}

class OneHexahedron : public testing::Test {
protected:
    OneHexahedron() { h.extract(); }

    OpenHarvester h{cube({1, 2, 0.1})};
    // Refers into h and therefore has to be declared after it.
    PolyhedralMesh& mesh = h.intermediateHexMesh;
};

TEST_F(OneHexahedron, IsRebuiltFromItsDarts) {
    // Building the faces anew discards the cells, and the darts have no cell handle until the next
    // step. Faces, cells and local UVs have to be computed in this order.
    h.extractFacesFromDarts();
    EXPECT_EQ(mesh.n_cells(), 0u);
    EXPECT_EQ(h.allDarts()[0]->getHexCell(), C());
    h.extractCellsFromDarts();
    h.computeLocalUVsFromSecondaryDarts();

    EXPECT_EQ(mesh.n_faces(), 6u);
    EXPECT_EQ(h.allDarts()[0]->getHexCell(), C(0));
    EXPECT_EQ(h.getAllDartsInCell(h.allDarts()[0]).size(), 48u);
    EXPECT_EQ(h.getAdjacentHalffacesFromSecondaryDarts(HF(0)).size(), 4u);
    // The inner side of the face holds 8 darts of one type, two for each of its 4 corners. The
    // outer side, HF(1), has none.
    EXPECT_EQ(h.halffaceDartTypeDifferences[HF(0)], -8);
    EXPECT_EQ(h.halffaceDartTypeDifferences[HF(1)], 0);
    EXPECT_TRUE(isSameMesh(resultOf(h), cubesAt({{0, 0, 0}}), 1e-9));

    Dart& dart = *h.halffacePrimaryDarts[HF(0)][0];
    // An edge is found again through its two ports. Asking with the ports swapped returns the same
    // edge in the opposite direction instead of a second one.
    EXPECT_EQ(h.addEdge(dart.getAlpha<0>()->getTracePort(), dart.getTracePort()),
              mesh.opposite_halfedge_handle(dart.getHalfedge()));
    EXPECT_FALSE(h.addEdge(dart.getTracePort(), {}).is_valid());

    // Other ports between the same two H-vertices get an edge of their own.
    const auto port = [](V v, Direction d) -> HPortHandle {
        return std::make_shared<HPort>(d, Vec3d(99, 0, 0), v, C(0), CellHPort, 0);
    };
    const HE alongX = h.addEdge(port(V(0), X), port(V(1), X));
    EXPECT_NE(h.addEdge(port(V(0), Y), port(V(1), X)), alongX);
    EXPECT_EQ(h.addEdge(port(V(0), X), port(V(1), X)), alongX);
}

TEST_F(OneHexahedron, HasLocalUVsCongruentToItsCorners) {
    h.showLocalUVs(C(0));
    for (Dart* a : h.allDarts()) {
        EXPECT_EQ(a->getUV(), h.vertexLocalUVs[a->getVertex()]);
        // The single hexahedron is a unit cube in space too, so lengths can be compared directly.
        // Opposite corners, for instance, are the square root of 3 apart in both.
        for (V b : mesh.vertices())
            EXPECT_NEAR((a->getUV() - h.vertexLocalUVs[b]).length(),
                        (mesh.vertex(a->getVertex()) - mesh.vertex(b)).length(), 1e-9);
    }
}

TEST_F(OneHexahedron, IsLeftOutOnceADartIsCutOff) {
    Dart& dart = *h.halffacePrimaryDarts[HF(2)][0];
    // The dart lies on the surface and has no alpha3 link, so these three calls isolate it. Of the
    // 48 darts 47 remain, and the loop around its face no longer closes, which leaves 5 faces when
    // they are rebuilt.
    dart.disconnectAlpha<0>();
    dart.disconnectAlpha<1>();
    dart.disconnectAlpha<2>();
    EXPECT_TRUE(resultOf(h).cells.empty());
    EXPECT_EQ(h.cellDartTypeDifferences[C(0)], -47);
    h.extractFacesFromDarts();
    EXPECT_EQ(mesh.n_faces(), 5u);
}

TEST_F(OneHexahedron, IsLeftOutOnceTwoCornersMerge) {
    h.joinEquivalenceClasses(V(0), V(7));
    const Hexes result = resultOf(h);
    EXPECT_EQ(result.points.size(), 7u);
    EXPECT_TRUE(result.cells.empty());
}

TEST_F(OneHexahedron, CanHaveAFacePinchedInTwo) {
    const auto cycle = h.halffacePrimaryDarts[HF(0)];
    // Joins two opposite corners of a quad, whose boundary then falls into two loops of 2 edges
    // each. The cell is rebuilt under a new handle, so the old handle C(0) is gone until the cells
    // are extracted again.
    h.reconnectDarts(C(0), HF(0), cycle[0]->getVertex(), cycle[2]->getVertex());
    EXPECT_EQ(indices(mesh.cells()), (Indices{1}));
    h.extractCellsFromDarts();  // collects the old face, which renumbers the others
    EXPECT_TRUE(h.linksAreValid());
    ASSERT_EQ(mesh.n_cells(), 1u);
    Indices sizes;
    for (HF hf : mesh.cell_halffaces(C(0))) sizes.push_back(mesh.halfface_halfedges(hf).size());
    EXPECT_EQ(sizes, (Indices{4, 4, 4, 4, 4, 2, 2}));
}

TEST_F(OneHexahedron, HasDartPathsAroundFacesCornersAndBelts) {
    Dart *a = h.halffacePrimaryDarts[HF(0)][0], *b = h.halffacePrimaryDarts[HF(0)][1];
    Dart* const elsewhere = a->getAlpha<2>()->getAlpha<1>();
    // A path includes its start but not its end. A full loop has 2 darts for each of 4 corners
    // around a face, 2 for each of 3 edges around a corner, and 4 for each of 4 faces around a
    // belt.
    EXPECT_EQ(h.getDartsBetweenDarts01(a, b), (std::vector{a, a->getAlpha<0>()}));
    EXPECT_EQ(h.getDartsBetweenDarts01(a, a).size(), 8u);
    EXPECT_EQ(h.getDartsBetweenDarts12(a, a).size(), 6u);
    EXPECT_EQ(h.getDartsBetweenDarts0121(a, nullptr).size(), 16u);

    // Without singular edges, every path gives the one transition between the two charts.
    const auto expectTransition = [&](auto along, Dart* end) {
        const Parameter p(0.1, 0.2, 0.3);
        EXPECT_LT((h.getPosition(along(a, end).transform_point(p), end->getCell()) -
                   h.getPosition(p, a->getCell()))
                      .length(),
                  1e-6);
    };
    Dart* const onBelt = b->getAlpha<2>()->getAlpha<1>();
    expectTransition(GridHarvester::getTransitionBetweenDarts01, b);
    expectTransition(GridHarvester::getTransitionBetweenDarts01Backward, b);
    expectTransition(GridHarvester::getTransitionBetweenDarts12, elsewhere);
    expectTransition(GridHarvester::getTransitionBetweenDarts0121, onBelt);
    expectTransition(GridHarvester::getTransitionBetweenDarts0121Backward, onBelt);

    // An end that is off the path, a loop that avoids the start, a missing link.
    EXPECT_TRUE(h.getDartsBetweenDarts01(a, elsewhere).empty());
    // The last dart of the loop now leads to b instead of a. A walk from a enters a cycle that
    // never returns to it, so the search has to notice this and give an empty path rather than run
    // on.
    b->connectAlpha<1>(a->getAlpha<1>());
    EXPECT_TRUE(h.getDartsBetweenDarts01(a, a).empty());
    a->disconnectAlpha<0>();
    EXPECT_EQ(h.getTransitionBetweenDarts01(a, b), GridHarvester::identity);
    h.checkThisOneProperty();
}

}  // namespace
}  // namespace Cubrel::Test
