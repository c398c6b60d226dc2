// The single listing of a computed evaluation (the accounts, or accounts
// and cost centres, behind each line) and the computation run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/table/workarea.h"

namespace qx::fibu::bwa {

// A record number as the 5-character key of the listing ("   12").
std::string satzSchluessel(std::uint32_t rec);

// The scratch copy QXZ28<nn>X of the lines (alias BWAX), each line's snr
// made its record number; nullptr when it cannot be made.
table::WorkArea* zeilenKopie(table::WorkArea& l);
// Appends the scratch copy's lines to the listing table e, closes both and
// opens the listing table as BWA, indexed on the key.
void listeMitZeilen(table::WorkArea& e, table::WorkArea* x, const std::string& schluessel);

// The listing of the open evaluation; afterwards BWA is the merged table
// (each line followed by its listing lines).  1 when a temporary table
// cannot be made (BWA stays the line table).
int z28_eauflist();
// Makes (or finds) the listing line of the current line for the account
// and cost-centre part and leaves BWAEAUF on it; names from KTO and INFO.
int z28_geteauf(const std::string& konto, const std::string& kstTeil);
// The same with the names from the listing's copies KTO2 and INFO2.
int z28_geteauf2(const std::string& konto, const std::string& kstTeil);
// The listing of a BWA group assignment in the current column.
void z28_BwaGruppeEauflist();
// The listing of cost-centre assignments in the current column.
int z28_BwaProKSTEauflist();
// True for a listing line ("*" first in d_bezeich) whose values are all 0.
bool ifZeileFilter();

// The computation: period totals, column totals, line values, rounding,
// four summation passes and, with einzel, the listing.  1 after a full
// run, 0 when nurSummen stopped it after the period totals.
int z28_berech(bool neu, bool allePerioden, bool nurSummen, bool einzel);

}  // namespace qx::fibu::bwa
