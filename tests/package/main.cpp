#include <GridHarvester.h>

#include <iostream>

int main(int argc, char* argv[]) {
    Cubrel::GridHarvester harvester(argc > 1 ? argv[1] : "");
    if (!harvester.readSucceeded()) return 1;
    harvester.extract();
    Cubrel::HexahedralMesh mesh;
    harvester.getHexMesh(mesh, true);
    std::cout << mesh.n_cells() << '\n';
}
