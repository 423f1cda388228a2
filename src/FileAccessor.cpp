/*
 * Reads and writes a parametrized tet mesh as text or binary. Reading goes through MeshReader,
 * which draws numbers from a text or binary source, checks them, builds the mesh and hands each
 * cell's parameters to the store overload for its chart type. Writing has one path per format, and
 * both must emit what MeshReader expects: the vertex count, the positions, the cell count, then
 * for each cell four vertex numbers followed by their four parameters.
 */
#include "FileAccessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>

#include "Assertion.h"
#include "NumberReaders.h"
#include "mesh/TextWriter.h"

namespace Cubrel {
namespace {

using Corners = std::array<VertexHandle, 4>;
using CornerParameters = std::array<Parameter, 4>;

void store(Chart& chart, const Corners& corners, const CornerParameters& points) {
    chart = Chart(corners, points);
}

// Sets an entry for each corner; entries for other vertices would stay, so the map should start
// out empty.
void store(std::map<VertexHandle, Parameter>& chart, const Corners& corners,
           const CornerParameters& points) {
    for (int k = 0; k < 4; ++k) chart[corners[k]] = points[k];
}

/// Reads and checks one mesh from a TextReader or a BinaryReader.
template <class Source, class ChartT>
class MeshReader {
public:
    MeshReader(Source& from, TetrahedralMesh& into, CellPropertyT<ChartT>& charts)
        : source(from), mesh(into), parameters(charts) {}

    bool read() {
        std::uint32_t vertices = 0;
        if (!readCount("vertex", vertices) || !readEach(vertices, &MeshReader::readVertex))
            return false;

        if (!readCount("cell", cellCount)) return false;
        // Trust the count only as far as the vertices bear it out: a short file must cost little.
        mesh.reserve_cells(std::min(cellCount, 7 * std::uint64_t{vertices}));
        return readEach(cellCount, &MeshReader::readCell);
    }

private:
    // The type of the count matters for the binary variant: writeToStreamBinary emits 32 bits for
    // the vertices and 64 for the cells, and the variables passed here have the same widths.
    template <class Count>
    bool readCount(const char* elementName, Count& count) {
        section = elementName;
        // Without this, a bad cell count would be reported under the last vertex index.
        element.reset();
        return source.read(count) || refuse("a count of zero or more");
    }

    // The member `element` is the loop counter, so that refuse can name the element at fault. The
    // first failure ends the loop.
    bool readEach(std::uint64_t count, bool (MeshReader::*readElement)()) {
        for (element = 0; *element < count; ++*element)
            if (!(this->*readElement)()) return false;
        return true;
    }

    bool readVertex() {
        Position position;
        for (int i = 0; i < 3; ++i)
            if (!source.read(position[i]) || !std::isfinite(position[i]))
                return refuse("a finite coordinate");
        mesh.add_vertex(position);
        return true;
    }

    bool readCell() {
        Corners corners;
        for (VertexHandle& corner : corners) {
            std::int32_t number = 0;
            // The number is read as signed so that a negative one can be recognized, and
            // cmp_greater_equal compares it with the unsigned size without converting it.
            if (!source.read(number) || number < 0 ||
                std::cmp_greater_equal(number, mesh.n_vertices()))
                return refuse("a vertex number, at least 0 and below " +
                              std::to_string(mesh.n_vertices()));
            // Corners still to be read hold default handles, which match no number. A cell that
            // starts 5 7 5 is refused at its third number as "5 twice".
            if (std::ranges::count(corners, VertexHandle(number)) > 0)
                return refuse("four different vertices", std::to_string(number) + " twice");
            corner = VertexHandle(number);
        }

        const CellHandle cell = mesh.add_cell(corners[0], corners[1], corners[2], corners[3], true);
        // This test must come before the handle is used as an index into the parameters below.
        if (!cell.is_valid())
            return refuse("a tet that fits its neighbours",
                          "one that repeats or overlaps a neighbour, or is listed with the "
                          "opposite orientation");

        CornerParameters points;
        // Twelve numbers, three per corner: i = 7 is coordinate 1 of corner 2. Only the very last
        // number of the mesh goes through readLast; with three cells that is i = 11 of cell 2.
        for (int i = 0; i < 12; ++i)
            if (!readParameter(points[i / 3][i % 3], i == 11 && *element + 1 == cellCount))
                return false;
        // Reached only when all twelve numbers have passed, so no chart is stored half filled.
        store(parameters[cell], corners, points);
        return true;
    }

    // The finite test comes first, so that an infinity is not reported as out of range. Both
    // limits are allowed: 2147483647 passes and 2147483647.5 does not.
    bool readParameter(double& value, bool isLast) {
        if (!(isLast ? source.readLast(value) : source.read(value)) || !std::isfinite(value))
            return refuse("a finite parameter");
        using Limits = std::numeric_limits<std::int32_t>;
        return (value >= Limits::min() && value <= Limits::max()) ||
               refuse("a parameter within the 32-bit integer range");
    }

    // For faults in the number just read, which the source can describe itself. The overload below
    // serves faults that show only in context.
    bool refuse(const std::string& expected) { return refuse(expected, source.found()); }

    // Always returns false, so that callers can return its result or put it after ||. For the
    // sixth cell the line begins "could not read cell 5". Clearing the mesh drops whatever was
    // added before the fault.
    bool refuse(const std::string& expected, const std::string& found) {
        std::cout << "could not read " << section << ' '
                  << (element ? std::to_string(*element) : "count") << ": expected " << expected
                  << ", found " << found << std::endl;
        mesh.clear(false);
        return false;
    }

    Source& source;
    TetrahedralMesh& mesh;
    CellPropertyT<ChartT>& parameters;

    std::uint64_t cellCount = 0;
    const char* section = "";
    std::optional<std::uint64_t> element;  // none while the section's count is read
};

template <class ChartT>
bool readText(std::istream& in, TetrahedralMesh& mesh, CellPropertyT<ChartT>& parameters) {
    TextReader source(in);
    if (!MeshReader(source, mesh, parameters).read()) return false;
    // Gives back what was read beyond the mesh. After a refusal this step is skipped, so the
    // stream's position is then unspecified.
    source.returnUnread();
    return true;
}

template <class ChartT>
bool readTextFile(const std::string& fileName, TetrahedralMesh& mesh,
                  CellPropertyT<ChartT>& parameters) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file.is_open()) {
        std::cout << "could not open " << fileName << std::endl;
        return false;
    }
    return readText(file, mesh, parameters);
}

/// Both variants list a cell from its lowest vertex.
Corners cornersInFileOrder(const TetrahedralMesh& mesh, CellHandle c) {
    return mesh.get_cell_vertices(c, mesh.cell_vertices(c).front());
}

template <class ChartT>
bool writeText(std::ostream& stream, const TetrahedralMesh& mesh,
               const CellPropertyT<ChartT>& parameters) {
    // A vertex is written as its index, which the reader takes as its place in the vertex list.
    // Deleted elements that still await collection would make the two differ.
    CUBREL_ASSERT(!mesh.needs_garbage_collection());
    // Enough digits to restore a double exactly. General format drops trailing zeros, so 0.5 stays
    // short, while 0.1 gets the 55 digits of its exact binary value.
    constexpr int precision = 100;
    stream.precision(precision);
    TextWriter out(stream);
    const auto writePoint = [&](const Vec3d& point, char terminator) {
        for (int i = 0; i < 3; ++i)
            out.number(point[i], i < 2 ? ' ' : terminator, std::chars_format::general, precision);
    };

    out.number(mesh.n_vertices(), '\n');
    for (VertexHandle v : mesh.vertices()) writePoint(mesh.vertex(v), '\n');
    out.number(mesh.n_cells(), '\n');
    for (CellHandle c : mesh.cells()) {
        const Corners corners = cornersInFileOrder(mesh, c);
        for (VertexHandle v : corners) out.number(v.idx(), ' ');
        // With map charts, at() throws std::out_of_range if a corner has no parameter.
        for (VertexHandle v : corners) writePoint(parameters[c].at(v), ' ');
        out.text("\n");
    }
    return out.finish();
}

template <class ChartT>
bool writeTextFile(const std::string& fileName, const TetrahedralMesh& mesh,
                   const CellPropertyT<ChartT>& parameters) {
    // Binary mode keeps '\n' a single byte on Windows too.
    std::ofstream file(fileName, std::ios::binary);
    // Closing flushes the buffer, so a write error that shows only then still reaches good(). A
    // file that did not open already has its fail bit set.
    if (writeText(file, mesh, parameters)) file.close();
    return file.good();
}

// Copies the object's memory as it is, in the byte order of the machine. Field must therefore hold
// its whole value in itself, without pointers.
template <class Field>
void writeBytes(std::ostream& out, const Field& field) {
    out.write(reinterpret_cast<const char*>(&field), sizeof field);
}

}  // namespace

bool readFromFile(const std::string& fileName, TetrahedralMesh& mesh, ParameterMaps& parameters) {
    return readTextFile(fileName, mesh, parameters);
}

bool readFromFile(const std::string& fileName, TetrahedralMesh& mesh,
                  CellPropertyT<Chart>& parameters) {
    return readTextFile(fileName, mesh, parameters);
}

bool readFromStream(std::istream& in, TetrahedralMesh& mesh, ParameterMaps& parameters) {
    return readText(in, mesh, parameters);
}

bool readFromStreamBinary(std::istream& in, TetrahedralMesh& mesh, ParameterMaps& parameters) {
    BinaryReader source(in);
    return MeshReader(source, mesh, parameters).read();
}

bool writeToFile(const std::string& fileName, const TetrahedralMesh& mesh,
                 const ParameterMaps& parameters) {
    return writeTextFile(fileName, mesh, parameters);
}

bool writeToFile(const std::string& fileName, const TetrahedralMesh& mesh,
                 const CellPropertyT<Chart>& parameters) {
    return writeTextFile(fileName, mesh, parameters);
}

bool writeToStream(std::ostream& out, const TetrahedralMesh& mesh,
                   const ParameterMaps& parameters) {
    return writeText(out, mesh, parameters);
}

bool writeToStreamBinary(std::ostream& out, const TetrahedralMesh& mesh,
                         const ParameterMaps& parameters) {
    // These sizes fix the layout. A cell takes 16 + 4 * 24 = 112 bytes, so a single tet makes a
    // file of 4 + 96 + 8 + 112 = 220 bytes.
    static_assert(sizeof(Vec3d) == 24 && sizeof(Corners) == 16);
    CUBREL_ASSERT(!mesh.needs_garbage_collection());
    writeBytes(out, static_cast<std::uint32_t>(mesh.n_vertices()));
    for (VertexHandle v : mesh.vertices()) writeBytes(out, mesh.vertex(v));
    writeBytes(out, static_cast<std::uint64_t>(mesh.n_cells()));
    for (CellHandle c : mesh.cells()) {
        const Corners corners = cornersInFileOrder(mesh, c);
        writeBytes(out, corners);
        for (VertexHandle v : corners) writeBytes(out, parameters[c].at(v));
    }
    // Flushing first lets errors in buffered output count.
    return out.flush().good();
}

}  // namespace Cubrel
