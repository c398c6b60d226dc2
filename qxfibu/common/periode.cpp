#include "qxfibu/common/periode.h"

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/ablage.h"

namespace qx::fibu {

namespace {

using lang::Value;

std::string variableText(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v) || !v.isText()) return {};
  return v.text();
}

// The register entry of the period, with INFO left on it; false when the
// period is not registered exactly.
bool registerEintrag(const std::string& periode) {
  if (periode.size() != 6) return false;
  if (QXSEEK("INFO", 1, Value("P0" + periode)).text() == kEofMarker) return false;
  table::WorkArea& info = satz::areaOf("INFO", "OPENPERIODE");
  return satz::valueText(info.get("ART")) == "P0" && satz::valueText(info.get("KEY1")).substr(0, 6) == periode;
}

// Opens the journal, totals and cross-reference lines; on a failure closes
// what was opened.
bool tabellenOeffnen() {
  for (const char* name : {"QXBUCH", "QXKTOSUM", "QXKTO_X"}) {
    if (opendbf(name).empty()) {
      CLOSEPERIODE();
      return false;
    }
  }
  return true;
}

}  // namespace

std::string periodenVerzeichnis(std::string_view text1) {
  const std::string t = textutil::trim(text1);
  if (t.empty()) return {};
  const bool eigen = (t.size() > 1 && t[1] == ':') || t.rfind("\\\\", 0) == 0;
  return PruefBackSlash(eigen ? t : satz::publicText("cQXLaufwerk") + t);
}

int OPENPERIODE(int jahr, int monat, std::string_view periodeText) {
  std::string periode(periodeText);
  if (periode.empty()) periode = lang::formatInteger(jahr, 4) + fnull(std::to_string(monat), 2);
  if (!registerEintrag(periode)) return 1;
  table::WorkArea& info = satz::areaOf("INFO", "OPENPERIODE");
  lang::PrivateScope scope;
  const std::string dir = periodenVerzeichnis(satz::valueText(info.get("TEXT1")));
  lang::declarePrivate("cDirPeriode", Value(dir));
  if (lang::variableExists("cSperre")) {
    const std::string sperre = variableText("cSperre");
    // "X..." is the clerk's personal lock of all periods: it stays, as "X".
    lang::setVariable("cSperre", sperre.rfind("X", 0) == 0 ? Value("X") : info.get("TEXT"));
  }
  if (dir.empty() || !vorhanden(dir + "QXBUCH.DBF")) return 1;
  if (!tabellenOeffnen()) return 1;
  // the bookings a killed program left in flight are finished first (the
  // booking subsystem's, called by name)
  if (lang::isFunction("buchAddNachholen")) lang::callFunction("buchAddNachholen", {});
  // and a reversal a killed program left unfinished (the reversal's)
  if (lang::isFunction("StorNachholen")) lang::callFunction("StorNachholen", {});
  opendbf("QXKTOSUM", "S_KTOSUM");
  opendbf("QXKTOSUM", "H_KTOSUM");
  return 0;
}

int OPEN2PERIODE(int nSkip) {
  const std::string alt = variableText("cPeriode");
  if (!registerEintrag(alt)) return 1;
  table::WorkArea& info = satz::areaOf("INFO", "OPEN2PERIODE");
  info.setOrder(1);
  info.skip(nSkip);
  if (info.eof() || info.bof() || satz::valueText(info.get("ART")) != "P0") return 1;
  const std::string neu = satz::valueText(info.get("KEY1")).substr(0, 6);
  lang::setVariable("cPeriode", Value(neu));
  CLOSEPERIODE();
  if (OPENPERIODE(0, 0, neu) == 0) return 0;
  lang::setVariable("cPeriode", Value(alt));
  OPENPERIODE(0, 0, alt);
  return 1;
}

int OPEN3PERIODE() {
  const std::string dir = variableText("cDirPeriode");
  if (dir.empty() || !vorhanden(dir + "QXBUCH.DBF")) return 1;
  return tabellenOeffnen() ? 0 : 1;
}

int CLOSEPERIODE() {
  // (on the server the tables' locks go together, as the last closes)
  table::CloseRun zusammen;
  for (const char* alias : {"BUCH", "KTOSUM", "S_KTOSUM", "H_KTOSUM", "KTO_X"})
    if (table::areaByAlias(alias)) closedbf(alias);
  return 0;
}

int PerGesperrt(std::string_view sperre) { return sperre.rfind("J", 0) == 0 ? 515 : 0; }

int BMPAktiv(std::string_view aktiv) { return std::string_view("J ").find(aktiv) != std::string_view::npos ? 0 : 515; }

// periode -> YYYY "/" MM | MM "/" YYYY | YYYYMM
std::string periodeAusEingabe(std::string_view eingabe) {
  const std::string t = textutil::trim(std::string(eingabe));
  std::string jahr, monat;
  if (t.size() == 7 && t[4] == '/') jahr = t.substr(0, 4), monat = t.substr(5, 2);
  else if (t.size() == 7 && t[2] == '/') jahr = t.substr(3, 4), monat = t.substr(0, 2);
  else if (t.size() == 6) jahr = t.substr(0, 4), monat = t.substr(4, 2);
  const std::string p = jahr + monat;
  if (p.size() != 6 || p.find_first_not_of("0123456789") != std::string::npos) return "";
  const int m = (monat[0] - '0') * 10 + (monat[1] - '0');
  return m >= 1 && m <= 13 ? p : "";
}

void periodenFelderLesen(std::initializer_list<std::string_view> namen) {
  for (std::string_view name : namen) {
    const std::string p = periodeAusEingabe(variableText(name));
    if (!p.empty()) lang::setVariable(name, Value(p.substr(0, 4) + "/" + p.substr(4, 2)));
  }
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(OPENPERIODE) { return Value(qx::fibu::OPENPERIODE(intOr(args[0]), intOr(args[1]), textOr(args[2]))); }
QX_FUNCTION(OPEN2PERIODE) { return Value(qx::fibu::OPEN2PERIODE(intOr(args[0]))); }
QX_FUNCTION(OPEN3PERIODE) { return Value(qx::fibu::OPEN3PERIODE()); }
QX_FUNCTION(CLOSEPERIODE) { return Value(qx::fibu::CLOSEPERIODE()); }
QX_FUNCTION(PerGesperrt) { return Value(qx::fibu::PerGesperrt(textOr(args[0]))); }
QX_FUNCTION(BMPAktiv) { return Value(qx::fibu::BMPAktiv(textOr(args[0]))); }
// The period folder of a register entry's TEXT1 (drive added unless it has one).
QX_FUNCTION(FibuPeriodenDir) { return Value(qx::fibu::periodenVerzeichnis(textOr(args[0]))); }
