#include "basics/function/helpers/telefon.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/helpers/winapi.h"
#include "platform/gui/controls.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/codepage.h"

namespace qx {

using lang::Value;

namespace {

using qx::textutil::trim;

using qx::textutil::rtrim;

// A field of the company's system record, when the table is open in this
// thread and has the field; nil otherwise.
Value systemField(const char* field) {
  const std::string expr = std::string("SYSDAT->") + field;
  if (lang::typeOf(expr).rfind('U', 0) == 0) return Value();
  try {
    return lang::eval(expr);
  } catch (const std::exception&) {
    return Value();
  }
}

std::string outsideLinePrefix() {
  const Value amt = systemField("AMT");
  return amt.isText() ? rtrim(amt.text()) : std::string();
}

// Codes of the telephony request and the message each shows.
const char* requestMessage(int code) {
  switch (code) {
    case -1: return "Dropped";
    case -2: return "Err: No Request Recipient";
    case -3: return "Err: Request Queue Full";
    case -4: return "Err: Destination Address Invalid";
    case -5: return "Err: Window Handle Invalid";
    case -6: return "Err: Device Class Invalid";
    case -7: return "Err: Device ID Invalid";
    case -8: return "Err: Device Class Unavailable";
    case -9: return "Err: Device ID Unavailable";
    case -11: return "Err: Destination Busy";
    case -13: return "Err: Destination Unavailable";
    case -14: return "Err: Unknown Windows Handle";
    case -15: return "Err: Unknown Request ID";
    case -16: return "Err: Request Failed";
    case -17: return "Err: Request Cancelled";
    case -18: return "Err: Invalid Pointer";
    default: return nullptr;
  }
}

// The assisted-telephony request: no application takes requests here.
int makeCallRequest(const std::string&) { return -2; }

// The clipboard of the desktop: the window system's where the GUI backend
// reaches it, else through the desktop's command-line tool.
bool copyToClipboard(const std::string& text) {
  if (gui::backend().setDesktopClipboardText(os::cp850ToUtf8(text))) {
    gui::setClipboardText(text);
    return true;
  }
  const os::ProcessResult r = detail::startProgram("wl-copy", {"--", text}, true);
  return r.started && r.exitCode == 0;
}

}  // namespace

namespace detail {

std::string dialDigits(std::string_view numberArg, std::string_view extensionArg) {
  std::string number = trim(numberArg);
  const std::string extension = trim(extensionArg);
  if (!extension.empty() && (extension.size() <= 4 || extension[0] == '-')) {
    if (const std::size_t dash = number.find('-'); dash != std::string::npos) {
      number = number.substr(0, dash) + extension;
    } else if (!number.empty() && number.back() == '0') {
      number = number.substr(0, number.size() - 1) + extension;
    } else {
      number += extension;
    }
  } else if (extension.size() > 4) {
    const std::size_t slash = number.find('/');
    if (extension[0] == '0' || slash == std::string::npos) {
      number = extension;
    } else {
      number = number.substr(0, slash) + extension;
    }
  }
  std::string digits;
  for (char c : number)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace detail

int QxTCall(std::string_view number, std::string_view extension, bool confirm) {
  if (trim(number).empty() && trim(extension).empty()) return 1;
  const std::string dial = outsideLinePrefix() + detail::dialDigits(number, extension);
  const Value firma = publicValue("aINIFirma");
  const std::string mode = firma.isArray() ? iniHooks().findUpper(firma, Value("PARAMETER"), "TELEFON") : std::string();
  if (mode.rfind("ZWI", 0) == 0) return copyToClipboard(dial) ? 0 : -1;

  int result = -1;
  const char* message = nullptr;
  const int code = makeCallRequest(dial);
  if (code == 0) {
    result = 0;
    if (confirm) message = "OK";
  } else {
    message = requestMessage(code);
  }
  if (message) QxMsgBox(message);
  return result;
}

bool PHONE(std::string_view numberArg, std::string_view name, const Value& line) {
  const Value port = systemField("MO_PORT");
  std::string number(numberArg);
  for (char drop : {'-', '/', '(', ')', '.', ' '}) std::erase(number, drop);
  if (trim(number).empty()) return false;
  // The telephony library is another deliverable, called by name.  Unlike
  // the desktop original, a missing telephony library is a failure:
  // nothing was dialled.
  if (!lang::loadLibrary("QXTAPI.DLL") || !lang::isFunction("InitQXTapi") || !lang::isFunction("DoCall"))
    return false;
  const std::string dial = outsideLinePrefix() + number;
  const Value init = lang::callFunction("InitQXTapi", {port});
  if (!init.isNumber() || init.asDouble() != 0) {
    const double code = init.isNumber() ? init.asDouble() : -1;
    QxMsgBox("Fehler Init!" + lang::formatNumber(code, 8, 0) + "\r\n" + number + " " + std::string(name));
    return false;
  }
  const Value done = lang::callFunction("DoCall", {line, Value(dial), Value(std::string(name))});
  if (!done.isNumber() || done.asDouble() != 0) {
    const double code = done.isNumber() ? done.asDouble() : -1;
    QxMsgBox("Fehler DoCall!" + lang::formatNumber(code, 14, 0));
    return false;
  }
  return true;
}

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxTCall) {
  return Value(QxTCall(textOr(args[0]), textOr(args[1]), args[2].isLogical() && args[2].logical()));
}
QX_FUNCTION(PHONE) { return Value(PHONE(textOr(args[0]), textOr(args[1]), args[2])); }

}  // namespace qx
