/*
 * Lets tests write mesh elements as plain numbers, by short handle names and by conversion between
 * lists of handles and lists of indices.
 */
#pragma once

#include <initializer_list>
#include <vector>

#include "mesh/Handles.h"

namespace Cubrel::Test {

using V = VertexHandle;
using HE = HalfEdgeHandle;
using HF = HalfFaceHandle;
using C = CellHandle;

using Indices = std::vector<int>;

template <class Range>
Indices indices(const Range& range) {
    Indices result;
    for (auto handle : range) result.push_back(handle.idx());
    return result;
}

template <class HandleT>
std::vector<HandleT> handles(std::initializer_list<int> list) {
    // The range constructor builds each handle from its int.
    return std::vector<HandleT>(list.begin(), list.end());
}

}  // namespace Cubrel::Test
