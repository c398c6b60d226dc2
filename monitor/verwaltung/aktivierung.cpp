// The activation of users and hosts in the administration window: all
// users off or on at once, the test for pending changes, the filter of
// inactive commands, the host list's cursor and the window's end.
#include <string>

#include "basics/function/ini/ini.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/compiler.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

// Yields the trimmed mark stored for a key, or an empty string when the lookup gives no text, so a
// missing entry never compares equal to "U". Trailing blanks of the key are cut first, so a padded
// name finds its entry.
std::string stand(const Value& ini, const char* sektion, const std::string& key) {
  const Value v = INIFind(ini, Value(sektion), texte::rtrim(key));
  return v.isText() ? texte::trim(v.text()) : std::string();
}
std::string sbnr(table::WorkArea& pw) {
  const Value v = pw.get("SBNR");
  return v.isText() ? texte::rtrim(v.text()) : std::string();
}

}  // namespace

// A change is pending when a user in PW or a host in aHosts carries the mark "U"; the first hit
// ends the search. The call selects PW and moves its record pointer, which stays on the hit or at
// the end of the table.
bool QxMo_AenderungenVorhanden() {
  const Value ini = fenster::var("aMonitorDBI");
  if (table::WorkArea* pw = table::areaByAlias("PW")) {
    table::selectArea("PW");
    pw->goTop();
    for (; !pw->eof(); pw->skip())
      if (stand(ini, "USER_AKTIV", sbnr(*pw)) == "U") return true;
  }
  const Value hosts = fenster::var("aHosts");
  if (hosts.isArray())
    for (const Value& h : hosts.arr().items)
      if (h.isText() && stand(ini, "HOSTS_AKTIV", h.text()) == "U") return true;
  return false;
}

void QxMo_DeaktiviereAlleUser() {
  const Value vars = fenster::var("aMSKVariablen");
  // The switch is the fourth element; a missing or shorter array counts as 0 and so means off.
  const Value schalter =
      vars.isArray() && vars.arr().items.size() >= 4 ? vars.arr().items[3] : Value(0);
  // A numeric 0 or a non-number that is not true gives "N" for every user; a 1 gives "U".
  const bool aus = schalter.isNumber() ? schalter.asDouble() == 0 : !schalter.isTrue();
  const std::string ziel = aus ? "N" : "U";
  Value ini = fenster::var("aMonitorDBI");
  if (!ini.isArray()) ini = Value::newArray();
  if (table::WorkArea* pw = table::areaByAlias("PW")) {
    table::selectArea("PW");
    pw->goTop();
    for (; !pw->eof(); pw->skip()) {
      const std::string nr = sbnr(*pw);
      ini = INISet(ini, Value("USER_AKTIV"), nr, Value(ziel));
      if (aus) QxMo_LoescheDBI("U", fenster::pad20(nr));
    }
  }
  // The loop changed only the local value, so it is stored before the write calls below, which are
  // handed no ini.
  lang::setVariable("aMonitorDBI", ini);
  // Switched on: one write-all run after the loop clears the marks again.
  if (!aus) QxMo_SchreibeDBIAlle();
  fenster::monitorDbiSchreiben();
  fenster::laden(1, "REFRESH");
  fenster::element("USER-DBIMLE");
}

void QxMo_HostBrowserRefresh() {
  const Value hosts = fenster::var("aHosts");
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  // Record numbers count from 1 and the array from 0: record 3 takes items[2]. At the end of the
  // table or without ZWIPOS, n is 0 and the key stays 20 blanks.
  const std::size_t n = z && !z->eof() ? z->recno() : 0;
  std::string kenn(20, ' ');
  if (hosts.isArray() && n >= 1 && n <= hosts.arr().items.size() && hosts.arr().items[n - 1].isText())
    kenn = fenster::pad20(hosts.arr().items[n - 1].text());
  lang::setVariable("cHostBrowserArtKenn", Value(kenn));
  fenster::laden(4, "RESET");
}

}  // namespace qx::monitor

using qx::Value;

QX_FUNCTION(QxMo_AenderungenVorhanden) { return Value(qx::monitor::QxMo_AenderungenVorhanden()); }
QX_FUNCTION(QxMo_DeaktiviereAlleUser) {
  qx::monitor::QxMo_DeaktiviereAlleUser();
  return Value(0);
}
QX_FUNCTION(QxMo_HostBrowserRefresh) {
  qx::monitor::QxMo_HostBrowserRefresh();
  return Value(0);
}
QX_FUNCTION(QxMo_FilterInaktive) {
  for (int n : {2, 4, 5}) qx::monitor::fenster::laden(n, "FILTER");
  if (qx::monitor::fenster::var("oProjekt").isObject())
    for (const char* e : {"KOPF-FILTER-1", "MENU"}) qx::lang::callFunction("Projekt_RefreshObjekt", {Value(e)});
  return Value(0);
}
QX_FUNCTION(QxMo_Ende) {
  const Value form = qx::monitor::fenster::var("oProjekt");
  // Only sets a flag on the form object; without a form the call does nothing and still returns 0.
  if (form.isObject()) qx::lang::objectSet(form, "ende", Value(true));
  return Value(0);
}
