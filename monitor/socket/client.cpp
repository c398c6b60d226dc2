// The socket client task of the monitor and the monitor's socket server
// start (see client.h).
#include "monitor/socket/client.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/socket/fernkopie.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/qxsocket.h"
#include "monitor/kern/monitor.h"
#include "monitor/socket/klient.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"

namespace qx::monitor::socket {

namespace {

// One client task: the thread, its cargo and its client object.
class ClientTask : public lang::Thread {
 public:
  Value mon;     // the monitor object
  Value state;   // element 1 of its aSocketThreads entry (the cargo)
  Value client;  // its QxClientSocket
  std::atomic<bool> ende{false};  // the task's window ends
};

std::mutex& tasksMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::shared_ptr<ClientTask>>& tasks() {
  static std::vector<std::shared_ptr<ClientTask>> t;
  return t;
}

Value feld(const Value& a, std::size_t i) {
  return a.isArray() && a.arr().items.size() > i ? a.arr().items[i] : Value();
}
std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }

void ausfuehren(ClientTask& t, const Value& job) {
  ClientSocket& k = *alsClient(t.client);
  const std::string art = textVon(feld(job, 0));
  const Value args = feld(job, 1);
  if (art == "BEFEHL") {
    Value ret;
    QxMoSocket_Befehl(k, feld(args, 0), static_cast<int>(lang::args::intOr(feld(args, 1))), ret);
  } else if (art == "ADRCHANGE") {
    const Value p = feld(args, 1);
    SetServerAdresse(k, textVon(feld(args, 0)),
                     p.isNumber() ? static_cast<int>(p.asInt()) : std::atoi(textVon(p).c_str()));
  } else if (art == "SERVERCHECK") {
    QxMoSocket_Servercheck(k, textVon(feld(args, 0)));
  } else if (art == "COPYTO") {
    const Value zip = feld(args, 3), loesch = feld(args, 4);
    QxMoSocket_DateiCopyTo(k, feld(args, 0), textVon(feld(args, 1)), textVon(feld(args, 2)),
                           zip.isLogical() ? zip.logical() : true, loesch.isLogical() && loesch.logical(),
                           textVon(feld(args, 5)), feld(args, 6), textVon(feld(args, 7)));
  } else if (art == "COPYFROM") {
    const Value loesch = feld(args, 6);
    QxMoSocket_DateiCopyFrom(k, feld(args, 0), textVon(feld(args, 1)), textVon(feld(args, 2)), textVon(feld(args, 3)),
                             textVon(feld(args, 4)), textVon(feld(args, 5)), loesch.isLogical() && loesch.logical(),
                             textVon(feld(args, 7)));
  }
}

// The task whose body runs in this thread (nullptr elsewhere).
thread_local ClientTask* tAufgabe = nullptr;

// The task's window: the body again and again until the window ends (the
// stop flag, or the monitor closing its tasks).  A task waiting for work
// shows life too, so that only one stuck in a request falls silent and
// the socket check hands its queue on.
void fenster(ClientTask& t) {
  QxMonitor* m = asMonitor(t.mon);
  tAufgabe = &t;
  lang::declarePrivate("oClientSocket", t.client);
  while (!t.ende.load()) {
    if (QxMoSocket_Update(t.mon, t.state, t.ende, [&t](const Value& job) { ausfuehren(t, job); }) == 1) continue;
    {
      std::lock_guard lk(m->mutex);
      if (!t.state.isArray() || t.state.arr().items.size() < 4 || t.state.arr().items[0].isTrue()) break;
      t.state.arr().items[2] = Value(static_cast<int>(lang::clock().secondsSinceMidnight()));
    }
    // Waits on the real clock: the task looks for work, it keeps no time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  lang::setVariable("oClientSocket", Value());
  tAufgabe = nullptr;
}

bool klasse() {
  lang::ClassBuilder<ClientTask> b("QxMoSocketTask");
  b.parent("Thread");
  b.var("nNr", Value(0));
  b.member("oClientSocket", &ClientTask::client);
  b.build();
  return true;
}
const bool registriert = klasse();

}  // namespace

int QxMoSocket_Update(const Value& mon, Value& cargo, std::atomic<bool>& ende,
                      const std::function<void(const Value& job)>& ausfuehren) {
  QxMonitor* m = asMonitor(mon);
  if (!m) return 0;
  Value job;
  {
    std::lock_guard lk(m->mutex);
    if (!cargo.isArray() || cargo.arr().items.size() < 4) return 0;
    auto& s = cargo.arr().items;
    if (!s[1].isArray() || s[1].arr().items.empty()) return 0;
    if (s[0].isTrue()) {
      ende = true;
      return 0;
    }
    s[2] = Value(static_cast<int>(lang::clock().secondsSinceMidnight()));
    job = s[1].arr().items.front();
  }
  try {
    ausfuehren(job);
  } catch (const std::exception& e) {
    monitor::Aufzeichnung(mon, std::string("Socketclient: ") + e.what(), 10);
  }
  std::lock_guard lk(m->mutex);
  auto& s = cargo.arr().items;
  // Stopped meanwhile: the request stays for the task that takes the queue over.
  if (s[0].isTrue()) return 0;
  if (s[1].isArray() && !s[1].arr().items.empty()) s[1].arr().items.erase(s[1].arr().items.begin());
  s[2] = Value(static_cast<int>(lang::clock().secondsSinceMidnight()));
  return 1;
}

int QxMoSocket_Update() {
  ClientTask* t = tAufgabe;
  if (!t) return 0;
  return QxMoSocket_Update(t->mon, t->state, t->ende, [t](const Value& job) { ausfuehren(*t, job); });
}

Value clientStarten(const Value& mon, int n, const std::string& server, int port, int portNr) {
  QxMonitor* m = asMonitor(mon);
  if (!m || n < 1) return Value();
  Value state;
  {
    std::lock_guard lk(m->mutex);
    state = feld(feld(get(mon, "aSocketThreads"), n - 1), 0);
  }
  if (!state.isArray() || state.arr().items.size() < 4) return Value();
  lang::ArgList none{};
  const Value obj = lang::findClass("QxMoSocketTask")->newObject(none.args());
  auto t = std::static_pointer_cast<ClientTask>(obj.object());
  t->mon = mon;
  t->state = state;
  t->setVar("nNr", Value(n));
  // Task n starts with entry portNr (n when none is given) of the
  // configured servers; a server given here takes that entry's place.
  Value vorher;
  {
    std::lock_guard lk(m->mutex);
    vorher = get(mon, "oAktiverSocket");
  }
  t->client = neuerClient(portNr > 0 ? portNr : n, n, Value(), state);
  ClientSocket& k = *alsClient(t->client);
  k.mon = mon;
  if (!server.empty()) {
    k.setVar("cServerName", Value(server));
    k.setVar("cStartServerName", Value(server));
    k.setVar("nPort", Value(port));
    k.setVar("nStartPort", Value(port));
    k.setVar("deaktiv", Value(port == 0));
  }
  t->setWatcher(true);
  {
    std::lock_guard lk(m->mutex);
    // Only the active entry's client is the monitor's active one.
    set(mon, "oAktiverSocket", lang::args::intOr(get(mon, "nAktiverSocket")) == n ? t->client : vorher);
  }
  {
    std::lock_guard lk(tasksMutex());
    tasks().push_back(t);
  }
  ClientTask* raw = t.get();
  t->start([raw] {
    fenster(*raw);
    return Value();
  });
  return t->client;
}

void clientsBeenden() {
  std::vector<std::shared_ptr<ClientTask>> alle;
  {
    std::lock_guard lk(tasksMutex());
    alle.swap(tasks());
  }
  for (auto& t : alle) {
    t->ende = true;
    if (QxMonitor* m = asMonitor(t->mon)) {
      std::lock_guard lk(m->mutex);
      if (t->state.isArray() && !t->state.arr().items.empty()) t->state.arr().items[0] = Value(true);
    }
  }
  for (auto& t : alle) t->wait(3000);
}

}  // namespace qx::monitor::socket

using qx::lang::Value;

// QxMoSocket_Start(nPortNr, nThreadNr): the socket client task nThreadNr of
// aSocketThreads, starting at entry nPortNr of the configured servers; 0.
QX_FUNCTION(QxMoSocket_Start) {
  const int port = static_cast<int>(qx::lang::args::intOr(args[0], 1));
  const int nr = static_cast<int>(qx::lang::args::intOr(args[1], port));
  qx::monitor::socket::clientStarten(qx::publicValue("oQxMonitor"), nr, {}, 0, port);
  return Value(0);
}

// QxMoSocket_Update(): one pass of the body of the task this thread runs:
// 1 when it ran and removed a queued request, else 0.
QX_FUNCTION(QxMoSocket_Update) { return Value(qx::monitor::socket::QxMoSocket_Update()); }
