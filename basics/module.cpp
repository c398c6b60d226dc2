// The base library announces itself to the function registry when loaded.
#include "platform/lang/registry.h"

namespace {
const bool announced = (qx::lang::registerModule("QXVYKBASICS", QX_VERSION), true);
}
