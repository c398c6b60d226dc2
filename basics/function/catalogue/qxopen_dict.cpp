// Server data dictionaries for the catalogue's tables, with replication to
// a target server, and the listing of all catalogue entries.
//
// Every server call's result is checked: the first that fails ends the run
// (its connections are closed) and its code is the result, so a run never
// reports dictionaries it did not make.  The dictionaries' administrator is
// a setting of the installation (see setDictionaryAdmin); it is never kept
// in the company INI or written to a log.
#include <cstdlib>
#include <mutex>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "basics/function/helpers/zahltext.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace katalog;

namespace {

const std::string kCrLf = "\r\n";
constexpr const char* kPublikation = "QXWIN-PUBLICATION";

struct Admin {
  std::mutex m;
  bool gesetzt = false;
  std::string user, password;
};
Admin& admin() {
  static Admin a;
  return a;
}

std::pair<std::string, std::string> adminDaten() {
  Admin& a = admin();
  std::lock_guard lk(a.m);
  if (a.gesetzt) return {a.user, a.password};
  const char* u = std::getenv("QX_ADS_DD_USER");
  const char* p = std::getenv("QX_ADS_DD_PASSWORD");
  return {u ? u : "", p ? p : ""};
}

std::string adsWert(std::string_view key) {
  const Value v = INIFind(firmaIni(), Value("ADS"), key);
  return v.isText() ? v.text() : std::string();
}

std::string datenVerz() { return publicText("cQXLaufwerk") + publicText("cQXVerzeichniss"); }

// Replication only to a target drive that is not the data drive.
bool repliziere() {
  const std::string ziel = adsWert("ADS-ZIELSERVER-LW");
  return !ziel.empty() && !beginsWith(publicText("cQXLaufwerk"), ziel);
}

// The table of an entry: its directory (completed) and file name without
// ".DBF".
std::pair<std::string, std::string> tabelleVon(const std::string& entry) {
  std::string file = replaceAll(text(entry, "DATEI"), ".DBF", "");
  file = replaceAll(file, ".dbf", "");
  std::string dir;
  const std::size_t bs = file.rfind('\\');
  if (bs != std::string::npos) {
    dir = file.substr(0, bs + 1);
    file = file.substr(bs + 1);
  } else {
    dir = text(entry, "DIR");
    if (dir.empty()) dir = firmaDir(entry);
  }
  return {QxOpenPruefDir(dir), file};
}

std::string zeilenSpalten(const std::string& entry, const std::string& path) {
  const std::string repl = text(entry, "REPL-FELD");
  if (!repl.empty()) return repl;
  const Value idx = wert(entry, "INDEX-01");
  std::string key = idx.isText() ? idx.text()
                    : idx.isArray() && idx.arr().items.size() > 1 && idx.arr().items[1].isText()
                        ? idx.arr().items[1].text()
                        : std::string();
  if (!key.empty()) return replaceAll(key, "+", ";");
  std::string out;
  table::WorkArea* a = table::useArea(true, "", path, "temp");
  if (a && a->fieldCount() >= 2) out = a->fieldName(1) + ";" + a->fieldName(2);
  if (a) schliesse("temp");
  return out;
}

std::string praefix(const std::string& dir) {
  if (up(dir) == up(datenVerz())) return {};
  return replaceAll(replaceAll(dir, ":", ""), "\\", "_");
}

// The client connections of a run, disconnected when it ends.
class Verbindungen {
 public:
  ~Verbindungen() {
    for (std::int64_t h : offen_) ads::adsClient().disconnect(h);
  }
  int connect(std::string_view server, std::int64_t& h) {
    const int rc = ads::adsClient().connect(server, h);
    if (rc == 0) offen_.push_back(h);
    return rc;
  }
  int connect60(const std::string& path, std::int64_t& h) {
    auto [user, pw] = adminDaten();
    const int rc = ads::adsClient().connect60(path, 2, user, pw, 0, h);
    if (rc == 0) offen_.push_back(h);
    return rc;
  }
  void disconnect(std::int64_t h) {
    for (auto it = offen_.begin(); it != offen_.end(); ++it) {
      if (*it == h) {
        offen_.erase(it);
        break;
      }
    }
    ads::adsClient().disconnect(h);
  }

 private:
  std::vector<std::int64_t> offen_;
};

}  // namespace

void setDictionaryAdmin(std::string user, std::string password) {
  Admin& a = admin();
  std::lock_guard lk(a.m);
  a.gesetzt = true;
  a.user = std::move(user);
  a.password = std::move(password);
}

int DataDictionaryErstellen() {
  const std::string zielLw = adsWert("ADS-ZIELSERVER-LW");
  if (zielLw.empty()) {
    meldung("ADS-Zielserver-Laufwerk nicht eingetragen!");
    return 1;
  }
  if (adminDaten().first.empty()) return 1;
  const std::string daten = datenVerz();

  // The run works on a copy of the company's system table.
  const bool sysdat = Qxfile(daten + "QXSYSDAT.DBF");
  if (sysdat && QXFILECOPY(daten + "QXSYSDAT.DBF", daten + "SYSTEMP.DBF"))
    table::useArea(false, "", daten + "SYSTEMP.DBF", "sysdat", false);
  struct Ende {
    std::string datei;
    ~Ende() {
      schliesse("sysdat");
      QxFErase(datei);
    }
  } ende{daten + "SYSTEMP.DBF"};

  Verbindungen v;
  ads::Client& c = ads::adsClient();
  std::int64_t h = 0, dd = 0;
  int rc;
  if ((rc = v.connect(publicText("cQXLaufwerk"), h)) != 0) return rc;
  if ((rc = c.ddCreate(daten + "QXWIN_QUELLE.ADD", false, "QXWIN-QUELL-DATENBANKEN", dd)) != 0) return rc;
  v.disconnect(h);
  if ((rc = v.connect(zielLw, h)) != 0) return rc;
  if ((rc = c.ddCreate(daten + "QXWIN_ZIEL.ADD", false, "QXWIN-ZIEL-DATENBANKEN", dd)) != 0) return rc;
  v.disconnect(h);
  std::int64_t quelle = 0, ziel = 0;
  if ((rc = v.connect60(daten + "QXWIN_QUELLE.ADD", quelle)) != 0) return rc;
  if ((rc = v.connect60(daten + "QXWIN_ZIEL.ADD", ziel)) != 0) return rc;

  if (repliziere() && (rc = c.ddCreatePublication(quelle, kPublikation, kPublikation, 0)) != 0) return rc;
  for (const std::string& s : sektionen(katalogIni())) {
    auto [dir, file] = tabelleVon(s);
    if (!beginsWith(up(dir), up(daten))) continue;
    const std::string path = dir + file + ".DBF";
    if ((rc = c.ddAddTable(quelle, file, path, 1, 2)) != 0) return rc;
    if ((rc = c.ddAddTable(ziel, file, path, 1, 2)) != 0) return rc;
    if (repliziere() && (rc = c.ddCreateArticle(quelle, kPublikation, file, zeilenSpalten(s, path), 1)) != 0)
      return rc;
  }
  if (repliziere()) {
    auto [user, pw] = adminDaten();
    rc = c.ddCreateSubscription(quelle, "ABGLEICH", kPublikation,
                                adsWert("ADS-ZIELFREIGABE") + publicText("cQXVerzeichniss") + "QXWIN_ZIEL.ADD", user,
                                pw, "QXWIN_QUELLE_REP.ADT", false, "QXWIN-ABGLEICH", 4);
    if (rc != 0) return rc;
  }
  v.disconnect(quelle);
  v.disconnect(ziel);
  for (const char* f : {"QXWIN_ZIEL.ADD", "QXWIN_ZIEL.AI", "QXWIN_ZIEL.AM"}) {
    if (!QXFILECOPY(daten + f, zielLw + publicText("cQXVerzeichniss") + f)) return 1;
  }
  return 0;
}

std::string DictionaryErweitern(std::string_view pcDBFDatei) {
  const std::string zielLw = adsWert("ADS-ZIELSERVER-LW");
  if (zielLw.empty()) {
    meldung("ADS-Zielserver-Laufwerk nicht eingetragen!");
    return "FEHLER: ADS-Zielserver-Laufwerk nicht eingetragen!";
  }
  if (adminDaten().first.empty()) return "FEHLER: ADS-Administrator nicht eingetragen";
  const std::string entry = up(pcDBFDatei);
  const std::string daten = datenVerz();
  auto [dir, file] = tabelleVon(entry);
  const std::string name = praefix(dir) + file;
  auto fehler = [](const char* call, int rc) { return "FEHLER: " + std::string(call) + " " + std::to_string(rc); };

  Verbindungen v;
  ads::Client& c = ads::adsClient();
  std::int64_t quelle = 0, ziel = 0, server = 0;
  int rc;
  if ((rc = v.connect60(daten + "QXWIN_QUELLE.ADD", quelle)) != 0) return fehler("AdsConnect60", rc);
  std::string buffer(10, ' ');
  c.ddGetTableProperty(quelle, name, 206, buffer);
  if (!trim(buffer).empty()) return {};
  if (contains(publicText("CP_START"), "/ADSCHECK")) CRTBOX(Value("Eintrag " + name));
  if ((rc = v.connect60(daten + "QXWIN_ZIEL.ADD", ziel)) != 0) return fehler("AdsConnect60", rc);
  const std::string share = adsWert("ADS-ZIELFREIGABE");
  if ((rc = v.connect60(share + publicText("cQXVerzeichniss") + "QXWIN_ZIEL.ADD", server)) != 0)
    return fehler("AdsConnect60", rc);
  const std::string path = dir + file + ".DBF";
  if ((rc = c.ddAddTable(quelle, name, path, 1, 2)) != 0) return fehler("AdsDDAddTable", rc);
  if ((rc = c.ddAddTable(ziel, name, path, 1, 2)) != 0) return fehler("AdsDDAddTable", rc);
  const std::string serverPfad = replaceAll(dir, publicText("cQXLaufwerk"), share) + file + ".DBF";
  if ((rc = c.ddAddTable(server, name, serverPfad, 1, 2)) != 0) return fehler("AdsDDAddTable", rc);
  if (repliziere() && (rc = c.ddCreateArticle(quelle, kPublikation, name, zeilenSpalten(entry, path), 1)) != 0)
    return fehler("AdsDDCreateArticle", rc);
  return {};
}

std::string WriteAlleDir(std::string_view cLogNameIn) {
  const std::string log = cLogNameIn.empty() ? publicText("cQXFirma") + "DIRDBF.LOG" : std::string(cLogNameIn);
  QxStrfile(publicText("cQXFirma") + "  Dateien " + todayText() + " " + timeText() + " " + publicText("cp_sbnr") +
                kCrLf + kCrLf,
            log, false);
  for (const std::string& s : sektionen(katalogIni())) {
    std::string dir;
    unterFalle([&] { dir = DirDbf(s); });
    QxStrfile(leftSpace(s, 15) + " " + leftSpace(text(s, "DATEI"), 15) + " " + dir + kCrLf, log, true);
  }
  return QxMemoRead(log);
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(DataDictionaryErstellen) { return qx::Value(qx::DataDictionaryErstellen()); }
QX_FUNCTION(DictionaryErweitern) { return qx::Value(qx::DictionaryErweitern(textOr(args[0]))); }
QX_FUNCTION(WriteAlleDir) { return qx::Value(qx::WriteAlleDir(textOr(args[0]))); }
