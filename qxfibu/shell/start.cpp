// The start of the accounting program: the start-up hooks, the command line
// and the start modes (function run /X=, task /S=, index run, interactive
// session), the start-up guards and the company settings of the session.
#include <cctype>
#include <cstdio>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/table/workarea.h"
#include "qxfibu/shell/shell.h"
#include "qxfibu/shell/shell_intern.h"

namespace qx::shell {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void runtimeSettings() {
  lang::ThreadSettings& s = lang::threadSettings();
  s.century = true;
  s.dateFormat = "DD.MM.YYYY";
  s.exclusive = false;
  s.numbered[41] = Value(1);
}

// A function of an outside library of the maker, looked up by name; absent,
// one line goes to the error log and the caller takes its fallback.
bool outsideFunction(const char* name) {
  if (lang::isFunction(name)) return true;
  logLine(std::string("Programmteil ") + name + " nicht vorhanden");
  return false;
}

// The marker of a running index run is there: has the run died?  A full
// run holds the company's system table open exclusively while it works, so
// a marker beside a system table that nobody holds open is one a killed
// run left.  Then the start says so and how to go on (the next full run
// resumes where the killed one stopped) and gives true.
bool indexRunDied(const std::string& dataDir) {
  std::error_code ec;
  os::File sysdat = os::File::open(QxGetDir(dataDir + "QXSYSDAT.DBF"), os::Access::Read, os::Share::Exclusive,
                                   os::Disposition::OpenExisting, ec);
  if (!sysdat.isOpen()) return false;
  sysdat.close();
  const std::string text =
      "** Fehler **  Der letzte Indexlauf wurde abgebrochen (" + dataDir +
      "QXINDEX.ZWI) ! Bitte den Indexlauf wiederholen (Programmstart mit INDEX): er setzt an der Stelle fort, "
      "an der er abgebrochen wurde.";
  logLine(text);
  message(text);
  return true;
}

// The index-run guards before the session (night window, running index run).
// False when the start ends here.
bool indexGuards(const std::string& start) {
  const std::string dataDir = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  const std::string now = timeText();
  if ((now > "18:00:00" || now < "06:00:00") && !has(start, "/S=") &&
      Qxfile(publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis") + "FIRMA1\\QxIndex_Info.MON") &&
      outsideFunction("QxMo_IndexWait") && lang::callFunction("QxMo_IndexWait").isTrue())
    return false;
  if (!Qxfile(dataDir + "QXINDEX.ZWI")) return true;
  const std::string form = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss") + "QXINDEX_WARTEN.MSK";
  if (!Qxfile(form) || !lang::isFunction("QXPROJEKT")) {
    if (!indexRunDied(dataDir)) message("** Fehler **  Indexlauf l\x84uft oder Neustart erforderlich !");
    return false;
  }
  qxopen("QXOPEN.INI", "LOAD");
  lang::PrivateScope scope;
  Value ende = INIFind(INIRead("QXINDEX.END"), Value("INFO"), "DAUER");
  long long seconds = 0;
  if (ende.isText() && ende.text().size() >= 8) {
    const std::string& t = ende.text();
    seconds = std::atoll(t.substr(0, 2).c_str()) * 3600 + std::atoll(t.substr(3, 2).c_str()) * 60 +
              std::atoll(t.substr(6, 2).c_str());
  }
  lang::declarePrivate("nIndexTime", Value(seconds <= 0 ? 600 : seconds + 60));
  lang::setVariable("n_lkey", Value(0));
  lang::callFunction("QXPROJEKT", {Value(form)});
  const Value key = lang::getVariable("n_lkey");
  if (key.isNumber() && key.asInt() != 0) return false;
  if (!Qxfile(dataDir + "QXINDEX.ZWI")) return true;
  if (!indexRunDied(dataDir)) message("** Fehler **  Indexlauf l\x84uft oder Neustart erforderlich !");
  return false;
}

// The company settings of the session.
void sessionSettings(const std::string& start) {
  const std::string opened = qxopen("QXOPEN.INI", "");
  (void)opened;
  const Value firma = publicValue("aINIFirma");
  Value hoehe = INIFind(firma, Value("PARAMETER"), "FENSTER-CAPTION");
  setPublic("CP_HoeheFensterCaption", hoehe.isNumber() ? hoehe : Value(6));
  setPublic("CP_DATEI_ERRORSYSMELDUNGEN", INIFind(firma, Value("PARAMETER"), "ERRORSYS-DATEI"));
  setPublic("cpFirmaFiliale", INIFind(firma, Value("PARAMETER"), "FILIALE"));
  setPublic("tfMwst16Dat", Value(false));
  if (lang::isFunction("DirDbf")) {
    const std::string dir = lang::callFunction("DirDbf", {Value("QXINFO")}).text();
    if (Qxfile(dir + "QXMWST16.DBF")) setPublic("tfMwst16Dat", Value(true));
  }
  if (!lang::variableExists("aINILagerOrt")) {
    const std::string dataDir = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
    const Value lager = INIRead(dataDir + "QxLagerort.ini");
    setPublic("aINILagerOrt", lager);
    const Value leer = Value::newArray();
    setPublic("aLOrtNameGang", leer);
    setPublic("cLOrtAutoFillGang", Value(""));
    setPublic("nLOrtLen", Value(0));
    setPublic("cAusLagerNr", Value(""));
    if (QXLgOrtJN() == 0) {
      setPublic("aLOrtNameGang", INIFind(lager, Value("PARAMETER"), "NameGang"));
      setPublic("cLOrtAutoFillGang", INIFind(lager, Value("PARAMETER"), "AutoFillVarianteGang"));
      setPublic("nLOrtLen", INIFind(lager, Value("PARAMETER"), "LenLagerplatz"));
      setPublic("cAusLagerNr", INIFind(lager, Value("PARAMETER"), "AuslieferungVonLager"));
    }
  }
  if (ownProgramName()) maskTablesFromProgramFolder();
  if (lang::isFunction("opendbf")) {
    // The system record stays open for the session (alias SYSDAT).
    if (!table::areaByAlias("SYSDAT")) lang::callFunction("opendbf", {Value("QXSYSDAT")});
    lang::callFunction("opendbf", {Value("QXMENU")});
    lang::callFunction("opendbf", {Value("QXEMASK")});
    // The row table of the lists over computed rows (report variants,
    // chosen companies), where the catalogue has it.
    if (!table::areaByAlias("ZWIPOS"))
      lang::callFunction("opendbf", {Value("QXZWIPOS"), Value(""), Value(""), Value(false)});
  }
  (void)start;
}

// The clerk of a /P= switch: the number at the start of its value.
long long clerkOf(const std::string& start) {
  const auto p = start.find("/P=");
  if (p == std::string::npos) return 0;
  return std::atoll(start.c_str() + p + 3);
}

// The login of the function and task modes: true when a clerk is logged
// in.  A run inside an instance whose clerk is logged in (a task thread, a
// monitor command) keeps that clerk; every other start logs in as the
// interactive one does: a clerk handed over with his proof (/P=, /PS=), the
// account mapped by /U=1, else by password.  Without the login function
// nobody is logged in.
bool loginForRun(const std::string& start) {
  if (!publicText("cp_sbnr").empty()) return true;
  if (!lang::isFunction("qxp1")) return false;
  return lang::callFunction("qxp1", {Value(clerkOf(start))}).asInt() <= 0;
}

void closeSession(const std::string& start, bool updInternTestsNil) {
  const Value ads = publicValue("XP_ADS");
  bool close = false;
  if (has(start, "/UPDINTERN")) close = updInternTestsNil ? !ads.isNil() : ads.isObject();
  if (has(start, "/MO-START=1") && ads.isObject()) {
    const Value monitor = publicValue("oQxMonitor");
    close = close || !(monitor.isObject() && lang::objectGet(monitor, "aADS").isArray());
  }
  if (close && ads.isObject()) callMethod(ads, "destroy");
}

int functionRun(const std::string& start) {
  const std::string upper = lang::upperText(start);
  const Value desktop = lang::isFunction("GuiDesktop") ? lang::callFunction("GuiDesktop") : Value();
  lang::setVariable("oQXHaupt", desktop);
  lang::setVariable("oQXOwner", desktop);
  if (has(upper, "/X=USERUPD")) {
    if (outsideFunction("userupd_Copy")) lang::callFunction("userupd_Copy");
    return 0;
  }
  if (has(upper, "/X=QXMONITORHOST(") && outsideFunction("QxMonitorHostCheck") &&
      lang::callFunction("QxMonitorHostCheck").asInt() == -1)
    return 0;
  if (const Value firma = INIReadFirma(); firma.isArray() && !firma.arr().items.empty()) qxopen("QXOPEN.INI", "LOAD");
  // The call may be any expression: it runs for a logged-in clerk only.
  if (!loginForRun(start)) return 1;
  if (!has(start, "/MO-START") && !has(upper, "/X=QXUPDATE") && outsideFunction("QxMonitorStart"))
    lang::callFunction("QxMonitorStart", {Value(0)});
  if (ownProgramName()) maskTablesFromProgramFolder();
  const std::string call = callOfX(start);
  if (!call.empty()) lang::evalCommand(call);
  closeSession(start, false);
  return 0;
}

int indexMode(const std::string& start) {
  qxopen("QXOPEN.INI", "LOAD");
  // The accounting's run sets up the period folders the catalogue needs.
  if (lang::isFunction("QxFibuIndexGesamt")) lang::callFunction("QxFibuIndexGesamt");
  else if (outsideFunction("QxIndexGesamt")) lang::callFunction("QxIndexGesamt");
  if (has(start, "/MO-START=1")) closeSession("/MO-START=1", false);
  return 0;
}

int taskMode(const std::string& start) {
  if (!loginForRun(start)) return 1;
  const std::string title = titleOfT(start);
  if (!has(start, "/MO-START=1") && !has(start, "/UPDINTERN") && outsideFunction("QxMonitorStart"))
    lang::callFunction("QxMonitorStart", {Value(has(start, "/U=2") ? 1 : 0)});
  QXWAHL(codeOfS(start), Value(), Value(), title);
  // A task that could not do its work says so in the public nQXExitCode.
  Value code;
  const int exitCode = lang::tryGetVariable("nQXExitCode", code) && code.isNumber() ? static_cast<int>(code.asDouble()) : 0;
  table::closeAll();
  closeSession(start, true);
  return exitCode;
}

}  // namespace

bool ownProgramName() {
  const std::string file = ProgramFile();
  const auto slash = file.find_last_of("\\/");
  return lang::upperText(slash == std::string::npos ? file : file.substr(slash + 1)).rfind("QXFWIN", 0) == 0;
}

namespace {
// Sets the key where it holds another value.  The company's INI arrays are
// the process's: a function run inside the instance (a task thread's side
// window) finds them set by the instance's start, and changing them again
// would rebuild their sections under the other threads reading them.
void setWhereOther(const Value& ini, const char* section, const char* key, const Value& value) {
  const Value now = INIFind(ini, Value(section), key);
  if (now.typeLetter() != value.typeLetter() || !lang::valueExactEquals(now, value))
    INISet(ini, Value(section), key, value);
}
}  // namespace

void maskTablesFromProgramFolder() {
  // The mask tables come from the program folder where the installation
  // keeps them there; the demo keeps them in the company folder.
  const std::string exeDir = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichnis");
  Value firma = publicValue("aINIFirma");
  Value dateien = publicValue("aINIQxDateien");
  if (Qxfile(exeDir + "QXMENU.DBF")) {
    for (const char* s : {"QXMENU", "QXEMASK"}) {
      setWhereOther(firma, s, "DIR", Value(exeDir));
      setWhereOther(dateien, s, "ADS", Value("OFF"));
    }
  }
  setWhereOther(firma, "PARAMETER", "ALTSPRUNG-TASK", Value(10));
}

void logLine(const std::string& text) {
  try {
    strfile(FehlerEintrag(text) + "\r\n", "QXERROR.LOG", true);
  } catch (...) {
    // The log is a help, never a reason to stop.
  }
}

void message(const std::string& text) {
  // The message box breaks its lines at "; " (three at most): the line
  // breaks of a text (CR LF or LF, empty lines dropped) become that mark,
  // so no two lines run into one another.
  std::string shown;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(from, nl - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    from = nl + 1;
    if (line.empty()) continue;
    if (!shown.empty()) shown += "; ";
    shown += line;
  }
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(shown)});
}

// ---- command line -------------------------------------------------------------

std::string percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '*') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string percentDecode(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() + 0 && i + 2 <= text.size() - 1 + 0 && digit(text[i + 1]) >= 0 &&
        digit(text[i + 2]) >= 0) {
      out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {
// From `from` (a "(" or the call's start) to the ")" that balances the first
// "(", quotes respected; npos when it never closes.
std::size_t balancedEnd(std::string_view s) {
  int depth = 0;
  char quote = 0;
  bool opened = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      if (opened) quote = c;
    } else if (c == '(') {
      ++depth;
      opened = true;
    } else if (c == ')') {
      if (!opened) return i;  // a ")" before any "(" ends the call as it always did
      if (--depth == 0) return i;
    }
  }
  return std::string_view::npos;
}
}  // namespace

std::string callOfX(std::string_view start) {
  const std::string upper = lang::upperText(start);
  const auto p = upper.find("/X=");
  if (p == std::string::npos) return "";
  const std::string_view rest = start.substr(p + 3);
  const auto end = balancedEnd(rest);
  return end == std::string_view::npos ? "" : std::string(rest.substr(0, end + 1));
}

std::string codeOfS(std::string_view start) {
  const auto p = start.find("/S=");
  if (p == std::string::npos) return "";
  const std::string_view rest = start.substr(p + 3);
  if (has(start, kEncodedMarker)) return percentDecode(rest.substr(0, rest.find('/')));
  if ((rest.size() > 1 && rest[1] == '/') || !has(rest, ")")) return std::string(rest.substr(0, 3));
  const auto end = balancedEnd(rest);
  return std::string(end == std::string_view::npos ? rest : rest.substr(0, end + 1));
}

std::string titleOfT(std::string_view start) {
  const std::string value = GetParameterWertVon(start, "/T=");
  if (has(start, kEncodedMarker)) return percentDecode(value);
  return textutil::replaceAll(value, "_", " ");
}

// ---- the hooks ------------------------------------------------------------------

void dbeSys() { runtimeSettings(); }

void AppSys() {
  runtimeSettings();
  struct Start {
    const char* name;
    Value value;
  };
  const Value leer("");
  const Start publics[] = {
      {"oDlg", Value()}, {"cp_sbsnr", Value("001")}, {"CP_SBGruppe", Value("A")}, {"CP_Sprache", leer},
      {"cQXLaufwerk", leer}, {"cQXExeVerzeichniss", leer}, {"cQXFirma", leer}, {"cDirMenu", leer},
      {"cQXTemp", leer}, {"cQXVerzeichniss", leer}, {"cQXVerzeichnis", leer}, {"cQXExeVerzeichnis", leer},
      {"cQXHauptVerzeichnis", leer}, {"aWaitIni", Value::newArray()}, {"cWaitScanDir", leer},
      {"cWaitUser", leer}, {"aWait", Value::newArray()}, {"cp_datum", Value(todayText())},
      {"cp_sbname", leer}, {"cp_sbpersnr", leer}, {"cp_sbabtnr", leer}, {"cp_sbnr", leer},
      {"cp_sbtelnr", leer}, {"cp_sbfax", leer}, {"cp_sbemail", leer}, {"cp_sbformname", leer},
      {"cp_HauptTitel", leer}, {"oQxMonitor", Value()}, {"oWatch", Value()}, {"cp_altasprung", Value(false)},
      {"XP_ADS", Value()}, {"XP_PROGRESS", Value()}, {"XP_SocketServer", Value()},
      {"CP_DATEI_ERRORSYSMELDUNGEN", leer}, {"CP_EMASK_ERRORSYSMELDUNGEN", leer},
      {"CP_SATZLOCK_ERRORSYSMELDUNGEN", leer}, {"aQxTask", Value::newArray()}, {"cp_para", leer},
      {"CP_HoeheFensterCaption", Value(6)}};
  for (const Start& s : publics) lang::declarePublic(s.name, s.value);
}

int Main(const std::string& cpStartArg, const std::string& cpStart1, const std::string& cpStart2) {
  const bool inProcess = has(cpStartArg, "/TASKNR=") || has(cpStartArg, "/MO-START");
  runtimeSettings();
  lang::PrivateScope scope;
  std::string start = cpStartArg;
  // The base library's helpers of every thread read the command line as a
  // public; the outermost call sets it.
  if (!inProcess) setPublic("CP_START", Value(start));
  lang::declarePrivate("cp_start", Value(start));
  lang::declarePrivate("cp_start1", Value(cpStart1));
  lang::declarePrivate("cp_start2", Value(cpStart2));
  const Value blank(" ");
  lang::declarePrivate("CP_WORK", Value::array(std::vector<Value>(10, Value(""))));
  for (const char* n : {"cp_fart", "cp_nummer", "cp_rechdat", "cp_anr", "cp_frist", "cp_open", "cp_gpw1",
                        "cp_gpw2", "cp_dname", "cp_crt", "cJa", "cNein"})
    lang::declarePrivate(n, blank);
  lang::declarePrivate("cp_sbGRP", Value(1));
  lang::declarePrivate("n_sz", Value(0));
  lang::declarePrivate("n_zz", Value(0));
  lang::declarePrivate("cp_tftlief", Value(false));
  lang::declarePrivate("cp_firma", Value("1"));
  lang::declarePrivate("cSprKurz", Value("D"));
  lang::declarePrivate("t_msatz", Value::array(std::vector<Value>(10, Value(""))));
  lang::declarePrivate("cKZkode", Value("  "));
  lang::declarePrivate("cLZkode", Value("  "));
  lang::declarePrivate("cKBranche", Value(""));
  lang::declarePrivate("pr_code", Value::array(std::vector<Value>(99, Value(""))));
  for (const char* n : {"dbftab", "aDbfAlias", "tabgesperrt", "aPwOpenDbf", "aVertOpenDbf", "aQxTransfer"})
    lang::declarePrivate(n, Value::newArray());
  lang::declarePrivate("oQXHaupt", Value());
  lang::declarePrivate("oQXOwner", Value());
  lang::declarePrivate("oLiLa", Value(0));
  lang::declarePrivate("cLiLaStapelDruck", Value(""));
  lang::declarePrivate("nLiLaStapelAnzahl", Value(0));
  lang::declarePrivate("CP_QXLOGEINTRAG", Value(""));
  lang::declarePrivate("n_lkey", Value(0));
  lang::declarePrivate("ms_button", Value(0));
  lang::declarePrivate("c_hwahl", Value(""));
  lang::declarePrivate("n_dkey", Value(0));
  lang::declarePrivate("n_rand", Value(0));
  lang::declarePrivate("no_ek", Value(false));
  lang::declarePrivate("no_vk", Value(false));
  for (const char* n : {"cp_altjj", "cp_altvjj", "cp_lsdat", "cp_altjjmm", "cp_altjjmmtt", "CP_oHelp"})
    lang::declarePrivate(n, Value(""));
  lang::declarePrivate("oQxTransfer", Value());
  if (!lang::variableExists("aPublicGeladeneProgramme")) setPublic("aPublicGeladeneProgramme", Value::newArray());
  if (!lang::variableExists("nCPx")) setPublic("nCPx", Value(0));
  if (!lang::variableExists("nCPy")) setPublic("nCPy", Value(0));

  // 1: the processor core of /KERNEL=.
  if (has(start, "/KERNEL=")) QxSetzeCPUKern(std::atoll(GetParameterWertVon(start, "/KERNEL=").c_str()));
  // 2: a session of this call only.
  if (has(start, "/MO-START=1") || has(start, "/UPDINTERN")) lang::declarePrivate("XP_ADS", Value());
  // 3: drive and directories.
  LaufwerkSetzen();
  const std::string drive = publicText("cQXLaufwerk"), dataDir = publicText("cQXVerzeichniss");
  // 5: the installation's switches.
  setPublic("cp_para", Value(QxMemoRead(QxGetDir("QXPARA.TXT", "INI"))));
  // 7
  if (!lang::variableExists("tfFilAuto")) setPublic("tfFilAuto", Value(false));
  setPublic("cQXExeLaufwerk", Value(ProgramFile().substr(0, 2)));
  const std::string upper = lang::upperText(start);
  // 8
  if (has(upper, "/UPD=")) userupd_Ende();
  // 9: relative file names are looked up in the company's data directory
  // (the process's current directory; task threads and monitor commands
  // share the process and its company).
  if (!inProcess) {
    std::error_code ec;
    if (!os::setCurrentDirectory(drive + dataDir, ec)) logLine("Datenverzeichnis " + drive + dataDir + " nicht erreichbar");
  }
  // 10: function run.
  if (has(upper, "/X=")) return functionRun(start);
  // 11: update check.
  if (!has(start, "/S=") && !has(start, "/MO-START") && drive != publicText("cQXExeLaufwerk") && upper != "I" &&
      !has(upper, "INDEX") && outsideFunction("userupd_Check"))
    lang::callFunction("userupd_Check", {Value(1)});
  // 12: index mode.
  if (upper == "I" || has(upper, "INDEX")) return indexMode(start);
  // 13, 14
  if (!indexGuards(start)) return 0;
  sessionSettings(start);
  // 15, 16
  lang::declarePrivate("okStartTask", Value(true));
  if (has(start, "/TAG=")) setPublic("cp_datum", Value(GetParameterWertVon(start, "/TAG=")));
  // 17: task mode.
  if (has(start, "/S=") && (has(start, "/P=") || has(start, "/PS=") || has(start, "/U="))) return taskMode(start);
  // 18
  if (inProcess) return 0;
  return interactiveSession();
}

// ---- registered --------------------------------------------------------------

void ErrorSys() {
  lang::setDefaultErrorBlock(Value(lang::makeBlock([](lang::Args& a) {
    lang::ErrorRef e = lang::errorFromValue(a[0]);
    if (!e) return Value(false);
    return QxStandardEH(e);
  })));
}

}  // namespace qx::shell

QX_FUNCTION(Main) {
  return qx::lang::Value(qx::shell::Main(qx::lang::args::textOr(args[0]), qx::lang::args::textOr(args[1]), qx::lang::args::textOr(args[2])));
}
QX_FUNCTION(ErrorSys) {
  qx::shell::ErrorSys();
  return {};
}
QX_FUNCTION(dbeSys) {
  qx::shell::dbeSys();
  return {};
}
QX_FUNCTION(AppSys) {
  qx::shell::AppSys();
  return {};
}
