// The one-time conversion of the old command table (a tree: target nodes
// on level "2", commands on level "3", parameters as a list of values) of
// the company folder into the command table MONITOR and the host list of
// QxMonitor.DBI.  It runs under the command table's file lock and only
// while the table is empty under that lock, so two instances starting at
// once convert the old table once.
#include "monitor/verwaltung/umsetzung.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

using texte::rtrim;
using texte::startsWith;
using fenster::feldText;

namespace {

double feldZahl(table::WorkArea& a, const char* name) {
  return a.fieldPos(name) > 0 ? texte::zahl(a.get(name)) : 0;
}
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

// A list of values joined by CR LF (each turned into text).
std::string zeilen(const Value& liste) {
  if (!liste.isArray()) return textOf(liste);
  std::string t;
  for (std::size_t i = 0; i < liste.arr().items.size(); ++i) {
    const Value& e = liste.arr().items[i];
    if (i) t += "\r\n";
    t += e.isText() ? e.text() : e.isNumber() ? texte::trim(lang::callFunction("STR", {e}).text()) : std::string();
  }
  return t;
}

// The command table's file lock: a clerk's record lock delays it, so it
// is tried again for a while.
bool tabelleSperren(table::WorkArea& m) {
  for (int versuch = 0; versuch < 100; ++versuch) {
    if (m.flock()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// literals -> [value {"," value}]; value -> text in quotes | number | .T. |
// .F. | NIL | "{" literals "}".  Only such a list of old parameter values
// is evaluated: a value that is code never runs.
bool literale(const std::string& t, std::size_t& i, int tiefe) {
  const auto blanks = [&] {
    while (i < t.size() && t[i] == ' ') ++i;
  };
  for (bool erstes = true;; erstes = false) {
    blanks();
    if (i >= t.size() || t[i] == '}') return erstes || tiefe == 0 ? true : false;
    const char c = t[i];
    if (c == '\'' || c == '"') {
      const auto zu = t.find(c, i + 1);
      if (zu == std::string::npos) return false;
      i = zu + 1;
    } else if (c == '{') {
      if (tiefe > 8) return false;
      ++i;
      if (!literale(t, i, tiefe + 1)) return false;
      if (i >= t.size() || t[i] != '}') return false;
      ++i;
    } else {
      const std::size_t von = i;
      while (i < t.size() && t[i] != ',' && t[i] != ' ' && t[i] != '}') ++i;
      const std::string wort = lang::upperText(t.substr(von, i - von));
      const bool zahl = !wort.empty() && wort.find_first_not_of("+-.0123456789") == std::string::npos;
      if (!zahl && wort != ".T." && wort != ".F." && wort != "NIL") return false;
    }
    blanks();
    if (i >= t.size() || t[i] == '}') return true;
    if (t[i] != ',') return false;
    ++i;
  }
}
bool nurWerte(const std::string& t) {
  std::size_t i = 0;
  return literale(t, i, 0) && i >= t.size();
}

struct AltSatz {
  std::string schluessel;
  std::uint32_t recno;
};

}  // namespace

int dbfUmsetzen(const std::string& altDatei) {
  table::WorkArea* m = table::areaByAlias("MONITOR");
  if (!m) return 0;
  const int vorher = table::currentAreaNumber();
  if (!tabelleSperren(*m)) {
    fenster::meldung("Die Befehlstabelle ist gesperrt, die alte Befehlstabelle wurde nicht umgesetzt!");
    return 0;
  }
  m->refresh();
  if (m->lastRec() != 0) {
    // Another instance converted it meanwhile.
    m->unlock();
    table::selectArea(vorher);
    return 0;
  }
  const Value umsetz = INIRead("QxMonitor.INI");
  std::string ordner = altDatei.substr(0, altDatei.find_last_of("\\/") + 1);
  table::useArea(true, "", ordner + "QXMONITOR_.DBF", "DBTMO_ALT", true);
  table::WorkArea* alt = table::useArea(true, "", altDatei, "MO_ALT", true);
  if (!alt || !table::areaByAlias("DBTMO_ALT")) {
    m->unlock();
    table::selectArea(vorher);
    fenster::meldung("Die alte Befehlstabelle konnte nicht ge\x94" "ffnet werden!");
    return 0;
  }
  // The old records in the order of ebene + ober_kat + key.
  std::vector<AltSatz> folge;
  for (std::uint32_t r = 1; r <= alt->lastRec(); ++r) {
    alt->goTo(r);
    if (alt->deleted()) continue;
    folge.push_back({feldText(*alt, "EBENE") + feldText(*alt, "OBER_KAT") + feldText(*alt, "KEY"), r});
  }
  std::stable_sort(folge.begin(), folge.end(), [](const AltSatz& a, const AltSatz& b) { return a.schluessel < b.schluessel; });

  const Value leer = Value::newArray();
  std::map<std::string, Value> parameterNamen;
  for (const AltSatz& s : folge) {
    if (!startsWith(s.schluessel, "3")) continue;
    alt->goTo(s.recno);
    const std::string kat = feldText(*alt, "KAT");
    std::string art = kat.substr(0, 1);
    if (art == "X") art = "H";
    const std::string befehl = feldText(*alt, "BEFEHL");
    const std::string gross = lang::upperText(befehl);
    if (art == "U" && (startsWith(gross, "QXGETHAUPTTITEL") || startsWith(gross, "QXWAIT_CHECK") ||
                       startsWith(gross, "QXMO_LOGOUTTIME") || startsWith(gross, "QXMO_EXTBEFEHLE")))
      continue;
    table::selectArea("MONITOR");
    if (!m->append(false)) continue;
    SATZCOPY("MO_ALT");
    const Value neuName = umsetz.isArray() ? INIFind(umsetz, Value("BEFEHLE-UMSETZ"), rtrim(befehl)) : Value();
    const std::string name = textOf(neuName).empty() ? befehl : textOf(neuName);
    m->put("ART", Value(art));
    m->put("ARTKENN", Value(kat.size() > 1 ? kat.substr(1, 20) : std::string()));
    m->put("BEZ", Value(feldText(*alt, "NAME")));
    m->put("NAME", Value(name));
    // The old KEY ordered a node's children; here it is the sort key.
    if (m->fieldPos("KEY") > 0)
      m->put("KEY", Value(QxMo_getKey(lang::upperText(rtrim(feldText(*m, "ZEIT"))), static_cast<int>(feldZahl(*m, "FIRMA")))));
    // Each kind's parameter names read once per run.
    auto gefunden = parameterNamen.find(rtrim(name));
    if (gefunden == parameterNamen.end())
      gefunden = parameterNamen.emplace(rtrim(name), QxMo_GetMSKWert(rtrim(name), "MO_PARAMETER")).first;
    const Value namen = gefunden->second;
    if (namen.isArray() && !namen.arr().items.empty()) {
      // The old values are read as a list of literals only, never run.
      const std::string roh = DBTRead(static_cast<std::int64_t>(feldZahl(*alt, "PARA")), "DBTMO_ALT");
      Value werte = leer;
      if (nurWerte(roh)) {
        const Value w = lang::eval("{" + roh + "}");
        if (w.isArray()) werte = w;
      }
      Value para = Value::newArray();
      for (std::size_t i = 0; i < namen.arr().items.size(); ++i)
        if (i < werte.arr().items.size() && namen.arr().items[i].isText())
          para = INISet(para, Value("PARAMETER"), namen.arr().items[i].text(), werte.arr().items[i]);
      const std::string b = lang::upperText(rtrim(feldText(*m, "BEFEHL")));
      const char* liste = startsWith(b, "QXMO_IFFILEEMAILSEND") ? "EMPFADRESSE"
                          : startsWith(b, "QXMO_SOCKETDATEICOPY") ? "MASKE"
                                                                   : nullptr;
      if (liste) {
        const Value v = INIFind(para, Value("PARAMETER"), liste);
        if (v.isArray()) para = INISet(para, Value("PARAMETER"), liste, Value(zeilen(v)));
      }
      m->put("SNR", Value(static_cast<double>(dbtwrite(0, "DBTMONITOR", "MONITOR", INIText(para, false)))));
    } else {
      m->put("SNR", Value(0));
    }
    // The record stays locked under the file lock until the end: one
    // commit for the whole table instead of one per record.
  }

  // The hosts: target nodes whose parent category begins with "X".
  std::vector<Value> hosts;
  Value ini = fenster::var("aMonitorDBI");
  if (!ini.isArray()) ini = Value::newArray();
  for (const AltSatz& s : folge) {
    if (!startsWith(s.schluessel, "2X")) continue;
    alt->goTo(s.recno);
    const std::string kat = feldText(*alt, "KAT");
    const std::string name = lang::upperText(kat.size() > 1 ? kat.substr(1, 20) : std::string());
    hosts.push_back(Value(name));
    const double aktiv = feldZahl(*alt, "AKTIV");
    if (aktiv != 1) ini = INISet(ini, Value("HOSTS_AKTIV"), rtrim(name), Value(aktiv == 2 ? "U" : "N"));
  }
  ini = INISet(ini, Value("HOSTS"), "HOST-ARRAY", Value::array(std::move(hosts)));
  if (lang::variableExists("aMonitorDBI")) lang::setVariable("aMonitorDBI", ini);
  m->unlock();
  table::selectArea(vorher);
  fenster::monitorDbiSchreiben();
  return 0;
}

}  // namespace qx::monitor

QX_FUNCTION(QxMo_DBFUmsetz) {
  qx::monitor::dbfUmsetzen(qx::QxGetDir("QXMONITOR.DBF"));
  return qx::lang::Value(0);
}
