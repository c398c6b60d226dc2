// Deleting cost bookings: the list "FI KLR STORNO" over the period's cost
// journal, from the clerk's own lines on, and its delete action.  A line
// is deleted by blanking it; a line of an allocation takes every line of
// its group (the same SPLITNR) with it, wherever in the journal they lie.
// An allocation a killed program left without its own line (vermerk.h) is
// shown as incomplete in the list (its lines' SPLITNR in the private
// cKLROffeneGruppen, "|nnnnn|" each) and is removed whole in the same way.
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"
#include "qxfibu/kosten/klr.h"
#include "qxfibu/kosten/vermerk.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;


// The records of every line with this SPLITNR, in record order (the
// cursor and order of the journal stay as they were); a blanked line has
// none.
std::vector<std::uint32_t> gruppenZeilen(table::WorkArea& buch, const std::string& split) {
  std::vector<std::uint32_t> nrs;
  const std::uint32_t vorher = buch.recno();
  const int ordnung = buch.setOrder(0);
  for (buch.goTop(); !buch.eof(); buch.skip(1))
    if (feld(buch, "SPLITNR") == split) nrs.push_back(buch.recno());
  buch.setOrder(ordnung);
  buch.goTo(vorher);
  return nrs;
}

// The groups cut short: noted as in flight, while no allocation is being
// written (the journal's table lock is free), with fewer lines than noted.
// Notes of groups that are whole, or of which no line was written, are
// done.
std::string offeneGruppen(table::WorkArea& buch) {
  const std::string ordner = varText("cKLRDirPeriode");
  std::vector<OffeneGruppe> vermerke = offeneVermerke(ordner);
  if (vermerke.empty()) return "";
  bool gesperrt = false;
  for (int i = 0; i < 300 && !(gesperrt = buch.flock()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!gesperrt) return "";
  buch.refresh();
  std::map<std::string, std::size_t> zeilen;
  for (const OffeneGruppe& g : vermerke) zeilen[satz::zeroPadded(g.splitNr, 5)] = 0;
  const std::uint32_t vorher = buch.recno();
  const int ordnung = buch.setOrder(0);
  for (buch.goTop(); !buch.eof(); buch.skip(1)) {
    auto it = zeilen.find(feld(buch, "SPLITNR"));
    if (it != zeilen.end()) ++it->second;
  }
  buch.setOrder(ordnung);
  buch.goTo(vorher);
  std::string offen = "|";
  for (const OffeneGruppe& g : vermerke) {
    const std::string split = satz::zeroPadded(g.splitNr, 5);
    const std::size_t n = zeilen[split];
    if (n > 0 && n < g.zeilen) offen += split + "|";
    else vermerkErledigt(ordner, g.splitNr);
  }
  buch.unlock();
  return offen == "|" ? "" : offen;
}

}  // namespace

int KLR_STORNO() {
  lang::PrivateScope scope;
  lang::declarePrivate("nVonMarker", Value(0LL));
  lang::declarePrivate("nBisMarker", Value(0LL));
  lang::declarePrivate("cSach", Value(satz::publicText("cp_sbnr")));
  table::WorkArea& buch = satz::areaOf("BUCH", "KLR_STORNO");
  lang::declarePrivate("cKLROffeneGruppen", Value(offeneGruppen(buch)));
  if (QXSEEK("BUCH", 1, Value(varText("cSach"))).text() == kEofMarker) {
    // Past the blank (deleted) lines, which sort first.
    bool& soft = lang::threadSettings().softSeek;
    const bool vorher = soft;
    soft = true;
    QXSEEK("BUCH", 1, Value("#"), Value(""), 1);
    soft = vorher;
  }
  ruf("QXSUCHE", {Value("FI KLR STORNO"), Value("BUCH")});
  lang::setVariable("n_lkey", Value(0LL));
  ruf("Buch_ReFresh");
  KLR_SeitenListenLaden();
  return 0;
}

int KLR_STORNO_LOESCH() {
  table::WorkArea& buch = satz::areaOf("BUCH", "KLR_STORNO_LOESCH");
  if (buch.eof()) return 0;
  const std::string split = feld(buch, "SPLITNR");
  if (varText("cSperre").rfind("J", 0) == 0) {
    ruf("QXMENU", {Value("FI PER GESPERRT")});
    return 0;
  }
  const Value antwort = ruf("QXMENU", {Value("LOESCHEN")});
  if (!antwort.isText() || antwort.text().rfind("J", 0) != 0) return 0;
  table::selectArea(buch.number());
  if (leer(split)) {
    if (satzlock()) {
      delsatz();
      buch.unlock();
    }
    return 1;
  }
  // The group is collected before its first line is blanked.
  const std::vector<std::uint32_t> nrs = gruppenZeilen(buch, split);
  for (std::uint32_t nr : nrs) {
    buch.goTo(nr);
    if (!satzlock()) continue;
    delsatz();
    buch.unlock();
  }
  // Its note, when a killed program left one, is done (under the table
  // lock every writer of the notes holds).
  for (int i = 0; i < 300; ++i) {
    if (buch.flock()) {
      vermerkErledigt(varText("cKLRDirPeriode"), static_cast<std::uint32_t>(std::strtoul(split.c_str(), nullptr, 10)));
      buch.unlock();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The list's private: the group is no longer open.
  Value offen;
  if (lang::tryGetVariable("cKLROffeneGruppen", offen) && offen.isText()) {
    std::string t = offen.text();
    const std::size_t p = t.find("|" + split + "|");
    if (p != std::string::npos) t.erase(p, split.size() + 1);
    lang::setVariable("cKLROffeneGruppen", Value(t == "|" ? std::string() : t));
  }
  return 1;
}

}  // namespace qx::fibu::kosten

namespace {
using qx::lang::Value;
namespace k = qx::fibu::kosten;
}  // namespace

QX_FUNCTION(KLR_STORNO) { return Value(static_cast<long long>(k::KLR_STORNO())); }
QX_FUNCTION(KLR_STORNO_LOESCH) { return Value(static_cast<long long>(k::KLR_STORNO_LOESCH())); }
