// Opening a table by its path (usedbf) through a catalogue entry written for
// it, creating tables on the engine that fits (CreateDbf), and the file
// tests as the server sees them.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/bulk.h"
#include "platform/table/engine.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace katalog;

namespace {

std::string indexName(const std::string& base, std::size_t n) {
  const std::string suffix = n == 1 ? std::string() : std::to_string(n - 1);
  const std::size_t dollar = base.find('$');
  if (dollar == std::string::npos) return base + suffix + ".NTX";
  return base.substr(0, dollar) + suffix + base.substr(dollar) + ".NTX";
}

// The key expressions of another entry's index list.
Value schluesselVon(const std::string& entry) {
  Value keys = Value::newArray();
  for (int n = 1; n <= 99; ++n) {
    const Value v = wert(entry, "INDEX-" + twoDigits(n));
    if (!v.isArray() || v.arr().items.size() < 2) break;
    keys.arr().items.push_back(v.arr().items[1]);
  }
  return keys;
}

// The index run for one entry: the registered index run when the library
// has one (by name: the index run sits above the catalogue); else the
// entry's INDEX-nn files are built from their keys.
bool indexLauf(const std::string& entry) {
  if (lang::isFunction("QxIndex")) {
    const Value r = lang::callFunction("QxIndex", {Value(entry), Value(false)});
    return r.isTrue();
  }
  int status = 0;
  const std::string dir = opendbfOhneIndex(entry, std::string_view("QXIDXLAUF"), {}, false, false, &status);
  if (status != 0) return false;
  table::WorkArea* a = table::areaByAlias("QXIDXLAUF");
  const std::string dateiOhne = replaceAll(up(text(entry, "DATEI")), ".DBF", "");
  bool ok = true;
  try {
    for (int n = 1; n <= 99; ++n) {
      const Value v = wert(entry, "INDEX-" + twoDigits(n));
      if (!v.isArray() || v.arr().items.size() < 2 || !v.arr().items[0].isText() || !v.arr().items[1].isText()) break;
      std::string name = replaceAll(v.arr().items[0].text(), "*", dateiOhne);
      const std::string path = name.find('\\') != std::string::npos ? name : dir + name;
      a->orderCreate(path, v.arr().items[1].text(), Value(), false);
    }
  } catch (...) {
    schliesse("QXIDXLAUF");
    throw;
  }
  schliesse("QXIDXLAUF");
  return ok;
}

// The engine information item 1003 of the default engine's data component,
// put back with the default engine when the scope ends.
class FoxTabellenTyp {
 public:
  FoxTabellenTyp() {
    table::dbeLoad("ADSDBE");
    typ_ = table::dbeInfo(table::kComponentData, table::kDbeTableType);
    default_ = table::dbeSetDefault("ADSDBE");
    table::dbeInfo(table::kComponentData, table::kDbeTableType, Value(2));
  }
  ~FoxTabellenTyp() {
    table::dbeSetDefault("ADSDBE");
    table::dbeInfo(table::kComponentData, table::kDbeTableType, typ_);
    table::dbeSetDefault(default_);
  }
  FoxTabellenTyp(const FoxTabellenTyp&) = delete;
  FoxTabellenTyp& operator=(const FoxTabellenTyp&) = delete;

 private:
  Value typ_;
  std::string default_;
};

// Is the file a table the server serves on this company?  Only tables
// (.DBF), never the work files of the temp folder, and only where the
// openers would open it through the server.
bool vomServer(const std::string& path) {
  if (!XpAdsAktiv()) return false;
  const std::size_t bs = path.rfind('\\');
  const std::string dir = bs == std::string::npos ? std::string() : path.substr(0, bs + 1);
  const std::string file = path.substr(bs == std::string::npos ? 0 : bs + 1);
  if (file.size() < 4 || up(file.substr(file.size() - 4)) != ".DBF") return false;
  const std::string temp = up(publicText("cQXTemp"));
  if (!temp.empty() && beginsWith(up(dir), temp)) return false;
  return serverTabelle(eintragDerDatei(dir, file), dir, file);
}

// The server's answer whether it holds the table.  A server that cannot
// be asked is an error naming the table: a copy in the folder may be stale,
// so its answer is no answer for the server.
bool vomServerBeantwortet(const std::string& path) {
  auto a = xpAds();
  if (!a) lang::raiseError(lang::kGenOpen, "No server session to ask for the table " + path, "QxXFile", {Value(path)});
  // The client's connection is made on first use.
  if (!a->nDLLConnect.isNumber() || a->nDLLConnect.asInt() == 0) {
    std::int64_t h = 0;
    const int rc = ads::adsClient().connect(publicText("cQXLaufwerk"), h);
    if (rc != 0 || h == 0)
      lang::raiseError(lang::kGenOpen,
                       "No connection to the database server to ask for the table " + path + " (code " +
                           std::to_string(rc) + ")",
                       "QxXFile", {Value(path)});
    a->nDLLConnect = Value::integer(h);
  }
  bool flag = false;
  const int rc = ads::adsClient().checkExistence(a->nDLLConnect.asInt(), path, flag);
  if (rc != 0)
    lang::raiseError(lang::kGenOpen,
                     "The database server gives no answer whether the table " + path + " exists (code " +
                         std::to_string(rc) + ")",
                     "QxXFile", {Value(path)});
  return flag;
}

}  // namespace

std::string katalog::eintragDerDatei(const std::string& dir, const std::string& file) {
  const std::string gesucht = replaceAll(up(file), ".DBF", "");
  if (gesucht.empty()) return {};
  for (const std::string& entry : sektionen(katalogIni())) {
    // The file name first, the directory only for an entry of that name:
    // an entry's directory may be an expression on variables of a run
    // (the period folder) that do not exist now; such an entry is not the
    // file's here, and its failed expression is no error of the caller.
    std::string d;
    bool gleich = false;
    const bool ok = unterFalle([&] {
      const Value at = stelle(entry);
      const std::string datei = up(textAn(at, "DATEI"));
      const std::size_t bs = datei.rfind('\\');
      if (replaceAll(bs == std::string::npos ? datei : datei.substr(bs + 1), ".DBF", "") != gesucht) return;
      gleich = true;
      d = verzeichnisAn(entry, at, {}, nullptr);
      d = d.empty() ? XpAdsDatenDir() : QxGetDir(d, "DBF");
    });
    if (ok && gleich && up(d) == up(dir)) return entry;
  }
  return {};
}

std::string usedbf(std::string_view cDBF, std::string_view cAlias, const Value& aIndexIn, std::string_view cPara,
                   bool tfFehler, std::string_view cPack, std::string_view cADS, std::string_view cRubrik) {
  std::lock_guard lk(KatalogMutex());
  const std::string rubrik(cRubrik);
  Value kat = katalogIni();
  if (!publicValue("aINIQxDateien").isArray()) setPublic("aINIQxDateien", kat);
  const bool temporaer = beginsWith(rubrik, "QXUSEDBF");
  const Value gemerkt = temporaer ? tiefeKopie(kat) : kat;
  struct Zurueck {
    bool aktiv;
    Value wert;
    ~Zurueck() {
      if (aktiv) setPublic("aINIQxDateien", wert);
    }
  } zurueck{temporaer, gemerkt};

  std::string file = replaceAll(up(cDBF), ".DBF", "");
  const std::size_t bs = file.rfind('\\');
  if (bs != std::string::npos) {
    INISet(kat, Value(rubrik), "DIR", Value(file.substr(0, bs + 1)));
    file = file.substr(bs + 1);
  }
  INISet(kat, Value(rubrik), "DATEI", Value(file + ".DBF"));
  INISet(kat, Value(rubrik), "ALIAS", Value(cAlias));
  INISet(kat, Value(rubrik), "ADS", Value(cADS));
  INISet(kat, Value(rubrik), "PERMANENT-OFFEN", Value("OFF"));
  if (!cPack.empty()) INISet(kat, Value(rubrik), "PACK-01", Value(cPack));

  Value aIndex = aIndexIn.isNil() ? Value::newArray() : aIndexIn;
  if (aIndex.isText()) {
    const std::string t = aIndex.text();
    if (up(t.substr(0, 6)) == "INDEX=") {
      aIndex = schluesselVon(up(t.substr(6)));
    } else {
      aIndex = Value::array({Value(t)});
    }
  }
  if (aIndex.isArray()) {
    std::size_t n = 0;
    for (const Value& e : aIndex.arr().items) {
      ++n;
      const Value wertN = e.isArray() ? e : Value::array({Value(indexName(file, n)), e});
      INISet(kat, Value(rubrik), "INDEX-" + twoDigits(static_cast<int>(n)), wertN);
    }
  }

  std::string result;
  bool indexOk = true;
  const bool ok = unterFalle([&] {
    if (contains(up(cPara), "INDEX")) indexOk = indexLauf(rubrik);
    if (indexOk) result = opendbf(rubrik, cAlias, cAlias, tfFehler, {}, !contains(up(cPara), "EXCLU"));
  });
  if (!ok || !indexOk || table::netErr()) return {};
  return result;
}

bool CreateDbf(std::string_view cDBF, const Value& xStruktur, const Value& xViaIn) {
  Value xVia = xViaIn.isNil() ? Value("") : xViaIn;
  std::string path(cDBF);
  bool foxAufServer = false;
  std::shared_ptr<ads::Session> session = ads::sessionOf(xVia);
  std::string engine = xVia.isText() ? xVia.text() : std::string();
  auto a = xpAds();
  auto serverSession = [&] { return a ? ads::sessionOf(a->oSession) : nullptr; };

  if (beginsWith(path, "QXOPEN=")) {
    const std::string entry = up(path.substr(7));
    path = PruefBackSlash(text(entry, "DIR")) + text(entry, "DATEI");
    if (XpAdsAktiv() && !beginsWith(upperText(entry, "ADS"), "OFF")) {
      session = serverSession();
      engine.clear();
      foxAufServer = beginsWith(upperText(entry, "DBE"), "FOXNTX");
    } else if (beginsWith(upperText(entry, "DBE"), "FOXNTX")) {
      session.reset();
      engine = "FOXNTX";
    }
  }
  if (!session && engine.empty()) {
    if (XpAdsAktiv() && !contains("C:,D:", up(path.substr(0, 2)))) {
      session = serverSession();
    } else {
      engine = "DBFNTX";
    }
  }
  path = QxGetDir(replaceAll(up(path), ".DBF", "") + ".DBF", "DBF");

  Value struktur = xStruktur;
  if (struktur.isText()) {
    table::WorkArea* w = table::areaByAlias(struktur.text());
    if (!w) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", "CreateDbf", {struktur});
    struktur = table::structureToArray(w->structure());
  }
  if (!struktur.isArray() || struktur.arr().items.empty()) return false;
  const table::Structure s = table::structureFromArray(struktur);

  if (!session && !engine.empty()) {
    if (beginsWith(up(engine), "FOXNTX")) QxFOXNTX();
    table::createTable(path, s, engine);
  } else if (session) {
    if (foxAufServer) {
      FoxTabellenTyp typ;
      session->create(path, s);
    } else {
      session->create(path, s);
    }
  } else {
    lang::raiseError(lang::kGenOpen, "No server session", "CreateDbf", {Value(path)});
  }
  // The new table is confirmed where it was made.
  return session && XpAdsAktiv() ? vomServerBeantwortet(path) : Qxfile(path);
}

bool QxIfADSFile(std::string_view cFile) {
  const std::string r = usedbf(cFile, "PRUE");
  const bool busy = table::netErr();
  if (!r.empty()) schliesse("PRUE");
  if (r.empty()) return busy;
  return true;
}

bool QxXFile(std::string_view cFile) {
  const std::string path = QxGetDir(cFile);
  if (vomServer(path)) return vomServerBeantwortet(path);
  return Qxfile(cFile);
}

bool QxServerHatTabelle(std::string_view cFile) { return vomServerBeantwortet(QxGetDir(cFile)); }

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(usedbf) {
  return qx::Value(qx::usedbf(textOr(args[0]), textOr(args[1]), args[2], textOr(args[3]), args[4].isTrue(),
                              textOr(args[5]), textOr(args[6]), textOr(args[7], "QXUSEDBF")));
}
QX_FUNCTION(CreateDbf) { return qx::Value(qx::CreateDbf(textOr(args[0]), args[1], args[2])); }
QX_FUNCTION(QxIfADSFile) { return qx::Value(qx::QxIfADSFile(textOr(args[0]))); }
QX_FUNCTION(QxXFile) { return qx::Value(qx::QxXFile(textOr(args[0]))); }
