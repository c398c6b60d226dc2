// The transfer to the outside financial system Quarn (menu W/7).  Files:
//
//   quarn_lauf.cpp     QxVerarbeitungSchnittstelleQuarn: the settings file
//                      QxVerarbeitungQuarn.DBI, the form
//                      QxFib_VerarbeitungSchnittstelleQuarn.MSK, the access
//                      test, the order of the three exports, the log;
//   quarn_tabellen.cpp the export tables and their .KENN companions
//                      (QxQuarn_CreateDBF), the record writer
//                      (QxQUARN_SchreibeDatenSatz), QxQuarn_Vergl and the
//                      log writer;
//   quarn_adressen.cpp the address and mandate exports (QxQuarn_KontenErmitteln,
//                      QxQuarn_MandateErmitteln), QxQuarn_GetLKZIso,
//                      QxQuarn_UstdId;
//   quarn_buchungen.cpp the booking export (QxQuarn_BuchungenErmitteln) with
//                      its work tables ZWIBUCH and LOGBUCH, QxQuarn_GetLfdNr;
//   quarn_loeschlauf.cpp the delete run on Quarn's side (QxQuarn_BuchungsLoeschLauf);
//   quarn_reakt.cpp    the re-activation of transferred bookings (QxQuarn_ReAkt...);
//   quarn_demo.cpp     the demo's system-password mask;
//   quarn_protokoll.cpp the protocol spreadsheets of a run (QxQuarn_Protokoll);
//   quarn_werte.cpp    the value mappers the field lines of QxQuarn.INI call.
//
// A run keeps its state in private variables of
// QxVerarbeitungSchnittstelleQuarn (aQuarnDBI, aExcINI, aFelder, cVPeriode,
// cBPeriode, cAdrDaten, cBuchungen, cMandate, cProtokoll, oProgress,
// cMandant, cProtokollDatei); the field lines of QxQuarn.INI and the form
// read them by name, so these names are the definition file's interface.
//
// QxQuarn.INI (company folder, INI dialect, every value an expression):
//   [PARAMETER] DBF-PFAD              the export folder (created when missing)
//               KONTEN-900            accounts of the booking export's "+"/"-" mark
//               LOESCH-VORBELEG-TAGE, LOESCH-MANDANTNR, LOESCH-ZUGANGSCODE
//                                     the delete run's default, client and code
//   [KONTEN-|MANDATE-|BUCHUNGEN-PARAMETER]
//               DBF-NAME              file name of the kind's export table
//               DBF-STRUKTUR          {{name, type, length, decimals}, ...},
//                                     with a field KENNUNG
//   [KONTEN-|MANDATE-|BUCHUNGEN-FELDER]
//               one line per field of DBF-STRUKTUR, in order ("label ->
//               expression", as the INI reader keeps such lines)
//
// Export table and companion.  Each kind's table NAME.DBF in DBF-PFAD has
// a companion NAME.KENN (the name less its 4-character extension), a dBase
// table KENNUNG C20, ART C1 ("N"), RECVORL N7, RECVERGL N7 (both the export
// record's record number), one record per export record.  Quarn takes the
// files from the folder, so a run never fills them there: it builds every
// table under the name with the prefix kNeuPrefix ("QXNEU_NAME.DBF",
// "QXNEU_NAME.KENN") and renames the six files into place once the last
// export has returned; the settings file (with the transfer marks) is
// written after that, through its own temporary file.  Killed before the
// renames a run leaves the old tables and marks; killed between the
// renames and the settings it leaves new tables and the old marks, so the
// next run exports the same records again into tables made anew (never a
// record twice in one table).
//
// QuarnTransfer.log (the company's log folder): lines "DD.MM.YYYY
// HH:MM:SS text" ended by CR LF, the text beginning with a blank; the
// run's start line replaces the file, every other line is appended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/eval.h"
#include "platform/lang/value.h"

namespace qx::fibu::quarn {

// The prefix of the tables a run builds before it renames them into place.
inline constexpr std::string_view kNeuPrefix = "QXNEU_";

// The transfer run (W/7); 0.
int QxVerarbeitungSchnittstelleQuarn();

// The kind's export table ("KONTEN", "MANDATE", "BUCHUNGEN") and its
// companion, made anew (empty) under their building names (neuName); 0.
// REQUIRES: the run's aExcINI.
int QxQuarn_CreateDBF(const std::string& cArt);
// The lines of a field section of aExcINI ("KONTEN-FELDER" ...), as the
// INI reader keeps them (the section's name first); empty when missing.
lang::Value feldAbschnitt(const std::string& cName);
// The file an export of the kind writes: DBF-PFAD + DBF-NAME of the kind.
std::string exportDatei(const std::string& cArt);
// The building name of an export file: the same folder, kNeuPrefix before
// the name.
std::string neuName(const std::string& cDatei);
// The companion of an export file: the name less its last 4 characters,
// followed by ".KENN".
std::string kennName(const std::string& cDatei);
// Renames the kind's two built files onto their final names (old ones
// replaced); false when a rename failed.
bool einsetzen(const std::string& cArt);

// Opens an export table (the file given) as "Excel" and its companion as
// "FKENN", both exclusively, each in a new work area; closes them again.
void exportOeffnen(const std::string& cDatei);
void exportSchliessen();

// One export record from the field lines of aFelder into the table open
// as "Excel" and its companion record into "FKENN"; 0.  Quotes (' and ")
// are removed from text values.  A value too wide for its field raises the
// data-width error naming the table, the field and the field line, before
// anything is appended.
int QxQUARN_SchreibeDatenSatz();

// True when both values are exactly equal (the expression syntax's ==).
bool QxQuarn_Vergl(const lang::Value& a, const lang::Value& b);

// A line of QuarnTransfer.log (cProtokollDatei): the working date, the
// time and the text; neu replaces the file.  False when it could not be
// written.
bool quarnLog(std::string_view text, bool neu = false);

// The address export: every debtor and creditor of KTO (record order)
// whose address changed on or after cLetzt (YYYYMMDD; empty: all) and that
// passes the checks, into the export table cDatei; a failed check is a
// " WARNUNG: Konto ..." log line.  The mandate export: every debtor bank
// record with a mandate number whose address changed on or after cLetzt.
// 0 each.  REQUIRES: the run's aExcINI, aFelder, cProtokollDatei.
int QxQuarn_KontenErmitteln(const std::string& cDatei, const std::string& cLetzt);
int QxQuarn_MandateErmitteln(const std::string& cDatei, const std::string& cLetzt);
// The ISO country of an address's country code ("D", "DE" and "" are
// "DE"; else through QxLKZ.INI), "" when unknown.
std::string QxQuarn_GetLKZIso(const std::string& cLKZ);
// The part of ADR's ID_NR for export field 24 (country prefix), 25 (the
// number after it) or 26 (a tax number without letters), else ".".
std::string QxQuarn_UstdId(int nFeld);

// The booking export of the periods cVon..cBis (YYYYMM) into the export
// table cDatei (made empty by the run): 0, or 1 when LOGBUCH or ZWIBUCH
// could not be made (a message shown; the periods before keep their
// records and marks).  REQUIRES: the run's aExcINI, aQuarnDBI, aFelder,
// oProgress, cProtokollDatei.
int QxQuarn_BuchungenErmitteln(const std::string& cDatei, const std::string& cVon, const std::string& cBis);
// For the field lines: YYMM of ZWIBUCH's PERIODE and its SPLITNR as the
// field holds it; true raises nLfdNr first.
lang::Value QxQuarn_GetLfdNr(bool lHoch);

// The protocol of the addresses (1) or bookings (3): the text file and
// script QUARNLOGADR / QUARNLOGBUCH .CSV / .SCR of the temp folder, the
// script run by the spreadsheet interpreter; 0.  The address export table
// holds ADRNDEB (1 a debtor), ADRNADRESS (the account) and ADRANAMEAN.
int QxQuarn_Protokoll(int nArt);
int QxQuarn_Protokoll_CSVErstellen(int nArt);

// The delete run: 1 when the access code is refused, the date is none or
// the connect library is missing or reports a failure; else 0.
// REQUIRES: the run's aExcINI.
int QxQuarn_BuchungsLoeschLauf();

// The re-activation: the form over the working date's period (a message
// when it is not registered or does not open); the browser's record
// condition; the mark of the current line switched; the marked lines
// given the working date and time as entry stamp (refused in a locked or
// committed period and when that stamp would lie before the period's
// transfer mark); the period changed by nSchritt register entries.
// REQUIRES: the run's aQuarnDBI.
int QxQuarn_ReAktDisplay();
bool QxQuarn_ReAktFilter();
int QxQuarn_ReAktMarkieren();
int QxQuarn_ReAktReaktivieren();
int QxQuarn_ReAktPeriode(int nSchritt);

// The value mappers of QxQuarn.INI's field lines.
//
// While a LookupMemo lives (one run), the mappers keep each lookup's answer
// and the record it reached, and repeat a lookup by going to that record.
struct LookupAntworten;
class LookupMemo {
 public:
  LookupMemo();
  ~LookupMemo();
  LookupMemo(const LookupMemo&) = delete;
  LookupMemo& operator=(const LookupMemo&) = delete;

 private:
  LookupAntworten* alt_;
  LookupAntworten* eigene_;
};
std::string QxQuarn_SollHaben(const std::string& cArt, const std::string& cSnr);
std::string QxQuarn_Geschvorfall(const std::string& cArt);
lang::Value QxQuarn_GetMandatDatum(const std::string& cDatum, int nArt);
std::string QxQuarn_GetKTOWert(const std::string& cKonto, const std::string& cWert);
lang::Value QxQuarn_GetRECHWert(const std::string& cArt, const std::string& cKey, const std::string& cWert);
std::string QxQuarn_GetSteuerWert(const std::string& cSchl, const std::string& cWert);
std::string QxQuarn_GetKSTWert(const std::string& cKst, const std::string& cWert);
std::string QxQuarn_GetZKodeWert(const std::string& cArt, const std::string& cKey, const std::string& cWert);
int QxQuarn_NachAnum(const std::string& cFeld, int nBreite);

// The field lines of a field array {name, line 1, line 2, ...} compiled
// once for each array the exports put there (cached by the array's
// identity; an empty line gives nullptr).
const std::vector<lang::ExprRef>& feldAusdruecke(const lang::Value& felder);

}  // namespace qx::fibu::quarn
