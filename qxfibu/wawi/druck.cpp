// The print of a run's lists from the log form: SCHN_Druck opens the lines
// table of the log record the form stands on, keeps the lines of one list
// kind (ordered by kind, each kind in the order it was written) and prints
// them through QXLISTELOGEINTRAG.INI; SCHN_Druck_GetFeldFromString cuts a
// list line into its columns (separated by two blanks or more) for that
// print definition.
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;
using textutil::trim;

std::string SCHN_Druck_GetFeldFromString(std::string_view zeile, int spalte) {
  const std::string t = trim(std::string(zeile));
  std::size_t pos = 0;
  for (int i = 1; i < spalte; ++i) {
    const std::size_t z = t.find("  ", pos);
    if (z == std::string::npos) return {};
    pos = t.find_first_not_of(' ', z);
    if (pos == std::string::npos) return {};
  }
  const std::size_t ende = t.find("  ", pos);
  return t.substr(pos, ende == std::string::npos ? std::string::npos : ende - pos);
}

int SCHN_Druck(std::string_view cDruckArt) {
  table::WorkArea* log = table::areaByAlias("LOGDATEI");
  if (!log) return 1;
  const std::uint32_t nr = log->eof() ? log->lastRec() + 1 : log->recno();
  const std::string nnn = satz::zeroPadded(nr, 3);
  const std::string datei = varText("cQxLw") + "QXLOG" + nnn;
  const std::string art = log->eof() ? std::string() : feld(*log, "ART");
  std::string druckArt(cDruckArt);
  const std::string filter = art.rfind("B", 0) == 0 && druckArt != "FF" ? std::string("BR") : druckArt;
  // the print definition reads these while it runs
  lang::PrivateScope scope;
  lang::declarePrivate("cDruckArt", Value(druckArt == "R" ? trim(art) + "R" : druckArt));
  lang::declarePrivate("cArtFilter", Value(filter));
  for (const char* v : {"cUeberschrift", "cSummenZeile1", "cSummenZeile2", "cSummenZeile3"})
    lang::declarePrivate(v, Value(""));
  if (table::areaByAlias("LOGWERTE")) closedbf("LOGWERTE");
  if (!os::exists(datei + ".DBF")) {
    QxMsgBox(dateiNichtVorhanden(datei + ".DBF"));
    return 1;
  }
  table::KeepArea keep;
  table::WorkArea* w = table::useArea(true, "", datei + ".DBF", "LOGWERTE", false);
  if (!w) return 1;
  w->orderCreate(varText("cQXTemp") + "QXLOG" + nnn + ".NTX", "ART", Value(), false);
  w->setFilter(lang::eval("{|| LOGWERTE->ART = cArtFilter}"), "ART = cArtFilter");
  auto text = [&](std::int64_t n) {
    if (n < 1 || n > static_cast<std::int64_t>(w->lastRec())) return std::string();
    w->goTo(static_cast<std::uint32_t>(n));
    return feld(*w, "TEXT");
  };
  const std::int64_t n = w->lastRec();
  varSetzen("cUeberschrift", Value(text(3)));
  varSetzen("cSummenZeile1", Value(text(n - 2)));
  varSetzen("cSummenZeile2", Value(text(n - 1)));
  varSetzen("cSummenZeile3", Value(text(n)));
  table::selectArea(w->number());
  w->goTop();
  if (lang::isFunction("LiLaDruck")) lang::callFunction("LiLaDruck", {Value("QXLISTELOGEINTRAG.INI")});
  closedbf("LOGWERTE");
  return 0;
}

}  // namespace qx::fibu::wawi

QX_FUNCTION(SCHN_Druck) {
  return qx::lang::Value(
      static_cast<long long>(qx::fibu::wawi::SCHN_Druck(args.size() && args[0].isText() ? args[0].text() : "R")));
}
QX_FUNCTION(SCHN_Druck_GetFeldFromString) {
  const std::string t = args.size() && args[0].isText() ? args[0].text() : std::string();
  const int s = args.size() > 1 && args[1].isNumber() ? static_cast<int>(args[1].asInt()) : 1;
  return qx::lang::Value(qx::fibu::wawi::SCHN_Druck_GetFeldFromString(t, s));
}
