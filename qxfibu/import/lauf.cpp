// QxVerarbeitungExcel (menu W/5) and its import run.  The menu function
// reads the import settings QXEXCELIMPORT.INI and the clerk's last choices
// (QXVERARBEITUNG.DBI), creates the work table ZWIEXC and shows the main
// form until the clerk leaves it.  BuchExc_Import, called from that form,
// turns the source file into the source table EXCELIMPORT.DBF of the temp
// folder (a text file through Asci2DBF, a workbook through the spreadsheet
// bridge's EXPORT), loads one ZWIEXC row per source record through the
// schema's column names, runs the schema's SATZ-NEU command on each row,
// then the account re-mapping and the checks.
//
// Numbers of a source column are read the German way (a decimal comma,
// points grouping the thousands), so "12,50" is 12.50 and not 12.  The
// settings file is written beside and moved over the old one.  A UTF-8 text
// file (byte-order mark) is read as the code page 850 the tables hold.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/dateien.h"
#include "qxfibu/common/excel.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/import.h"
#include "qxfibu/import/buchimport.h"
#include "qxfibu/import/import_intern.h"

namespace qx::fibu::imp {

using lang::Value;

namespace {

constexpr const char* kDbi = "QXVERARBEITUNG.DBI";
constexpr const char* kImportIni = "QXEXCELIMPORT.INI";
const std::string kRegisterVorgabe = "Tabelle1    ";

void meldung(const std::string& text) { lang::callFunction("meldung", {Value(text)}); }

std::string upper(std::string_view s) { return satz::upper(s); }

Value zehnPaare() {
  Value a = Value::newArray();
  for (int i = 0; i < 10; ++i) a.arr().items.push_back(Value::array({Value(""), Value(" ")}));
  return a;
}

}  // namespace

// The settings file written beside the old one and moved over it, so a
// run killed while writing leaves the old settings whole.
void einstellungenSchreiben(const Value& ini) {
  const std::string ziel = QxGetDir(kDbi);
  const std::string neben = ziel + ".NEU";
  INIWrite(ini, neben);
  std::error_code ec;
  if (Qxfile(neben) && !os::replaceFile(neben, ziel, ec)) QxMsgBox("Datei " + os::shownPath(ziel) + " kann nicht geschrieben werden !");
}

Value einstellungen() {
  if (lang::variableExists("aINI") && varWert("aINI").isArray()) return varWert("aINI");
  const Value ini = INIRead(kDbi);
  return ini.isArray() ? ini : Value::newArray();
}

Fortschritt::Fortschritt(const std::string& text) {
  p_ = QxProgressMini(1, text);
  if (auto f = progressOf(p_)) {
    std::lock_guard lk(f->mutex());
    f->cTextGross = Value("Schnittstelle Excel");
    f->cTextMittel = Value(text);
    f->cVersion = Value("2015.1");
  }
  if (lang::variableExists("oProgress")) varSetzen("oProgress", p_);
}
void Fortschritt::phase(double max, const std::string& text) {
  if (auto f = progressOf(p_)) f->wechsel(Value(max), Value(text), false, Value());
}
void Fortschritt::schritt() {
  if (auto f = progressOf(p_)) f->weiter();
}
void Fortschritt::ende() {
  if (auto f = progressOf(p_)) f->ende();
  p_ = Value();
}
Fortschritt::~Fortschritt() {
  try {
    ende();
  } catch (...) {
  }
}

namespace {

// What stands in the text for a value too long for a column of the source
// table: the mark, the line and the value's length.
constexpr std::string_view kUeberlang = "\x01UEBERLANG:";

// Every value of a ";"-separated line longer than kFeldMax replaced by its
// mark (values split as the conversion splits them); true when one was.
bool ueberlangeErsetzen(std::string& text) {
  std::string aus;
  bool ersetzt = false;
  std::size_t zeile = 0;
  for (std::size_t a = 0; a <= text.size();) {
    std::size_t e = text.find("\r\n", a);
    if (e == std::string::npos) e = text.size();
    ++zeile;
    std::string_view rest(text.data() + a, e - a);
    while (true) {
      std::size_t start = 0;
      if (!rest.empty() && rest[0] == '"') {
        const std::size_t q = rest.find('"', 1);
        start = q == std::string_view::npos ? 0 : q;
      }
      const std::size_t p = rest.find(';', start);
      const std::string_view wert = rest.substr(0, p);
      if (wert.size() > kFeldMax) {
        aus.append(kUeberlang).append(std::to_string(zeile)).append(":").append(std::to_string(wert.size()));
        ersetzt = true;
      } else {
        aus.append(wert);
      }
      if (p == std::string_view::npos) break;
      aus += ';';
      rest.remove_prefix(p + 1);
    }
    if (e == text.size()) break;
    aus += "\r\n";
    a = e + 2;
  }
  if (ersetzt) text = std::move(aus);
  return ersetzt;
}

}  // namespace

std::string textQuelle(const std::string& datei, const std::string& kopie, bool ueberlangMarkieren) {
  std::string text;
  if (!ReadWholeFile(QxGetDir(datei), text)) return datei;
  if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) {
    if (!ueberlangMarkieren || !ueberlangeErsetzen(text)) return datei;
    strfile(text, kopie, false);
    return kopie;
  }
  std::string aus;
  for (std::size_t i = 3; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = c;
    std::size_t n = 1;
    if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F), n = 2;
    else if (c >= 0xE0 && c < 0xF0 && i + 2 < text.size())
      cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F), n = 3;
    else if (c >= 0xF0 && i + 3 < text.size()) cp = '?', n = 4;
    i += n;
    if (cp < 0x80) {
      aus += static_cast<char>(cp);
      continue;
    }
    // the Latin-1 letters by way of the Windows code page
    aus += cp <= 0xFF ? OEM2DOS(std::string(1, static_cast<char>(cp))) : std::string("?");
  }
  if (ueberlangMarkieren) ueberlangeErsetzen(aus);
  strfile(aus, kopie, false);
  return kopie;
}

std::vector<Zuordnung> spaltenZuordnen(table::WorkArea& quelle, table::WorkArea& zwi, const Value& felderIni,
                                       const Value& bez, Fortschritt* f) {
  std::vector<Zuordnung> zuordnung;
  const int spalten = quelle.fieldCount();
  const auto zwiFelder = zwi.structure();
  for (int i = 1; i <= spalten; ++i) {
    if (f) f->schritt();
    std::string name = textVon(INIFind(felderIni, Value("KOPF"), satz::zeroPadded(static_cast<std::uint64_t>(i), 3)));
    if (name.empty() && i <= static_cast<int>(zwiFelder.size())) name = zwiFelder[static_cast<std::size_t>(i - 1)].name;
    name = upper(textutil::trim(name));
    if (!bez.isArray()) continue;
    for (const Value& p : bez.arr().items) {
      if (!p.isArray() || p.arr().items.size() < 2 || textVon(p.arr().items[0]) != name) continue;
      const Value& nr = p.arr().items[1];
      const int feldNr = nr.isNumber() ? static_cast<int>(nr.asInt()) : 0;
      if (feldNr >= 1 && feldNr <= static_cast<int>(zwiFelder.size()))
        zuordnung.push_back({i, feldNr, zwiFelder[static_cast<std::size_t>(feldNr - 1)].type});
      break;
    }
  }
  return zuordnung;
}

void zeileLaden(table::WorkArea& quelle, table::WorkArea& zwi, const std::vector<Zuordnung>& zuordnung) {
  for (const Zuordnung& z : zuordnung) {
    const std::string w = textVon(quelle.get(z.spalte));
    if (w.rfind(kUeberlang, 0) == 0) {
      // a value too long for any column: the field stays empty, the row is
      // refused and names the file's line and the field
      const std::string_view rest = std::string_view(w).substr(kUeberlang.size());
      const std::size_t p = rest.find(':');
      const std::string name = textutil::trim(zwi.fields()[static_cast<std::size_t>(z.feld - 1)].name);
      if (zwi.fieldPos("FALSCH") && zwi.fieldPos("FEHLTEXT")) {
        zwi.put("FALSCH", Value("A"));
        zwi.put("FEHLTEXT", Value("Zeile " + std::string(rest.substr(0, p)) + ": Feld " + name + " zu lang (" +
                                  std::string(rest.substr(p == std::string_view::npos ? rest.size() : p + 1)) +
                                  " Zeichen)"));
      }
      continue;
    }
    if (z.typ == 'N') zahlSetzen(zwi, z.feld, importZahl(w));
    else zwi.put(z.feld, Value(w));
  }
}

void zahlSetzen(table::WorkArea& zwi, int feld, double wert) {
  if (feld < 1 || feld > zwi.fieldCount()) return;
  const table::FieldDef& f = zwi.fields()[static_cast<std::size_t>(feld - 1)];
  const double v = f.dec > 0 ? lang::roundHalfAway(wert, f.dec) : wert;
  if (lang::formatNumber(v, f.len, f.dec).find('*') == std::string::npos) {
    zwi.put(feld, Value(v));
    return;
  }
  zwi.put(feld, Value(0.0));
  zwi.put("FALSCH", Value("A"));
  zwi.put("FEHLTEXT", Value("Betrag zu gro\xe1 f\x81r das Feld " + textutil::trim(f.name)));
}

void zahlSetzen(table::WorkArea& zwi, const std::string& feld, double wert) {
  if (const int pos = zwi.fieldPos(feld)) zahlSetzen(zwi, pos, wert);
}

double importZahl(std::string_view text) {
  const std::optional<Value> z = deutscheZahl(text);
  return z && z->isNumber() ? z->asDouble() : 0.0;
}

// The forms leave their last key in the public n_lkey; one not made yet
// would be the form's own and gone when it returns.
void letzteTaste() {
  if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey", Value(0));
}

int QxVerarbeitungExcel() {
  letzteTaste();
  lang::PrivateScope scope;
  const Value importIni = INIRead(kImportIni);
  const Value ini = INIRead(kDbi);
  lang::declarePrivate("aImportINI", importIni);
  lang::declarePrivate("aINI", ini.isArray() ? ini : Value::newArray());
  auto text = [&](const char* sektion, const char* key) { return textVon(INIFind(ini, Value(sektion), key)); };
  lang::declarePrivate("cExcelDatei", Value(text("PARAMETER", "DIR")));
  lang::declarePrivate("cRegister", Value(text("PARAMETER", "REGISTER")));
  lang::declarePrivate("nKopfZeile", INIFindNum(ini, Value("PARAMETER"), "KOPF-ZEILE"));
  lang::declarePrivate("cArt", Value(text("PARAMETER", "STAMM-ART")));
  lang::declarePrivate("cLohnSoll", Value(text("LOHN", "SOLL")));
  lang::declarePrivate("cLohnKonto", Value(text("LOHN", "LOHNKONTO")));
  const Value umdef = INIFind(ini, Value("LOHN"), "UMDEF");
  lang::declarePrivate("aUmdef", umdef.isArray() ? umdef : zehnPaare());
  lang::declarePrivate("cBelegnr", Value(text("LOHN", "BELEGNR")));
  if (textVar("cLohnKonto").empty()) varSetzen("cLohnKonto", Value(" "));
  if (textVar("cRegister").empty()) varSetzen("cRegister", Value(kRegisterVorgabe));
  std::string zw = "QXZWISP";
  lang::declarePrivate("cZWDatei", Value(zw));
  if (CreateDBFTemp(zw, std::string("ZWIEXC"), INIFind(importIni, Value("BUCH"), "DBF")) != 0) return 1;
  varSetzen("cZWDatei", Value(zw));
  for (;;) {
    varSetzen("n_lkey", Value(0LL));
    lang::callFunction("QXPROJEKT", {Value("QxFib_VerarbeitungExcelBuch.MSK")});
    table::WorkArea* z = table::areaByAlias("ZWIEXC");
    if (lkey() == 27 || !z || z->lastRec() == 0 || lkey() == -9) break;
  }
  closedbf("ZWIEXC");
  return 0;
}

namespace {

// On the database server, before the checks: the accounts the rows name
// as debit and credit (as the checks write them, in capitals) named to the
// chart together, so that they come a few dozen a round trip instead of a
// seek each (the connection sends up to kKontenJeFahrt named reads in one
// trip); the chart's order and
// record stay as they were.  (At most kKontenAufEinmal accounts: a file
// naming more seeks the rest one by one.)
constexpr std::size_t kKontenAufEinmal = 4000, kKontenJeFahrt = 64;
void kontenVorauslesen(table::WorkArea& z, table::WorkArea& kto) {
  server::SeekHints* h = server::seekHints(kto.server());
  if (!h) return;
  const std::uint32_t satzNr = z.recno();
  const int soll = z.fieldPos("SOLL"), haben = z.fieldPos("HABEN");
  std::set<std::string> genannt;
  std::vector<Value> keys;
  for (z.goTop(); !z.eof() && keys.size() < kKontenAufEinmal; z.skip())
    for (const int f : {soll, haben}) {
      if (f <= 0) continue;
      const std::string roh = textVon(z.get(f)), k = pad(satz::upper(textutil::trim(roh)), roh.size());
      if (!textutil::trim(k).empty() && genannt.insert(k).second) keys.emplace_back(k);
    }
  z.goTo(satzNr);
  if (keys.empty()) return;
  const std::uint32_t ktoSatz = kto.recno();
  const int ktoOrder = kto.setOrder(1);
  for (std::size_t i = 0; i < keys.size(); i += kKontenJeFahrt) {
    const std::size_t bis = std::min(keys.size(), i + kKontenJeFahrt);
    h->willSeek(kto.orderName(1), std::vector<Value>(keys.begin() + static_cast<std::ptrdiff_t>(i),
                                                      keys.begin() + static_cast<std::ptrdiff_t>(bis)));
    // (a key a read before holds already is not sent again: the first seek
    // of one not held sends them all, the others find theirs kept)
    for (std::size_t j = i; j < bis; ++j) kto.seek(keys[j]);
  }
  kto.setOrder(ktoOrder);
  kto.goTo(ktoSatz);
}

}  // namespace

int BuchExc_Import() {
  letzteTaste();
  lang::PrivateScope scope;
  lang::declarePrivate("cSchema", Value(std::string(40, ' ')));
  Value schemata = Value::array({Value::array({Value("Standard"), Value("")})});
  const Value zusatz = INIFindArray(varWert("aImportINI"), Value("PARAMETER"), "ZUSATZ");
  if (zusatz.isArray())
    for (const Value& e : zusatz.arr().items) schemata.arr().items.push_back(e);
  lang::declarePrivate("aSchemata", schemata);
  lang::declarePrivate("oProgress", Value());
  lang::declarePrivate("aFelderINI", Value::newArray());
  // the fields of the form are edited in their width
  if (textVar("cExcelDatei").size() < 80) varSetzen("cExcelDatei", Value(pad(textVar("cExcelDatei"), 80)));
  if (textVar("cRegister").size() < 40) varSetzen("cRegister", Value(pad(textVar("cRegister"), 40)));

  varSetzen("n_lkey", Value(0LL));
  lang::callFunction("QXPROJEKT", {Value("QxFib_VerarbeitungExcelImport.MSK")});
  if (lkey() == 27) return 0;
  varSetzen("cSchema", Value(textutil::trim(textVar("cSchema"))));
  varSetzen("cRegister", Value(textutil::rtrim(textVar("cRegister"))));
  return importAusfuehren();
}

int importAusfuehren() {
  const std::string temp = satz::publicText("cQXTemp");
  const std::string script = temp + "EXCELIMPORT.SCR";
  const std::string ziel = temp + "EXCELIMPORT";
  const Value bez = INIFind(varWert("aImportINI"), Value("BUCH"), "BEZ");
  Fortschritt fortschritt("Import Buchungen");
  Value ini = varWert("aINI");
  if (!ini.isArray()) ini = Value::newArray();
  ini = INISet(ini, Value("PARAMETER"), "DIR", Value(textVar("cExcelDatei")));
  ini = INISet(ini, Value("PARAMETER"), "REGISTER", Value(textVar("cRegister")));
  ini = INISet(ini, Value("PARAMETER"), "KOPF-ZEILE", varWert("nKopfZeile"));
  ini = INISet(ini, Value("LOHN"), "SOLL", Value(textVar("cLohnSoll")));
  ini = INISet(ini, Value("LOHN"), "LOHNKONTO", Value(textVar("cLohnKonto")));
  ini = INISet(ini, Value("LOHN"), "UMDEF", varWert("aUmdef"));
  varSetzen("aINI", ini);
  einstellungenSchreiben(ini);

  const std::string datei = os::systemPathText(textutil::rtrim(textVar("cExcelDatei")));
  if (datei.empty() || !Qxfile(DOS2OEM(datei))) {
    fortschritt.ende();
    QxMsgBox(dateiNichtVorhanden(datei));
    return 0;
  }
  varSetzen("cExcelDatei", Value(datei));
  QxFileDelete(ziel + ".DBF");
  const std::string gross = upper(datei);
  const std::string endung = gross.size() >= 4 ? gross.substr(gross.size() - 4) : gross;
  const bool text = std::string(".ASC.TXT.CRV.CSV").find(endung) != std::string::npos && endung.size() == 4 &&
                    endung[0] == '.';
  std::string tabelle = ziel;
  if (text) {
    if (textutil::trim(textVar("cRegister")) == "Tabelle1") varSetzen("cRegister", Value(""));
    if (!textVar("cSchema").empty()) varSetzen("cRegister", Value(textVar("cSchema")));
    if (gross.find("_OP") != std::string::npos) {
      std::string stamm = gross;
      stamm.replace(stamm.find("_OP"), 3, "_STAMM");
      if (lang::isFunction("BuchExc_Stamm"))
        lang::callFunction("BuchExc_Stamm", {Value(stamm), Value(ziel + "_STAMM"), Value("")});
    }
    fortschritt.phase(1, "DBF erstellen");
    const std::string schema = textutil::trim(textVar("cRegister"));
    // A file of ";"-separated values (no fixed columns in the schema) has
    // every value too long for a column marked, so its row is refused.
    const bool getrennt = schema.empty() || !INIFind(INIRead(schema), Value("PARAMETER"), "STRUKTUR").isArray();
    tabelle = Asci2DBF(ziel, textQuelle(datei, temp + "EXCELIMPORT_UTF8.TXT", getrennt), ";", true, schema);
    fortschritt.schritt();
    varSetzen("aFelderINI", INIRead(schema.empty() ? ziel + ".DBI" : schema));
  } else {
    std::string s = "VISIBLE OFF\r\n";
    s += "USE " + DOS2OEM(textutil::trim(datei)) + "\r\n";
    s += "EXPORT " + DOS2OEM(textutil::trim(textVar("cRegister"))) + " " + textutil::trim(ziel) + " 20\r\n";
    s += "METHODE {\"QUIT\"}\r\n";
    strfile(s, script, false);
    fortschritt.phase(1, "Excelimport");
    const ExcelBrueckenLauf lauf = excelBruecke(script, true, [](const std::string& m) { QxMsgBox(m); });
    if (!lauf.gestartet) {
      meldung("FEHLER: Datei " + os::shownPath(satz::publicText("cQXLaufwerk") + "\\QXFIBU\\QXEXCEL\\QXEXCEL.EXE") + " existiert nicht !");
      return 0;
    }
    fortschritt.schritt();
    varSetzen("aFelderINI", Qxfile(ziel + ".DBI") ? INIRead(ziel + ".DBI") : Value::newArray());
  }
  const Value felderIni = varWert("aFelderINI");
  const std::string dbf = upper(tabelle).find(".DBF") == std::string::npos ? tabelle + ".DBF" : tabelle;
  if (!Qxfile(dbf) || !felderIni.isArray() || felderIni.arr().items.empty() ||
      (gross.find(".XLS") != std::string::npos && !Qxfile(ziel + ".DBI"))) {
    meldung("FEHLER: Kein Import. Datei oder Register-Name falsch");
    return 0;
  }

  table::WorkArea* zwi = table::areaByAlias("ZWIEXC");
  if (!zwi) return 0;
  table::selectArea("ZWIEXC");
  zwi->orderListClear();
  zwi->zap();
  table::WorkArea* quelle = table::useArea(true, "", dbf, "import", false, false);
  if (!quelle) {
    meldung("FEHLER: Kein Import. Datei oder Register-Name falsch");
    return 0;
  }
  fortschritt.phase(quelle->fieldCount(), "Felder laden");
  const std::vector<Zuordnung> zuordnung = spaltenZuordnen(*quelle, *zwi, felderIni, bez, &fortschritt);
  fortschritt.phase(static_cast<double>(quelle->lastRec()), "Daten importieren");
  quelle->goTop();
  while (!quelle->eof()) {
    fortschritt.schritt();
    table::selectArea("ZWIEXC");
    satzadd();
    zeileLaden(*quelle, *zwi, zuordnung);
    // the schema's command for the new row, ZWIEXC on it, import on its source
    INIFind(felderIni, Value("BEFEHLE"), "SATZ-NEU");
    table::selectArea("import");
    quelle->skip();
  }
  zwi->unlock();
  closedbf("IMPORT");
  // (a new item a killed clerk left without its line is taken back first)
  importZeilenNachholen();
  table::selectArea("ZWIEXC");
  {
    // On the database server the checks read in one read snapshot: the
    // accounts, codes and items the rows name are read once for all rows,
    // not again at each look (the work table they mark is the folder's).
    std::optional<server::Snapshot> lesen;
    if (table::WorkArea* kto = table::areaByAlias("KTO"); kto && kto->server()) {
      lesen.emplace();
      kontenVorauslesen(*zwi, *kto);
    }
    lang::callFunction("BuchExc_KontenUmsetzen");
    if (lang::isFunction("BuchExc_SplittPruef")) lang::callFunction("BuchExc_SplittPruef");
    if (lang::isFunction("BuchExc_Pruef")) lang::callFunction("BuchExc_Pruef");
  }
  table::selectArea("ZWIEXC");
  // order 1: the rows by state, each state in loading order (ten digits
  // for the record number, so a long file keeps its order)
  QxFileDelete(ziel + ".NTX");
  zwi->orderCreate(ziel + ".NTX", "FALSCH+str(recno(),10)", Value(), false);
  const std::size_t bs = ziel.rfind('\\');
  const std::string verz = bs == std::string::npos ? std::string() : ziel.substr(0, bs + 1);
  const std::string stamm = std::string("EXCELIMPORT").substr(0, 8);
  zwi->orderCreate(verz + stamm + "2.NTX", "soll", Value(), false);
  zwi->orderCreate(verz + stamm + "3.NTX", "haben", Value(), false);
  zwi->setOrder(1);
  fortschritt.ende();
  const std::string schema = textVar("cSchema");
  if (!schema.empty()) {
    for (const Value& e : varWert("aSchemata").arr().items) {
      if (!e.isArray() || e.arr().items.size() < 2 || textVon(e.arr().items[1]) != schema) continue;
      if (e.arr().items.size() > 2 && lang::isFunction("BuchExc_StammSchnittstelle"))
        lang::callFunction("BuchExc_StammSchnittstelle", {e.arr().items[2]});
      break;
    }
  }
  table::selectArea("ZWIEXC");
  zwi->goTop();
  return 7;
}

int BuchExc_DateiWahl() {
  if (lkey() != -6) return 0;
  const Value v = FileBrowser_Open(textVar("cExcelDatei"), "Excel-Datei", false);
  varSetzen("cExcelDatei", Value(textVon(v)));
  return 0;
}

int BuchExc_Erweitert() {
  letzteTaste();
  varSetzen("n_lkey", Value(0LL));
  lang::callFunction("QXEMASK", {Value("FI EXCEL ERW"), Value("/ESC=on /T<Excel-Daten erweitert/T>")});
  if (lkey() == 27) return 0;
  Value ini = varWert("aINI");
  if (!ini.isArray()) ini = Value::newArray();
  ini = INISet(ini, Value("LOHN"), "SOLL", Value(textVar("cLohnSoll")));
  ini = INISet(ini, Value("LOHN"), "LOHNKONTO", Value(textVar("cLohnKonto")));
  ini = INISet(ini, Value("LOHN"), "UMDEF", varWert("aUmdef"));
  ini = INISet(ini, Value("LOHN"), "BELEGNR", Value(textVar("cBelegnr")));
  varSetzen("aINI", ini);
  einstellungenSchreiben(ini);
  return 0;
}

}  // namespace qx::fibu::imp

namespace {
using qx::lang::Value;
namespace imp = qx::fibu::imp;
QX_FUNCTION(QxVerarbeitungExcel) { return Value(static_cast<long long>(imp::QxVerarbeitungExcel())); }
QX_FUNCTION(BuchExc_Import) { return Value(static_cast<long long>(imp::BuchExc_Import())); }
QX_FUNCTION(BuchExc_DateiWahl) { return Value(static_cast<long long>(imp::BuchExc_DateiWahl())); }
QX_FUNCTION(BuchExc_Erweitert) { return Value(static_cast<long long>(imp::BuchExc_Erweitert())); }
QX_FUNCTION(BuchExc_Aend) { return Value(); }
}  // namespace
