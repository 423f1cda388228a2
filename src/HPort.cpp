/*
 * Writes port types and ports to streams as readable text.
 */
#include "HPort.h"

namespace Cubrel {

std::ostream& operator<<(std::ostream& out, HPortType type) {
    switch (type) {
        case CellHPort: return out << "CellHPort";
        case FaceHPort: return out << "FaceHPort";
        case EdgeHPort: return out << "EdgeHPort";
    }
    // A value outside the enumeration prints nothing.
    return out;
}

std::ostream& operator<<(std::ostream& out, const HPortHandle& port) {
    // This must come first, because the accessors below dereference the shared pointer.
    if (!port.isValid()) return out << "HPort(invalid)";
    return out << "HPort(dir: " << port.dir() << ", param: " << port.parameter() << ", "
               << port.cell() << ", " << port.vertex() << ")";
}

}  // namespace Cubrel
