// The re-activation of transferred bookings (an action of the Quarn run's
// form): the form QxFib_VerarbeitungSchnittstelleQuarnReAkt.MSK lists the
// debtor and creditor lines of a period that earlier transfers took (the
// complement of the booking export's selection), the clerk marks some and
// re-activates them: each gets the working date and the time as its entry
// stamp, so that the next booking export of the period sends it again.
//
// A re-activation changes journal lines, so it keeps what the journal's
// other writers keep: nothing in a locked or committed period, one change
// journal line (updFibu) per line, and no stamp that would lie before the
// period's transfer mark (the line would count as transferred and be lost
// to Quarn).
#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/export/quarn.h"
#include "qxfibu/perioden/intern.h"

namespace qx::fibu::quarn {

using lang::Value;

namespace {

void markenLesen(const std::string& periode) {
  const std::string key = "DATZEITLETZT-BUCHUNGEN-" + periode;
  const Value dbi = varWert("aQuarnDBI");
  varSetzen("cDatZeitLastTransfer", Value(textVon(INIFind(dbi, Value("PARAMETER"), key))));
  varSetzen("cDatZeitLastFilial", Value(textVon(INIFind(dbi, Value("PARAMETER"), key + "-FILIAL"))));
}

bool hauptsitz(table::WorkArea& buch) {
  const std::string fil = feld(buch, "FIL_NR");
  return leer(fil) || fil[0] == 'Z';
}

// The marks of the form's first browser (a shared array: changed in place).
Value markierung() {
  Value p;
  if (!lang::tryGetVariable("oProjekt", p) || !p.isObject() || !lang::isMemberVar(p, "aBrowser")) return Value();
  const Value b = lang::objectGet(p, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return Value();
  const Value m = lang::objectGet(b.arr().items[0], "aMarkierung");
  return m.isArray() ? m : Value();
}

void neuLaden(const char* wie) {
  if (markierung().isArray()) lang::eval(std::string("oProjekt:aBrowser[1]:DatenLaden('") + wie + "')");
}

std::string ohneDoppelpunkt(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ':') r += c;
  return r;
}

}  // namespace

int QxQuarn_ReAktDisplay() {
  lang::PrivateScope scope;
  const std::string periode = datkurz(textVar("cp_datum")).substr(0, 6);
  lang::declarePrivate("cPeriode", Value(periode));
  lang::declarePrivate("cDatZeitLastTransfer", Value(""));
  lang::declarePrivate("cDatZeitLastFilial", Value(""));
  markenLesen(periode);
  const Value r = QXSEEK("INFO", 1, Value("P0" + periode), Value("INFO->TEXT1"));
  const Value da = QXSEEK("INFO", 1, Value("P0" + periode));
  if (periode.size() < 6 || (da.isText() && da.text() == kEofMarker)) {
    QxMsgBox("Aktuelle Periode nicht angelegt!");
    return 0;
  }
  lang::declarePrivate("cDirPeriode", Value(textVar("cQXLaufwerk") + textutil::rtrim(textVon(r))));
  if (OPEN3PERIODE() != 0 || !table::areaByAlias("BUCH")) {
    CLOSEPERIODE();
    QxMsgBox("Aktuelle Periode nicht angelegt!");
    return 0;
  }
  table::selectArea("BUCH");
  table::areaByAlias("BUCH")->setOrder(0);
  forms::QXPROJEKT(Value("QxFib_VerarbeitungSchnittstelleQuarnReAkt.MSK"));
  CLOSEPERIODE();
  return 0;
}

bool QxQuarn_ReAktFilter() {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!buch || buch->eof()) return false;
  const std::string art = feld(*buch, "ART");
  if (art.empty() || (art[0] != 'K' && art[0] != 'D')) return false;
  const std::string stempel = feld(*buch, "EIN_DAT") + feld(*buch, "EIN_UHR");
  return hauptsitz(*buch) ? stempel < textVar("cDatZeitLastTransfer") : stempel <= textVar("cDatZeitLastFilial");
}

int QxQuarn_ReAktMarkieren() {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  Value m = markierung();
  if (!buch || !m.isArray() || buch->eof()) return 0;
  const double satz = buch->recno();
  auto& items = m.arr().items;
  bool weg = false;
  for (auto it = items.begin(); it != items.end(); ++it)
    if (it->isNumber() && it->asDouble() == satz) {
      items.erase(it);
      weg = true;
      break;
    }
  if (!weg) items.push_back(Value(static_cast<long long>(satz)));
  neuLaden("REFRESH");
  return 0;
}

int QxQuarn_ReAktReaktivieren() {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  Value m = markierung();
  if (!buch || !m.isArray() || m.arr().items.empty()) {
    QxMsgBox("Keine Buchungen markiert!");
    return 0;
  }
  const std::string periode = textVar("cPeriode");
  const std::string jm = periode.size() >= 6 ? periode.substr(0, 4) + "/" + periode.substr(4, 2) : periode;
  const std::string sperre = textVon(QXSEEK("INFO", 1, Value("P0" + periode), Value("INFO->TEXT")));
  if (PerGesperrt(sperre) != 0) {
    QxMsgBox("Die Periode " + jm + " ist gesperrt: keine Reaktivierung!");
    return 0;
  }
  if (perioden::festgeschrieben(periode)) {
    QxMsgBox("Die Periode " + jm + " ist festgeschrieben: keine Reaktivierung!");
    return 0;
  }
  const std::string datum = datkurz(textVar("cp_datum"));
  const std::string uhr = ohneDoppelpunkt(satz::timeNow());
  const std::string stempel = datum + uhr;
  std::vector<std::uint32_t> saetze;
  for (const Value& v : m.arr().items)
    if (v.isNumber() && v.asDouble() > 0) saetze.push_back(static_cast<std::uint32_t>(v.asDouble()));
  // A stamp before the mark would leave the line counted as transferred.
  table::KeepArea keep;
  table::selectArea(buch->number());
  for (std::uint32_t s : saetze) {
    buch->goTo(s);
    const bool haupt = hauptsitz(*buch);
    if (haupt ? stempel < textVar("cDatZeitLastTransfer") : stempel <= textVar("cDatZeitLastFilial")) {
      QxMsgBox("Arbeitsdatum und Uhrzeit liegen vor der letzten \x9a" "bertragung der Periode " + jm +
               ": keine Reaktivierung!");
      return 0;
    }
  }
  int n = 0;
  for (std::uint32_t s : saetze) {
    buch->goTo(s);
    if (buch->eof() || !satzlock()) continue;
    text(*buch, "EIN_DAT", datum);
    text(*buch, "EIN_UHR", uhr);
    updFibu("QXBUCH.DBF", "A", "Quarn Reaktivierung " + textutil::trim(feld(*buch, "BEL_NR")));
    buch->unlock();
    ++n;
  }
  buch->commit();
  m.arr().items.clear();
  neuLaden("REFRESH");
  QxMsgBox(std::to_string(n) + " Buchungen f\x81r Transfer reaktiviert");
  return 0;
}

int QxQuarn_ReAktPeriode(int nSchritt) {
  if (OPEN2PERIODE(nSchritt) != 0) return 0;
  markenLesen(textVar("cPeriode"));
  Value m = markierung();
  if (m.isArray()) m.arr().items.clear();
  neuLaden("HOME");
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value("KOPF-PERIODE-ZAHL")});
  return 0;
}

}  // namespace qx::fibu::quarn

namespace {
namespace qn = qx::fibu::quarn;
using qx::lang::Value;
using qx::lang::args::intOr;
QX_FUNCTION(QxQuarn_ReAktDisplay) { return Value(static_cast<long long>(qn::QxQuarn_ReAktDisplay())); }
QX_FUNCTION(QxQuarn_ReAktFilter) { return Value(qn::QxQuarn_ReAktFilter()); }
QX_FUNCTION(QxQuarn_ReAktMarkieren) { return Value(static_cast<long long>(qn::QxQuarn_ReAktMarkieren())); }
QX_FUNCTION(QxQuarn_ReAktReaktivieren) { return Value(static_cast<long long>(qn::QxQuarn_ReAktReaktivieren())); }
QX_FUNCTION(QxQuarn_ReAktPeriode) { return Value(static_cast<long long>(qn::QxQuarn_ReAktPeriode(intOr(args[0], 1)))); }
}  // namespace
