// The demo's classic masks of the other payments of the payment runs: the
// bank choice "FI SZ BANK" (the banks of kind BS), the entry mask "FI
// SONSZ" with its field hooks, the messages of its checks ("FI SONSZ
// FEHL1" to "FI SONSZ FEHL5") and the list of a debtor's or creditor's
// open items "FI SONSZ OP".  Run by the demo generator (QxSonstZahlDemo);
// every mask is written afresh.
#include <string>

#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::definition {
namespace {

void hinweis(const std::string& name, const std::string& text) {
  maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 70", 0},
                    {"T", "  1", "'" + text + "'", 56, 1, 2, "", "", 0},
                    {"P", "  1", "'Ok'", 6, 3, 26, "O", "", 1}});
}

}  // namespace

void QxSonstZahlDemo() {
  maskenOeffnen();
  liste("FI SZ BANK", "Bank der sonstigen Zahlungen", "BS",
        {{"Konto", "LEFT(INFO->KEY1, 7)", 8}, {"Druckart", "LEFT(INFO->TEXT3, 1)", 8},
         {"Umlaufkonto", "LEFT(INFO->TEXT4, 7)", 12}},
        "");
  eingabe("FI SONSZ", "Sonstige Zahlung",
          {{"Suchkode", {"  1", "SONSZ->SUCHKODE", 15, 1, 22, "@!", "sons_suchk()"}},
           {"Name", {"  2", "SONSZ->NAME1", 30, 2, 22, ""}},
           {"Name 2", {"  3", "SONSZ->NAME2", 30, 3, 22, ""}},
           {"Stra\xe1" "e", {"  4", "SONSZ->STRASSE", 30, 4, 22, ""}},
           {"PLZ Ort", {"  5", "SONSZ->PLZORT", 30, 5, 22, ""}},
           {"BLZ", {"  6", "SONSZ->BLZ", 8, 6, 22, ""}},
           {"Kontonummer", {"  7", "SONSZ->BANKKONTO", 10, 7, 22, ""}},
           {"Bank", {"  8", "SONSZ->BANKNAME", 30, 8, 22, ""}},
           {"IBAN", {"  9", "SONSZ->IBAN", 34, 9, 22, "@!"}},
           {"BIC", {" 10", "SONSZ->BIC", 11, 10, 22, "@!"}},
           {"Konto (Soll)", {" 11", "SONSZ->SOLL", 7, 11, 22, ""}},
           {"Betrag", {" 12", "SONSZ->ZAHLUNG", 14, 12, 22, "9999999999.99", "nr_szahl()", 2}},
           {"Steuerschl\x81ssel", {" 13", "SONSZ->ST_SCHL", 3, 13, 22, "@!", "nr_ssteuer()"}},
           {"Kostenstelle", {" 14", "SONSZ->KST", 8, 14, 22, "", "NR_SKST()"}},
           {"Belegnummer", {" 15", "SONSZ->BEL_NR", 15, 15, 22, ""}},
           {"Rechnungsnummer", {" 16", "SONSZ->RECH_NR", 15, 16, 22, "", "nr_srech()"}},
           {"Verwendungszweck", {" 17", "SONSZ->VZWECK1", 27, 17, 22, ""}},
           {"", {" 18", "SONSZ->VZWECK2", 27, 18, 22, ""}},
           {"", {" 19", "SONSZ->VZWECK3", 27, 19, 22, ""}}});
  hinweis("FI SONSZ FEHL1", "Soll- oder Habenkonto fehlt !");
  hinweis("FI SONSZ FEHL2", "Der Betrag darf nicht 0 sein !");
  hinweis("FI SONSZ FEHL3", "Suchkode oder Name des Empf\x84ngers fehlt !");
  hinweis("FI SONSZ FEHL4", "Bankverbindung des Empf\x84ngers fehlt !");
  hinweis("FI SONSZ FEHL5", "Die Belegnummer fehlt !");
  liste("FI SONSZ OP", "Offene Posten", "",
        {{"Nummer", "RECH->NUMMER", 15}, {"Datum", "RECH->DATUM", 8}, {"Betrag", "STR(RECH->BETRAG, 14, 2)", 14}}, "",
        {}, "ART = cRechArt .AND. KONTONR = PADR(SONSZ->SOLL, 7) .AND. FART = cRechFart");
  maskenSchliessen();
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxSonstZahlDemo) {
  qx::fibu::definition::QxSonstZahlDemo();
  return qx::lang::Value();
}
