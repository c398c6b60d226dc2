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
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::rtrim;
using textutil::trim;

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
  if (!table::areaByAlias(alias)) {
    katalogOeffnen(alias);
    lang::setVariable("nDateiClose", Value(1));
  }
  table::WorkArea* t = table::areaByAlias(alias);
  if (!t) {
    FIL_FEHLER("Datei " + datei + " Datei konnte nicht eröffnet werden");
    Fil_StrFile(1);
    return true;
  }
  const auto letzter = static_cast<std::uint32_t>(std::max(0.0, zahl(Value(QxMemoRead(zaehler)))));
  table::KeepArea keep;
  table::selectArea(t->number());
  const std::string indexFld = varText("cIndexFld");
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
  const std::uint32_t anzahl = t->lastRec();
  table::WorkArea& kenn = satz::areaOf("KENN", "FIL_SuKopie");
  if (letzter < anzahl) {
    std::uint32_t von = letzter + 1;
    if (letzter > 0) FIL_ProgressSet(anzahl - letzter, "SUKSESSIV-KOPIE: " + sec);
    else if (anzahl > 10000) von = anzahl + 1;
    const bool mitText = varValue("aDBT").isArray();
    const std::string sb = varText("cp_sbnr"), datum = datkurz(varText("cp_datum"));
    const int pK = kenn.fieldPos("KENNUNG"), pD = kenn.fieldPos("DATEI"), pS = kenn.fieldPos("SB"),
              pT = kenn.fieldPos("DATUM"), pA = kenn.fieldPos("ART"), pR = kenn.fieldPos("REF_MACRO");
    for (std::uint32_t r = von; r <= anzahl; ++r) {
      t->goTo(r);
      if (t->eof()) break;
      FIL_ProgressLauf();
      Value k;
      if (keyExpr) {
        table::AreaScope in(t->number());
        k = keyExpr->eval();
      }
      std::vector<std::pair<int, Value>> werte = {
          {pK, Value(satz::valueText(k))}, {pD, Value(datei)}, {pS, Value(sb)}, {pT, Value(datum)}, {pA, Value("N")}};
      table::selectArea(kenn.number());
      satzaddMit(werte);
      if (mitText) {
        werte[4].second = Value("T");
        if (pR) werte.emplace_back(pR, Value("SNRTEXT"));
        satzaddMit(werte);
      }
    }
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%10u", anzahl);
  QxStrfile(buf, zaehler, false);
  if (varNumber("nDateiClose") > 0) closedbf(alias);
  Fil_StrFile(1);
  return true;
}

}  // namespace qx::filial

QX_FUNCTION(FIL_SuKopie) { return qx::lang::Value(qx::filial::FIL_SuKopie()); }
