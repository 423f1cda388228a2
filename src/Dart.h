#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <istream>
#include <utility>
#include <vector>

#include "Assertion.h"
#include "Direction.h"
#include "Frame.h"
#include "GridIsomorphism.h"
#include "HPort.h"

namespace Cubrel {

class GridHarvester;

/// What a harvester keeps on behalf of its darts. They take most of a run's memory and of its cache
/// misses, so each is held to one cache line.
struct DartCommons {
    explicit DartCommons(GridHarvester& owner);

    GridHarvester& gridHarvester;
    /// The corners of the unit cube, by the number 4u + 2v + w; then the UVs opened for writing.
    std::deque<Vec3d> uvs;
    /// Keeps the ports of darts that callers have made themselves.
    std::vector<HPortHandle> adoptedPorts;
    /// Set whenever a link changes.
    bool relinked = false;
};

/// One flag of the hex mesh: a corner of a hexahedron, seen along one of its edges, on one of the
/// two faces at that edge. A hexahedron has 48.
///
/// A dart is *anti* if its tet is flipped. It is *primary* if its frame is right-handed in space,
/// that is, right-handed in the chart and not anti or the other way round. The links alpha0 to
/// alpha3 (see Frame::across) always join a primary and a secondary dart.
class alignas(64) Dart {
public:
    /// The dart must lie in the port's tet (GridHarvester::isDartInCell).
    Dart(GridHarvester& harvester, const HPortHandle& port, Direction ref, Direction normal);

    /// Compares the port and the directions only.
    bool operator==(const Dart& other) const {
        return port() == other.port() && refDir == other.refDir && normalDir == other.normalDir;
    }

    HPortHandle getTracePort() const;
    HPort& port() const { return *tracePort; }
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
    Vec3d& getUV();
    void setUV(std::uint8_t corner) { uvSlot = corner; }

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

    /// Whether the link leads from an anti dart to one that is not, or the other way round.
    bool crossesFold(int link) const { return folds >> link & 1; }

    /// Links both ways. Former partners are not told and keep their link.
    template <int Link>
    void connectAlpha(Dart* dart) {
        CUBREL_ASSERT(this->isPrimary());
        CUBREL_ASSERT(dart != nullptr);
        CUBREL_ASSERT(dart->isSecondary());
        setAlpha<Link>(dart);
        dart->setAlpha<Link>(this);
    }

    /// Drops the link, and the partner's too if that still leads here.
    template <int Link>
    void disconnectAlpha() {
        Dart* const partner = getAlpha<Link>();
        if (partner && partner->getAlpha<Link>() == this) partner->setAlpha<Link>(nullptr);
        setAlpha<Link>(nullptr);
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
    friend class GridHarvester;

    Dart(DartCommons& shared, HPort& port, Direction ref, Direction normal, bool inFlippedTet)
        : tracePort(&port),
          commons(&shared),
          refDir(ref),
          normalDir(normal),
          anti(inFlippedTet),
          primary((port.dir % ref == normal) != inFlippedTet) {}

    template <int Link>
    void setAlpha(Dart* partner) {
        std::get<Link>(alpha) = partner;
        folds = (folds & ~(1 << Link)) | (partner && partner->anti != anti) << Link;
        commons->relinked = true;
    }

    std::array<Dart*, 4> alpha{};
    HPort* tracePort;
    DartCommons* commons;
    HalfEdgeHandle halfedge;
    HalfFaceHandle halfface;
    std::uint32_t uvSlot = 0;
    Direction refDir, normalDir;
    bool visited = false;
    bool anti : 1;
    bool primary : 1;
    std::uint8_t folds : 4 = 0;  // by link; spares the scans for folds a look at the partners
};

/// Darts have no stored form: reads nothing.
inline std::istream& deserialize(std::istream& in, Dart&) { return in; }

}  // namespace Cubrel
