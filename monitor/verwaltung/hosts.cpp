// The hosts of the monitor in the administration window: a new host (its
// name in upper case, 20 characters, in HOST-ARRAY, and the standard
// command QxMo_ExtBefehle every 1 second that runs its external command
// file), the removal of a host with its commands, its command file and its
// state, and the picker of a target (QXMO_Userwahl.MSK).
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/compiler.h"
#include "monitor/verwaltung/einstellungstext.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

using qx::lang::Value;
using namespace qx::monitor;
using namespace qx::monitor::fenster;
using qx::monitor::texte::rtrim;

namespace {

Value hostListe() {
  Value h = var("aHosts");
  return h.isArray() ? h : Value::newArray();
}
bool vorhanden(const Value& hosts, const std::string& name) {
  for (const Value& h : hosts.arr().items)
    if (h.isText() && pad20(qx::lang::upperText(h.text())) == name) return true;
  return false;
}
void hostsSpeichern(const Value& hosts) {
  qx::lang::setVariable("aHosts", hosts);
  Value ini = var("aMonitorDBI");
  if (!ini.isArray()) ini = Value::newArray();
  qx::lang::setVariable("aMonitorDBI", qx::INISet(ini, Value("HOSTS"), "HOST-ARRAY", hosts));
  monitorDbiSchreiben();
  qx::monitor::einstellungstext::zwiposZeilen(hosts.arr().items.size());
}
bool letzteTasteEsc() {
  const Value t = var("n_lkey");
  return t.isNumber() && t.asDouble() == 27;
}

}  // namespace

QX_FUNCTION(QxMo_U_ErstelleHost) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cHostName", Value(""));
  if (!qx::lang::variableExists("n_lkey")) qx::lang::declarePrivate("n_lkey", Value(0));
  Value hosts = hostListe();
  std::string name;
  qx::lang::declarePrivate("xAntwort");
  // A person answers or leaves with Esc; the bound only stops a caller
  // that answers the same wrong name again and again.
  for (int versuch = 0;; ++versuch) {
    if (versuch == 100) return Value(0);
    qx::lang::setVariable("n_lkey", Value(0));
    qx::lang::eval("xAntwort := QxEingabe(@cHostName, \"Hostname\", 20, 0, , \"Neuen Host anlegen\"), "
                   "IIF(VALTYPE(xAntwort) == \"C\", cHostName := xAntwort, NIL)");
    if (letzteTasteEsc()) return Value(0);
    name = pad20(qx::lang::upperText(text("cHostName")).substr(0, 20));
    qx::lang::setVariable("cHostName", Value(name));
    // The name becomes part of a file name and a key of the settings.
    if (!texte::trim(name).empty() && qx::monitor::einstellungstext::nameZulaessig(name) && !vorhanden(hosts, name))
      break;
    meldung("Hostname ung\x81ltig oder bereits vorhanden!");
  }
  hosts.arr().items.push_back(Value(name));
  hostsSpeichern(hosts);
  QxMo_BefehlEdit(true, "QxMo_ExtBefehle", "H", rtrim(name), "QxMo_ExtBefehle", "", "1");
  laden(3, "HOME");
  return Value(0);
}

QX_FUNCTION(QxMo_U_LoescheHost) {
  Value hosts = hostListe();
  qx::table::WorkArea* z = qx::table::areaByAlias("ZWIPOS");
  const std::uint32_t zeile = z && !z->eof() ? z->recno() : 0;
  if (zeile < 1 || zeile > hosts.arr().items.size()) {
    meldung("Kein Host ausgew\x84hlt!");
    return Value(0);
  }
  const Value& h = hosts.arr().items[zeile - 1];
  const std::string host = pad20(qx::lang::upperText(h.isText() ? h.text() : std::string()).substr(0, 20));
  qx::table::WorkArea* mh = qx::table::areaByAlias("MOHOST");
  std::vector<std::uint32_t> saetze;
  if (mh)
    for (std::uint32_t r = 1; r <= mh->lastRec(); ++r) {
      mh->goTo(r);
      if (!mh->deleted() && feldText(*mh, "ART") == "H" && feldText(*mh, "ARTKENN") == host) saetze.push_back(r);
    }
  const auto nein = [](const std::string& frage) {
    const Value a = qx::lang::callFunction("QxMsgBox", {Value(frage), Value("JN")});
    return !a.isText() || texte::trim(a.text()) != "J";
  };
  if (!saetze.empty()) {
    if (nein("Es sind noch Befehle f\x81r den Host definiert. Host vollst\x84ndig l\x94schen?")) return Value(0);
  } else if (nein("Host wirklich l\x94schen?")) {
    return Value(0);
  }
  const int vorher = qx::table::currentAreaNumber();
  if (mh) {
    qx::table::selectArea("MOHOST");
    for (const std::uint32_t r : saetze) {
      mh->goTo(r);
      if (qx::satzlock()) {
        qx::delsatz();
        mh->unlock();
      }
    }
  }
  qx::table::selectArea("MONITOR");
  QxMo_LoescheDBI("H", host);
  qx::table::selectArea(vorher);
  hosts.arr().items.erase(hosts.arr().items.begin() + static_cast<std::ptrdiff_t>(zeile - 1));
  Value ini = var("aMonitorDBI");
  if (ini.isArray()) qx::lang::setVariable("aMonitorDBI", qx::INIDelItem(ini, Value("HOSTS_AKTIV"), rtrim(host)));
  hostsSpeichern(hosts);
  laden(3, "HOME");
  laden(4, "HOME");
  return Value(0);
}

// The picker of a target: the chosen command record's target (characters
// 2 to 21 of its KAT, the first being the kind letter); "" after Esc.
QX_FUNCTION(QxMo_U_Start) {
  qx::table::WorkArea* m = qx::table::areaByAlias("MONITOR");
  if (!m) return Value("");
  const std::uint32_t pos = m->recno();
  // The form's "OK" sets tfGewaehlt; Esc leaves it false.
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("tfGewaehlt", Value(false));
  qx::lang::callFunction("QXPROJEKT", {Value("QXMO_Userwahl.MSK")});
  std::string ergebnis;
  if (var("tfGewaehlt").isTrue() && !m->eof()) {
    const std::string kat = feldText(*m, "KAT");
    ergebnis = rtrim(kat.size() > 1 ? kat.substr(1, 20) : std::string());
  }
  m->goTo(pos);
  return Value(ergebnis);
}
