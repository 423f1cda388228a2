#include <algorithm>
#include <limits>

#include "GridHarvester.h"
#include "GridHarvester/Neighbourhoods.h"
#include "GridHarvester/Tolerances.h"
#include "Utils.h"

namespace Cubrel {
namespace {

using Triangle = std::array<Parameter, 3>;

/// The first rotation that best maps the edges of a onto those of b, in the least-squares sense.
GridIsomorphism bestRotation(const std::vector<GridIsomorphism>& rotations, const Triangle& a,
                             const Triangle& b) {
    const Vec3d a1 = a[1] - a[0], a2 = a[2] - a[0], b1 = b[1] - b[0], b2 = b[2] - b[0];
    const GridIsomorphism* best = &rotations.front();
    double leastError = std::numeric_limits<double>::max();
    for (const GridIsomorphism& r : rotations) {
        const double error =
            (b1 - r.transform_vector(a1)).sqrnorm() + (b2 - r.transform_vector(a2)).sqrnorm();
        if (error < leastError) {
            leastError = error;
            best = &r;
        }
    }
    return *best;
}

/// The rotation, followed by the grid translation that best takes the first corner of a to b's.
Transition withTranslation(GridIsomorphism rotation, const Triangle& a, const Triangle& b) {
    rotation.setTranslation(roundVector(b[0] - rotation.transform_vector(a[0])));
    return rotation;
}

/// The largest distance between a corner of b and the image of its counterpart in a.
double miss(const Transition& transition, const Triangle& a, const Triangle& b) {
    double largest = 0;
    for (int i = 0; i < 3; ++i)
        largest = std::max(largest, (transition.transform_point(a[i]) - b[i]).length());
    return largest;
}

/// The best fit, unless the face has collapsed or that fit misses it: then the first rotation that
/// maps the face to within its noise, if there is one.
///
/// Several rotations fit the edges of a face without area. Noise must not choose among them, and
/// one that leaves no whole translation would tear the charts apart.
Transition fitTransition(const std::vector<GridIsomorphism>& rotations, const Triangle& a,
                         const Triangle& b) {
    const Transition best = withTranslation(bestRotation(rotations, a, b), a, b);
    double noise = singularSnapDistance;
    if (isCollapsed(a)) {
        // The least miss shows the noise. A fixed bound would also tie the rotations of a face that
        // is merely thin or tiny, and whose charts agree well enough to tell the true one.
        for (const GridIsomorphism& rotation : rotations)
            noise = std::min(noise, tieFactor * miss(withTranslation(rotation, a, b), a, b));
    } else if (miss(best, a, b) < noise) {
        return best;
    }

    for (const GridIsomorphism& rotation : rotations)
        if (const Transition other = withTranslation(rotation, a, b); miss(other, a, b) <= noise)
            return other;
    return best;
}

}  // namespace

void GridHarvester::extractTransitionFunctions() {
    forEachPrefetched(
        inputMesh.faces(), [&](FaceHandle f) { prefetchChartOf(inputMesh.halfface_handle(f, 1)); },
        [&](FaceHandle f) { extractTransitionFunction(f); });
    transitionFunctionsExtracted = true;
}

void GridHarvester::extractTransitionFunction(FaceHandle f) {
    const HalfFaceHandle front = inputMesh.halfface_handle(f, 0);
    Transition transition = identity;
    if (!inputMesh.is_boundary(f)) {
        const Triangle here = chartPoints(front);
        const Triangle there =
            chartPoints(cellAcross(front), inputMesh.get_halfface_vertices(front));
        if (here != there) transition = fitTransition(rotations, here, there);
    }
    setTransitionFunction(front, transition);
    setTransitionFunction(inputMesh.opposite_halfface_handle(front), transition.inverted());
}

void GridHarvester::setTranslation(GridIsomorphism& g, const Vec3d& translation) {
    g.setTranslation(translation);
}

void GridHarvester::setTranslation(Matrix4x4T<double>& m, const Vec3d& translation) {
    for (int i = 0; i < 3; ++i) m(i, 3) = translation[i];
}

void GridHarvester::carryAcross(HalfFaceHandle hf, std::vector<Parameter>& chart) const {
    if (cellAcross(hf).is_valid()) chart = getParameters(cellAcross(hf));
}

Transition GridHarvester::getTransitionFunction(CellHandle from, CellHandle to, VertexHandle v) {
    std::set<CellHandle> visited;
    return getTransitionFunctionRecursive(from, to, v, identity, visited);
}

Transition GridHarvester::getTransitionFunctionRecursive(CellHandle from, CellHandle to,
                                                         VertexHandle v,
                                                         const GridIsomorphism& carried,
                                                         std::set<CellHandle>& visited) {
    std::optional<Transition> found;
    spreadDepthFirst(
        from, carried,
        [&](HalfFaceHandle hf, CellHandle next) {
            return !found && containsVertex(inputMesh.get_halfface_vertices(hf), v) &&
                   !visited.contains(next);
        },
        [&](CellHandle c, const Transition& transition) {
            visited.insert(c);
            if (c == to) found = transition;
        });
    return found.value_or(identity);
}

HalfFaceHandle GridHarvester::rotateAroundHalfedge(CellHandle c, HalfEdgeHandle he,
                                                   bool forward) const {
    if (forward) he = inputMesh.opposite_halfedge_handle(he);
    // A turn asks for one edge again and again, so its list is in the cache, unlike c's faces.
    if (const auto around = inputMesh.halfedge_halffaces(he); around.size() <= inputMesh.lowValence)
        for (HalfFaceHandle hf : around)
            if (inputMesh.incident_cell(hf) == c) return hf;
    const HalfFaceHandle exit = getIncidentHalfFaceInCell(inputMesh, c, he);
    if (!exit.is_valid()) CUBREL_ASSERT(false);
    return exit;
}

// A turn never merges into itself, so it ends at the boundary or in the tet where it began.

GridHarvester::EdgeFan::EdgeFan(GridHarvester& harvester, CellHandle from, EdgeHandle e) {
    const HalfEdgeHandle he = TetrahedralMesh::halfedge_handle(e, 0);
    reached.reserve(harvester.inputMesh.halfedge_halffaces(he).size());
    reached.emplace_back(from, identity);
    for (bool forward : {true, false}) {
        auto [c, transition] = reached.front();
        while (true) {
            harvester.doTransition(harvester.rotateAroundHalfedge(c, he, forward), c, transition);
            if (!c.is_valid() || c == from) break;
            reached.emplace_back(c, transition);
        }
        if (c == from) break;
    }
    std::ranges::sort(reached, {}, &Entry::first);
}

Transition GridHarvester::getTransitionFunction(CellHandle from, CellHandle to, EdgeHandle e) {
    const EdgeFan fan(*this, from, e);
    if (!fan.transitionTo(to)) CUBREL_ASSERT(false);
    return *fan.transitionTo(to);
}

Transition GridHarvester::getTransitionFunctionAroundHalfedge(CellHandle c, HalfEdgeHandle he) {
    const CellHandle start = c;
    Transition transition = identity;
    do doTransition(rotateAroundHalfedge(c, he, true), c, transition);
    while (c.is_valid() && c != start);
    return transition;
}

}  // namespace Cubrel
