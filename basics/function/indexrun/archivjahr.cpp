// Catalogue entries that stand for many tables: one table per archive year
// (the entry's directory or file name reads the private CP_ALTJJ), or every
// file of a folder that matches a mask.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace indexlauf;

namespace {

// The structure of the entry's table in the nearest older year that has
// one (22 years back at most): the form a missing new year's table takes.
Value strukturEinesJahres(std::string_view entry, int neuesJahr) {
  Value out = Value::newArray();
  for (int j = neuesJahr - 1; j > neuesJahr - 23; --j) {
    lang::setVariable("CP_ALTJJ", Value(std::to_string(j)));
    const std::string path = DirDbf(entry) + katText(entry, "DATEI");
    if (!Qxfile(path)) continue;
    unterFalle([&] {
      table::WorkArea* a = table::useArea(true, "", path, "QXJAHRSTRU", true, true);
      if (!a) return;
      out = table::structureToArray(a->structure());
      table::closeArea();
    });
    if (!leer(out)) break;
  }
  return out;
}

}  // namespace

int QxIndexArchiv(std::string_view cOpenDatei, int nGesIndex, int nProgress, std::string_view,
                  std::string_view cIndexParameter) {
  const std::string name(cOpenDatei);
  const std::string dirText = INIFindOhne(katalog::katalogIni(), Value(name), "DIR");
  const std::string jahrHeute = datkurz(publicText("cp_datum")).substr(0, 4);
  const int neuesJahr = std::atoi(jahrHeute.c_str()) + 1;
  std::string schalter = GetParameterWertVon(cIndexParameter, "/ARCHIV=", "/");
  if (dirText.empty()) return 2;

  lang::PrivateScope scope;
  lang::declarePrivate("CP_ALTJJ", Value(jahrHeute));
  lang::declarePrivate("aStrukturDBF", Value::newArray());
  if (schalter.empty()) schalter = GetParameterWertVon(cIndexParameter, "/ARCHIV-", "/");

  std::vector<int> jahre;
  if (!schalter.empty() && katalog::up(schalter) != "ALL") {
    jahre.push_back(std::atoi(schalter.c_str()));
  } else {
    const int anzahl = katalog::up(schalter) == "ALL" ? 22 : 3;
    for (int i = 0; i < anzahl; ++i) jahre.push_back(neuesJahr - i);
  }
  for (int jahr : jahre) {
    const std::string j = nullen(jahr, 4);
    lang::setVariable("CP_ALTJJ", Value(j));
    if (jahr == neuesJahr) {
      const std::string cNeuDir = DirDbf(name);
      const std::string cNeuDBF = katText(name, "DATEI");
      lang::declarePrivate("cNeuDir", Value(cNeuDir));
      lang::declarePrivate("cNeuDBF", Value(cNeuDBF));
      if (!Qxfile(cNeuDir + cNeuDBF)) {
        Value struktur = lang::getVariable("aStrukturDBF");
        // The new year takes the structure of the nearest existing year.
        if (leer(struktur)) struktur = strukturEinesJahres(name, neuesJahr);
        lang::setVariable("CP_ALTJJ", Value(j));
        QxDirMake(cNeuDir);
        if (!leer(struktur)) CreateDbf(cNeuDir + cNeuDBF, struktur);
      }
    }
    PositionArgs a;
    a.nGesIndex = nGesIndex;
    a.nProgress = nProgress;
    a.cIndexParameter = std::string(cIndexParameter);
    a.okMeldung = false;
    a.cDisplayDatei = j + " " + name;
    QxIndexPosition(name, a);
  }
  return 0;
}

int QxIndexWildCard(std::string_view cOpenDatei, int nGesIndex, int, std::string_view cNeuDBFDatei,
                    std::string_view cIndexParameter) {
  const std::string name(cOpenDatei);
  const std::string dateiText = INIFindOhne(katalog::katalogIni(), Value(name), "DATEI");
  const Value dbtPack = kat(name, "DBTPACK-01");
  const Value maskeV = kat(name, "INDEX-WILDCARD");
  const std::string maske = maskeV.isText() ? maskeV.text() : std::string();
  lang::PrivateScope scope;
  lang::declarePrivate("cSBNR", Value(""));

  std::string dir;
  std::vector<std::string> dateien;
  std::string seite;          // the memo side table's entry
  std::string seiteText;      // and its DATEI text, saved
  bool seiteGemerkt = false;
  const std::size_t bs = maske.rfind('\\');
  if (bs != std::string::npos) {
    dir = maske.substr(0, bs + 1);
    dateien = QxADir(maske);
  } else {
    dir = DirDbf(name);
    if (dbtPack.isArray() && dbtPack.arr().items.size() > 2 && dbtPack.arr().items[1].isText()) {
      seite = dbtPack.arr().items[1].text();
      seiteText = INIFindOhne(katalog::katalogIni(), Value(seite), "DATEI");
      seiteGemerkt = true;
    }
    dateien = QxADir(dir + maske);
  }
  QxIndexMeldung(rechts(nGesIndex, 3) + ". " + maske + " Anzahl DBF" + rechts(static_cast<long long>(dateien.size()), 4));

  // The catalogue gets its texts back on every path out.
  AmEnde zurueck([&] {
    std::lock_guard lk(KatalogMutex());
    Value ini = INISetOhne(katalog::katalogIni(), name, "DATEI", dateiText);
    if (seiteGemerkt) ini = INISetOhne(ini, seite, "DATEI", seiteText);
    setPublic("aINIQxDateien", ini);
  });
  int ergebnis = 0;
  for (const std::string& roh : dateien) {
    const std::string datei = katalog::trim(roh);
    {
      std::lock_guard lk(KatalogMutex());
      setPublic("aINIQxDateien", INISetOhne(katalog::katalogIni(), name, "DATEI", "\"" + dir + datei + "\""));
    }
    const std::string up = katalog::up(datei);
    if (up.substr(0, 2) == "LL" || (up.size() >= 5 && up.substr(up.size() - 5) == "_.DBF")) continue;
    if (seiteGemerkt) {
      std::lock_guard lk(KatalogMutex());
      setPublic("aINIQxDateien",
                INISetOhne(katalog::katalogIni(), seite, "DATEI", "\"" + dir + katalog::replaceAll(up, ".DBF", "_.DBF") + "\""));
    }
    PositionArgs a;
    a.nGesIndex = nGesIndex;
    a.nProgress = 1;
    a.cNeuDBFDatei = std::string(cNeuDBFDatei);
    a.cIndexParameter = std::string(cIndexParameter);
    a.cDisplayDatei = datei;
    ergebnis = QxIndexPosition(name, a);
  }
  return ergebnis;
}

}  // namespace qx

using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxIndexArchiv) {
  return qx::Value(qx::QxIndexArchiv(textOr(args[0]), intOr(args[1]), intOr(args[2]), textOr(args[3]), textOr(args[4])));
}
QX_FUNCTION(QxIndexWildCard) {
  return qx::Value(
      qx::QxIndexWildCard(textOr(args[0]), intOr(args[1]), intOr(args[2]), textOr(args[3]), textOr(args[4])));
}
