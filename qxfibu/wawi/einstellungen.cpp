// The transfer's settings per company: QxVerarbeitungSchnittstelleQx.DBI in
// the company folder, sections DEBITOR and KREDITOR.  The run reads them
// into its variables at every start (einstellungenLesen); the dialogue
// SCHN_EinSt, called from the run's entry mask, shows where the merchandise
// tables were found, edits the same variables in the mask "FI SCHN EINST",
// checks the four selection expressions and writes the file.
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;

namespace {

constexpr const char* kDbi = "QxVerarbeitungSchnittstelleQx.DBI";

struct Einstellung {
  const char* abschnitt;
  const char* key;
  const char* var;
};
// In the order the dialogue writes them.
constexpr Einstellung kEinstellungen[] = {
    {"DEBITOR", "SELEKTION", "cSelektionDebitor"},       {"KREDITOR", "SELEKTION", "cSelektionKreditor"},
    {"DEBITOR", "RG-SELEKTION", "cSelektionDebitorRG"},  {"KREDITOR", "RG-SELEKTION", "cSelektionKreditorRG"},
    {"KREDITOR", "KOMPLETT", "cKrediKomplett"},          {"DEBITOR", "KOMPLETT", "cDebiKomplett"},
    {"KREDITOR", "BUCHEINZEL", "cKrediBEinzel"},         {"DEBITOR", "BUCHEINZEL", "cDebiBEinzel"},
    {"DEBITOR", "OP-FIBU", "cDebiOPausFibu"},            {"DEBITOR", "LEERE-ST_SCHL", "cDebiLeereST_SCHL"},
    {"KREDITOR", "LEERE-ST_SCHL", "cKrediLeereST_SCHL"}, {"DEBITOR", "ALTE-UEBERNAHME", "cDebiSchnellUebernahme"},
    {"DEBITOR", "KST", "cDebiKoStelle"},                 {"DEBITOR", "KONTO-VNR", "cDebiKtoVnr"},
};

std::string dbiPfad() { return firmaVerzeichnis() + kDbi; }

void maske(const std::string& name, const std::string& para) {
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value(name), Value(para)});
}

// The path a table opens under (empty on failure) and its index count.
void tabelleZeigen(const char* name, const char* pfadVar, const char* anzVar) {
  std::string pfad;
  {
    table::KeepArea keep;
    pfad = opendbf(name, "SCHNTEST", "SCHNTEST", false);
    if (table::areaByAlias("SCHNTEST")) closedbf("SCHNTEST");
  }
  if (pfadVar) lang::declarePrivate(pfadVar, Value(pfad));
  lang::declarePrivate(anzVar, Value(static_cast<long long>(QxArrayIndex(name).arr().items.size())));
}

// One side's pair of selections checked with the side's tables open as the
// run opens them: false when either expression gives a number or a text.
bool pruefen(const char* kunde, const char* rech, const char* selKunde, const char* selRech) {
  const std::string k = varText(selKunde), r = varText(selRech);
  if (leer(k) && leer(r)) return true;
  table::KeepArea keep;
  opendbf(kunde, "KUNDE", "KUNDE", false);
  opendbf(rech, "DRECH", "DRECH", false);
  bool gut = true;
  if (table::selectArea("DRECH")) gut = SCHN_MacroCheck(r) != 1;
  if (table::selectArea("KUNDE")) gut = SCHN_MacroCheck(k) != 1 && gut;
  for (const char* a : {"KUNDE", "DRECH"})
    if (table::areaByAlias(a)) closedbf(a);
  return gut;
}

}  // namespace

void einstellungenLesen() {
  const Value ini = INIRead(dbiPfad());
  lang::declarePrivate("aINIEigenschaften", ini);
  // read in the order of the file's description: the debtor side first
  for (const char* abschnitt : {"DEBITOR", "KREDITOR"})
    for (const Einstellung& e : kEinstellungen) {
      if (std::string_view(e.abschnitt) != abschnitt) continue;
      std::string v = textVon(INIFind(ini, Value(e.abschnitt), e.key));
      if (std::string_view(e.key) == "ALTE-UEBERNAHME") v = v == "N" ? "2" : v == "J" ? "1" : v;
      lang::declarePrivate(e.var, Value(v));
    }
}

int SCHN_MacroCheck(std::string_view ausdruck) {
  if (leer(ausdruck)) return 0;
  const Value v = INIMacro(ausdruck);
  return v.isNumber() || v.isText() ? 1 : 0;
}

Value QxArrayIndex(std::string_view name) {
  const Value kat = varWert("aINIQxDateien"), firma = varWert("aINIFirma");
  std::string dir = textVon(INIFind(kat, Value(std::string(name)), "DIR"));
  if (leer(dir)) dir = textVon(INIFind(firma, Value(std::string(name)), "DIR"));
  dir = QxOpenPruefDir(dir);
  Value liste = Value::newArray();
  for (int i = 1; i <= 100; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "INDEX-%02d", i);
    const Value e = INIFind(kat, Value(std::string(name)), key);
    if (!e.isArray()) break;
    const std::string datei = e.arr().items.empty() ? std::string() : textVon(e.arr().items[0]);
    const auto bs = datei.rfind('\\');
    Value paar = Value::newArray();
    paar.arr().items = {Value(bs == std::string::npos ? dir : QxOpenPruefDir(datei.substr(0, bs + 1))),
                        Value(bs == std::string::npos ? datei : datei.substr(bs + 1))};
    liste.arr().items.push_back(paar);
  }
  return liste;
}

int SCHN_EinSt() {
  lang::PrivateScope scope;
  if (!leer(varText("cQXFirma"))) qxopen("QXOPEN.INI", "LOAD");
  tabelleZeigen("QXKUNDE", "cDirKunde", "nAnzIndexKunde");
  tabelleZeigen("QXDRECH", "cDirRechKunde", "nAnzIndexRechKunde");
  tabelleZeigen("QXDALTP", "cDirALTPKunde", "nAnzIndexALTPKunde");
  tabelleZeigen("QXLIEF", "cDirLief", "nAnzIndexLief");
  tabelleZeigen("QXKRECH", "cDirRechLief", "nAnzIndexRechLief");
  tabelleZeigen("QXDPOS", nullptr, "nPosK");
  tabelleZeigen("QXKPOS", nullptr, "nPosL");
  for (;;) {
    maske("FI SCHN EINST", "/ESC=on");
    if (lkey() == 27) return 3;
    if (pruefen("QXKUNDE", "QXDRECH", "cSelektionDebitor", "cSelektionDebitorRG") &&
        pruefen("QXLIEF", "QXKRECH", "cSelektionKreditor", "cSelektionKreditorRG"))
      break;
    if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("FALSCHE")});
    // a mask that cannot be shown cannot be corrected either
    if (!lang::isFunction("QXEMASK")) return 3;
  }
  Value ini = varWert("aINIEigenschaften");
  if (!ini.isArray()) ini = Value::newArray();
  for (const Einstellung& e : kEinstellungen) ini = INISet(ini, Value(e.abschnitt), e.key, Value(varText(e.var)));
  varSetzen("aINIEigenschaften", ini);
  INIWrite(ini, dbiPfad());
  return 3;
}

}  // namespace qx::fibu::wawi

namespace w = qx::fibu::wawi;
using qx::lang::Value;

QX_FUNCTION(SCHN_EinSt) { return Value(static_cast<long long>(w::SCHN_EinSt())); }
QX_FUNCTION(SCHN_MacroCheck) {
  return Value(static_cast<long long>(w::SCHN_MacroCheck(args.size() && args[0].isText() ? args[0].text() : "")));
}
QX_FUNCTION(QxArrayIndex) { return w::QxArrayIndex(args.size() && args[0].isText() ? args[0].text() : ""); }
