// Unattended production of an evaluation: the clerk's set-up of a hosting
// job (BWA_Hosting_Write: the wanted file in the job file, the start batch
// that runs the program unattended for the evaluation) and the taking of
// the host's results (BWA_Hosting: the status file shown, the request
// file's copy instructions carried out, the results opened; its first run
// sets up the watch whose cycle runs it again).
//
// Only results of the kinds .XLS, .PDF and .RTF are asked for and opened,
// the extension compared whole (an .XLS job's workbook comes back as .XLSX
// where the spreadsheet interpreter made it); a request line naming
// anything else is refused in the status file, never started.  A result opens in its
// program by argument vector (QxRunStart of a document).  The request file
// is deleted after its last line is done, so a failed copy leaves it for
// the next run instead of dropping the later results.
#include <string>
#include <system_error>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/queue.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_hosting.h"
#include "qxfibu/common/dateien.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::rtrim;
using textutil::trim;

namespace {

std::string jobDatei() { return datenOrdner() + "QXZ28" + bwaNr() + "_" + trim(varText("cp_sbnr")) + ".DBI"; }

bool schreibeGanz(const std::string& datei, const std::string& text) {
  std::error_code ec;
  os::deleteFile(datei, ec);
  return anhaengen(datei, text) && Qxfile(datei);
}

std::string ersetze(std::string s, const std::string& was, const std::string& durch) {
  for (std::size_t p = 0; (p = s.find(was, p)) != std::string::npos; p += durch.size()) s.replace(p, was.size(), durch);
  return s;
}

}  // namespace

std::string batchVorlage() {
  // The program file in upper case with ".EXE" replaced by ".BAT"; a
  // program named without ".EXE" gets ".BAT" added, never its own file.
  std::string programm = lang::upperText(ProgramFile());
  if (programm.size() > 4 && programm.compare(programm.size() - 4, 4, ".EXE") == 0) programm.erase(programm.size() - 4);
  return programm.empty() ? programm : programm + ".BAT";
}

namespace {

// The name's extension with its point, in upper case; empty without one.
std::string endung(const std::string& datei) {
  const std::string d = lang::upperText(rtrim(datei));
  const auto punkt = d.rfind('.');
  if (punkt == std::string::npos || d.find_first_of("\\/:", punkt) != std::string::npos) return {};
  return d.substr(punkt);
}

// A result the host hands back: a kind a job may ask for, or the workbook
// of an .XLS job that the spreadsheet interpreter wrote as .XLSX.
bool ergebnisArt(const std::string& datei) { return hostingArt(datei) || endung(datei) == ".XLSX"; }

}  // namespace

bool hostingArt(const std::string& datei) {
  const std::string ext = endung(datei);
  return ext == ".XLS" || ext == ".PDF" || ext == ".RTF";
}

int BWA_Hosting_Write() {
  for (;;) {
    const std::string job = jobDatei();
    Value ini = INIRead(job);
    const std::string basisH = BWA_Hosting_Datei();
    const std::string batch = basisH + ".BAT";
    lang::PrivateScope scope;
    lang::declarePrivate("cHostingDatei", Value(pad(rtrim(textVon(INIFind(ini, Value("START"), "DATEI"))), 80)));
    lang::declarePrivate("cBatchVorher", Value(Qxfile(batch) ? "N" : " "));
    rufe("QXEMASK", {Value("FI BWA HOSTING"), Value("/ESC=on /T<BWA Hosting/T>")});
    const std::string wunsch = trim(varText("cHostingDatei"));
    const bool neuAnfang = varText("cBatchVorher") == "J";
    if (lkey() == 27 || wunsch.empty()) {
      if (lkey() != 27 && neuAnfang) {
        QxFileDelete(batch);
        QxFileDelete(basisH + ".CRT");
        rufe("CRTBOXENDE");
      }
      return 0;
    }
    std::string text;
    if (neuAnfang) {
      BWA_Hosting_CRT("ABBRUCH");
    } else {
      ReadWholeFile(batch, text);
      if (!text.empty()) text += "\r\n";
    }
    std::string vorlage;
    ReadWholeFile(batchVorlage(), vorlage);
    vorlage = lang::upperText(ersetze(vorlage, "%1", varText("cQXLaufwerk")));
    vorlage = ersetze(vorlage, "FIRMA%2",
                      trim(varText("cQXFirma")) + "/P=" + trim(varText("cp_sbsnr")) + "/S=L/9/BWASTART=" + bwaNr());
    text += vorlage;
    if (!hostingArt(wunsch)) {
      meldung("FEHLER: Angabe .XLS.PDF.RTF sind erlaubt !");
      continue;
    }
    if (!QxFileDelete(wunsch) || Qxfile(wunsch)) {
      meldung("FEHLER: " + dateiInBenutzung(wunsch));
      continue;
    }
    const std::string probe = ersetze(wunsch, ".", "_") + ".OK";
    if (!schreibeGanz(probe, "ok") && !schreibeGanz(probe, "ok")) {
      meldung("FEHLER: Verzeichnis nicht angelegt !");
      continue;
    }
    QxFileDelete(probe);
    INISet(ini, Value("START"), "GO", Value(std::stod(bwaNr())));
    INISet(ini, Value("START"), "DATEI", Value(wunsch));
    INIWrite(ini, job);
    if (!schreibeGanz(batch, text)) {
      const auto s = batch.rfind('\\');
      if (s != std::string::npos) rufe("FilDirMake", {Value(batch.substr(0, s)), Value(false)});
      if (!schreibeGanz(batch, text)) {
        meldung("Fehler: Datei " + os::shownPath(batch) + " konnte nicht angelegt werden !");
        continue;
      }
    }
    BWA_Hosting_CRT("HOST-\x9a" "BERGABE");
    BWA_Hosting();
    return 3;
  }
}

namespace {

// The watch of a hosting job, made once per program instance: the outside
// watch library's object (public oWatch) with its cycle on a timer when the
// installation has the library; without it a timer of this thread that
// calls BWA_Hosting once a second stands in for the library's cycle (its id
// in the public nBWAHostingUhr).  True when it was made now.
bool wacheAnlegen() {
  if (publicValue("oWatch").isObject() || lang::variableExists("nBWAHostingUhr")) return false;
  const std::string ordner = varText("cQXLaufwerk") + varText("cQXVerzeichniss");
  if (lang::isFunction("QXWATCH")) {
    const Value watch = lang::objectCall(lang::callFunction("QXWATCH"), "new",
                                         lang::ArgList{Value(ordner + "QXWATCH.INI"),
                                                       Value(varText("cp_sbname") + "/" + varText("cp_sbnr")),
                                                       Value(ordner), Value("")}
                                             .args());
    if (watch.isObject()) {
      if (!lang::variableExists("oWatch")) lang::declarePublic("oWatch", Value());
      lang::setVariable("oWatch", watch);
      if (lang::variableExists("oSicHaupt")) lang::objectSet(watch, "oQXHaupt", lang::getVariable("oSicHaupt"));
      const Value takt = lang::objectGet(watch, "nZeitInterval");
      const int id = gui::GuiThread::current().addTimer(
          takt.isNumber() && takt.asInt() > 0 ? takt.asInt() : 100, Value(lang::makeBlock([](lang::Args&) {
            const Value w = publicValue("oWatch");
            lang::ArgList keine{};
            if (w.isObject()) lang::objectCall(w, "TaskZyklus", keine.args());
            return Value();
          })));
      lang::declarePublic("nBWAHostingUhr", Value(id));
      return true;
    }
  }
  const int id = gui::GuiThread::current().addTimer(100, Value(lang::makeBlock([](lang::Args&) {
    BWA_Hosting();
    return Value();
  })));
  lang::declarePublic("nBWAHostingUhr", Value(id));
  return true;
}

}  // namespace

void BWA_Hosting() {
  // A cycle of the watch that comes while a run waits in a box of its own
  // does not start a second one.
  static thread_local bool laeuft = false;
  if (laeuft) return;
  laeuft = true;
  struct Ende {
    ~Ende() { laeuft = false; }
  } ende;
  const std::string basisH = BWA_Hosting_Datei();
  const std::string crt = basisH + ".CRT", run = basisH + ".RUN";
  if (!Qxfile(crt)) return;
  // The status shown when it changed since it was last shown; not at the
  // run that makes the watch.
  if (!lang::variableExists("cLetzteFileTime")) lang::declarePublic("cLetzteFileTime", Value(""));
  const std::string zeit = Qxfiletime(crt);
  if (!wacheAnlegen() && zeit != varText("cLetzteFileTime")) {
    lang::setVariable("cLetzteFileTime", Value(zeit));
    std::string status;
    ReadWholeFile(crt, status);
    rufe("CRTBOX", {Value(status), Value(10), Value(110), Value("BWA-Hosting ")});
  }
  if (!QXOKFILE(run) || !Qxfile(run)) return;
  rufe("CRTBOXENDE");
  std::string inhalt;
  if (!ReadWholeFile(run, inhalt)) return;
  std::vector<std::string> zeilen;
  for (std::size_t a = 0; a < inhalt.size();) {
    std::size_t e = inhalt.find('\n', a);
    if (e == std::string::npos) e = inhalt.size();
    std::string z = inhalt.substr(a, e - a);
    if (!z.empty() && z.back() == '\r') z.pop_back();
    if (!trim(z).empty()) zeilen.push_back(z);
    a = e + 1;
  }
  for (const auto& z : zeilen) {
    std::string ziel = z;
    if (const auto p = z.find(" = "); p != std::string::npos) {
      const std::string quelle = trim(z.substr(0, p));
      ziel = trim(z.substr(p + 3));
      if (!ergebnisArt(ziel) || !ergebnisArt(quelle)) {
        BWA_Hosting_CRT("FEHLER: keine Ergebnisdatei " + z);
        return;
      }
      if (!QxFileDelete(ziel) || Qxfile(ziel)) {
        BWA_Hosting_CRT("FEHLER: Datei in Benutzung " + ziel);
        return;
      }
      QXFILECOPY(quelle, ziel);
    }
    ziel = trim(ziel);
    if (!ergebnisArt(ziel)) {
      BWA_Hosting_CRT("FEHLER: keine Ergebnisdatei " + ziel);
      return;
    }
    if (!Qxfile(ziel)) {
      BWA_Hosting_CRT("FEHLER: Kopierfehler " + ziel);
      return;
    }
    QxRunStart(ziel);
  }
  // Every line done: the job is taken.
  QxFileDelete(run);
  QxFileDelete(crt);
}

void ZantorelInfoCopy() {
  schliesse("INFO");
  table::WorkArea* info = oeffne(datenOrdner() + "QXINFO.DBF", "INFO", true);
  if (!info) return;
  info->orderListClear();
  info->orderCreate(varText("cQXTemp") + "test.NTX", "ART+KEY1+KEY2", {}, false);
  info->setOrder(1);
  std::string vorher;
  bool erster = true;
  for (info->goTop(); !info->eof(); info->skip(1)) {
    const std::string k = feld(*info, "ART") + feld(*info, "KEY1") + feld(*info, "KEY2");
    if (!erster && k == vorher) info->deleteRecord();
    erster = false;
    vorher = k;
  }
  info->commit();
  rufe("QUIT");
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;

QX_FUNCTION(BWA_Hosting_Write) { return Value(b::BWA_Hosting_Write()); }
QX_FUNCTION(BWA_Hosting) {
  b::BWA_Hosting();
  return Value();
}
QX_FUNCTION(ZantorelInfoCopy) {
  b::ZantorelInfoCopy();
  return Value();
}

}  // namespace
