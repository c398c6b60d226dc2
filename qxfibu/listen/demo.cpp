// The demo's classic selection masks of the totals-and-balances list ("FI
// LISTE SUSA"), the period comparison ("FI LISTE PERVER") and the account,
// address and bank list ("FI LISTE ADR"), and the first two's progress
// windows' menu masks of the same names, written afresh into the mask tables by the demo generator
// (QxListenDemo).  Its fields edit the print run's selection privates.
#include "platform/lang/registry.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

void firmenKnopf(const std::string& name, int felder) {
  const int zeile = felder + 2;
  definition::befehl("DEFMENU->(DBAPPEND()), DEFMENU->ART := 'E', DEFMENU->FART := 'M', DEFMENU->MENU := '" + name +
                     "', DEFMENU->SEITE := '1', DEFMENU->POS := '  3', DEFMENU->TEXT := \"'Firmen'\", "
                     "DEFMENU->FLG := 10, DEFMENU->X := " + std::to_string(zeile) +
                     ", DEFMENU->Y := 35, DEFMENU->EINGABE := '=-6', DEFMENU->AUSGABE := 'Konsoldiert(2)', "
                     "DEFMENU->FARBE := 0, DEFMENU->DATUM := '20261219', DEFMENU->(DBUNLOCK())");
}

void QxListenDemo() {
  using definition::E;
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
      "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
      "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  // The fields stand right of the longest text ("Vergleich von (JJJJ/MM)").
  definition::eingabe("FI LISTE SUSA", "Summen & Saldenliste",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 26, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 26, ""}},
                       {"Perioden von (JJJJ/MM)", E{"  3", "cVPeriode", 7, 3, 26, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  4", "cBPeriode", 7, 4, 26, ""}},
                       {"Jahr von (JJJJ/MM)", E{"  5", "cVJahr", 7, 5, 26, ""}},
                       {"Jahr bis (JJJJ/MM)", E{"  6", "cBJahr", 7, 6, 26, ""}},
                       {"Nur bebuchte (J/N)", E{"  7", "cBeBucht", 1, 7, 26, "@!"}},
                       {"Summenstellen", E{"  8", "nSumStelle", 1, 8, 26, "9"}},
                       {"Nach Laendern (J)", E{"  9", "cSumLKZ", 1, 9, 26, "@!"}}});
  // The progress window of the print run opens the menu mask of that name:
  // the running step's text and one bar.
  definition::maske("M", "FI LISTE SUSA",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::eingabe("FI LISTE PERVER", "Periodenvergleich",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 26, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 26, ""}},
                       {"Perioden von (JJJJ/MM)", E{"  3", "cVPeriode", 7, 3, 26, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  4", "cBPeriode", 7, 4, 26, ""}},
                       {"Vergleich von (JJJJ/MM)", E{"  5", "cVJahr", 7, 5, 26, ""}},
                       {"Vergleich bis (JJJJ/MM)", E{"  6", "cBJahr", 7, 6, 26, ""}},
                       {"Nur bebuchte (J/N)", E{"  7", "cBeBucht", 1, 7, 26, "@!"}},
                       {"Summenstellen", E{"  8", "nSumStelle", 1, 8, 26, "9"}}});
  definition::maske("M", "FI LISTE PERVER",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  // The account, address and bank list prints straight from the chart of
  // accounts and shows no progress window.
  definition::eingabe("FI LISTE ADR", "Adressen/Konten-Liste",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 24, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 24, ""}},
                       {"Sortierung (1/2)", E{"  3", "nSortierung", 1, 3, 24, "9"}}});
  // The two period lists' masks have a third button, Firmen (F7), which
  // opens the company chooser: the list of all companies, where Markieren
  // (Return) adds or removes the company under the cursor.
  firmenKnopf("FI LISTE SUSA", 9);
  firmenKnopf("FI LISTE PERVER", 8);
  definition::maske("S", "FI KONSOL FIRMA",
                    {{"I", "  1", "/T<Firmen der Konsolidierung/T> /K2 /F2 Q=27", 0, 2, 6, "20", "76", 0},
                     {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Firma\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "FIRMA->NAME", 40, 0, 0, "", "", 0},
                     {"T", "  2", "\"Gew\x84hlt\"", 0, 1, 42, "", "", 0},
                     {"P", "  2", "Konsoldiert(4)", 6, 0, 42, "", "", 0},
                     {"T", "  3", "\"Enter: markieren, Esc: Ende\"", 50, 17, 1, "", "", 0},
                     {"M", "  1", "'Markieren'", 12, 18, 1, "=13", "Konsoldiert(3)", 0},
                     {"M", "  2", "\"Ende\"", 8, 18, 24, "=27", "=27", 0}});
  definition::befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())");
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxListenDemo) {
  qx::fibu::listen::QxListenDemo();
  return qx::lang::Value(true);
}
