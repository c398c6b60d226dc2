// The open-items list's spreadsheet output (see oplisten_excel.cpp) and the
// pieces the other lists' spreadsheet outputs (invoices, ageing, dunning,
// balance sheet) share with it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/excel_liste.h"

namespace qx::fibu::listen {

// The workbook of the selected items; iVNRListe: unattended (one workbook
// of a representative, saved into cExcelPath).  0.
int op_excel(bool iVNRListe);
// One unattended op_excel per representative of cVnrListe.
void op_excel_Nach_VNRListe();

}  // namespace qx::fibu::listen
