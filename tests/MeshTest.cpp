/*
 * Pins down how the tetrahedral, polyhedral and hexahedral meshes number their elements, list what
 * is adjacent, delete, and get written to a file. The mesh tests compare plain lists of indices,
 * so the order of a result counts as much as its content. Element e owns the two half-elements 2e
 * and 2e + 1, the second being the reverse of the first, and the expected numbers rest on that.
 * The tests share no state; each builds its own small mesh.
 */
#include <gmock/gmock.h>

#include "mesh/FileManager.h"
#include "mesh/Meshes.h"
#include "support/Files.h"
#include "support/Indices.h"
#include "support/TwoTets.h"

namespace Cubrel::Test {
namespace {

TEST(TetMesh, NumbersAndOrdersItsElements) {
    const TetrahedralMesh mesh = twoTets();
    EXPECT_EQ(indices(mesh.cell_halffaces(C(0))), (Indices{0, 2, 4, 6}));
    EXPECT_EQ(indices(mesh.cell_halffaces(C(1))), (Indices{7, 8, 10, 12}));
    EXPECT_EQ(indices(mesh.get_halfface_vertices(HF(6))), (Indices{1, 3, 2}));
    EXPECT_EQ(indices(mesh.get_halfface_vertices(HF(7))), (Indices{1, 2, 3}));

    // The edges, as they arise: 01 12 20 23 30 31 34 41 42.
    EXPECT_EQ(indices(mesh.halfface_halfedges(HF(7))), (Indices{2, 6, 10}));
    EXPECT_EQ(indices(mesh.outgoing_halfedges(V(1))), (Indices{1, 2, 11, 15}));
    // Halfface 11 is the back of halfface 10 and belongs to no cell, so the three halffaces around
    // halfedge 2 yield just two cells on the next line.
    EXPECT_EQ(indices(mesh.halfedge_halffaces(HE(2))), (Indices{0, 7, 11}));
    EXPECT_EQ(indices(mesh.halfedge_cells(HE(2))), (Indices{0, 1}));
    EXPECT_EQ(indices(mesh.vertex_cells(V(3))), (Indices{0, 1}));
    EXPECT_EQ(indices(mesh.cell_vertices(C(1))), (Indices{1, 2, 3, 4}));
    EXPECT_EQ(mesh.valence(EdgeHandle(1)), 3);

    // The halfedge only names the edge to cross: both directions of edge 1 lead from halfface 0 to
    // halfface 6 within cell 0. Halfface 1 has no cell to search, which gives the invalid handle.
    EXPECT_EQ(mesh.adjacent_halfface_in_cell(HF(0), HE(2)), HF(6));
    EXPECT_EQ(mesh.adjacent_halfface_in_cell(HF(0), HE(3)), HF(6));
    EXPECT_EQ(mesh.adjacent_halfface_in_cell(HF(1), HE(3)), HF());
    EXPECT_FALSE(mesh.is_boundary(FaceHandle(3)));
    EXPECT_TRUE(mesh.is_boundary(EdgeHandle(1)));
}

TEST(TetMesh, ListsCellVerticesAsEvenPermutations) {
    const TetrahedralMesh mesh = twoTets();
    // The cycle of the halfface comes first and the opposite vertex last. A halfedge picks the
    // start of the cycle: halfedge 6 runs from 2 to 3, so the list is 2 3 1 and then 4. An even
    // permutation keeps the sign of the volume.
    EXPECT_EQ(indices(mesh.get_cell_vertices(HF(6))), (Indices{1, 3, 2, 0}));
    EXPECT_EQ(indices(mesh.get_cell_vertices(HF(7), HE(6))), (Indices{2, 3, 1, 4}));
    const Indices from[]{{0, 1, 2, 3}, {1, 2, 0, 3}, {2, 0, 1, 3}, {3, 1, 0, 2}};
    for (int v = 0; v < 4; ++v) EXPECT_EQ(indices(mesh.get_cell_vertices(C(0), V(v))), from[v]);
}

TEST(TetMesh, RefusedCellsChangeNothing) {
    TetrahedralMesh mesh = twoTets();
    mesh.add_vertex({});
    // In turn: an index past the end, a negative index, a repeated vertex, and a cell on face 1 2
    // 3, whose two sides are both taken. Vertex 5 has no edges, so a cell refused only halfway
    // through would show up in the counts below.
    for (const Indices& v : {Indices{0, 1, 2, 6}, {0, 1, 2, -1}, {0, 5, 4, 5}, {5, 1, 2, 3}})
        EXPECT_EQ(mesh.add_cell(V(v[0]), V(v[1]), V(v[2]), V(v[3]), true), C());
    EXPECT_EQ(mesh.n_edges(), 9u);
    EXPECT_EQ(mesh.n_faces(), 7u);
    EXPECT_EQ(mesh.n_cells(), 2u);
}

TEST(PolyhedralMesh, DeletesWhatRestsOnAnElementAndCompactsProperties) {
    PolyhedralMesh mesh;
    auto halfedgeTag = mesh.request_halfedge_property<int>("tag", -1);
    auto halffaceTag = mesh.request_halfface_property<int>();
    auto cellTag = mesh.request_cell_property<std::vector<int>>();
    mesh.add_vertex({});
    mesh.add_vertex({});
    // Three parallel edges, so that a face can be closed by two halfedges: 0 runs from vertex 0 to
    // 1 and 3 runs back along another edge.
    for (int e = 0; e < 3; ++e) mesh.add_edge(V(0), V(1));
    mesh.add_face(handles<HE>({0, 3}));
    mesh.add_face(handles<HE>({2, 5}));
    mesh.add_cell(handles<HF>({0}));
    mesh.add_cell(handles<HF>({0, 2}));  // takes halfface 0 over
    mesh.add_cell(handles<HF>({3}));
    EXPECT_EQ(mesh.incident_cell(HF(0)), C(1));
    halfedgeTag[HE(5)] = 55;
    halffaceTag[HF(3)] = 33;
    cellTag[C(2)] = {22};

    mesh.enable_deferred_deletion(true);
    // Edge 0 takes face 0 with it, and that takes cells 0 and 1. Cell 0 has to go as well,
    // although halfface 0 names cell 1 as its incident cell.
    mesh.delete_edge(EdgeHandle(0));
    EXPECT_EQ(indices(mesh.cells()), (Indices{2}));
    EXPECT_EQ(indices(mesh.outgoing_halfedges(V(1))), (Indices{3, 5}));
    EXPECT_EQ(indices(mesh.halfedge_halffaces(HE(2))), (Indices{2}));
    EXPECT_TRUE(mesh.is_boundary(HF(2)));

    // The survivors close ranks in order: edges 1 and 2 become 0 and 1, face 1 becomes 0 and cell
    // 2 becomes 0. Halfedge 5 therefore ends up as 3 and halfface 3 as 1, and their property
    // values must move along.
    mesh.collect_garbage();
    EXPECT_EQ(indices(mesh.halfface_halfedges(HF(0))), (Indices{0, 3}));
    EXPECT_EQ(mesh.incident_cell(HF(1)), C(0));
    EXPECT_EQ(indices(mesh.vertex_cells(V(0))), (Indices{0}));
    EXPECT_EQ(halfedgeTag.size(), 4u);
    EXPECT_EQ(halfedgeTag[HE(3)], 55);
    EXPECT_EQ(halffaceTag[HF(1)], 33);
    EXPECT_EQ(cellTag[C(0)], std::vector{22});

    mesh.enable_deferred_deletion(false);
    mesh.delete_face(FaceHandle(0));
    EXPECT_EQ(mesh.n_cells() + cellTag.size(), 0u);

    // The properties outlive this call, and the tag must give new halfedges its default -1 instead
    // of the earlier 55. The new vertex is number 0, so the edge is a loop.
    mesh.clear(false);
    mesh.add_edge(mesh.add_vertex({}), V(0));
    EXPECT_EQ(halfedgeTag.size(), 2u);
    EXPECT_EQ(halfedgeTag[HE(1)], -1);
}

TEST(PolyhedralMesh, KeepsALongListInOrderAsItShrinks) {
    PolyhedralMesh mesh;
    const V hub = mesh.add_vertex({});
    Indices spokes;
    for (int e = 0; e < 20; ++e)
        spokes.push_back(2 * mesh.add_edge(hub, mesh.add_vertex({})).idx());

    mesh.enable_deferred_deletion(true);
    for (int e = 0; e < 20; ++e) {
        mesh.delete_edge(EdgeHandle(e));
        spokes.erase(spokes.begin());
        // Edges vanish from the front, so each step shifts the whole remainder; comparing after
        // each one catches a list that is reordered at some particular length.
        ASSERT_EQ(indices(mesh.outgoing_halfedges(hub)), spokes);
    }
}

TEST(FileManager, WritesAHexahedron) {
    HexahedralMesh mesh;
    // The three bits are x, y and z from high to low, so 0b101 is the point 1 0 1.
    for (int bits : {0b001, 0b101, 0b111, 0b011, 0b000, 0b010, 0b110, 0b100})
        mesh.add_vertex(Vec3d(bits >> 2, bits >> 1 & 1, bits & 1));
    mesh.add_cell(handles<V>({0, 1, 2, 3, 4, 5, 6, 7}), false);

    const TemporaryFolder folder;
    ASSERT_TRUE(IO::FileManager().writeFile(folder / "hex.ovm", mesh));
    EXPECT_EQ(folder.read("hex.ovm"),
              "OVM ASCII\nVertices\n8\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n0 0 0\n0 1 0\n1 1 0\n1 0 0\n"
              "Edges\n12\n3 2\n2 1\n1 0\n0 3\n7 6\n6 5\n5 4\n4 7\n2 6\n7 1\n5 3\n0 4\n"
              "Faces\n6\n4 0 2 4 6\n4 8 10 12 14\n4 3 16 9 18\n4 13 20 7 22\n4 19 15 23 5\n"
              "4 1 21 11 17\nPolyhedra\n1\n6 0 2 4 6 8 10\n");
}

TEST(FileManager, WritesPositionsExactlyAndReportsFailure) {
    HexahedralMesh mesh;
    mesh.add_vertex({0.1, 1.0 / 3, -1e300});
    const TemporaryFolder folder;
    ASSERT_TRUE(IO::FileManager().writeFile(folder / "point.ovm", mesh));
    EXPECT_THAT(folder.read("point.ovm"), testing::HasSubstr("\n0.1 0.3333333333333333 -1e+300\n"));

    // The first name fails on opening, since its folder does not exist. The second opens, but
    // writing to it fails for lack of space, which may surface only when the buffer is flushed.
    for (const std::string& name : {folder / "nowhere/point.ovm", std::string("/dev/full")}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(IO::FileManager().writeFile(name, mesh));
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(name));
    }
}

}  // namespace
}  // namespace Cubrel::Test
