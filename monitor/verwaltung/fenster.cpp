// The monitor administration window: its start and clean-up of the command
// table, the list callbacks, and the services of its action routines.
#include "monitor/verwaltung/fenster.h"

#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/einstellungstext.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

using texte::has;
using texte::rtrim;
using texte::startsWith;

namespace fenster {

// A name that is not declared leaves v nil, so callers test the type instead of checking for
// existence first.
Value var(const char* name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}
std::string text(const char* name) {
  const Value v = var(name);
  return v.isText() ? v.text() : std::string();
}

// n counts from 1 and must not be less. Without the window, or with a list that is not built yet,
// nothing happens, which lets the state routines run before the form is up. The action is pasted
// into a quoted expression, giving for example oProjekt:aBrowser[3]:DatenLaden("HOME"), so it must
// hold no double quote.
void laden(int n, const char* action) {
  const Value form = var("oProjekt");
  if (!form.isObject()) return;
  const Value list = lang::objectGet(form, "aBrowser");
  if (!list.isArray() || static_cast<int>(list.arr().items.size()) < n || !list.arr().items[n - 1].isObject()) return;
  lang::eval("oProjekt:aBrowser[" + std::to_string(n) + "]:DatenLaden(\"" + action + "\")");
}

void element(const char* name) {
  if (var("oProjekt").isObject()) lang::callFunction("Projekt_RefreshObjekt", {Value(name)});
}

// Any value but "U" and "H", an undeclared cArtWahl included, means the all-users list.
std::string listAlias() {
  const std::string w = text("cArtWahl");
  return w == "U" ? "MONITOR" : w == "H" ? "MOHOST" : "MOALLE";
}

// Longer text is cut to 20 characters as well, so the result has exactly that length.
std::string pad20(const std::string& s) {
  std::string r = s.substr(0, 20);
  r.resize(20, ' ');
  return r;
}

// The record number of ZWIPOS is the 1-based position in aHosts. The work table may hold more rows
// than there are hosts, and those extra rows give an empty name.
std::string hostAmCursor() {
  const Value hosts = var("aHosts");
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  if (!hosts.isArray() || !z) return {};
  const std::uint32_t n = z->recno();
  if (n < 1 || n > hosts.arr().items.size() || z->eof()) return {};
  const Value& h = hosts.arr().items[n - 1];
  return h.isText() ? h.text() : std::string();
}

// An empty result means that there is no target row. The kind "U" needs PW on the wanted user, "H"
// needs ZWIPOS on the wanted host, and every other kind gives the fixed key ALLE without looking
// at a cursor.
std::string zielKenn(const std::string& art) {
  if (art == "U") {
    table::WorkArea* pw = table::areaByAlias("PW");
    if (!pw || pw->eof()) return {};
    const Value nr = pw->get("SBNR");
    return pad20(lang::upperText(nr.isText() ? nr.text() : std::string()));
  }
  if (art == "H") {
    const std::string h = hostAmCursor();
    return h.empty() ? std::string() : pad20(lang::upperText(h));
  }
  return pad20("ALLE");
}

std::string artFehler(const std::string& name, const std::string& art) {
  // The commas at both ends make has match whole entries only: ",ALLEUSER,HOSTS," contains
  // ",HOSTS," but not ",USER,". ALLE opens a command to every kind only when it is the whole list.
  const std::string l = "," + QxMo_GetBefehlsArt(name) + ",";
  const bool alle = l == ",ALLE,";
  if (art == "U") return alle || has(l, ",USER,") ? "" : "Befehl nicht f\x81r User definiert";
  if (art == "H") return alle || has(l, ",HOSTS,") ? "" : "Befehl nicht f\x81r Hosts definiert";
  return alle || has(l, ",ALLEUSER,") ? "" : "Befehl nicht f\x81r alle User definiert";
}

namespace {
// The private tfAdmin decides once it is declared as a logical. Elsewhere the user group of the
// public monitor object is asked directly, and a missing object or group counts as no
// administrator.
bool admin() {
  const Value a = var("tfAdmin");
  if (a.isLogical()) return a.logical();
  const Value m = publicValue("oQxMonitor");
  const Value g = m.isObject() ? get(m, "cUserGruppe") : Value();
  return g.isText() && texte::trim(g.text()) == "A";
}
}  // namespace

// Own commands are recognised by the user number without regard to case or trailing blanks. For
// hosts and the all-users list there is no such match, so those always need an administrator.
bool darfAendern(const std::string& art, const std::string& kenn) {
  if (admin()) return true;
  if (art == "U" && lang::upperText(rtrim(kenn)) == lang::upperText(texte::trim(publicText("cp_sbnr")))) return true;
  meldung("Befehle anderer Benutzer und Hosts darf nur ein Administrator \x84ndern!");
  return false;
}

std::string feldText(table::WorkArea& a, const char* n) {
  // The position is tested before get because the tables may lack optional fields.
  if (a.fieldPos(n) <= 0) return {};
  const Value v = a.get(n);
  return v.isText() ? v.text() : std::string();
}

// Opens no scope of its own: the privates belong to the caller, who must hold a PrivateScope for
// as long as they are used. The settings tables and MONITOR have to be open before the call, since
// the texts and tfKat are read from them here.
Value verwaltungPrivate() {
  const Value mon = publicValue("oQxMonitor");
  const Value gruppe = mon.isObject() ? get(mon, "cUserGruppe") : Value();
  table::WorkArea* m = table::areaByAlias("MONITOR");
  const auto lese = [](const char* n) {
    // A text that cannot be read as an array becomes an empty one, so the variables declared below
    // always start as arrays.
    Value v = INIReadDBF(n, {}, "MO_DBI", "DBTMO_DBI");
    return v.isArray() ? v : Value::newArray();
  };
  const Value monitorDbi = lese("QxMonitor.DBI");
  Value hosts = INIFindArray(monitorDbi, Value("HOSTS"), "HOST-ARRAY");
  if (!hosts.isArray()) hosts = Value::newArray();
  lang::declarePrivate("aPlanDBI", lese("QXMPLAENE.DBI"));
  lang::declarePrivate("aKontenDBI", lese("QxMKonten.DBI"));
  lang::declarePrivate("aMonitorDBI", monitorDbi);
  // The loaded state is the baseline for the comparison on saving. It must share no section with
  // the edited array, or an edit would show in both and no difference would be left to store.
  lang::declarePrivate("aMonitorDBIGeladen", einstellungstext::kopie(monitorDbi));
  lang::declarePrivate("aSocketDBI", lese("QxSocket.DBI"));
  lang::declarePrivate("aSocketDBIGeladen", einstellungstext::kopie(var("aSocketDBI")));
  lang::declarePrivate("aHosts", hosts);
  lang::declarePrivate("aTreeDisplay");
  lang::declarePrivate("oTree");
  lang::declarePrivate("tfFilter", Value(false));
  lang::declarePrivate("nKopieren", Value(0));
  lang::declarePrivate("tfAdmin", Value(gruppe.isText() && texte::trim(gruppe.text()) == "A"));
  lang::declarePrivate("cUser");
  lang::declarePrivate("xDummy");
  // Remembers whether the command table has the optional field KAT; QxMo_BefehlEdit writes a
  // category only then.
  lang::declarePrivate("tfKat", Value(m && m->fieldPos("KAT") > 0));
  return hosts;
}

void meldung(const std::string& t) { lang::callFunction("QxMsgBox", {Value(t)}); }

void monitorDbiSchreiben() {
  Value ini = var("aMonitorDBI");
  if (!ini.isArray()) return;
  const Value geladen = var("aMonitorDBIGeladen");
  // Without a baseline there is nothing to compare with, so the whole array replaces the stored
  // text.
  if (!geladen.isArray()) {
    INIWriteDBF(ini, "QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
    return;
  }
  const Value gespeichert = einstellungstext::schreibeAenderungen("QxMonitor.DBI", geladen, ini);
  // The baseline moves on to the text just stored, again as a separate copy, so the next save
  // compares against this state. The working array is replaced too and may now contain entries of
  // other instances; an array fetched from aMonitorDBI before this call is outdated afterwards.
  lang::setVariable("aMonitorDBIGeladen", einstellungstext::kopie(gespeichert));
  lang::setVariable("aMonitorDBI", gespeichert);
}

}  // namespace fenster

using namespace fenster;

namespace {

// Unlike feldText it does not test for the field, so it is meant for fields the table is known to
// have.
std::string feld(table::WorkArea& a, const char* name) {
  const Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}
// VAL reads the leading number and stops at the first other character: "10MIN" gives 10, "PLAN"
// gives 0.
double val(const std::string& s) { return texte::zahl(lang::callFunction("VAL", {Value(s)})); }
std::string strzero(double n, int w) {
  const Value v = lang::callFunction("STRZERO", {Value(n), Value(w)});
  return v.isText() ? v.text() : std::string();
}
// Keys are compared without trailing blanks, matching the way the states are stored. A target
// without an entry gives an empty text, which is distinct from "N" and "U".
std::string status(const Value& ini, const char* section, const std::string& key) {
  const Value v = INIFind(ini, Value(section), rtrim(key));
  return v.isText() ? texte::trim(v.text()) : std::string();
}
// The parameter form of a command definition: its own, else the public one;
// empty when neither exists.
std::string maskePfad(const std::string& name) {
  const std::string file = "QxMo_Funktion_" + rtrim(name) + ".MSK";
  if (Qxfile(QxGetDir(file, "MSK"))) return QxGetDir(file, "MSK");
  if (Qxfile(QxGetDir("..\\PUBLIC_MSK\\" + file, "MSK"))) return QxGetDir("..\\PUBLIC_MSK\\" + file, "MSK");
  return {};
}

}  // namespace

// The first digit groups the commands when sorted: 1 time of day, 2 plan, 3 interval in seconds, 4
// no usable time. The company follows in two digits, except for a clause that fits no form, which
// gives a bare "4". With company 1, "08:30:00" gives "10108:30", "10MIN" gives "30100600" and "45"
// gives "30100045".
std::string QxMo_getKey(const std::string& zeitRoh, int firma) {
  const std::string zeit = lang::upperText(rtrim(zeitRoh));
  const std::string f = strzero(firma, 2);
  // Tested first, so a plan name containing a colon or MIN still counts as a plan. The rest is
  // padded to 15 to give these keys a fixed length of 18 with a two-digit company.
  if (startsWith(zeit, "PLAN")) {
    std::string rest = zeit.size() > 3 ? zeit.substr(3) : std::string();
    rest.resize(15, ' ');
    return "2" + f + rest;
  }
  if (has(zeit, ":")) return "1" + f + zeit.substr(0, 5);
  if (has(zeit, "MIN")) return "3" + f + strzero(val(zeit) * 60, 5);
  if (zeit.empty()) return "4" + f;
  if (val(zeit) > 0) return "3" + f + strzero(val(zeit), 5);
  return "4";
}

// A bare number gets its unit: "30" becomes "30 SEK". Clauses with a colon or MIN, and those VAL
// reads as 0 such as a plan, come back unchanged.
std::string QxMo_GetZeit(const std::string& zeit) {
  if (rtrim(zeit).empty()) return {};
  if (!has(zeit, ":") && !has(zeit, "MIN") && val(zeit) > 0) return zeit.substr(0, 2) + " SEK";
  return zeit;
}

// Gives 2 for a target without a state, 9 for "U" and 4 for any other state such as "N". A host
// row beyond aHosts gives 6. The state is read from aMonitorDBI, so that variable must be current
// before a list is redrawn.
int QxMo_GetAktivFarbe() {
  const Value ini = var("aMonitorDBI");
  std::string s;
  if (text("cArtWahl") == "U") {
    table::WorkArea* pw = table::areaByAlias("PW");
    s = pw ? status(ini, "USER_AKTIV", feld(*pw, "SBNR")) : std::string();
  } else {
    const Value hosts = var("aHosts");
    table::WorkArea* z = table::areaByAlias("ZWIPOS");
    const std::size_t n = z ? z->recno() : 0;
    if (!hosts.isArray() || n < 1 || n > hosts.arr().items.size()) return 6;
    const Value& h = hosts.arr().items[n - 1];
    s = status(ini, "HOSTS_AKTIV", h.isText() ? h.text() : std::string());
  }
  return s.empty() ? 2 : s == "U" ? 9 : 4;
}

// Works in two passes: the first collects the unknown user keys and drops their states, the second
// blanks their rows. PW must be open and filled, because it is the only source for who still
// exists. The selected area and the record positions of PW and MONITOR are put back.
void QxMo_DBFUpdate() {
  table::WorkArea* m = table::areaByAlias("MONITOR");
  if (!m) return;
  const int vorher = table::currentAreaNumber();
  // The conversion runs only while the command table is still empty, so it cannot add to rows that
  // already exist.
  if (m->lastRec() == 0 && Qxfile(QxGetDir("QXMONITOR.DBF")) &&
      lang::isFunction("QxMo_DBFUmsetz")) {
    table::selectArea("MONITOR");
    lang::callFunction("QxMo_DBFUmsetz");
  }
  // The users of the table PW.
  std::vector<std::string> nutzer;
  std::size_t breite = 5;
  if (table::WorkArea* pw = table::areaByAlias("PW")) {
    const std::uint32_t pos = pw->recno();
    // Going by record number reaches every row, including users hidden by the window's filter on
    // PW; with skip their commands would be taken for orphaned.
    for (std::uint32_t r = 1; r <= pw->lastRec(); ++r) {
      pw->goTo(r);
      const std::string nr = feld(*pw, "SBNR");
      breite = nr.size();
      nutzer.push_back(lang::upperText(nr));
    }
    pw->goTo(pos);
  }
  // ARTKENN and SBNR may differ in width, so the key is cut or padded to that of SBNR before
  // comparing. With a width of 5, "ab12" followed by blanks becomes "AB12 ".
  auto vorhanden = [&](const std::string& kenn) {
    std::string k = lang::upperText(kenn).substr(0, breite);
    k.resize(breite, ' ');
    for (const std::string& n : nutzer)
      if (n == k) return true;
    return false;
  };
  // Rows of users that no longer exist are blanked, group by group.
  Value ini = var("aMonitorDBI");
  if (!ini.isArray()) ini = Value::newArray();
  const std::uint32_t pos = m->recno();
  std::vector<std::string> weg;
  for (std::uint32_t r = 1; r <= m->lastRec(); ++r) {
    m->goTo(r);
    if (feld(*m, "ART") != "U") continue;
    const std::string kenn = feld(*m, "ARTKENN");
    bool bekannt = false;
    // Keeps each key once in weg, however many commands the user had, so its state is removed a
    // single time.
    for (const std::string& w : weg) bekannt = bekannt || w == kenn;
    if (!bekannt && !vorhanden(kenn)) {
      weg.push_back(kenn);
      ini = INIDelItem(ini, Value("USER_AKTIV"), rtrim(kenn));
    }
  }
  if (!weg.empty()) {
    // satzlock and delsatz take no table argument and work on the selected area, hence the switch
    // to MONITOR.
    table::selectArea("MONITOR");
    for (std::uint32_t r = 1; r <= m->lastRec(); ++r) {
      m->goTo(r);
      if (feld(*m, "ART") != "U") continue;
      const std::string kenn = feld(*m, "ARTKENN");
      for (const std::string& w : weg)
        if (w == kenn) {
          // A row locked elsewhere is left alone; it is found again the next time this routine
          // runs. The break leaves only the search through weg, and the loop goes on with the next
          // row.
          if (!satzlock()) break;
          delsatz();
          m->unlock();
          break;
        }
    }
  }
  m->goTo(pos);
  lang::setVariable("aMonitorDBI", ini);
  // Called even when no user was dropped; with a baseline present only differences are applied.
  monitorDbiSchreiben();
  table::selectArea(vorher);
}

// A definition without a form, or with an empty MO_ART, is allowed for every target, since
// artFehler reads ALLE as no restriction.
std::string QxMo_GetBefehlsArt(const std::string& name) {
  const std::string n = lang::upperText(texte::trim(name));
  if (maskePfad(n).empty()) return "ALLE";
  const Value a = QxMo_GetMSKWert(n, "MO_ART");
  return a.isText() && !texte::trim(a.text()).empty() ? texte::trim(a.text()) : "ALLE";
}

Value QxMo_GetMSKWert(const std::string& name, const std::string& key) {
  const std::string pfad = maskePfad(texte::trim(name));
  if (pfad.empty()) return Value();
  // The form file is read anew on each call, so a changed form takes effect at once, at the price
  // of a file access per lookup.
  return INIFind(INIRead(pfad), Value("HAUPTMASKE"), key);
}

// The comparison ignores case and trailing blanks. A blank key matches nothing, not even a blank
// row in PW, and deleted users do not count. The position in PW is restored because the user list
// uses the same cursor.
bool QxMo_pruefeUser(const std::string& kenn) {
  if (kenn == pad20("ALLE") || rtrim(kenn) == "ALLE") return true;
  const std::string k = lang::upperText(rtrim(kenn));
  if (table::WorkArea* pw = table::areaByAlias("PW")) {
    const std::uint32_t pos = pw->recno();
    bool gefunden = false;
    for (std::uint32_t r = 1; r <= pw->lastRec() && !gefunden; ++r) {
      pw->goTo(r);
      gefunden = !pw->deleted() && lang::upperText(rtrim(feld(*pw, "SBNR"))) == k && !k.empty();
    }
    pw->goTo(pos);
    if (gefunden) return true;
  }
  const Value hosts = var("aHosts");
  if (hosts.isArray())
    for (const Value& h : hosts.arr().items)
      if (h.isText() && lang::upperText(rtrim(h.text())) == k && !k.empty()) return true;
  return false;
}

// For "U" and "H" the variable is set before the list is refreshed, since the row colours are
// computed from it. Any other kind has no single target: kenn and stand are then ignored and all
// users are marked with "U".
void QxMo_UpdateAktiv(const std::string& art, const std::string& kenn, const std::string& stand) {
  Value ini = var("aMonitorDBI");
  if (!ini.isArray()) ini = Value::newArray();
  if (art == "U") {
    lang::setVariable("aMonitorDBI", INISet(ini, Value("USER_AKTIV"), rtrim(kenn), Value(stand)));
    laden(1, "REFRESH");
  } else if (art == "H") {
    lang::setVariable("aMonitorDBI", INISet(ini, Value("HOSTS_AKTIV"), rtrim(kenn), Value(stand)));
    laden(3, "REFRESH");
  } else {
    QxMo_UpdateAktivAlle();
  }
  element("KOPF-UEBERNAHME-BUTTON");
  monitorDbiSchreiben();
}

// Marks targets as changed but leaves those with "N" alone, so a switched-off user or host is not
// switched on by a settings change. Any art other than "U" means the hosts.
void QxMo_UpdateAktivAlle(const std::string& art) {
  Value ini = var("aMonitorDBI");
  if (!ini.isArray()) ini = Value::newArray();
  if (art == "U") {
    if (table::WorkArea* pw = table::areaByAlias("PW")) {
      const std::uint32_t pos = pw->recno();
      // Moving with goTop and skip follows the filter set on PW, unlike the walk by record number
      // in QxMo_DBFUpdate.
      pw->goTop();
      while (!pw->eof()) {
        const std::string nr = rtrim(feld(*pw, "SBNR"));
        if (!nr.empty() && status(ini, "USER_AKTIV", nr) != "N") ini = INISet(ini, Value("USER_AKTIV"), nr, Value("U"));
        pw->skip();
      }
      pw->goTo(pos);
    }
  } else {
    const Value hosts = var("aHosts");
    if (hosts.isArray())
      for (const Value& h : hosts.arr().items)
        if (h.isText() && status(ini, "HOSTS_AKTIV", h.text()) != "N")
          ini = INISet(ini, Value("HOSTS_AKTIV"), rtrim(h.text()), Value("U"));
  }
  lang::setVariable("aMonitorDBI", ini);
  // The store comes before the reloads, so the lists show the text as stored, including states
  // that came from another instance.
  monitorDbiSchreiben();
  laden(1, "HOME");
  laden(3, "HOME");
  element("KOPF-UEBERNAHME-BUTTON");
}

// With neu false the record under MONITOR's cursor is rewritten, so the caller must have
// positioned it. When the append or the lock fails nothing is written and the caller gets no sign
// of it.
void QxMo_BefehlEdit(bool neu, const std::string& name, const std::string& art, const std::string& kenn,
                     const std::string& befehl, const std::string& para, const std::string& zeitRoh,
                     const std::string& bez, int firma, int aktiv, const std::string& kat) {
  const int vorher = table::currentAreaNumber();
  table::WorkArea* m = table::areaByAlias("MONITOR");
  if (!m) return;
  table::selectArea("MONITOR");
  // Read before satzadd, which moves the cursor to the new record. A new command starts with 0,
  // meaning that it has no parameter text yet.
  const std::int64_t alt = neu ? 0 : static_cast<std::int64_t>(texte::zahl(m->get("SNR")));
  if (neu ? !satzadd() : !satzlock()) {
    table::selectArea(vorher);
    return;
  }
  const std::string zeit = lang::upperText(texte::trim(zeitRoh));
  m->put("NAME", Value(rtrim(name)));
  m->put("ART", Value(art));
  m->put("ARTKENN", Value(lang::upperText(texte::trim(kenn))));
  m->put("BEFEHL", Value(befehl));
  // The parameters are kept in DBTMONITOR; SNR takes the number dbtwrite returns and so links the
  // row to its text.
  m->put("SNR", Value(static_cast<double>(dbtwrite(alt, "DBTMONITOR", "MONITOR", para))));
  m->put("ZEIT", Value(zeit));
  // A blank description falls back to the command name.
  m->put("BEZ", Value(rtrim(bez).empty() ? rtrim(name) : bez));
  if (var("tfKat").isTrue() && m->fieldPos("KAT") > 0) m->put("KAT", Value(kat));
  m->put("FIRMA", Value(firma));
  m->put("AKTIV", Value(aktiv));
  // KEY is derived from ZEIT and FIRMA, so code that changes either field must recompute it or the
  // command sorts in the wrong place.
  m->put("KEY", Value(QxMo_getKey(zeit, firma)));
  m->unlock();
  table::selectArea(vorher);
}

}  // namespace qx::monitor

using qx::Value;
using namespace qx::monitor;

namespace {

using qx::lang::declarePrivate;

std::string textArg(const Value& v) { return v.isText() ? v.text() : std::string(); }
// Anything but a number gives the default d; fractions are cut off.
int zahlArg(const Value& v, int d) { return v.isNumber() ? static_cast<int>(v.asDouble()) : d; }

// The window itself; the tables it opens stay only while it is open.
int fensterStarten() {
  // Holds the privates of verwaltungPrivate and the ones declared below until the window has
  // closed.
  qx::lang::PrivateScope scope;
  // The system tables not open yet are opened, and closed again at the end.
  std::vector<std::string> eigene;
  for (const auto& [t, a] : {std::pair{"QXSYSDAT", "SYSDAT"}, {"QXMENU", "MENU"}, {"QXPW", "PW"}, {"QXZWIPOS", "ZWIPOS"}})
    if (qx::table::selectNumber(a) == 0) {
      qx::lang::callFunction("opendbf", {Value(t)});
      eigene.insert(eigene.begin(), a);
    }
  for (const char* t : {"QXMO_DBI", "QXMO_DBI_", "QXMO_EIG_", "QXMO_EIG"}) qx::lang::callFunction("opendbf", {Value(t)});
  // The same command table is opened under two more aliases, which gives the user, host and
  // all-users lists a cursor each.
  qx::lang::callFunction("opendbf", {Value("QXMO_EIG"), Value("MOHOST")});
  qx::lang::callFunction("opendbf", {Value("QXMO_EIG"), Value("MOALLE")});
  // Users whose number holds a double quote are not shown.
  if (qx::table::WorkArea* pw = qx::table::areaByAlias("PW")) {
    pw->setFilter(qx::lang::eval("{|| !(CHR(34) $ SBNR)}"), "!(CHR(34) $ SBNR)");
    pw->goTop();
  }
  qx::table::selectArea("MONITOR");
  if (qx::table::WorkArea* m = qx::table::currentArea()) {
    if (m->orderCount() > 0) m->setOrder(1);
  }
  // Needs the tables opened above, and must precede QxMo_DBFUpdate, which works on aMonitorDBI and
  // its baseline.
  const Value hosts = qx::monitor::fenster::verwaltungPrivate();
  declarePrivate("cArtWahl", Value("U"));
  declarePrivate("cHostBrowserArtKenn", Value(""));
  declarePrivate("tfTreeRefresh", Value(false));
  // The host list's rows: one work-table row per host.
  if (qx::table::WorkArea* z = qx::table::areaByAlias("ZWIPOS")) {
    const int vorher = qx::table::currentAreaNumber();
    qx::table::selectArea("ZWIPOS");
    while (z->lastRec() < hosts.arr().items.size()) {
      // A failed append ends the loop, which would otherwise never reach its target; the list then
      // shows fewer hosts. Surplus rows are not removed here, and hostAmCursor treats them as no
      // host.
      if (!qx::satzadd()) break;
      z->unlock();
    }
    z->goTop();
    qx::table::selectArea(vorher);
  }
  // Runs before the form so that the lists open without commands of users who no longer exist.
  QxMo_DBFUpdate();
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_Eigenschaften.MSK")});
  for (const char* a : {"MOALLE", "MOHOST", "MONITOR", "DBTMONITOR", "MO_DBI", "DBTMO_DBI"})
    qx::lang::callFunction("closedbf", {Value(a)});
  if (qx::table::WorkArea* pw = qx::table::areaByAlias("PW")) {
    qx::table::selectArea("PW");
    // PW may have been open before the window and stays open then, so the filter must not outlive
    // it. The cursor goes to the top, not back to its earlier row.
    pw->clearFilter();
    pw->goTop();
  }
  for (const std::string& a : eigene) qx::lang::callFunction("closedbf", {Value(a)});
  return 0;
}

}  // namespace

QX_FUNCTION(QxMonitorEigenschaften) {
  const Value mon = qx::publicValue("oQxMonitor");
  // Only this entry respects the lock flag of the monitor object; QxMo_Start opens the window
  // regardless.
  if (mon.isObject() && get(mon, "tfEigenschaftenGesperrt").isTrue()) return Value(0);
  return Value(fensterStarten());
}
QX_FUNCTION(QxMo_Start) { return Value(fensterStarten()); }
QX_FUNCTION(QxMo_DBFUpdate) {
  QxMo_DBFUpdate();
  return Value();
}
QX_FUNCTION(QxMo_GetAktivFarbe) { return Value(QxMo_GetAktivFarbe()); }
QX_FUNCTION(QxMo_getKey) { return Value(QxMo_getKey(textArg(args[0]), zahlArg(args[1], 0))); }
QX_FUNCTION(QxMo_GetZeit) { return Value(QxMo_GetZeit(textArg(args[0]))); }
QX_FUNCTION(QxMo_GetBefehlsArt) { return Value(QxMo_GetBefehlsArt(textArg(args[0]))); }
QX_FUNCTION(QxMo_GetMSKWert) { return QxMo_GetMSKWert(textArg(args[0]), textArg(args[1])); }
QX_FUNCTION(QxMo_pruefeUser) { return Value(QxMo_pruefeUser(textArg(args[0]))); }
QX_FUNCTION(QxMo_UpdateAktiv) {
  // Without a text as third argument the target is marked as changed.
  QxMo_UpdateAktiv(textArg(args[0]), textArg(args[1]), args[2].isText() ? args[2].text() : "U");
  return Value(0);
}
QX_FUNCTION(QxMo_UpdateAktivAlle) {
  QxMo_UpdateAktivAlle(args[0].isText() ? args[0].text() : "U");
  return Value(0);
}
QX_FUNCTION(QxMo_BefehlEdit) {
  // Left-out numbers default to company 0 and an active command.
  QxMo_BefehlEdit(args[0].isTrue(), textArg(args[1]), textArg(args[2]), textArg(args[3]), textArg(args[4]),
                  textArg(args[5]), textArg(args[6]), textArg(args[7]), zahlArg(args[8], 0), zahlArg(args[9], 1),
                  textArg(args[10]));
  return Value(0);
}
