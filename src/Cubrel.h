#pragma once

#include <string>

namespace Cubrel {

/// Reads a parametrized tet mesh, extracts its hexahedra and writes them as an OVM text file.
///
/// Returns false, after printing the reason, if the input cannot be read, memory runs out or the
/// output cannot be written. The output file is not touched until there is a result to write.
bool extractHexMesh(const std::string& inFileName, const std::string& outFileName);

}  // namespace Cubrel
