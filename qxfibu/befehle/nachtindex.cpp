// The night index window: QxMo_IndexWait (asked by the start-up),
// QxMo_IndexWaitCheck (its rule, also for the waiting form) and the
// monitor command QxMo_IndexLogOut (the countdown and the log-out).
//
// Times are compared as HH:MM:SS texts with the time of day, so a window
// lies within one day; a window whose end is after midnight never matches
// by time.
#include <cstdio>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/befehle/rahmen.h"

namespace qx::fibu::befehle {
namespace {

int sekundenVon(const std::string& t) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(t.c_str(), "%d:%d:%d", &h, &m, &s) < 1) return 0;
  return h * 3600 + m * 60 + s;
}

std::string zeitText(long sek) {
  sek %= 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", sek / 3600, sek / 60 % 60, sek % 60);
  return buf;
}

std::string iniText(const Value& ini, const std::string& section, std::string_view key) {
  const Value v = INIFind(ini, Value(section), key);
  return v.isText() ? v.text() : std::string();
}

bool warten() {
  const std::string start = publicText("cLogOutStartZeit");
  const std::string ende = publicText("cLogOutEndZeit");
  const std::string indexEnde = publicText("cIndexEndZeit");
  const std::string bedingung = publicText("cPfadBedFirma");
  const std::string now = timeText();
  if (Qxfile("QXINDEX.ZWI", true)) return true;
  if (start.empty()) return false;
  if (start <= now && now <= ende) return true;
  if (bedingung.empty()) return false;
  return start <= now && now <= indexEnde && !Qxfile(bedingung);
}

}  // namespace
}  // namespace qx::fibu::befehle

using qx::lang::Value;
namespace bf = qx::fibu::befehle;

// QxMo_IndexWaitCheck(): true while the instance has to wait.
QX_FUNCTION(QxMo_IndexWaitCheck) { return Value(bf::warten()); }

// QxMo_IndexWait(): true when the program shall end now (night window).
QX_FUNCTION(QxMo_IndexWait) {
  qx::lang::PrivateScope scope;  // the window's variables live for this call
  const Value ini = qx::INIRead(qx::publicText("cQXLaufwerk") + qx::publicText("cQXHauptVerzeichnis") +
                                "FIRMA1\\QxIndex_Info.MON");
  std::string abschnitt = qx::lang::upperText(qx::publicText("cQXFirma"));
  if (bf::iniText(ini, abschnitt, "LOGOUT-STARTZEIT").empty()) abschnitt = "FIRMA0";
  const std::string start = bf::iniText(ini, abschnitt, "LOGOUT-STARTZEIT");
  const Value minuten = qx::INIFindNum(ini, Value(abschnitt), "INDEX-ENDZEIT");
  const long dauer = minuten.isNumber() ? static_cast<long>(minuten.asDouble()) : 0;
  qx::lang::declarePrivate("cLogOutStartZeit", Value(start));
  qx::lang::declarePrivate("cLogOutEndZeit", Value(bf::iniText(ini, abschnitt, "LOGOUT-ENDZEIT")));
  qx::lang::declarePrivate("cIndexEndZeit", Value(bf::zeitText(bf::sekundenVon(start) + dauer * 60)));
  qx::lang::callFunction("qxopen", {Value("QXOPEN.INI"), Value("LOAD")});
  qx::lang::declarePrivate("cPfadBedFirma",
                           Value(bf::iniText(qx::publicValue("aINIFirma"), "PARAMETER", "INDEX-BEDINGUNG-FIRMA")));
  qx::lang::declarePrivate("tfStart", Value(false));
  if (!bf::warten()) return Value(false);
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_IndexWait.MSK")});
  return Value(!qx::publicValue("tfStart").isTrue());
}

// QxMo_IndexLogOut(cStart, cEnde): the countdown in the five minutes before
// the start, the log-out from the start to the end; 0.
QX_FUNCTION(QxMo_IndexLogOut) {
  const long s = static_cast<long>(qx::lang::clock().secondsSinceMidnight());
  const long S = bf::sekundenVon(bf::textArg(args, 0));
  const long E = bf::sekundenVon(bf::textArg(args, 1));
  if (s < S - 300 || s > E) return Value(0);
  if (s >= S) {
    bf::aufzeichnen("Qxmonitor wird Beendet", 1);
    qx::lang::callFunction("QxMsgBox", {Value("Programm wird nun beendet!"), Value(), Value(), Value(), Value(10)});
    qx::table::closeAll();
    if (qx::lang::isFunction("QxADSCloseData")) qx::lang::callFunction("QxADSCloseData");
    qx::QuitProgram(0);
  }
  qx::lang::callFunction("QxMsgBox", {Value("Programm wird in " + std::to_string((S - s) / 60) + " Minuten beendet!"),
                                      Value(), Value(), Value(), Value(10)});
  return Value(0);
}
