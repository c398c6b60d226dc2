// The booking import (menu W/5): a workbook or a delimited text file read
// through an import schema into the work table ZWIEXC, its accounts
// re-mapped, every row checked, and the bookable rows posted.
//
// QxVerarbeitungExcel declares the run's named values (settings of
// QXVERARBEITUNG.DBI, the import settings QXEXCELIMPORT.INI) for the forms
// QxFib_VerarbeitungExcelBuch.MSK and QxFib_VerarbeitungExcelImport.MSK and
// the mask "FI EXCEL ERW"; every other function here is called by name
// from those forms or from the schema files' commands, while that run is
// on.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu::imp {

// ---- the run and the import (lauf.cpp) ----------------------------------------
int QxVerarbeitungExcel();
int BuchExc_Import();
// The import run after its form: the settings saved, the source read into
// ZWIEXC, re-mapped and checked; 7, or 0 when it stopped on an error.
int importAusfuehren();
int BuchExc_DateiWahl();
int BuchExc_Erweitert();

// A number text of a source column, read the German way: "12,50" is 12.5,
// "1.234,56" is 1234.56; a text that is no number is 0.
double importZahl(std::string_view text);

// ---- the schemas' record variants and value helpers (varianten.cpp) ------------
int BuchExc_BuchSatzNeu();
int BuchExc_PaypalSatzNeu();
int plxlohn(double nFaktor);
int BuchExc_LexwareVorDBF();
std::string exc_datumPruef(std::string cDatum);
double BB_VAL(std::string_view cWert, std::string_view cVorzeichen);

// ---- the account re-mapping (umsetzen.cpp) -------------------------------------
// The re-mapping table of a file's text: one row per line, values cut at
// ";" and ",".  Double line ends fold as the file format has it.
lang::Value umsetzTabelle(const std::string& text);
bool BuchExc_KontenUmsetzen();
// The accounts of every ZWIEXC row through the table (no message).
void kontenUmsetzen(const lang::Value& tabelle);
std::string BuchExc_SetKontenUmsetzen(const std::string& cKontoNr, const lang::Value& aUms);

// ---- the checks (pruef.cpp) ---------------------------------------------------
void BuchExc_SplittPruef();
int BuchExc_Pruef();
// The row checks of the current row; a kind not passed (da false) is looked
// up in the chart.
int BuchExc_PruefSatz(std::string cArtS, std::string cArtH, bool artSDa, bool artHDa);

// ---- the posting (buchen.cpp) ---------------------------------------------------
int BuchExc_Buch();
// The rows of import files that other clerks' programs were killed in the
// middle of finished (or taken back) in their periods, so that the checks
// see the open items and the log as they stand (no period open).
void importZeilenNachholen();

// ---- the account master-data import (stamm.cpp) --------------------------------
int BuchExc_StammSchnittstelle(const std::string& cSchema);
int BuchExc_StammImport(const std::string& cRegister);
int BuchExc_StammCheck();
int BuchExc_StammAktivDeaktiv();
int BuchExc_StammUebernahme();
int BuchExc_Stamm(const std::string& cDatei, const std::string& cZiel, const std::string& cRegister);
// The same-named fields of the record the area cVAlias stands on into the
// current record of the selected area: a text only when it is not empty
// (into the DOS code page); a value of another type always, except from a
// loaded master-data work table, whose fields that no column filled give
// only values that are not empty.  0.
int SATZCOPYLEER(const std::string& cVAlias);

// ---- the payroll booking import (lohn.cpp) ---------------------------------------
void QxVerarbeitungLohn();
int LOHN_EIGENSCHAFT();
int LOHN_KST();
int LOHN_GKST(int nKey);
int lohn_konto();

}  // namespace qx::fibu::imp
