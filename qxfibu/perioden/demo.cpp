// The demo's questions, messages and the entry mask of the period
// functions, written afresh into the mask tables by the demo generator
// (QxPeriodenDemo).  The texts are definition data; the code fixes only the
// keys, the fields a mask edits and the button values it tests.
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::perioden {

namespace {

using definition::M;

// A message with one OK button.
void hinweis(const std::string& name, const std::string& text) {
  definition::maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                                {"T", "  1", "'" + text + "'", 44, 1, 2, "", "", 0},
                                {"P", "  1", "'OK'", 8, 3, 20, "O", "OK", 1}});
}

}  // namespace

void QxPeriodenDemo() {
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
      "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
      "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  definition::eingabe("FI VERW PER NEU", "Erste Periode",
                      {{"Monat (1-12)", {"  1", "nMonat", 2, 1, 22, "99"}},
                       {"Jahr (JJJJ)", {"  2", "nJahr", 4, 2, 22, "9999"}}});
  definition::frageMaske("FI VERW PER NEU", "Neue Periode anlegen ?", "JA", "NEIN");
  definition::frageMaske("FI VERW PER 13", "13. Periode anlegen ?", "JA", "NEIN");
  definition::frageMaske("FI VERW PER LAU", "Abschlusslauf ab dieser Periode starten ?", "J", "N");
  hinweis("FALSCHE EINGABE", "Falsche Eingabe !");
  hinweis("FI VERW PER FEH", "Periode vorhanden oder Verzeichnis nicht beschreibbar !");
  hinweis("FI VERW PER FE2", "Tabellen der Periode nicht angelegt !");
  hinweis("FI VERW PER FE3", "Nur nach Dezember mit Jahresuebertrag !");
  hinweis("FI VERW PER FE4", "13. Periode ist schon vorhanden !");
  hinweis("FI VERW PER OK", "13. Periode angelegt.");
  hinweis("FI VERW PER NO", "13. Periode nicht angelegt !");
  definition::maske("M", "FI SPERRE REORG",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 66", 0},
                     {"T", "  1", "'Sperre gegen den Abschlusslauf'", 40, 1, 4, "", "", 0},
                     {"P", "  1", "'Alle'", 8, 3, 4, "A", "A", 1},
                     {"P", "  2", "'Diese Periode'", 14, 3, 16, "J", "J", 1},
                     {"P", "  3", "'Abbruch'", 10, 3, 34, "N", "N", 1}});
  // The carried balances of a period and the entry of a manual row.
  definition::liste("FI VERW PER SAL", "Saldenvortr\x84ge", "",
                    {{"Konto", "SALDO->KONTONR", 7}, {"Art", "SALDO->ART", 3},
                     {"Soll", "STR(SALDO->SOLL, 14, 2)", 14}, {"Haben", "STR(SALDO->HABEN, 14, 2)", 14},
                     {"Saldo", "STR(SALDO->E_SALDO, 14, 2)", 14}},
                    "VerwPer_SaldoEin", {}, "PERIODE = cPeriode");
  definition::eingabe("FI VERW PER SAL", "Saldovortrag",
                      {{"Konto", {"  1", "SALDO->KONTONR", 7, 1, 22, "@!"}},
                       {"Soll", {"  2", "SALDO->SOLL", 14, 2, 22, "", "", 2}},
                       {"Haben", {"  3", "SALDO->HABEN", 14, 3, 22, "", "", 2}},
                       {"Soll Fremdw.", {"  4", "SALDO->FW_SOLL", 14, 4, 22, "", "", 2}},
                       {"Haben Fremdw.", {"  5", "SALDO->FW_HABEN", 14, 5, 22, "", "", 2}}});
  hinweis("FI VERW PER SAL", "Automatische Vortraege werden vom Abschluss geschrieben !");
  definition::befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())");
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(QxPeriodenDemo) {
  qx::fibu::perioden::QxPeriodenDemo();
  return qx::lang::Value();
}
