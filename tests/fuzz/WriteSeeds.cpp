// Writes small valid meshes, in both file variants, into the folder given as its argument.

#include <fstream>
#include <string>

#include "FileAccessor.h"
#include "support/Generator.h"

int main(int argc, char* argv[]) {
    using namespace Cubrel;
    using namespace Cubrel::Test;
    if (argc != 2) return 1;

    // Also the seed of scrambled, so each of the twelve meshes is shuffled in its own way.
    int count = 0;
    for (const Hexes& shape : {cubesAt({{0, 0, 0}}), cubesAt({{0, 0, 0}, {1, 1, 0}}), star(3)}) {
        // Plain, flattened, flipped, and both.
        for (const Recipe& recipe : {Recipe{2, 1}, Recipe{1, 1, 0.1, 1}, Recipe{2, 1, 1.2, 0.25},
                                     Recipe{2, shape.cells.size() == 1 ? 2 : 1, 0.9, 0.5}}) {
            // The brackets make a string first; argv[1] + "/seed" would add two pointers.
            const std::string name = argv[1] + ("/seed" + std::to_string(++count));
            // The temporary stream closes at the end of this statement, so the file is complete
            // when it is read below.
            std::ofstream(name + ".txt") << scrambled(tetrahedralize(shape, recipe), count).text();

            TetrahedralMesh mesh;
            auto parameters = mesh.request_cell_property<std::map<VertexHandle, Parameter>>();
            std::ofstream binary(name + ".bin", std::ios::binary);
            if (!readFromFile(name + ".txt", mesh, parameters) ||
                !writeToStreamBinary(binary, mesh, parameters))
                return 1;
        }
    }
}
