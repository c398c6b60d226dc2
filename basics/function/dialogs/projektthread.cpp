// The form thread (see projektthread.h).
#include "basics/function/dialogs/projektthread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/laufwerk.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {

namespace {

Value visible(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}

std::string textOr(const Value& v, std::string def = {}) { return v.isText() ? v.text() : def; }

// The variables a form thread keeps to itself, with their starting values.
void declareThreadPrivates(const Value& self) {
  lang::declarePrivate("oThread", self);
  lang::declarePrivate("oQXHaupt");
  lang::declarePrivate("oQXOwner");
  lang::declarePrivate("oProjekt");
  lang::declarePrivate("oLiLa", Value(0));
  lang::declarePrivate("cLiLaStapelDruck", Value(""));
  lang::declarePrivate("nLiLaStapelAnzahl", Value(0));
  lang::declarePrivate("CP_oHelp", Value(""));
  lang::declarePrivate("CP_QXLOGEINTRAG", Value(""));
  lang::declarePrivate("n_lkey", Value(0));
  lang::declarePrivate("ms_button", Value(0));
  lang::declarePrivate("c_hwahl", Value(""));
  lang::declarePrivate("n_dkey", Value(0));
  lang::declarePrivate("n_rand", Value(0));
  lang::declarePrivate("no_ek", Value(false));
  lang::declarePrivate("no_vk", Value(false));
  for (const char* n : {"cp_altjj", "cp_altvjj", "cp_lsdat"}) lang::declarePrivate(n, Value(""));
  if (!lang::variableExists("cp_start")) lang::declarePrivate("cp_start", Value(""));
}

}  // namespace

void declareThreadDirectories(const std::string& startPara) {
  if (visible("cQXLaufwerk").isText()) return;
  for (const char* n : {"cQXLaufwerk", "cQXExeVerzeichniss", "cQXFirma", "cDirMenu", "cQXTemp", "cQXVerzeichniss",
                        "cQXVerzeichnis", "cQXExeVerzeichnis", "cQXHauptVerzeichnis"})
    lang::declarePrivate(n, Value(""));
  std::string drive, exeDir, firma, dataDir, dirMenu, temp;
  LaufwerkDef(drive, exeDir, firma, dataDir, dirMenu, temp, startPara);
  lang::setVariable("cQXLaufwerk", Value(drive));
  lang::setVariable("cQXExeVerzeichniss", Value(exeDir));
  lang::setVariable("cQXFirma", Value(firma));
  lang::setVariable("cQXVerzeichniss", Value(dataDir));
  lang::setVariable("cDirMenu", Value(dirMenu));
  lang::setVariable("cQXTemp", Value(temp));
  lang::setVariable("cQXVerzeichnis", Value(dataDir));
  lang::setVariable("cQXExeVerzeichnis", Value(exeDir));
}

namespace {

// The wait after the thread's start for the form to hand itself over to
// the thread object (its Start key assigns oThread:oProjekt), so that the
// caller finds the form when it goes on: at most 20 hundredths, ended by
// the hand-over, the form's end or the end of the body.  Nobody at the
// screen: no wait at all (nothing appears that the caller could get ahead
// of, and the form is reached through waits of its own).  When
// QX_FORM_WAIT_LOG names a file (a native path), each wait appends its
// measured length in milliseconds to it, one line a wait: the benches read
// it to tell the wait apart from the run's own work.  Without the variable
// nothing is written.
void uebergabeAbwarten(ProjektThread& t) {
  static std::FILE* log = [] {
    const char* path = std::getenv("QX_FORM_WAIT_LOG");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  if (!gui::userPresent()) return;
  const auto t0 = std::chrono::steady_clock::now();
  t.warten([&] { return t.form().isObject() || t.endeGemeldet() || !t.active(); }, 200);
  if (!log) return;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  static std::mutex mu;
  std::lock_guard lock(mu);
  std::fprintf(log, "%.3f\n", ms);
  std::fflush(log);
}

// Ends a running form: its end flag, then the end event that wakes its loop.
void endForm(const Value& form) {
  if (!form.isObject()) return;
  lang::objectSet(form, "Ende", Value(true));
  if (gui::PartRef w = gui::partOf(lang::objectGet(form, "HauptDialog"))) w->post(gui::ev::kQuit);
}

}  // namespace

void ProjektThread::init(lang::Args& a) {
  const Value mask = a[0];
  setVar("okAbbruch", Value(true));
  setVar("cTemp", visible("cQXTemp"));
  Value haupt = visible("oQXHaupt");
  setVar("oQXHauptSic", haupt.isObject() ? haupt : gui::desktop()->self());
  Value form = visible("oProjekt");
  setVar("oProjektSic", form.isObject() ? form : Value());
  setVar("oWatchSic", visible("oWatch"));
  setVar("cMSK", Value(textOr(mask)));
  setVar("nZZ", Value(0));
  setVar("nMaxZZ", a[2].isNumber() ? a[2] : Value(0));
  setCargo(a[4].isNil() ? Value("") : a[4]);
  setVar("cStartZeit", lang::eval("DTOC(DATE()) + ' / ' + LEFT(TIME(), 5)"));
  setVar("nStopZeit", Value(static_cast<long long>(lang::clock().nowMs())));
  setVar("cTitel", Value(textOr(a[1])));
  setVar("oAufruf", a[3]);
  setVar("CP_START", Value(textOr(a[5])));
}

void ProjektThread::execute() {
  const Value self(shared_from_this());
  declareThreadPrivates(self);
  declareThreadDirectories(textOr(var("CP_START")));

  const std::string mask = textOr(var("cMSK"));
  const bool isText = mask.find("\r\n") != std::string::npos;
  if (!stopRequested() && (isText || Qxfile(mask))) {
    // The end flag first: whoever sees the form gone sees it ended.
    struct Ended {
      ProjektThread& t;
      ~Ended() {
        t.setVar("okAbbruch", Value(false));
        t.handOver(Value());
      }
    } ended{*this};
    lang::callFunction("QXPROJEKT", {Value(mask)});  // by name: the form runtime lives above this folder
  }

  Value help = visible("CP_oHelp");
  if (help.isObject()) {
    lang::objectSet(help, "Aktiv", Value(false));
    lang::setVariable("CP_oHelp", Value());
  }
}

void ProjektThread::atEnd() {
  setVar("okAbbruch", Value(false));
  endeMelden();
}

Value ProjektThread::cargoValue() const {
  std::lock_guard lock(mu_);
  return cargo_;
}

void ProjektThread::setCargo(const Value& v) {
  std::lock_guard lock(mu_);
  cargo_ = v;
}

Value ProjektThread::form() const {
  std::lock_guard lock(mu_);
  return form_;
}

void ProjektThread::handOver(const Value& form) {
  {
    std::lock_guard lock(mu_);
    form_ = form;
  }
  melden();
  if (form.isObject() && stopRequested()) endForm(form);
}

void ProjektThread::stop() {
  if (!var("okAbbruch").isTrue()) return;
  lang::sleepHundredths(10);
  stop_ = true;
  Value form = this->form();
  if (!form.isObject()) {
    // The form has not handed itself over: it ends itself when it does.
    lang::sleepHundredths(30);
    return;
  }
  endForm(form);
  // Up to 200 rounds of 20 hundredths; the form's end wakes the wait.
  warten([&] { return !this->form().isObject() || endeGemeldet() || !active(); }, 200 * 200);
}

bool ProjektThread::ok() {
  const Value n = var("nZZ");
  setVar("nZZ", Value(n.isNumber() ? n.asInt() + 1 : 1));
  Value form = this->form();
  if (form.isObject()) {
    Value cargo = lang::objectGet(form, "cargo");
    if (cargo.isArray() && !cargo.arr().items.empty() && cargo.arr().items[0].isText()) {
      Value v = lang::eval(cargo.arr().items[0].text());
      if (cargo.arr().items.size() < 2) cargo.arr().items.resize(2);
      cargo.arr().items[1] = v;
    }
  }
  return var("okAbbruch").isTrue();
}

// ---- the class --------------------------------------------------------------------

namespace {

bool declareClass() {
  lang::ClassBuilder<ProjektThread> b("ProjektThread");
  b.parent("Thread");
  for (const char* n : {"okAbbruch", "cTemp", "oQXHauptSic", "oProjektSic", "oWatchSic", "nZZ",
                        "nMaxZZ", "cMSK", "cStartZeit", "nStopZeit", "cTitel", "oAufruf", "CP_START"})
    b.var(n);
  // The hand-over of the form goes through handOver, which ends a form
  // whose stop came first.
  b.property(
      "Cargo", [](ProjektThread& t) { return t.cargoValue(); },
      [](ProjektThread& t, const Value& v) { t.setCargo(v); });
  b.property(
      "oProjekt", [](ProjektThread& t) { return t.form(); },
      [](ProjektThread& t, const Value& v) { t.handOver(v); });
  b.method("init", [](ProjektThread& t, lang::Args& a) {
    t.init(a);
    return Value();
  });
  // The thread's start, then the wait for the form's hand-over.
  b.method("start", [](ProjektThread& t, lang::Args& a) {
    lang::Values rest;
    for (std::size_t i = 1; i < a.size(); ++i) rest.push_back(a[i]);
    const bool started = t.start(a[0], std::move(rest));
    if (started) uebergabeAbwarten(t);
    return Value(started);
  });
  b.method("atStart", [](ProjektThread&, lang::Args&) { return Value(); });
  b.method("execute", [](ProjektThread& t, lang::Args&) {
    t.execute();
    return Value();
  });
  b.method("atEnd", [](ProjektThread& t, lang::Args&) {
    t.atEnd();
    return Value();
  });
  b.method("stop", [](ProjektThread& t, lang::Args&) {
    t.stop();
    return Value(t.shared_from_this());
  });
  b.method("ok", [](ProjektThread& t, lang::Args&) { return Value(t.ok()); });
  b.build();
  return true;
}

}  // namespace

void registerProjektThreadClass() {
  static const bool declared = declareClass();
  (void)declared;
}

Value newProjektThread(const Value& mask, const Value& title, const Value& count, const Value& caller,
                       const Value& cargo, const Value& startPara) {
  registerProjektThreadClass();
  lang::ArgList a{mask, title, count, caller, cargo, startPara};
  return lang::findClass("ProjektThread")->newObject(a.args());
}

namespace {
// (built when first asked for)
const bool kDeclared = (lang::deferClasses({"ProjektThread"}, &registerProjektThreadClass), true);
}

}  // namespace qx::dialogs
