// The address and mandate exports of the Quarn transfer and the two
// lookups their field lines need.  The address export walks the chart of
// accounts in record order and writes every debtor and creditor whose
// address changed on or after the last address transfer, after checking
// number, country, city, street and PO box (a failed check is a " WARNUNG:
// Konto ..." line of the transfer log); the mandate export walks the bank
// records and writes every debtor's record with a SEPA mandate whose
// address changed on or after the last mandate transfer.
//
// QxLKZ.INI (company folder): [LKZ] TABELLE = {{code as the addresses keep
// it, ISO code}, ...}, read on every call of QxQuarn_GetLKZIso.
#include <string>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/quarn.h"

namespace qx::fibu::quarn {

using lang::Value;

namespace {

// What both exports do first: the field lines, the EU table, the export
// tables, the progress stage; the walked table in record order from its
// first record.  The walked table's order is put back by the destructor.
class Durchgang {
 public:
  Durchgang(const std::string& datei, const char* felder, const char* alias, const char* text) {
    varSetzen("aFelder", feldAbschnitt(felder));
    const Value eu = INIFindArray(INIRead("QXLISTEZM.INI"), Value("EU-TABELLE"), "TABELLE");
    lang::declarePrivate("aEUIsoCodes", eu.isArray() ? eu : Value::newArray());
    exportOeffnen(datei);
    tabelle_ = table::areaByAlias(alias);
    if (auto f = progressOf(varWert("oProgress")))
      f->wechsel(Value(static_cast<double>(tabelle_ ? tabelle_->lastRec() : 0)), Value(text), false, Value());
    if (tabelle_) {
      ordnung_ = tabelle_->order();
      table::selectArea(tabelle_->number());
      tabelle_->setOrder(0);
      tabelle_->goTop();
    }
  }
  ~Durchgang() {
    try {
      exportSchliessen();
      if (tabelle_) tabelle_->setOrder(ordnung_);
    } catch (...) {
    }
  }
  table::WorkArea* tabelle() const { return tabelle_; }
  void weiter() {
    if (auto f = progressOf(varWert("oProgress"))) f->weiter(1);
    table::selectArea(tabelle_->number());
    tabelle_->skip(1);
  }

 private:
  lang::PrivateScope scope_;
  table::WorkArea* tabelle_ = nullptr;
  int ordnung_ = 0;
};

bool grossbuchstabe(char c) { return c >= 'A' && c <= 'Z'; }

// Why an address is skipped, or "" when it is exported.
std::string pruefung(table::WorkArea& adr) {
  if (QxQuarn_GetLKZIso(feld(adr, "LKZ")).empty()) return " \x81" "bersprungen: Ung\x81ltiges LKZ";
  const bool str = !leer(feld(adr, "STR")), postfach = !leer(feld(adr, "POSTFACH"));
  if (leer(feld(adr, "ORT"))) return " \x81" "bersprungen: Ort nicht vorhanden";
  if (str && postfach) return " \x81" "bersprungen: Adresse und Postdachadresse definiert";
  if (postfach && leer(feld(adr, "PPLZ")) && leer(feld(adr, "PLZ")))
    return " \x81" "bersprungen: Ung\x81ltige Postfachadresse";
  if (str && leer(feld(adr, "PLZ"))) return " \x81" "bersprungen: Ung\x81ltige Adresse";
  return "";
}

}  // namespace

int QxQuarn_KontenErmitteln(const std::string& cDatei, const std::string& cLetzt) {
  table::KeepArea keep;
  Durchgang d(cDatei, "KONTEN-FELDER", "KTO", "Adressdatei erstellen");
  table::WorkArea* kto = d.tabelle();
  table::WorkArea* adr = table::areaByAlias("ADR");
  if (!kto || !adr) return 0;
  for (; !kto->eof(); d.weiter()) {
    const std::string art = feld(*kto, "ART"), konto = feld(*kto, "KONTONR");
    if ((art != "K" && art != "D") || leer(konto)) continue;
    std::string warnung;
    if (lang::callFunction("VAL", {Value(konto)}).asDouble() == 0) {
      warnung = " \x81" "bersprungen: Ung\x81ltige Kontonummer";
    } else {
      QXSEEK("ADR", 1, Value(konto));
      QXSEEK("BANK", 1, Value(konto));
      if (feld(*adr, "ZULETZT") < cLetzt) continue;
      warnung = pruefung(*adr);
    }
    if (!warnung.empty()) {
      quarnLog(" WARNUNG: Konto " + konto + warnung);
      continue;
    }
    QxQUARN_SchreibeDatenSatz();
  }
  return 0;
}

int QxQuarn_MandateErmitteln(const std::string& cDatei, const std::string& cLetzt) {
  table::KeepArea keep;
  Durchgang d(cDatei, "MANDATE-FELDER", "BANK", "Mandatsdatei erstellen");
  table::WorkArea* bank = d.tabelle();
  table::WorkArea* adr = table::areaByAlias("ADR");
  if (!bank || !adr) return 0;
  for (; !bank->eof(); d.weiter()) {
    if (feld(*bank, "ART") != "D" || (leer(feld(*bank, "SP_MANNR1")) && leer(feld(*bank, "SP_MANNR2")))) continue;
    QXSEEK("ADR", 1, Value(feld(*bank, "KONTONR")));
    if (feld(*adr, "ZULETZT") >= cLetzt) QxQUARN_SchreibeDatenSatz();
  }
  return 0;
}

std::string QxQuarn_GetLKZIso(const std::string& cLKZ) {
  const Value paare = INIFindArray(INIRead("QxLKZ.INI"), Value("LKZ"), "TABELLE");
  const std::string lkz = textutil::trim(cLKZ);
  if (lkz == "D" || lkz == "DE" || lkz.empty()) return "DE";
  if (!paare.isArray()) return "";
  for (const Value& p : paare.arr().items)
    if (p.isArray() && p.arr().items.size() >= 2 && textVon(p.arr().items[1]) == lkz) return lkz;
  for (const Value& p : paare.arr().items)
    if (p.isArray() && p.arr().items.size() >= 2 && textVon(p.arr().items[0]) == lkz) return textVon(p.arr().items[1]);
  return "";
}

std::string QxQuarn_UstdId(int nFeld) {
  table::WorkArea* adr = table::areaByAlias("ADR");
  const std::string id = adr ? textutil::rtrim(feld(*adr, "ID_NR")) : std::string();
  const bool a = !id.empty() && grossbuchstabe(id[0]), b = id.size() > 1 && grossbuchstabe(id[1]);
  if (a && b) {
    if (nFeld == 24) return id.substr(0, 2);
    if (nFeld == 25) return id.substr(2);
    return ".";
  }
  if (!a && !b && nFeld == 26) return id;
  return ".";
}

}  // namespace qx::fibu::quarn

namespace {
namespace qn = qx::fibu::quarn;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
QX_FUNCTION(QxQuarn_KontenErmitteln) {
  return Value(static_cast<long long>(qn::QxQuarn_KontenErmitteln(textOr(args[0]), textOr(args[1]))));
}
QX_FUNCTION(QxQuarn_MandateErmitteln) {
  return Value(static_cast<long long>(qn::QxQuarn_MandateErmitteln(textOr(args[0]), textOr(args[1]))));
}
QX_FUNCTION(QxQuarn_GetLKZIso) { return Value(qn::QxQuarn_GetLKZIso(textOr(args[0]))); }
QX_FUNCTION(QxQuarn_UstdId) { return Value(qn::QxQuarn_UstdId(intOr(args[0]))); }
}  // namespace
