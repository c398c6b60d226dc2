// The socket client task of the monitor and the monitor's socket server
// start (see client.h).
#include "monitor/socket/client.h"

#include <chrono>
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

// The task body, again and again: runs the request at the head of the
// queue and removes it when it ran to its end.  A request interrupted by
// the stop flag stays for the task that takes the queue over.
void lauf(ClientTask& t) {
  QxMonitor* m = asMonitor(t.mon);
  lang::declarePrivate("oClientSocket", t.client);
  for (;;) {
    Value job;
    {
      std::lock_guard lk(m->mutex);
      if (!t.state.isArray() || t.state.arr().items.size() < 4) return;
      auto& s = t.state.arr().items;
      if (s[0].isTrue()) return;
      // A task waiting for work shows life too: only one stuck in a
      // request falls silent, and the socket check hands its queue on.
      s[2] = Value(static_cast<int>(lang::clock().secondsSinceMidnight()));
      if (s[1].isArray() && !s[1].arr().items.empty()) job = s[1].arr().items.front();
    }
    if (job.isNil()) {
      // Waits on the real clock: the task looks for work, it keeps no time.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    try {
      ausfuehren(t, job);
    } catch (const std::exception& e) {
      monitor::Aufzeichnung(t.mon, std::string("Socketclient: ") + e.what(), 10);
    }
    std::lock_guard lk(m->mutex);
    auto& s = t.state.arr().items;
    if (s[0].isTrue()) return;
    if (s[1].isArray() && !s[1].arr().items.empty()) s[1].arr().items.erase(s[1].arr().items.begin());
    s[2] = Value(static_cast<int>(lang::clock().secondsSinceMidnight()));
  }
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

Value clientStarten(const Value& mon, int n, const std::string& server, int port) {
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
  // Task n starts with entry n of the configured servers; a server given
  // here takes that entry's place.
  Value vorher;
  {
    std::lock_guard lk(m->mutex);
    vorher = get(mon, "oAktiverSocket");
  }
  t->client = neuerClient(n, n, Value(), state);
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
    lauf(*raw);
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
    if (QxMonitor* m = asMonitor(t->mon)) {
      std::lock_guard lk(m->mutex);
      if (t->state.isArray() && !t->state.arr().items.empty()) t->state.arr().items[0] = Value(true);
    }
  }
  for (auto& t : alle) t->wait(3000);
}

}  // namespace qx::monitor::socket

using qx::lang::Value;

// QxMoSocket_ClientStart(n[, cServer, nPort]): the client task of aSocketThreads[n].
QX_FUNCTION(QxMoSocket_ClientStart) {
  return qx::monitor::socket::clientStarten(qx::publicValue("oQxMonitor"),
                                            static_cast<int>(qx::lang::args::intOr(args[0])),
                                            qx::lang::args::textOr(args[1]),
                                            static_cast<int>(qx::lang::args::intOr(args[2])));
}
