// Open items on ledger accounts (see opsach.cpp): the list text of the
// open-item ledger accounts, the journal writer's hook and its steps.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::kasse {

// The list text of the code-table records "OP" (INFO), INFO and the
// selected work area put back.
std::string OPSACH_LOAD();
// The hook for the journal line BUCH stands on (OP, INFO and KTO open).
void OpSach_buch();
// One OP line for the journal line on side cSH ("S" debit, "H" credit).
int opsach_add(std::string_view cSH);
// The automatic matching of the journal line for the account on its side;
// true when an open item of the other side was matched and archived.
bool opsach_Auto(std::string_view cKontoNr, std::string_view cAutoSH);
// The values of the OP record as its copy in QXALTOP takes them (the
// fields of the same names, and the journal line it was cleared against),
// and those of a blank OP record (an item taken out).
std::vector<std::pair<std::string, lang::Value>> archivWerte(table::WorkArea& op, const std::string& zbuchSnr);
std::vector<std::pair<std::string, lang::Value>> leerWerte(table::WorkArea& op);

}  // namespace qx::fibu::kasse
