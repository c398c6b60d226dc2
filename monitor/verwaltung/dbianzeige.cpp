// The command files of users and hosts outside the write-all of the
// administration window: the batch run over all active targets, the write
// of the target of one command record and the display of a command file as
// stored or as the compiler would build it now (qxMo_DBI.MSK).
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/compiler.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

using qx::lang::Value;
using qx::lang::declarePrivate;
using qx::monitor::texte::rtrim;
using qx::monitor::fenster::feldText;

namespace {


}  // namespace

// Rewrites the command files of every active user and host, as the
// window's take-over does, for a caller without the window (a start
// command or a button of another form).
QX_FUNCTION(QxMo_UpdateSchreibeDBIAlle) {
  qx::lang::PrivateScope scope;
  for (const char* t : {"QXSYSDAT", "QXMENU", "QXPW"}) qx::lang::callFunction("opendbf", {Value(t)});
  if (qx::table::WorkArea* pw = qx::table::areaByAlias("PW")) {
    pw->setFilter(qx::lang::eval("{|| !(CHR(34) $ SBNR)}"), "!(CHR(34) $ SBNR)");
    pw->goTop();
  }
  for (const char* t : {"QXZWIPOS", "QXMO_DBI", "QXMO_DBI_", "QXMO_EIG_", "QXMO_EIG"})
    qx::lang::callFunction("opendbf", {Value(t)});
  qx::table::WorkArea* m = qx::table::areaByAlias("MONITOR");
  qx::monitor::fenster::verwaltungPrivate();
  if (m) qx::monitor::QxMo_DBFUpdate();
  Value hosts = qx::INIFindArray(qx::monitor::fenster::var("aMonitorDBI"), Value("HOSTS"), "HOST-ARRAY");
  qx::lang::setVariable("aHosts", hosts.isArray() ? hosts : Value::newArray());
  if (m) qx::monitor::alleSchreiben();
  for (const char* a : {"MONITOR", "DBTMONITOR", "MO_DBI", "DBTMO_DBI", "ZWIPOS", "PW", "MENU", "SYSDAT"})
    qx::lang::callFunction("closedbf", {Value(a)});
  return Value(0);
}

// The target of the current command record of MONITOR (a level "2" record
// of the command tree) compiled at once, the record switched on.
QX_FUNCTION(QxMo_erstelleDBIMSK) {
  qx::table::WorkArea* m = qx::table::areaByAlias("MONITOR");
  if (!m || m->eof() || m->fieldPos("EBENE") <= 0 || feldText(*m, "EBENE") != "2") return Value(0);
  const int vorher = qx::table::currentAreaNumber();
  qx::table::selectArea("MONITOR");
  if (qx::satzlock()) {
    m->put("AKTIV", Value(1));
    m->unlock();
  }
  qx::monitor::QxMo_SchreibeDBI(feldText(*m, "ART"), feldText(*m, "ARTKENN"));
  qx::table::selectArea(vorher);
  qx::monitor::fenster::meldung("\x8e" "nderungen \x81" "bernommen");
  return Value(0);
}

// A target's command file shown: as stored, or (bauen) as the compiler
// builds it now, without storing it.
QX_FUNCTION(QxMo_zeigeDBI) {
  qx::lang::PrivateScope scope;
  const bool bauen = args[0].isTrue();
  const std::string art = args[1].isText() ? args[1].text() : std::string();
  const std::string ziel = args[2].isText() ? rtrim(args[2].text()) : std::string();
  declarePrivate("cDBI", Value(""));
  const Value ini = bauen ? qx::monitor::QxMo_SchreibeDBI(art, ziel, true)
                          : qx::INIReadDBF("qxmonitor-" + art + "-" + ziel + ".DBI", {}, "MO_DBI", "DBTMO_DBI");
  std::string text = ini.isArray() && !ini.arr().items.empty() ? qx::INIText(ini, false) : std::string();
  if (text.empty()) {
    qx::table::WorkArea* m = qx::table::areaByAlias("MONITOR");
    text = "Keine DBI f\x81r " + (m && !m->eof() ? rtrim(feldText(*m, "BEFEHL")) : std::string()) + " vorhanden!";
  }
  qx::lang::setVariable("cDBI", Value(text));
  qx::lang::callFunction("QXPROJEKT", {Value("qxMo_DBI.MSK")});
  return Value(0);
}
