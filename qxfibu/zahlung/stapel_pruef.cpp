// The checks and displays of the batch payment's line masks: a check keeps
// a line from settling more than is open and, for an item in a foreign
// currency, converts whichever side the clerk typed into the other one at
// the voucher date (nSeite 1 the house field, 2 the foreign field, 3 for
// the discount the foreign field at the rate of the invoice date).  They
// answer as post-checks of the classic masks do: 3 accepted (all fields
// shown again), 1 refused.  ZWI stands on the line, RECH on its item.
#include <string>

#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/zahlung/rdif.h"
#include "qxfibu/zahlung/stapel.h"

namespace qx::fibu {

namespace {

table::WorkArea& rech() { return satz::areaOf("RECH", "DZAHLPRUEF"); }
table::WorkArea& zwi() { return satz::areaOf("ZWI", "DZAHLPRUEF"); }
double teilen(double a, double b) { return b == 0 ? 0 : a / b; }

}  // namespace

int DZahlPruef(double nWert) { return DZ_OP() >= 0 || nWert == 0 ? 3 : 1; }

int FwDZahlPruef(double nWert, int nSeite) {
  table::WorkArea& r = rech();
  table::WorkArea& z = zwi();
  const std::string kode = feld(r, "FW_KODE"), datum = varText("cBelDat");
  if (nSeite == 2 && (FwDZ_OP() >= 0 || nWert == 0)) {
    geld(z, "ZAHLUNG", FWR2Akt(zahl(z, "FW_ZAHLUNG"), kode, datum));
    geld(z, "SKONTO", FWR2Akt(zahl(z, "FW_SKONTO"), kode, datum));
    // the share of the item the foreign payment covers less the share its
    // house value covers, in percentage points
    const double p = teilen(zahl(z, "FW_ZAHLUNG") + zahl(z, "FW_SKONTO"), zahl(r, "FW_BETRAG") * 0.01) -
                     teilen(zahl(z, "ZAHLUNG") + zahl(z, "SKONTO"), zahl(r, "BETRAG") * 0.01);
    const double rest = DZ_OP();
    geld(z, "KURSDIF", zahlung::FwDZ_RDIF(r) == 0 ? rest : chck(zahl(r, "BETRAG") * 0.01 * p));
    return 3;
  }
  if (nSeite == 1) {
    geld(z, "FW_ZAHLUNG", Akt2FWR(zahl(z, "ZAHLUNG"), kode, datum));
    geld(z, "FW_SKONTO", Akt2FWR(zahl(z, "SKONTO"), kode, datum));
    return DZ_OP() >= 0 || nWert == 0 ? 3 : 1;
  }
  return 1;
}

int FwGausglPruef(double nWert, int nSeite) {
  table::WorkArea& r = rech();
  table::WorkArea& z = zwi();
  const std::string kode = feld(r, "FW_KODE"), datum = varText("cBelDat");
  if (nSeite == 2 && (FwDZ_OP() >= 0 || nWert == 0)) {
    geld(z, "AUSGL", FWR2Akt(zahl(z, "FW_AUSGL"), kode, datum));
    return 3;
  }
  if (nSeite == 1) {
    geld(z, "FW_AUSGL", Akt2FWR(zahl(z, "AUSGL"), kode, datum));
    return FwDZ_OP() >= 0 || nWert == 0 ? 3 : 1;
  }
  return 1;
}

int FwSkontoPruef(double nWert, int nSeite) {
  table::WorkArea& r = rech();
  table::WorkArea& z = zwi();
  const std::string kode = feld(r, "FW_KODE");
  if (nSeite >= 2 && (FwDZ_OP() >= 0 || nWert == 0)) {
    geld(z, "SKONTO", FWR2Akt(zahl(z, "FW_SKONTO"), kode, nSeite == 3 ? feld(r, "DATUM") : varText("cBelDat")));
    return 3;
  }
  if (nSeite == 1) {
    geld(z, "FW_SKONTO", Akt2FWR(zahl(z, "SKONTO"), kode, varText("cBelDat")));
    return FwDZ_OP() >= 0 || nWert == 0 ? 3 : 1;
  }
  return 1;
}

double FwDKursDif() {
  table::WorkArea& r = rech();
  const std::string kode = leerWeiss(feld(r, "FW_KODE")) ? varText("cFKode") : feld(r, "FW_KODE");
  return Akt2FWR(zahl(zwi(), "KURSDIF"), kode, varText("cBelDat"));
}

std::string SayProz(double nBasis, double nAnteil) { return DZ1(teilen(nAnteil, nBasis * 0.01), 7, 2); }

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
namespace f = qx::fibu;
}  // namespace

QX_FUNCTION(DZahlPruef) { return Value(f::DZahlPruef(numberOr(args[0]))); }
QX_FUNCTION(NR_DSKONTO) { return Value(f::DZahlPruef(numberOr(args[0]))); }
QX_FUNCTION(FwDZahlPruef) { return Value(f::FwDZahlPruef(numberOr(args[0]), intOr(args[1]))); }
QX_FUNCTION(FwGausglPruef) { return Value(f::FwGausglPruef(numberOr(args[0]), intOr(args[1]))); }
QX_FUNCTION(FwSkontoPruef) { return Value(f::FwSkontoPruef(numberOr(args[0]), intOr(args[1]))); }
QX_FUNCTION(FwDKursDif) { return f::geldWert(f::FwDKursDif()); }
QX_FUNCTION(SayProz) { return Value(f::SayProz(numberOr(args[0]), numberOr(args[1]))); }
QX_FUNCTION(SayRabProz) {
  qx::table::WorkArea* rgrt = qx::table::areaByAlias("RGRT");
  return Value(f::SayProz(f::zahl(qx::satz::areaOf("RECH", "SAYRABPROZ"), "BETRAG"),
                          rgrt ? f::zahl(*rgrt, "RAB_BETRAG") : 0));
}
