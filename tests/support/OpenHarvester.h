/*
 * Opens the harvester to tests: it is fed a generated mesh through a temporary file, run up to a
 * chosen stage, and then looked at through members made public. The two run methods call the
 * stages in the order in which each builds on the last. The lookups below them turn vertex numbers
 * and positions into handles, and linksAreValid checks the links between darts.
 */
#pragma once

#include <gtest/gtest.h>

#include "GridHarvester.h"
#include "support/Files.h"
#include "support/Generator.h"
#include "support/Indices.h"

namespace Cubrel::Test {

inline const Direction X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

/// One tet with the corners (0, 0, 0) and `size` along each axis.
inline Tets cornerTet(double size) {
    return selfCharted({{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {0, 0, size}}, {{0, 1, 2, 3}});
}

/// A harvester that shows its state and can stop between stages.
class OpenHarvester : public GridHarvester {
public:
    // The temporary folder is deleted once the base class is constructed, so the file must have
    // been read by then.
    explicit OpenHarvester(const Tets& tets)
        : GridHarvester(TemporaryFolder().write("tets", tets.text())) {
        EXPECT_TRUE(readSucceeded());
    }

    using GridHarvester::cellDartTypeDifferences, GridHarvester::equivalenceClasses,
        GridHarvester::halffaceDartTypeDifferences, GridHarvester::halffacePrimaryDarts,
        GridHarvester::hexVertexParameters, GridHarvester::inputMesh,
        GridHarvester::intermediateHexMesh, GridHarvester::primaryDarts, GridHarvester::rotations,
        GridHarvester::secondaryDarts, GridHarvester::vertexHPorts, GridHarvester::vertexLocalUVs,
        GridHarvester::vertexTypes;

    void runUpToDarts() {
        sanitizeParametrization(true, false);
        extractHVertices();
        enumerateHPorts();
        enumerateDarts();
    }

    // Starts with runUpToDarts, so a test needs no call of that before. Tracing comes ahead of the
    // three connecting stages.
    void runUpToLinks() {
        runUpToDarts();
        traceDarts();
        connectDartsToPreviousSecondaryDart();
        connectDartsToNeighborSecondaryDart();
        connectDartsToOppositeSecondaryDart();
    }

    // Takes vertex numbers as in the Tets given to the constructor.
    HalfEdgeHandle halfedge(int from, int to) const {
        return inputMesh.find_halfedge(V(from), V(to));
    }
    EdgeHandle edge(int a, int b) const { return inputMesh.edge_handle(halfedge(a, b)); }

    VertexHandle hexVertexAt(const Position& p) const {
        for (VertexHandle v : intermediateHexMesh.vertices())
            if ((intermediateHexMesh.vertex(v) - p).length() < 1e-9) return v;
        // This marks the test as failed but does not stop it, so some handle must still be
        // returned; vertex 0 just fills in.
        ADD_FAILURE() << "no H-vertex at " << p;
        return V(0);
    }

    std::vector<Dart*> allDarts() {
        std::vector<Dart*> darts;
        for (VertexHandle v : intermediateHexMesh.vertices())
            for (auto list : {primaryDarts[v], secondaryDarts[v]})
                for (Dart& dart : list) darts.push_back(&dart);
        return darts;
    }

    /// What makes the darts a sound structure: every link is mutual and joins a primary to a
    /// secondary dart, and, once repaired, none crosses a fold.
    testing::AssertionResult linksAreValid(bool repaired = true) {
        for (const Dart* dart : allDarts()) {
            // A missing link is accepted; one that exists must lead back by the same number. The
            // first that breaks a rule ends the search and is named in the failure.
            for (int link = 0; link < 4; ++link) {
                const Dart* partner = dart->getAlpha(link);
                if (partner &&
                    (partner->getAlpha(link) != dart || partner->isPrimary() == dart->isPrimary() ||
                     (repaired && partner->isAnti() != dart->isAnti())))
                    return testing::AssertionFailure()
                           << "alpha" << link << " at " << dart->getTracePort();
            }
        }
        return testing::AssertionSuccess();
    }
};

}  // namespace Cubrel::Test
