// The demo's classic selection masks of the totals-and-balances list ("FI
// LISTE SUSA"), the period comparison ("FI LISTE PERVER") and the account,
// address and bank list ("FI LISTE ADR"), the first two's progress
// windows' menu masks of the same names and their display lists of the
// chosen companies ("FI KONSOL SUSA", "FI KONSOL PERVER"), written afresh
// into the mask tables by the demo generator (QxListenDemo).  Their fields
// edit the print run's selection privates.  QxListenZwiposDemo fills the
// companies' row tables QXZWIPOS.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/lang/registry.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

void firmenKnopf(const std::string& name, int zeile) {
  definition::befehl("DEFMENU->(DBAPPEND()), DEFMENU->ART := 'E', DEFMENU->FART := 'M', DEFMENU->MENU := '" + name +
                     "', DEFMENU->SEITE := '1', DEFMENU->POS := '  3', DEFMENU->TEXT := \"'Firmen'\", "
                     "DEFMENU->FLG := 10, DEFMENU->X := " + std::to_string(zeile) +
                     ", DEFMENU->Y := 35, DEFMENU->EINGABE := '=-6', DEFMENU->AUSGABE := 'Konsoldiert(2)', "
                     "DEFMENU->FARBE := 0, DEFMENU->DATUM := '20261219', DEFMENU->(DBUNLOCK())");
}

void fortschrittMaske(const std::string& name) {
  definition::maske("M", name,
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
}

namespace {

// Rows of the chosen-companies list below the fields of a period list's
// mask.
constexpr int kKonsolZeilen = 4;

}  // namespace

void periodenMaske(const std::string& name, const std::string& titel,
                   const std::vector<std::pair<std::string, definition::E>>& f, const std::string& suffix) {
  using definition::M;
  const int n = static_cast<int>(f.size());
  const int listeOben = n + 2, knoepfe = listeOben + kKonsolZeilen + 3, hoehe = knoepfe + 2;
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T>", 0, 2, 10, definition::pos3(2 + hoehe), " 70", 0}};
  std::vector<definition::E> fe;
  int i = 1;
  for (const auto& [text, e] : f) {
    s.push_back({"T", definition::pos3(i), "'" + text + "'", std::max<int>(20, static_cast<int>(text.size()) + 1), e.x, 1,
                 "", "", 0});
    fe.push_back(e);
    ++i;
  }
  s.push_back({"T", definition::pos3(i), "'Konsolidiert'", 20, listeOben, 1, "", "", 0});
  s.push_back({"M", "  1", "'Speichern'", 10, knoepfe, 5, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, knoepfe, 20, "=27", "=27", 0});
  definition::maske("E", name, s);
  definition::felder(name, fe);
  firmenKnopf(name, knoepfe);
  definition::befehl("DEFEMASK->(DBSEEK('P' + PADR('" + name + "', 15) + '1  1')), DEFEMASK->(RLOCK()), "
                     "DEFEMASK->UPR_VOR := \"Konsoldiert(0, '" + suffix + "')\", DEFEMASK->(DBUNLOCK())");
  // The display list: one column of company names over the row table,
  // beside the caption.  A list drawn into its caller counts its rows on a
  // screen of 24 rows from the bottom of the caller's area (whose rows are
  // the mask's rows plus 3.2) and starts three rows below its header's top.
  // The list's heading row stands beside the caption, its rows below it.
  const int unten = 24 - hoehe + listeOben + kKonsolZeilen - 1;
  definition::maske("S", "FI KONSOL " + suffix,
                    {{"I", "  1", "/K1 Q=27", 0, unten - kKonsolZeilen - 3, 26, definition::pos3(unten), " 60", 0},
                     {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Firma\"", 0, 0, 0, "", "", 0},
                     {"P", "  1", "Konsoldiert(1)", 36, 0, 0, "", "", 0}});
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
  periodenMaske("FI LISTE SUSA", "Summen & Saldenliste",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 26, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 26, ""}},
                       {"Perioden von (JJJJ/MM)", E{"  3", "cVPeriode", 7, 3, 26, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  4", "cBPeriode", 7, 4, 26, ""}},
                       {"Jahr von (JJJJ/MM)", E{"  5", "cVJahr", 7, 5, 26, ""}},
                       {"Jahr bis (JJJJ/MM)", E{"  6", "cBJahr", 7, 6, 26, ""}},
                       {"Nur bebuchte (J/N)", E{"  7", "cBeBucht", 1, 7, 26, "@!"}},
                       {"Summenstellen", E{"  8", "nSumStelle", 1, 8, 26, "9"}},
                       {"Nach Laendern (J)", E{"  9", "cSumLKZ", 1, 9, 26, "@!"}}},
                "SUSA");
  // The progress window of the print run opens the menu mask of that name:
  // the running step's text and one bar.
  fortschrittMaske("FI LISTE SUSA");
  periodenMaske("FI LISTE PERVER", "Periodenvergleich",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 26, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 26, ""}},
                       {"Perioden von (JJJJ/MM)", E{"  3", "cVPeriode", 7, 3, 26, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  4", "cBPeriode", 7, 4, 26, ""}},
                       {"Vergleich von (JJJJ/MM)", E{"  5", "cVJahr", 7, 5, 26, ""}},
                       {"Vergleich bis (JJJJ/MM)", E{"  6", "cBJahr", 7, 6, 26, ""}},
                       {"Nur bebuchte (J/N)", E{"  7", "cBeBucht", 1, 7, 26, "@!"}},
                       {"Summenstellen", E{"  8", "nSumStelle", 1, 8, 26, "9"}}},
                "PERV");
  fortschrittMaske("FI LISTE PERVER");
  // The account, address and bank list prints straight from the chart of
  // accounts and shows no progress window.
  definition::eingabe("FI LISTE ADR", "Adressen/Konten-Liste",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 24, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 24, ""}},
                       {"Sortierung (1/2)", E{"  3", "nSortierung", 1, 3, 24, "9"}}});
  // The Firmen button of the two period lists' masks opens the company
  // chooser: the list of all companies, where Markieren (Return) adds or
  // removes the company under the cursor.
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

// The row table of both demo companies: one numbered record per report
// variant (the variant lists offer up to 14).  Run once the second company
// exists, since its tables are made empty from the catalogue.
void QxListenZwiposDemo() {
  for (const char* ordner : {"cQXVerzeichniss", "cQXHauptVerzeichnis + 'FIRMA2\\'"})
    definition::befehl(
        std::string("cZwiDemo := cQXLaufwerk + ") + ordner + " + INIFind(aINIQxDateien, 'QXZWIPOS', 'DATEI'), "
        "IF(FILE(cZwiDemo), (DBUSEAREA(.T., 'DBFNTX', cZwiDemo, 'ZWIDEMO', .F.), "
        "AEVAL(ARRAY(14), {|x, n| IF(ZWIDEMO->(LASTREC()) < n, (ZWIDEMO->(DBAPPEND()), ZWIDEMO->NR := n), nil)}), "
        "ZWIDEMO->(DBCOMMIT()), ZWIDEMO->(DBCLOSEAREA())), nil)");
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxListenDemo) {
  qx::fibu::listen::QxListenDemo();
  return qx::lang::Value(true);
}
QX_FUNCTION(QxListenZwiposDemo) {
  qx::fibu::listen::QxListenZwiposDemo();
  return qx::lang::Value(true);
}
