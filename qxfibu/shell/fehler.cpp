// The program's runtime error handler: every runtime error that no local
// trap catches ends here.  A few kinds get a substitute or their default
// outcome; every other error is written to the error log and the report
// files (after the clerk's comment, when a clerk sits at the screen) and
// the program ends with exit code 1.  Nothing waits without a person: a
// night or monitor run, or a run without a display, logs and ends at once.
#include <cstdio>
#include <cstring>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/callstack.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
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
    os::File f = os::File::open(name, os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateNew, ec);
    if (f.isOpen()) return name;
  }
  return prefix + "100.TXT";
}

std::string stackText() {
  std::string out;
  for (const auto& [name, line] : lang::callStack())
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

std::string errorLogText(const lang::ErrorInfo& e, const std::string& message) {
  std::string r = kCrLf;
  const Value firma = publicValue("cQXFirma");
  if (firma.isText()) {
    r += kCrLf + firma.text() + " " + publicText("cp_sbnr") + " " + publicText("cp_sbname") + " " +
         publicText("cp_datum") + "/" + timeText().substr(0, 5) + kCrLf + kCrLf;
    r += "Laufwerk              : " + publicText("cQXLaufwerk") + kCrLf;
    r += "Verzeichnis Daten     : " + publicText("cQXVerzeichniss") + kCrLf;
    r += "Verzeichnis EXE-File  : " + publicText("cQXExeVerzeichniss") + kCrLf;
  }
  r += "Verzeichnis Temp      : " + publicText("cQXTemp") + kCrLf;
  r += "Aufruf                : " + ProgramFile() + "  " + publicText("CP_START") + kCrLf;
  r += std::string(kCrLf) + "Meldung               : " + textutil::replaceAll(message, ";", kCrLf) + kCrLf + kCrLf;
  auto field = [&r](const char* label, const std::string& v) { r += pad(label, 21) + ": " + v + kCrLf; };
  std::string args;
  for (const Value& a : e.args) args += (args.empty() ? "" : ", ") + shown(a);
  field("oError:args", args.empty() ? "-> NIL" : args);
  field("oError:canDefault", e.canDefault ? ".T." : ".F.");
  field("oError:canRetry", e.canRetry ? ".T." : ".F.");
  field("oError:canSubstitute", e.canSubstitute ? ".T." : ".F.");
  field("oError:cargo", shown(e.cargo));
  field("oError:description", e.description);
  field("oError:filename", e.filename);
  field("oError:genCode", plain(e.genCode));
  field("oError:operation", e.operation);
  field("oError:osCode", plain(e.osCode));
  field("oError:severity", plain(static_cast<int>(e.severity)));
  field("oError:subCode", plain(e.subCode));
  field("oError:subSystem", e.subSystem);
  field("oError:thread", plain(e.thread));
  field("oError:tries", plain(e.tries));
  std::string entries;
  int open = 0;
  for (int n = 1; n <= 255; ++n) {
    table::WorkArea* a = table::areaAt(n);
    if (!a) continue;
    ++open;
    entries += std::string(kCrLf) + pad(a->alias(), 10) + rightAligned(plain(a->recno()), 7) + (a->eof() ? " EOF()" : "");
  }
  r += std::string(kCrLf) + plain(open) + " Dateie(n) Aktuell offen" + entries + kCrLf;
  for (const char* v : {"CP_EMASK_ERRORSYSMELDUNGEN", "CP_SATZLOCK_ERRORSYSMELDUNGEN"}) {
    const std::string t = publicText(v);
    if (!t.empty()) r += std::string(kCrLf) + t + kCrLf;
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
  const std::string email = publicText("cp_sbemail");
  const Value sender = lang::variableExists("QX_ERRORSYS_SENDER") ? publicValue("QX_ERRORSYS_SENDER") : Value();
  const std::string from =
      !email.empty() && has(email, "@") ? email : sender.isText() ? sender.text() : std::string("info@qx-software.de");
  const Value recipient = lang::variableExists("QX_ERRORSYS_EMPFAENGER") ? publicValue("QX_ERRORSYS_EMPFAENGER") : Value();
  const std::string to = recipient.isText() ? recipient.text() : std::string("support@qx-software.de");
  const std::string clerk = publicText("cp_sbnr") + " " + publicText("cp_sbname");
  std::string subject;
  const Value firma = publicValue("aINIFirma");
  if (firma.isArray()) {
    const Value betreff = INIFind(firma, Value("PARAMETER"), "ERRORSYS-BETREFF");
    if (betreff.isText() && !betreff.text().empty()) subject = betreff.text() + " " + clerk;
    else subject = "QXERROR " + shown(INIFind(firma, Value("PARAMETER"), "VERSION")) + " " + clerk;
  } else {
    subject = "QXERROR " + clerk;
  }
  auto clean = [](std::string s) {
    s = textutil::replaceAll(s, "\r", "");
    return textutil::replaceAll(s, "\n", "");
  };
  const std::string ini = name.substr(0, name.size() - 4) + ".INI";
  writeFile(ini, "[EMAIL]\r\nSender=\"" + clean(from) + "\"\r\nEmpfaenger=\"" + clean(to) + "\"\r\n");
  strfile("Betreff=\"" + clean(subject) + "\"\r\n", ini, true);
  return report;
}

namespace {

// The message of an error that is to be reported, composed when it was
// raised (the call stack is still there then).  One per thread: an error
// that a local trap caught is simply replaced by the next one.
thread_local lang::ErrorRef tRaised;
thread_local std::string tRaisedMessage;

bool classicHandler() {
  Value cpStart;
  return lang::tryGetVariable("CP_START", cpStart) && cpStart.isText() && has(cpStart.text(), "/ERRORSYS");
}

std::string fullMessage(const lang::ErrorInfo& e, bool withStack) {
  std::string message = ErrorMessage(e);
  if (e.osCode != 0) message += ";Betriebsystem Fehler : " + plain(e.osCode) + ";" + std::strerror(e.osCode);
  if (withStack) message += stackText();
  return message;
}

}  // namespace

Value QxStandardEH(const lang::ErrorRef& err) {
  const lang::ErrorInfo& e = *err;
  const bool classic = classicHandler();
  if (!classic) {
    Value loop;
    if (lang::tryGetVariable("aErrorLOOP", loop) && loop.isArray() && loop.arr().items.size() == 3) {
      auto& items = loop.arr().items;
      items[0] = Value(items[0].isNumber() ? items[0].asInt() + 1 : 1);
      QxErrorLogKommentar(shown(items[1]), shown(items[2]));
      return Value(false);
    }
  }
  // The runtime's codes of a division by zero, an open error (32: another
  // process holds the file) and a refused append lock.
  if (e.genCode == lang::kGenZeroDiv) return Value(0);
  if (e.genCode == lang::kGenOpen && e.osCode == 32 && e.canDefault) return Value(false);
  if (e.genCode == lang::kGenAppendLock && e.canDefault) return Value(false);
  // Every other error: its message is composed now; the error then travels
  // as an exception.  A local trap of the code that raised it may catch it;
  // otherwise it reaches the program's top, which reports it (reportError).
  tRaised = err;
  tRaisedMessage = fullMessage(e, true);
  if (classic) {
    shell::message(textutil::replaceAll(tRaisedMessage, ";", "\r"));
    if (e.canDefault) return Value(false);
  }
  throw lang::RuntimeError(err);
}

void reportError(const lang::ErrorRef& err) {
  if (classicHandler()) QuitProgram(1);
  const std::string message = tRaised == err ? tRaisedMessage : fullMessage(*err, false);
  Value loop;
  if (lang::tryGetVariable("aErrorLOOP", loop) && loop.isArray() && loop.arr().items.size() == 3) {
    QxErrorLogKommentar(shown(loop.arr().items[1]), shown(loop.arr().items[2]));
    QuitProgram(1);
  }
  const std::string log = errorLogText(*err, message);
  lang::declarePublic("aErrorLOOP", Value::array({Value(0), Value(log), Value(message)}));
  try {
    table::closeAll();
  } catch (...) {
    // The report goes on without the tables.
  }
  QxErrorLogKommentar(log, message);
  QuitProgram(1);
}

}  // namespace qx::shell

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(QxStandardEH) {
  qx::lang::ErrorRef e = qx::lang::errorFromValue(args[0]);
  return e ? qx::shell::QxStandardEH(e) : Value(false);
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
