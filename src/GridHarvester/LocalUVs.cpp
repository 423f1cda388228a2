#include "DartSearch.h"
#include "GridHarvester.h"
#include "mesh/Prefetch.h"

namespace Cubrel {
namespace {

std::uint8_t cornerNumber(const Vec3d& UV) {
    CUBREL_ASSERT((UV[0] == 0) || (UV[0] == 1));
    CUBREL_ASSERT((UV[1] == 0) || (UV[1] == 1));
    CUBREL_ASSERT((UV[2] == 0) || (UV[2] == 1));
    return static_cast<std::uint8_t>(UV | Vec3d(4, 2, 1));
}

}  // namespace

/// The frame must be a flag of the unit cube.
GridHarvester::CubeFlag GridHarvester::CubeFlag::of(const Frame& frame) {
    const std::uint8_t corner = cornerNumber(frame.point);
    const auto axis = [&](Direction d) -> std::uint8_t {
        return corner ^ cornerNumber(frame.point + d);
    };
    return {corner, axis(frame.trace), axis(frame.ref), axis(frame.normal)};
}

GridHarvester::CubeFlag GridHarvester::CubeFlag::across(int link) const {
    if (link == 0) return {static_cast<std::uint8_t>(corner ^ trace), trace, ref, normal};
    return link == 1 ? CubeFlag{corner, ref, trace, normal} : CubeFlag{corner, trace, normal, ref};
}

void GridHarvester::computeLocalUVsFromSecondaryDarts() {
    localUVs.reset();
    localUVStore = {};
    forEachPrefetched(
        intermediateHexMesh.cells(),
        [&](CellHandle c) {
            for (HalfFaceHandle hf : intermediateHexMesh.cell_halffaces(c)) prefetchDartsOf(hf);
        },
        [&](CellHandle c) {
            for (HalfFaceHandle hf : intermediateHexMesh.cell_halffaces(c))
                for (const Dart* dart : halffacePrimaryDarts[hf]) prefetch(dart->port().vertex);
            computeLocalUVFromSecondaryDarts(c);
        });
}

void GridHarvester::computeLocalUVFromSecondaryDarts(CellHandle c) {
    Dart* const start = firstDartOf(c);
    if (!start) return;
    const auto [p, trace, ref, normal] = start->getFrame();
    const GridIsomorphism fromLocal(start->isRighthanded() ? getLocalFrame(trace, ref, normal, p)
                                                           : getLocalFrame(ref, trace, normal, p));
    scratch.darts.clear();
    computeLocalUVFromSecondaryDarts(start, c, fromLocal.inverted(), scratch.darts);

    // In a cell that has one H-vertex at two corners, the origin may have been overwritten.
    std::uint8_t lowest = 0b111;
    for (const LocalUV& uv : localUVs[c])
        if (uv) lowest &= *uv;
    for (LocalUV& uv : localUVs[c])
        if (uv) *uv -= lowest;
}

// Each dart is given the flag of the unit cube that it stands for. A link moves to the neighbouring
// flag, except at a fold, so no transitions need be composed and the flood cannot leave the cube.
//
// In a broken cell the result depends on the order: depth-first, alpha2 before alpha1 before
// alpha0, and the last dart at an H-vertex decides. Such a cell can be huge, hence the own stack.
void GridHarvester::computeLocalUVFromSecondaryDarts(Dart* dart, CellHandle c,
                                                     const Transition& toLocal,
                                                     std::vector<Dart*>& visited) {
    const auto vertices = intermediateHexMesh.cell_vertices(c);
    while (localUVs[c].size() < vertices.size()) localUVStore.append(localUVs[c], LocalUV());
    std::vector<LocalUV>& flooded = scratch.floodedUVs;
    flooded.resize(intermediateHexMesh.n_vertices());
    for (std::size_t i = 0; i < vertices.size(); ++i) flooded[vertices[i].idx()] = localUVs[c][i];

    DartSearch search(scratch.visited);
    for (Dart* earlier : visited) search.visit(earlier);
    auto& pending = scratch.pending;
    pending.assign(1, {dart, CubeFlag::of(dart->getFrame().transformed(toLocal))});
    while (!pending.empty()) {
        const auto [current, flag] = pending.back();
        pending.pop_back();
        if (!search.visit(current)) continue;
        visited.push_back(current);

        flooded[current->getVertex().idx()] = flag.corner;
        current->uvSlot = flag.corner;

        for (int link = 0; link <= 2; ++link)
            if (Dart* next = current->getAlpha(link); search.isNew(next))
                pending.emplace_back(next, current->crossesFold(link) ? flag : flag.across(link));
    }

    for (std::size_t i = 0; i < vertices.size(); ++i) localUVs[c][i] = flooded[vertices[i].idx()];
}

void GridHarvester::showLocalUVs(CellHandle c) {
    for (VertexHandle v : intermediateHexMesh.vertices()) vertexLocalUVs[v] = Vec3d(0.5, 0.5, 0.5);
    for (LocalUV& uv : localUVs[c]) uv.reset();
    computeLocalUVFromSecondaryDarts(c);

    const auto vertices = intermediateHexMesh.cell_vertices(c);
    for (std::size_t i = 0; i < localUVs[c].size(); ++i)
        if (const LocalUV uv = localUVs[c][i]) vertexLocalUVs[vertices[i]] = store->uvs[*uv];
}

}  // namespace Cubrel
