// The posting of a creditor-payment order of 9,999 item lines (the most
// SPLITNR allows in one position; here two positions of two demo
// creditors), its file written, each a whole run of the demo's qxeval
// (headless) on a copy of the demo installation, as the clerk posts it from
// the order window: Verbuchen, the posting's mask saved, the window closed.
// Each line gets its journal line through buchAdd (its totals rows,
// cross-reference lines and change journal), its payment history, its
// paid open item moved to the settled items; then the order goes to the
// archive.  The clerk's period is 2024/05, which has no demo bookings.
//   BM_Start:         qxeval starting and ending, the cost in every figure;
//   BM_Verbuchen9999: the whole posting; the run fails unless the period
//                     then holds 9,999 journal lines, the transit account's
//                     credit is the order's total and the order is archived.
// Every iteration starts from the company as it was made (copied back,
// not timed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

constexpr int kZeilen = 9999;
const char* const kNummer = "24018001";  // beside the demo's own orders

std::string vier(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", i);
  return b;
}
double betrag(int i) { return 100.0 + i % 50 + (i % 7) * 0.01; }
const char* konto(int i) { return i % 2 ? "70001" : "70000"; }

struct Installation {
  qx::benchutil::DemoKopie demo{"qxsepabuchbench", true};
  bool ok = false;
  double summe = 0;

  Installation() {
    if (!demo.ok()) return;
    const std::string d = "R:\\QX5\\FIRMA1\\";
    std::ofstream(demo.firma() / "QXSB_FIRMA1_001.INFO") << "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n";
    using qx::benchutil::oeffneTabelle;
    // the open items, each held by the order
    oeffneTabelle(d, "QXRECH", "R", false);
    table::WorkArea* r = table::areaByAlias("R");
    for (int i = 0; i < kZeilen; ++i) {
      r->append(false);
      r->put("ART", Value("K"));
      r->put("FART", Value("R"));
      r->put("NUMMER", Value("SB-" + std::to_string(10000 + i)));
      r->put("KONTONR", Value(konto(i)));
      r->put("BETRAG", Value(betrag(i)));
      r->put("BIS_SEPA", Value(betrag(i)));
      r->put("ZKODE", Value("Z10"));
      r->put("ST_SCHL", Value("9"));
      r->put("DATUM", Value("20240301"));
      r->put("FRIST", Value("20240315"));
      r->put("GKONTONR", Value("3400"));
      r->put("PERIODE", Value("202403"));
    }
    r->commit();
    table::closeArea();
    // the order: its lines, two positions and the head, its file written
    oeffneTabelle(d, "QXSEPA_S", "S", false);
    table::WorkArea* s = table::areaByAlias("S");
    double pos[2] = {0, 0};
    int anz[2] = {0, 0};
    for (int i = 0; i < kZeilen; ++i) {
      s->append(false);
      s->put("NUMMER", Value(std::string(kNummer)));
      s->put("ART", Value("K"));
      s->put("KONTONR", Value(konto(i)));
      s->put("FART", Value("R"));
      s->put("BEL_NR", Value("SB-" + std::to_string(10000 + i)));
      s->put("BETRAG", Value(betrag(i)));
      s->put("POSNR", Value(vier(i % 2 + 1)));
      s->put("SPLITNR", Value(vier(++anz[i % 2])));
      pos[i % 2] += betrag(i);
    }
    s->commit();
    table::closeArea();
    oeffneTabelle(d, "QXSEPA_P", "P", false);
    table::WorkArea* p = table::areaByAlias("P");
    for (int k = 0; k < 2; ++k) {
      p->append(false);
      p->put("NUMMER", Value(std::string(kNummer)));
      p->put("POSNR", Value(vier(k + 1)));
      p->put("KONTONR", Value(konto(k)));
      p->put("BETRAG", Value(pos[k]));
      p->put("RBETRAG", Value(pos[k]));
      p->put("ANZ", Value(static_cast<long long>(anz[k])));
    }
    p->commit();
    table::closeArea();
    summe = pos[0] + pos[1];
    oeffneTabelle(d, "QXSEPA_K", "K", false);
    table::WorkArea* k = table::areaByAlias("K");
    k->append(false);
    for (const auto& [f, v] : {std::pair<const char*, Value>{"ART", Value("KZ")}, {"NUMMER", Value(std::string(kNummer))},
                               {"ZART", Value(3LL)}, {"ABDATUM", Value("20240318")}, {"KONTONR", Value("1200")},
                               {"UMLKONTO", Value("1360")}, {"ERSTDAT", Value("20240318")}, {"ABBETRAG", Value(summe)},
                               {"ABANZAHL", Value(2LL)}})
      k->put(f, v);
    k->commit();
    table::closeArea();
    demo.firmaSichern();
    ok = lauf({"1"});
  }
  // The company as it was made, for a run that posted.
  void zurueck() { demo.firmaZurueck(); }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation in;
  return in;
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Verbuchen9999(benchmark::State& state) {
  Installation& in = installation();
  char soll[32];
  std::snprintf(soll, sizeof soll, "%.2f", in.summe);
  const std::vector<std::string> texte = {
      "cp_sbnr := '001', cp_sbname := 'Bench', cp_datum := '15.03.2024'",
      "GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 27}), QxSepa('KZ')",
      "opendbf('QXALTSE_K', 'SEPAALTK'), SEPAALTK->(DBSETORDER(2), DBSEEK('" + std::string(kNummer) +
          "')), IF(SEPAALTK->(FOUND()), 0, QUIT)",
      std::string("OPENPERIODE(2024, 5), KTOSUM->(DBSEEK('202405' + '1360   ')), ") + "IF(BUCH->(LASTREC()) == " +
          std::to_string(kZeilen) + " .AND. ROUND(KTOSUM->HABEN - " + soll + ", 2) == 0, 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the posting failed or left the order unposted");
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_Verbuchen9999)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
