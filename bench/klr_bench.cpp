// The cost journal's posting KLR_buchAdd into the journal of one period that
// already holds 89,990 lines (a journal holds at most 99,999, the width of
// SNR): each posting appends one line under its record lock, with its
// group number, entry stamp, record number and the descending date key, and
// keeps the journal's order SACHBE+DATUM_DSC up to date.
//   BM_KlrBuchAdd/0: a plain line (no group);
//   BM_KlrBuchAdd/1: the first line of an allocation group ("START", the
//                    line's own number becomes the group's);
//   BM_KlrUmlage:    a whole allocation of three receivers and its own line
//                    as one group (KLR_buchAddGruppe: the journal's table
//                    lock, the group's note beside the journal, four lines),
//                    counted per line.
// Every repetition starts from the same full journal (put back outside the
// timing).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kosten/klr.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
namespace kosten = qx::fibu::kosten;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::oeffneTabelle;

constexpr int kVorher = 89990;
const std::string kPeriode = "202403";

std::string kst(int i) { return std::to_string(100 + 100 * (i % 3)); }

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    periode_ = dir_ + kPeriode + "\\";
    qx::benchutil::sachbearbeiter();
    qx::benchutil::legeTabellenAn(dir_, {"QXINFO"});
    fuelleTabelle(dir_, "QXINFO", 1, [this](table::WorkArea& a, int) {
      a.put("ART", Value("P0"));
      a.put("KEY1", Value(kPeriode));
      a.put("TEXT", Value(" "));
      a.put("TEXT1", Value(periode_));
    });
    qx::benchutil::firmenDaten(dir_, true);
    qx::QxIsDirCreate(periode_);
    qx::benchutil::neueTabelle(periode_, "QXK_BU", kVorher, [](table::WorkArea& a, int i) {
      const std::string nr = std::to_string(i + 1);
      a.put("SACHBE", Value("007"));
      a.put("EIN_DAT", Value("20240315"));
      a.put("PERIODE", Value(kPeriode));
      a.put("BUCH_ART", Value("STD"));
      a.put("BEL_NR", Value("K" + std::string(6 - nr.size(), '0') + nr));
      a.put("SOLL", Value(i % 2 ? "4210" : "4930"));
      a.put("KST", Value(kst(i)));
      a.put("BETRAG", Value(10.0 + i % 997));
      a.put("SNR", Value(std::string(5 - nr.size(), ' ') + nr));
    });
    table::closeAll();
    qx::benchutil::ordnerSichern(tmp_.native(), sicherung_.native() + "/firma");
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok() && sicherung_.ok(); }

  // The booking mask's state: the company's tables and the period's journal
  // open under BUCH, the mask's privates of the booking period.
  void oeffne() {
    table::closeAll();
    qx::benchutil::ordnerZurueck(tmp_.native(), sicherung_.native() + "/firma");
    oeffneTabelle(dir_, "QXINFO");
    qx::benchutil::oeffneFirmenDaten(dir_);
    oeffneTabelle(periode_, "QXK_BU");
    const std::pair<const char*, Value> vars[] = {
        {"cPeriode", Value(kPeriode)}, {"cSperre", Value(" ")},       {"cKLRDirPeriode", Value(periode_)},
        {"c_hwahl", Value("Y/7")},     {"cQXLaufwerk", Value("")},     {"cQXVerzeichniss", Value(dir_)}};
    for (const auto& [n, v] : vars) qx::setPublic(n, v);
  }

  qx::benchutil::TempDir tmp_{"qxklrbench"}, sicherung_{"qxklrbench_kopie"};
  std::string dir_, periode_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_KlrBuchAdd(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.oeffne();
  const bool gruppe = state.range(0) == 1;
  int i = 0, refused = 0;
  for (auto _ : state) {
    std::string split = gruppe ? "START" : "";
    const kosten::KostenZeile z{"STD", "K000001", "20240315", i % 2 ? "4210" : "4930", "", kst(i), "",
                                100.0 + i % 50, 0, "Miete", ""};
    if (!kosten::KLR_buchAdd(z, split) || (gruppe && split == "START")) ++refused;
    ++i;
  }
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (refused) state.SkipWithError("a posting was refused");
  else if (!buch || buch->lastRec() != static_cast<std::uint32_t>(kVorher + i))
    state.SkipWithError("the journal does not hold every posted line");
  state.SetItemsProcessed(state.iterations());
  table::closeAll();
}
BENCHMARK(BM_KlrBuchAdd)->Arg(0)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KlrBuchAdd)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_KlrUmlage(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.oeffne();
  int i = 0, refused = 0;
  for (auto _ : state) {
    std::vector<kosten::KostenZeile> zeilen;
    for (int k = 0; k < 3; ++k)
      zeilen.push_back({"UML", "K000001", "20240315", "4930", "", kst(k), "", 33.33 + (k == 2 ? 0.01 : 0), 1, "Umlage", ""});
    zeilen.push_back({"UML", "K000001", "20240315", "4210", "", "100", "", 100, 3, "Umlage", ""});
    std::string split;
    if (!kosten::KLR_buchAddGruppe(zeilen, split) || split.size() != 5) ++refused;
    ++i;
  }
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (refused) state.SkipWithError("an allocation was refused");
  else if (!buch || buch->lastRec() != static_cast<std::uint32_t>(kVorher + 4 * i))
    state.SkipWithError("the journal does not hold every posted line");
  state.SetItemsProcessed(4 * state.iterations());
  table::closeAll();
}
BENCHMARK(BM_KlrUmlage)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
