// The debtor payment mode of the booking mask (kind DZ): the classic mask
// "FI BUCH DZ" with the debtor, the bank that received the money and the
// invoice paid; the payment proposed is what is open less the discount the
// terms still grant, and the save posts payment and discount against the
// item through the open-item payment QxBuchOp (called by name), or through
// the booking mask's save (DZ_DSBuchung).
//
// The discount still granted is SK_BETRAG less what was already discounted
// (BIS_SKONTO), so a second payment never gets the discount again.  A save
// counts as posted only when the posting answered 0 and wrote a journal
// line: a refusal (or a posting function that is not there) keeps every
// entry and the mask stays on the payment, as it does for its own checks.
// Texts posted to the sum strip carry the accounts as value literals.
#include <algorithm>
#include <cmath>
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/waehrung.h"

namespace qx::fibu {

using namespace buchen;

namespace dzahlung {

constexpr int kF7 = -6, kEsc = 27, kEnter = 13;

void setLkey(int k) { lang::setVariable("n_lkey", Value(k)); }
void setzeText(const char* name, const std::string& v) { lang::setVariable(name, Value(v)); }

Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}
// A list or mask of the base library run by name.
void lauf(const char* runner, std::initializer_list<Value> args) { lang::callFunction(runner, args); }
void nachricht(const char* schluessel) { rufe("QXMENU", {Value(schluessel)}); }

table::WorkArea& rech() { return satz::areaOf("RECH", "DZ_PBSAVE"); }
table::WorkArea& kto() { return satz::areaOf("KTO", "DZ_PBSAVE"); }
table::WorkArea& info() { return satz::areaOf("INFO", "DZ_PBSAVE"); }

std::string konto() { return pad(varText("cKontoNr"), 7); }
std::string nummer() { return pad(varText("cOPBelNr"), 15); }

bool istDebitor(const std::string& k) {
  if (leerWeiss(k)) return false;
  table::WorkArea& a = kto();
  const std::string key = "D" + pad(k, 7);
  const Value r = QXSEEK("KTO", 2, Value(key));
  return !(r.isText() && r.text() == kEofMarker) && !a.eof() && feld(a, "ART") + feld(a, "KONTONR") == key;
}
bool kontoDa(const std::string& k) {
  if (leerWeiss(k)) return false;
  table::WorkArea& a = kto();
  const Value r = QXSEEK("KTO", 1, Value(pad(k, 7)));
  return !(r.isText() && r.text() == kEofMarker) && !a.eof() && feld(a, "KONTONR") == pad(k, 7);
}

// The debtor invoice of the number (for the debtor when one is given),
// RECH positioned on it; compared on the whole key, never as a prefix.
bool rechnung(const std::string& nr, const std::string& debitor = "") {
  if (leerWeiss(nr)) return false;
  table::WorkArea& r = rech();
  const std::string key = "D" + pad(nr, 15) + "R" + (debitor.empty() ? "" : pad(debitor, 7));
  const Value v = QXSEEK("RECH", 1, Value(key));
  if ((v.isText() && v.text() == kEofMarker) || r.eof()) return false;
  return (feld(r, "ART") + feld(r, "NUMMER") + feld(r, "FART") + (debitor.empty() ? "" : feld(r, "KONTONR"))) == key;
}
// The debtor's first invoice in order 2; false when he has none.
bool ersteRechnung(const std::string& debitor) {
  table::WorkArea& r = rech();
  const std::string key = "D" + pad(debitor, 7) + "R";
  const Value v = QXSEEK("RECH", 2, Value(key), Value(""), 2);
  const bool da = !(v.isText() && v.text() == kEofMarker) && !r.eof() &&
                  feld(r, "ART") + feld(r, "KONTONR") + feld(r, "FART") == key;
  r.setOrder(1);
  return da;
}

// The record of a code kind and key, compared exactly on the key's width.
bool kodeSatz(const std::string& art, const std::string& schluessel) {
  table::WorkArea& i = info();
  const std::string key = art + pad(schluessel, static_cast<std::size_t>(satz::fieldLen(i, "KEY1")));
  const Value v = QXSEEK("INFO", 1, Value(key));
  return !(v.isText() && v.text() == kEofMarker) && !i.eof() && feld(i, "ART") + feld(i, "KEY1") == key;
}
// The first bank for debtor payments (INFO kind BD).
bool ersteBank() {
  table::WorkArea& i = info();
  const Value v = QXSEEK("INFO", 1, Value("BD"));
  return !(v.isText() && v.text() == kEofMarker) && !i.eof() && feld(i, "ART") == "BD";
}
// A bank for debtor payments whose KEY1 begins with the account.
bool bankSatz(const std::string& bank) {
  if (!ersteBank()) return false;
  table::WorkArea& i = info();
  for (; !i.eof() && feld(i, "ART") == "BD"; i.skip(1))
    if (pad(feld(i, "KEY1").substr(0, 7), 7) == pad(bank, 7)) return true;
  return false;
}

// The open item's discount account: TEXT4 of its tax key.
std::string skontoKonto(const std::string& schluessel) {
  if (!steuerSuchen(schluessel)) return std::string(7, ' ');
  return pad(feld(info(), "TEXT4").substr(0, std::min<std::size_t>(7, feld(info(), "TEXT4").size())), 7);
}

// The entries of the mode, kept through a posting that is refused.
const char* const kEintraege[] = {"cSoll", "cHaben", "cKontoNr", "cOPBelNr", "nBetrag", "cBelNr", "cBelDat",
                                  "cBuchArt", "cBuchText", "cRechArt", "cRechFArt", "cRechNr", "cSplitNr",
                                  "nStBetrag", "nOPAusb", "cOpAusb", "nSkonto", "nOPDiff", "nFWOpAusb"};
struct Eintraege {
  std::vector<std::pair<std::string, Value>> werte;
  Eintraege() {
    for (const char* n : kEintraege) {
      Value v;
      if (lang::tryGetVariable(n, v)) werte.emplace_back(n, v);
    }
  }
  void zurueck() const {
    for (const auto& [n, v] : werte) lang::setVariable(n, v);
  }
};

std::uint32_t journalZeilen() {
  table::WorkArea* b = table::areaByAlias("BUCH");
  return b ? b->lastRec() : 0;
}

}  // namespace dzahlung

using namespace dzahlung;

int DZ_ReFresh() {
  Value browser;
  if (lang::tryGetVariable("oOpBrowser", browser) && browser.isObject()) {
    lang::PrivateScope scope;
    lang::declarePrivate("oDzListe", browser);
    lang::eval("oDzListe:Datenladen(-99)");
  }
  Value haupt;
  if (lang::tryGetVariable("oQXHaupt", haupt) && haupt.isObject()) rufe("SetAppFocus", {haupt});
  return 0;
}

int DZ_NeuDef() {
  const std::string k = konto();
  setzeText("cHaben", k);
  table::WorkArea& r = rech();
  bool da = false;
  if (!leerWeiss(k)) {
    const std::string key = "D" + k + "R" + nummer();
    auto suche = [&] {
      const Value v = QXSEEK("RECH", 2, Value(key), Value(""), 2);
      da = !(v.isText() && v.text() == kEofMarker) && !r.eof() &&
           feld(r, "ART") + feld(r, "KONTONR") + feld(r, "FART") + feld(r, "NUMMER") == key;
      r.setOrder(1);
    };
    suche();
    DZ_ReFresh();
    suche();
  }
  // the discount still granted: what the terms give less what was discounted already
  const double skonto = da ? std::max(0.0, chck(zahl(r, "SK_BETRAG") - zahl(r, "BIS_SKONTO"))) : 0.0;
  const double offen = da ? DZ_RDIF(r) : 0.0;
  lang::setVariable("nBetrag", geldWert(da ? chck(offen - skonto) : 0.0));
  lang::setVariable("nSkonto", geldWert(skonto));
  setzeText("cVOpBelNr", varText("cOPBelNr"));
  return 3;
}

int VR_DZDebitor() {
  // The open items beside the mask: the list "FI BUCH DZ" drawn into the
  // program's main window without waiting (none without a main window);
  // DZ_ReFresh reloads it, DZ_Start's end destroys it.  oQXOwner holds the
  // main window, or its menu bar once the menus are made: the list goes
  // into the window the owner belongs to (drawn into the menu bar, it
  // would never be seen).
  Value liste, owner, haupt;
  if (lang::tryGetVariable("oQXOwner", owner))
    if (gui::PartRef p = gui::partOf(owner))
      if (gui::PartRef top = p->topLevel(); top && top != gui::desktop()) haupt = top->self();
  if (!(lang::tryGetVariable("oOpBrowser", liste) && liste.isObject()) && haupt.isObject() &&
      lang::isFunction("QXSUCHE")) {
    // the list begins with the debtors' first item in the order it shows
    // them in, the area's (begun from the first of another order, it hid
    // the items before that one)
    if (const int ord = rech().order(); ord > 0) QXSEEK("RECH", ord, Value("D"));
    const Value o = lang::callFunction("QXSUCHE", {Value("FI BUCH DZ"), Value("RECH"), Value("/SAY"), Value(""), haupt});
    if (o.isObject()) lang::setVariable("oOpBrowser", o);
  }
  const std::string vorher = varText("cVHaben");
  if (leerWeiss(varText("cKontoNr")) && istDebitor(vorher)) {
    setzeText("cKontoNr", pad(vorher, 7));
    DZ_NeuDef();
    return 101 + static_cast<int>(textutil::trim(varText("cKontoNr")).size());
  }
  return 0;
}

int NR_DZDebitor() {
  if (lkey() == kF7) {
    rufe("KTO_GET", {Value("D"), Value("cKontoNr")});
    setLkey(0);
  }
  if (lkey() == kEsc) return 0;
  const std::string k = varText("cKontoNr");
  if (!leerWeiss(k) && !istDebitor(k)) return 1;
  if (!leerWeiss(k)) {
    if (leerWeiss(varText("cOPBelNr")) || !rechnung(varText("cOPBelNr"), k) || pad(k, 7) != pad(varText("cHaben"), 7)) {
      setzeText("cOPBelNr", ersteRechnung(k) ? pad(feld(rech(), "NUMMER"), 15) : std::string(15, ' '));
    }
  }
  return DZ_NeuDef();
}

int NR_DZOpBelNr() {
  table::WorkArea& r = rech();
  if (lkey() == kF7) {
    const std::string k = varText("cKontoNr");
    setzeText("cOpRechArt", varText("cRechArt"));
    if (leerWeiss(k)) {
      QXSEEK("RECH", 2, Value("D"), Value(""), 2);
      lauf("QXSUCHE", {Value("FI DZ OP"), Value("RECH")});
    } else {
      QXSEEK("RECH", 2, Value("D" + pad(k, 7)), Value(""), 2);
      lauf("QXSUCHE", {Value("FI DZ OP 2"), Value("RECH")});
    }
    if (lkey() != kEsc && !r.eof()) setzeText("cOPBelNr", pad(feld(r, "NUMMER"), 15));
    r.setOrder(1);
    setLkey(0);
  }
  const std::string nr = varText("cOPBelNr");
  if (leerWeiss(nr)) return 0;
  if (!rechnung(nr)) return 1;
  if (pad(nr, 15) != pad(varText("cVOpBelNr"), 15) || feld(r, "KONTONR") != konto()) {
    setzeText("cKontoNr", feld(r, "KONTONR"));
    return DZ_NeuDef();
  }
  return 0;
}

std::string DZ_Bank() {
  const std::string bank = varText("cSoll");
  if (!leerWeiss(bank) && bankSatz(bank)) return feld(info(), "TEXT1");
  if (ersteBank()) {
    setzeText("cSoll", pad(feld(info(), "KEY1").substr(0, 7), 7));
    return feld(info(), "TEXT1");
  }
  if (leerWeiss(bank)) {
    setzeText("cSoll", std::string(7, ' '));
  } else {
    QxMsgBox("BANK nicht definiert !  Unter System/Bank Debitorzahlung definieren.");
  }
  return "";
}

int NR_DZBank() {
  if (lkey() == kF7) {
    ersteBank();
    lauf("QXSUCHE", {Value("FI DZ BANK"), Value("INFO")});
    table::WorkArea& i = info();
    if (lkey() != kEsc && !i.eof() && feld(i, "ART") == "BD") setzeText("cSoll", pad(feld(i, "KEY1").substr(0, 7), 7));
  }
  setLkey(0);
  return 3;
}

int VR_Belnr() {
  const std::string v = varText("cVBelNr");
  if (leerWeiss(varText("cBelNr")) && !leerWeiss(v)) {
    setzeText("cBelNr", pad(v, 15));
    return 101 + static_cast<int>(textutil::trim(v).size());
  }
  return 0;
}

int DZ_PBSave() {
  auto fehler = [](const char* schluessel, int code) {
    nachricht(schluessel);
    return code;
  };
  if (varText("cSperre").rfind("J", 0) == 0) return fehler("FI PER GESPERRT", 0);
  const std::string k = varText("cKontoNr");
  if (leerWeiss(k) || !istDebitor(k)) return fehler("FI DZ FEHL 1", 11);
  const std::string fw = textutil::trim(feld(kto(), "FW_KODE"));
  if (!fw.empty() && fw != textutil::trim(heimWaehrung())) return fehler("FI DZ FEHL 1A", 11);
  if (leerWeiss(varText("cSoll")) || !kontoDa(varText("cSoll"))) return fehler("FI DZ FEHL 2", 12);
  if (leerWeiss(varText("cOPBelNr"))) return fehler("FI DZ FEHL 3", 14);
  const double betrag = varZahl("nBetrag"), skonto = varZahl("nSkonto");
  const bool da = rechnung(varText("cOPBelNr"), k);
  if (chck(betrag) == 0 || (da && chck(DZ_RDIF(rech()) - chck(betrag + skonto)) < 0)) return fehler("FI DZ FEHL 4", 15);
  if (chck(skonto) < 0) return fehler("FI DZ FEHL 5", 16);
  if (leerWeiss(varText("cBelNr")) || !da) return fehler("FI DZ FEHL 6", 17);
  int j = 0, m = 0, t = 0;
  if (leerWeiss(varText("cBelDat")) || !datum::lesen(varText("cBelDat"), j, m, t)) return fehler("FI DZ FEHL 7", 18);

  const Eintraege eintraege;
  table::WorkArea& r = rech();
  const std::string schluessel = feld(r, "ST_SCHL");
  setzeText("cSplitNr", "");
  setzeText("cBuchArt", "DZ ");
  setzeText("cBuchText", kodeSatz("BA", "DZ ") ? pad(feld(info(), "TEXT1").substr(0, 30), 30) : std::string(30, ' '));
  setzeText("cRechNr", varText("cOPBelNr"));
  lang::setVariable("nOPAusb", geldWert(skonto));
  setzeText("cOpAusb", skontoKonto(schluessel));
  const std::uint32_t vorher = journalZeilen();
  Value antwort;
  antwort = lang::callFunction("QxBuchOp", {Value(k)});  // by name: the reversal stands on the booking
  const bool gebucht = antwort.isNumber() && antwort.asInt() == 0 && journalZeilen() > vorher;
  if (!gebucht) {
    // refused: nothing is reported as posted and every entry stays
    eintraege.zurueck();
    return 15;
  }
  Value streifen;
  if (lang::tryGetVariable("oSummenStreifen", streifen) && streifen.isObject()) {
    if (gui::PartRef p = gui::partOf(streifen)) {
      const std::string aufruf = "FUNCTION=Buch_SummenStreifenLoad(" + Variable2Text(Value(varText("cSoll"))) + ", " +
                                 Variable2Text(Value(varText("cHaben"))) + ", " +
                                 lang::formatNumber(varZahl("nBetrag"), 15, 2) + ")";
      p->post(gui::ev::kUser, Value(aufruf), Value());
    }
  }
  lang::setVariable("nSkonto", geldWert(0));
  setzeText("cVBelNr", varText("cBelNr"));
  setzeText("cBelNr", std::string(15, ' '));
  setzeText("cVSoll", varText("cSoll"));
  setzeText("cVHaben", varText("cHaben"));
  setzeText("cKontoNr", std::string(7, ' '));
  setzeText("cBuchText", std::string(30, ' '));
  lang::setVariable("nBetrag", geldWert(0));
  lang::setVariable("nStBetrag", geldWert(0));
  setzeText("cRechNr", std::string(15, ' '));
  setzeText("cOPBelNr", std::string(15, ' '));
  setzeText("cOpAusb", std::string(7, ' '));
  setzeText("cSplitNr", "");
  DZ_ReFresh();
  nachricht("FI DZ VERBUCHT");
  return 11;
}

int NR_DZBelDat() { return lkey() == kEnter ? DZ_PBSave() : 0; }

int DZ_DSBuchung() {
  const Eintraege eintraege;
  setzeText("cBuchArt", "DS ");
  QXSEEK("S_KTO", 1, Value(pad(varText("cSoll"), 7)));
  QXSEEK("H_KTO", 1, Value(pad(varText("cHaben"), 7)));
  const std::uint32_t vorher = journalZeilen();
  const Value r = Buch_Save("DZ");
  if (r.isArray()) {
    const auto& a = r.arr().items;
    QxMsgBox(a.size() >= 2 && a[1].isText() ? a[1].text() : std::string());
    eintraege.zurueck();
    return 0;
  }
  if (journalZeilen() <= vorher) {
    // the save posted nothing (a neighbour refused or is not there): the entries stay
    eintraege.zurueck();
    return 0;
  }
  if (varZahl("nDZPara") == 0) {
    lang::setVariable("nSkonto", geldWert(0));
    setzeText("cRechArt", "D");
    setzeText("cRechFArt", "R");
    setzeText("cSoll", varText("cVSoll"));
    setzeText("cKontoNr", varText("cVHaben"));
    return 11;
  }
  return 9;
}

int DZ_Start(int nDZPara) {
  lang::PrivateScope scope;
  lang::declarePrivate("nDZPara", Value(nDZPara));
  lang::declarePrivate("nSkonto", geldWert(0));
  lang::declarePrivate("oOpBrowser", Value());
  // what the booking context declares, for a start without it
  const std::pair<const char*, Value> kontext[] = {
      {"cKontoNr", Value(std::string(7, ' '))},  {"cOPBelNr", Value(std::string(15, ' '))},
      {"cVOpBelNr", Value(std::string(15, ' '))}, {"nBetrag", geldWert(0)},
      {"cBelNr", Value(std::string(15, ' '))},    {"cBelDat", Value(std::string(8, ' '))},
      {"cVSoll", Value(std::string(7, ' '))},     {"cVHaben", Value(std::string(7, ' '))},
      {"cVBelNr", Value(std::string(15, ' '))},   {"cOpRechArt", Value(" ")},
      {"cSoll", Value(std::string(7, ' '))},      {"cHaben", Value(std::string(7, ' '))},
      {"cRechArt", Value(" ")},                   {"cRechFArt", Value(" ")}};
  for (const auto& [n, v] : kontext)
    if (!lang::variableExists(n)) lang::declarePrivate(n, v);
  setzeText("cRechArt", "D");
  setzeText("cRechFArt", "R");
  Value sb;
  lang::tryGetVariable("aSbDaten", sb);
  auto lies = [&](const char* key) {
    const Value v = sb.isArray() ? INIFind(sb, Value("DZ"), key) : Value();
    return pad(v.isText() ? v.text() : std::string(), 7);
  };
  setzeText("cSoll", lies("SOLL"));
  setzeText("cHaben", lies("HABEN"));
  lauf("QXEMASK", {Value("FI BUCH DZ"), Value("/Q=27")});
  if (sb.isArray()) {
    INISet(sb, Value("DZ"), "SOLL", Value(varText("cVSoll")));
    INISet(sb, Value("DZ"), "HABEN", Value(varText("cVHaben")));
  }
  Value browser;
  if (lang::tryGetVariable("oOpBrowser", browser) && browser.isObject()) {
    lang::PrivateScope inner;
    lang::declarePrivate("oDzListe", browser);
    lang::eval("oDzListe:destroy()");
  }
  setzeText("cBuchArt", "B  ");
  setzeText("cSoll", std::string(7, ' '));
  setzeText("cHaben", std::string(7, ' '));
  setzeText("cRechArt", " ");
  setzeText("cRechFArt", " ");
  rufe("Buch_DispClose", {Value("DZ")});
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(DZ_Start) { return Value(qx::fibu::DZ_Start(static_cast<int>(qx::lang::args::intOr(args[0], 0)))); }
QX_FUNCTION(VR_DZDebitor) { return Value(qx::fibu::VR_DZDebitor()); }
QX_FUNCTION(NR_DZDebitor) { return Value(qx::fibu::NR_DZDebitor()); }
QX_FUNCTION(NR_DZOpBelNr) { return Value(qx::fibu::NR_DZOpBelNr()); }
QX_FUNCTION(DZ_Bank) { return Value(qx::fibu::DZ_Bank()); }
QX_FUNCTION(NR_DZBank) { return Value(qx::fibu::NR_DZBank()); }
QX_FUNCTION(VR_Belnr) { return Value(qx::fibu::VR_Belnr()); }
QX_FUNCTION(NR_DZBelDat) { return Value(qx::fibu::NR_DZBelDat()); }
QX_FUNCTION(DZ_PBSave) { return Value(qx::fibu::DZ_PBSave()); }
QX_FUNCTION(DZ_DSBuchung) { return Value(qx::fibu::DZ_DSBuchung()); }
QX_FUNCTION(DZ_NeuDef) { return Value(qx::fibu::DZ_NeuDef()); }
QX_FUNCTION(DZ_ReFresh) { return Value(qx::fibu::DZ_ReFresh()); }
