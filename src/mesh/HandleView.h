#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace Cubrel {

/// The handles at(0) to at(count - 1), computed on demand. A sparse view passes over the invalid
/// ones and therefore has no size and no subscript.
template <class At, bool Sparse>
class HandleView {
public:
    using Element = std::invoke_result_t<At, int>;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Element;

        iterator() = default;
        iterator(const HandleView* of, int start) : view(of), position(start) { skipInvalid(); }

        Element operator*() const { return view->at(position); }
        iterator& operator++() {
            ++position;
            skipInvalid();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const iterator& other) const { return position == other.position; }

    private:
        void skipInvalid() {
            while (Sparse && position < view->count && !view->at(position).is_valid()) ++position;
        }

        const HandleView* view = nullptr;
        int position = 0;
    };

    HandleView(std::size_t size, At function) : count(static_cast<int>(size)), at(function) {}

    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, count}; }

    /// The first handle, or the invalid one if there is none.
    Element front() const {
        const iterator first = begin();
        return first == end() ? Element() : *first;
    }

    std::size_t size() const requires(!Sparse) { return count; }
    Element operator[](int i) const requires(!Sparse) { return at(i); }

private:
    int count;
    At at;
};

template <class At>
HandleView<At, false> denseView(std::size_t count, At at) {
    return {count, at};
}

template <class At>
HandleView<At, true> sparseView(std::size_t count, At at) {
    return {count, at};
}

}  // namespace Cubrel
