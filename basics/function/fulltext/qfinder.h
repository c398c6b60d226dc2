// The full-text finder over the engine's programs: a catalogue table's
// records exported as the engine's text files (QFINDER-01 .. QFINDER-10 of
// its catalogue entry), the engine's definition files, the start of its
// index update and the search through its client program.
//
// Files of one definition in the network data folder (NETZWERK + "DATEN\"
// of the company INI's [QFINDER]), base name = that folder + rubric name:
//   base.TXT       one line per record: each value of the definition's
//                  expressions 2..n cleaned (QxQFindFilterTXT) and followed
//                  by ";", then CR LF; no header, no quoting
//   base.!upd<k>   k = 1..100: the lines of records appended since the run
//                  before (an update run)
//   base.lastrec   the table's record count at the end of the last run,
//                  STR(n): 10 characters, right-aligned, no line end
//   base.@00, base.#00  the engine's index (with base.TXT: updatable)
//   base.def       the rubric's engine definition; base.ERROR.LOG the
//                  failed remote starts of the index update
// Once per installation: qf.def and program1.ini in the data folder; the
// start and stop batch files, qfstart.ini and the engine's programs in the
// engine folder (SERVER_LOCAL + "EXE\").
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// ---- export run -------------------------------------------------------------

// Runs the definitions "01".."10" of the table while they are arrays; the
// count run.
int QxQFindCreate(std::string_view cTable = "QXDOK_K", bool lUpdate = true);
// One definition: "" after a run, else the reason nothing was written.
std::string QxQFindCreateDatei(std::string_view cTable = "QXDOK_K", std::string_view cNr = "01",
                               bool lUpdate = false);
// Appends the current record's line to the file.
void QxQFindWriteRecord(std::string_view cFile, const Value& aDef);
// The line of the current record (without writing it).
std::string QxQFindLine(const Value& aDef);
// A value cleaned for a line: no ";", no CR LF pair, no end-of-file mark.
std::string QxQFindFilterTXT(std::string_view text);

// ---- definition files ---------------------------------------------------------

bool QxQFind_Def_QF(const Value& aSocketIni);
bool QxQFind_Def_Rubrik(std::string_view cTable, const Value& aSocketIni, const Value& aDef, std::string_view cNr);

// ---- index update ---------------------------------------------------------------

// The engine's commands for the rubric: {"FUNCT", text} pairs.
Value QxQFindUpdateBefehle(std::string_view cServer, std::string_view cRubrik, bool lUpdate);
bool QxQFind_EXE_QfUpdate(std::string_view cServerDir, std::string_view cRubrik, bool lUpdate);

// ---- search -----------------------------------------------------------------------

// The query text of one search: "-r" and "&q<j>=<term>" per term that is
// not nil, blanks as "+", double quotes removed.
std::string QxQFindQuery(const Value& aTerms);
bool QxQFind_Suche(const Value& xInput, std::string_view cTable, std::string_view cTarget = {},
                   std::string_view cNr = "01");
std::string QxQFind_EXE_QFClient(std::string_view cTable, const Value& aSearches, std::string_view cUser,
                                 std::string_view cNr = "01");

}  // namespace qx
