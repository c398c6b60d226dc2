/*
 * Keeps the run's state in language variables that are looked up by name at each call, so the C++
 * steps and callers coming through the QX_FUNCTION entries at the end work on the same values. A
 * missing variable reads as empty, nil or 0. Two sequences depend on order: a log line is opened
 * with kind 0 before it is closed, because its start time waits in cFilLogStopUhr, and
 * FIL_ProgressStart puts the window into XP_Progress, where the later progress calls look for it.
 */
#include "basics/filial/filhilfe.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "basics/filial/filfehler.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::filial {

std::string varText(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v) || !v.isText()) return {};
  return v.text();
}

Value varValue(std::string_view name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}

double varNumber(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v) || !v.isNumber()) return 0;
  return v.asDouble();
}

void privat(std::string_view name, Value v) { lang::declarePrivate(name, std::move(v)); }

// Text counts up to the first character that cannot belong to a number: "12 Stk" gives 12, "abc"
// gives 0. Nil and the remaining types give 0 as well.
double zahl(const Value& v) {
  if (v.isNumber()) return v.asDouble();
  if (v.isText()) return std::strtod(textutil::trim(v.text()).c_str(), nullptr);
  if (v.isLogical()) return v.isTrue() ? 1 : 0;
  return 0;
}

void setVar(std::string_view name, Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
  else privat(name, std::move(v));
}

std::string feldText(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return {};
  return satz::valueText(a.get(name));
}

double feldZahl(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return 0;
  return zahl(a.get(name));
}

void closeAlias(std::string_view alias) {
  if (table::WorkArea* a = table::areaByAlias(alias)) {
    table::KeepArea keep;
    table::selectArea(a->number());
    table::closeArea();
  }
}

std::string Fil_LW(std::string_view dir) {
  std::string d = textutil::trim(dir);
  if (d.empty()) return {};
  d = PruefBackSlash(d);
  // With cQXLaufwerk "K:", "\FIL" becomes "K:\FIL\", while "D:\FIL" keeps its own drive.
  if (d.size() < 2 || d[1] != ':') d = textutil::trim(varText("cQXLaufwerk")) + d;
  return d;
}

namespace {

std::string clockText(double secs) { return lang::timeOfDayText(secs); }

// Turns a clock text back into seconds: "08:15:30" gives 28800 + 900 + 30 = 29730. A text without
// three numbers parted by colons gives 0.
double secondsOf(const std::string& hms) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(hms.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return 0;
  return h * 3600.0 + m * 60.0 + s;
}

}  // namespace

void Fil_StrFile(int kind, std::string_view text, bool append) {
  const std::string file = textutil::trim(varText("cFilLogDatei"));
  const double now = std::floor(lang::clock().secondsSinceMidnight());
  const std::string uhr = clockText(now);
  if (kind == 0) {
    // The start time is noted even while no log file is named, but only in a variable the run has
    // declared; none is created here.
    if (lang::variableExists("cFilLogStopUhr")) lang::setVariable("cFilLogStopUhr", Value(uhr));
    if (!file.empty()) {
      std::string datum = varText("cp_datum");
      QxStrfile(datum + " " + uhr + " " + std::string(text), file, append);
    }
    return;
  }
  double dauer = now - secondsOf(varText("cFilLogStopUhr"));
  // A negative difference means that midnight has passed: from 23:59:50 to 00:00:10 it is 10 -
  // 86390 = -86380, and adding 86400 gives 20 seconds. Whole days are not counted.
  if (dauer < 0) dauer += 86400;
  if (!file.empty()) QxStrfile(" Ende " + uhr + " Dauer " + clockText(dauer) + "\r\n", file, append);
}

std::string Fil_version() { return "2013.2"; }

int FilDirMake(std::string_view dir, bool melden) {
  // The length is tested first because substr(1, 2) throws on an empty view. Both tests see the
  // untrimmed text, so a leading blank already gives 1.
  if (dir.size() < 3 || dir.substr(1, 2) != ":\\") return 1;
  std::string pfad = textutil::trim(dir);
  for (std::size_t p; (p = pfad.find("\\\\")) != std::string::npos;) pfad.erase(p, 1);
  // The loop cuts the path in front of each backslash after the drive's own, so the last folder
  // needs one behind it: "K:\NEU\A\" gives "K:\NEU", then "K:\NEU\A".
  if (pfad.back() != '\\') pfad += '\\';
  // Level by level from the drive on; a level that is there already or
  // cannot be made is passed over silently.
  for (std::size_t p = pfad.find('\\'); (p = pfad.find('\\', p + 1)) != std::string::npos;) {
    const std::string stufe = pfad.substr(0, p);
    if (os::isDirectory(stufe)) continue;
    std::error_code ec;
    if (os::makeDirectories(stufe, ec) && melden) QxMsgBox("Verzeichniss " + os::shownPath(stufe) + " ist angelegt ");
  }
  return 0;
}

namespace {

// The progress window of the run, when one was started and runs.
std::shared_ptr<QxProgress> fortschrittFenster() {
  Value v;
  if (!lang::tryGetVariable("XP_Progress", v)) return nullptr;
  std::shared_ptr<QxProgress> p = progressOf(v);
  if (!p) return nullptr;
  // oThread is read under the window's mutex. The lock is declared after p, so the mutex is
  // released while p still holds the window.
  std::lock_guard<std::mutex> lock(p->mutex());
  return p->oThread.isNil() ? nullptr : p;
}

}  // namespace

void FIL_ProgressStart(std::string_view titel, std::string_view text1, std::string_view text2,
                       std::string_view text3) {
  if (!lang::variableExists("XP_Progress")) lang::declarePublic("XP_Progress", Value());
  // The title reaches only the classic display, the third text only the window.
  if (!Qxfile("QXPROGRESS.MSK")) {
    QxProgressStart(titel, text1, text2);
    return;
  }
  Value fenster = NewQxProgress(text1, text2, text3, true);
  lang::setVariable("XP_Progress", fenster);
  std::shared_ptr<QxProgress> p = progressOf(fenster);
  p->start("QXPROGRESS.MSK");
  p->waitAnzeige();
}

void FIL_ProgressSet(double max, std::string_view text) {
  if (auto p = fortschrittFenster()) p->wechsel(Value(max), Value(std::string(text)), false, Value());
  else QxProgressSet(max, text);
}

bool FIL_ProgressLauf() {
  if (auto p = fortschrittFenster()) p->weiter(1);
  else QxProgressLauf();
  return true;
}

void FIL_ProgressENDE() {
  if (auto p = fortschrittFenster()) p->ende();
  else QxProgressENDE();
}

bool filUnbeaufsichtigt() {
  const std::string para = varText("cFilPara");
  return para.find("/FIL") != std::string::npos && para.find("/OFF") == std::string::npos;
}

// The order of the arguments matters: the value "J" does not answer "JA". An empty answer matches
// every value, even the "" of an unattended run.
bool antwortet(std::string_view wert, std::string_view antwort) { return wert.starts_with(antwort); }

std::string FilQxMenu(std::optional<std::string> mask) {
  // Tested ahead of both uses, so an unattended run stops for neither a question nor the closing
  // message; callers must expect "" as the reply.
  if (filUnbeaufsichtigt()) return {};
  if (!mask) {
    const std::string meldung = varText("cLetzteFehlerMeldung");
    if (meldung.empty()) QXMENU("FIL ENDE");
    else if (meldung != "no") QxMsgBox(meldung);
    return {};
  }
  return satz::valueText(QXMENU(*mask));
}

int FIL_DEL(std::string_view folder, bool quiet) {
  const std::string dir = PruefBackSlash(textutil::trim(folder));
  const std::vector<std::string> names = QxADir(dir + "*.*");
  // The result 1 covers an empty folder and a failed deletion alike; only the failure writes an
  // error line, and only when quiet is false.
  if (names.empty()) return 1;
  for (const std::string& n : names) {
    if (QxFErase(dir + n) != 0) {
      if (!quiet) FIL_FEHLER("Fehler beim l\x94schen " + dir + n);
      return 1;
    }
  }
  return 0;
}

table::WorkArea* openSetTable(const std::string& path, std::string_view alias, bool exclusive) {
  table::KeepArea keep;
  return table::useArea(true, varText("cFilVia"), path, alias,
                        exclusive ? std::optional<bool>(false) : std::optional<bool>());
}

void katalogOeffnen(const std::string& name) {
  table::KeepArea keep;
  try {
    opendbf(name, {}, {}, false);
  } catch (const lang::RuntimeError&) {
  }
}

void zentralJournalOeffnen() {
  katalogOeffnen("QXKENN");
  // The alias shows whether the first attempt worked, since katalogOeffnen swallows the runtime
  // error and returns nothing.
  if (!table::areaByAlias("KENN")) katalogOeffnen("KENN");
}

bool feldBleibt(std::string_view field, std::string_view nurFelder, std::string_view exFelder) {
  // The commas around name and list let only whole names match: NAME is not found in
  // "VORNAME,ORT". Only the field name is trimmed and put in capitals; the lists are searched as
  // they stand, so their entries need capitals and no blanks beside the commas.
  std::string name = "," + textutil::upperAscii(textutil::trim(field)) + ",";
  if (!nurFelder.empty()) return ("," + std::string(nurFelder) + ",").find(name) != std::string::npos;
  if (exFelder.empty()) return true;
  return ("," + std::string(exFelder) + ",").find(name) == std::string::npos;
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(Fil_LW) { return qx::lang::Value(qx::filial::Fil_LW(textOr(args[0]))); }
QX_FUNCTION(Fil_StrFile) {
  const int kind = args.size() > 0 && args[0].isNumber() ? static_cast<int>(args[0].asDouble()) : 0;
  const bool append = !(args.size() > 2 && args[2].isLogical() && !args[2].isTrue());
  qx::filial::Fil_StrFile(kind, textOr(args[1]), append);
  return {};
}
QX_FUNCTION(FIL_ProgressSet) {
  qx::filial::FIL_ProgressSet(qx::lang::args::numberOr(args[0]), textOr(args[1]));
  return {};
}
QX_FUNCTION(FIL_ProgressLauf) { return qx::lang::Value(qx::filial::FIL_ProgressLauf()); }
// The mere presence of a second argument makes the deletion quiet, whatever its value.
QX_FUNCTION(FIL_DEL) { return qx::lang::Value(qx::filial::FIL_DEL(textOr(args[0]), args.size() > 1)); }
QX_FUNCTION(Fil_version) { return qx::lang::Value(qx::filial::Fil_version()); }
QX_FUNCTION(FilDirMake) {
  const bool melden = args.size() < 2 || !args[1].isLogical() || args[1].isTrue();
  return qx::lang::Value(qx::filial::FilDirMake(textOr(args[0]), melden));
}
QX_FUNCTION(FIL_ProgressStart) {
  qx::filial::FIL_ProgressStart(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]));
  return {};
}
QX_FUNCTION(FIL_ProgressENDE) {
  qx::filial::FIL_ProgressENDE();
  return {};
}
// Bypasses the window in XP_Progress and calls QxProgressENDE directly, with 1 in place of a
// missing or non-numeric argument.
QX_FUNCTION(aQxProgressENDE) {
  qx::QxProgressENDE(args.size() > 0 && args[0].isNumber() ? static_cast<long long>(args[0].asDouble()) : 1);
  return {};
}
QX_FUNCTION(FilQxMenu) {
  // A missing and a nil argument both ask for the closing message.
  if (args.size() == 0 || args[0].isNil()) return qx::lang::Value(qx::filial::FilQxMenu(std::nullopt));
  return qx::lang::Value(qx::filial::FilQxMenu(textOr(args[0])));
}
