// The pattern search over APS text tables, and the building of those tables.
//
// An APS text table is a side table of a catalogue table with one record
// per main record: the main record's identifier (APSKENN) and its
// searchable text (MEMOTEXT), joined from the catalogue's expressions.  The
// pattern library (APSOPENDBF, APSSETPATTERN, APSMATCHDBF, APSCLOSEDBF)
// scans a DBF file by path for one word, case-insensitive, and hands back
// record numbers in batches; the search combines the words with AND and
// maps text-table hits back to the main table.
//
// Every function here is also registered for calls by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

namespace aps {

// Record numbers handed over per match call.
inline constexpr std::size_t kBatch = 50000;

// Opens the DBF file at the path (a Windows path); a handle text whose
// value is greater than 0, "0" when the file cannot be read as a table.
std::string APSOPENDBF(std::string_view path);
// Sets the word or phrase the following match calls look for.
void APSSETPATTERN(std::string_view handle, std::string_view word);
// Fills batch from the front with the numbers of the next matching live
// records (from the first record when first is true, else after the last
// one delivered), at most kBatch; puts 0 after the last one when fewer.
// Returns the count delivered (-1 for an unknown handle).
long APSMATCHDBF(std::string_view handle, bool first, std::vector<std::uint32_t>& batch);
void APSCLOSEDBF(std::string_view handle);

}  // namespace aps

// The words of a search text: blank-separated words and quoted phrases.
std::vector<std::string> Wort2Array(std::string_view text);
// The record numbers of the opened file that match every word, in the
// first word's order; empty when a word matches nothing.
std::vector<std::uint32_t> QxVolltextSucheAPS(std::string_view cSuchText, std::string_view cHandle);

// The search over a catalogue entry's definitions (see the .cpp); appends
// to aGefunden and returns it.
Value qxXseekAPS(std::string_view cEintrag, std::string_view cSuchText, int nMax = 10000, Value aGefunden = {},
                 Value aJahre = {}, bool lProgress = true);

// Builds the entry's APS text tables (lNeu true: the full run of the index
// run) or updates the text record of the main table's current record.
void APS_Update(std::string_view cEintrag = "QXKUNDE", bool lNeu = false);

}  // namespace qx
