// Spreadsheet hosting, the client's side (see hosting.h).
#include "basics/function/spreadsheet/hosting.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/spreadsheet/lauf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/system.h"

namespace qx {

namespace {

using lang::Value;

std::string textVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

std::string clerk() { return textutil::trim(textVar("cp_sbnr")); }

std::string three(long long n) {
  char b[8];
  std::snprintf(b, sizeof b, "%03lld", n);
  return b;
}

std::string registerFile() { return textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "EXCEL_" + clerk() + ".DBI"; }

// The register's lock: held from reading the register until the job's
// script and entries are written (a second hand-over of the clerk waits).
class RegisterLock {
 public:
  explicit RegisterLock(const std::string& registerPath = registerFile()) {
    std::string lockName = registerPath;
    lockName.replace(lockName.size() - 4, 4, ".LCK");
    std::error_code ec;
    file_ = os::File::open(lockName, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (file_.isOpen()) file_.lock(0, 1, os::LockKind::Write, true);
  }
  ~RegisterLock() {
    if (file_.isOpen()) file_.unlock(0, 1);
  }

 private:
  os::File file_;
};

std::string jobKey(long long n) { return "JOB" + three(n); }

std::string programBatchTemplate() {
  // The program's own name with .BAT in place of .EXE (a program file
  // without .EXE gets .BAT added, so the program itself is never read).
  std::string name = textutil::upperAscii(ProgramFile());
  name = name.ends_with(".EXE") ? textutil::replaceAll(name, ".EXE", ".BAT") : name + ".BAT";
  if (name.empty() || !Qxfile(name)) return {};
  return QxMemoRead(name);
}

std::string batchText(const std::string& job, bool withOld = true) {
  const std::string batch = job + ".BAT";
  std::string t = withOld && Qxfile(batch) ? QxMemoRead(batch) : std::string();
  if (withOld) t += "\r\n";
  t += programBatchTemplate();
  t = textutil::upperAscii(textutil::replaceAll(t, "%1", textVar("cQXLaufwerk")));
  return textutil::replaceAll(t, "FIRMA%2",
                              textVar("cQXFirma") + "/P=" + textVar("cp_sbsnr") + "/S=EXCEL_HOST('" + job + ".SCR')");
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string afterLastBackslash(const std::string& s) {
  const std::size_t slash = s.rfind('\\');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Removes ".DBF" in any letter case (every occurrence, as the name holds
// it once at its end).
std::string withoutDbf(std::string s, std::string_view by = "") {
  for (std::size_t p; (p = textutil::upperAscii(s).find(".DBF")) != std::string::npos;) s.replace(p, 4, by);
  return s;
}

}  // namespace

std::string excelHostingFolder() {
  std::string path = ProgramFile();
  if (path.size() >= 2) path = textVar("cQXLaufwerk") + path.substr(2);
  if (const std::size_t cut = path.find("__"); cut != std::string::npos) path = path.substr(0, cut) + "\\";
  const std::size_t slash = path.rfind('\\');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "HOSTING\\";
}

std::string Excel_Hosting_Datei() {
  const std::string gesetzt = textVar("cHostingDatei");
  if (!gesetzt.empty()) return gesetzt;
  const std::string prefix = excelHostingFolder() + "EXCEL_" + clerk();
  Value ini;
  lang::tryGetVariable("aHostingIni", ini);
  long long n = 1;
  for (; n < 999; ++n) {
    const Value job = INIFind(ini, Value("PARAMETER"), jobKey(n));
    const bool belegt = job.isText() && !textutil::trim(job.text()).empty();
    if (!(Qxfile(prefix + "_" + three(n) + ".SCR") && belegt)) break;
  }
  Value count;
  if (lang::tryGetVariable("nJobCount", count)) lang::setVariable("nJobCount", Value(n));
  return prefix + "_" + three(n);
}

int Excel_Hosting_CRT(std::string_view cText) {
  const std::string datum = textVar("cp_datum"), zeit = satz::timeNow();
  const std::string line = datum.substr(0, std::min<std::size_t>(5, datum.size())) + " " +
                           zeit.substr(0, std::min<std::size_t>(5, zeit.size())) + " " + std::string(cText) + " " +
                           textVar("cQXFirma") + " Excel Ausgabe --> " + Excel_Hosting_Datei() + "\r\n";
  return strfile(line, Excel_Hosting_Datei() + ".CRT", true);
}

void Excel_Hosting_Write() {
  const std::string script = textVar("cScr_Datei");
  // A batch file that cannot be made is tried with three numbers, then the
  // hand-over gives up (the clerk has had the message each time).
  for (int versuch = 0; versuch < 3; ++versuch) {
    lang::PrivateScope scope;
    std::string job, batch;
    {
      RegisterLock lock;
      lang::declarePrivate("aHostingIni", INIRead(registerFile()));
      lang::declarePrivate("cHostingDatei", Value(""));
      lang::declarePrivate("nJobCount", Value(0));
      job = Excel_Hosting_Datei();
      lang::setVariable("cHostingDatei", Value(job));
      const long long n = lang::getVariable("nJobCount").isNumber() ? lang::getVariable("nJobCount").asInt() : 1;
      batch = job + ".BAT";
      lang::declarePrivate("cAusgabeLokal", Value(""));
      const std::string text = batchText(job);
      Value ini = lang::getVariable("aHostingIni");
      const Value vorgaenge = INIFindNum(ini, Value("PARAMETER"), "VORGAENGE");
      const long long vorher = vorgaenge.isNumber() ? vorgaenge.asInt() : 0;
      ini = INISet(ini, Value("PARAMETER"), "VORGAENGE", Value(vorher + 1));
      ini = INISet(ini, Value("PARAMETER"), jobKey(n), Value(job));
      lang::setVariable("aHostingIni", ini);
      QxDirMake(folderOf(batch));
      if (!qxexcelclient(script)) {
        QxMsgBox(kKeineBefehle);
        ini = lang::getVariable("aHostingIni");
        ini = INISet(ini, Value("PARAMETER"), "VORGAENGE", Value(vorher));
        ini = INISet(ini, Value("PARAMETER"), jobKey(n), Value(""));
        INIWrite(ini, registerFile());
        return;
      }
      ini = lang::getVariable("aHostingIni");
      ini = INISet(ini, Value(job), "DATEI", Value(textVar("cAusgabeLokal")));
      INIWrite(ini, registerFile());
      Value jobIni = INIRead("");
      jobIni = INISet(jobIni, Value("PARAMETER"), "LAUFWERK", Value(textVar("cQXLaufwerk")));
      jobIni = INISet(jobIni, Value("PARAMETER"), "VERZEICHNIS", Value(textVar("cQXVerzeichniss")));
      INIWrite(jobIni, job + ".INI");
      strfile(text, batch, false);
      if (!Qxfile(batch)) {
        QxDirMake(folderOf(batch));
        strfile(text, batch, false);
      }
    }
    if (!Qxfile(batch)) {
      QxMsgBox("Fehler: Datei " + os::shownPath(batch) + " konnte nicht angelegt werden !");
      continue;  // again with the next number: this one's script and entry stay
    }
    Excel_Hosting_CRT("HOST-\x9a" "BERGABE");
    Excel_Hosting();
    return;
  }
}

bool qxexcelclient(std::string_view cScript) {
  const Value schalter = INIRead(textVar("cQXTemp") + "EXCEL.HOSTING");
  const Value od = INIFind(schalter, Value("PARAMETER"), "OUTPUT-DIR");
  std::string ausgabe = od.isText() ? textutil::trim(od.text()) : std::string();
  ausgabe = PruefBackSlash(ausgabe.empty() ? textVar("cQXTemp") : ausgabe);
  std::string rest = QxMemoRead(cScript);
  if (rest.empty()) return false;
  const std::string job = Excel_Hosting_Datei();
  const std::string mappe = job + ".XLS", neu = job + ".SCR";
  lang::setVariable("cScrNeu", Value(neu));
  std::string text, original, blatt;
  bool nachUse = false;
  while (!rest.empty()) {
    std::string zeile = spreadsheet::naechsteZeile(rest);
    if (const std::size_t k = zeile.find("//"); k != std::string::npos) zeile.resize(k);
    if (zeile.rfind("USE ", 0) == 0) {
      std::string tabelle = zeile.substr(4);
      const std::string up = textutil::upperAscii(tabelle);
      if (up.find(".CSV") == std::string::npos && up.find(".XLS") == std::string::npos &&
          up.find(".DBF") == std::string::npos && up.find(".XLA") == std::string::npos)
        tabelle += ".DBF";
      lang::setVariable("cDBF", Value(tabelle));
      if (textutil::upperAscii(tabelle).find(".DBF") != std::string::npos && lang::isFunction("QxOkFile") &&
          !lang::callFunction("QxOkFile", {Value(tabelle), Value(100)}).isTrue()) {
        QxMsgBox(QxfileSize(tabelle) == 0 ? "Datei " + os::shownPath(tabelle) + " ist Defekt !"
                                          : "Datei " + os::shownPath(tabelle) + " ist bereits mit Excel ge\x94" "ffnet ! ");
        return false;
      }
      if (!QXFILECOPY(tabelle, job + ".DBF")) {
        QxMsgBox(kBereitstellenFehler);
        return false;
      }
      if (!Qxfile(job + ".DBF")) {
        QxMsgBox(kBereitstellenFehler);
        QxFErase(neu);
        return false;
      }
      text += "USE " + job + ".DBF\r\n";
      original = afterLastBackslash(withoutDbf(tabelle));
      lang::setVariable("cOriginalName", Value(original));
      blatt = afterLastBackslash(textutil::replaceAll(neu, ".SCR", ""));
      lang::setVariable("cAusgabeLokal", Value(ausgabe + afterLastBackslash(withoutDbf(tabelle, ".XLS"))));
      nachUse = true;
      continue;
    }
    if (zeile.rfind("VISIBLE", 0) == 0) {
      text += "VISIBLE OFF\r\n";
      continue;
    }
    if (nachUse) zeile = textutil::replaceAll(zeile, "=" + original + "!", "=" + blatt + "!");
    text += zeile + "\r\n";
  }
  if (text.find("EXPORT ") == std::string::npos) text += "SAVEAS " + mappe;
  if (text.find("VISIBLE") == std::string::npos) text = "VISIBLE OFF\r\n" + text;
  strfile(text, neu, false);
  Excel_Hosting_CRT("Daten an Server \x81" "bergeben.");
  return true;
}


// ---- the hosting instance and the client's poll --------------------------------

namespace {

constexpr const char* kBusyMarker = "C:\\EXCEL.RUN";

// The busy marker of the hosting machine: made only when absent (one job
// at a time), holding "Start" and the process number, so a marker left by
// an instance that ended abnormally is recognised and taken over.
bool takeBusyMarker() {
  for (int i = 0; i < 2; ++i) {
    std::error_code ec;
    os::File f = os::File::open(kBusyMarker, os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateNew, ec);
    if (f.isOpen()) {
      const std::string t = "Start " + std::to_string(os::processId());
      f.writeAt(t.data(), t.size(), 0);
      return true;
    }
    const std::string inhalt = QxMemoRead(kBusyMarker);
    const std::size_t blank = inhalt.find(' ');
    const long pid = blank == std::string::npos ? 0 : std::atol(inhalt.c_str() + blank + 1);
    const bool lebt = os::processRunning(pid);
    if (lebt || !Qxfile(kBusyMarker)) return false;
    QxFErase(kBusyMarker);  // stale: its instance is gone
  }
  return false;
}

void dropBusyMarker() {
  QxFErase(kBusyMarker);
  if (Qxfile(kBusyMarker)) QxFErase(kBusyMarker);
}

void show(const std::string& t) { CRTBOX(Value(t)); }

void errorLine(const std::string& job, const std::string& text) {
  const std::string datum = textVar("cp_datum"), zeit = satz::timeNow();
  strfile(datum.substr(0, std::min<std::size_t>(5, datum.size())) + " " +
              zeit.substr(0, std::min<std::size_t>(5, zeit.size())) + " " + text + "\r\n",
          job + ".CRT", true);
}

}  // namespace

std::string Excel_Host(std::string_view cScript) {
  const Value reg = INIRead(registerFile());
  const std::string script(cScript);
  const std::size_t dot = script.rfind('.');
  const std::string job = dot == std::string::npos ? script : script.substr(0, dot);
  const std::string mappe = job + ".XLS";
  lang::PrivateScope scope;
  lang::declarePrivate("cHostingDatei", Value(job));
  lang::declarePrivate("tfHost", Value(true));
  if (!takeBusyMarker()) {
    strfile(batchText(job, false), job + ".BAT", false);
    return {};
  }
  Excel_Hosting_CRT("START");
  show("[SRV] Beginne Verarbeitung");
  if (!Qxfile(script)) {
    Excel_Hosting_CRT("ABBRUCH");
    show("[SRV] SCR-Datei nicht vorhanden --> Abbruch");
    dropBusyMarker();
    return {};
  }
  qxexcelausgabe(script);
  // A workbook is reported unless the script exports by itself (the
  // command with its blank: a title holding EXPORTE is no export).
  // The workbook model writes an .XLS name as .XLSX: the result names the
  // file written, and its destination takes the same kind.
  const Value zielWert = INIFind(reg, Value(job), "DATEI");
  std::string ziel = zielWert.isText() ? textutil::trim(zielWert.text()) : std::string();
  std::string erzeugt = mappe;
  if (!Qxfile(erzeugt) && Qxfile(mappe + "X")) {
    erzeugt = mappe + "X";
    if (textutil::upperAscii(ziel).ends_with(".XLS")) ziel += "X";
  }
  const std::string zeile =
      QxMemoRead(script).find("EXPORT ") == std::string::npos ? erzeugt + " = " + ziel + "\r\n" : std::string("\r\n");
  strfile(zeile, job + ".RUN", true);
  show("[SRV] Excel-Ausgabe beendet --> Information an Client");
  for (const char* ext : {".SCR", ".DBF", ".BAT"}) QxFErase(job + ext);
  Excel_Hosting_CRT("DATEI ERSTELLT ");
  show("[SRV] Verarbeitung beendet...");
  dialogs::Pause(3.0);
  CRTBOXClose();
  dropBusyMarker();
  return {};
}

std::string Excel_Hosting() {
  const std::string folder = excelHostingFolder();
  std::error_code ec;
  const std::vector<os::DirEntry> inis = os::listDirectory(folder, "EXCEL_" + clerk() + "*.INI", false, ec);
  if (inis.empty()) {
    CRTBOXClose();
    return {};
  }
  // The register lies in the company folder the job recorded; the
  // instance's own company folder stays as it is.
  const Value ersteIni = INIRead(folder + inis.front().name);
  const Value verz = INIFind(ersteIni, Value("PARAMETER"), "VERZEICHNIS");
  const std::string regFile = textVar("cQXLaufwerk") + (verz.isText() ? textutil::trim(verz.text()) : textVar("cQXVerzeichniss")) +
                              "EXCEL_" + clerk() + ".DBI";
  lang::PrivateScope scope;
  Value reg = INIRead(regFile);
  lang::declarePrivate("aHostingIni", reg);
  std::vector<std::pair<std::string, std::string>> jobs;  // (job, key)
  for (int n = 1; n <= 999; ++n) {
    const Value v = INIFind(reg, Value("PARAMETER"), jobKey(n));
    if (v.isText() && !textutil::trim(v.text()).empty()) jobs.emplace_back(textutil::trim(v.text()), jobKey(n));
  }
  if (jobs.empty()) CRTBOXClose();
  for (std::size_t i = 0; i < jobs.size();) {
    const auto [job, key] = jobs[i];
    lang::declarePrivate("cHostingDatei", Value(job));
    if (!Qxfile(job + ".CRT")) {
      ++i;
      continue;
    }
    // The outside watch program that would drive later polls is not part
    // of this system: the poll shows and collects on its own.
    Value letzte;
    if (!lang::tryGetPublic("cLetzteFileTime", letzte)) {
      lang::declarePublic("cLetzteFileTime", Value(""));
      letzte = Value("");
    }
    const std::string zeit = Qxfiletime(job + ".CRT");
    if (!letzte.isText() || letzte.text() != zeit) {
      lang::declarePublic("cLetzteFileTime", Value(zeit));
      CRTBOX(Value(QxMemoRead(job + ".CRT")), 10, 110, "Excel-Hosting " + job);
    }
    if (!lang::isFunction("QxOkFile") || !lang::callFunction("QxOkFile", {Value(job + ".RUN"), Value(200)}).isTrue()) {
      ++i;
      continue;
    }
    // Collect: the workbooks are copied first; the job's files go only
    // once every destination holds its copy, so a workbook still open on
    // the client is collected at a later poll.
    std::string rest = QxMemoRead(job + ".RUN");
    std::vector<std::pair<std::string, std::string>> kopien;  // (produced, destination)
    while (!rest.empty()) {
      const std::size_t nl = rest.find("\r\n");
      const std::string zeile = nl == std::string::npos ? rest : rest.substr(0, nl);
      rest = nl == std::string::npos ? std::string() : rest.substr(nl + 2);
      const std::size_t gl = zeile.find(" = ");
      if (gl == std::string::npos) continue;
      kopien.emplace_back(zeile.substr(0, gl), zeile.substr(gl + 3));
    }
    for (const auto& [erzeugt, ziel] : kopien) {
      if (ziel.empty()) continue;
      QxFErase(ziel);
      if (Qxfile(ziel)) {
        errorLine(job, "FEHLER: Datei in Benutzung " + ziel);
        return {};
      }
      QXFILECOPY(erzeugt, ziel);
      if (!Qxfile(ziel)) {
        errorLine(job, "FEHLER: Kopierfehler " + erzeugt);
        return {};
      }
    }
    for (const auto& [erzeugt, ziel] : kopien) {
      if (ziel.empty()) continue;
      if (!os::sameFileName(erzeugt, ziel)) QxFErase(erzeugt);
      if (lang::isFunction("QxRunStart")) lang::callFunction("QxRunStart", {Value(ziel)});
    }
    for (const char* ext : {".RUN", ".CRT", ".INI"}) QxFErase(job + ext);
    {
      RegisterLock lock(regFile);
      reg = INIRead(regFile);
      reg = INISet(reg, Value("PARAMETER"), key, Value(""));
      reg = INISet(reg, Value("PARAMETER"), "VORGAENGE", Value(static_cast<long long>(jobs.size()) - 1));
      reg = INIDel(reg, job);
      INIWrite(reg, regFile);
    }
    lang::setVariable("aHostingIni", reg);
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
    if (jobs.empty()) {
      CRTBOXClose();
      return {};
    }
  }
  return {};
}

}  // namespace qx

namespace {

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(Excel_Hosting_Datei) { return Value(qx::Excel_Hosting_Datei()); }
QX_FUNCTION(Excel_Hosting_CRT) { return Value(qx::Excel_Hosting_CRT(textOr(args[0]))); }
QX_FUNCTION(Excel_Hosting_Write) {
  qx::Excel_Hosting_Write();
  return Value();
}
QX_FUNCTION(Excel_Host) { return Value(qx::Excel_Host(textOr(args[0]))); }
QX_FUNCTION(Excel_Hosting) { return Value(qx::Excel_Hosting()); }
QX_FUNCTION(qxexcelclient) { return Value(qx::qxexcelclient(textOr(args[0]))); }

}  // namespace
