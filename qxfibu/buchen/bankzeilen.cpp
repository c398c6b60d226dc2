// Bank statement lines in the booking mask: the tabs of the bank accounts
// with each tab's position remembered per clerk (Buch_RefreshBrowser,
// Buch_SaveBankRegister), the step to the next unbooked line (Buch_GoNext),
// one marker per tab (Buch_SetMerkerVar, Buch_SetMerker, Buch_GoMerker,
// Buch_SayMerker), the periodic hook that takes over a line the statement
// side window asks for (Buch_LOOP), the tabs' captions (Buch_RegisterText),
// BUCH_Fehler, and the pre-assignment of
// counter accounts by search terms (Buch_Vorkon).
//
// The bank statement module's BV_Skip and BV_BUCHEN are called by name; one
// that is not there is named in the log and nothing moves or is taken over.
//
// The pre-assignment run works in a scope of its own: the booking mask's
// entries are the same after it.  Each line is locked and read again before
// it is changed, so a line another instance booked meanwhile is left alone,
// and a line is booked at once only when the booking mask's save would take
// it (both general-ledger accounts there and different, no cost centre
// required, a voucher number and a valid day, the posting not refused); its
// mark is the new journal line's record number, written only after that
// line was written.  The search-term records are edited with no lock held
// while the clerk types; their accounts are compared on the whole number.
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "basics/function/dialogs/task.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu {

using namespace buchen;

namespace bankzeilen {

constexpr int kF1 = 28, kF2 = -1, kF5 = -4, kF7 = -6, kF10 = -9, kEsc = 27;

void setLkey(int k) { lang::setVariable("n_lkey", Value(k)); }

Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}
void lauf(const char* runner, std::initializer_list<Value> args) { lang::callFunction(runner, args); }

bool schnell() { return varWahr("okSchnellModus"); }

// The form's user variables and the tab shown (none stored: 0).
int register_() {
  Value v;
  if (!lang::tryGetVariable("aMSKVariablen", v) || !v.isArray() || v.arr().items.empty()) return 0;
  const Value& e = v.arr().items[0];
  return e.isNumber() ? static_cast<int>(e.asInt()) : 0;
}
void setRegister(int n) {
  Value v;
  if (!lang::tryGetVariable("aMSKVariablen", v) || !v.isArray()) return;  // no form running
  auto& items = v.arr().items;
  if (items.empty()) items.resize(1);
  items[0] = Value(n);
}

std::string abschnitt(int reg) {
  const int n = reg - 1;
  return std::string("BANK") + (n < 10 ? "0" : "") + std::to_string(n);
}
Value sbDaten() {
  Value sb;
  lang::tryGetVariable("aSbDaten", sb);
  return sb;
}

// Browser n of the running form (1-based), nil when there is none.
Value browser(int n) {
  Value projekt;
  if (!lang::tryGetVariable("oProjekt", projekt) || !projekt.isObject() || !lang::isMemberVar(projekt, "aBrowser"))
    return Value();
  const Value liste = lang::objectGet(projekt, "aBrowser");
  if (!liste.isArray() || static_cast<int>(liste.arr().items.size()) < n || n < 1) return Value();
  return liste.arr().items[static_cast<std::size_t>(n - 1)];
}
// A command to a browser: "HOME", "END", "POS", "GOWERTE", "ROLLSKIP" with
// their numbers; "WERTE" answers row and record through the references.
void sende(const Value& b, const std::string& befehl, const Value& a = Value(), const Value& c = Value()) {
  if (!b.isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oBankListe", b);
  lang::declarePrivate("xBankA", a);
  lang::declarePrivate("xBankB", c);
  lang::declarePrivate("cBankBefehl", Value(befehl));
  lang::eval("oBankListe:Datenladen(cBankBefehl, xBankA, xBankB)");
}
void werte(const Value& b, long long& zeile, long long& satz) {
  zeile = satz = 0;
  if (!b.isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oBankListe", b);
  lang::declarePrivate("xBankA", Value(0));
  lang::declarePrivate("xBankB", Value(0));
  lang::eval("oBankListe:Datenladen('WERTE', @xBankA, @xBankB)");
  Value a, c;
  if (lang::tryGetVariable("xBankA", a) && a.isNumber()) zeile = a.asInt();
  if (lang::tryGetVariable("xBankB", c) && c.isNumber()) satz = c.asInt();
}

table::WorkArea* bvk() { return table::areaByAlias("BVK"); }

bool aufKonto(table::WorkArea& b, const std::string& konto) {
  return !b.eof() && feld(b, "PERIODE") + feld(b, "KONTONR") == pad(varText("cPeriode"), 6) + pad(konto, 7);
}

}  // namespace bankzeilen

using namespace bankzeilen;

// ---- the bank tabs ------------------------------------------------------------------------

int Buch_SaveBankRegister(int reg) {
  if (reg < 0) reg = register_();
  if (schnell() || reg < 2) return 0;
  long long zeile = 0, satz = 0;
  werte(browser(2), zeile, satz);
  const Value sb = sbDaten();
  if (!sb.isArray()) return 0;
  const Value teil(abschnitt(reg));
  INISet(sb, teil, "LAST-PERIODE", Value(varText("cPeriode")));
  INISet(sb, teil, "LAST-POS", Value(zeile));
  INISet(sb, teil, "LAST-RECNO", Value(satz));
  return 0;
}

int Buch_SetMerkerVar() {
  const Value sb = sbDaten();
  const Value m = sb.isArray() ? INIFind(sb, Value(abschnitt(register_())), "MERKER") : Value();
  const std::string merker = m.isText() ? m.text() : std::string();
  const std::string periode = varText("cPeriode");
  long long nr = 0;
  if (merker.size() > 6 && periode.size() >= 6 && merker.substr(0, 6) == periode.substr(0, 6))
    nr = std::atoll(textutil::trim(merker.substr(6)).c_str());
  lang::setVariable("nAktBankMerker", Value(nr));
  return 0;
}

int Buch_RefreshBrowser(int reg) {
  const int alt = register_();
  if (schnell()) return 0;
  if (reg == 0) reg = alt;
  setRegister(reg);
  if (reg != alt) {
    rufe("Projekt_RefreshObjekt", {Value::array({Value("REGISTER-*"), Value("BANK*")})});
    Buch_SaveBankRegister(alt);
  }
  if (reg > 1) {
    lang::setVariable("cBankAktKontoNr", Value(""));
    if (table::areaByAlias("BVSYS")) {
      const Value k = QXGOTO("BVSYS", reg - 1, Value(""));
      table::WorkArea* sys = table::areaByAlias("BVSYS");
      if (!(k.isText() && k.text() == kEofMarker) && sys && !sys->eof() && static_cast<int>(sys->recno()) == reg - 1)
        lang::setVariable("cBankAktKontoNr", Value(feld(*sys, "KONTONR")));
    }
    rufe("Projekt_RefreshObjekt", {Value::array({Value("BROWSER-2")})});
    const Value sb = sbDaten();
    const Value teil(abschnitt(reg));
    const Value periode = sb.isArray() ? INIFind(sb, teil, "LAST-PERIODE") : Value();
    const Value satzNr = sb.isArray() ? INIFindNum(sb, teil, "LAST-RECNO") : Value();
    const Value zeile = sb.isArray() ? INIFindNum(sb, teil, "LAST-POS") : Value();
    Buch_SetMerkerVar();
    table::WorkArea* b = bvk();
    const long long nr = satzNr.isNumber() ? satzNr.asInt() : 0;
    const bool passt = b && b->lastRec() > 0 && static_cast<long long>(b->lastRec()) >= nr && periode.isText() &&
                       periode.text() == varText("cPeriode");
    if (passt) sende(browser(2), "GOWERTE", zeile.isNumber() ? zeile : Value(0), Value(nr));
    else sende(browser(2), "HOME");
    lang::setVariable("cLastPeriode", Value(varText("cPeriode")));
  } else if (reg == 1) {
    sende(browser(1), "HOME");
  }
  setRegister(reg);
  // the keys of the lists go to the list of the tab shown
  if (reg >= 1) {
    Value projekt;
    const int nr = reg > 1 ? 2 : 1;
    if (browser(nr).isObject() && lang::tryGetVariable("oProjekt", projekt) && lang::isMemberVar(projekt, "nNrAktBrowser"))
      lang::objectSet(projekt, "nNrAktBrowser", Value(nr));
  }
  return 0;
}

// The step after a save.  The form's statement list (browserNr > 0) puts
// its cursor on the line found without scrolling while that line is on the
// page, and leaves it on the saved line when no unbooked line follows: the
// rows stay under the clerk's mouse (the list's "GOTO").  The side window
// (browserNr 0) gets its own command back.
Value Buch_GoNext(const std::string& kontoArg, int browserNr) {
  const std::string konto = kontoArg.empty() ? varText("cBankAktKontoNr") : kontoArg;
  table::WorkArea* b = bvk();
  if (!b) return Value(0);
  table::selectArea(b->number());
  const long long gespeichert = b->eof() ? 0 : static_cast<long long>(b->recno());
  lang::PrivateScope scope;
  lang::declarePrivate("nBankSchritte", Value(0));
  lang::declarePrivate("cBankGoKonto", Value(konto));
  auto schritt = [] { lang::eval("BV_Skip(1, cBankGoKonto, @nBankSchritte)"); };
  schritt();
  while (!b->eof() && aufKonto(*b, konto) && zahl(*b, "BUCH_SNR") > 0) schritt();
  const bool ende = b->eof() || !aufKonto(*b, konto);
  const long long schritte = static_cast<long long>(varZahl("nBankSchritte"));
  if (browserNr == 0) {
    if (ende || zahl(*b, "UMSATZ") == 0) return Value("END");
    return Value::array({Value("ROLLSKIP"), Value(-static_cast<long long>(b->recno())), Value(schritte + 1)});
  }
  if (!schnell()) {
    const long long ziel = ende ? gespeichert : static_cast<long long>(b->recno());
    if (ziel > 0) sende(browser(browserNr), "GOTO", Value(ziel));
  }
  return Value(0);
}

int Buch_SetMerker() {
  const int reg = register_();
  if (reg < 2) return 0;
  const Value sb = sbDaten();
  table::WorkArea* b = bvk();
  if (!sb.isArray()) return 0;
  std::string merker;
  if (static_cast<long long>(varZahl("nAktBankMerker")) == 0 && b && !b->eof())
    merker = pad(varText("cPeriode"), 6).substr(0, 6) + lang::formatInteger(static_cast<long long>(b->recno()), 7);
  INISet(sb, Value(abschnitt(reg)), "MERKER", Value(merker));
  Buch_SetMerkerVar();
  return 0;
}

int Buch_GoMerker() {
  const long long nr = static_cast<long long>(varZahl("nAktBankMerker"));
  table::WorkArea* b = bvk();
  if (!b || nr <= 0) return 0;
  const Value r = QXGOTO("BVK", nr, Value(""));
  if (!(r.isText() && r.text() == kEofMarker) && !b->eof()) sende(browser(2), "POS", Value(1));
  return 0;
}

bool Buch_SayMerker() {
  const long long nr = static_cast<long long>(varZahl("nAktBankMerker"));
  table::WorkArea* b = bvk();
  return nr > 0 && b && static_cast<long long>(b->recno()) == nr;
}

namespace {
// A statement line belongs to the period its PERIODE names: a line of
// another period than the form's is refused with a message and nothing is
// taken (taken, its voucher date would move the booking into that period).
bool zeileDerPeriode(table::WorkArea& b) {
  if (b.eof() || b.bof()) return true;
  const std::string zeile = textutil::trim(feld(b, "PERIODE")), periode = varText("cPeriode");
  if (zeile.empty() || zeile == periode.substr(0, zeile.size())) return true;
  auto mmjjjj = [](const std::string& p) { return p.size() >= 6 ? p.substr(4, 2) + "/" + p.substr(0, 4) : p; };
  QxMsgBox("Die Zeile geh\x94rt zur Periode " + mmjjjj(zeile) + ", gebucht wird in " + mmjjjj(periode) +
           ": nicht \x81" "bernommen !");
  return false;
}
}  // namespace

// The statement list's F6 and Enter: the line under the cursor into the
// booking fields (BV_BUCHEN), a line of another period refused.
Value Buch_BankZeile(int modus) {
  if (table::WorkArea* b = bvk(); b && !zeileDerPeriode(*b)) return Value(0);
  return lang::callFunction("BV_BUCHEN", {Value(modus)});
}

Value Buch_LOOP() {
  Value auszug;
  if (!lang::tryGetVariable("oKAuszug", auszug) || !auszug.isObject() || !lang::isMemberVar(auszug, "TaskModusCargo"))
    return Value();
  // the request is taken under the cargo's lock (the window's thread sets it)
  long long nr = 0;
  dialogs::changeTaskCargo(auszug, [&](Value& cargo) {
    if (!cargo.isArray() || cargo.arr().items.size() < 6) return;
    auto& items = cargo.arr().items;
    if (!(items[4].isNumber() && items[4].asDouble() > 0 && items[5].isLogical() && items[5].logical())) return;
    nr = items[4].asInt();
    items[4] = Value(0);
  });
  if (nr <= 0) return Value();
  table::WorkArea* b = bvk();
  if (!b) return Value(0);
  QXGOTO("BVK", nr, Value(""));
  if (b->eof() || chck(zahl(*b, "UMSATZ")) == 0 || !zeileDerPeriode(*b)) return Value(0);
  return lang::callFunction("BV_BUCHEN", {Value(2)});
}

// The caption of tab n of the form: "Buchungen" for the journal, a bank
// tab its account of the statement processing ("" where QXBVSYS has no
// record n - 1: the form hides that tab).  The tab shown is bracketed.
std::string Buch_RegisterText(int n) {
  std::string text;
  if (n == 1) {
    text = "Buchungen";
  } else if (n > 1) {
    table::WorkArea* sys = table::areaByAlias("BVSYS");
    if (!sys || static_cast<long long>(sys->lastRec()) < n - 1) return "";
    const std::uint32_t stand = sys->recno();
    sys->goTo(static_cast<std::uint32_t>(n - 1));
    text = "Bank " + textutil::trim(feld(*sys, "KONTONR"));
    sys->goTo(stand);
  } else {
    return "";
  }
  return register_() == n || (n == 1 && register_() < 1) ? "[" + text + "]" : text;
}

Value BUCH_Fehler(int n) {
  if (n == 1) return Value(4);
  if (n == 2) return Value(6);
  if (n == 3) return Value("Fehlertext");
  return Value();
}

// ---- the pre-assignment of counter accounts -------------------------------------------------

namespace bankzeilen {

struct Suchbegriff {
  std::string konto, t1, t2, t3, text;
};

std::vector<Suchbegriff> suchbegriffe() {
  std::vector<Suchbegriff> v;
  table::WorkArea& info = satz::areaOf("INFO", "BUCH_VORKON");
  table::KeepArea keep;
  table::selectArea(info.number());
  const int ordnung = info.order();
  if (ordnung != 1) info.setOrder(1);
  info.seek(Value("ME"));
  for (; !info.eof() && feld(info, "ART") == "ME"; info.skip(1))
    v.push_back({textutil::rtrim(feld(info, "KEY1")), textutil::rtrim(feld(info, "TEXT1")),
                 textutil::rtrim(feld(info, "TEXT2")), textutil::rtrim(feld(info, "TEXT3")), feld(info, "TEXT7")});
  if (ordnung != 1) info.setOrder(ordnung);
  return v;
}

bool trifft(const Suchbegriff& s, const std::string& text) {
  auto in = [&](const std::string& t) { return text.find(t) != std::string::npos; };
  if (s.t1.empty()) return false;
  if (s.t2.empty() && s.t3.empty()) return in(s.t1);
  if (s.t3.empty()) return in(s.t1) && in(s.t2);
  return !s.t2.empty() && in(s.t1) && in(s.t2) && in(s.t3);
}

// The account of a matching record: its number, or taken from the line's
// text behind the first term ("$n" / "?n": n characters after one skipped).
std::string kontoAus(const Suchbegriff& s, const std::string& text) {
  const std::string& k = s.konto;
  if (k.size() > 1 && (k[0] == '$' || k[0] == '?') && k[1] >= '1' && k[1] <= '9') {
    const std::size_t n = static_cast<std::size_t>(k[1] - '0');
    const std::string term = textutil::trim(s.t1);
    const std::size_t at = term.empty() ? std::string::npos : text.find(term);
    if (at == std::string::npos) return "";
    const std::size_t von = at + term.size() + 1;
    return von >= text.size() ? std::string() : textutil::trim(text.substr(von, n));
  }
  return k;
}

// An account of the chart with exactly that number; KTO stands on it.
bool kontoDa(const std::string& nr) {
  if (nr.empty() || nr.size() > 7) return false;
  table::WorkArea& kto = satz::areaOf("KTO", "BUCH_VORKON");
  const Value r = QXSEEK("KTO", 1, Value(pad(nr, 7)));
  return !(r.isText() && r.text() == kEofMarker) && !kto.eof() && feld(kto, "KONTONR") == pad(nr, 7);
}

struct Seite {
  bool da = false, sachkonto = false, kst = false;
  std::string steuer;
};
Seite seite(const char* alias, const std::string& konto) {
  Seite s;
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return s;
  QXSEEK(alias, 1, Value(pad(konto, 7)));
  if (a->eof() || feld(*a, "KONTONR") != pad(konto, 7)) return s;
  s.da = true;
  s.sachkonto = feld(*a, "ART") == "S";
  s.kst = feld(*a, "KST_JN") == "J";
  s.steuer = textutil::trim(feld(*a, "STEUER"));
  return s;
}

// The booking of one line as the booking mask's save would take it, with
// the line locked and read again; true when its journal line was written.
bool zeileBuchen(table::WorkArea& b, const std::string& bank, const std::string& text7) {
  const std::string gegen = textutil::trim(feld(b, "GKONTONR"));
  const double umsatz = zahl(b, "UMSATZ");
  const std::string soll = umsatz > 0 ? bank : gegen, haben = umsatz > 0 ? gegen : bank;
  const double betrag = chck(umsatz > 0 ? umsatz : -umsatz);
  const std::string belNr = textutil::trim(feld(b, "AUSZUGNR"));
  const std::string belDat = pad(varText("cPeriode"), 6).substr(0, 6) + feld(b, "TAG");
  int j = 0, m = 0, t = 0;
  if (gegen.empty() || belNr.empty() || betrag == 0 || !datum::lesen(belDat, j, m, t)) return false;
  if (pad(soll, 7) == pad(haben, 7)) return false;
  const Seite s = seite("S_KTO", soll), h = seite("H_KTO", haben);
  // both general-ledger accounts, and no cost centre required (the run has none to give)
  if (!s.da || !h.da || !s.sachkonto || !h.sachkonto || s.kst || h.kst) return false;
  std::string schl(3, ' '), sh = " ";
  double steuer = 0;
  if (!s.steuer.empty() && h.steuer.empty()) {
    schl = pad(s.steuer, 3), sh = "S";
  } else if (!h.steuer.empty() && s.steuer.empty()) {
    schl = pad(h.steuer, 3), sh = "H";
  }
  if (sh != " ") steuer = chck(ErmSteuer(schl, betrag));
  const std::pair<const char*, Value> werte[] = {
      {"cBuchArt", Value("B")},       {"cBelNr", Value(pad(belNr, 15))}, {"cBelDat", Value(belDat)},
      {"cWrg", Value("EUR")},         {"cRechNr", Value("")},           {"cKST", Value(std::string(LaengeKST() > 0 ? LaengeKST() : 8, ' '))},
      {"cStSchl", Value(schl)},       {"cStSH", Value(sh)},             {"cZkode", Value("   ")},
      {"nStBetrag", geldWert(steuer)}, {"cSplitNr", Value("")},          {"cRechArt", Value(" ")},
      {"cRechFArt", Value(" ")},      {"cKontoNr", Value(feld(b, "KONTONR"))}, {"cGKontonr", Value(pad(gegen, 7))},
      {"cBuchText", Value(pad(text7, 30))}, {"cSoll", Value(pad(soll, 7))}, {"cHaben", Value(pad(haben, 7))},
      {"nBetrag", geldWert(betrag)}};
  for (const auto& [n, v] : werte) lang::setVariable(n, v);
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCH_VORKON");
  if (!buchAdd("B", pad(soll, 7), pad(haben, 7), betrag, schl, steuer, pad(text7, 30), "", 0)) return false;
  const std::uint32_t zeile = buch.recno();
  table::selectArea(b.number());
  b.put("BUCH_SNR", Value(static_cast<long long>(zeile)));
  b.commit();
  return true;
}

// The variables a booking of the run sets, declared for the run alone.
const char* const kLaufVariablen[] = {"cBuchArt", "cBelNr",   "cBelDat",  "cWrg",      "cRechNr",   "cKST",
                                      "cStSchl",  "cStSH",    "cZkode",   "nStBetrag", "cSplitNr",  "cRechArt",
                                      "cRechFArt", "cKontoNr", "cGKontonr", "cBuchText", "cSoll",    "cHaben",
                                      "nBetrag",  "cKTO_disp", "nKTO_Summe"};

}  // namespace bankzeilen

VorkonErgebnis Buch_VorkonLauf(int abTag) {
  VorkonErgebnis e;
  table::WorkArea* bp = bvk();
  if (!bp) return e;
  table::WorkArea& b = *bp;
  lang::PrivateScope scope;
  for (const char* n : kLaufVariablen) {
    Value v;
    lang::tryGetVariable(n, v);
    lang::declarePrivate(n, v);
  }
  const std::vector<Suchbegriff> begriffe = suchbegriffe();
  const std::string bank = pad(varText("cBankAktKontoNr"), 7), periode = pad(varText("cPeriode"), 6).substr(0, 6);
  const std::string tag = lang::formatInteger(abTag, 2);
  std::string tagText = tag;
  for (char& c : tagText)
    if (c == ' ') c = '0';
  rufe("QxProgressStart", {Value("PROGRESS"), Value("Vorkontierung")});
  rufe("QxProgressSet", {Value(static_cast<long long>(b.lastRec())), Value("suche nach Suchbegriff ")});
  table::selectArea(b.number());
  if (b.order() != 1) b.setOrder(1);
  const std::string start = periode + bank;
  auto aufKontoLinie = [&] { return !b.eof() && feld(b, "PERIODE") + feld(b, "KONTONR") == start; };
  b.seek(Value(start + tagText));
  if (b.eof() || feld(b, "PERIODE") + feld(b, "KONTONR") + feld(b, "TAG") != start + tagText) {
    b.seek(Value(start));
    while (aufKontoLinie() && feld(b, "TAG") < tagText) {
      rufe("QxProgressLauf");
      b.skip(1);
    }
  }
  bool letzte = false;
  while (aufKontoLinie() && !letzte) {
    rufe("QxProgressLauf");
    if (chck(zahl(b, "UMSATZ")) == 0 || zahl(b, "BUCH_SNR") != 0) {
      b.skip(1);
      continue;
    }
    const std::uint32_t zeile = b.recno();
    std::string text = lang::upperText(textutil::rtrim(feld(b, "TEXT")));
    b.skip(1);
    while (aufKontoLinie() && chck(zahl(b, "UMSATZ")) == 0) {
      text += " " + lang::upperText(textutil::trim(feld(b, "TEXT")));
      b.skip(1);
    }
    if (!aufKontoLinie()) letzte = true;
    const std::uint32_t weiter = b.eof() ? 0 : b.recno();
    for (const Suchbegriff& s : begriffe) {
      if (!trifft(s, text)) continue;
      const std::string konto = kontoAus(s, text);
      const bool neu = kontoDa(konto);
      table::selectArea(b.number());
      b.goTo(zeile);
      if (satzlock()) {
        b.goTo(zeile);  // read again under the lock
        if (zahl(b, "BUCH_SNR") == 0) {
          if (neu) {
            qx::fibu::text(b, "GKONTONR", konto);
            ++e.zugeordnet;
          }
          if (!textutil::trim(s.text).empty() && zeileBuchen(b, bank, s.text)) ++e.gebucht;
        }
        table::selectArea(b.number());
        b.unlock();
      }
      break;
    }
    table::selectArea(b.number());
    if (weiter) b.goTo(weiter);
    else b.goBottom(), b.skip(1);
  }
  rufe("QxProgressENDE");
  return e;
}

int Buch_Vorkon(int taste) {
  table::WorkArea& info = satz::areaOf("INFO", "BUCH_VORKON");
  if (taste == 0) {
    QXSEEK("INFO", 1, Value("ME"), Value(""), 1);
    lauf("QXSUCHE", {Value("FI BUCH MEMO"), Value("INFO")});
    if (table::WorkArea* b = bvk()) table::selectArea(b->number());
    return 0;
  }
  if (taste == kF7) {
    lang::PrivateScope scope;
    lang::declarePrivate("nAbTag", Value(0));
    lauf("QXEMASK", {Value("FI BUCH VORKON")});
    const int abTag = static_cast<int>(varZahl("nAbTag"));
    if (lkey() != kF10 || abTag < 1) return 0;
    const VorkonErgebnis e = Buch_VorkonLauf(abTag);
    QxMsgBox(std::to_string(e.zugeordnet) + " Datens\x84tze gefunden und " + lang::formatInteger(e.gebucht, 5) +
             " verbucht !");
    setLkey(0);
    return 3;
  }
  if (taste == kF1 || taste == kF2) {
    table::selectArea(info.number());
    if (taste == kF1) {
      if (!satzadd()) return setLkey(0), 1;
      info.unlock();
    }
    if (info.eof()) return setLkey(0), 1;
    const std::uint32_t nr = info.recno();
    // the record's values edited with no lock held while the clerk types
    lang::PrivateScope scope;
    const std::pair<const char*, const char*> felder[] = {
        {"cMemoKonto", "KEY1"}, {"cMemo1", "TEXT1"}, {"cMemo2", "TEXT2"}, {"cMemo3", "TEXT3"}, {"cMemoText", "TEXT7"}};
    for (const auto& [v, f] : felder) lang::declarePrivate(v, Value(feld(info, f)));
    lauf("QXEMASK", {Value("FI BUCH MEMO"), Value("/ESC=on /K_UP /T<Suchbefriffe/T>")});
    const bool esc = lkey() == kEsc;
    table::selectArea(info.number());
    info.goTo(nr);
    if (satzlock()) {
      info.goTo(nr);
      if (!esc) {
        text(info, "ART", "ME");
        for (const auto& [v, f] : felder) text(info, f, varText(v));
      }
      if (leerWeiss(feld(info, "TEXT1")) || (leerWeiss(feld(info, "TEXT7")) && leerWeiss(feld(info, "KEY1")))) delsatz();
      info.unlock();
    }
    setLkey(0);
    return 1;
  }
  if (taste == kF5) {
    table::selectArea(info.number());
    if (!info.eof() && satzlock()) {
      delsatz();
      info.unlock();
    }
    setLkey(0);
    return 1;
  }
  setLkey(0);
  return 1;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(Buch_RefreshBrowser) { return Value(qx::fibu::Buch_RefreshBrowser(static_cast<int>(intOr(args[0], 0)))); }
QX_FUNCTION(Buch_SaveBankRegister) {
  return Value(qx::fibu::Buch_SaveBankRegister(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : -1));
}
QX_FUNCTION(Buch_GoNext) {
  return qx::fibu::Buch_GoNext(textOr(args[0]), args[1].isNumber() ? static_cast<int>(args[1].asInt()) : 2);
}
QX_FUNCTION(Buch_SetMerkerVar) { return Value(qx::fibu::Buch_SetMerkerVar()); }
QX_FUNCTION(Buch_SetMerker) { return Value(qx::fibu::Buch_SetMerker()); }
QX_FUNCTION(Buch_GoMerker) { return Value(qx::fibu::Buch_GoMerker()); }
QX_FUNCTION(Buch_SayMerker) { return Value(qx::fibu::Buch_SayMerker()); }
QX_FUNCTION(Buch_LOOP) { return qx::fibu::Buch_LOOP(); }
QX_FUNCTION(Buch_BankZeile) { return qx::fibu::Buch_BankZeile(qx::lang::args::intOr(args[0], 1)); }
QX_FUNCTION(Buch_RegisterText) { return Value(qx::fibu::Buch_RegisterText(static_cast<int>(intOr(args[0], 0)))); }
QX_FUNCTION(BUCH_Fehler) { return qx::fibu::BUCH_Fehler(static_cast<int>(intOr(args[0], 0))); }
QX_FUNCTION(Buch_Vorkon) { return Value(qx::fibu::Buch_Vorkon(static_cast<int>(intOr(args[0], 0)))); }
