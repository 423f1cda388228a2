#pragma once

#include <functional>
#include <string>

#include "Meshes.h"

namespace Cubrel::IO {

class FileManager {
public:
    /// Writes a mesh without deleted elements in the OVM text format (docs/file-formats.md). The
    /// file is written in place, so links and devices work. If it cannot be opened or fully
    /// written, a message goes to standard error and the result is false; a file that this
    /// call created is removed again.
    template <class Topology>
    bool writeFile(const std::string& fileName, const GeometryKernel<Vec3d, Topology>& mesh) const {
        return write(fileName, mesh, [&](VertexHandle v) { return mesh.vertex(v); });
    }

private:
    static bool write(const std::string& fileName, const TopologyKernel& mesh,
                      const std::function<Vec3d(VertexHandle)>& position);
};

}  // namespace Cubrel::IO
