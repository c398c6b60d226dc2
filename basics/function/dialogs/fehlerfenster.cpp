// The error window and its numbered error report (see fehlerfenster.h).
#include "basics/function/dialogs/fehlerfenster.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/kundcode.h"
#include "platform/gui/controls.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/callstack.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/claim.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

constexpr int kMaxReports = 500;
constexpr int kMaxWorkAreas = 65000;  // the areas a thread can use
constexpr const char* kCrLf = "\r\n";

Value publicOrNil(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}
std::string textOrEmpty(const Value& v) { return v.isText() ? v.text() : std::string(); }

// A value in the report: texts as they are, numbers and dates as shown.
std::string shownText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToText(v);
  if (v.isDate()) return lang::dateToText(v.julian());
  return {};
}

Value companyIni() { return publicOrNil("aINIFirma"); }

std::string iniText(std::string_view key) {
  Value ini = companyIni();
  if (!ini.isArray()) return {};
  return textOrEmpty(INIFind(ini, Value("PARAMETER"), key));
}

// A member of an object when it has one.
bool memberOf(const Value& object, std::string_view name, Value& out) {
  if (!object.isObject() || !lang::isMemberVar(object, name)) return false;
  out = lang::objectGet(object, name);
  return true;
}

// The mask colour of a colour number as the running forms show it
// (aFarbenTabelle); nil when no table is visible: the layer's default.
Value maskColour(const Value& number) {
  Value table = publicOrNil("aFarbenTabelle");
  if (!number.isNumber() || !table.isArray()) return Value();
  long long n = number.asInt();
  if (n < 1 || n > static_cast<long long>(table.arr().items.size())) return Value();
  return table.arr().items[static_cast<std::size_t>(n - 1)];
}

std::string rightAligned(long long n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*lld", width, n);
  return buf;
}

std::string noCrLf(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
  return s;
}

// Writes the text into the file, replacing its content; false when it can
// not be opened.
bool writeWhole(const std::string& windowsPath, const std::string& text) {
  std::error_code ec;
  os::File f = os::File::open(windowsPath, os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateAlways, ec);
  if (!f.isOpen()) return false;
  return f.writeAt(text.data(), text.size(), 0) == static_cast<std::int64_t>(text.size());
}

// The window, its wait and its end.  Returns when the user pressed "ok",
// closed the window or the time ran out.
void runErrorWindow(const ErrorWindowArgs& a, std::int64_t startMs) {
  bool okEnde = false;
  auto dlg = dialogs::newPart<gui::Dialog>("GuiDialog", gui::desktop()->self(), 350, 500, 500, 140);
  dlg->setCaption(Value(a.title));
  {
    std::lock_guard lock(dlg->mutex);
    dlg->taskList = true;
    dlg->maxButton = dlg->minButton = false;
    dlg->border = 4;
  }
  dlg->setOwner(gui::desktop());
  dlg->create();
  Value area = dlg->drawingArea()->self();
  // The window is 500 x 140 with its frame; the parts fill its client area.
  int cw = 0, ch = 0;
  dlg->clientSize(cw, ch);
  auto back = dialogs::newPart<gui::Static>("GuiStatic", area, 0, 0, cw, ch);
  back->setColorBG(maskColour(a.background));
  back->create();
  auto text = dialogs::newPart<gui::Static>("GuiStatic", back->self(), 5, 55, cw - 10, 24);
  text->options = 1;
  text->setCaption(Value(a.text));
  text->setColorBG(maskColour(a.background));
  text->setColorFG(maskColour(a.foreground));
  text->create();
  auto ok = dialogs::newPart<gui::PushButton>("GuiPushButton", back->self(), (cw - 100) / 2, 20, 100, 24);
  ok->setCaption(Value("ok"));
  ok->setSlot(gui::Slot::Activate, dialogs::block([&](lang::Args&) { okEnde = true; }));
  ok->create();
  auto countdown = dialogs::newPart<gui::Static>("GuiStatic", area, 5, 0, cw - 10, 15);
  countdown->options = 2;
  countdown->setCaption(Value(""));
  countdown->setColorBG(Value(3));
  countdown->create();
  dlg->show();

  // The window goes however the wait ends (also by an error raised in it).
  struct Weg {
    gui::Dialog& d;
    ~Weg() {
      if (d.status() == 1) d.destroy();
    }
  } weg{*dlg};
  gui::GuiThread& t = gui::GuiThread::current();
  t.setFocus(dlg);
  const std::int64_t limitMs = static_cast<std::int64_t>(a.maxSeconds * 1000);
  // With nobody at the screen and no script step left to answer, the wait
  // has no limit of its own: the idle rule takes a step queued meanwhile, or
  // ends the wait at once with "GUI waits for input", as every other
  // dialog's wait does (the countdown is for somebody who reads it).
  auto unbeantwortet = [] { return !gui::userPresent() && gui::driver::stepsLeft() == 0; };
  long long shown = -1;
  while (!okEnde && lang::clock().nowMs() - startMs < limitMs) {
    gui::Event e = t.fetch(unbeantwortet() ? 0 : 100);
    long long remaining = static_cast<long long>(a.maxSeconds - static_cast<double>(lang::clock().nowMs() - startMs) / 1000);
    if (remaining < 0) remaining = 0;
    if (remaining != shown) {
      shown = remaining;
      char buf[32];
      std::snprintf(buf, sizeof buf, "noch %02lld:%02lld", (remaining / 60) % 60, remaining % 60);
      countdown->setCaption(Value(buf));
    }
    if (e.target) {
      gui::dispatch(e);
      if (e.code == gui::ev::kClose) break;
    }
  }
}

}  // namespace

std::string mailRequestText(const std::string& sender, const std::string& recipient, const std::string& subject) {
  return std::string("[EMAIL]") + kCrLf + "Sender=" + Variable2Text(Value(noCrLf(sender))) + kCrLf +
         "Empfaenger=" + Variable2Text(Value(noCrLf(recipient))) + kCrLf + "Betreff=" +
         Variable2Text(Value(noCrLf(subject))) + kCrLf;
}

std::string errorMailSubject() {
  std::string clerk = DOS2OEM(publicText("cp_sbnr")) + " " + DOS2OEM(publicText("cp_sbname"));
  if (!companyIni().isArray()) return "QXERROR " + clerk;
  std::string own = iniText("ERRORSYS-BETREFF");
  if (!own.empty()) return own + " " + clerk;
  return "QXERROR " + shownText(INIFind(companyIni(), Value("PARAMETER"), "VERSION")) + " " + clerk;
}

std::string writeErrorMailRequest(const std::string& reportPath) {
  std::string requestPath = reportPath;
  for (std::size_t p = 0; (p = requestPath.find(".TXT", p)) != std::string::npos; p += 4) requestPath.replace(p, 4, ".INI");
  Value email = publicOrNil("cp_sbemail");
  std::string sender = email.isText() && !email.text().empty() && email.text().find('@') != std::string::npos
                           ? email.text()
                           : std::string(kErrorReportSender);
  if (!writeWhole(requestPath, mailRequestText(sender, kErrorReportRecipient, errorMailSubject()))) return {};
  return requestPath;
}

std::string claimReportFile(const std::string& base, const std::string& extension) {
  const std::int32_t yesterday = lang::today() - 1;
  for (int n = 1; n <= kMaxReports; ++n) {
    char num[8];
    std::snprintf(num, sizeof num, "%03d", n);
    std::string name = base + num + extension;
    std::error_code ec;
    if (!Qxfile(name)) {
      // Created here or by a writer just before us: then the next number.
      if (os::claimNewFile(name, ec)) return name;
      continue;
    }
    if (Qxfiledate(name) < yesterday) return name;
  }
  char num[8];
  std::snprintf(num, sizeof num, "%03d", kMaxReports);
  return base + num + extension;
}

std::string errorReportText(const std::string& message, int stackLevel) {
  std::string r = message;
  Value firma = publicOrNil("cQXFirma");
  if (firma.isText()) {
    std::string ip;
    if (lang::isFunction("QxGetIp")) ip = textOrEmpty(lang::callFunction("QxGetIp", {}));
    r += std::string(kCrLf) + kCrLf + firma.text() + " " + publicText("cp_sbnr") + " " + publicText("cp_sbname") + " " +
         shownText(publicOrNil("cp_datum")) +
         "/" + timeText().substr(0, 5) + "  Login " + QxGetWinUsername() + " IP " + ip + kCrLf + kCrLf;
    r += "Aufruf                : " + ProgramFile() + "  " +
         textOrEmpty(publicOrNil("CP_START")) + "  " + textOrEmpty(publicOrNil("CP_START1")) + "  " +
         textOrEmpty(publicOrNil("CP_START2")) + kCrLf;
    r += "Laufwerk              : " + publicText("cQXLaufwerk") + kCrLf;
    r += "Verzeichnis Daten     : " + publicText("cQXVerzeichniss") + kCrLf;
    r += "Verzeichnis EXE-File  : " + publicText("cQXExeVerzeichniss");
  }
  Value start;
  if (memberOf(publicOrNil("XP_ADS"), "StartZeit", start))
    r += "  Programm Startzeit " + (start.isText() ? start.text() : shownText(start));
  r += std::string(kCrLf) + "Verzeichnis Temp      : " + textOrEmpty(publicOrNil("cQXTemp")) + kCrLf + kCrLf +
       "Basic's               : " + Basics_Version() + kCrLf + kCrLf;
  for (int level = stackLevel;; ++level) {
    std::string name = lang::procName(level);
    if (name.empty()) break;
    r += std::string(kCrLf) + "   " + name + "(" + std::to_string(lang::procLine(level)) + ")";
  }
  std::vector<table::WorkArea*> areas;
  for (int n = 1; n <= kMaxWorkAreas; ++n)
    if (table::WorkArea* a = table::areaAt(n)) areas.push_back(a);
  r += std::string(kCrLf) + kCrLf + rightAligned(static_cast<long long>(areas.size()), 10) + "Dateien Aktuell offen" + kCrLf;
  for (table::WorkArea* a : areas) {
    std::string alias = a->alias();
    int order = a->order();
    auto rec = static_cast<std::int64_t>(a->recno());
    r = QxWorkArea(alias, order, rec, "", r);
  }
  std::string emask = textOrEmpty(publicOrNil("CP_EMASK_ERRORSYSMELDUNGEN"));
  if (!emask.empty()) r += std::string(kCrLf) + kCrLf + "EMASK letztes Feld " + emask + kCrLf;
  std::string locks = textOrEmpty(publicOrNil("CP_SATZLOCK_ERRORSYSMELDUNGEN"));
  if (!locks.empty()) r += std::string(kCrLf) + "SATZLOCK " + locks + kCrLf;
  Value ll;
  if (memberOf(publicOrNil("oLiLa"), "cLLVersion", ll) && !ll.empty())
    r += std::string(kCrLf) + "ListLabel Version " + (ll.isText() ? ll.text() : shownText(ll)) + kCrLf;
  return r;
}

std::string QxMsgBoxError(const ErrorWindowArgs& a) {
  const std::int64_t startMs = lang::clock().nowMs();
  std::string base = QxGetDir("QXERROR.LOG", "LOG");
  if (base.size() >= 4) base.resize(base.size() - 4);
  std::string extension = ".LOG";
  Value setting = companyIni().isArray() ? INIFind(companyIni(), Value("PARAMETER"), "ERRORSYS-DATEI") : Value("");
  setPublic("CP_DATEI_ERRORSYSMELDUNGEN", setting);
  const bool mail = setting.isText() && !setting.text().empty();
  if (mail) {
    base = setting.text();
    extension = ".TXT";
  }

  // As every standard dialog: a window while somebody can answer it (the
  // GUI driver has steps or real windows are shown); otherwise it is logged
  // as shown and confirmed at once.  At the command prompt (a headless
  // program whose boxes a person reads on the error channel) the clerk reads
  // the message there like a message box's, and no report file is written:
  // every failed call typed at the prompt would leave one more.
  // The report, numbered, with the mail request beside it; its name, or
  // "" when it could not be written.  The caller of QxMsgBoxError is the
  // first stack entry.
  auto berichte = [&]() -> std::string {
    std::string report = claimReportFile(base, extension);
    if (report.empty() || !writeWhole(report, errorReportText(a.text, 1))) return {};
    if (mail) writeErrorMailRequest(report);
    return report;
  };
  dialogs::noteMessageBox(a.text, Value("ok"));
  if (dialogs::guiBoxesShown()) {
    // A wait that fails (nobody to answer) still leaves the report behind.
    try {
      runErrorWindow(a, startMs);
    } catch (const lang::RuntimeError&) {
      berichte();
      throw;
    }
  } else {
    gui::logShown(a.title);
    gui::logShown(a.text);
    // A program without windows (qxeval) shows it where its user looks.
    if (dialogs::showHeadless("QxMsgBox", a.text)) return {};
  }
  return berichte();
}

QX_FUNCTION(QxMsgBoxError) {
  ErrorWindowArgs a;
  if (args[0].isText()) a.text = args[0].text();
  if (args[1].isText()) a.title = args[1].text();
  if (args[2].isNumber()) a.background = args[2];
  if (args[3].isNumber()) a.foreground = args[3];
  if (args[4].isNumber()) a.maxSeconds = args[4].asDouble();
  QxMsgBoxError(a);
  return Value();
}

}  // namespace qx
