/*
 * Writes journal markers for whole stretches of a table instead of for single changes. Both entry
 * points take their section from the variable cExpBereich, open the table through the catalogue if
 * needed, and compile the index key into an expression that is evaluated on each record visited. A
 * Marker then appends the key to the journal: FIL_SuKopie for the records beyond a stored count,
 * Fil_NEUDEF for the whole table less the records it filters out. The journal area, KENN or
 * NEUKENN, has to be open before the call. Errors go to FIL_FEHLER, not into the result, and a
 * table opened here is closed again after the walk.
 */
#include "basics/filial/filsukopie.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "basics/filial/filexport.h"
#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::rtrim;
using textutil::trim;

namespace {

// The marker of one record: key, table, clerk, date and kind (and the memo
// reference when given), appended whole to the journal area.
class Marker {
 public:
  // Clerk, date and field positions are looked up once, because write runs for every marked
  // record. The area is held by reference and must stay open as long as the marker lives.
  Marker(table::WorkArea& kenn, std::string datei)
      : kenn_(kenn),
        datei_(std::move(datei)),
        sb_(varText("cp_sbnr")),
        datum_(datkurz(varText("cp_datum"))),
        pK_(kenn.fieldPos("KENNUNG")),
        pD_(kenn.fieldPos("DATEI")),
        pS_(kenn.fieldPos("SB")),
        pT_(kenn.fieldPos("DATUM")),
        pA_(kenn.fieldPos("ART")),
        pR_(kenn.fieldPos("REF_MACRO")) {}
  // satzaddMit works on the selected area, so the journal is selected for the append and KeepArea
  // gives the caller its own area back. Without that the caller's walk would go on in the journal.
  void write(const std::string& key, const char* art, const char* ref = nullptr) {
    std::vector<std::pair<int, Value>> werte = {
        {pK_, Value(key)}, {pD_, Value(datei_)}, {pS_, Value(sb_)}, {pT_, Value(datum_)}, {pA_, Value(art)}};
    // The reference is left out when the journal has no REF_MACRO field (position 0).
    if (ref && pR_) werte.emplace_back(pR_, Value(ref));
    table::KeepArea keep;
    table::selectArea(kenn_.number());
    satzaddMit(werte);
  }

 private:
  table::WorkArea& kenn_;
  std::string datei_, sb_, datum_;
  int pK_, pD_, pS_, pT_, pA_, pR_;
};

// The table of a section, opened through the catalogue when it is not;
// nDateiClose 1 then.
table::WorkArea* sectionTable(const std::string& alias) {
  if (!table::areaByAlias(alias)) {
    katalogOeffnen(alias);
    // Sets the caller's private variable, so the caller must declare nDateiClose before this call.
    lang::setVariable("nDateiClose", Value(1));
  }
  return table::areaByAlias(alias);
}

}  // namespace

// The early returns leave the counter file untouched, so the records concerned are still due at
// the next run. Each of them closes the step opened by Fil_StrFile(0) with Fil_StrFile(1).
bool FIL_SuKopie() {
  lang::PrivateScope scope;
  const std::string sec = varText("cExpBereich");
  privat("cExpDatei", Value(rtrim(satz::valueText(defWert(sec, "DATEI")))));
  privat("cOriAlias", Value(trim(satz::valueText(defWert(sec, "ALIAS")))));
  privat("nIndexNr", Value(zahl(defWert(sec, "INDEX-NR"))));
  privat("cIndexFld", Value(defRoh(sec, "INDEX-FELD")));
  privat("cLogDatei", Value(trim(satz::valueText(defWert(sec, "LOG-DATEI")))));
  privat("aDBT", defWert(sec, "DBT"));
  privat("nDateiClose", Value(0));
  Fil_StrFile(0, "Sukzessive Kopie " + sec);
  const std::string datei = varText("cExpDatei"), alias = varText("cOriAlias"), zaehler = varText("cLogDatei");
  if (datei.empty() || alias.empty() || zaehler.empty()) {
    FIL_FEHLER("Sukzessive Kopie " + sec + ": DATEI, ALIAS oder LOG-DATEI nicht definiert");
    Fil_StrFile(1);
    return true;
  }
  if (varNumber("nIndexNr") <= 0) lang::setVariable("nIndexNr", Value(1));
  table::WorkArea* t = sectionTable(alias);
  if (!t) {
    FIL_FEHLER("Datei " + datei + " Datei konnte nicht er\x94" "ffnet werden");
    Fil_StrFile(1);
    return true;
  }
  // A negative count is taken as 0, which means a first run.
  const auto letzter = static_cast<std::uint32_t>(std::max(0.0, zahl(Value(QxMemoRead(zaehler)))));
  table::KeepArea keep;
  table::selectArea(t->number());
  const std::string indexFld = varText("cIndexFld");
  // Both branches end with the key expression in cIndexFld: either the section's own INDEX-FELD,
  // for which a temporary index named after the clerk number is built, or the key of the table's
  // order nIndexNr.
  if (!trim(indexFld).empty()) {
    lang::setVariable("nIndexNr", Value(1));
    t->orderListClear();
    t->orderCreate(QxGetDir("ZWFIL4" + trim(varText("cp_sbnr")) + ".NTX"), indexFld, {}, false);
  } else {
    t->setOrder(static_cast<int>(varNumber("nIndexNr")));
    lang::setVariable("cIndexFld", Value(t->orderKey()));
  }
  const std::string key = varText("cIndexFld");
  const lang::ExprRef keyExpr = trim(key).empty() ? nullptr : lang::compile(key);
  t->setOrder(0);
  // Taken once and later stored as the count: records that others append during the loop lie
  // beyond it and are left to the next run.
  const std::uint32_t anzahl = t->lastRec();
  table::WorkArea& kenn = satz::areaOf("KENN", "FIL_SuKopie");
  // A table that has shrunk gets no markers, but the lower count is stored. With 120 stored and
  // 100 records now, the next run begins at 101.
  if (letzter < anzahl) {
    // With 500 stored and 530 records, 501 to 530 are marked. On a first run 8000 records are all
    // marked, while 12000 set the start to 12001 and the loop does not run.
    std::uint32_t von = letzter + 1;
    if (letzter > 0) FIL_ProgressSet(anzahl - letzter, "SUKSESSIV-KOPIE: " + sec);
    else if (anzahl > 10000) von = anzahl + 1;
    const bool mitText = varValue("aDBT").isArray();
    Marker marker(kenn, datei);
    for (std::uint32_t r = von; r <= anzahl; ++r) {
      t->goTo(r);
      if (t->eof()) break;
      FIL_ProgressLauf();
      Value k;
      if (keyExpr) {
        // The field names in the key expression must resolve in the table, not in another area.
        table::AreaScope in(t->number());
        k = keyExpr->eval();
      }
      marker.write(satz::valueText(k), "N");
      if (mitText) marker.write(satz::valueText(k), "T", "SNRTEXT");
    }
  }
  char buf[16];
  // Written after the markers: a run cut off before this point marks the same records again
  // instead of leaving some out.
  std::snprintf(buf, sizeof buf, "%10u", anzahl);
  QxStrfile(buf, zaehler, false);
  if (varNumber("nDateiClose") > 0) closedbf(alias);
  Fil_StrFile(1);
  return true;
}

// Goes over the table without a counter, so each call marks all qualifying records again.
bool Fil_NEUDEF() {
  lang::PrivateScope scope;
  const double start = lang::clock().secondsSinceMidnight();
  const std::string sec = varText("cExpBereich");
  privat("cExpDatei", Value(rtrim(satz::valueText(defWert(sec, "DATEI")))));
  privat("nIndexNr", Value(zahl(defWert(sec, "INDEX-NR"))));
  privat("cIndexFld", Value(""));
  privat("cOriAlias", Value(trim(satz::valueText(defWert(sec, "ALIAS")))));
  privat("cSatzVor", Value(defRoh(sec, "EXP-SATZ-VORHER")));
  privat("nDateiClose", Value(0));
  if (varNumber("nIndexNr") <= 0) lang::setVariable("nIndexNr", Value(1));
  const std::string datei = varText("cExpDatei"), alias = varText("cOriAlias");
  // A section without DATEI or ALIAS ends in the same error as a table that cannot be opened.
  table::WorkArea* t = alias.empty() || datei.empty() ? nullptr : sectionTable(alias);
  if (!t) {
    FIL_FEHLER("Neu-Def " + sec + ": Datei " + datei + " konnte nicht er\x94" "ffnet werden");
    return true;
  }
  table::KeepArea keep;
  table::selectArea(t->number());
  t->setOrder(static_cast<int>(varNumber("nIndexNr")));
  // The key has to be read while the order is active; setOrder(0) below switches to record order
  // for the walk.
  lang::setVariable("cIndexFld", Value(t->orderKey()));
  const std::string key = varText("cIndexFld"), vor = varText("cSatzVor");
  if (trim(key).empty()) {
    FIL_FEHLER("Neu-Def " + sec + ": Datei " + datei + " ohne Index");
  } else {
    const lang::ExprRef keyExpr = lang::compile(key);
    const lang::ExprRef vorExpr = trim(vor).empty() ? nullptr : lang::compile(vor);
    Marker marker(satz::areaOf("NEUKENN", "Fil_NEUDEF"), datei);
    t->setOrder(0);
    for (t->goTop(); !t->eof(); t->skip(1)) {
      table::AreaScope in(t->number());
      const std::string k = satz::valueText(keyExpr->eval());
      if (satz::blankText(k)) continue;
      // EXP-SATZ-VORHER works as an exclusion: a result other than 0 leaves the record out.
      if (vorExpr && zahl(vorExpr->eval()) != 0) continue;
      marker.write(k, "?");
    }
  }
  if (varNumber("nDateiClose") > 0) closedbf(alias);
  // Cut or padded to 15 characters so that the log columns line up: "QXKTO.DBF" gets six blanks.
  std::string name = datei.substr(0, 15);
  name.resize(15, ' ');
  double dauer = lang::clock().secondsSinceMidnight() - start;
  // The clock starts again at midnight: from 86390 to 20 gives -86370, corrected to 30 seconds.
  if (dauer < 0) dauer += 86400;
  // A table without an index gets its line too; one that could not be opened does not.
  QxStrfile("Neu-Def " + name + " Dauer " + lang::timeOfDayText(dauer) + " Ende " +
                lang::timeOfDayText(lang::clock().secondsSinceMidnight()) + "\r\n",
            "QXFILNEU.LOG", true);
  return true;
}

}  // namespace qx::filial

QX_FUNCTION(Fil_NEUDEF) { return qx::lang::Value(qx::filial::Fil_NEUDEF()); }
QX_FUNCTION(FIL_SuKopie) { return qx::lang::Value(qx::filial::FIL_SuKopie()); }
