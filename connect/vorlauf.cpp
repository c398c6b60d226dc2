// The pre-run of an export: the dispatcher QxCo_LaufVorlauf evaluates the
// FUNKTION text of every export definition (a pre-run function of the shop
// pre-run, found by name), the dialog of a definition's pre-run settings
// and the active switch of a definition.
//
// Contract of a pre-run function: COKOPF current on its definition in
// order 2; the privates cPfadVorlaufDateien, cPfadDatenDateien, XP_Progress
// and nDateien; the shop catalogue tables open.  Its result 1 means it
// failed (it has logged why); anything else means it did its work.  A text
// that raises a runtime error counts as failed and is logged here.
//
// The pass marker VORLAUF\QXCO_VORLAUF.LAUF says how the last pass ended:
// "LAEUFT" while a pass runs (and after one that was killed), "FEHLER"
// after one with a failed function, "FERTIG" after a clean one.  The
// compare run refuses pre-run tables whose pass did not end "FERTIG".
#include <ctime>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;
using intern::feldText;
using intern::sekunden;

namespace {




void progressEnde(const Value& p) {
  if (auto pr = progressOf(p)) pr->ende();
}

bool imFibuVerzeichnis() { return textutil::upperAscii(textVar("cQXVerzeichniss")).find("QXFIBU") != std::string::npos; }

const char* const kShopTabellen[] = {"QXI_KA1", "QXI_KA2", "QXI_KA3", "QXI_KA4", "QXI_GRU", "QXI_AGR", "QXI_ART"};

}  // namespace

std::string vorlaufMarke() { return mandantVerz() + "VORLAUF\\QXCO_VORLAUF.LAUF"; }

bool vorlaufFertig() { return textutil::trim(QxMemoRead(vorlaufMarke())) == "FERTIG"; }

bool pruefeMandant() {
  if (!stehtAufMandant(textVar("cMandantWahl"))) {
    QxMsgBox("Kein Mandant angew\x84hlt!");
    return false;
  }
  if (!table::areaByAlias("COKOPF")) {
    QxMsgBox("Mandant ung\x81ltig!");
    return false;
  }
  return true;
}

int QxCo_LaufVorlauf(bool pruefung, std::string_view stufe) {
  const long long start = sekunden();
  const std::string verz = mandantVerz();
  lang::PrivateScope scope;
  lang::declarePrivate("nDateien", Value(0));
  lang::declarePrivate("cPfadVorlaufDateien", Value(verz + "VORLAUF\\"));
  lang::declarePrivate("cPfadDatenDateien", Value(verz + "DATEN\\"));
  lang::declarePrivate("XP_Progress", QxProgressMini(1, "Vorlauf"));
  if (!pruefung && !pruefeMandant()) {
    progressEnde(lang::getVariable("XP_Progress"));
    return 1;
  }
  const bool shop = !imFibuVerzeichnis();
  if (shop)
    for (const char* t : kShopTabellen) opendbf(t);
  // The pass begins: until its end the pre-run tables are half built.
  QxStrfile("LAEUFT", vorlaufMarke(), false);
  QxCo_LogEintrag("QXCO_PROTOKOLL", "VELKA Vorbereitung gestartet");
  int ergebnis = 0;
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (k) {
    table::selectArea(k->number());
    QXSEEK("COKOPF", 2, Value("E"), Value(""), 2);
    while (!k->eof() && feldText(k, "EXPIMP") == "E") {
      const std::string nummer = feldText(k, "NUMMER");
      const bool laufen = feldText(k, "VORLAKTIV") != "N" && (stufe == "0" || feldText(k, "STUFE") == stufe);
      const Value f = laufen ? k->get(std::string_view("FUNKTION")) : Value("");
      const std::string text = textutil::rtrim(f.isText() ? f.text() : std::string());
      if (!text.empty()) {
        Value r;
        if (!QxBefehlok(text, &r)) {
          QxCo_LogEintrag("QXCO_FEHLER", "Vorlauf: Funktion der Definition " + nummer + " mit Laufzeitfehler abgebrochen: " + text);
          ergebnis = 1;
        } else if (r.isNumber() && r.asDouble() == 1) {
          ergebnis = 1;
        }
      }
      table::selectArea(k->number());
      k->skip(1);
    }
  }
  if (shop)
    for (const char* a : {"IART", "IAGR", "IGRU", "IKAT1", "IKAT2", "IKAT3", "IKAT4", "ZWIIART", "ZWIBLD"}) closedbf(a);
  QxStrfile(ergebnis == 0 ? "FERTIG" : "FEHLER", vorlaufMarke(), false);
  const Value n = lang::getVariable("nDateien");
  QxCo_LogEintrag("QXCO_PROTOKOLL", "VELKA Vorbereitung beendet: " + StrTrim(n) + " Datenbanken in " +
                                        std::to_string(sekunden() - start) + " Sek.");
  progressEnde(lang::getVariable("XP_Progress"));
  return ergebnis;
}

int QxCo_KatAktiv() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || k->eof()) return 0;
  const int vorher = table::currentAreaNumber();
  table::selectArea(k->number());
  if (!satzlock()) {
    table::selectArea(vorher);
    return 0;
  }
  k->put("INAKTIV", Value(feldText(k, "INAKTIV") == "J" ? "N" : "J"));
  k->unlock();
  table::selectArea(vorher);
  return 0;
}

int QxCo_DefVorlauf() {
  if (!pruefeMandant()) return 0;
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefVorlauf.MSK")});
  return 0;
}

int QxCo_DefVorlaufEdit() {
  lang::PrivateScope scope;
  for (const char* v : {"cEMFunktion", "cEMBedingung1", "cEMBedingung2", "cEMStufe", "cEMNoDel", "cEMNoIns"})
    lang::declarePrivate(v, Value(""));
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || k->eof() || textutil::trim(feldText(k, "NAME")).empty()) return 0;
  auto memo = [&](const char* f) {
    const Value v = k->get(std::string_view(f));
    return Value(v.isText() ? v.text() : std::string());
  };
  lang::setVariable("cEMFunktion", memo("FUNKTION"));
  lang::setVariable("cEMBedingung1", memo("BEDINGUNG1"));
  lang::setVariable("cEMBedingung2", memo("BEDINGUNG2"));
  lang::setVariable("cEMStufe", Value(feldText(k, "STUFE")));
  lang::setVariable("cEMNoDel", Value(feldText(k, "EXP_NODEL")));
  lang::setVariable("cEMNoIns", Value(feldText(k, "EXP_NOINS")));
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefVorlaufEdit.MSK")});
  Value key;
  const bool esc = lang::tryGetVariable("n_lKey", key) && key.isNumber() && key.asDouble() == 27;
  if (!esc) {
    const int vorher = table::currentAreaNumber();
    table::selectArea(k->number());
    if (!satzlock()) {
      table::selectArea(vorher);
      return 0;
    }
    auto text = [](const char* v) {
      const Value x = lang::getVariable(v);
      return x.isText() ? x.text() : std::string();
    };
    k->put("BEDINGUNG1", Value(text("cEMBedingung1")));
    k->put("BEDINGUNG2", Value(text("cEMBedingung2")));
    k->put("STUFE", Value(text("cEMStufe")));
    k->put("FUNKTION", Value(text("cEMFunktion")));
    k->put("EXP_NOINS", Value(text("cEMNoIns")));
    k->put("EXP_NODEL", Value(text("cEMNoDel")));
    k->unlock();
    table::selectArea(vorher);
  }
  // The definition list of the calling form shows the change.
  lang::evalCommand("IIF(TYPE('oProjekt') == 'O' .AND. LEN(oProjekt:aBrowser) >= 1, "
                    "oProjekt:aBrowser[1]:DatenLaden('REFRESH'), NIL)");
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(QxCo_LaufVorlauf) {
  const bool pruefung = args.size() == 0 || !args[0].isLogical() || args[0].isTrue();
  const std::string stufe = args.size() > 1 && args[1].isText() ? args[1].text() : std::string("0");
  return Value(static_cast<long long>(qx::connect::QxCo_LaufVorlauf(pruefung, stufe)));
}
QX_FUNCTION(QxCo_DefVorlauf) { return Value(static_cast<long long>(qx::connect::QxCo_DefVorlauf())); }
QX_FUNCTION(QxCo_DefVorlaufEdit) { return Value(static_cast<long long>(qx::connect::QxCo_DefVorlaufEdit())); }
QX_FUNCTION(QxCo_KatAktiv) { return Value(static_cast<long long>(qx::connect::QxCo_KatAktiv())); }
}  // namespace
