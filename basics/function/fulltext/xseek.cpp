/*
 * Picks the index file of a catalogue entry and collects the record numbers that the search engine
 * reports for a text. A call by name lands in qxXseek, which hands entries holding an APS-01 array
 * to the pattern search and otherwise asks qxXseekDatei for the path. The engine calls then run in
 * a fixed order: INIT, OPEN, first search, Next per hit, CLOSE, exit.
 */
#include "basics/function/fulltext/xseek.h"

#include "basics/function/catalogue/katalog.h"
#include "basics/function/fulltext/engine/qfind.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/pattern/aps.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

namespace {

// An empty array counts as not loaded, so the path then rests on QxGetDir and the entry name
// alone.
bool katalogGeladen() {
  const Value k = publicValue("aINIQxDateien");
  return k.isArray() && !k.arr().items.empty();
}

std::string firmaText(std::string_view section, std::string_view key) {
  const Value v = INIFind(katalog::firmaIni(), Value(section), key);
  return v.isText() ? v.text() : std::string();
}

}  // namespace

std::string qxXseekDatei(std::string_view cName, std::string_view cExtension) {
  std::string ordner;
  std::string basis(cName);
  if (katalogGeladen()) {
    // The first folder that is not blank wins: the company's DIR-WRT, the catalogue's DIR, then
    // the company's DIR.
    ordner = firmaText(cName, "DIR-WRT");
    if (katalog::trim(ordner).empty()) ordner = katalog::text(cName, "DIR");
    if (katalog::trim(ordner).empty()) ordner = firmaText(cName, "DIR");
    const std::string aktuell = katalog::trim(katalog::text(cName, "XFINDER-AKTUELL"));
    if (!aktuell.empty()) {
      const Value def = katalog::wert(cName, "XFINDER-" + aktuell);
      // Upper case comes first so that ".wrt" is matched too: with XFINDER-AKTUELL "02",
      // XFINDER-02's "kunde2.wrt" gives KUNDE2, and ".IDX" can follow.
      if (def.isArray() && !def.arr().items.empty() && def.arr().items[0].isText())
        basis = katalog::replaceAll(katalog::up(def.arr().items[0].text()), ".WRT", "");
    }
  }
  ordner = katalog::trim(ordner);
  if (ordner.empty()) ordner = QxGetDir("", "WRT");
  // An empty folder stays empty; a backslash alone would point to the drive's root.
  if (!ordner.empty() && ordner.back() != '\\') ordner += '\\';
  return ordner + basis + std::string(cExtension.empty() ? std::string_view(".WRT") : cExtension);
}

Value qxXseek(std::string_view cName, std::string_view cSearch, long long nMax, std::string_view cEachHit,
              Value aHits, std::string_view cExtension) {
  if (!aHits.isArray()) aHits = Value::newArray();
  if (katalogGeladen() && katalog::wert(cName, "APS-01").isArray())
    return qxXseekAPS(cName, cSearch, static_cast<int>(nMax), aHits);
  const std::string datei = qxXseekDatei(cName, cExtension);

  lang::PrivateScope scope;
  const int h = QxVolltextSucheINIT();
  // These privates let cEachHit read the state of the search by name, as in AADD(aSeen, dwRecno);
  // they end with scope.
  lang::declarePrivate("lpXFdata", Value(static_cast<long long>(h)));
  lang::declarePrivate("uErrorcode", Value(0LL));
  lang::declarePrivate("szReturnKey", Value(""));
  lang::declarePrivate("dwRecno", Value(0LL));
  lang::declarePrivate("lx", Value(0LL));
  lang::declarePrivate("xDummy", Value());
  int err = 0;
  std::string reply;
  QxVolltextSucheOPEN(datei, err, reply, h);
  if (err == 0) {
    int recno = QxVolltextSuche(cSearch, err, reply, h);
    long long lx = 0;
    // A nonzero err ends the loop, whatever its cause. With nMax 2 and hits 1, 3, 5, record 5 is
    // fetched but not added.
    while (err == 0 && lx < nMax) {
      lang::setVariable("dwRecno", Value(static_cast<long long>(recno)));
      aHits.arr().items.emplace_back(static_cast<long long>(recno));
      // Runs before lx is raised, so the expression sees lx as 0 at the first hit.
      if (!cEachHit.empty()) lang::setVariable("xDummy", lang::eval(cEachHit));
      recno = QxVolltextSucheNext(err, reply, h);
      lang::setVariable("uErrorcode", Value(static_cast<long long>(err)));
      lang::setVariable("lx", Value(++lx));
    }
    QxVolltextSucheCLOSE(err, reply, h);
  }
  // The engine of the search is closed with it (the handle would stay open
  // for the life of the process otherwise).
  if (h) QFINDEXIT(h);
  return aHits;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

// qxXseek(cName, xNotUsed, cSearch, nMax[, cEachHit[, aHits[, cExtension]]])
QX_FUNCTION(qxXseek) {
  // An empty or non-text extension falls back to .WRT.
  const std::string ext = args[6].isText() && !args[6].text().empty() ? args[6].text() : ".WRT";
  return qx::qxXseek(textOr(args[0]), textOr(args[2]), intOr(args[3], 0), textOr(args[4]), args[5], ext);
}
