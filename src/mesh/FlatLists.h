#pragma once

// Two ways to keep one short list per mesh element in a single array.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "Prefetch.h"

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

    void reserve(std::size_t lists, std::size_t itemsPerList) {
        starts.reserve(lists + 1);
        items.reserve(lists * itemsPerList);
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

/// Lists that grow in any order, such as the faces at an edge. A list of up to InPlace items is
/// read with a single memory access. A longer one moves to the end of a shared array, and again
/// with twice the room whenever it is full: appending takes amortised constant time and invalidates
/// all spans.
template <class T, std::size_t InPlace>
class GrowingLists {
public:
    std::size_t size() const { return lists.size(); }

    std::span<const T> operator[](int list) const {
        const List& entry = lists[list];
        return {entry.size <= InPlace ? entry.items.data() : &overflow[entry.start], entry.size};
    }

    void prefetch(int list) const { Cubrel::prefetch(lists[list]); }

    void reserve(std::size_t count) { lists.reserve(count); }
    void addEmptyLists(std::size_t count) { lists.resize(lists.size() + count); }

    void append(int list, T item) {
        List& entry = lists[list];
        if (entry.size < InPlace) {
            entry.items[entry.size++] = item;
            return;
        }
        if (entry.size % InPlace == 0 && std::has_single_bit(entry.size / InPlace)) {
            const std::size_t start = overflow.size();
            overflow.resize(checkedIndex<std::uint32_t>(start + 2 * std::size_t{entry.size}));
            std::ranges::copy((*this)[list], overflow.begin() + start);
            entry.start = start;
        }
        overflow[entry.start + entry.size++] = item;
    }

    template <class Predicate>
    void eraseIf(int list, Predicate predicate) {
        List& entry = lists[list];
        T* const first = entry.size <= InPlace ? entry.items.data() : &overflow[entry.start];
        entry.size = std::remove_if(first, first + entry.size, predicate) - first;
        if (entry.size <= InPlace && first != entry.items.data())
            std::copy_n(first, entry.size, entry.items.begin());
    }

private:
    struct List {
        std::uint32_t size = 0;
        std::uint32_t start = 0;  // in overflow, if the list is too long for its place
        std::array<T, InPlace> items{};
    };

    std::vector<List> lists;
    std::vector<T> overflow;
};

}  // namespace Cubrel
