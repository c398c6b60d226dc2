// Progress displays: see fortschritt.h.
#include "basics/function/helpers/fortschritt.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/formsignal.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

struct Klassisch {
  std::mutex mu;
  std::vector<std::string> events;
  long steps = 0;
  int depth = 0;
};
Klassisch& klassik() {
  static Klassisch k;
  return k;
}

std::atomic<int> ohneBenutzerSchalter{-1};  // -1: from the start line

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
double numOf(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

std::mutex miniMutex;  // the slots of XP_PROGRESSMINI
Value lastMini;

void defaultAbbruch(const std::string& program, const std::vector<std::string>& args, bool noWait) {
  os::startProgram(program, args, !noWait);
  // Nothing written may be lost: the tables are flushed and closed first.
  table::closeAll();
  lang::exitProcess(1);
}
ProgrammAbbruch& abbruchAction() {
  static ProgrammAbbruch a = defaultAbbruch;
  return a;
}

// The arguments of a command-line text: blanks separate, double quotes
// group.
std::vector<std::string> argumentVector(const std::string& line) { return os::splitParameterLine(line); }

// A member read and written under the object's lock.
void guarded(lang::ClassBuilder<QxProgress>& b, const char* name, Value QxProgress::*field) {
  b.property(
      name,
      [field](QxProgress& o) {
        std::lock_guard lk(o.mutex());
        return o.*field;
      },
      [field](QxProgress& o, const Value& v) {
        std::lock_guard lk(o.mutex());
        o.*field = v;
      });
}

void buildClass() {
  lang::ClassBuilder<QxProgress> b("QxProgress");
  const std::pair<const char*, Value QxProgress::*> members[] = {
      {"oThread", &QxProgress::oThread},
      {"cStartTime", &QxProgress::cStartTime},
      {"nStartSeconds", &QxProgress::nStartSeconds},
      {"nStartGesamtSeconds", &QxProgress::nStartGesamtSeconds},
      {"cTextGross", &QxProgress::cTextGross},
      {"cTextMittel", &QxProgress::cTextMittel},
      {"cTextKlein", &QxProgress::cText},
      {"cTextZeile", &QxProgress::cTextZeile},
      {"nAnz", &QxProgress::nAnz},
      {"nAnz2", &QxProgress::nAnz2},
      {"nMax", &QxProgress::nMax},
      {"nRot", &QxProgress::nRot},
      {"cVersion", &QxProgress::cVersion},
      {"nFarbe", &QxProgress::nFarbe},
      {"nFarbeSchrift", &QxProgress::nFarbeSchrift},
      {"cLOG", &QxProgress::cLog},
      {"cBisher", &QxProgress::cBisher},
      {"aProgressbar", &QxProgress::aProgressbar},
      {"okLOG", &QxProgress::lLog},
      {"cFileNachGroesse", &QxProgress::cFileNachGroesse},
      {"nProgrammSeconds", &QxProgress::nProgrammSeconds},
      {"nProgrammAbbruchMinuten", &QxProgress::nProgrammAbbruchMinuten},
      {"aProgrammRunShell", &QxProgress::aProgrammRunShell},
      {"nTabNr", &QxProgress::nTabNr},
      {"cText", &QxProgress::cText},
      {"cMaske", &QxProgress::cMaske},
  };
  for (const auto& [name, field] : members) guarded(b, name, field);
  b.method("init", [](QxProgress& o, lang::Args& a) {
    std::lock_guard lk(o.mutex());
    o.cTextGross = Value(textOf(a[0]));
    o.cTextMittel = Value(textOf(a[1]));
    o.cVersion = Value(textOf(a[2]));
    o.lLog = Value(a[3].isLogical() && a[3].logical());
    return Value(o.shared_from_this());
  });
  b.method("start", [](QxProgress& o, lang::Args& a) {
    o.start(a[0].isText() && !a[0].text().empty() ? a[0].text() : std::string("QXPROGRESS.MSK"));
    return Value(o.shared_from_this());
  });
  b.method("ende", [](QxProgress& o, lang::Args& a) {
    o.ende(textOf(a[0]));
    return Value();
  });
  b.method("dauer", [](QxProgress& o, lang::Args& a) { return Value(o.dauer(numOf(a[0]))); });
  b.method("wechsel", [](QxProgress& o, lang::Args& a) {
    o.wechsel(a[0], a[1], !(a[2].isLogical() && !a[2].logical()), a[3]);
    return Value(o.shared_from_this());
  });
  b.method("Bar", [](QxProgress& o, lang::Args&) {
    o.bar();
    return Value();
  });
  b.method("WaitAnzeige", [](QxProgress& o, lang::Args&) {
    o.waitAnzeige();
    return Value(o.shared_from_this());
  });
  b.method("increment", [](QxProgress& o, lang::Args&) {
    std::lock_guard lk(o.mutex());
    o.nAnz = Value(static_cast<long long>(numOf(o.nAnz)) + 1);
    return Value("");
  });
  b.method("vonZustand", [](QxProgress& o, lang::Args&) { return Value(o.vonZustand()); });
  b.build();
}

const lang::ClassDef& progressClass() {
  static const bool built = [] {
    buildClass();
    return true;
  }();
  (void)built;
  return *lang::findClass("QxProgress");
}

// (built when first asked for)
const bool classBuilt = (lang::deferClasses({"QxProgress"}, [] { progressClass(); }), true);

double secondsNow() { return lang::clock().secondsSinceMidnight(); }

// Megabytes with the decimals a field of 15 cut to `keep` characters
// leaves (12 one, 13 two).
std::string megabytes(double n, std::size_t keep) {
  std::string s = lang::numberToText(Value(n / 1000000.0), 15, 4);
  return textutil::trim(s.substr(0, keep));
}

// The time of day of the runtime's clock as HH:MM:SS.
std::string clockText(double secondsAfterMidnight) {
  const long long s = static_cast<long long>(secondsAfterMidnight) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return buf;
}

// A count without leading blanks (whole numbers without decimals).
std::string count(double n) {
  if (n == static_cast<double>(static_cast<long long>(n))) return std::to_string(static_cast<long long>(n));
  return lang::numberToTrimmedText(Value(n));
}

// The form's element (an object of the form runtime) as a part of the GUI.
gui::PartRef partOfElement(const Value& e) { return gui::partOf(e); }

// Waits until the form thread has done its part, at most `bisMs` (40 s
// unless told).  The form thread signals its hand-over, its form's end and
// its body's end, and the wait wakes at each; a part of the condition that
// nobody signals (a window waiting for input) is looked at every
// `nachsehenMs` (> 0).  The wait is counted in real time unless a test
// moves the clock (see formsignal.h): a scripted run's virtual clock would
// not wait for the other thread at all, and a progress window still opening
// or closing would take the next input meant for the window after it.  A
// thread without the signal is looked at every 10 ms.
template <class Done>
void warteAufFormThread(const Value& thread, Done done, std::int64_t nachsehenMs = 0, std::int64_t bisMs = 40000) {
  if (FormSignal* s = formSignalOf(thread)) {
    s->warten(done, bisMs, nachsehenMs);
    return;
  }
  const auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(bisMs);
  while (!done() && std::chrono::steady_clock::now() < bis) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The thread's body has ended (signalled, or the thread is no longer
// running).
bool formThreadFertig(const Value& thread) {
  if (FormSignal* s = formSignalOf(thread); s && s->endeGemeldet()) return true;
  return !lang::objectGet(thread, "active").isTrue();
}

// The form thread waits for input with nothing left to handle.
bool wartetAufEingabe(const Value& thread) {
  auto* t = dynamic_cast<lang::Thread*>(thread.object().get());
  gui::GuiThreadRef g = t ? gui::GuiThread::find(t->id()) : nullptr;
  std::int64_t deadline;
  return g && g->idle(&deadline) && g->pending() == 0;
}

// The form thread's window is open: the form runtime has said so (a thread
// without the signal: it waits for input), or the thread has ended.
bool fensterOffen(const Value& thread) {
  if (formThreadFertig(thread)) return true;
  if (FormSignal* s = formSignalOf(thread)) return s->fensterGemeldet();
  return wartetAufEingabe(thread);
}

// Waits until the form thread shows its window or has ended (without a
// form): first for the form's hand-over or its window (signalled; a thread
// that waits for input is looked for every 10 ms), then, at most the 20
// hundredths the start gives a new window, for the window to open (the form
// hands itself over while it is built, a moment before its window opens).
void warteAufFenster(const Value& thread) {
  if (!thread.isObject()) return;
  auto uebergeben = [&] { return lang::objectGet(thread, "oProjekt").isObject(); };
  warteAufFormThread(thread, [&] { return fensterOffen(thread) || uebergeben() || wartetAufEingabe(thread); }, 10);
  warteAufFormThread(thread, [&] { return fensterOffen(thread); }, 0, 200);
}

}  // namespace

QxProgress::QxProgress() {
  runStartMs_ = phaseStartMs_ = lang::clock().nowMs();
  const double now = secondsNow();
  nStartSeconds = nStartGesamtSeconds = Value(now);
  cStartTime = Value(clockText(now).substr(0, 5));
}

double QxProgress::elapsed(bool phase) const {
  return static_cast<double>(lang::clock().nowMs() - (phase ? phaseStartMs_ : runStartMs_)) / 1000.0;
}

void QxProgress::start(const std::string& mask) {
  {
    std::lock_guard lk(mu_);
    cMaske = Value(mask);
  }
  if (!progressWindowsShown() || !lang::findClass("ProjektThread")) return;
  // By name: the form thread lives with the dialogs, above this folder.
  lang::ArgList a{Value(mask), Value(""), Value(0), Value(shared_from_this()), Value(""), publicValue("CP_START")};
  Value thread = lang::findClass("ProjektThread")->newObject(a.args());
  {
    std::lock_guard lk(mu_);
    oThread = thread;
  }
  lang::ArgList none{};
  lang::objectCall(thread, "start", none.args());
  // The window is open before the caller goes on: a window the caller
  // opens next (a message box) stays above it, and input meant for that
  // window does not reach the progress window opening late.
  warteAufFenster(thread);
}

void QxProgress::wechsel(const Value& max, const Value& text, bool log, const Value& file) {
  Value thread;
  {
    std::lock_guard lk(mu_);
    const long long n = static_cast<long long>(numOf(nAnz)) + 1;
    nAnz = Value(n);
    if (n > 1 && log) {
      std::string l = textOf(cLog) + textOf(cText) + " " + count(numOf(nMax)) +
                      "  " + textOf(cBisher) + "\r\n";
      if (l.size() > 50000) l = l.substr(l.size() - 50000);
      cLog = Value(l);
    }
    nMax = max.isNumber() ? max : Value(0);
    nAnz2 = Value(0);
    cFileNachGroesse = file;
    cText = Value((lLog.isTrue() ? std::to_string(n) + ". LAUF " : std::string()) + textOf(text));
    nStartSeconds = Value(secondsNow());
    phaseStartMs_ = lang::clock().nowMs();
    thread = oThread;
  }
  if (!thread.isObject()) return;
  Value form = lang::objectGet(thread, "oProjekt");
  if (!form.isObject() || !lang::isFunction("Projekt_RefreshObjekt")) return;
  // The progress form is the current form for the refresh, in this thread.
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);
  lang::declarePrivate("oThread", thread);
  lang::callFunction("Projekt_RefreshObjekt", {Value("*"), form});
}

void QxProgress::Wechsel(const Value& max, const Value& text, const Value& file) {
  wechsel(max, text, false, file.isText() ? file : Value());
}

void QxProgress::weiter(long long n) {
  std::lock_guard lk(mu_);
  nAnz2 = Value(static_cast<long long>(nAnz2.isNumber() ? nAnz2.asInt() + n : n));
}

std::string QxProgress::dauer(double which) {
  std::string file;
  {
    std::lock_guard lk(mu_);
    file = textOf(cFileNachGroesse);
  }
  if (!file.empty()) {
    const std::int64_t size = QxfileSize(file);
    std::lock_guard lk(mu_);
    nAnz2 = Value(static_cast<long long>(size < 0 ? 0 : size));
  }
  std::string result;
  {
    std::lock_guard lk(mu_);
    const long long s = static_cast<long long>(elapsed(which != 0));
    const std::string past = s > 60 ? std::to_string(s / 60) + " Min. " + std::to_string(s - 60 * (s / 60)) + " Sek."
                                    : std::to_string(s) + " Sek.";
    const double max = numOf(nMax), count = numOf(nAnz2);
    if (which == 0 || max == 0 || s < 1 || count == 0) {
      result = past;
    } else {
      long long r = static_cast<long long>(static_cast<double>(s) * (max / count - 1));
      cBisher = Value(past);
      result = "ca. noch ";
      if (r > 3600) {
        const long long h = r / 3600;
        r -= 3600 * h;
        result += std::to_string(h) + " Std. ";
        if (r <= 60) result += "0 Min. ";
      }
      if (r > 60) result += std::to_string(r / 60) + " Min. " + std::to_string(r - 60 * (r / 60)) + " Sek.";
      else result += std::to_string(r < 0 ? 0 : r) + " Sek.";
    }
  }
  bar();
  if (result.starts_with("ca. noch ")) timeLimit();
  return result;
}

void QxProgress::timeLimit() {
  Value shell, seconds, minutes;
  {
    std::lock_guard lk(mu_);
    shell = aProgrammRunShell;
    seconds = nProgrammSeconds;
    minutes = nProgrammAbbruchMinuten;
  }
  if (!shell.isArray() || shell.arr().items.empty() || !seconds.isNumber() || !minutes.isNumber()) return;
  double quiet = secondsNow() - seconds.asDouble();
  if (quiet < 0) quiet += 86400;  // the last sign of life was before midnight
  if (quiet <= minutes.asDouble() * 60) return;
  const auto& it = shell.arr().items;
  auto at = [&](std::size_t i) { return i < it.size() ? it[i] : Value(); };
  abbruchAction()(textOf(at(1)), argumentVector(textOf(at(0))), at(2).isTrue());
}

std::string QxProgress::vonZustand() const {
  std::lock_guard lk(mu_);
  const double a = numOf(nAnz2), b = numOf(nMax);
  if (a > 9999999 || b > 9999999) return megabytes(a, 12) + " Mb von " + megabytes(b, 12) + " Mb";
  if (a > 999999 || b > 999999) return megabytes(a, 13) + " Mb von " + megabytes(b, 13) + " Mb";
  return count(a) + " von " + count(b);
}

void QxProgress::bar() {
  Value thread, bars;
  {
    std::lock_guard lk(mu_);
    thread = oThread;
    bars = aProgressbar;
  }
  if (!thread.isObject()) return;
  const Value form = lang::objectGet(thread, "oProjekt");
  if (!form.isObject() || !lang::objectGet(form, "aAlleObjekte").isArray()) return;
  if (!bars.isArray()) {
    Value found = lang::isFunction("Projekt_SucheObjekt")
                      ? lang::callFunction("Projekt_SucheObjekt", {form, Value("PROGRESSBAR-*")})
                      : Value();
    gui::PartRef bar, proz;
    if (found.isArray() && found.arr().items.size() >= 2) {
      bar = partOfElement(found.arr().items[0]);
      proz = partOfElement(found.arr().items[1]);
    }
    if (bar && proz) {
      const gui::Rect b = bar->rect(), p = proz->rect();
      auto pair = [](int x, int y) { return Value::array({Value(x), Value(y)}); };
      bars = Value::array({found.arr().items[0], pair(b.w, b.h), pair(b.x, b.y), found.arr().items[1], pair(p.w, p.h),
                           pair(p.x, p.y)});
    } else {
      bars = Value::newArray();
    }
    // The caller's thread (a new phase) and the window's own refresh both
    // draw the bar: the first to measure it keeps its measure.  A second
    // one may have measured after the first drew it at 0 percent, and its
    // "full width" of 0 would keep the bar empty for the whole run.
    std::lock_guard lk(mu_);
    if (aProgressbar.isArray()) bars = aProgressbar;
    else aProgressbar = bars;
  }
  const auto& v = bars.arr().items;
  if (v.size() < 6) return;
  long long p = 0;
  {
    std::lock_guard lk(mu_);
    const double max = numOf(nMax);
    if (max != 0) p = std::min<long long>(100, static_cast<long long>(numOf(nAnz2) / (max * 0.01)));
  }
  if (p < 0) p = 0;
  auto num = [&](std::size_t i, std::size_t j) { return v[i].arr().items[j].asDouble(); };
  const double full = num(1, 0);
  const int w = static_cast<int>(full / 100 * static_cast<double>(p));
  if (gui::PartRef bar = partOfElement(v[0])) bar->setSize(w, num(1, 1));
  if (gui::PartRef proz = partOfElement(v[3])) proz->setPos(num(5, 0) - (full - w) + 5, num(5, 1));
  const std::string percent = std::to_string(p) + "% ";
  if (lang::isMemberVar(v[3], "cMacro")) {
    lang::objectSet(v[3], "cMacro", Value("\"" + percent + "\""));
    lang::ArgList none{};
    const lang::ClassDef* cls = v[3].object()->classDef();
    if (cls && cls->findMethod("ReFresh")) lang::objectCall(v[3], "ReFresh", none.args());
  } else if (gui::PartRef proz = partOfElement(v[3])) {
    proz->setCaption(Value(percent));
  }
  if (gui::PartRef dlg = gui::partOf(lang::objectGet(form, "HauptDialog"))) {
    std::string title = dlg->captionText();
    const std::size_t cut = title.find('%');
    if (cut != std::string::npos) title = textutil::ltrim(title.substr(cut + 1));
    dlg->setCaption(Value(percent + title));
  }
}

void QxProgress::waitAnzeige() {
  Value thread;
  {
    std::lock_guard lk(mu_);
    thread = oThread;
  }
  warteAufFenster(thread);
}

void QxProgress::ende(const std::string& logFile) {
  Value thread, tab;
  std::string log, startTime;
  {
    std::lock_guard lk(mu_);
    ende_ = true;
    thread = oThread;
    log = textOf(cLog);
    startTime = textOf(cStartTime);
  }
  if (!logFile.empty()) {
    double begin = 0;
    if (startTime.size() >= 5) begin = std::atoi(startTime.substr(0, 2).c_str()) * 3600 + std::atoi(startTime.substr(3, 2).c_str()) * 60;
    long long d = static_cast<long long>(secondsNow() - begin);
    if (d < 0) d += 86400;  // the run began before midnight
    char dur[32];
    std::snprintf(dur, sizeof dur, "%02lld:%02lld:%02lld", d / 3600, (d / 60) % 60, d % 60);
    QxStrfile(log + "\r\nENDE  " + lang::eval("DTOC(DATE())").text() + " " + clockText(secondsNow()) + "  Dauer " + dur,
              logFile, true);
  }
  if (thread.isObject()) {
    auto formOf = [&] { return lang::objectGet(thread, "oProjekt"); };
    auto fertig = [&] { return formThreadFertig(thread); };
    // A thread that ended without a form is not waited for.
    warteAufFormThread(thread, [&] { return formOf().isObject() || fertig(); });
    Value form = formOf();
    if (form.isObject()) {
      lang::objectSet(form, "Ende", Value(true));
      if (gui::PartRef w = gui::partOf(lang::objectGet(form, "HauptDialog"))) w->post(gui::ev::kQuit);
      warteAufFormThread(thread, [&] { return !formOf().isObject() || fertig(); });
    }
    lang::ArgList none{};
    lang::objectCall(thread, "stop", none.args());
    // The window is gone before the caller goes on to its next window:
    // the body's end is signalled, the thread's own end follows it at once
    // (the runtime's thread wakes its waiters when it has ended).
    warteAufFormThread(thread, fertig);
    if (auto* t = dynamic_cast<lang::Thread*>(thread.object().get()); t && fertig()) t->wait(4000);
  }
  {
    std::lock_guard lk(mu_);
    tab = nTabNr;
    nTabNr = Value(0);
    oThread = Value();
  }
  if (tab.isNumber() && tab.asInt() > 0) {
    std::lock_guard lk(miniMutex);
    Value list = publicValue("XP_PROGRESSMINI");
    if (list.isArray() && static_cast<std::size_t>(tab.asInt()) <= list.arr().items.size())
      list.arr().items[static_cast<std::size_t>(tab.asInt()) - 1] = Value();
  }
}

bool QxProgress::beendet() const {
  std::lock_guard lk(mu_);
  return ende_;
}

void QxProgress::appendLog(std::string_view text) {
  std::lock_guard lk(mu_);
  cLog = Value(textOf(cLog) + std::string(text));
}

bool weiterIn(std::string_view variable) {
  if (auto p = progressOf(publicValue(variable))) p->weiter();
  return true;
}

bool progressWindowsShown() { return !QxOhneBenutzer() && lang::isFunction("QXPROJEKT"); }

void setProgrammAbbruch(ProgrammAbbruch action) { abbruchAction() = action ? std::move(action) : defaultAbbruch; }

Value NewQxProgress(std::string_view headline, std::string_view middle, std::string_view version, bool logFlag) {
  (void)classBuilt;
  lang::ArgList args{Value(headline), Value(middle), Value(version), Value(logFlag)};
  return progressClass().newObject(args);
}

std::shared_ptr<QxProgress> progressOf(const Value& v) {
  if (!v.isObject()) return nullptr;
  return std::dynamic_pointer_cast<QxProgress>(v.object());
}

std::string miniMaskText() {
  static const char* const lines[] = {
      "#MACRO StrTran(cWinMemo,\"%NR%\",alltrim(str(oThread:oaufruf:nTabnr)))",
      "[HAUPTMASKE]",
      "Farbe       = XP_PROGRESSMINI[%NR%]:nFarbe",
      "Schrift     = 17",
      "PosSize     = {{0,0},{50,4.2},\"/H/A/V\"}",
      "",
      ":Title          = XP_PROGRESSMINI[%NR%]:cTextKlein",
      ":Tasklist       = .t.",
      ":titleBar       = .f.",
      ":moveWithOwner  = .t.",
      ":MaxButton      = .t.",
      ":MinButton      = .t.",
      ":VerAenderbar   = .f.",
      ":icon           = if(ISFunction(\"QxVykotraIcon\"),&(\"QxVykotraIcon()\"), 100 + "
      "if(upper(cQXLaufwerk)=\"C:\",3,val(right(cQXFirma,1))-1))",
      ":border         = 4",
      "Start           = {50,oThread:oProjekt:=oProjekt}",
      "ESCAPE          = \"OFF\"",
      "F10             = \"OFF\"",
      "[ZEILE2]",
      "OBJEKT          = \"STATIC\"",
      "PosSize         = {{1,0.5},{0,2},\"|o/X0\"}",
      "Farbe           = XP_PROGRESSMINI[%NR%]:nFarbe",
      "Farbe-Schrift   = XP_PROGRESSMINI[%NR%]:nFarbeSchrift",
      "",
      "[ZEILE2-Text]",
      "OBJEKT          = \"STATIC\"",
      "PosSize         = {{0,0},{32,1},\"/L/O\"}",
      "Farbe           = XP_PROGRESSMINI[%NR%]:nFarbe",
      "Farbe-Schrift   = XP_PROGRESSMINI[%NR%]:nFarbeSchrift",
      "caption         = XP_PROGRESSMINI[%NR%]:cTextKlein+\" \"+XP_PROGRESSMINI[%NR%]:cTextZeile",
      "",
      "[ZEILE2-Dauer]",
      "OBJEKT          = \"STATIC\"",
      "ausrichtung     = 3",
      "Schrift         = \"-2\"",
      "PosSize         = {{-1,0},{18,1},\"/R/O\"}",
      "Farbe           = XP_PROGRESSMINI[%NR%]:nFarbe",
      "Farbe-Schrift   = XP_PROGRESSMINI[%NR%]:nFarbeSchrift",
      "caption         = XP_PROGRESSMINI[%NR%]:VonZustand()",
      "[ZEILE2-CaNoch]",
      "OBJEKT          = \"STATIC\"",
      "ausrichtung     = 3",
      "Schrift         = \"-2\"",
      "PosSize         = {{-1,0},{70,1},\"/R/U\"}",
      "Farbe           = XP_PROGRESSMINI[%NR%]:nFarbe",
      "Farbe-Schrift   = XP_PROGRESSMINI[%NR%]:nFarbeSchrift",
      "caption         = XP_PROGRESSMINI[%NR%]:dauer(1)",
      "",
      "[PROGRESSBAR]",
      "OBJEKT          = \"STATIC\"",
      "PosSize         = {{0,0},{47,1},\"|o/H/A\"}",
      "Farbe           = 6",
      "[PROGRESSBAR-BAR]",
      "OBJEKT          = \"STATIC\"",
      "PosSize         = {{0,0},{95,0},\"|o/P\"}",
      "Farbe           = 2",
      "[PROGRESSBAR-PROZ]",
      "OBJEKT          = \"STATIC\"",
      "schrift         = 9",
      "PosSize         = {{0,0},{6,1},\"<-/V\"}",
      "Caption         = \"0%\"",
  };
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

Value QxProgressMini(double max, std::string_view text, std::string_view maskFile) {
  std::string mask;
  if (!maskFile.empty()) mask = QxMemoRead(maskFile);
  if (mask.empty()) mask = miniMaskText();
  Value p = NewQxProgress();
  auto o = progressOf(p);
  {
    // Two threads opening windows at once never share a slot.
    std::lock_guard lk(miniMutex);
    Value list = publicValue("XP_PROGRESSMINI");
    if (!list.isArray()) {
      list = Value::newArray();
      setPublic("XP_PROGRESSMINI", list);
    }
    auto& slots = list.arr().items;
    std::size_t slot = 0;
    while (slot < slots.size() && !slots[slot].isNil()) ++slot;
    if (slot == slots.size()) slots.push_back(Value());
    slots[slot] = p;
    std::lock_guard olk(o->mutex());
    o->nTabNr = Value(static_cast<long long>(slot + 1));
    lastMini = p;
  }
  {
    // The window takes its title from the phase text when it is made, which
    // may be before the first phase begins: it shows the text to come.
    std::lock_guard lk(o->mutex());
    o->cText = Value(std::string(text));
  }
  o->start(mask);
  o->wechsel(lang::wholeNumberValue(max), Value(std::string(text)), true, Value());
  return p;
}

// ---- the classic progress stack ------------------------------------------------

namespace {

// The stack's window opener: the classic menu function (subsystem 9, above
// this folder) called by name with "/OBJ".
Value openByMenu(const std::string& mask, const std::string& title) {
  if (!lang::isFunction("QXMENU")) return Value();
  Value haupt;
  lang::tryGetVariable("oQXHaupt", haupt);
  return lang::callFunction("QXMENU", {Value(mask), Value("/OBJ"), haupt, haupt, Value(title)});
}
ProgressMenuOpener& menuOpener() {
  static ProgressMenuOpener o = openByMenu;
  return o;
}

double displayStep(double max) { return max < 1 ? 1 : max / 10; }

// A number as a value: whole numbers stay integers.
Value numValue(double n) { return lang::wholeNumberValue(n); }

// The stack as the caller sees it (a private of a caller shadows the
// public); nil when there is none.
Value stack() {
  Value v;
  return lang::tryGetVariable("aQxProgress", v) && v.isArray() ? v : Value();
}

// The entry of a level 1-5; nil when the level is out of range or empty.
Value entryOf(long long level) {
  Value st = stack();
  if (!st.isArray() || level < 1 || level > static_cast<long long>(st.arr().items.size())) return Value();
  Value e = st.arr().items[static_cast<std::size_t>(level - 1)];
  return e.isArray() && e.arr().items.size() >= 6 ? e : Value();
}

// Bar n of the level's window; nil when the level has no window or no
// such bar.
Value barOf(const Value& entry, long long n) {
  if (!entry.isArray()) return Value();
  const Value window = entry.arr().items[0];
  if (!window.isObject() || !lang::isMemberVar(window, "aProgress")) return Value();
  const Value bars = lang::objectGet(window, "aProgress");
  if (!bars.isArray() || n < 1 || n > static_cast<long long>(bars.arr().items.size())) return Value();
  Value bar = bars.arr().items[static_cast<std::size_t>(n - 1)];
  return bar.isObject() ? bar : Value();
}

void startStretch(const Value& bar, double max) {
  lang::objectSet(bar, "maximum", numValue(max));
  lang::objectSet(bar, "current", Value(1));
  lang::objectSet(bar, "nZZ", Value(0));
  lang::objectSet(bar, "nStep", numValue(displayStep(max)));
}

double numberMember(const Value& o, const char* name) {
  const Value v = lang::objectGet(o, name);
  return v.isNumber() ? v.asDouble() : 0;
}

void advance(const Value& bar, double units) {
  lang::ArgList a{numValue(units)};
  lang::objectCall(bar, "increment", a.args());
}

}  // namespace

void setProgressMenuOpener(ProgressMenuOpener opener) { menuOpener() = opener ? std::move(opener) : openByMenu; }

void QxProgressStart(std::string_view mask, std::string_view title, std::string_view run, double overallMax,
                     long long level) {
  {
    auto& k = klassik();
    std::lock_guard lk(k.mu);
    ++k.depth;
    k.events.push_back("START " + std::string(mask) + "|" + std::string(title));
  }
  if (level < 1 || level > 5) return;
  Value st = stack();
  if (!st.isArray()) {
    lang::declarePublic("aQxProgress", Value::array({Value(), Value(), Value(), Value(), Value()}));
    st = stack();
  }
  while (st.arr().items.size() < 5) st.arr().items.push_back(Value());
  std::string name(run.empty() ? mask : run);
  for (char& c : name)
    if (c == ' ') c = '_';
  name = textutil::replaceAll(name, ".PRO", "") + ".PRO";
  Value entry = Value::array({Value(), Value(name), Value(0), Value(0), Value(), Value("START")});
  st.arr().items[static_cast<std::size_t>(level - 1)] = entry;
  const Value window = menuOpener()(std::string(mask), std::string(title));
  entry.arr().items[0] = window;
  if (!window.isObject() || !lang::isMemberVar(window, "aProgress")) return;
  const Value bars = lang::objectGet(window, "aProgress");
  const long long count = bars.isArray() ? static_cast<long long>(bars.arr().items.size()) : 0;
  if (count > 1) {
    if (Value overall = barOf(entry, count); overall.isObject()) startStretch(overall, overallMax);
    entry.arr().items[3] = Value(count);
  }
}

void QxProgressSet(double max, std::string_view text, long long barNumber, long long level) {
  {
    auto& k = klassik();
    std::lock_guard lk(k.mu);
    if (k.depth > 0)
      k.events.push_back("SET " + std::to_string(static_cast<long long>(max)) + "|" + std::string(text));
  }
  Value entry = entryOf(level);
  if (!entry.isArray()) return;
  auto& e = entry.arr().items;
  e[2] = Value((e[2].isNumber() ? e[2].asInt() : 0) + 1);
  if (max == 0) max = 100;
  if (Value bar = barOf(entry, barNumber); bar.isObject()) startStretch(bar, max);
  e[5] = Value(std::string(text));
  if (e[0].isObject()) {
    const lang::ClassDef* cls = e[0].object()->classDef();
    lang::ArgList none{};
    if (cls && cls->findMethod("configure")) lang::objectCall(e[0], "configure", none.args());
  }
}

void QxProgressLauf(long long barNumber, long long level) {
  {
    auto& k = klassik();
    std::lock_guard lk(k.mu);
    if (k.depth > 0) ++k.steps;
  }
  Value entry = entryOf(level);
  Value bar = barOf(entry, barNumber);
  if (!bar.isObject()) return;
  const double zz = numberMember(bar, "nZZ") + 1;
  const double step = numberMember(bar, "nStep");
  if (zz < step) {
    lang::objectSet(bar, "nZZ", numValue(zz));
    return;
  }
  advance(bar, step);
  lang::objectSet(bar, "nZZ", Value(0));
  const long long overallNumber = entry.arr().items[3].isNumber() ? entry.arr().items[3].asInt() : 0;
  if (overallNumber <= 1) return;
  Value overall = barOf(entry, overallNumber);
  if (!overall.isObject()) return;
  const double oz = numberMember(overall, "nZZ") + step;
  const double ostep = numberMember(overall, "nStep");
  if (oz >= ostep) {
    advance(overall, ostep);
    lang::objectSet(overall, "nZZ", Value(0));
  } else {
    lang::objectSet(overall, "nZZ", numValue(oz));
  }
}

void QxProgressENDE(long long level) {
  {
    auto& k = klassik();
    std::lock_guard lk(k.mu);
    if (k.depth > 0) {
      --k.depth;
      k.events.push_back("ENDE");
    }
  }
  Value entry = entryOf(level);
  if (!entry.isArray()) return;
  Value window = entry.arr().items[0];
  if (window.isObject()) {
    const lang::ClassDef* cls = window.object()->classDef();
    lang::ArgList none{};
    if (cls && cls->findMethod("destroy")) lang::objectCall(window, "destroy", none.args());
  }
  entry.arr().items[0] = Value();
}

bool QxOhneBenutzer() {
  const int s = ohneBenutzerSchalter.load();
  if (s >= 0) return s == 1;
  std::string start = publicText("CP_START");
  for (char& c : start) c = lang::upperAscii(c);
  return start.find("INDEX") != std::string::npos;
}

void setOhneBenutzer(std::optional<bool> value) { ohneBenutzerSchalter = value ? (*value ? 1 : 0) : -1; }

namespace fortschritt {
std::vector<std::string> klassisch() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  return k.events;
}
long klassischeSchritte() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  return k.steps;
}
int klassischeTiefe() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  return k.depth;
}
Value letzteMini() {
  std::lock_guard lk(miniMutex);
  return lastMini;
}
void reset() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  k.events.clear();
  k.steps = 0;
  k.depth = 0;
}
}  // namespace fortschritt

}  // namespace qx

using qx::lang::args::numberOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxProgressMini) { return qx::QxProgressMini(numberOr(args[0]), textOr(args[1]), textOr(args[2])); }
QX_FUNCTION(QxProgressStart) {
  const std::string mask = textOr(args[0]);
  qx::QxProgressStart(mask, textOr(args[1]), args[2].isText() ? args[2].text() : mask,
                      args[3].isNumber() ? args[3].asDouble() : 5000, args[4].isNumber() ? args[4].asInt() : 1);
  return qx::Value(0);
}
QX_FUNCTION(QxProgressSet) {
  qx::QxProgressSet(numberOr(args[0]), textOr(args[1]), args[2].isNumber() ? args[2].asInt() : 1,
                    args[3].isNumber() ? args[3].asInt() : 1);
  return qx::Value(0);
}
QX_FUNCTION(QxProgressLauf) {
  qx::QxProgressLauf(args[0].isNumber() ? args[0].asInt() : 1, args[1].isNumber() ? args[1].asInt() : 1);
  return qx::Value(0);
}
QX_FUNCTION(QxProgressENDE) {
  qx::QxProgressENDE(args[0].isNumber() ? args[0].asInt() : 1);
  return qx::Value(0);
}
