// The delete run of the Quarn transfer (QxQuarn_BuchungsLoeschLauf, an
// action of the run's form): after the system password (LOESCH-ZUGANGSCODE
// of QxQuarn.INI), a cut-off date (proposed: the working date less
// LOESCH-VORBELEG-TAGE days) and a confirmation, the connect library
// deletes the transferred bookings older than that date in Quarn's SQL
// database (QxCo_QuarnLoeschLauf of QxvykConnect.DLL, called by name).
// "Löschlauf durchgeführt" is shown only when the library reports success.
#include <string>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/menues/mvmenu.h"
#include "basics/shop/syspw.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/quarn.h"

namespace qx::fibu::quarn {

using lang::Value;

namespace {

// The date the input box gives back as YYYYMMDD (its picture D() shows
// it as DD.MM.YYYY); a text with dots is taken as DD.MM.YYYY.
std::string alsText(const Value& v) {
  if (v.isDate()) return v.julian() ? lang::dtos(v.julian()) : std::string();
  const std::string t = textutil::trim(textVon(v));
  return t.find('.') != std::string::npos ? datkurz(t) : t;
}

bool achtZiffern(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return lang::stod(s) != 0;
}

}  // namespace

int QxQuarn_BuchungsLoeschLauf() {
  const Value ini = varWert("aExcINI");
  const Value tageWert = INIFindNum(ini, Value("PARAMETER"), "LOESCH-VORBELEG-TAGE");
  const long long tage = tageWert.isNumber() ? tageWert.asInt() : 0;
  const std::string mandant = textVon(INIFind(ini, Value("PARAMETER"), "LOESCH-MANDANTNR"));
  const std::int32_t heute = lang::stod(datkurz(textVar("cp_datum")));
  const std::int32_t vorschlag = heute ? heute - static_cast<std::int32_t>(tage) : 0;

  if (shop::QXSysPw(textVon(INIFind(ini, Value("PARAMETER"), "LOESCH-ZUGANGSCODE"))) != 0) return 1;

  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogWahl", Value("P"));
  lang::declarePrivate("cLogVerz", Value(""));
  varSetzen("n_lkey", Value(0LL));
  const Value eingabe =
      lang::callFunction("QxEingabe", {Value(vorschlag ? lang::dtos(vorschlag) : std::string(8, ' ')), Value("L\x94schen wenn \x84lter als"), Value(10LL),
                                       Value(0LL), Value(), Value("Quarn - L\x94schlauf"), Value(), Value(), Value("D()")});
  if (lkey() == 27) return 0;
  const std::string stichtag = alsText(eingabe);
  if (!achtZiffern(stichtag)) {
    QxMsgBox("Kein g\x81ltiges Datum: " + textutil::trim(textVon(eingabe)));
    return 1;
  }
  if (menues::frage("Sollen alle Buchungen \x84lter als " + datlang(stichtag) + " wirklich gel\x94scht werden?") != 0)
    return 0;

  lang::loadLibrary("QxvykConnect.DLL");
  if (!lang::isFunction("QxCo_QuarnLoeschLauf")) {
    QxMsgBox("Funktion QxCo_QuarnLoeschLauf nicht vorhanden !");
    return 1;
  }
  const Value r = lang::callFunction("QxCo_QuarnLoeschLauf", {Value(mandant), Value(stichtag)});
  if (!(r.isNumber() && r.asInt() == 0)) return 1;
  QxMsgBox("L\x94schlauf durchgef\x81hrt");
  return 0;
}

}  // namespace qx::fibu::quarn

namespace {
QX_FUNCTION(QxQuarn_BuchungsLoeschLauf) {
  return qx::lang::Value(static_cast<long long>(qx::fibu::quarn::QxQuarn_BuchungsLoeschLauf()));
}
}  // namespace
