#include <GridHarvester.h>

#include <iostream>

// The program's own names must neither clash with the library's nor take their place.
double epsilon = 0.5;
double orient3d(const double*, const double*, const double*, const double*) { return 0; }

int main(int argc, char* argv[]) {
    Cubrel::GridHarvester harvester(argc > 1 ? argv[1] : "");
    if (!harvester.readSucceeded()) return 1;
    harvester.extract();
    Cubrel::HexahedralMesh mesh;
    harvester.getHexMesh(mesh, true);
    std::cout << mesh.n_cells() << '\n';
}
