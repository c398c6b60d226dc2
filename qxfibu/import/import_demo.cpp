// The demo's mask of the booking import (QxImportDemo, run by the demo
// generator): "FI EXCEL ERW", the payroll settings of the import (the side
// of the row's own account, the payroll clearing account, the first five
// account replacement pairs and the document number for leading rows
// without one), and "FI BUCH EXC", the period the bookable rows are posted
// into.  The forms and the import settings are files of the demo.
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

void QxImportDemo() {
  namespace d = qx::fibu::definition;
  d::maskenOeffnen();
  std::vector<std::pair<std::string, d::E>> felder = {
      {"Soll-Seite des Kontos (S/H)", {"  1", "cLohnSoll", 1, 1, 30, "@!"}},
      {"Lohn-Verrechnungskonto", {"  2", "cLohnKonto", 7, 2, 30, "@!"}},
      {"Belegnummer", {"  3", "cBelegnr", 15, 3, 30, "@!"}}};
  felder.insert(felder.end(), {{"Umsetzung 1 von", {"  4", "aUmdef[1][1]", 7, 4, 30, "@!"}},
                               {"nach", {"  5", "aUmdef[1][2]", 7, 4, 45, "@!"}},
                               {"Umsetzung 2 von", {"  6", "aUmdef[2][1]", 7, 5, 30, "@!"}},
                               {"nach", {"  7", "aUmdef[2][2]", 7, 5, 45, "@!"}},
                               {"Umsetzung 3 von", {"  8", "aUmdef[3][1]", 7, 6, 30, "@!"}},
                               {"nach", {"  9", "aUmdef[3][2]", 7, 6, 45, "@!"}},
                               {"Umsetzung 4 von", {" 10", "aUmdef[4][1]", 7, 7, 30, "@!"}},
                               {"nach", {" 11", "aUmdef[4][2]", 7, 7, 45, "@!"}},
                               {"Umsetzung 5 von", {" 12", "aUmdef[5][1]", 7, 8, 30, "@!"}},
                               {"nach", {" 13", "aUmdef[5][2]", 7, 8, 45, "@!"}}});
  d::eingabe("FI EXCEL ERW", "Excel-Daten erweitert", felder, false, "Speichern");
  d::eingabe("FI BUCH EXC", "Excel-Buchungen verbuchen", {{"Periode (JJJJ/MM)", {"  1", "cPeriode", 7, 1, 24, ""}}},
             false, "Verbuchen");
  d::maskenSchliessen();
}

}  // namespace

QX_FUNCTION(QxImportDemo) {
  QxImportDemo();
  return qx::lang::Value();
}
