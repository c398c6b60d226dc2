// The entry area of the cash-book window: the callbacks its fields call by
// name (booking kind with the cash booking kinds "KB" of the code table,
// booking text with short codes, counter account, cost centres, cost unit,
// tax key), the receipt/expense switch, the net entry and the check of the
// voucher date against the period.
//
// Results follow the entry-field protocol: a condition gives 0 (open) or 3
// (locked); an after-input gives 0 or 3 to accept, 1 to reject.
#include <cstdlib>
#include <string>

#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/sperren.h"
#include "qxfibu/kasse/kasse_intern.h"

namespace qx::fibu::kasse {
namespace {

using lang::Value;

constexpr int kF7 = -6;
constexpr int kEsc = 27;
constexpr int kEnter = 13;

// A failed seek comes back as the text kEofMarker, so any result that is not text counts as found.
bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// A name that is not registered gives an empty Value and no error; the callers then go on with
// their variables unchanged.
Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}

// Used after an F7 selection. Esc leaves the cursor in the field, and without a running form there
// is no oProjekt for the macro to work on.
void naechstesFeld() {
  if (lkey() != kEsc && formDa()) lang::eval("IF(oProjekt:oEmask == NIL, nil, oProjekt:oEmask:GoEdit(NIL, 0, 'NEXT'))");
}

// The chart of accounts on the counter account (order 1); false when it is not there.
bool gegenkonto() {
  const std::string k = textVar("cEMGKontoNr");
  if (leer(k) || !table::areaByAlias("KTO")) return false;
  table::WorkArea& kto = satz::areaOf("KTO", "KASSE");
  // The account number read back is compared too, so a seek that lands on a neighbouring account
  // does not count. KTO stays on the record, and the callers read KST_JN, KST, STEUERART and
  // STEUER from there.
  return gefunden(QXSEEK("KTO", 1, Value(pad(k, 7)))) && pad(feld(kto, "KONTONR"), 7) == pad(k, 7);
}

// The code record "ST"/"KB"/"TT" + key; the INFO area stands on it.
bool code(const std::string& art, const std::string& key, bool anfang = false) {
  // With anfang the stored key need only begin with the given one: "B" finds "BAR". Without it
  // both must agree over the length of the key: "MI" padded to 10 finds "MI" but not "MIETE".
  table::WorkArea& info = satz::areaOf("INFO", "KASSE");
  const Value r = QXSEEK("INFO", 1, Value(art + key));
  if (!gefunden(r) || feld(info, "ART") != art) return false;
  const std::string k1 = feld(info, "KEY1");
  return anfang ? k1.rfind(key, 0) == 0 : pad(k1, key.size()) == key;
}

// Shows the message itself, so a caller only has to return.
bool gesperrt() {
  if (textVar("cSperre") != "J") return false;
  maske("FI PER GESPERRT");
  return true;
}

}  // namespace

// After-input of the booking kind. F7 fills the field from the list first, then the chosen and the
// typed kind go through the same check. An unknown kind gives 1; an empty field is accepted.
int KASSE_BuchArt() {
  table::WorkArea& info = satz::areaOf("INFO", "KASSE_BUCHART");
  const bool f7 = lkey() == kF7;
  if (f7) {
    satz::KeepArea keep;
    QXSEEK("INFO", 1, Value("KB"));
    table::selectArea(info.number());
    rufe("QXSUCHE", {Value("FI KASSE BA"), Value("INFO")});
    // After Esc, or when the list ends outside the KB records, the entry stays as it was.
    if (lkey() != kEsc && !info.eof() && feld(info, "ART") == "KB")
      lang::setVariable("cEMBuchArt", Value(feld(info, "KEY1").substr(0, 3)));
  }
  const std::string art = textutil::rtrim(textVar("cEMBuchArt"));
  if (!art.empty()) {
    // The beginning of a kind is enough here, and the field keeps what was typed. A successful
    // call leaves INFO on the record whose TEXT1 and TEXT2 are read below.
    if (!code("KB", art, true)) return 1;
    // Text and counter account are preset only when the kind differs from the one remembered in
    // cVBuchArt. Passing through the field again therefore does not overwrite what the user has
    // changed in them since.
    if (textVar("cEMBuchArt") != textVar("cVBuchArt")) {
      lang::setVariable("cBuchText", Value(pad(feld(info, "TEXT1"), 30)));
      lang::setVariable("cEMGKontoNr", Value(pad(feld(info, "TEXT2"), 7)));
    }
  }
  for (const char* r : {"EMASK-BUCHTEXT", "EMASK-GKONTO", "EMASK-GKONTONRINFO"}) auffrischen(r);
  setzen("cVBuchArt", Value(textVar("cEMBuchArt")));
  if (f7) naechstesFeld();
  return 3;
}

// Key handler of the list of cash booking kinds. It gives 6 after adding or editing, 1 after a
// deletion and 0 when nothing was done.
int KASSE_BAWahl(int nKey) {
  table::WorkArea& info = satz::areaOf("INFO", "KASSE_BAWAHL");
  table::selectArea(info.number());
  if (nKey == 28) {
    if (!satzadd()) return 0;
    // Set before the mask opens, because code() and the selection list find a booking kind only
    // under ART "KB". Esc in the mask deletes the new record again.
    info.put("ART", Value("KB"));
    rufe("QXEMASK", {Value("FI KASSE BA"), Value("/Q=27 /Q=-9 ")});
    if (lkey() == kEsc) delsatz();
    info.unlock();
    info.commit();
    return 6;
  }
  if (nKey == -1) {
    if (info.eof()) return 0;
    // The lock is held while the mask is open, so the record cannot be edited elsewhere in the
    // meantime.
    if (!satzlock()) return 0;
    rufe("QXEMASK", {Value("FI KASSE BA"), Value("/Q=27 /Q=-9 ")});
    info.unlock();
    info.commit();
    return 6;
  }
  if (nKey == -4) {
    // The question comes before the lock, so no record is locked while the user is deciding.
    if (info.eof() || maske("LOESCHEN") != "JA") return 0;
    if (!satzlock()) return 0;
    delsatz();
    info.unlock();
    info.commit();
    return 1;
  }
  return 0;
}

// Offers the remembered text when the field is empty. The result is then 101 plus the length
// without trailing blanks: "Miete" gives 106, an empty remembered text 101. A field that is
// already filled gives 0 and stays unchanged.
int KASSE_VR_BTEXT() {
  if (lkey() == kEnter) lang::setVariable("n_lkey", Value(0LL));
  if (!leer(textVar("cBuchText"))) return 0;
  const std::string t = pad(textVar("cVBuchText"), 30);
  lang::setVariable("cBuchText", Value(t));
  return 101 + static_cast<int>(textutil::rtrim(t).size());
}

// F7 picks a text from the "TT" codes; Enter replaces a short code by its text. The result is 0 on
// every path, so free text is accepted as well.
int KASSE_NR_BTEXT() {
  table::WorkArea& info = satz::areaOf("INFO", "KASSE_NR_BTEXT");
  if (lkey() == kF7) {
    satz::KeepArea keep;
    QXSEEK("INFO", 1, Value("TT"));
    table::selectArea(info.number());
    rufe("QXSUCHE", {Value("FI BUCH TEXT"), Value("INFO")});
    if (lkey() != kEsc && !info.eof() && feld(info, "ART") == "TT") {
      lang::setVariable("n_lkey", Value(0LL));
      lang::setVariable("cBuchText", Value(pad(feld(info, "TEXT1"), 30)));
      naechstesFeld();
    }
    return 0;
  }
  const std::string t = textVar("cBuchText");
  const std::string kurz = textutil::trim(t);
  // Only an entry of at most 10 characters can be a short code, and it is padded to 10 so that the
  // whole key must match. "MI" becomes the TEXT1 of its code; an entry without a code stays as
  // typed.
  if (lkey() == kEnter && !kurz.empty() && textutil::rtrim(t).size() <= 10 && code("TT", pad(t, 10)))
    lang::setVariable("cBuchText", Value(pad(feld(info, "TEXT1"), 30)));
  return 0;
}

// Same scheme as KASSE_VR_BTEXT, but it tests and fills GKONTONR in the current KASBU record, not
// the variable cEMGKontoNr. A remembered "4400" gives 105.
int KASSE_VR_GKONTO() {
  if (lkey() == kEnter) lang::setVariable("n_lkey", Value(0LL));
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_VR_GKONTO");
  if (!leer(feld(kas, "GKONTONR"))) return 0;
  const std::string v = textVar("cVGKontonr");
  text(kas, "GKONTONR", v);
  return 101 + static_cast<int>(textutil::rtrim(v).size());
}

int KASSE_NR_GKONTONR() {
  const bool f7 = lkey() == kF7;
  if (f7) rufe("KTO_GET", {Value("S"), Value("cEMGKontoNr"), Value(1LL), Value(0LL)});
  const std::string k = textVar("cEMGKontoNr");
  if (!leer(k)) {
    // Order 2 is sought with "S" in front of the seven-place account, whereas gegenkonto() uses
    // order 1 with the bare number.
    const Value r = rufe("qxseekpruef", {Value("KTO"), Value(2LL), Value("S" + pad(k, 7))});
    // Stricter than gefunden(): when qxseekpruef is not registered, rufe gives an empty Value, and
    // the account is rejected because it was not checked.
    if (!r.isText() || r.text() == kEofMarker) return 1;
  }
  // Tax key, cost centre and cost unit all depend on the counter account, so they are refreshed
  // together with its display.
  for (const char* r : {"EMASK-GKONTONRINFO", "EMASK-STEUER", "EMASK-KST", "EMASK-KTRAEGER"}) auffrischen(r);
  if (f7) naechstesFeld();
  return 3;
}

// Open only for an account with KST_JN "J". The account's own cost centre is a preset for an empty
// field and does not replace an entry. In the other case the field is cleared, so no cost centre
// of a previous account is left behind.
int KASSE_Beding_KST() {
  if (gegenkonto() && feld(satz::areaOf("KTO", "KASSE"), "KST_JN") == "J") {
    if (leer(textVar("cEMKST"))) lang::setVariable("cEMKST", Value(feld(satz::areaOf("KTO", "KASSE"), "KST")));
    return 0;
  }
  lang::setVariable("cEMKST", Value(std::string()));
  return 3;
}

int KASSE_NR_KST() {
  if (lkey() == kF7) {
    rufe("KST_GET", {Value("cEMKST"), Value(textVar("cEMGKontoNr"))});
    naechstesFeld();
  }
  // An empty cost centre is rejected only when the counter account demands one.
  if (gegenkonto() && feld(satz::areaOf("KTO", "KASSE"), "KST_JN") == "J" && leer(textVar("cEMKST"))) return 1;
  auffrischen("KSTINFO");
  return 0;
}

int KASSE_NR_KST2() {
  rufe("KST_GET", {Value("cEMKST2"), Value(textVar("cEMGKontoNr"))});
  naechstesFeld();
  auffrischen("KST2INFO");
  return 0;
}

// The cost unit hangs on the same account flag KST_JN as the cost centre and is likewise cleared
// when locked.
int KASSE_Beding_KTRAEGER() {
  if (gegenkonto() && feld(satz::areaOf("KTO", "KASSE"), "KST_JN") == "J") return 0;
  lang::setVariable("cEMKTraeger", Value(std::string()));
  return 3;
}

int KASSE_NR_KTRAEGER() {
  if (lkey() == kF7) {
    rufe("KR_GET", {Value("cEMKTraeger")});
    naechstesFeld();
  }
  auffrischen("KTRAEGERINFO");
  return 0;
}

int KASSE_Beding_Steuer() {
  if (leer(textVar("cEMGKontoNr"))) {
    lang::setVariable("cEMStSchl", Value(std::string(3, ' ')));
    setzen("cVGegenKTO", Value(textVar("cEMGKontoNr")));
    return 3;
  }
  // An account without a tax kind takes no tax key. As the key is blanked here, returning to a
  // taxable account presets it again.
  if (!gegenkonto() || leer(feld(satz::areaOf("KTO", "KASSE"), "STEUERART"))) {
    lang::setVariable("cEMStSchl", Value(std::string(3, ' ')));
    return 3;
  }
  // cVGegenKTO is the account for which the key was last preset. A key changed by the user stays
  // while the account is the same; another account or an empty key brings the account's own
  // STEUER.
  if (leer(textVar("cEMStSchl")) || textVar("cEMGKontoNr") != textVar("cVGegenKTO")) {
    lang::setVariable("cEMStSchl", Value(pad(feld(satz::areaOf("KTO", "KASSE"), "STEUER"), 3)));
    setzen("cVGegenKTO", Value(textVar("cEMGKontoNr")));
  }
  return 0;
}

int KASSE_NR_Steuer() {
  const std::string s = textVar("cEMStSchl");
  if (leer(s)) return 0;
  // Without a known account or tax kind art is empty, and then any key that is filled in is
  // rejected.
  const std::string art = gegenkonto() ? feld(satz::areaOf("KTO", "KASSE"), "STEUERART") : std::string();
  // the key of the account's kind: a code may be defined for several kinds
  return !art.empty() && steuerSuchen(s, art) ? 0 : 1;
}

int Kasse_F7_Steuer() {
  const std::string art = gegenkonto() ? feld(satz::areaOf("KTO", "KASSE"), "STEUERART") : std::string();
  rufe("ST_GET", {Value("cEMStSchl"), Value(art)});
  naechstesFeld();
  return 0;
}

int KASSE_EINNAHME() {
  if (gesperrt()) return 0;
  // Flips the sign: "-" becomes "+", anything else becomes "-".
  setzen("cVZ", Value(std::string(textVar("cVZ") == "-" ? "+" : "-")));
  auffrischen("EMASK-EINAUS");
  return 0;
}

// Works out the net amount from the gross entry, lets the user change it in a mask and calculates
// the gross amount back.
int KASSE_Netto() {
  if (gesperrt()) return 0;
  const std::string schl = pad(textVar("cEMStSchl"), 3);
  // the key of the code under the counter account's tax kind
  const std::string art = gegenkonto() ? feld(satz::areaOf("KTO", "KASSE"), "STEUERART") : std::string();
  const double brutto = varZahl("nEMBetrag");
  const double netto = brutto - ErmSteuer(schl, brutto, art);
  // nNetto exists only for this mask and ends with the scope.
  lang::PrivateScope scope;
  lang::declarePrivate("nNetto", Value(chck(netto)));
  rufe("QXEMASK", {Value("FI KASSE NETTO"), Value("/Q=27 /Q=-9 ")});
  const double neu = varZahl("nNetto");
  // An unchanged net amount leaves the gross amount alone, so calculating back cannot shift it by
  // a rounding difference.
  if (chck(neu) != chck(netto)) {
    double satz = 0;
    // The rate is the number in TEXT1 of the tax code. With 19 a new net of 200.00 gives 200.00 +
    // 38.00 = 238.00. Without a key or a matching code the rate stays 0 and gross equals net.
    if (!leer(schl) && steuerSuchenFuer(schl, art)) satz = std::atof(textutil::trim(feld(satz::areaOf("INFO", "KASSE"), "TEXT1")).c_str());
    lang::setVariable("nEMBetrag", Value(chck(neu + chck(neu * 0.01 * satz))));
  }
  auffrischen("EMASK-BETRAG");
  return 0;
}

// The rule is a number n of months allowed on either side of the period. Period 202401 with n = 1
// accepts 20231201 up to and including 20240229.
bool Kasse_CHECK_BelDatum() {
  const std::string periode = textVar("cPeriode");
  const std::string regel = textutil::trim(textVar("cBuchDatumCheck"));
  // Period 13 is not a calendar month, so it has no date range to check against.
  if (periode.size() < 6 || periode.substr(4, 2) == "13") return true;
  const bool zahlRegel = !regel.empty() && regel.find_first_not_of("0123456789") == std::string::npos;
  if (!zahlRegel) return true;
  const int n = std::atoi(regel.c_str());
  const int jahr = std::atoi(periode.substr(0, 4).c_str()), monat = std::atoi(periode.substr(4, 2).c_str());
  // First day of the month that lies m months from the period, as YYYYMMDD. For 202401 and m = -1,
  // mm is -1, the year drops to 2023 and the month becomes 12. Negative values need their own
  // branch because integer division rounds towards zero.
  auto tag = [&](int m) {
    int j = jahr, mm = monat - 1 + m;
    j += mm >= 0 ? mm / 12 : -((11 - mm) / 12);
    mm = ((mm % 12) + 12) % 12;
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02d01", j, mm + 1);
    return std::string(b);
  };
  const std::string d = textVar("cEMDatum");
  // Dates in YYYYMMDD form compare correctly as text. The upper bound is the first day after the
  // last allowed month, so month lengths do not matter. An empty date lies below the lower bound
  // and fails.
  return !(d < tag(-n) || d >= tag(n + 1));
}

}  // namespace qx::fibu::kasse

using qx::lang::Value;
namespace ke = qx::fibu::kasse;

QX_FUNCTION(KASSE_BuchArt) { return Value(ke::KASSE_BuchArt()); }
// Without a usable key argument the handler gets 0, which only selects INFO and gives 0.
QX_FUNCTION(KASSE_BAWahl) { return Value(ke::KASSE_BAWahl(static_cast<int>(qx::lang::args::intOr(args[0], 0)))); }
QX_FUNCTION(KASSE_VR_BTEXT) { return Value(ke::KASSE_VR_BTEXT()); }
QX_FUNCTION(KASSE_NR_BTEXT) { return Value(ke::KASSE_NR_BTEXT()); }
QX_FUNCTION(KASSE_VR_GKONTO) { return Value(ke::KASSE_VR_GKONTO()); }
QX_FUNCTION(KASSE_NR_GKONTONR) { return Value(ke::KASSE_NR_GKONTONR()); }
QX_FUNCTION(KASSE_Beding_KST) { return Value(ke::KASSE_Beding_KST()); }
QX_FUNCTION(KASSE_NR_KST) { return Value(ke::KASSE_NR_KST()); }
QX_FUNCTION(KASSE_NR_KST2) { return Value(ke::KASSE_NR_KST2()); }
QX_FUNCTION(KASSE_Beding_KTRAEGER) { return Value(ke::KASSE_Beding_KTRAEGER()); }
QX_FUNCTION(KASSE_NR_KTRAEGER) { return Value(ke::KASSE_NR_KTRAEGER()); }
QX_FUNCTION(KASSE_Beding_Steuer) { return Value(ke::KASSE_Beding_Steuer()); }
QX_FUNCTION(KASSE_NR_Steuer) { return Value(ke::KASSE_NR_Steuer()); }
QX_FUNCTION(Kasse_F7_Steuer) { return Value(ke::Kasse_F7_Steuer()); }
QX_FUNCTION(KASSE_EINNAHME) { return Value(ke::KASSE_EINNAHME()); }
QX_FUNCTION(KASSE_Netto) { return Value(ke::KASSE_Netto()); }
// Gives a logical value, unlike the field callbacks with their 0, 1 and 3.
QX_FUNCTION(Kasse_CHECK_BelDatum) { return Value(ke::Kasse_CHECK_BelDatum()); }
