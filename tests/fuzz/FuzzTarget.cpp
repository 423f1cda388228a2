// Any bytes go through both readers, and any small mesh that one accepts through the whole tool.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

#include "Assertion.h"
#include "Cubrel.h"
#include "FileAccessor.h"
#include "GridIsomorphism.h"
#include "support/Files.h"
#include "support/Generator.h"

// libFuzzer's own byte mutation, which LLVMFuzzerCustomMutator falls back on where it has no
// parsed mesh to change.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace Cubrel::Test {
namespace {

// Reads bytes with the given reader and copies the mesh out of its handles into plain lists, which
// disturb can edit and text can write again. Yields nothing if the reader refuses the input.
std::optional<Tets> parse(const std::string& bytes, decltype(readFromStream) reader) {
    TetrahedralMesh mesh;
    auto parameters = mesh.request_cell_property<std::map<VertexHandle, Parameter>>();
    std::istringstream in(bytes);
    if (!reader(in, mesh, parameters)) {
        // A reader that refuses must not leave a half-read mesh behind.
        CUBREL_ASSERT(mesh.n_vertices() == 0);
        return {};
    }

    Tets tets;
    for (VertexHandle v : mesh.vertices()) tets.points.push_back(mesh.vertex(v));
    for (CellHandle c : mesh.cells()) {
        Tets::Cell& cell = tets.cells.emplace_back();
        for (int k = 0; k < 4; ++k) {
            // Points were copied in handle order, so a handle's index is also its place in
            // tets.points.
            cell.vertices[k] = mesh.get_cell_vertices(c)[k].idx();
            cell.chart[k] = parameters[c].at(VertexHandle(cell.vertices[k]));
        }
    }
    return tets;
}

/// Large charts only ask for time and memory.
bool isSmall(const Tets::Cell& cell) {
    // Distances are taken from corner 0, so two other corners may be up to 12 apart. A NaN fails
    // the comparison and so counts as not small.
    return std::ranges::all_of(cell.chart,
                               [&](const Vec3d& p) { return (p - cell.chart[0]).length() <= 6; });
}

void extract(const Tets& tets) {
    // One folder serves the whole process, and each run overwrites the files of the one before.
    static const TemporaryFolder folder;
    const bool succeeded = extractHexMesh(folder.write("in.txt", tets.text()), folder / "out.ovm");
    CUBREL_ASSERT(succeeded);
    const std::string result = folder.read("out.ovm");
    CUBREL_ASSERT(result.find("nan") == result.npos && result.find("inf") == result.npos);
}

/// Changing bytes nearly always ends in the reader. These changes keep the file valid, and make the
/// folds, flat tets, tears and touching tets that the later stages have to deal with.
void disturb(Tets& tets, std::mt19937& random) {
    // There must be at least one tet, since the remainder by zero is undefined; the mutator checks
    // this first.
    const auto victim = tets.cells.begin() + random() % tets.cells.size();
    const int corner = random() % 4, other = random() % 4, vertex = victim->vertices[corner];
    constexpr double sizes[]{1, -1, 0.5, -0.5, 0.25, 0.1, 1e-5, -1e-9, 1e-13, 1e-200};
    Vec3d step;
    step[random() % 3] = sizes[random() % std::size(sizes)];

    switch (random() % 7) {
        // Only this tet's chart changes, so its neighbours may no longer fit it across their
        // common sides.
        case 0: victim->chart[corner] += step; break;
        case 1: victim->chart[corner] = victim->chart[other]; break;
        case 2:
            tets.points[vertex] = tets.points[victim->vertices[other]] * (random() % 2 ? 1 : 1e100);
            break;
        case 3: tets.cells.erase(victim); break;
        case 4: {
            const GridIsomorphism move(random() % 24, step * (random() % 4 ? 1 : 1e9));
            for (Vec3d& p : victim->chart) p = move.transform_point(p);
            break;
        }
        default: {  // slide a vertex along an edge, in all tets at that edge alike
            const int target = victim->vertices[other];
            // 0.5 goes halfway, 1 puts the vertex onto the target, and 1.5 takes it past.
            const double fraction = 0.5 * (1 + random() % 3);
            for (Tets::Cell& cell : tets.cells) {
                // A vertex that the tet lacks gives 4, the end of its list.
                const auto from = std::ranges::find(cell.vertices, vertex) - cell.vertices.begin();
                const auto to = std::ranges::find(cell.vertices, target) - cell.vertices.begin();
                if (from < 4 && to < 4)
                    cell.chart[from] += (cell.chart[to] - cell.chart[from]) * fraction;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cout.rdbuf(nullptr);  // the readers' complaints
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (auto reader : {readFromStream, readFromStreamBinary})
        if (const auto tets = parse({data, data + size}, reader))
            if (std::ranges::all_of(tets->cells, isSmall)) extract(*tets);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    // The seed is the sole source of chance here, so a mutation can be repeated.
    std::mt19937 random(seed);
    // Only the text reader is tried, as the result is written back as text.
    auto tets = random() % 2 ? parse({data, data + size}, readFromStream) : std::nullopt;
    if (!tets || tets->cells.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    disturb(*tets, random);
    // Text longer than maxSize is cut off there, for the buffer holds no more.
    return tets->text().copy(reinterpret_cast<char*>(data), maxSize);
}

}  // namespace Cubrel::Test
