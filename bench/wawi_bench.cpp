// The transfer from the merchandise program, on a copy of the demo company
// run by the demo's qxeval as a whole program:
//   BM_Rechnungen10000: the selection run of the customers' invoices
//                 (U1_BuchLauf "D", "R") over 10,000 released invoices of
//                 March 2024 with three revenue lines each (two tax keys:
//                 a split booking of four journal lines, two split lines
//                 and the open item per invoice), the company put back
//                 between runs.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/demo_bench_util.h"

namespace {

const std::string kLauf =
    "cp_datum := '15.03.2024', cQxLw := cQXLaufwerk + cQXVerzeichniss, cBisDatum := '20240331', cPeriode := '202403', "
    "cQX_JN := 'D', nFehler := 0, nAnzRg := 0, nAnzGut := 0, nAnzZahl := 0, nAnzADR := 0, nGesRg := 0, nGesGut := 0, "
    "nGesZahl := 0, cp_sbnr := '001', cp_para := '', opendbf('QXLOG'), cBuchArt := 'QX ', cKST := '   ', cSplitNr := '', "
    "cKTO_Disp := 'x', cFirmaKST := ' ', cDebiKoStelle := '', cDebiLeereST_SCHL := '', cKrediLeereST_SCHL := '', "
    "cSperre := '', cDebiBEinzel := '', cKrediBEinzel := '', cDebiKtoVnr := '', tfSkontoKst := .F., "
    "aINIFirma := INIRead(''), nIndexOrdKNR := 0, tfRechKnrOff := .F., cSelektionDebitorRG := '', "
    "AEVAL({'QXKUNDE', 'QXDRECH', 'QXDBUCH', 'QXDALTR'}, {|t| opendbf(t)}), OPENPERIODE(2024, 3, ''), "
    "QxProgressStart('PROGRESS', 'Bench')";

// (the demo's own five documents are there too)
// 10,000 invoices R100000.. of the demo's first customer, 150.00 each:
// 8400 at key 3 twice (59.50 and 47.60) and 8300 at key 2 (42.90).
const std::string kRechnungen =
    "AEVAL(ARRAY(10000), {|x, i| cN := 'R' + LTRIM(STR(100000 + i)), DRECH->(DBAPPEND()), DRECH->FART := 'R', "
    "DRECH->NUMMER := cN, DRECH->KNR := '00001', DRECH->DATUM := '20240312', DRECH->AUFWERT := 150, "
    "DRECH->FIB_JN := 'J', DRECH->(DBUNLOCK()), "
    "AEVAL({{'8400', 59.5, '3', 19}, {'8400', 47.6, '3', 19}, {'8300', 42.9, '2', 7}}, {|z| DBUCH->(DBAPPEND()), "
    "DBUCH->BELEGNR := cN, DBUCH->SOLL := '10000', DBUCH->HABEN := z[1], DBUCH->UMSATZ := z[2], "
    "DBUCH->MWST_IBM := z[3], DBUCH->MWST_SATZ := z[4], DBUCH->KST := '100', DBUCH->(DBUNLOCK())})}), "
    "DRECH->(DBCOMMIT()), DBUCH->(DBCOMMIT()), IF(DRECH->(LASTREC()) >= 10000, 0, QUIT)";

void BM_Rechnungen10000(benchmark::State& state) {
  qx::benchutil::DemoKopie demo("wawi_bench_", true);
  // (the demo holds the merchandise data already; the call fills only
  // empty tables)
  if (!demo.ok() || !demo.lauf({"QxWawiDemoDaten()"}) || !demo.lauf({kLauf, kRechnungen})) {
    state.SkipWithError("the invoices could not be made");
    return;
  }
  demo.firmaSichern();
  for (auto _ : state) {
    state.PauseTiming();
    demo.firmaZurueck();
    state.ResumeTiming();
    if (!demo.lauf({kLauf, "SCHN_LogEintrag(0, 'D'), U1_BuchLauf('D', 'R'), SCHN_LogEintrag(1, 'D'), "
                           "IF(nAnzRg >= 10000 .AND. nFehler == 0, 0, QUIT)"})) {
      state.SkipWithError("the run failed");
      break;
    }
  }
}
BENCHMARK(BM_Rechnungen10000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
