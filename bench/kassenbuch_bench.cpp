// The cash book of one cash account and period with 999 lines:
//   BM_KasseBestand:  opening balance, sums and next number (KASSE_BESTAND)
//                     over the account's 999 lines in order 1;
//   BM_Sortieren:     the renumbering of the 999 lines in voucher-date order
//                     (SORT_NR written, the temporary order built, each
//                     posted line's "KAS" journal line rewritten);
//   BM_SortierenUmgestellt: the same after the dates were turned (outside
//                     the timing), so that every line and its journal line
//                     get a new number;
//   BM_Abgleich:      the reconciliation's take-over scan of a journal of
//                     20,000 lines (999 of them the book's own) and the
//                     drop check, then the renumbering.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kasse/kassenbuch.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::neueTabelle;

constexpr int kZeilen = 999;
constexpr int kJournal = 20000;

std::string nr3(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d ", i);
  return b;
}

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    qx::setPublic("cQXLaufwerk", Value(dir_));
    qx::setPublic("cQXVerzeichniss", Value(""));
    qx::setPublic("cPeriode", Value("202403"));
    qx::setPublic("cDirPeriode", Value(dir_));
    neueTabelle(dir_, "QXKASSYS", 1, [](table::WorkArea& a, int) {
      a.put("KONTONR", Value("1000"));
      a.put("NAME", Value("Hauptkasse"));
    });
    // the book's own journal lines first, then lines of other accounts
    neueTabelle(dir_, "QXBUCH", kJournal, [](table::WorkArea& a, int i) {
      a.put("PERIODE", Value("202403"));
      a.put("SOLL", Value(i < kZeilen ? "4930" : "4200"));
      a.put("HABEN", Value(i < kZeilen ? "1000" : "1200"));
      a.put("BETRAG", Value(1.0 + i % 97));
      a.put("BUCH_ART", Value(i < kZeilen ? "KAS" : "SA "));
      a.put("BEL_NR", Value(i < kZeilen ? nr3(i + 1) : std::string("R-1")));
    });
    neueTabelle(dir_, "QXKTOSUM", 1, [](table::WorkArea& a, int) {
      a.put("PERIODE", Value("202403"));
      a.put("KONTONR", Value("1000"));
      a.put("E_SALDO", Value(-500.0));
    });
    // dates falling back and forth, so the renumbering moves lines
    neueTabelle(dir_, "QXKASBU", kZeilen, [](table::WorkArea& a, int i) {
      char d[16];
      std::snprintf(d, sizeof d, "202403%02d", 1 + (i * 7) % 28);
      a.put("PERIODE", Value("202403"));
      a.put("KONTONR", Value("1000"));
      a.put("BEL_NR", Value(nr3(i + 1)));
      a.put("BEL_DAT", Value(std::string(d)));
      a.put("VZ", Value(i % 3 == 0 ? "+" : "-"));
      a.put("GKONTONR", Value("4930"));
      a.put("BETRAG", Value(1.0 + i % 97));
      a.put("BUCH_SNR", Value(static_cast<long long>(i + 1)));
    });
    for (const char* t : {"QXKASSYS", "QXBUCH", "QXKTOSUM"}) open(t, true);
    open("QXKASBU", false);
    table::areaByAlias("KASSYS")->goTop();
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  void open(const char* name, bool shared) { qx::benchutil::oeffneTabelle(dir_, name, nullptr, shared); }

  qx::benchutil::TempDir tmp_{"qxkassenbuchbench"};
  std::string dir_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The book's catalogue order back as the controlling one (the renumbering
// leaves its temporary order in control).
void ordnung1() {
  table::WorkArea* kas = table::areaByAlias("KASBU");
  const fibu::TabellenDef* d = fibu::tabelle("QXKASBU");
  kas->orderListClear();
  for (const auto& o : d->ordnungen) kas->orderListAdd(fixture().dir_ + o.datei);
  kas->setOrder(1);
}

void BM_KasseBestand(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  ordnung1();
  for (auto _ : state) fibu::kasse::KASSE_BESTAND();
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_KasseBestand)->Unit(benchmark::kMillisecond);

void BM_Sortieren(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  for (auto _ : state) fibu::kasse::umnummerieren();
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_Sortieren)->Unit(benchmark::kMillisecond);

void BM_SortierenUmgestellt(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  table::WorkArea* kas = table::areaByAlias("KASBU");
  int runde = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++runde;
    for (std::uint32_t r = 1; r <= kas->lastRec(); ++r) {
      kas->goTo(r);
      char d[16];
      std::snprintf(d, sizeof d, "202403%02d", 1 + (static_cast<int>(r) * 7 + runde * 13) % 28);
      kas->put("BEL_DAT", Value(std::string(d)));
    }
    kas->commit();
    state.ResumeTiming();
    fibu::kasse::umnummerieren();
  }
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_SortierenUmgestellt)->Unit(benchmark::kMillisecond);

void BM_Abgleich(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  for (auto _ : state) {
    fibu::kasse::abgleichUebernehmen("1000   ");
    fibu::kasse::umnummerieren();
  }
  state.SetItemsProcessed(state.iterations() * kJournal);
}
BENCHMARK(BM_Abgleich)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
