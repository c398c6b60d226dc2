// The clearing of ledger open items: a debit-side and a credit-side item of
// an open-item ledger account are cleared against each other.  Both are
// archived in QXALTOP with the cleared part and the other's BUCH_SNR; an item
// cleared completely leaves OP, the other keeps the rest.  No booking is
// written.
//
// Side when clearing: "S" with an amount above 0 and "H" with one below 0
// are the debit side, everything else (an amount of 0 too) the credit side.
// The cleared part is the smaller magnitude of the two amounts, for either
// sign: each item is archived with that part and keeps the rest, each with
// its own sign.  Both items are locked and read again under the locks before
// anything is written; an item another instance cleared or removed meanwhile
// (blanked, or no longer on the account) clears nothing.  The two archive
// copies and the two changes of OP are one unit of follow-ups in the
// period's QXBUCH.INT (buchung.h folgenSchreiben): a kill leaves both items
// cleared or neither, and the next program finishes a clearing cut short.
#include <atomic>
#include <cmath>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kasse/opsach.h"

namespace qx::fibu::kasse {
namespace {

using lang::Value;

bool sollSeite(table::WorkArea& op) {
  const std::string sh = feld(op, "S_H");
  const double b = zahl(op, "BETRAG");
  return (sh == "S" && b > 0) || (sh == "H" && b < 0);
}

std::uint32_t satzVar(const char* name) {
  const double v = varZahl(name);
  return v > 0 ? static_cast<std::uint32_t>(v) : 0;
}

struct Posten {
  std::uint32_t satz = 0;
  std::string konto, snr;
  double betrag = 0;
};

}  // namespace

int opsach_ausbuch() {
  table::WorkArea& op = satz::areaOf("OP", "OPSACH_AUSBUCH");
  Posten s, h;
  s.satz = satzVar("nOPSollRec");
  h.satz = satzVar("nOPHabenRec");
  if (s.satz == 0 || h.satz == 0 || s.satz == h.satz || s.satz > op.lastRec() || h.satz > op.lastRec()) return 0;
  table::KeepArea keep;
  table::selectArea(op.number());

  // Both items under their locks, read there.
  op.goTo(s.satz);
  if (!satzlock()) return 0;
  op.goTo(h.satz);
  if (!satzlock()) {
    op.goTo(s.satz);
    op.unlock();
    return 0;
  }
  auto lies = [&](Posten& p, bool sollErwartet) {
    op.goTo(p.satz);
    p.konto = feld(op, "KONTONR");
    p.snr = feld(op, "BUCH_SNR");
    p.betrag = zahl(op, "BETRAG");
    return !op.deleted() && !leer(p.konto) && sollSeite(op) == sollErwartet;
  };
  const bool gueltig = lies(s, true) && lies(h, false) && s.konto == h.konto;
  lang::setVariable("nSollBetrag", lang::numberValue(s.betrag, 2));
  lang::setVariable("nSollSNR", Value(s.snr));
  lang::setVariable("nHabenBetrag", lang::numberValue(h.betrag, 2));
  lang::setVariable("nHabenSNR", Value(h.snr));
  auto freigeben = [&] {
    op.goTo(s.satz);
    op.unlock();
    op.goTo(h.satz);
    op.unlock();
  };
  Value geoeffnet = Value::newArray();
  ifopendbf(geoeffnet, "QXALTOP", "ALTOP");
  table::WorkArea* alt = table::areaByAlias("ALTOP");
  if (!gueltig || !alt) {
    freigeben();
    ifclosedbfAll(geoeffnet);
    if (!alt) QxError("QXALTOP ist nicht zu \x94" "ffnen; nichts ausgeglichen.");
    return 0;
  }

  // the four writes as one unit (absicht.h): a kill leaves both items
  // cleared or neither
  const double teil = chck(std::min(std::fabs(s.betrag), std::fabs(h.betrag)));
  BuchungsFolgen folgen;
  auto ausgleichen = [&](const Posten& p, const std::string& gegenSnr, const char* satzVar) {
    op.goTo(p.satz);
    const double vz = p.betrag < 0 ? -1.0 : 1.0;
    std::vector<std::pair<std::string, Value>> kopie = archivWerte(op, gegenSnr);
    for (auto& [name, v] : kopie)
      if (name == "BETRAG") v = geldWert(vz * teil);
    folgen.anhaengen(*alt, kopie);
    const double rest = chck(std::fabs(p.betrag) - teil);
    if (rest > 0) {
      folgen.aendern(op, {{"BETRAG", geldWert(vz * rest)}});
    } else {
      folgen.aendern(op, leerWerte(op));
      lang::setVariable(satzVar, Value(0));
    }
  };
  ausgleichen(s, h.snr, "nOPSollRec");
  ausgleichen(h, s.snr, "nOPHabenRec");
  const bool gut = folgenSchreiben(std::move(folgen), 0);
  freigeben();
  ifclosedbfAll(geoeffnet);
  table::selectArea(op.number());
  return gut ? 1 : 0;
}

int opsach_get(int nTaste) {
  if (nTaste != 28) return 11;
  table::WorkArea& op = satz::areaOf("OP", "OPSACH_GET");
  if (op.eof() || leer(feld(op, "KONTONR"))) return 11;
  const char* var = sollSeite(op) ? "nOPSollRec" : "nOPHabenRec";
  const std::uint32_t hier = op.recno();
  lang::setVariable(var, Value(static_cast<long long>(satzVar(var) == hier ? 0 : hier)));
  if (satzVar("nOPSollRec") > 0 && satzVar("nOPHabenRec") > 0) {
    opsach_ausbuch();
    op.goTo(hier);
  }
  return 11;
}

int opsach_disp(std::string_view cKontoNr, int nAusbuch) {
  lang::PrivateScope scope;
  const std::string konto = pad(cKontoNr, 7);
  lang::declarePrivate("cKontoNr", Value(konto));
  lang::declarePrivate("nAusbuch", Value(nAusbuch));
  lang::declarePrivate("aRecGefunden", Value::newArray());
  lang::declarePrivate("nOPSollRec", Value(0));
  lang::declarePrivate("nOPHabenRec", Value(0));
  for (const char* v : {"nSollBetrag", "nHabenBetrag"}) lang::declarePrivate(v, Value(0));
  for (const char* v : {"nSollSNR", "nHabenSNR"}) lang::declarePrivate(v, Value(""));
  if (textVar("c_hwahl") == "PAYPAL") return 0;
  table::WorkArea& op = satz::areaOf("OP", "OPSACH_DISP");
  table::selectArea(op.number());
  if (nAusbuch == 1 && !op.eof())
    lang::setVariable(sollSeite(op) ? "nOPSollRec" : "nOPHabenRec", Value(static_cast<long long>(op.recno())));
  const char* maske = "qxfib_zusatzpakete_opsachbuchungen.MSK";
  if (!Qxfile(maske)) {
    static std::atomic<bool> gemeldet{false};  // one line per instance
    if (!gemeldet.exchange(true)) QxError(std::string("Datei ") + maske + " nicht vorhanden !");
    return 0;
  }
  op.setOrder(1);
  QXSEEK("OP", 1, Value(konto));
  lang::callFunction("QXPROJEKT", {Value(maske)});
  return 0;
}

}  // namespace qx::fibu::kasse

using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(opsach_ausbuch) { return Value(qx::fibu::kasse::opsach_ausbuch()); }
QX_FUNCTION(opsach_get) { return Value(qx::fibu::kasse::opsach_get(intOr(args[0]))); }
QX_FUNCTION(opsach_disp) { return Value(qx::fibu::kasse::opsach_disp(textOr(args[0]), intOr(args[1]))); }
