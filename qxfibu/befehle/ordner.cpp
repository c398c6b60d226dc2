// QxMo_ZipDir and QxMo_UnZipDir: changed files of data folders zipped into
// numbered archives (or copied into a mirrored tree), and restored on the
// receiving side into the folder each archive's list file QXDIRZIP.ZIN
// names.
//
// The log table remembers each file's stamp.  A backup copy of it stands
// beside it while a run goes on; a run that stops (killed, a working
// folder that cannot be emptied, an archive that could not be written)
// leaves the copy, and the next run starts from it again, so the files of
// the unfinished run are saved once more.  Copies keep the source's time
// stamp (QxWatchSichCopy); no command shell sees a file name.  The list
// file of an archive is outside input: a folder with ".." in it, or one
// that would leave the target root, is refused.
#include "qxfibu/befehle/ordner.h"

#include <ctime>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/watch/sichcopy.h"
#include "basics/function/zip/filezip.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/filekinds.h"
#include "platform/table/workarea.h"
#include "qxfibu/befehle/rahmen.h"

namespace qx::fibu::befehle {

namespace {

constexpr int kNameBreite = 200;

std::string stempelVon(std::chrono::system_clock::time_point t) {
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&s, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool hat(const std::string& text, const std::string& teil) { return text.find(teil) != std::string::npos; }

std::string endung(const std::string& name) {
  const auto at = name.rfind('.');
  return at == std::string::npos ? std::string() : name.substr(at);
}

// The date after an option: DD.MM.YYYY as YYYYMMDD, "" without the option.
std::string datumNach(const std::string& opt, const std::string& schalter) {
  const auto at = opt.find(schalter);
  return at == std::string::npos ? std::string() : datkurz(opt.substr(at + schalter.size(), 10));
}

bool leeren(const std::string& ordner) {
  QxDirDelete(ordner, "*.*");
  return QxADir(ordner + "*.*").empty();
}

// The log table, opened exclusively with its index built afresh.
class LogTabelle {
 public:
  explicit LogTabelle(const std::string& name) {
    area_ = table::useArea(true, "", name + ".DBF", "logdatei", false);
    if (area_) area_->orderCreate(name + ".NTX", "DATEINAME", Value(), false);
  }
  ~LogTabelle() { schliessen(); }
  bool offen() const { return area_ != nullptr; }
  void schliessen() {
    if (!area_) return;
    if (table::selectArea("logdatei")) table::closeArea();
    area_ = nullptr;
  }
  // The stored stamp of the file (the record stands on it); "" for a new one.
  std::string stempel(const std::string& name) {
    std::string key = name;
    key.resize(kNameBreite, ' ');
    if (area_->seek(Value(key)) && textutil::rtrim(area_->get("DATEINAME").text()) == name)
      return textutil::rtrim(area_->get("UHRZEIT").text());
    area_->append();
    area_->put("DATEINAME", Value(name));
    return {};
  }
  void speichern(const std::string& stempel) { area_->put("UHRZEIT", Value(stempel)); }

 private:
  table::WorkArea* area_ = nullptr;
};

void log(const std::string& text, int kategorie) { aufzeichnen(text, kategorie); }

}  // namespace

std::string dateiStempel(const std::string& datei) {
  const auto t = os::lastWriteTime(datei);
  return t ? stempelVon(*t) : std::string();
}

std::string ordnerArchivName(const std::string& ordner) {
  std::string out;
  for (char c : ordner) {
    if (c == ':') continue;
    out += c == '\\' ? '_' : c;
  }
  return out;
}

std::string entpackZiel(const std::string& liste, const std::string& wurzel, const std::string& von,
                        const std::string& nach) {
  std::string text = textutil::rtrim(liste);
  if (text.empty()) return {};
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t at = text.find_first_of("\\/", from);
    if (at == std::string::npos) at = text.size();
    if (text.compare(from, at - from, "..") == 0 && at - from == 2) return {};
    from = at + 1;
  }
  std::string ziel;
  if (!wurzel.empty()) {
    std::string rest = text.size() >= 2 && text[1] == ':' ? text.substr(2) : text;
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(0, 1);
    ziel = wurzel + rest;
    for (std::size_t at; (at = ziel.find("\\\\", 2)) != std::string::npos;) ziel.erase(at, 1);
  } else {
    const bool laufwerk = text.size() >= 3 && text[1] == ':' && text[2] == '\\';
    const bool freigabe = text.rfind("\\\\", 0) == 0;
    if (!laufwerk && !freigabe) return {};
    ziel = text;
  }
  ziel = PruefBackSlash(ziel);
  if (!von.empty() && !nach.empty()) {
    ziel = lang::upperText(ziel);
    const std::string v = lang::upperText(von);
    const auto at = ziel.find(v);
    if (at != std::string::npos) ziel.replace(at, v.size(), lang::upperText(nach));
    // The replacement must not lead out of the root either.
    if (!wurzel.empty() && ziel.rfind(lang::upperText(wurzel), 0) != 0) return {};
    if (hat(ziel, "\\..\\")) return {};
  }
  return ziel;
}

}  // namespace qx::fibu::befehle

using qx::lang::Value;
namespace bf = qx::fibu::befehle;

// QxMo_ZipDir(xQuelle, cMaske, cZiel, cLogTabelle, cOptionen, cKopieZiel, cKopieSchalter): 0.
QX_FUNCTION(QxMo_ZipDir) {
  std::vector<std::string> quellen;
  if (args[0].isArray()) {
    for (const Value& q : args[0].arr().items) quellen.push_back(qx::PruefBackSlash(bf::alsText(q)));
  } else {
    quellen.push_back(qx::PruefBackSlash(bf::textArg(args, 0)));
  }
  // With several sources the first one is the root of the copies' targets.
  const std::string wurzel = quellen.empty() ? std::string() : quellen.front();
  const std::string maske = bf::textArg(args, 1, "*.*");
  const std::string ziel = qx::PruefBackSlash(bf::textArg(args, 2));
  const std::string optionenText = bf::textArg(args, 4);
  const std::string kopieZiel = qx::lang::upperText(qx::PruefBackSlash(bf::textArg(args, 5)));
  const bool kopieren = bf::hat(optionenText, "/COPYDIR");
  bf::log(kopieren ? "QxMo_CopyDir  gestartet " : "QxMo_ZipDir  gestartet ", 5);
  const std::string opt = qx::lang::upperText(optionenText) + " ";
  const bool ganz = bf::hat(opt, "/ALL") && !kopieren;

  std::vector<std::string> ordner;
  if (bf::hat(opt, "/S")) {
    const auto at = opt.find("/S=");
    const int max = at == std::string::npos ? 0 : std::atoi(opt.substr(at + 3, 2).c_str());
    for (const std::string& q : quellen)
      for (const std::string& o : qx::QxSubDirListe(q, max)) ordner.push_back(o);
  } else {
    ordner = quellen;
  }
  const std::string ab = bf::datumNach(opt, "/ABDATUM-");
  const std::string bis = bf::datumNach(opt, "/BISDATUM-");

  std::string tabelle = qx::lang::upperText(bf::textArg(args, 3));
  if (tabelle.empty()) tabelle = "C:\\TEMP\\TESTZIP.DBF";
  if (tabelle.size() >= 4 && tabelle.compare(tabelle.size() - 4, 4, ".DBF") == 0) tabelle.resize(tabelle.size() - 4);
  bool ersterLauf = false;
  if (!ganz) {
    if (!qx::Qxfile(tabelle + ".DBF")) {
      const auto bs = tabelle.rfind('\\');
      if (bs != std::string::npos) qx::QxDirMake(tabelle.substr(0, bs + 1));
      qx::table::createTable(tabelle + ".DBF",
                             {{"DATEINAME", 'C', bf::kNameBreite, 0}, {"UHRZEIT", 'C', 20, 0}, {"ART", 'C', 2, 0}});
      bf::log("Alle Dateien werden ohne Kopiervorgang vermerkt ! ", 5);
      ersterLauf = true;
    }
    const std::string sich = tabelle + "_SICHKOPIE.DBF";
    if (qx::Qxfile(sich)) {
      // The last run did not finish: its stamps are not trusted.
      if (!qx::QxWatchSichCopy(sich, tabelle + ".DBF")) {
        bf::log("QxMo_ZipDir: LogDatei " + sich + " nich kopierbar auf " + tabelle + ".DBF", 4);
        return Value(0);
      }
    } else if (!qx::QxWatchSichCopy(tabelle + ".DBF", sich)) {
      bf::log("QxMo_ZipDir: LogDatei " + tabelle + ".DBF nicht kopierbar auf " + sich, 4);
      return Value(0);
    }
  }
  std::unique_ptr<bf::LogTabelle> logTab;
  if (!ganz) {
    logTab = std::make_unique<bf::LogTabelle>(tabelle);
    if (!logTab->offen()) {
      bf::log("QxMo_ZipDir: LogDatei " + tabelle + ".DBF nicht zu öffnen", 4);
      return Value(0);
    }
  }
  const std::string arbeit = ziel + "TEMP\\";
  if (!kopieren) {
    qx::QxDirMake(ziel);
    qx::QxDirMake(arbeit);
  }
  for (const std::string& o0 : ordner) {
    const std::string o = qx::PruefBackSlash(o0);
    std::error_code ec;
    std::vector<qx::os::DirEntry> dateien = qx::os::listDirectory(o, maske, false, ec);
    if (dateien.empty() || bf::hat(opt, "/NOD<" + qx::lang::upperText(o) + ">")) continue;
    if (kopieren) {
      bf::log("QxMo_CopyDir bearbeite " + o, 5);
    } else if (!bf::leeren(arbeit)) {
      bf::log("QxMo_ZipDir: " + ziel + "TEMP nicht Löschbar !", 4);
      return Value(0);
    }
    int gezaehlt = 0;
    for (const qx::os::DirEntry& d : dateien) {
      // A table's work in progress (its intent or slot file, a pack's side
      // file ...) describes the live files at this moment: never saved.
      if (qx::table::isWorkInProgress(d.name)) continue;
      const std::string voll = qx::lang::upperText(o + d.name);
      const std::string ext = bf::endung(qx::lang::upperText(d.name));
      const std::string stempel = bf::stempelVon(d.lastWrite);
      if (ganz) {
        const bool nimm = bf::hat(opt, "/NUR") ? bf::hat(opt, "/NUR" + ext + " ")
                                               : ext.empty() || !bf::hat(opt, "/E" + ext + " ");
        if (nimm && qx::QxWatchSichCopy(o + d.name, arbeit + d.name)) ++gezaehlt;
        continue;
      }
      if (!ext.empty() && bf::hat(opt, "/E" + ext + " ")) continue;
      const std::string tag = stempel.substr(0, 8);
      if ((!ab.empty() && tag < ab) || (!bis.empty() && tag > bis)) continue;
      if (!(logTab->stempel(voll) < stempel)) continue;
      if (ersterLauf) {
        logTab->speichern(stempel);
      } else if (kopieren) {
        std::string zielDatei = voll;
        const std::string w = qx::lang::upperText(wurzel);
        if (zielDatei.rfind(w, 0) == 0) zielDatei = kopieZiel + zielDatei.substr(w.size());
        qx::QxDirMake(zielDatei.substr(0, zielDatei.rfind('\\') + 1));
        const bool gleich = qx::QxWatchSichCopy(o + d.name, zielDatei) &&
                            bf::dateiStempel(zielDatei) == stempel && qx::QxfileSize(zielDatei) == d.size;
        if (gleich) {
          logTab->speichern(stempel);
          ++gezaehlt;
          bf::log("Datei kopiert " + o + d.name, 1);
        } else {
          bf::log("Datei nicht kopiert " + o + d.name + " " + zielDatei, 4);
        }
      } else if (qx::QxWatchSichCopy(o + d.name, arbeit + d.name)) {
        logTab->speichern(stempel);
        ++gezaehlt;
      }
    }
    if (kopieren) {
      bf::log("QxMo_CopyDir Ende", 5);
      continue;
    }
    bf::log("QxMo_ZipDir: Prüfe " + o, 5);
    if (gezaehlt == 0) continue;
    std::string ordnerText = o;
    std::string archiv;
    if (ganz) {
      ordnerText = bf::ordnerArchivName(o);
      archiv = ziel + ordnerText.substr(0, ordnerText.size() - 1) + ".ZIP";
    } else {
      for (int n = 1; n <= 10000 && archiv.empty(); ++n) {
        const std::string name = ziel + "TR_" + qx::lang::callFunction("STRZERO", {Value(n), Value(5)}).text() + ".ZIP";
        if (!qx::Qxfile(name)) archiv = name;
      }
    }
    qx::strfile(ordnerText, arbeit + "QXDIRZIP.ZIN", false);
    bf::log("QxZipDir: Zippe " + ordnerText, 5);
    const std::string fehler = archiv.empty() ? std::string("keine freie Archivnummer") : qx::FileZip(arbeit + "*.*", archiv);
    if (fehler != "OK") {
      // The stamps of this folder are stored, its archive is not there:
      // the backup copy stays, and the next run saves the files again.
      bf::log("QxMo_ZipDir: " + archiv + " nicht erstellt: " + fehler, 4);
      return Value(0);
    }
    bf::log("QxZipDir: Gezippt " + ordnerText, 5);
    if (!bf::leeren(arbeit) && !bf::leeren(arbeit)) {
      bf::log("QxMo_ZipDir: " + ziel + "TEMP nicht Löschbar !", 4);
      return Value(0);
    }
  }
  if (logTab) logTab->schliessen();
  if (!ganz) qx::QxFErase(tabelle + "_SICHKOPIE.DBF");
  bf::log("QxMo_ZipDir: " + wurzel + " erstellt ", 1);
  return Value(0);
}

// QxMo_UnZipDir(cOrdner, cMaske, [cZielWurzel], [cOptionen], [cVon], [cNach]): 1 without archive, else 0.
QX_FUNCTION(QxMo_UnZipDir) {
  const std::string ordner = qx::PruefBackSlash(bf::textArg(args, 0));
  const std::string maske = bf::textArg(args, 1, "*.ZIP");
  const std::string wurzelText = bf::textArg(args, 2);
  const std::string wurzel = wurzelText.empty() ? std::string() : qx::PruefBackSlash(wurzelText);
  const std::string optionen = bf::textArg(args, 3);
  const std::string von = bf::textArg(args, 4), nach = bf::textArg(args, 5);
  const std::vector<std::string> archive = qx::QxADir(ordner + maske);
  if (archive.empty()) return Value(1);
  bf::log("QxMo_UnZipDir " + ordner + " gestartet ", 5);
  const std::string temp = ordner + "TEMP\\";
  qx::QxDirMake(ordner);
  qx::QxDirMake(temp);
  for (const std::string& a : archive) {
    if (!bf::leeren(temp)) {
      bf::log("QxMo_UnZipDir: " + ordner + "TEMP nicht Löschbar !", 4);
      return Value(0);
    }
    std::vector<std::string> namen;
    const std::string r = qx::FileUnZip(ordner + a, temp, namen);
    if (r != "OK") {
      bf::log("QxMo_UnZipDir: " + ordner + a + " " + r, 4);
      continue;
    }
    bool liste = false;
    for (const std::string& n : namen) liste = liste || qx::lang::upperText(n) == "QXDIRZIP.ZIN";
    if (!liste) {
      bf::log("QxMo_UnZipDir: " + ordner + a + " ohne QXDIRZIP.ZIN, nicht zurückgespielt", 4);
      continue;
    }
    const std::string zielText = qx::QxMemoRead(temp + "QXDIRZIP.ZIN");
    const std::string ziel = bf::entpackZiel(zielText, wurzel, von, nach);
    if (ziel.empty()) {
      bf::log("QxMo_UnZipDir: " + ordner + a + " Zielverzeichnis unzulässig: " + zielText, 4);
      continue;
    }
    qx::QxDirMake(ziel);
    bf::log("QxMo_UnZipDir: " + ziel, 5);
    bool alle = true;
    for (std::string n : namen) {
      if (qx::lang::upperText(n) == "QXDIRZIP.ZIN" || n.empty() || n.back() == '/') continue;
      for (char& c : n)
        if (c == '/') c = '\\';
      if (qx::table::isWorkInProgress(n)) {
        // Applied to the tables there by their next open: never placed.
        bf::log("QxMo_UnZipDir: " + ordner + a + " Datei " + n + " nicht zurückgespielt (Arbeitsdatei einer Tabelle)", 4);
        continue;
      }
      const std::string quelle = temp + n, zielDatei = ziel + n;
      if (bf::hat(optionen, "/D") && qx::Qxfile(zielDatei) &&
          !(bf::dateiStempel(quelle) > bf::dateiStempel(zielDatei)))
        continue;
      const auto bs = zielDatei.rfind('\\');
      qx::QxDirMake(zielDatei.substr(0, bs + 1));
      if (!qx::QxWatchSichCopy(quelle, zielDatei)) {
        bf::log("QxMo_UnZipDir: Datei " + n + "nicht kopierbar", 4);
        alle = false;
      }
    }
    if (alle) qx::QxFileDelete(ordner + a);
  }
  bf::leeren(temp);
  bf::log("QxMo_UnZipDir " + ordner + " ausgeführt ", 1);
  return Value(0);
}
