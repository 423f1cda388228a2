/*
 * Sends meshes with corner parameters through the text and binary writers and readers and checks
 * that nothing is lost. Content pairs a mesh with its parameters, and its read and written take
 * the reader or writer as an argument, so both formats share one path. Damaged input goes through
 * expectRefusal, which demands the exact message on standard output and an empty mesh afterwards.
 * The last test uses paths that cannot be opened, read or written.
 */
#include "FileAccessor.h"

#include <gmock/gmock.h>

#include <bit>
#include <cstring>
#include <limits>
#include <random>

#include "support/Files.h"

namespace Cubrel::Test {
namespace {

const std::string positions = "4\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
const std::string chart = " 0 0 0 4 0 0 0 4 0 0 0 4\n";
const std::string oneTet = positions + "1\n0 1 2 3" + chart;

struct Content {
    TetrahedralMesh mesh;
    ParameterMaps parameters = mesh.request_cell_property<std::map<VertexHandle, Parameter>>();

    bool read(const std::string& bytes, decltype(readFromStream) reader = readFromStream) {
        std::istringstream in(bytes);
        return reader(in, mesh, parameters);
    }

    std::string written(decltype(writeToStream) writer = writeToStream) const {
        std::ostringstream out;
        EXPECT_TRUE(writer(out, mesh, parameters));
        return out.str();
    }

    /// The bits of every number, which tell 0 from -0, and the orientation of every tet.
    std::vector<std::uint64_t> bits() const {
        std::vector<std::uint64_t> all;
        const auto add = [&](VertexHandle v, const Vec3d& p) {
            all.push_back(v.idx());
            for (int i = 0; i < 3; ++i) all.push_back(std::bit_cast<std::uint64_t>(p[i]));
        };
        for (VertexHandle v : mesh.vertices()) add(v, mesh.vertex(v));
        for (CellHandle c : mesh.cells()) {
            for (const auto& [v, p] : parameters[c]) add(v, p);
            // The corners may come back in another order without the tet being turned over, so
            // only the parity of the permutation counts. 3 2 1 0 has six inversions and 1 2 0 3
            // has two, so both match 0 1 2 3, while 1 0 2 3 has one and differs.
            const auto corners = mesh.get_cell_vertices(c);
            int inversions = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < i; ++j) inversions += corners[j] > corners[i];
            all.push_back(inversions % 2);
        }
        return all;
    }
};

void expectRefusal(const std::string& bytes, decltype(readFromStream) reader,
                   const std::string& message) {
    Content content;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(content.read(bytes, reader)) << message;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "could not read " + message + "\n");
    EXPECT_EQ(content.mesh.n_vertices() + content.mesh.n_cells() + content.parameters.size(), 0u);
}

TEST(FileAccessor, BothVariantsKeepEveryBit) {
    // A strip of tets, long enough for items to straddle the reader's buffer.
    Content original;
    std::mt19937_64 random(1);
    const auto point = [&] {
        // A factor between -1 and 1 is scaled by an exponent from 30 down to -1089; the unsigned
        // difference wraps and turns negative again as an int. Magnitudes stay within 2^30, inside
        // the 32-bit range that parameters must keep, and reach down to subnormal numbers.
        const auto any = [&] { return std::ldexp(random() / 0x1p63 - 1, 30 - random() % 1120); };
        return Vec3d(any(), any(), random() % 2 ? -0.0 : any());
    };
    for (int i = 0; i < 2003; ++i) original.mesh.add_vertex(point());
    for (int i = 0; i < 2000; ++i) {
        using V = VertexHandle;
        // Each tet shares three vertices with the next. Listing both from the highest vertex down
        // makes them run around the shared face in opposite senses, as neighbours of equal
        // orientation must.
        const CellHandle c = original.mesh.add_cell(V(i + 3), V(i + 2), V(i + 1), V(i), true);
        for (V v : original.mesh.cell_vertices(c)) original.parameters[c][v] = point();
    }

    const TemporaryFolder folder;
    Content text, binary;
    ASSERT_TRUE(writeToFile(folder / "mesh", original.mesh, original.parameters));
    ASSERT_TRUE(readFromFile(folder / "mesh", text.mesh, text.parameters));
    EXPECT_TRUE(text.bits() == original.bits());

    const std::string bytes = original.written(writeToStreamBinary);
    // The vertex count takes 4 bytes, a vertex three doubles, the cell count 8 bytes, and a cell
    // four 4-byte vertex numbers and twelve doubles, 16 + 96 = 112.
    EXPECT_EQ(bytes.size(), 4 + 24 * 2003 + 8 + 112 * 2000u);
    ASSERT_TRUE(binary.read(bytes, readFromStreamBinary));
    EXPECT_TRUE(binary.bits() == original.bits());
}

TEST(FileAccessor, WritesExactDecimalsFromTheLowestVertexInAnyLocale) {
    struct Commas : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\1"; }
    };
    // The locale owns the new facet. A stream copies the global locale when it is made, so this
    // has to come before read and written build theirs.
    const std::locale before = std::locale::global(std::locale(std::locale(), new Commas));
    Content content;
    EXPECT_EQ(content.written(), "0\n0\n");
    // Parameters follow the listed corners 1 2 0 3, so 0.1 belongs to vertex 1 and 3 to vertex 0.
    // Written from vertex 0 on, the 3 comes first.
    EXPECT_TRUE(content.read(positions + "1 1 2 0 3 +0.1 0 0 2 0 0 3 0 0 1000 0 0"));
    EXPECT_EQ(content.written(),
              positions +
                  "1\n0 1 2 3 3 0 0 0.1000000000000000055511151231257827021181583404541015625 0 0 "
                  "2 0 0 1000 0 0 \n");
    // Reached even after a failed check, since those above are EXPECTs; without it the commas
    // would carry over into later tests.
    std::locale::global(before);
}

TEST(FileAccessor, TakesEveryDecimalFormAndLeavesWhatFollows) {
    std::istringstream in(
        "\t+4\r\n0 0 0 1 0 0\v0 1 0\f0 0 1 01\r\n+0 1 2\n3 +1 .5 1.E0 1e-999 -.1e+1 -2147483648 "
        "0 0 0 0 0 2147483647#remarks");
    // From here on the stream throws when failbit is set, so the reader must get past the last
    // number, which touches the remark, without setting it.
    in.exceptions(std::ios::failbit);
    Content content;
    ASSERT_TRUE(readFromStream(in, content.mesh, content.parameters));
    EXPECT_EQ(content.parameters[CellHandle(0)][VertexHandle(0)], Vec3d(1, 0.5, 1));
    EXPECT_EQ(content.parameters[CellHandle(0)][VertexHandle(1)], Vec3d(0, -1, -2147483648.0));
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "#remarks");
}

TEST(FileAccessor, RefusesDamagedText) {
    const std::string count = "count: expected a count of zero or more, found ";
    const std::string coordinate = ": expected a finite coordinate, found ";
    const std::string number = ": expected a vertex number, at least 0 and below 4, found ";
    const std::string parameter = "cell 0: expected a finite parameter, found ";
    const std::string misfit =
        "cell 1: expected a tet that fits its neighbours, found one that repeats or overlaps a "
        "neighbour, or is listed with the opposite orientation";
    const std::string cell = positions + "1 0 1 2 3 ", end = "the end of the file";
    // Input and the message it should cause. A count of 4000000000 comes with at most one complete
    // item, and the error has to name the first item that is missing. A quoted word shows a
    // control character as ? and is cut after 40 characters.
    const std::pair<std::string, std::string> cases[]{
        {"", "vertex " + count + end},
        {"OVM\x1b ASCII", "vertex " + count + "\"OVM?\""},
        {"-" + oneTet, "vertex " + count + "\"-4\""},
        {std::string(1 << 20, '0'), "vertex " + count + '"' + std::string(40, '0') + "...\""},
        {"4000000000 1 2 3", "vertex 1" + coordinate + end},
        {"1 0 nan 0", "vertex 0" + coordinate + "\"nan\""},
        {"1 0 1e999 0", "vertex 0" + coordinate + "\"1e999\""},
        {"1 0 1,5 0", "vertex 0" + coordinate + "\"1,5\""},
        {"1 0 +-1 0", "vertex 0" + coordinate + "\"+-1\""},
        {positions, "cell " + count + end},
        {positions + "4000000000 0 1 2 3" + chart, "cell 1" + number + end},
        {positions + "1 0 1 2 4" + chart, "cell 0" + number + "\"4\""},
        {positions + "1 0 1 2 -1" + chart, "cell 0" + number + "\"-1\""},
        {positions + "1 0 1 2 3.0" + chart, "cell 0" + number + "\"3.0\""},
        {positions + "1 0 1 2 1" + chart,
         "cell 0: expected four different vertices, found 1 twice"},
        {positions + "2 0 1 2 3" + chart + "1 2 0 3" + chart, misfit},
        {cell + "0 0", parameter + end},
        {cell + "0 0 0 4 0 0 0 4 0 0 0 x4", parameter + "\"x4\""},
        {cell + "-inf", parameter + "\"-inf\""},
        {cell + "2147483648",
         "cell 0: expected a parameter within the 32-bit integer range, found \"2147483648\""},
    };
    for (const auto& [text, message] : cases) expectRefusal(text, readFromStream, message);
}

TEST(FileAccessor, RefusesDamagedBinary) {
    Content content;
    ASSERT_TRUE(content.read(oneTet));
    const std::string good = content.written(writeToStreamBinary);
    const auto with = [&](std::size_t offset, auto value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    const std::string number = ": expected a vertex number, at least 0 and below 4, found ";
    // Coordinates start at 4, so 28 is the x of vertex 1. The cell count is at 4 + 4 * 24 = 100,
    // the vertex numbers start at 108, so 112 is the second, and the parameters fill 124 to 220,
    // which 219 cuts one byte short.
    const std::pair<std::string, std::string> cases[]{
        {good.substr(0, 219), "cell 0: expected a finite parameter, found the end of the file"},
        {with(28, std::numeric_limits<double>::infinity()),
         "vertex 1: expected a finite coordinate, found inf"},
        {with(100, ~std::uint64_t{0}), "cell 1" + number + "the end of the file"},
        {with(112, 7), "cell 0" + number + "7"},
    };
    for (const auto& [bytes, message] : cases) expectRefusal(bytes, readFromStreamBinary, message);
}

TEST(FileAccessor, ReportsFilesThatCannotBeUsed) {
    const TemporaryFolder folder;
    Content content;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(readFromFile(folder / "missing", content.mesh, content.parameters));
    EXPECT_FALSE(readFromFile(folder / ".", content.mesh, content.parameters));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "could not open " + folder / "missing" +
                  "\ncould not read vertex count: expected a "
                  "count of zero or more, found unreadable input\n");

    EXPECT_FALSE(writeToFile(folder / "nowhere/mesh", content.mesh, content.parameters));
    // This device opens normally and fails once bytes reach it. An empty mesh fits in the stream's
    // buffer, so the writers can report the failure only if they flush before they return.
    EXPECT_FALSE(writeToFile("/dev/full", content.mesh, content.parameters));
    std::ofstream full("/dev/full");
    EXPECT_FALSE(writeToStreamBinary(full, content.mesh, content.parameters));
}

}  // namespace
}  // namespace Cubrel::Test
