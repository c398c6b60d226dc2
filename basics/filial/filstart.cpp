// The batch over counterparts.  With a "/FIL" switch it runs the export or
// import (or re-setup) of every counterpart the switches select, one run
// each, and keeps the total log QXFIL_EXPORT.LOG or QXFIL_IMPORT.LOG (the
// last batch of its kind); without one it shows the list of counterparts.
//
// A counterpart is selected by "/ALL" in the third command-line argument
// CP_START2, or by "/NR=" + its number in the parameter text or CP_START2;
// the number counts only when a "/", a blank or the end follows it, so that
// /NR=12 does not also select counterpart 1.
#include "basics/filial/filstart.h"

#include <cmath>
#include <optional>

#include "basics/filial/filexport.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/fillauf.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/gui/startup.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/process.h"

namespace qx::filial {

using textutil::trim;

namespace {

bool enthaelt(const std::string& text, std::string_view teil) { return text.find(teil) != std::string::npos; }

std::string parameter(std::string_view key) {
  return satz::valueText(INIFind(filDaten(), Value("PARAMETER"), key));
}

std::string jetzt() { return lang::timeOfDayText(std::floor(lang::clock().secondsSinceMidnight())); }
std::string heute() { return lang::dateToText(lang::clock().todayJulian()); }

std::string filVia() {
  const std::string ads = textutil::upperAscii(parameter("ADS"));
  return !ads.empty() && std::string("ON,EIN").find(ads) != std::string::npos ? "ADSDBE" : "DBFNTX";
}

void gesamt(const std::string& text, bool neu = false) { QxStrfile(text, varText("cFilLogGesamt"), !neu); }

bool oeffnen(const char* name, const char* alias) {
  katalogOeffnen(name);
  return table::areaByAlias(alias) != nullptr;
}

std::string eigeneNummer() {
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  return sys ? trim(feldText(*sys, "FIL_NR")) : std::string();
}

// The runs over the counterpart table.
void ueberGegenstellen(table::WorkArea& fs) {
  const std::string start2 = varText("CP_START2");
  for (fs.goTop(); !fs.eof(); fs.skip(1)) {
    table::selectArea(fs.number());
    const std::string para = varText("cFilPara");
    const bool export_ = enthaelt(para, "/FILEXP");
    if (export_ && trim(feldText(fs, "AKTIV")) == "N") continue;
    const std::string nr = trim(feldText(fs, "GSTELLE_NR"));
    if (!enthaelt(start2, "/ALL") && !nummerGewaehlt(para, nr) && !nummerGewaehlt(start2, nr)) continue;
    const std::string eigene = trim(feldText(fs, "INI_DATEI"));
    setVar("aFilDaten", INIRead(eigene.empty() ? "QXFIL.INI" : eigene));
    if (enthaelt(para, "/SPEZIAL")) setVar("aFilDaten", INIRead("QXFILSPEZIAL.INI"));
    const std::string transfer = Fil_LW(feldText(fs, "EXP_WRITE")) + trim(feldText(fs, "GSTELLE")) + "\\";
    if (export_ && textutil::upperAscii(parameter("MEHRERE-EXPORT")) == "NEIN" &&
        os::exists(transfer + "QXKENN.DBF") && os::exists(transfer + "QXFILANZ.DBF") && !enthaelt(start2, "/ADD"))
      continue;
    const std::uint32_t rec = fs.recno();
    setVar("nFilRec", Value::integer(rec));
    const int ret = QxfilLauf(para);
    table::selectArea(fs.number());
    fs.goTo(rec);
    if (ret == 2 && fs.rlock(rec)) {
      fs.put("AKTIV", Value("N"));
      fs.runlock(rec);
    }
    const std::string mehrere = parameter("MEHRERE-EXPORT");
    if ((mehrere == "JA" || mehrere == "DEF") && !enthaelt(para, "/VERGL=NO"))
      setVar("cFilPara", Value(para + "/VERGL=NO"));
  }
}

}  // namespace

bool nummerGewaehlt(std::string_view text, std::string_view nummer) {
  const std::string such = "/NR=" + std::string(nummer);
  for (std::size_t p = text.find(such); p != std::string_view::npos; p = text.find(such, p + 1)) {
    const std::size_t e = p + such.size();
    if (e == text.size() || text[e] == '/' || text[e] == ' ') return true;
  }
  return false;
}

int QxfilStartListe(const std::string& para) {
  lang::PrivateScope scope;
  const std::string start = jetzt();
  privat("cFilPara", Value(para));
  privat("cQXLW", Value(varText("cQXLaufwerk") + varText("cQXVerzeichniss")));
  privat("Cr", Value("\r\n"));
  privat("tfNeuAufSetz", Value(false));
  privat("aFilDaten", INIRead("QXFIL.INI"));
  privat("nFilRec", Value());
  privat("cVNRSelektion", Value(""));
  privat("cStartZeit", Value(start));
  privat("cStartEinzel", Value());
  privat("nAnzahlFehler", Value::integer(0));
  privat("cStartGesamt", Value(start));
  privat("cFilLogGesamt", Value(std::string("QXFIL_") + (enthaelt(para, "/FILEXP") ? "EXPORT" : "IMPORT") + ".LOG"));
  privat("cArtKollektionen", Value(""));
  privat("cLetzteFehlerMeldung", Value(""));
  privat("cFilVia", Value(filVia()));
  privat("cAufsetzServerFirma", Value(parameter("SERVER-FIRMA")));
  privat("cTestUebertrag", Value("N"));

  gesamt("START " + heute() + " " + start + "\r\n", true);
  if (enthaelt(para, "/FILEXP")) {
    if (Qxfile("QXSTAT.DBI")) {
      gesamt("** FEHLER ** Statistiklauf nicht durchgef\x81hrt !");
      return 1;
    }
    if (Qxfile("QXINDEX.ZWI")) {
      gesamt("** FEHLER ** Indexlauf nicht durchgef\x81hrt !");
      return 1;
    }
  }
  const bool warOffenFs = table::areaByAlias("FILSYS") != nullptr;
  const bool warOffenLog = table::areaByAlias("FILLOG") != nullptr;
  if (!warOffenFs && !oeffnen("FILSYS", "FILSYS")) {
    FilQxMenu(std::string("DATEI IN BENUTZ"));
    gesamt("** FEHLER ** Datei QXFILSYS.DBF bereits in Benutzung !");
  } else {
    if (!warOffenLog) oeffnen("FILLOG", "FILLOG");
    table::WorkArea& fs = *table::areaByAlias("FILSYS");
    if (enthaelt(para, "/FIL")) {
      ueberGegenstellen(fs);
    } else {
      table::selectArea(fs.number());
      fs.goTop();
      const bool zentrale = !eigeneNummer().empty() && std::string("Z    ").find(eigeneNummer()) != std::string::npos;
      const std::string form = zentrale ? "QXFIL_ZENTRALE.MSK" : "QXFIL_ALLE.MSK";
      if (Qxfile(form)) lang::callFunction("QXPROJEKT", {Value(form)});
      else lang::callFunction("QXSUCHE", {Value(zentrale ? "FIL ALLE ZENT" : "FIL ALLE"), Value("FILSYS")});
    }
    // The batch closes what it opened; tables its caller holds stay open.
    if (!warOffenLog) closeAlias("FILLOG");
    if (!warOffenFs) closeAlias("FILSYS");
  }
  gesamt("ENDE  " + heute() + " " + jetzt() + "  Dauer " + filDauer(start));
  return 0;
}

int FIL_Ex_Import() {
  lang::PrivateScope scope;
  const std::string eigene = eigeneNummer();
  const bool zentrale = eigene == "Z";
  std::string aufruf = parameter("SERVER-AUFRUF");
  if (aufruf.empty()) aufruf = parameter("SERVER-ANWENDUNG");
  const std::string laufwerk = parameter("SERVER-LAUFWERK");
  const std::string pruefDatei = parameter("IMP-BESTAND-PRUEF-DATEI");
  const std::string pruef = parameter("PRUEF-NEUAUFSETZ");
  table::WorkArea* fs = table::areaByAlias("FILSYS");
  privat("cPruefNeuAufsetz", Value(pruef));
  privat("cExport", Value(!zentrale && !pruef.empty() ? "J" : "N"));
  privat("cImport", Value("N"));
  privat("cNeuaufsetzen", Value("N"));
  privat("cNr", Value("/NR=" + (fs ? feldText(*fs, "GSTELLE_NR") : std::string())));
  privat("cLast", Value("N"));
  privat("cLastTagExport", Value("N"));
  privat("cFilInfo", Value(std::string(20, ' ')));
  privat("cEmailTransfer", Value("N"));
  privat("cExpStufe", Value(std::string(8, ' ')));

  lang::callFunction("QXEMASK", {Value(zentrale ? "FIL IMP EXP Z" : "FIL IMP EXP")});
  if (static_cast<int>(varNumber("n_lkey")) != -9) return 0;
  setVar("cFilInfo", Value("<" + varText("cLastTagExport") + ">" + varText("cFilInfo")));
  // The counterpart list that called this runs over FILSYS by its area
  // number and its record: both are given back below.
  const std::uint32_t satz = fs ? fs->recno() : 0;
  closeAlias("FILSYS");
  closeAlias("FILLOG");
  // The number of the counterpart, as the batches select it.
  const std::string nr = varText("cNr");
  if (varText("cExport") == "J") {
    if (!pruefDatei.empty()) {
      const std::string ziel = textutil::upperAscii(pruefDatei).find(".LOG") != std::string::npos
                                   ? pruefDatei.substr(0, textutil::upperAscii(pruefDatei).rfind(".LOG")) + "1.LOG"
                                   : pruefDatei + "1.LOG";
      QXFILECOPY(pruefDatei, ziel);
      QxFErase(pruefDatei);
    }
    QxfilStartListe("/OFF/FILEXP" + nr);
  }
  if (varText("cImport") == "J") QxfilStartListe("/OFF/FILIMP" + nr + (varText("cLast") == "J" ? "/LAST" : ""));
  if (!zentrale && varText("cNeuaufsetzen") == "J") {
    const std::string verboten = parameter("PRUEF-NEUAUFSETZ");
    if (!verboten.empty()) {
      QxMsgBox("Neuaufsetzen nicht M\x94glich ! " + verboten);
    } else {
      // The server program gets its switches as one argument of its own:
      // no command interpreter sees the text.
      const std::string zeile =
          (wir() ? std::string()
                                             : "/D=" + laufwerk + "/F=FIRMA" + varText("cAufsetzServerFirma")) +
          "/P=001/S=S/2 /FILNEU/NR=" + eigene;
      table::closeAll();
      os::startProgram(aufruf, os::splitParameterLine(zeile), false);
      gui::endProcess(0);
    }
  }
  // FILSYS first: it takes the lowest free area again, the one it had
  // (opened before FILLOG), so the list does not find FILLOG in its place.
  if (oeffnen("FILSYS", "FILSYS") && satz > 0) table::areaByAlias("FILSYS")->goTo(satz);
  oeffnen("FILLOG", "FILLOG");
  return zentrale ? 1 : 3;
}

int fil_log() {
  if (table::WorkArea* log = table::areaByAlias("FILLOG")) table::selectArea(log->number());
  lang::callFunction("QXSUCHE", {Value("FIL")});
  return 0;
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(QxfilStartListe) { return qx::lang::Value::integer(qx::filial::QxfilStartListe(textOr(args[0]))); }
QX_FUNCTION(FIL_Ex_Import) { return qx::lang::Value::integer(qx::filial::FIL_Ex_Import()); }
QX_FUNCTION(fil_log) { return qx::lang::Value::integer(qx::filial::fil_log()); }
