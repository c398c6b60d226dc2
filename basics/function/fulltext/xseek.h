// The full-text seek over a catalogue table (qxXseek): the records that hold
// a search text, through the table's .WRT index or, for an entry with a
// pattern-search definition, through the pattern search.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// Appends to aHits (a new list when it is none) the record numbers of the
// hits in the engine's order, at most nMax; cEachHit (an expression text,
// "" none) is evaluated after each hit.  Returns aHits.
Value qxXseek(std::string_view cName, std::string_view cSearch, long long nMax, std::string_view cEachHit = {},
              Value aHits = {}, std::string_view cExtension = ".WRT");

// The index file qxXseek opens for the entry.
std::string qxXseekDatei(std::string_view cName, std::string_view cExtension = ".WRT");

}  // namespace qx
