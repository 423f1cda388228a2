#include <algorithm>
#include <utility>

#include "DerivedExactPredicates.h"
#include "GridHarvester.h"
#include "GridHarvester/FaceWalk.h"

namespace Cubrel {
namespace {

using Triangle = std::array<Parameter, 3>;

/// For a line through `param` that meets the triangle's edge from corner `edge` to the next.
bool passesInsideEdge(const Triangle& params, int edge, const Parameter& param, Direction refDir,
                      Direction normalDir) {
    const TraceView view(refDir, normalDir);
    int upperVertex = edge, lowerVertex = (edge + 1) % 3;
    const Parameter& third = params[(edge + 2) % 3];

    if ((params[upperVertex] | normalDir) == (param | normalDir)) {
        CUBREL_ASSERT((params[lowerVertex] | normalDir) == (param | normalDir));
        return view.isAbove(third, param);
    }
    if (view.isAbove(params[lowerVertex], param)) std::swap(upperVertex, lowerVertex);
    CUBREL_ASSERT((params[lowerVertex] | normalDir) < (param | normalDir));
    return view.isCounterclockwise(params[upperVertex], params[lowerVertex], third);
}

struct Crossing {
    bool crosses;
    bool wasTie = false;  // so that the answer depends on ref and normal
};

/// Whether the segment from the frame's point along its trace crosses the triangle. A segment that
/// meets an edge or a vertex is decided as if moved slightly along ref, and far less along normal,
/// which settles every tie without a tolerance.
Crossing crossing(const Triangle& p, const Frame& frame) {
    const Parameter &start = frame.point, end = start + frame.trace;
    if (orientation(p[0], p[1], p[2], start) * orientation(p[0], p[1], p[2], end) >= 0)
        return {false};

    std::array<ORIENTATION, 3> oris;
    for (int i = 0; i < 3; ++i)
        oris[i] = static_cast<ORIENTATION>(orientation(p[i], p[(i + 1) % 3], start, end));
    if (oris[0] == oris[1] && oris[1] == oris[2]) {
        CUBREL_ASSERT(oris[0] != ORI_ZERO);
        return {true};
    }
    if (std::ranges::min(oris) == ORI_NEGATIVE && std::ranges::max(oris) == ORI_POSITIVE)
        return {false};

    // The line meets the rim: one edge, or two at their common corner.
    int edge = 0;
    while (oris[edge] != ORI_ZERO || oris[(edge + 2) % 3] == ORI_ZERO) ++edge;
    const int next = (edge + 1) % 3;
    const TraceView view(frame.ref, frame.normal);
    return {oris[next] == ORI_ZERO ? view.opensToTheRight(p[next], p[(next + 1) % 3], p[edge])
                                   : passesInsideEdge(p, edge, start, frame.ref, frame.normal),
            /*wasTie=*/true};
}

}  // namespace

void GridHarvester::traceDarts() {
    std::vector<HalfFaceHandle> knownExits;
    const HPort* port = nullptr;
    forEachPrimaryDart([&](Dart& dart) {
        Dart* const d = &dart;
        if (d->getAlpha<0>()) return;
        CUBREL_ASSERT(d->isPrimary());
        if (std::exchange(port, &dart.port()) != &dart.port()) knownExits.clear();
        traceAlong(dart, knownExits);
    });
}

bool GridHarvester::traceDart2(Dart& dart) {
    std::vector<HalfFaceHandle> knownExits;
    return traceAlong(dart, knownExits);
}

/// The darts of one port follow the same segment, and part ways only at a tie. knownExits holds
/// the faces they cross up to the first one, so that only the first dart has to search for them.
bool GridHarvester::traceAlong(Dart& dart, std::vector<HalfFaceHandle>& knownExits) {
    std::size_t step = 0;
    bool metTie = false;
    return walkToPartner<0>(dart, [&](HalfFaceHandle entry, CellHandle cell, const Frame& frame) {
        if (step++ < knownExits.size()) return knownExits[step - 1];
        const HalfFaceHandle exit = firstExitFace(entry, cell, [&](HalfFaceHandle hf) {
            const Crossing answer = crossing(chartPoints(hf), frame);
            metTie |= answer.wasTie;
            return answer.crosses;
        });
        if (!metTie) knownExits.push_back(exit);
        return exit;
    });
}

HalfFaceHandle GridHarvester::alpha0NextFace(HalfFaceHandle previous, CellHandle cell,
                                             const Parameter& param, Direction trace, Direction ref,
                                             Direction normal) {
    return firstExitFace(previous, cell, [&](HalfFaceHandle hf) {
        return alpha0FaceTest(hf, param, trace, ref, normal);
    });
}

bool GridHarvester::alpha0FaceTest(HalfFaceHandle hf, const Parameter& param, Direction trace,
                                   Direction ref, Direction normal) const {
    return crossing(chartPoints(hf), {param, trace, ref, normal}).crosses;
}

}  // namespace Cubrel
