// Whole runs, from file to file, on meshes numbered at random. Each shape comes in three sizes: if
// time is linear, "elements" (tets plus hexahedra, per second) falls only as the caches run out.

#include <benchmark/benchmark.h>

#include "Cubrel.h"
#include "support/Files.h"
#include "support/Generator.h"

namespace Cubrel::Test {
namespace {

void extraction(benchmark::State& state, const Hexes& blocks, double jitter) {
    const int n = state.range(0), k = state.range(1);
    const TemporaryFolder folder;
    const Tets tets = scrambled(tetrahedralize(blocks, {n, k, jitter}), 1);
    const std::string input = folder.write("in.txt", tets.text());

    for (auto _ : state)
        if (!extractHexMesh(input, folder / "out.ovm")) return state.SkipWithError("no result");

    const double hexahedra = 1.0 * blocks.cells.size() * n * n * n;
    state.counters["tets"] = tets.cells.size();
    state.counters["hexahedra"] = hexahedra;
    state.counters["elements"] = {tets.cells.size() + hexahedra,
                                  benchmark::Counter::kIsIterationInvariantRate};
}

void add(const char* name, const Hexes& blocks, double jitter,
         const std::vector<std::vector<std::int64_t>>& sizes) {
    auto* family = benchmark::RegisterBenchmark(name, extraction, blocks, jitter);
    family->ArgNames({"hexesPerSide", "cubesPerSide"})->Unit(benchmark::kMillisecond);
    for (const auto& size : sizes) family->Args(size);
}

}  // namespace
}  // namespace Cubrel::Test

int main(int argc, char* argv[]) {
    using namespace Cubrel::Test;
    const Hexes cube = cubesAt({{0, 0, 0}});
    add("typical", nestedCubes(), 0.1, {{6, 3}, {12, 6}, {24, 12}});
    add("flipped", nestedCubes(), 0.4, {{6, 3}, {12, 6}, {24, 12}});
    add("few-tets", cube, 0.1, {{12, 1}, {24, 1}, {48, 1}});
    add("many-tets", nestedCubes(), 0.1, {{2, 4}, {4, 8}, {8, 16}});
    add("on-tet-vertices", cube, 0, {{6, 6}, {12, 12}, {24, 24}});

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
}
