// The pre-assignment of bank statement lines (Buch_VorkonLauf): one run over
// 2,000 lines of one bank account in a period (each with a text line after
// it) against 200 search terms, each line's text scanned against the terms
// from the first until one matches (on average a hundred), the counter
// account written under the line's lock; every tenth term carries a booking
// text, so a tenth of the lines is booked at once through buchAdd (journal
// line, totals, cross-reference lines, change journal) and marked.
//   BM_Vorkon/0: the postings' commit as a flush;
//   BM_Vorkon/1: the commit with fdatasync of every touched table.
// Before each run the lines are made unbooked and unassigned again.
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/tabdef.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::oeffneTabelle;

constexpr int kZeilen = 2000, kBegriffe = 200, kKonten = 200;

std::string konto(int i) { return std::to_string(4000 + i % kKonten); }

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    for (const char* t : {"QXKTO", "QXINFO"}) {
      table::Structure s = fibu::tabelle(t)->felder;
      table::createTable(dir_ + fibu::tabelle(t)->datei, s);
    }
    fuelleTabelle(dir_, "QXKTO", kKonten + 1, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(i == kKonten ? std::string("1200") : konto(i)));
      a.put("KST_JN", Value("N"));
      if (i % 3 == 0 && i != kKonten) a.put("STEUER", Value("9"));
    });
    fuelleTabelle(dir_, "QXINFO", kBegriffe + 2, [this](table::WorkArea& a, int i) {
      if (i == kBegriffe) {
        a.put("ART", Value("ST"));
        a.put("KEY1", Value("9"));
        a.put("TEXT1", Value("19.00"));
        a.put("TEXT3", Value("B"));
        a.put("TEXT5", Value("1576   "));
      } else if (i == kBegriffe + 1) {
        a.put("ART", Value("P0"));
        a.put("KEY1", Value("202403"));
        a.put("TEXT", Value(" "));
        a.put("TEXT1", Value(dir_ + "202403\\"));
      } else {
        a.put("ART", Value("ME"));
        a.put("KEY1", Value(konto(i)));
        a.put("TEXT1", Value("KUNDE " + std::to_string(1000 + i)));
        a.put("TEXT2", Value("ZAHLUNG"));
        if (i % 10 == 0) a.put("TEXT7", Value("Vorkontiert " + std::to_string(i)));
      }
    });
    qx::benchutil::firmenDaten(dir_, true);
    const std::string d = dir_ + "202403\\";
    qx::QxIsDirCreate(d);
    for (const char* t : {"QXBUCH", "QXKTOSUM", "QXKTO_X", "QXBVK"}) {
      table::Structure s = fibu::tabelle(t)->felder;
      table::createTable(d + fibu::tabelle(t)->datei, s);
      if (std::string(t) != "QXBVK") fuelleTabelle(d, t, 0, [](table::WorkArea&, int) {});
    }
    // a line and its text line for every payment; the terms are matched in
    // the second one, term k for line j with k = j * 37 % 200
    fuelleTabelle(d, "QXBVK", 2 * kZeilen, [](table::WorkArea& a, int i) {
      const int j = i / 2;
      char tag[3];
      std::snprintf(tag, sizeof tag, "%02d", 1 + j * 28 / kZeilen);
      char lfd[4];
      std::snprintf(lfd, sizeof lfd, "%03d", i % 1000);
      a.put("PERIODE", Value("202403"));
      a.put("KONTONR", Value("1200"));
      a.put("TAG", Value(tag));
      a.put("LFDNR", Value(lfd));
      a.put("AUSZUGNR", Value("A-" + std::to_string(j)));
      if (i % 2 == 0) {
        a.put("TEXT", Value("GUTSCHRIFT ZAHLUNG"));
        a.put("UMSATZ", Value(10.0 + j % 90));
      } else {
        a.put("TEXT", Value("kunde " + std::to_string(1000 + j * 37 % kBegriffe) + " rg"));
      }
    });
    table::closeAll();
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  void oeffne() {
    table::closeAll();
    for (const char* alias : {"KTO", "S_KTO", "H_KTO"}) oeffneTabelle(dir_, "QXKTO", alias);
    oeffneTabelle(dir_, "QXINFO", "INFO");
    qx::benchutil::oeffneFirmenDaten(dir_);
    const std::string d = dir_ + "202403\\";
    for (const char* t : {"QXBUCH", "QXKTOSUM", "QXKTO_X", "QXBVK"}) oeffneTabelle(d, t, fibu::tabelle(t)->alias.c_str());
    const std::pair<const char*, Value> vars[] = {
        {"cPeriode", Value("202403")}, {"cBankAktKontoNr", Value("1200")}, {"cBuchArt", Value("B  ")},
        {"cBelNr", Value("")},        {"cBelDat", Value("20240301")},    {"cStSH", Value(" ")},
        {"cRechNr", Value("")},       {"cKST", Value("")},               {"cSplitNr", Value("")},
        {"cKTO_disp", Value("1200   ")}, {"nKTO_Summe", Value(0.0)},    {"n_lkey", Value(0)}};
    for (const auto& [n, v] : vars) qx::setPublic(n, v);
  }
  // The lines unbooked and unassigned again.
  void zuruecksetzen() {
    table::WorkArea* b = table::areaByAlias("BVK");
    for (std::uint32_t r = 1; r <= b->lastRec(); ++r) {
      b->goTo(r);
      b->rlock();
      b->put("GKONTONR", Value(""));
      b->put("BUCH_SNR", Value(0LL));
      b->unlock();
    }
    b->commit();
  }

  qx::benchutil::TempDir tmp_{"qxvorkonbench"};
  std::string dir_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Vorkon(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  const bool sync = state.range(0) == 1;
  f.oeffne();
  fibu::setJournalCommit(sync ? fibu::JournalCommit::Sync : fibu::JournalCommit::Flush);
  long long zugeordnet = 0, gebucht = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.zuruecksetzen();
    state.ResumeTiming();
    const fibu::VorkonErgebnis e = fibu::Buch_VorkonLauf(1);
    zugeordnet = e.zugeordnet;
    gebucht = e.gebucht;
  }
  fibu::setJournalCommit(fibu::JournalCommit::Sync);
  if (zugeordnet != kZeilen || gebucht != kZeilen / 10)
    state.SkipWithError(("assigned " + std::to_string(zugeordnet) + ", booked " + std::to_string(gebucht) +
                         ": " + fibu::buchAddFehler())
                            .c_str());
  state.counters["assigned"] = static_cast<double>(zugeordnet);
  state.counters["booked"] = static_cast<double>(gebucht);
  state.SetItemsProcessed(state.iterations() * kZeilen);
  table::closeAll();
}
BENCHMARK(BM_Vorkon)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vorkon)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
