// The menu dispatcher QXWAHL and the small start-up services of the shell.
#include <cmath>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/shell/shell.h"
#include "qxfibu/shell/shell_intern.h"

namespace qx::shell {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Leaves hooks and tables empty, so wahlFehlt() checks such an entry by its function name alone.
WahlZiel z(const char* code, const char* function, std::vector<Value> args = {}) {
  return WahlZiel{code, function, std::move(args), {}, {}};
}

// A maintenance window of the cost accounting: QXMV over the part's table,
// with the command hook of the data name and the tables the part opens.
WahlZiel mv(const char* code, const char* name, std::vector<std::string> tables) {
  // The argument list stays empty because special() carries out these entries and builds the QXMV
  // arguments itself; hooks and tables serve wahlFehlt(). The name KOART, for example, gives the
  // hook ZK_KOART.
  return WahlZiel{code, "QXMV", {}, {std::string("ZK_") + name}, std::move(tables)};
}

// Selects a work area by alias when it is open.
void selectArea(const char* alias) {
  // When the alias is not open, the work area selected before stays selected.
  if (table::areaByAlias(alias)) lang::callFunction("DBSELECTAREA", {Value(alias)});
}

// The digit count of a switch "KEY=2" / "KEY=3" in cp_para, else 4.
int digitsOf(const std::string& para, std::string_view key) {
  // The key is passed with its "=", so the character right behind the match is the digit:
  // "DEBI-NK-STELLEN=2" gives 2. The search is case-sensitive and takes the first match.
  const auto p = para.find(key);
  // A key at the very end of the text has no digit behind it and counts like a missing one.
  if (p == std::string::npos || p + key.size() >= para.size()) return 4;
  const char c = para[p + key.size()];
  return c == '2' ? 2 : c == '3' ? 3 : 4;
}

std::string programDrive() {
  // Takes the first two characters of the program's path without testing that they form a drive;
  // QXWAHL looks for the ":" before it uses them.
  std::string d = ProgramFile().substr(0, 2);
  return d;
}

// The main window's title, "" when there is no window.
gui::PartRef mainWindow() {
  Value h;
  // The result is null when oQXHaupt does not exist or its part is not a window, so callers have
  // to test it.
  if (!lang::tryGetVariable("oQXHaupt", h)) return nullptr;
  gui::PartRef p = gui::partOf(h);
  return p && p->isWindow() ? p : nullptr;
}

// Puts the busy flag and the title back when a dispatch ends, however it
// ends: the flag to what it was when the dispatch began, the title without
// the choice's prefix (whatever was appended behind it stays).
class DispatchGuard {
 public:
  // Only a logical okStartTask is remembered. Otherwise hadFlag_ stays false and the destructor
  // leaves the variable alone.
  DispatchGuard() {
    Value flag;
    if (lang::tryGetVariable("okStartTask", flag) && flag.isLogical()) {
      hadFlag_ = true;
      flag_ = flag.logical();
    }
  }
  void prefixTitle(const std::string& cTitel) {
    window_ = mainWindow();
    if (!window_) return;
    // The title has to be read before the prefix goes in: the destructor searches for its
    // beginning to find where the prefix ends.
    remembered_ = window_->captionText();
    window_->setCaption(Value(cTitel + " " + remembered_));
  }
  ~DispatchGuard() {
    try {
      if (window_ && !remembered_.empty()) {
        const std::string now = window_->captionText();
        // Only the first ten characters of the old title are searched for, so a change further
        // back does not matter. With the title "QX Fibu Demo" and the prefix "Summen", the match
        // is at 7 and everything from there on is kept. Without a match the title stays as it is.
        const auto p = now.find(remembered_.substr(0, 10));
        if (p != std::string::npos) window_->setCaption(Value(now.substr(p)));
      }
      // Runs after the title is put back; the surrounding catch matters because an exception
      // leaving a destructor would end the program.
      if (hadFlag_) lang::setVariable("okStartTask", Value(flag_));
    } catch (...) {
      // Nothing to put back any more (the window or the variable is gone).
    }
  }
  DispatchGuard(const DispatchGuard&) = delete;
  DispatchGuard& operator=(const DispatchGuard&) = delete;

 private:
  bool hadFlag_ = false, flag_ = true;
  gui::PartRef window_;
  std::string remembered_;
};

// The dispatcher's message for a target that no part of the program
// registers (a library not loaded, an outside function).
void notAvailable(const std::string& function) { message("Funktion " + function + " nicht vorhanden !"); }

// Calls a target of the code table by name.
void callTarget(const std::string& function, const std::vector<Value>& args) {
  // Targets are found by name at run time, so a missing one ends in a message instead of a failed
  // call.
  if (!lang::isFunction(function)) {
    notAvailable(function);
    return;
  }
  lang::ArgList list(args);
  lang::callFunction(function, list.args());
}

void help() {
  const std::string file = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss") + "handbuch.chm";
  if (Qxfile(file)) {
    // The desktop's opener shows the file; the path goes as one argument.
    if (os::MappedPath m = os::toNativePath(file)) os::startProgram("xdg-open", {m.path}, false);
  } else {
    message("Hilfe-Datei nicht vorhanden!\r\n\r\nkopieren Sie die  qxhandbuch.chm  nach\r\n" +
            publicText("cQXLaufwerk") + publicText("cQXExeVerzeichniss"));
  }
}

void maintenance(const char* alias, const std::string& cTitel) {
  selectArea(alias);
  // For KOART this evaluates "KOART->(DBGOBOTTOM()), KOART->(DBSKIP(1))", which moves the table
  // behind its last record before QXMV starts.
  if (table::areaByAlias(alias)) lang::evalCommand(std::string(alias) + "->(DBGOBOTTOM()), " + alias + "->(DBSKIP(1))");
  lang::callFunction("QXMV", {Value(alias), Value("/VSAY"), Value(), Value(), Value(), Value(cTitel)});
}

void costGroups(const char* art, const char* alias, const std::string& cTitel) {
  // These two privates belong to the scope QXWAHL opened: they are visible while QXMV runs and
  // disappear when the dispatch returns.
  lang::declarePrivate("CP_ART", Value(art));
  lang::declarePrivate("CP_ALIAS", Value(alias));
  selectArea("KOGRUPPE");
  lang::callFunction("QXSEEK", {Value("KOGRUPPE"), Value(1), Value(art), Value(), Value(1)});
  lang::callFunction("QXMV", {Value("KOGRUPPE"), Value("<=no >=no L=no V=no Z=no X=no"), Value(), Value(), Value(),
                              Value(cTitel)});
}

// Codes whose target is more than one call.
bool special(const std::string& entry, const std::string& cTitel) {
  if (entry == "Z/4") {
    // Tested before any table is closed, so a refusal leaves BUCH and BVK as they were.
    if (!lang::isFunction("qxfilStart")) {
      notAvailable("qxfilStart");
      return true;
    }
    lang::callFunction("closedbf", {Value("BUCH")});
    lang::callFunction("closedbf", {Value("BVK")});
    // Declared before qxfilStart is called, so that it and whatever it calls can see them.
    lang::declarePrivate("tfOpenBVK", Value(true));
    lang::declarePrivate("tfOpenBuch", Value(true));
    lang::callFunction("qxfilStart", {lang::getVariable("CP_START1")});
    lang::callFunction("closedbf", {Value("BUCH")});
  } else if (entry == "H/1") {
    help();
  } else if (entry == "Y/1") {
    maintenance("KOART", cTitel);
  } else if (entry == "Y/2") {
    maintenance("KOSTELLE", cTitel);
  } else if (entry == "Y/3") {
    maintenance("KOTRAEGER", cTitel);
  } else if (entry == "Y/4") {
    costGroups("A", "KOART", cTitel);
  } else if (entry == "Y/5") {
    costGroups("S", "KOSTELLE", cTitel);
  } else if (entry == "Z/O") {
    // The connect library's entry, loaded by name at this moment.
    lang::loadLibrary("qxvykconnect");
    // Can be asked only after loadLibrary(). For the same reason QXWAHL lets Z/O pass although
    // wahlFehlt() reports its function as missing.
    if (lang::isFunction("qxco_start")) {
      lang::callFunction("qxco_start");
    } else {
      logLine("Programmteil qxco_start nicht vorhanden");
      notAvailable("qxco_start");
    }
  } else if (entry == "O/2") {
    if (!lang::isFunction("QXMONITORLOGDISPLAY")) {
      notAvailable("QXMONITORLOGDISPLAY");
      return true;
    }
    // The call is handed over as text for a task of its own, not run here.
    lang::callFunction("QxTaskCreate",
                       {Value("QXMONITORLOGDISPLAY()"), Value(), Value(), Value(), Value("QXMO_LOGDISPLAY.MSK")});
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Built once, on the first call, and constant afterwards, so the pointers wahlZiel() returns into
// it stay valid. Codes must be exactly three characters long, since the lookup compares three, and
// must be unique, since the first match wins.
const std::vector<WahlZiel>& wahlTabelle() {
  static const std::vector<WahlZiel> t = {
      z("B/1", "QxBuchMaske", {Value("")}), z("B/X", "QxBuchMaske", {Value("")}),
      z("B/2", "QxBuchMaske", {Value("DZ")}), z("B/3", "QxBuchMaske", {Value("LD")}),
      z("B/4", "QxBuchMaske", {Value("GD")}), z("B/5", "QxBuchMaske", {Value("KZ")}),
      z("B/6", "QxBuchMaske", {Value("KZ")}), z("B/7", "QxBuchMaske", {Value("SZ")}),
      z("B/8", "QxBuchMaske", {Value("VD")}), z("B/9", "QxBuchMaske", {Value("URV")}),
      z("V/1", "QxVerwDebitor"), z("V/2", "QxVerwKreditor"), z("V/3", "QxVerwSachkonto"),
      z("V/4", "QxBuchBankSalden", {Value(1)}), z("V/5", "QxVerwPerioden"), z("V/6", "Passw_Verwaltung"),
      z("V/7", "QxVerwMandanten"), z("W/1", "QxVerarbeitungOpLauf", {Value(false)}),
      z("W/2", "QxVerarbeitungSchnittstelleQx"), z("W/3", "QxVerarbeitungLohn"), z("W/4", "QxVerarbeitungIDEA"),
      z("W/5", "QxVerarbeitungExcel"), z("W/6", "QxVerarbeitungSchnittstelleDatev"),
      z("W/7", "QxVerarbeitungSchnittstelleQuarn"), z("L/1", "QxListeOp"), z("L/2", "QxListeKBlatt"),
      z("L/3", "QxListeRg"), z("L/4", "QxMahnung"), z("L/5", "QxListeSuSa"), z("L/6", "QxListeUVA"),
      z("L/7", "QxListeBilanz", {Value("B")}), z("L/8", "QxListeBilanz", {Value("G")}), z("L/9", "QxListeBWA"),
      z("L/A", "QxListeKST"), z("L/B", "QxListeFor"), z("L/C", "QxListeZM"), z("L/D", "QxListePerVer"),
      z("L/E", "QxListeAdresse"), z("L/F", "QxListeJOURNAL"), z("L/G", "QxListeAFA"),
      z("Z/1", "QxZusatzpaketeKassenBuch"), z("Z/2", "QxZusatzPaketeOpSach"),
      z("Z/3", "QxZusatzpaketeSTDBuchungen"), z("Z/4", "qxfilStart"), z("Z/5", "QxZusatzpaketeAFA"),
      z("Z/6", "QxTausch"), z("Z/7", "QxZusatzpaketeWiederkehrendeBuchungen"), z("Z/8", "QxZusatzpaketeDatev"),
      z("Z/A", "QxZusatzpaketeTool_OP"), z("Z/B", "QxZusatzpaketeTool_BUCH"), z("Z/C", "QxZusatzPaketeFactoring"),
      z("Z/D", "QxZusatzpaketeDatenExport"), z("Z/K", "QxZusatzpaketeKonzern"),
      z("Z/E", "QxZusatzpaketeSaldenBest", {Value("K")}), z("Z/F", "QxZusatzpaketeSaldenBest", {Value("D")}),
      z("H/1", "hh"), z("Z/R", "QxZusatzpaketeRaten"), mv("Y/1", "KOART", {"KOART"}),
      mv("Y/2", "KOSTELLE", {"KOSTELLE"}), mv("Y/3", "KOTRAEGER", {"KOTRAEGER"}),
      mv("Y/4", "KOGRUPPE", {"KOGRUPPE", "KOART"}), mv("Y/5", "KOGRUPPE", {"KOGRUPPE", "KOSTELLE"}), z("Y/7", "QxKLRBuchMaske"), z("Y/8", "QxKLRWiederkehrendeBuchungen"),
      z("Y/B", "QXLISTE_KLR_UNDEF"), z("Y/C", "QXLISTE_KLR_KST"), z("Y/D", "QXLISTE_KLR_KTRAEGER"),
      z("Y/E", "QxKLRBaB"), z("S/1", "QxSepa", {Value("LD")}), z("S/2", "QxSepa", {Value("GD")}),
      z("S/3", "QxSepa", {Value("KZ")}), z("S/4", "QxSepa", {Value("SZ")}),
      z("S/5", "QxSepa", {Value("KZ"), Value(1)}), z("S/6", "QxSepa", {Value("GD"), Value(1)}),
      z("Z/O", "qxco_start"), z("O/2", "QXMONITORLOGDISPLAY")};
  return t;
}

// Gives the name of the first missing piece, in the order function, hooks, tables, or an empty
// text when all are there. Y/4, for example, needs QXMV, the hook ZK_KOGRUPPE and the open tables
// KOGRUPPE and KOART.
std::string wahlFehlt(const WahlZiel& ziel) {
  // Help is the program's own; every other target is looked up by name.
  if (ziel.code != "H/1" && !lang::isFunction(ziel.function)) return ziel.function;
  for (const std::string& h : ziel.hooks)
    if (!lang::isFunction(h)) return h;
  for (const std::string& t : ziel.tables)
    if (!table::areaByAlias(t)) return t;
  return {};
}

// Only the first three characters count, so a longer text beginning with "L/5" finds L/5 too. A
// shorter text or an unknown code gives null. Upper and lower case differ.
const WahlZiel* wahlZiel(std::string_view code) {
  for (const WahlZiel& e : wahlTabelle())
    if (code.substr(0, 3) == e.code && code.size() >= 3) return &e;
  return nullptr;
}

// Builds the switches one behind the other without blanks. Code "L/5" with the title "Summen
// Salden" puts in "/S=L/5" and ends with "/T=Summen_Salden".
std::string taskCommandLine(const std::string& code, const std::string& title) {
  std::string drive = publicText("cQXLaufwerk");
  const bool call = has(code, "(");
  std::string line = "/D=" + drive;
  if (call) {
    // A function call may contain blanks, quotes and slashes that would blur with the switches, so
    // it is percent-encoded and the marker is put behind it.
    line += "/S=" + percentEncode(code) + std::string(kEncodedMarker);
  } else {
    line += "/S=" + code;
  }
  line += "/P=" + publicText("cp_sbsnr");
  line += WeitereStartParameter();
  line += "/TAG=" + publicText("cp_datum");
  // The start line is searched in upper case, so "/f=" counts as well; the value itself comes from
  // cQXFirma.
  if (has(lang::upperText(publicText("CP_START")), "/F=")) line += "/F=" + publicText("cQXFirma");
  line += "/T=" + (call ? percentEncode(title) : textutil::replaceAll(title, " ", "_"));
  return line;
}

// The order matters: the rights are asked before the exit, the task start and any target. A menu
// choice then either runs here or becomes a task; function calls are evaluated as text, and other
// codes go through the table.
void QXWAHL(const std::string& cWahlIn, const Value& /*oMenu*/, const Value& nItem, const std::string& cTitel) {
  std::string cWahl = cWahlIn;
  std::string drive = programDrive();
  // 2: the branch code.
  {
    Value kode = INIFind(companySettings(), Value("SYSTEM-PARAMETER"), "FILIAL-KODE");
    std::string k = (kode.isText() ? kode.text() : std::string()) + "  ";
    // Padded with two blanks and cut to three characters: "7" becomes "7" and two blanks, "1234"
    // becomes "123". This happens before the test for an empty choice, so an empty call still
    // refreshes the code.
    setPublic("cpFilKode", Value(k.substr(0, 3)));
  }
  if (cWahl.empty()) return;
  // Every choice, from the menu bar, a task's /S=, a jump or a command text,
  // is one the clerk's rights allow.
  if (menuChoiceLocked(cWahl)) {
    if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("GESPERRT")});
    else message("Dieser Programmpunkt ist gesperrt !");
    return;
  }
  // Tests whether the text begins with "9/9".
  if (cWahl.rfind("9/9", 0) == 0) {
    lang::setVariable("c_hwahl", Value("9/9"));
    gui::GuiThread& t = gui::GuiThread::current();
    // The close is posted as an event, so this call returns before the window handles it.
    t.post(gui::Event{gui::ev::kClose, Value(), Value(), t.appWindow()});
    return;
  }
  // Has to stand before okStartTask is changed, to catch its old value. Being declared before the
  // private scope, it is destroyed after it, when the privates of the dispatch are already gone.
  DispatchGuard guard;
  // A given item number marks a pick from the menu; a nil one, as with a task's start or a jump,
  // runs the choice right here.
  const bool fromMenu = !nItem.isNil();
  if (fromMenu) {
    Value flag;
    // True means this program is free and takes the choice itself. Setting the flag to false sends
    // further menu picks into tasks of their own until the guard restores it. A missing flag also
    // leads to a task.
    if (lang::tryGetVariable("okStartTask", flag) && flag.isLogical() && flag.logical()) {
      guard.prefixTitle(cTitel);
      lang::setVariable("okStartTask", Value(false));
    } else {
      // A program path without a drive letter has no ":" in second place; the drive then comes
      // from cQXLaufwerk.
      if (drive.size() < 2 || drive[1] != ':') drive = publicText("cQXLaufwerk");
      if (lang::isFunction("QxTaskCreate"))
        lang::callFunction("QxTaskCreate", {Value(taskCommandLine(cWahl, cTitel)),
                                            Value(drive + publicText("cQXExeVerzeichniss") + "QXWIN.EXE"), Value(true)});
      return;
    }
  }
  // Every private declared from here on lives until this call returns, so the target sees them and
  // the next choice begins anew.
  lang::PrivateScope scope;
  const std::string para = publicText("cp_para");
  // Set again on each dispatch, so a changed cp_para takes effect with the next choice.
  if (!lang::variableExists("np_DebiNk")) lang::declarePublic("np_DebiNk", Value(digitsOf(para, "DEBI-NK-STELLEN=")));
  else lang::setVariable("np_DebiNk", Value(digitsOf(para, "DEBI-NK-STELLEN=")));
  if (!lang::variableExists("np_KrediNk"))
    lang::declarePublic("np_KrediNk", Value(digitsOf(para, "KREDI-NK-STELLEN=")));
  else lang::setVariable("np_KrediNk", Value(digitsOf(para, "KREDI-NK-STELLEN=")));
  {
    const Value archiv = INIRead(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + "QXARCHIV.INI");
    // The literal is split because the "f" behind \x84 is itself a hex digit and would be read as
    // part of the escape.
    lang::declarePrivate("nStartMonatGSJahr", INIFind(archiv, Value("PARAMETER"), "Startmonat-Gesch\x84" "ftsjahr"));
  }
  lang::declarePrivate("tfSichtGeschJahr", Value(false));
  lang::declarePrivate("cFreitextSuche", Value(""));
  selectArea("SYSDAT");
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("cKLRDirPeriode", Value(""));
  lang::declarePrivate("CP_FwrSchalter", Value(false));
  const Value sysDat = companySettings();
  lang::declarePrivate("aSysDatDBI", sysDat);
  lang::declarePrivate("cBank_Einzug", Value(""));
  {
    const Value mitKst = INIFind(sysDat, Value("SKONTO"), "MIT-KST");
    const std::string m = mitKst.isText() ? lang::upperText(mitKst.text()) : "";
    // The comparison is exact after the change to upper case; a missing entry or any other text
    // counts as off.
    lang::declarePrivate("tfSkontoKst", Value(m == "J" || m == "ON" || m == "JA"));
  }
  // Selected again after the settings were read, so the steps below start from SYSDAT if it is
  // open.
  selectArea("SYSDAT");
  // 7
  if (!lang::variableExists("c_hwahl")) lang::declarePrivate("c_hwahl", Value(""));
  lang::setVariable("c_hwahl", Value(cWahl));
  // First and third character: "L/5" gives "L5". A choice of fewer than three characters gives
  // just its first.
  lang::declarePrivate("c_1hwahl", Value(cWahl.substr(0, 1) + (cWahl.size() > 2 ? cWahl.substr(2, 1) : "")));
  // 8: a function call.
  const auto open = cWahl.find('(');
  if (open != std::string::npos) {
    // Underscores behind the "(" become blanks again, from the one whose
    // number among all underscores is the position of the "(".
    const std::size_t from = open + 1;
    std::size_t seen = 0;
    for (char& c : cWahl) {
      if (c != '_') continue;
      if (++seen >= from) c = ' ';
    }
    // Only the name before the "(" is looked up, while the whole text is evaluated.
    const std::string name = textutil::trim(cWahl.substr(0, open));
    if (lang::isFunction(name)) {
      lang::evalCommand(cWahl);
    } else {
      message("Funktion " + cWahl + " nicht vorhanden !");
    }
    return;
  }
  // 9, 10: the code table.
  const WahlZiel* ziel = wahlZiel(cWahl);
  if (!ziel) return;
  // B/X shows itself to the target as B/1; c_1hwahl, set above, still holds "BX".
  if (ziel->code == "B/1" || ziel->code == "B/X") lang::setVariable("c_hwahl", Value("B/1"));
  // The cost accounting's master set, opened once per company before its first choice.
  if (ziel->code[0] == 'Y' && lang::isFunction("KLR_OpenDBF")) {
    static thread_local std::string klrFirma;
    const std::string firma = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
    // Opens again when the company's folder has changed or KOART has been closed meanwhile. The
    // remembered folder is kept per thread.
    if (klrFirma != firma || !table::areaByAlias("KOART")) {
      lang::callFunction("KLR_OpenDBF", {});
      klrFirma = firma;
    }
  }
  // Nothing of an item whose part is not all there runs: it says so.
  if (const std::string fehlt = wahlFehlt(*ziel); !fehlt.empty() && ziel->code != "Z/O") {
    notAvailable(fehlt);
    return;
  }
  // The composite targets go first; calling one of the QXMV entries straight from the table would
  // pass no arguments.
  if (special(ziel->code, cTitel)) return;
  callTarget(ziel->function, ziel->args);
}

// ---- small services ------------------------------------------------------------

Value companySettings() {
  const Value a = lang::callFunction("SysDatIniReadDBF", {});
  // Anything but an array becomes an empty one, so callers can search the result without testing
  // it.
  return a.isArray() ? a : Value::newArray();
}

// 0 means the switch is on, 1 that it is off; the spelling in cp_para must match exactly.
int QXLgOrtJN() { return has(publicText("cp_para"), "LAGERORT-VERWALTUNG=on") ? 0 : 1; }

// Returns 0 for "J" and 1 for everything else, also for an answer that is not text.
int nfrage(const std::string& text1, const std::string& text2) {
  auto centred = [](const std::string& s) {
    // Centres in 56 columns, rounding up: 11 characters leave 45, half is 22.5, so 23 blanks go in
    // front. From 56 characters on, nothing is added.
    const long long n = s.size() >= 56 ? 0 : static_cast<long long>(std::ceil((56.0 - s.size()) / 2));
    return std::string(static_cast<std::size_t>(n), ' ') + s;
  };
  lang::PrivateScope scope;
  // The question's two lines are passed as privates, which must exist before QXMENU is called.
  lang::declarePrivate("cMenuTxt", Value(centred(text1)));
  lang::declarePrivate("cMenu2Txt", Value(centred(text2)));
  const Value answer = lang::callFunction("QXMENU", {Value("FRAGE NJ")});
  return answer.isText() && textutil::trim(answer.text()) == "J" ? 0 : 1;
}

int userupd_Ende() {
  const std::string v = GetParameterWertVon(publicText("CP_START"), "/UPD=");
  // A missing or non-numeric /UPD= reads as 0 and shows nothing. The literal is split because "b"
  // is a hex digit too.
  if (std::atoi(v.c_str()) == 1) message("Neuerungen erfolgreich \x81" "bernommen");
  return 0;
}

}  // namespace qx::shell

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(QXWAHL) {
  // The item number is passed on as a raw value, because nil or not decides whether the choice
  // counts as a menu pick.
  qx::shell::QXWAHL(textOr(args[0]), args[1], args[2], textOr(args[3]));
  return {};
}
QX_FUNCTION(QXLgOrtJN) { return Value(qx::shell::QXLgOrtJN()); }
QX_FUNCTION(nfrage) { return Value(qx::shell::nfrage(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(userupd_Ende) { return Value(qx::shell::userupd_Ende()); }
// Does nothing but answer 0, so a call by this name finds a function.
QX_FUNCTION(Anmeld) { return Value(0); }
QX_FUNCTION(Abmeld) { return Value(0); }
