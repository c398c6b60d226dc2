// The statement window: the choice of a bank account (BVSYS) and period,
// the end balance of the account in the period, the running balances of its
// lines, and the typed entries with their deletion.
//
// A typed entry is one head line (the amount) and up to eight continuation
// lines (amount 0), numbered on after the day's last line.  A number beyond
// 999 or a value wider than its field is refused with the data-width error
// before any line is written.  The balance of a line is the start balance
// (the previous period's end balance or the reversed opening balance of the
// period totals) plus the amounts of the account's head lines up to it.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {
// A result of 0 is what deutscheIban takes as success; with other results it ignores what was put
// into iban.
int GetIbanNr(std::string_view land, std::string_view blz, std::string_view konto, std::string& iban);

namespace bank {

// For tables the caller can't do without: the error is raised here, so callers use the reference
// untested. Where a closed table is acceptable, the code asks areaByAlias itself and tests for
// null.
table::WorkArea& offen(std::string_view alias) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", std::string(alias), {});
  return *a;
}

// Empty when BVSYS is closed or stands at its end. Callers pad the number to 7 characters before
// they build a key from it.
std::string sysKonto() {
  table::WorkArea* sys = table::areaByAlias("BVSYS");
  return sys && !sys->eof() ? feld(*sys, "KONTONR") : std::string();
}

// Compares the fixed-width key of period (6) and account (7), such as "202403" + "1200   ", so 120
// does not match 1200.
bool aufKonto(table::WorkArea& b, const std::string& konto) {
  return !b.eof() && feld(b, "PERIODE") + feld(b, "KONTONR") == pad(varText("cPeriode"), 6) + pad(konto, 7);
}

// An unregistered function yields an empty Value instead of an error. Callers must cope with that:
// ja reads it as no, kontoFrei as not barred.
Value rufe(std::string_view name, std::initializer_list<Value> args) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}

void formular(const std::string& datei) {
  // A missing mask the runner reports itself; the window then ends as if
  // the clerk had left it.
  const bool da = Qxfile(datei);
  forms::QXPROJEKT(Value(datei));
  if (!da) lang::setVariable("n_lkey", Value(27));
}

// Leading blanks are skipped and a capital J is required; an answer that isn't text counts as no.
bool ja(const Value& antwort) { return antwort.isText() && textutil::ltrim(antwort.text()).rfind('J', 0) == 0; }

void zuBreit(std::string_view feldName, const Value& wert) {
  lang::raiseError(lang::kGenDataWidth, "Data width error", std::string(feldName), {wert});
}

// Trailing blanks don't count towards the width, and a field the table lacks passes. A text of 28
// x is refused for TEXT, where it would otherwise be cut.
void passtText(table::WorkArea& a, std::string_view f, const std::string& s) {
  if (a.fieldPos(f) && static_cast<int>(textutil::rtrim(s).size()) > satz::fieldLen(a, f)) zuBreit(f, Value(s));
}

// Measures the number as it would stand in the field, with the field's own decimals; sign and
// point take up places too. With two decimals -7.5 becomes "-7.50" and needs 5.
void passtZahl(table::WorkArea& a, std::string_view f, double v) {
  const int pos = a.fieldPos(f);
  if (!pos) return;
  const table::Field& fd = a.fields()[static_cast<std::size_t>(pos - 1)];
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", fd.dec, v);
  if (static_cast<int>(std::string(b).size()) > fd.len) zuBreit(f, Value(v));
}

// Right alignment makes text order equal number order: "  9" sorts before " 10".
std::string lfdText(int n) { return textutil::rightAligned(n, 3); }

// Refuses a path that begins with a double slash or backslash, or has a part that is exactly ".."
// once trimmed. "A\..\B" fails, while "A..B" passes because the dots are not a part of their own.
bool ohneAusweg(std::string_view d) {
  const std::string t = textutil::trim(d);
  if (t.rfind("\\\\", 0) == 0 || t.rfind("//", 0) == 0) return false;
  std::string teil;
  // The added backslash ends the last part, so a trailing ".." is tested inside the loop as well.
  for (char c : t + "\\") {
    if (c == '\\' || c == '/') {
      if (textutil::trim(teil) == "..") return false;
      teil.clear();
    } else {
      teil += c;
    }
  }
  return true;
}

// A logical false bars the account; an answer of another type does not.
bool kontoFrei(const std::string& konto) {
  const Value r = rufe("askonto_ok", {Value("KTO"), Value(1), Value(konto)});
  return !r.isLogical() || r.logical();
}

// On success BANK stands on the record found, which is how the caller gets at the bank's details.
// The key is tried first, the IBAN computed from it last.
bool bankSuchen(const std::string& blz, const std::string& konto) {
  table::WorkArea& bank = offen("BANK");
  // Bank code and account are brought to exactly 8 and 10 characters, giving the 18-character form
  // that order 2 is searched with and the scan below compares.
  const std::string schl = pad(textutil::rtrim(blz), 8).substr(0, 8) + pad(textutil::rtrim(konto), 10).substr(0, 10);
  if (bank.orderCount() >= 2) {
    // QXSEEK reports a miss as the text "EOF()", not as a logical value.
    if (QXSEEK("BANK", 2, Value(schl)).text() != "EOF()") return true;
  } else {
    // With fewer than two orders the table is read through, comparing the same padded key and
    // passing over deleted records.
    for (bank.goTop(); !bank.eof(); bank.skip(1))
      if (!bank.deleted() && pad(feld(bank, "BLZ"), 8).substr(0, 8) + pad(feld(bank, "BANKKONTO"), 10).substr(0, 10) == schl)
        return true;
  }
  // bank details kept by their IBAN alone
  const std::string iban = deutscheIban(blz, konto);
  return !iban.empty() && ibanSuchen(iban);
}

// Brings IBANs to one form for comparison: "de12 34" becomes "DE1234". Other separators stay in
// and make istIban fail.
std::string ibanText(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ') t += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return t;
}

// Tests the form alone: 15 to 34 characters, two letters, two digits, then letters or digits. The
// check digits are not recalculated, so a mistyped digit still passes.
bool istIban(std::string_view s) {
  const std::string t = ibanText(s);
  if (t.size() < 15 || t.size() > 34 || !std::isalpha(static_cast<unsigned char>(t[0])) ||
      !std::isalpha(static_cast<unsigned char>(t[1])) || !std::isdigit(static_cast<unsigned char>(t[2])) ||
      !std::isdigit(static_cast<unsigned char>(t[3])))
    return false;
  for (char c : t)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// A German IBAN has 22 characters: "DE", two check digits, 8 of bank code from offset 4, 10 of
// account from offset 12. The account keeps its leading zeros, and on false both outputs are left
// untouched.
bool deutscheIbanTeile(std::string_view s, std::string& blz, std::string& konto) {
  const std::string t = ibanText(s);
  if (t.size() != 22 || t.compare(0, 2, "DE") != 0) return false;
  for (std::size_t i = 2; i < t.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  blz = t.substr(4, 8);
  konto = t.substr(12);
  return true;
}

// Needs a bank code of exactly 8 digits and an account of 1 to 10 digits; anything else gives an
// empty string, which bankSuchen takes as "no IBAN to search".
std::string deutscheIban(const std::string& blz, const std::string& konto) {
  const std::string b = textutil::trim(blz), k = textutil::trim(konto);
  if (b.size() != 8 || k.empty() || k.size() > 10) return {};
  for (char c : b + k)
    if (!std::isdigit(static_cast<unsigned char>(c))) return {};
  std::string iban;
  return GetIbanNr("DE", b, k, iban) == 0 ? iban : std::string();
}

// Goes by record number, so it depends on no index. An empty art accepts records of every kind; a
// hit leaves BANK on its record.
bool ibanSuchen(const std::string& ibanArg, std::string_view art) {
  table::WorkArea& bank = offen("BANK");
  const std::string iban = ibanText(ibanArg);
  if (iban.empty() || bank.fieldPos("IBAN") <= 0) return false;
  for (std::uint32_t n = 1; n <= bank.lastRec(); ++n) {
    bank.goTo(n);
    if (bank.deleted() || (!art.empty() && feld(bank, "ART") != art)) continue;
    if (ibanGleich(feld(bank, "IBAN"), iban)) return true;
  }
  // One past the last record is the end of file, so after a failed scan BANK doesn't stay on a
  // record that didn't match.
  bank.goTo(bank.lastRec() + 1);
  return false;
}

// Both sides are normalised first. An empty stored IBAN matches nothing, not even an empty one
// that was read.
bool ibanGleich(std::string_view gespeichert, std::string_view gelesen) {
  const std::string a = ibanText(gespeichert), b = ibanText(gelesen);
  // whole: IBANs of one bank differ in their last characters
  return !a.empty() && a == b;
}

}  // namespace bank

using namespace bank;

namespace {

// Created on first use and kept in aBankDBF, the list handed to ifopendbf and ifclosedbf for the
// window's tables.
Value bankListe() {
  Value l;
  if (lang::tryGetVariable("aBankDBF", l) && l.isArray()) return l;
  l = Value::newArray();
  lang::setVariable("aBankDBF", l);
  return l;
}

// The period directory of the register record "P0" + period ("" when none).
std::string periodenVerzeichnis(const std::string& periode) {
  table::WorkArea& info = satz::areaOf("INFO", "BV_Start");
  QXSEEK("INFO", 1, Value("P0" + periode));
  return info.eof() ? std::string() : textutil::trim(feld(info, "TEXT1"));
}

// QXBVK closed and opened again in cDirPeriode (not opened when the period
// has none).
void bvkNeu() {
  const Value liste = bankListe();
  // The old table must give up the alias BVK before the new one is opened, because the other
  // functions find the table by that alias. If the period has no file the alias stays unused, and
  // areaByAlias then returns null.
  ifclosedbf(liste, "BVK");
  closedbf("BVK");
  if (Qxfile(varText("cDirPeriode") + "QXBVK.DBF")) {
    table::KeepArea keep;
    ifopendbf(liste, "QXBVK", "BVK");
  }
}

// Refreshes the two variables from the stored balances. Call it after the account has changed or
// BV_SALDONeu has run; without BVK they become 0 and empty.
void endSaldoSetzen() {
  double saldo = 0;
  std::string tag;
  BV_ENDSaldo(saldo, tag);
  lang::setVariable("nBankSaldo", geldWert(saldo));
  lang::setVariable("cBankTag", Value(tag));
}

// "7" becomes "07", the form the TAG part of the key needs; a blank day becomes "00".
std::string tagZweistellig(const std::string& tag) {
  char b[8];
  std::snprintf(b, sizeof b, "%02ld", std::strtol(textutil::trim(tag).c_str(), nullptr, 10) % 100);
  return b;
}

// BV_DefEintrag's entry: the values it will write, all checked first.
void eintragSpeichern() {
  table::WorkArea& b = offen("BVK");
  const std::string konto = pad(sysKonto(), 7), periode = varText("cPeriode");
  const std::string tag = tagZweistellig(varText("cTag"));
  lang::setVariable("cTag", Value(tag));
  table::KeepArea keep;
  // satzadd is given no area and works on the selected one, so BVK has to be selected before the
  // lines are added.
  table::selectArea(b.number());
  if (b.order() != 1) b.setOrder(1);
  // Period, account and day make a 15-character key, for example "202403" + "1200   " + "07".
  const std::string tagSchl = pad(periode, 6) + konto + tag;
  int n = 1;
  for (b.seek(Value(tagSchl)); !b.eof() && feld(b, "PERIODE") + feld(b, "KONTONR") + feld(b, "TAG") == tagSchl;
       b.skip(1))
    n = static_cast<int>(std::strtol(feld(b, "LFDNR").c_str(), nullptr, 10)) + 1;

  std::vector<std::string> texte;
  const Value aText = varWert("aText");
  if (aText.isArray())
    for (const Value& t : aText.arr().items) texte.push_back(t.isText() ? t.text() : std::string());
  // Guarantees a texte[0] for the head line even when aText is missing or empty.
  texte.resize(std::max<std::size_t>(texte.size(), 1));
  std::vector<std::string> folge;
  for (std::size_t i = 1; i < texte.size() && i < 9; ++i)
    if (!leer(texte[i])) folge.push_back(texte[i]);
  const std::string valuta = varText("cValuta");
  const auto teil = [&](std::size_t von, std::size_t n2) { return valuta.size() > von ? valuta.substr(von, n2) : std::string(n2, ' '); };
  // Turns "20240307" into "07.03.24"; an empty value date gives blanks around the two points.
  const std::string valutaText = pad(teil(6, 2), 2) + "." + pad(teil(4, 2), 2) + "." + pad(teil(2, 2), 2);
  const std::string auszug = textutil::replaceAll(varText("cAuszug"), "/", "");
  const double umsatz = chck(varZahl("nUmsatz"));
  // The head takes n and the last continuation n + folge.size(). A head at 998 with one
  // continuation just fits; at 999 it is refused.
  if (n + static_cast<int>(folge.size()) > 999) zuBreit("LFDNR", Value(static_cast<double>(n + folge.size())));
  // These checks must stay ahead of the first satzadd, or a refusal would leave half an entry in
  // the table.
  for (const std::string& t : texte) passtText(b, "TEXT", t);
  passtText(b, "PNNR", varText("cPNNR"));
  passtText(b, "AUSZUGNR", auszug);
  passtText(b, "GKONTONR", varText("cGKonto"));
  passtZahl(b, "UMSATZ", umsatz);

  const std::string sb = varText("cp_sbnr");
  const auto kopf = [&](int lfd) {
    text(b, "PERIODE", periode);
    text(b, "KONTONR", konto);
    text(b, "TAG", tag);
    text(b, "LFDNR", lfdText(lfd));
  };
  satzadd();
  kopf(n);
  text(b, "TEXT", texte[0]);
  text(b, "PNNR", varText("cPNNR"));
  text(b, "VALUTA", valutaText);
  geld(b, "UMSATZ", umsatz);
  text(b, "GKONTONR", varText("cGKonto"));
  text(b, "AUSZUGNR", auszug);
  // The clerk's number is the exception to the refusals: the field may be absent, and a longer
  // value is cut to fit.
  if (b.fieldPos("SACHBE")) text(b, "SACHBE", sb.substr(0, std::min<std::size_t>(sb.size(), satz::fieldLen(b, "SACHBE"))));
  // The record number is kept across updFibu so that the unlock meets the new line wherever that
  // call leaves the area.
  const std::uint32_t kopfNr = b.recno();
  updFibu("KTOAUSZ", "N");
  b.goTo(kopfNr);
  b.unlock();
  for (const std::string& t : folge) {
    satzadd();
    // Continuation lines get the same key fields but no amount. That zero amount is what marks
    // them for eintragLoeschen and BV_SALDONeu.
    kopf(++n);
    text(b, "TEXT", t);
    const std::uint32_t nr = b.recno();
    updFibu("KTOAUSZ", "N");
    b.goTo(nr);
    b.unlock();
  }
}

// BV_Def(-4): the entry the window stands on, with its continuation lines.
void eintragLoeschen() {
  table::WorkArea& b = offen("BVK");
  table::selectArea(b.number());
  double n = 0;
  BV_Skip(0, {}, n);
  if (b.eof() || b.bof()) return;
  // Record numbers are gathered before anything is deleted: the head, then the lines after it up
  // to the next one with an amount.
  std::vector<std::uint32_t> saetze{b.recno()};
  for (b.skip(1); !b.eof() && zahl(b, "UMSATZ") == 0; b.skip(1)) saetze.push_back(b.recno());
  BV_Skip(0, {}, n);
  // The place to stand on afterwards is fixed before the deletion; 0 stands for the end of file.
  const std::uint32_t danach = b.eof() ? 0 : b.recno();
  for (std::uint32_t s : saetze) {
    // A record that can't be reached or locked is passed over and the loop goes on with the next.
    if (QXGOTO("BVK", s, Value("")).text() == "EOF()") continue;
    table::selectArea(b.number());
    if (!satzlock()) continue;
    delsatz();
    b.unlock();
  }
  b.goTo(danach);
}

}  // namespace

// Reads the stored SALDO and adds nothing up, so BV_SALDONeu must have run since the last change
// of amounts. It moves BVK; a caller that needs its position has to save it.
double BV_ENDSaldo(double& saldo, std::string& tag, const std::string& kontoArg) {
  const std::string konto = kontoArg.empty() ? sysKonto() : kontoArg;
  table::WorkArea* b = table::areaByAlias("BVK");
  saldo = 0;
  tag.clear();
  if (!b) return 0;
  QXSEEKB("BVK", 1, pad(varText("cPeriode"), 6) + pad(konto, 7));
  double n = 0;
  BV_Skip(0, konto, n);
  if (!b->eof() && !b->bof()) {
    if (feld(*b, "KONTONR") == pad(konto, 7)) saldo = zahl(*b, "SALDO");
    tag = feld(*b, "TAG");
  }
  return saldo;
}

// 0 lets the clerk choose a period, 999 reloads the current one, other values step through the
// register by that many records.
void BV_Periode(int nSkip) {
  table::WorkArea& info = satz::areaOf("INFO", "BV_Periode");
  table::KeepArea keep;
  if (nSkip == 0) {
    QXSEEK("INFO", 1, Value("P0"), Value(""), 1);
    table::selectArea(info.number());
    rufe("QXSUCHE", {Value("FI BUCH PER"), Value("INFO")});
    if (lkey() != 27 && !info.eof() && feld(info, "ART") == "P0")
      lang::setVariable("cPeriode", Value(feld(info, "KEY1").substr(0, 6)));
  }
  table::selectArea(info.number());
  if (info.order() != 1) info.setOrder(1);
  info.seek(Value("P0" + varText("cPeriode")));
  if (nSkip != 999 && !info.eof()) info.skip(nSkip);
  // At either end of the register the step is dropped before the variables are set, so a step
  // beyond the last period keeps both the period and the open BVK.
  if (info.eof() || info.bof() || feld(info, "ART") != "P0") return;
  // Both variables must be set before bvkNeu, which takes the directory from cDirPeriode.
  lang::setVariable("cPeriode", Value(feld(info, "KEY1").substr(0, 6)));
  lang::setVariable("cDirPeriode", Value(textutil::trim(feld(info, "TEXT1"))));
  bvkNeu();
}

void BV_SALDONeu(const std::string& kontoArg) {
  const std::string konto = pad(kontoArg.empty() ? sysKonto() : kontoArg, 7);
  const std::string periode = varText("cPeriode");
  double eroeffnung = 0;
  if (table::WorkArea* sum = table::areaByAlias("KTOSUM")) {
    // The ledger's sign is the reverse of the bank's: an E_SALDO of -25000.00 opens the statement
    // with 25000.00.
    if (QXSEEK("KTOSUM", 1, Value(pad(periode, 6) + konto)).text() != "EOF()")
      eroeffnung = -chck(zahl(*sum, "E_SALDO"));
  }
  table::WorkArea* b0 = table::areaByAlias("BVK");
  if (!b0) return;
  const std::uint32_t stand = b0->eof() ? 0 : b0->recno();
  double start = eroeffnung;
  // The previous period is consulted when there is no opening balance or when BANK-SALDO=on puts
  // its end balance first.
  if (start == 0 || varText("CP_PARA").find("BANK-SALDO=on") != std::string::npos) {
    // the end balance of the previous period's lines, when there is one
    const std::string dirVorher = varText("cDirPeriode");
    table::WorkArea* infoA = table::areaByAlias("INFO");
    bool vorher = false;
    if (infoA) {
      // Looks for a preceding P0 record without changing the period; the block ends the area's
      // protection before BV_Periode runs.
      table::KeepArea keepInfo;
      table::WorkArea& info = *infoA;
      table::selectArea(info.number());
      if (info.order() != 1) info.setOrder(1);
      info.seek(Value("P0" + periode));
    if (!info.eof()) {
      info.skip(-1);
      vorher = !info.bof() && feld(info, "ART") == "P0";
    }
    }
    start = 0;
    if (vorher) {
      // This really switches period: cPeriode, cDirPeriode and the open BVK all change. The
      // account is passed on explicitly, and the period must be put back before any balance is
      // written.
      BV_Periode(-1);
      double s = 0;
      std::string t;
      BV_ENDSaldo(s, t, konto);
      lang::setVariable("nBankSaldo", geldWert(s));
      lang::setVariable("cBankTag", Value(t));
      start = s;
      lang::setVariable("cPeriode", Value(periode));
      lang::setVariable("cDirPeriode", Value(dirVorher));
      // Reopens the current period's table after both variables are restored. The area found
      // earlier has been closed by then, hence the fresh lookup of BVK below.
      bvkNeu();
    }
    // A previous balance of zero, or no previous period, falls back to the opening balance.
    if (chck(start) == 0) start = eroeffnung;
  }
  table::WorkArea& b = offen("BVK");
  table::KeepArea keep;
  table::selectArea(b.number());
  if (b.order() != 1) b.setOrder(1);
  double lauf = chck(start);
  const std::string schl = pad(periode, 6) + konto;
  // From 25000.00, amounts of 500.00 and 40.00 give 25500.00 and 25540.00. Lines with amount 0 are
  // continuations and get no balance.
  for (b.seek(Value(schl)); !b.eof() && feld(b, "PERIODE") + feld(b, "KONTONR") == schl; b.skip(1)) {
    const double u = zahl(b, "UMSATZ");
    if (u == 0) continue;
    const double neu = chck(lauf + u);
    // Lines whose balance already agrees are neither locked nor written. The sum runs in lauf, not
    // over stored balances, so a line that can't be locked doesn't shift the later ones.
    if (chck(zahl(b, "SALDO")) != neu) {
      passtZahl(b, "SALDO", neu);
      if (satzlock()) {
        geld(b, "SALDO", neu);
        b.unlock();
      }
    }
    lauf = neu;
  }
  // Record numbers stay valid although the table may have been reopened in between; 0 leads back
  // to the end of file.
  b.goTo(stand);
}

}  // namespace qx::fibu

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
using namespace qx::fibu;
using namespace qx::fibu::bank;

Value BV_Start() {
  // The private variables declared below live as long as this scope, that is, until the window has
  // closed.
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cDirPeriode", Value(periodenVerzeichnis(varText("cPeriode"))));
  const Value liste = bankListe();
  qx::ifopendbf(liste, "QXBVALLE", "BVALLE");
  qx::ifopendbf(liste, "QXBVSYS", "BVSYS");
  if (!qx::table::areaByAlias("BVSYS")) return Value(0);
  qx::table::WorkArea& sys = offen("BVSYS");
  qx::table::selectArea(sys.number());
  const std::string gewaehlt = varText("cBankAktKontoNr");
  sys.goTop();
  // Begins with the account chosen last; if BVSYS no longer has it, with the first. Barred
  // accounts are then skipped from there on.
  if (!leer(gewaehlt)) {
    while (!sys.eof() && feld(sys, "KONTONR") != pad(gewaehlt, 7)) sys.skip(1);
    if (sys.eof()) sys.goTop();
  }
  while (!sys.eof() && !kontoFrei(feld(sys, "KONTONR"))) sys.skip(1);
  if (qx::Qxfile(varText("cDirPeriode") + "QXBVK.DBF")) {
    qx::table::KeepArea keep;
    qx::ifopendbf(liste, "QXBVK", "BVK");
  }
  qx::lang::declarePrivate("nBankSaldo", Value(0));
  qx::lang::declarePrivate("cBankTag", Value(""));
  // Needs both privates declared just above, since it sets their values.
  endSaldoSetzen();
  // cBVKEof tells the mask whether the account has lines in this period; a missing BVK counts as
  // none.
  const bool da = qx::table::areaByAlias("BVK") &&
                  qx::QXSEEK("BVK", 1, Value(pad(varText("cPeriode"), 6) + feld(sys, "KONTONR"))).text() != "EOF()";
  qx::lang::declarePrivate("cBVKEof", Value(da ? "" : "EOF()"));
  qx::table::selectArea(sys.number());
  formular("QxFib_BankKonto.MSK");
  // Runs after the form has ended, so the statement lines open once the window is gone.
  if (lkey() == -8) rufe("Buch_XT_KAUSZUGStart");
  // Clears the closing key so that the caller doesn't act on it again.
  qx::lang::setVariable("n_lkey", Value(0));
  return Value(0);
}

}  // namespace

QX_FUNCTION(BV_Start) { return BV_Start(); }

QX_FUNCTION(BV_BWAHL) {
  qx::table::WorkArea& sys = offen("BVSYS");
  qx::table::selectArea(sys.number());
  const std::uint32_t vorher = sys.recno();
  sys.goTo(1);
  rufe("QXSUCHE", {Value("FI BV BWAHL"), Value("BVSYS")});
  if (lkey() == 27) return Value(10);
  // A barred choice puts BVSYS back on the account it stood on before the list opened.
  if (!sys.eof() && !kontoFrei(feld(sys, "KONTONR"))) sys.goTo(vorher);
  qx::lang::setVariable("cBankAktKontoNr", Value(feld(sys, "KONTONR")));
  endSaldoSetzen();
  return Value(10);
}

QX_FUNCTION(BV_AKTBANK) { return Value(0); }

QX_FUNCTION(BV_Periode) {
  // Called without a number, it reloads the current period.
  BV_Periode(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 999);
  return Value(8);
}

QX_FUNCTION(BV_ENDSaldo) {
  double saldo = 0;
  std::string tag;
  BV_ENDSaldo(saldo, tag, textOr(args[2]));
  // Balance and day go back through the first two arguments, which the caller passes by reference;
  // the balance is also the result.
  args.ref(0) = geldWert(saldo);
  args.ref(1) = Value(tag);
  return geldWert(saldo);
}

QX_FUNCTION(BV_SayENDSaldo) {
  std::string konto = textOr(args[0]);
  qx::table::WorkArea& b = offen("BVK");
  const std::uint32_t stand = b.recno();
  if (konto.empty()) {
    Value v;
    int reg = 0;
    if (qx::lang::tryGetVariable("aMSKVariablen", v) && v.isArray() && !v.arr().items.empty() &&
        v.arr().items[0].isNumber())
      reg = static_cast<int>(v.arr().items[0].asInt());
    // Without an account the first element of aMSKVariablen gives the row, one higher than the
    // BVSYS record: 2 means record 1.
    const Value k = qx::QXGOTO("BVSYS", reg - 1, Value("bvsys->kontonr"));
    konto = k.isText() && k.text() != "EOF()" ? k.text() : std::string();
  }
  double saldo = 0;
  std::string tag;
  BV_ENDSaldo(saldo, tag, konto);
  // Period and day join to "20240328", shown as "28.03.2024"; the amount follows, right-aligned in
  // 14 places.
  const std::string datum = textOr(qx::lang::callFunction("datlang", {Value(varText("cPeriode").substr(0, 6) + tag.substr(0, std::min<std::size_t>(2, tag.size())))}));
  const std::string betrag = textOr(qx::lang::callFunction("DZ", {geldWert(saldo), Value(14), Value(2)}));
  // BV_ENDSaldo has moved BVK, so the old position is restored for the list that is being shown.
  b.goTo(stand);
  return Value(datum + betrag);
}

QX_FUNCTION(BV_SALDONeu) {
  BV_SALDONeu(textOr(args[0]));
  return Value(10);
}

QX_FUNCTION(BV_DefEintrag) {
  // Writes the lines without their balances; the caller runs BV_SALDONeu afterwards.
  eintragSpeichern();
  return Value();
}

QX_FUNCTION(BV_Def) {
  const int taste = intOr(args[0], 0);
  qx::lang::PrivateScope scope;
  // These privates are the entry's fields: the mask fills them and eintragSpeichern reads them by
  // name, so the names must match.
  qx::lang::declarePrivate("cTag", Value("  "));
  qx::lang::declarePrivate("nUmsatz", Value(0));
  qx::lang::declarePrivate("cPNNR", Value(std::string(6, ' ')));
  qx::lang::declarePrivate("nlfdNr", Value(0));
  qx::lang::declarePrivate("cValuta", Value(std::string(8, ' ')));
  qx::lang::declarePrivate("cAuszug", Value(std::string(10, ' ')));
  qx::lang::declarePrivate("cGKonto", Value(std::string(7, ' ')));
  // One text for the head and eight for continuation lines, each 27 blanks wide.
  qx::lang::Values texte(9, Value(std::string(27, ' ')));
  qx::lang::declarePrivate("aText", Value::array(std::move(texte)));
  if (taste == -3) return rufe("Buch_GoNext", {Value(sysKonto()), Value(0)});
  if (taste == 28) {
    rufe("QXEMASK", {Value("FI BV"), Value("/ESC=on /T<Kontendaten>/T")});
    // An amount of 0 is not saved, because it would make the head line look like a continuation.
    if (lkey() != 27 && !leer(varText("cTag")) && varZahl("nUmsatz") != 0) eintragSpeichern();
  } else if (taste == -4) {
    if (ja(rufe("QXMENU", {Value("LOESCHEN")}))) eintragLoeschen();
  }
  qx::table::WorkArea* b = qx::table::areaByAlias("BVK");
  if (!b) return Value(10);
  const std::uint32_t stand = b->eof() ? 0 : b->recno();
  // Balances first, then the end balance, which is read from them. This also replaces the previous
  // period's values that BV_SALDONeu may leave in nBankSaldo and cBankTag.
  BV_SALDONeu();
  endSaldoSetzen();
  b->goTo(stand);
  return Value(10);
}
