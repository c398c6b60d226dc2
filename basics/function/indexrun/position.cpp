// Processing of one catalogue entry: structure update, exclusive open,
// repair of a damaged table, pack conditions, index orders, memo side
// tables, full-text and APS requests, the report line and the hooks.
//
// The table is closed again on every path out (also when an error unwinds
// through), and the hook after the run runs only after a processed entry.
// A damaged table is rebuilt beside the original: the original stays in
// place until the rebuilt table holds as many records, then the two are
// exchanged by renaming and the original is kept as a backup beside it.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/ini/ini.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace indexlauf;

namespace {

std::string nr2(int n) { return katalog::twoDigits(n); }

void meldeWennOk(bool okMeldung, const std::string& text, int nProgress) {
  if (okMeldung) QxIndexMeldung(text, nProgress);
}

// Appends {name, kind} to the run's list of deferred full-text work.
void spaeter(std::string_view name, int kind) {
  Value list = var("aXfinder");
  if (!list.isArray()) return;
  list.arr().items.push_back(Value::array({Value(name), Value(kind)}));
}

// The memo file names beside a table file name.
std::vector<std::pair<std::string, std::string>> memoPaare(const std::string& a, const std::string& b) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const char* ext : {".DBT", ".FPT"})
    out.emplace_back(a.substr(0, a.size() - 4) + ext, b.substr(0, b.size() - 4) + ext);
  return out;
}

void weg(const std::string& dbf) {
  QxFErase(dbf);
  for (const std::string& m : memoDateien(dbf)) QxFErase(m);
}

// The exchange of a table for its rebuilt copy `neu` (with the memo files),
// the entry's index files taken out of the way first.
std::vector<Tausch> tauschSchritte(const std::string& orig, const std::string& backup, const std::string& neu,
                                   const std::vector<std::string>& indexe, std::string_view indexVorsatz) {
  std::vector<Tausch> schritte{{orig, backup, neu, "x", "x"}};
  const auto b = memoPaare(orig, backup);
  const auto n = memoPaare(orig, neu);
  for (std::size_t i = 0; i < b.size(); ++i)
    if (Qxfile(b[i].first) || Qxfile(n[i].second)) schritte.push_back({b[i].first, b[i].second, n[i].second, "x", "x"});
  for (Tausch& t : indexWeg(indexe, indexVorsatz)) schritte.push_back(std::move(t));
  return schritte;
}

// Is the copy `neu` whole: a table of exactly `anzahl` records, its file
// ending behind them?
bool ganz(const std::string& neu, std::uint32_t anzahl, table::Flavor flavor) {
  bool ok = false;
  unterFalle([&] {
    table::OpenOptions o;
    o.shared = false;
    o.readOnly = true;
    o.flavor = flavor;
    auto t = table::Table::open(QxGetDir(neu), o);
    const std::int64_t soll = static_cast<std::int64_t>(t->header().headerLen) +
                              static_cast<std::int64_t>(anzahl) * static_cast<std::int64_t>(t->recordLength()) + 1;
    ok = t->recCount() == anzahl && !t->countDamaged() && QxfileSize(neu) == soll;
  });
  return ok;
}

// Rebuilds a damaged table beside itself ("$$" + file name, with its memo
// file) and, when the rebuilt table holds as many records, exchanges the
// two, keeping the original under its backup name.  A table whose count
// lost records (countDamaged) is copied as its file holds them, the count
// set to its records.  False when anything failed: the original then stays
// in place untouched.  REQUIRES: the table is closed.
bool repariere(const std::string& dir, const std::string& file, const std::string& engine,
               const table::Structure& struktur, std::uint32_t anzahl, bool zaehlerDefekt,
               const std::vector<std::string>& indexe) {
  const std::string orig = dir + file;
  const std::string neu = dir + "$$" + file;
  weg(neu);
  std::uint64_t kopiert = 0;
  const bool ok = unterFalle([&] {
    if (zaehlerDefekt) {
      table::OpenOptions o;
      o.shared = false;
      o.flavor = engine == "FOXNTX" ? table::Flavor::FoxPro : table::Flavor::DBase3;
      auto t = table::Table::open(QxGetDir(orig), o);
      anzahl = t->recordsInFile();
      kopiert = t->copyTo(QxGetDir(neu));
      return;
    }
    table::createTable(neu, struktur, engine);
    table::WorkArea* a = table::useArea(true, engine, neu, "QXREPARATUR", false);
    if (!a) lang::raiseError(lang::kGenOpen, "open", "QXREPARATUR");
    AmEnde zu([] { indexlauf::schliesse("QXREPARATUR"); });
    kopiert = table::appendFrom(*a, orig, {}, {}, engine);
    a->unlock();
  });
  if (!ok || kopiert != anzahl ||
      !ganz(neu, anzahl, engine == "FOXNTX" ? table::Flavor::FoxPro : table::Flavor::DBase3)) {
    weg(neu);
    return false;
  }
  indexBackupsWeg(indexe, "$I");
  return tausche(tauschSchritte(orig, dir + backupName(file), neu, indexe, "$I")).empty();
}

// Packs the table open in the work area `alias` beside itself: the records
// that are not marked deleted and that no pack condition takes go into
// "$$" + file name (with a copy of the memo file), and once that copy holds
// them all it takes the table's place; the old files and the entry's index
// files go.  The table itself is not changed before the exchange: a run
// killed before it leaves the table as it was, one killed during it leaves
// the exchange to the next open.  The area is closed.  False when the
// table stays as it was.
bool packeNeben(const std::string& alias, const std::vector<bool>& raus, const std::vector<std::string>& indexe) {
  table::WorkArea* a = table::areaByAlias(alias);
  const std::string orig = a->table().path();
  const std::size_t bs = orig.rfind('\\');
  const std::string dir = orig.substr(0, bs + 1), file = orig.substr(bs + 1);
  const std::string neu = dir + "$$" + file;
  weg(neu);
  std::uint32_t bleiben = 0, kopiert = 0;
  const table::Flavor flavor = a->table().flavor();
  const bool ok = unterFalle([&] {
    a->commit();
    table::Table& t = a->table();
    kopiert = t.copyTo(QxGetDir(neu), [&](std::uint32_t n, const char* rec) {
      const bool nimm = !table::Table::isDeleted(rec) && !(n <= raus.size() && raus[n - 1]);
      bleiben += nimm;
      return nimm;
    });
  });
  indexlauf::schliesse(alias);
  if (!ok || kopiert != bleiben || !ganz(neu, bleiben, flavor)) {
    weg(neu);
    return false;
  }
  // Leftovers of an earlier pack under the backup names.
  weg(dir + "$A" + file);
  indexBackupsWeg(indexe, "$I");
  return tausche(tauschSchritte(orig, dir + "$A" + file, neu, indexe, "$I"), true).empty();
}

}  // namespace

int QxIndexPosition(std::string_view cOpenDateiIn, const PositionArgs& a) {
  const std::string name(cOpenDateiIn);
  const double start = jetzt();
  const int nProgress = a.nProgress;
  std::string cDir = a.cDir;
  const std::string anzeige = a.cDisplayDatei.empty() ? name : a.cDisplayDatei;

  lang::PrivateScope scope;
  lang::declarePrivate("cMeldung", Value(""));
  lang::declarePrivate("nStatus", Value(0));
  auto setMeldung = [](const std::string& t) { lang::setVariable("cMeldung", Value(t)); };
  auto setStatus = [](int s) { lang::setVariable("nStatus", Value(s)); };

  const Value feldCheck = kat(name, "FELD-CHECK");
  if (!leer(feldCheck)) QxIndexStruUpdate(name, nProgress, feldCheck, a.okMeldung);

  const std::string datei = katText(name, "DATEI");
  const std::string cVia = katText(name, "DBE") == "FOXNTX" ? "FOXNTX" : "DBFNTX";
  int status = 0;
  std::string meldung;
  std::string alias;
  auto oeffne = [&] {
    status = 0;
    const bool ok = unterFalle([&] {
      meldung = opendbfOhneIndex(name, std::nullopt, {}, false, false, &status, cVia, cDir, a.cNeuDBFDatei);
    });
    if (!ok) {
      status = 1;
      meldung = "FEHLER SYS: Datei " + cDir + datei + " existiert nicht oder nicht zu \xF6" "ffnen ! " +
                katText(name, "DIR");
    }
    if (status == 0 && table::currentArea()) alias = table::currentArea()->alias();
    setMeldung(meldung);
    setStatus(status);
  };
  // Whatever happens below, the table does not stay open.
  AmEnde schliessen([&] {
    if (!alias.empty()) indexlauf::schliesse(alias);
  });

  oeffne();
  kat(name, "FUNCTION VOR INDEXLAUF");
  if (status > 0) {
    meldeWennOk(a.okMeldung, meldung, nProgress);
    alias.clear();
    return (leer(kat(name, "PACK-01")) && leer(kat(name, "INDEX-01"))) || !QxIndexGruppe().empty() ? 2 : 1;
  }
  cDir = meldung;
  table::WorkArea* area = table::areaByAlias(alias);
  const table::Structure struktur = area->structure();
  setVarIfThere("aStrukturDBF", table::structureToArray(struktur));
  std::uint32_t anzahl = area->lastRec();

  const std::size_t bs = datei.rfind('\\');
  const std::string file = katalog::up(bs == std::string::npos ? datei : datei.substr(bs + 1));
  const double grenze = INIFindNum(katalog::firmaIni(), Value("PARAMETER"), "INDEX-DBFFEHLER").asDouble();
  // A table on the database server keeps its record count itself and is
  // never rebuilt from files.
  const bool amServer = area->server() != nullptr;
  const bool zaehlerDefekt = !amServer && area->table().countDamaged();
  if (!amServer && ((grenze > 0 && anzahl > grenze) || zaehlerDefekt)) {
    indexlauf::schliesse(alias);
    const std::string fehler =
        "FEHLER SYS: Datei " + cDir + datei + " ist fehlerhaft und konnte nicht wiederhergestellt werden !";
    if (!repariere(cDir, file, cVia, struktur, anzahl, zaehlerDefekt, indexDateien(name, cDir, a.cNeuDBFDatei))) {
      alias.clear();
      setMeldung(fehler);
      setStatus(1);
      meldeWennOk(a.okMeldung, fehler, nProgress);
      return 1;
    }
    const std::string dirVorher = cDir;
    oeffne();
    if (status > 0) {
      alias.clear();
      meldeWennOk(a.okMeldung, fehler, nProgress);
      return 1;
    }
    cDir = meldung;
    meldung = "WARNUNG SYS: Datei " + dirVorher + datei + " war fehlerhaft und wurde wiederhergestellt !";
    setMeldung(meldung);
    QxStrfile(todayText() + " " + hhmm() + " Dateifehler " + dirVorher + datei + "\r\n", "QXINDEX_ERROR.LOG", true);
    meldeWennOk(a.okMeldung, meldung, nProgress);
    area = table::areaByAlias(alias);
    anzahl = area->lastRec();
  }

  int nPack = 0, nIndex = 0, nDBTPack = 0, nXfind = 0;
  // The records the pack conditions take: noted, not marked, so that the
  // table stays as it is until its packed copy replaces it.
  std::vector<bool> raus;
  for (int n = 1; n <= 99; ++n) {
    const Value v = kat(name, "PACK-" + nr2(n));
    if (leer(v)) break;
    ++nPack;
    QxIndexProgressSet(name, anzahl, name + " Pack" + rechts(nPack, 3) + rechts(anzahl, 8), nProgress);
    lang::PrivateScope wertScope;
    lang::declarePrivate("xWert", v);
    unterFalle([&] {
      table::selectArea(alias);
      table::WorkArea& t = table::requireArea("PACK");
      lang::ExprRef cond = lang::compile(v.isText() ? v.text() : std::string(".F."));
      const std::uint32_t count = t.lastRec();
      raus.resize(count, false);
      for (std::uint32_t r = 1; r <= count; ++r) {
        if (raus[r - 1]) continue;
        t.goTo(r);
        if (cond->eval().isTrue()) raus[r - 1] = true;
      }
    });
  }
  if (nPack > 0 && table::areaByAlias(alias)->server()) {
    // On the database server the records the conditions take are marked
    // and the server packs the table in one transaction (the table is held
    // alone): a run stopped between leaves marked records, which the next
    // pack removes as this one would have.
    const bool ok = unterFalle([&] {
      table::selectArea(alias);
      table::WorkArea& t = table::requireArea("PACK");
      for (std::uint32_t r = 1; r <= raus.size(); ++r) {
        if (!raus[r - 1]) continue;
        t.goTo(r);
        if (!t.deleted()) t.deleteRecord();
      }
      t.pack();
    });
    if (!ok) meldeWennOk(a.okMeldung, "FEHLER SYS: Datei " + cDir + datei + " konnte nicht gepackt werden !", nProgress);
    anzahl = table::areaByAlias(alias)->lastRec();
  } else if (nPack > 0) {
    if (!packeNeben(alias, raus, indexDateien(name, cDir, a.cNeuDBFDatei)))
      meldeWennOk(a.okMeldung, "FEHLER SYS: Datei " + cDir + datei + " konnte nicht gepackt werden !", nProgress);
    alias.clear();
    oeffne();
    if (status > 0) {
      alias.clear();
      meldeWennOk(a.okMeldung, meldung, nProgress);
      return 1;
    }
    cDir = meldung;
    anzahl = table::areaByAlias(alias)->lastRec();
  }

  for (int n = 1; n <= 99; ++n) {
    const Value v = kat(name, "INDEX-" + nr2(n));
    if (!v.isArray()) break;
    table::selectArea(alias);
    int st = 0;
    meldung = QxIndexCreate(name, v, cDir, st, nProgress, a.cNeuDBFDatei, nIndex);
    setMeldung(meldung);
    setStatus(st);
    if (st > 0 && a.okMeldung) {
      QxIndexMeldung(meldung, nProgress);
      return 1;
    }
    ++nIndex;
  }

  for (int n = 1; n <= 99; ++n) {
    const Value v = kat(name, "DBTPACK-" + nr2(n));
    if (!v.isArray()) break;
    ++nDBTPack;
    QxIndexProgressSet(name, anzahl, name + " DBTPack " + rechts(anzahl, 8), nProgress);
    auto el = [&](std::size_t i) {
      const auto& it = v.arr().items;
      return i < it.size() && it[i].isText() ? it[i].text() : std::string();
    };
    unterFalle([&] { QxDbtPack(katText(name, "ALIAS"), name, el(0), el(1), el(2), false); });
  }

  if (kat(name, "XFINDER-01").isArray()) {
    const std::string x = katUpper(name, "XFINDER");
    if (x == "ENDE") {
      spaeter(name, 0);
    } else if (x != "OFF" && lang::isFunction("QxVolltextSucheCreate")) {
      const Value r = lang::callFunction("QxVolltextSucheCreate", {Value(name), Value(true)});
      nXfind = r.isNumber() ? static_cast<int>(r.asInt()) : 0;
    }
  }
  if (kat(name, "APS-01").isArray() && katUpper(name, "APS-INDEX") != "OFF") spaeter(name, 1);

  std::string line = rechts(a.nGesIndex + 1, 3) + ". ";
  std::string shown = anzeige.substr(0, 15);
  shown.resize(15, ' ');
  line += shown;
  line += "     ";  // the access kinds of the open are local ones: no ADS mark
  line += rechts(anzahl, 11);
  const std::int64_t size = QxfileSize(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + name + ".DBF");
  line += lang::formatNumber(size > 0 ? static_cast<double>(size) * 1e-6 : 0.0, 12, 3) + " Mb";
  line += rechts(nIndex, 5) + rechts(nPack, 5) + rechts(nDBTPack, 8) + rechts(nXfind, 5) + "   ";
  line += dauerText(jetzt() - start) + " ";
  const std::string dbf = katalog::up(QxGetDir({}, "DBF"));
  const std::string ud = katalog::up(cDir);
  auto last5 = [](const std::string& s) { return s.size() > 5 ? s.substr(s.size() - 5) : s; };
  if (last5(ud) != last5(dbf)) line += cDir;
  QxIndexMeldung(line, nProgress);

  indexlauf::schliesse(alias);
  alias.clear();
  kat(name, "FUNCTION NACH INDEXLAUF");
  return 0;
}

}  // namespace qx

using qx::lang::args::intOr;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxIndexPosition) {
  qx::PositionArgs a;
  a.nGesIndex = intOr(args[1]);
  a.nProgress = intOr(args[2]);
  a.cNeuDBFDatei = textOr(args[3]);
  a.cIndexParameter = textOr(args[4]);
  a.okMeldung = logicalOr(args[5], true);
  a.cDir = textOr(args[6]);
  a.cDisplayDatei = textOr(args[7]);
  return qx::Value(qx::QxIndexPosition(textOr(args[0]), a));
}
