// Start-up drives, directories and company INI (see laufwerk.h).
#include "basics/function/helpers/laufwerk.h"

#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace qx {

using lang::Value;

namespace {

std::string up(std::string_view s) { return upperPath(s); }

bool contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

bool fileExists(const std::string& path) { return os::exists(path) && !os::isDirectory(path); }

// The part of a program directory up to and including the backslash in
// front of its first PROG (any case); npos when it has no "\PROG".
std::size_t progCut(std::string_view exeDir) {
  std::size_t p = up(exeDir).find("\\PROG");
  return p == std::string::npos ? p : p + 1;
}

// Reads a whole file straight from the file system; "" when unreadable.
std::string readWhole(const std::string& path) {
  std::error_code ec;
  os::File f = os::File::open(path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (ec || !f.isOpen()) return {};
  std::int64_t size = f.size();
  if (size <= 0) return {};
  std::string buf(static_cast<std::size_t>(size), '\0');
  std::int64_t got = f.readAt(buf.data(), buf.size(), 0);
  if (got < 0) return {};
  buf.resize(static_cast<std::size_t>(got));
  return buf;
}

}  // namespace

void DeclareStartPublics(std::string_view startText) {
  setPublic("CP_START", Value(std::string(startText)));
  for (const char* name : {"cQXLaufwerk", "cQXExeVerzeichniss", "cQXFirma", "cQXVerzeichniss", "cQXTemp",
                           "cQXHauptVerzeichnis", "cQXExeLaufwerk", "cp_sbnr", "cp_sbname", "CP_SBSNR",
                           "cp_datum"}) {
    setPublic(name, Value(""));
  }
  setPublic("aPublicGeladeneProgramme", Value::newArray());
  // The program's own path is resolved once for the drives and its own drive.
  const std::string program = ProgramFile();
  std::string drive, exeDir, firma, dataDir, dirMenu, temp;
  LaufwerkDefFuer(program, drive, exeDir, firma, dataDir, dirMenu, temp);
  setPublic("cQXLaufwerk", Value(drive));
  setPublic("cQXExeVerzeichniss", Value(exeDir));
  setPublic("cQXFirma", Value(firma));
  setPublic("cQXVerzeichniss", Value(dataDir));
  setPublic("cQXTemp", Value(temp));
  setPublic("cQXExeLaufwerk", Value(program.substr(0, 2)));
  setPublic("cp_datum", Value(todayText()));
}

void LaufwerkSetzen() {
  std::string drive, exeDir, firma, dataDir, dirMenu, temp;
  LaufwerkDef(drive, exeDir, firma, dataDir, dirMenu, temp);
  setPublic("cQXLaufwerk", Value(drive));
  setPublic("cQXExeVerzeichniss", Value(exeDir));
  setPublic("cQXFirma", Value(firma));
  setPublic("cQXVerzeichniss", Value(dataDir));
  setPublic("cDirMenu", Value(dirMenu));
  setPublic("cQXTemp", Value(temp));
  setPublic("cQXVerzeichnis", Value(dataDir));
  setPublic("cQXExeVerzeichnis", Value(exeDir));
}

bool LaufwerkDef(std::string& drive, std::string& exeDir, std::string& firma, std::string& dataDir,
                 std::string& dirMenu, std::string& temp, const std::optional<std::string>& startText) {
  return LaufwerkDefFuer(ProgramFile(), drive, exeDir, firma, dataDir, dirMenu, temp, startText);
}

bool LaufwerkDefFuer(std::string_view programPath, std::string& drive, std::string& exeDir, std::string& firma,
                     std::string& dataDir, std::string& dirMenu, std::string& temp,
                     const std::optional<std::string>& startText) {
  const std::string cpStart = publicText("CP_START");
  // A temp folder per terminal-server client is asked for by the instance's
  // own start text, whatever text is passed.
  const bool tclient = contains(up(cpStart), "/TCLIENT");
  const std::string start = startText ? *startText : cpStart;
  const std::string upStart = up(start);
  const std::string prog(programPath);
  const std::string progDrive = prog.substr(0, 2);

  if (contains(start, "/L=") || prog.empty()) {
    drive = prog.empty() ? "C:" : start.substr(start.find("/L=") + 3, 2);
    exeDir = "\\QX5\\";
    firma = "FIRMA1";
    dataDir = "\\QX5\\FIRMA1\\";
    dirMenu = drive + dataDir;
    temp = drive + "\\QX5\\TEMP\\";
    return true;
  }

  std::size_t d = upStart.find("/D=");
  drive = d != std::string::npos ? start.substr(d + 3, 2) : progDrive;

  if (contains(upStart, "/EXE=")) {
    exeDir = GetParameterWertVon(start, "/EXE=");
  } else {
    std::size_t last = prog.rfind('\\');
    exeDir = last == std::string::npos || last < 2 ? std::string() : prog.substr(2, last - 1);
  }

  firma = up(GetParameterWertVon(start, "/F="));
  if (firma.empty() && !fileExists(drive + exeDir + "QXSYSDAT.DBF")) firma = "FIRMA1";

  std::string mainDir;
  if (std::size_t u = exeDir.find("__"); u != std::string::npos) {
    mainDir = exeDir.substr(0, u) + "\\";
  } else if (std::size_t c = progCut(exeDir); c != std::string::npos) {
    mainDir = exeDir.substr(0, c);
  } else {
    mainDir = exeDir;
  }
  setPublic("cQXHauptVerzeichnis", Value(mainDir));

  dataDir = PruefBackSlash(mainDir + firma);
  dirMenu = drive + dataDir;

  std::string tempValue = GetParameterWertVon(start, "/TEMP=");
  if (tclient) {
    temp = PruefBackSlash(progDrive + exeDir + "TEMP" + GetParameterWertVon(start, "/TCLIENT="));
  } else if (!tempValue.empty()) {
    const char second = tempValue.size() > 1 ? tempValue[1] : '\0';
    if (contains(tempValue, "\\") && (second == ':' || second == '\\')) {
      temp = PruefBackSlash(tempValue);
    } else if (second == ':') {
      temp = tempValue.substr(0, 2) + exeDir + "TEMP\\";
    } else {
      temp = PruefBackSlash(progDrive + exeDir + tempValue);
    }
  } else {
    std::size_t c = progCut(exeDir);
    temp = "C:" + (c != std::string::npos ? exeDir.substr(0, c) : exeDir) + "TEMP\\";
  }

  if (!fileExists(temp + "QXTEMP.OK")) {
    QxDirMake(temp);
    strfile("Ordner QX-Temp", temp + "QXTEMP.OK", false);
    if (!fileExists(temp + "QXTEMP.OK")) {
      // Where no company folder is, the start stops at the company INI with
      // the message that says there is no installation (on standard error
      // too); a temp folder the user may not write is no matter then, and
      // its box would stop a run without a screen before that message.
      if (os::isDirectory(drive + dataDir)) QxKeineRechte(temp);
      temp = progDrive + exeDir + "TEMP\\";
      QxDirMake(temp);
    }
  }
  if (!fileExists(temp + "DBI\\QXDBI.OK")) {
    QxDirMake(temp + "DBI");
    strfile("Ordner DBI", temp + "DBI\\QXDBI.OK", false);
  }

  if (contains(start, "/TEST")) {
    QxMsgBox("Laufwerk " + drive + "  Exe " + exeDir + " Verz " + dataDir + "  Firma " + firma);
  }
  return true;
}

std::string FirmaIniDatei() {
  Value start = publicValue("CP_START");
  std::string firma = start.isText() ? GetParameterWertVon(start.text(), "/F=") : std::string();
  const std::string drive = publicText("cQXLaufwerk");
  const std::string exeDir = publicText("cQXExeVerzeichniss");
  const std::string dataDir = publicText("cQXVerzeichniss");
  const bool sysdatInProgram = fileExists(drive + exeDir + "QXSYSDAT.DBF");
  if (firma.empty() && !sysdatInProgram) firma = "FIRMA1";
  if (!firma.empty()) {
    // The company's own INI in the folder VYK of the installation's main
    // path: the company folder is taken out of the upper-cased data path in
    // the case in which the start text writes it.
    std::string base = up(drive + dataDir);
    const std::string cut = firma + "\\";
    for (std::size_t p; (p = base.find(cut)) != std::string::npos;) base.erase(p, cut.size());
    std::string own = base + "VYK\\QX" + firma + ".INI";
    if (fileExists(own)) return own;
  }
  if (firma.empty() && sysdatInProgram) return drive + exeDir + "QXFIRMA.INI";
  return drive + dataDir + "QXFIRMA.INI";
}

std::string keineInstallation(const std::string& file) {
  auto nativ = [](const std::string& w) {
    const os::MappedPath n = os::toNativePath(w);
    return n ? n.path : w;
  };
  std::string exeLw = publicText("cQXExeLaufwerk");
  if (exeLw.empty()) exeLw = publicText("cQXLaufwerk");
  return "Keine Installation gefunden: Datei " + file + " (" + nativ(file) + ") nicht vorhanden.\r\n"
         "Programmverzeichnis " + nativ(exeLw + publicText("cQXExeVerzeichniss")) + ", Firma in " +
         nativ(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss")) +
         " (die Startschalter /D=, /EXE= und /F= w\x84hlen andere).\r\n"
         "Eine Demo-Installation zum Ausprobieren: \"qxdemo\" kopiert sie in den Ordner ~/qx (\"qxdemo <Ordner>\" "
         "in einen anderen), macht ihre Tabellen und nennt den Befehl, der das Programm darauf startet; "
         "aus den Quellen startet scripts/run.sh die Demo-Installation des Builds.";
}

Value INIReadFirma() {
  const std::string file = FirmaIniDatei();
  std::string text = readWhole(file);
  // The reader takes a text with a line end as the INI text itself; a file
  // of one line without line end is still read as text.
  if (!text.empty() && text.find("\r\n") == std::string::npos) text += "\r\n";
  Value ini = text.empty() ? Value::newArray() : iniHooks().read(text);
  if (!ini.isArray() || ini.arr().items.empty()) {
    if (contains(up(publicText("CP_START")), "/X=QXUPDATE(2)")) return Value::newArray();
    if (!fileExists(file)) {
      // No installation at all (the program started where none is, as
      // after an install into a prefix): where it looked and how to make one,
      // on standard error too, for a start from a desktop entry or a shell.
      const std::string text = keineInstallation(file);
      std::string zeilen = text;
      for (std::size_t p; (p = zeilen.find("\r\n")) != std::string::npos;) zeilen.replace(p, 2, "\n");
      std::fprintf(stderr, "%s\n", os::cp850ToUtf8(zeilen).c_str());
      QxMsgBox(text);
    } else {
      QxMsgBox("Fehler: Datei " + os::shownPath(file) + " nicht vorhanden/lesbar !");
    }
    QuitProgram(1);
  }
  return iniHooks().set(ini, Value("PARAMETER"), "AKTUELLE-DATEI-FIRMA", Value(file));
}

bool wir() {
  return up(publicText("cQXLaufwerk")) == "K:" && !contains(publicText("cQXVerzeichniss"), "\\FIRMA");
}

std::string SpracheDir(std::string_view) { return publicText("cQXLaufwerk") + publicText("cQXVerzeichniss"); }

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(LaufwerkDef) {
  std::string drive, exeDir, firma, dataDir, dirMenu, temp;
  std::optional<std::string> start;
  if (args[6].isText()) start = args[6].text();
  qx::LaufwerkDef(drive, exeDir, firma, dataDir, dirMenu, temp, start);
  args.ref(0) = qx::Value(drive);
  args.ref(1) = qx::Value(exeDir);
  args.ref(2) = qx::Value(firma);
  args.ref(3) = qx::Value(dataDir);
  args.ref(4) = qx::Value(dirMenu);
  args.ref(5) = qx::Value(temp);
  return qx::Value(true);
}

QX_FUNCTION(INIReadFirma) { return qx::INIReadFirma(); }
QX_FUNCTION(wir) { return qx::Value(qx::wir()); }
QX_FUNCTION(SpracheDir) { return qx::Value(qx::SpracheDir(textOr(args[0]))); }
