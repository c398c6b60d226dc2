// Announces a deliverable to the function registry when it is loaded.
#include "platform/lang/registry.h"

namespace {
const bool announced = (qx::lang::registerModule(QX_MODULE_NAME, QX_VERSION), true);
}
