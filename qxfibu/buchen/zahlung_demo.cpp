// The demo's classic masks of the booking's payment functions: the
// write-off dialog of an open-item payment ("FI BUCH OP DIF" and its
// foreign-currency variant "FI BUCH OP DIF2"), the chart list "BUCH KTO"
// of its account field, the debtor payment mode ("FI BUCH DZ" with its
// lists "FI DZ OP", "FI DZ OP 2", "FI DZ BANK", the list "FI BUCH DZ" of
// open items beside the mask and messages) and the search terms of the bank
// lines' pre-assignment ("FI BUCH MEMO", "FI BUCH VORKON").  Run by the demo generator
// (QxBuchenZahlDemo()) with the mask tables' catalogue read; every mask is
// written afresh.
#include <string>
#include <vector>

#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::definition {
namespace buchzahldemo {

void meldung(const std::string& name, const std::string& text) {
  maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 70", 0},
                    {"T", "  1", "'" + text + "'", 56, 1, 2, "", "", 0},
                    {"P", "  1", "'Ok'", 6, 3, 26, "O", "", 1}});
}

// The pre-functions and display expressions of a classic mask's fields,
// which the shared writer leaves empty.
void vorUndAnzeige(const std::string& name, const std::string& pos, const std::string& vor, const std::string& anzeige) {
  lang::PrivateScope scope;
  lang::declarePrivate("xName", lang::Value(name));
  lang::declarePrivate("xP", lang::Value(pos));
  lang::declarePrivate("xV", lang::Value(vor));
  lang::declarePrivate("xD", lang::Value(anzeige));
  befehl("DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->UPR_VOR := xV, DEFEMASK->SAY_DISP := xD, "
         "DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == xName .AND. "
         "DEFEMASK->POS == xP}))");
}

// The display place of a field's display expression.
void anzeigeOrt(const std::string& name, const std::string& pos, int zeile, int spalte, int breite) {
  lang::PrivateScope scope;
  lang::declarePrivate("xName", lang::Value(name));
  lang::declarePrivate("xP", lang::Value(pos));
  befehl("DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->SAY_X := " + std::to_string(zeile) +
         ", DEFEMASK->SAY_Y := " + std::to_string(spalte) + ", DEFEMASK->SAY_LG := " + std::to_string(breite) +
         ", DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == xName .AND. "
         "DEFEMASK->POS == xP}))");
}

}  // namespace buchzahldemo

void QxBuchenZahlDemo() {
  using namespace buchzahldemo;
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
         "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
         "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  // the write-off of an open item's rest; Enter on its account (the last
  // field) confirms the dialog (the after-input code 9 ends the mask), an
  // account the chart lacks keeps the clerk in the field (code 2)
  const char* kontoNach = "IF(NR_OPKTO() != 0, 2, IF(n_lkey == 13, 9, 0))";
  eingabe("FI BUCH OP DIF", "OP-Differenz ausbuchen",
          {{"Ausbuchung", {"  1", "nOPAusb", 14, 1, 22, "99999999999.99", "NR_OPBetrag()", 2}},
           {"Konto (F7)", {"  2", "cOpAusb", 7, 2, 22, "", kontoNach}}});
  eingabe("FI BUCH OP DIF2", "OP-Differenz ausbuchen (Fremdw\x84hrung)",
          {{"Ausbuchung Fremdw.", {"  1", "nFWOpAusb", 14, 1, 22, "99999999999.99", "NR_FwOPBetr()", 2}},
           {"Ausbuchung", {"  2", "nOPAusb", 14, 2, 22, "99999999999.99", "NR_OPBetrag()", 2}},
           {"Kursdifferenz", {"  3", "nOPDiff", 14, 3, 22, "99999999999.99", "", 2}},
           {"Konto (F7)", {"  4", "cOpAusb", 7, 4, 22, "", kontoNach}}});
  liste("BUCH KTO", "Sachkonten", "", {{"Konto", "KTO->KONTONR", 7}, {"Bezeichnung", "LEFT(KTO->KONTOBEZ, 40)", 40}}, "",
        {}, "ART = \"S\"");
  // the debtor payment mode: debtor, bank, kind, item, payment, discount,
  // voucher number and date (Enter there saves)
  // two columns of fields
  maske("E", "FI BUCH DZ",
        {{"I", "  1", "/T<Debitorenzahlung/T>", 0, 1, 1, "  8", " 72", 0},
         {"T", "  1", "'Debitor (F7)'", 13, 1, 1, "", "", 0},
         {"T", "  2", "'Bank (F7)'", 10, 1, 32, "", "", 0},
         {"T", "  3", "'OP-Art'", 13, 2, 1, "", "", 0},
         {"T", "  4", "'Rechnung(F7)'", 12, 2, 32, "", "", 0},
         {"T", "  5", "'Zahlung'", 13, 3, 1, "", "", 0},
         {"T", "  6", "'Skonto'", 10, 3, 32, "", "", 0},
         {"T", "  7", "'Belegnummer'", 13, 4, 1, "", "", 0},
         {"T", "  8", "'Belegdatum'", 12, 4, 32, "", "", 0},
         {"M", "  1", "'Speichern'", 10, 6, 5, "=-9", "=-9", 0},
         {"M", "  2", "'Abbruch'", 10, 6, 20, "=27", "=27", 0}});
  felder("FI BUCH DZ", {{"  1", "cKontoNr", 7, 1, 15, "", "NR_DZDebitor()"},
                        {"  2", "cSoll", 7, 1, 45, "", "NR_DZBank()"},
                        {"  3", "cRechArt", 1, 2, 15, "@!"},
                        {"  4", "cOPBelNr", 15, 2, 45, "", "NR_DZOpBelNr()"},
                        {"  5", "nBetrag", 14, 3, 15, "99999999999.99", "", 2},
                        {"  6", "nSkonto", 14, 3, 45, "99999999999.99", "", 2},
                        {"  7", "cBelNr", 15, 4, 15, ""},
                        {"  8", "cBelDat", 8, 4, 45, "", "NR_DZBelDat()"}});
  vorUndAnzeige("FI BUCH DZ", "  1", "VR_DZDebitor()", "");
  vorUndAnzeige("FI BUCH DZ", "  2", "", "DZ_Bank()");
  anzeigeOrt("FI BUCH DZ", "  2", 1, 54, 17);
  vorUndAnzeige("FI BUCH DZ", "  3", "1", "");
  vorUndAnzeige("FI BUCH DZ", "  7", "VR_Belnr()", "");
  const std::vector<Spalte> posten = {{"Rechnung", "RECH->NUMMER", 15},
                                      {"Debitor", "RECH->KONTONR", 7},
                                      {"Offen", "TRANSFORM(RECH->BETRAG - RECH->BIS_ZAHL - RECH->BIS_SKONTO - RECH->BIS_GUT - "
                                                "RECH->BIS_SONS, '@E 999999999.99')", 12},
                                      {"Skonto", "TRANSFORM(RECH->SK_BETRAG - RECH->BIS_SKONTO, '@E 9999999.99')", 10}};
  liste("FI DZ OP", "Offene Rechnungen", "", posten, "", {}, "ART = \"D\"");
  // the debtors' open items beside the mask, drawn into the main window below it
  {
    std::vector<M> beiMaske = {{"I", "  1", "/K2", 0, 11, 1, " 22", " 72", 0},
                               {"B", "  1", "ART = \"D\"", 0, 0, 0, "", "", 0}};
    int y = 0, n = 1;
    for (const auto& [kopf, ausdruck, breite] : posten) {
      beiMaske.push_back({"T", pos3(n), "\"" + kopf + "\"", 0, 1, y, "", "", 0});
      beiMaske.push_back({"P", pos3(n), ausdruck, breite, 0, y, "", "", 0});
      y += breite + 2;
      ++n;
    }
    maske("S", "FI BUCH DZ", beiMaske);
  }
  liste("FI DZ OP 2", "Offene Rechnungen des Debitors", "", posten, "", {}, "ART + KONTONR = \"D\" + cKontoNr");
  liste("FI DZ BANK", "Banken Debitorzahlung", "BD",
        {{"Konto", "LEFT(INFO->KEY1, 7)", 7}, {"Bank", "LEFT(INFO->TEXT1, 40)", 40}}, "");
  meldung("FI DZ FEHL 1", "Debitor fehlt oder ist kein Debitor !");
  meldung("FI DZ FEHL 1A", "Der Debitor f\x81hrt eine andere W\x84hrung !");
  meldung("FI DZ FEHL 2", "Bank fehlt oder ist kein Konto !");
  meldung("FI DZ FEHL 3", "Rechnungsnummer fehlt !");
  meldung("FI DZ FEHL 4", "Zahlung fehlt oder Zahlung + Skonto ist mehr als offen !");
  meldung("FI DZ FEHL 5", "Skonto darf nicht negativ sein !");
  meldung("FI DZ FEHL 6", "Belegnummer fehlt oder Rechnung nicht vorhanden !");
  meldung("FI DZ FEHL 7", "Belegdatum fehlt oder ist falsch !");
  meldung("FI DZ VERBUCHT", "Zahlung verbucht.");
  // the search terms of the bank lines' pre-assignment
  liste("FI BUCH MEMO", "Suchbegriffe Vorkontierung", "ME",
        {{"Konto", "LEFT(INFO->KEY1, 7)", 7}, {"Suchbegriff", "LEFT(INFO->TEXT1, 20)", 20},
         {"2. Begriff", "LEFT(INFO->TEXT2, 12)", 12}, {"Buchungstext", "LEFT(INFO->TEXT7, 20)", 20}},
        "Buch_Vorkon", {{"Vorkontieren", "=-6", -6}});
  eingabe("FI BUCH MEMO", "Suchbegriff",
          {{"Konto / $n", {"  1", "cMemoKonto", 7, 1, 22, "@!"}},
           {"Suchbegriff 1", {"  2", "cMemo1", 30, 2, 22, "@!"}},
           {"Suchbegriff 2", {"  3", "cMemo2", 30, 3, 22, "@!"}},
           {"Suchbegriff 3", {"  4", "cMemo3", 30, 4, 22, "@!"}},
           {"Buchungstext", {"  5", "cMemoText", 30, 5, 22, ""}}});
  eingabe("FI BUCH VORKON", "Vorkontierung", {{"ab Tag", {"  1", "nAbTag", 2, 1, 22, "99"}}});
  befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())");
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxBuchenZahlDemo) {
  qx::fibu::definition::QxBuchenZahlDemo();
  return qx::lang::Value(true);
}
