// Exchanging a table's files for rebuilt ones by renaming, so that a process
// killed at any instant leaves either the old files or a state that the next
// open of the table completes.
//
// Runs that rebuild a table (pack, repair, structure update) build the new
// files beside the old ones, verify them, and then exchange them here:
//   1. a journal is written beside the table (its name: the table's file
//      name in capitals with the extension TAU) and held open; one that is
//      not whole (its writer died while writing it) stands for nothing;
//   2. every current file goes to its backup name;
//   3. every replacement goes to the current name;
//   4. the backups to be dropped are deleted;
//   5. the journal goes.
// Whoever holds the journal open works on the exchange: the run itself, or
// an open of the table that finds a journal left by a killed run
// (finishExchange, called by Table::open).  Such an open reads each file's
// state (where it is now) and finishes the steps still to do; when a
// replacement is gone so that the exchange cannot be finished, it puts the
// old files back instead.  Every step is a rename or a delete of one file,
// so each file is always whole in exactly one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::table {

// One file of an exchange (Windows path texts).  `current` goes to `backup`
// (when it exists), then `replacement` (when given) goes to `current`;
// with drop, the backup is deleted at the end.
struct FileSwap {
  std::string current, backup, replacement;
  bool drop = false;
};

struct ExchangeResult {
  bool ok = true;
  int step = -1;           // the step whose rename failed
  bool replacing = false;  // whether it was the rename of its replacement
};

// Carries out the exchange with its journal beside `table` (a Windows path,
// usually the first step's current file).  On failure everything done is
// undone (the replacements stay under their own names).
ExchangeResult exchangeFiles(std::string_view table, const std::vector<FileSwap>& steps, bool dropBackups);

// The journal's Linux path for a table's Linux path.
std::string exchangeJournal(const std::string& nativeTablePath);
// A file of the engine's own beside a table: the table's name in capitals
// with the extension `ext` ("TAU", "TIN", "TPK"), in the table's folder.
std::string besideTable(const std::string& nativeTablePath, std::string_view ext);
// A side file that cannot be shown to belong to its table as the table is
// now is never applied: it is renamed to "<file>.<n>" (the first free n
// from 1) in its folder and a notice says why.  False when it could not be
// renamed (it stays and is not applied either).
bool setAside(const std::string& nativeSideFile, const std::string& why);

// Finishes (or undoes) an exchange whose journal is at this Linux path.
// True when no exchange is pending any more.
bool finishExchange(const std::string& nativeJournal);

// Called before every rename and delete of an exchange (and of its
// journal); tests set it to stop the process at a chosen step.
using ExchangeStepHook = void (*)();
void setExchangeStepHook(ExchangeStepHook hook);

}  // namespace qx::table
