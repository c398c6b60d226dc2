// The amounts and states of one payment line (SZAHL) against its open item
// (RECH): what is still open of the item, what stays open after the line,
// house and foreign amounts brought in line with the exchange difference,
// whether the line settles its item, the state the run's list shows, and
// the reservation of the item for the clerk who pays it.
//
// Signs: ZAHLUNG and SKONTO carry the sign of the document kind (the kind
// the run pays positive, the other negative); RABATT, KURSDIF and AUSGL are
// taken as they stand.
//
// The reservation RSACHBE is tested and written under the item's record
// lock: the lock reads the record afresh, so of two clerks reserving one
// free item at the same moment the second sees the first one's number.
#include <cmath>
#include <string>

#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/zahlung/zahllauf.h"

namespace qx::fibu::zahllauf {

using lang::Value;

namespace {

table::WorkArea& szahl(const char* op) { return satz::areaOf("SZAHL", op); }
table::WorkArea& rech(const char* op) { return satz::areaOf("RECH", op); }

// The item's currency: its FW_KODE, else the run's assumed code cFKode.
std::string rechKode() {
  const Value k = lang::callFunction("FwRechKode", {});
  return k.isText() ? k.text() : std::string();
}

double teilen(double a, double b) { return b == 0 ? 0 : a / b; }

// ZAHLUNG + SKONTO + RABATT + KURSDIF of the line as stored, rounded.
double zeilenSumme(table::WorkArea& s) {
  return chck(zahl(s, "ZAHLUNG") + zahl(s, "SKONTO") + zahl(s, "RABATT") + zahl(s, "KURSDIF"));
}

}  // namespace

bool istMarke(double ausgl) { return gleich(ausgl, kAusglMarke); }

double KZ_RDIF() {
  table::WorkArea& r = rech("KZ_RDIF");
  return chck(zahl(r, "BETRAG") - SumRBuch("RECH"));
}

double FwKZ_RDIF() {
  table::WorkArea& r = rech("FWKZ_RDIF");
  return chck(zahl(r, "FW_BETRAG") - SumRBuchFwr("RECH"));
}

double KZ_OP() {
  table::WorkArea& s = szahl("KZ_OP");
  return chck(KZ_RDIF() - (std::fabs(zahl(s, "ZAHLUNG")) + std::fabs(zahl(s, "SKONTO")) + zahl(s, "AUSGL") +
                           zahl(s, "RABATT") + zahl(s, "KURSDIF")));
}

double FwKZ_OP() {
  table::WorkArea& s = szahl("FWKZ_OP");
  return chck(FwKZ_RDIF() - (std::fabs(zahl(s, "FW_ZAHLUNG")) + std::fabs(zahl(s, "FW_SKONTO")) +
                             zahl(s, "FW_AUSGL") + zahl(s, "FW_RABATT")));
}

double FwKKursDif() {
  table::WorkArea& s = szahl("FWKKURSDIF");
  return Akt2FWR(zahl(s, "KURSDIF"), rechKode(), textVar("cBelDat"));
}

std::string SProz(double basis, double teil) { return DZ1(teilen(teil, basis * 0.01), 7, 2); }

int KZahlPruef(double pruefen) { return (KZ_OP() >= 0 || pruefen == 0) ? 3 : 1; }

int FwKZahlPruef(double pruefen, int seite) {
  table::WorkArea& s = szahl("FWKZAHLPRUEF");
  table::WorkArea& r = rech("FWKZAHLPRUEF");
  const std::string kode = feld(r, "FW_KODE");
  const std::string datum = textVar("cBelDat");
  if (seite == 2 && (FwKZ_OP() >= 0 || pruefen == 0)) {
    geld(s, "ZAHLUNG", FWR2Akt(zahl(s, "FW_ZAHLUNG"), kode, datum));
    geld(s, "SKONTO", FWR2Akt(zahl(s, "FW_SKONTO"), kode, datum));
    // the share of the foreign amount the line settles less the share of
    // the house amount, in per cent
    const double anteil =
        teilen(std::fabs(zahl(s, "FW_ZAHLUNG")) + std::fabs(zahl(s, "FW_SKONTO")), zahl(r, "FW_BETRAG") * 0.01) -
        teilen(std::fabs(zahl(s, "ZAHLUNG")) + std::fabs(zahl(s, "SKONTO")), zahl(r, "BETRAG") * 0.01);
    if (FwKZ_OP() == 0) geld(s, "KURSDIF", KZ_OP() + zahl(s, "KURSDIF"));
    else geld(s, "KURSDIF", zahl(r, "BETRAG") * 0.01 * anteil);
    return 3;
  }
  if (seite == 1) {
    geld(s, "FW_ZAHLUNG", Akt2FWR(zahl(s, "ZAHLUNG"), kode, datum));
    geld(s, "FW_SKONTO", Akt2FWR(zahl(s, "SKONTO"), kode, datum));
    return (KZ_OP() >= 0 || pruefen == 0) ? 3 : 1;
  }
  return 1;
}

Zeilenschreiber::Zeilenschreiber(table::WorkArea& s, table::WorkArea& r)
    : s_(s), r_(r), sSatznr_(s.fieldPos("SATZNR")), sKonto_(s.fieldPos("KONTONR")), sUml_(s.fieldPos("UML_KTO")),
      sBank_(s.fieldPos("BANK_KTO")), sVerband_(s.fieldPos("VERBAND")), sRechNr_(s.fieldPos("RECH_NR")),
      sRechArt_(s.fieldPos("RECHART")), sSuch_(s.fieldPos("SUCHKODE")), sSamm_(s.fieldPos("SAMMKENN")),
      sZahlung_(s.fieldPos("ZAHLUNG")), sSkonto_(s.fieldPos("SKONTO")), sFwZahlung_(s.fieldPos("FW_ZAHLUNG")),
      rKonto_(r.fieldPos("KONTONR")), rNummer_(r.fieldPos("NUMMER")), rArt_(r.fieldPos("ART")),
      rSuch_(r.fieldPos("SUCHKODE")), rSamm_(r.fieldPos("SAMMKENN")), rBetrag_(r.fieldPos("BETRAG")),
      rBisZahl_(r.fieldPos("BIS_ZAHL")), rBisSkonto_(r.fieldPos("BIS_SKONTO")), rBisGut_(r.fieldPos("BIS_GUT")),
      rBisSons_(r.fieldPos("BIS_SONS")), rSkBetrag_(r.fieldPos("SK_BETRAG")), umlauf_(textVar("cUmlauf")),
      bank_(textVar("cBank")), verband_(textVar("cVerband")) {}

// A text field of RECH as get() gives it: a character field's bytes as
// they stand in the current record (no value made for them), a memo's text,
// nothing for a field of another kind or none.
std::string_view Zeilenschreiber::rText(int pos) {
  if (!pos) return {};
  const table::Field& f = r_.fields()[static_cast<std::size_t>(pos - 1)];
  if (f.type == 'C') return std::string_view(r_.recordBytes() + f.offset, static_cast<std::size_t>(f.len));
  memo_ = feldAn(r_, pos);
  return memo_;
}

// A number field of RECH or SZAHL as get() gives it, read from the record's
// bytes without a value (0 for no field).
double Zeilenschreiber::zahlIn(const table::WorkArea& a, int pos) { return a.numberIn(a.recordBytes(), pos); }

template <class Texte>
void Zeilenschreiber::anlegenMit(const std::string& satzNr, bool mitVerband, const Texte& texte) {
  table::selectArea(s_.number());
  satzadd();
  textAn(s_, sSatznr_, satzNr);
  textAn(s_, sKonto_, texte(0));
  textAn(s_, sUml_, umlauf_);
  textAn(s_, sBank_, bank_);
  if (mitVerband) textAn(s_, sVerband_, verband_);
  textAn(s_, sRechNr_, texte(1));
  textAn(s_, sRechArt_, texte(2));
  textAn(s_, sSuch_, texte(3));
  textAn(s_, sSamm_, texte(4));
}

void Zeilenschreiber::anlegen(const std::string& satzNr, bool mitVerband) {
  // (each read from the item as it is written: a memo's text is kept by
  // rText until the next one)
  const std::array<int, 5> felder = textFelder();
  anlegenMit(satzNr, mitVerband, [&](int i) { return rText(felder[static_cast<std::size_t>(i)]); });
}

Zeilenschreiber::Vorlage Zeilenschreiber::vorlage(bool skonto) {
  Vorlage v;
  const std::array<int, 5> felder = textFelder();
  for (std::size_t i = 0; i < v.texte.size(); ++i) v.texte[i] = rText(felder[i]);
  v.zahlung = zahlungHaus(skonto);
  v.skonto = skonto ? zahlIn(r_, rSkBetrag_) : 0;
  return v;
}

void Zeilenschreiber::schreiben(const std::string& satzNr, bool mitVerband, const Vorlage& v) {
  anlegenMit(satzNr, mitVerband, [&](int i) -> std::string_view { return v.texte[static_cast<std::size_t>(i)]; });
  geldAn(s_, sZahlung_, "ZAHLUNG", v.zahlung);
  geldAn(s_, sSkonto_, "SKONTO", v.skonto);
}

double Zeilenschreiber::zahlungHaus(bool skonto) const {
  const double offen = zahlIn(r_, rBetrag_) - zahlIn(r_, rBisZahl_) - zahlIn(r_, rBisSkonto_) -
                       zahlIn(r_, rBisGut_) - zahlIn(r_, rBisSons_);
  return chck(offen - (skonto ? zahlIn(r_, rSkBetrag_) : 0));
}

void Zeilenschreiber::vollHaus(bool skonto) {
  geldAn(s_, sZahlung_, "ZAHLUNG", zahlungHaus(skonto));
  geldAn(s_, sSkonto_, "SKONTO", skonto ? zahlIn(r_, rSkBetrag_) : 0);
}

double Zeilenschreiber::zahlung() const { return zahlIn(s_, sZahlung_); }
double Zeilenschreiber::fwZahlung() const { return zahlIn(s_, sFwZahlung_); }

void zeileAnlegen(bool mitVerband) {
  table::WorkArea& r = rech("ZEILEANLEGEN");
  const std::string nr = std::to_string(r.recno());
  Zeilenschreiber(szahl("ZEILEANLEGEN"), r).anlegen(nr.size() >= 6 ? nr : std::string(6 - nr.size(), ' ') + nr,
                                                     mitVerband);
}

void zeileVoll(bool haus, bool skonto) {
  table::WorkArea& s = szahl("ZEILEVOLL");
  table::WorkArea& r = rech("ZEILEVOLL");
  if (haus) {
    Zeilenschreiber(s, r).vollHaus(skonto);
    return;
  }
  geld(s, "FW_SKONTO", skonto ? chck(zahl(r, "FW_BETRAG") * 0.01 * zahl(r, "SK_PROZ")) : 0);
  const Value fw = lang::callFunction("FwDZ_RDIF", {});
  geld(s, "FW_ZAHLUNG", chck((fw.isNumber() ? fw.asDouble() : 0) - zahl(s, "FW_SKONTO")));
  FwKZahlPruef(0, 2);
}

bool KZ_Bezahlt() {
  table::WorkArea& s = szahl("KZ_BEZAHLT");
  table::WorkArea& r = rech("KZ_BEZAHLT");
  if (istMarke(zahl(s, "AUSGL"))) return false;
  const double summe = zeilenSumme(s);
  const double offen = KZ_RDIF();
  const bool rechnung = feld(r, "FART") == "R";
  if (textutil::trim(textVar("cBuchArt")) == "GD") {
    if (!rechnung && chck(offen - summe) == 0) return true;
    if (rechnung && chck(offen + summe) == 0) return true;
  }
  return rechnung ? chck(offen - summe) == 0 : chck(offen + summe) == 0;
}

Value KZ_ZUSTAND() {
  if (istMarke(zahl(szahl("KZ_ZUSTAND"), "AUSGL"))) return Value(515);
  return Value(std::string(KZ_Bezahlt() ? "J" : " "));
}

bool lockrech(int modus) {
  table::WorkArea& r = rech("LOCKRECH");
  const std::string sb = textVar("cp_sbnr");
  auto fremd = [&] {
    const std::string h = feld(r, "RSACHBE");
    return !leer(h) && textutil::trim(h) != textutil::trim(sb);
  };
  if (fremd()) return false;
  if (modus != 1 || !leer(feld(r, "RSACHBE")) || r.eof()) return true;
  // lock first, then test: the lock reads the record again
  table::KeepArea keep;
  table::selectArea(r.number());
  if (!satzlock()) return false;
  bool frei = !fremd();
  if (frei && leer(feld(r, "RSACHBE"))) text(r, "RSACHBE", sb);
  r.unlock();
  return frei;
}

bool sepaLastschrift(const std::string& zkode) {
  if (leer(zkode)) return false;
  const Value t = QXSEEK("INFO", 1, Value("ZK" + pad(textutil::trim(zkode), 15)), Value("TEXT8"));
  return t.isText() && t.text() != kEofMarker && !leer(t.text());
}

std::string SayZahlung() {
  table::WorkArea& s = szahl("SAYZAHLUNG");
  table::WorkArea& r = rech("SAYZAHLUNG");
  if (chck(zahl(s, "ZAHLUNG")) != 0) {
    const Value v = lang::callFunction("ifFwr", {Value(feld(r, "FW_KODE")), geldWert(zahl(s, "FW_ZAHLUNG")),
                                                 geldWert(zahl(s, "ZAHLUNG"))});
    return StrSpace(v.isNumber() ? v.asDouble() : 0, 12, 2);
  }
  const std::string gesperrt = feld(r, "GESPERRT");
  const std::string art = textutil::trim(textVar("cBuchArt"));
  const std::string zkode = feld(r, "ZKODE");
  if (gesperrt == "J") return "*Gesperrt*";
  if (gesperrt == "A") return "*QxSperre*";
  if (art == "KZ") {
    const Value e = lang::callFunction("ifBank_Einzug", {Value(zkode)});
    if (e.isLogical() && e.logical()) return "*Bankeinzug*";
  }
  if (art == "LD" && sepaLastschrift(zkode)) return "*SEPA gesperrt*";
  if (!lockrech(0)) return "* USER " + feld(r, "RSACHBE") + " *";
  return {};
}

}  // namespace qx::fibu::zahllauf

namespace {

using qx::lang::Value;
namespace zl = qx::fibu::zahllauf;
namespace args = qx::lang::args;

Value geld(double v) { return qx::fibu::geldWert(v); }

}  // namespace

QX_FUNCTION(KZ_RDIF) { return geld(zl::KZ_RDIF()); }
QX_FUNCTION(FwKZ_RDIF) { return geld(zl::FwKZ_RDIF()); }
QX_FUNCTION(KZ_OP) { return geld(zl::KZ_OP()); }
QX_FUNCTION(FwKZ_OP) { return geld(zl::FwKZ_OP()); }
QX_FUNCTION(FwKKursDif) { return geld(zl::FwKKursDif()); }
QX_FUNCTION(SProz) { return Value(zl::SProz(args::numberOr(args[0]), args::numberOr(args[1]))); }
QX_FUNCTION(KZahlPruef) { return Value(zl::KZahlPruef(args::numberOr(args[0]))); }
QX_FUNCTION(FwKZahlPruef) { return Value(zl::FwKZahlPruef(args::numberOr(args[0]), args::intOr(args[1]))); }
QX_FUNCTION(KZ_ZUSTAND) { return zl::KZ_ZUSTAND(); }
QX_FUNCTION(KZ_Bezahlt) { return Value(zl::KZ_Bezahlt()); }
QX_FUNCTION(SayZahlung) { return Value(zl::SayZahlung()); }
QX_FUNCTION(lockrech) { return Value(zl::lockrech(args::intOr(args[0]))); }
// KzBelDatum(): the run's document date cBelDat in the classic mask.
QX_FUNCTION(KzBelDatum) {
  if (qx::lang::isFunction("QXEMASK"))
    qx::lang::callFunction("QXEMASK", {Value("FI KZ BELDAT"), Value("Q=27 Q=-9 /ESC=on")});
  return Value(0);
}
