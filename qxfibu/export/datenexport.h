// The data export (menu Z/D, the company settings and the night run):
// booking lines or monthly balances per account and cost centre into
// numbered DBF files of a folder of the clerk's choice.
//
// The run's named values: the settings of [WERTE] (cVPeriode, cBPeriode as
// YYYYMM once the export starts, cExPortLaufwerk, cExPortDatei,
// cEinzelBuchung, cKstJN, cHauptKstJN, cKontoArt, nAnzDatenSaetze,
// aKonsoldiert), aExcINI (the field list QXEXCEL_EXPORT.INI), nDateiNr (the
// file being written).  The files are built beside the old ones
// (QXNEU_ in front of the name) while lExportNeben is true and moved over
// them after the last company, so a run killed on the way leaves the old
// files whole.
#pragma once

#include <string>

namespace qx::fibu::datenexport {

// The base name of file n: cExPortDatei, and "_nnn" while the record limit
// is 9999998 or less.
std::string EXPORT_Dateiname(long long nNr);
// Folder + base name + ".DBF"; and the name it is built under.
std::string exportDatei(long long nNr);
std::string exportSchreibDatei(long long nNr);

// The run.  The mode's words: EINGABE shows the mask, NACHTLAUF the night
// run's variant, EXPORT exports, EXCEL hands the result to the
// spreadsheet.  0 when the run ended as the clerk wanted (Esc included),
// 1 when it failed; a run without a mask (the night run) logs its
// messages instead of waiting on boxes.
int QxZusatzpaketeDatenExport(const std::string& cModus, const std::string& cWerteDatei);

// File n to the spreadsheet (0: the current record of ZWIPOS); 1 when the
// file is missing.
int EXPORT_Excel(long long nNr);

// One company's step into the open file sequence (made when EXCEL is not
// open yet, else continued, so a consolidated run's companies add up).
int EXPORT_Ermitteln(long long nFirmaRec, const std::string& cFirmaName, const std::string& cFirmaVerz);
// One account line of the current BUCH record.
int EXPORT_BuchSatz(const std::string& cKonto, double nSoll, double nHaben, double nStBetrag);

// Writes the balances held for the open file into its records (the
// company step keeps them in whole cents while it runs).
void saldenSchreiben();

}  // namespace qx::fibu::datenexport
