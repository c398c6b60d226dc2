/*
 * Watches over a running socket server: a pass walks the live connection threads, reports on them
 * and shuts down receives that hang, then decides on a restart or goes on to the watched clients.
 * What has to last between passes is kept in members of the server object and, for the e-mail
 * check, in an INI file with one section per client and recipient. The thread loop comes first
 * because it settles whether a restart is allowed, and a restart ends the pass before the e-mail
 * check. Times are seconds since midnight with the day held apart, so code comparing them has to
 * handle the change of day itself.
 */
#include "basics/function/socket/ueberwachung.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/ini/ini.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/texte.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"

namespace qx::socket {

using lang::Value;

namespace {

constexpr const char* kCheckFile = "QXSOCKET_CHECK_MAIL.ADM";

double jetzt() { return lang::clock().secondsSinceMidnight(); }
std::int32_t heute() { return lang::clock().todayJulian(); }

std::string hhmm() { return zeitHeute().substr(0, 5); }
// Eight date digits with the time directly behind, e.g. 2026121609:00:00. seitStempel cuts it
// apart by these positions, so the two must change together.
std::string stempel() { return lang::dtos(heute()) + zeitHeute(); }
std::string dauer(double s) { return lang::timeOfDayText(s < 0 ? 0 : s); }

// Members of threads and server may hold another type or nothing; these two then give "" or 0, so
// a pass goes on with a half-filled connection.
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
double numberOf(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

// Seconds since a stamp YYYYMMDDHH:MM:SS.
double seitStempel(const std::string& s) {
  // A stamp too short to hold date and time counts as no time elapsed, so against a positive limit
  // it looks recent.
  if (s.size() < 16) return 0;
  const std::int32_t tag = lang::stod(s.substr(0, 8));
  const std::string t = s.substr(s.size() - 8);
  const double sek = std::atoi(t.substr(0, 2).c_str()) * 3600.0 + std::atoi(t.substr(3, 2).c_str()) * 60.0 +
                     std::atoi(t.substr(6, 2).c_str());
  if (tag == heute()) return jetzt() - sek;
  // Example: stamped yesterday at 23:50:00 and now 00:10:00 gives 86400 - 85800 + 600 = 1200
  // seconds.
  return static_cast<double>(heute() - tag) * 86400.0 - sek + jetzt();
}

// Guards gStart, which may be set on one thread while another starts the instance.
std::mutex gStartMutex;
Neustart gStart;

void neuStarten(QxSocketObject& server) {
  std::vector<std::string> args;
  Value start;
  if (lang::tryGetPublic("CP_START", start) && start.isText()) {
    std::string cur;
    // The blank added at the end flushes the last switch; empty pieces are dropped, so double
    // blanks give no empty argument.
    for (char c : start.text() + " ") {
      if (c == ' ') {
        if (!cur.empty()) args.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
  }
  starteInstanz(args);
  // The server form ends; QXSocketServer then closes the instance down.
  const Value form = server.var("oProjekt");
  if (form.isObject()) {
    // Set before the close event is posted, so the form already sees "Ende" as true when it
    // handles the event.
    lang::objectSet(form, "Ende", Value(true));
    if (gui::PartRef part = gui::partOf(form)) part->post(gui::ev::kClose);
  }
}

// Both restart paths call this before neuStarten: the old listener is told to stop before the new
// instance is launched.
void stopListener(QxSocketObject& server) {
  const Value t = server.var("oServerThread");
  if (t.isObject()) lang::objectCall(t, "stop", lang::ArgList{}.args());
}

}  // namespace

void starteInstanz(const std::vector<std::string>& args) {
  Neustart s;
  {
    // The function is copied under the lock but called outside it, so it may itself call
    // setNeustart without a deadlock.
    std::lock_guard g(gStartMutex);
    s = gStart;
  }
  if (s) s(args);
  else os::restartProgram(args, false);
}

void setNeustart(Neustart start) {
  std::lock_guard g(gStartMutex);
  gStart = std::move(start);
}

std::string Socket_Control(Value* logged) {
  auto server = serverObject();
  const double limit = std::atof(socketIniText("GET-TIMEOUT-SEKUNDEN").c_str());
  lang::Values rows;
  std::string text, clerks;
  int count = 0;
  // Only a connection that stays can clear this. One cut in this pass does not hold the restart
  // back, and with no connections it stays true.
  bool restart = true;
  const double now = jetzt();
  const std::string today = datumHeute();
  // The monitor's server restarts only when no connection runs at all (a
  // restart would cut a transfer, however long it has been running).
  const bool nurOhneVerbindung = server && server->var("lNeustartNurOhneVerbindung").isTrue();
  // Times of day: one before the start belongs to the next day.
  auto seit = [now](double start) { return now >= start ? now - start : now + 86400 - start; };
  for (const lang::ThreadRef& t : lang::runningThreads()) {
    auto c = std::dynamic_pointer_cast<ClientThread>(t);
    if (!c) continue;
    // Counts cut connections too, while clerks lists only those that stay: with 017 cut out of
    // three, the status reads "003,020,3 User Online".
    ++count;
    const double started = numberOf(c->var("nSeconds"));
    const double age = seit(started);
    const std::string sb = textOf(c->var("cSbNr"));
    const std::string client = textOf(c->var("cQxClient"));
    const std::string startDate = textOf(c->var("cQxStartdate"));
    std::string line = sb + " " + client + (c->active() ? " aktiv " : " inaktiv ") + textOf(c->var("cQxStarttime")) +
                       " " + dauer(age) + (startDate != today ? startDate : std::string());
    const double receiving = numberOf(c->var("nZeitSpanne"));
    const Value self(std::static_pointer_cast<lang::Object>(c));
    // An empty INI entry reads as 0 and so switches the cut-off off. A receive time of 0 means
    // none is under way, so an idle connection is not cut however old it is.
    if (limit > 10 && receiving > 0 && seit(receiving) > limit) {
      line += " Timeout " + dauer(seit(receiving)) + " **ABBRUCH**";
      shutdownConnection(self);
      QxStrfile(today + " " + line + "\r\n", "QXSOCKET_FEHLER.LOG", true);
      const std::string log = textOf(c->var("LOG_DATEI"));
      if (!log.empty()) voranstellen(log, today + " " + hhmm() + " ABBRUCH Zeitueberlauf \r\n");
    } else {
      rows.push_back(Value::array({Value(sb + " " + client), self}));
      clerks += sb + ",";
      // Example: at 599 seconds a connection still holds the restart, at 600 it no longer does,
      // unless the server waits for no connection at all.
      if (age < 600 || nurOhneVerbindung) restart = false;
    }
    text += line + "\r\n";
  }
  if (logged) *logged = Value::array(std::move(rows));

  const std::string status = socketIniText("PROTOKOLL-SERVER");
  if (!status.empty())
    QxStrfile(clerks + std::to_string(count) + " User Online am " + today + " / " + hhmm(), status, false);
  // Without a server object the text, the cuts and the status file are still done; restart and
  // e-mail check need its members.
  if (!server) return text;

  const std::string dir = textOf(server->var("cReset_Dir"));
  const std::string ticket = dir + textOf(server->var("cReset_TicketNr")) + ".EXIT";
  if (restart && !dir.empty() && Qxfile(ticket)) {
    QxStrfile(QxReadFile(ticket) + " " + today + " / " + hhmm() + "\r\n", "QXSOCKET_RESET.LOG", true);
    stopListener(*server);
    neuStarten(*server);
    return text;  // one restart per pass
  }
  const double loop = std::atof(socketIniText("RESET-LOOP").c_str());
  if (restart && loop > 0) {
    const Value startDate = server->var("dStartDate");
    // On a new day the running time counts from midnight. With RESET-LOOP=60 a server started at
    // 23:30 is then due only after 01:00.
    if (!startDate.isDate() || startDate.julian() != heute()) {
      server->setVar("dStartDate", Value::date(heute()));
      server->setVar("nStartSeconds", Value(0));
    }
    if (now - numberOf(server->var("nStartSeconds")) > loop * 60) {
      stopListener(*server);
      lang::objectCall(Value(std::static_pointer_cast<lang::Object>(server)), "SaveUser", lang::ArgList{}.args());
      neuStarten(*server);
      return text;
    }
  }
  const Value pruefDate = server->var("dPruefDate");
  // Same change of day for the last e-mail check: without the reset, yesterday's seconds would
  // make the difference negative and hold the checks back.
  if (!pruefDate.isDate() || pruefDate.julian() != heute()) {
    server->setVar("dPruefDate", Value::date(heute()));
    server->setVar("nPruefSeconds", Value(0));
  }
  const Value users = server->var("aPruefUser");
  // The interval is tested once, before the loop. Each check sets nPruefSeconds anew, so testing
  // it per entry would stop after the first client.
  if (users.isArray() && now - numberOf(server->var("nPruefSeconds")) > 600)
    for (const Value& entry : users.arr().items) Socket_PruefUserEmail(entry);
  return text;
}

// Entry: client, from, until, limit in minutes, subject, account, recipient. A mail goes out when
// both the last check and the last logon are at least the limit old; other outcomes only update
// the INI state or leave it alone.
void Socket_PruefUserEmail(const Value& entry) {
  auto server = serverObject();
  if (!server || !entry.isArray() || entry.arr().items.size() < 7) return;
  const auto& e = entry.arr().items;
  const std::string watched = textOf(e[0]);
  std::string section;
  // Client and recipient together form the section, without slashes: "Kasse/PC12" and "leitung"
  // give KASSEPC12_LEITUNG.
  for (char c : textutil::upperAscii(watched + "_" + textOf(e[6])))
    if (c != '/') section += c;
  server->setVar("nPruefSeconds", Value(jetzt()));
  const std::string time = hhmm();
  // HH:MM texts compare like times. Both ends belong to the window, which has to lie within one
  // day.
  if (time < textOf(e[1]) || time > textOf(e[2])) return;

  const std::string file = QxGetDir(kCheckFile);
  Value ini = INIRead(file);
  const std::string lastLogonSeen = INIFindOhne(ini, Value(section), "LETZTER-ZUGRIFF");
  std::string lastCheck = INIFindOhne(ini, Value(section), "LETZTER-PRUEF");
  std::string lastLogon = lastLogonSeen;
  long long row = 0;
  withAccessList([&](Value& list) {
    for (std::size_t i = 0; i < list.arr().items.size(); ++i) {
      const Value& r = list.arr().items[i];
      if (!r.isArray() || r.arr().items.size() < 10) continue;
      if (textutil::upperAscii(textOf(r.arr().items[1])) != textutil::upperAscii(watched)) continue;
      row = static_cast<long long>(i) + 1;
      const std::string stamp = textOf(r.arr().items[7]);
      // The list wins over the INI only with a stamp of its own, so a client not in the list keeps
      // its stored logon.
      if (!stamp.empty() && stamp != lastLogonSeen) lastLogon = stamp;
      break;
    }
  });
  const bool changed = lastLogon != lastLogonSeen;
  auto store = [&] {
    if (changed) ini = INISetOhne(ini, section, "LETZTER-ZUGRIFF", lastLogon);
  };
  // The first check has nothing to measure from, so it only notes the time; a mail can follow one
  // limit later at the earliest.
  if (lastCheck.empty()) {
    ini = INISetOhne(ini, section, "LETZTER-PRUEF", stempel());
    store();
    INIWrite(ini, file);
    return;
  }
  const double limit = numberOf(e[3]) * 60;
  if (seitStempel(lastCheck) < limit) {
    if (changed) {
      store();
      INIWrite(ini, file);
    }
    return;
  }
  // LETZTER-PRUEF stays as it is here, so the next pass looks again and the mail is due as soon as
  // the logon reaches the limit.
  if (!lastLogon.empty() && seitStempel(lastLogon) < limit) {
    if (changed) {
      store();
      ini = INISetOhne(ini, section, "EMAIL-ANZAHL", "0");
      INIWrite(ini, file);
    }
    return;
  }
  Value sent;
  if (lang::findFunction("QxEmail_SendSofort"))
    sent = lang::callFunction("QxEmail_SendSofort", {e[5], e[6], e[4]});
  // Leaves before anything is written, so an unsent mail is tried again at the next check instead
  // of after a full limit.
  if (!sent.isLogical() || !sent.logical()) return;
  // EMAIL-ANZAHL counts the warnings since the client's last logon.
  const long long warnings = std::atoll(INIFindOhne(ini, Value(section), "EMAIL-ANZAHL").c_str()) + 1;
  ini = INISetOhne(ini, section, "EMAIL-ANZAHL", std::to_string(warnings));
  ini = INISetOhne(ini, section, "EMAIL-SEND", datumHeute() + " / " + hhmm());
  ini = INISetOhne(ini, section, "LETZTER-PRUEF", stempel());
  store();
  INIWrite(ini, file);
  if (row > 0) {
    const std::string now = stempel();
    withAccessList([&](Value& list) {
      // The mail went out between the two accesses to the list, so the remembered row is tested
      // again before it is written.
      if (row <= static_cast<long long>(list.arr().items.size())) {
        Value& r = list.arr().items[static_cast<std::size_t>(row - 1)];
        if (r.isArray() && r.arr().items.size() >= 10) r.arr().items[8] = Value(now);
      }
    });
  }
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(Socket_Control) {
  Value logged;
  const std::string text = qx::socket::Socket_Control(&logged);
  // The thread list is handed back only when the caller passed its first argument by reference.
  if (args.isByRef(0)) args.ref(0) = logged;
  return Value(text);
}
QX_FUNCTION(Socket_PruefUserEmail) {
  qx::socket::Socket_PruefUserEmail(args[0]);
  return Value();
}
