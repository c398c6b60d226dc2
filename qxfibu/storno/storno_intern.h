// The pieces of a removal that the unit of einheit.cpp runs one by one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qxfibu/storno/einheit.h"

namespace qx::fibu::storno {

// The account that takes the tax amounts of a tax key ("ST" record of
// INFO, TEXT5 1-7); empty when the key is empty or has no record.
std::string steuerKonto(std::string_view cStSchl);
// The totals changes of the EU tax lines among the cross-reference lines of
// the journal line BUCH stands on, added to `schritte`.
void euSchritte(std::vector<SummenSchritt>& schritte);
// Blanks the cross-reference lines of the journal line BUCH stands on.
void querzeilenLoeschen();
// The reversal log's size now (0 when it does not exist yet).
std::int64_t protokollGroesse();

}  // namespace qx::fibu::storno
