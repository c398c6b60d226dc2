// The demo's masks of the open-items list: the selection "FI LISTE OP"
// (ranges, due date, object, representative, list currency, order, free
// condition), the as-at periods "FI OP ZDAT" and the menu mask of the
// progress display "FI LISTE RG" (QxOpListenDemo, called by the generator).
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

void QxOpListenDemo() {
  using definition::E;
  using definition::M;
  definition::maskenOeffnen();
  const std::vector<std::pair<std::string, E>> f = {
      {"Konto von", E{"  1", "cKTOVon", 7, 1, 24, ""}},
      {"Konto bis", E{"  2", "cKTOBis", 7, 2, 24, ""}},
      {"Suchkode von", E{"  3", "cVon", 15, 3, 24, "@!"}},
      {"Suchkode bis", E{"  4", "cBis", 15, 4, 24, "@!"}},
      {"F\x84llig bis (JJJJMMTT)", E{"  5", "cFrist", 8, 5, 24, ""}},
      {"Objekt", E{"  6", "cObjNr", 8, 6, 24, "@!"}},
      {"Vertreter", E{"  7", "cVNr", 3, 7, 24, "@!"}},
      {"W\x84hrung", E{"  8", "cFwKode", 3, 8, 24, "@!"}},
      {"Sortierung (1-11)", E{"  9", "nSort", 2, 9, 24, "99"}},
      {"Bedingung", E{" 10", "cSelection", 40, 10, 24, "@S40", "ListeOp_check()"}}};
  std::vector<M> s = {{"I", "  1", "/T<Offene Posten/T>", 0, 3, 4, " 19", " 76", 0}};
  std::vector<E> fe;
  int i = 1;
  for (const auto& [t, e] : f) {
    s.push_back({"T", definition::pos3(i++), "'" + t + "'", 22, e.x, 1, "", "", 0});
    fe.push_back(e);
  }
  s.push_back({"M", "  1", "'Start'", 8, 12, 2, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Zum Datum'", 11, 12, 12, "=-8", "=-8", 0});
  s.push_back({"M", "  3", "'Abbruch'", 9, 12, 25, "=27", "=27", 0});
  definition::maske("E", "FI LISTE OP", s);
  definition::felder("FI LISTE OP", fe);
  definition::eingabe("FI OP ZDAT", "Offene Posten zum Datum",
                      {{"Ab Periode (JJJJ/MM)", E{"  1", "cVPeriode", 7, 1, 24, ""}},
                       {"Stand Periode (JJJJ/MM)", E{"  2", "cBPeriode", 7, 2, 24, ""}},
                       {"Rundungsdifferenz (J)", E{"  3", "cRoDifferenz", 1, 3, 24, "@!"}}});
  // The progress window of the dunning list's spreadsheet output.
  definition::maske("M", "FI LISTE OP",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::maske("M", "FI LISTE RG",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxOpListenDemo) {
  qx::fibu::listen::QxOpListenDemo();
  return qx::lang::Value(true);
}
