// The computation of the open evaluation (z28_berech): the period totals
// of the periods it needs (or of all), the "UNDEF" cost centre when a
// booking carried an empty or undefined one, the column totals, every
// line's values, the rounding, the four summation passes and, on request,
// the single listing.  Every phase goes into the evaluation's timing log.
// The error list BWAFEHLER.TXT of the temp folder is begun anew, so it
// always tells the latest run; the line values are written once, at the
// end of the passes.
#include <set>
#include <string>
#include <system_error>

#include "basics/function/helpers/fortschritt.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_einzel.h"
#include "qxfibu/bwa/bwa_formeln.h"
#include "qxfibu/bwa/bwa_summen.h"
#include "qxfibu/bwa/bwa_werte.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::rtrim;

namespace {

// Brings the totals of the period of INFO record rec up to date.
void periodeAktuell(table::WorkArea& info, std::uint32_t rec, bool neu) {
  info.goTo(rec);
  z28_PeriodenEinzel(neu);
  table::WorkArea* i = table::areaByAlias("INFO");
  if (i && rec <= i->lastRec()) i->goTo(rec);
}

void periodenSummen(bool neu, bool alle) {
  table::WorkArea* info = table::areaByAlias("INFO");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!info) return;
  const std::uint32_t rec0 = info->recno();
  const int ord0 = info->order();
  if (alle) {
    for (const auto& p : perioden("", "999999")) periodeAktuell(*info, p.rec, neu);
  } else if (sp) {
    std::set<std::uint32_t> neuGebaut;
    for (sp->goTop(); !sp->eof(); sp->skip(1)) {
      QxProgressLauf();
      if (sp->deleted() || feld(*sp, "ART") != "2") continue;
      // A period in several columns' ranges is judged once per column and
      // rebuilt when stale; neu rebuilds it once in the run, so its error
      // lines are not listed twice.
      for (const auto& p : perioden(pad(feld(*sp, "VONART"), 6).substr(0, 6), pad(feld(*sp, "BISART"), 6).substr(0, 6)))
        periodeAktuell(*info, p.rec, neu && neuGebaut.insert(p.rec).second);
    }
  }
  info->setOrder(ord0);
  if (rec0 && rec0 <= info->lastRec()) info->goTo(rec0);
}

// The "UNDEF" cost centre under which faulty bookings were totalled, made
// once.
void undefAnlegen() {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info || !varWahr("tfKSTUndef")) return;
  table::KeepArea keep;
  const std::uint32_t rec = info->recno();
  const int ord = info->order();
  info->setOrder(1);
  if (!info->seek(Value("KOUNDEF"), false) && info->append()) {
    text(*info, "ART", "KO");
    text(*info, "KEY1", "UNDEF");
    text(*info, "TEXT1", "Undefinierte Kostenstelle");
    info->commit();
    info->unlock();
  }
  info->setOrder(ord);
  if (rec && rec <= info->lastRec()) info->goTo(rec);
}

}  // namespace

int z28_berech(bool neu, bool allePerioden, bool nurSummen, bool einzel) {
  table::KeepArea keep;
  // The run's variables (tfKSTUndef and those its steps set) end with it.
  lang::PrivateScope scope;
  lang::declarePrivate("tfKSTUndef", Value(false));
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  QxProgressStart("FI $PROGRESS", "BWA-Werte Ermittelung " + varText("cQXFirma") + " " + bwaNr() + " " +
                                      (sys ? rtrim(feld(*sys, "BWA_NAME")) : std::string()));
  // The error list of this run.
  {
    std::error_code ec;
    const std::string f = fehlerDatei();
    os::deleteFile(f, ec);
    anhaengen(f, "Fehlerhafte Kostenstellen\r\n");
    bedingungsFehlerVergessen();
  }
  periodenSummen(neu, allePerioden);
  undefAnlegen();
  if (nurSummen) {
    QxProgressENDE();
    return 0;
  }
  table::WorkArea* l = table::areaByAlias("BWA");
  QxProgressSet(l ? static_cast<double>(l->lastRec()) : 0, "BWA-Zeilen ermitteln");
  table::WorkArea* info = table::areaByAlias("INFO");
  const bool eigenesBeding = !table::areaByAlias("BEDINGINFO") && info;
  if (eigenesBeding) oeffne(info->path(), "BEDINGINFO", false);
  z28_PeriodenGesamt();
  BWA_ZeitStop(0, "WERTE ermitteln");
  if ((l = table::areaByAlias("BWA")) != nullptr) {
    for (l->goTop(); !l->eof();) {
      QxProgressLauf();
      z28_DefWerte();
      // A reference may have reopened the line table.
      l = table::areaByAlias("BWA");
      if (!l) break;
      l->skip(1);
    }
  }
  BWA_ZeitStop(1);
  if (eigenesBeding) schliesse("BEDINGINFO");
  BWA_ZeitStop(0, "Runden");
  z28_runden();
  BWA_ZeitStop(1);
  BWA_ZeitStop(0, "Summen");
  for (int i = 0; i < 4; ++i) z28_summen(false);
  BWA_ZeitStop(1);
  // The values and the columns' stamps become durable once, here.
  if (table::WorkArea* z = table::areaByAlias("BWA")) z->commit();
  if (table::WorkArea* s = table::areaByAlias("BWASP")) s->commit();
  if (einzel) {
    BWA_ZeitStop(0, "Einzelauflistung");
    z28_eauflist();
    BWA_ZeitStop(1);
  }
  schliesse("BWASUM");
  QxProgressENDE();
  return 1;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;

bool wahr(const qx::lang::Args& args, std::size_t i) { return args[i].isLogical() && args[i].logical(); }

QX_FUNCTION(z28_berech) { return Value(b::z28_berech(wahr(args, 0), wahr(args, 1), wahr(args, 2), wahr(args, 3))); }

}  // namespace
