// Moving a form's elements into a taller area (application code calls it
// when a form's content outgrows its main window).
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Every element of the running form's aAlleObjekte whose rubric name does
// not occur in cFilterRubrik (a substring test) is moved into oDialog when
// the lowest of them lies below 0: oDialog becomes the main area's height
// plus that depth d tall, and each element is given oDialog as its parent
// at {x, y + d}, so that the lowest one stands on oDialog's lower edge.
// oDialog and the windows that hold it are never moved into it.
void Projekt_Scrollfenster(const lang::Value& oDialog, std::string_view cFilterRubrik);

}  // namespace qx
