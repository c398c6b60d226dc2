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
// The record numbers of the cross-reference lines of the journal line BUCH
// stands on, and the totals changes of their EU tax lines, added to the two.
void querzeilenLesen(std::vector<std::uint32_t>& saetze, std::vector<SummenSchritt>& eu);
// Blanks those of the lines that still belong to the journal line BUCH
// stands on (by record number: an index a killed run left out of step
// with the table does not hide one).
void querzeilenLoeschen(const std::vector<std::uint32_t>& saetze);
// The reversal log's size now (0 when it does not exist yet).
std::int64_t protokollGroesse();

}  // namespace qx::fibu::storno
