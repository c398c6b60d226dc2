// QxMo_LogOut, QxMo_Restart, QxMo_TelefonSuche (the instance itself) and
// QxMo_RunBatch, QxMo_IfRunBatch (batch files).
//
// Batch files are shell scripts on this system: they run as the script
// argument of the shell with their three arguments (day name, its first
// two letters, working date YYYYMMDD), so no file name or text becomes
// part of a command line.
#include "qxfibu/befehle/instanz.h"

#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/watch/sichcopy.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/befehle/rahmen.h"

namespace qx::fibu::befehle {

int zeitSekunden(const std::string& zeit) {
  int h = 0, m = 0, s = 0;
  std::sscanf(zeit.c_str(), "%d:%d:%d", &h, &m, &s);
  return h * 3600 + m * 60 + s;
}

std::string logOutText(int jetzt, int abmelden, int ende, int warnMinuten, const std::string& meldung) {
  if (jetzt < abmelden - warnMinuten * 60 || jetzt > ende) return {};
  if (jetzt >= abmelden) return "Programm wird nun beendet!";
  if (!meldung.empty()) return meldung;
  return "Programm wird in " + std::to_string((abmelden - jetzt) / 60) + " Minuten beendet!";
}

std::vector<std::string> batchArgumente() {
  const std::string tag = alsText(lang::callFunction("CDOW", {Value::date(lang::clock().todayJulian())}));
  return {tag, tag.substr(0, 2), datkurz(publicText("cp_datum"))};
}

}  // namespace qx::fibu::befehle

using qx::lang::Value;
namespace bf = qx::fibu::befehle;

namespace {
void fehlerFenster(const std::string& text) {
  qx::lang::callFunction("QxMsgBoxError", {Value(text), Value("QxWin automatisch beenden"), Value(), Value(), Value(10)});
}
}  // namespace

// QxMo_LogOut(cAbmelden, cEnde, [cMeldung], nWarnMinuten): 0, or the program ends.
QX_FUNCTION(QxMo_LogOut) {
  const int jetzt = static_cast<int>(qx::lang::clock().secondsSinceMidnight());
  const int abmelden = bf::zeitSekunden(bf::textArg(args, 0));
  const std::string text = bf::logOutText(jetzt, abmelden, bf::zeitSekunden(bf::textArg(args, 1)),
                                          static_cast<int>(bf::zahlArg(args, 3)), bf::textArg(args, 2));
  if (text.empty()) return Value(0);
  if (jetzt < abmelden) {
    fehlerFenster(text);
    return Value(0);
  }
  bf::aufzeichnen("Qxmonitor wird Beendet", 1);
  fehlerFenster(text);
  qx::table::closeAll();
  if (qx::lang::isFunction("QxADSCloseData")) qx::lang::callFunction("QxADSCloseData");
  qx::QuitProgram(0);
}

// QxMo_Restart(): 0, or the program starts anew and ends.
QX_FUNCTION(QxMo_Restart) {
  const Value mon = bf::monitorObjekt();
  const std::string start = mon.isNil() ? std::string() : bf::alsText(qx::lang::objectGet(mon, "cStartTime"));
  if (start.substr(0, 5) == qx::timeText().substr(0, 5)) {
    bf::aufzeichnen("QxMo_Restart: Monitor wurde bereits neugestartet", 1);
    return Value(0);
  }
  bf::aufzeichnen("QxMo_Restart: Monitor neu gestartet", 1);
  qx::os::restartProgram({qx::publicText("cp_start"), qx::publicText("cp_start1"), qx::publicText("cp_start2")}, false);
  qx::table::closeAll();
  qx::QuitProgram(0);
}

// QxMo_TelefonSuche(cAnrufDatei, cProgramm, cMarkerOrdner): "".
QX_FUNCTION(QxMo_TelefonSuche) {
  const std::string datei = bf::textArg(args, 0);
  std::string nummer;
  for (char c : qx::QxMemoRead(datei))
    if (c >= '0' && c <= '9') nummer += c;
  if (!qx::Qxfile(datei) || qx::Qxfile(bf::textArg(args, 2) + "TELEFON.OFF")) return Value("");
  qx::lang::PrivateScope scope;
  const Value mon = bf::monitorObjekt();
  qx::lang::declarePrivate("oQXHaupt", mon.isNil() ? Value() : qx::lang::objectGet(mon, "oQXHaupt"));
  qx::lang::callFunction("QxTaskCreate", {Value("/D=" + qx::publicText("cQXLaufwerk") + "/S=T/F/P=" +
                                                qx::publicText("CP_SBSNR") + "/T=Telefonanruf/TELNR=" + nummer),
                                          Value(bf::textArg(args, 1)), Value(true)});
  for (int versuch = 0; versuch < 20 && qx::Qxfile(datei); ++versuch) {
    qx::QxFErase(datei);
    if (qx::Qxfile(datei)) qx::lang::sleepHundredths(200);
  }
  return Value("");
}

// QxMo_RunBatch(cBatch, cPruefDatei, lPruefModus, lDatei, [lWarten]): 0.
QX_FUNCTION(QxMo_RunBatch) {
  const std::string batch = bf::textArg(args, 0);
  const std::string pruef = bf::textArg(args, 1);
  const bool modus = bf::logischArg(args, 2, true);
  if (!pruef.empty() && modus != qx::Qxfile(pruef)) {
    bf::aufzeichnen("QxMo_RunBatch: Prüfdatei " + pruef + (modus ? " nicht vorhanden." : " vorhanden."), 1);
    return Value(0);
  }
  std::string datei = batch;
  if (!bf::logischArg(args, 3, false)) {
    std::string text;
    for (std::size_t from = 0;;) {
      const auto at = batch.find("<CR>", from);
      text += batch.substr(from, at == std::string::npos ? std::string::npos : at - from);
      if (at == std::string::npos) break;
      text += "\r\n";
      from = at + 4;
    }
    datei = qx::publicText("cQXTemp") + "RUNBATCHTEMP.BAT";
    qx::strfile(text, datei, false);
  } else if (!qx::Qxfile(batch)) {
    bf::aufzeichnen("QxMo_RunBatch: Datei " + batch + " konnte nicht gefunden werden!", 4);
    return Value(0);
  }
  qx::QxRunBatchDatei(datei, bf::batchArgumente(), bf::logischArg(args, 4, true));
  bf::aufzeichnen("QxMo_RunBatch: " + batch + " ausgeführt!", 1);
  return Value(0);
}

// QxMo_IfRunBatch(cOrdner): 0.
QX_FUNCTION(QxMo_IfRunBatch) {
  const std::string ordner = qx::PruefBackSlash(bf::textArg(args, 0));
  const std::vector<std::string> dateien = qx::QxADir(ordner + "*.BAT");
  if (dateien.empty()) {
    bf::aufzeichnen("QxMo_IfRunBatch: Keine Dateien in " + ordner + " vorhanden", 1);
    return Value(0);
  }
  for (const std::string& d : dateien) {
    if (!qx::Qxfile(ordner + d)) continue;
    qx::lang::callFunction("QxRunBatch", {Value(ordner + d)});
    qx::QxFileDelete(ordner + d);
  }
  bf::aufzeichnen("QxMo_IfRunBatch: " + std::to_string(dateien.size()) + " Dateien in " + ordner + " ausgeführt", 1);
  return Value(0);
}
