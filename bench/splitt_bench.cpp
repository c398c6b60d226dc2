// The split booking of 50 lines, as a whole run of the demo's qxeval
// (headless): the booking context of a bank booking of 1,000.00 with an
// empty credit account, the split form driven by the scripted driver (each
// line: account, cost centre, net, gross 20.00, Enter saves it), Fertig,
// then the posting of the 50 lines under one split number and the counter
// line.  BM_Splitt/1 is the same run with one line of 1,000.00: the
// difference is the cost of 49 lines (entry, save into the work table,
// posting).  The run has the virtual clock (GuiTestClock), so the fifth of a
// second for which every save shows its saving indication passes at once
// and the figure is the work alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "platform/os/process.h"

namespace {


struct Installation {
  qx::benchutil::DemoKopie demo{"qxsplittbench", true};
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

const char* kKontext =
    "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
    "opendbf('QXKTO', 'H_KTO'), cBuchArt := 'B  ', cSoll := PADR('1200', 7), cHaben := SPACE(7), nBetrag := 1000, "
    "nFBetrag := 0, cFKode := SPACE(3), cSteuer := SPACE(3), nStBetrag := 0, cStArt := ' ', cStSH := ' ', "
    "cBelNr := PADR('S-1', 15), cBelDat := '20240315', cBuchText := PADR('Einnahmen', 30), c2BuchText := SPACE(30), "
    "cKST := SPACE(8), cKST2 := SPACE(8), cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), cUStID := '', "
    "cSplitNr := '', cRechArt := ' ', cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), "
    "cGKontonr := SPACE(7), cOPBelNr := SPACE(15), cRechNr := SPACE(15), nOPAusb := 0, nOPDiff := 0, nFWOpAusb := 0, "
    "cOpAusb := SPACE(7), cKTO_disp := SPACE(7), nKTO_Summe := 0, cBuchDatumCheck := '', nBank_F6_Buch := 0, "
    "cBankAktKontoNr := '1200', cVSoll := SPACE(7), n_lkey := 0, c_hwahl := '', cSteuerAen := 'V', "
    "tfKTraeger := .F., CP_FWR := 1, QXSEEK('S_KTO', 1, cSoll), defSteuer(cSoll, cHaben)";

void BM_Splitt(benchmark::State& state) {
  Installation& in = installation();
  if (!in.demo.ok()) return state.SkipWithError("no temp folder");
  const int zeilen = static_cast<int>(state.range(0));
  const std::string betrag = zeilen == 1 ? "1000" : std::to_string(1000 / zeilen);
  std::string skript = "GuiTestScript({";
  for (int i = 0; i < zeilen; ++i) skript += "\"9000\", 13, 13, 13, \"" + betrag + "\", 13, ";
  skript += "{\"CLICK\", \"Fertig\"}})";
  // the run fails unless the split posted its lines and the counter line
  const std::string pruefen = "n := BUCH->(LASTREC()), x := Buch_Save(''), IF(BUCH->(LASTREC()) - n == " +
                              std::to_string(zeilen + 1) + ", 0, QUIT)";
  for (auto _ : state)
    if (!in.lauf({"GuiTestClock(36000)", kKontext, skript, pruefen})) state.SkipWithError("the split did not post its lines");
  state.counters["lines"] = zeilen;
}
BENCHMARK(BM_Splitt)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
