// The print stack of engine version 23: the append of a finished print and
// the end that shows or prints the stack.
#include "basics/druck/lila.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/listlabel/binding.h"
#include "basics/listlabel/engine.h"
#include "basics/listlabel/qxllversion23.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

namespace {

std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

}  // namespace

// Appends the finished print (its page file) to the open stack; 0 when the
// stack holds the print's pages afterwards, else -1 (the caller then shows
// the print on its own).
int QxLuL23_DruckStapelAppendVersion() {
  lang::ObjectRef o = druck::aktuellerJob();
  if (!o) return -1;
  const std::string temp = publicText("cQXTemp");
  const std::string stapel = temp + publicText("cLiLaStapelDruck") + ".LL";
  const Value name = o->var("cLSTName");
  const std::string druck = temp + (name.isText() ? name.text() : std::string()) + ".LL";
  const int neu = ll::seitenZahl(druck);
  if (neu < 0) return -1;
  const int vorher = ll::seitenZahl(stapel);
  if (vorher < 0) {
    // The stack's reserved, still empty file takes the first print whole.
    if (!Qxfile(stapel) || QxfileSize(stapel) == 0) {
      if (!QXFILECOPY(druck, stapel)) return -1;
      return ll::seitenZahl(stapel) == neu ? 0 : -1;
    }
    return -1;
  }
  // Inside a print run the run holds the storage module; a module pair of
  // its own would unload it under the run.
  const bool eigenesModul = !ls23Geladen();
  if (eigenesModul && !LS23ModuleInit()) return -1;
  const Value ziel = QX_LL23_StgsysStorageOpen(Value(stapel), Value(""), Value(false), Value(true));
  const Value quelle = QX_LL23_StgsysStorageOpen(Value(druck), Value(""), Value(false), Value(true));
  QX_LL23_StgsysAppend(ziel, quelle);
  QX_LL23_StgsysStorageClose(quelle);
  QX_LL23_StgsysStorageClose(ziel);
  if (eigenesModul) LS23ModuleExit();
  if (ll::seitenZahl(stapel) != vorher + neu) return -1;
  Value anzahl;
  lang::tryGetVariable("nLiLaStapelAnzahl", anzahl);
  lang::setVariable("nLiLaStapelAnzahl", Value((anzahl.isNumber() ? anzahl.asInt() : 0) + 1));
  return 0;
}

void QxLuL23_DruckStapelEndeVersion(const Value& cINIDatei, const Value& lDoppelt) {
  const std::string datei = cINIDatei.isText() ? cINIDatei.text() : std::string();
  const bool doppelt = lDoppelt.isTrue();
  const bool ll = LL23ModuleInit();
  const bool ls = LS23ModuleInit();
  const Value def = INIRead(datei);
  const std::string temp = publicText("cQXTemp"), stapel = publicText("cLiLaStapelDruck");
  if (!ll || !ls) {
    if (ll) LL23ModuleExit();
    if (ls) LS23ModuleExit();
    QxMsgBox("Report-Engine nicht verf\x81gbar");
    lang::setVariable("cLiLaStapelDruck", Value(""));
    lang::setVariable("nLiLaStapelAnzahl", Value(0));
    return;
  }
  // A stack that no print joined (a run that found nothing to print) has
  // no pages to show or print: it ends without a preview.
  if (ll::seitenZahl(temp + stapel + ".LL") >= 1) {
    Value job;
    if (!datei.empty() && druck::defUpper(def, "VORSCHAU") == "OFF") {
      const Value drucker1 = druck::defWert(def, "DRUCKER");
      Value drucker2 = druck::defWert(def, "DRUCKER-2SEITE");
      if (drucker2.empty()) drucker2 = drucker1;
      const Value c(doppelt ? 2 : 1);
      QX_LL23_StgsysStoragePrint(Value(temp + stapel), Value(""), drucker1, drucker2, Value(1), Value(9999), c, c,
                                 druck::defWert(def, "DRUCKER-DOKUNAME"), Value(0));
      job = QX_LL23_JobOpen(Value(0));
    } else {
      job = QX_LL23_JobOpen(Value(0));
      QX_LL23_SetOption(job, Value(135), Value(0));
      QX_LL23_PreviewDisplay(job, Value(stapel + ".LL"), Value(temp), Value(0));
    }
    QX_LL23_PreviewDeleteFiles(job, Value(stapel + ".LL"), Value(temp));
    QX_LL23_JobClose(job);
  }
  LL23ModuleExit();
  LS23ModuleExit();
  lang::setVariable("cLiLaStapelDruck", Value(""));
  lang::setVariable("nLiLaStapelAnzahl", Value(0));
}

QX_FUNCTION(QxLuL23_DruckStapelAppendVersion) { return Value(QxLuL23_DruckStapelAppendVersion()); }
QX_FUNCTION(QxLuL23_DruckStapelEndeVersion) {
  QxLuL23_DruckStapelEndeVersion(args[0], args[1]);
  return Value();
}

}  // namespace qx
