#pragma once

#include <memory>
#include <ostream>
#include <utility>

#include "Assertion.h"
#include "Chart.h"
#include "Direction.h"
#include "mesh/Handles.h"

namespace Cubrel {

/// The kind of tet element through which a port leaves its H-vertex.
enum HPortType : int { CellHPort, FaceHPort, EdgeHPort };

/// A grid direction in which a hex edge may leave an H-vertex, in the chart of one tet.
struct HPort {
    HPort(Direction direction, const Parameter& point, VertexHandle hexVertex, CellHandle tet,
          HPortType portType, int element)
        : dir(direction),
          parameter(point),
          vertex(hexVertex),
          cell(tet),
          type(portType),
          incidentElement(element) {
        CUBREL_ASSERT(parameter == roundVector(parameter));
    }

    /// The type and the halfedge take no part.
    bool operator==(const HPort& other) const {
        return dir == other.dir && vertex == other.vertex && cell == other.cell &&
               incidentElement == other.incidentElement && parameter == other.parameter;
    }

    Direction dir;
    Parameter parameter;  ///< the H-vertex's grid point in the chart of `cell`
    VertexHandle vertex;  ///< the H-vertex
    CellHandle cell;      ///< the tet
    HPortType type;
    int incidentElement;  ///< by type: the tet, its halfface, or its edge
    HalfEdgeHandle
        halfedge;  ///< the hex halfedge last found along the port; it outlasts a deletion
};

/// Shared ownership of a port. All accessors need a valid handle.
class HPortHandle {
public:
    HPortHandle() = default;
    HPortHandle(std::shared_ptr<HPort> shared) : port(std::move(shared)) {}

    bool isValid() const { return port != nullptr; }
    HPort* get() const { return port.get(); }

    Direction& dir() const { return port->dir; }
    Parameter& parameter() const { return port->parameter; }
    VertexHandle& vertex() const { return port->vertex; }
    CellHandle& cell() const { return port->cell; }
    HPortType& type() const { return port->type; }
    HalfEdgeHandle& halfedge() const { return port->halfedge; }

    EdgeHandle incidentEdgeHandle() const {
        CUBREL_ASSERT(type() == EdgeHPort);
        return EdgeHandle(port->incidentElement);
    }
    HalfFaceHandle incidentHalfFaceHandle() const {
        CUBREL_ASSERT(type() == FaceHPort);
        return HalfFaceHandle(port->incidentElement);
    }
    CellHandle incidentCellHandle() const {
        CUBREL_ASSERT(type() == CellHPort);
        return CellHandle(port->incidentElement);
    }

    /// Compares the ports themselves; an invalid handle equals only another invalid one.
    bool operator==(const HPortHandle& other) const {
        return port == other.port || (port && other.port && *port == *other.port);
    }

private:
    std::shared_ptr<HPort> port;
};

std::ostream& operator<<(std::ostream& out, HPortType type);
std::ostream& operator<<(std::ostream& out, const HPortHandle& port);

}  // namespace Cubrel
