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
  definition::maskenOeffnen();
  definition::eingabe("FI VERW PER NEU", "Erste Periode",
                      {{"Monat (1-12)", {"  1", "nMonat", 2, 1, 22, "99"}},
                       {"Jahr (JJJJ)", {"  2", "nJahr", 4, 2, 22, "9999"}}});
  definition::frageMaske("FI VERW PER NEU", "Neue Periode anlegen ?", "JA", "NEIN");
  definition::frageMaske("FI VERW PER 13", "13. Periode anlegen ?", "JA", "NEIN");
  definition::frageMaske("FI VERW PER FST", "Periode festschreiben ?", "J", "N");
  definition::frageMaske("FI VERW PER LAU", "Abschlusslauf ab dieser Periode starten ?", "J", "N");
  hinweis("FALSCHE EINGABE", "Falsche Eingabe !");
  hinweis("FI VERW PER FEH", "Periode vorhanden oder Verzeichnis nicht beschreibbar !");
  hinweis("FI VERW PER FE2", "Tabellen der Periode nicht angelegt !");
  hinweis("FI VERW PER FE3", "Nur nach Dezember mit Jahresuebertrag !");
  hinweis("FI VERW PER FE4", "13. Periode ist schon vorhanden !");
  hinweis("FI VERW PER OK", "13. Periode angelegt.");
  hinweis("FI VERW PER NO", "13. Periode nicht angelegt !");
  // The progress window of the closing run and the booking check: the
  // running phase's text and one bar.
  definition::maske("M", "FI VERW PER",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::maske("M", "FI SPERRE REORG",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 66", 0},
                     {"T", "  1", "'Sperre gegen den Abschlusslauf'", 40, 1, 4, "", "", 0},
                     {"P", "  1", "'Alle'", 8, 3, 4, "A", "A", 1},
                     {"P", "  2", "'Diese Periode'", 14, 3, 16, "J", "J", 1},
                     {"P", "  3", "'Abbruch'", 10, 3, 34, "N", "N", 1}});
  // The carried balances of a period and the entry of a manual row.
  definition::liste("FI VERW PER SAL", "Saldenvortr\x84ge", "",
                    {{"Konto", "SALDO->KONTONR", 7}, {"Art", "SALDO->ART", 3},
                     {"Soll", "TRANSFORM(SALDO->SOLL, '@E 99999999999.99')", 14}, {"Haben", "TRANSFORM(SALDO->HABEN, '@E 99999999999.99')", 14},
                     {"Saldo", "TRANSFORM(SALDO->E_SALDO, '@E 99999999999.99')", 14}},
                    "VerwPer_SaldoEin", {}, "PERIODE = cPeriode");
  definition::eingabe("FI VERW PER SAL", "Saldovortrag",
                      {{"Konto", {"  1", "SALDO->KONTONR", 7, 1, 22, "@!"}},
                       {"Soll", {"  2", "SALDO->SOLL", 14, 2, 22, "", "", 2}},
                       {"Haben", {"  3", "SALDO->HABEN", 14, 3, 22, "", "", 2}},
                       {"Soll Fremdw.", {"  4", "SALDO->FW_SOLL", 14, 4, 22, "", "", 2}},
                       {"Haben Fremdw.", {"  5", "SALDO->FW_HABEN", 14, 5, 22, "", "", 2}}});
  hinweis("FI VERW PER SAL", "Automatische Vortraege werden vom Abschluss geschrieben !");
  // The booking check's error list: repair, print, spreadsheet, designer.
  definition::maske(
      "S", "FI VERW PER PRU",
      {{"I", "  1", "/T<Fehlerliste der Perioden/T> /K2 /F2 Q=27", 0, 2, 2, "20", "78", 0},
       {"B", "  1", "! EMPTY(BPRUEF->PERIODE)", 0, 0, 0, "", "", 0},
       {"T", "  1", "\"Periode\"", 0, 1, 0, "", "", 0}, {"P", "  1", "BPRUEF->PERIODE", 7, 0, 0, "", "", 0},
       {"T", "  2", "\"Fehler\"", 0, 1, 9, "", "", 0}, {"P", "  2", "LEFT(BPRUEF->FEHLERTEXT, 27)", 27, 0, 9, "", "", 0},
       {"T", "  3", "\"Soll\"", 0, 1, 38, "", "", 0}, {"P", "  3", "BPRUEF->SOLL", 7, 0, 38, "", "", 0},
       {"T", "  4", "\"Haben\"", 0, 1, 47, "", "", 0}, {"P", "  4", "BPRUEF->HABEN", 7, 0, 47, "", "", 0},
       {"T", "  5", "\"Betrag\"", 0, 1, 56, "", "", 0},
       {"P", "  5", "TRANSFORM(BPRUEF->BETRAG, '@E 999999999.99')", 12, 0, 56, "", "", 0},
       {"T", "  6", "\"Split\"", 0, 1, 70, "", "", 0}, {"P", "  6", "BPRUEF->SPLITNR", 5, 0, 70, "", "", 0},
       {"M", "  1", "'Reparatur'", 11, 18, 1, "=-1", "VerwPER_RepSplit()", 0},
       {"M", "  2", "'Drucken'", 9, 18, 14, "=-5", "VerwPer_SichtPruef(-5)", 0},
       {"M", "  3", "'Excel'", 8, 18, 25, "=-3", "VerwPer_SichtPruef(-3)", 0},
       {"M", "  4", "'Designer'", 10, 18, 35, "=-2", "VerwPer_SichtPruef(-2)", 0},
       {"M", "  5", "\"Ende\"", 8, 18, 47, "=27", "=27", 0}});
  definition::eingabe("FI VERW PER REP", "Reparatur Splittbuchung",
                      {{"Soll", {"  1", "BUCH->SOLL", 7, 1, 22, "@!"}},
                       {"Haben", {"  2", "BUCH->HABEN", 7, 2, 22, "@!"}},
                       {"Betrag", {"  3", "BUCH->BETRAG", 14, 3, 22, "", "", 2}},
                       {"Buchungstext", {"  4", "BUCH->BUCH_TEXT", 30, 4, 22, ""}}});
  // The open-item difference run: the period as YYYY/MM, the kinds whose
  // settled accounts are cleared and whose items are offset by voucher,
  // the spreadsheet switch; F6 starts it.
  definition::maske("E", "FI OPLAUF",
                    {{"I", "  1", "/T<OP-Bereinigungslauf/Differenzliste/T>", 0, 4, 10, " 14", " 70", 0},
                     {"T", "  1", "'Periode (JJJJ/MM)'", 24, 1, 1, "", "", 0},
                     {"T", "  2", "'Ausgleich Konten (D/K)'", 24, 2, 1, "", "", 0},
                     {"T", "  3", "'Ausgleich Belege (D/K)'", 24, 3, 1, "", "", 0},
                     {"T", "  4", "'Excel (J/N)'", 24, 4, 1, "", "", 0},
                     {"M", "  1", "'Start'", 10, 6, 5, "=-5", "=-5", 0},
                     {"M", "  2", "'Abbruch'", 10, 6, 20, "=27", "=27", 0}});
  definition::felder("FI OPLAUF", {{"  1", "cPeriode", 7, 1, 26, "9999/99"},
                                   {"  2", "cOpClear", 2, 2, 26, "@!"},
                                   {"  3", "cOpClearBeleg", 2, 3, 26, "@!"},
                                   {"  4", "cExcel", 1, 4, 26, "@!"}});
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(QxPeriodenDemo) {
  qx::fibu::perioden::QxPeriodenDemo();
  return qx::lang::Value();
}
