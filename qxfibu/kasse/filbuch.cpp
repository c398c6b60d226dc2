// The branch exchange's record hooks for the period tables: the journal
// lines (QXBUCH) and bank statement lines (QXBVK) lie in one table per
// booking period, so before the exchange seeks or writes the record of a
// change-journal entry the table of the entry's period must be open.  The
// key of such an entry begins with its period YYYYMM.
//
// The open period is known by its folder cDirPeriode.  A hook keeps the
// open table when the register's folder of the entry's period is exactly
// cDirPeriode (a part of the folder's path is no proof: "202403" is also
// found in "\FIRMA202403\202404\"), and opens it again at the first entry
// of every run (tfOpenBuch, tfOpenBVK, which the exchange sets).
//
// The hooks follow the exchange's hook protocol: 0 goes on, any other
// result makes the exchange skip the entry.
#include <string>

#include "basics/filial/filfehler.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/textutil.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/kasse/kasse_intern.h"

namespace qx::fibu::kasse {

using lang::Value;

namespace {

// The exchange's work table of change-journal entries: the alias that the
// private zwiKenn names, or the work area zwiKenn itself.
table::WorkArea* kennTabelle() {
  if (lang::variableExists("zwiKenn")) {
    const Value v = lang::getVariable("zwiKenn");
    if (v.isText() && !textutil::trim(v.text()).empty())
      if (table::WorkArea* a = table::areaByAlias(textutil::trim(v.text()))) return a;
  }
  return table::areaByAlias("zwiKenn");
}

std::string kennFeld(const char* name) {
  table::WorkArea* k = kennTabelle();
  return k && !k->eof() ? feld(*k, name) : std::string();
}

// The folder of the period's register entry (with its closing backslash);
// "" when the period is not registered exactly.
std::string registerOrdner(const std::string& periode) {
  if (periode.size() != 6) return {};
  if (QXSEEK("INFO", 1, Value("P0" + periode)).text() == kEofMarker) return {};
  table::WorkArea& info = satz::areaOf("INFO", "FilOpenBuch");
  if (feld(info, "ART") != "P0" || feld(info, "KEY1").substr(0, 6) != periode) return {};
  return periodenVerzeichnis(feld(info, "TEXT1"));
}

void nichtVerfuegbar() {
  filial::FIL_FEHLER(textutil::trim(kennFeld("INFO")) + " Periode nicht verf\x81gbar !");
}

// The period of the current entry, also set as cPeriode.
std::string eintragPeriode() {
  const std::string p = kennFeld("KENNUNG").substr(0, 6);
  setzen("cPeriode", Value(p));
  return p;
}

bool offenFuer(const char* alias, const char* flagge, const std::string& ordner) {
  return !ordner.empty() && !varWahr(flagge) && ordner == textVar("cDirPeriode") && table::areaByAlias(alias);
}

}  // namespace

int FilOpenBuch() {
  setzen("nIndexNr", Value::integer(1));
  const std::string periode = eintragPeriode();
  const std::string ordner = registerOrdner(periode);
  if (offenFuer("BUCH", "tfOpenBuch", ordner)) return 0;
  setzen("tfOpenBuch", Value(false));
  CLOSEPERIODE();
  if (ordner.empty()) {
    setzen("cDirPeriode", Value(firmaVerzeichnis()));
    nichtVerfuegbar();
    return 1;
  }
  setzen("cDirPeriode", Value(ordner));
  if (OPENPERIODE(0, 0, periode) != 0) {
    setzen("cDirPeriode", Value(firmaVerzeichnis()));
    nichtVerfuegbar();
    return 1;
  }
  {
    // The index of the change journal's key, built anew at every opening:
    // it reflects the journal as it is now.
    lang::PrivateScope scope;
    lang::declarePrivate("cFilIndex", Value(PruefBackSlash(ordner) + "QXBUCHF"));
    lang::eval("BUCH->(ORDCREATE(cFilIndex, , 'periode+fil_nr+snr+ein_uhr'))");
  }
  closedbf("BUCH");
  if (opendbf("QXFILB", "BUCH", "BUCH", false).empty()) {
    CLOSEPERIODE();
    setzen("cDirPeriode", Value(firmaVerzeichnis()));
    nichtVerfuegbar();
    return 1;
  }
  return 0;
}

int FilOpenBVK() {
  const std::string periode = eintragPeriode();
  const std::string ordner = registerOrdner(periode);
  if (offenFuer("BVK", "tfOpenBVK", ordner)) return 0;
  setzen("tfOpenBVK", Value(false));
  if (table::areaByAlias("BVK")) closedbf("BVK");
  if (ordner.empty()) {
    // No folder, so no table is opened: the entry is skipped.
    setzen("cDirPeriode", Value(""));
    nichtVerfuegbar();
    return 1;
  }
  setzen("cDirPeriode", Value(ordner));
  if (opendbf("QXBVK", "BVK", "BVK", false).empty()) {
    // the next entry of this period tries again
    setzen("cDirPeriode", Value(""));
    nichtVerfuegbar();
    return 1;
  }
  return 0;
}

int FilGkonto() {
  table::WorkArea* bvk = table::areaByAlias("BVK");
  if (!bvk || bvk->eof()) return 0;
  // In the older structure (no BLZ) AGEBER_SNR is a record number of the
  // sending site's bank table, which means nothing here.
  if (bvk->fieldPos("BLZ") == 0 && bvk->fieldPos("AGEBER_SNR") > 0 && zahl(*bvk, "AGEBER_SNR") > 0)
    bvk->put("AGEBER_SNR", Value::integer(0));
  return 0;
}

int FilSetBVK() { return 0; }

}  // namespace qx::fibu::kasse

QX_FUNCTION(FilOpenBuch) { return qx::lang::Value::integer(qx::fibu::kasse::FilOpenBuch()); }
QX_FUNCTION(FilOpenBVK) { return qx::lang::Value::integer(qx::fibu::kasse::FilOpenBVK()); }
QX_FUNCTION(FilGkonto) { return qx::lang::Value::integer(qx::fibu::kasse::FilGkonto()); }
QX_FUNCTION(FilSetBVK) { return qx::lang::Value::integer(qx::fibu::kasse::FilSetBVK()); }
