// The print stack of engine version 23: the append of a finished print and
// the end that shows or prints the stack.
#include <map>
#include <mutex>
#include <vector>

#include "basics/druck/lila.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/listlabel/binding.h"
#include "basics/listlabel/druckaufrufe.h"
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

std::string gross(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// The export files the prints of each open stack wrote (by the stack file,
// upper case), in the order of their first print.  The pages of the i-th
// are collected in the page file beside the stack: stack name + "-" + i.
std::mutex gExportMutex;
std::map<std::string, std::vector<std::string>> gExporte;

std::string sammelDatei(const std::string& temp, const std::string& stapel, std::size_t i) {
  return temp + stapel + "-" + std::to_string(i + 1) + ".LL";
}

// Forgets the export files of the stack and deletes their collected pages.
void exporteVergessen(const std::string& temp, const std::string& stapel) {
  std::vector<std::string> ziele;
  {
    std::lock_guard lk(gExportMutex);
    auto it = gExporte.find(gross(temp + stapel + ".LL"));
    if (it == gExporte.end()) return;
    ziele = std::move(it->second);
    gExporte.erase(it);
  }
  for (std::size_t i = 0; i < ziele.size(); ++i) QxFErase(sammelDatei(temp, stapel, i));
}

// Appends the pages of one page file to another through the engine's
// storage functions; true when the target has them all afterwards.
bool seitenAnhaengen(const std::string& ziel, const std::string& quelle) {
  const int vorher = ll::seitenZahl(ziel), neu = ll::seitenZahl(quelle);
  if (vorher < 0 || neu < 0) return false;
  // Inside a print run the run holds the storage module; a module pair of
  // its own would unload it under the run.
  const bool eigenesModul = !druckAufrufe().lsGeladen();
  if (eigenesModul && !druckAufrufe().lsInit()) return false;
  const Value z = druckAufrufe().StgsysStorageOpen(Value(ziel), Value(""), Value(false), Value(true));
  const Value q = druckAufrufe().StgsysStorageOpen(Value(quelle), Value(""), Value(false), Value(true));
  druckAufrufe().StgsysAppend(z, q);
  druckAufrufe().StgsysStorageClose(q);
  druckAufrufe().StgsysStorageClose(z);
  if (eigenesModul) druckAufrufe().lsExit();
  return ll::seitenZahl(ziel) == vorher + neu;
}

}  // namespace

// A print of an open stack that went to an export file (its page file
// still there): the first print of the stack into that file keeps what
// the export wrote, and its pages are collected; each later one into the
// same file joins its pages after theirs and the file is written again
// with all of them, in print order.  false when the file could not take
// them (it then holds only the last print).
bool QxLuL23_DruckStapelExport(const std::string& cZiel, const std::string& cFormat) {
  lang::ObjectRef o = druck::aktuellerJob();
  if (!o) return false;
  const std::string temp = publicText("cQXTemp"), stapel = publicText("cLiLaStapelDruck");
  if (stapel.empty()) return false;
  const Value name = o->var("cLSTName");
  const std::string druck = temp + (name.isText() ? name.text() : std::string()) + ".LL";
  std::size_t i = 0;
  bool neu = false;
  {
    std::lock_guard lk(gExportMutex);
    std::vector<std::string>& ziele = gExporte[gross(temp + stapel + ".LL")];
    const std::string z = gross(cZiel);
    while (i < ziele.size() && ziele[i] != z) ++i;
    if (i == ziele.size()) {
      ziele.push_back(z);
      neu = true;
    }
  }
  const std::string sammel = sammelDatei(temp, stapel, i);
  if (neu) {
    QxFErase(sammel);
    return QXFILECOPY(druck, sammel) && ll::seitenZahl(sammel) == ll::seitenZahl(druck);
  }
  if (!seitenAnhaengen(sammel, druck)) return false;
  const Value r = druckAufrufe().StgsysStorageConvert(Value(sammel), Value(cZiel), Value(cFormat));
  return r.isNumber() && r.asInt() == 0 && Qxfile(cZiel) && QxfileSize(cZiel) > 0;
}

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
    // The stack's reserved, still empty file takes the first print whole,
    // and the stack goes by that print's name (the stack file's own,
    // "LiLaStapelDruck2", says nothing of what it holds).
    if (!Qxfile(stapel) || QxfileSize(stapel) == 0) {
      if (!QXFILECOPY(druck, stapel)) return -1;
      if (ll::seitenZahl(stapel) != neu) return -1;
      const Value projekt = o->var("cLSTDatei");
      std::string name = projekt.isText() ? projekt.text() : std::string();
      if (const std::size_t bs = name.find_last_of("\\/"); bs != std::string::npos) name = name.substr(bs + 1);
      if (!name.empty()) ll::setDruckName(stapel, name);
      return 0;
    }
    return -1;
  }
  if (!seitenAnhaengen(stapel, druck)) return -1;
  Value anzahl;
  lang::tryGetVariable("nLiLaStapelAnzahl", anzahl);
  lang::setVariable("nLiLaStapelAnzahl", Value((anzahl.isNumber() ? anzahl.asInt() : 0) + 1));
  return 0;
}

void QxLuL23_DruckStapelEndeVersion(const Value& cINIDatei, const Value& lDoppelt) {
  const std::string datei = cINIDatei.isText() ? cINIDatei.text() : std::string();
  const bool doppelt = lDoppelt.isTrue();
  const bool ll = druckAufrufe().llInit();
  const bool ls = druckAufrufe().lsInit();
  const Value def = INIRead(datei);
  const std::string temp = publicText("cQXTemp"), stapel = publicText("cLiLaStapelDruck");
  if (!ll || !ls) {
    if (ll) druckAufrufe().llExit();
    if (ls) druckAufrufe().lsExit();
    QxMsgBox("Report-Engine nicht verf\x81gbar");
    exporteVergessen(temp, stapel);
    ll::vergissDruckName(temp + stapel + ".LL");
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
      druckAufrufe().StgsysStoragePrint(Value(temp + stapel), Value(""), drucker1, drucker2, Value(1), Value(9999), c, c,
                                 druck::defWert(def, "DRUCKER-DOKUNAME"), Value(0));
      job = druckAufrufe().JobOpen(Value(0));
    } else {
      job = druckAufrufe().JobOpen(Value(0));
      druckAufrufe().SetOption(job, Value(135), Value(0));
      druckAufrufe().PreviewDisplay(job, Value(stapel + ".LL"), Value(temp), Value(0));
    }
    druckAufrufe().PreviewDeleteFiles(job, Value(stapel + ".LL"), Value(temp));
    druckAufrufe().JobClose(job);
  }
  druckAufrufe().llExit();
  druckAufrufe().lsExit();
  exporteVergessen(temp, stapel);
  ll::vergissDruckName(temp + stapel + ".LL");
  // The name's reservation, when no print joined the stack.
  if (!stapel.empty() && Qxfile(temp + stapel + ".LL") && QxfileSize(temp + stapel + ".LL") == 0)
    QxFErase(temp + stapel + ".LL");
  lang::setVariable("cLiLaStapelDruck", Value(""));
  lang::setVariable("nLiLaStapelAnzahl", Value(0));
}

QX_FUNCTION(QxLuL23_DruckStapelAppendVersion) { return Value(QxLuL23_DruckStapelAppendVersion()); }
QX_FUNCTION(QxLuL23_DruckStapelEndeVersion) {
  QxLuL23_DruckStapelEndeVersion(args[0], args[1]);
  return Value();
}

}  // namespace qx
