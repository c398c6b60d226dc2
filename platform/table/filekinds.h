// The kinds of file the table engine keeps, named once: a table's data and
// memo files, its orders, and the side files the engine writes beside them.
// Whoever must tell a table's files from others (the mail transfer's guard,
// the copy and zip runs, the branch exchange, the upload) asks here, so a
// new side file is known to every one of them at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::table {

enum class FileKind : std::uint8_t {
  None,         // no file of a table
  Data,         // "DBF"
  Memo,         // "DBT" (dBase), "FPT" (FoxPro)
  Order,        // "NTX"
  Intent,       // "TIN", and the slot files "TI1" to "TI9" beyond its slots (intent.h)
  Exchange,     // "TAU": the journal of a run that exchanges a table's files (exchange.h)
  Pack,         // "TPK": the records a pack keeps, before they go over the table
  NewCopy,      // "NEU": a table or index written whole beside its place
  SortRuns,     // "RUNS": an index build's sorted runs
  Lock,         // "LCK": the lock files of jobs and tables
  OtherEngine,  // the table and index files of other engines: "CDX", "IDX", "NDX", "MDX", "ADT", "ADI", "ADM"
};

// The extensions of the engine's side files (without the dot).
inline constexpr std::string_view kIntentExtension = "TIN";
inline constexpr std::string_view kExchangeExtension = "TAU";
inline constexpr std::string_view kPackExtension = "TPK";
inline constexpr std::string_view kNewCopyExtension = "NEU";
inline constexpr int kIntentSlotFiles = 9;  // "TI1" .. "TI9"

// The kind of a file by its name's extension (any letter case; a path may
// come along, of either slash).  A copy the engine set aside as evidence
// ("<file>.<n>", exchange.h) is of the kind of the file it was.
FileKind fileKind(std::string_view name);
inline bool isTableFile(std::string_view name) { return fileKind(name) != FileKind::None; }
// A side file that records a writer's work in progress on the table's files
// as they are at that moment (the intent file and its slot files, the
// exchange journal, the pack's side file, a new copy, sort runs): a copy of
// it, placed later or in another folder, would be applied to files it was
// not made for.  Copies, archives and restores of folders pass over them.
bool isWorkInProgress(FileKind kind);
inline bool isWorkInProgress(std::string_view name) { return isWorkInProgress(fileKind(name)); }

// The extension (in capitals, without the dot) of intent file `file`:
// 0 "TIN", 1 .. kIntentSlotFiles "TI1" ...
std::string intentExtension(int file);

// Does the folder (a Linux path) hold a table, a data file of the engine?
// Such a folder is a company's (a branch's, a period's), whether or not a
// register names it.
bool holdsTables(const std::string& nativeFolder);

}  // namespace qx::table
