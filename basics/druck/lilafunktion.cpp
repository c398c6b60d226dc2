#include "basics/druck/lilafunktion.h"

#include "basics/druck/excel.h"
#include "basics/druck/lila.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_services.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }
bool enthaelt(std::string_view t, std::string_view s) { return t.find(s) != std::string_view::npos; }
std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
bool konfiguriert(const lang::Object& o) {
  const Value a = o.var("aLLDruck");
  return a.isArray() && !a.arr().items.empty();
}

// Ends a job that still holds an engine job and clears it, so that the
// next print starts from its own definition.
void jobZuruecksetzen(lang::Object& o) {
  const Value job = o.var("job");
  if (job.isNumber() && lang::isFunction("QX_LL23_JobClose")) {
    // The engine binding stands above this folder: reached by name.
    lang::callFunction("QX_LL23_JobClose", {job});
    lang::callFunction("LL23ModuleExit", {});
    lang::callFunction("LS23ModuleExit", {});
  }
  druck::liLaReset(o);
}

// The spreadsheet output of the print data; the rows come from the
// caller's work area as the hooks steer them.
void tabellenAusgabe(lang::Object& o) {
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  const Value gesperrt = INIFind(firma, Value("PARAMETER"), "EXCEL-EXPORT-SPERRE");
  const std::string s = textVon(gesperrt);
  if (!s.empty() && std::string_view("JO").find(s) != std::string_view::npos) {
    if (s.rfind("J", 0) == 0) QxMsgBox("Programmpunkt ist gesperrt ");
    return;
  }
  if (Passw_SperreJetzt("X", "P", "QXSONDER.INI", Value("1"), Value("NO-EXCELEXPORT")) != " ") {
    QxMsgBox("Excelexport nicht m\x94glich.");
    return;
  }
  druck::defWert(o.var("aLLDruck"), "FUNCTION VOR DRUCK");
  o.setVar("nSeiZae", Value(1));
  const Value aExcel = LL_ExcelDBFCreate();
  const std::string datei = publicText("cExcelDatei");
  const std::string alias = textVon(o.var("cAlias"));
  table::WorkArea* a = alias.empty() ? nullptr : table::areaByAlias(alias);
  QxProgressStart("PROGRESS", "Excel-Ausgabe");
  QxProgressSet(a ? a->lastRec() : 0, "Datei: " + datei + " wird erstellt.");
  if (a) table::selectArea(std::string_view(alias));
  int status = a && !a->eof() ? 0 : 1;
  while (status != 1) {
    QxProgressLauf();
    o.setVar("nPos", Value(o.var("nPos").asInt() + 1));
    status = LL_Function("FUNCTION VOR POSITION");
    if (status == 0 || status == 9) LL_ExcelFelder(aExcel);
    if (status != 1) {
      status = LL_Function("FUNCTION NACH POSITION");
      if (status == 9) {
        table::WorkArea* cur = table::currentArea();
        if (cur) cur->skip(1);
        status = !cur || cur->eof() ? 1 : 0;
      }
      o.setVar("nZeiZae", Value(o.var("nZeiZae").asInt() + 1));
    }
  }
  QxProgressENDE();
  LL_ExcelRun(aExcel);
  druck::liLaReset(o);
}

}  // namespace

int LL_Function(std::string_view key) {
  lang::ObjectRef o = druck::aktuellerJob();
  const Value v = INIFind(o ? o->var("aLLDruck") : Value(), Value("PARAMETER"), key);
  if (v.isNumber()) return static_cast<int>(v.asInt());
  if (v.isLogical()) return v.logical() ? 0 : 1;
  return 9;
}

Value LiLaDruck(const Value& cINIDatei, const Value& cLiLaParaIn) {
  if (cINIDatei.isNil()) {
    QxMsgBox("KEINE INI-Datei definiert");
    return Value();
  }
  std::string para = textVon(cLiLaParaIn);
  lang::PrivateScope scope;
  lang::declarePrivate("cINIDatei", cINIDatei);
  lang::ObjectRef o = druck::jobAnlegen();
  const bool ohnePhase = !enthaelt(para, "/START") && !enthaelt(para, "/WRITE") && !enthaelt(para, "/ENDE");
  // A new print with another definition while the job still holds one (a
  // print that stopped between its phases, a refused spreadsheet output)
  // starts clean instead of printing the old definition.
  if (konfiguriert(*o) && (ohnePhase || enthaelt(para, "/START")) &&
      druck::definitionQuelle(*o) != textVon(cINIDatei))
    jobZuruecksetzen(*o);
  if (!konfiguriert(*o)) druck::liLaConfigure(*o, cINIDatei);
  if (ohnePhase) para += "/START /WRITE /ENDE";
  lang::declarePrivate("cLiLaPara", Value(para));

  const std::string temp = publicText("cQXTemp");
  bool designer = enthaelt(para, "/DESI");
  if (!designer && enthaelt(para, "/START")) {
    Value anzahl;
    const bool stapel = lang::tryGetVariable("nLiLaStapelAnzahl", anzahl) && anzahl.isNumber() && anzahl.asInt() != 0;
    designer = (druck::defUpper(o->var("aLLDruck"), "DESIGNER") == "ON" || Qxfile(temp + "QXDESIGN.ON")) && !stapel;
  }
  if (designer) {
    o->setVar("nDLLHandle", Value(0));
    // Every engine version runs the one built-in driver (above this folder).
    lang::callFunction("QxLuL23_Designer", {cINIDatei, Value(para)});
    if (enthaelt(para, "/DESI")) return Value(0);
    druck::liLaConfigure(*o, cINIDatei);
  }
  // The switches QXEXCEL.ON / QXEXCEL.DEF and the output kind EXCEL make
  // the print run close its engine job unprinted: the spreadsheet is written
  // instead, so the print never ends in nothing.
  const bool excelStatt = enthaelt(para, "/START") &&
                          (druck::defUpper(o->var("aLLDruck"), "VORSCHAU") == "EXCEL" ||
                           Qxfile(temp + "QXEXCEL.ON") || Qxfile(temp + "QXEXCEL.DEF"));
  lang::callFunction("QxLuL23_DruckVersion", {cINIDatei, Value(para)});
  if (enthaelt(para, "/EXCEL") || excelStatt) tabellenAusgabe(*o);
  return Value();
}

void LiLaTest(const Value& text) {
  Value firma, sb;
  lang::tryGetVariable("aINIFirma", firma);
  lang::tryGetVariable("cp_sbnr", sb);
  const Value liste = INIFind(firma, Value("PARAMETER"), "DRUCKTEST");
  std::string nummer = textVon(sb);
  while (!nummer.empty() && nummer.back() == ' ') nummer.pop_back();
  if (!enthaelt("," + textVon(liste) + ",", "," + nummer + ",")) return;
  CRTBOX(text, 10, 10, "Druck-Test", 700, 700);
  if (textVon(text).rfind("9", 0) == 0) CRTBOXClose();
}

QX_FUNCTION(LiLaDruck) {
  if (args.size() == 0) return LiLaDruck(Value(), Value());
  return LiLaDruck(args[0], args[1]);
}
QX_FUNCTION(LL_Function) { return Value(LL_Function(lang::args::textOr(args[0]))); }
QX_FUNCTION(LiLaTest) {
  LiLaTest(args[0]);
  return Value();
}

}  // namespace qx
