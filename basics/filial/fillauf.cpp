// The exchange run of one counterpart: with the counterpart's record of
// QXFILSYS locked (one try), its six exchange folders are made and then,
// by the parameter text's switch, the export (set built, handed over, export
// hook), the import (set fetched, applied, import hook) or the re-setup runs.
// The run declares the variables every step and every definition reads by
// name and writes its run log QXFIL_EXP_<code>.LOG or QXFIL_IMP_<code>.LOG.
#include "basics/filial/fillauf.h"

#include <cmath>
#include <cstdio>

#include "basics/filial/filexport.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/filimport.h"
#include "basics/filial/filtransport.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace qx::filial {

using textutil::trim;

namespace {

Value parameterWert(std::string_view key) { return INIFind(filDaten(), Value("PARAMETER"), key); }

// Empty when SYSDAT is not open; the run then counts as one of a branch, since the head office is
// recognised by "Z".
std::string eigeneNummer() {
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  return sys ? trim(feldText(*sys, "FIL_NR")) : std::string();
}

std::string ohneBlanks(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// "01:02:03" gives 3723. A text that does not yield three numbers counts as midnight, 0.
double sekunden(const std::string& hms) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(hms.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return 0;
  return h * 3600.0 + m * 60.0 + s;
}

// Cut to whole seconds, as in filDauer, so a start time and the later reading are on the same
// scale.
std::string jetzt() { return lang::timeOfDayText(std::floor(lang::clock().secondsSinceMidnight())); }
std::string heute() { return lang::dateToText(lang::clock().todayJulian()); }

// Start and end lines of the export and import logs.
void startZeile(const std::string& art) {
  QxStrfile(art + " START " + heute() + " " + jetzt() + "\r\n", varText("cFilLogDatei"), false);
}
// The line goes behind what the steps logged and has no line end of its own. start is the time
// QxfilLauf began, so the duration includes the locking and the making of the folders.
void endZeile(const std::string& art, const std::string& start) {
  QxStrfile(art + " ENDE " + heute() + " " + jetzt() + "  Dauer " + filDauer(start), varText("cFilLogDatei"), true);
}

bool hatFeld(table::WorkArea& a, std::string_view name) { return a.fieldPos(name) > 0; }

}  // namespace

// From 23:59:58 to 00:00:03 the difference is 3 - 86398 = -86395, and adding a day gives 5
// seconds. One midnight is all it can tell: a run of more than 24 hours shows just the part beyond
// full days.
std::string filDauer(const std::string& seit) {
  double d = std::floor(lang::clock().secondsSinceMidnight()) - sekunden(seit);
  if (d < 0) d += 86400;
  return lang::timeOfDayText(d);
}

// Walks the reps in QXVERT and collects those whose LAP_NR is the counterpart's GSTELLE_NR; it
// applies at the head office alone and needs VNR-CHK switched on.
std::string Fil_VNRSelektion() {
  if (eigeneNummer() != "Z") return {};
  const std::string chk = satz::valueText(parameterWert("VNR-CHK"));
  // The empty text is tested first because find would report it as contained at position 0, and a
  // missing key would switch the check on.
  if (chk.empty() || std::string("ON,on").find(chk) == std::string::npos) return {};
  table::KeepArea keep;
  Value liste = Value::array({});
  // liste notes what was opened here, so that the closing on both ways out leaves alone a VERT the
  // caller already had open; for such a caller the record position is put back below as well.
  ifopendbf(liste, "QXVERT", "VERT");
  table::WorkArea* vert = table::areaByAlias("VERT");
  if (!vert) {
    ifclosedbfAll(liste);
    return {};
  }
  std::string out = ".x.";
  if (hatFeld(*vert, "LAP_NR")) {
    table::WorkArea* fs = table::areaByAlias("FILSYS");
    const std::string nr = fs ? trim(feldText(*fs, "GSTELLE_NR")) : std::string();
    const std::uint32_t pos = vert->recno();
    for (vert->goTop(); !vert->eof(); vert->skip(1)) {
      const std::string vnr = feldText(*vert, "VNR");
      // The counterpart number XXX stands for all reps: each number that does not begin with a
      // blank is taken, whatever its LAP_NR.
      const bool passt = nr == "XXX" ? !vnr.empty() && vnr[0] != ' '
                                     : trim(feldText(*vert, "LAP_NR")) == nr && !trim(vnr).empty();
      if (passt) out += trim(vnr) + ",";
    }
    vert->goTo(pos);
  }
  ifclosedbfAll(liste);
  return out;
}

// FILSYS has to be open and stand on the counterpart. The result tells whether the run took place,
// not whether its export or import succeeded: a failed step still ends in 0.
int QxfilLauf(const std::string& para, std::optional<std::string> bisDatum) {
  const std::string start = jetzt();
  // Ends the private variables declared below on each way out, the early returns included.
  lang::PrivateScope scope;
  privat("cFilPara", Value(para));
  privat("cBisDatum", Value(bisDatum ? *bisDatum : datkurz(varText("cp_datum"))));
  setVar("cVNRSelektion", Value(Fil_VNRSelektion()));
  privat("nAnzahlFehler", Value::integer(0));
  const std::string ads = textutil::upperAscii(satz::valueText(parameterWert("ADS")));
  privat("cFilVia", Value(!ads.empty() && std::string("ON,EIN").find(ads) != std::string::npos ? "ADSDBE" : "DBFNTX"));
  privat("cFilLogDatei", Value("QXFIL_SONSTIGES.LOG"));
  privat("cFilLogStopUhr", Value(""));

  table::WorkArea& fs = satz::areaOf("FILSYS", "QxfilLauf");
  const std::string code = trim(feldText(fs, "GSTELLE"));
  const std::string hier = trim(feldText(fs, "HIER"));
  const std::string transfer = Fil_LW(feldText(fs, "EXP_WRITE")) + code;
  // Looked up before the export, because the hand-over puts a QXKENN.DBF of its own into this
  // folder; asked afterwards, a fetched set would look unfetched.
  privat("tfExportNichtAbgeholt", Value(os::exists(transfer + "\\QXKENN.DBF")));
  const Value expStufe = varValue("cExpStufe");
  // A level the caller left in cExpStufe goes before the configured one; the blanks are added to
  // the configured one only.
  setVar("cStufe", Value(expStufe.isText() && !expStufe.text().empty()
                             ? expStufe.text()
                             : satz::valueText(parameterWert("VORDEF STUFE")) + "         "));

  table::selectArea(fs.number());
  const std::uint32_t rec = fs.recno();
  // A lock the caller holds on the record stays the caller's.
  const bool schonGesperrt = fs.isLocked(rec);
  // Tried before folders and log are touched, so a run refused here leaves no trace on disk.
  if (!schonGesperrt && !fs.rlock(rec)) {
    FilQxMenu(std::string("DATEI IN BENUTZ"));
    return 1;
  }
  // The steps may leave another area selected, hence the selection before the unlocking.
  auto freigeben = [&] {
    table::selectArea(fs.number());
    if (!schonGesperrt) fs.runlock(rec);
  };

  const std::string expLw = Fil_LW(feldText(fs, "EXP_LW")), impLw = Fil_LW(feldText(fs, "IMP_LW"));
  for (const std::string& dir : {transfer, expLw + code + ".SAV", Fil_LW(feldText(fs, "IMP_READ")) + hier,
                                 impLw + code + ".TMP", impLw + code + ".SAV", expLw + code + ".TMP"})
    FilDirMake(dir, false);

  // The tests run in this order, so a text with both /FILEXP and /FILIMP exports and does not
  // import.
  if (para.find("/FILEXP") != std::string::npos) {
    // The check is on and nobody belongs to this counterpart. The run stops before the log is
    // named, so no run log is started, but the lock is already held and must be given back.
    if (varText("cVNRSelektion") == ".x.") {
      freigeben();
      return 2;
    }
    setVar("cFilLogDatei", Value("QXFIL_EXP_" + ohneBlanks(feldText(fs, "GSTELLE")) + ".LOG"));
    startZeile("EXPORT");
    setVar("cTransArt", Value("EXPORT"));
    FIL_ProgressStart("WIN FIL LAUF", "EXPORT ", hier + " --> " + code, Fil_version());
    const std::string bis = varText("cBisDatum");
    int ret = EXP_PROG(bis);
    setVar("nRet", Value::integer(ret));
    // 0 is a finished set. With -1 this set is handed over first, and only if that worked a second
    // one is built and handed over in turn. With other results, such as 1 for an empty set, there
    // is no hand-over and no hook.
    if (ret == 0 || ret == -1) {
      table::selectArea(fs.number());
      if (EXP_TRANS() == 0) {
        if (ret == -1) {
          table::selectArea(fs.number());
          if (EXP_PROG(bis) == 0) {
            table::selectArea(fs.number());
            EXP_TRANS();
          }
        }
        // The literal is split because a hex escape takes in all hex digits that follow, and the b
        // of the next word would be one.
        setVar("cLetzteFehlerMeldung", Value("EXPORT-Daten \x81" "berspielt! "));
      }
      setVar("xDummy", parameterWert("EXP-NACH-FUNKTION"));
    }
    endZeile("EXPORT", start);
    // Back to the counterpart's record, which is still locked, in case a step moved FILSYS.
    table::selectArea(fs.number());
    fs.goTo(rec);
    // DAUER decides for all three columns: a table without it gets neither count nor date, even if
    // it has those columns.
    if (eigeneNummer() == "Z" && hatFeld(fs, "DAUER")) {
      fs.put("DAUER", Value(filDauer(start)));
      // Counts the exports in a row that found the previous set still lying there: 3 becomes 4 if
      // it does and 0 once it was fetched.
      if (hatFeld(fs, "NICHTABH"))
        fs.put("NICHTABH", Value::integer(varValue("tfExportNichtAbgeholt").isTrue()
                                              ? static_cast<long long>(feldZahl(fs, "NICHTABH")) + 1
                                              : 0));
      if (hatFeld(fs, "EXP_DATUM")) fs.put("EXP_DATUM", Value(datkurz(varText("cp_datum"))));
      fs.commit();
    }
    FIL_ProgressENDE();
  } else if (para.find("/FILIMP") != std::string::npos) {
    setVar("cFilLogDatei", Value("QXFIL_IMP_" + ohneBlanks(feldText(fs, "GSTELLE")) + ".LOG"));
    startZeile("IMPORT");
    setVar("cTransArt", Value("IMPORT"));
    FIL_ProgressStart("WIN FIL LAUF", "IMPORT", hier + " --> " + code, Fil_version());
    // Nothing is applied unless the set was fetched; the end line is written either way.
    if (IMP_TRANS() == 0) {
      table::selectArea(fs.number());
      IMP_PROG();
      setVar("xDummy", parameterWert("IMP-NACH-FUNKTION"));
    }
    endZeile("IMPORT", start);
    FIL_ProgressENDE();
  } else if (para.find("/FILNEU") != std::string::npos) {
    lang::callFunction("Fil_AufSetz", {Value::integer(1)});  // by name: the new set-up runs this run
  }
  freigeben();
  // Shows the text in cLetzteFehlerMeldung or, without one, the end mask, and nothing in an
  // unattended run.
  FilQxMenu(std::nullopt);
  return 0;
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(Fil_VNRSelektion) { return qx::lang::Value(qx::filial::Fil_VNRSelektion()); }
QX_FUNCTION(QxfilLauf) {
  // A second argument that is not text counts as left out, and the run takes the working date.
  std::optional<std::string> bis;
  if (args.size() > 1 && args[1].isText()) bis = args[1].text();
  return qx::lang::Value::integer(qx::filial::QxfilLauf(textOr(args[0]), bis));
}
