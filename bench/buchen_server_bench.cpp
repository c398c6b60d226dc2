// A run of 10,000 postings by buchAdd, each with its journal line, two
// totals rows and the tax row under their locks, three cross-reference
// lines and the change journal, into a period of 20,000 lines: on the
// company's folder and on a database server (a throwaway local PostgreSQL
// cluster over loopback, the same company uploaded with its index files),
// side by side in one run.  On the server each posting is one transaction.
//   BM_BuchAddOrdner/0: the folder, the closing commit as a flush;
//   BM_BuchAddOrdner/1: the folder, the commit with fdatasync of every
//                       touched table (the default);
//   BM_BuchAddServer:   the server (the client waits for each posting's
//                       commit; the cluster flushes commits to disk only
//                       with QX_PG_DURABLE=1, the fair pair for mode 1).
// Aim: the server's run not slower than the folder's by more than 2x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "bench/pg_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/server/session.h"
#include "platform/server/transfer.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/tabdef.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::fuelleTabelle;

constexpr int kKonten = 200, kVorher = 20000;
constexpr const char* kPeriode = "202403";

std::string konto(int i) { return std::to_string(4000 + i % kKonten); }

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok() || !sicherung_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    for (const char* t : {"QXKTO", "QXINFO"}) table::createTable(dir_ + fibu::tabelle(t)->datei, fibu::tabelle(t)->felder);
    fuelleTabelle(dir_, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(konto(i)));
    });
    fuelleTabelle(dir_, "QXINFO", 2, [this](table::WorkArea& a, int i) {
      if (i == 0) {
        a.put("ART", Value("ST"));
        a.put("KEY1", Value("9"));
        a.put("TEXT1", Value("19.00"));
        a.put("TEXT3", Value("B"));
        a.put("TEXT5", Value("1576   "));
      } else {
        a.put("ART", Value("P0"));
        a.put("KEY1", Value(kPeriode));
        a.put("TEXT", Value(" "));
        a.put("TEXT1", Value(dir_ + kPeriode + "\\"));
      }
    });
    qx::benchutil::firmenDaten(dir_, true);
    const std::string d = periode();
    qx::QxIsDirCreate(d);
    qx::benchutil::periodeFuellen(d, kPeriode, kVorher, kKonten, konto);
    table::closeAll();
    qx::benchutil::ordnerSichern(tmp_.native(), sicherung_.native() + "/firma");
    // the same company on the server
    if (!cluster_.ok()) return;
    session_ = std::make_shared<qx::server::ServerSession>(cluster_.settings());
    table::dbeLoad("ADSDBE");
    for (const Tabelle& t : tabellen()) {
      std::vector<std::string> ntx;
      for (const std::string& o : t.ordnungen) ntx.push_back(t.ordner + o);
      qx::server::upload(*session_, t.ordner + t.datei, ntx, true);
    }
    server_ = true;
  }
  // (the opener is put back by each run: the engine's opener, made after
  // this object, is gone before this ends)
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok() && sicherung_.ok(); }
  bool server() const { return server_; }
  // The round trips the thread's connection has made so far.
  std::uint64_t trips() { return session_ ? session_->threadConnection(dir_)->roundTrips() : 0; }
  std::string periode() const { return dir_ + kPeriode + "\\"; }

  // The company's tables and the period opened shared through the engine,
  // as a booking function has them; the folder's as the set-up left them.
  void oeffne(bool server) {
    table::closeAll();
    qx::server::installOpener(server ? session_ : nullptr);
    if (!server) qx::benchutil::ordnerZurueck(tmp_.native(), sicherung_.native() + "/firma");
    for (const Tabelle& t : tabellen()) {
      table::WorkArea* a = table::useArea(true, server ? "ADSDBE" : "DBFNTX", t.ordner + t.datei, t.alias, true);
      for (const std::string& o : t.ordnungen) a->orderListAdd(t.ordner + o);
      if (!t.ordnungen.empty()) a->setOrder(1);
      a->goTop();
    }
    const std::pair<const char*, Value> vars[] = {
        {"cPeriode", Value(kPeriode)}, {"cBuchArt", Value("SA ")}, {"cBelNr", Value("B-1")},
        {"cBelDat", Value(std::string(kPeriode) + "15")}, {"cStSH", Value("S")}, {"cRechNr", Value("")},
        {"cKST", Value("")}, {"cSplitNr", Value("")}, {"cKTO_disp", Value("4000   ")}, {"nKTO_Summe", Value(0.0)}};
    for (const auto& [n, v] : vars) qx::setPublic(n, v);
  }

 private:
  // The tables a posting works with: the catalogued ones with their index
  // files, the system data and the change journal (firmenDaten) without.
  struct Tabelle {
    std::string ordner, datei, alias;
    std::vector<std::string> ordnungen;
  };
  std::vector<Tabelle> tabellen() const {
    std::vector<Tabelle> v = {{dir_, "QXSYSDAT.DBF", "SYSDAT", {}}, {dir_, "QXKENN.DBF", "KENN", {}}};
    for (const auto& [ordner, name] : {std::pair{dir_, "QXKTO"}, {dir_, "QXINFO"}, {periode(), "QXBUCH"},
                                       {periode(), "QXKTOSUM"}, {periode(), "QXKTO_X"}}) {
      const fibu::TabellenDef* d = fibu::tabelle(name);
      Tabelle t{ordner, d->datei, d->alias, {}};
      for (const auto& o : d->ordnungen) t.ordnungen.push_back(o.datei);
      v.push_back(std::move(t));
    }
    return v;
  }

  qx::benchutil::TempDir tmp_{"qxbuchensrvbench"}, sicherung_{"qxbuchensrvbench_kopie"};
  qx::benchutil::PgCluster cluster_;
  std::shared_ptr<qx::server::ServerSession> session_;
  std::string dir_;
  bool server_ = false;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void lauf(benchmark::State& state, bool server, fibu::JournalCommit commit) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  if (server && !f.server()) return state.SkipWithError("no cluster");
  f.oeffne(server);
  fibu::setJournalCommit(commit);
  const std::uint64_t trips = server ? f.trips() : 0;
  int i = 0, refused = 0;
  for (auto _ : state) {
    if (!fibu::buchAdd("SA", konto(i), konto(i + 7), 119.0, "9", 19.0, "Buchung", "", 0)) ++refused;
    ++i;
  }
  fibu::setJournalCommit(fibu::JournalCommit::Sync);
  if (refused) state.SkipWithError(("refused: " + fibu::buchAddFehler()).c_str());
  state.SetItemsProcessed(state.iterations());
  if (server) state.counters["trips/posting"] = static_cast<double>(f.trips() - trips) / std::max(i, 1);
  table::closeAll();
  qx::server::installOpener(nullptr);
}

void BM_BuchAddOrdner(benchmark::State& state) {
  lauf(state, false, state.range(0) == 1 ? fibu::JournalCommit::Sync : fibu::JournalCommit::Flush);
}
void BM_BuchAddServer(benchmark::State& state) { lauf(state, true, fibu::JournalCommit::Sync); }

BENCHMARK(BM_BuchAddOrdner)->Arg(0)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuchAddOrdner)->Arg(1)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuchAddServer)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
