// The demo's message masks of the cash book: the question before the
// posting and the notice on a posted line, written afresh into the mask
// tables by the demo generator (QxKasseDemo).  The texts are definition
// data; the code tests only the answer "JA".
#include <cstdio>
#include <string>

#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu {

void QxKasseDemo() {
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
      "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
      "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  definition::frageMaske("FI KASSE BUCHEN", "Offene Kassenzeilen jetzt buchen ?", "JA", "NEIN");
  definition::maske("M", "FI KASSE VERBU",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 66", 0},
                     {"T", "  1", "'Die Kassenzeile ist bereits gebucht !'", 50, 1, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 24, "O", "OK", 1}});
  definition::maske("M", "FI KASSE SORTFE",
                    {{"I", "  1", "''", 0, 8, 6, " 12", " 74", 0},
                     {"T", "  1", "'Betrag einer gebuchten Kassenzeile weicht vom Journal ab !'", 62, 1, 2, "", "", 0},
                     {"T", "  2", "'Es wird nicht sortiert.'", 62, 2, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 4, 30, "O", "OK", 1}});
  // a new cash account, the change of the current one
  definition::eingabe("FI KASSE NEU", "Neue Kasse",
                      {{"Kontonummer", {"  1", "cKontonr", 7, 1, 22, ""}}, {"Name", {"  2", "cKasseName", 30, 2, 22, ""}}});
  definition::liste("FI KASSE WECHS", "Kasse w\x84hlen", "",
                    {{"Konto", "KASSYS->KONTONR", 7}, {"Name", "KASSYS->NAME", 30}}, "", {}, ".T.");
  // the cash booking kinds (code records "KB") and their entry mask
  definition::liste("FI KASSE BA", "Buchungsarten Kasse", "KB",
                    {{"Art", "LEFT(INFO->KEY1, 3)", 3}, {"Text", "INFO->TEXT1", 30}, {"Gegenkonto", "LEFT(INFO->TEXT2, 7)", 7}},
                    "KASSE_BAWahl", {}, "", true);
  definition::eingabe("FI KASSE BA", "Buchungsart Kasse",
                      {{"Art", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
                       {"Buchungstext", {"  2", "INFO->TEXT1", 30, 2, 22, ""}},
                       {"Gegenkonto", {"  3", "INFO->TEXT2", 7, 3, 22, ""}}});
  // net amount, split voucher, sort and print of the window
  definition::eingabe("FI KASSE NETTO", "Nettobetrag", {{"Netto", {"  1", "nNetto", 14, 1, 22, "99999999999.99", "", 2}}});
  definition::eingabe("FI KASSE PROZ", "Prozent des Splittbelegs",
                      {{"Prozent", {"  1", "nProz", 6, 1, 22, "999.99", "", 2}}});
  definition::eingabe("FI KASSE SPLIT", "Splittbeleg",
                      {{"Belegnummer (0 Ende)", {"  1", "cEMSPNr", 3, 1, 22, ""}},
                       {"Gesamtbetrag", {"  2", "nSPGes", 14, 2, 22, "99999999999.99", "", 2}}});
  definition::maske("E", "FI KASSE SORT",
                    {{"I", "  1", "/T<Kassenbuch sortieren/T>", 0, 6, 10, " 12", " 70", 0},
                     {"T", "  1", "'Belegnummern nach Belegdatum neu vergeben ?'", 50, 1, 2, "", "", 0},
                     {"M", "  1", "'Sortieren'", 11, 3, 5, "=-5", "=-5", 0},
                     {"M", "  2", "'Abbruch'", 10, 3, 20, "=27", "=27", 0}});
  definition::maske("E", "FI KASSE DRU",
                    {{"I", "  1", "/T<Kassenbuch drucken/T>", 0, 6, 10, " 12", " 70", 0},
                     {"T", "  1", "'Kassenbuch der Kasse und Periode'", 50, 1, 2, "", "", 0},
                     {"M", "  1", "'Drucken'", 10, 3, 2, "=-5", "=-5", 0},
                     {"M", "  2", "'Excel'", 8, 3, 14, "=-3", "=-3", 0},
                     {"M", "  3", "'Designer'", 10, 3, 24, "=-2", "=-2", 0},
                     {"M", "  4", "'Abbruch'", 10, 3, 36, "=27", "=27", 0}});
  // the open-item ledger accounts and their items entered by hand
  definition::eingabe("FI OPSACH", "OP-Sachkonto",
                      {{"Kontonummer", {"  1", "INFO->KEY1", 7, 1, 22, ""}},
                       {"Fenster (I/S/H)", {"  2", "INFO->TEXT1", 1, 2, 22, "@!"}},
                       {"Automatik (S/H)", {"  3", "INFO->TEXT2", 2, 3, 22, "@!"}}});
  definition::eingabe("FI OPSACH 1", "Offener Posten",
                      {{"Jahr", {"  1", "nJahr", 4, 1, 22, "9999"}},
                       {"Monat", {"  2", "nMonat", 2, 2, 22, "99"}},
                       {"Soll/Haben", {"  3", "OP->S_H", 1, 3, 22, "@!"}},
                       {"Betrag", {"  4", "OP->BETRAG", 14, 4, 22, "99999999999.99", "", 2}},
                       {"Gegenkonto", {"  5", "OP->GKONTONR", 7, 5, 22, ""}},
                       {"Belegnummer", {"  6", "OP->BEL_NR", 15, 6, 22, ""}},
                       {"Belegdatum", {"  7", "OP->BEL_DAT", 8, 7, 22, ""}},
                       {"Buchungstext", {"  8", "OP->BUCH_TEXT", 30, 8, 22, ""}}});
  definition::eingabe("FI OPSACH TXT", "Texte des Postens",
                      {{"Buchungstext", {"  1", "OP->BUCH_TEXT", 30, 1, 22, ""}},
                       {"Belegnummer", {"  2", "OP->BEL_NR", 15, 2, 22, ""}}});
  definition::maske("M", "FI KTO NO LOESC",
                    {{"I", "  1", "''", 0, 8, 8, " 11", " 72", 0},
                     {"T", "  1", "'Das Konto hat noch offene Posten und wird nicht gel\x94scht !'", 60, 1, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 28, "O", "OK", 1}});
  definition::befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())");
  // the demo's cash account
  definition::befehl(
      "QxFibuTabelle('QXKASSYS', cQXLaufwerk + cQXVerzeichniss), opendbf('QXKASSYS', 'KASSYS'), "
      "IF(KASSYS->(LASTREC()) == 0, (KASSYS->(DBAPPEND()), KASSYS->KONTONR := '1000', "
      "KASSYS->NAME := 'Hauptkasse', KASSYS->(DBUNLOCK())), nil), closedbf('KASSYS')");
  // The March cash book of cash account 1000, not posted yet: a receipt,
  // office supplies, a split voucher 003 / 003a over two expense accounts,
  // and an outlay through the open-item account 1590 with its refund (two
  // items the clerk clears after posting).
  struct Z {
    const char *bel, *dat, *vz;
    double betrag;
    const char *schl;
    double steuer;
    const char *gkonto, *art, *kst, *text;
  };
  const Z zeilen[] = {{"001", "20240301", "+", 238.00, "3", 38.00, "8400", "BAR", "100", "Bareinnahme Ladenverkauf"},
                      {"002", "20240304", "-", 23.80, "9", 3.80, "4930", "BUE", "100", "B\x81robedarf Papier"},
                      {"003", "20240305", "-", 59.50, "9", 9.50, "4930", "BUE", "100", "B\x81robedarf Toner"},
                      {"003a", "20240305", "-", 35.70, "9", 5.70, "4200", "", "100", "Reinigung B\x81ro"},
                      {"004", "20240312", "-", 40.00, "", 0, "1590", "", "", "Auslage Paket f\x81r Kunden"},
                      {"005", "20240314", "+", 40.00, "", 0, "1590", "", "", "Erstattung Auslage Paket"}};
  definition::befehl(
      "QXSEEK('INFO', 1, 'P0202403'), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
      "QxFibuTabelle('QXKASBU', cDirPeriode, .F.), opendbf('QXKASBU', 'KASBUDEMO')");
  std::string befehl = "IF(KASBUDEMO->(DBSEEK('2024031000   ')), nil, (";
  for (const Z& z : zeilen) {
    char betrag[32], steuer[32];
    std::snprintf(betrag, sizeof betrag, "%.2f", z.betrag);
    std::snprintf(steuer, sizeof steuer, "%.2f", z.steuer);
    befehl += std::string("KASBUDEMO->(DBAPPEND()), KASBUDEMO->PERIODE := '202403', KASBUDEMO->KONTONR := '1000', ") +
              "KASBUDEMO->BEL_NR := '" + z.bel + "', KASBUDEMO->BEL_DAT := '" + z.dat + "', KASBUDEMO->VZ := '" + z.vz +
              "', KASBUDEMO->BETRAG := " + betrag + ", KASBUDEMO->ST_SCHL := '" + z.schl + "', KASBUDEMO->ST_BETRAG := " +
              steuer + ", KASBUDEMO->GKONTONR := '" + z.gkonto + "', KASBUDEMO->BUCH_ART := '" + z.art +
              "', KASBUDEMO->KST := '" + z.kst + "', KASBUDEMO->BUCH_TEXT := '" + z.text +
              "', KASBUDEMO->SACHBE := '001', KASBUDEMO->EIN_DAT := '" + z.dat + "', KASBUDEMO->(DBUNLOCK()), ";
  }
  befehl += "nil)), closedbf('KASBUDEMO')";
  definition::befehl(befehl);
}

}  // namespace qx::fibu

QX_FUNCTION(QxKasseDemo) {
  qx::fibu::QxKasseDemo();
  return qx::lang::Value();
}
