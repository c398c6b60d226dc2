// The demo's classic masks of the booking's payment functions: the
// write-off dialog of an open-item payment ("FI BUCH OP DIF" and its
// foreign-currency variant "FI BUCH OP DIF2"), the chart list "BUCH KTO"
// of its account field, the debtor payment mode ("FI BUCH DZ" with its
// lists and messages) and the search terms of the bank lines' pre-assignment
// ("FI BUCH MEMO", "FI BUCH VORKON").  Run by the demo generator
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

}  // namespace buchzahldemo

void QxBuchenZahlDemo() {
  using namespace buchzahldemo;
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
         "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
         "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  // the write-off of an open item's rest
  eingabe("FI BUCH OP DIF", "OP-Differenz ausbuchen",
          {{"Ausbuchung", {"  1", "nOPAusb", 14, 1, 22, "99999999999.99", "NR_OPBetrag()", 2}},
           {"Konto (F7)", {"  2", "cOpAusb", 7, 2, 22, "", "NR_OPKTO()"}}});
  eingabe("FI BUCH OP DIF2", "OP-Differenz ausbuchen (Fremdw\x84hrung)",
          {{"Ausbuchung Fremdw.", {"  1", "nFWOpAusb", 14, 1, 22, "99999999999.99", "NR_FwOPBetr()", 2}},
           {"Ausbuchung", {"  2", "nOPAusb", 14, 2, 22, "99999999999.99", "NR_OPBetrag()", 2}},
           {"Kursdifferenz", {"  3", "nOPDiff", 14, 3, 22, "99999999999.99", "", 2}},
           {"Konto (F7)", {"  4", "cOpAusb", 7, 4, 22, "", "NR_OPKTO()"}}});
  liste("BUCH KTO", "Sachkonten", "", {{"Konto", "KTO->KONTONR", 7}, {"Bezeichnung", "LEFT(KTO->KONTOBEZ, 40)", 40}}, "",
        {}, "ART = \"S\"");
  // the debtor payment mode: debtor, bank, kind, item, payment, discount,
  // voucher number and date (Enter there saves)
  eingabe("FI BUCH DZ", "Debitorenzahlung",
          {{"Debitor (F7)", {"  1", "cKontoNr", 7, 1, 22, "", "NR_DZDebitor()"}},
           {"Bank (F7)", {"  2", "cSoll", 7, 2, 22, "", "NR_DZBank()"}},
           {"OP-Art", {"  3", "cRechArt", 1, 3, 22, "@!"}},
           {"Rechnung (F7)", {"  4", "cOPBelNr", 15, 4, 22, "", "NR_DZOpBelNr()"}},
           {"Zahlung", {"  5", "nBetrag", 14, 5, 22, "99999999999.99", "", 2}},
           {"Skonto", {"  6", "nSkonto", 14, 6, 22, "99999999999.99", "", 2}},
           {"Belegnummer", {"  7", "cBelNr", 15, 7, 22, ""}},
           {"Belegdatum", {"  8", "cBelDat", 8, 8, 22, "", "NR_DZBelDat()"}}});
  vorUndAnzeige("FI BUCH DZ", "  1", "VR_DZDebitor()", "");
  vorUndAnzeige("FI BUCH DZ", "  2", "", "DZ_Bank()");
  vorUndAnzeige("FI BUCH DZ", "  3", "1", "");
  vorUndAnzeige("FI BUCH DZ", "  7", "VR_Belnr()", "");
  const std::vector<Spalte> posten = {{"Rechnung", "RECH->NUMMER", 15},
                                      {"Debitor", "RECH->KONTONR", 7},
                                      {"Datum", "RECH->DATUM", 8},
                                      {"Offen", "STR(RECH->BETRAG - RECH->BIS_ZAHL - RECH->BIS_SKONTO - RECH->BIS_GUT - "
                                                "RECH->BIS_SONS, 14, 2)", 14},
                                      {"Skonto", "STR(RECH->SK_BETRAG - RECH->BIS_SKONTO, 14, 2)", 14}};
  liste("FI BUCH DZ", "Offene Rechnungen", "", posten, "", {}, "ART = \"D\"");
  liste("FI DZ OP", "Offene Rechnungen", "", posten, "", {}, "ART = \"D\"");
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
  meldung("FI PER GESPERRT", "Die Periode ist gesperrt !");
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
