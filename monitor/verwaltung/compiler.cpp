// The command file compiler (see compiler.h for the file's layout).
#include "monitor/verwaltung/compiler.h"

#include <algorithm>
#include <map>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/memokette.h"
#include "monitor/kern/texte.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/ntx.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

using texte::rtrim;
using texte::startsWith;

std::string upper(std::string_view s) { return lang::upperText(s); }
std::string feld(table::WorkArea& a, const char* name) {
  const Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}
double zahlFeld(table::WorkArea& a, const char* name) { return texte::zahl(a.get(name)); }

std::string dateiName(const std::string& art, const std::string& kenn) {
  return "QXMONITOR-" + art + "-" + rtrim(kenn) + ".DBI";
}

Value* sektion(Value& ini, const std::string& name) {
  for (Value& s : ini.arr().items)
    if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() && upper(s.arr().items[0].text()) == upper(name))
      return &s;
  return nullptr;
}
Value kopie(const Value& s, const std::string& name) {
  Value c = Value::array(s.arr().items);
  c.arr().items[0] = Value(name);
  return c;
}
Value privat(const char* name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}
Value leseDbi(const std::string& name) { return INIReadDBF(name, {}, "MO_DBI", "DBTMO_DBI"); }

// Sets one key of the monitor-wide settings: the stored text is read again
// just before the change, so what other instances wrote since this one
// read it stays.  Gives the new settings.
Value einstellungAendern(const std::string& section, const std::string& key, const Value& value) {
  const Value ini = INISet(leseDbi("QxMonitor.DBI"), Value(section), key, value);
  INIWriteDBF(ini, "QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
  return ini;
}

// What a run over all targets reads once instead of once per target: the
// rows of each target key in the table's order (the command table does not
// change while the run writes the command files), and the parameter forms.
struct Verzeichnis {
  std::map<std::string, std::vector<std::pair<double, std::uint32_t>>> zeilen;
  std::map<std::string, Value> masken;
};
thread_local Verzeichnis* laufVerzeichnis = nullptr;

// The parameter form of a command kind: its own, else the public one.
Value maske(const std::string& name) {
  if (laufVerzeichnis) {
    auto it = laufVerzeichnis->masken.find(name);
    if (it != laufVerzeichnis->masken.end()) return it->second;
  }
  const std::string file = "QxMo_Funktion_" + rtrim(name) + ".MSK";
  Value m = INIRead(QxGetDir(file, "MSK"));
  if (!m.isArray() || m.arr().items.empty()) m = INIRead(QxGetDir("..\\PUBLIC_MSK\\" + file, "MSK"));
  if (laufVerzeichnis) laufVerzeichnis->masken.emplace(name, m);
  return m;
}

// The parameter list: each parameter's raw value text, or its conversion.
std::string parameterListe(const Value& mask, const Value& para) {
  const Value namen = INIFind(mask, Value("HAUPTMASKE"), "MO_PARAMETER");
  if (!namen.isArray()) return {};
  std::string list;
  for (const Value& n : namen.arr().items) {
    if (!n.isText()) continue;
    std::string wert = INIFindOhne(para, Value("PARAMETER"), n.text());
    const Value conv = INIFind(mask, Value("MO_WERKSEINSTELLUNG"), n.text() + "-FUNKTION");
    if (conv.isText() && !conv.text().empty()) {
      lang::setVariable("cWert", INIFind(para, Value("PARAMETER"), n.text()));
      const Value r = lang::eval(conv.text());
      if (r.isText()) wert = r.text();
    }
    list += (list.empty() ? "" : ",") + wert;
  }
  return list;
}

// The night index window's file FIRMA1\QxIndex_Info.MON.
std::string indexInfoDatei() {
  return publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis") + "FIRMA1\\QxIndex_Info.MON";
}

// The first all-users log-out command of a run writes its company's times
// into the index window's file; later ones do not.
void indexFenster(const Value& para, const Value& firma) {
  Value flag;
  if (lang::tryGetVariable("tfSchreibeIndexADM", flag) && !flag.isTrue()) return;
  Value ini = INIRead(indexInfoDatei());
  if (!ini.isArray()) ini = Value::newArray();
  const Value section("FIRMA" + StrTrim(firma));
  ini = INISet(ini, section, "LOGOUT-STARTZEIT", INIFind(para, Value("PARAMETER"), "STARTZEIT"));
  ini = INISet(ini, section, "LOGOUT-ENDZEIT", INIFind(para, Value("PARAMETER"), "ENDZEIT"));
  ini = INISet(ini, section, "INDEX-ENDZEIT", INIFind(para, Value("PARAMETER"), "GESAMTZEIT"));
  INIWrite(ini, indexInfoDatei());
  if (lang::variableExists("tfSchreibeIndexADM")) lang::setVariable("tfSchreibeIndexADM", Value(false));
  else lang::declarePrivate("tfSchreibeIndexADM", Value(false));
}

// No all-users log-out command is left: the index window's file is emptied.
void indexFensterLeeren() {
  Value flag;
  if (lang::tryGetVariable("tfSchreibeIndexADM", flag) && flag.isTrue()) INIWrite(Value::newArray(), indexInfoDatei());
}

struct Lauf {
  Value ini;
  std::vector<std::pair<std::string, Value>> zusatz;
  std::vector<std::string> konten, plaene;
  bool kat = false;
};

// One pass over the rows of a target key, in ascending company.
void durchgang(Lauf& l, table::WorkArea& mon, const std::string& key, bool alle) {
  std::vector<std::pair<double, std::uint32_t>> rows;
  if (laufVerzeichnis) {
    auto it = laufVerzeichnis->zeilen.find(key);
    if (it != laufVerzeichnis->zeilen.end()) rows = it->second;
  } else {
    for (mon.goTop(); !mon.eof(); mon.skip())
      if (feld(mon, "ART") + feld(mon, "ARTKENN") == key) rows.emplace_back(zahlFeld(mon, "FIRMA"), mon.recno());
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string aktuell = "BEFEHLE";
  double letzte = 0;
  std::string vorige = "BEFEHLE";
  for (const auto& [firma, recno] : rows) {
    mon.goTo(recno);
    if (firma != letzte) {
      const std::string name = "BEFEHLE-FIRMA" + StrTrim(mon.get("FIRMA"));
      if (alle) {
        auto& items = l.ini.arr().items;
        const auto at = std::find_if(items.begin(), items.end(), [&](const Value& s) {
          return upper(s.arr().items[0].text()) == vorige;
        });
        items.insert(at == items.end() ? items.end() : at + 1, kopie(*sektion(l.ini, "BEFEHLE"), name));
        vorige = name;
      } else if (!sektion(l.ini, name)) {
        l.ini.arr().items.push_back(kopie(*sektion(l.ini, "BEFEHLE"), name));
      }
      aktuell = name;
      letzte = firma;
    }
    if (zahlFeld(mon, "AKTIV") != 1) continue;
    const std::string befehl = rtrim(feld(mon, "BEFEHL"));
    const Value mask = maske(feld(mon, "NAME"));
    const Value para = INIRead(DBTRead(static_cast<std::int64_t>(zahlFeld(mon, "SNR")), "DBTMONITOR"));
    const std::string kat = l.kat && mon.fieldPos("KAT") > 0 ? rtrim(feld(mon, "KAT")) : std::string();
    const std::string zeit = rtrim(feld(mon, "ZEIT"));
    const std::string rest = parameterListe(mask, para) + " <<" + kat + ">> [" + zeit + "]";
    std::string zusatzName;
    const Value einmalig = INIFind(mask, Value("HAUPTMASKE"), "MO_EINMALIG");
    if (einmalig.isText() && einmalig.text() == "J") {
      l.ini = INISetOhne(l.ini, aktuell, befehl, rest);
      zusatzName = "BEFEHLE-ZUSATZ-" + befehl;
    } else {
      Value* s = sektion(l.ini, aktuell);
      s->arr().items.push_back(Value(befehl + " = " + rest));
      char num[24];
      std::snprintf(num, sizeof num, "%04zu", s->arr().items.size() - 1);
      zusatzName = std::string("BEFEHLE-ZUSATZ-") + num;
    }
    for (const Value& s : para.arr().items)
      if (s.isArray() && !s.arr().items.empty() && startsWith(upper(s.arr().items[0].text()), "ZUSATZ")) {
        Value c = kopie(s, zusatzName);
        auto it = std::find_if(l.zusatz.begin(), l.zusatz.end(), [&](const auto& z) { return z.first == zusatzName; });
        if (it == l.zusatz.end()) l.zusatz.emplace_back(zusatzName, c);
        else it->second = c;
        break;
      }
    if (startsWith(upper(zeit), "PLAN-") && std::find(l.plaene.begin(), l.plaene.end(), zeit) == l.plaene.end())
      l.plaene.push_back(zeit);
    if (alle && startsWith(upper(befehl), "QXMO_INDEXLOGOUT")) indexFenster(para, mon.get("FIRMA"));
    if (startsWith(upper(befehl), "QXMO_EMAIL")) {
      const Value k = INIFind(para, Value("PARAMETER"), "KONTO");
      const std::string konto = upper(k.isText() ? k.text() : std::string());
      if (std::find(l.konten.begin(), l.konten.end(), konto) == l.konten.end()) l.konten.push_back(konto);
    }
  }
}

}  // namespace

Value QxMo_SchreibeDBI(const std::string& art, const std::string& artKenn, bool nichtSchreiben) {
  table::WorkArea* mon = table::areaByAlias("MONITOR");
  Lauf l;
  l.ini = Value::array({Value::array({Value("BEFEHLE")})});
  const Value alt = leseDbi(dateiName(art, artKenn));
  lang::PrivateScope scope;
  lang::declarePrivate("cWert");
  Value monitorDbi = privat("aMonitorDBI");
  if (!monitorDbi.isArray()) monitorDbi = leseDbi("QxMonitor.DBI");
  Value socketDbi = privat("aSocketDBI");
  if (!socketDbi.isArray()) socketDbi = leseDbi("QxSocket.DBI");
  const Value kat = privat("tfKat");
  l.kat = kat.isLogical() ? kat.logical() : (mon && mon->fieldPos("KAT") > 0);
  const Value version = INIFind(monitorDbi, Value("PARAMETER"), "VERSION");
  if (!version.isText() || version.text() != kMonitorVersion) {
    if (lang::isFunction("QxMo_UebernahmeEmailINI")) lang::callFunction("QxMo_UebernahmeEmailINI", {Value(false)});
    monitorDbi = einstellungAendern("PARAMETER", "VERSION", Value(kMonitorVersion));
    if (lang::isPrivate("aMonitorDBI")) lang::setVariable("aMonitorDBI", monitorDbi);
  }
  Value altAlt = alt;
  if (const Value* p = alt.isArray() ? sektion(altAlt, "PARAMETER") : nullptr)
    l.ini.arr().items.insert(l.ini.arr().items.begin(), kopie(*p, "PARAMETER"));
  l.ini = INISet(l.ini, Value("PARAMETER"), "VERSION", Value(kMonitorVersion));
  if (mon) {
    const std::uint32_t recno = mon->recno();
    const int order = mon->order();
    if (art == "U") durchgang(l, *mon, "A" + std::string("ALLE") + std::string(16, ' '), true);
    indexFensterLeeren();
    std::string kenn = upper(artKenn).substr(0, 20);
    kenn.resize(20, ' ');
    durchgang(l, *mon, art + kenn, false);
    mon->setOrder(order);
    mon->goTo(recno);
  }
  for (auto& [name, s] : l.zusatz) l.ini.arr().items.push_back(s);
  if (!l.konten.empty()) {
    Value konten = leseDbi("QxMKonten.DBI");
    for (const std::string& k : l.konten)
      if (Value* s = sektion(konten, k)) l.ini.arr().items.push_back(*s);
  }
  for (const char* name : {"EMAIL", "ADMIN"})
    if (Value* s = sektion(monitorDbi, name)) l.ini.arr().items.push_back(*s);
  if (socketDbi.isArray())
    if (Value* s = sektion(socketDbi, "PARAMETER")) l.ini.arr().items.push_back(kopie(*s, "SOCKET"));
  if (!l.plaene.empty()) {
    Value plaene = leseDbi("QXMPLAENE.DBI");
    for (const std::string& p : l.plaene)
      if (Value* s = sektion(plaene, p)) l.ini.arr().items.push_back(*s);
  }
  if (Value* s = sektion(monitorDbi, "EMAIL-SPERRE")) {
    const Value aktiv = INIFind(monitorDbi, Value("EMAIL-SPERRE"), "AKTIV");
    if (aktiv.isText() && aktiv.text() == "J") l.ini.arr().items.push_back(*s);
  }
  if (!nichtSchreiben) INIWriteDBF(l.ini, dateiName(art, artKenn), {}, "MO_DBI", "DBTMO_DBI");
  return l.ini;
}

int QxMo_LoescheDBI(const std::string& art, const std::string& artKenn) {
  table::WorkArea* a = table::areaByAlias("MO_DBI");
  if (!a) return 0;
  table::KeepArea keep;
  table::selectArea(a->number());
  const int order = a->setOrder(1);
  std::string key = upper(dateiName(art, artKenn)) + " ";
  if (table::NtxIndex* idx = a->index(1)) key.resize(std::min<std::size_t>(key.size(), idx->keySize()));
  if (a->seek(Value(key), false)) {
    while (!a->rlock()) lang::callFunction("SLEEP", {Value(5)});
    a->put("NAME", Value(" "));
    a->put("SNRTEXT", Value(static_cast<double>(dbtwrite(static_cast<std::int64_t>(texte::zahl(a->get("SNRTEXT"))),
                                                         "DBTMO_DBI", "MO_DBI " + dateiName(art, artKenn), ""))));
    a->unlock();
  }
  a->setOrder(order);
  return 0;
}

}  // namespace qx::monitor

using qx::Value;

QX_FUNCTION(QxMo_SchreibeDBI) {
  return qx::monitor::QxMo_SchreibeDBI(qx::lang::upperText(args[0].isText() ? args[0].text() : "U"),
                                       args[1].isText() ? args[1].text() : std::string(), args[2].isTrue());
}
QX_FUNCTION(QxMo_LoescheDBI) {
  return Value(qx::monitor::QxMo_LoescheDBI(args[0].isText() ? args[0].text() : "U",
                                            args[1].isText() ? args[1].text() : std::string()));
}

namespace qx::monitor {

// QxMo_CreateUser(cUserNr): the command file of a user who has none yet,
// compiled from the command table; NIL for a user the administrator
// switched off ([USER_AKTIV] "N").  REQUIRES: MO_DBI and DBTMO_DBI open.
Value QxMo_CreateUser(const std::string& user) {
  lang::PrivateScope scope;
  Value monitorDbi = leseDbi("QxMonitor.DBI");
  lang::declarePrivate("aMonitorDBI", monitorDbi);
  lang::declarePrivate("aSocketDBI", leseDbi("QxSocket.DBI"));
  const std::string key = upper(rtrim(user));
  const Value state = INIFind(monitorDbi, Value("USER_AKTIV"), key);
  if (state.isText() && state.text() == "N") return Value();
  const bool offen = table::areaByAlias("MONITOR") != nullptr;
  if (!offen) {
    // Quietly: this runs at a monitor's first load, where no box may stop it.
    if (!KatalogEintrag("QXMO_EIG").empty()) {
      opendbf("QXMO_EIG", {}, {}, false);
      opendbf("QXMO_EIG_", {}, {}, false);
    }
  }
  const Value ini = QxMo_SchreibeDBI("U", key);
  if (!offen) {
    lang::callFunction("closedbf", {Value("MONITOR")});
    lang::callFunction("closedbf", {Value("DBTMONITOR")});
  }
  einstellungAendern("USER_AKTIV", key, Value(""));
  return ini;
}

// The command files of every user (the user table PW from its top) and
// every host (aHosts, else [HOSTS] HOST-ARRAY) that is not switched off.
int QxMo_SchreibeDBIAlle() {
  alleSchreiben();
  lang::callFunction("QxMsgBox", {Value("Alle \x8e" "nderungen \x81" "bernommen")});
  return 0;
}

void alleSchreiben() {
  lang::PrivateScope scope;
  lang::declarePrivate("myProgress");
  lang::declarePrivate("tfSchreibeIndexADM", Value(true));
  Value monitorDbi = privat("aMonitorDBI");
  if (!monitorDbi.isArray()) lang::declarePrivate("aMonitorDBI", monitorDbi = leseDbi("QxMonitor.DBI"));
  if (!privat("aSocketDBI").isArray()) lang::declarePrivate("aSocketDBI", leseDbi("QxSocket.DBI"));
  Value hosts = privat("aHosts");
  if (!hosts.isArray()) hosts = INIFind(monitorDbi, Value("HOSTS"), "HOST-ARRAY");
  std::vector<std::string> users;
  if (table::WorkArea* pw = table::areaByAlias("PW"))
    for (pw->goTop(); !pw->eof(); pw->skip()) users.push_back(rtrim(feld(*pw, "SBNR")));
  // The rows of every target key in one pass over the command table.
  Verzeichnis verzeichnis;
  if (table::WorkArea* mon = table::areaByAlias("MONITOR")) {
    const std::uint32_t recno = mon->recno();
    for (mon->goTop(); !mon->eof(); mon->skip())
      verzeichnis.zeilen[feld(*mon, "ART") + feld(*mon, "ARTKENN")].emplace_back(zahlFeld(*mon, "FIRMA"), mon->recno());
    mon->goTo(recno);
  }
  struct Setzen {
    explicit Setzen(Verzeichnis* v) : vorher(laufVerzeichnis) { laufVerzeichnis = v; }
    ~Setzen() { laufVerzeichnis = vorher; }
    Verzeichnis* vorher;
  } setzen(&verzeichnis);
  const double total = static_cast<double>(users.size() + (hosts.isArray() ? hosts.arr().items.size() : 0));
  lang::setVariable("myProgress", QxProgressMini(total, "Schreibe DBIs"));
  auto aktiv = [&](const char* section, const std::string& key) {
    const Value v = INIFind(lang::getVariable("aMonitorDBI"), Value(section), key);
    return !(v.isText() && v.text() == "N");
  };
  Value changed = lang::getVariable("aMonitorDBI");
  for (const std::string& u : users)
    if (!u.empty() && aktiv("USER_AKTIV", u)) {
      QxMo_SchreibeDBI("U", u);
      changed = INISet(lang::getVariable("aMonitorDBI"), Value("USER_AKTIV"), u, Value(""));
      lang::setVariable("aMonitorDBI", changed);
    }
  if (hosts.isArray())
    for (const Value& h : hosts.arr().items)
      if (h.isText() && aktiv("HOSTS_AKTIV", h.text())) {
        QxMo_SchreibeDBI("H", h.text());
        changed = INISet(lang::getVariable("aMonitorDBI"), Value("HOSTS_AKTIV"), h.text(), Value(""));
        lang::setVariable("aMonitorDBI", changed);
      }
  // The states are set in the settings as they are stored now.
  Value stored = leseDbi("QxMonitor.DBI");
  for (const char* section : {"USER_AKTIV", "HOSTS_AKTIV"})
    if (Value* s = sektion(changed, section))
      for (std::size_t i = 1; i < s->arr().items.size(); ++i)
        if (s->arr().items[i].isText()) {
          const std::string line = s->arr().items[i].text();
          const std::string key = texte::trim(line.substr(0, line.find('=')));
          if (INIFind(changed, Value(section), key).isText() && INIFind(changed, Value(section), key).text().empty())
            stored = INISet(stored, Value(section), key, Value(""));
        }
  INIWriteDBF(stored, "QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
  const Value progress = lang::getVariable("myProgress");
  if (progress.isObject()) {
    lang::Args none(nullptr, 0);
    try {
      lang::objectCall(progress, "ende", none);
    } catch (const std::exception&) {
    }
  }
}

}  // namespace qx::monitor

QX_FUNCTION(QxMo_SchreibeDBIAlle) { return Value(qx::monitor::QxMo_SchreibeDBIAlle()); }

QX_FUNCTION(QxMo_CreateUser) {
  return qx::monitor::QxMo_CreateUser(args[0].isText() ? args[0].text() : std::string());
}
