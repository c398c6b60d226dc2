// The start dialog of the exchange.  It reads QXFIL.INI, puts the
// counterpart table on the counterpart (GO=, /NR= or the first one the
// site's filter shows), lets the clerk choose export and import in the
// choice mask (or takes /FILEXP and /FILIMP), then runs the export and the
// import one after the other with one progress display and one closing
// message.  The counterpart record is not held locked during the run.
#include "basics/filial/fildialog.h"

#include <cctype>
#include <cmath>

#include "basics/filial/filexport.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/filimport.h"
#include "basics/filial/fillauf.h"
#include "basics/filial/filpruef.h"
#include "basics/filial/filtransport.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/masken/menues/maskensatz.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::filial {

using textutil::trim;

namespace {

bool enthaelt(const std::string& text, std::string_view teil) { return text.find(teil) != std::string::npos; }

Value parameterWert(std::string_view key) { return INIFind(filDaten(), Value("PARAMETER"), key); }
std::string parameter(std::string_view key) { return satz::valueText(parameterWert(key)); }

std::string filVia() {
  const std::string ads = textutil::upperAscii(parameter("ADS"));
  // The value is searched for within "ON,EIN", and an empty text would be found at position 0, so
  // a missing ADS entry has to be ruled out first.
  return !ads.empty() && std::string("ON,EIN").find(ads) != std::string::npos ? "ADSDBE" : "DBFNTX";
}

// Site codes come from the field padded with blanks; without them "B1 " gives the log name
// QXFIL_EXP_B1.LOG.
std::string ohneBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The mask's last key as the start key (public n_lkey).
void startTaste() {
  // qxfilStart calls laufen only when n_lkey is -9, so a start by switches, which shows no mask,
  // has to set the key itself.
  if (lang::variableExists("n_lkey")) lang::setVariable("n_lkey", Value::integer(-9));
  else lang::declarePublic("n_lkey", Value::integer(-9));
}

std::string jetzt() { return lang::timeOfDayText(std::floor(lang::clock().secondsSinceMidnight())); }

// Makes the file the current log in cFilLogDatei and begins it anew: lines of an earlier run are
// gone afterwards.
void startZeile(const std::string& art, const std::string& datei) {
  setVar("cFilLogDatei", Value(datei));
  QxStrfile(art + " START " + lang::dateToText(lang::clock().todayJulian()) + " " + jetzt() + "\r\n", datei, false);
}

// Pads or cuts to exactly three characters, so "1" becomes "1  " and compares equal to a padded
// field value.
std::string drei(std::string s) {
  s.resize(3, ' ');
  return s;
}

// The counterpart of a "/NR=" switch, searched from the top: the first
// whose number is the switch's value (read up to the next "/", padded to
// three); the table stands at its end when there is none.
void nummerSuchen(table::WorkArea& fs, const std::string& para) {
  // The text must contain "/NR=", which the caller has checked. For "/NR=1/FILEXP" the rest is
  // "1/FILEXP", cut at the slash to "1" and padded to "1  ".
  std::string wert = para.substr(para.find("/NR=") + 4);
  wert = drei(wert.substr(0, wert.find('/')));
  for (fs.goTop(); !fs.eof(); fs.skip(1))
    if (drei(feldText(fs, "GSTELLE_NR")) == wert) return;
}

// Lets the clerk choose in one of two masks: the newer one if the menu table is open and has its
// record, otherwise the older one, which works on the counterpart record itself. If that record is
// missing or cannot be locked, the choices keep their "N" and nothing runs.
void maskeWaehlen(table::WorkArea& fs) {
  table::selectArea(fs.number());
  const bool neueMaske = table::areaByAlias(menues::kMenuAlias) &&
                         menues::MenuErsterSatz("E", "M", "FIL EXP/IMP2").has_value();
  // The lookup of the mask record may leave the menu table current, so the counterpart table is
  // selected again.
  table::selectArea(fs.number());
  if (!neueMaske) {
    if (fs.eof()) return;
    if (!satzlock()) return;
    lang::callFunction("QXEMASK", {Value("FIL EXP/IMP"), Value("/Q=-9 /Q=27 ")});
    table::selectArea(fs.number());
    // The lock covers only the time the mask is open; the choices are then copied from the record
    // into the variables that laufen tests.
    fs.unlock();
    setVar("cImportJN", Value(trim(feldText(fs, "IMP_J_N"))));
    setVar("cExportJN", Value(trim(feldText(fs, "EXP_J_N"))));
  } else {
    // Nothing is locked or copied back on this path; the run goes by what cImportJN and cExportJN
    // hold after the mask.
    lang::callFunction("QXEMASK", {Value("FIL EXP/IMP2"), Value("/Q=-9 /Q=27 ")});
  }
}

// Runs the export, then the import, for the current record of fs. The steps may change the current
// work area, so fs is selected again before each one that follows.
void laufen(table::WorkArea& fs) {
  const std::string code = feldText(fs, "GSTELLE");
  FIL_ProgressStart("WIN FIL LAUF", "EXPORT/IMPORT", trim(feldText(fs, "HIER")) + " --> " + trim(code), Fil_version());
  table::selectArea(fs.number());
  const std::string expLog = "QXFIL_EXP_" + ohneBlanks(code) + ".LOG";
  // Written before the choice is tested, so a run with the import alone also renews the export
  // log.
  startZeile("EXPORT", expLog);
  const std::string bis = varText("cExpDatum");
  if (varText("cExportJN") == "J") {
    startZeile("EXPORT", expLog);
    setVar("cTransArt", Value("EXPORT"));
    const int ret = EXP_PROG(bis);
    setVar("nRet", Value::integer(ret));
    // Both 0 and -1 lead to the transfer; any other result skips it together with the lookup of
    // EXP-NACH-FUNKTION.
    if (ret == 0 || ret == -1) {
      table::selectArea(fs.number());
      if (EXP_TRANS() == 0) {
        table::selectArea(fs.number());
        // After -1 the export runs a second time, but only once the first batch has been
        // transferred; what it yields is transferred as well.
        if (ret == -1 && EXP_PROG(bis) == 0) {
          table::selectArea(fs.number());
          EXP_TRANS();
        }
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the "b" would become part of the escape.
        setVar("cLetzteFehlerMeldung", Value("EXPORT-Daten \x81" "berspielt ! "));
      }
      // Reached even when the transfer failed, whereas IMP-NACH-FUNKTION needs both import steps
      // to return 0.
      setVar("xDummy", parameterWert("EXP-NACH-FUNKTION"));
    }
  }
  if (varText("cImportJN") == "J") {
    table::selectArea(fs.number());
    startZeile("IMPORT", "QXFIL_IMP_" + ohneBlanks(code) + ".LOG");
    setVar("cTransArt", Value("IMPORT"));
    // The import steps may overwrite cLetzteFehlerMeldung, so the export's text is kept aside and
    // put in front of the import's success line.
    setVar("cSicLetzteFehlerMeldung", Value(varText("cLetzteFehlerMeldung")));
    table::selectArea(fs.number());
    if (IMP_TRANS() == 0) {
      table::selectArea(fs.number());
      if (IMP_PROG() == 0) {
        setVar("xDummy", parameterWert("IMP-NACH-FUNKTION"));
        setVar("cLetzteFehlerMeldung", Value(varText("cSicLetzteFehlerMeldung") + "\r\nIMPORT-Daten eingespielt !"));
      }
    }
  }
  FIL_ProgressENDE();
}

}  // namespace

// Reading stops at the first non-digit or once n has reached 100000000, so the result has at most
// nine digits and fits a 32-bit long. "GO=12/FILEXP" gives 1, then 12, and ends at the slash.
long goNummer(const std::string& para) {
  const std::size_t p = para.find("GO=");
  if (p == std::string::npos) return 0;
  long n = 0;
  for (std::size_t i = p + 3; i < para.size() && std::isdigit(static_cast<unsigned char>(para[i])) && n < 100000000; ++i)
    n = n * 10 + (para[i] - '0');
  return n;
}

// Looks for each digit from 1 to 9 in turn, so the order and repetition of the switches do not
// matter: "STUFE=9STUFE=2" gives "29". Only the digit right after the equals sign counts, and 0 is
// ignored.
std::string stufenAus(const std::string& para) {
  std::string out;
  for (char n = '1'; n <= '9'; ++n)
    if (enthaelt(para, std::string("STUFE=") + n)) out += n;
  return out;
}

int qxfilStart(std::optional<std::string> paraArg) {
  // The variables declared below live in this scope, where the called steps reach them by name,
  // and they vanish on every return.
  lang::PrivateScope scope;
  privat("cFilPara", Value(paraArg ? *paraArg : std::string()));
  privat("cQXLW", Value(varText("cQXLaufwerk") + varText("cQXVerzeichniss")));
  privat("Cr", Value("\r\n"));
  privat("tfNeuAufSetz", Value(false));
  privat("cVNRSelektion", Value(""));
  privat("nAnzahlFehler", Value::integer(0));
  privat("cFilLogDatei", Value("QXFIL_SONSTIGES.LOG"));
  privat("cFilLogStopUhr", Value(""));
  privat("cLetzteFehlerMeldung", Value(""));
  // The same message serves a missing file and one that yields no entries.
  const std::string fehlt = "INI-Datei " + QxGetDir({}, "INI") + "QXFIL.INI nicht gefunden !";
  if (!Qxfile("QXFIL.INI")) {
    QxMsgBox(fehlt);
    return 0;
  }
  privat("cInfoText", Value(""));
  privat("cExpDatum", Value(std::string(8, ' ')));
  privat("aFilDaten", INIRead("QXFIL.INI"));
  setVar("cTransArt", Value(""));
  if (!filDaten().isArray() || filDaten().arr().items.empty()) {
    QxMsgBox(fehlt);
    return 0;
  }
  // The level has three sources, each overriding the one before: the INI default, a non-blank
  // cExpStufe, and the STUFE= switches.
  privat("cStufe", Value(parameter("VORDEF STUFE") + "         "));
  privat("cFilVia", Value(filVia()));
  privat("cExportJN", Value("N"));
  privat("cImportJN", Value("N"));
  // Only a real date replaces the eight blanks, as year, month and day: 31.12.2026 becomes
  // "20261231".
  const Value datum = parameterWert("VORDEF EXPORT-DATUM");
  if (datum.isDate()) setVar("cExpDatum", Value(lang::dtos(datum.julian())));
  const Value expStufe = varValue("cExpStufe");
  if (expStufe.isText() && !trim(expStufe.text()).empty()) setVar("cStufe", expStufe);
  const std::string para = varText("cFilPara");
  if (enthaelt(para, "STUFE=")) setVar("cStufe", Value(stufenAus(para)));
  // Tested before the tables are opened, so this return has nothing to close.
  if (!table::areaByAlias("KENN")) return 0;

  katalogOeffnen("FILSYS");
  katalogOeffnen("FILLOG");
  table::WorkArea* fsp = table::areaByAlias("FILSYS");
  if (!fsp) {
    FilQxMenu(std::string("DATEI IN BENUTZ"));
    closeAlias("FILLOG");
    return 0;
  }
  table::WorkArea& fs = *fsp;
  if (lang::variableExists("cp_sprung")) lang::setVariable("cp_sprung", Value(false));
  else lang::declarePublic("cp_sprung", Value(false));
  table::selectArea(fs.number());
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  // Stays empty when SYSDAT is not open; then no filter is set and the run condition below fails.
  const std::string eigene = sys ? trim(feldText(*sys, "FIL_NR")) : std::string();
  // GO= wins over /NR=, and the filter by the site's own number applies only without either.
  if (enthaelt(para, "GO=")) {
    fs.goTo(static_cast<std::uint32_t>(goNummer(para)));
  } else if (enthaelt(para, "/NR=")) {
    nummerSuchen(fs, para);
  } else if (!eigene.empty()) {
    // The head office, "Z", sees all sites but itself, while a branch sees only the head office.
    // goTop then moves to the first record that passes.
    const std::string bedingung = eigene == "Z" ? "gstelle_nr<>'Z'" : "gstelle_nr='Z'";
    fs.setFilter(Value(lang::compileBlock("{|| " + bedingung + "}")), bedingung);
    fs.goTop();
  }

  // Any switch beginning with /FIL suppresses the mask, so /FILPRUEF alone starts neither run and
  // goes on to the log check.
  if (enthaelt(para, "/FIL")) {
    // A counterpart without code or number leaves both choices at "N", for instance after an /NR=
    // that found nothing.
    const bool belegt = !fs.eof() && !trim(feldText(fs, "GSTELLE")).empty() && !trim(feldText(fs, "GSTELLE_NR")).empty();
    if (enthaelt(para, "/FILEXP") && belegt) {
      setVar("cExportJN", Value("J"));
      startTaste();
    }
    if (enthaelt(para, "/FILIMP") && belegt) {
      setVar("cImportJN", Value("J"));
      startTaste();
    }
  } else {
    maskeWaehlen(fs);
  }

  table::selectArea(fs.number());
  const std::string eigeneDatei = fs.eof() ? std::string() : trim(feldText(fs, "INI_DATEI"));
  // The counterpart's own definitions replace the general ones from here on, which is why cFilVia
  // is worked out again below; level and export date keep their values.
  if (!eigeneDatei.empty()) setVar("aFilDaten", INIRead(eigeneDatei));
  setVar("cVNRSelektion", Value(Fil_VNRSelektion()));
  setVar("cFilVia", Value(filVia()));

  // Both choices at "N" read "NN" when joined, so one "J" is enough to pass.
  if (static_cast<int>(varNumber("n_lkey")) == -9 && !eigene.empty() && !fs.eof() &&
      varText("cExportJN") + varText("cImportJN") != "NN")
    laufen(fs);

  // Does not depend on a run having taken place, and comes before FILSYS and FILLOG are closed.
  if (enthaelt(para, "/FILPRUEF") || textutil::upperAscii(parameter("PRUEF-MELDUNG")) == "JA")
    Fil_LogPruef();
  closeAlias("FILSYS");
  closeAlias("FILLOG");
  lang::setVariable("cp_sprung", Value(true));
  if (!varText("cLetzteFehlerMeldung").empty()) FilQxMenu(std::nullopt);
  return 0;
}

}  // namespace qx::filial

QX_FUNCTION(qxfilStart) {
  std::optional<std::string> para;
  // An argument that is not a text counts as none, which leaves the switches empty and brings up
  // the mask.
  if (args.size() > 0 && args[0].isText()) para = args[0].text();
  return qx::lang::Value::integer(qx::filial::qxfilStart(para));
}
