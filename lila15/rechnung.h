// The sample invoice of the version-15 library (not in the version-11
// build): DefineInvoiceLayout, PrintInvoice and DefineData, also registered
// by name.  The tables INVOICE and ITEMS and the project invoice.lst lie in
// the current folder.
#pragma once

#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::lila {

using lang::Value;

// The column description of a table (names, type letters, lengths,
// decimals), as long as the table has columns.
struct Spalten {
  std::vector<std::string> aField, aType;
  std::vector<int> aLen, aDec;
};

// Defines the current record's columns for the job: as fields or
// variables with their types, or (alteform) as fields of type 0.
void DefineData(const Value& hJob, bool bAsField, const Spalten& s, bool alteform);
void DefineInvoiceLayout();
void PrintInvoice();

}  // namespace qx::lila
