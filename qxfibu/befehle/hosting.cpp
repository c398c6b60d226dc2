// QxMo_Excel_Hosting: the clerk's side of the spreadsheet hosting.  The
// status text of each of the clerk's jobs is shown while it changes; a
// job whose result list is complete has its results copied to their
// targets and opened, and is then finished.
//
// A result is copied beside its target first and put in its place in one
// step (a target in use is refused, the old one stays whole).  The job's
// files are deleted and the job is finished once, after all its results:
// a job whose copy failed keeps its files and its key, with the error line
// in its status text, and is taken again at the next run.
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/watch/okfile.h"
#include "basics/function/watch/sichcopy.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/befehle/hosting.h"
#include "qxfibu/befehle/rahmen.h"

namespace qx::fibu::befehle {

std::string hostingOrdner(const std::string& programm, const std::string& laufwerk) {
  std::string pfad = programm.size() >= 2 && programm[1] == ':' ? programm.substr(2) : programm;
  const auto copy = pfad.find("__");
  if (copy != std::string::npos) {
    pfad = pfad.substr(0, copy) + "\\";
  } else {
    const auto bs = pfad.rfind('\\');
    pfad = bs == std::string::npos ? std::string("\\") : pfad.substr(0, bs + 1);
  }
  return laufwerk + pfad + "HOSTING\\";
}

namespace {

void crtbox(std::initializer_list<Value> a) { lang::callFunction("CRTBOX", a); }

void fehlerZeile(const std::string& basis, const std::string& text) {
  strfile(publicText("cp_datum").substr(0, 5) + " " + timeText().substr(0, 5) + " " + text + "\r\n", basis + ".CRT",
          true);
}

struct Job {
  std::string basis, key;
};

std::vector<Job> jobsLesen(const Value& ini) {
  std::vector<Job> jobs;
  if (!ini.isArray()) return jobs;
  for (const Value& sec : ini.arr().items) {
    if (!sec.isArray() || sec.arr().items.empty() || alsText(sec.arr().items[0]) != "PARAMETER") continue;
    for (std::size_t i = 1; i < sec.arr().items.size(); ++i) {
      const std::string e = textutil::trim(alsText(sec.arr().items[i]));
      if (e.empty() || (e[0] != 'J' && e[0] != 'O' && e[0] != 'B')) continue;
      const std::string key = e.substr(0, 6);
      const std::string wert = textutil::trim(alsText(INIFind(ini, Value("PARAMETER"), key)));
      if (!wert.empty()) jobs.push_back({wert, key});
    }
  }
  return jobs;
}

// The results of one job; false (and the error line) when one failed.
bool ergebnisse(const std::string& basis, const std::string& liste) {
  std::size_t from = 0;
  const std::string text = liste + "\r\n";
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
    const std::string zeile = text.substr(from, at - from);
    if (zeile.empty()) continue;
    std::string quelle = zeile, ziel = zeile;
    const auto gleich = zeile.find(" = ");
    if (gleich != std::string::npos) {
      quelle = zeile.substr(0, gleich);
      ziel = zeile.substr(gleich + 3);
      if (!QxWatchSichCopy(quelle, ziel)) {
        fehlerZeile(basis, (Qxfile(ziel) ? "FEHLER: Datei in Benutzung " + ziel : "FEHLER: Kopierfehler " + quelle));
        return false;
      }
    }
    if (!ziel.empty() && !Qxfile(ziel)) {
      fehlerZeile(basis, "FEHLER: Kopierfehler " + quelle);
      return false;
    }
    if (ziel.empty()) continue;
    if (ziel != quelle) QxFErase(quelle);
    if (lang::isFunction("QxRunStart")) lang::callFunction("QxRunStart", {Value(ziel)});
  }
  return true;
}

}  // namespace

}  // namespace qx::fibu::befehle

using qx::lang::Value;
namespace bf = qx::fibu::befehle;

// QxMo_Excel_Hosting(): "".
QX_FUNCTION(QxMo_Excel_Hosting) {
  const std::string ordner = bf::hostingOrdner(qx::ProgramFile(), qx::publicText("cQXLaufwerk"));
  const std::string sb = qx::textutil::trim(qx::publicText("cp_sbnr"));
  const std::vector<std::string> beschreibungen = qx::QxADir(ordner + "EXCEL_" + sb + "*.INI");
  if (beschreibungen.empty()) {
    bf::crtbox({});
    return Value("");
  }
  const Value job1 = qx::INIRead(ordner + beschreibungen.front());
  qx::setPublic("cQXVerzeichniss", Value(bf::alsText(qx::INIFind(job1, Value("PARAMETER"), "VERZEICHNIS"))));
  const std::string listeDatei = qx::publicText("cQXLaufwerk") + qx::publicText("cQXVerzeichniss") + "EXCEL_" + sb + ".DBI";
  qx::lang::PrivateScope scope;
  Value ini = qx::INIRead(listeDatei);
  qx::lang::declarePrivate("aHostingINI", ini);
  qx::lang::declarePrivate("cActiveHosting", Value(""));
  qx::lang::declarePrivate("cHostingDatei", Value(""));
  Value letzte;
  if (!qx::lang::tryGetPublic("cLetzteFileTime", letzte)) qx::lang::declarePublic("cLetzteFileTime", Value(""));
  std::vector<bf::Job> jobs = bf::jobsLesen(ini);
  for (std::size_t p = 0; p < jobs.size(); ++p) {
    const std::string basis = jobs[p].basis;
    qx::lang::setVariable("cHostingDatei", Value(basis));
    if (!qx::Qxfile(basis + ".CRT")) continue;
    const std::string zeit = qx::Qxfiletime(basis + ".CRT");
    if (zeit != qx::publicText("cLetzteFileTime")) {
      qx::setPublic("cLetzteFileTime", Value(zeit));
      bf::crtbox({Value(qx::QxMemoRead(basis + ".CRT")), Value(10), Value(110), Value("Excel-Hosting " + basis)});
    }
    if (!qx::QxOkFile(basis + ".RUN", 200)) continue;
    if (!bf::ergebnisse(basis, qx::QxMemoRead(basis + ".RUN"))) return Value("");
    for (const char* ext : {".RUN", ".CRT", ".INI"}) qx::QxFErase(basis + ext);
    qx::INISet(ini, Value("PARAMETER"), jobs[p].key, Value(""));
    qx::INISet(ini, Value("PARAMETER"), "VORGAENGE", Value(static_cast<int>(jobs.size() - 1)));
    qx::INIDel(ini, basis);
    qx::INIWrite(ini, listeDatei);
    ini = qx::INIRead(listeDatei);
    qx::lang::setVariable("aHostingINI", ini);
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(p));
    if (jobs.empty()) {
      bf::crtbox({});
      return Value("");
    }
  }
  return Value("");
}
