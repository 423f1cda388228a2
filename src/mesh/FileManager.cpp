/*
 * Writes a mesh as text in counted sections: vertices, edges, faces, then cells. Later sections
 * refer to earlier ones by index, so the elements go out in index order. Whether the writing
 * succeeded is judged once, after the last section.
 */
#include "mesh/FileManager.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "Assertion.h"
#include "mesh/TextWriter.h"

namespace Cubrel::IO {
namespace {

void beginSection(TextWriter& out, std::string_view name, std::size_t count) {
    out.text(name);
    out.text("\n");
    out.number(count, '\n');
}

template <class Handles>
void writeSizedList(TextWriter& out, const Handles& handles) {
    // Handles 4, 7, 9 become "3 4 7 9" and an empty list becomes "0", without trailing spaces.
    std::size_t left = handles.size();
    out.number(left, left > 0 ? ' ' : '\n');
    for (auto handle : handles) out.number(handle.idx(), --left > 0 ? ' ' : '\n');
}

}  // namespace

bool FileManager::write(const std::string& fileName, const TopologyKernel& mesh,
                        const std::function<Vec3d(VertexHandle)>& position) {
    // Gaps left by deleted elements would make the written indices disagree with the places in the
    // file.
    CUBREL_ASSERT(!mesh.needs_garbage_collection());
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Has to come before the opening, which creates the file.
    const bool isNew = fs::status(fileName, ignored).type() == fs::file_type::not_found;
    std::ofstream file(fileName, std::ios::binary);
    if (!file.is_open()) {
        std::cerr << "could not open " << fileName << " for writing" << std::endl;
        return false;
    }

    TextWriter out(file);
    out.text("OVM ASCII\n");
    beginSection(out, "Vertices", mesh.n_vertices());
    for (VertexHandle v : mesh.vertices()) {
        const Vec3d point = position(v);
        for (int i = 0; i < 3; ++i) out.number(point[i], i < 2 ? ' ' : '\n');
    }
    beginSection(out, "Edges", mesh.n_edges());
    for (EdgeHandle e : mesh.edges()) {
        const HalfEdgeHandle he = mesh.halfedge_handle(e, 0);
        out.number(mesh.from_vertex_handle(he).idx(), ' ');
        out.number(mesh.to_vertex_handle(he).idx(), '\n');
    }
    beginSection(out, "Faces", mesh.n_faces());
    for (FaceHandle f : mesh.faces())
        writeSizedList(out, mesh.halfface_halfedges(mesh.halfface_handle(f, 0)));
    beginSection(out, "Polyhedra", mesh.n_cells());
    for (CellHandle c : mesh.cells()) writeSizedList(out, mesh.cell_halffaces(c));

    if (out.finish()) file.close();  // some file systems report a full disk only now
    // A failed close() sets the stream's fail bit, so this test covers it too.
    if (file.good()) return true;
    std::cerr << "could not write all of " << fileName << std::endl;
    // canonical() resolves links, so a link stays and the new file behind it goes.
    if (isNew) fs::remove(fs::canonical(fileName, ignored), ignored);  // it could pass for a result
    return false;
}

}  // namespace Cubrel::IO
