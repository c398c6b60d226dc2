// QxMo_QxWinMain, QxMo_Index, QxMo_StatistikGesamt, QxMo_StatistikTag.
//
// Runs inside the instance go through the start procedure Main with
// "/MO-START=1" in the monitor's thread; Main sets the directory variables
// for the command line's company, so every run but QxMo_QxWinMain's puts
// the instance's own settings back afterwards.  A new process gets the
// command line as one argument of its own: no command shell sees it.
#include "qxfibu/befehle/laeufe.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/param.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/befehle/rahmen.h"

namespace qx::fibu::befehle {

namespace {

// Builds a command line from the instance's public variables and runs it through Main in this
// thread, as a task or as a new process; a direct run evaluates the text without a command line.
// The commands prepare their line first, run it, then write a log line and return 0. The shared
// state is the set of public variables, which Main overwrites for the company it is given. The
// company folder is therefore worked out before the run, and zustandWiederherstellen follows it
// where the instance's settings have to come back.
bool enthaelt(std::string_view text, std::string_view teil) {
  // Only text is raised to upper case, so teil has to be given in capitals: "/F=" also finds
  // "/f=".
  return lang::upperText(text).find(teil) != std::string::npos;
}

// Main is looked up by name at each call, so a function registered under that name later takes its
// place. What it throws passes on to the command.
void rufeMain(const std::string& zeile) { lang::callFunction("Main", {Value(zeile)}); }

void alsTask(const std::string& zeile) {
  lang::callFunction("QxTaskCreate", {Value(zeile)});
}

void alsProzess(const std::string& zeile, bool warten) {
  os::restartProgram({zeile}, warten);
}

}  // namespace

// 3 gives "FIRMA3". For 0 the public variable is read at the moment of the call, so this has to be
// called before Main changes it.
std::string firmaOrdner(double firma) {
  return firma != 0 ? "FIRMA" + zahlText(firma) : publicText("cQXFirma");
}

// The order matters: tables of the other company are closed first, then the directories are set,
// and only then is QXPARA.TXT looked up, so that it comes from the instance's own company.
void zustandWiederherstellen() {
  table::closeAll();
  LaufwerkSetzen();
  setPublic("cp_para", Value(QxMemoRead(QxGetDir("QXPARA.TXT", "INI"))));
  const Value start = publicValue("cp_start");
  // The flag is added only while qxopen loads; a cp_start that holds no text counts as empty.
  setPublic("cp_start", Value((start.isText() ? start.text() : std::string()) + "/MO-START=1"));
  try {
    lang::callFunction("qxopen", {Value("QXOPEN.INI"), Value("LOAD")});
  } catch (...) {
    // The old value goes back on failure too, otherwise the next restore would append the flag a
    // second time.
    setPublic("cp_start", start);
    throw;
  }
  setPublic("cp_start", start);
}

}  // namespace qx::fibu::befehle

using qx::lang::Value;
namespace bf = qx::fibu::befehle;

// QxMo_QxWinMain(cText, nModus, lMenu, lThread, lWarten, lVersteckt, [nFirma], [nLog]): 0.
QX_FUNCTION(QxMo_QxWinMain) {
  const std::string text = bf::textArg(args, 0);
  const int modus = static_cast<int>(bf::zahlArg(args, 1));
  const bool menu = bf::logischArg(args, 2, false);
  const double firma = bf::zahlArg(args, 6);
  const int logModus = static_cast<int>(bf::zahlArg(args, 7, 1));
  // A menu code goes in as "/S=", an expression as "/X=". The menu code F/G on drive K: for clerk
  // 007 begins "/S=F/G/D=K:/P=007".
  std::string zeile = (menu ? "/S=" : "/X=") + text + "/D=" + qx::publicText("cQXLaufwerk") + "/P=" +
                      qx::publicText("CP_SBSNR") + qx::WeitereStartParameter() + "/TEMP=" +
                      qx::publicText("cQXTemp") + "/TAG=" + qx::publicText("CP_DATUM");
  const double beginn = qx::lang::clock().secondsSinceMidnight();
  // Without a company number the line names one only if the instance's own start line did, and
  // then takes the current cQXFirma.
  if (firma == 0) {
    if (bf::enthaelt(qx::publicText("CP_START"), "/F=")) zeile += "/F=" + qx::publicText("cQXFirma");
  } else {
    zeile += "/F=FIRMA" + bf::zahlText(firma);
  }
  // Written before the run, so a run that does not come back still leaves a trace.
  if (logModus == 2) bf::aufzeichnen("QxMo_QxWinMain: " + text + " Start", 1);
  std::string meldung = "QxMo_QxWinMain: " + text;
  switch (modus) {
    case 1: {
      Value ret;
      // This mode leaves zeile unused. When the text cannot be run, ret stays empty and the log
      // shows "(Ret: )".
      qx::QxBefehlok(text, &ret);
      meldung += " direkt ausgeführt (Ret: " + bf::alsText(ret) + ")";
      break;
    }
    case 2:
      if (bf::logischArg(args, 3, false)) {
        bf::alsTask(zeile);
        meldung += " als eigenen Thread ausgeführt";
      } else {
        const Value makro = qx::publicValue("IniMacroAufruf");
        qx::setPublic("IniMacroAufruf", Value(false));
        // The destructor puts IniMacroAufruf back on every way out of this block, also when Main
        // throws.
        struct Zurueck {
          Value wert;
          ~Zurueck() { qx::setPublic("IniMacroAufruf", wert); }
        } zurueck{makro};
        bf::rufeMain(zeile + "/MO-START=1");
        qx::table::closeAll();
        // A monitor without a host name gets QxWait_OpenDBF called with its user number, trailing
        // blanks cut off: "007  " becomes "007".
        const Value mon = bf::monitorObjekt();
        if (!mon.isNil()) {
          const Value host = qx::lang::objectGet(mon, "cHost");
          if (!host.isText() || host.text().empty()) {
            const Value nr = qx::lang::objectGet(mon, "cUserNr");
            std::string n = nr.isText() ? nr.text() : std::string();
            while (!n.empty() && n.back() == ' ') n.pop_back();
            qx::lang::callFunction("QxWait_OpenDBF", {Value(n)});
          }
        }
        meldung += " ausgeführt";
      }
      break;
    case 3:
      // Without the wait flag the new instance runs on by itself.
      bf::alsProzess(zeile, bf::logischArg(args, 4, false));
      meldung += " als eigene QxWin.exe ausgeführt";
      break;
    default:
      meldung += ": unbekannter Modus " + std::to_string(modus);
      // An unknown mode is logged whatever nLog says, because the function returns before logModus
      // is looked at.
      bf::aufzeichnen(meldung, 4);
      return Value(0);
  }
  // 1, the default, logs the result alone, 2 adds the duration with two decimals, and other values
  // log nothing.
  if (logModus == 1) {
    bf::aufzeichnen(meldung, 1);
  } else if (logModus == 2) {
    char sek[32];
    std::snprintf(sek, sizeof sek, "%.2f", qx::lang::clock().secondsSinceMidnight() - beginn);
    bf::aufzeichnen(meldung + " (" + sek + " Sekunden)", 1);
  }
  return Value(0);
}

// QxMo_Index(nFirma, [cZusatz], [nModus]): 0.
QX_FUNCTION(QxMo_Index) {
  const std::string ordner = bf::firmaOrdner(bf::zahlArg(args, 0));
  const int modus = static_cast<int>(bf::zahlArg(args, 2, 1));
  // cZusatz is appended as it stands and must bring its own slash: FIRMA1 with "/XY" gives
  // "/F=FIRMA1/XY/INDEX".
  const std::string zeile = "/D=" + qx::publicText("cQXLaufwerk") + "/F=" + ordner + bf::textArg(args, 1) +
                            "/INDEX/TEMP=" + qx::publicText("cQXTemp");
  if (modus == 1) {
    const Value mon = bf::monitorObjekt();
    if (!mon.isNil()) {
      // Settings and mail intake are locked before the pause and the run, so both flags already
      // stand when Main starts.
      qx::lang::objectSet(mon, "tfEigenschaftenGesperrt", Value(true));
      Value an(true);
      // The arguments are handed over as pointers, so the value needs a variable that outlives the
      // call.
      Value* slot[] = {&an};
      qx::lang::Args a(slot, 1);
      qx::lang::objectCall(mon, "setzeEinlesenGlobal", a);
    }
    // Releases both locks when the block is left, that is after zustandWiederherstellen or on an
    // exception. A failure of the call is swallowed, since an exception leaving a destructor would
    // end the program.
    struct Frei {
      Value mon;
      ~Frei() {
        if (mon.isNil()) return;
        qx::lang::objectSet(mon, "tfEigenschaftenGesperrt", Value(false));
        Value aus(false);
        Value* slot[] = {&aus};
        qx::lang::Args a(slot, 1);
        try {
          qx::lang::objectCall(mon, "setzeEinlesenGlobal", a);
        } catch (...) {
        }
      }
    } frei{mon};
    qx::lang::sleepHundredths(200);
    bf::rufeMain(zeile + "/MO-START=1");
    bf::zustandWiederherstellen();
  } else if (modus == 2) {
    // A task takes neither the locks nor the restore, which belong to the run in this thread only.
    bf::alsTask(zeile + "/MO-START=1");
  } else {
    bf::alsProzess(zeile, false);
  }
  bf::aufzeichnen("QxMo_Index:Indexlauf für " + ordner + " beendet", 1);
  return Value(0);
}

// QxMo_StatistikGesamt(nFirma, [cZusatz]): 0.
QX_FUNCTION(QxMo_StatistikGesamt) {
  const std::string ordner = bf::firmaOrdner(bf::zahlArg(args, 0));
  // The clerk is fixed as 001 here, whatever CP_SBSNR holds.
  bf::rufeMain("/D=" + qx::publicText("cQXLaufwerk") + "/F=" + ordner + bf::textArg(args, 1) +
               "/MO-START=1/P=001/S=F/G");
  bf::zustandWiederherstellen();
  bf::aufzeichnen("QxMo_StatistikGesamt: Gesamtstatistiklauf für " + ordner + " beendet", 1);
  return Value(0);
}

// QxMo_StatistikTag(nFirma, [cZusatz]): 0.
QX_FUNCTION(QxMo_StatistikTag) {
  const std::string ordner = bf::firmaOrdner(bf::zahlArg(args, 0));
  // Company 3 gives "/D=K:/F=FIRMA3/MO-START=1/P=001/TEMP=C:\QX5\TEMP\/S=F/1"; unlike the total
  // run, the daily one also passes the temporary directory.
  bf::rufeMain("/D=" + qx::publicText("cQXLaufwerk") + "/F=" + ordner + bf::textArg(args, 1) +
               "/MO-START=1/P=001/TEMP=" + qx::publicText("cQXTemp") + "/S=F/1");
  bf::zustandWiederherstellen();
  bf::aufzeichnen("QxMo_StatistikTag: Täglicher Statistiklauf für " + ordner + " beendet", 1);
  return Value(0);
}
