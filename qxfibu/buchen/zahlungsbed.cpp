// Payment terms of an open item (DefZkode) and the callbacks of the
// payment-terms form (NR_ZKODE, GET_STEUER).  Works on the record of RECH
// that the caller holds; dates are YYYYMMDD texts, computed on calendar
// days (civil-from-days, no locale, no time zone).
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/sysdat.h"

namespace qx::fibu {

namespace {

using lang::Value;

// Positions from..to (1-based, inclusive) of a text as a number; 0 when blank.
double wert(const std::string& s, std::size_t von, std::size_t bis) {
  if (s.size() < von) return 0;
  return std::strtod(s.substr(von - 1, bis - von + 1).c_str(), nullptr);
}

// The open item's record locked for the time of a change, unless the
// caller holds it already (the payment-terms form runs without a lock held).
class RechGesperrt {
 public:
  RechGesperrt() {
    table::WorkArea* r = table::areaByAlias("RECH");
    if (!r || r->eof() || !r->shared() || r->isLocked(r->recno())) return;
    table::KeepArea keep;
    table::selectArea(r->number());
    gesperrt_ = satzlock();
    rech_ = r;
  }
  ~RechGesperrt() {
    if (gesperrt_ && rech_) rech_->unlock();
  }
  RechGesperrt(const RechGesperrt&) = delete;
  RechGesperrt& operator=(const RechGesperrt&) = delete;

 private:
  table::WorkArea* rech_ = nullptr;
  bool gesperrt_ = false;
};

}  // namespace

// ---- calendar --------------------------------------------------------------

namespace datum {

bool schaltjahr(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monatsTage(int y, int m) {
  static const int t[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && schaltjahr(y) ? 29 : t[m - 1];
}
// A YYYYMMDD text as its parts; false when it is no valid date.
bool lesen(const std::string& s, int& y, int& m, int& d) {
  if (s.size() < 8) return false;
  for (int i = 0; i < 8; ++i)
    if (s[static_cast<std::size_t>(i)] < '0' || s[static_cast<std::size_t>(i)] > '9') return false;
  y = std::atoi(s.substr(0, 4).c_str());
  m = std::atoi(s.substr(4, 2).c_str());
  d = std::atoi(s.substr(6, 2).c_str());
  return m >= 1 && m <= 12 && d >= 1 && d <= monatsTage(y, m);
}
std::string text(int y, int m, int d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", y, m, d);
  return b;
}
std::string plusTage(const std::string& s, long n) {
  int y, m, d;
  if (!lesen(s, y, m, d)) return s;
  return lang::dtos(lang::julianFromYmd(y, m, d) + static_cast<std::int32_t>(n));
}
// Year and month of the date n months on, with the day, lowered until valid.
std::string monatTag(const std::string& s, int monate, int tag) {
  int y, m, d;
  if (!lesen(s, y, m, d)) return s;
  const int z = y * 12 + (m - 1) + monate;
  y = z / 12;
  m = z % 12 + 1;
  if (tag < 1) tag = 1;
  while (tag > monatsTage(y, m)) --tag;
  return text(y, m, tag);
}
std::string plusMonate(const std::string& s, int monate) {
  int y, m, d;
  if (!lesen(s, y, m, d)) return s;
  return monatTag(s, monate, d);
}
long abstand(const std::string& von, const std::string& bis) {
  int y1, m1, d1, y2, m2, d2;
  if (!lesen(von, y1, m1, d1) || !lesen(bis, y2, m2, d2)) return 0;
  return lang::julianFromYmd(y2, m2, d2) - lang::julianFromYmd(y1, m1, d1);
}

}  // namespace datum

// ---- DefZkode ---------------------------------------------------------------------

bool manuellerKode(std::string_view code) {
  const std::string k = pad(code, 3);
  for (const char* m : {"M  ", "MB ", "MF ", "ME "})
    if (k == m) return true;
  return false;
}

// Positions INFO on the payment-terms code (compared exactly); false when none.
bool zahlKodeSuchen(std::string_view codeText) {
  table::WorkArea& info = satz::areaOf("INFO", "DEFZKODE");
  const std::string code = textutil::trim(codeText);
  if (!code.empty()) {
    const int len = satz::fieldLen(info, "KEY1");
    QXSEEK("INFO", 1, Value("ZK" + pad(code, static_cast<std::size_t>(len > 0 ? len : 15))));
    if (!info.eof() && feld(info, "ART") == "ZK" && textutil::trim(feld(info, "KEY1")) == code) return true;
  }
  if (!info.eof()) info.goTo(info.lastRec() + 1);
  return false;
}

namespace {

bool skontoValuta() {
  Value dbi;
  if (!lang::tryGetVariable("aSysDatDBI", dbi) || !dbi.isArray()) {
    dbi = SysDatIniReadDBF();
  }
  if (!dbi.isArray()) return false;
  Value v = lang::callFunction("INIFind", {dbi, Value("BUCH"), Value("SKONTO-VALUTA")});
  return v.isText() && textutil::trim(v.text()) == "J";
}

void setzeText(table::WorkArea& r, const char* f, const std::string& s) { r.put(f, Value(pad(s, 8))); }
void setzeZahl(table::WorkArea& r, const char* f, double v, int dec) {
  r.put(f, dec ? lang::numberValue(chck(v), dec) : Value(static_cast<long long>(v)));
}
double skBetrag(double betrag, double proz) { return betrag * proz / 100; }

}  // namespace

int DefZkode() {
  table::WorkArea& r = satz::areaOf("RECH", "DEFZKODE");
  RechGesperrt sperre;
  const std::string datum = feld(r, "DATUM"), valuta = feld(r, "VALUTA");
  const bool mitValuta = !textutil::trim(valuta).empty();
  std::string sb = datum, nb = datum;
  if (mitValuta && valuta > datum) sb = nb = valuta;
  if (mitValuta && skontoValuta()) sb = valuta;
  const double betrag = zahl(r, "BETRAG");
  const std::string code = feld(r, "ZKODE");

  if (manuellerKode(code)) {
    const double proz = zahl(r, "SK_PROZ");
    setzeZahl(r, "SK_BETRAG", skBetrag(betrag, proz), 2);
    setzeText(r, "SK_DAT", datum::plusTage(sb, static_cast<long>(zahl(r, "SK_TAGE"))));
    return 3;
  }
  zahlKodeSuchen(code);
  table::WorkArea& info = satz::areaOf("INFO", "DEFZKODE");
  const std::string text2 = feld(info, "TEXT2");
  if (textutil::trim(feld(info, "KEY2")) != "Sonder") {
    const double proz = wert(text2, 1, 6);
    const long skTage = static_cast<long>(wert(text2, 8, 10)), netto = static_cast<long>(wert(text2, 12, 14));
    setzeZahl(r, "SK_PROZ", proz, 2);
    setzeZahl(r, "SK_TAGE", static_cast<double>(skTage), 0);
    setzeText(r, "SK_DAT", skTage == 0 ? std::string() : datum::plusTage(sb, skTage));
    setzeText(r, "FRIST", datum::plusTage(nb, netto));
    setzeZahl(r, "SK_BETRAG", skBetrag(betrag, proz), 2);
    return 3;
  }
  // special terms: two variants by the day of month of the discount base
  const std::string t4 = feld(info, "TEXT4"), t5 = feld(info, "TEXT5");
  const int von = static_cast<int>(wert(t4, 1, 2)), bis = static_cast<int>(wert(t4, 3, 4));
  const int tag1 = static_cast<int>(wert(t4, 5, 6)), mon1 = static_cast<int>(wert(t4, 7, 7));
  const int tag2 = static_cast<int>(wert(t4, 8, 9)), mon2 = static_cast<int>(wert(t4, 10, 10));
  const double p1 = wert(t5, 1, 5), p2 = wert(t5, 6, 10);
  const long netto = static_cast<long>(wert(text2, 12, 14));
  int y, m, d;
  const int tagBasis = datum::lesen(sb, y, m, d) ? d : 0;
  const bool v1 = von <= tagBasis && tagBasis <= bis;
  const double proz = v1 ? p1 : p2;
  std::string skDat = datum::monatTag(sb, v1 ? mon1 : mon2, v1 ? tag1 : tag2);
  // the whole day difference, also 100 days and more
  long skTage = datum::abstand(sb, skDat);
  std::string frist = datum::plusTage(nb, netto);
  if (proz == 0) {
    frist = skDat;
    skDat.clear();
    skTage = 0;
  }
  if (netto == 0 && p2 == 0) frist = datum::monatTag(sb, mon2, tag2);
  setzeZahl(r, "SK_PROZ", proz, 2);
  setzeZahl(r, "SK_TAGE", static_cast<double>(skTage), 0);
  setzeText(r, "SK_DAT", skDat);
  setzeText(r, "FRIST", frist);
  setzeZahl(r, "SK_BETRAG", skBetrag(betrag, proz), 2);
  return 3;
}

int NR_ZKODE() {
  table::WorkArea& r = satz::areaOf("RECH", "NR_ZKODE");
  RechGesperrt sperre;
  if (lkey() == -6) {
    QXSEEK("INFO", 1, Value("ZK"));
    suchliste::QXSUCHE("FI RECH ZKODE");
    if (lkey() != 27) r.put("ZKODE", Value(pad(feld(satz::areaOf("INFO", "NR_ZKODE"), "KEY1"), 3)));
    lang::setVariable("n_lkey", Value(0));
  }
  const std::string code = feld(r, "ZKODE");
  if (!textutil::trim(code).empty() && !manuellerKode(code) && !zahlKodeSuchen(code)) return 1;
  DefZkode();
  const int k = lkey();
  if (!manuellerKode(code) && (k == -9 || k == 13 || k == 27)) return 9;
  return 3;
}

// The value date typed in the classic mask "FI RECH VALUTA" (its field is
// the private cValuta, so no lock is held while the clerk types); stored
// under the item's lock unless the mask was left with Esc, then the terms
// are computed anew from it.
int GET_VALUTA() {
  table::WorkArea& r = satz::areaOf("RECH", "GET_VALUTA");
  {
    lang::PrivateScope scope;
    lang::declarePrivate("cValuta", Value(pad(feld(r, "VALUTA"), 8)));
    classic::QXEMASK("FI RECH VALUTA");
    if (lkey() != 27) {
      RechGesperrt sperre;
      const std::string valuta = textutil::trim(lang::args::textOr(lang::getVariable("cValuta")));
      if (valuta.empty() || [&] { int y, m, d; return datum::lesen(valuta, y, m, d); }()) r.put("VALUTA", Value(valuta));
    }
  }
  lang::setVariable("n_lkey", Value(0));
  RechGesperrt sperre;
  return DefZkode();
}

int GET_STEUER() {
  table::WorkArea& r = satz::areaOf("RECH", "GET_STEUER");
  RechGesperrt sperre;
  if (lkey() == -6) {
    QXSEEK("INFO", 1, Value("ST"));
    suchliste::QXSUCHE("FI RECH STEUER");
    if (lkey() != 27) r.put("ST_SCHL", Value(pad(feld(satz::areaOf("INFO", "GET_STEUER"), "KEY1"), 3)));
    lang::setVariable("n_lkey", Value(0));
  }
  return textutil::trim(feld(r, "ST_SCHL")).empty() ? 1 : 0;
}

// A field of the open item for the payment-terms form's bindings ("Fct="):
// read as it is; stored (the form's private Puffer holds the value) under
// the record's lock for the time of the write.
Value RgZkFeld(std::string_view name) {
  table::WorkArea& r = satz::areaOf("RECH", "RGZKFELD");
  Value puffer;
  if (lang::tryGetVariable("Puffer", puffer) && !puffer.isNil() && r.fieldPos(name) && !r.eof()) {
    RechGesperrt sperre;
    r.put(name, puffer);
    r.flush();
  }
  return r.fieldPos(name) ? r.get(name) : Value();
}

}  // namespace qx::fibu

QX_FUNCTION(RgZkFeld) { return qx::fibu::RgZkFeld(qx::lang::args::textOr(args[0])); }
QX_FUNCTION(DefZkode) { return qx::lang::Value(qx::fibu::DefZkode()); }
QX_FUNCTION(NR_ZKODE) { return qx::lang::Value(qx::fibu::NR_ZKODE()); }
QX_FUNCTION(GET_VALUTA) { return qx::lang::Value(qx::fibu::GET_VALUTA()); }
QX_FUNCTION(GET_STEUER) { return qx::lang::Value(qx::fibu::GET_STEUER()); }
