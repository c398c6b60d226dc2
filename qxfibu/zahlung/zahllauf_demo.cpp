// The demo's classic masks of the payment run: the settings dialogs of the
// kinds ("FI ZAHLKZ", "FI ZAHLLD", "FI ZAHLGD"), the run's document date
// ("FI KZ BELDAT") and the messages of its start ("FI KEIN BANK", "FI KZ
// HINWEIS"; "DATEI IN BENUTZ" is the demo's common one), of the selection
// and of the posting, and the country of the run's bank.  Run by the demo generator
// (QxZahllaufDemo()); every mask is written afresh.
#include <string>
#include <vector>

#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"
#include "qxfibu/zahlung/demo_liste.h"

namespace qx::fibu::definition {
namespace {

void hinweis(const std::string& name, const std::string& text) {
  maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 70", 0},
                    {"T", "  1", "'" + text + "'", 56, 1, 2, "", "", 0},
                    {"P", "  1", "'Ok'", 6, 3, 26, "O", "", 1}});
}

void einstellungen(const std::string& art, bool urv) {
  std::vector<std::pair<std::string, E>> f = {
      {"Einzelzahlung je Sachbearbeiter (J/N)", {"  1", "cEinzel", 1, 1, 40, "!"}},
      {"Sammelscheck mit \x9a" "bertrag (J/N)", {"  2", "cScheckUebertrag", 1, 2, 40, "!"}},
      {"Konten ausschliessen (Komma)", {"  3", "cKtoFilter", 30, 3, 40, ""}},
      {"Zahlungskodes (Filter)", {"  4", "cZKodeFilter", 30, 4, 40, "@!"}}};
  if (urv) {
    f.push_back({"R\x81" "ckverg\x81tung Konto", {"  5", "cURVKonto", 7, 5, 40, ""}});
    f.push_back({"R\x81" "ckverg\x81tung Ordner", {"  6", "cURVDir", 30, 6, 40, ""}});
    f.push_back({"R\x81" "ckverg\x81tung Programmordner", {"  7", "cURVQXDir", 30, 7, 40, ""}});
  }
  eingabe("FI ZAHL" + art, "Einstellungen Zahlungen " + art, f);
}

}  // namespace

void QxZahllaufDemo() {
  maskenOeffnen();
  einstellungen("KZ", false);
  einstellungen("LD", false);
  einstellungen("GD", true);
  eingabe("FI KZ BELDAT", "Belegdatum der Zahlungen", {{"Belegdatum (JJJJMMTT)", {"  1", "cBelDat", 8, 1, 30, ""}}});
  hinweis("FI KEIN BANK", "Keine Bankverbindung beim Zahlungsempf\x84nger !");
  hinweis("FI KZ HINWEIS", "Es sind noch Zahlungen aus einem fr\x81heren Lauf vorhanden !");
  // the manual selection
  hinweis("FI RG GESPERRT", "Der Posten ist f\x81r die Zahlung gesperrt !");
  hinweis("FI RG IN ZAHL", "Der Posten ist bei einem anderen Sachbearbeiter in Zahlung !");
  frageMaske("FI KZ OK SKONTO", "Skontofrist abgelaufen. Skonto trotzdem abziehen?", "JA", "NEIN");
  eingabe("FI KZ TEILZ", "Teilzahlung",
          {{"Zahlung", {"  1", "SZAHL->ZAHLUNG", 14, 1, 30, "9999999999.99", "", 2}},
           {"Skonto", {"  2", "SZAHL->SKONTO", 14, 2, 30, "9999999999.99", "", 2}}});
  eingabe("FI KZ TEILZ FWR", "Teilzahlung in Fremdw\x84hrung",
          {{"Zahlung (Fremdw\x84hrung)", {"  1", "SZAHL->FW_ZAHLUNG", 14, 1, 30, "9999999999.99", "FwKZahlPruef(1, 2)", 2}},
           {"Skonto (Fremdw\x84hrung)", {"  2", "SZAHL->FW_SKONTO", 14, 2, 30, "9999999999.99", "FwKZahlPruef(1, 2)", 2}}});
  // the creditor proposal
  eingabe("FI KZ AUTO", "Zahlungsvorschlag Kreditoren",
          {{"F\x84llig bis (JJJJMMTT)", {"  1", "cBisFrist", 8, 1, 40, ""}},
           {"Skonto bis (JJJJMMTT)", {"  2", "cBisSkonto", 8, 2, 40, ""}},
           {"Kontowert von", {"  3", "nVBetrag", 14, 3, 40, "9999999999.99", "", 2}},
           {"Kontowert bis", {"  4", "nBBetrag", 14, 4, 40, "9999999999.99", "", 2}},
           {"Von Konto", {"  5", "cVKontonr", 7, 5, 40, ""}},
           {"Bis Konto", {"  6", "cBKontonr", 7, 6, 40, ""}},
           {"H\x94" "chstbetrag", {"  7", "nMaxBetrag", 14, 7, 40, "9999999999.99", "", 2}},
           {"Skonto (J/N/A)", {"  8", "cSkDef", 1, 8, 40, "!"}},
           {"Skontofilter (M/O/B)", {"  9", "cSkFilter", 1, 9, 40, "!"}}});
  frageMaske("FI KZ LOESCH", "Den Zahlungsvorschlag l\x94" "schen?", "J", "N");
  // the direct-debit and credit-note proposal
  for (const char* fart : {"R", "G"})
    eingabe(std::string("FI LD AUTO ") + fart, "Vorschlag Lastschriften / Gutschriften",
            {{"Bis Datum (JJJJMMTT)", {"  1", "cBisDat", 8, 1, 40, ""}},
             {"Datumsart (F Frist, S Skonto)", {"  2", "cDatArt", 1, 2, 40, "!"}},
             {"Skonto (J/N/A)", {"  3", "cSkDef", 1, 3, 40, "!"}},
             {"Gutschriften (N/J/M)", {"  4", "cGUT_JN", 1, 4, 40, "!"}},
             {"Von Konto", {"  5", "cVKontonr", 7, 5, 40, ""}},
             {"Bis Konto", {"  6", "cBKontonr", 7, 6, 40, ""}},
             {"H\x94" "chstbetrag", {"  7", "nMaxBetrag", 14, 7, 40, "9999999999.99", "", 2}},
             {"Vorschlag vorher l\x94" "schen (J/N)", {"  8", "cLoeschen", 1, 8, 40, "!"}}});
  hinweis("FI KZ ZAHL", "Der Zahlungsvorschlag ist erstellt.");
  // the numbering of the print
  eingabe("FI KZ NR AUTO", "Zahlungen nummerieren", {{"Letzte Nummer", {"  1", "nKZNummer", 12, 1, 30, "999999999999"}}});
  eingabe("FI KZ NR EINZ", "Nummer der Zahlung", {{"Nummer", {"  1", "nKZNummer", 12, 1, 30, "999999999999"}}});
  hinweis("FI KZ FEHL 2", "Gutschriften \x81" "bersteigen Zahlungen: erst die Zahlungen pr\x81" "fen !");
  // the posting
  hinweis("FI KZ FEHL 1", "Gutschriften eines Empf\x84ngers \x81" "bersteigen seine Zahlungen !");
  // the posting mask, shared with the SEPA order's posting: the voucher
  // number and the voucher date (the working date, or the order's
  // execution date when that lies in the period)
  eingabe("FI KZ VERBUCHEN", "Zahlungen verbuchen",
          {{"Belegnummer", {"  1", "cBelNr", 15, 1, 30, ""}}, {"Belegdatum (JJJJMMTT)", {"  2", "cBelDat", 8, 2, 30, ""}}});
  // the print dialog of direct-debit runs (domestic "FI DRUCK LD ", abroad
  // "FI DRUCK LD AZV"): the run's lines with their numbers; F1 numbers
  // from the current line on, F2 numbers the line, F7 makes the payment
  // media, F8 prints the list (KZ_Druck with the key's code)
  for (const char* azv : {"", "AZV"}) {
    std::vector<M> l = {{"I", "  1", "/T<Druck Lastschriften/T> /K2 /F2 Q=27 ", 0, 2, 4, "20", "86", 0}};
    const std::vector<Spalte> spalten = {{"Konto", "SZAHL->KONTONR", 8},
                                         {"Rechnung", "SZAHL->RECH_NR", 16},
                                         {"Zahlung", "TRANSFORM(SZAHL->ZAHLUNG, '@E 99,999,999.99')", 14},
                                         {"Nummer", "SZAHL->LFDNR", 13}};
    listenSpalten(l, spalten);
    l.push_back({"M", "  1", "'Nummerieren'", 13, 15, 1, "=28", "KZ_Druck(28)", 0});
    l.push_back({"M", "  2", "'Nummer'", 8, 15, 15, "=-1", "KZ_Druck(-1)", 0});
    l.push_back({"M", "  3", "'Zahlungstr\x84ger'", 15, 15, 24, "=-6", "KZ_Druck(-6)", 0});
    l.push_back({"M", "  4", "'Liste'", 7, 15, 40, "=-7", "KZ_Druck(-7)", 0});
    l.push_back({"M", "  5", "'Ende'", 6, 15, 48, "=27", "=27", 0});
    maske("S", std::string("FI DRUCK LD ") + azv, l);
  }
  maskenSchliessen();
  // the run's bank 1200 (BL) pays in Germany: the second companion of its
  // record (key: record number and "1") names the bank's country, which
  // the run's list compares with each payee's, once
  befehl("IF(SELECT('INFO') == 0, opendbf('QXINFO'), nil), INFO->(DBSETORDER(1)), "
         "IF(INFO->(DBSEEK('BL' + PADR('1200', 15))), (nDemoBL := INFO->(RECNO()), cDemoBN := PADL(LTRIM(STR(nDemoBL)), 4, '0') + '1', "
         "IF(INFO->(DBSEEK('BN' + PADR(cDemoBN, 15))), nil, (INFO->(DBAPPEND()), INFO->ART := 'BN', INFO->KEY1 := cDemoBN, "
         "INFO->KEY2 := '1200', INFO->TEXT1 := 'Demo GmbH', INFO->TEXT4 := 'EUR', INFO->TEXT5 := 'DE', INFO->(DBUNLOCK())))), nil)");
}

// The other payments of the payment runs: the bank choice "FI SZ BANK"
// (the banks of kind BS), the demo's three recipients, the entry mask "FI
// SONSZ" with its field hooks, the messages of its checks ("FI SONSZ FEHL1" to "FI SONSZ FEHL5") and
// the list of a debtor's or creditor's open items "FI SONSZ OP"
// (QxSonstZahlDemo()).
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
  // the three recipients of the demo, once
  befehl("opendbf('QXSONSE', 'EMPFDEMO'), IF(EMPFDEMO->(LASTREC()) == 0, AEVAL({"
         "{'STADTWERKE', 'Stadtwerke Musterstadt GmbH', 'Energieweg 1', '10115 Berlin', 'DE29100100100987654321', "
         "'PBNKDEFFXXX', '10010010', '0987654321', 'Postbank Berlin', '4200'}, "
         "{'FINANZAMT', 'Finanzamt K' + CHR(148) + 'ln-Mitte', 'Am Weidenbach 2', '50676 K' + CHR(148) + 'ln', "
         "'DE72500700100175526300', 'DEUTDEFFXXX', '50070010', '0175526300', 'Deutsche Bank Frankfurt', '1776'}, "
         "{'VERSICHERUNG', 'Muster Versicherung AG', 'Kronenstra' + CHR(225) + 'e 7', '70173 Stuttgart', "
         "'DE88600501010002345678', 'SOLADEST600', '60050101', '0002345678', 'BW-Bank Stuttgart', '4930'}}, "
         "{|a| EMPFDEMO->(DBAPPEND()), EMPFDEMO->SUCHKODE := a[1], EMPFDEMO->NAME1 := a[2], EMPFDEMO->STRASSE := a[3], "
         "EMPFDEMO->PLZORT := a[4], EMPFDEMO->IBAN := a[5], EMPFDEMO->BIC := a[6], EMPFDEMO->BLZ := a[7], "
         "EMPFDEMO->BANKKONTO := a[8], EMPFDEMO->BANKNAME := a[9], EMPFDEMO->SOLL := a[10], EMPFDEMO->INHABER := a[2], "
         "EMPFDEMO->(DBUNLOCK())}), nil), closedbf('EMPFDEMO')");
  liste("FI SONSZ OP", "Offene Posten", "",
        {{"Nummer", "RECH->NUMMER", 15}, {"Datum", "RECH->DATUM", 8}, {"Betrag", "TRANSFORM(RECH->BETRAG, '@E 99999999999.99')", 14}}, "",
        {}, "ART = cRechArt .AND. KONTONR = PADR(SONSZ->SOLL, 7) .AND. FART = cRechFart");
  maskenSchliessen();
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxZahllaufDemo) {
  qx::fibu::definition::QxZahllaufDemo();
  return qx::lang::Value();
}
QX_FUNCTION(QxSonstZahlDemo) {
  qx::fibu::definition::QxSonstZahlDemo();
  return qx::lang::Value();
}
