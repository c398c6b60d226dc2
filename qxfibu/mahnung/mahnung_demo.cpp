// The demo's dunning: the levels 1 to 3 (minimum 10.00, fees 0, 5 and 10,
// 14 days) and the languages D and E in the code table, the selection mask
// "FI MAHN" of the proposal run, the menu mask of its progress display
// ("FI MAHN PROG"), the questions "FI MAHN LOESCH" (leaving with proposals)
// and "FI MAHN VERBUCH" (recording), the print menu "FI MAHN DRUCK", the
// list choice "FI MAHN LISTE", the level mask "FI MAHN DEF" and the
// settings mask "FI MAHN ERWEI" (QxMahnungDemo, called by the generator).
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

// Both code table seedings test for an existing row first, so the demo can run again without
// adding its rows twice. The masks are written between maskenOeffnen and maskenSchliessen, and a
// new one belongs between these two calls.
void QxMahnungDemo() {
  using definition::E;
  using definition::M;
  // One test for the key MF1 decides for the three levels together, so an edited level 1 is kept.
  // TEXT1 is a fixed layout: ten columns minimum amount, ten columns fee, three columns days.
  // levelBearbeiten cuts the text at exactly these places, so the blanks count: '     10.00
  // 5.00 14' reads as 10.00, 5.00 and 14.
  definition::befehl(
      "IF(INFO->(DBSEEK('MF1')), nil, AEVAL({{'1', '     10.00      0.00 14'}, {'2', '     10.00      5.00 14'}, "
      "{'3', '     10.00     10.00 14'}}, {|a| INFO->(DBAPPEND()), INFO->ART := 'MF', INFO->KEY1 := a[1], "
      "INFO->TEXT1 := a[2], INFO->(DBUNLOCK())}))");
  definition::befehl(
      "IF(INFO->(DBSEEK('FS')), nil, AEVAL({{'D', 'Deutsch'}, {'E', 'Englisch'}}, {|a| INFO->(DBAPPEND()), "
      "INFO->ART := 'FS', INFO->KEY1 := a[1], INFO->TEXT1 := a[2], INFO->(DBUNLOCK())}))");
  definition::maskenOeffnen();
  // Each label stands beside its field, so the two cannot drift apart. The escape in the first
  // label ends before the l, which is no hex digit; a letter from a to f there would need a split
  // literal.
  const std::vector<std::pair<std::string, E>> f = {
      {"F\x84llig bis (JJJJMMTT)", E{"  1", "cBisFrist", 8, 1, 26, ""}},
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
  // alleDrucken opens this mask by name through QxProgressStart.
  definition::maske("M", "FI MAHN PROG",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::frageMaske("FI MAHN LOESCH", "Mahnvorschlaege verwerfen ?", "JA", "NEIN");
  definition::frageMaske("FI MAHN VERBUCH", "Mahnlauf verbuchen ?", "JA", "NEIN");
  // The print menu: all notices, the current one, the spreadsheet.
  definition::maske("E", "FI MAHN DRUCK",
                    {{"I", "  1", "/T<Mahnungen drucken/T>", 0, 6, 15, " 12", " 65", 0},
                     {"M", "  1", "'Alle'", 10, 2, 2, "=-9", "=-9", 0},
                     {"M", "  2", "'Aktuelle'", 10, 2, 14, "=-8", "=-8", 0},
                     {"M", "  3", "'Excel'", 8, 2, 26, "=-7", "=-7", 0},
                     {"M", "  4", "'Abbruch'", 10, 2, 36, "=27", "=27", 0}});
  // The print menu has buttons only, so its field list is empty. druckMenue branches on the keys
  // -9, -8 and -7 set in the mask above; 27 matches no branch and leaves without printing.
  definition::felder("FI MAHN DRUCK", {});
  // mahnListe compares the answer with "3" and "E", so these values must change in both places.
  // "3" sorts by representative and "E" leaves.
  definition::maske("M", "FI MAHN LISTE",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"T", "  1", "'Mahnliste'", 40, 1, 4, "", "", 0},
                     {"P", "  1", "'Konten'", 10, 3, 4, "K", "1", 1},
                     {"P", "  2", "'Vertreter'", 12, 3, 16, "V", "3", 1},
                     {"P", "  3", "'Ende'", 8, 3, 30, "E", "E", 1}});
  // The level is bound straight to the INFO row, the other three to the private variables
  // levelBearbeiten declares before it opens the mask. The widths 10, 10 and 3 match the columns
  // of TEXT1; a wider picture would let a number push the following columns out of place.
  const std::vector<std::pair<std::string, E>> stufe = {
      {"Mahnstufe (1-9)", E{"  1", "INFO->KEY1", 1, 1, 24, "9"}},
      {"Mindestbetrag", E{"  2", "nMinBetrag", 10, 2, 24, "9999999.99", "", 2}},
      {"Mahngebuehr", E{"  3", "nBetrag", 10, 3, 24, "9999999.99", "", 2}},
      {"Tage", E{"  4", "nPeriode", 3, 4, 24, "999"}}};
  definition::eingabe("FI MAHN DEF", "Mahnstufe", stufe);
  // Some of these settings steer the print directly: an empty cDokuDir means no archive pass, and
  // an empty cBedingungDruck puts no condition on a notice.
  const std::vector<std::pair<std::string, E>> erwei = {
      {"Zinssatz %", E{"  1", "nZinsSatz", 6, 1, 28, "999.99", "", 2}},
      {"Zinstage im Jahr", E{"  2", "nJahrTage", 3, 2, 28, "999"}},
      {"Gutschriften ohne Zinsen (J/I)", E{"  3", "cGutKeineZinsen", 1, 3, 28, "@!"}},
      {"Zinsen ab Mahnstufe", E{"  4", "cAbStufeMahnZinsen", 1, 4, 28, "9"}},
      {"Verjaehrung (Monate)", E{"  5", "nMonateVerjaehrung", 3, 5, 28, "999"}},
      {"Keine Stufe ueber", E{"  6", "cKeinMahnstop", 1, 6, 28, "9"}},
      {"Nur zu mahnende Posten (J)", E{"  7", "cNurZuMahnende", 1, 7, 28, "@!"}},
      {"Factoring ausschliessen (J)", E{"  8", "cSelectFactoring", 1, 8, 28, "@!"}},
      {"Vorschlaege behalten (J)", E{"  9", "cMahnBelassen", 1, 9, 28, "@!"}},
      {"Archivordner", E{" 10", "cDokuDir", 30, 10, 28, "@S30"}},
      {"Archivprogramm", E{" 11", "cDokuExe", 30, 11, 28, "@S30"}},
      {"Druckbedingung", E{" 12", "cBedingungDruck", 30, 12, 28, "@S30"}}};
  definition::eingabe("FI MAHN ERWEI", "Mahnwesen Einstellungen", erwei);
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxMahnungDemo) {
  qx::fibu::listen::QxMahnungDemo();
  return qx::lang::Value(true);
}
