// The demo's dunning: the levels 1 to 3 (minimum 10.00, fees 0, 5 and 10,
// 14 days) and the languages D and E in the code table, the selection mask
// "FI MAHN" of the proposal run, the menu mask of its progress display
// ("FI MAHN PROG") and the question "FI MAHN LOESCH" asked when the dunning
// is left with proposals (QxMahnungDemo, called by the demo generator).
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

void QxMahnungDemo() {
  using definition::E;
  using definition::M;
  definition::befehl(
      "IF(INFO->(DBSEEK('MF1')), nil, AEVAL({{'1', '     10.00      0.00 14'}, {'2', '     10.00      5.00 14'}, "
      "{'3', '     10.00     10.00 14'}}, {|a| INFO->(DBAPPEND()), INFO->ART := 'MF', INFO->KEY1 := a[1], "
      "INFO->TEXT1 := a[2], INFO->(DBUNLOCK())}))");
  definition::befehl(
      "IF(INFO->(DBSEEK('FS')), nil, AEVAL({{'D', 'Deutsch'}, {'E', 'Englisch'}}, {|a| INFO->(DBAPPEND()), "
      "INFO->ART := 'FS', INFO->KEY1 := a[1], INFO->TEXT1 := a[2], INFO->(DBUNLOCK())}))");
  definition::maskenOeffnen();
  const std::vector<std::pair<std::string, E>> f = {
      {"Faellig bis (JJJJMMTT)", E{"  1", "cBisFrist", 8, 1, 26, ""}},
      {"Konto von", E{"  2", "cVKontonr", 7, 2, 26, ""}},
      {"Konto bis", E{"  3", "cBKontonr", 7, 3, 26, ""}},
      {"Mahnstufen (1-9, G, 0)", E{"  4", "cBestStufe", 13, 4, 26, "@!"}},
      {"Drucken (J/N)", E{"  5", "cJNDruck", 1, 5, 26, "@!"}},
      {"Sortierung (1-5)", E{"  6", "nSort", 1, 6, 26, "9"}},
      {"Vertreter", E{"  7", "cVernr", 3, 7, 26, "@!"}},
      {"Objekt", E{"  8", "cObjnr", 8, 8, 26, "@!"}},
      {"Laender (AT,CH / AUSLAND)", E{"  9", "cLKZ", 20, 9, 26, "@!"}},
      {"Sprachen", E{" 10", "cSelSprache", 10, 10, 26, "@!"}},
      {"Fax (M/O)", E{" 11", "cFax", 1, 11, 26, "@!"}},
      {"Zinsen (J/N)", E{" 12", "cZinsen", 1, 12, 26, "@!"}},
      {"Zinssatz %", E{" 13", "nZinsSatz", 6, 13, 26, "999.99", "", 2}}};
  std::vector<M> s = {{"I", "  1", "/T<Mahnungen ermitteln/T>", 0, 2, 10, " 20", " 70", 0}};
  std::vector<E> fe;
  int i = 1;
  for (const auto& [t, e] : f) {
    s.push_back({"T", definition::pos3(i++), "'" + t + "'", 25, e.x, 1, "", "", 0});
    fe.push_back(e);
  }
  s.push_back({"M", "  1", "'Starten'", 10, 15, 5, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, 15, 20, "=27", "=27", 0});
  definition::maske("E", "FI MAHN", s);
  definition::felder("FI MAHN", fe);
  definition::maske("M", "FI MAHN PROG",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::frageMaske("FI MAHN LOESCH", "Mahnvorschlaege verwerfen ?", "JA", "NEIN");
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxMahnungDemo) {
  qx::fibu::listen::QxMahnungDemo();
  return qx::lang::Value(true);
}
