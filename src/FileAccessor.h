#pragma once

// The parametrized tet mesh file, in its text and binary variants (docs/file-formats.md).
//
// A reader wants an empty mesh with the `parameters` property requested on it. It checks all that
// it reads: on damaged input it prints one line on standard output that says where, what it
// expected and what it found, leaves the mesh empty and returns false.
//
// A writer wants a parameter for each vertex of each cell. What it writes reads back bit for bit.
// It returns false if the file does not open or a write fails.
//
// Neither depends on the locale.

#include <iosfwd>
#include <map>
#include <string>

#include "Chart.h"
#include "mesh/Meshes.h"

namespace Cubrel {

using ParameterMaps = CellPropertyT<std::map<VertexHandle, Parameter>>;

/// The text variant, whatever the file's name. A file that does not open is reported too.
bool readFromFile(const std::string& fileName, TetrahedralMesh& mesh, ParameterMaps& parameters);
bool writeToFile(const std::string& fileName, const TetrahedralMesh& mesh,
                 const ParameterMaps& parameters);

/// Reads ahead: what follows the mesh stays in the stream only if that can seek.
bool readFromStream(std::istream& in, TetrahedralMesh& mesh, ParameterMaps& parameters);
/// Leaves the stream's precision at 100.
bool writeToStream(std::ostream& out, const TetrahedralMesh& mesh, const ParameterMaps& parameters);

bool readFromStreamBinary(std::istream& in, TetrahedralMesh& mesh, ParameterMaps& parameters);
bool writeToStreamBinary(std::ostream& out, const TetrahedralMesh& mesh,
                         const ParameterMaps& parameters);

// The same files with the compact charts that the engine works on.

bool readFromFile(const std::string& fileName, TetrahedralMesh& mesh,
                  CellPropertyT<Chart>& parameters);
bool writeToFile(const std::string& fileName, const TetrahedralMesh& mesh,
                 const CellPropertyT<Chart>& parameters);

}  // namespace Cubrel
