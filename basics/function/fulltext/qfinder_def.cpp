// The engine's definition files: once per installation its main definition,
// program settings, service files and programs; per rubric its definition
// and the include line in the main definition.
#include "basics/function/catalogue/katalog.h"
#include "basics/function/fulltext/qfinder.h"
#include "basics/function/fulltext/qfinder_intern.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/ini/ini.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx {

namespace qfinder {

namespace {
std::string bs(std::string_view key) { return INIFindBS(katalog::firmaIni(), Value("QFINDER"), key); }
}  // namespace

std::string netzwerk() { return bs("NETZWERK"); }
std::string serverLocal() { return bs("SERVER_LOCAL"); }
std::string laptop() { return bs("LAPTOP"); }

std::string element(const Value& a, std::size_t i) {
  if (!a.isArray() || i == 0 || i > a.arr().items.size()) return {};
  const Value& v = a.arr().items[i - 1];
  return v.isText() ? v.text() : std::string();
}

std::string upper(std::string_view s) { return katalog::up(s); }
// A text shorter than two characters is returned as it is in capitals, and "c:\daten" gives "C:".
std::string left2(std::string_view s) { return upper(s.substr(0, 2)); }

void fehler(int status, const std::string& text) { socket::setError(status, &text); }

int fehlerStatus() {
  auto s = socket::serverObject();
  // The result 0 stands for no socket object and for a status that is no number as well as for a
  // status of 0, so it does not prove that a call succeeded.
  if (!s) return 0;
  const Value v = s->var("nFehlerStatus");
  return v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}

void trace(const std::string& text) { Qx_TestModus(Value(text)); }

}  // namespace qfinder

using namespace qfinder;

namespace {

// The folder the engine's programs are copied from when the program folder
// lacks them: [QFINDER] EXE_QUELLE, else the folder of the running program.
std::string exeQuelle() {
  std::string q = INIFindBS(katalog::firmaIni(), Value("QFINDER"), "EXE_QUELLE");
  if (!q.empty()) return q;
  os::MappedPath p = os::programPath();
  if (!p) return {};
  // The cut keeps the backslash, so "C:\QX\APP.EXE" gives "C:\QX\" and a file name can be appended
  // directly. A path without a backslash gives "".
  const std::size_t cut = p.path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : p.path.substr(0, cut + 1);
}

// The templates come from the INI passed in, not from the company INI. A missing one gives "", and
// the file made from it is then written empty.
std::string vorlage(const Value& aSocketIni, std::string_view key) {
  const Value v = INIFind(aSocketIni, Value("QFINDER"), key);
  return v.isText() ? v.text() : std::string();
}

}  // namespace

bool QxQFind_Def_QF(const Value& aSocketIni) {
  const std::string daten = netzDaten(), server = serverDaten(), exe = engineDir();
  // The main definition doubles as the mark that the installation is set up. While it exists,
  // nothing below runs, so changed templates or settings take effect only after the file has been
  // removed.
  if (Qxfile(daten + "QF.DEF")) return true;
  QxDirMake(exe);
  QxDirMake(daten);
  lang::PrivateScope scope;
  // The private variable Cr must exist before the templates are read, so that code in them can use
  // it by name; it goes with the scope.
  lang::declarePrivate("Cr", Value(kCrLf));
  // Two views of the same data folder are in play. The files are written through the network path
  // in daten, but their contents name the server's local path, because the engine reads them on
  // its own machine.
  const std::string qf = katalog::replaceAll(vorlage(aSocketIni, "QF.DEF"), "%qfpath%", server);
  std::string prog = vorlage(aSocketIni, "PROGRAM1.INI");
  prog = katalog::replaceAll(prog, "%qfpath%", server);
  prog = katalog::replaceAll(prog, "%exedir%", exe);
  // In the program settings %qfpath% and %datendir% both become the server's data folder, while
  // %exedir% becomes the engine's program folder.
  prog = katalog::replaceAll(prog, "%datendir%", server);
  strfile(qf, daten + "qf.def", false);
  strfile(prog, daten + "program1.ini", false);
  // qfstart is written with its full folder, so the batch does not depend on the folder it is
  // started from.
  const std::string start = std::string("net stop qfstartservice") + kCrLf + exe + "qfstart -u" + kCrLf + exe +
                            "qfstart -i" + kCrLf + "net start qfstartservice" + kCrLf;
  strfile(start, exe + "QFINDER_SERVER_START.BAT", false);
  strfile(std::string("net stop qfstartservice") + kCrLf + exe + "qfstart -u" + kCrLf,
          exe + "QFINDER_SERVER_STOP.BAT", false);
  strfile(std::string("[Settings]") + kCrLf + "ServiceName = QFStartService" + kCrLf + "ProgramsMax = 10" + kCrLf +
              "KeepAliveSeconds = 3" + kCrLf + "InitPath = " + server + kCrLf + "ListeningPort = 9993" + kCrLf +
              "Identification = Supervisor" + kCrLf,
          exe + "qfstart.ini", false);
  const Value liste = INIFind(aSocketIni, Value("QFINDER"), "EXEDLL");
  if (liste.isArray() && !liste.arr().items.empty()) {
    std::string quelle = publicText("cQXLaufwerk") + publicText("cQXExeVerzeichniss");
    // The first name in the list decides the source of all the files: if it is missing from the
    // program folder, the whole list is copied from the other source.
    if (!Qxfile(quelle + element(liste, 1))) quelle = exeQuelle();
    for (std::size_t i = 1; i <= liste.arr().items.size(); ++i) {
      const std::string name = element(liste, i);
      // Elements that are not text come back as "" and are passed over, since otherwise a bare
      // folder name would be copied.
      if (!name.empty()) QXFILECOPY(quelle + name, exe + name);
    }
  }
  return true;
}

// Has two separate duties: the include line in the main definition, checked at each call, and the
// rubric's own definition, written only when missing. qf.def must have been created by
// QxQFind_Def_QF before, as this method only reads it and appends to it.
bool QxQFind_Def_Rubrik(std::string_view cTable, const Value&, const Value& aDef, std::string_view cNr) {
  const std::string daten = netzDaten(), server = serverDaten();
  const std::string qf = QxMemoRead(daten + "qf.def");
  const std::string r = element(aDef, 1);
  const std::string datei = daten + r + ".def";
  const Value gruppen = katalog::wert(cTable, "QFINDER-" + std::string(cNr) + "-GRUPPE");
  const std::string include = server + r + ".def";
  // Both sides are compared in capitals, because Windows file names ignore case; a path written
  // differently would otherwise be included twice. The check comes before the early return, so a
  // newly made qf.def regains its include line even when the rubric's definition already exists.
  if (upper(qf).find(upper(include)) == std::string::npos)
    strfile(std::string(kCrLf) + "#include " + include + kCrLf, daten + "qf.def", true);
  if (Qxfile(datei)) return true;
  const std::size_t n = aDef.isArray() ? aDef.arr().items.size() : 0;
  // The width of the identifier column is measured, not configured: the first expression is
  // evaluated in the selected area and the length of its text is taken. An identifier "000123"
  // gives 6, a value that is not text gives 0. The table must therefore still be open and
  // selected.
  const Value kennung = lang::eval(element(aDef, 2));
  const std::size_t w = kennung.isText() ? kennung.text().size() : 0;
  std::string t = std::string("[DATA SOURCES]") + kCrLf + r + ".DEF=" + r + ", DSDelimited" + kCrLf;
  // The first section replaces the file; the remaining text is collected and appended in one piece
  // below.
  strfile(t, datei, false);
  t = std::string("[QUICKFIND]") + kCrLf + "delimiter=35" + kCrLf + r + ".QFND=" + r + ", " + server + r + ".##0" +
      kCrLf + "[" + r + ".QFND]" + kCrLf + "TABLE=" + r + ", " + server + r + ".txt, Indizierung_" + r + ".QFI" +
      kCrLf + "[" + r + ".DEF]" + kCrLf + "column=kennung,kennung," + std::to_string(w) + ",#NC" + kCrLf;
  // The first element is the rubric's name, so the columns run from 1 to n - 1: a definition of
  // four elements gives fld1, fld2 and fld3 after kennung.
  for (std::size_t j = 1; j < n; ++j)
    t += "column=fld" + std::to_string(j) + ",fld" + std::to_string(j) + ",,N" + kCrLf;
  t += "[Indizierung_" + r + ".QFI]" + std::string(kCrLf) + "DATASOURCE=" + r + ".DEF" + kCrLf;
  // Field groups from the catalogue are taken over in their order, numbered from 1. Without them a
  // single group joins all the columns, for four elements "fieldgroup1 = fld1+fld2+fld3".
  if (gruppen.isArray()) {
    for (std::size_t g = 1; g <= gruppen.arr().items.size(); ++g)
      t += "fieldgroup" + std::to_string(g) + " = " + element(gruppen, g) + kCrLf;
  } else {
    t += "fieldgroup1 = ";
    for (std::size_t j = 1; j < n; ++j) t += (j > 1 ? "+" : "") + std::string("fld") + std::to_string(j);
  }
  t += std::string(kCrLf) + "[WINDOWS]" + kCrLf + r + ".win = C Interface, CInterface.VIEW, " + r + ".qfnd" + kCrLf +
       "[CInterface.view]" + kCrLf + "List=kennung" + kCrLf;
  // This must append, as replacing the file would lose the data source section written above.
  strfile(t, datei, true);
  return true;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxQFind_Def_QF) { return Value(qx::QxQFind_Def_QF(args[0])); }
QX_FUNCTION(QxQFind_Def_Rubrik) {
  // Without a fourth argument the groups of definition 01 are used.
  return Value(qx::QxQFind_Def_Rubrik(textOr(args[0]), args[1], args[2], textOr(args[3], "01")));
}
