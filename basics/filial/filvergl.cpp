#include "basics/filial/filvergl.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "basics/filial/filhilfe.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::trim;

namespace {

bool gleich(table::WorkArea& a, table::WorkArea& b, const char* feld) {
  const int pa = a.fieldPos(feld), pb = b.fieldPos(feld);
  if (!pa || !pb) return pa == pb;
  return lang::valueEquals(a.get(pa), b.get(pb));
}

}  // namespace

int Fil_VNRCheck(const std::string& knr) {
  const std::string auswahl = varText("cVNRSelektion");
  if (auswahl.empty()) return 0;
  table::WorkArea& kunde = satz::areaOf("KUNDE", "Fil_VNRCheck");
  const long soll = std::atol(trim(knr).c_str());
  if (std::atol(trim(feldText(kunde, "KNR")).c_str()) != soll) QXGOTO("KUNDE", soll);
  if (kunde.eof()) return 1;
  return auswahl.find(feldText(kunde, "VERNR")) != std::string::npos ? 0 : 1;
}

int Vergl_PruefGkauf() {
  table::WorkArea& filsys = satz::areaOf("FILSYS", "Vergl_PruefGkauf");
  table::WorkArea& kunde = satz::areaOf("VERKUNDE", "Vergl_PruefGkauf");
  const std::string exp = trim(feldText(filsys, "EXP_DATUM"));
  const std::int32_t ab = exp.empty() ? lang::today() - 2 : lang::stod(exp);
  const Value r = QXSEEK("GKAUF", 1, Value("G" + feldText(kunde, "KNR")));
  if (r.isText() && r.text() == kEofMarker) return 1;
  table::WorkArea& gkauf = satz::areaOf("GKAUF", "Vergl_PruefGkauf");
  return lang::stod(trim(feldText(gkauf, "DATUM"))) >= ab ? 0 : 1;
}

int Vergl_STAT() {
  const std::string datum = varText("cp_datum");
  const std::string jahr = datum.size() >= 4 ? datum.substr(datum.size() - 4) : datum;
  char naechstes[16];
  std::snprintf(naechstes, sizeof naechstes, "%04d", std::atoi(jahr.c_str()) + 1);
  table::WorkArea& ver = satz::areaOf("VERDATEI", "Vergl_STAT");
  table::WorkArea& t = satz::areaOf(varText("cOriAlias"), "Vergl_STAT");
  table::WorkArea& kenn = satz::areaOf("KENN", "Vergl_STAT");
  table::KeepArea keep;
  table::selectArea(ver.number());
  ver.orderListClear();
  ver.orderCreate(varText("cDname") + ".NTX", varText("cIndexFld"), {}, false);
  table::selectArea(t.number());
  FIL_ProgressSet(t.lastRec() + ver.lastRec(), "VERGLEICH STAT: " + varText("cExpBereich"));
  QXSEEK(t.alias(), 3, Value(jahr), Value(""), 3);
  table::selectArea(t.number());
  const std::string sb = varText("cp_sbnr"), heute = datkurz(datum), datei = varText("cExpDatei");
  while (!t.eof()) {
    const std::string monat = feldText(t, "JJJJMM").substr(0, 4);
    if (monat != jahr && monat != naechstes) break;
    const std::string art = feldText(t, "ART").substr(0, 1);
    const bool kunde = art == "K" || art == "k";
    if (!(art == "A" || art == "a" || kunde) || (kunde && Fil_VNRCheck(feldText(t, "KEY").substr(0, 5)) != 0)) {
      t.skip(1);
      continue;
    }
    FIL_ProgressLauf();
    const std::string kennung = feldText(t, "KENNUNG");
    table::selectArea(ver.number());
    std::string kind;
    if (!ver.seek(Value(kennung))) {
      ver.append();
      kind = "?";
    } else {
      bool anders = feldText(ver, "KEY") + feldText(ver, "JJJJMM") != feldText(t, "KEY") + feldText(t, "JJJJMM");
      for (const char* s : {"SUM7", "SUM6", "SUM5", "SUM4", "SUM3", "SUM2", "SUM1"}) anders = anders || !gleich(ver, t, s);
      if (!anders) {
        table::selectArea(t.number());
        t.skip(1);
        continue;
      }
      kind = "A";
    }
    SATZCOPY(t.alias());
    ver.unlock();
    table::selectArea(kenn.number());
    satzaddMit({{kenn.fieldPos("KENNUNG"), Value(kennung)},
                {kenn.fieldPos("DATEI"), Value(datei)},
                {kenn.fieldPos("SB"), Value(sb)},
                {kenn.fieldPos("DATUM"), Value(heute)},
                {kenn.fieldPos("ART"), Value(kind)}});
    table::selectArea(t.number());
    t.skip(1);
  }
  return 0;
}

}  // namespace qx::filial

QX_FUNCTION(Vergl_STAT) { return qx::lang::Value(qx::filial::Vergl_STAT()); }
QX_FUNCTION(Vergl_PruefGkauf) { return qx::lang::Value(qx::filial::Vergl_PruefGkauf()); }
QX_FUNCTION(Fil_VNRCheck) {
  const qx::lang::Value& k = args[0];
  return qx::lang::Value(qx::filial::Fil_VNRCheck(k.isNumber() ? std::to_string(k.asInt()) : qx::lang::args::textOr(k)));
}
