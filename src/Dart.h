#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <istream>
#include <map>
#include <memory>

#include "Arena.h"
#include "Assertion.h"
#include "Direction.h"
#include "Frame.h"
#include "GridIsomorphism.h"
#include "HPort.h"

namespace Cubrel {

class Dart;
class GridHarvester;

/// What the darts of one extraction have in common. Darts take most of a run's memory and cause
/// most of its cache misses, so whatever they can do without is kept here.
struct DartCommons {
    explicit DartCommons(GridHarvester& owner);

    /// A handle to a port of either kind below.
    HPortHandle handleOf(HPort* port) const;

    GridHarvester& gridHarvester;
    std::shared_ptr<Arena<HPort>> ports = std::make_shared<Arena<HPort>>();
    /// Ports that callers have handed in, kept alive for the darts and edges that point to them.
    std::map<const HPort*, HPortHandle> adoptedPorts;

    /// The corners of the unit cube by the number 4u + 2v + w, which darts share; then the values
    /// that may be written to, each of which belongs to one dart.
    std::deque<Vec3d> uvs;
    static constexpr std::uint32_t sharedUVs = 8;
    /// Appends a copy of the value in a slot, and returns the new slot.
    std::uint32_t copyUV(std::uint32_t slot);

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
    /// The dart must lie in the port's tet (GridHarvester::isDartInCell). It can be used until the
    /// harvester extracts its H-vertices anew.
    Dart(GridHarvester& harvester, const HPortHandle& port, Direction ref, Direction normal);

    /// Copies every member, the links too. The copy has the same uv, but not the same storage.
    Dart(const Dart& other) : refDir(other.refDir), normalDir(other.normalDir) { *this = other; }
    Dart& operator=(const Dart& other);

    /// Compares the port and the directions only.
    bool operator==(const Dart& other) const {
        return port() == other.port() && refDir == other.refDir && normalDir == other.normalDir;
    }

    HPortHandle getTracePort() const { return commons->handleOf(tracePort); }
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
    CellHandle getHexCell() const;  ///< The only accessor that needs the harvester to be alive.
    /// The corner of the unit cube that the dart's vertex occupies in its hex cell.
    Vec3d& getUV();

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
    std::uint32_t uvSlot = 0;  // in commons->uvs
    Direction refDir, normalDir;
    bool visited = false;
    bool anti : 1;
    bool primary : 1;
    std::uint8_t folds : 4 = 0;  // by link; spares the scans for folds a look at the partners
};

static_assert(sizeof(Dart) == 64, "A dart is meant to fill one cache line.");

inline Dart& Dart::operator=(const Dart& other) {
    alpha = other.alpha;
    tracePort = other.tracePort;
    commons = other.commons;
    halfedge = other.halfedge;
    halfface = other.halfface;
    uvSlot = other.uvSlot < DartCommons::sharedUVs ? other.uvSlot : commons->copyUV(other.uvSlot);
    refDir = other.refDir;
    normalDir = other.normalDir;
    visited = other.visited;
    anti = other.anti;
    primary = other.primary;
    folds = other.folds;
    return *this;
}

/// Darts have no stored form: reads nothing.
inline std::istream& deserialize(std::istream& in, Dart&) { return in; }

}  // namespace Cubrel
