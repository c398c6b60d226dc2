// Switching whole users and hosts off and on, and the one-command clipboard
// of the administration window: a pair of tables QXMO_BCOP<user>.DBF and
// QXMO_BCOP<user>_.DBF (its parameter text) in the clerk's temp folder,
// opened exclusively only while a copy or paste runs.  The buffer outlives
// the program run; each copy replaces it, a paste leaves it as it is.
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/compiler.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

using qx::Value;
using namespace qx::monitor;
using namespace qx::monitor::fenster;
using qx::monitor::texte::rtrim;
using qx::monitor::texte::trim;

namespace {

std::int64_t snr(qx::table::WorkArea& a) { return static_cast<std::int64_t>(qx::monitor::texte::zahl(a.get("SNR"))); }

// A target switched off ("N") is switched on (its file written at once),
// any other is switched off (its file cleared).
void schalten(const char* sektion, const std::string& art, const std::string& kenn) {
  Value ini = var("aMonitorDBI");
  if (!ini.isArray()) ini = Value::newArray();
  const Value s = qx::INIFind(ini, Value(sektion), rtrim(kenn));
  if (s.isText() && trim(s.text()) == "N") {
    ini = qx::INISet(ini, Value(sektion), rtrim(kenn), Value(""));
    qx::lang::setVariable("aMonitorDBI", ini);
    QxMo_SchreibeDBI(art, pad20(kenn));
  } else {
    ini = qx::INISet(ini, Value(sektion), rtrim(kenn), Value("N"));
    qx::lang::setVariable("aMonitorDBI", ini);
    QxMo_LoescheDBI(art, pad20(kenn));
  }
  monitorDbiSchreiben();
}

// The one-command clipboard QXMO_BCOP<user>, the user clipboard
// QXMO_COPY<user> (all commands of one user).
constexpr const char* kBefehl = "QXMO_BCOP";
constexpr const char* kUser = "QXMO_COPY";
std::string pufferName(const char* art) { return art + trim(qx::publicText("cp_sbnr")); }
std::string pufferPfad(const std::string& endung, const char* art = kBefehl) {
  return qx::publicText("cQXTemp") + pufferName(art) + endung;
}

// Both buffer tables opened exclusively (side table first); false, with
// the message and whatever was opened closed again, when either fails.
bool pufferOeffnen(const char* art = kBefehl) {
  const int vorher = qx::table::currentAreaNumber();
  qx::table::WorkArea* d = qx::table::useArea(true, "", pufferPfad("_.DBF", art), "DBTMO_COPY", false);
  qx::table::WorkArea* c = d ? qx::table::useArea(true, "", pufferPfad(".DBF", art), "MO_COPY", false) : nullptr;
  qx::table::selectArea(vorher);
  if (d && c) return true;
  for (const char* a : {"MO_COPY", "DBTMO_COPY"}) qx::lang::callFunction("closedbf", {Value(a)});
  meldung("COPY-Datenbank konnte nicht ge\x94" "ffnet werden!");
  return false;
}
void pufferSchliessen() {
  for (const char* a : {"MO_COPY", "DBTMO_COPY"}) qx::lang::callFunction("closedbf", {Value(a)});
}

// Fills the current record of `ziel` from the equally named fields of `quelle`.
void felderKopieren(qx::table::WorkArea& ziel, qx::table::WorkArea& quelle) {
  for (const auto& f : ziel.fields())
    if (quelle.fieldPos(f.name) > 0) ziel.put(f.name, quelle.get(f.name));
}

// The records of MONITOR of the user key ("U" + the number in upper case,
// 20 characters: the form the store writes).
std::vector<std::uint32_t> userSaetze(qx::table::WorkArea& m, const std::string& nr) {
  const std::string kenn = pad20(qx::lang::upperText(rtrim(nr)));
  std::vector<std::uint32_t> r;
  for (std::uint32_t i = 1; i <= m.lastRec(); ++i) {
    m.goTo(i);
    if (!m.deleted() && feldText(m, "ART") == "U" && feldText(m, "ARTKENN") == kenn) r.push_back(i);
  }
  return r;
}

std::string pwNummer() {
  qx::table::WorkArea* pw = qx::table::areaByAlias("PW");
  return pw && !pw->eof() ? feldText(*pw, "SBNR") : std::string();
}

}  // namespace

QX_FUNCTION(QxMo_UserCopy) {
  const std::string nr = pwNummer();
  qx::table::WorkArea* mon = qx::table::areaByAlias("MONITOR");
  qx::table::WorkArea* dbt = qx::table::areaByAlias("DBTMONITOR");
  if (trim(nr).empty() || !mon || !dbt) return Value(0);
  const int vorher = qx::table::currentAreaNumber();
  const std::vector<std::uint32_t> saetze = userSaetze(*mon, nr);
  if (saetze.empty()) {
    meldung("Angew\x84hlter User hat keine Befehle!");
    return Value(0);
  }
  if (!qx::Qxfile(pufferPfad(".DBF", kUser))) {
    qx::table::createTable(pufferPfad(".DBF", kUser), mon->structure());
    qx::table::createTable(pufferPfad("_.DBF", kUser), dbt->structure());
  }
  if (!pufferOeffnen(kUser)) return Value(0);
  qx::table::WorkArea* c = qx::table::areaByAlias("MO_COPY");
  qx::table::WorkArea* d = qx::table::areaByAlias("DBTMO_COPY");
  c->zap();
  d->zap();
  qx::table::selectArea("MO_COPY");
  for (const std::uint32_t r : saetze) {
    mon->goTo(r);
    if (!qx::satzadd()) continue;
    felderKopieren(*c, *mon);
    const std::string para = qx::DBTRead(snr(*mon), "DBTMONITOR");
    c->put("SNR", Value(static_cast<double>(para.empty() ? 0 : qx::dbtwrite(0, "DBTMO_COPY", "MO_COPY", para))));
    c->unlock();
  }
  pufferSchliessen();
  qx::table::selectArea(vorher);
  meldung("User " + nr + " in Zwischenablage kopiert");
  return Value(0);
}

// The clipboard's commands replace the user's: the copies are appended
// first and the user's former commands removed after, so a paste broken
// off halfway loses no command.
QX_FUNCTION(QxMo_UserPaste) {
  const std::string nr = pwNummer();
  qx::table::WorkArea* mon = qx::table::areaByAlias("MONITOR");
  if (trim(nr).empty() || !mon) return Value(0);
  if (!qx::Qxfile(pufferPfad(".DBF", kUser))) {
    meldung("Kein User in Zwischenablage!");
    return Value(0);
  }
  if (!pufferOeffnen(kUser)) return Value(0);
  const int vorher = qx::table::currentAreaNumber();
  qx::table::WorkArea* c = qx::table::areaByAlias("MO_COPY");
  c->goTop();
  const std::string quelle = c->eof() ? std::string() : rtrim(feldText(*c, "ARTKENN"));
  const Value antwort = qx::lang::callFunction(
      "QxMsgBox", {Value("User " + nr + " mit User " + quelle + " \x81" "berschreiben?\r\n"
                         "Alle vorhandenen Befehle werden dabei gel\x94scht!"),
                   Value("JN")});
  if (!antwort.isText() || trim(antwort.text()) != "J") {
    pufferSchliessen();
    qx::table::selectArea(vorher);
    return Value(0);
  }
  const std::vector<std::uint32_t> alt = userSaetze(*mon, nr);
  const std::string kenn = pad20(qx::lang::upperText(rtrim(nr)));
  qx::table::selectArea("MONITOR");
  for (std::uint32_t r = 1; r <= c->lastRec(); ++r) {
    c->goTo(r);
    if (c->deleted() || !qx::satzadd()) continue;
    felderKopieren(*mon, *c);
    const std::string para = qx::DBTRead(snr(*c), "DBTMO_COPY");
    mon->put("SNR", Value(static_cast<double>(para.empty() ? 0 : qx::dbtwrite(0, "DBTMONITOR", "MONITOR", para))));
    mon->put("ART", Value("U"));
    mon->put("ARTKENN", Value(kenn));
    mon->unlock();
  }
  for (const std::uint32_t r : alt) {
    mon->goTo(r);
    if (qx::satzlock()) {
      qx::delsatz();
      mon->unlock();
    }
  }
  QxMo_UpdateAktiv("U", kenn);
  laden(1, "REFRESH");
  laden(2, "HOME");
  meldung("User " + nr + "wurde  mit User " + quelle + " \x81" "berschrieben");
  pufferSchliessen();
  qx::table::selectArea(vorher);
  return Value(0);
}

QX_FUNCTION(QxMo_UserDeaktivieren) {
  qx::table::WorkArea* pw = qx::table::areaByAlias("PW");
  if (!pw || pw->eof()) return Value(0);
  const std::string nr = feldText(*pw, "SBNR");
  if (!darfAendern("U", nr)) return Value(0);
  schalten("USER_AKTIV", "U", nr);
  laden(1, "REFRESH");
  element("USER-DBIMLE");
  return Value(0);
}

QX_FUNCTION(QxMo_HostDeaktivieren) {
  const std::string host = hostAmCursor();
  if (host.empty()) return Value(0);
  if (!darfAendern("H", host)) return Value(0);
  schalten("HOSTS_AKTIV", "H", host);
  laden(3, "REFRESH");
  return Value(0);
}

QX_FUNCTION(QxMo_Kopieren) {
  qx::table::WorkArea* mon = qx::table::areaByAlias("MONITOR");
  qx::table::WorkArea* dbt = qx::table::areaByAlias("DBTMONITOR");
  qx::table::WorkArea* quelle = qx::table::areaByAlias(listAlias());
  if (!mon || !dbt || !quelle || quelle->eof()) return Value(0);
  if (!qx::Qxfile(pufferPfad(".DBF"))) {
    qx::table::createTable(pufferPfad(".DBF"), mon->structure());
    qx::table::createTable(pufferPfad("_.DBF"), dbt->structure());
  }
  if (!pufferOeffnen()) return Value(0);
  const int vorher = qx::table::currentAreaNumber();
  qx::table::WorkArea* c = qx::table::areaByAlias("MO_COPY");
  qx::table::WorkArea* d = qx::table::areaByAlias("DBTMO_COPY");
  c->zap();
  d->zap();
  qx::table::selectArea("MO_COPY");
  qx::satzadd();
  felderKopieren(*c, *quelle);
  const std::string text = qx::DBTRead(snr(*quelle), "DBTMONITOR");
  c->put("SNR", Value(static_cast<double>(qx::dbtwrite(0, "DBTMO_COPY", "MO_COPY", text))));
  c->unlock();
  pufferSchliessen();
  qx::table::selectArea(vorher);
  return Value(0);
}

QX_FUNCTION(QxMo_Einfuegen) {
  if (!qx::Qxfile(pufferPfad(".DBF"))) {
    meldung("Kein Befehl in Zwischenablage!");
    return Value(0);
  }
  if (!pufferOeffnen()) return Value(0);
  const int vorher = qx::table::currentAreaNumber();
  qx::table::WorkArea* c = qx::table::areaByAlias("MO_COPY");
  qx::table::WorkArea* mon = qx::table::areaByAlias("MONITOR");
  c->goTop();
  const std::string art = text("cArtWahl") == "U" || text("cArtWahl") == "H" ? text("cArtWahl") : "A";
  std::string fehler = c->eof() ? std::string("Kein Befehl in Zwischenablage!") : artFehler(feldText(*c, "NAME"), art);
  const std::string kenn = art == "A" ? std::string("ALLE") : zielKenn(art);
  if (fehler.empty() && kenn.empty()) fehler = "Bitte User ausw\x84hlen!";
  if (!fehler.empty() || !mon) {
    if (!fehler.empty()) meldung(fehler);
    pufferSchliessen();
    return Value(0);
  }
  if (!darfAendern(art, kenn)) {
    pufferSchliessen();
    return Value(0);
  }
  qx::table::selectArea("MONITOR");
  if (qx::satzadd()) {
    felderKopieren(*mon, *c);
    mon->put("ART", Value(text("cArtWahl")));
    mon->put("ARTKENN", Value(kenn));
    const std::string para = qx::DBTRead(snr(*c), "DBTMO_COPY");
    mon->put("SNR", Value(static_cast<double>(qx::dbtwrite(0, "DBTMONITOR", "MONITOR", para))));
    mon->unlock();
  }
  QxMo_UpdateAktiv(text("cArtWahl"), kenn);
  laden(art == "U" ? 2 : art == "H" ? 4 : 5, "HOME");
  pufferSchliessen();
  qx::table::selectArea(vorher);
  return Value(0);
}

QX_FUNCTION(QxMo_KopiereBefehlzuUser) {
  qx::table::WorkArea* a = qx::table::currentArea();
  if (!a || a->eof()) return Value(0);
  const std::uint32_t pos = a->recno();
  const std::string art = args[0].isText() ? args[0].text() : std::string();
  const std::string kenn = args[1].isText() ? args[1].text() : std::string();
  const std::string fehler = artFehler(feldText(*a, "NAME"), art);
  if (!fehler.empty()) {
    meldung(fehler);
    return Value(0);
  }
  QxMo_BefehlEdit(true, feldText(*a, "NAME"), art, kenn, feldText(*a, "BEFEHL"), qx::DBTRead(snr(*a), "DBTMONITOR"),
                  feldText(*a, "ZEIT"), feldText(*a, "BEZ"),
                  static_cast<int>(qx::monitor::texte::zahl(a->get("FIRMA"))));
  a->goTo(pos);
  return Value(0);
}
