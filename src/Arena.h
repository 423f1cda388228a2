#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace Cubrel {

/// Storage for millions of small objects and short lists, in a few large blocks. What it has
/// handed out stays valid and in place for as long as the arena lives.
template <class T>
class Arena {
public:
    T& store(const T& item) { return blockWithRoomFor(1).emplace_back(item); }

    std::span<T> store(std::span<const T> items, std::size_t extraRoom = 0) {
        std::vector<T>& block = blockWithRoomFor(items.size() + extraRoom);
        for (const T& item : items) block.push_back(item);
        return std::span(block).last(items.size());
    }

    /// Lengthens a list. The list stored last can usually grow in place; any other is copied.
    void append(std::span<T>& list, const T& item) {
        if (!canGrowInPlace(list)) list = store(list, 1);
        blocks.back().push_back(item);
        list = std::span(blocks.back()).last(list.size() + 1);
    }

    /// Makes room for that many more items in one block.
    void reserve(std::size_t count) {
        if (!hasRoomFor(count)) blocks.emplace_back().reserve(count);
    }

private:
    bool hasRoomFor(std::size_t count) const {
        return !blocks.empty() && blocks.back().capacity() - blocks.back().size() >= count;
    }

    bool canGrowInPlace(std::span<T> list) const {
        return hasRoomFor(1) &&
               list.data() + list.size() == blocks.back().data() + blocks.back().size();
    }

    std::vector<T>& blockWithRoomFor(std::size_t count) {
        if (!hasRoomFor(count)) {
            const std::size_t usual = std::size_t{256} << std::min<std::size_t>(blocks.size(), 8);
            reserve(std::max(usual, 2 * count));
        }
        return blocks.back();
    }

    std::vector<std::vector<T>> blocks;  // none ever outgrows its first allocation
};

}  // namespace Cubrel
