// The program's runtime error handler: every runtime error that no local
// trap catches ends here.  A few kinds get a substitute or their default
// outcome; every other error is written to the error log and the report
// files (after the clerk's comment, when a clerk sits at the screen) and
// the program ends with exit code 1.  Nothing waits without a person: a
// night or monitor run, or a run without a display, logs and ends at once.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ctime>
#include <stdexcept>

#include "basics/function/dialogs/fehlerfenster.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/callstack.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/claim.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/shell/shell.h"
#include "qxfibu/shell/shell_intern.h"

namespace qx::shell {

namespace {

constexpr const char* kCrLf = "\r\n";
// The stem of the runtime error log's files in the temp folder.
constexpr const char* kStem = "QXFIBU_ERROR";

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string plain(long long n) { return std::to_string(n); }

std::string shown(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNil()) return "NIL";
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  if (v.isDate()) return lang::dateToText(v.julian());
  return std::string(1, v.typeLetter());
}

std::string pad(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s + std::string(n - s.size(), ' ');
}

std::string rightAligned(const std::string& s, std::size_t n) {
  return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}

// Writes a whole file; false when it could not be written.
bool writeFile(const std::string& name, const std::string& text) { return QxMemoWrite(text, name); }

// The report file: the first of prefix001..prefix100.TXT that does not exist,
// created here exclusively, so that two failing programs never share one;
// number 100 when all are taken.
std::string claimReport(const std::string& prefix) {
  for (int n = 1; n <= 100; ++n) {
    const std::string num = std::string(n < 10 ? "00" : n < 100 ? "0" : "") + plain(n);
    const std::string name = prefix + num + ".TXT";
    if (Qxfile(name)) continue;
    std::error_code ec;
    if (os::claimNewFile(name, ec)) return name;
  }
  return prefix + "100.TXT";
}

// The computer's address where the socket library answers it.
std::string hostAddress() {
  if (!lang::isFunction("QxGetIp")) return "";
  const Value ip = lang::callFunction("QxGetIp");
  return ip.isText() ? ip.text() : std::string();
}

// The program file's date in the program's date format ("" when unknown).
std::string programFileDate() {
  std::error_code ec;
  const os::File f = os::File::open(ProgramFile(), os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  os::FileStamp access, write;
  if (!f.isOpen() || !os::fileTimes(f, access, write)) return "";
  std::tm tm{};
  const std::time_t t = static_cast<std::time_t>(write.seconds);
  localtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

// The system's name and release, as its kernel tells them.
std::string systemText() {
  auto line = [](const char* windowsPath) {
    std::error_code ec;
    const os::File f = os::File::open(windowsPath, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
    char buf[256] = {};
    const std::int64_t n = f.isOpen() ? f.readAt(buf, sizeof buf - 1, 0) : 0;
    return textutil::trim(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0));
  };
  const std::string name = line("C:\\proc\\sys\\kernel\\ostype");
  return (name.empty() ? std::string("Linux") : name) + " " + line("C:\\proc\\sys\\kernel\\osrelease");
}

std::string stackText(const CallStack& stack) {
  std::string out;
  for (const auto& [name, line] : stack)
    out += ";Aufgerufen von " + textutil::rtrim(name) + "(" + plain(line) + ")";
  return out;
}

// The comment dialog: the message, the comment field, "Ende" and the
// count-down, measured on the process's monotonic clock.  Returns the
// comment typed.
std::string commentDialog(const std::string& message, double limitSeconds) {
  lang::Clock& clock = lang::clock();
  const std::int64_t startMs = clock.nowMs();
  const Value desktop = lang::callFunction("GuiDesktop");
  auto window = dialogs::newPart<gui::Dialog>("GuiDialog", desktop, 300, 200, 630, 370);
  window->setCaption(Value("Qx-Fehlermeldung 2.0"));
  window->create();
  const Value area = window->drawingArea()->self();
  auto text = dialogs::newGuiPart("GuiStatic", area, 18, 180, 594, 150);
  text->setCaption(Value(textutil::replaceAll(message, ";", kCrLf)));
  text->create();
  auto hint = dialogs::newGuiPart("GuiStatic", area, 20, 120, 500, 50);
  hint->setCaption(Value("Bitte beschreiben Sie exakt Ihre Vorgehensweise wie es zu dieser Meldung gekommen ist, "
                         "damit die Ursache behoben werden kann.Vielen Dank f\x81r Ihre Mithilfe."));
  hint->create();
  auto comment = dialogs::newPart<gui::Mle>("GuiMle", area, 20, 40, 580, 80);
  comment->setRubric("KOMMENTAR");
  comment->create();
  auto ende = dialogs::newGuiPart("GuiPushButton", area, 290, 8, 96, 24);
  ende->setCaption(Value("Ende"));
  ende->create();
  auto countdown = dialogs::newGuiPart("GuiStatic", area, 500, 0, 120, 15);
  countdown->setRubric("COUNTDOWN");
  countdown->create();
  gui::GuiThread& t = gui::GuiThread::current();
  t.setFocus(comment);
  long long shownRest = -1;
  for (;;) {
    gui::Event e = t.fetch(100);
    const double elapsed = static_cast<double>(clock.nowMs() - startMs) / 1000.0;
    if (elapsed >= limitSeconds) break;
    const long long rest = static_cast<long long>(limitSeconds - elapsed);
    if (rest != shownRest) {
      shownRest = rest;
      char buf[32];
      std::snprintf(buf, sizeof buf, "noch %02lld:%02lld", rest / 60, rest % 60);
      countdown->setCaption(Value(buf));
      if (t.focus() != comment && t.focus() != ende) t.setFocus(comment);
    }
    if (e.code == gui::ev::kNone) continue;
    gui::dispatch(e);
    if (e.code == gui::ev::kClose) break;
    if (e.target == ende && (e.code == gui::ev::kLbClick || e.code == gui::ev::kActivate)) break;
    if (e.code == gui::ev::kKeyboard && e.target == comment && e.mp1.isNumber() &&
        e.mp1.asInt() == gui::key::kF1 + 9)
      break;
  }
  return comment->editBuffer();
}

}  // namespace

std::string LineSplit(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    // Word-wrap one paragraph.
    std::string line;
    std::size_t i = 0;
    do {
      while (i < para.size() && para[i] == ' ' && line.empty() && i > 0) ++i;
      std::size_t end = std::min(para.size(), i + width);
      if (end < para.size()) {
        const auto blank = para.rfind(' ', end);
        if (blank != std::string_view::npos && blank > i) end = blank;
      }
      out += textutil::rtrim(std::string(para.substr(i, end - i))) + ";";
      i = end;
      while (i < para.size() && para[i] == ' ') ++i;
    } while (i < para.size());
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  if (text.empty()) return "";
  if (!out.empty() && out.back() == ';') out.pop_back();
  return out;
}

std::string ErrorMessage(const lang::ErrorInfo& e) {
  std::string m = static_cast<int>(e.severity) > 1 ? "Fehler " : "Warnung ";
  m += e.subSystem.empty() ? "????" : e.subSystem;
  m += "/" + plain(e.subCode);
  m += ";Fehler-Beschreibung : " + e.description;
  if (!e.filename.empty()) m += ";Datei : " + e.filename;
  if (!e.operation.empty()) m += ";Operation : " + e.operation;
  m += ";Thread ID : " + plain(e.thread);
  if (e.cargo.isArray() && e.cargo.arr().items.size() == 3) {
    const auto& c = e.cargo.arr().items;
    if (c[0].isText()) m += ";" + LineSplit(c[0].text(), 50);
    m += ";" + LineSplit(shown(c[2]), 50);
  }
  return m;
}

std::string DefFehlerText(const Value& x1, const Value& x2, const Value& x3, bool lineEnd) {
  auto t = [](const Value& v) { return v.isNil() ? std::string() : shown(v); };
  std::string s = t(x1) + " " + t(x2) + " " + t(x3);
  return lineEnd ? s + kCrLf : s;
}

std::string ErrorLog_Rlock(const std::string& cAlias, const Value& nOrder, const Value& nRec, std::string cText) {
  const long long rec = nRec.isNumber() ? nRec.asInt() : 0;
  try {
    table::WorkArea* a = table::areaByAlias(cAlias);
    if (a) {
      table::selectArea(a->number());
      cText += kCrLf + pad(cAlias, 10) + rightAligned(plain(rec), 7);
      if (!a->eof() && !a->orderKey().empty()) {
        const Value key = a->orderKeyVal();
        if (!key.isText()) throw std::runtime_error("key not text");
        cText += " Index" + rightAligned(plain(nOrder.isNumber() ? nOrder.asInt() : 0), 2) + " " + key.text();
      } else if (a->eof()) {
        cText += " EOF()";
      }
      for (std::uint32_t locked : a->lockList()) cText += " Lock" + rightAligned(plain(locked), 7);
    }
    cText = textutil::rtrim(cText);
    if (table::WorkArea* current = table::areaAt(table::currentAreaNumber())) {
      const std::string& path = current->path();
      const auto slash = path.find_last_of("/\\");
      cText += " " + (slash == std::string::npos ? path : path.substr(slash + 1));
    }
  } catch (...) {
    cText += kCrLf + pad(cAlias, 10) + rightAligned(plain(rec), 7) + " Fehler im Fehler-Report";
  }
  return cText;
}

std::string errorLogText(const lang::ErrorInfo& e, const std::string& message, const CallStack& stack) {
  auto entry = [](const std::string& a, const std::string& b = {}, const std::string& c = {}) {
    return DefFehlerText(Value(a), Value(b), Value(c));
  };
  std::string r = kCrLf;
  const Value firma = publicValue("cQXFirma");
  if (firma.isText()) {
    r += kCrLf + firma.text() + " " + publicText("cp_sbnr") + " " + publicText("cp_sbname") + " " +
         publicText("cp_datum") + "/" + timeText().substr(0, 5) + "  Login " + QxGetWinUsername() + " IP " + hostAddress() +
         kCrLf + kCrLf;
    r += "Laufwerk              : " + publicText("cQXLaufwerk") + kCrLf;
    r += "Verzeichnis Daten     : " + publicText("cQXVerzeichniss") + kCrLf;
    r += "Verzeichnis EXE-File  : " + publicText("cQXExeVerzeichniss");
  }
  const Value ads = publicValue("XP_ADS");
  if (ads.isObject() && lang::isMemberVar(ads, "StartZeit"))
    r += "  Programm Startzeit " + shown(lang::objectGet(ads, "StartZeit"));
  r += kCrLf + std::string("Verzeichnis Temp      : ") + publicText("cQXTemp") + kCrLf + kCrLf;
  r += "Basic's               : " + Basics_Version() + kCrLf;
  r += kCrLf + std::string("Aufruf                : ") + ProgramFile();
  const Value start = publicValue("CP_START");
  if (start.isText()) {
    r += " " + start.text();
    for (const char* n : {"CP_START1", "CP_START2"}) {
      const Value v = publicValue(n);
      if (v.isText()) r += " " + v.text();
    }
  }
  const std::string exeDate = programFileDate();
  if (!exeDate.empty()) r += " Date EXE " + exeDate;
  r += kCrLf + std::string(kCrLf) + "Meldung               : " + textutil::replaceAll(message, ";", kCrLf) + kCrLf;
  const std::string rule(78, '-');
  r += kCrLf + rule + kCrLf + "FEHLERPROTOKOLL von " + entry(todayText(), timeText()) + kCrLf;
  r += entry("Laufzeit-Version    :", gui::versionText() + "." + QX_VERSION);
  r += entry("Betriebssystem      :", systemText());
  r += entry(rule);
  r += "oError:args         :  ";
  if (!e.args.empty()) {
    for (const Value& a : e.args) {
      r += entry(std::string(9, ' ') + "-> VALTYPE:", std::string(1, a.typeLetter()));
      if (a.isObject()) r += entry(" CLASS: ", std::string(a.object() ? a.object()->className() : std::string_view()));
      else r += entry(" VALUE: " + shown(a));
    }
  } else {
    r += std::string(10, ' ') + "-> NIL" + kCrLf;
  }
  auto field = [&](const char* label, const std::string& v) { r += entry(label, v); };
  field("oError:canDefault   :", e.canDefault ? ".T." : ".F.");
  field("oError:canRetry     :", e.canRetry ? ".T." : ".F.");
  field("oError:canSubstitute:", e.canSubstitute ? ".T." : ".F.");
  field("oError:cargo        :", shown(e.cargo));
  field("oError:description  :", e.description);
  field("oError:filename     :", e.filename);
  field("oError:genCode      :", plain(e.genCode));
  field("oError:operation    :", e.operation);
  field("oError:osCode       :", plain(e.osCode));
  field("oError:severity     :", plain(static_cast<int>(e.severity)));
  field("oError:subCode      :", plain(e.subCode));
  field("oError:subSystem    :", e.subSystem);
  field("oError:thread       :", plain(e.thread));
  field("oError:tries        :", plain(e.tries));
  r += entry(rule) + entry("CALLSTACK:") + entry(rule);
  for (const auto& [name, line] : stack) r += entry("Aufgerufen von", textutil::rtrim(name) + "(" + plain(line) + ")");
  // The open work areas of the thread, with their position, index key and
  // locks as they are now; the current area is selected again afterwards.
  std::string entries;
  int open = 0;
  const int current = table::currentAreaNumber();
  for (int n = 1; n <= 255; ++n) {
    table::WorkArea* a = table::areaAt(n);
    if (!a) continue;
    ++open;
    entries = ErrorLog_Rlock(a->alias(), Value(a->order()), Value(static_cast<long long>(a->recno())), entries);
  }
  table::selectArea(current);
  r += kCrLf + plain(open) + " Dateie(n) Aktuell offen" + kCrLf + entries;
  const std::string emask = publicText("CP_EMASK_ERRORSYSMELDUNGEN");
  if (!emask.empty()) r += kCrLf + std::string("EMASK letztes Feld ") + emask + kCrLf;
  const std::string satzlock = publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN");
  if (!satzlock.empty()) r += kCrLf + std::string("SATZLOCK ") + satzlock + kCrLf;
  Value lila;
  if (lang::tryGetVariable("oLiLa", lila) && lila.isObject() && lang::isMemberVar(lila, "cLLVersion")) {
    const std::string v = shown(lang::objectGet(lila, "cLLVersion"));
    if (!v.empty() && v != "NIL") r += kCrLf + std::string("ListLabel Version ") + v + kCrLf;
  }
  Value trace;
  if (lang::tryGetVariable("CP_QXLOGEINTRAG", trace) && trace.isText()) {
    r += entry(kCrLf + std::string("LETZTE AUFRUFE") + kCrLf + trace.text());
    r += entry(kCrLf + std::string("Lengende: #=recno()  i=IndexOrd  <xx>=IndexInhalt  Tas=TastaturEingabe Fct=Function"));
  }
  return r;
}

std::string QxErrorLogKommentar(const std::string& fehlerText, const std::string& message) {
  const std::string start = publicText("CP_START");
  const double limit = has(start, "/QXERROR") ? 15 : 600;
  std::string comment;
  // A clerk can answer only where windows are shown (or a script answers);
  // a night, monitor or headless run writes the files without waiting.
  if (dialogs::guiBoxesShown() && !QxOhneBenutzer()) {
    try {
      comment = commentDialog(message, limit);
    } catch (...) {
      comment.clear();  // the report is written all the same
    }
  }
  const std::string report = "Info-> " + comment + kCrLf + fehlerText;
  const std::string temp = publicText("cQXTemp");
  writeFile(temp + kStem + ".LOG", report);
  if (!has(lang::upperText(publicText("cQXVerzeichniss")), "FIRMA")) return report;
  const std::string counterFile = temp + kStem + "_ZAEHLER.TXT";
  int n = std::atoi(QxMemoRead(counterFile).c_str()) + 1;
  if (n > 30 || n < 1) n = 1;
  writeFile(counterFile, plain(n));
  const std::string num = (n < 10 ? "0" : "") + plain(n);
  writeFile(temp + kStem + "_" + num + ".LOG", report);
  const Value prefix = publicValue("CP_DATEI_ERRORSYSMELDUNGEN");
  if (!prefix.isText() || prefix.text().empty()) return report;
  const std::string name = claimReport(prefix.text());
  writeFile(name, report);
  // The mail request beside it, for the mail gateway that serves the
  // folder of the prefix (values written as literals of the INI dialect).
  writeErrorMailRequest(name);
  return report;
}

namespace {

// The message of an error that is to be reported, composed when it was
// raised (the call stack is still there then).  One per thread: an error
// that a local trap caught is simply replaced by the next one.
thread_local lang::ErrorRef tRaised;
thread_local std::string tRaisedMessage;
// The call stack and the trace of the last calls when it was raised.
thread_local CallStack tRaisedStack;
thread_local Value tRaisedTrace;

bool classicHandler() {
  Value cpStart;
  return lang::tryGetVariable("CP_START", cpStart) && cpStart.isText() && has(cpStart.text(), "/ERRORSYS");
}

std::string fullMessage(const lang::ErrorInfo& e, const CallStack& stack) {
  std::string message = ErrorMessage(e);
  if (e.osCode != 0) message += ";Betriebsystem Fehler : " + plain(e.osCode) + ";" + std::strerror(e.osCode);
  message += stackText(stack);
  return message;
}

}  // namespace

std::vector<std::string> classicButtons(bool canDefault, bool canRetry) {
  if (canDefault && canRetry) return {"Beenden", "Wiederholen", "Ignorieren"};
  if (canRetry) return {"Wiederholen", "Abbrechen"};
  if (canDefault) return {"OK", "Abbrechen"};
  return {"OK"};
}

namespace {

// The runtime's codes that both handlers answer at once: a division by zero
// gets 0, an open error 32 (another process holds the file) and a refused
// append lock take their default outcome.
std::optional<Value> earlyAnswer(const lang::ErrorInfo& e) {
  if (e.genCode == lang::kGenZeroDiv) return Value(0);
  if (e.genCode == lang::kGenOpen && e.osCode == 32 && e.canDefault) return Value(false);
  if (e.genCode == lang::kGenAppendLock && e.canDefault) return Value(false);
  return std::nullopt;
}

// Keeps what the report needs of an error while it is raised: its message
// with the call stack, and the trace of the last calls.
void noteRaised(const lang::ErrorRef& err) {
  tRaised = err;
  tRaisedStack = lang::callStack();
  tRaisedMessage = fullMessage(*err, tRaisedStack);
  tRaisedTrace = Value();
  lang::tryGetVariable("CP_QXLOGEINTRAG", tRaisedTrace);
}

}  // namespace

Value StandardEH(const lang::ErrorRef& err) {
  const lang::ErrorInfo& e = *err;
  if (auto early = earlyAnswer(e)) return *early;
  noteRaised(err);
  // Nobody can answer: the message goes to QXERROR.LOG and the program
  // ends (a retry that nobody decides could go on for ever).
  if (!dialogs::guiBoxesShown() || QxOhneBenutzer()) {
    logLine(textutil::replaceAll(tRaisedMessage, ";", " / "));
    QuitProgram(1);
  }
  const char* icon = e.severity == lang::Severity::Warning ? "!" : static_cast<int>(e.severity) >= 2 ? "STOP" : "i";
  std::vector<Value> rows;
  for (const std::string& b : classicButtons(e.canDefault, e.canRetry))
    rows.push_back(Value::array({Value(b), Value(static_cast<long long>(b.size() + 4)), Value(0),
                                 Value("cRet := '" + b + "', oProjekt:Ende := .T.")}));
  std::string answer;
  {
    lang::PrivateScope scope;
    const Value a = dialogs::runMessageBox(std::string(icon) + " " + tRaisedMessage, Value::array(std::move(rows)));
    answer = a.isText() ? a.text() : std::string();
  }
  if (answer == "Wiederholen") return Value(true);
  if (answer == "Ignorieren") return Value(false);
  if (answer == "Abbrechen") throw lang::RuntimeError(err);  // to the nearest recovery point
  QuitProgram(1);  // OK, Beenden, or the box closed
}

Value QxStandardEH(const lang::ErrorRef& err) {
  const lang::ErrorInfo& e = *err;
  // The developers' handler with the start switch /ERRORSYS.
  if (classicHandler()) return StandardEH(err);
  Value loop;
  if (lang::tryGetVariable("aErrorLOOP", loop) && loop.isArray() && loop.arr().items.size() == 3) {
    auto& items = loop.arr().items;
    items[0] = Value(items[0].isNumber() ? items[0].asInt() + 1 : 1);
    QxErrorLogKommentar(shown(items[1]), shown(items[2]));
    return Value(false);
  }
  if (auto early = earlyAnswer(e)) return *early;
  // Every other error: its message is composed now; the error then travels
  // as an exception.  A local trap of the code that raised it may catch it;
  // otherwise it reaches the program's top, which reports it (reportError).
  noteRaised(err);
  throw lang::RuntimeError(err);
}

namespace {
// The end of an error's report: the tables closed, the comment step with
// the error log, the program ended with exit code 1.
[[noreturn]] void reportAndEnd(const std::string& log, const std::string& message) {
  try {
    table::closeAll();
  } catch (...) {
    // The report goes on without the tables.
  }
  QxErrorLogKommentar(log, message);
  QuitProgram(1);
}
}  // namespace

void reportError(const lang::ErrorRef& err) {
  if (classicHandler()) QuitProgram(1);
  const bool known = tRaised == err;
  const std::string message = known ? tRaisedMessage : fullMessage(*err, {});
  Value loop;
  if (lang::tryGetVariable("aErrorLOOP", loop) && loop.isArray() && loop.arr().items.size() == 3) {
    QxErrorLogKommentar(shown(loop.arr().items[1]), shown(loop.arr().items[2]));
    QuitProgram(1);
  }
  std::string log;
  {
    // The trace of the last calls belonged to the start function, which the
    // error has left by now: it is seen again as it was at the error.
    lang::PrivateScope scope;
    if (known && tRaisedTrace.isText()) lang::declarePrivate("CP_QXLOGEINTRAG", tRaisedTrace);
    log = errorLogText(*err, message, known ? tRaisedStack : CallStack{});
  }
  lang::declarePublic("aErrorLOOP", Value::array({Value(0), Value(log), Value(message)}));
  reportAndEnd(log, message);
}

void QxErrorLog(const lang::ErrorRef& err, int nStack, const std::string& message) {
  CallStack stack = lang::callStack();
  stack.erase(stack.begin(), stack.begin() + std::min<std::size_t>(stack.size(), nStack > 0 ? nStack : 0));
  const std::string log = errorLogText(*err, message, stack);
  Value loop;
  if (!lang::tryGetVariable("aErrorLOOP", loop) || !loop.isArray())
    lang::declarePublic("aErrorLOOP", Value::array({Value(0), Value(log), Value(message)}));
  reportAndEnd(log, message);
}

}  // namespace qx::shell

using qx::lang::Value;
using qx::lang::args::textOr;

// QxErrorLog(oError, nStack, cMessage): never returns.
QX_FUNCTION(QxErrorLog) {
  qx::lang::ErrorRef e = qx::lang::errorFromValue(args[0]);
  if (!e) qx::lang::args::argError("QxErrorLog", args);
  qx::shell::QxErrorLog(e, static_cast<int>(qx::lang::args::intOr(args[1], 0)), textOr(args[2]));
}

QX_FUNCTION(QxStandardEH) {
  qx::lang::ErrorRef e = qx::lang::errorFromValue(args[0]);
  return e ? qx::shell::QxStandardEH(e) : Value(false);
}
// The classic handler of the developers (start switch /ERRORSYS), for an
// error block that names it.
QX_FUNCTION(StandardEH) {
  qx::lang::ErrorRef e = qx::lang::errorFromValue(args[0]);
  return e ? qx::shell::StandardEH(e) : Value(false);
}
QX_FUNCTION(ErrorMessage) {
  qx::lang::ErrorRef e = qx::lang::errorFromValue(args[0]);
  return Value(e ? qx::shell::ErrorMessage(*e) : std::string());
}
QX_FUNCTION(LineSplit) {
  return Value(qx::shell::LineSplit(textOr(args[0]), static_cast<std::size_t>(qx::lang::args::intOr(args[1], 50))));
}
QX_FUNCTION(DefFehlerText) {
  return Value(qx::shell::DefFehlerText(args[0], args[1], args[2], qx::lang::args::logicalOr(args[3], true)));
}
QX_FUNCTION(QxErrorLogKommentar) {
  qx::shell::QxErrorLogKommentar(textOr(args[0]), textOr(args[1]));
  return {};
}
QX_FUNCTION(ErrorLog_Rlock) {
  return Value(qx::shell::ErrorLog_Rlock(textOr(args[0]), args[1], args[2], textOr(args[3])));
}
