/*
 * Follows a repeating pattern of links from one dart to another and returns either the darts
 * passed or the product of their transitions. The public methods differ only in the pattern they
 * hand to dartsAlong or transitionAlong.
 */
#include <algorithm>
#include <bit>
#include <initializer_list>

#include "GridHarvester.h"

namespace Cubrel {
namespace {

using Links = std::initializer_list<int>;

// The path starts with a and leaves out b. As b is compared only after a step, passing a for both
// yields the full round. A missing link or a loop without b gives an empty path.
std::vector<Dart*> dartsAlong(Links period, Dart* a, const Dart* b, bool endsAtStart = false) {
    std::vector<Dart*> path;
    Dart* dart = a;
    // Links need not be mutual, so the path can enter a loop that avoids its start. A landmark that
    // is moved up after 1, 2, 4, ... periods is sure to be met again then.
    const Dart* landmark = a;
    for (std::size_t periods = 1;; ++periods) {
        for (int link : period) {
            path.push_back(dart);
            dart = dart->getAlpha(link);
            if (!dart) return {};
            if (dart == b) return path;
        }
        if (endsAtStart && dart == a) return path;
        if (dart == landmark) return {};
        // A loop of 3 periods is caught after period 7: the landmark set after period 4 is met
        // again 3 periods later.
        if (std::has_single_bit(periods)) landmark = dart;
    }
}

GridIsomorphism transitionAlong(Links period, Dart* a, const Dart* b) {
    GridIsomorphism transition = GridHarvester::identity;
    std::size_t step = 0;
    // Later transitions multiply from the left, so the first step is applied first. An empty path
    // leaves the identity, which therefore does not prove that b was reached.
    for (const Dart* dart : dartsAlong(period, a, b))
        transition =
            dart->getTransitionToAlpha(period.begin()[step++ % period.size()]) * transition;
    return transition;
}

}  // namespace

std::vector<Dart*> GridHarvester::getDartsBetweenDarts01(Dart* a, Dart* b) {
    return dartsAlong({0, 1}, a, b);
}

std::vector<Dart*> GridHarvester::getDartsBetweenDarts12(Dart* a, Dart* b) {
    return dartsAlong({1, 2}, a, b);
}

std::vector<Dart*> GridHarvester::getDartsBetweenDarts0121(Dart* a, Dart* b) {
    return dartsAlong({0, 1, 2, 1}, a, b, /*endsAtStart=*/true);
}

GridIsomorphism GridHarvester::getTransitionBetweenDarts01(Dart* a, Dart* b) {
    return transitionAlong({0, 1}, a, b);
}

GridIsomorphism GridHarvester::getTransitionBetweenDarts12(Dart* a, Dart* b) {
    return transitionAlong({1, 2}, a, b);
}

GridIsomorphism GridHarvester::getTransitionBetweenDarts0121(Dart* a, Dart* b) {
    return transitionAlong({0, 1, 2, 1}, a, b);
}

GridIsomorphism GridHarvester::getTransitionBetweenDarts01Backward(Dart* a, Dart* b) {
    return transitionAlong({1, 0}, a, b);
}

GridIsomorphism GridHarvester::getTransitionBetweenDarts0121Backward(Dart* a, Dart* b) {
    // This is the pattern 0, 1, 2, 1 read in reverse, so it leads back along the same darts where
    // links are mutual.
    return transitionAlong({1, 2, 1, 0}, a, b);
}

void GridHarvester::checkThisOneProperty() {
    forEachPrimaryDart([](Dart& dart) {
        const std::vector<Dart*> corner = getDartsBetweenDarts12(&dart, &dart);
        [[maybe_unused]] const auto anti = std::ranges::count_if(corner, &Dart::isAnti);
        [[maybe_unused]] const auto others = std::ssize(corner) - anti;
    });
}

}  // namespace Cubrel
