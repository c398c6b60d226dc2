// The demo's classic masks of the payment media: the reporting data of a
// foreign run ("FI KZ MELDEDAT", with the report masks "FI KZ MELDEDATT"
// of the V record and "FI KZ MELDEDATW" of the W record).  Run by the demo
// generator (QxZahlmedienDemo); every mask is written afresh.  Also the
// path mask of the payment file and the payment list's mask, and the
// federal state of the creditor bank's reports.
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::definition {

void QxZahlmedienDemo() {
  maskenOeffnen();
  eingabe("FI KZ MELDEDAT", "Meldedaten Auslandszahlung",
          {{"Zahlungsart", {"  1", "cZahlArt", 2, 1, 30, "99"}},
           {"Entgelt", {"  2", "cEntgeld", 2, 2, 30, "99"}},
           {"Meldeart (T/W/K)", {"  3", "cMeldeArt", 1, 3, 30, "!"}},
           {"Verwendungszweck 1", {"  4", "cVZweck1", 35, 4, 30, ""}},
           {"Verwendungszweck 2", {"  5", "cVZweck2", 35, 5, 30, ""}},
           {"Verwendungszweck 3", {"  6", "cVZweck3", 35, 6, 30, ""}},
           {"Verwendungszweck 4", {"  7", "cVZweck4", 35, 7, 30, ""}},
           {"Ausf\x81hrungsdatum (JJJJMMTT)", {"  8", "cAusDatum", 8, 8, 30, "99999999"}}});
  eingabe("FI KZ MELDEDATT", "Meldedaten Warenverkehr",
          {{"Warenbezeichnung", {"  1", "cT_WBezeich", 27, 1, 30, ""}},
           {"Kennnummer", {"  2", "cT_KNummer", 7, 2, 30, ""}},
           {"Verkauf (J/N)", {"  3", "cT_Verkauf_JN", 1, 3, 30, "!"}},
           {"Kennzeichnung Feld 9 (J/N)", {"  4", "cT_Kennzeich_JN", 1, 4, 30, "!"}},
           {"Kennzeichnung Feld 11 (J/N)", {"  5", "cT_UKennzeich_JN", 1, 5, 30, "!"}},
           {"F\x84llig (JJMM)", {"  6", "cT_FAELLIG_JJMM", 4, 6, 30, "9999"}},
           {"Kaufland", {"  7", "cT_Kaufland", 3, 7, 30, ""}},
           {"Kaufland ISO", {"  8", "cT_KauflandISO", 2, 8, 30, "!!"}},
           {"Kaufland Text", {"  9", "cT_Kauf_Text", 40, 9, 30, ""}}});
  eingabe("FI KZ MELDEDATW", "Meldedaten Dienstleistungen",
          {{"Belegart", {"  1", "cW_Belegart", 1, 1, 30, ""}},
           {"Kennzahl", {"  2", "cW_KennZahl", 3, 2, 30, ""}},
           {"Leistung", {"  3", "cW_Text1", 70, 3, 30, ""}},
           {"", {"  4", "cW_Text2", 70, 4, 30, ""}}});
  // the path of the payment file, kept per booking kind in INFO's F1 record
  eingabe("FI BANK DTA", "Datei f\x81r Datentr\x84ger", {{"Datei", {"  1", "INFO->TEXT1", 60, 1, 12, ""}}});
  // the payment list: sort (1 account, 2 search code, 3 invoice), selection,
  // currency; Drucken ends it with F10's code, Excel with F4's
  const std::vector<std::pair<std::string, E>> liste = {
      {"Sortierung (1 Konto, 2 Suchkode, 3 Rechnung)", {"  1", "nSort", 1, 1, 46, "9"}},
      {"Selektion", {"  2", "cSelection", 99, 2, 12, ""}},
      {"Fremdw\x84hrung", {"  3", "cFwKode", 3, 3, 46, "!!!"}}};
  std::vector<M> s = {{"I", "  1", "/T<Zahlungsliste/T>", 0, 4, 10, pos3(11), " 70", 0}};
  std::vector<E> fe;
  int i = 1;
  for (const auto& [text, e] : liste) {
    s.push_back({"T", pos3(i++), "'" + text + "'", static_cast<int>(text.size()) + 1, e.x, 1, "", "", 0});
    fe.push_back(e);
  }
  s.push_back({"M", "  1", "'Drucken'", 10, 5, 2, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Excel'", 8, 5, 14, "=-3", "=-3", 0});
  s.push_back({"M", "  3", "'Abbruch'", 10, 5, 24, "=27", "=27", 0});
  maske("E", "FI LISTE KZ", s);
  felder("FI LISTE KZ", fe);
  // the list of other payments: the sort alone (1 debit account, 2 search code, 3 invoice)
  const E sort = {"  1", "nSort", 1, 1, 46, "9"};
  maske("E", "FI LISTE SZ",
        {{"I", "  1", "/T<Sonstige Zahlungen/T>", 0, 4, 10, pos3(9), " 70", 0},
         {"T", "  1", "'Sortierung (1 Soll, 2 Suchkode, 3 Rechnung)'", 45, 1, 1, "", "", 0},
         {"M", "  1", "'Drucken'", 10, 3, 2, "=-9", "=-9", 0},
         {"M", "  2", "'Excel'", 8, 3, 14, "=-3", "=-3", 0},
         {"M", "  3", "'Abbruch'", 10, 3, 24, "=27", "=27", 0}});
  felder("FI LISTE SZ", {sort});
  maskenSchliessen();
  // the creditor bank 1200 (BK) reports foreign payments to the central
  // bank: its federal state (05, North Rhine-Westphalia) beside the company
  // number of its second companion
  befehl("IF(SELECT('INFO') == 0, opendbf('QXINFO'), nil), INFO->(DBSETORDER(1)), "
         "IF(INFO->(DBSEEK('BK' + PADR('1200', 15))) .AND. EMPTY(INFO->TEXT6), "
         "(INFO->(RLOCK()), INFO->TEXT6 := '05', INFO->(DBUNLOCK())), nil)");
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxZahlmedienDemo) {
  qx::fibu::definition::QxZahlmedienDemo();
  return qx::lang::Value();
}
