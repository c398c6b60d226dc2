// The check run of committed periods: for a range of periods the journal
// of each committed one is compared, record by record and field by field,
// with its committed copy QXBUCH_TRA read back into a comparison table;
// every difference is one line of the log QxFestschreibung.LOG in the
// clerk's temp folder, named to the clerk in the display box at the end.
//
// The copy holds scrambled transfer records, read back by the record
// transfer importer.  Where the copy is missing, the block of a committed
// period says that it could not be checked (never "Keine Veraenderungen"),
// and the run goes on.  A thirteenth period in the register is examined
// after the twelfth of its year.
#include <cstdio>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

std::string trim(const std::string& s) { return textutil::trim(s); }
const std::string kGleich(78, '='), kStrich(78, '-');

bool registriert(table::WorkArea& info, const std::string& p) {
  info.setOrder(1);
  return p.size() == 6 && info.seek(Value("P0" + p)) && !info.eof() && feld(info, "ART") == "P0" &&
         trim(feld(info, "KEY1")) == p;
}

std::string naechste(table::WorkArea& info, const std::string& p) {
  const int jahr = std::atoi(p.substr(0, 4).c_str()), monat = std::atoi(p.substr(4, 2).c_str());
  char b[16];
  if (monat == 12 && registriert(info, p.substr(0, 4) + "13")) return p.substr(0, 4) + "13";
  if (monat >= 12) std::snprintf(b, sizeof b, "%04d01", jahr + 1);
  else std::snprintf(b, sizeof b, "%04d%02d", jahr, monat + 1);
  return b;
}

std::string ohneTrenner(const std::string& s) {
  // "2024/05", "05/2024" or "202405"; anything else as typed, without the separator
  const std::string p = periodeAusEingabe(s);
  if (!p.empty()) return p;
  std::string t = trim(s);
  if (t.size() >= 5) t.erase(4, 1);
  return t;
}

}  // namespace

// The range form's OK: the form ends as confirmed (any other end counts as
// Esc; the run's own flag, since a form run without a main window keeps
// its last key to itself).
int VerwPer_FestSchreibenPruefOk() {
  lang::setVariable("n_lkey", Value(13));
  if (lang::variableExists("lPruefLaufOk")) lang::setVariable("lPruefLaufOk", Value(true));
  Value p;
  if (lang::tryGetVariable("oProjekt", p) && p.isObject() && lang::isMemberVar(p, "ende"))
    lang::objectSet(p, "ende", Value(true));
  return 0;
}

int VerwPer_FestSchreibenPruefLauf() {
  table::WorkArea& info = satz::areaOf("INFO", "VERWPER_FESTSCHREIBENPRUEFLAUF");
  const std::string log = satz::publicText("cQXTemp") + "QxFestschreibung.LOG";
  const std::string aktuell = trim(feld(info, "KEY1"));
  const std::string vorschlag = aktuell.size() >= 6 ? aktuell.substr(0, 4) + "/" + aktuell.substr(4) : aktuell;
  lang::PrivateScope scope;
  lang::declarePrivate("cVPeriode", Value(vorschlag));
  lang::declarePrivate("cBPeriode", Value(vorschlag));
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("lPruefLaufOk", Value(false));
  if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QxFib_VerwPeriodeFestschreibungPLauf.MSK")});
  if (!varWahr("lPruefLaufOk")) return 0;
  const std::string von = ohneTrenner(textVar("cVPeriode")), bis = ohneTrenner(textVar("cBPeriode"));
  table::selectArea(info.number());
  if (!registriert(info, von) || !registriert(info, bis) || std::atol(bis.c_str()) < std::atol(von.c_str())) {
    QxMsgBox("Ung\x81ltige Periode!");
    return 0;
  }
  std::string text = "Prueflauf " + satz::publicText("cp_datum") + " " + satz::publicText("cp_sbnr") + " " +
                     satz::publicText("cp_sbname") + "\r\n";
  for (std::string p = von; std::atol(p.c_str()) <= std::atol(bis.c_str()) && p.size() == 6; p = naechste(info, p)) {
    table::selectArea(info.number());
    const bool da = registriert(info, p);
    const std::string t2 = da ? feld(info, "TEXT2") : std::string();
    if (!da || trim(t2).empty()) {
      text += "Periode " + p + " nicht festgeschrieben\r\n\r\n\r\n";
      continue;
    }
    const std::string kopf = "Periode " + p + "   Letzte Aenderung: " + VerwPer_Datum() + "\r\n" + "Festschreibung am " +
                             datlang(t2.substr(0, 8)) + " " + t2.substr(8, 8) + " durch " +
                             textutil::rtrim(t2.size() > 18 ? t2.substr(18) : std::string()) + " (" +
                             t2.substr(16, 2) + ")\r\n" + kGleich + "\r\n";
    const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
    lang::setVariable("cDirPeriode", Value(dir));
    if (!vorhanden(dir + "QXBUCH_TRA.DBF")) {
      text += kopf + "Festgeschriebene Kopie QXBUCH_TRA.DBF fehlt: nicht gepr\x81" "ft" + "\r\n" + kStrich + "\r\n\r\n\r\n";
      continue;
    }
    CLOSEPERIODE();
    if (OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), "") != 0) return 0;
    table::WorkArea& buch = satz::areaOf("BUCH", "VERWPER_FESTSCHREIBENPRUEFLAUF");
    std::string zwi = "ZWIBUCH.DBF";
    if (CreateDBFTemp(zwi, std::string("ZWIBUCH"), Value("BUCH")) != 0) {
      QxMsgBox("Fehler beim Erstellen der Zwischendatei!");
      CLOSEPERIODE();
      return 0;
    }
    table::WorkArea& vergleich = satz::areaOf("ZWIBUCH", "VERWPER_FESTSCHREIBENPRUEFLAUF");
    if (table::areaByAlias("BUCH_TRA")) closedbf("BUCH_TRA");
    {
      table::KeepArea keep;
      opendbf("QXBUCH_TRA", "BUCH_TRA");
    }
    table::WorkArea* tra = table::areaByAlias("BUCH_TRA");
    if (tra)
      for (tra->goTop(); !tra->eof(); tra->skip(1)) {
        table::selectArea(vergleich.number());
        lang::callFunction("QxTransfer_ImportTextToDBF",
                           {tra->get("TRADATEI"), Value(""), Value("ZWIBUCH"), Value(vergleich.number()), Value("ART")});
      }
    std::string zeilen;
    buch.setOrder(0);
    vergleich.goTop();
    for (buch.goTop(); !buch.eof(); buch.skip(1)) {
      bool anders = false;
      for (int n = 1; n <= buch.fieldCount(); ++n) {
        const Value jetzt = buch.get(n), fest = vergleich.eof() ? Value() : vergleich.get(n);
        const std::string a = satz::valueText(fest), b = satz::valueText(jetzt);
        if (vergleich.fieldCount() >= n && a == b) continue;
        if (vergleich.eof() && trim(b).empty()) continue;
        anders = true;
        zeilen += "Datensatz " + satz::zeroPadded(buch.recno(), 5) + ": " + pad(buch.fieldName(n), 15) + " " +
                  pad(a, 30) + " -> " + b + "\r\n";
      }
      if (anders) zeilen += kStrich + "\r\n";
      if (!vergleich.eof()) vergleich.skip(1);
    }
    if (zeilen.empty()) zeilen = "Keine Veraenderungen\r\n" + kStrich + "\r\n";
    text += kopf + zeilen + "\r\n\r\n\r\n";
    if (tra) closedbf("BUCH_TRA");
    closedbf("ZWIBUCH");
    CLOSEPERIODE();
  }
  strfile(text, log, false);
  // this platform has no command interpreter to open the log with: the
  // display box names it, without waiting
  CRTBOX(Value("Pr\x81" "flauf Festschreibung: " + log));
  return 0;
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(VerwPer_FestSchreibenPruefLauf) {
  return qx::lang::Value(qx::fibu::perioden::VerwPer_FestSchreibenPruefLauf());
}
QX_FUNCTION(VerwPer_FestSchreibenPruefOk) {
  return qx::lang::Value(qx::fibu::perioden::VerwPer_FestSchreibenPruefOk());
}
