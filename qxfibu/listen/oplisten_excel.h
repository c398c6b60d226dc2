// The open-items list's spreadsheet output (see oplisten_excel.cpp) and the
// two pieces the invoice list and the ageing list share with it.
#pragma once

#include <initializer_list>

namespace qx::fibu::listen {

// The workbook of the selected items; iVNRListe: unattended (one workbook
// of a representative, saved into cExcelPath).  0.
int op_excel(bool iVNRListe);
// One unattended op_excel per representative of cVnrListe.
void op_excel_Nach_VNRListe();

// The spreadsheet program can be reached: the interpreter in this process
// when the company's EXCEL-INTERN says so, else the bridge program file.
bool opExcelBruecke();
// A function of another part the output calls by name is missing: says
// "Programmteil <name> ist noch nicht verfügbar." and answers true.
bool opExcelFehltTeil(std::initializer_list<const char*> namen);

}  // namespace qx::fibu::listen
