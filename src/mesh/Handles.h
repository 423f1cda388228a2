#pragma once

#include <compare>
#include <ostream>

namespace Cubrel {

enum class ElementKind { Vertex, Edge, HalfEdge, Face, HalfFace, Cell };

/// The index of a mesh element. Elements are numbered in the order they are added; -1 names none.
template <ElementKind Kind>
class Handle {
public:
    static constexpr ElementKind kind = Kind;

    constexpr Handle() = default;
    constexpr explicit Handle(int idx) : index(idx) {}

    constexpr int idx() const { return index; }
    constexpr bool is_valid() const { return index >= 0; }

    constexpr auto operator<=>(const Handle&) const = default;

    friend std::ostream& operator<<(std::ostream& out, Handle handle) {
        return out << handle.index;
    }

private:
    int index = -1;
};

using VertexHandle = Handle<ElementKind::Vertex>;
using EdgeHandle = Handle<ElementKind::Edge>;
using HalfEdgeHandle = Handle<ElementKind::HalfEdge>;
using FaceHandle = Handle<ElementKind::Face>;
using HalfFaceHandle = Handle<ElementKind::HalfFace>;
using CellHandle = Handle<ElementKind::Cell>;

}  // namespace Cubrel
