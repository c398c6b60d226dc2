// The task cycle: one call of Befehle per loop of the monitor's form; each
// pass walks the command list once and runs the commands whose time clause
// makes them due.
//
// clause -> [n "MIN"] ["TG=" day ...] ["NO-TAG=" day ...]   interval, days
//         | "HH:MM" ...                                      clock time
//         | "PLAN-" name                                     time plan
//         | "QUIT" ...                                       every pass
//         | "START" | "SPEZ" | ""                            once per load
//
// The jobs belong to the target (the clerk of a user instance, the host of
// a host instance), not to the program instance: of several instances of
// one target only the one holding the target's job lock, a byte-range lock
// on <main folder>\<target>.LCK, runs them; the others take the lock over
// when its holder ends, with the start jobs counted as run.  What the jobs
// have done stands in the lock file, so that the instance taking over goes
// on from there: no job runs twice for the target, whatever the timing of
// the instances' cycles.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/texte.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"

namespace qx::monitor {

namespace {

using texte::has;

std::string item(const Value& e, std::size_t i) {
  const auto& v = e.arr().items[i];
  return v.isText() ? v.text() : std::string();
}
int nowSeconds() { return static_cast<int>(lang::clock().secondsSinceMidnight()); }

// The numeric value of a text as VAL reads it (leading blanks skipped, the
// number ending at the first character that cannot belong to it).
double val(std::string_view s) { return lang::valueOfText(s).asDouble(); }

std::string leftPad10(long long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10lld", n);
  return buf;
}

// The command's name as the registry knows it: the text before "(" for a
// plain function; "" for an object's method.
std::string funktionsName(const std::string& cmd) {
  if (has(cmd, ":") || has(cmd, "->")) return {};
  std::string n = cmd.substr(0, cmd.find('('));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  while (!n.empty() && n.front() == ' ') n.erase(0, 1);
  return n;
}

// Runs one call text.  A failing command is logged in the error list and
// the cycle goes on: no error handler (a dialog nobody sees in an
// unattended host) is reached.
void ausfuehren(const Value& mon, const std::string& cmd, const std::string& run) {
  const std::string name = funktionsName(cmd);
  if (!name.empty() && !lang::isFunction(name)) {
    Aufzeichnung(mon, "Funktion " + name + " nicht vorhanden !", 4);
    return;
  }
  lang::ErrorBlockScope block(Value(lang::makeBlock([](lang::Args& a) -> Value {
    throw lang::RuntimeError(lang::errorFromValue(a[0]) ? lang::errorFromValue(a[0])
                                                       : lang::makeError(0, "Fehler"));
  })));
  try {
    lang::setVariable("Retwert", lang::evalCommand(run));
  } catch (const lang::RuntimeError& e) {
    const auto& info = *e.info();
    std::string why = info.description;
    if (!info.operation.empty()) why += " (" + info.operation + ")";
    Aufzeichnung(mon, "Fehler bei " + run + ": " + why, 4);
  } catch (const lang::BreakSignal&) {
    Aufzeichnung(mon, "Abbruch bei " + run, 4);
  }
}

}  // namespace

Value Befehle(const Value& mon) {
  if (get(mon, "oProjekt").isNil()) {
    if (nowSeconds() - static_cast<int>(get(mon, "nSeconds").asDouble()) < 3) return mon;
    Value form;
    lang::tryGetVariable("oQXProjekt", form);
    set(mon, "oProjekt", form);
  }
  const Value form = get(mon, "oProjekt");
  if (form.isObject() && lang::isFunction("Projekt_RefreshObjekt"))
    lang::callFunction("Projekt_RefreshObjekt", {Value("ZAHL"), form});
  if (text(mon, "cCheckTime").empty()) {
    if (text(mon, "cHost").empty()) {
      std::string nr = text(mon, "cUserNr");
      while (!nr.empty() && nr.back() == ' ') nr.pop_back();
      if (lang::callFunction("QxWait_OpenDBF", {Value(nr)}).asDouble() == -1) {
        lang::callFunction("QxMsgBox", {Value("Fehler beim Laden von QxMonitor!")});
        return Value(0);
      }
    }
    BefehleLoad(mon);
  }
  if (get(mon, "nAktiv").asDouble() == 2) return Value(0);
  TaskZyklus(mon);
  return mon;
}

namespace {

// Is the entry due now?  `uhr` is the clause, a minutes clause already
// turned into its seconds.
bool faellig(const Value& mon, const std::string& uhr, const std::string& lastDate, const std::string& lastTime,
             const std::string& tagName) {
  const std::string heute = heuteText();
  if (has(uhr, ":")) {
    const std::string t = jetzt().substr(0, 5), z = uhr.substr(0, 5);
    if (lastDate == heute || t < z) return false;
    return !(t > z && text(mon, "cCheckTime").substr(0, 5) > z);
  }
  if (uhr.rfind("PLAN", 0) == 0) {
    const Value plan = INIFind(get(mon, "aUserDBI"), Value(uhr), tagName);
    return plan.isArray() && ZeitPlanDef(mon, plan, lastDate, lastTime.substr(0, 5));
  }
  if (uhr.rfind("QUIT", 0) == 0) return true;
  const double interval = val(uhr);
  if (interval > 0) {
    const int now = nowSeconds();
    const int elapsed =
        !lastDate.empty() && lastDate != heute ? 86400 - sekunden(lastTime) + now : now - sekunden(lastTime);
    return elapsed >= interval;
  }
  return lastDate.empty();
}

// A clause that runs once per load (START, SPEZ, empty).
bool nurBeimLaden(const std::string& uhr) {
  const std::string up = lang::upperText(uhr);
  if (has(up, ":") || up.rfind("PLAN", 0) == 0 || up.rfind("QUIT", 0) == 0) return false;
  if (const auto at = up.find("MIN"); at != std::string::npos) return val(up.substr(0, at)) <= 0;
  return val(up) <= 0;
}

// A job's name in the job state: command, parameters and clause.
std::string jobSchluessel(const Value& e) { return item(e, 0) + "(" + item(e, 1) + ")[" + item(e, 2) + "]"; }

// The job state in the lock file, one job a line: name, stamp, date and
// time text, tab-separated.  Written whole by the lock's holder after each
// job; a line cut short (its holder killed while writing) is passed over.
void jobStandSchreiben(QxMonitor& m) {
  if (!m.jobSperre) return;
  std::string t;
  for (const auto& [k, j] : m.jobStand)
    t += k + "\t" + std::to_string(j.stempel) + "\t" + j.datum + "\t" + j.zeit + "\n";
  m.jobSperre->truncate(0);
  m.jobSperre->writeAt(t.data(), t.size(), 0);
  m.jobSperre->flush();
}

// Right after taking the lock over: what the other instance did counts here
// (a job it ran since its last run here is not due again before its time; a
// start job it ran since this instance began is done).
void jobStandUebernehmen(const Value& mon, QxMonitor& m) {
  const std::int64_t n = m.jobSperre->size();
  if (n <= 0 || n > (1 << 20)) return;
  std::string t(static_cast<std::size_t>(n), '\0');
  if (m.jobSperre->readAt(t.data(), t.size(), 0) != n) return;
  std::map<std::string, QxMonitor::JobStand> gelesen;
  std::size_t von = 0;
  while (von < t.size()) {
    const std::size_t bis = t.find('\n', von);
    if (bis == std::string::npos) break;
    const std::string z = t.substr(von, bis - von);
    von = bis + 1;
    const std::size_t a = z.find('\t'), b = a == std::string::npos ? a : z.find('\t', a + 1),
                      c = b == std::string::npos ? b : z.find('\t', b + 1);
    if (c == std::string::npos) continue;
    QxMonitor::JobStand j{std::atoll(z.substr(a + 1, b - a - 1).c_str()), z.substr(b + 1, c - b - 1), z.substr(c + 1)};
    gelesen[z.substr(0, a)] = j;
  }
  const Value list = get(mon, "aBefehle");
  for (const auto& [k, j] : gelesen) {
    QxMonitor::JobStand& eigen = m.jobStand[k];
    if (j.stempel <= eigen.stempel) continue;
    eigen = j;
    if (!list.isArray()) continue;
    for (const Value& e : list.arr().items) {
      if (!e.isArray() || e.arr().items.size() < 7 || jobSchluessel(e) != k) continue;
      if (nurBeimLaden(item(e, 2)) && j.stempel < m.beginn) continue;
      e.arr().items[3] = Value(j.datum);
      e.arr().items[4] = Value(j.zeit);
    }
  }
}

// Takes or keeps the target's job lock; false while another instance holds
// it.  The lock goes with the monitor object (or the process).
bool jobSperre(const Value& mon, QxMonitor& m) {
  std::lock_guard lk(m.mutex);
  if (m.jobSperre) return true;
  const std::string pfad = PruefBackSlash(publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis")) +
                           zielName(mon) + ".LCK";
  std::error_code ec;
  auto f = std::make_shared<os::File>(
      os::File::open(pfad, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec));
  if (!ec && f->isOpen() && f->lock(0, 1, os::LockKind::Write, false)) {
    m.jobSperre = std::move(f);
    jobStandUebernehmen(mon, m);
    if (m.jobSperreGemeldet) Aufzeichnung(mon, "Befehle von " + zielName(mon) + " laufen jetzt in dieser Instanz", 1);
    m.jobSperreGemeldet = false;
    return true;
  }
  if (!m.jobSperreGemeldet)
    Aufzeichnung(mon, "Befehle von " + zielName(mon) + " laufen in einer anderen Instanz (" + pfad + ")", 1);
  m.jobSperreGemeldet = true;
  return false;
}

// While another instance runs the jobs, this one's start jobs count as run:
// they ran there, and a take-over does not run them again.
void ladeBefehleErledigt(const Value& mon, QxMonitor& m) {
  std::lock_guard lk(m.mutex);
  const Value list = get(mon, "aBefehle");
  if (!list.isArray()) return;
  for (const Value& e : list.arr().items)
    if (e.isArray() && e.arr().items.size() >= 7 && item(e, 3).empty() && nurBeimLaden(item(e, 2))) {
      e.arr().items[3] = Value(heuteText());
      e.arr().items[4] = Value(jetzt());
    }
}

}  // namespace

bool TaskZyklus(const Value& mon) {
  QxMonitor* m = asMonitor(mon);
  if (!m) return true;
  if (!jobSperre(mon, *m)) {
    ladeBefehleErledigt(mon, *m);
    return true;
  }
  const std::string tagName = lang::upperText(lang::dayName(lang::today()));
  const std::string tag = tagName.substr(0, 2);
  lang::PrivateScope scope;
  for (const char* n : {"cBefehl", "cBefehlUhr", "cBefehlPara", "cRun"}) lang::declarePrivate(n, Value(""));
  lang::declarePrivate("oWatch", mon);
  lang::declarePrivate("Retwert");
  for (std::size_t i = 0;; ++i) {
    Value e;
    {
      std::lock_guard lk(m->mutex);
      const Value list = get(mon, "aBefehle");
      if (!list.isArray() || i >= list.arr().items.size()) break;
      e = list.arr().items[i];
    }
    if (!e.isArray() || e.arr().items.size() < 7) continue;
    const std::string cmd = item(e, 0), para = item(e, 1);
    std::string uhr = item(e, 2);
    lang::setVariable("cBefehl", Value(cmd));
    lang::setVariable("cBefehlPara", Value(para));
    lang::setVariable("cBefehlUhr", Value(uhr));
    const std::int32_t today = lang::today();
    const Value check = get(mon, "dCheckDate");
    if (!check.isDate() || check.julian() != today) {
      // The clerk's working date follows the day only when it still holds
      // the previous day: a date he chose himself stays.
      const std::string previous = check.isDate() ? lang::dateToText(check.julian()) : std::string();
      set(mon, "cCheckTime", Value(jetzt()));
      set(mon, "dCheckDate", Value::date(today));
      if (publicText("cp_datum") == previous) setPublic("cp_datum", Value(lang::dateToText(today)));
    }
    if (!e.arr().items[5].isTrue()) continue;
    const std::string up = lang::upperText(uhr);
    if (has(up, "NO-TAG=" + tag)) continue;
    if (has(up, "TG=") && !has(up, "TG=" + tag)) continue;
    if (const auto at = up.find("MIN"); at != std::string::npos) {
      uhr = leftPad10(static_cast<long long>(val(up.substr(0, at)) * 60));
      lang::setVariable("cBefehlUhr", Value(uhr));
    }
    if (!faellig(mon, uhr, item(e, 3), item(e, 4), tagName)) continue;
    set(mon, "cTime", Value(jetzt()));
    const std::string run = cmd + "(" + para + ")";
    lang::setVariable("cRun", Value(run));
    ausfuehren(mon, cmd, run);
    std::lock_guard lk(m->mutex);
    const Value list = get(mon, "aBefehle");
    if (!list.isArray() || list.arr().items.size() <= i) break;
    const Value& now = list.arr().items[i];
    if (now.isArray() && now.arr().items.size() >= 5) {
      now.arr().items[3] = Value(heuteText());
      now.arr().items[4] = Value(jetzt());
      if (now.arr().items.size() >= 7) {
        m->jobStand[jobSchluessel(now)] = {monitorStempel(), heuteText(), jetzt()};
        jobStandSchreiben(*m);
      }
    }
  }
  return true;
}

long long monitorStempel() {
  return static_cast<long long>(lang::today()) * 86400 + static_cast<long long>(lang::clock().secondsSinceMidnight());
}

bool ZeitPlanDef(const Value&, const Value& plan, const std::string& lastDate, const std::string& lastTime) {
  if (!plan.isArray()) return false;
  const std::string n = jetzt().substr(0, 5);
  for (const Value& row : plan.arr().items) {
    if (!row.isArray() || row.arr().items.size() != 3) continue;
    const auto& r = row.arr().items;
    if (!r[0].isText() || !r[1].isText() || !r[2].isNumber()) continue;
    if (!(r[0].text() <= n && n <= r[1].text())) continue;
    if (lastDate != heuteText() || lastTime.empty() || sekunden(lastTime) + r[2].asDouble() * 60 - sekunden(n) < 0)
      return true;
  }
  return false;
}

}  // namespace qx::monitor
