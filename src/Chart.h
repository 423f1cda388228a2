#pragma once

#include <array>

#include "Assertion.h"
#include "mesh/Handles.h"
#include "mesh/VectorT.h"

namespace Cubrel {

/// A point in parameter space.
using Parameter = Vec3d;
/// A point in the space of the mesh.
using Position = Vec3d;

/// The parameters of the four vertices of one tet: a map from vertex to parameter that lives in one
/// piece, since every exact test starts by reading it.
class Chart {
public:
    Chart() = default;
    Chart(const std::array<VertexHandle, 4>& corners, const std::array<Parameter, 4>& parameters)
        : vertices(corners), points(parameters) {}

    /// v must be a vertex of the tet.
    Parameter& at(VertexHandle v) { return points[indexOf(v)]; }
    const Parameter& at(VertexHandle v) const { return points[indexOf(v)]; }

private:
    int indexOf(VertexHandle v) const {
        // Free of branches, which could not be predicted.
        const int index = (v == vertices[1]) | 2 * (v == vertices[2]) | 3 * (v == vertices[3]);
        CUBREL_ASSERT(vertices[index] == v);
        return index;
    }

    std::array<VertexHandle, 4> vertices;
    std::array<Parameter, 4> points;
};

}  // namespace Cubrel
