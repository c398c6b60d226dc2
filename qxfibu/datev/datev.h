// The DATEV export.  This folder holds the CSV batch export (menu W/6):
//
//   csv_lauf.cpp        QxVerarbeitungSchnittstelleDatev: the settings file
//                       QxVerarbeitungDATEV.DBI, the form QxFib_DATEV.MSK,
//                       the booking part, the account part, the message;
//   csv_ermitteln.cpp   the intermediate tables NAME_BUCH_nnn.DBF and
//                       NAME_KONTO_nnn.DBF (DATEV_BuchungenErmitteln,
//                       DATEV_KontenErmitteln, DATEV_SchreibeDatenSatz);
//   csv_datei.cpp       Datev_CSV: one intermediate table into one EXTF_ file;
//   feldfunktionen.cpp  the lookups the field lines of QXDATEV.INI call;
//   codes.cpp           the pickers of DATEV tax codes and situations and the
//                       marking of DATEV's automatic accounts;
//   datev_demo.cpp      the demo company's DATEV settings (QxDatevDemo).
//
// A run keeps its state in private variables of QxVerarbeitungSchnittstelleDatev
// (cVPeriode, cBPeriode, cDatevLaufwerk, cDatevDatei, cOhneBuchText,
// nBeraterNr, nMandantenNr, cJahresBeginn, nLngSachkonten, cAlleKonten,
// cLetzterExport, nAnzDatenSaetze, nSortierung, oProgress, nAnzDateien,
// cKat, aExcINI, NewLine, nDateiNr, aFelder).  QXDATEV.INI reads them by
// name, so these names are the definition file's interface.
//
// QXDATEV.INI (company folder, INI dialect; every value is an expression):
//   [BUCHUNGEN-PARAMETER] / [KONTEN-PARAMETER]
//     DBF-STRUKTUR = {{name, type, length, decimals}, ...}  intermediate table
//     HEADER       = text: the whole first line of each EXTF_ file
//     FELDNAMEN    = {names}: the second line, joined with ";"
//   [BUCHUNGEN-FELDER] / [KONTEN-FELDER]
//     one line per field of DBF-STRUKTUR, in order: "label -> expression"
//     (an expression without "=") or an expression with "=" and no label
//   [KONTEN-PARAMETER] KONTEN-AUTO = {DATEV account numbers}
//   [STEUER] STEUERCODES = {{code, text...}}, LLSACHVERHALT = {{code, text...}}
//
// EXTF_ file: every line converted from code page 850 to 1252 and ended by
// CR LF; line 1 the header, line 2 the column names, then one line per
// record: a "C" field as a double quote, the stored value without the
// blanks around it (an inner double quote doubled), a double quote; any
// other field empty when 0, else the value unpadded with the field's
// decimals after a decimal comma ("1234,50"; "8400" with no decimals).
// The file is written beside its final name and renamed into place once
// complete, so a run that fails or is killed leaves the old file or none.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/lang/value.h"

namespace qx::fibu::datev {

// The CSV batch export (W/6); 0.
int QxVerarbeitungSchnittstelleDatev();

// The intermediate tables of the run's current part (cKat): every complete
// journal line of the periods cVPeriode..cBPeriode, every debtor and
// creditor address changed since cLetzterExport (or all with cAlleKonten
// "J").  A period whose tables do not open is added to the run's
// aDatevFehlPerioden (its YYYY/MM), which the closing message names.
//
// DATEV takes a batch per fiscal year with its dates inside it: the first
// period of another fiscal year (of the start month and day of
// cJahresBeginn) begins a new table, and each batch is added to the run's
// aDatevStapel (when it is an array) as {first table number, first
// period, last period, fiscal-year start YYYYMMDD}, its periods the range
// cut to that fiscal year.  Datev_CSV's header of those tables is written
// with them.
int DATEV_BuchungenErmitteln(const std::string& cFirmaName, const std::string& cDirFirma);
// The start (YYYYMMDD) of the fiscal year holding the period YYYYMM, the
// fiscal year beginning on the month and day of jahresBeginn (January 1
// when it names no month); the closing period 13 counts as December.
std::string wirtschaftsjahrBeginn(const std::string& periode, const std::string& jahresBeginn);
// The first and last period (YYYYMM) of the fiscal year beginning
// jahresBeginn; the last of a calendar year is its closing period 13.
std::pair<std::string, std::string> wirtschaftsjahrPerioden(const std::string& jahresBeginn);
int DATEV_KontenErmitteln();
// One record of the intermediate table open as "Excel", the next table
// begun first when this one holds nAnzDatenSaetze records.  A value too
// wide for its field raises the data-width error naming the table, the
// field and the field line; nothing is cut.
int DATEV_SchreibeDatenSatz();

// The EXTF_ file of intermediate table nNr of the current part.  True when
// the file was written whole (nAnzDateien raised); false when it could not
// be written (the name added to the run's aDatevFehlDateien, an old file
// of that name left as it was).
bool Datev_CSV(int nNr);

// A text column of an EXTF_ file: the value in double quotes, an inner
// double quote doubled.
std::string csvText(std::string_view wert);

// The field functions of QXDATEV.INI (the numbers as VAL gives them).
std::string DATEV_GetDatevKtoNr(const std::string& cKontoNr);
std::string DATEV_GetDatevSteuerSchl(const std::string& cHaben, const std::string& cSoll, const std::string& cSteuerSchl);
lang::Value DATEV_GetLLSachV(const std::string& cSteuerSchl);
lang::Value DATEV_GetLLFunct(const std::string& cSteuerSchl);
std::string DATEV_GetUstIDNr(const std::string& cKontoNr, const std::string& cSteuerSchl);
// The last day of the month as YYYYMMDD; the month "13" (the closing
// period) and "12" give the 31 December of the year.
std::string DATEV_GetLetzterTagImMonat(const std::string& cJahr, const std::string& cMonat);
bool DATEV_BuchTextcheck();
lang::Value DATEV_GetEUSteuer(const std::string& cSteuerSchl);
std::string DATEV_GetLKZISO(const std::string& cLKZ);
lang::Value DATEV_GetZKode(const std::string& cZKode);

// The pickers of the tax-key form (cDatevKZ, cDatevLLSachV) and the mark of
// DATEV's automatic accounts; 0 each.
int DATEV_SetSteuerCode();
int DATEV_SetLLSachV();
int DATEV_SetKtoAuto();

}  // namespace qx::fibu::datev
