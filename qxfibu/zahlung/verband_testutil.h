// The association the association payment's tests book against, as the
// code-table dialog keeps one: the association DSG1590 of the settlement
// account 1590 (group VERB) with its members 10001 and 10002, and the
// factoring company DSGFACT of its own settlement account 1594 (group
// FACT).  The demo company has none, so that the code lists and the chart
// other parts count stay as they are.
#pragma once

#include <string>

namespace qx::fibu::test {

// A command text making them in the open company (INFO and KTO open),
// unless they are there.
inline const std::string kVerbandDefinitionen =
    "KTO->(DBSETORDER(1)), IF(KTO->(DBSEEK(PADR('1594', 7))), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '1594', KTO->KONTOBEZ := 'Verrechnung Factoring', "
    "KTO->SUCHKODE := 'FACTORING', KTO->B_G := 'B', KTO->KST_JN := 'N', KTO->SVORTRAG := 'J', KTO->(DBUNLOCK()), "
    "AEVAL({{'DSG1590', 'QXVERB', 'Verbandzahlung', '1590'}, {'DSGFACT', 'QXFACT', 'Factoring', '1594'}}, {|a| "
    "INFO->(DBAPPEND()), INFO->ART := 'BA', INFO->KEY1 := a[1], INFO->KEY2 := a[2], INFO->TEXT := 'V', "
    "INFO->TEXT1 := a[3], INFO->TEXT2 := a[3], INFO->TEXT3 := '1200', INFO->TEXT4 := a[4], INFO->(DBUNLOCK())}), "
    "AEVAL({'10001', '10002'}, {|k| IF(KTO->(DBSETORDER(2), DBSEEK('D' + PADR(k, 7))), (KTO->(RLOCK()), "
    "KTO->VERBAND := '1590', KTO->(DBUNLOCK())), nil)}))), KTO->(DBSETORDER(1)), .T.";

}  // namespace qx::fibu::test
