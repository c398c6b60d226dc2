/*
 * Hands out the library's own addresses, objects and type information for what both sides use, so
 * that the calling program can compare them with its own.
 */
#include "platform/os/testhelper/binding_probe.h"

namespace qx::os::probe {

int gShared = 7;

int* sharedInLibrary() { return &gShared; }
int* counterInLibrary() { return &counter(); }
Shape* squareFromLibrary() { return new Square; }
const std::type_info& squareTypeInLibrary() { return typeid(Square); }
void throwFromLibrary() { throw ProbeError("from the library"); }
bool isSquareInLibrary(const Shape* s) { return dynamic_cast<const Square*>(s) != nullptr; }

}  // namespace qx::os::probe
