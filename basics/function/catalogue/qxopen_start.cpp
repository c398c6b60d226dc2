// The start of table access of a program instance (qxopen), of a task
// thread (qxopen1) and of a monitor run for one of several companies
// (qxopenMonitor).
#include <cstdlib>
#include <unordered_map>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_text.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/engine.h"

namespace qx {

using namespace katalog;

namespace {

bool hatSektionen(const Value& ini) { return ini.isArray() && !ini.arr().items.empty(); }

using qx::lang::args::textOr;

std::string ordner(const std::string& p) {
  const std::size_t bs = p.rfind('\\');
  return bs == std::string::npos ? std::string() : p.substr(0, bs + 1);
}

bool absolut(std::string_view d) { return beginsWith(d, "\\\\") || (d.size() > 1 && d[1] == ':'); }

long numberOf(const Value& v) {
  if (v.isNumber()) return static_cast<long>(v.asInt());
  if (v.isText()) return std::strtol(trim(v.text()).c_str(), nullptr, 10);
  return 0;
}

// Tables that the company INI takes from another installation.
void verknuepfe(const std::string& s) {
  Value firma = firmaIni();
  Value kat = katalogIni();
  std::string p = textOr(INIFind(firma, Value(s), "QXOPEN"));
  if (p.empty()) return;
  if (!(p.size() > 1 && p[1] == ':')) p = publicText("cQXLaufwerk") + p;
  p = up(p);
  std::string r = textOr(INIFind(firma, Value(s), "QXOPEN-RUBRIK"));
  if (r.empty()) r = s;
  const Value a = INIRead(p);

  if (!hatSektionen(a)) {
    const long n = numberOf(INIFind(firma, Value(s), "INDEX-EXTERN"));
    if (n > 0 && !wert(s, "INDEX-01").isArray()) {
      const std::string base = replaceAll(up(text(s, "DATEI")), ".DBF", "");
      for (long k = 1; k <= n && k <= 99; ++k) {
        const std::string name = base + (k > 1 ? std::to_string(k - 1) : std::string()) + ".NTX";
        INISet(kat, Value(s), "INDEX-" + twoDigits(static_cast<int>(k)), Value::array({Value(name), Value("")}));
      }
    }
    return;
  }

  const std::string firmaWert = textOr(INIFind(firma, Value(s), "FIRMA"));
  Value f = firmaWert.empty() ? Value::newArray() : INIRead(firmaWert);
  if (!hatSektionen(f)) f = INIRead(ordner(p) + "QXFIRMA.INI");

  const std::string setDirKey = textOr(INIFind(firma, Value(s), "FIRMA-SET-DIR"));
  const Value l = INIFind(f, Value("PARAMETER"), setDirKey.empty() ? std::string("SET-DIR") : setDirKey);
  std::size_t k = 0;
  if (l.isArray()) {
    const auto& items = l.arr().items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Value& e = items[i];
      if (!e.isArray() || e.arr().items.size() < 2 || !e.arr().items[1].isText()) continue;
      if (contains("," + e.arr().items[1].text() + ",", ",DBF,")) {
        k = i + 1;
        break;
      }
    }
  }

  const std::string d = textOr(INIFind(a, Value(r), "DATEI"));
  if (contains(d, ":") || contains(d, "\\")) {
    std::size_t cut = d.rfind('\\');
    if (cut == std::string::npos) cut = d.rfind(':');
    std::string x = d.substr(0, cut + 1);
    if (!(x.size() > 1 && x[1] == ':')) x = p.substr(0, 2) + x;
    INISet(firma, Value(s), "DIR", Value(x));
  } else {
    std::string x = INIFindOhne(f, Value(r), "DIR");
    if (x.empty()) x = INIFindOhne(a, Value(r), "DIR");
    if (x.empty() && k == 0) x = ordner(p);
    const std::size_t lastBs = p.rfind('\\');
    const std::string verz = lastBs == std::string::npos || lastBs < 2 ? std::string() : p.substr(2, lastBs - 1);
    x = up(x);
    x = replaceAll(x, "CQXLAUFWERK+CQXVERZEICHNISS", "\"" + ordner(p) + "\"");
    x = replaceAll(x, "CQXLAUFWERK", "\"" + p.substr(0, 2) + "\"");
    x = replaceAll(x, "CQXVERZEICHNISS", "\"" + verz + "\"");
    if (l.isArray() && !l.arr().items.empty() && k > 0) {
      const Value& e = l.arr().items[k - 1];
      const std::string c = PruefBackSlash(textOr(e.arr().items[0]));
      const std::string vorne = firmaWert.substr(0, 2);
      if (!x.empty()) {
        const std::string pfad = absolut(c) ? c : absolut(firmaWert) ? vorne + c : c;
        x = replaceAll(up(x), "QXGETDIR(,\"DBF\")", "\"" + pfad + "\"");
      } else if (!absolut(c)) {
        x = vorne + c;
      }
    }
    if (contains(x, "\"") || contains(x, "'") || contains(x, "("))
      INISetOhne(firma, s, "DIR", x);
    else
      INISet(firma, Value(s), "DIR", Value(x));
  }

  const std::string adsF = INIFindUpper(f, Value("PARAMETER"), "ADS");
  const std::string adsR = INIFindUpper(a, Value(r), "ADS");
  if ((adsF == "ON" && adsR != "OFF") || (adsF == "DEF" && adsR == "ON")) INISet(kat, Value(s), "ADS", Value("IMMER"));

  for (int n = 1; n <= 99; ++n) {
    const std::string key = "INDEX-" + twoDigits(n);
    const Value v = INIFind(a, Value(r), key);
    if (!v.isArray()) break;
    INISet(kat, Value(s), key, v);
  }
}

// The server as the clerk knows it: its host and port (the server's
// default port 5432 when the INI names none), and its name in ADS-SERVER
// when there is one.
std::string serverName(const std::string& server) {
  const Value ini = firmaIni();
  const std::string host = textOr(INIFind(ini, Value("PARAMETER"), "ADS-HOST"));
  const std::string port = textOr(INIFind(ini, Value("PARAMETER"), "ADS-PORT"));
  const std::string adresse = host.empty() ? std::string() : host + ":" + (port.empty() ? "5432" : port);
  if (server.empty()) return adresse;
  return adresse.empty() ? server : server + " (" + adresse + ")";
}

// The stop's message for a server that did not take the connection, by
// what the server said: the login refused, the TLS handshake or the
// certificate check failed, or no answer; its own words on the next line.
std::string nichtVerbunden(const std::string& name, int fehler, const std::string& grund) {
  std::string kopf;
  if (fehler == ads::kServerLoginRefused)
    kopf = "Achtung: ADS-Server " + name + " hat die Anmeldung abgelehnt.";
  else if (grund.find("TLS") != std::string::npos || grund.find("SSL") != std::string::npos)
    kopf = "Achtung: ADS-Server " + name + ": die TLS-Verbindung kam nicht zustande.";
  else
    kopf = "Achtung: ADS-Server " + name + " momentan nicht verf\x81" "gbar.";
  return kopf + (grund.empty() ? std::string() : "\r\nGrund: " + grund) + "\r\nFehler: " + std::to_string(fehler);
}

// Whether a connection that failed may connect when tried again: only
// where the server did not answer (not reached, not yet taking
// connections).  A refused login (each attempt one more failed login in the
// server's log, towards an office's lockout), a missing database, a
// certificate or host name the TLS check refused, a TLS mode unknown, a
// company without a server or without the client: the next attempt meets
// the same.
bool wiederholbar(const ads::Session* s) {
  if (!s) return false;
  switch (s->lastError()) {
    case ads::kServerLoginRefused:
    case ads::kServerNoDatabase:
    case ads::kServerNotConfigured:
    case ads::kAdsNoClient:
      return false;
    default:
      break;
  }
  const std::string grund = s->lastMessage();
  return grund.find("TLS") == std::string::npos && grund.find("SSL") == std::string::npos;
}

// Connects the server session: up to 10 attempts one second apart while
// the server does not answer.  Ends the program when none connects.
void verbinde(QxADS& ads) {
  const std::string server = textOr(INIFind(firmaIni(), Value("PARAMETER"), "ADS-SERVER"));
  std::shared_ptr<ads::Session> s;
  for (int i = 0; i < 10; ++i) {
    s = std::shared_ptr<ads::Session>(ads::adsClient().newSession("ADSDBE" + server, publicText("cQXLaufwerk")));
    ads.oSession = ads::sessionValue(s);
    if ((s && s->isConnected()) || !wiederholbar(s.get())) break;
    dialogs::Pause(1.0);
  }
  if (!s || !s->isConnected()) {
    if (!contains(up(publicText("CP_START")), "/NO-ADS-ERROR")) {
      const int fehler = s ? s->lastError() : ads::kAdsNoClient;
      if (fehler == ads::kServerNoDatabase) {
        // The server answered: it is there, the company's database is not.
        const std::string datenbank = textOr(INIFind(firmaIni(), Value("PARAMETER"), "ADS-DATENBANK"));
        QxMsgBox("Achtung: ADS-Server " + serverName(server) + " antwortet, aber die Datenbank \"" + datenbank +
                 "\" fehlt dort.\r\nFehler: " + std::to_string(fehler));
      } else {
        QxMsgBox(nichtVerbunden(serverName(server), fehler, s ? s->lastMessage() : std::string()));
      }
    }
    ads.destroy();
    QuitProgram(1);
  }
  table::dbeSetDefault("DBFNTX");
}

void rechte(QxADS& ads) {
  if (!ads.okRightChecking.isTrue()) return;
  table::dbeLoad("ADSDBE");
  table::dbeSetDefault("ADSDBE");
  ads::adsClient().setRightsChecking(false);
  table::dbeSetDefault("DBFNTX");
}

void datenDir(QxADS& ads) {
  if (textOr(ads.cDatenDir).empty()) ads.cDatenDir = Value(QxGetDir({}, "DBF"));
}

// Borrowed index lists and the permanently open tables.
// The entries' keys are asked by position (sektionenMitPosition), so the walk
// is one pass over the catalogue however many entries it has.
void leiheUndOeffne(std::string_view cPara) {
  Value kat = katalogIni();
  const std::vector<Sektion> alle = sektionenMitPosition(kat);
  // The position of a borrowed-from entry's name, made when the first entry
  // borrows (most catalogues have none that does).
  std::unordered_map<std::string, long long> position;
  auto positionOf = [&](const std::string& name) -> const long long* {
    if (position.empty()) {
      position.reserve(alle.size());
      for (const Sektion& s : alle) position.emplace(ini::sectionKey(s.name), s.pos);
    }
    auto it = position.find(ini::sectionKey(name));
    return it == position.end() ? nullptr : &it->second;
  };
  // With "LOAD" no table is opened: the entries' PERMANENT-OFFEN is not asked.
  const bool oeffnen = !contains(cPara, "LOAD");
  auto upperAt = [&](const Value& pos, std::string_view key) {
    const Value v = INIFind(kat, pos, key);
    return v.isText() ? up(v.text()) : std::string();
  };
  for (const Sektion& s : alle) {
    const Value pos(s.pos);
    const std::string r = upperAt(pos, "INDEX-RUBRIK");
    if (!r.empty() && !INIFind(kat, pos, "INDEX-01").isArray()) {
      const long long* p = positionOf(r);
      const Value von = p ? Value(*p) : Value(r);
      for (int n = 1; n <= 99; ++n) {
        const std::string key = "INDEX-" + twoDigits(n);
        const Value v = INIFind(kat, von, key);
        if (!v.isArray()) break;
        INISet(kat, pos, key, v);
      }
      INISet(kat, pos, "INDEX-ERSTELLEN", Value("off"));
    }
    if (!oeffnen) continue;
    const std::string perm = upperAt(pos, "PERMANENT-OFFEN");
    if (!contains(",OFF,NO,N,", "," + perm + ",")) {
      if (opendbf(s.name).empty()) QuitProgram(1);
    }
  }
}

void katalogPruefen(std::string_view cINI) {
  if (!hatSektionen(katalogIni())) {
    fehlerFenster("Datei " + os::shownPath(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + std::string(cINI)) +
                  " defekt/nicht vorhanden !");
    QuitProgram(1);
  }
}

void ladeIniUndKatalog(std::string_view cINI) {
  if (!lang::variableExists("aINIQxDateien")) {
    lang::declarePublic("aINIQxDateien", Value::newArray());
    lang::declarePublic("aINIFirma", Value::newArray());
  }
  setPublic("aINIFirma", INIReadFirma());
  setPublic("aINIQxDateien", INIRead(cINI));
}

void ladePara() { setPublic("cp_para", Value(QxMemoRead(QxGetDir("QXPARA.TXT", "INI")))); }

void verknuepfeAlle() {
  for (const std::string& s : sektionen(firmaIni())) verknuepfe(s);
}

Value monitorListe() {
  Value m = publicValue("oQxMonitor");
  if (!m.isObject() || !lang::isMemberVar(m, "aADS")) return Value();
  return lang::objectGet(m, "aADS");
}

}  // namespace

std::string qxopen(std::string_view cINI, std::string_view cPara) {
  const std::string start = publicText("CP_START");
  if (contains(start, "/MO-START=1")) {
    Value m = publicValue("oQxMonitor");
    if (m.isObject() && lang::isMemberVar(m, "aADS")) return qxopenMonitor(cINI, cPara);
  }
  if (contains(start, "/TASKNR=") && cINI == "QXOPEN.INI") return qxopen1(cINI, cPara);

  std::lock_guard lk(KatalogMutex());
  ladeIniUndKatalog(cINI);
  if (!xpAds()) {
    ads::installServerClientFor(firmaIni());
    setPublic("XP_ADS", NewQxADS());
  }
  ladePara();
  katalogPruefen(cINI);
  verknuepfeAlle();
  auto a = xpAds();
  if (a->aktiv.isTrue()) verbinde(*a);
  rechte(*a);
  datenDir(*a);
  leiheUndOeffne(cPara);
  return {};
}

std::string qxopen1(std::string_view, std::string_view cPara) {
  std::lock_guard lk(KatalogMutex());
  ladePara();
  if (auto a = xpAds()) {
    rechte(*a);
    datenDir(*a);
  }
  leiheUndOeffne(cPara);
  return {};
}

std::string qxopenMonitor(std::string_view cINI, std::string_view cPara) {
  std::lock_guard lk(KatalogMutex());
  const std::string firmaName = publicText("cQXFirma");
  long nFirma = firmaName.size() > 5 ? std::strtol(firmaName.substr(5).c_str(), nullptr, 10) : 0;
  if (nFirma <= 0) nFirma = 1;

  if (!lang::variableExists("IniMacroAufruf")) lang::declarePublic("IniMacroAufruf", Value(false));
  struct MacroSwitch {
    Value saved = publicValue("IniMacroAufruf");
    ~MacroSwitch() { setPublic("IniMacroAufruf", saved); }
  } macroSwitch;
  if (!lang::variableExists("aINIQxDateien")) {
    lang::declarePublic("aINIQxDateien", Value::newArray());
    lang::declarePublic("aINIFirma", Value::newArray());
  }
  setPublic("IniMacroAufruf", Value(false));
  setPublic("aINIFirma", INIReadFirma());
  setPublic("aINIQxDateien", INIRead(cINI));

  Value liste = monitorListe();
  const Value xp = publicValue("XP_ADS");
  if (xp.isNil() || (xp.isText() && xp.text().empty()) || !xp.isObject()) {
    const std::size_t idx = static_cast<std::size_t>(nFirma);
    if (liste.isArray() && liste.arr().items.size() >= idx && liste.arr().items[idx - 1].isObject()) {
      setPublic("XP_ADS", liste.arr().items[idx - 1]);
    } else {
      ads::installServerClientFor(firmaIni());
      Value neu = NewQxADS();
      setPublic("XP_ADS", neu);
      if (liste.isArray()) {
        auto& items = liste.arr().items;
        if (items.size() < idx) items.resize(idx);
        items[idx - 1] = neu;
      }
    }
  }

  ladePara();
  katalogPruefen(cINI);
  verknuepfeAlle();
  auto a = xpAds();
  if (a && a->aktiv.isTrue()) {
    auto s = ads::sessionOf(a->oSession);
    if (!s || !s->isConnected()) verbinde(*a);
  }
  if (a) {
    rechte(*a);
    datenDir(*a);
  }
  leiheUndOeffne(cPara);
  return {};
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(qxopen) { return qx::Value(qx::qxopen(textOr(args[0], "QXOPEN.INI"), textOr(args[1]))); }
QX_FUNCTION(qxopen1) { return qx::Value(qx::qxopen1(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(qxopenMonitor) { return qx::Value(qx::qxopenMonitor(textOr(args[0]), textOr(args[1]))); }
