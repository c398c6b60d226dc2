// The monitor's start: the monitor task of a program instance, the host
// instance in a process of its own and the guard that lets one host name
// run only once, and the host command file through which other programs
// hand a running host commands.
//
// Host command file QXMONITOR-H-<HOST>.COMM in the main data directory:
// plain text, one call text per line, each line ended by CR LF; writers
// append one line in one write under a lock of the file.  The reader
// renames the file to a name of its own before it reads it (the rename
// fails while a writer has the file open), so a line appended afterwards
// goes to a new file and is read next time.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/versionen.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/start.h"
#include "monitor/kern/texte.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/lang/thread.h"
#include "platform/os/process.h"

namespace qx::monitor {

using texte::has;
using texte::rtrim;

namespace {

std::string ohnePfad(const std::string& f) {
  const auto at = f.find_last_of("\\/");
  return at == std::string::npos ? f : f.substr(at + 1);
}
void meldung(const std::string& text) { lang::callFunction("QxMsgBox", {Value(text)}); }

// The host copy holds its own program file open for as long as it runs:
// an exclusive open of the copy then fails, and that is the guard.
std::unique_ptr<os::File>& eigeneKopie() {
  static std::unique_ptr<os::File> f;
  return f;
}

// The lock of the appenders of a host command file.
constexpr std::int64_t kAnhaengen = os::kShareLockOffset - 16;

}  // namespace

std::string hostKommandoDatei(const std::string& host) {
  return publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis") + "QXMONITOR-H-" +
         lang::upperText(rtrim(host)) + ".COMM";
}

int QxMo_WriteExtBefehlHost(const std::string& host, const std::string& call) {
  std::error_code ec;
  os::File f = os::File::open(hostKommandoDatei(host), os::Access::ReadWrite, os::Share::Shared,
                              os::Disposition::OpenAlways, ec);
  if (ec || !f.isOpen()) return 0;
  f.lock(kAnhaengen, 1, os::LockKind::Write, true);
  const std::string line = call + "\r\n";
  f.writeAt(line.data(), line.size(), f.size());
  f.unlock(kAnhaengen, 1);
  return 0;
}

std::vector<std::string> hostKommandosHolen(const std::string& file) {
  std::vector<std::string> lines;
  // The rename fails while a writer holds the file open: the lines are
  // then taken at the next call.
  const std::string taken = file + ".RUN" + std::to_string(lang::threadId());
  std::error_code ec;
  if (!os::exists(file) || !os::renameFile(file, taken, ec)) return lines;
  std::string text;
  {
    os::File f = os::File::open(taken, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
    if (!ec && f.isOpen()) {
      text.resize(static_cast<std::size_t>(std::max<std::int64_t>(f.size(), 0)));
      const std::int64_t got = f.readAt(text.data(), text.size(), 0);
      text.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
    }
  }
  os::deleteFile(taken, ec);
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// call -> name "(" [literal {"," literal}] ")"
// literal -> "'" text "'" | '"' text '"' | number | ".T." | ".F." | "NIL"
// name: a registered function whose name begins with QXMO_.
bool hostKommandoZulaessig(const std::string& line) {
  std::string l = line;
  while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.pop_back();
  const auto open = l.find('(');
  if (open == std::string::npos || l.empty() || l.back() != ')') return false;
  std::string name = l.substr(0, open);
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
                          std::string::npos)
    return false;
  if (lang::upperText(name).rfind("QXMO_", 0) != 0 || !lang::isFunction(name)) return false;
  return nurLiterale(l.substr(open + 1, l.size() - open - 2));
}

// literals -> [literal {"," literal}]
bool nurLiterale(const std::string& inner) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < inner.size() && inner[i] == ' ') ++i;
  };
  for (;;) {
    blanks();
    if (i >= inner.size()) return true;  // no (more) argument
    const char c = inner[i];
    if (c == '\'' || c == '"') {
      const auto close = inner.find(c, i + 1);
      if (close == std::string::npos) return false;
      i = close + 1;
    } else {
      const std::size_t from = i;
      while (i < inner.size() && inner[i] != ',' && inner[i] != ' ') ++i;
      const std::string word = lang::upperText(inner.substr(from, i - from));
      const bool zahl = !word.empty() && word.find_first_not_of("+-.0123456789") == std::string::npos;
      if (!zahl && word != ".T." && word != ".F." && word != "NIL") return false;
    }
    blanks();
    if (i >= inner.size()) return true;
    if (inner[i] != ',') return false;
    ++i;
  }
}

int QxMonitorHostCheck() {
  const std::string start = publicText("cp_start").empty() ? startZeile() : publicText("cp_start");
  const std::string host = GetParameterWertVon(start, "/HOST=");
  if (host.empty()) {
    meldung("Kein Host-Parameter angegeben (/HOST=)!");
    return -1;
  }
  const std::string kopieName = "QXMONITOR_" + lang::upperText(host) + ".EXE";
  const std::string kopie = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichnis") + kopieName;
  const std::string programm = ProgramFile();
  if (lang::upperText(ohnePfad(programm)) == kopieName) {
    if (!eigeneKopie()) {
      std::error_code ec;
      auto f = std::make_unique<os::File>(
          os::File::open(programm, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec));
      if (!ec && f->isOpen()) eigeneKopie() = std::move(f);
    }
    return 0;
  }
  if (Qxfile(kopie) && !QxIfFileExclusive(kopie)) {
    meldung("Es kann nur eine QxMonitor-Instanz f\x81r " + host + " gestartet werden!");
    return -1;
  }
  if (!has(start, "/MO-EMAIL") && lang::isFunction("userupd_Check"))
    lang::callFunction("userupd_Check", {Value(3), Value(kopieName)});
  auto stempel = [](const std::string& f) { return lang::dtos(Qxfiledate(f)) + Qxfiletime(f); };
  if (!Qxfile(kopie) || stempel(kopie) != stempel(programm)) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (QXFILECOPY(programm, kopie)) break;
      lang::callFunction("SLEEP", {Value(100)});
    }
  }
  // Each part of the command line is an argument of its own.
  std::vector<std::string> args;
  if (!has(start, "/UPDEXE=")) args.push_back("/UPDEXE=" + ohnePfad(programm));
  for (const std::string& part : {start, publicText("cp_start1"), publicText("cp_start2")})
    if (!part.empty()) args.push_back(part);
  os::startProgram(kopie, args, false);
  return -1;
}

}  // namespace qx::monitor

using qx::Value;
using namespace qx::monitor;

namespace {
// The monitor form of this session's monitor task: none, started (the task
// builds it) or standing.  What needs that form (the main window's
// right-mouse menu of the monitor) waits while it is being built.
enum class MonitorForm { Keine, Startet, Steht };
std::mutex monitorFormMutex;
std::condition_variable monitorFormStood;
MonitorForm monitorForm = MonitorForm::Keine;

void setMonitorForm(MonitorForm f) {
  {
    std::lock_guard lock(monitorFormMutex);
    monitorForm = f;
  }
  monitorFormStood.notify_all();
}
}  // namespace

QX_FUNCTION(QxMonitorStart) {
  const int mode = qx::lang::args::intOr(args[0], 1);
  Value mon = qx::publicValue("oQxMonitor");
  if (mon.isObject() && mode != 2) return Value();
  if (!mon.isObject()) {
    mon = newMonitor();
    set(mon, "oQXHaupt", qx::publicValue("oQXHaupt"));
    qx::setPublic("oQxMonitor", mon);
  }
  if (mode == 0) {
    AttributeLoad(mon);
    return Value();
  }
  std::string line = "/D=" + qx::publicText("cQXLaufwerk") + "/X=QxMonitorDef()/P=" + qx::publicText("CP_SBSNR") +
                     qx::WeitereStartParameter() + "/TAG=" + qx::publicText("CP_DATUM");
  if (has(qx::lang::upperText(startZeile()), "/F=")) line += "/F=" + qx::publicText("cQXFirma");
  // The task thread builds the monitor's form beside the session: the main
  // window comes up at once; what needs the form waits for it
  // (MonitorFormWarten), and the form hands the front back once it stands.
  setMonitorForm(MonitorForm::Startet);
  const Value r =
      qx::lang::callFunction("QxTaskCreate", {Value(line), Value(), Value(), Value(), Value("QXMO_MONITOR.MSK")});
  if (!(r.isNumber() && r.asInt() == 0)) {
    // No task thread of this session builds a form (a process, or nothing).
    std::lock_guard lock(monitorFormMutex);
    if (monitorForm == MonitorForm::Startet) monitorForm = MonitorForm::Keine;
  }
  monitorFormStood.notify_all();
  return Value();
}

QX_FUNCTION(QxMonitorDef) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("nZyklus", Value(10));
  if (!qx::lang::isPublic("ptf_EinlesenGesperrt")) qx::lang::declarePublic("ptf_EinlesenGesperrt", Value(false));
  else qx::setPublic("ptf_EinlesenGesperrt", Value(false));
  const Value mask = args[0].isText() ? args[0] : Value("QXMO_MONITOR.MSK");
  const Value mon = qx::publicValue("oQxMonitor");
  if (mon.isObject() && get(mon, "oProjekt").isObject()) return Value();
  // The form ends with this call: nobody waits for it any longer.
  struct Ende {
    ~Ende() { setMonitorForm(MonitorForm::Keine); }
  } ende;
  // The window that is active now gets the front back once the monitor's
  // form stands (QxMo_FrontZurueck from the form's START-REFRESH).
  // The main window of the session that started the monitor, else the
  // active one.
  const qx::gui::PartRef haupt = mon.isObject() ? qx::gui::partOf(get(mon, "oQXHaupt")) : qx::gui::PartRef();
  const qx::gui::PartRef aktiv = haupt ? haupt : qx::gui::activeWindow();
  qx::lang::declarePrivate("oMoAktivVorher", aktiv ? aktiv->self() : Value());
  qx::lang::callFunction("QXPROJEKT", {mask});
  qx::setPublic("oQxMonitor", Value());
  return Value();
}

// QxMo_FrontZurueck(): the monitor runs beside the session: the window
// that was active before its form was built is the active window again, so
// the clerk's input and the main window's title stay where they were.  The
// monitor's window is a background task's, with nothing for the clerk to
// read or do: it is hidden (its timer and the main window's right-mouse
// menu keep working), so no small empty window stands over the main
// window from the start, and when the clerk's active window closes, the
// window that takes over is one of the session's, never the monitor's.
// The monitor builds its form again when its commands are reloaded, which
// shows the window once more: every build hides it again and, when the
// build made it the active window, hands that back to the window it took
// it from (else to the session's front-most window).
QX_FUNCTION(QxMo_FrontZurueck) {
  Value form;
  qx::gui::PartRef eigenes;
  if (qx::lang::tryGetVariable("oProjekt", form) && form.isObject()) eigenes = qx::gui::partOf(get(form, "HauptDialog"));
  Value vorher;
  const bool erstesMal = qx::lang::tryGetVariable("oMoAktivVorher", vorher) && !vorher.isNil();
  const qx::gui::PartRef w = erstesMal ? qx::gui::partOf(vorher) : qx::gui::PartRef();
  // The window the form's making took the front from (the clerk may have
  // opened windows since the monitor started: the front goes back to the
  // one he works in, not to the main window).
  qx::gui::PartRef genommen = eigenes ? qx::gui::activeWindowTakenFrom(eigenes.get()) : qx::gui::PartRef();
  if (genommen && (genommen == eigenes || genommen->status() != 1 || !genommen->visibleFlag())) genommen.reset();
  if (eigenes && eigenes != w) {
    eigenes->toBack();
    eigenes->hide();
    if (!erstesMal) {
      if (genommen && qx::gui::activeWindow() == eigenes)
        qx::gui::setActiveWindow(genommen);
      else
        qx::gui::activeWindowGone(eigenes.get());
    }
  }
  if (eigenes) setMonitorForm(MonitorForm::Steht);
  if (!qx::lang::tryGetVariable("oMoAktivVorher", vorher)) return Value(false);
  // Once per form: a later rebuild of the monitor's form must not take the
  // front from whatever window the clerk works in by then.
  qx::lang::setVariable("oMoAktivVorher", Value());
  if (!w || w->status() != 1) return Value(false);
  // The session went on while the form was built: a window the clerk opened
  // meanwhile keeps the front; only a front the form took goes back.
  const qx::gui::PartRef jetzt = qx::gui::activeWindow();
  if (jetzt && jetzt != eigenes && jetzt != w) return Value(false);
  qx::gui::setActiveWindow(genommen && jetzt == eigenes ? genommen : w);
  // (a main window not shown yet is not made active: the hidden form is
  // not left active either)
  if (eigenes && qx::gui::activeWindow() == eigenes) qx::gui::activeWindowGone(eigenes.get());
  return Value(true);
}

// MonitorFormWarten(): waits (at most 5 seconds, in real time) while the
// monitor task of this session is still building its form; true when the
// form stands.  The name does not begin with QxMo_, so no line of a host
// command file can call it.
QX_FUNCTION(MonitorFormWarten) {
  std::unique_lock lock(monitorFormMutex);
  monitorFormStood.wait_for(lock, std::chrono::seconds(5), [] { return monitorForm != MonitorForm::Startet; });
  return Value(monitorForm == MonitorForm::Steht);
}

QX_FUNCTION(QxMonitorHost) {
  const Value mask = args[0].isText() ? args[0] : Value("QXMO_HOST.MSK");
  qx::lang::PrivateScope scope;
  Value rows = Value::newArray();
  for (int i = 0; i < 3; ++i) rows.arr().items.push_back(Value::newArray(10));
  qx::lang::declarePrivate("aLog", rows);
  Value mon = newMonitor(args[1]);
  set(mon, "oQXHaupt", Value());
  qx::setPublic("oQxMonitor", mon);
  if (qx::lang::isFunction("Sperr_GetTab"))
    qx::setPublic("CP_TAB_SPERREN", qx::lang::callFunction("Sperr_GetTab", {qx::publicValue("cp_sbnr")}));
  qx::lang::callFunction("QxMonitorDef", {mask});
  return Value();
}

QX_FUNCTION(QxMonitorHostCheck) { return Value(QxMonitorHostCheck()); }

QX_FUNCTION(QxMonitorVersion) {
  const Value mon = qx::publicValue("oQxMonitor");
  if (!mon.isObject()) return Value("QxMonitor 2014.01");
  Value zyklus;
  qx::lang::tryGetVariable("nZyklus", zyklus);
  const Value d = get(mon, "dStartDate");
  const std::string datum = d.isDate() ? qx::lang::dateToText(d.julian()) : "";
  return Value("QxMonitor 2014.01 " + text(mon, "cStartTime") + "/" + datum.substr(0, 6) + " (Zyk.: " +
               std::to_string(zyklus.isNumber() ? static_cast<long long>(zyklus.asDouble()) : 10) + ")");
}

QX_FUNCTION(QxMo_MonitorBeenden) {
  const Value answer =
      qx::lang::callFunction("QxMsgBox", {Value("QxMonitor wirklich beenden?"), Value::array({Value("Ja"), Value("Nein")})});
  if (answer.isNumber() && answer.asDouble() == 1) {
    const Value mon = qx::publicValue("oQxMonitor");
    const Value form = mon.isObject() ? get(mon, "oProjekt") : Value();
    if (form.isObject()) qx::lang::objectSet(form, "ende", Value(true));
  }
  return Value(0);
}

QX_FUNCTION(QxMo_WriteExtBefehlHost) {
  return Value(QxMo_WriteExtBefehlHost(qx::lang::args::textOr(args[0]), qx::lang::args::textOr(args[1])));
}

// The host command file for the accounting's QxMo_ExtBefehle, which
// reaches the monitor by name.  The names do not begin with QxMo_, so no
// line of a host command file can call them.
QX_FUNCTION(MonitorHostKommandos) {
  Value lines = Value::newArray();
  for (const std::string& l : qx::monitor::hostKommandosHolen(qx::lang::args::textOr(args[0])))
    lines.arr().items.push_back(Value(l));
  return lines;
}
QX_FUNCTION(MonitorHostKommandoZulaessig) {
  return Value(qx::monitor::hostKommandoZulaessig(qx::lang::args::textOr(args[0])));
}
