/*
 * Chains reading, extraction and writing, each step needing the one before; the function-level try
 * also covers the harvester's construction, so a std::bad_alloc that escapes any step ends in a
 * printed message and false.
 */
#include "Cubrel.h"

#include <iostream>
#include <new>

#include "GridHarvester.h"
#include "mesh/FileManager.h"
#include "mesh/Meshes.h"

namespace Cubrel {

bool extractHexMesh(const std::string& inFileName, const std::string& outFileName) try {
    GridHarvester harvester(inFileName);
    if (!harvester.readSucceeded()) return false;
    harvester.extract();

    HexahedralMesh hexMesh;
    harvester.getHexMesh(hexMesh, /*keepOnBoundary=*/true);
    return IO::FileManager().writeFile(outFileName, hexMesh);
} catch (const std::bad_alloc&) {
    std::cout << "ran out of memory while extracting from " << inFileName << std::endl;
    return false;
}

}  // namespace Cubrel
