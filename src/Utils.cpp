/*
 * Answers small questions about cells, edges and vertices of a mesh, with a few helpers for
 * numbers. The searches that walk a tet's halffaces keep the mesh's order unless they sort at the
 * end. No function here changes a mesh; the only state kept between calls is the random sequence.
 */
#include "Utils.h"

#include <cmath>
#include <random>

#include "Assertion.h"

namespace Cubrel {
namespace {

/// The cell's halffaces that have all the given vertices.
template <class... Vertices>
std::vector<HalfFaceHandle> halffacesAt(const TetrahedralMesh& mesh, CellHandle ch,
                                        Vertices... vertices) {
    std::vector<HalfFaceHandle> halffaces;
    halffaces.reserve(3);
    for (HalfFaceHandle hf : mesh.cell_halffaces(ch))
        if ((containsVertex(mesh.get_halfface_vertices(hf), vertices) && ...))
            halffaces.push_back(hf);
    return halffaces;
}

}  // namespace

std::vector<EdgeHandle> getCellEdges(const TetrahedralMesh& mesh, CellHandle ch) {
    std::vector<EdgeHandle> edges;
    for (HalfFaceHandle hf : mesh.cell_halffaces(ch))
        for (HalfEdgeHandle he : mesh.halfface_halfedges(hf)) edges.push_back(mesh.edge_handle(he));
    // Each edge of a tet borders two of its four triangles, so the loops collect 12 handles and
    // this leaves 6.
    sortUnique(edges);
    return edges;
}

std::vector<HalfFaceHandle> getIncidentHalfFaces(const TetrahedralMesh& mesh, CellHandle ch,
                                                 EdgeHandle eh) {
    const HalfEdgeHandle he = mesh.halfedge_handle(eh, 0);
    return halffacesAt(mesh, ch, mesh.from_vertex_handle(he), mesh.to_vertex_handle(he));
}

std::vector<HalfFaceHandle> getIncidentHalfFaces(const TetrahedralMesh& mesh, CellHandle ch,
                                                 VertexHandle vh) {
    return halffacesAt(mesh, ch, vh);
}

std::vector<HalfEdgeHandle> getIncidentHalfEdges(const TetrahedralMesh& mesh, CellHandle ch,
                                                 VertexHandle vh) {
    CUBREL_ASSERT(containsVertex(mesh.get_cell_vertices(ch), vh));
    std::vector<HalfEdgeHandle> halfedges;
    halfedges.reserve(3);
    // A halfface is a closed loop that passes vh at most once, so the three that touch it give one
    // halfedge each and the fourth gives none.
    for (HalfFaceHandle hf : mesh.cell_halffaces(ch))
        for (HalfEdgeHandle he : mesh.halfface_halfedges(hf))
            if (mesh.from_vertex_handle(he) == vh) halfedges.push_back(he);
    return halfedges;
}

HalfFaceHandle getIncidentHalfFaceInCell(const TetrahedralMesh& mesh, CellHandle ch,
                                         HalfEdgeHandle heh) {
    for (HalfFaceHandle hf : mesh.cell_halffaces(ch))
        if (mesh.halfface_has_halfedge(hf, heh)) return hf;
    return {};
}

HalfFaceHandle getIncidentHalfFaceInCell(const TetrahedralMesh& mesh, CellHandle ch,
                                         FaceHandle fh) {
    for (int side : {0, 1})
        if (const HalfFaceHandle hf = mesh.halfface_handle(fh, side); mesh.incident_cell(hf) == ch)
            return hf;
    return {};
}

HalfFaceHandle getOppositeHalfFace(const TetrahedralMesh& mesh, CellHandle ch, VertexHandle vh) {
    const auto vertices = mesh.get_cell_vertices(ch, vh);
    CUBREL_ASSERT(vertices.front() == vh);
    // The order of the other three picks the side: 1, 2, 3 would run the opposite way round and
    // name the other halfface of the same face.
    return getHalfFace(mesh, vertices[1], vertices[3], vertices[2]);
}

HalfEdgeHandle getHalfEdgeInHalfFace(const TetrahedralMesh& mesh, EdgeHandle eh,
                                     HalfFaceHandle hfh) {
    const HalfEdgeHandle he = mesh.halfedge_handle(eh, 0);
    return mesh.halfface_has_halfedge(hfh, he) ? he : mesh.opposite_halfedge_handle(he);
}

std::vector<VertexHandle> getNeighborVertices(const TetrahedralMesh& mesh, VertexHandle vh) {
    std::vector<VertexHandle> neighbors;
    for (HalfEdgeHandle he : mesh.outgoing_halfedges(vh))
        neighbors.push_back(mesh.to_vertex_handle(he));
    // Sorted but not made unique: two edges to the same vertex list it twice.
    std::sort(neighbors.begin(), neighbors.end());
    return neighbors;
}

bool isTetCell(const PolyhedralMesh& mesh, CellHandle ch) {
    return mesh.cell_vertices(ch).size() == 4;
}

bool isTetMesh(const PolyhedralMesh& mesh) {
    return std::ranges::all_of(mesh.cells(), [&](CellHandle c) { return isTetCell(mesh, c); });
}

bool isFlipped(const TetrahedralMesh& mesh, CellHandle ch) {
    const auto corners = mesh.get_cell_vertices(ch);
    const auto edge = [&](int i) { return mesh.vertex(corners[i]) - mesh.vertex(corners[0]); };
    // Six times the signed volume. Corners at the origin and the unit points of x, y and z give
    // (0, 0, 1) | (0, 0, 1) = 1, and swapping two of them gives -1. A flat tet gives 0 and is not
    // flipped.
    return ((edge(1) % edge(2)) | edge(3)) < 0;
}

bool containsFlippedTets(const TetrahedralMesh& mesh) {
    return std::ranges::any_of(mesh.cells(), [&](CellHandle c) { return isFlipped(mesh, c); });
}

Vec3d getValenceColor(bool boundary, int valence) {
    if (boundary) return valence > 2 ? Vec3d(0, 1, 0) : valence == 1 ? Vec3d(1, 1, 0) : Vec3d();
    if (valence == 3) return {0, 1, 1};
    if (valence == 5) return {1, 0, 1};
    // Valence 4 ends up black here, but so do 0, 1 and 2: black does not prove an edge regular.
    return valence > 5 ? Vec3d(0.5, 1, 0.5) : Vec3d();
}

int getMaxCoord(const Vec3d& v) {
    const double x = std::abs(v[0]), y = std::abs(v[1]), z = std::abs(v[2]);
    // An axis wins only if strictly larger than the later ones: (2, -2, 1) gives 1, (1, 1, 1)
    // gives 2.
    return x > y && x > z ? 0 : y > z ? 1 : 2;
}

void roundMatrix(Matrix4x4T<double>& m) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) m(row, col) = std::round(m(row, col));
}

Vec3d getRandomVector(double scale) {
    // Shared by all calls: each continues where the last one stopped, so an extra call shifts the
    // vectors that later callers get.
    static std::minstd_rand0 e1(3);
    static std::uniform_int_distribution<int> uniform_dist1(-100, 100);
    Vec3d v;
    for (int i = 0; i < 3; ++i) v[i] = uniform_dist1(e1) * scale / 100.0;
    return v;
}

}  // namespace Cubrel
