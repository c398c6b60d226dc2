// The server check and the emergency fetch of the monitor's socket client
// (klient.h).
#include <mutex>

#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/socket/notfall.h"
#include "monitor/kern/monitor.h"
#include "monitor/socket/klient.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::monitor::socket {

namespace {
using lang::args::textOr;
}  // namespace

int QxMoSocket_Servercheck(ClientSocket& c, const std::string& kennung) {
  const std::string host = c.mon.isObject() ? textOr(get(c.mon, "cHost")) : std::string();
  // The host's name travels as a literal: the server reads the call, it
  // never runs a text put together here.
  Value ret;
  if (!QxMoSocket_Befehl(c, Value("QxMoSocket_ControlMeldung(" + Variable2Text(Value(host)) + ")"), 0, ret)) return 0;
  QxMonitor* m = asMonitor(c.mon);
  if (!m) return 0;
  std::lock_guard lk(m->mutex);
  Value liste = get(c.mon, "aPruefSocketServer");
  if (!liste.isArray()) return 0;
  for (Value& e : liste.arr().items)
    if (e.isArray() && e.arr().items.size() >= 3 && textOr(e.arr().items[0]) == kennung) {
      e.arr().items[1] = Value::date(lang::clock().todayJulian());
      e.arr().items[2] = Value(static_cast<int>(lang::clock().secondsSinceMidnight()));
      break;
    }
  return 0;
}

Value QxMoSocket_NotfallGetDBF(ClientSocket& c, const std::string& firma, const std::string& vDir,
                               const std::string& nDir) {
  c.setVar("cAktVorgang", Value("Notfall DBF-Copy " + firma));
  qx::socket::NotfallWeg weg;
  weg.exportieren = [&c](const std::string& befehl) {
    Value ret;
    return QxMoSocket_Befehl(c, Value::array({Value("FUNCT"), Value(befehl)}), 0, ret);
  };
  // The copies land in the server folder's path on the local drive; a
  // table the server did not write is "noFile" and no failure.
  weg.holen = [&c](const std::string& server, const std::string& lokal) {
    const std::string pfad = server.size() > 2 && server[1] == ':' ? server.substr(2) : server;
    const std::string ziel = lokal.substr(0, 2) + pfad;
    // The first fetch into a folder this computer does not have yet: a
    // received file is written beside its target, in that folder.
    QxDirMake(ziel);
    Value liste = Value::newArray();
    for (const char* t : {"KOP_ART", "KOP_KUNDE", "KOP_RECH", "KOP_POS", "KOP_DBT_", "KOP_SYS"})
      liste.arr().items.push_back(
          Value::array({Value("COPYFROM"), Value(server + t + ".DBF"), Value(ziel + t + ".DBF")}));
    Value ret;
    QxMoSocket_Befehl(c, liste, 0, ret);
  };
  return qx::socket::NotfallGetDBF(firma, vDir, nDir, weg);
}

}  // namespace qx::monitor::socket

using qx::lang::Value;

namespace {
qx::monitor::socket::ClientSocket* taskClient() {
  Value c;
  return qx::lang::tryGetVariable("oClientSocket", c) ? qx::monitor::socket::alsClient(c) : nullptr;
}
}  // namespace

// QxMoSocket_Servercheck(cKennung): in a socket client task.
QX_FUNCTION(QxMoSocket_Servercheck) {
  if (auto* k = taskClient()) qx::monitor::socket::QxMoSocket_Servercheck(*k, qx::lang::args::textOr(args[0]));
  return Value(0);
}

// QxMoSocket_NotfallGetDBF(cFirma, cVDir, cNDir): in a socket client task.
QX_FUNCTION(QxMoSocket_NotfallGetDBF) {
  auto* k = taskClient();
  if (!k) return Value(1LL);
  return qx::monitor::socket::QxMoSocket_NotfallGetDBF(*k, qx::lang::args::textOr(args[0]),
                                                       qx::lang::args::textOr(args[1]),
                                                       qx::lang::args::textOr(args[2]));
}
