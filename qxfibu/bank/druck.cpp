// The statement print of the window's bank account (BVSYS) in cPeriode: a
// range of days (DRUCK_VTAG to DRUCK_BTAG, kept per account) through the
// print definition QXLISTEBANK.INI, whose step after each position is
// BV_DRUCKNachPos(1).  A statement number entered in the print mask is
// stamped on every printed line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using namespace bank;

std::string tag2(double t) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", static_cast<int>(t) % 100);
  return b;
}

// 0 while the line reached belongs to the print, else 1.
int nachPos(int nSkip) {
  table::WorkArea& b = offen("BVK");
  table::selectArea(b.number());
  if (nSkip != 0) b.skip(nSkip);
  table::WorkArea* sys = table::areaByAlias("BVSYS");
  if (!sys || b.eof() || !aufKonto(b, feld(*sys, "KONTONR")) ||
      std::strtol(textutil::trim(feld(b, "TAG")).c_str(), nullptr, 10) > static_cast<long>(zahl(*sys, "DRUCK_BTAG")))
    return 1;
  const std::string nr = varText("cAuszugnr");
  if (!leer(nr)) {
    passtText(b, "AUSZUGNR", nr);
    if (satzlock()) {
      text(b, "AUSZUGNR", nr);
      b.unlock();
    }
  }
  return 0;
}

int druck() {
  table::WorkArea& b = offen("BVK");
  table::WorkArea& sys = offen("BVSYS");
  lang::PrivateScope scope;
  lang::declarePrivate("cDArt", Value("1"));
  lang::declarePrivate("nSaldo", Value(0));
  lang::declarePrivate("cTag", Value(""));
  lang::declarePrivate("cAuszugnr", Value(std::string(10, ' ')));
  lang::declarePrivate("nEndSaldo", geldWert(b.eof() ? 0 : zahl(b, "SALDO")));
  lang::declarePrivate("cEndTag", Value(b.eof() ? std::string() : feld(b, "TAG")));
  table::selectArea(sys.number());
  if (!satzlock()) return 0;
  rufe("QXEMASK", {Value("FI BV DRUCK"), Value("/Q=27 /Q=-9")});
  table::selectArea(sys.number());
  sys.unlock();
  table::selectArea(b.number());
  const double von = zahl(sys, "DRUCK_VTAG"), bis = zahl(sys, "DRUCK_BTAG");
  if (lkey() == 27 || von == 0 || bis == 0) return 0;
  const std::string konto = pad(varText("cPeriode"), 6) + feld(sys, "KONTONR");
  QXSEEKB("BVK", 1, konto + tag2(bis));
  if (b.eof()) QXSEEKB("BVK", 1, konto);
  double n = 0;
  BV_Skip(0, feld(sys, "KONTONR"), n);
  if (!b.eof() && !b.bof()) {
    lang::setVariable("nEndSaldo", geldWert(zahl(b, "SALDO")));
    lang::setVariable("cEndTag", Value(feld(b, "TAG")));
  }
  table::selectArea(b.number());
  if (b.order() != 1) b.setOrder(1);
  b.seek(Value(konto + tag2(von)), true);
  if (nachPos(0) == 0) rufe("LiLaDruck", {Value("QXLISTEBANK.INI")});
  return 10;
}

}  // namespace
}  // namespace qx::fibu

QX_FUNCTION(BV_DRUCK) { return qx::lang::Value(qx::fibu::druck()); }
QX_FUNCTION(BV_DRUCKNachPos) { return qx::lang::Value(qx::fibu::nachPos(qx::lang::args::intOr(args[0], 0))); }
