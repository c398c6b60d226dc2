// Bank statements: the two steps the booking entry uses on a period's
// statement lines (QXBVK, defined with the period tables): BV_Skip steps over a period's lines of
// one bank account past the text lines that continue a line (amount 0),
// BV_BUCHEN takes the current line over into the booking mask.  A line
// counts as booked only by the journal line the save writes into it
// (BUCH_SNR); the take-over writes nothing, refuses a line that is booked
// already, and puts the form's statement list on the line it took.
//
// The statement tables are defined in tabellen_bank.cpp; the import's
// reader and transfer are sta_lesen.cpp and uebernahme.cpp.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/dialogs/task.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {
namespace {

using lang::Value;

table::WorkArea* bvk() { return table::areaByAlias("BVK"); }

// The bank account of the tab shown (BVSYS on its record), else "".
std::string aktuellesKonto() {
  const std::string k = varText("cBankAktKontoNr");
  return leer(k) ? bank::sysKonto() : k;
}

// The booking form's tab shown (aMSKVariablen[1]; none: 0).
int registerNr() {
  Value v;
  if (!lang::tryGetVariable("aMSKVariablen", v) || !v.isArray() || v.arr().items.empty()) return 0;
  const Value& e = v.arr().items[0];
  return e.isNumber() ? static_cast<int>(e.asInt()) : 0;
}

// The side window's request cell (oKAuszug:TaskModusCargo, elements 5 and
// 6), which the window's thread sets: read and cleared under the cargo's lock.
Value auszugTask() {
  Value auszug;
  if (!lang::tryGetVariable("oKAuszug", auszug) || !auszug.isObject() || !lang::isMemberVar(auszug, "TaskModusCargo"))
    return Value();
  return auszug;
}
// The record number of an active request, 0 when none.
long long anfrageSatz() {
  const Value cargo = dialogs::taskCargoCopy(auszugTask());
  if (!cargo.isArray() || cargo.arr().items.size() < 6) return 0;
  const auto& it = cargo.arr().items;
  return it[4].isNumber() && it[4].asDouble() > 0 && it[5].isLogical() && it[5].logical() ? it[4].asInt() : 0;
}
void anfrageLoeschen() {
  dialogs::changeTaskCargo(auszugTask(), [](Value& cargo) {
    if (!cargo.isArray() || cargo.arr().items.size() < 6) return;
    cargo.arr().items[4] = Value(0);
    cargo.arr().items[5] = Value(false);
  });
}

using bank::rufe;

bool maskeDa() {
  Value projekt;
  return lang::tryGetVariable("oProjekt", projekt) && projekt.isObject() && lang::isMemberVar(projekt, "oEmask") &&
         lang::objectGet(projekt, "oEmask").isObject();
}

// The form's statement list (browser 2) with its cursor on the line: the
// page stays while the line is on it (the list's "GOTO"), so the rows stay
// under the clerk's mouse.
void listeAufZeile(long long satzNr) {
  Value projekt;
  if (!lang::tryGetVariable("oProjekt", projekt) || !lang::isMemberVar(projekt, "aBrowser")) return;
  const Value liste = lang::objectGet(projekt, "aBrowser");
  if (!liste.isArray() || liste.arr().items.size() < 2 || !liste.arr().items[1].isObject()) return;
  table::WorkArea* b = bvk();
  if (!b) return;
  const int vorher = table::currentAreaNumber();
  table::selectArea(b->number());
  b->goTo(static_cast<std::uint32_t>(satzNr));
  lang::PrivateScope scope;
  lang::declarePrivate("oBvListe", liste.arr().items[1]);
  lang::declarePrivate("nBvSatz", Value(satzNr));
  lang::eval("oBvListe:Datenladen('GOTO', nBvSatz)");
  table::selectArea(b->number());
  b->goTo(static_cast<std::uint32_t>(satzNr));
  table::selectArea(vorher);
}

}  // namespace

// BV_Skip(step, bank account, @counter)
Value BV_Skip(int schritt, const std::string& kontoArg, double& zaehler) {
  table::WorkArea* b = bvk();
  if (!b) return Value(0);
  table::selectArea(b->number());
  const std::string konto = kontoArg.empty() ? aktuellesKonto() : kontoArg;
  if (schritt == 0) {
    schritt = -1;
  } else {
    b->skip(schritt);
    zaehler += 1;
  }
  while (!b->eof() && !b->bof() && bank::aufKonto(*b, konto) && zahl(*b, "UMSATZ") == 0) {
    b->skip(schritt);
    zaehler += 1;
  }
  return Value(0);
}

// BV_BUCHEN(mode): the current statement line into the booking mask.
Value BV_BUCHEN(int modus) {
  table::WorkArea* b = bvk();
  if (const long long nr = modus == 1 && b ? anfrageSatz() : 0; nr > 0) {
    QXGOTO("BVK", nr, Value(""));
    modus = 2;
  }
  if (modus == 2 && b && !b->eof() && zahl(*b, "UMSATZ") == 0) return Value(0);
  if (modus == 1 && registerNr() < 2) {
    QxMsgBox("Zuerst Bank anw\x84hlen");
    return Value(0);
  }
  if (varText("cSperre").rfind("J", 0) == 0) {
    rufe("QXMENU", {Value("PERIODE GESPERR")});
    return Value(0);
  }
  if (!leer(varText("cSoll")) || !leer(varText("cHaben")) || varZahl("nBetrag") != 0) {
    if (!bank::ja(rufe("QXMENU", {Value("FI BV UEBER")}))) {
      anfrageLoeschen();
      return Value(1);
    }
  }
  if (b) {
    // an entry is booked from its head line
    double n = 0;
    BV_Skip(0, {}, n);
  }
  if (!b || b->eof() || b->bof() || b->lastRec() == 0) {
    QxMsgBox("Keine Datens\x84tze vorhanden !");
    return Value(1);
  }
  table::selectArea(b->number());
  // a line that carries a journal line (or the booked mark) is booked
  // already: taking it again would book it twice
  const double gebucht = zahl(*b, "BUCH_SNR");
  if (gebucht != 0) {
    anfrageLoeschen();
    QxMsgBox(gebucht == 999999 ? std::string("Diese Zeile ist schon als verbucht markiert !")
                               : "Diese Zeile ist schon verbucht (Buchung " +
                                     std::to_string(static_cast<long long>(gebucht)) + ") !");
    return Value(0);
  }
  const std::string konto = textutil::rtrim(feld(*b, "KONTONR"));
  const std::string gegen = feld(*b, "GKONTONR");
  const double umsatz = zahl(*b, "UMSATZ");
  if (umsatz > 0) {
    lang::setVariable("cSoll", Value(pad(konto, 7)));
    lang::setVariable("cHaben", Value(pad(gegen, 7)));
    lang::setVariable("nBetrag", geldWert(umsatz));
  } else {
    lang::setVariable("cHaben", Value(pad(konto, 7)));
    lang::setVariable("cSoll", Value(pad(gegen, 7)));
    lang::setVariable("nBetrag", geldWert(-umsatz));
  }
  const long long satzNr = static_cast<long long>(b->recno());
  lang::setVariable("nBankAktSatzNr", Value(satzNr));
  lang::setVariable("cBelNr", Value(pad(textutil::trim(feld(*b, "AUSZUGNR")), 15)));
  // the day with its leading zero, also where the line keeps " 7"
  char tag[8];
  std::snprintf(tag, sizeof tag, "%02ld", std::strtol(textutil::trim(feld(*b, "TAG")).c_str(), nullptr, 10) % 100);
  lang::setVariable("cBelDat", Value(feld(*b, "PERIODE") + tag));
  lang::setVariable("cBuchArt", Value("B  "));
  lang::setVariable("n_lkey", Value(13));
  for (const char* f : {"BUCH_NR_SOLL", "BUCH_NR_HABEN", "BUCH_NR_BETRAG"}) {
    rufe(f);
    table::selectArea(b->number());
  }
  // the booking's text where the accounts gave none: the line's own (the
  // payer's name, else the purpose)
  if (lang::variableExists("cBuchText") && leer(varText("cBuchText"))) {
    table::selectArea(b->number());
    b->goTo(static_cast<std::uint32_t>(satzNr));
    const std::string t = textutil::trim(feld(*b, "TEXT"));
    if (!t.empty()) lang::setVariable("cBuchText", Value(pad(t, 30)));
  }
  lang::setVariable("nBank_F6_Buch", Value(satzNr));
  std::string ziel = "nBetrag";
  if (leer(varText("cSoll"))) ziel = "cSoll";
  else if (leer(varText("cHaben"))) ziel = "cHaben";
  if (modus == 0) return Value(ziel);
  if (maskeDa()) {
    lang::PrivateScope scope;
    lang::declarePrivate("cBvZielFeld", Value(ziel));
    lang::eval("oProjekt:oEmask:Refresh()");
    // the statement list shows the line taken, however it was chosen (the
    // button, the side window), so the step after the save starts there
    listeAufZeile(satzNr);
    lang::eval("oProjekt:oEmask:GoEdit(nil, 0, cBvZielFeld)");
  }
  return Value(0);
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(BV_Skip) {
  double n = args[2].isNumber() ? args[2].asDouble() : 0;
  const Value r = qx::fibu::BV_Skip(qx::lang::args::intOr(args[0], 0), qx::lang::args::textOr(args[1]), n);
  args.ref(2) = Value(n);
  return r;
}
QX_FUNCTION(BV_BUCHEN) { return qx::fibu::BV_BUCHEN(qx::lang::args::intOr(args[0], 0)); }
