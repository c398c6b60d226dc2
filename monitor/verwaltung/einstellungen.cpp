// The clerk's own monitor settings (the notification sound of the message
// box) and the window that shows the state of the monitor's socket client.
#include <cmath>
#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/ini/ini.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/einstellungen.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::monitor {

using texte::rtrim;
using texte::zahl;

namespace {

Value mon() { return publicValue("oQxMonitor"); }
std::string wert(const Value& v) { return v.isText() ? v.text() : std::string(); }
Value member(const Value& o, const char* name) { return lang::objectGet(o, name); }

}  // namespace

// The progress text of the transfer window.
std::string socketBytes(double gesamt, double aktuell, bool wiederholung, double bisTransfer) {
  if (gesamt != 0 && gesamt > 1000000)
    return StrTrim(Value(aktuell / 1000000)) + "/" + StrTrim(Value(gesamt / 1000000)) + " MB";
  if (gesamt != 0) return StrTrim(Value(aktuell / 1000)) + "/" + StrTrim(Value(gesamt / 1000)) + "kB";
  if (wiederholung) return {};
  const long long s = static_cast<long long>(bisTransfer);
  char sec[8];
  std::snprintf(sec, sizeof sec, "%02lld", s % 60);
  return std::to_string(s / 60) + ":" + sec;
}

}  // namespace qx::monitor

using qx::Value;
using namespace qx::monitor;

QX_FUNCTION(QxMo_Einstellungen) {
  const Value m = mon();
  const Value ini = m.isObject() ? get(m, "aUserDBI") : Value::newArray();
  std::string datei = wert(qx::INIFind(ini, Value("PARAMETER"), "WAIT-WAVDATEI"));
  std::string aktiv = wert(qx::INIFind(ini, Value("PARAMETER"), "WAIT-WAVAKTIV"));
  if (datei.empty()) datei = qx::QxGetDir("QXMONITOR_POST.WAV", "MSK");
  if (datei.empty()) datei = qx::QxGetDir("QXMONITOR_POST.WAV", "INI");
  if (aktiv.empty()) aktiv = "J";
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cEingabeWavDatei", Value(datei));
  qx::lang::declarePrivate("cEingabeWavAktiv", Value(aktiv));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_Einstellungen.MSK")});
  return Value(0);
}

QX_FUNCTION(QxMo_Einstellungen_) {
  const std::string datei = wert(qx::lang::getVariable("cEingabeWavDatei"));
  const std::string aktiv = wert(qx::lang::getVariable("cEingabeWavAktiv"));
  if (aktiv == "J" && !qx::Qxfile(datei)) {
    qx::lang::callFunction("QxMsgBox", {Value("Benachrichtigungs-WAV-Datei nicht vorhanden!")});
    return Value(0);
  }
  const Value m = mon();
  if (m.isObject()) {
    Value ini = get(m, "aUserDBI");
    if (!ini.isArray()) ini = Value::newArray();
    ini = qx::INISet(ini, Value("PARAMETER"), "WAIT-WAVDATEI", Value(rtrim(datei)));
    ini = qx::INISet(ini, Value("PARAMETER"), "WAIT-WAVAKTIV", Value(aktiv));
    set(m, "aUserDBI", ini);
    saveUserDBI(m);
  }
  Value form;
  if (qx::lang::tryGetVariable("oProjekt", form) && form.isObject()) qx::lang::objectSet(form, "ende", Value(true));
  return Value(0);
}

QX_FUNCTION(QxMo_SocketAnzeige) {
  const Value m = mon();
  if (m.isObject() && get(m, "oAktiverSocket").isNil())
    qx::lang::callFunction("QxTaskCreate",
                           {Value("QxMo_SocketAnzeigeStart()"), Value(), Value(), Value(), Value("QxMo_SocketClient.MSK")});
  return Value(0);
}

QX_FUNCTION(QxMo_SocketAnzeigeStart) {
  const Value mask = args[0].isText() ? args[0] : Value("QxMo_SocketClient.MSK");
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("nFarbe", Value(1));
  qx::lang::declarePrivate("nFarbeSchrift", Value(6));
  qx::lang::declarePrivate("cBytes", Value(""));
  qx::lang::declarePrivate("oProgress");
  qx::lang::declarePrivate("cText", Value(""));
  qx::lang::callFunction("QXPROJEKT", {mask});
  return Value(0);
}

QX_FUNCTION(QxMo_SocketAnzeigeRefresh) {
  const Value m = mon();
  const Value s = m.isObject() ? get(m, "oAktiverSocket") : Value();
  if (!s.isObject()) return Value(0);
  const std::string bytes = socketBytes(zahl(member(s, "nSizeGesamt")), zahl(member(s, "nSizeAktuell")),
                                        member(s, "tfTransferWhg").isTrue(), zahl(member(s, "nZeitBisTransfer")));
  qx::lang::setVariable("cBytes", Value(bytes));
  Value progress;
  qx::lang::tryGetVariable("oProgress", progress);
  if (!member(s, "tfUpdateProgress").isTrue()) {
    if (progress.isObject()) {
      Value a[1] = {Value(bytes)};
      Value* slots[1] = {&a[0]};
      qx::lang::Args args1(slots, 1);
      qx::lang::objectCall(progress, "setCaption", args1);
    }
    return Value(0);
  }
  qx::lang::objectSet(s, "tfUpdateProgress", Value(false));
  qx::lang::setVariable("cText", zahl(member(s, "nFehlerStatus")) == 0 ? member(s, "cAktVorgang")
                                                                        : member(s, "cFehlertext"));
  const int zustand = static_cast<int>(zahl(member(s, "nZustand")));
  const int farbe = zustand == 3 ? 4 : zustand == 1 ? 9 : zustand == 2 ? 2 : 1;
  const int schrift = zustand == 1 || zustand == 2 ? 10 : 6;
  qx::lang::setVariable("nFarbe", Value(farbe));
  qx::lang::setVariable("nFarbeSchrift", Value(schrift));
  Value form;
  qx::lang::tryGetVariable("oProjekt", form);
  if (qx::lang::isFunction("Projekt_RefreshObjekt"))
    qx::lang::callFunction("Projekt_RefreshObjekt", {Value("HAUPT*"), form.isObject() ? form : Value()});
  return Value(0);
}
