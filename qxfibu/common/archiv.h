// Settled open items move with their split lines from QXRECH/QXSPLIT (RECH,
// SPLIT) into the archive QXALTR/QXALTS (ALTR, ALTS), and back.  The target
// record is always written before its source is blanked: a run that stops
// half-way leaves the item in both places (the double state the period
// checks find), never in none.  Archive and split lines are matched by their
// keys, so a second run over the same item replaces what the first one wrote
// instead of adding it again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu {

// Writes one change-journal line for the area's current record (file, kind
// letter, text); the move's default is updFibu.
using KennSchreiber = std::function<void(table::WorkArea&, const std::string&, const std::string&, const std::string&)>;

// ART + NUMMER + FART + KONTONR, the key of an item in order 1 of the item
// tables and their archive.
std::string postenKey(table::WorkArea& a);

// The write-off date (AUSBUCHDAT) an item archived now gets: the text of
// the program's cBelDat, "" when that is no text; false when there is no
// cBelDat (the field is then left as the copy brings it).
bool ausbuchDatum(lang::Value& datum);

// Moves the item `kopf` stands on and its split lines from (kopf, zeilen)
// into (zielKopf, zielZeilen), into the archive or out of it; `werte` are
// put into the target record with its copy.  A second call for an item
// whose move was cut short finishes it: what stands in the target under
// the key is written over, what is left in the source moves.
void postenVerschieben(table::WorkArea& kopf, table::WorkArea& zeilen, table::WorkArea& zielKopf,
                       table::WorkArea& zielZeilen, bool archivieren,
                       const std::vector<std::pair<std::string, lang::Value>>& werte = {},
                       const KennSchreiber& kenn = {});

// "DEL": archive the item RECH stands on; "REAKTIV": bring back the item
// ALTR stands on (both words: first one, then the other).  Always true.
bool delrech(std::string_view para);

}  // namespace qx::fibu
