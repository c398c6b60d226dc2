// The asset entry: the commands of the register form's asset list (new,
// change, copy, search by inventory number, delete, account exchange) and
// the after-field checks of the asset mask "FI AFA" that belong to them.
//
// New, change and copy run the mask on the asset under its record lock and
// rebuild the year tables of the valuations whose depreciation data
// changed.  A new asset's number is given out under the register record's
// lock before the mask opens, so two clerks never get one number and a
// number left with Esc is not given out again.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

// The next asset number, counted under the register record's lock.
std::string neueNummer(table::WorkArea& sys, table::WorkArea& afa) {
  table::selectArea(sys.number());
  sys.goTo(1);
  if (sys.eof()) satzadd();
  else satzlockOderAbbruch();
  const long long nr = static_cast<long long>(zahl(sys, "LFDNR")) + 1;
  sys.put("LFDNR", Value(nr));
  sys.unlock();
  table::selectArea(afa.number());
  return strZahl(static_cast<double>(nr), 5, 0);
}

const char* const kEingabe = "/Q=27 /Q=-9 /ESC=on  /T<Inventar Eingabe/T>";

// New (28), change (-1) and copy (-6) of an asset through the mask.
int bearbeiten(table::WorkArea& afa, table::WorkArea& sys, int nPara) {
  table::selectArea(afa.number());
  if (nPara == -6) {
    if (afa.eof()) return 6;
    // the duplicate is appended locked and becomes the current record
    dupliz();
    for (const char* f : {"AFA_SCHUTZ", "AFA_2SCHUT", "SNR", "ABGANG", "ABBERART", "ABMAN_JN"}) text(afa, f, "");
    for (const char* f : {"ABBETRAG", "ABMONAT", "ABAFA", "ABMAN_AFA"}) afa.put(f, Value(0LL));
  } else if (nPara == 28) {
    satzadd();
    text(afa, "ZUGANG", datkurz(satz::publicText("cp_datum")));
  } else if (afa.eof()) {
    return 6;
  } else if (!satzlock()) {
    return 6;
  }
  const std::uint32_t rec = afa.recno();
  if (leer(feld(afa, "SNR")) || nPara != -1) {
    const std::string snr = neueNummer(sys, afa);
    afa.goTo(rec);
    text(afa, "SNR", snr);
  }
  varSetzen("tfAbgang", Value(nPara == -1 && !leer(feld(afa, "ABGANG"))));
  afa_update();
  afa_2update();
  if (nPara == -6) {
    varSetzen("cAfaUpdate", Value(""));
    varSetzen("cAfa2Update", Value(""));
  }
  afa_vzugang();
  definition::laufe("QXEMASK", {Value("FI AFA"), Value(kEingabe)});
  table::selectArea(afa.number());
  afa.goTo(rec);
  if (afa_update()) afa_werte("LOESCH_JJ NEU");
  table::selectArea(afa.number());
  afa.goTo(rec);
  if (afa_2update()) afa_werte("LOESCH_JJ NEU", "S");
  table::selectArea(afa.number());
  afa.goTo(rec);
  afa.runlock(rec);
  return 6;
}

// The search by inventory number (-3); the full-text index, where there is
// one, is the form's own search.
int suchen(table::WorkArea& afa) {
  if (Qxfile(firmaVerzeichnis() + "QXZ2AFA.WRT")) return 7;
  lang::PrivateScope scope;
  lang::declarePrivate("cSuche", Value(std::string(15, ' ')));
  definition::laufe("QXEMASK", {Value("FI SUCHE INR")});
  table::selectArea(afa.number());
  if (lkey() == 27) return 7;
  const Value r = QXSEEK("AFA", 1, Value(textutil::rtrim(textVar("cSuche"))));
  table::selectArea(afa.number());
  if (r.isText() && r.text() == kEofMarker) definition::frage("FALSCHE");
  table::selectArea(afa.number());
  return 7;
}

int loeschen(table::WorkArea& afa) {
  if (afa.eof()) return 0;
  const std::uint32_t rec = afa.recno();
  if (definition::frage("LOESCHEN").rfind("JA", 0) != 0) return 0;
  table::selectArea(afa.number());
  afa.goTo(rec);
  if (!satzlock()) return 0;
  // Under the asset's lock: no other clerk rebuilds its schedule while it
  // goes.
  afa_werte("LOESCH_JJ LOESCH_TEILZU");
  afa_werte("LOESCH_JJ", "S");
  table::selectArea(afa.number());
  afa.goTo(rec);
  delsatz();
  afa.runlock(rec);
  return 1;
}

// The exchange of an asset account in every asset (-2).
int tausch(table::WorkArea& afa) {
  lang::PrivateScope scope;
  lang::declarePrivate("cNeu", Value(std::string(7, ' ')));
  lang::declarePrivate("cAlt", Value(std::string(7, ' ')));
  definition::laufe("QXEMASK", {Value("FI AFA TAU"), Value("/Q=27 /Q=-9 /ESC=on  /T<Kontentausch/T>")});
  table::selectArea(afa.number());
  const std::string alt = pad(textVar("cAlt"), 7), neu = pad(textVar("cNeu"), 7);
  if (lkey() == 27 || leer(alt) || leer(neu)) return 0;
  // An account the chart does not hold would leave the assets without one.
  if (!afaSachkonto(neu, nullptr)) {
    definition::frage("FALSCHE");
    table::selectArea(afa.number());
    return 0;
  }
  const std::uint32_t rec = afa.recno();
  const std::uint32_t n = afa.lastRec();
  for (std::uint32_t r = 1; r <= n; ++r) {
    afa.goTo(r);
    if (pad(feld(afa, "KONTONR"), 7) != alt) continue;
    if (!satzlock()) continue;
    text(afa, "KONTONR", neu);
    afa.runlock(r);
  }
  QXGOTO("AFA", rec);
  table::selectArea(afa.number());
  return 10;
}

}  // namespace

int AFA_EIN(int nPara) {
  table::WorkArea& sys = satz::areaOf("AFASYS", "AFA_EIN");
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_EIN");
  table::selectArea(sys.number());
  const std::uint32_t rec = afa.recno();
  sys.goTo(1);
  table::selectArea(afa.number());
  afa.goTo(rec);
  switch (nPara) {
    case 28:
    case -1:
    case -6:
      return bearbeiten(afa, sys, nPara);
    case -3:
      return suchen(afa);
    case -4:
      return loeschen(afa);
    case -5:
      // The lists close the register's tables and afa_druck opens them
      // again: the asset table is another work area afterwards.
      definition::laufe("afa_druck", {});
      if (table::WorkArea* neu = table::areaByAlias("AFA")) table::selectArea(neu->number());
      return 0;
    case -2:
      return tausch(afa);
    default:
      return 0;
  }
}

int NR_ITARNR() {
  table::WorkArea& afa = satz::areaOf("AFA", "NR_ITARNR");
  table::selectArea(afa.number());
  const int ord = afa.order();
  afa.setOrder(1);
  const std::string inr = feld(afa, "INVENTARNR");
  const bool doppelt = !leer(inr) && doppelkey("INVENTARNR", Value(inr));
  afa.setOrder(ord);
  if (doppelt) {
    definition::frage("FI AFA EXIST");
    table::selectArea(afa.number());
    return 2;
  }
  return 0;
}

namespace {
int jahreFeld(bool steuer) {
  table::WorkArea& afa = satz::areaOf("AFA", steuer ? "NR_AFA2JAHR" : "NR_AFAJAHR");
  if (varWahr("FeldUpdate")) {
    const double jahre = zahl(afa, steuer ? "AFA_2JAHRE" : "AFA_JAHRE");
    geld(afa, steuer ? "AFA_2PROZ" : "AFA_PROZ", jahre == 0 ? 0 : chcklen(100 / jahre, 6, 2));
  }
  return 3;
}
}  // namespace

int NR_AFAJAHR() { return jahreFeld(false); }
int NR_AFA2JAHR() { return jahreFeld(true); }

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;

QX_FUNCTION(AFA_EIN) { return Value(static_cast<long long>(an::AFA_EIN(static_cast<int>(intOr(args[0]))))); }
QX_FUNCTION(NR_ITARNR) { return Value(static_cast<long long>(an::NR_ITARNR())); }
QX_FUNCTION(NR_AFAJAHR) { return Value(static_cast<long long>(an::NR_AFAJAHR())); }
QX_FUNCTION(NR_AFA2JAHR) { return Value(static_cast<long long>(an::NR_AFA2JAHR())); }
