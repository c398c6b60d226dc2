// The demo's classic masks of the VAT advance return, written afresh into
// the mask tables by the demo generator (QxListeUVADemo): the selection mask
// "FI LISTE UVA" (period range, booked-only mark, the company chooser), the
// progress window's menu mask of the same name, and the settings mask
// "FI LISTE UVA EI" (tax office, company address, tax-number parts, both EU
// tables, the empty positions and the tax recomputation switch).

#include <cstdio>
#include <filesystem>

#include "basics/function/catalogue/qxopen.h"
#include "platform/lang/library_function.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/ust/elster.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

namespace {

using definition::E;
using definition::M;
using definition::pos3;

// The settings mask: labels left, fields beside them; the EU tables as
// rows of four cells.
void einstellungsMaske() {
  const std::string name = "FI LISTE UVA EI";
  std::vector<M> s = {{"I", "  1", "/T<Umsatzsteuer-Voranmeldung Einstellungen/T>", 0, 1, 1, " 27", " 88", 0}};
  std::vector<E> f;
  static std::vector<std::string> namen;  // the field records keep pointers
  namen.clear();
  namen.reserve(80);
  int t = 1, n = 1;
  auto text = [&](const std::string& x, int zeile, int spalte) {
    s.push_back({"T", pos3(t++), "'" + x + "'", static_cast<int>(x.size()) + 1, zeile, spalte, "", "", 0});
  };
  auto feld = [&](const std::string& var, int breite, int zeile, int spalte, const char* pict = "") {
    namen.push_back(var);
    f.push_back({nullptr, nullptr, breite, zeile, spalte, pict});
    ++n;
  };
  for (int i = 1; i <= 7; ++i) {
    text("Finanzamt " + std::to_string(i), i, 1);
    feld("aFinanzamt[" + std::to_string(i) + "]", 30, i, 14);
    text("Adresse " + std::to_string(i), i, 46);
    feld("aFirmaAdr[" + std::to_string(i) + "]", 30, i, 56);
  }
  text("Finanzamt-Nr", 8, 1);
  feld("cFinanzAmtNr", 4, 8, 14);
  text("Bezirk", 8, 20);
  feld("cBEZIRKNR", 4, 8, 27);
  text("Unter-Nr", 8, 32);
  feld("cUNTERNR", 4, 8, 41);
  text("Pruefziffer", 8, 47);
  feld("cPZIFFER", 1, 8, 59);
  text("EU-Erwerb: Text / Pos / Satz / Gegenpos", 9, 1);
  text("13b: Text / Pos / Satz / Gegenpos", 15, 1);
  for (int i = 1; i <= 5; ++i) {
    const std::string r = std::to_string(i);
    for (const auto& [tab, zeile] : {std::pair<std::string, int>{"aEUDaten", 9 + i}, {"aEUKrediDaten", 15 + i}}) {
      feld(tab + "[" + r + "][1]", 25, zeile, 1);
      feld(tab + "[" + r + "][2]", 2, zeile, 28, "99");
      feld(tab + "[" + r + "][3]", 5, zeile, 32, "99.99");
      feld(tab + "[" + r + "][4]", 2, zeile, 39, "99");
    }
  }
  text("Leere Positionen", 21, 1);
  feld("cLeereUVAPos", 30, 21, 20);
  text("Steuer neu (J/N)", 22, 1);
  feld("cSteuerNeu", 1, 22, 20, "@!");
  static std::vector<std::string> positionen;
  positionen.clear();
  for (int i = 1; i < n; ++i) positionen.push_back(pos3(i));
  for (std::size_t i = 0; i < f.size(); ++i) {
    f[i].pos = positionen[i].c_str();
    f[i].name = namen[i].c_str();
  }
  s.push_back({"M", "  1", "'Speichern'", 10, 24, 5, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, 24, 20, "=27", "=27", 0});
  definition::maske("E", name, s);
  definition::felder(name, f);
}

// The filing dialog: sender, tax number, certificate and PIN (a password
// field), the transfer kind and test mode, and the buttons of the check,
// the send, the tax-office lookup (F4) and the version list.
void elsterMasken() {
  const std::string name = "FI ELSTER";
  std::vector<M> s = {{"I", "  1", "/T<Daten\x81" "bertragung Online per Elster-TeleModul + Druck/T> Q=27 ", 0, 1, 1, " 24", " 90", 0}};
  const char* texte[] = {"Absender Name", "Strasse", "PLZ", "Ort", "Telefon", "E-Mail", "Finanzamt-Nr (F4)",
                         "Bezirk", "Unterscheidungsnr", "Pruefziffer", "Zertifikat (F7)", "PIN"};
  int t = 1;
  for (const char* x : texte) {
    s.push_back({"T", pos3(t), "'" + std::string(x) + "'", 20, t, 1, "", "", 0});
    ++t;
  }
  s.push_back({"T", pos3(t++), "ElsterDatenTransfer() + '  ' + ElsterTestModusText()", 40, 14, 1, "", "", 0});
  s.push_back({"M", "  1", "'Pruefen'", 10, 17, 1, "=-2", "ElsterCheck()", 0});
  s.push_back({"M", "  2", "'Senden'", 10, 17, 12, "=-3", "ElsterSendDruck()", 0});
  s.push_back({"M", "  3", "'Finanzamt'", 11, 17, 23, "=-4", "ElsterFinanzAmt()", 0});
  s.push_back({"M", "  4", "'Art'", 8, 17, 35, "=-5", "ElsterDauerFrist()", 0});
  s.push_back({"M", "  5", "'Testmodus'", 11, 17, 44, "=-7", "ElsterTestModus()", 0});
  s.push_back({"M", "  6", "'Version'", 9, 17, 56, "=-8", "ElsterVersion()", 0});
  s.push_back({"M", "  7", "'Speichern'", 10, 19, 1, "=-9", "=-9", 0});
  s.push_back({"M", "  8", "'Abbruch'", 10, 19, 12, "=27", "=27", 0});
  definition::maske("E", name, s);
  definition::felder(name, {{"  1", "cAbsenderName", 40, 1, 22, ""},
                            {"  2", "cAbsenderStr", 40, 2, 22, ""},
                            {"  3", "cAbsenderPLZ", 10, 3, 22, ""},
                            {"  4", "cAbsenderOrt", 40, 4, 22, ""},
                            {"  5", "cAbsenderTel", 25, 5, 22, ""},
                            {"  6", "cAbsenderEMAIL", 40, 6, 22, ""},
                            {"  7", "cFaNr", 4, 7, 22, "9999"},
                            {"  8", "cFaBezirksnummer", 4, 8, 22, "9999"},
                            {"  9", "cFaUnterschNr", 4, 9, 22, "9999"},
                            {" 10", "cFaPrueffziffer", 1, 10, 22, "9"},
                            {" 11", "cZertifikatPfad", 60, 11, 22, "@S60", "ElsterZertifikatWahl()"},
                            {" 12", "cPinEingabe", 20, 12, 22, "P()"},
                            {" 13", "nDauerFristJahr", 4, 15, 22, "9999"},
                            {" 14", "nDauerFristBetrag", 12, 15, 30, "999999999.99", "", 2}});
  definition::maske("M", "FI ELSTER",
                    {{"I", "  1", "''", 0, 6, 10, " 16", " 70", 0},
                     {"T", "  1", "'Art der Daten\x81" "bertragung'", 40, 1, 4, "", "", 0},
                     {"P", "  1", "'UVA-Daten'", 30, 3, 4, "1", "1", 1},
                     {"P", "  2", "'Dauerfristverl\x84ngerung'", 30, 4, 4, "2", "2", 1},
                     {"P", "  3", "'UVA-Testdaten'", 30, 5, 4, "3", "3", 1},
                     {"P", "  4", "'Dauerfrist-Testdaten'", 30, 6, 4, "4", "4", 1}});
  // The lookup lists page through KTO's records as row numbers.
  for (const auto& [liste, titel] : {std::pair<std::string, std::string>{"FI ELSTER", "Bundesland w\x84hlen"},
                                     {"FI ELSTER 2", "Finanzamt w\x84hlen"}}) {
    definition::maske("S", liste,
                      {{"I", "  1", "/T<" + titel + "/T> /K2 /F2 Q=13 Q=27", 0, 2, 10, "20", "70", 0},
                       {"T", "  1", "'Nr'", 0, 1, 0, "", "", 0},
                       {"T", "  2", "'Name'", 0, 1, 8, "", "", 0},
                       {"P", "  1", "IIF(KTO->(RECNO()) <= LEN(aFa), aFa[KTO->(RECNO())][1], '')", 6, 0, 0, "", "", 0},
                       {"P", "  2", "IIF(KTO->(RECNO()) <= LEN(aFa), aFa[KTO->(RECNO())][2], '')", 40, 0, 8, "", "", 0},
                       {"M", "  1", "'Uebernehmen'", 12, 16, 1, "=13", "=13", 0},
                       {"M", "  2", "'Abbrechen'", 10, 16, 15, "=27", "=27", 0}});
  }
}

// The EC sales list's masks: the period range, the entry of a header row,
// the print question and the transfer dialog (company block U, second
// address H, participant number, file name, certificate and PIN).
void zmMasken() {
  definition::eingabe("FI LISTE ZM", "Zusammenfassende Meldung (Werte ermitteln)",
                      {{"Periode von (JJJJ/MM)", E{"  1", "cVPeriode", 7, 1, 26, ""}},
                       {"Periode bis (JJJJ/MM)", E{"  2", "cBPeriode", 7, 2, 26, ""}}});
  definition::eingabe("FI LISTE ZM EIN", "Zusammenfassende Meldung: Zeile",
                      {{"Land", E{"  1", "ZMKOPF->LKZ", 3, 1, 22, "@!"}},
                       {"Ust.Id.Nummer", E{"  2", "ZMKOPF->ID_NR", 14, 2, 22, "@!"}},
                       {"Art (blank/D/S)", E{"  3", "ZMKOPF->HINWEIS", 1, 3, 22, "@!"}},
                       {"Betrag", E{"  4", "ZMKOPF->BETRAG", 14, 4, 22, "99999999999.99", "", 2}}});
  definition::maske("M", "FI DRUCK START",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"T", "  1", "'Drucken oder Designer ?'", 40, 1, 4, "", "", 0},
                     {"P", "  1", "'Drucken'", 10, 3, 4, "J", "J", 1},
                     {"P", "  2", "'Designer'", 10, 3, 18, "D", "D", 1},
                     {"P", "  3", "'Abbruch'", 10, 3, 32, "N", "N", 1}});
  std::vector<std::pair<std::string, E>> f;
  static const char* const kFelder[][2] = {
      {"Firma Name", "cUname"},   {"Rechtsform", "cUart"},  {"Strasse", "cUstrasse"},    {"Hausnummer", "cUhausnr"},
      {"PLZ", "cUplz"},           {"Ort", "cUort"},         {"Telefon", "cUtelefon"},    {"E-Mail", "cUemail"},
      {"2. Adresse Name", "cHname"}, {"Rechtsform", "cHart"}, {"Strasse", "cHstrasse"},  {"Hausnummer", "cHhausnr"},
      {"PLZ", "cHplz"},           {"Ort", "cHort"},         {"Telefon", "cHtelefon"},    {"E-Mail", "cHemail"},
      {"Teilnehmernummer", "cTeilnnum"}, {"Datei", "cXMLDatei"}, {"Zertifikat", "cZertifikatPfad"},
      {"Berichtigung (X)", "cBerichtigung"}};
  static std::vector<std::string> positionen;
  positionen.clear();
  for (int i = 1; i <= 21; ++i) positionen.push_back(pos3(i));
  int i = 0;
  for (const auto& k : kFelder) {
    f.push_back({k[0], E{positionen[i].c_str(), k[1], 40, i + 1, 22, "@S40"}});
    ++i;
  }
  f.push_back({"PIN", E{positionen[i].c_str(), "cPinEingabe", 20, i + 1, 22, "P()"}});
  definition::eingabe("FI LISTE XML", "ZM \x81" "bertragen", f);
}

// The shipped work tables of the EC sales list in the company folder.
void zmTabellen() {
  definition::befehl(
      "cZmDir := cQXLaufwerk + cQXVerzeichniss, "
      "IIF(FILE(cZmDir + 'QXZMPOS.DBF'), nil, DBCREATE(cZmDir + 'QXZMPOS.DBF', {{'FIRMANR','C',3,0},"
      "{'KONTONR','C',7,0},{'EUKZ','C',1,0},{'M01','N',15,2},{'M02','N',15,2},{'M03','N',15,2},{'M04','N',15,2},"
      "{'M05','N',15,2},{'M06','N',15,2},{'M07','N',15,2},{'M08','N',15,2},{'M09','N',15,2},{'M10','N',15,2},"
      "{'M11','N',15,2},{'M12','N',15,2},{'EULKZ','C',3,0},{'LKZ','C',3,0},{'ID_NR','C',14,0},"
      "{'KONTOBEZ','C',40,0}})), "
      "IIF(FILE(cZmDir + 'QXZMKOPF.DBF'), nil, DBCREATE(cZmDir + 'QXZMKOPF.DBF', {{'LKZ','C',3,0},"
      "{'ID_NR','C',14,0},{'HINWEIS','C',1,0},{'KONTOBEZ','C',40,0},{'JAHR','C',4,0},{'ZEITRAUM','C',12,0},"
      "{'BETRAG','N',15,2}}))");
  // The EU delivery key's kind of supply is a delivery ("L").
  definition::befehl(
      "IIF(SELECT('INFO') > 0 .AND. INFO->(DBSEEK('ST' + PADR('EG', 15))) .AND. SUBSTR(INFO->TEXT8, 3, 1) <> 'L', (INFO->(RLOCK()), "
      "INFO->TEXT8 := STUFF(PADR(INFO->TEXT8, 10), 3, 1, 'L'), INFO->(DBUNLOCK())), nil)");
}

// The test certificate of the filing dialog: a self-signed key pair in a
// PKCS#12 file below ELSTER\ZERTIFIKAT (its PIN is in the README).  Made
// once; an existing file is kept.
void testZertifikat() {
  const std::string ordner = elsterOrdner() + "ZERTIFIKAT";
  const os::MappedPath o = os::toNativePath(ordner);
  if (!o.ok()) return;
  std::error_code ec;
  os::makeDirectoriesNative(o.path, ec);
  const std::string datei = o.path + "/QXTEST.PFX";
  if (std::filesystem::exists(datei)) return;
  // Made by OpenSSL in the filing library's own library (eric/eric_xml.cpp).
  using Zertifikat = void (*)(const std::string&, const std::string&, const std::string&);
  if (auto machen = reinterpret_cast<Zertifikat>(lang::libraryFunction("QXERIC", "qx_eric_testzertifikat")))
    machen(datei, "123456", "QX Fibu Testzertifikat");
}

}  // namespace

void QxListeUVADemo() {
  definition::maskenOeffnen();
  definition::eingabe("FI LISTE UVA", "Umsatzsteuer-Voranmeldung",
                      {{"Perioden von (JJJJ/MM)", E{"  1", "cVPeriode", 7, 1, 26, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  2", "cBPeriode", 7, 2, 26, ""}},
                       {"Nur bebuchte (J/N)", E{"  3", "cBeBucht", 1, 3, 26, "@!"}}});
  definition::maske("M", "FI LISTE UVA",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  firmenKnopf("FI LISTE UVA", 5);
  einstellungsMaske();
  elsterMasken();
  zmMasken();
  definition::maskenSchliessen();
  zmTabellen();
  testZertifikat();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxListeUVADemo) {
  qx::fibu::listen::QxListeUVADemo();
  return qx::lang::Value(true);
}
