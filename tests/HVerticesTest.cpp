// Where grid points and grid steps lie in a tet: containment, H-vertices and ports.

#include <random>
#include <sstream>

#include "GridHarvester/GridScan.h"
#include "support/OpenHarvester.h"

namespace Cubrel::Test {
namespace {

std::vector<Parameter> gridBox(int low, int high) {
    std::vector<Parameter> points;
    for (int x = low; x <= high; ++x)
        for (int y = low; y <= high; ++y)
            for (int z = low; z <= high; ++z) points.emplace_back(x, y, z);
    return points;
}

/// Barycentric coordinates times a positive factor; exact for corners of few bits.
std::array<double, 4> weights(const std::array<Vec3d, 4>& tet, const Vec3d& p) {
    // Six times the signed volume, with the sign given by the orientation of the corners.
    const auto volume = [](const auto& t) {
        return ((t[1] - t[0]) % (t[2] - t[0])) | (t[3] - t[0]);
    };
    std::array<double, 4> result;
    for (int i = 0; i < 4; ++i) {
        auto part = tet;
        part[i] = p;
        // Multiplying by the tet's own volume cancels the sign of its orientation, so a point
        // inside gets positive weights in either case.
        result[i] = volume(part) * volume(tet);
    }
    return result;
}

/// The number of corners of the element whose interior holds the point, or 0 if it is outside.
int carrierSize(const std::array<double, 4>& w) {
    // Each zero weight removes one corner from the carrier: weights 0 0 3 1 leave an edge, hence
    // 2.
    return std::ranges::min(w) < 0 ? 0 : static_cast<int>(4 - std::ranges::count(w, 0));
}

/// Tets of either orientation on half-integer corners, which grid points often touch.
std::vector<Tets> randomTets(int count) {
    std::mt19937 random(1);
    std::vector<Tets> all;
    while (std::ssize(all) < count) {
        std::vector<Vec3d> points(4);
        // Alternates between coordinates from {0, 4} and {0, 2, 4}, a quarter of them raised by
        // 0.5. The largest is 4.5, so a box from 0 to 4 holds all the grid points of the tet.
        const int parts = 1 + all.size() % 2;
        for (int i = 0; i < 12; ++i)
            points[i / 3][i % 3] =
                4.0 / parts * (random() % (parts + 1)) + (random() % 4 == 0) / 2.0;
        const Tets tets = selfCharted(points, {{0, 1, 2, 3}});
        // At a corner, that corner's weight is the squared volume, so this drops flat tets, for
        // which the weights say nothing.
        if (weights(tets.cells[0].chart, points[0])[0] != 0) all.push_back(tets);
    }
    return all;
}

TEST(HVertices, AreTheGridPointsOfATetWithTheStepsThatStayInIt) {
    for (const Tets& tets : randomTets(300)) {
        const auto& chart = tets.cells[0].chart;
        OpenHarvester h(tets);
        h.runUpToDarts();

        std::size_t count = 0;
        for (const Parameter& p : gridBox(0, 4)) {
            const int size = carrierSize(weights(chart, p));
            EXPECT_EQ(h.isInCellRelaxed(C(0), p), size > 0);
            EXPECT_EQ(h.getVertexWithParam(C(0), p).is_valid(), size == 1);
            EXPECT_EQ(h.getEdgeWithParam(C(0), p).is_valid(), size == 2);
            EXPECT_EQ(h.getHalffaceWithParam(C(0), p).is_valid(), size == 3);
            // Halfface 0 lies opposite corner 3, so its points are those of the tet with weight 3
            // equal to zero.
            EXPECT_EQ(h.isInFaceRelaxed(HF(0), p), size > 0 && weights(chart, p)[3] == 0);
            if (size == 0) continue;
            ++count;
            const V hexVh = h.hexVertexAt(p);
            EXPECT_EQ(h.vertexTypes[hexVh], size - 1);
            EXPECT_EQ(h.getHexVertexParameter(hexVh, C(0)), p);

            // A very short step shows through which element a direction leaves.
            std::size_t ports = 0;
            for (Direction d : all6Directions) {
                // Scaling d first gives a plain vector; adding a Direction itself would require an
                // integer point. The port type counts the other way from the carrier size: 4 for
                // the cell is type 0, 3 for a face is type 1 and 2 for an edge is type 2.
                const int leavesThrough = carrierSize(weights(chart, p + d * 0x1p-16));
                const HPortHandle port = h.findPort(C(0), d, p);
                EXPECT_EQ(port.isValid() ? 4 - port.type() : 0, leavesThrough);
                ports += leavesThrough > 0;
                if (size == 1) {
                    EXPECT_EQ(h.pointsIntoCellRelaxed(C(0), h.getVertexWithParam(C(0), p), d),
                              leavesThrough > 0);
                } else if (size == 3) {
                    EXPECT_EQ(h.pointsIntoCellRelaxed(h.getHalffaceWithParam(C(0), p), d, p),
                              leavesThrough > 0);
                }
            }
            EXPECT_EQ(h.vertexHPorts[hexVh].size(), ports);
        }
        ASSERT_EQ(h.intermediateHexMesh.n_vertices(), count);
    }
}

TEST(HVertices, AreNumberedByCarrierAndThenAlongTheAxes) {
    OpenHarvester h(cornerTet(4));
    h.extractHVertices();
    // 4 corners, 6 edges of 3 points, 4 faces of 3 and one inside. Edge 2 runs from (0, 4, 0) to 0.
    const std::pair<int, Parameter> expected[]{{1, {4, 0, 0}},  {10, {0, 1, 0}}, {12, {0, 3, 0}},
                                               {22, {1, 1, 0}}, {23, {1, 2, 0}}, {24, {2, 1, 0}},
                                               {34, {1, 1, 1}}};
    // Corners take 0 to 3, edges 4 to 21 and faces 22 to 33. Edge 2 starts at 4 + 2 * 3 = 10, and
    // its first point is (0, 1, 0) although the edge starts at the far end: the order follows the
    // coordinates, not the edge.
    for (const auto& [v, p] : expected) EXPECT_EQ(h.hexVertexParameters[V(v)], p);
}

TEST(HVertices, OfASliverLieAtTheirBarycentricPlace) {
    // A tet or a face, about 1e-12 thick. Its first corner is placed so that the grid point has
    // these weights; the others use all the bits that leave that sum exact.
    const Vec3d gridPoint(900, 800, 700), place(10.1, 20.2, 30.3);
    std::mt19937_64 random(1);
    const auto any = [&] { return std::ldexp(random() >> 27, -42); };  // below 1/32
    for (int trial = 0; trial < 20; ++trial) {
        const bool inFace = trial % 2;
        const double weights[]{1, 3, 5, inFace ? 0.0 : 7.0};
        Tets tets = cornerTet(1);
        for (Vec3d& p : tets.points) p += place;
        auto& chart = tets.cells[0].chart;
        chart.fill(gridPoint);
        for (int k = 1; k < 4; ++k) {
            // The offsets stay within a few 2^-42 of the plane z = x + y, which flattens the tet.
            // With y = x for corners 1 and 2, the face of corners 0, 1 and 2 shrinks almost to a
            // line as well.
            const double x = any(), y = inFace && k < 3 ? x : any();
            const Vec3d offset(x, y, x + y + k * 0x1p-42);
            chart[k] += offset;
            // Corner 0 has weight 1, so moving it by minus the weighted offsets of the others
            // keeps the weighted mean at gridPoint.
            chart[0] += offset * -weights[k];
        }
        OpenHarvester h(tets);
        h.extractHVertices();
        ASSERT_EQ(h.intermediateHexMesh.n_vertices(), 1u);
        const Vec3d expected =
            place + Vec3d(weights[1], weights[2], weights[3]) / (inFace ? 9 : 16);
        EXPECT_LT((h.intermediateHexMesh.vertex(V(0)) - expected).length(), 1e-12) << trial;
    }
}

TEST(HVertices, GetPortsInATouchingTetOnlyIfTheyAreGridPointsThere) {
    for (double shift : {7.0, 7.25}) {
        Tets tets =
            selfCharted({{0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, -1}},
                        {{0, 1, 2, 3}, {0, 1, 4, 5}});
        for (Vec3d& p : tets.cells[1].chart) p[0] += shift;
        OpenHarvester h(tets);
        h.runUpToDarts();
        for (double x : {0, 1, 2}) {
            const V hexVh = h.hexVertexAt({x, 0, 0});
            EXPECT_NEAR(h.getHexVertexParameter(hexVh, C(1))[0], x + shift, 1e-12);
            // The tets share only the edge on the x axis. Shifted by 7, its grid points are grid
            // points in cell 1 too, and the last port belongs to that cell; shifted by 7.25 they
            // are not, and it belongs to cell 0.
            EXPECT_EQ(h.vertexHPorts[hexVh].back()->cell, C(shift == 7));
        }
    }
}

TEST(GridScan, FollowsALongThinElementInsteadOfItsBox) {
    // The base triangle is centred on the origin, so the points (x, 2x, 3x) lie on the line from
    // there to the tip. The bounding box holds about six billion grid points, the limit below
    // allows 2000.
    const std::array<Parameter, 4> needle{
        {{-0.2, 0, 0}, {0.1, 0.2, 0}, {0.1, -0.2, 0}, {1000, 2000, 3000}}};
    std::vector<Parameter> candidates;
    GridScan::forEachCandidate(needle, [&](const Parameter& p) { candidates.push_back(p); });
    EXPECT_LE(candidates.size(), 2000u);
    for (int x = 0; x <= 1000; ++x)
        EXPECT_EQ(std::ranges::count(candidates, Vec3d(x, 2 * x, 3 * x)), 1);
}

TEST(Containment, OnlyTheUnguardedTestSeesADirectionInACollapsedEdge) {
    Tets tets = cornerTet(4);
    tets.cells[0].chart[1] = Vec3d();
    const OpenHarvester h(tets);
    EXPECT_TRUE(h.pointsAlongHalfEdge(C(0), h.halfedge(0, 2), Y));
    EXPECT_FALSE(h.pointsAlongHalfEdge(C(0), h.halfedge(2, 0), Y));
    // Corners 0 and 1 now coincide. An edge without length has no direction to point along, yet it
    // counts as collinear with any.
    EXPECT_FALSE(h.pointsAlongHalfEdge(C(0), h.halfedge(0, 1), X.flipped()));
    EXPECT_TRUE(h.areColinear(C(0), h.halfedge(0, 1), X.flipped()));
}

TEST(HPort, HandlesCompareByValueAndPrint) {
    const auto port = [](HPortType type, int element) -> HPortHandle {
        return std::make_shared<HPort>(Y.flipped(), Vec3d(1, 2, 3), V(4), C(5), type, element);
    };
    // Two separately made ports are equal if their values agree, not their addresses. The type is
    // left out of the comparison, the element is not.
    EXPECT_EQ(port(EdgeHPort, 6), port(FaceHPort, 6));
    EXPECT_NE(port(EdgeHPort, 6), port(EdgeHPort, 7));
    EXPECT_NE(port(EdgeHPort, 6), HPortHandle());

    std::ostringstream out;
    out << FaceHPort << ' ' << port(EdgeHPort, 6) << ' ' << HPortHandle();
    EXPECT_EQ(out.str(), "FaceHPort HPort(dir: 0 -1 0, param: 1 2 3, 5, 4) HPort(invalid)");
    EXPECT_DEATH(port(EdgeHPort, 6).incidentCellHandle(), "type\\(\\) == CellHPort");
    EXPECT_DEATH(HPort(X, {0.5, 0, 0}, V(0), C(0), CellHPort, 0), "roundVector\\(parameter\\)");
}

}  // namespace
}  // namespace Cubrel::Test
