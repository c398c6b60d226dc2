// The full index run of a company as the accounting program starts it (the
// start switch INDEX, the exit with "9/I"): the catalogue's period tables
// (QXBUCH, QXKTOSUM, QXKTO_X, QXBVK, QXKASBU, QXSALDO: their DIR reads
// cDirPeriode) lie once in every period folder of the register, so the run
// needs a period folder to find them in.
//
// The full run goes over the whole catalogue with cDirPeriode on the newest
// registered period whose journal is there (a company without such a
// period, as a new company is, on its own folder, where the templates of
// the period tables lie).  A period table that this folder does not hold
// (the carried balances QXSALDO exist only in a receiving period) is kept
// out of that pass instead of stopping it.  Afterwards the period tables of
// every other registered period are rebuilt in their own folders, and the
// templates in the company folder, each one that is there; an entry the
// catalogue switches off (INDEX-ERSTELLEN) is left alone in every folder.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"

namespace qx::fibu {
namespace {

using lang::Value;

struct Periode {
  std::string key, dir;
};

// The registered periods (INFO "P0") whose journal exists (in the folder,
// or on the server for a company there), oldest
// first.  The register is read from the table file without its indexes and
// closed again: the run opens every table exclusively.
std::vector<Periode> registriertePerioden() {
  std::vector<Periode> p;
  int status = 0;
  {
    table::KeepArea keep;
    opendbfOhneIndex("QXINFO", std::string_view("IDXPERINFO"), "", true, true, &status);
    table::WorkArea* info = status == 0 ? table::areaByAlias("IDXPERINFO") : nullptr;
    if (info) {
      for (info->goTop(); !info->eof(); info->skip(1)) {
        if (info->deleted() || satz::valueText(info->get("ART")) != "P0") continue;
        const std::string key = textutil::trim(satz::valueText(info->get("KEY1")));
        const std::string dir = periodenVerzeichnis(satz::valueText(info->get("TEXT1")));
        if (key.size() == 6 && !dir.empty() && vorhanden(dir + "QXBUCH.DBF", info->server())) p.push_back({key, dir});
      }
    }
  }
  if (table::areaByAlias("IDXPERINFO")) closedbf("IDXPERINFO");
  std::sort(p.begin(), p.end(), [](const Periode& a, const Periode& b) { return a.key < b.key; });
  return p;
}

// The catalogue entries whose directory is the period folder, with their
// table file.  DIR is read as it stands, not evaluated.  An entry the
// catalogue switches off for the index run stays out here too: the pass
// over the other periods names each entry, and a named entry is built even
// when switched off.
std::vector<std::pair<std::string, std::string>> periodenTabellen() {
  std::vector<std::pair<std::string, std::string>> t;
  const Value kat = katalog::katalogIni();
  for (const std::string& name : katalog::sektionen(kat)) {
    if (QxIndexAusgeschaltet(name)) continue;
    const std::string dir = katalog::up(INIFindOhne(kat, Value(name), "DIR"));
    const std::string datei = katalog::text(name, "DATEI");
    // cDirPeriode, and the cost journal's cKLRDirPeriode
    if (katalog::contains(dir, "DIRPERIODE") && !datei.empty()) t.emplace_back(name, datei);
  }
  return t;
}

}  // namespace

void QxFibuIndexGesamt(const Value& parameter) {
  const std::vector<Periode> perioden = registriertePerioden();
  const auto tabellen = periodenTabellen();
  lang::PrivateScope scope;
  const std::string firmaDir = PruefBackSlash(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss"));
  lang::declarePrivate("cDirPeriode", Value(perioden.empty() ? firmaDir : perioden.back().dir));
  lang::declarePrivate("cKLRDirPeriode", Value(perioden.empty() ? firmaDir : perioden.back().dir));

  // Period tables the folder of the pass does not hold stay out of it, for
  // this run only.
  const Value kat = katalog::katalogIni();
  std::vector<std::string> ausgelassen;
  const std::string dir = varText("cDirPeriode");
  for (const auto& [name, datei] : tabellen) {
    if (Qxfile(dir + datei) || !katalog::trim(katalog::text(name, "INDEX-EXTERN")).empty()) continue;
    INISet(kat, Value(name), "INDEX-EXTERN", Value("PERIODE"));
    ausgelassen.push_back(name);
  }
  struct Zurueck {
    const Value& kat;
    const std::vector<std::string>& namen;
    ~Zurueck() {
      for (const std::string& n : namen) INIDelItem(kat, Value(n), "INDEX-EXTERN");
    }
  };
  {
    Zurueck zurueck{kat, ausgelassen};
    if (parameter.isText()) QxIndexGesamt(parameter.text());
    else QxIndexGesamt();
  }

  // The period tables of the other periods, each in its own folder, and
  // the templates in the company folder that a new period copies.
  std::vector<std::string> weitere;
  for (std::size_t i = 0; i + 1 < perioden.size(); ++i) weitere.push_back(perioden[i].dir);
  if (!perioden.empty()) weitere.push_back(firmaDir);
  for (const std::string& d : weitere) {
    lang::setVariable("cDirPeriode", Value(d));
    lang::setVariable("cKLRDirPeriode", Value(d));
    for (const auto& [name, datei] : tabellen)
      if (Qxfile(d + datei)) QxIndex(name, false);
  }
  // The business evaluations keep index files of their own tables.
  if (lang::isFunction("QxBWAIndexGesamt")) lang::callFunction("QxBWAIndexGesamt");
  table::closeAll();
}

}  // namespace qx::fibu

// QxFibuIndexGesamt([cParameter]): the company's full index run with its
// period folders (the accounting program's index mode and "9/I").
QX_FUNCTION(QxFibuIndexGesamt) {
  qx::fibu::QxFibuIndexGesamt(args[0]);
  return qx::lang::Value();
}
