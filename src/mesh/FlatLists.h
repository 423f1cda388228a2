#pragma once

// Two ways to keep one short list per mesh element in a single array.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <vector>

namespace Cubrel {

/// Narrows a count to the type that indexes it. Running out of indices is running out of room, and
/// is reported in the same way.
template <class Index>
Index checkedIndex(std::size_t count) {
    if (count > std::numeric_limits<Index>::max()) throw std::bad_alloc();
    return static_cast<Index>(count);
}

/// Lists that are complete when they are added, such as the halfedges of a face.
template <class T>
class FixedLists {
public:
    std::size_t size() const { return starts.size() - 1; }

    std::span<const T> operator[](int list) const {
        return {items.data() + starts[list], items.data() + starts[list + 1]};
    }

    /// The same without looking up the start, for callers who know that all lists have N items.
    template <std::size_t N>
    std::span<const T, N> uniform(int list) const {
        return std::span<const T, N>(items.data() + N * list, N);
    }

    template <class Range>
    void add(const Range& list) {
        for (const T& item : list) items.push_back(item);
        starts.push_back(checkedIndex<std::uint32_t>(items.size()));
    }

private:
    std::vector<T> items;
    std::vector<std::uint32_t> starts{0};
};

/// Lists that grow in any order, such as the faces at an edge. A full list moves to the end of the
/// array with twice the room, so appending takes amortised constant time and invalidates all spans.
template <class T>
class GrowingLists {
public:
    std::size_t size() const { return lists.size(); }

    std::span<const T> operator[](int list) const {
        return {items.data() + lists[list].start, lists[list].size};
    }

    void addEmptyLists(std::size_t count) { lists.resize(lists.size() + count); }

    void append(int list, T item) {
        Extent& extent = lists[list];
        if (extent.size == extent.capacity) relocate(extent);
        items[extent.start + extent.size++] = item;
    }

    template <class Predicate>
    void eraseIf(int list, Predicate predicate) {
        T* first = items.data() + lists[list].start;
        lists[list].size = std::remove_if(first, first + lists[list].size, predicate) - first;
    }

private:
    struct Extent {
        std::uint32_t start = 0, size = 0, capacity = 0;
    };

    void relocate(Extent& extent) {
        const std::size_t start = items.size();
        const std::size_t capacity = std::max<std::size_t>(4, 2 * std::size_t{extent.capacity});
        items.resize(checkedIndex<std::uint32_t>(start + capacity));
        std::copy_n(items.begin() + extent.start, extent.size, items.begin() + start);
        extent.start = start;
        extent.capacity = capacity;
    }

    std::vector<T> items;
    std::vector<Extent> lists;
};

}  // namespace Cubrel
