// The closing run's error log QXABSCHLUSS.FFF and the posting of one
// journal line into the totals of the period being processed.
//
// An entry of the log is three lines, each ended by CR LF:
//   FEHLER: <message>
//   Firma: <company name> (<company key>)
//   Datum: <working date DD.MM.YYYY>/<HH:MM>
// The run deletes the log when it starts, so it holds the last run's errors.
// Each error also turns the night-run status red (okNachtlaufRot) and is
// added to its status line cNachtlaufText, up to the first message that
// holds a "!".
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::perioden {

void geld(table::WorkArea& a, std::string_view name, double betrag) {
  if (a.fieldPos(name)) a.put(name, lang::numberValue(chck(betrag), 2));
}

void text(table::WorkArea& a, std::string_view name, std::string_view wert) {
  if (a.fieldPos(name)) a.put(name, Value(std::string(wert)));
}

std::string firmenVerzeichnis() {
  const std::string lw = textVar("cQXLW");
  return lw.empty() ? satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") : lw;
}

namespace {
// ART of the part lines of a split booking, whose side follows ST_SH.
bool splitArt(const std::string& art) {
  return art == " Y" || art == "Y " || art == "DU" || art == "DY" || art == "KU" || art == "KY";
}
}  // namespace

int VerwPer_BUCH() {
  lang::PrivateScope scope;
  lang::declarePrivate("cKTO_DISP", Value("x"));
  table::WorkArea& buch = satz::areaOf("BUCH", "VERWPER_BUCH");
  table::selectArea(buch.number());
  const bool soll = !textutil::trim(feld(buch, "SOLL")).empty();
  const bool haben = !textutil::trim(feld(buch, "HABEN")).empty();
  if (!soll && !haben) return 0;
  std::string seiten;
  if (splitArt(feld(buch, "ART"))) seiten = feld(buch, "ST_SH") == "H" ? "H" : "S";
  else if (soll && haben) seiten = "SH";
  else seiten = haben ? "H" : "S";
  SumKontoSH(seiten);
  table::selectArea(buch.number());
  return 0;
}

void VerwPer_Fehler(std::string_view cText) {
  const std::string datei = firmenVerzeichnis() + "QXABSCHLUSS.FFF";
  if (cText.empty()) {
    if (Qxfile(datei)) QxFileDelete(datei);
    return;
  }
  std::string firma;
  if (table::WorkArea* s = table::areaByAlias("SYSDAT")) firma = textutil::trim(feld(*s, "FIRMA_NAME"));
  const os::LocalDateTime t = os::localNow();
  char uhr[8];
  std::snprintf(uhr, sizeof uhr, "%02d:%02d", t.hour, t.minute);
  const std::string eintrag = "FEHLER: " + std::string(cText) + "\r\nFirma: " + firma + " (" +
                              satz::publicText("cp_firma") + ")\r\nDatum: " + satz::publicText("cp_datum") + "/" +
                              uhr + "\r\n";
  strfile(eintrag, datei, true);
  Value status;
  if (lang::tryGetVariable("cNachtlaufText", status) && status.isText()) {
    lang::setVariable("okNachtlaufRot", Value(true));
    if (status.text().find('!') == std::string::npos)
      lang::setVariable("cNachtlaufText", Value(status.text() + std::string(cText)));
  }
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(VerwPer_BUCH) { return qx::lang::Value(qx::fibu::perioden::VerwPer_BUCH()); }
QX_FUNCTION(VerwPer_Fehler) {
  qx::fibu::perioden::VerwPer_Fehler(qx::lang::args::textOr(args[0]));
  return qx::lang::Value();
}
