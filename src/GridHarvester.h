#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Arena.h"
#include "Chart.h"
#include "Dart.h"
#include "DartIndex.h"
#include "Direction.h"
#include "Frame.h"
#include "GridIsomorphism.h"
#include "HPort.h"
#include "Matrix4x4T.h"
#include "mesh/Meshes.h"
#include "mesh/Prefetch.h"

namespace Cubrel {

/// One extraction, from a parametrized tet mesh to a hex mesh:
///
///     GridHarvester harvester("input.txt");
///     if (!harvester.readSucceeded()) return;
///     harvester.extract();
///     harvester.getHexMesh(mesh, true);
///
/// That is all that most callers need. The other operations are the stages and their tools, listed
/// in pipeline order under the file of GridHarvester/ that defines them; each relies on the stages
/// before it. docs/pipeline.md explains the terms.
class GridHarvester {
public:
    /// A tet's orientation in its chart. Faces are only ever regular or degenerate.
    enum CellType : int { UnclassifiedCell, RegularCell, FlippedCell, DegenerateCell };
    /// The kind of tet element whose interior carries an H-vertex: vertex, edge, face or cell.
    enum HVertexType : int { VHVertex, EHVertex, FHVertex, CHVertex };

    static constexpr Transition identity{0, Vec3d()};

    /// With an empty mesh.
    GridHarvester();
    /// Reads the text variant of the tet mesh file. If that fails, the reader has said why on
    /// standard output, and the harvester holds an empty mesh.
    explicit GridHarvester(const std::string& fileName);
    GridHarvester(const GridHarvester&) = delete;  // darts refer to their harvester
    GridHarvester& operator=(const GridHarvester&) = delete;

    bool readSucceeded() const { return !readFailed; }

    /// Runs the stages up to the intermediate hex mesh; getHexMesh does the merging and the output.
    void extract();

    /// Appends the result to a mesh: one vertex per class of H-vertices, used or not, and every
    /// sound hexahedron. With keepOnBoundary, merged vertices that touch the surface stay on it.
    ///
    /// HexMeshT needs a type PointT constructible from three doubles; add_vertex(PointT), whose
    /// result has idx() and can be constructed from an int; and add_cell(std::vector of those
    /// handles, bool topologyCheck).
    template <class HexMeshT>
    void getHexMesh(HexMeshT& mesh, bool keepOnBoundary);

    /// Writes the tet mesh with its present charts.
    bool writeToFile(const std::string& fileName) const;

    Position inputPosition(VertexHandle v) const { return inputMesh.vertex(v); }
    /// The parameter of v, which must be a vertex of c, in the chart of c.
    Parameter& parameter(CellHandle c, VertexHandle v) { return parameters[c].at(v); }

    // Charts.cpp: reading charts, and the affine maps between a chart and space

    template <class Vertices = std::vector<VertexHandle>>
    std::vector<Parameter> getParameters(CellHandle c, const Vertices& vertices) const {
        std::vector<Parameter> points;
        for (VertexHandle v : vertices) points.push_back(parameters[c].at(v));
        return points;
    }
    /// In the order of cellVertices.
    std::vector<Parameter> getParameters(CellHandle c) const;
    /// In the halfface's order, from the start of he if given, in the chart of its cell.
    std::vector<Parameter> getParameters(HalfFaceHandle hf) const;
    std::vector<Parameter> getParameters(HalfFaceHandle hf, HalfEdgeHandle he) const;

    Position getPosition(const Parameter& u, CellHandle c) const;
    Parameter getParameter(const Position& y, CellHandle c) const;

    /// The map that takes each position x to its parameter u. Here and below, the result means
    /// nothing if the points that are mapped are flat.
    static Matrix4x4T<double> getParametrizationMatrix(Vec3d x0, Vec3d x1, Vec3d x2, Vec3d x3,
                                                       Vec3d u0, Vec3d u1, Vec3d u2, Vec3d u3);
    /// The map that takes each parameter u to its position x.
    static Matrix4x4T<double> getInverseParametrizationMatrix(Vec3d x0, Vec3d x1, Vec3d x2,
                                                              Vec3d x3, Vec3d u0, Vec3d u1,
                                                              Vec3d u2, Vec3d u3);
    /// The same for a triangle; it also takes unit normal to unit normal.
    static Matrix4x4T<double> getInverseParametrizationMatrix(Vec3d x0, Vec3d x1, Vec3d x2,
                                                              Vec3d u0, Vec3d u1, Vec3d u2);
    static Matrix4x4T<double> getLocalFrame(Direction d0, Direction d1, Direction d2,
                                            const Parameter& p);
    /// The orthonormal frame at p0 whose first axis points to p1 and whose first two span p2.
    static Matrix4x4T<double> transitionFrame(const Vec3d& p0, const Vec3d& p1, const Vec3d& p2);

    // Transitions.cpp: how neighbouring charts differ, and moving from one to the next

    /// Fits the best grid isomorphism to the two charts of a face; a boundary face gets the
    /// identity.
    void extractTransitionFunction(FaceHandle f);
    void extractTransitionFunctions();

    /// From the chart of hf's cell to the chart across hf. The first call extracts them all.
    Transition getTransitionFunction(HalfFaceHandle hf) {
        if (!transitionFunctionsExtracted) extractTransitionFunctions();
        return transitionFunctions[hf];
    }
    void setTransitionFunction(HalfFaceHandle hf, const GridIsomorphism& transition) {
        transitionFunctions[hf] = transition;
    }
    static void setTranslation(GridIsomorphism& g, const Vec3d& translation);
    static void setTranslation(Matrix4x4T<double>& m, const Vec3d& translation);

    /// Along the first path around v that a depth-first search finds; the identity if there is
    /// none.
    Transition getTransitionFunction(CellHandle from, CellHandle to, VertexHandle v);
    Transition getTransitionFunctionRecursive(CellHandle from, CellHandle to, VertexHandle v,
                                              const GridIsomorphism& carried,
                                              std::set<CellHandle>& visited);
    /// By turning around e, which must lead from the one cell to the other.
    Transition getTransitionFunction(CellHandle from, CellHandle to, EdgeHandle e);
    /// Of one full turn, or as far as the boundary allows.
    Transition getTransitionFunctionAroundHalfedge(CellHandle c, HalfEdgeHandle he);
    /// The halfface through which a turn around the edge leaves c; `forward` picks the sense.
    HalfFaceHandle rotateAroundHalfedge(CellHandle c, HalfEdgeHandle he, bool forward) const;

    /// Carries each argument across hf: a cell becomes its neighbour, or invalid at the boundary;
    /// points, directions and transitions move into the neighbour's chart; a list of parameters
    /// becomes that chart.
    template <class... Items>
    void doTransition(HalfFaceHandle hf, Items&... items) {
        (carryAcross(hf, items), ...);
    }

    // CellTypes.cpp: which tets are flipped or flat, and which faces are flat

    CellType computeCellType(CellHandle c) const;
    void computeCellTypes();
    bool isCellFlipped(CellHandle c) { return cellType(c) == FlippedCell; }
    bool isCellDegenerate(CellHandle c) { return cellType(c) == DegenerateCell; }
    /// A face keeps the type that it had when it was first asked about from a side with a cell.
    bool isFaceDegenerate(HalfFaceHandle hf) {
        const CellType known = faceTypes[inputMesh.face_handle(hf)];
        return (known != UnclassifiedCell ? known : classifyFace(hf)) == DegenerateCell;
    }

    // Singularities.cpp: the edges around which the grid is not regular

    void calculateValences();
    /// The angle around the edge in the charts, in quarter turns; flipped tets count negatively.
    int edgeValence(EdgeHandle e);
    /// The angle between two halffaces of one tet, where hf1 holds he.
    double parametrizationAngle(HalfFaceHandle hf1, HalfFaceHandle hf2, HalfEdgeHandle he) const;
    /// The unit normal of the face in the chart; zero if it has no area.
    Vec3d getParameterNormal(HalfFaceHandle hf) const;

    void calculateEdgeSingularities();
    void calculateEdgeSingularity(EdgeHandle e);
    bool isSingularEdge(EdgeHandle e);
    bool isSingularVertex(VertexHandle v);
    int numIncidentSingularEdges(VertexHandle v);
    /// The first singular halfedge that leaves v, in c if given; the invalid handle if none does.
    HalfEdgeHandle getIncidentSingularEdge(VertexHandle v);
    HalfEdgeHandle getIncidentSingularEdge(VertexHandle v, CellHandle c);
    CellHandle getIncidentCellIncidentToSingularEdge(VertexHandle v);
    bool isIncident(HalfEdgeHandle he, CellHandle c) const;

    // Sanitizing.cpp: removing solver noise, so that neighbouring charts agree exactly

    void sanitizeParametrization(bool snapBoundary, bool roundToIntegers);
    /// Drops the low bits of every parameter, so that integer translations are exact below 1024.
    void truncatePrecision(bool roundToIntegers);
    /// Snaps a singular vertex, in the chart of ch, to the grid line or point that it nearly meets.
    void fixSingularityPoint(VertexHandle v, const CellHandle& ch);
    /// p, moved onto the nearest grid line in the direction that he mainly runs.
    Parameter projectedParam(const Parameter& p, CellHandle ch, HalfEdgeHandle he);
    /// Snaps boundary faces into the grid plane that they nearly lie in.
    void projectBoundaryFaces();

    /// Sets the parameter of v in c, and carries it depth-first to the other cells around v.
    void propagateVertexParameter(const Parameter& p, VertexHandle v, CellHandle c);
    /// The same, confined to the cells of `unvisited`, which it removes as it reaches them.
    void propagateVertexParameterRecursive2(const Parameter& p, VertexHandle v, CellHandle c,
                                            std::set<CellHandle>& unvisited);
    /// The same, avoiding the cells of `visited`, which it adds to.
    void propagateVertexParameterRecursive(const Parameter& p, VertexHandle v, CellHandle c,
                                           std::set<CellHandle>& visited);

    /// Whether p, carried from c along any path around v, meets the stored parameter where the
    /// path closes or after 16 cells.
    bool isFixPoint(const Parameter& p, CellHandle c, VertexHandle v);
    bool isFixPointRecursive(const Parameter& p, CellHandle c, VertexHandle v,
                             std::set<CellHandle> path);

    // Perturbation.cpp: making test inputs harder

    /// Moves each vertex in the charts by up to `scale` per axis, the same in every run. A vertex
    /// inside a singular line moves along it; other singular vertices stay. Boundary vertices move
    /// within the boundary, and only if keepBoundary is zero.
    void randomizeParametrization(double scale, double keepBoundary);

    // Containment.cpp: exact questions about points and grid steps in the chart of one tet.
    // Elements are open unless the name ends in Relaxed. A step must start at a grid point.

    bool isInCell(CellHandle c, const Parameter& p);
    bool isInCellRelaxed(CellHandle c, const Parameter& p);
    bool isInFace(HalfFaceHandle hf, const Parameter& p) const;
    bool isInFaceRelaxed(HalfFaceHandle hf, const Parameter& p) const;
    bool isOnEdge(CellHandle c, EdgeHandle e, const Parameter& p) const;
    bool isOnEdgeRelaxed(CellHandle c, EdgeHandle e, const Parameter& p) const;

    // Steps from a vertex
    bool pointsIntoCell(CellHandle c, VertexHandle v, Direction d);
    bool pointsIntoCellRelaxed(CellHandle c, VertexHandle v, Direction d);
    bool pointsIntoFace(HalfFaceHandle hf, VertexHandle v, Direction d);
    bool pointsAlongHalfEdgeFromVertex(CellHandle c, HalfEdgeHandle he, Direction d) const;
    bool pointsAlongHalfEdge(CellHandle c, HalfEdgeHandle he, Direction d) const;
    bool areColinear(CellHandle c, HalfEdgeHandle he, Direction d) const;
    // Steps from a point p inside an edge
    bool pointsIntoCell(CellHandle c, EdgeHandle e, Direction d, const Parameter& p);
    bool pointsIntoFace(HalfFaceHandle hf, EdgeHandle e, Direction d, const Parameter& p);
    bool pointsAlongEdge(CellHandle c, EdgeHandle e, Direction d, const Parameter& p) const;
    // Steps from a point p inside a face
    bool pointsIntoCell(HalfFaceHandle hf, Direction d, const Parameter& p);
    bool pointsIntoCellRelaxed(HalfFaceHandle hf, Direction d, const Parameter& p);
    bool pointsAlongFace(HalfFaceHandle hf, Direction d, const Parameter& p);

    // The first element of c that carries p, or the invalid handle
    VertexHandle getVertexWithParam(CellHandle c, const Parameter& p) const;
    EdgeHandle getEdgeWithParam(CellHandle c, const Parameter& p) const;
    HalfFaceHandle getHalffaceWithParam(CellHandle c, const Parameter& p) const;

    // HVertices.cpp: the grid points in the parametrization

    /// Starts the intermediate mesh anew: the grid points on tet vertices, then those inside
    /// edges, faces and cells.
    void extractHVertices();
    /// The H-vertex in the chart of a cell at its carrier. Where tets touch in only an edge or a
    /// vertex and their charts disagree, this need not be a grid point.
    Parameter getHexVertexParameter(VertexHandle hexVh, CellHandle ch);

    // HPorts.cpp: the grid directions that leave each H-vertex

    void enumerateHPorts();
    void enumerateVertexHPorts(VertexHandle hexVh);
    void enumerateEdgeHPorts(VertexHandle hexVh);
    void enumerateFaceHPorts(VertexHandle hexVh);
    void enumerateCellHPorts(VertexHandle hexVh);
    /// The first such port, or the invalid handle. param must lie in the closed cell.
    HPortHandle findPort(CellHandle ch, Direction dir, const Parameter& param);

    // DartEnumeration.cpp: the darts of every port

    /// Whether the cube corner that the dart describes starts inside ch, the port's tet. Of the
    /// tets that share a port's face or edge, this picks exactly one for each dart.
    bool isDartInCell(CellHandle ch, const HPortHandle& port, Direction refDir,
                      Direction normalDir);
    bool isDartInCell(CellHandle ch, VertexHandle hexVh, const Parameter& param, Direction trace,
                      Direction ref, Direction normal);
    void enumerateDarts();
    void enumerateSecondaryDarts();
    /// Appends to the list of the port's H-vertex. That may move the list, so do it before linking.
    void enumerateDarts(const HPortHandle& port, bool secondary);

    /// The first secondary dart with that frame in ch, or null.
    std::shared_ptr<Dart> getSecondaryDart(CellHandle ch, const Parameter& param, Direction trace,
                                           Direction ref, Direction normal);
    /// The first primary dart with that frame in ch, which must exist.
    std::shared_ptr<Dart> getDart(CellHandle ch, const Parameter& param, Direction trace,
                                  Direction ref, Direction normal);
    int getNumDarts(bool onlyWithAlpha0);

    // DartTracing.cpp: alpha0, by following each hex edge through the tets. Like the three links
    // below, it has a pass over all primary darts; a walk for one dart, which says whether it made
    // the link; a search for the face through which the walk leaves a tet, which is invalid if
    // there is none; and the test for one face.

    void traceDarts();
    bool traceDart2(Dart& dart);
    HalfFaceHandle alpha0NextFace(HalfFaceHandle previous, CellHandle cell, const Parameter& param,
                                  Direction trace, Direction ref, Direction normal);
    bool alpha0FaceTest(HalfFaceHandle hf, const Parameter& param, Direction trace, Direction ref,
                        Direction normal) const;

    // DartConnection.cpp: alpha1, alpha2 and alpha3, by turning around each H-vertex

    void connectDartsToPreviousSecondaryDart();
    bool connectDartToPreviousSecondaryDart(Dart& dart);
    HalfFaceHandle alpha1NextFace(HalfFaceHandle previous, CellHandle cell, const Parameter& param,
                                  Direction trace, Direction ref, Direction normal);
    bool alpha1FaceTest(HalfFaceHandle hf, const Parameter& param, Direction trace, Direction ref,
                        Direction normal) const;

    void connectDartsToNeighborSecondaryDart();
    bool connectDartToNeighborSecondaryDart2(Dart& dart);
    HalfFaceHandle alpha2NextFace(HalfFaceHandle previous, CellHandle cell, const Parameter& param,
                                  Direction trace, Direction ref, Direction normal);
    bool alpha2FaceTest(HalfFaceHandle hf, const Parameter& param, Direction trace, Direction ref,
                        Direction normal) const;

    /// Ends by making every H-vertex its own equivalence class.
    void connectDartsToOppositeSecondaryDart();
    bool connectDartToOppositeSecondaryDart(Dart& dart);
    HalfFaceHandle alpha3NextFace(HalfFaceHandle previous, CellHandle cell, const Parameter& param,
                                  Direction trace, Direction ref, Direction normal);
    bool alpha3FaceTest(HalfFaceHandle hf, const Parameter& param, Direction trace, Direction ref,
                        Direction normal) const;

    // LinkRepair.cpp: cancelling each anti dart against a neighbour that is not anti. With `merge`,
    // the H-vertices of a cancelled pair and of its neighbours join one class.

    void fixProblems(int maxPasses, bool merge);
    // One scan for such pairs along alpha0, alpha1, alpha2 or alpha3; true if it cancelled any.
    bool fixProblems1(bool merge);
    bool fixProblems2(bool merge);
    bool fixProblems3(bool merge);
    bool fixProblems4(bool merge);
    // Cancels a primary dart against its alpha0, alpha1, alpha2 or alpha3 partner.
    bool fixProblem1(Dart* dart, bool merge);
    bool fixProblem2(Dart* dart, bool merge);
    bool fixProblem3(Dart* dart, bool merge);
    bool fixProblem4(Dart* dart, bool merge);
    /// Takes all links from the pair and joins its former neighbours directly.
    bool fixProblem(Dart* dart, Dart* otherDart, bool merge);
    /// a and b are the partners of dart and otherDart under the link.
    template <int Link>
    static void reconnectOrDisconnect(Dart* dart, Dart* otherDart, Dart* a, Dart* b) {
        if (b == dart || a == otherDart) return;
        if (a && b) return b->connectAlpha<Link>(a);
        if (a || b) (a ? a : b)->disconnectAlpha<Link>();
    }

    /// Pinches a halfface between two of its corners, and rebuilds the faces and cells that arise.
    void reconnectDarts(CellHandle cell, HalfFaceHandle halfface, VertexHandle first,
                        VertexHandle second);
    /// Exchanges the alpha1 partners of two primary darts, and the alpha2 links behind them.
    static void reconnectSecondaryDartsOld(Dart* a, Dart* b);

    // HexTopology.cpp: the edges, faces and cells of the intermediate mesh

    /// The halfedge between two ports, added if it is new; invalid if a port is.
    HalfEdgeHandle addEdge(const HPortHandle& from, const HPortHandle& to);
    void extractFacesFromDarts();
    /// Makes a halfface of the alpha0-alpha1 cycle of a primary dart, if that closes.
    void extractFaceFromSecondaryDarts(Dart* dart);
    void extractCellsFromDarts();
    void extractCellFromSecondaryDarts(HalfFaceHandle hf);
    void deleteHexEdges();
    void deleteHexFaces();
    void deleteHexCells();

    /// All darts that alpha0, alpha1 and alpha2 lead to, in no particular order.
    static std::vector<Dart*> getAllDartsInCell(Dart* dart);
    /// The halffaces of the same cell that share an edge with hf, ascending.
    std::vector<HalfFaceHandle> getAdjacentHalffacesFromSecondaryDarts(HalfFaceHandle hf) const;

    // Counting anti darts minus other darts: -48 marks a sound hexahedron.
    void calculateDifferencesInDartTypes();
    void calculateDifferencesInDartTypes(CellHandle c);
    void calculateDifferencesInDartTypes(HalfFaceHandle hf);

    // LocalUVs.cpp: the corner of the unit cube that each vertex of a cell occupies

    void computeLocalUVsFromSecondaryDarts();
    void computeLocalUVFromSecondaryDarts(CellHandle c);
    /// Floods c from a dart whose chart toLocal maps to the unit cube, avoiding and adding to
    /// `visited`.
    void computeLocalUVFromSecondaryDarts(Dart* dart, CellHandle c, const Transition& toLocal,
                                          std::vector<Dart*>& visited);
    /// Puts the corners of c into vertexLocalUVs, and (0.5, 0.5, 0.5) everywhere else.
    void showLocalUVs(CellHandle c);

    // DartPaths.cpp: following the links in the name, over and over, from dart a to dart b.
    // The lists hold a but not b. A path that meets a missing link or can never reach b gives the
    // empty list, or the identity.

    static std::vector<Dart*> getDartsBetweenDarts01(Dart* a, Dart* b);
    static std::vector<Dart*> getDartsBetweenDarts12(Dart* a, Dart* b);
    /// Also ends, with the darts met, when a whole period leads back to a.
    static std::vector<Dart*> getDartsBetweenDarts0121(Dart* a, Dart* b);
    static GridIsomorphism getTransitionBetweenDarts01(Dart* a, Dart* b);
    static GridIsomorphism getTransitionBetweenDarts12(Dart* a, Dart* b);
    static GridIsomorphism getTransitionBetweenDarts0121(Dart* a, Dart* b);
    // The same links in reverse order.
    static GridIsomorphism getTransitionBetweenDarts01Backward(Dart* a, Dart* b);
    static GridIsomorphism getTransitionBetweenDarts0121Backward(Dart* a, Dart* b);
    /// Counts the anti darts around every cell corner, for a debugger to look at. It has no effect.
    void checkThisOneProperty();

    // EquivalenceClasses.cpp: the H-vertices that become one output vertex

    /// The larger class absorbs the smaller; on a tie that of a survives.
    void joinEquivalenceClasses(VertexHandle a, VertexHandle b);
    /// Joins along alpha1, alpha2 and alpha3, and along alpha0 where it crosses a fold.
    void mergeEquivalenceClasses(Dart* dart);
    void mergeEquivalenceClassesOfAllDarts();
    /// Joins the H-vertices that are the same grid point of a degenerate tet.
    void degeneracyEquivalenceClassJoin(VertexHandle hexVh);
    void computeEquivalenceClasses();
    /// Joins the corners of a quadrilateral with those of the one that alpha3 links it to.
    void mergeVerticesOfOppositeFaces(HalfFaceHandle hf);
    void mergeVerticesOfOppositeFaces();

    // MergePositions.cpp: where a class goes

    /// The mean of the members or, with keepOnBoundary, a boundary member if there is one.
    Position getMergePosition(unsigned int equivalenceClass, bool keepOnBoundary) const;
    /// The boundary member that best fits the boundary planes at all boundary members.
    Position getComplicatedMergePosition(unsigned int equivalenceClass) const;
    /// The quadric of the plane n . x + d = 0.
    static Matrix4x4T<double> getQuadric(const Vec3d& n, double d);
    bool isBoundaryHexVertex(VertexHandle hexVh) const;
    std::vector<HalfFaceHandle> getBoundaryHalffacesOfHexVertex(VertexHandle hexVh) const;
    /// The unit normal in space of a tet halfface, which must have area.
    Vec3d getNormal(HalfFaceHandle hf) const;
    /// Twice the area of such a halfface.
    double getArea(HalfFaceHandle hf) const;

    // Output.cpp and the end of this file: filling the caller's mesh

    template <class HexMeshT>
    void addVerticesToHexMesh(HexMeshT& mesh, bool keepOnBoundary);
    template <class HexMeshT>
    void addCellsToHexMesh(HexMeshT& mesh);

protected:
    friend class Dart;

    /// The H-vertices inside one tet element, which are numbered consecutively.
    struct HVertexRun {
        int first = 0, count = 0;
        auto handles() const {
            return denseView(count, [start = first](int i) { return VertexHandle(start + i); });
        }
    };

    /// A corner (u, v, w) of the unit cube as the number 4u + 2v + w.
    using LocalUV = std::optional<std::uint8_t>;

    /// The 24 grid rotations, in the order that breaks ties when a transition is fitted.
    std::vector<GridIsomorphism> rotations;

    // The tet mesh and what is known about it

    TetrahedralMesh inputMesh;
    CellPropertyT<Chart> parameters;
    bool readFailed;
    CellPropertyT<std::array<VertexHandle, 4>> cellVertices;  ///< the order of whole-cell tests
    HalfFacePropertyT<Transition> transitionFunctions;
    CellPropertyT<CellType> cellTypes;
    FacePropertyT<CellType> faceTypes;
    EdgePropertyT<int> edgeValences;
    EdgePropertyT<bool> edgeSingularities;
    bool transitionFunctionsExtracted = false;
    bool cellTypesComputed = false;
    bool edgeSingularitiesCalculated = false;

    VertexPropertyT<VertexHandle> tetVertexHexVertex;
    EdgePropertyT<HVertexRun> tetEdgeHexVertices;
    FacePropertyT<HVertexRun> tetFaceHexVertices;
    CellPropertyT<HVertexRun> tetCellHexVertices;

    // The intermediate hex mesh, whose vertices are the H-vertices

    PolyhedralMesh intermediateHexMesh;
    VertexPropertyT<HVertexType> vertexTypes;
    VertexPropertyT<int> incidentElements;           ///< the index of the carrier
    VertexPropertyT<CellHandle> incidentCells;       ///< a tet at the carrier
    VertexPropertyT<Parameter> hexVertexParameters;  ///< in that tet's chart

    VertexPropertyT<std::span<Dart>> primaryDarts, secondaryDarts;
    HalfEdgePropertyT<HPort*> halfedgeHPorts;
    HalfFacePropertyT<std::span<Dart*>> halffacePrimaryDarts, halffaceSecondaryDarts;
    HalfFacePropertyT<int> halffaceDartTypeDifferences;
    CellPropertyT<int> cellDartTypeDifferences;
    CellPropertyT<std::span<LocalUV>> localUVs;  ///< one for each of the cell's vertices, in order
    VertexPropertyT<Vec3d> vertexLocalUVs;

    VertexPropertyT<std::span<HPort*>> vertexHPorts;
    GrowingLists<HPort*, 1> cellHPorts;  ///< by tet

    VertexPropertyT<int> equivalenceClassIds;
    std::vector<std::vector<int>> equivalenceClasses;  ///< an absorbed class stays, empty
    std::vector<VertexHandle> outputVertices;          ///< by class

private:
    explicit GridHarvester(const std::string* fileName);

    // Charts
    template <std::size_t N>
    std::array<Parameter, N> chartPoints(CellHandle c,
                                         const std::array<VertexHandle, N>& vertices) const {
        const Chart& chart = parameters[c];
        std::array<Parameter, N> points;
        for (std::size_t i = 0; i < N; ++i) points[i] = chart.at(vertices[i]);
        return points;
    }
    std::array<Parameter, 4> chartPoints(CellHandle c) const {
        return chartPoints(c, cellVertices[c]);
    }
    std::array<Parameter, 3> chartPoints(HalfFaceHandle hf) const {
        return chartPoints(inputMesh.incident_cell(hf), inputMesh.get_halfface_vertices(hf));
    }
    std::array<Parameter, 2> chartPoints(CellHandle c, HalfEdgeHandle he) const {
        return chartPoints<2>(c,
                              {inputMesh.from_vertex_handle(he), inputMesh.to_vertex_handle(he)});
    }
    std::array<Parameter, 2> chartPoints(CellHandle c, EdgeHandle e) const {
        return chartPoints(c, inputMesh.halfedge_handle(e, 0));
    }
    template <std::size_t N>
    std::array<Position, N> positionsOf(const std::array<VertexHandle, N>& vertices) const {
        std::array<Position, N> points;
        for (std::size_t i = 0; i < N; ++i) points[i] = inputPosition(vertices[i]);
        return points;
    }

    /// Starts loading what it takes to test a face and to cross it.
    void prefetchFace(HalfFaceHandle hf) const {
        inputMesh.prefetch(hf);
        prefetch(transitionFunctions[hf]);
        prefetch(faceTypes[inputMesh.face_handle(hf)]);
    }
    void prefetchChartOf(HalfFaceHandle hf) const {
        if (const CellHandle c = inputMesh.incident_cell(hf); c.is_valid()) prefetchCell(c);
    }
    void prefetchCell(CellHandle c) const {
        prefetch(parameters[c]);
        inputMesh.prefetch(c);
    }

    // Transitions
    CellHandle cellAcross(HalfFaceHandle hf) const {
        return inputMesh.incident_cell(inputMesh.opposite_halfface_handle(hf));
    }
    void carryAcross(HalfFaceHandle hf, CellHandle& c) const { c = cellAcross(hf); }
    void carryAcross(HalfFaceHandle hf, Parameter& p) {
        p = getTransitionFunction(hf).transform_point(p);
    }
    void carryAcross(HalfFaceHandle hf, Direction& d) { d.transform(getTransitionFunction(hf)); }
    void carryAcross(HalfFaceHandle hf, Frame& f) { f = f.transformed(getTransitionFunction(hf)); }
    void carryAcross(HalfFaceHandle hf, GridIsomorphism& g) { g = getTransitionFunction(hf) * g; }
    void carryAcross(HalfFaceHandle hf, std::vector<Parameter>& chart) const;
    template <class Value, class Admits, class Visit>
    void spreadDepthFirst(CellHandle start, Value value, Admits admits, Visit visit);
    template <class Value>
    using Crossings = std::vector<std::pair<HalfFaceHandle, Value>>;
    class EdgeFan;

    // Cell types
    CellType cellType(CellHandle c) {
        if (!cellTypesComputed) computeCellTypes();
        return cellTypes[c];
    }
    CellType classifyFace(HalfFaceHandle hf);

    // Singularities
    std::optional<Transition> turnThroughOneFan(CellHandle& c, HalfEdgeHandle he, int crossings);
    bool isSingularBoundaryEdge(EdgeHandle e);

    // Sanitizing and perturbation
    void snapCollapsedFaces();
    bool propagateWithinFan(const Parameter& p, VertexHandle v, CellHandle c);
    void propagateToWaitingCells(const Parameter& p, VertexHandle v, CellHandle c);
    void truncateEveryFan(VertexHandle v, bool roundToIntegers);
    void perturbInteriorVertex(VertexHandle v, double scale);
    void perturbBoundaryVertex(VertexHandle v, double scale);

    // Containment
    std::array<Parameter, 4> regularTet(CellHandle c, const std::array<VertexHandle, 4>& vertices);
    std::array<Parameter, 4> regularTet(CellHandle c, HalfEdgeHandle firstEdge);
    std::array<Parameter, 3> inwardFace(HalfFaceHandle hf);

    // H-vertices
    VertexHandle addHVertex(const Position& position, HVertexType type, int element, CellHandle c,
                            const Parameter& point);
    void discardHexMesh();
    void reserveDarts();
    void addEdgeHVertices(EdgeHandle e);
    void addFaceHVertices(FaceHandle f);
    void addCellHVertices(CellHandle c);
    template <std::size_t N, class Contains>
    void addInteriorHVertices(HVertexType type, int element, CellHandle c,
                              const std::array<VertexHandle, N>& corners, Contains contains);
    Parameter edgeHVertexParameter(VertexHandle hexVh, CellHandle ch, const EdgeFan& fan) const;

    // Ports and darts
    void clearHPortLists();
    template <class Test>
    void addHPorts(VertexHandle hexVh, CellHandle ch, const Parameter& p, HPortType type,
                   int element, Test leavesThrough,
                   std::span<const Direction> candidates = all6Directions);
    void addVertexHPorts(VertexHandle hexVh, CellHandle ch, VertexHandle ivh);
    HPort& adopt(const HPortHandle& port);
    bool liesInCell(CellHandle ch, const HPort& port, Direction refDir, Direction normalDir);
    void addDarts(HPort& port, bool secondary);
    void enumerateAllDarts(bool secondary);
    Dart* findSecondaryDart(CellHandle ch, const Frame& frame) {
        if (!secondaryDartIndex) secondaryDartIndex.emplace(secondaryDarts);
        return secondaryDartIndex->find(ch, frame);
    }
    template <class Action>
    void forEachPrimaryDart(Action action) {
        for (VertexHandle v : intermediateHexMesh.vertices())
            for (Dart& dart : primaryDarts[v]) action(dart);
    }
    template <class Action>
    void forEachDart(Action action) {
        for (VertexHandle v : intermediateHexMesh.vertices())
            for (std::span<Dart> list : {primaryDarts[v], secondaryDarts[v]})
                for (Dart& dart : list) action(dart);
    }

    // Links
    template <int Link, class NextFace>
    bool walkToPartner(Dart& dart, NextFace nextFace);
    template <class FaceTest>
    HalfFaceHandle firstExitFace(HalfFaceHandle previous, CellHandle cell, FaceTest test);
    bool traceAlong(Dart& dart, std::vector<HalfFaceHandle>& knownExits);
    template <int Link>
    bool cancelAllAlong(bool merge);
    template <int Link>
    bool cancelAlong(Dart* dart, bool merge);

    // Hex topology
    HalfEdgeHandle findOrAddEdge(HPort& from, HPort& to);
    HalfFaceHandle addFaceCycle(Dart* dart);
    void prefetchFaceCycles(std::span<Dart> starts);
    void prefetchDartsOf(HalfFaceHandle hf) const;
    void collectHexGarbage();
    void assignDartsTo(HalfFaceHandle hf);
    Dart* firstDartOf(CellHandle c) const;
    template <int LastLink>
    int dartTypeDifference(Dart* start);

    // Local UVs
    /// A Frame within the unit cube: a corner's number, and for each direction the bit it changes.
    struct CubeFlag {
        std::uint8_t corner, trace, ref, normal;
        static CubeFlag of(const Frame& frame);
        CubeFlag across(int link) const;
    };

    // Equivalence classes
    void resetEquivalenceClasses();
    using FanCache = std::map<EdgeHandle, EdgeFan>;
    Parameter edgeHVertexParameter(VertexHandle hexVh, CellHandle ch, FanCache& fans);
    void joinInDegenerateCells(VertexHandle hexVh, FanCache& fans);
    void joinAtVertex(VertexHandle hexVh, CellHandle c, const Parameter& p, VertexHandle v);
    void joinInEdge(VertexHandle hexVh, CellHandle c, const Parameter& p, EdgeHandle e,
                    FanCache& fans);
    void joinInFace(VertexHandle hexVh, const Parameter& p, HalfFaceHandle hf);
    void joinFaceHVertex(VertexHandle hexVh, FaceHandle f, FanCache& fans);
    void joinEdgeHVertex(VertexHandle hexVh, EdgeHandle e, FanCache& fans);
    void joinVertexHVertex(VertexHandle hexVh, VertexHandle v);

    // Merge positions and output
    Position meanPosition(const std::vector<int>& members) const;
    Vec3d areaVector(HalfFaceHandle hf) const;
    std::optional<std::array<VertexHandle, 8>> outputCorners(CellHandle c) const;

    // What the spans and pointers above refer to. A dart given to a caller shares the whole store,
    // so that its port and its partners live as long as it does.
    struct Store : DartCommons {
        using DartCommons::DartCommons;
        Arena<Dart> darts;
    };
    std::shared_ptr<Store> store = std::make_shared<Store>(*this);
    Arena<HPort*> portListStore;
    Arena<Dart*> faceCycleStore;
    Arena<LocalUV> localUVStore;
    std::optional<DartIndex> secondaryDartIndex;  // built on demand

    // Working space that operations reuse in order not to allocate.
    struct {
        std::vector<bool> awaitsParameter;  // by tet; all false between operations
        std::vector<LocalUV> floodedUVs;    // by H-vertex
        std::tuple<Crossings<Parameter>, Crossings<Transition>> crossings;
        std::vector<Dart*> visited, darts;
        std::vector<std::pair<Dart*, CubeFlag>> pending;
        std::vector<HalfEdgeHandle> halfedges;
        std::vector<HalfFaceHandle> halffaces;
    } scratch;
};

template <class VecT>
VecT toVec(const Vec3d& v) {
    return VecT(v[0], v[1], v[2]);
}

template <class HexMeshT>
void GridHarvester::getHexMesh(HexMeshT& mesh, bool keepOnBoundary) {
    calculateDifferencesInDartTypes();
    mergeEquivalenceClassesOfAllDarts();
    computeEquivalenceClasses();
    addVerticesToHexMesh(mesh, keepOnBoundary);
    addCellsToHexMesh(mesh);
}

template <class HexMeshT>
void GridHarvester::addVerticesToHexMesh(HexMeshT& mesh, bool keepOnBoundary) {
    outputVertices.assign(equivalenceClasses.size(), VertexHandle());
    for (unsigned int i = 0; i < equivalenceClasses.size(); ++i) {
        if (equivalenceClasses[i].empty()) continue;
        const auto point = toVec<typename HexMeshT::PointT>(getMergePosition(i, keepOnBoundary));
        outputVertices[i] = VertexHandle(mesh.add_vertex(point).idx());
    }
}

template <class HexMeshT>
void GridHarvester::addCellsToHexMesh(HexMeshT& mesh) {
    using ForeignHandle = decltype(mesh.add_vertex(std::declval<typename HexMeshT::PointT>()));
    std::vector<ForeignHandle> vertices;
    for (CellHandle c : intermediateHexMesh.cells()) {
        const auto corners = outputCorners(c);
        if (!corners) continue;
        vertices.clear();
        for (VertexHandle v : *corners) vertices.push_back(ForeignHandle(v.idx()));
        mesh.add_cell(vertices, false);
    }
}

}  // namespace Cubrel
