// QxMo_ExtBefehle, QxMo_AuftragsImport, QxMo_DowImportLaptop (the host
// command file and the import runs), QxMo_EmailEinlesen, QxMo_TermAuto,
// QxMo_TaskZyklusZeit and the empty commands.
//
// The host command file is taken over by the monitor (renamed first, then
// read and removed: a line appended meanwhile goes to a new file and runs
// next time), and a line runs only when the monitor admits it: the call of
// a registered monitor command with literal arguments.  Texts handed to
// outside functions go into their calls as text literals, never spliced
// between quotes.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/befehle/host.h"
#include "qxfibu/befehle/rahmen.h"

namespace qx::fibu::befehle {

namespace {

std::string monitorText(const Value& mon, std::string_view name) {
  const Value v = mon.isNil() ? Value() : lang::objectGet(mon, name);
  return v.isText() ? v.text() : std::string();
}

// An outside function (no part of this system provides it) that the
// installation has not loaded: the log line, and no run.
bool vorhanden(const std::string& befehl, const std::string& name) {
  if (lang::isFunction(name)) return true;
  aufzeichnen(befehl + ": Funktion " + name + " nicht vorhanden !", 1);
  return false;
}

// Runs fn with IniMacroAufruf false and puts it back, also on an error.
template <class F>
void ohneIniMakro(F&& fn) {
  const Value alt = publicValue("IniMacroAufruf");
  setPublic("IniMacroAufruf", Value(false));
  try {
    fn();
  } catch (...) {
    setPublic("IniMacroAufruf", alt);
    throw;
  }
  setPublic("IniMacroAufruf", alt);
}

void nachrichtenOeffnen(const Value& mon) {
  lang::callFunction("QxWait_OpenDBF", {Value(textutil::rtrim(monitorText(mon, "cUserNr")))});
}

}  // namespace

bool auftragsImportGesperrt(const std::string& zeit) { return zeit > "22:25:00" && zeit < "23:00:00"; }

}  // namespace qx::fibu::befehle

using qx::lang::Value;
namespace bf = qx::fibu::befehle;

// QxMo_ExtBefehle(): 0.
QX_FUNCTION(QxMo_ExtBefehle) {
  const Value mon = bf::monitorObjekt();
  const std::string datei = bf::monitorText(mon, "cCommDatei");
  if (datei.empty() || !qx::Qxfile(datei)) return Value(0);
  const Value zeilen = qx::lang::callFunction("MonitorHostKommandos", {Value(datei)});
  if (!zeilen.isArray()) return Value(0);
  for (const Value& z : zeilen.arr().items) {
    const std::string zeile = bf::alsText(z);
    if (zeile.find_first_not_of(" \t") == std::string::npos) continue;
    if (!qx::lang::callFunction("MonitorHostKommandoZulaessig", {Value(zeile)}).isTrue()) {
      bf::aufzeichnen("QxMo_ExtBefehle: " + zeile + " nicht zugelassen", 4);
      continue;
    }
    qx::QxBefehlok(zeile);
  }
  return Value(0);
}

// QxMo_AuftragsImport(aFirmen): 0.
QX_FUNCTION(QxMo_AuftragsImport) {
  if (bf::auftragsImportGesperrt(qx::timeText())) return Value(0);
  const Value mon = bf::monitorObjekt();
  const Value firmen = args[0];
  if (!bf::vorhanden("QxMo_Auftragsimport", "QXCImportZentraleMonitor")) return Value(0);
  bf::ohneIniMakro([&] {
    if (!firmen.isArray()) return;
    for (const Value& f : firmen.arr().items) {
      const std::string zeile = "/S=QXCImportZentraleMonitor()/D=" + qx::publicText("cQXLaufwerk") + "/P=" +
                                qx::publicText("CP_SBSNR") + qx::WeitereStartParameter() + "/TEMP=" +
                                qx::publicText("cQXTemp") + "/F=FIRMA" + bf::alsText(f) + "/MO-START=1";
      qx::lang::callFunction("Main", {Value(zeile)});
      bf::nachrichtenOeffnen(mon);
    }
  });
  bf::aufzeichnen("QxMo_Auftragsimport ausgeführt", 1);
  return Value(0);
}

// QxMo_DowImportLaptop(cParameter): 0, once the import process has ended.
QX_FUNCTION(QxMo_DowImportLaptop) {
  const std::string zeile = "/P=001/S=QXCImportLaptopMonitor(" + qx::Variable2Text(Value(bf::textArg(args, 0))) +
                            ")/F=" + qx::publicText("cQXFirma") + qx::WeitereStartParameter();
  qx::os::restartProgram({zeile}, true);
  return Value(0);
}

// QxMo_EmailEinlesen(cOrdner, cText, [nFirma]): 0.
QX_FUNCTION(QxMo_EmailEinlesen) {
  const std::string ordner = bf::textArg(args, 0);
  const std::string text = bf::textArg(args, 1);
  double firma = bf::zahlArg(args, 2);
  if (qx::QxADir(ordner + "E*.INI").empty()) {
    bf::aufzeichnen("QxMo_EmailEinlesen: Keine Emails vorhanden", 1);
    return Value(0);
  }
  if (!bf::vorhanden("QxMo_EmailEinlesen", "EmailEinlesen")) return Value(0);
  if (firma == 0) {
    std::string f = qx::lang::upperText(qx::publicText("cQXFirma"));
    if (f.rfind("FIRMA", 0) == 0) f = f.substr(5);
    firma = std::atof(f.c_str());
  }
  std::string zeile = "/S=EmailEinlesen(" + qx::Variable2Text(Value(ordner)) + ", " + qx::Variable2Text(Value(text)) +
                      ")/D=" + qx::publicText("cQXLaufwerk") + "/P=" + qx::publicText("CP_SBSNR") +
                      qx::WeitereStartParameter() + "/MO-START=1";
  if (firma != 0) zeile += "/F=FIRMA" + bf::zahlText(firma);
  const Value mon = bf::monitorObjekt();
  bf::ohneIniMakro([&] {
    qx::QxBefehlok("Main(" + qx::Variable2Text(Value(zeile)) + ")");
    qx::table::closeAll();
    if (!mon.isNil() && bf::monitorText(mon, "cHost").empty()) bf::nachrichtenOeffnen(mon);
  });
  return Value(0);
}

// QxMo_TermAuto(): 0.
QX_FUNCTION(QxMo_TermAuto) {
  const Value mon = bf::monitorObjekt();
  const std::string name = "QxTermin_User_" + qx::textutil::rtrim(qx::lang::upperText(qx::publicText("CP_SBNR"))) + ".DBI";
  Value kalender = qx::INIReadDBF(name);
  const Value userDbi = mon.isNil() ? Value() : qx::lang::objectGet(mon, "aUserDBI");
  const std::string sb =
      userDbi.isArray() ? qx::textutil::rtrim(bf::alsText(qx::INIFind(userDbi, Value("PARAMETER"), "TERM-SB"))) : std::string();
  if (qx::textutil::rtrim(sb).empty()) {
    bf::aufzeichnen("QxMo_TermAuto: Terminkalender Autostart nicht gesetzt", 1);
    return Value(0);
  }
  if (!kalender.isArray()) kalender = Value::newArray();
  const std::string maske = qx::textutil::rtrim(bf::alsText(qx::INIFind(kalender, Value("PARAMETER"), "AUTOSTART-MSK")));
  if (maske.size() == 2) {
    qx::INISet(kalender, Value("PARAMETER"), "AKTUELLE-NR", Value(std::atoi(maske.c_str())));
    qx::INIWriteDBF(kalender, name);
  }
  if (!bf::vorhanden("QxMo_TermAuto", "QxTermin")) return Value(0);
  qx::lang::callFunction("QxTaskCreate",
                         {Value("/D=" + qx::publicText("cQXLaufwerk") + "/F=" + qx::publicText("cQXFirma") +
                                qx::WeitereStartParameter() + "/S=QxTermin(" + qx::Variable2Text(Value(sb)) + ")/P=" +
                                qx::publicText("CP_SBSNR"))});
  bf::aufzeichnen("QxMo_TermAuto: Terminkalender geöffnet", 1);
  return Value(0);
}

// QxMo_TaskZyklusZeit(nHalbeSekunden): 0.
QX_FUNCTION(QxMo_TaskZyklusZeit) {
  const double n = bf::zahlArg(args, 0);
  const Value form = qx::publicValue("oProjekt");
  if (n > 0 && form.isObject()) qx::lang::objectSet(form, "nLoopInterval", Value(n * 50));
  return Value(0);
}

// QxMo_LogOutTime(a) and QxMo_EmailDir(a, b, c, d): do nothing; 0.
QX_FUNCTION(QxMo_LogOutTime) { return Value(0); }
QX_FUNCTION(QxMo_EmailDir) { return Value(0); }

// QxMo_Test(): opens the monitor's INI table and closes all tables; 0.
QX_FUNCTION(QxMo_Test) {
  qx::lang::callFunction("opendbf", {Value("QXMO_DBI")});
  qx::table::closeAll();
  return Value(0);
}

// QxMo_Test2(): two message boxes, "stop" and the name of the current
// customer of the customer table (alias KUNDE, opened by its catalogue name
// QXKUNDE, without a message, when it is not open; closed again then); 0.
QX_FUNCTION(QxMo_Test2) {
  qx::lang::callFunction("QxMsgBox", {Value("stop")});
  qx::table::WorkArea* kunde = qx::table::areaByAlias("KUNDE");
  const bool selbst = kunde == nullptr;
  if (selbst) {
    qx::table::KeepArea keep;
    qx::opendbf("QXKUNDE", {}, {}, false);
    kunde = qx::table::areaByAlias("KUNDE");
  }
  std::string name;
  if (kunde && !kunde->eof() && kunde->fieldPos("NAME1") > 0) {
    const Value v = kunde->get("NAME1");
    if (v.isText()) name = qx::textutil::rtrim(v.text());
  }
  qx::lang::callFunction("QxMsgBox", {Value(name)});
  if (selbst && kunde) qx::lang::callFunction("closedbf", {Value("KUNDE")});
  return Value(0);
}
