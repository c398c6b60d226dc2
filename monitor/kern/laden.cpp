// Loading the command list from the target's command file, and the refresh
// entry that reloads it when QXMO_DBI changed (and updates a host's program).
#include "monitor/kern/laden.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/texte.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

using texte::has;
using texte::startsWith;
using texte::trim;
using texte::zahl;

std::string upper(std::string_view s) { return lang::upperText(s); }

void replaceAll(std::string& s, std::string_view what, std::string_view with) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}


// The branch number of the company's system record, as stored.
std::string filialNummer() {
  table::KeepArea keep;
  lang::callFunction("opendbf", {Value("QXSYSDAT")});
  std::string nr;
  if (table::WorkArea* a = table::areaByAlias("SYSDAT")) {
    const Value v = a->get("fil_nr");
    nr = v.isText() ? v.text() : std::string();
  }
  lang::callFunction("closedbf", {Value("SYSDAT")});
  return nr;
}

// The data directory is reachable: its system table opens.
bool datenErreichbar() {
  std::error_code ec;
  os::File f = os::File::open(DirDbf("QXSYSDAT") + "QXSYSDAT.DBF", os::Access::Read, os::Share::Shared,
                              os::Disposition::OpenExisting, ec);
  return !ec && f.isOpen();
}

Value eintrag(const std::string& cmd, const std::string& para, const std::string& clause, const std::string& kat) {
  return Value::array({Value(cmd), Value(para), Value(clause), Value(""), Value(""), Value(true), Value(kat)});
}

// The command section: [BEFEHLE-<company folder>], else [BEFEHLE].
const Value* befehlsSektion(const Value& ini) {
  if (!ini.isArray()) return nullptr;
  auto find = [&](const std::string& name) -> const Value* {
    for (const Value& s : ini.arr().items)
      if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() && upper(s.arr().items[0].text()) == name)
        return &s;
    return nullptr;
  };
  const Value* s = find("BEFEHLE-" + publicText("cQXFirma"));
  return s ? s : find("BEFEHLE");
}

// The mail priority of a mail command line: PRIORITAET of its account
// (the first, for QXMO_IFFILEEMAILSEND the second comma part of the
// parameter text, evaluated); outside 1..5, missing or not evaluable: 1.
int mailPrioritaet(const Value& ini, const std::string& key, const std::string& value) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = value.find(',', from)) != std::string::npos; from = at + 1)
    parts.push_back(value.substr(from, at - from));
  parts.push_back(value.substr(from));
  const std::size_t index = startsWith(upper(key), "QXMO_IFFILEEMAILSEND") ? 1 : 0;
  if (index >= parts.size()) return 1;
  std::string konto;
  try {
    const Value v = lang::eval(trim(parts[index]));
    konto = v.isText() ? v.text() : std::string();
  } catch (const std::exception&) {
    return 1;  // faulty parameter text
  }
  if (konto.empty()) return 1;
  const int p = static_cast<int>(zahl(INIFindNum(ini, Value(konto), "PRIORITAET")));
  return p < 1 || p > 5 ? 1 : p;
}

std::string marke(const Value& e) {
  const auto& i = e.arr().items;
  auto t = [&](std::size_t n) { return i[n].isText() ? i[n].text() : std::string(); };
  return t(0) + '\x01' + t(1) + '\x01' + t(2);
}

// A clause that runs once after each load (START, SPEZ, zero minutes ...).
bool einmalProLadung(const std::string& clause) {
  const std::string up = upper(trim(clause));
  if (has(up, ":") || startsWith(up, "PLAN") || startsWith(up, "QUIT")) return false;
  const auto min = up.find("MIN");
  return lang::valueOfText(min == std::string::npos ? up : up.substr(0, min)).asDouble() <= 0;
}

// A reload keeps the last-run marks of the entries that are unchanged
// (same command, parameter text and clause), so that a write to QXMO_DBI
// does not make interval commands run again; each old entry serves once.
// Commands that run once per load run again.
void markenUebernehmen(const Value& alt, const Value& neu) {
  if (!alt.isArray()) return;
  std::vector<bool> used(alt.arr().items.size(), false);
  for (const Value& e : neu.arr().items) {
    if (einmalProLadung(e.arr().items[2].isText() ? e.arr().items[2].text() : std::string())) continue;
    const std::string m = marke(e);
    for (std::size_t j = 0; j < alt.arr().items.size(); ++j) {
      const Value& o = alt.arr().items[j];
      if (used[j] || !o.isArray() || o.arr().items.size() < 7 || marke(o) != m) continue;
      used[j] = true;
      e.arr().items[3] = o.arr().items[3];
      e.arr().items[4] = o.arr().items[4];
      break;
    }
  }
}

}  // namespace

// line -> key "=" value ["[" clause "]"] ["<<" category ">>"] ["// " comment]
BefehlsZeile befehlsZeile(std::string_view raw) {
  BefehlsZeile z;
  std::string line = trim(raw);
  if (startsWith(upper(line), "REM ") || startsWith(line, "//")) {
    z.skip = true;
    return z;
  }
  if (const auto c = line.find("// "); c != std::string::npos) line = line.substr(0, c);
  std::string value;
  if (const auto eq = line.find('='); eq != std::string::npos) {
    z.key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
  } else {
    value = trim(line);
  }
  if (const auto open = value.rfind('['); open != std::string::npos) {
    const auto close = value.find(']', open);
    z.clause = close == std::string::npos ? std::string() : value.substr(open + 1, close - open - 1);
    value = trim(value.substr(0, open));
  }
  if (const auto open = value.rfind("<<"); open != std::string::npos) {
    const std::string after = value.substr(open + 2);
    if (after.find_first_of("\"'") == std::string::npos) {
      const auto close = after.find(">>");
      z.category = close == std::string::npos ? std::string() : after.substr(0, close);
      value = trim(value.substr(0, open));
    }
  }
  z.value = value;
  return z;
}

std::string platzhalter(std::string value) {
  replaceAll(value, "<TAG>", "\"+CDOW(DATE())+\"");
  replaceAll(value, "<DATKURZ>", "\"+datkurz(cp_datum)+\"");
  replaceAll(value, "<DATKURZGESTERN>", "\"+DatKurz(DToC(Date()-1))+\"");
  if (has(value, "<LAPTOP>")) replaceAll(value, "<LAPTOP>", filialNummer());
  return value;
}

std::string dateiStempel(const std::string& windowsPath) {
  const auto st = os::writeStamp(windowsPath);
  if (!st) return {};
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(st->lastWrite.time_since_epoch()).count();
  return std::to_string(ns) + " " + std::to_string(st->size);
}

namespace {
std::string moDbiDatei() { return DirDbf("QXMO_DBI") + "QXMO_DBI.DBF"; }
}  // namespace

Value BefehleLoad(const Value& mon, bool startLoad) {
  QxMonitor* m = asMonitor(mon);
  if (!m) return mon;
  AttributeLoad(mon);
  const Value ini = get(mon, "aUserDBI");
  const std::string start = startZeile();
  const bool adm = has(start, "/ADM");
  bool prio[6] = {false, has(start, "/MO-EMAIL"), false, false, false, false};
  bool sockets = false;
  int socketClients = 1;

  Value list = Value::newArray();
  Value kats = Value::array({Value::array({Value("SYSTEM"), Value(true)})});
  if (const Value* sektion = befehlsSektion(ini)) {
    const auto& lines = sektion->arr().items;
    for (std::size_t n = 1; n < lines.size(); ++n) {
      const BefehlsZeile z = befehlsZeile(lines[n].isText() ? lines[n].text() : std::string());
      if (z.skip) continue;
      if (!z.category.empty()) {
        bool known = false;
        for (const Value& k : kats.arr().items) known = known || startsWith(k.arr().items[0].text(), z.category);
        if (!known) kats.arr().items.push_back(Value::array({Value(z.category), Value(true)}));
      }
      const std::string value = platzhalter(z.value);
      char num[24];
      std::snprintf(num, sizeof num, "%04zu", n);
      const double a1 = zahl(INIFindNum(ini, Value(std::string("BEFEHLE-ZUSATZ-") + num), "ADMAKTIV"));
      std::string keyTrim = z.key;
      while (!keyTrim.empty() && keyTrim.back() == ' ') keyTrim.pop_back();
      const double a2 = zahl(INIFindNum(ini, Value("BEFEHLE-ZUSATZ-" + keyTrim), "ADMAKTIV"));
      if ((a1 == 1 || a2 == 1) && !adm) continue;
      if ((a1 == 2 || a2 == 2) && adm) continue;
      const std::string ukey = upper(z.key);
      if (startsWith(ukey, "QXMO_SOCKET") && !startsWith(ukey, "QXMO_SOCKETSTART")) {
        sockets = true;
        if (startsWith(ukey, "QXMO_SOCKETCLIENTSTART")) {
          socketClients = static_cast<int>(lang::valueOfText(value).asDouble());
          continue;
        }
      }
      if (!startLoad && trim(z.clause).empty() && ukey != "QXMO_EMAILDIR") continue;
      list.arr().items.push_back(eintrag(z.key, value, z.clause, z.category));
      if (startsWith(ukey, "QXMO_EMAIL") && ukey != "QXMO_EMAILDIR") prio[mailPrioritaet(ini, z.key, value)] = true;
      else if (startsWith(ukey, "QXMO_IFFILEEMAILSEND")) prio[mailPrioritaet(ini, z.key, value)] = true;
    }
  }
  int refresh = static_cast<int>(zahl(INIFindNum(ini, Value("ADMIN"), "REFRESH-TIME")));
  if (refresh == 0) refresh = 1;
  list.arr().items.insert(list.arr().items.begin(),
                          eintrag("oQxMonitor:BefehleRefresh", "", std::to_string(refresh) + " MIN", "SYSTEM"));
  if (!text(mon, "cHost").empty()) list.arr().items.push_back(eintrag("QxMo_HostLogRefresh", "", "1 MIN", "SYSTEM"));
  if (has(start, "MO-EMAIL")) list.arr().items.push_back(eintrag("QxMo_ExtBefehle", "", "", "SYSTEM"));

  std::lock_guard lk(m->mutex);
  if (!startLoad) markenUebernehmen(get(mon, "aBefehle"), list);
  // Queued mail requests move into the new slots: a reload loses none.
  const Value altMail = get(mon, "aEmail");
  Value mail = Value::newArray(5);
  for (int p = 1; p <= 5; ++p) {
    const Value old = altMail.isArray() && altMail.arr().items.size() >= static_cast<std::size_t>(p)
                          ? altMail.arr().items[p - 1]
                          : Value();
    const bool queued = old.isArray() && old.arr().items.size() >= 2 && old.arr().items[1].isArray() &&
                        !old.arr().items[1].arr().items.empty();
    if (!prio[p] && !queued) continue;
    mail.arr().items[p - 1] = Value::array({Value(false), queued ? old.arr().items[1] : Value::newArray(),
                                            Value(false)});
    if (zahl(get(mon, "nEmailEinlesenAllgThread")) == 0) set(mon, "nEmailEinlesenAllgThread", Value(p));
  }
  Value socketSlots = Value::newArray();
  for (int i = 0; i < 5; ++i)
    socketSlots.arr().items.push_back(Value::array(
        {Value::array({Value(false), Value::newArray(), Value(0), Value::newArray()}), Value(false)}));
  if (sockets) {
    set(mon, "nAktiverSocket", Value(1));
    socketSlots.arr().items[0].arr().items[1] = Value(true);
    if (socketClients == 1 && lang::isFunction("QxMo_SocketAnzeige")) lang::callFunction("QxMo_SocketAnzeige");
    const double timeout = zahl(INIFindNum(ini, Value("SOCKET"), "CLIENT-TIMEOUT")) * 60;
    set(mon, "nSocketTimeOut", Value(timeout));
    if (timeout > 0) list.arr().items.push_back(eintrag("QxMo_SocketCheck", "", "1 MIN", "SOCKET"));
  }
  set(mon, "aBefehle", list);
  set(mon, "aKategorien", kats);
  set(mon, "aEmail", mail);
  {
    // The tasks of an earlier load serve the old cargo: they end.
    std::lock_guard lk(m->mutex);
    const Value alt = get(mon, "aSocketThreads");
    if (alt.isArray())
      for (Value& e : alt.arr().items)
        if (e.isArray() && !e.arr().items.empty() && e.arr().items[0].isArray() &&
            !e.arr().items[0].arr().items.empty())
          e.arr().items[0].arr().items[0] = Value(true);
    set(mon, "aSocketThreads", socketSlots);
  }
  // One socket client task per configured client (QxMo_SocketClientStart,
  // at most five), task n at server n, started by name: the socket client
  // lies above the core.
  if (sockets && lang::isFunction("QxMoSocket_Start") && publicValue("oQxMonitor").isObject() &&
      publicValue("oQxMonitor").object() == mon.object())
    for (int n = 1; n <= std::min(std::max(socketClients, 1), 5); ++n)
      lang::callFunction("QxMoSocket_Start", {Value(n), Value(n)});
  // One mail task per slot that the list's mail commands use, when the
  // monitor runs with a window (its own form, or the session's main
  // window; not a bare load): a session without mail commands starts none.  The gateway is a
  // library of its own, loaded with the first such slot.
  if ((get(mon, "oProjekt").isObject() || publicValue("oQXHaupt").isObject()) && publicValue("oQxMonitor").isObject() &&
      publicValue("oQxMonitor").object() == mon.object()) {
    bool mailTasks = false;
    for (const Value& s : mail.arr().items) mailTasks = mailTasks || s.isArray();
    if (mailTasks && (lang::isFunction("QxEmailTaskStart") || lang::loadLibrary("QXVYKMONITORMAIL")) &&
        lang::isFunction("QxEmailTaskStart"))
      for (int p = 1; p <= 5; ++p)
        if (mail.arr().items[p - 1].isArray())
          lang::callFunction("QxEmailTaskStart", {Value(text(mon, "cHost")), Value(p)});
  }
  set(mon, "cCheckTime", Value(jetzt()));
  set(mon, "cDBIFileTime", Value(dateiStempel(moDbiDatei())));
  if (zahl(get(mon, "nAktiv")) == 0) set(mon, "nAktiv", Value(1));
  const Value form = publicValue("oProjekt");
  if (form.isObject()) {
    try {
      lang::Args none(nullptr, 0);
      lang::objectCall(form, "create", none);
    } catch (const std::exception&) {
    }
  }
  Aufzeichnung(mon, "Befehle neu geladen", 1);
  return mon;
}

namespace {

bool mailWartet(const Value& mon) {
  const Value slots = get(mon, "aEmail");
  if (!slots.isArray()) return false;
  for (const Value& s : slots.arr().items)
    if (s.isArray() && s.arr().items.size() >= 2 && s.arr().items[1].isArray() && !s.arr().items[1].arr().items.empty())
      return true;
  return false;
}

std::string dtosZeit(const std::string& file) {
  const std::int32_t d = Qxfiledate(file);
  return d ? lang::dtos(d) + Qxfiletime(file) : std::string();
}

// Step 1 of a refresh on a host instance: the program update when the
// central update settings changed.  False when the refresh must stop here.
bool programmUpdate(const Value& mon) {
  if (text(mon, "cHost").empty() || publicText("cQXLaufwerk") == publicText("cQXExeLaufwerk")) return true;
  const std::string lokal = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss") + "UserUPD.DBI";
  const std::string suffix = lang::isFunction("Version2txt") ? [] {
    const Value v = lang::callFunction("Version2txt");
    return v.isText() ? v.text() : std::string();
  }() : std::string();
  const std::string zentral =
      publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis") + "USERUPD" + suffix + "\\UserUpd.DBI";
  if (dtosZeit(zentral) == dtosZeit(lokal)) return true;
  if (!datenErreichbar()) return false;
  const Value z = INIRead(zentral), l = INIRead(lokal);
  const std::string stop = "," + INIFindUpper(z, Value("PARAMETER"), "STOP") + ",";
  auto t = [](const Value& v) { return v.isText() ? v.text() : std::string(); };
  const bool neu = t(INIFind(z, Value("PARAMETER"), "VERSION")) != t(INIFind(l, Value("PARAMETER"), "VERSION")) ||
                   t(INIFind(z, Value("PARAMETER"), "ZWANGSUPD")) == "J";
  if (neu && !has(stop, ",MONITOR,")) {
    if (mailWartet(mon)) return false;
    Aufzeichnung(mon, "UserUpdate wird gestartet", 1);
    // Each part its own argument: nothing of the start line is spliced
    // into a command text.
    const std::string exe = ProgramFile();
    std::string name = exe.substr(exe.find_last_of("\\/") + 1);
    const std::string updexe = GetParameterWertVon(startZeile(), "/UPDEXE=");
    os::startProgram(publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis") + "USERUPD\\USERUPDCOPY.EXE",
                     {"/X=USERUPD/STARTEXE=" + exe,
                      publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichnis") + updexe,
                      startZeile() + " " + publicText("CP_START1") + " " + publicText("CP_START2")},
                     false);
    table::closeAll();
    QuitProgram(0);
  }
  QXFILECOPY(zentral, lokal);
  return true;
}

}  // namespace

Value BefehleRefresh(const Value& mon) {
  if (!programmUpdate(mon)) return mon;
  const std::string file = moDbiDatei();
  const std::string stamp = dateiStempel(file);
  if (stamp.empty() || stamp == text(mon, "cDBIFileTime")) return mon;
  if (!datenErreichbar()) return mon;
  BefehleLoad(mon, false);
  return mon;
}

}  // namespace qx::monitor
