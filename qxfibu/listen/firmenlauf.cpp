// The course of one company in a list computation: see firmenlauf.h.
#include "qxfibu/listen/firmenlauf.h"

#include <cstdint>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"

namespace qx::fibu::listen {

std::string ohneStriche(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '/') r += c;
  return r;
}

lang::Value feldDef(const char* n, const char* t, int l, int d) {
  return lang::Value::array({lang::Value(n), lang::Value(t), lang::Value(l), lang::Value(d)});
}

std::string firmenOrdner(const std::string& ordner) {
  const std::string lw = textVar("cQXLaufwerk");
  std::string dir = ordner;
  if (dir.empty()) dir = lw + textVar("cQXVerzeichniss");
  // A folder built from the data drive one line up is tested here as well, so with a drive such as
  // "K:" it is recognised and does not get the drive a second time.
  if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = lw + dir;
  return dir;
}

// The chart is tried first, and if it fails the code table is not tried. After a false result
// ZWIKTO can still be open, so the caller needs a FirmaSchliessen in place before this call.
bool firmaOeffnen(const std::string& ordner) {
  return !opendbf("QXKTO", "ZWIKTO", {}, true, ordner).empty() && table::areaByAlias("ZWIKTO") &&
         !opendbf("QXINFO", "ZWIINFO", {}, true, ordner).empty() && table::areaByAlias("ZWIINFO");
}

FirmaSchliessen::~FirmaSchliessen() {
  CLOSEPERIODE();
  for (const char* a : {"ZWIKTO", "ZWIINFO"}) closedbf(a);
}

void periodenDurchlaufen(table::WorkArea& info, const std::string& vP, const std::string& bP,
                         const std::function<void(const std::string&)>& offen,
                         const std::function<void(const std::string&)>& nichtOffen) {
  const std::string lw = textVar("cQXLaufwerk");
  info.seek(lang::Value("P0" + vP), true);
  while (!info.eof() && feld(info, "ART").rfind("P0", 0) == 0) {
    const std::string periode = feld(info, "KEY1").substr(0, 6);
    // Both sides are YYYYMM, so comparing them as text follows the calendar: with bP "202403" the
    // entry "202404" ends the walk. This relies on the register being read in key order.
    if (periode > bP) break;
    const std::uint32_t registerSatz = info.recno();
    lang::setVariable("cPeriode", lang::Value(periode));
    lang::setVariable("cDirPeriode", lang::Value(lw + textutil::trim(feld(info, "TEXT1"))));
    // A result other than 0 counts as not opened. CLOSEPERIODE follows on both paths, so a period
    // opened only in part does not stay open into the next round.
    if (OPEN3PERIODE() != 0) nichtOffen(periode);
    else offen(periode);
    CLOSEPERIODE();
    info.goTo(registerSatz);
    info.skip(1);
  }
}

}  // namespace qx::fibu::listen
