// The monitor-wide mail settings of QxMonitor.DBI in the administration
// window: the daily window without mail (EMAIL-SPERRE), the text for
// mails that find no target (EMAIL / WENN NICHT GEFUNDEN) and the general
// settings form.  Each save is written at once as a change of the stored
// text and marks the targets whose command files carry the sections.
#include "basics/function/ini/ini.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/einstellungstext.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

using qx::lang::Value;
using namespace qx::monitor;
using namespace qx::monitor::fenster;
using qx::lang::declarePrivate;
using qx::monitor::texte::rtrim;

namespace {

// An undeclared or non-array aMonitorDBI becomes an empty array, so the forms open with blank
// fields and a save starts from an empty text.
Value monitorDbi() {
  Value v = var("aMonitorDBI");
  return v.isArray() ? v : Value::newArray();
}
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
// The form's save sets tfGespeichert; Esc leaves it false.
bool gespeichert() { return var("tfGespeichert").isTrue(); }
// Runs inside the form started by one of the functions below, whose private flag it sets. Without
// such a caller the flag does not exist and nothing is set.
void speichernMelden() {
  if (qx::lang::variableExists("tfGespeichert")) qx::lang::setVariable("tfGespeichert", Value(true));
}

}  // namespace

// The privates are filled before the form runs, and the flag is read after it returns. The saving
// itself happens in QxMo_EmailSperreEnde while the form is still open.
QX_FUNCTION(QxMo_EmailSperre) {
  qx::lang::PrivateScope scope;
  const Value ini = monitorDbi();
  declarePrivate("tfGespeichert", Value(false));
  declarePrivate("tfEingabeAktiv", Value(textOf(qx::INIFind(ini, Value("EMAIL-SPERRE"), "AKTIV")) == "J"));
  // The form edits hours and minutes only: a stored "22:30:00" is shown as "22:30", and the
  // closing action appends ":00" again. A missing entry gives an empty field.
  declarePrivate("cEingabeStartZeit", Value(textOf(qx::INIFind(ini, Value("EMAIL-SPERRE"), "STARTZEIT")).substr(0, 5)));
  declarePrivate("cEingabeEndZeit", Value(textOf(qx::INIFind(ini, Value("EMAIL-SPERRE"), "ENDZEIT")).substr(0, 5)));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_EmailSperre.MSK")});
  if (gespeichert()) QxMo_UpdateAktivAlle("U");
  return Value(0);
}

QX_FUNCTION(QxMo_EmailSperreEnde) {
  Value ini = monitorDbi();
  ini = qx::INISet(ini, Value("EMAIL-SPERRE"), "STARTZEIT", Value(text("cEingabeStartZeit") + ":00"));
  ini = qx::INISet(ini, Value("EMAIL-SPERRE"), "ENDZEIT", Value(text("cEingabeEndZeit") + ":00"));
  ini = qx::INISet(ini, Value("EMAIL-SPERRE"), "AKTIV", Value(var("tfEingabeAktiv").isTrue() ? "J" : "N"));
  // monitorDbiSchreiben takes its input from this variable, so the edited array must be put there
  // first.
  qx::lang::setVariable("aMonitorDBI", ini);
  monitorDbiSchreiben();
  speichernMelden();
  qx::monitor::einstellungstext::formEnde();
  return Value(0);
}

QX_FUNCTION(QxMo_EM_Start) {
  qx::lang::PrivateScope scope;
  declarePrivate("tfGespeichert", Value(false));
  declarePrivate("cEingabeNichtGefunden", Value(""));
  const Value ng = qx::INIFindArray(monitorDbi(), Value("EMAIL"), "WENN NICHT GEFUNDEN");
  // The entry is a list whose second element is the text, the shape QxMo_EM_MSKEnde writes. A
  // shorter list or a plain value leaves the field empty.
  if (ng.isArray() && ng.arr().items.size() >= 2) qx::lang::setVariable("cEingabeNichtGefunden", ng.arr().items[1]);
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_EM_EmailEig.MSK")});
  if (gespeichert()) QxMo_UpdateAktivAlle("H");
  return Value(0);
}

QX_FUNCTION(QxMo_EM_MSKEnde) {
  Value ini = monitorDbi();
  const std::string t = rtrim(text("cEingabeNichtGefunden"));
  // An emptied field removes the key instead of storing an empty text.
  ini = t.empty() ? qx::INIDelItem(ini, Value("EMAIL"), "WENN NICHT GEFUNDEN")
                  : qx::INISet(ini, Value("EMAIL"), "WENN NICHT GEFUNDEN", Value::array({Value(""), Value(t), Value("J")}));
  qx::lang::setVariable("aMonitorDBI", ini);
  monitorDbiSchreiben();
  speichernMelden();
  qx::monitor::einstellungstext::formEnde();
  return Value(0);
}

QX_FUNCTION(QxMo_AE_Start) {
  qx::lang::PrivateScope scope;
  declarePrivate("tfGespeichert", Value(false));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_AE_Einstellungen.MSK")});
  // One call of QxMo_UpdateAktivAlle marks either users or hosts, so a change that concerns both
  // needs two calls.
  if (gespeichert()) {
    QxMo_UpdateAktivAlle("U");
    QxMo_UpdateAktivAlle("H");
  }
  return Value(0);
}

// Collects no fields: aMonitorDBI is stored exactly as it stands when the form closes.
QX_FUNCTION(QxMo_AE_MSKEnde) {
  monitorDbiSchreiben();
  speichernMelden();
  qx::monitor::einstellungstext::formEnde();
  return Value(0);
}
