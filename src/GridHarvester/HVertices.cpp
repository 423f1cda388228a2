#include <algorithm>
#include <cmath>
#include <tuple>

#include "DerivedExactPredicates.h"
#include "GridHarvester.h"
#include "GridHarvester/GridScan.h"
#include "GridHarvester/Neighbourhoods.h"
#include "GridHarvester/Tolerances.h"
#include "Utils.h"
#include "predicates/Determinants.h"

namespace Cubrel {
namespace {

/// The first axis along which two points differ most.
int dominantAxis(const Parameter& a, const Parameter& b) {
    int axis = 0;
    for (int i : {1, 2})
        if (std::abs(a[i] - b[i]) > std::abs(a[axis] - b[axis])) axis = i;
    return axis;
}

// Sizes that are accurate for the thinnest elements, up to a factor common to all of one plane.
// They sum the whole expansion: the predicates return its leading component, which has the right
// sign but can be far from the value.

double sizeOf(const std::array<Parameter, 4>& p) {
    return std::abs(
        exact::exactOrient3d(p[0].data(), p[1].data(), p[2].data(), p[3].data()).estimate());
}

double sizeOf(const std::array<Parameter, 3>& p) {
    double sum = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const auto shadow = [&](int i) { return Vec2d(p[i][axis], p[i][(axis + 1) % 3]); };
        sum += std::abs(
            exact::exactOrient2d(shadow(0).data(), shadow(1).data(), shadow(2).data()).estimate());
    }
    return sum;
}

/// The affine map from a triangle or a tet in its chart to the same element in space.
template <std::size_t N>
class ChartToSpace {
public:
    ChartToSpace(const std::array<Parameter, N>& parameters,
                 const std::array<Position, N>& positions)
        : u(parameters), x(positions) {
        matrix = std::apply(
            [](const auto&... points) {
                return GridHarvester::getInverseParametrizationMatrix(points...);
            },
            std::tuple_cat(x, u));

        double reach = 0, error = 0;
        for (std::size_t i = 0; i < N; ++i) {
            reach += (x[i] - x[0]).length();
            error += (matrix.transform_point(u[i]) - x[i]).length();
        }
        matrixIsAccurate = error < 1e-6 * reach;
    }

    /// p must lie inside the element.
    Position operator()(const Parameter& p) const {
        return matrixIsAccurate ? matrix.transform_point(p) : barycentricImage(p);
    }

private:
    /// Noise turns a flat tet into a sliver, which can hold a grid point while its matrix is too
    /// ill-conditioned even to find the corners. Exact sizes as weights have no such trouble.
    Position barycentricImage(const Parameter& p) const {
        std::array<double, N> weights;
        double total = 0;
        for (std::size_t i = 0; i < N; ++i) {
            std::array<Parameter, N> part = u;
            part[i] = p;
            total += weights[i] = sizeOf(part);
        }
        Position image;
        for (std::size_t i = 0; i < N; ++i) image += x[i] * (weights[i] / total);
        return image;
    }

    std::array<Parameter, N> u;
    std::array<Position, N> x;
    Matrix4x4T<double> matrix;
    bool matrixIsAccurate;
};

}  // namespace

// Every element is searched once, in one chart, and for the points of its interior only. So each
// grid point is found exactly once, except where the charts overlap.
void GridHarvester::extractHVertices() {
    discardHexMesh();
    reserveDarts();

    const auto runAddedBy = [&](auto search) {
        const int first = static_cast<int>(intermediateHexMesh.n_vertices());
        search();
        return HVertexRun{first, static_cast<int>(intermediateHexMesh.n_vertices()) - first};
    };

    for (VertexHandle v : inputMesh.vertices()) {
        const auto cells = inputMesh.vertex_cells(v);
        tetVertexHexVertex[v] =
            !cells.empty() && isInteger(parameter(cells[0], v))
                ? addHVertex(inputPosition(v), VHVertex, v.idx(), cells[0], parameter(cells[0], v))
                : VertexHandle();
    }
    for (EdgeHandle e : inputMesh.edges())
        tetEdgeHexVertices[e] = runAddedBy([&] { addEdgeHVertices(e); });
    for (FaceHandle f : inputMesh.faces())
        tetFaceHexVertices[f] = runAddedBy([&] { addFaceHVertices(f); });
    for (CellHandle c : inputMesh.cells())
        tetCellHexVertices[c] = runAddedBy([&] { addCellHVertices(c); });
}

void GridHarvester::discardHexMesh() {
    intermediateHexMesh.clear(false);
    clearHPortLists();
    secondaryDartIndex.reset();
    equivalenceClasses.clear();
    faceCycleStore = {};
    store = std::make_shared<Store>(*this);
}

/// A system that grants memory piece by piece may kill the process when it runs out, whereas it
/// refuses a single request that it can never meet. So ask for the darts at once, and before the
/// search: a parametrization at a wrong scale then fails promptly and with a message. The volume
/// only estimates their number: it misses flat charts, and counts slabs between grid planes.
void GridHarvester::reserveDarts() {
    double hexahedra = 0;
    for (CellHandle c : inputMesh.cells())
        if (const auto u = chartPoints(c); GridScan::boxHoldsAGridPoint(u))
            hexahedra += std::abs(orient3d(u[0].data(), u[1].data(), u[2].data(), u[3].data())) / 6;
    store->darts.reserve(std::size_t{48} *
                         checkedIndex<int>(static_cast<std::size_t>(std::min(hexahedra, 0x1p31))));
}

VertexHandle GridHarvester::addHVertex(const Position& position, HVertexType type, int element,
                                       CellHandle c, const Parameter& point) {
    const VertexHandle hexVh = intermediateHexMesh.add_vertex(position);
    vertexTypes[hexVh] = type;
    incidentElements[hexVh] = element;
    incidentCells[hexVh] = c;
    hexVertexParameters[hexVh] = point;
    return hexVh;
}

void GridHarvester::addEdgeHVertices(EdgeHandle e) {
    const HalfEdgeHandle he = inputMesh.halfedge_handle(e, 0);
    const CellHandle c = inputMesh.halfedge_cells(he).front();
    std::array ends{inputMesh.from_vertex_handle(he), inputMesh.to_vertex_handle(he)};
    std::array u = chartPoints(c, ends);
    if (!GridScan::boxHoldsAGridPoint(u)) return;
    const int axis = dominantAxis(u[0], u[1]);
    if (u[0][axis] > u[1][axis]) {
        std::swap(ends[0], ends[1]);
        std::swap(u[0], u[1]);
    }

    const double low = u[0][axis], high = u[1][axis];
    GridScan::Interval{low, high}.forEachInteger(0, [&](double level) {
        if (level == low || level == high) return;
        const double t = (level - low) / (high - low);
        const Parameter point = roundVector((1 - t) * u[0] + t * u[1]);
        if (!isOnLineBetween(u[0], u[1], point)) return;
        const Position position = (1 - t) * inputPosition(ends[0]) + t * inputPosition(ends[1]);
        addHVertex(position, EHVertex, e.idx(), c, point);
    });
}

void GridHarvester::addFaceHVertices(FaceHandle f) {
    HalfFaceHandle hf = inputMesh.halfface_handle(f, 0);
    if (inputMesh.is_boundary(hf)) hf = inputMesh.opposite_halfface_handle(hf);
    addInteriorHVertices(FHVertex, f.idx(), inputMesh.incident_cell(hf),
                         inputMesh.get_halfface_vertices(hf),
                         [&](const Parameter& p) { return isInFace(hf, p); });
}

void GridHarvester::addCellHVertices(CellHandle c) {
    if (isCellDegenerate(c)) return;
    addInteriorHVertices(CHVertex, c.idx(), c, cellVertices[c],
                         [&](const Parameter& p) { return isInCell(c, p); });
}

template <std::size_t N, class Contains>
void GridHarvester::addInteriorHVertices(HVertexType type, int element, CellHandle c,
                                         const std::array<VertexHandle, N>& corners,
                                         Contains contains) {
    const std::array<Parameter, N> u = chartPoints(c, corners);
    std::optional<ChartToSpace<N>> toSpace;  // most elements of a fine mesh never need it
    GridScan::forEachCandidate(u, [&](const Parameter& p) {
        if (!contains(p)) return;
        if (!toSpace) toSpace.emplace(u, positionsOf(corners));
        addHVertex((*toSpace)(p), type, element, c, p);
    });
}

Parameter GridHarvester::getHexVertexParameter(VertexHandle hexVh, CellHandle ch) {
    const Parameter& p = hexVertexParameters[hexVh];
    const CellHandle incidentCell = incidentCells[hexVh];
    const int element = incidentElements[hexVh];
    switch (vertexTypes[hexVh]) {
        case VHVertex: return parameter(ch, VertexHandle(element));
        case EHVertex:
            return edgeHVertexParameter(hexVh, ch,
                                        EdgeFan(*this, incidentCell, EdgeHandle(element)));
        case FHVertex: {
            if (incidentCell == ch) return p;
            const HalfFaceHandle incidentHalfFace =
                getIncidentHalfFaceInCell(inputMesh, incidentCell, FaceHandle(element));
            CUBREL_ASSERT(inputMesh.incident_cell(
                              inputMesh.opposite_halfface_handle(incidentHalfFace)) == ch);
            return getTransitionFunction(incidentHalfFace).transform_point(p);
        }
        case CHVertex: CUBREL_ASSERT(incidentCell == ch); return p;
    }
    CUBREL_ASSERT(false);
}

/// The fan is that of the H-vertex's own cell.
Parameter GridHarvester::edgeHVertexParameter(VertexHandle hexVh, CellHandle ch,
                                              const EdgeFan& fan) const {
    const Parameter& p = hexVertexParameters[hexVh];
    if (const Transition* transition = fan.transitionTo(ch)) return transition->transform_point(p);

    // No transition leads to ch, so take the point at the same fraction of the edge. Interpolation
    // and the solver both leave noise, which must not hide a grid point.
    const EdgeHandle e(incidentElements[hexVh]);
    const auto [a, b] = chartPoints(incidentCells[hexVh], e);
    const int axis = dominantAxis(a, b);
    const auto [from, to] = chartPoints(ch, e);
    const Parameter there = from + (to - from) * ((p[axis] - a[axis]) / (b[axis] - a[axis]));
    const Parameter nearest = roundVector(there);
    return (nearest - there).length() <= singularSnapDistance && isOnEdge(ch, e, nearest) ? nearest
                                                                                          : there;
}

}  // namespace Cubrel
