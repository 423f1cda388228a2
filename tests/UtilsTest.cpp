/*
 * Tests the free helper functions for mesh queries, rounding, colours and random vectors. The
 * incidence tests use small meshes whose numbering is known, so results are compared as indices,
 * mostly in a fixed order. A query without a match yields an invalid handle, while asking about a
 * vertex outside the cell is expected to abort.
 */
#include "Utils.h"

#include <gtest/gtest.h>

#include "support/Indices.h"
#include "support/TwoTets.h"

namespace Cubrel::Test {
namespace {

TEST(Utils, FindsIncidencesInATet) {
    // Cell 1 has the halffaces 7 (1 2 3), 8 (1 3 4), 10 (1 4 2), 12 (2 4 3); the edges are
    // 01 12 20 23 30 31 34 41 42.
    const TetrahedralMesh mesh = twoTets();
    const CellHandle cell(1);
    EXPECT_EQ(indices(getCellEdges(mesh, cell)), (Indices{1, 3, 5, 6, 7, 8}));
    EXPECT_EQ(indices(getIncidentHalfFaces(mesh, cell, EdgeHandle(3))), (Indices{7, 12}));
    EXPECT_EQ(indices(getIncidentHalfFaces(mesh, cell, V(2))), (Indices{7, 10, 12}));
    // One halfedge for each halfface of the line above, leaving vertex 2 within it: 2 to 3 in
    // halfface 7, 2 to 1 in 10 and 2 to 4 in 12.
    EXPECT_EQ(indices(getIncidentHalfEdges(mesh, cell, V(2))), (Indices{6, 3, 17}));
    EXPECT_EQ(getIncidentHalfFaceInCell(mesh, cell, HE(3)), HF(10));
    EXPECT_EQ(getIncidentHalfFaceInCell(mesh, cell, HE(0)), HF());
    EXPECT_EQ(getIncidentHalfFaceInCell(mesh, cell, FaceHandle(3)), HF(7));
    EXPECT_EQ(getIncidentHalfFaceInCell(mesh, cell, FaceHandle(0)), HF());
    EXPECT_EQ(getOppositeHalfFace(mesh, cell, V(4)), HF(7));
    EXPECT_EQ(getOppositeHalfFace(mesh, cell, V(1)), HF(12));
    EXPECT_EQ(getHalfEdgeInHalfFace(mesh, EdgeHandle(1), HF(10)), HE(3));
    EXPECT_EQ(indices(getNeighborVertices(mesh, V(3))), (Indices{0, 1, 2, 4}));
    EXPECT_EQ(getHalfFace(mesh, V(0), V(1), V(4)), HF());
    // The patterns match the text of the failed assertion, so these checks need a build with
    // assertions enabled.
    EXPECT_DEATH(getIncidentHalfEdges(mesh, cell, V(0)), "containsVertex");
    EXPECT_DEATH(getOppositeHalfFace(mesh, cell, V(0)), "vertices.front\\(\\) == vh");
}

TEST(Utils, TellsParallelEdgesAndTheirFacesApart) {
    PolyhedralMesh mesh;
    for (int v = 0; v < 4; ++v) mesh.add_vertex({});
    for (int v = 0; v < 4; ++v) mesh.add_edge(V(v), V((v + 1) % 4));
    mesh.add_edge(V(1), V(0));
    mesh.add_face(handles<HE>({0, 2, 4, 6}));
    mesh.add_face(handles<HE>({0, 8}));

    EXPECT_EQ(indices(getHalfedges(mesh, V(0), V(1))), (Indices{0, 9}));
    // The halfedges of face 0 reversed, in no cyclic order: only the set counts. The lists below
    // fail because one swaps in the parallel halfedge 9, one is incomplete and one is empty.
    EXPECT_EQ(getHalfFace(mesh, handles<HE>({5, 1, 3, 7})), HF(1));
    for (const auto& none : {handles<HE>({9, 2, 4, 6}), handles<HE>({0, 2, 4}), handles<HE>({})})
        EXPECT_EQ(getHalfFace(mesh, none), HF());

    mesh.add_cell(handles<HF>({0}));
    EXPECT_TRUE(isTetMesh(mesh));  // only the four vertices count
    // Halfface 2 is bounded by two parallel edges, so this cell has just two vertices.
    mesh.add_cell(handles<HF>({2}));
    EXPECT_FALSE(isTetMesh(mesh));
}

TEST(Utils, OnlyNegativeVolumeIsFlipped) {
    for (double height : {-1, 0, 1}) {
        TetrahedralMesh mesh = twoTets();
        // The order 0, 2, 1 takes the free side of face 0. Height 1 turns the new cell inside out,
        // and height 0 gives no volume, which does not count as flipped.
        mesh.add_cell(V(0), V(2), V(1), mesh.add_vertex({0, 0, height}), true);
        EXPECT_EQ(containsFlippedTets(mesh), height > 0);
    }
}

TEST(Utils, ClassifiesCoordinatesAndValences) {
    // Compares absolute values and lets the last of equal ones win: 1 and -1 give index 1.
    EXPECT_EQ(getMaxCoord({-3, 2, 1}), 0);
    EXPECT_EQ(getMaxCoord({1, -1, 0}), 1);
    EXPECT_EQ(getMaxCoord({1, 0, 1}), 2);
    // An edge is regular with valence 2 on the boundary and 4 inside.
    EXPECT_TRUE(isIrregularEdge(true, 4) && isIrregularEdge(false, 2));
    EXPECT_FALSE(isIrregularEdge(true, 2) || isIrregularEdge(false, 4));
    EXPECT_EQ(getValenceColor(false, 3), Vec3d(0, 1, 1));
    EXPECT_EQ(getValenceColor(true, 3), Vec3d(0, 1, 0));
    EXPECT_EQ(getValenceColor(false, 4), Vec3d(0, 0, 0));

    Matrix4x4T<double> m;
    m(3, 2) = -2.5;
    roundMatrix(m);
    EXPECT_EQ(m(3, 2), -3);
}

TEST(Utils, RandomVectorsCoverTheirLattice) {
    std::vector<double> seen;
    // Takes the three coordinates in turn. With 3000 draws over 201 values each is expected about
    // fifteen times, so a missing one is very unlikely.
    for (int i = 0; i < 3000; ++i) seen.push_back(getRandomVector(200)[i % 3]);
    sortUnique(seen);
    ASSERT_EQ(seen.size(), 201u);
    // The values are the even numbers from -200 to 200. The size is asserted first, so the index
    // stays in range.
    for (int k = 0; k <= 200; ++k) EXPECT_EQ(seen[k], 2 * k - 200);
}

}  // namespace
}  // namespace Cubrel::Test
