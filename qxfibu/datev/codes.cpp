// The DATEV codes of the master data: the pickers of the tax-key form
// (the DATEV tax code into cDatevKZ, the L+L situation into cDatevLLSachV,
// both from the lists of QXDATEV.INI) and the mark DATEVAUTO = "J" of the
// general-ledger accounts that are DATEV automatic accounts.
//
// The picker forms list the work area ZWIPOS, one record per row of the
// list (record number = row number); the chosen row is the record the
// form leaves current.
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/datev.h"
#include "qxfibu/datev/datev_intern.h"
#include "qxfibu/listen/rahmen.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

Value definition() { return INIRead("QxDATEV.INI"); }

// Runs the picker form over the list `key` of section STEUER, offered as
// the private listVar; the chosen row's first element goes into target.
int waehlen(const char* key, const char* listVar, const char* maske, const char* target) {
  lang::PrivateScope scope;
  Value liste = INIFindArray(definition(), Value("STEUER"), key);
  if (!liste.isArray()) liste = Value::newArray();
  lang::declarePrivate(listVar, liste);
  const std::size_t n = liste.arr().items.size();
  table::KeepArea keep;
  table::WorkArea* z = listen::rahmenZwipos();
  if (!z) return 0;
  table::selectArea(z->number());
  while (z->lastRec() < n) {
    satzadd();
    z->unlock();
  }
  z->goTop();
  if (!lang::isFunction("QXPROJEKT")) return 0;
  lang::callFunction("QXPROJEKT", {Value(maske)});
  if (lkey() == 27 || z->eof() || z->recno() < 1 || z->recno() > n) return 0;
  const Value& zeile = liste.arr().items[z->recno() - 1];
  if (zeile.isArray() && !zeile.arr().items.empty()) lang::setVariable(target, zeile.arr().items[0]);
  return 0;
}

bool inListe(const Value& liste, double wert) {
  for (const Value& v : liste.arr().items)
    if (v.isNumber() && v.asDouble() == wert) return true;
  return false;
}

}  // namespace

int DATEV_SetSteuerCode() {
  return waehlen("STEUERCODES", "aSteuerCodes", "QxFib_Datev_Steuercodes.MSK", "cDatevKZ");
}

int DATEV_SetLLSachV() { return waehlen("LLSACHVERHALT", "aSachverhalte", "QxFib_Datev_LLSachV.MSK", "cDatevLLSachV"); }

int DATEV_SetKtoAuto() {
  Value liste = INIFindArray(definition(), Value("KONTEN-PARAMETER"), "KONTEN-AUTO");
  if (!liste.isArray() || liste.arr().items.empty()) return 0;
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return 0;
  table::KeepArea keep;
  const int ordnung = kto->order();
  QXSEEK("KTO", 2, Value("S"), Value(""), 2);
  table::selectArea(kto->number());
  for (; !kto->eof() && feld(*kto, "ART") == "S"; kto->skip(1)) {
    const std::string datev = feld(*kto, "DATEVKTO");
    const std::string nr = textutil::rtrim(feld(*kto, "KONTONR"));
    bool treffer = false;
    if (!leer(datev)) treffer = inListe(liste, zahlVon(val(datev)));
    else if (nr.size() == 4) treffer = inListe(liste, zahlVon(val(nr)));
    if (!treffer || feld(*kto, "DATEVAUTO") == "J") continue;
    if (!satzlock()) continue;
    kto->put("DATEVAUTO", Value("J"));
    kto->unlock();
  }
  kto->setOrder(ordnung);
  return 0;
}

}  // namespace qx::fibu::datev

namespace {
namespace dv = qx::fibu::datev;
using qx::lang::Value;
QX_FUNCTION(DATEV_SetSteuerCode) { return Value(dv::DATEV_SetSteuerCode()); }
QX_FUNCTION(DATEV_SetLLSachV) { return Value(dv::DATEV_SetLLSachV()); }
QX_FUNCTION(DATEV_SetKtoAuto) { return Value(dv::DATEV_SetKtoAuto()); }
}  // namespace
