// Settled open items move with their split lines from QXRECH/QXSPLIT (RECH,
// SPLIT) into the archive QXALTR/QXALTS (ALTR, ALTS), and back.  The target
// record is always written before its source is blanked: a run that stops
// half-way leaves the item in both places (the double state the period
// checks find), never in none.  Archive and split lines are matched by their
// keys, so a second run over the same item replaces what the first one wrote
// instead of adding it again.
#pragma once

#include <string_view>

namespace qx::fibu {

// "DEL": archive the item RECH stands on; "REAKTIV": bring back the item
// ALTR stands on (both words: first one, then the other).  Always true.
bool delrech(std::string_view para);

}  // namespace qx::fibu
