// The program-update check at start: a local copy of the program folder, a
// monitor host instance or a socket server compares the update description
// UserUPD.DBI published in the update folder with its own copy and, when an
// update is due, starts the update copier USERUPDCOPY.EXE of the update
// folder and ends.  The copier gets its parameters as an argument vector
// and its start is checked: the program ends only when it did start.  An
// unattended instance (host or socket server, named by the restart file)
// asks nobody: what a clerk would be asked is logged, and it starts
// without the update.
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/ini/ini.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/userupd.h"
#include "platform/lang/eval.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"

namespace qx::monitor {

using texte::has;

std::string GetQxProg(const std::string& vorgabe, const std::string& praefix) {
  const std::string programm = lang::upperText(ProgramFile());
  const std::size_t pos = programm.find("\\" + lang::upperText(praefix));
  if (pos == std::string::npos) return vorgabe;
  const std::size_t ende = programm.find('\\', pos + 1);
  if (ende == std::string::npos) return vorgabe;
  return ProgramFile().substr(pos + 1, ende - pos - 1);
}

std::string GetQxUSERUPD() {
  std::string ordner = lang::upperText(GetQxProg("", "PROG"));
  if (ordner == "PROG") return "USERUPD";
  for (std::size_t p; (p = ordner.find("PROG")) != std::string::npos;) ordner.erase(p, 4);
  return "USERUPD" + ordner;
}

namespace {

std::string updateOrdner() {
  return publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis") + GetQxUSERUPD() + "\\";
}
std::string lokalerOrdner() { return publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss"); }

std::string stempel(const std::string& datei) { return lang::dtos(Qxfiledate(datei)) + Qxfiletime(datei); }

std::string wert(const Value& ini, const char* key) {
  const Value v = INIFind(ini, Value("PARAMETER"), key);
  return v.isText() ? v.text() : v.isNumber() ? std::to_string(v.asInt()) : std::string();
}

// A Yes/No question to the clerk; an unattended instance logs it instead
// and takes the answer that starts the program without the update.
bool frageJa(const std::string& titel, const std::string& frage, bool unbeaufsichtigt, bool ohneUpdate) {
  if (unbeaufsichtigt) {
    QxError("User-Update: " + frage + " (ohne Benutzer: " + (ohneUpdate ? "ohne Update gestartet" : "nicht gefragt") +
            ")");
    return ohneUpdate;
  }
  const Value a = lang::callFunction("QxMsgBox", {Value(frage), Value("JN"), Value(titel)});
  return !(a.isText() && texte::trim(a.text()) == "N");
}

}  // namespace

int userupd_CopyStart(int parameterZahl) {
  const Value server = lang::getVariable("aDBIServer");
  const std::string startExe = publicText("cStartExe");
  const bool monitor = lang::getVariable("tfMonitor").isTrue();
  std::string schalter = publicText("CP_START");
  const std::string stop = "," + lang::upperText(wert(server, "STOP")) + ",";
  std::string programm = ProgramFile();
  if (has(stop, ",ALLE,") || has(stop, "," + lang::upperText(QxGetWinUsername()) + ",") ||
      (monitor && has(stop, ",MONITOR,")))
    return -1;
  if (wert(server, "MSGBOXSTART") == "1" &&
      !frageJa("Lokale Aktualisierung", "Es sind Aktualisierungen verf\x81gbar, \x81" "bernehmen?", monitor, false))
    return -1;
  if (const std::string exe = texte::trim(wert(server, "EXE-NAME")); !exe.empty()) programm = lokalerOrdner() + exe;
  if (parameterZahl > 1) schalter += " " + publicText("CP_START1");
  if (parameterZahl > 2) schalter += " " + publicText("CP_START2");
  const std::vector<std::string> args = {startExe.empty() ? "/X=USERUPD" : "/X=USERUPD/STARTEXE=" + startExe, programm,
                                         schalter};
  const std::string kopierer = updateOrdner() + "USERUPDCOPY.EXE";
  const os::ProcessResult r = os::startProgram(kopierer, args, false);
  if (!r.started) {
    QxError("User-Update: " + kopierer + " konnte nicht gestartet werden (" + r.error + "), ohne Update gestartet");
    return -1;
  }
  return 0;
}

int userupd_Check(int parameterZahl, const std::string& neustart) {
  const std::string lokal = lokalerOrdner() + "UserUPD.DBI";
  const std::string server = updateOrdner() + "UserUpd.DBI";
  lang::declarePrivate("cStartExe", Value(neustart));
  lang::declarePrivate("tfMonitor", Value(!neustart.empty()));
  if (stempel(server) == stempel(lokal)) return 0;
  if (!Qxfile(server)) return 0;
  if (has(publicText("CP_START"), "/NOUSERUPD")) return 0;
  lang::declarePrivate("aDBIServer", Value::newArray());
  if (!Qxfile(lokal)) {
    lang::setVariable("aDBIServer", INIRead(server));
    if (userupd_CopyStart(parameterZahl) == 0) QuitProgram(0);
    return 0;
  }
  const Value aServer = INIRead(server);
  lang::setVariable("aDBIServer", aServer);
  const Value aLokal = INIRead(lokal);
  if (!lang::valueExactEquals(INIFind(aServer, Value("PARAMETER"), "VERSION"),
                              INIFind(aLokal, Value("PARAMETER"), "VERSION")) ||
      wert(aServer, "ZWANGSUPD") == "J") {
    const Value laufzeit = lang::callFunction("VERSION");
    const std::string suffix = laufzeit.isText() && has(laufzeit.text(), "Version 1") ? "" : "20";
    if (!QxIfFileExclusive(lokalerOrdner() + "QXVYKUPD" + suffix + ".DLL")) {
      if (!frageJa("User-Update",
                   "User-Update konnte nicht durchgef\x81hrt werden! Das Problem kann durch einen Neustart des "
                   "Computers behoben werden. QxWin trotzdem starten?",
                   !neustart.empty(), true))
        QuitProgram(0);
      return 0;
    }
    if (userupd_CopyStart(parameterZahl) == 0) QuitProgram(0);
    return 0;
  }
  QXFILECOPY(server, lokal);
  return 0;
}

}  // namespace qx::monitor

using qx::Value;

QX_FUNCTION(GetQxProg) {
  return Value(qx::monitor::GetQxProg(args[0].isText() ? args[0].text() : std::string(),
                                      args[1].isText() ? args[1].text() : std::string("PROG")));
}
QX_FUNCTION(GetQxUSERUPD) { return Value(qx::monitor::GetQxUSERUPD()); }
QX_FUNCTION(userupd_CopyStart) {
  return Value(qx::monitor::userupd_CopyStart(args[0].isNumber() ? static_cast<int>(args[0].asDouble()) : 1));
}
QX_FUNCTION(userupd_Check) {
  qx::lang::PrivateScope scope;
  return Value(qx::monitor::userupd_Check(args[0].isNumber() ? static_cast<int>(args[0].asDouble()) : 1,
                                          args[1].isText() ? args[1].text() : std::string()));
}
