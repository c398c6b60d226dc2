// The demo's message masks of the cash book: the question before the
// posting and the notice on a posted line, written afresh into the mask
// tables by the demo generator (QxKasseDemo).  The texts are definition
// data; the code tests only the answer "JA".
#include <string>

#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu {

void QxKasseDemo() {
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
      "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
      "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  definition::frageMaske("FI KASSE BUCHEN", "Offene Kassenzeilen jetzt buchen ?", "JA", "NEIN");
  definition::maske("M", "FI KASSE VERBU",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 66", 0},
                     {"T", "  1", "'Die Kassenzeile ist bereits gebucht !'", 50, 1, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 24, "O", "OK", 1}});
  definition::befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())");
  // the demo's cash account
  definition::befehl(
      "QxFibuTabelle('QXKASSYS', cQXLaufwerk + cQXVerzeichniss), opendbf('QXKASSYS', 'KASSYS'), "
      "IF(KASSYS->(LASTREC()) == 0, (KASSYS->(DBAPPEND()), KASSYS->KONTONR := '1000', "
      "KASSYS->NAME := 'Hauptkasse', KASSYS->(DBUNLOCK())), nil), closedbf('KASSYS')");
}

}  // namespace qx::fibu

QX_FUNCTION(QxKasseDemo) {
  qx::fibu::QxKasseDemo();
  return qx::lang::Value();
}
