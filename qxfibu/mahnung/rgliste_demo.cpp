// The demo's entry mask of the invoice list "FI LISTE RG": account and
// search-code ranges, document dates, sort order, item kinds and list
// currency (QxRgListeDemo, called by the generator).
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

void QxRgListeDemo() {
  using definition::E;
  definition::maskenOeffnen();
  definition::eingabe("FI LISTE RG", "Rechnungsliste",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 24, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 24, ""}},
                       {"Suchkode von", E{"  3", "cSKodeVon", 15, 3, 24, "@!"}},
                       {"Suchkode bis", E{"  4", "cSKodeBis", 15, 4, 24, "@!"}},
                       {"Belegdatum von (JJJJMMTT)", E{"  5", "cVonDatum", 8, 5, 28, ""}},
                       {"Belegdatum bis (JJJJMMTT)", E{"  6", "cBisDatum", 8, 6, 28, ""}},
                       {"Sortierung (1-3)", E{"  7", "nSortierung", 1, 7, 24, "9"}},
                       {"Belegarten (R G Z)", E{"  8", "cDruckFArt", 10, 8, 24, "@!"}},
                       {"W\x84hrung", E{"  9", "cFwKode", 3, 9, 24, "@!"}}});
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxRgListeDemo) {
  qx::fibu::listen::QxRgListeDemo();
  return qx::lang::Value(true);
}
