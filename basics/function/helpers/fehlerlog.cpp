// Error log, rights log, call-stack texts and the tone (see fehlerlog.h).
#include "basics/function/helpers/fehlerlog.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/args.h"
#include "platform/lang/callstack.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/os/path.h"
#include "platform/table/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

// The full name of the classic mask table open under the alias MENU in this
// thread; empty when none is open there.
std::string menuTableName() {
  table::WorkArea* area = table::areaByAlias("MENU");
  return area ? area->path() : std::string();
}

std::string qxErrorImpl(std::string_view text, double waitSeconds) {
  std::string entry = FehlerEintrag(text);
  CRTBOX(Value(entry), 30, 110, "QXERROR.LOG Eintrag");
  strfile(entry + "\r\n", "QXERROR.LOG", true);
  if (waitSeconds > 0) dialogs::Pause(waitSeconds);
  CRTBOXClose();
  return {};
}

std::string keineRechteImpl(std::string_view fileName) {
  std::string line = todayText() + " " + timeText().substr(0, 5) + " " + publicText("cp_sbnr") + "  " +
                     std::string(fileName);
  if (fileName.empty()) {
    QxMsgBox("Keine Zugriffsrechte vorhanden ! ");
  } else {
    QxMsgBox("F\x81r Datei " + os::shownPath(QxGetDir(fileName)) + " wird Schreibrechte ben\x94tigt !");
  }
  line += StackZeilen(2);
  strfile(line + "\r\n", "QXERRORKEINERECHTE.LOG", true);
  return {};
}

Value crtBoxProcLineImpl(const Value& value) {
  for (int level = 2;; ++level) {
    std::string name = lang::procName(level);
    if (name.empty()) break;
    CRTBOX(Value(name + "(" + std::to_string(lang::procLine(level)) + ")"));
  }
  return CRTBOX(value);
}

std::string getProcnameImpl(int levels) {
  std::string out;
  for (int level = 1; level <= levels; ++level) out += lang::procName(level) + "\r\n";
  return out + std::string(30, '-');
}

}  // namespace

std::string StackZeilen(int fromLevel) {
  std::string out;
  // Levels count from the innermost frame, the logging function's own.
  for (int level = fromLevel;; ++level) {
    std::string name = lang::procName(level);
    if (name.empty()) break;
    out += "\r\n   " + name + "(" + std::to_string(lang::procLine(level)) + ")";
  }
  return out;
}

std::string FehlerEintrag(std::string_view text) {
  const std::string program = ProgramFile();
  std::string entry = todayText() + " " + timeText() + " " + std::string(text);
  entry += "\r\n   " + publicText("cp_sbname") + " Basic " + Basics_Version() + " " + program + " " +
           lang::dateToText(Qxfiledate(program)) + " " + Qxfiletime(program) + " " + menuTableName();
  entry += StackZeilen(2);
  return entry;
}

std::string QxError(std::string_view text, double waitSeconds) {
  lang::CallFrame frame("QxError");
  return qxErrorImpl(text, waitSeconds);
}

std::string QxKeineRechte(std::string_view fileName) {
  lang::CallFrame frame("QxKeineRechte");
  return keineRechteImpl(fileName);
}

Value CrtBoxProcLine(const Value& value) {
  lang::CallFrame frame("CrtBoxProcLine");
  return crtBoxProcLineImpl(value);
}

std::string GetProcname(int levels) {
  lang::CallFrame frame("GetProcname");
  return getProcnameImpl(levels);
}

void QxErrorTest() { lang::getVariable("QXERRORTEST_CHECK"); }

std::string beep(double frequency, double duration) {
  Value ini = publicValue("aINIFirma");
  std::string value = ini.isArray() ? iniHooks().findUpper(ini, Value("PARAMETER"), "BEEP") : std::string();
  if (value.compare(0, 3, "OFF") != 0) dialogs::Tone(frequency, duration);
  return {};
}

namespace {
// One notice line into the error log; a line that cannot be logged has still
// reached the error channel.
void notizLoggen(std::string_view line) {
  try {
    strfile(FehlerEintrag(line) + "\r\n", "QXERROR.LOG", true);
  } catch (...) {
  }
}
void tabellenNotiz(const std::string& line) { notizLoggen(line); }
}  // namespace

void NotizenInsFehlerlog() {
  os::setNoticeLog(&notizLoggen);
  table::setNoticeLog(&tabellenNotiz);
}

}  // namespace qx

// ---- calls by name: the frame of the call is the logging function's own -----

namespace {
using qx::Value;
using qx::lang::args::textOr;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
}  // namespace

QX_FUNCTION(QxError) {
  return Value(qx::qxErrorImpl(textOr(args[0]), numberOr(args[1], 0)));
}
QX_FUNCTION(QxKeineRechte) { return Value(qx::keineRechteImpl(textOr(args[0]))); }
QX_FUNCTION(CrtBoxProcLine) { return qx::crtBoxProcLineImpl(args[0]); }
QX_FUNCTION(GetProcname) {
  return Value(qx::getProcnameImpl(intOr(args[0], 5)));
}
QX_FUNCTION(QxErrorTest) {
  qx::QxErrorTest();
  return Value();
}
QX_FUNCTION(beep) {
  return Value(qx::beep(numberOr(args[0], 0), numberOr(args[1], 0)));
}
