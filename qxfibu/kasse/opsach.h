// Open items on ledger accounts (see opsach.cpp): the list text of the
// open-item ledger accounts, the journal writer's hook and its steps.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace qx::fibu::kasse
