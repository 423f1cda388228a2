#pragma once

// The two ways in which the stages carry something to all tets around a vertex or an edge.

#include <algorithm>
#include <utility>
#include <vector>

#include "GridHarvester.h"

namespace Cubrel {

/// Carries a value from tet to tet, depth-first in each tet's order of halffaces, and calls
/// visit(cell, value) in each. It crosses a halfface if admits(halfface, cell behind it) holds at
/// that moment, which is also what must keep it from visiting a tet twice.
///
/// The order matters: around a singular edge the value depends on the path. The stack is explicit
/// because one vertex can have any number of tets.
template <class Value, class Admits, class Visit>
void GridHarvester::spreadDepthFirst(CellHandle start, Value value, Admits admits, Visit visit) {
    auto& pending = std::get<Crossings<Value>>(scratch.crossings);
    pending.clear();
    const auto enter = [&](CellHandle c) {
        visit(c, value);
        const auto halffaces = inputMesh.cell_halffaces(c);
        for (int i = 3; i >= 0; --i) pending.emplace_back(halffaces[i], value);
    };

    enter(start);
    while (!pending.empty()) {
        const HalfFaceHandle hf = pending.back().first;
        value = pending.back().second;
        pending.pop_back();
        if (const CellHandle next = cellAcross(hf); next.is_valid() && admits(hf, next)) {
            doTransition(hf, value);
            enter(next);
        }
    }
}

/// The tets that a turn around an edge reaches from one of them, each with the transition into its
/// chart. These are all tets at the edge unless some touch in that edge alone.
class GridHarvester::EdgeFan {
public:
    EdgeFan(GridHarvester& harvester, CellHandle from, EdgeHandle e);

    /// Null if the turn does not reach the tet.
    const Transition* transitionTo(CellHandle c) const {
        const auto found = std::ranges::lower_bound(reached, c, {}, &Entry::first);
        return found != reached.end() && found->first == c ? &found->second : nullptr;
    }

private:
    using Entry = std::pair<CellHandle, Transition>;
    std::vector<Entry> reached;  // ascending
};

}  // namespace Cubrel
