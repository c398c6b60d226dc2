// Keys the booking's recovery (buchen/nachholen, buchen/folgen) gives the
// records it takes up or writes again itself.  What a killed writer left
// between a record and its keys is repaired by the table engine
// (platform/table/intent.h, killrepair.h), not here.
#pragma once

#include <cstdint>

#include "platform/table/workarea.h"

namespace qx::fibu {

// Every order of the area has the key of record n with the bytes `rec`.
void schluesselSichern(table::WorkArea& a, const char* rec, std::uint32_t n);

}  // namespace qx::fibu
