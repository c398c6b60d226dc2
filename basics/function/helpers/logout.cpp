#include "basics/function/helpers/logout.h"

#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/ini_hooks.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

int TimeMinus(int a, int b) {
  int hours = a / 100 - b / 100;
  int minutes = a % 100 - b % 100;
  if (minutes < 0) {
    --hours;
    minutes += 60;
  }
  if (hours < 0) hours += 24;
  return hours * 100 + minutes;
}

namespace {

int hhmm(const Value& v) { return v.isNumber() ? static_cast<int>(v.asInt()) : 0; }

using qx::textutil::replaceAll;

// The logout time as hours:minutes (930 gives 09:30, 2430 gives 24:30).
std::string clockText(int time) {
  std::string s = lang::formatNumber(time / 100.0, 5, 2);
  for (char& c : s) {
    if (c == ' ') c = '0';
    if (c == '.') c = ':';
  }
  return s;
}

std::string asText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  return {};
}

std::function<void()>& warningForm() {
  static std::function<void()> form;
  return form;
}

// The warning form; the message box stands in while no form runtime is
// registered or the installation has no warning mask.
void showWarning(const std::string& message) {
  if (warningForm()) {
    warningForm()();
  } else if (lang::isFunction("QXPROJEKT") && Qxfile("QxProgrammAbbruch.MSK")) {  // by name: the form runtime
    lang::callFunction("QXPROJEKT", {Value("QxProgrammAbbruch.MSK")});
  } else {
    QxMsgBox(message);
  }
}

// The times of the company INI, read again from its file at a full hour.
Value companyTimes(int clockNow) {
  const Value firma = publicValue("aINIFirma");
  if (!firma.isArray()) return Value();
  Value ini = firma;
  if (clockNow % 100 == 0) {
    const Value file = iniHooks().find(ini, Value("PARAMETER"), "AKTUELLE-DATEI-FIRMA");
    if (file.isText() && !file.text().empty()) {
      const Value fresh = iniHooks().read(file.text());
      if (fresh.isArray() && !fresh.arr().items.empty()) {
        lang::setVariable("aINIFirma", fresh);
        iniHooks().set(fresh, Value("PARAMETER"), "AKTUELLE-DATEI-FIRMA", file);
        ini = fresh;
      }
    }
  }
  return iniHooks().find(ini, Value("PARAMETER"), "SETTIMEREVENT");
}

Value monitorTimes() {
  const Value monitor = publicValue("oQxMonitor");
  if (!monitor.isObject() || !lang::isMemberVar(monitor, "aLogoutTime")) return Value();
  return lang::objectGet(monitor, "aLogoutTime");
}

void endProgram() {
  const os::LocalDateTime now = os::localNow();
  char time[8];
  std::snprintf(time, sizeof time, "%02d:%02d", now.hour, now.minute);
  const std::string line = asText(publicValue("cp_datum")) + " / " + time + " " + asText(publicValue("cp_sbnr")) +
                           " " + asText(publicValue("CP_SBNAME")) + "\r\n";
  strfile(line, "QXPROGRAMMABBUCH.LOG", true);
  table::closeAll();
  // By name: the server session is the catalogue's, above the helpers.  A
  // server that refuses the close does not keep the program from ending
  // (the logout shows no messages of its own): the server gives up the
  // locks of a program's connections when it ends.
  try {
    if (lang::isFunction("QxADSCloseData")) lang::callFunction("QxADSCloseData", {});
  } catch (const lang::RuntimeError&) {
  }
  QuitProgram(0);
}

}  // namespace

namespace detail {

void setWarningForm(std::function<void()> form) { warningForm() = std::move(form); }

void logoutCheck(bool monitor, int clockNow) {
  int now = clockNow;
  const Value times = monitor ? monitorTimes() : companyTimes(clockNow);
  if (!times.isArray()) return;
  auto element = [&](std::size_t n) { return n <= times.arr().items.size() ? times.arr().items[n - 1] : Value(); };

  int logout = hhmm(element(3));
  int end = hhmm(element(4));
  const int lead = hhmm(element(5));
  const int span = hhmm(element(6));
  std::string message = asText(element(8));
  if (!element(7).isNil()) now = hhmm(element(7));

  // Around midnight: a logout from 00:00 to 00:59 counts as 24:00 to 24:59
  // (00:00 included, so that a logout at midnight fires).
  if (logout >= 0 && logout <= 99) logout += 2400;
  if (logout > end) {
    if (now <= end) now += 2400;
    end += 2400;
  }
  if (now < TimeMinus(logout, lead)) return;
  if (now > end && now > logout) return;

  const int left = TimeMinus(logout, now);
  if (left > 720) {
    message = replaceAll(replaceAll(message, "XX", "0"), "YY", "0");
  } else {
    message = replaceAll(replaceAll(message, "XX", std::to_string(left)), "YY", clockText(logout));
  }

  lang::PrivateScope scope;
  lang::declarePrivate("cMeldung", Value(message));
  lang::declarePrivate("okRot", Value(false));
  lang::declarePrivate("oQXHaupt", Value());

  if (now == TimeMinus(logout, lead) || (left > 0 && left <= span)) {
    lang::setVariable("okRot", Value(left == 1));
    showWarning(message);
    return;
  }
  if (now >= logout && now <= end) {
    lang::setVariable("okRot", Value(true));
    showWarning(message);
    endProgram();
  }
}

}  // namespace detail

void QxLogoutTime(bool monitor) {
  const os::LocalDateTime now = os::localNow();
  detail::logoutCheck(monitor, now.hour * 100 + now.minute);
}

QX_FUNCTION(TimeMinus) { return Value(TimeMinus(hhmm(args[0]), hhmm(args[1]))); }

QX_FUNCTION(QxLogoutTime) {
  QxLogoutTime(args[0].isLogical() && args[0].logical());
  return Value();
}

}  // namespace qx
