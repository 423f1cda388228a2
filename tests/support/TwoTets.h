#pragma once

#include "mesh/Meshes.h"

namespace Cubrel::Test {

/// The tets (0, 1, 2, 3) and (1, 2, 3, 4), both of positive volume, on five corners of a cube.
inline TetrahedralMesh twoTets() {
    using V = VertexHandle;
    TetrahedralMesh mesh;
    for (Vec3d p : {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), Vec3d(1, 1, 1)})
        mesh.add_vertex(p);
    mesh.add_cell(V(0), V(1), V(2), V(3), true);
    mesh.add_cell(V(1), V(2), V(3), V(4), true);
    return mesh;
}

}  // namespace Cubrel::Test
