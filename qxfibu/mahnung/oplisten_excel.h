// The open-items list's spreadsheet output (see oplisten_excel.cpp) and the
// pieces the other lists' spreadsheet outputs (invoices, ageing, dunning,
// balance sheet) share with it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::listen {

// The workbook of the selected items; iVNRListe: unattended (one workbook
// of a representative, saved into cExcelPath).  0.
int op_excel(bool iVNRListe);
// One unattended op_excel per representative of cVnrListe.
void op_excel_Nach_VNRListe();

// The spreadsheet program can be reached: the interpreter in this process
// when the company's EXCEL-INTERN says so, else the bridge program file or,
// where the installation has none, the interpreter standing in for it.
bool opExcelBruecke();
// A function of another part the output calls by name is missing: says
// "Programmteil <name> ist noch nicht verfügbar." and answers true.
bool opExcelFehltTeil(std::initializer_list<const char*> namen);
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

}  // namespace qx::fibu::listen
