// The side windows of the booking mask: each is a form of its own run as a
// task window in a thread of its own (the sum strip, the debit and credit
// account sheets, the bookings of the period, the open items, the bank
// statement).  The start functions start a window or bring the running one
// to the front, Buch_XT_Load hands the windows new data through their task
// object's cargo (a refresh flag their refresh callback polls), and
// Buch_XT_CloseAll ends them, remembering in the clerk's booking memory
// (section START) which were open.  The cargo is reached only under the
// task cargo's lock (dialogs::changeTaskCargo), which the windows' threads
// take too when they clear its flag or ask something back in it.
//
// The window function and its arguments travel in the task's "/X=" command;
// the values in it (period, account, mask file) are written as literals that
// keep every character of the value inside the literal (anything but
// letters, digits, blank, dot, underscore and minus as CHR(n)), so a value
// can never end the call or add a command of its own.
#include <cctype>
#include <string>

#include "basics/function/dialogs/task.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"

namespace qx::fibu {

using namespace buchen;

namespace {

constexpr const char* kVorne = "FUNCTION=TOFRONT";
constexpr const char* kEnde = "FUNCTION=oProjekt:ende:=.t.";

Value variable(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}

// The running window of a mask file (the desktop's forms, looked up with
// up to ten further tries without pause); nil when none runs.
Value fensterVon(const std::string& maske) {
  if (!lang::isFunction("Projekt_getEvent")) return Value();
  const Value w = lang::callFunction("Projekt_getEvent", {Value(maske), Value(0)});
  return w.isObject() ? w : Value();
}

void senden(const Value& fenster, const char* befehl) {
  if (gui::PartRef p = gui::partOf(fenster)) p->post(gui::ev::kUser, Value(std::string(befehl)));
}

void statusZeileLeeren() {
  if (lang::isFunction("Emask_MeldungStatusZeile"))
    lang::callFunction("Emask_MeldungStatusZeile", {Value(""), Value(false)});
}

// The bank account number of the statement's bank account (BVSYS).
std::string bankKonto() {
  table::WorkArea* bv = table::areaByAlias("BVSYS");
  if (!bv || bv->eof()) return {};
  return feld(*bv, "KONTONR");
}

// Starts the window of the mask file with the call, or brings the running
// one to the front.  mitHaupt: the new form gets the booking form as owner.
void starten(const std::string& maske, const std::string& aufruf, const char* taskVar, bool mitHaupt,
             bool kontoauszug) {
  const Value fenster = fensterVon(maske);
  if (fenster.isNil()) {
    // a window whose function or mask file the installation lacks is named
    // and not started
    const std::string funktion = aufruf.substr(0, aufruf.find('('));
    if (!lang::isFunction(funktion) || !Qxfile(maske)) {
      const std::string text = lang::isFunction(funktion) ? "Datei " + maske + " nicht vorhanden !"
                                                          : "Funktion " + funktion + " nicht vorhanden !";
      if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
      else QxError(text);
      return;
    }
    if (mitHaupt) {
      const Value projekt = variable("oProjekt");
      if (projekt.isObject() && lang::isMemberVar(projekt, "HauptDialog"))
        lang::setVariable("oQXHaupt", lang::objectGet(projekt, "HauptDialog"));
    }
    Value task;
    dialogs::QxTaskCreate("/X=" + aufruf, "", true, textutil::upperAscii(maske), &task);
    lang::setVariable(taskVar, task);
    return;
  }
  if (kontoauszug) {
    const std::string periode = varText("cPeriode"), konto = bankKonto();
    dialogs::changeTaskCargo(variable("oKAuszug"), [&](Value& cargo) {
      if (!cargo.isArray() || cargo.arr().items.size() < 4) return;
      auto& e = cargo.arr().items;
      e[0] = Value(periode);
      e[1] = Value(konto);
      e[2] = Value(true);
      e[3] = Value(0);
    });
  }
  senden(fenster, kVorne);
  if (!kontoauszug) statusZeileLeeren();
}

}  // namespace

std::string befehlsLiteral(std::string_view text) {
  std::string out;
  bool offen = false;
  for (const unsigned char c : text) {
    const bool sicher = std::isalnum(c) || c == ' ' || c == '.' || c == '_' || c == '-';
    if (sicher) {
      if (!offen) {
        if (!out.empty()) out += "+";
        out += "'";
        offen = true;
      }
      out += static_cast<char>(c);
    } else {
      if (offen) out += "'";
      offen = false;
      if (!out.empty()) out += "+";
      out += "CHR(" + std::to_string(c) + ")";
    }
  }
  if (offen) out += "'";
  return out.empty() ? "''" : out;
}

int Buch_XT_SumStreifenStart(int nr) {
  const int ziffer = nr < 0 ? 0 : nr % 10;
  starten("QXFIB_SUMMENSTREIFEN.MSK", "Buch_XT_SumStreifen(" + std::to_string(ziffer) + ")", "oSummenStreifen", false,
          false);
  return 0;
}

int Buch_XT_KBlattStart(std::string_view seiteText) {
  const std::string seite = seiteText.empty() ? std::string("SOLL") : std::string(seiteText);
  const bool soll = seite == "SOLL";
  const std::string maske = "QXFIB_KBLATT_" + seite + ".MSK";
  const std::string aufruf = "Buch_XT_KBLATT(" + befehlsLiteral(maske) + "," + befehlsLiteral(varText("cPeriode")) +
                             "," + befehlsLiteral(varText(soll ? "cVSoll" : "cVHaben")) + ")";
  starten(maske, aufruf, soll ? "oKBlattSoll" : "oKBlattHaben", true, false);
  return 0;
}

int Buch_XT_BuchungenStart() {
  const std::string maske = "QXFIB_BUCHUNGEN.MSK";
  starten(maske, "Buch_XT_BUCHUNGEN(" + befehlsLiteral(maske) + "," + befehlsLiteral(varText("cPeriode")) + ")",
          "oBuchungen", true, false);
  return 0;
}

int Buch_XT_OPStart() {
  const std::string maske = "QXFIB_OP.MSK";
  starten(maske, "Buch_XT_OP(" + befehlsLiteral(maske) + ")", "oOP", true, false);
  return 0;
}

int Buch_XT_KAUSZUGStart() {
  const std::string maske = "QXFIB_KAUSZUG.MSK";
  starten(maske,
          "Buch_XT_KAUSZUG(" + befehlsLiteral(maske) + "," + befehlsLiteral(varText("cPeriode")) + "," +
              befehlsLiteral(bankKonto()) + ")",
          "oKAuszug", true, true);
  return 0;
}

void Buch_XT_Load(std::string_view buchstaben, const std::string& periode, const std::string& soll,
                  const std::string& haben, const Value& betrag) {
  auto hat = [&](char c) { return buchstaben.find(c) != std::string_view::npos; };
  auto setze = [](const char* taskVar, Value neu) {
    dialogs::changeTaskCargo(variable(taskVar), [&](Value& cargo) { cargo = std::move(neu); });
  };
  if (hat('X')) setze("oSummenStreifen", Value::array({Value(soll), Value(haben), betrag, Value(true)}));
  if (hat('S') && !leerWeiss(soll)) setze("oKBlattSoll", Value::array({Value(periode), Value(soll), Value(true)}));
  if (hat('H') && !leerWeiss(haben)) setze("oKBlattHaben", Value::array({Value(periode), Value(haben), Value(true)}));
  if (hat('O')) setze("oOP", Value::array({Value(soll), Value(haben), Value(true)}));
  if (hat('B')) setze("oBuchungen", Value::array({Value(periode), Value(), Value(true)}));
  if (hat('K')) {
    dialogs::changeTaskCargo(variable("oKAuszug"), [&](Value& cargo) {
      if (!cargo.isArray() || cargo.arr().items.size() < 4) return;
      auto& e = cargo.arr().items;
      e[0] = Value(periode);
      e[2] = Value(true);
      e[3] = Value(0);
    });
  }
}

bool Buch_XT_CloseAll(const Value& masken, bool warten) {
  auto durchgang = [&] {
    bool gefunden = false;
    if (!masken.isArray()) return false;
    for (const Value& m : masken.arr().items) {
      if (!m.isText()) continue;
      const Value fenster = fensterVon(m.text());
      if (fenster.isNil()) continue;
      senden(fenster, kEnde);
      const Value sb = variable("aSbDaten");
      if (sb.isArray()) lang::callFunction("INISet", {sb, Value("START"), m, Value("J")});
      gefunden = true;
    }
    return gefunden;
  };
  bool gefunden = durchgang();
  if (!warten) return gefunden;
  for (int versuche = 0; versuche < 5 && gefunden; ++versuche) {
    gefunden = durchgang();
    if (gefunden) lang::sleepHundredths(20);
  }
  return gefunden;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(Buch_XT_SumStreifenStart) { return Value(qx::fibu::Buch_XT_SumStreifenStart(qx::lang::args::intOr(args[0]))); }
QX_FUNCTION(Buch_XT_KBlattStart) { return Value(qx::fibu::Buch_XT_KBlattStart(textOr(args[0]))); }
QX_FUNCTION(Buch_XT_BuchungenStart) { return Value(qx::fibu::Buch_XT_BuchungenStart()); }
QX_FUNCTION(Buch_XT_OPStart) { return Value(qx::fibu::Buch_XT_OPStart()); }
QX_FUNCTION(Buch_XT_KAUSZUGStart) { return Value(qx::fibu::Buch_XT_KAUSZUGStart()); }
QX_FUNCTION(Buch_XT_Load) {
  qx::fibu::Buch_XT_Load(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]), args[4]);
  return Value();
}
QX_FUNCTION(Buch_XT_CloseAll) { return Value(qx::fibu::Buch_XT_CloseAll(args[0], args[1].isTrue())); }
