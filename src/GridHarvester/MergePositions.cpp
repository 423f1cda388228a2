/*
 * Finds the one position that an equivalence class of hex vertices is merged into, without
 * changing the mesh. The plain answer is the mean of the members. If the boundary is to be kept
 * and some member lies on it, one such member's own position is taken instead, chosen by a quadric
 * summed over the boundary triangles around them.
 */
#include <algorithm>
#include <cmath>

#include "GridHarvester.h"
#include "MergePosition.h"

namespace Cubrel {
namespace {

/// Removes the unwanted entries, filling each gap with the last wanted one. That order breaks ties
/// later, so it cannot be left to std::partition.
template <class IsWanted>
void keepOnly(std::vector<int>& list, IsWanted isWanted) {
    for (std::size_t i = 0; i < list.size();) {
        if (isWanted(list[i])) {
            ++i;
        } else {
            // The entry moved in from the back is still untested, so i stays put. With even
            // numbers wanted, {1, 2, 3, 4} becomes {4, 2, 3} and then {4, 2}.
            list[i] = list.back();
            list.pop_back();
        }
    }
}

}  // namespace

Position GridHarvester::getMergePosition(unsigned int equivalenceClass, bool keepOnBoundary) const {
    CUBREL_ASSERT(!equivalenceClasses[equivalenceClass].empty());
    const std::vector<int>& members = equivalenceClasses[equivalenceClass];
    if (members.size() == 1) return intermediateHexMesh.vertex(VertexHandle(members.front()));

    const auto isOnBoundary = [&](int member) { return isBoundaryHexVertex(VertexHandle(member)); };
    return keepOnBoundary && std::ranges::any_of(members, isOnBoundary)
               ? getComplicatedMergePosition(equivalenceClass)
               : meanPosition(members);
}

Position GridHarvester::meanPosition(const std::vector<int>& members) const {
    const auto meanOfScaled = [&](double scale) {
        Position sum;
        for (int member : members) sum += intermediateHexMesh.vertex(VertexHandle(member)) * scale;
        return sum / static_cast<double>(members.size()) / scale;
    };
    const Position mean = meanOfScaled(1);
    // Two members at 1e308 add up to infinity. Scaled by 2^-32 their sum is about 4.7e298, and the
    // two divisions bring back 1e308.
    return std::isfinite(mean.sqrnorm()) ? mean : meanOfScaled(0x1p-32);  // the sum may overflow
}

Position GridHarvester::getComplicatedMergePosition(unsigned int equivalenceClass) const {
    // A copy, since keepOnly reorders and shortens it while the class itself must stay whole.
    std::vector<int> members = equivalenceClasses[equivalenceClass];
    keepOnly(members, [&](int member) { return isBoundaryHexVertex(VertexHandle(member)); });
    CUBREL_ASSERT(!members.empty());
    const auto positionOf = [&](int member) {
        return intermediateHexMesh.vertex(VertexHandle(member));
    };
    const Position centre = meanPosition(members);

    Matrix4x4T<double> quadric;
    quadric.clear();
    for (int member : members) {
        for (HalfFaceHandle hf : getBoundaryHalffacesOfHexVertex(VertexHandle(member))) {
            if (areaVector(hf).length() == 0) continue;  // it has no plane
            const Vec3d n = getNormal(hf);
            // Plane and positions are both relative to the centre, and d makes the plane pass
            // through the member. With n = (0, 0, 1) and a member 2 above the centre, d is -2.
            quadric += getQuadric(n, -(n | (positionOf(member) - centre)));
        }
    }

    // The first member of least error, however large that is in the mesh's unit of length.
    int best = members.front();
    std::optional<double> leastError;
    for (int member : members) {
        const Vec3d x = positionOf(member) - centre;
        const double error = quadric.transform_point(x) | x;
        // NaN compares false with everything, so it would get past the second test. If every error
        // is NaN, the first member stays.
        if (std::isnan(error) || (leastError && error >= *leastError)) continue;
        leastError = error;
        best = member;
    }
    return positionOf(best);
}

// The plane (n, d) multiplied with itself, so that (x, 1) applied from both sides gives the
// squared distance for a unit n. With n = (0, 0, 1), d = -2 and z = 5 that is 25 - 20 + 4 = 9.
Matrix4x4T<double> GridHarvester::getQuadric(const Vec3d& n, double d) {
    const std::array plane{n[0], n[1], n[2], d};
    Matrix4x4T<double> quadric;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) quadric(i, j) = plane[i] * plane[j];
    return quadric;
}

bool GridHarvester::isBoundaryHexVertex(VertexHandle hexVh) const {
    // The vertex type decides whether this number is the index of a vertex, an edge or a face.
    const int element = incidentElements[hexVh];
    switch (vertexTypes[hexVh]) {
        case VHVertex: return inputMesh.is_boundary(VertexHandle(element));
        case EHVertex: return inputMesh.is_boundary(EdgeHandle(element));
        case FHVertex: return inputMesh.is_boundary(FaceHandle(element));
        default: return false;
    }
}

std::vector<HalfFaceHandle> GridHarvester::getBoundaryHalffacesOfHexVertex(
    VertexHandle hexVh) const {
    const int element = incidentElements[hexVh];
    switch (vertexTypes[hexVh]) {
        case VHVertex: return getBoundaryHalffaces(inputMesh, VertexHandle(element));
        case EHVertex:
            return getBoundaryHalffaces(inputMesh,
                                        inputMesh.halfedge_handle(EdgeHandle(element), 0));
        case FHVertex: return {getBoundaryHalfface(inputMesh, FaceHandle(element))};
        default: return {};
    }
}

Vec3d GridHarvester::areaVector(HalfFaceHandle hf) const {
    const auto [a, b, c] = positionsOf(inputMesh.get_halfface_vertices(hf));
    return (b - a) % (c - a);
}

Vec3d GridHarvester::getNormal(HalfFaceHandle hf) const { return areaVector(hf) / getArea(hf); }

// Twice the triangle's area, which is the length that getNormal has to divide by.
double GridHarvester::getArea(HalfFaceHandle hf) const {
    const Vec3d n = areaVector(hf);
    CUBREL_ASSERT(n != Vec3d(0, 0, 0));
    return n.length();
}

}  // namespace Cubrel
