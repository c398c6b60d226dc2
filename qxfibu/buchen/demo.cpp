// The demo company's classic records of the booking form: the search of
// the cost-centre list ("FI KST SUCH"), the booking-text list and its entry
// mask ("FI BUCH TEXT"), the message of an unknown tax key ("FI FALSCHE
// ST"), the tax-key list of an open item ("FI RECH STEUER"), its value
// date ("FI RECH VALUTA") and the
// split's question and percentage mask ("FI SPLIT ABBRUCH", "FI SPLIT PROZ"),
// the start of the sum strip ("FI BUCH PRO").  Run by the
// demo generator (QxBuchenDemo()) with the mask tables' catalogue read; the
// masks are written afresh on every run.
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu {

void QxBuchenDemo() {
  using namespace definition;
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
         "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
         "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  eingabe("FI KST SUCH", "Suche Kostenstelle", {{"Kostenstelle", {"  1", "cKSTSuche", 8, 1, 22, "@!"}}}, false,
          "Suchen");
  // the stored booking texts: new, change and delete through EIN_BTEXT,
  // Enter takes the text into the booking
  liste("FI BUCH TEXT", "Buchungstexte", "TT",
        {{"Kurzzeichen", "LEFT(INFO->KEY1, 10)", 11}, {"Buchungstext", "LEFT(INFO->TEXT1, 30)", 30},
         {"2. Buchungstext", "LEFT(INFO->TEXT2, 20)", 20}},
        "EIN_BTEXT", {}, "", true);
  eingabe("FI BUCH TEXT", "Buchungstext",
          {{"Kurzzeichen", {"  1", "cBtKurz", 10, 1, 22, "@!"}},
           {"Buchungstext", {"  2", "cBtText1", 30, 2, 22, ""}},
           {"2. Buchungstext", {"  3", "cBtText2", 30, 3, 22, ""}}});
  maske("M", "FI FALSCHE ST",
        {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
         {"T", "  1", "'Der Steuerschl\x81ssel ' + IF(TYPE('cFalscheSt') == 'C', '\"' + TRIM(cFalscheSt) + '\" ', '') + 'ist nicht angelegt.'", 50, 1, 4, "", "", 0},
         {"P", "  1", "'OK'", 8, 3, 20, "O", "O", 1}});
  liste("FI RECH STEUER", "Steuerschl\x81ssel", "ST",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 4}, {"Art", "LEFT(INFO->KEY2, 1)", 3}, {"Satz %", "LEFT(INFO->TEXT1, 6)", 6},
         {"Bezeichnung", "LEFT(INFO->TEXT2, 36)", 36}},
        "");
  // the value date of an open item, typed into the payment-terms form's F7
  eingabe("FI RECH VALUTA", "Valuta", {{"Valuta (JJJJMMTT)", {"  1", "cValuta", 8, 1, 22, "99999999"}}});
  // the split: the question when the lines do not add up, the percentage of a line
  frageMaske("FI SPLIT ABBRUCH", "Splitbuchung abbrechen ?", "JA", "NEIN");
  eingabe("FI SPLIT PROZ", "Anteil in Prozent", {{"Prozent", {"  1", "nProz", 7, 1, 22, "", "", 2}}});
  // the sum strip's start: side, account and start amount
  eingabe("FI BUCH PRO", "Summenstreifen",
          {{"Seite (S/H)", {"  1", "cSumSH", 1, 1, 22, "@!"}},
           {"Konto (leer: alle)", {"  2", "cSumKontoNr", 7, 2, 22, ""}},
           {"Startbetrag", {"  3", "nSumBetrag", 15, 3, 22, "", "", 2}}});
  befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())");
}

}  // namespace qx::fibu

QX_FUNCTION(QxBuchenDemo) {
  qx::fibu::QxBuchenDemo();
  return qx::lang::Value(true);
}
