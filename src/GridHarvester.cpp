/*
 * Sets up an extraction and runs its stages up to the intermediate hex mesh. Construction reads
 * the tet mesh if a file is given, then requests the properties on both meshes through which the
 * stages pass on their results. extract goes from grid points to ports to darts, links the darts,
 * repairs the links and builds faces and cells from them. Each stage relies on what earlier ones
 * stored, so their order matters.
 */
#include "GridHarvester.h"

#include "FileAccessor.h"
#include "predicates.h"

namespace Cubrel {
namespace {

/// The rotations that take d1 to +X and d2 to +Y, ordered by d1 and then by d2.
std::vector<GridIsomorphism> allRotations() {
    // Six choices of d1 and four of d2 off its axis give 24. fromOrigin takes +X to d1 and +Y to
    // d2, hence the inverse.
    std::vector<GridIsomorphism> rotations;
    for (Direction d1 : all6Directions)
        for (Direction d2 : all6Directions)
            if (d1.axis() != d2.axis())
                rotations.push_back(Frame{Parameter(), d1, d2, d1 % d2}.fromOrigin().inverted());
    return rotations;
}

}  // namespace

// The typed null selects the private constructor and means that there is no file, which does not
// count as a failed read.
GridHarvester::GridHarvester() : GridHarvester(static_cast<const std::string*>(nullptr)) {}

GridHarvester::GridHarvester(const std::string& fileName) : GridHarvester(&fileName) {}

// The other properties are requested after the reading, so that they never have to grow.
GridHarvester::GridHarvester(const std::string* fileName)
    : rotations(allRotations()),
      parameters(inputMesh.request_cell_property<Chart>()),
      readFailed(fileName && !readFromFile(*fileName, inputMesh, parameters)),
      cellVertices(inputMesh.request_cell_property<std::array<VertexHandle, 4>>()),
      transitionFunctions(inputMesh.request_halfface_property("", identity)),
      cellTypes(inputMesh.request_cell_property("Cell Types", UnclassifiedCell)),
      faceTypes(inputMesh.request_face_property("Face Types", UnclassifiedCell)),
      edgeValences(inputMesh.request_edge_property<int>()),
      edgeSingularities(inputMesh.request_edge_property<bool>()),
      tetVertexHexVertex(inputMesh.request_vertex_property<VertexHandle>()),
      tetEdgeHexVertices(inputMesh.request_edge_property<HVertexRun>()),
      tetFaceHexVertices(inputMesh.request_face_property<HVertexRun>()),
      tetCellHexVertices(inputMesh.request_cell_property<HVertexRun>()),
      vertexTypes(intermediateHexMesh.request_vertex_property("", VHVertex)),
      incidentElements(intermediateHexMesh.request_vertex_property<int>()),
      incidentCells(intermediateHexMesh.request_vertex_property<CellHandle>()),
      hexVertexParameters(intermediateHexMesh.request_vertex_property<Parameter>()),
      primaryDarts(intermediateHexMesh.request_vertex_property<std::span<Dart>>()),
      secondaryDarts(intermediateHexMesh.request_vertex_property<std::span<Dart>>()),
      halfedgeHPorts(intermediateHexMesh.request_halfedge_property<HPort*>()),
      halffacePrimaryDarts(intermediateHexMesh.request_halfface_property<std::span<Dart*>>()),
      halffaceSecondaryDarts(intermediateHexMesh.request_halfface_property<std::span<Dart*>>()),
      halffaceDartTypeDifferences(intermediateHexMesh.request_halfface_property<int>()),
      cellDartTypeDifferences(intermediateHexMesh.request_cell_property<int>()),
      localUVs(intermediateHexMesh.request_cell_property<std::span<LocalUV>>()),
      vertexLocalUVs(intermediateHexMesh.request_vertex_property<Vec3d>()),
      vertexHPorts(intermediateHexMesh.request_vertex_property<std::span<HPort*>>()),
      equivalenceClassIds(intermediateHexMesh.request_vertex_property<int>()) {
    // The exact predicates need their constants set up before the first orientation test.
    exactinit();
    clearHPortLists();
    for (CellHandle c : inputMesh.cells()) cellVertices[c] = inputMesh.get_cell_vertices(c);
}

void GridHarvester::extract() {
    sanitizeParametrization(/*snapBoundary=*/true, /*roundToIntegers=*/false);

    extractHVertices();
    enumerateHPorts();
    enumerateDarts();

    // The links point into the dart lists, which adding darts may move, so enumeration must be
    // complete by now.
    traceDarts();
    connectDartsToPreviousSecondaryDart();
    connectDartsToNeighborSecondaryDart();
    connectDartsToOppositeSecondaryDart();
    // Must follow the alpha3 pass, which ends by resetting the equivalence classes and would undo
    // the merges made here.
    fixProblems(/*maxPasses=*/9999, /*merge=*/true);

    extractFacesFromDarts();
    extractCellsFromDarts();
    computeLocalUVsFromSecondaryDarts();
}

bool GridHarvester::writeToFile(const std::string& fileName) const {
    // The qualifier is needed because the member's name hides the free function. After extract,
    // the charts written are the sanitized ones.
    return Cubrel::writeToFile(fileName, inputMesh, parameters);
}

}  // namespace Cubrel
