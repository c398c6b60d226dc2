// The demo company's classic masks of the account maintenance: the entry
// masks of debtors, creditors, general-ledger accounts and rebate lines,
// the account searches, the pick lists of their F7 fields and of the
// accounting's lookups (payment codes, layouts, tax keys, assignments,
// cost units of a booking, associations, currencies; the cost-unit list
// "FI DEF KR" is the code table's own), the rebate list and the message
// of a refused number.  Run by the demo generator (QxKontenDemo()) with the
// mask tables' catalogue read; every mask is written afresh.
#include <string>
#include <vector>

#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::definition {
namespace {

// A wide entry mask (columns 2 to 78): one text per field at column 1, the
// fields at column 22, Speichern (-9) and Abbruch (27) below.
void breit(const std::string& name, const std::string& titel, const std::vector<std::pair<std::string, E>>& f) {
  const int hoehe = static_cast<int>(f.size()) + 4;
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T>", 0, 2, 2, pos3(2 + hoehe), " 78", 0}};
  std::vector<E> fe;
  int i = 1;
  for (const auto& [text, e] : f) {
    s.push_back({"T", pos3(i), "'" + text + "'", 20, e.x, 1, "", "", 0});
    fe.push_back(e);
    ++i;
  }
  s.push_back({"M", "  1", "'Speichern'", 10, hoehe - 2, 5, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, hoehe - 2, 20, "=27", "=27", 0});
  maske("E", name, s);
  felder(name, fe);
}

void kontoMaske(const char* name, const char* titel, const std::string& a) {
  // The field names must outlive the records written, so they are kept here.
  static std::vector<std::string> namen;
  auto n = [&](const std::string& s) { return namen.emplace_back(s).c_str(); };
  namen.clear();
  namen.reserve(32);
  const std::string kto = a + "KTO->", adr = a + "ADR->", bank = a + "BANK->";
  const char* zk = a == "D" ? "Verw_DebZk()" : "Verw_KrediZk()";
  const char* konso = a == "D" ? "Verw_NRKonsoNr('D')" : "Verw_NRKonsoNr('K')";
  breit(name, titel,
        {{"Kontonummer", {"  1", "cKontoNr", 7, 1, 22, ""}},
         {"Bezeichnung", {"  2", n(kto + "KONTOBEZ"), 40, 2, 22, ""}},
         {"Suchkode", {"  3", n(kto + "SUCHKODE"), 15, 3, 22, "@!"}},
         {"Firma", {"  4", n(adr + "FIRMA"), 40, 4, 22, ""}},
         {"Name", {"  5", n(adr + "NAME1"), 40, 5, 22, ""}},
         {"Strasse", {"  6", n(adr + "STR"), 40, 6, 22, ""}},
         {"Land", {"  7", n(adr + "LKZ"), 3, 7, 22, "@!"}},
         {"PLZ", {"  8", n(adr + "PLZ"), 10, 8, 22, ""}},
         {"Ort", {"  9", n(adr + "ORT"), 40, 9, 22, ""}},
         {"Telefon", {" 10", n(adr + "TELEFONNR"), 25, 10, 22, ""}},
         {"Zahlungskode (F7)", {" 11", n(kto + "ZKODE"), 3, 11, 22, "@!", zk}},
         {"Konsolidierung (F7)", {" 12", n(kto + "KONSONR"), 10, 12, 22, "@!", konso}},
         {"W\x84hrung", {" 13", n(kto + "FW_KODE"), 3, 13, 22, "@!"}},
         {"IBAN", {" 14", n(bank + "IBAN"), 34, 14, 22, "@!"}},
         {"BIC", {" 15", n(bank + "BIC"), 11, 15, 22, "@!"}},
         // the VAT identification number the EC sales list reports
         {"USt-IdNr.", {" 16", n(adr + "ID_NR"), 14, 16, 22, "@!"}}});
}

void meldungMaske(const std::string& name, const std::string& text) {
  maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 70", 0},
                    {"T", "  1", "'" + text + "'", 50, 1, 4, "", "", 0},
                    {"P", "  1", "'Ok'", 6, 3, 26, "O", "", 1}});
}

}  // namespace

void QxKontenDemo() {
  maskenOeffnen();
  kontoMaske("FI VERW DEBI", "Debitor", "D");
  kontoMaske("FI VERW KREDI", "Kreditor", "K");
  breit("FI VERW SACH", "Sachkonto",
        {{"Kontonummer", {"  1", "cKontoNr", 7, 1, 22, "", "Verw_NKtonr()"}},
         {"Bezeichnung", {"  2", "SKTO->KONTOBEZ", 40, 2, 22, ""}},
         {"Suchkode", {"  3", "SKTO->SUCHKODE", 15, 3, 22, "@!"}},
         {"Bilanz/GuV (B/G)", {"  4", "SKTO->B_G", 1, 4, 22, "@!"}},
         {"Steuerart (M/V)", {"  5", "SKTO->STEUERART", 1, 5, 22, "@!"}},
         {"Steuerschl\x81ssel (F7)", {"  6", "SKTO->STEUER", 3, 6, 22, "@!", "Verw_SachSteuer()"}},
         {"UVA-Position (F7)", {"  7", "SKTO->UVA_POS", 2, 7, 22, "", "Verw_SachUVA()"}},
         {"Zuordnung (F7)", {"  8", "SKTO->ZUORDNUNG", 1, 8, 22, "@!", "Verw_SachZuord()"}},
         {"Kostenstellen (J/N)", {"  9", "SKTO->KST_JN", 1, 9, 22, "@!"}},
         {"Saldovortrag (J/N)", {" 10", "SKTO->SVORTRAG", 1, 10, 22, "@!"}},
         {"BWA-Gruppe (F7)", {" 11", "SKTO->BWA_GRUPPE", 7, 11, 22, "@!", "BWAGruppe('SKTO->BWA_GRUPPE')"}},
         {"W\x84hrung", {" 12", "SKTO->FW_KODE", 3, 12, 22, "@!"}},
         {"Quarn-Konto", {" 13", "SKTO->QUARNKTO", 8, 13, 22, "", "QxVerw_SachNachQuarn()"}},
         {"Quarn-Lohnart", {" 14", "SKTO->QUARNLART", 4, 14, 22, "", "QxVerw_SachNachQuarnLArt()"}},
         {"IBAN", {" 15", "BANK->IBAN", 34, 15, 22, "@!"}},
         {"BIC", {" 16", "BANK->BIC", 11, 16, 22, "@!"}}});
  eingabe("FI DEB RAB", "Rabatt",
          {{"Rabattkonto", {"  1", "RAB->RAB_KTONR", 7, 1, 22, ""}},
           {"Rabatt %", {"  2", "RAB->RAB_PROZ", 6, 2, 22, "999.99", "", 2}}});
  eingabe("FI KTO SUCHE", "Suchen",
          {{"Kontonummer", {"  1", "cSuchKontoNr", 7, 1, 22, "", "Suche_KTOFeld(1, cSuchKontoNr)"}},
           {"Suchkode", {"  2", "cSuchKurzBez", 15, 2, 22, "@!", "Suche_KTOFeld(2, cSuchKurzBez)"}}},
          false, "Suchen");
  eingabe("FI KTO FREITEXT", "Freitextsuche", {{"Suchtext", {"  1", "cFreiTextSuche", 40, 1, 22, ""}}}, false,
          "Suchen");
  eingabe("FI AFA SUCHE", "Anlage suchen",
          {{"Inventarnummer", {"  1", "cSucheINR", 15, 1, 22, "@!", "Suche_AFAFeld(1, cSucheINR)"}},
           {"Freitext", {"  2", "cXAfa", 40, 2, 22, "", "Suche_AFAFeld(2, cXAfa)"}}},
          false, "Suchen");
  liste("FI DEB RAB", "Rabatte", "", {{"Rabattkonto", "RAB->RAB_KTONR", 11}, {"Rabatt %", "TRANSFORM(RAB->RAB_PROZ, '@E 999.99')", 8}},
        "DEF_RAB", {}, "KONTONR = cKontoNr");
  liste("FI VERW DEB ZK", "Zahlungskonditionen", "ZK",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 4}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "");
  liste("FI VERW BZ", "Bilanz-/GuV-Gliederungen", "",
        {{"Gliederung", "LEFT(INFO->KEY1, 10)", 10}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "", {},
        "ART = \"BZ\" .AND. LEFT(KEY1, 1) == cB_G");
  liste("FI VERW SACH ST", "Steuerschl\x81ssel", "ST",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 4}, {"Art", "LEFT(INFO->KEY2, 1)", 3},
         {"Bezeichnung", "LEFT(INFO->TEXT2, 36)", 36}}, "");
  liste("FI VERW SACH ZU", "Zuordnungen", "BX",
        {{"Kode", "LEFT(INFO->KEY1, 2)", 4}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "");
  liste("FI BUCH KR", "Kostentr\x84ger", "KR",
        {{"Kostentr\x84ger", "LEFT(INFO->KEY1, 10)", 12}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "");
  liste("FI VERBAND", "Verb\x84nde", "BA",
        {{"Buchungsart", "LEFT(INFO->KEY1, 8)", 11}, {"Verrechnungskonto", "LEFT(INFO->TEXT4, 8)", 17},
         {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "");
  liste("FI VERW FW", "Fremdw\x84hrungen", "FW",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 4}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "");
  // The business-evaluation groups (code kind "$0"): kept in their list,
  // taken with Enter from an account's group field (F7); the accounts of a
  // group, marked with "*", joined or left with Enter.
  liste("FI VERW BWA", "BWA-Gruppen", "$0",
        {{"Gruppe", "LEFT(INFO->KEY1, 15)", 15}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "BWAGruppeGet",
        {{"Konten", "=-7", -7}}, {}, true);
  eingabe("FI VERW BWA", "BWA-Gruppe",
          {{"Gruppe", {"  1", "INFO->KEY1", 15, 1, 22, "@!"}}, {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}}});
  liste("FI VERW BWA KTO", "Konten der BWA-Gruppe", "",
        {{"*", "IF(TRIM(KTO->BWA_GRUPPE) == TRIM(LEFT(cSicKey, 7)), '*', ' ')", 1},
         {"Konto", "KTO->KONTONR", 7}, {"Bezeichnung", "LEFT(KTO->KONTOBEZ, 40)", 40}},
        "BWAGruppeGet", {{"Umschalten", "=13", 9}}, "ART = \"S\"");
  meldungMaske("FI KTO EXIST", "Kontonummer fehlt oder ist schon vergeben !");
  maskenSchliessen();
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxKontenDemo) {
  qx::fibu::definition::QxKontenDemo();
  return qx::lang::Value(true);
}
