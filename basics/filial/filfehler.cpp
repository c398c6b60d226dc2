// The exchange error file QXFILERR.LOG: every failure that a step of the
// branch exchange meets and does not show at once becomes one line of it,
// numbered by the run's error count nAnzahlFehler.
//
// A line: the working date cp_datum, two blanks, the clerk cp_sbname, a
// blank and the time HH:MM; then, while the run's exchange log (fillog) and
// counterpart (filsys) are open, " EXPORT " or " IMPORT " and the
// counterpart's name as stored; then the four-digit error number, a blank,
// the text and CR LF.  The file is only ever appended to; a line that cannot
// be written is lost and the run goes on, but its closing message
// cLetzteFehlerMeldung says once that the error file could not be written.
#include "basics/filial/filfehler.h"

#include <cstdio>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::filial {

namespace {

std::string textOder(const char* name) {
  if (!lang::variableExists(name)) return {};
  const lang::Value v = lang::getVariable(name);
  return v.isText() ? v.text() : std::string();
}

// The text field of an open work area; false when the area or a text field
// of that name is missing.
bool textFeld(const char* alias, const char* name, std::string& out) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return false;
  const int pos = a->fieldPos(name);
  if (pos <= 0 || a->fields()[static_cast<std::size_t>(pos - 1)].type != 'C') return false;
  lang::Value v = a->get(pos);
  if (!v.isText()) return false;
  out = v.text();
  return true;
}

}  // namespace

std::string fehlerZeile(std::string_view text) {
  std::string zeile = textOder("cp_datum") + "  " + textOder("cp_sbname") + " " +
                      lang::timeOfDayText(lang::clock().secondsSinceMidnight()).substr(0, 5);
  std::string art, stelle;
  if (textFeld("fillog", "EXP_IMP", art) && textFeld("filsys", "GSTELLE", stelle))
    zeile += (art.substr(0, 1) == "E" ? " EXPORT " : " IMPORT ") + stelle;
  // The count goes up even when the line cannot be written.
  long n = 0;
  if (lang::variableExists("nAnzahlFehler")) {
    const lang::Value v = lang::getVariable("nAnzahlFehler");
    if (v.isNumber()) n = static_cast<long>(v.asDouble());
  }
  ++n;
  if (lang::variableExists("nAnzahlFehler")) lang::setVariable("nAnzahlFehler", lang::Value::integer(n));
  else lang::declarePrivate("nAnzahlFehler", lang::Value::integer(n));
  char nr[32];
  std::snprintf(nr, sizeof nr, "%04ld ", n);
  return zeile + nr + std::string(text) + "\r\n";
}

int FIL_FEHLER(std::string_view text) {
  // One append for the whole line, so that lines of two program instances
  // writing at once do not interleave.
  if (QxStrfile(fehlerZeile(text), "QXFILERR.LOG", true) != 0) {
    // A lost line is told once, in the run's closing message.
    static const std::string kVerloren = " Fehlerdatei QXFILERR.LOG nicht beschreibbar !";
    if (lang::variableExists("cLetzteFehlerMeldung")) {
      const lang::Value m = lang::getVariable("cLetzteFehlerMeldung");
      const std::string alt = m.isText() ? m.text() : std::string();
      if (alt != "no" && alt.find(kVerloren) == std::string::npos)
        lang::setVariable("cLetzteFehlerMeldung", lang::Value(alt + kVerloren));
    }
  }
  return 0;
}

}  // namespace qx::filial

QX_FUNCTION(FIL_FEHLER) {
  return qx::lang::Value::integer(
      qx::filial::FIL_FEHLER(args.size() > 0 && args[0].isText() ? args[0].text() : std::string()));
}
