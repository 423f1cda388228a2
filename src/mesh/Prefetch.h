#pragma once

// Meshes arrive in any numbering, so most steps to a neighbour miss the cache. One miss after
// another costs twenty times as much as many at once: asking ahead is what makes the passes fast.
// Nothing here can change a result.

#include <array>
#include <cstddef>

namespace Cubrel {

/// Starts loading an object into the cache.
template <class T>
[[gnu::always_inline]] inline void prefetch(const T& object) {
    constexpr std::size_t cacheLine = 64;
    const char* const bytes = reinterpret_cast<const char*>(&object);
    for (std::size_t offset = 0; offset < sizeof(T); offset += cacheLine)
        __builtin_prefetch(bytes + offset);
    if (sizeof(T) > alignof(T)) __builtin_prefetch(bytes + sizeof(T) - 1);
    asm volatile("");  // or g++ drops calls to functions that only prefetch, as having no effect
}

/// Calls action on each element in order. It works in small batches, and calls lookAhead on all
/// elements of a batch first, so that what it prefetches for them arrives together.
template <class Range, class LookAhead, class Action>
void forEachPrefetched(const Range& elements, LookAhead lookAhead, Action action) {
    std::array<typename Range::Element, 16> batch;
    for (auto next = elements.begin(); next != elements.end();) {
        std::size_t count = 0;
        for (; count < batch.size() && next != elements.end(); ++next) batch[count++] = *next;
        for (std::size_t i = 0; i < count; ++i) lookAhead(batch[i]);
        for (std::size_t i = 0; i < count; ++i) action(batch[i]);
    }
}

}  // namespace Cubrel
