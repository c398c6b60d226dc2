// Opening a table by its logical name: opendbf, opendbfOhneIndex, openNTX
// and opendbfCheck.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace katalog;

namespace {

// Closes the area of an alias and makes it current; its number, 0 when the
// alias is not open.
int freeArea(std::string_view alias) {
  if (alias.empty()) return 0;
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return 0;
  const int n = a->number();
  table::selectArea(n);
  table::closeArea();
  return n;
}

std::string withoutDbf(std::string s) { return replaceAll(up(s), ".DBF", ""); }

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The engine choice shared by the openers: through the server session or
// with a local engine.
struct Wahl {
  std::shared_ptr<ads::Session> session;  // set: through the server
  std::string engine;                     // else: the local engine
};

Wahl waehleEngine(std::string_view entry, const Value& at, const std::string& dir, const std::string& file,
                  const std::string& localEngine, EngineSettings& settings) {
  Wahl w;
  w.engine = localEngine;
  const bool fox = textAn(at, "DBE") == "FOXNTX";
  if (serverTabelle(entry, dir, file)) {
    auto a = xpAds();
    w.session = a ? ads::sessionOf(a->oSession) : nullptr;
    if (!w.session) lang::raiseError(lang::kGenOpen, "No server session", "DBUSEAREA", {Value(dir + file)});
    if (fox) settings.foxProOnServer();
    return w;
  }
  if (fox) {
    w.engine = "FOXNTX";
    QxFOXNTX();
  }
  return w;
}

// fehlt: set when the server does not hold the table (the folder's openers
// find a missing file before they open, the server's open tells it).
table::WorkArea* oeffne(const Wahl& w, bool newArea, const std::string& path, std::string_view alias,
                        std::optional<bool> shared, bool readOnly, bool& fehlt) {
  fehlt = false;
  if (w.session) return ads::openThrough(*w.session, newArea, path, alias, shared, readOnly, &fehlt);
  return table::useArea(newArea, w.engine, path, alias, shared, readOnly);
}

// Whether the open of a path names the very file that Qxfile of the
// written path tests: the same text but for case (the path mapping finds a
// file without regard to case), the engine's extension already in it, and
// no directory configured for the file's kind in between.
bool oeffnetGeprueftes(const std::string& geprueft, const std::string& geoeffnet, std::string_view ext) {
  return up(geprueft) == up(table::withExtension(geoeffnet, ext)) && up(QxGetDir(geprueft)) == up(geprueft);
}

// The local open of a table whose file the caller would test first: the
// open answers, and only when it fails does the test decide -- no file: false
// (nothing changed, as when the test comes first); a file (it came in the
// meantime, or the open failed for another reason): the open as before.
// True when an open ran: area is its result (nullptr with NETERR set when
// the file is held).
bool oeffneGeprueft(const Wahl& w, bool newArea, const std::string& geprueft, const std::string& path,
                    std::string_view alias, std::optional<bool> shared, bool readOnly, table::WorkArea*& area) {
  bool notOpened = false;
  area = table::useArea(newArea, w.engine, path, alias, shared, readOnly, &notOpened);
  if (!notOpened) return true;
  if (!Qxfile(geprueft)) return false;
  area = table::useArea(newArea, w.engine, path, alias, shared, readOnly);
  return true;
}

// Opens an index file into the order list of an area; false, with the list
// as it was, when the file test (pruefen) finds no file.  On a local area
// the index's open answers the test as in oeffneGeprueft.
bool oeffneIndex(table::WorkArea& area, const std::string& pfad, bool pruefen) {
  if (pruefen && (area.server() || !oeffnetGeprueftes(pfad, pfad, ".NTX"))) {
    if (!Qxfile(pfad)) return false;
  } else if (pruefen) {
    bool notOpened = false;
    area.orderListAdd(pfad, notOpened);
    if (!notOpened) return true;
    if (!Qxfile(pfad)) return false;
  }
  area.orderListAdd(pfad);
  return true;
}

}  // namespace

bool katalog::serverTabelle(std::string_view entry, const std::string& dir, const std::string& file) {
  const std::string drive = up(publicText("cQXLaufwerk")).substr(0, 2);
  const bool rights = XpAdsRightChecking();
  return XpAdsAktiv() && (up(dir).substr(0, 2) == drive || beginsWith(dir, "\\\\")) &&
         (rights || !endsWith(up(file), "_.DBF") || contains(publicText("cp_para"), "ADSDBT=off")) &&
         !beginsWith(upperText(entry, "ADS"), "OFF");
}

std::string opendbf(std::string_view cOpenDatei, std::string_view cAliasIn, std::string_view cClose,
                    bool tfFehlerMeldung, std::string_view cDir, std::optional<bool> tfShared,
                    std::string_view cNeuDBFDateiIn) {
  std::lock_guard lk(KatalogMutex());
  std::string cAlias(cAliasIn);
  int reuse = freeArea(cClose);

  const std::string entry = KatalogEintrag(cOpenDatei);
  if (entry.empty()) {
    if (tfFehlerMeldung) fehlerFenster("FEHLER: " + std::string(cOpenDatei) + " ist in QXOPEN.INI nicht definiert");
    return {};
  }
  // the entry's keys are asked where its name leads, found once
  const Value at = stelle(entry);
  if (cAlias.empty()) cAlias = textAn(at, "ALIAS");

  std::string file;
  std::string dir = verzeichnisAn(entry, at, PruefBackSlash(cDir), &file);
  dir = dir.empty() ? XpAdsDatenDir() : QxGetDir(dir, "DBF");

  const bool pruefen = !XpAdsRightChecking();
  const std::string geprueft = dir + file;
  const std::string neu = withoutDbf(std::string(cNeuDBFDateiIn));
  const std::string path = dir + (neu.empty() ? withoutDbf(file) : neu);
  // The local open of the tested file itself answers the test (see
  // oeffneGeprueft): a table of the local standard engine (whose choice
  // calls on nothing), and no area of its alias to close between test and
  // open.
  const bool oeffnenPrueftEs = pruefen && !serverTabelle(entry, dir, file) && textAn(at, "DBE") != "FOXNTX" &&
                               oeffnetGeprueftes(geprueft, path, ".DBF") &&
                               !table::areaByAlias(cAlias.empty() ? table::baseNameUpper(path) : cAlias);
  auto fehltDatei = [&] {
    if (lang::variableExists("nStatus")) lang::setVariable("nStatus", Value(1));
    if (tfFehlerMeldung) fehlerFenster("FEHLER: Datei " + geprueft + " existiert nicht !");
    return std::string();
  };
  if (pruefen && !oeffnenPrueftEs && !Qxfile(geprueft)) return fehltDatei();
  if (int n = freeArea(cAlias)) reuse = n;

  EngineSettings settings;
  const Wahl w = waehleEngine(entry, at, dir, file, "DBFNTX", settings);

  file = withoutDbf(file);
  std::string result = dir;

  if (reuse) table::selectArea(reuse);
  bool fehlt = false;
  table::WorkArea* area = nullptr;
  if (oeffnenPrueftEs) {
    if (!oeffneGeprueft(w, reuse == 0, geprueft, path, cAlias, tfShared, false, area)) return fehltDatei();
  } else {
    area = oeffne(w, reuse == 0, path, cAlias, tfShared, false, fehlt);
  }
  if (fehlt) {
    // as the folder answers a missing file
    settings.restore();
    if (lang::variableExists("nStatus")) lang::setVariable("nStatus", Value(1));
    if (tfFehlerMeldung) fehlerFenster("FEHLER: Datei " + path + ".DBF existiert nicht !");
    return {};
  }
  if (!area || table::netErr()) {
    settings.restore();
    if (tfFehlerMeldung) fehlerFenster("FEHLER: Datei " + path + " ist nicht zu \xF6" "ffnen !");
    return {};
  }

  const std::string dateiOhne = withoutDbf(textAn(at, "DATEI"));
  for (int n = 1; n <= 99; ++n) {
    const Value v = wertAn(at, "INDEX-" + twoDigits(n));
    if (!v.isArray()) break;
    const Value& first = v.arr().items.empty() ? Value() : v.arr().items[0];
    std::string name = first.isText() ? first.text() : std::string();
    name = neu.empty() ? replaceAll(name, "*", dateiOhne) : replaceAll(up(name), file, neu);
    std::string idxDir = dir;
    const std::size_t bs = name.rfind('\\');
    if (bs != std::string::npos) {
      idxDir = QxGetDir(name.substr(0, bs + 1));
      name = name.substr(bs + 1);
    }
    const std::string pfad = idxDir + name;
    if (!oeffneIndex(*area, pfad, pruefen)) {
      if (tfFehlerMeldung) meldung("FEHLER: INDEX-Datei " + pfad + " existiert nicht !");
      result.clear();
      break;
    }
    if (endsWith(up(name), ".CDX")) break;
  }
  return result;
}

std::string opendbfOhneIndex(std::string_view cOpenDatei, std::optional<std::string_view> cAliasIn,
                             std::string_view cClose, bool tfShared, bool tfReadonly, int* nStatus,
                             std::string_view cVia, std::string_view cDir, std::string_view cNeuDBFDatei) {
  std::lock_guard lk(KatalogMutex());
  int scratch = 0;
  int& status = nStatus ? *nStatus : scratch;
  const std::string entry = KatalogEintrag(cOpenDatei, false);
  if (entry.empty()) {
    status = 1;
    return "FEHLER: " + std::string(cOpenDatei) + " ist in QXOPEN.INI nicht definiert";
  }
  const std::string cAlias = cAliasIn ? std::string(*cAliasIn) : text(entry, "ALIAS");
  std::string file;
  std::string dir = KatalogVerzeichnis(entry, cDir, &file);
  dir = dir.empty() ? XpAdsDatenDir() : QxGetDir(dir, "DBF");
  const Value at = stelle(entry);
  const std::string engine = cVia.empty() ? std::string("DBFNTX") : std::string(cVia);
  const std::string geprueft = dir + file;
  const std::string path = dir + (cNeuDBFDatei.empty() ? file : std::string(cNeuDBFDatei));
  const bool pruefen = !XpAdsRightChecking();
  // As in opendbf: the open answers the test where nothing comes between
  // (no area to close, the local standard engine).
  const bool oeffnenPrueftEs = pruefen && up(engine) == "DBFNTX" && !serverTabelle(entry, dir, file) &&
                               textAn(at, "DBE") != "FOXNTX" && oeffnetGeprueftes(geprueft, path, ".DBF") &&
                               (cAlias.empty() || !table::areaByAlias(cAlias)) &&
                               (cClose.empty() || !table::areaByAlias(cClose));
  auto fehltDatei = [&] {
    status = 1;
    return "FEHLER: Datei " + geprueft + " existiert nicht !";
  };
  if (pruefen && !oeffnenPrueftEs && !Qxfile(geprueft)) return fehltDatei();
  if (!cAlias.empty() && table::areaByAlias(cAlias)) schliesse(cAlias);
  if (!cClose.empty() && table::areaByAlias(cClose)) schliesse(cClose);

  EngineSettings settings;
  const Wahl w = waehleEngine(entry, at, dir, file, engine, settings);
  bool fehlt = false;
  table::WorkArea* area = nullptr;
  if (oeffnenPrueftEs) {
    if (!oeffneGeprueft(w, true, geprueft, path, cAlias, tfShared, tfReadonly, area)) return fehltDatei();
  } else {
    area = oeffne(w, true, path, cAlias, tfShared, tfReadonly, fehlt);
  }
  settings.restore();
  if (fehlt) return fehltDatei();
  if (!area || table::netErr()) {
    status = 3;
    return "FEHLER: Datei " + dir + file + " nicht zu \xF6" "ffnen !";
  }
  status = 0;
  return dir;
}

bool openNTX(std::string_view cOpenDatei, std::string_view cAliasIn) {
  std::lock_guard lk(KatalogMutex());
  const std::string entry = KatalogEintrag(cOpenDatei);
  if (entry.empty()) {
    meldung("FEHLER: " + std::string(cOpenDatei) + " ist in QXOPEN.INI nicht definiert");
    return false;
  }
  const std::string cAlias = cAliasIn.empty() ? text(entry, "ALIAS") : std::string(cAliasIn);
  const std::string dir = QxGetDir(KatalogVerzeichnis(entry, {}), "NTX");
  if (cAlias.empty() || !table::areaByAlias(cAlias)) {
    meldung("FEHLER: " + cAlias + " existiert nicht");
    return false;
  }
  table::WorkArea* area = table::currentArea();
  if (!area) {
    meldung("FEHLER: " + cAlias + " existiert nicht");
    return false;
  }
  area->orderListClear();
  const std::string dateiOhne = withoutDbf(text(entry, "DATEI"));
  const bool rechte = up(INIFindUpper(firmaIni(), Value("PARAMETER"), "ADS-RECHTE")) == "ON";
  for (int n = 1; n <= 99; ++n) {
    const Value v = wert(entry, "INDEX-" + twoDigits(n));
    if (!v.isArray()) break;
    const Value& first = v.arr().items.empty() ? Value() : v.arr().items[0];
    std::string name = replaceAll(first.isText() ? first.text() : std::string(), "*", dateiOhne);
    std::string idxDir = dir;
    const std::size_t bs = name.rfind('\\');
    if (bs != std::string::npos) {
      idxDir = QxGetDir(name.substr(0, bs + 1), "NTX");
      name = name.substr(bs + 1);
    }
    const std::string pfad = idxDir + name;
    if (!oeffneIndex(*area, pfad, !rechte)) {
      meldung("FEHLER: INDEX-Datei " + pfad + " existiert nicht !");
      return false;
    }
  }
  return true;
}

std::string opendbfCheck(std::string_view cOpenDatei, std::string_view cAlias, std::string_view cClose,
                         bool tfFehlerMeldung, std::string_view cDir, std::optional<bool> tfShared,
                         std::string_view cNeuDBFDatei) {
  std::string result;
  if (!unterFalle([&] { result = opendbf(cOpenDatei, cAlias, cClose, tfFehlerMeldung, cDir, tfShared, cNeuDBFDatei); }))
    return {};
  return result;
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
using qx::lang::args::logicalOr;
std::optional<bool> shared(const qx::Value& v) { return v.isLogical() ? std::optional<bool>(v.logical()) : std::nullopt; }
}  // namespace

QX_FUNCTION(opendbf) {
  return qx::Value(qx::opendbf(textOr(args[0]), textOr(args[1]), textOr(args[2]), logicalOr(args[3], true),
                               textOr(args[4]), shared(args[5]), textOr(args[6])));
}
QX_FUNCTION(opendbfCheck) {
  return qx::Value(qx::opendbfCheck(textOr(args[0]), textOr(args[1]), textOr(args[2]), logicalOr(args[3], false),
                                    textOr(args[4]), shared(args[5]), textOr(args[6])));
}
QX_FUNCTION(opendbfOhneIndex) {
  int status = 0;
  std::optional<std::string_view> alias;
  std::string a = textOr(args[1]);
  if (!args[1].isNil()) alias = a;
  std::string r =
      qx::opendbfOhneIndex(textOr(args[0]), alias, textOr(args[2]), logicalOr(args[3], true), logicalOr(args[4], false),
                           &status, textOr(args[6]), textOr(args[7]), textOr(args[8]));
  args.ref(5) = qx::Value(status);
  return qx::Value(r);
}
QX_FUNCTION(openNTX) { return qx::Value(qx::openNTX(textOr(args[0]), textOr(args[1]))); }
