// The demo's entry mask "FI FACT" of the factoring export (QxFactoringDemo,
// run by the demo generator): the date range, the output folder, the three
// file names and the payment account.  The list file QXLISTEFACTORING.INI
// with its layout QXLISTEFACTORING.LST is a text file of the demo company.
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

void QxFactoringDemo() {
  namespace d = qx::fibu::definition;
  d::maskenOeffnen();
  d::eingabe("FI FACT", "Factoring",
             {{"Datum von (JJJJMMTT)", {"  1", "cVonDat", 8, 1, 26, "99999999"}},
              {"Datum bis (JJJJMMTT)", {"  2", "cBisDat", 8, 2, 26, "99999999"}},
              {"Ordner", {"  3", "cDirOut", 40, 3, 26, ""}},
              {"Adressdatei", {"  4", "cDatDeb", 20, 4, 26, "@!"}},
              {"Rechnungsdatei", {"  5", "cDatRg", 20, 5, 26, "@!"}},
              {"Zahlungsdatei", {"  6", "cDatZahl", 20, 6, 26, "@!"}},
              {"Zahlungskonto", {"  7", "cZahlKonto", 7, 7, 26, ""}}},
             false, "Start");
  d::maskenSchliessen();
}

}  // namespace

QX_FUNCTION(QxFactoringDemo) {
  QxFactoringDemo();
  return qx::lang::Value();
}
