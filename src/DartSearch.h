#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "Dart.h"
#include "mesh/Prefetch.h"

namespace Cubrel {

/// The darts that a search has visited, in order. They carry a mark until the search ends, so a
/// visit costs no look-up, and only one search can run on the same darts at a time.
class DartSearch {
public:
    /// The list is borrowed so that one allocation serves all searches.
    explicit DartSearch(std::vector<Dart*>& list) : visited(list) { visited.clear(); }
    DartSearch(const DartSearch&) = delete;
    ~DartSearch() {
        for (Dart* dart : visited) dart->visited = false;
    }

    bool isNew(const Dart* dart) const { return dart && !dart->visited; }

    /// False if the dart is null or has been visited before.
    bool visit(Dart* dart) {
        if (!isNew(dart)) return false;
        visited.push_back(dart);
        return dart->visited = true;
    }

    /// Visits all darts that can be reached from start by the links alpha0 to alpha<LastLink>.
    /// The result outlives the search.
    template <int LastLink>
    std::span<Dart* const> flood(Dart* start) {
        const auto reach = [&](Dart* dart) {
            if (visit(dart))
                for (int link = 0; link <= LastLink; ++link)
                    if (const Dart* partner = dart->getAlpha(link)) prefetch(*partner);
        };
        std::size_t next = visited.size();
        for (reach(start); next < visited.size(); ++next)
            for (int link = 0; link <= LastLink; ++link) reach(visited[next]->getAlpha(link));
        return visited;
    }

    std::span<Dart* const> darts() const { return visited; }

private:
    std::vector<Dart*>& visited;
};

}  // namespace Cubrel
