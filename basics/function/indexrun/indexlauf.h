// The index run: it works through the entries of the table catalogue
// QXOPEN.INI, and for each opens the table exclusively, repairs a damaged
// table, brings its field structure up to date, packs it and its memo side
// tables, rebuilds its index files and its full-text indexes, and reports
// the entry in the run's report and log files.  Beside it: the database
// check, the archive-year and wildcard entries, the archive tables, and the
// structure migration and installation check of the update program.
//
// Run context: the private variables cIndexParameter (the run's parameter
// string), cIndexInfo (base path of the log files, "" for none) and
// aXfinder (full-text builds deferred to the end of the run), declared by
// QxIndex or the full run and read by name by everything the run calls.
// Display mode nProgress: 0 full run (shown and logged), 1 single entries
// with a small progress window, 2 silent.  Result of one entry: 0 processed,
// 1 failed, 2 not opened and nothing to do.
//
// A run without a person at the screen (QxOhneBenutzer) never waits on a
// dialog: what would be shown goes to the progress object and the logs.
//
// Every function here is also registered for calls by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/table.h"

namespace qx {

using lang::Value;

// ---- messages, progress and logs -------------------------------------------

void QxIndexMeldung(std::string_view cText, int nProgress = 0);
void QxIndexProgressStart(std::string_view cStartDatei, std::string_view cTitel = {}, int nProgress = 0);
void QxIndexProgressSet(std::string_view cDatei, double nMax, std::string_view cText, int nProgress = 0,
                        const Value& cFileNachGroesse = {});
void QxIndexProgressEnde(std::string_view cStartDatei, int nProgress = 0);
std::string QxIndexGruppe(std::string_view cVorsatz = {});
// Sets the caller's private cMeldung to the text and nStatus to 1.
void QxIndexPosFehler(std::string_view cText);

// ---- index files -----------------------------------------------------------

std::string QxIndexCreate(std::string_view cDatei, const Value& aIndex, std::string_view cDir, int& nStatus,
                          int nProgress = 0, std::string_view cNeuDBFDatei = {}, int nIndex = 0);
std::string QxIndexCreateDB(int& nError, std::string_view cP_IndexDatei, std::string_view cP_IndexName,
                            const Value& bIndex, int nProgress, int nIndNr, bool tfDelNTX);

// ---- one catalogue entry ---------------------------------------------------

struct PositionArgs {
  int nGesIndex = 0;
  int nProgress = 0;
  std::string cNeuDBFDatei;
  std::string cIndexParameter;
  bool okMeldung = true;
  std::string cDir;
  std::string cDisplayDatei;  // "" = the logical name
};
int QxIndexPosition(std::string_view cOpenDatei, const PositionArgs& a = {});

// ---- the loop over the catalogue -------------------------------------------

bool QxIndex(std::string_view cStartDatei, bool tfProgress = true, std::string_view cIndexParameter = {},
             std::string_view cIndexInfo = {}, std::string_view cIndexNeuDir = {});
bool QxIndexLauf(std::string_view cStartDatei, int& nAnzahl, bool lWeiter = false, int nProgress = 0,
                 std::string_view cIndexNeuDir = {});
// Whether the entry's INDEX-ERSTELLEN (off, OFF, nein, NEIN, N, n) keeps it
// out of every pass over the whole catalogue; a caller who names the entry
// still has it processed.
bool QxIndexAusgeschaltet(std::string_view cEntry);

// ---- archive years and wildcard entries ------------------------------------

int QxIndexArchiv(std::string_view cOpenDatei, int nGesIndex, int nProgress, std::string_view cNeuDBFDatei,
                  std::string_view cIndexParameter);
int QxIndexWildCard(std::string_view cOpenDatei, int nGesIndex, int nProgress, std::string_view cNeuDBFDatei,
                    std::string_view cIndexParameter);

// ---- the database check and the full run -----------------------------------

int QxIndexDBCheck();
bool okSysDat(std::string& cMeldung);
void QxIndexGesamt(std::optional<std::string> cIndexParameter = std::nullopt);
void QxIndexGesamtAlteVersion(std::string cIndexParameter);

// ---- structure update ------------------------------------------------------

int QxIndexStruUpdate(std::string_view cOpenDatei, int nProgress, const Value& xCheck, bool okMeldung = true);
bool QxIndex_DBFProgress();

// ---- archive tables and duplicates -----------------------------------------

void QxCreateArchivLauf();
void QxCreateArchiv(std::string_view cRubrik = "QXTPLAN");
int QxCreateArchivPos(const Value& aPosArchiv);
void QxDeleteDoppelte(std::string_view cDatei, std::string_view cNeuDatei, std::string_view cFeld = "KENNUNG");

// ---- the update program ----------------------------------------------------

int QxUpdateCheck(std::string_view cParameter);
Value QxUpdateDBF(std::string_view cParameter);
int QxUpdateDBF_PruefeStruktur(std::string_view cDatei, std::string_view cVorlage, std::string_view cBackup,
                               std::string_view cArbeit);
bool UpdateProgressLauf();

}  // namespace qx
