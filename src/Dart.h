#pragma once

#include <array>
#include <istream>

#include "Assertion.h"
#include "Direction.h"
#include "Frame.h"
#include "GridIsomorphism.h"
#include "HPort.h"

namespace Cubrel {

class GridHarvester;

/// One flag of the hex mesh: a corner of a hexahedron, seen along one of its edges, on one of the
/// two faces at that edge. A hexahedron has 48.
///
/// A dart is *anti* if its tet is flipped. It is *primary* if its frame is right-handed in space,
/// that is, right-handed in the chart and not anti or the other way round. The links alpha0 to
/// alpha3 (see Frame::across) always join a primary and a secondary dart.
class Dart {
public:
    /// The dart must lie in the port's tet (GridHarvester::isDartInCell).
    Dart(GridHarvester& harvester, const HPortHandle& port, Direction ref, Direction normal);

    /// Compares the port and the directions only.
    bool operator==(const Dart& other) const {
        return tracePort == other.tracePort && refDir == other.refDir &&
               normalDir == other.normalDir;
    }

    HPortHandle getTracePort() const { return tracePort; }
    HPort& port() const { return *tracePort.get(); }
    Direction getTraceDir() const { return port().dir; }
    Direction getRefDir() const { return refDir; }
    Direction getNormalDir() const { return normalDir; }
    CellHandle getCell() const { return port().cell; }
    Parameter getParameter() const { return port().parameter; }
    VertexHandle& getVertex() const { return port().vertex; }
    Frame getFrame() const { return {getParameter(), getTraceDir(), refDir, normalDir}; }

    // The dart's place in the intermediate hex mesh, once that is built.
    HalfEdgeHandle& getHalfedge() { return halfedge; }
    HalfFaceHandle& getHalfface() { return halfface; }
    CellHandle getHexCell() const;
    /// The corner of the unit cube that the dart's vertex occupies in its hex cell.
    Vec3d& getUV() { return uv; }

    bool isRighthanded() const { return primary != anti; }
    bool isAnti() const { return anti; }
    bool isPrimary() const { return primary; }
    bool isSecondary() const { return !primary; }

    /// The partner under a link, or null.
    Dart* getAlpha(int link) const { return alpha[link]; }
    template <int Link>
    Dart* getAlpha() const {
        return std::get<Link>(alpha);
    }

    /// Links both ways. Former partners are not told and keep their link.
    template <int Link>
    void connectAlpha(Dart* dart) {
        CUBREL_ASSERT(this->isPrimary());
        CUBREL_ASSERT(dart != nullptr);
        CUBREL_ASSERT(dart->isSecondary());
        std::get<Link>(alpha) = dart;
        std::get<Link>(dart->alpha) = this;
    }

    /// Drops the link, and the partner's too if that still leads here.
    template <int Link>
    void disconnectAlpha() {
        Dart* const partner = std::exchange(std::get<Link>(alpha), nullptr);
        if (partner && partner->alpha[Link] == this) partner->alpha[Link] = nullptr;
    }

    /// The isomorphism from this dart's chart to that of its partner, which must exist. At a fold,
    /// where only one of the two is anti, it takes the one frame straight onto the other.
    GridIsomorphism getTransitionToAlpha(int link) const;
    template <int Link>
    GridIsomorphism getTransitionToAlpha() const {
        return getTransitionToAlpha(Link);
    }

    /// The isomorphism that takes point, trace and ref of the first frame to those of the second.
    static GridIsomorphism getTransitionBetweenFrames(Direction trace1, Direction ref1,
                                                      Direction normal1,
                                                      const Parameter& parameter1, Direction trace2,
                                                      Direction ref2, Direction normal2,
                                                      const Parameter& parameter2);

private:
    friend class DartSearch;

    std::array<Dart*, 4> alpha{};
    HalfEdgeHandle halfedge;
    HalfFaceHandle halfface;
    Direction refDir, normalDir;
    bool anti, primary;
    bool visited = false;
    HPortHandle tracePort;
    GridHarvester& gridHarvester;
    Vec3d uv;
};

/// Darts have no stored form: reads nothing.
inline std::istream& deserialize(std::istream& in, Dart&) { return in; }

}  // namespace Cubrel
