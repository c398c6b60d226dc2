// The spreadsheet output of the lists without groups, in the pieces the
// lists share (the open items, the invoices, the payment lists): the
// definition's section EXCEL read, the data table's records filled from
// FELD-01 ..., the row counter, the script of USE, KOPF, PKOPF and GESAMT,
// and whether the spreadsheet program can be reached.
#pragma once

#include <cstddef>
#include <string>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::listen {

// The spreadsheet program can be reached: the interpreter in this process
// when the company's EXCEL-INTERN says so, else the bridge program file or,
// where the installation has none, the interpreter standing in for it.
bool opExcelBruecke();
// Section EXCEL of a spreadsheet definition read as the lists read it:
// DBF-DATEI and SCRIPT-DATEI trimmed, DBF-STRUKTUR.  Declares the privates
// aExcINI and NewLine, then (when all three are given) cExcDatei,
// cScriptDat, aStruktur and xWert, and the public n_zz when there is none;
// false, after "<iniName> fehlt ! ", when one is missing.
struct OpExcelDefinition {
  std::string datei, script;
  lang::Value struktur;
};
bool opExcelDefinition(const lang::Value& ini, const std::string& iniName, OpExcelDefinition& d);
// A path of a spreadsheet definition, trimmed: without a drive colon it
// lies on the data drive (cQXLaufwerk before it).
std::string opExcelLaufwerkPfad(std::string p);
// The next data record: the public row counter n_zz one up.
void opExcelZeileZaehlen();
// The data record's fields 1 to n from FELD-01 ... of section EXCEL: each
// value (xWert holds it meanwhile) goes into its field when it has the
// field's type; a value of another type leaves the field empty rather than
// stopping the output.
void opExcelFelder(table::WorkArea& excel, const lang::Value& ini, std::size_t n);
// The script of a list without groups: "USE " + the data table, KOPF and
// PKOPF as they are, then GESAMT with its row markers "##+1" ... "##+7"
// and "##" replaced, in that order, by the data table's record count z
// plus 1 ... 7 and z.  GESAMT as written.
std::string opExcelSkript(const lang::Value& ini, const std::string& datei, const std::string& script, long long z);

}  // namespace qx::fibu::listen
