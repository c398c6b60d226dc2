// The date forms of the merchandise tables and the taking back of the
// marks of a refused posting.
//
// The merchandise program keeps dates as YYYYMMDD, YYMMDD or DD.MM.YYYY
// texts (DatCheck brings them to YYYYMMDD) and its mark fields FIB_DAT are
// 6 or 8 characters wide (DatKCheck shortens a date for a 6-character one).
//
// bRuecksetz clears only the marks the refused posting wrote itself: the
// posting notes each DBUCH line it marks (its record number) in its private
// aFibDatGesetzt.  A line of the same receipt that an earlier run marked
// (an other booking taken over before, say) keeps its mark, so a refusal
// never makes an earlier transfer look untransferred.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;

namespace {

using textutil::trim;

// The record numbers the current posting marked.
std::vector<std::uint32_t> gesetzteMarken() {
  std::vector<std::uint32_t> nr;
  const Value a = varWert("aFibDatGesetzt");
  if (a.isArray())
    for (const Value& v : a.arr().items)
      if (v.isNumber() && v.asInt() > 0) nr.push_back(static_cast<std::uint32_t>(v.asInt()));
  return nr;
}

}  // namespace

std::string DatCheck(std::string_view cDat) {
  if (cDat.size() == 8 && cDat.find(' ') == std::string_view::npos) return std::string(cDat);
  const std::string t = trim(cDat);
  if (t.size() == 6) return (t.substr(0, 2) < "50" ? "20" : "19") + t;
  if (t.size() == 10 && t.find('.') != std::string::npos) return datkurz(t);
  return std::string(cDat);
}

std::string DatKCheck(std::string_view cDat, int nLenDat) {
  if (nLenDat == 6) return cDat.size() > 2 ? std::string(cDat.substr(2)) : std::string();
  return std::string(cDat);
}

int bRuecksetz() {
  table::WorkArea* d = table::areaByAlias("DBUCH");
  if (!d) return 0;
  table::selectArea(d->number());
  const auto marken = gesetzteMarken();
  const std::string nr = varText("cRechNr");
  const std::string beleg = nr.substr(0, std::min<std::size_t>(nr.size(), static_cast<std::size_t>(std::max(0.0, varZahl("nRGLen")))));
  d->setOrder(1);
  d->seek(Value(beleg));
  while (!d->eof() && feld(*d, "BELEGNR").substr(0, beleg.size()) == beleg) {
    if (std::find(marken.begin(), marken.end(), d->recno()) != marken.end() && !leer(feld(*d, "FIB_DAT")) &&
        satzlock()) {
      text(*d, "FIB_DAT", "");
      d->unlock();
    }
    d->skip();
  }
  return 0;
}

}  // namespace qx::fibu::wawi

namespace w = qx::fibu::wawi;
using qx::lang::Value;

QX_FUNCTION(DatCheck) { return Value(w::DatCheck(args.size() && args[0].isText() ? args[0].text() : "")); }
QX_FUNCTION(DatKCheck) {
  return Value(w::DatKCheck(args.size() && args[0].isText() ? args[0].text() : "",
                            args.size() > 1 && args[1].isNumber() ? static_cast<int>(args[1].asInt()) : 0));
}
QX_FUNCTION(bRuecksetz) { return Value(static_cast<long long>(w::bRuecksetz())); }
// 1 when yesterday's date of the run (cFDatum) is not before the working
// date and nStatus is 0.
QX_FUNCTION(np_fdatum) {
  const std::string heute = qx::datkurz(qx::fibu::varText("cp_datum"));
  return Value(qx::fibu::varText("cFDatum") >= heute && qx::fibu::varZahl("nStatus") == 0 ? 1LL : 0LL);
}
QX_FUNCTION(datjtlang) {
  const std::string d = args.size() && args[0].isText() ? args[0].text() : "";
  return Value(qx::datlang(d.size() > 6 ? std::string_view(d).substr(2) : std::string_view(d)));
}
