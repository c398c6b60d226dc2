// Periods, closing and batch runs: the period register (records "P0" of the
// code table INFO, see common/periode.h), the period window and the creation
// of periods.
//
// A P0 record: KEY1 the period YYYYMM ("13" the closing period of a year),
// TEXT the booking lock ("J" locked), TEXT1 the folder below the data drive
// (made into a path only by periodenVerzeichnis), TEXT2 the commitment note,
// TEXT3 column 1 the lock against the closing run ("J"), TEXT4 the closing
// state (date YYYYMMDD, "<J>" at 9-11 once carried into the next year,
// "ABBRUCH" while a run is under way or after one was stopped), TEXT5 the
// date of the last reversal, TEXT7 the time and clerk of the last run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::fibu::perioden {

// The period window (form QxFib_VerwPeriode.MSK over INFO, order 1).
void QxVerwPerioden();
// "DD.MM.YYYY HH:MM" of the last write of the journal of the period INFO
// stands on; a blank date part when the journal is missing.
std::string VerwPer_Datum();
// Toggles the booking lock of the period INFO stands on.
int VerwPer_sperren();
// The question "FI SPERRE REORG": "A" locks every period against the
// closing run (result 1), "J" toggles the lock of this period (result 0).
int VerwPer_RSperre();
// Can the file be opened for reading and writing at this moment, alone or
// shared?  Nothing stays open; a missing file is false.
bool QxIfOpenExclusive(std::string_view datei);
bool QxIfOpen(std::string_view datei);

// Creates the next period (nArt 0 with the clerk, 1 silently, 2 the
// thirteenth of the year INFO stands on, silently); 1 when created.
int VerwPER_NEU(int nArt);
// The thirteenth period after a December carried into the next year.
int VerwPER_13();

// ---- the closing run's shared routines ----------------------------------
// They work on the run's private variables (cPeriode, cDirPeriode,
// cDirOriPeriode, cDirNachPeriode, cNachPeriode, cAbschluss, aFWKTO, cQXLW)
// and on the night-run status (okNachtlaufRot, cNachtlaufText).

// Posts the journal line BUCH stands on into the open totals KTOSUM and
// cross-reference lines KTO_X of cPeriode, with the sides its accounts and
// kind give.
int VerwPer_BUCH();
// An empty text deletes the closing log; any other is appended to it and
// reported into the night-run status.
void VerwPer_Fehler(std::string_view cText);

// The foreign-currency money accounts (ART + KONTONR) into aFWKTO, once a
// currency has its revaluation switched on.
void VerwPer_KursTabLoad();
// Books the revaluation lines of cPeriode for the accounts of aFWKTO; in a
// committed period (`fest`) it books none and gives the number of lines
// it would have booked.  Each line takes a record of `frei` (blanked
// revaluation lines of the period, from the closing run's rebuild) while
// there is one, so that repeated runs leave one line and no blank record
// behind; an append after that.
int VerwPer_Kurs(bool fest = false, const std::vector<std::uint32_t>& frei = {});
// The revaluation difference of the account KTO stands on in cPeriode
// (its totals row KTOSUM); 0 without a rate in the month.
double VerwPER_ERMKURS();

// The year-end carry-forward from cPeriode (cDirOriPeriode) into
// cNachPeriode (cDirNachPeriode = cDirPeriode); sets cAbschluss "<J>".
void VerwPer_SVORTRAG();
// The rows of SALDO to a spreadsheet by QXEXCEL_SALDO.INI (data table,
// script, the bridge program started and waited for); 0.
int VerwPER_excel();
// The carried balances of the period INFO stands on (list "FI VERW PER
// SAL"); 6.
int VerwPer_Saldo();
// The list's commands: 28 new, -1 change, -4 delete a manual row.
int VerwPer_SaldoEin(int nTaste);

// The booking check of cPeriode (journal of cDirOriPeriode): the number of
// findings written to BPRUEF.
int VerwPER_pruef();
// One finding (the journal line's fields copied unless lKonto).
void VerwPer_AddFehler(std::string_view cText, bool lKonto);
// The error list (0; -2 designer, -3 spreadsheet, -5 print of the list
// QXLISTEFEHLERPERIODEN.INI from its first entry); 0.
int VerwPer_SichtPruef(int nKey);
// One balancing journal line for the broken split booking of the current
// error entry, completed by the clerk in "FI VERW PER REP" (Esc: blanked); 0.
int VerwPER_RepSplit();
// Blanks duplicate chart records (kind and number), each logged; their number.
int VerwPer_PruefKonto();

// The period index run: every period's indexes rebuilt, its journal and
// cash book converted to the company's structure where they lack what the
// company's settings call for (the new table verified before it replaces
// the old one); a period whose journal is in use is passed over.  1.
int VerwPER_INDEX(int nArt);
// The index run with its own opening of SYSDAT and INFO (closed after); 0.
int VerwPer_UpdateIndex();

// Commits the period INFO stands on (question "FI VERW PER FST"): each
// journal line as a transfer record into QXBUCH_TRA, then the note in TEXT2;
// refused, with nothing written, without the record transfer writer.  0.
int VerwPer_FestSchreiben();

// The check run of committed periods over a range the clerk enters (form
// QxFib_VerwPeriodeFestschreibungPLauf.MSK, its OK
// VerwPer_FestSchreibenPruefOk); log QxFestschreibung.LOG in the temp
// folder.  0.
int VerwPer_FestSchreibenPruefLauf();
int VerwPer_FestSchreibenPruefOk();

// The open-item repair run over a copy of the company's tables in cDir
// (QXALTR, QXRECH, cPeriode + "\QXBUCH.DBF"); the company's own data
// folder is refused.  Log QxAufbereitung.LOG.  0.
int QxPeriodeAufbereitungslauf(std::string_view cPeriode, std::string_view cDir);

// The open-item difference run of one period (batch: the last period,
// no mask, no clearing, no print); the clearing of the open item RECH
// stands on; the list's after-position step over ZWI (1 at its end).
void QxVerarbeitungOpLauf(bool batch);
void QxLauf_Del_OP();
int QxLauf_NachPos(int anzahl);

// The night run: per company an instance of this program running
// NachtLaufStart; the provisional status before a step; the open items
// against the merchandise program's invoices; the closing launcher (999,
// 998) and its work inside one company (1, 2, other); no open item held by
// a clerk.
void NachtLauf();
void NachtLaufStart();
void NachtLaufAbbruch(std::string_view schritt);
bool Nachtlauf_U1QXPruef(const std::string& art);
void ABSCHLUSS(int nArt);
bool OkRechnung();

// The balance confirmations of one kind ("D", "K"): the window over
// QXSALDENB and the functions its forms call by name.
int QxZusatzpaketeSaldenBest(const std::string& art);
int QxSB_Hinzufuegen();
int QxSB_HinzufuegenLoeschen();
int QxSB_Erledigt();
int QxSB_Loeschen();
int QxSB_AlleLoeschen();
lang::Value QxSB_Suche();
int QxSB_SucheEnde();
int QxSB_Druck(bool alle);
int QxSB_DruckEnde();
int QxSB_Zuruecksetzen(bool alle);
int QxSb_Designer();
int QxSb_DruckOP(const std::string& konto);

// The closing run: nModus 0 asks and starts at the period INFO stands on,
// 1 starts at the first period that needs a run, 2 at the first period.
// 1 when it ran, 0 when the clerk declined.
int VerwPER_ABSCHL(int nModus);

}  // namespace qx::fibu::perioden
