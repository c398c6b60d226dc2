// The mail tasks: one per priority slot of the monitor object, each in a
// thread of its own running the task form, whose loop calls
// QxEmailThreadUpdate.  A step takes the slot's first mail job, makes sure
// the mail task object of its account exists and runs the job's mode.
//
// Slot (the task cargo): {abort request, job queue, hand-over blocked}.
// Job: {account, mode, parameters, company}.
// The queue is appended to by the monitor commands of the program and
// taken off here; both sides hold the monitor object's lock while they
// touch it, and the hand-over changes the monitor's command list under the
// same lock.
#include <mutex>
#include <utility>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "monitor/email/email.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"

namespace qx::monitor::email {

namespace {

// Runs f under the monitor object's lock (without one when no monitor is
// there: then nothing else touches the slot either).
template <class F>
auto unterSperre(F f) {
  QxMonitor* m = asMonitor(publicValue("oQxMonitor"));
  if (!m) return f();
  std::lock_guard lk(m->mutex);
  return f();
}

Value variable(std::string_view name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}

}  // namespace

Value aufgabenSlot() {
  const Value task = variable("oQxTaskThread");
  if (!task.isObject()) return Value();
  const Value cargo = lang::objectGet(task, "TaskModusCargo");
  return cargo.isArray() && cargo.arr().items.size() >= 3 ? cargo : Value();
}

namespace {

Value slot() { return aufgabenSlot(); }

Value slotItem(const Value& s, std::size_t i) {
  return s.isArray() && s.arr().items.size() > i ? s.arr().items[i] : Value();
}

// Is the slot a task serves no longer one of the monitor's (the monitor
// loaded its commands again) and its queue empty?
bool slotAbgeloest(const Value& s) {
  const Value mon = publicValue("oQxMonitor");
  if (!s.isArray() || !mon.isObject()) return false;
  return unterSperre([&] {
    const Value slots = lang::objectGet(mon, "aEmail");
    if (slots.isArray())
      for (const Value& e : slots.arr().items)
        if (e.isArray() && &e.arr() == &s.arr()) return false;
    const Value q = slotItem(s, 1);
    return !q.isArray() || q.arr().items.empty();
  });
}

// The tasks started for the slots (slot, task thread), so a slot gets one.
std::mutex& taskMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::pair<Value, Value>>& gestarteteTasks() {
  static auto* t = new std::vector<std::pair<Value, Value>>;
  return *t;
}

// Does the folder hold a file matching E*.INI?
bool hatEmailIni(const std::string& dir) {
  const Value files = lang::callFunction("DIRECTORY", {Value(dir + "E*.INI")});
  return files.isArray() && !files.arr().items.empty();
}

struct Modus {
  const char* name;
  const char* method;
  std::size_t params;
};
constexpr Modus kModi[] = {{"GET", "holeEmails", 2},
                           {"SEND", "sendeEmails", 3},
                           {"AUTO", "sendeEmailsAuto", 7},
                           {"IFFILE", "sendeEmailsIfFile", 2}};

void laufen(const Value& o, const Value& job) {
  const std::string modus = slotItem(job, 1).isText() ? slotItem(job, 1).text() : std::string();
  for (const Modus& m : kModi) {
    if (modus != m.name) continue;
    const QxEmail* e = asEmail(o);
    if (!e || !e->classDef()->findMethod(m.method)) {
      // The task's object is no mail gateway object.
      Aufzeichnung(o, "Methode QxEmail:" + std::string(m.method) + " nicht vorhanden !", 4);
      return;
    }
    const Value params = slotItem(job, 2);
    lang::Values werte;
    for (std::size_t i = 0; i < m.params; ++i) werte.push_back(slotItem(params, i));
    lang::ArgList a(std::move(werte));
    lang::objectCall(o, m.method, a);
    return;
  }
}

int einreihenUebergabe(const std::string& para) {
  const Value mon = publicValue("oQxMonitor");
  if (!mon.isObject()) return 0;
  return unterSperre([&] {
    Value list = lang::objectGet(mon, "aBefehle");
    if (!list.isArray()) {
      list = Value::newArray();
      lang::objectSet(mon, "aBefehle", list);
    }
    for (Value& e : list.arr().items) {
      if (!e.isArray() || e.arr().items.size() < 5 || !e.arr().items[0].isText() || !e.arr().items[1].isText())
        continue;
      if (lang::upperText(e.arr().items[0].text()) == "QXMO_EMAILEINLESEN" &&
          lang::upperText(e.arr().items[1].text()) == para) {
        e.arr().items[3] = Value("");
        e.arr().items[4] = Value("");
        return 0;
      }
    }
    list.arr().items.push_back(Value::array({Value("QXMO_EMAILEINLESEN"), Value(para), Value("900"), Value(""),
                                             Value(""), Value(true), Value("")}));
    return 0;
  });
}

}  // namespace

// The monitor evaluates the text as the arguments of its read-in command:
// folder and account go in as literals, so a quote in them stays text.
std::string uebergabeParameter(const std::string& inDir, const std::string& konto, int firma) {
  return Variable2Text(Value(lang::upperText(inDir))) + ", " + Variable2Text(Value(lang::upperText(konto))) + ", " +
         std::to_string(firma);
}

int QxEmailThreadUpdate() {
  const Value s = slot();
  if (slotAbgeloest(s)) {
    // A new load of the monitor gave the priority new slots and their own
    // tasks: this task's form ends.
    const Value form = variable("oProjekt");
    if (form.isObject()) lang::objectSet(form, "Ende", Value(true));
    return 0;
  }
  const Value job = unterSperre([&] {
    const Value q = slotItem(s, 1);
    return q.isArray() && !q.arr().items.empty() ? q.arr().items[0] : Value();
  });
  if (!job.isArray()) return 0;
  const std::string konto = slotItem(job, 0).isText() ? slotItem(job, 0).text() : std::string();
  Value o = variable("oEmail");
  if (!asEmail(o) || text(o, "cKontoName") != konto) {
    lang::setVariable("oEmail", Value());
    const Value host = variable("cHost");
    const Value nr = variable("nThreadPrio");
    o = neuesEmail(konto, host.isText() ? host.text() : std::string(),
                   nr.isNumber() ? static_cast<int>(nr.asDouble()) : 1);
    lang::setVariable("oEmail", o);
    if (o.isNil()) {
      if (!kontoNameZulaessig(konto) && asMonitor(publicValue("oQxMonitor")))
        monitor::Aufzeichnung(publicValue("oQxMonitor"), "Email-Konto '" + konto + "' nicht zul\x84ssig (Zeichen f\x81r Dateinamen)", 4);
      return -1;
    }
  }
  const Value firma = slotItem(job, 3);
  const int nFirma = firma.isNumber() ? static_cast<int>(firma.asDouble()) : 0;
  if (zahl(o, "nFirma") != nFirma || !get(o, "nFirma").isNumber()) setVerzeichnisse(o, nFirma);
  set(o, "cTaskTime", Value(jetzt()));
  laufen(o, job);
  // The job leaves the queue unless the run was aborted (the abort took it
  // off already); it is found by identity, so jobs queued meanwhile stay.
  unterSperre([&] {
    const Value q = slotItem(s, 1);
    if (q.isArray() && !q.arr().items.empty() && q.arr().items[0].isArray() &&
        &q.arr().items[0].arr() == &job.arr())
      q.arr().items.erase(q.arr().items.begin());
    return 0;
  });
  return 1;
}

int brecheTaskAb(const Value&) {
  const Value s = slot();
  unterSperre([&] {
    const Value q = slotItem(s, 1);
    if (q.isArray() && !q.arr().items.empty()) q.arr().items.erase(q.arr().items.begin());
    if (s.isArray()) s.arr().items[0] = Value(false);
    return 0;
  });
  return 0;
}

int QxEmailEinlesen(bool uebergeben, const std::string& inDir, bool gesperrt, const std::string& konto, int firma) {
  const Value o = variable("oEmail");
  if (!uebergeben || (asEmail(o) && wahr(o, "tfEinstellungenImportDeaktiv")) || !hatEmailIni(inDir) || gesperrt)
    return 0;
  return einreihenUebergabe(uebergabeParameter(inDir, konto, firma));
}

int leseEmailsEin(const Value& o, bool uebergeben) {
  const std::string in = text(o, "cEmailInDir");
  const bool gesperrt = unterSperre([&] { return slotItem(slot(), 2).isTrue(); });
  if (!uebergeben || wahr(o, "tfEinstellungenImportDeaktiv") || !hatEmailIni(in) || gesperrt) return 0;
  return einreihenUebergabe(uebergabeParameter(in, text(o, "cKontoName"), static_cast<int>(zahl(o, "nFirma"))));
}

int QxEmailTaskStart(const std::string& host, int nr) {
  const Value mon = publicValue("oQxMonitor");
  if (!mon.isObject() || nr < 1 || nr > 5) return 0;
  const Value s = unterSperre([&] { return slotItem(lang::objectGet(mon, "aEmail"), static_cast<std::size_t>(nr - 1)); });
  if (!s.isArray() || s.arr().items.size() < 3) return 0;
  const lang::ClassDef* cls = lang::findClass("QxTaskThread");
  if (!cls) return 0;
  std::lock_guard lk(taskMutex());
  auto& tasks = gestarteteTasks();
  // Tasks of slots the monitor no longer has end by themselves.
  std::erase_if(tasks, [&](const std::pair<Value, Value>& t) { return slotAbgeloest(t.first); });
  for (const auto& t : tasks)
    if (&t.first.arr() == &s.arr()) return 0;
  lang::ArgList a{Value("FUNCTION=QxEmailThreadStart(" + Variable2Text(Value(host)) + ", " + std::to_string(nr) + ")"), s};
  Value task = cls->newObject(a.args());
  lang::Args none(nullptr, 0);
  lang::objectCall(task, "start", none);
  tasks.emplace_back(s, task);
  return 1;
}

}  // namespace qx::monitor::email

namespace em = qx::monitor::email;
using qx::lang::Value;

// QxEmailThreadStart(cHost, nThreadNr): the task function of a mail task;
// runs its task form until it ends.  Returns 0.
QX_FUNCTION(QxEmailThreadStart) {
  const std::string host = qx::lang::args::textOr(args[0]);
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("oEmail", Value());
  qx::lang::declarePrivate("cHost", Value(host));
  qx::lang::declarePrivate("nThreadPrio", args[1].isNumber() ? args[1] : Value(1));
  qx::lang::callFunction("QXPROJEKT", {Value(host.empty() ? "QxMo_Task.MSK" : "QxMo_HostTask.msk")});
  return Value(0);
}

// QxEmailThreadUpdate(): 0 queue empty, 1 a job handled, -1 no mail task
// object for the job's account (the job stays first).
QX_FUNCTION(QxEmailThreadUpdate) { return Value(em::QxEmailThreadUpdate()); }

// QxEmailEinlesen(lEinlesen, cInDir, lGesperrt, cKonto, nFirma): 0.
QX_FUNCTION(QxEmailEinlesen) {
  return Value(em::QxEmailEinlesen(args[0].isTrue(), qx::lang::args::textOr(args[1]), args[2].isTrue(),
                                   qx::lang::args::textOr(args[3]),
                                   args[4].isNumber() ? static_cast<int>(args[4].asDouble()) : 0));
}

// QxEmailTaskStart(cHost, nSlot): starts the mail task of the monitor's
// slot (1 to 5) in a task thread of its own, unless the slot has one;
// 1 started, 0 not.
QX_FUNCTION(QxEmailTaskStart) {
  return Value(em::QxEmailTaskStart(qx::lang::args::textOr(args[0]),
                                    args[1].isNumber() ? static_cast<int>(args[1].asDouble()) : 0));
}
