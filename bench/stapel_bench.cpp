// The batch payment's benchmarks, each a whole run of the demo's qxeval
// (headless) on a copy of the demo company with the open items of debtor
// 10000 made before (not timed):
//   BM_Start:             qxeval starting and ending, the cost in every figure;
//   BM_Oeffnen5000:       the batch form opened on an account of 5,000 items
//                         and left;
//   BM_Vorschlag5000:     the same with the proposal over the 5,000 items;
//   BM_Buchen1000:        a payment over 1,000 items proposed and posted
//                         through the booking mask's save (1,000 payment
//                         shares, items archived, history lines, the
//                         allocation file); the run fails unless the journal
//                         then holds 1,001 lines more;
//   BM_Buchen1000OhneSync: the same with the journal's commits only made
//                         visible, not written through to the disk;
//   BM_Verband100000:     the association payment's selection over 100,000
//                         debtor items of three debtors, two of them
//                         members (66,667 rows and the demo's own), the
//                         form left at once.
// Every iteration of a posting starts from the company as it was made.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/demo_bench_util.h"

namespace {

// The booking mask's context for a DS payment of 10000 to the bank in
// 2024/03 of `betrag`.
std::string kontext(double betrag) {
  return "cp_sbnr := '001', cSperre := '', cStArt := ' ', cStSH := ' ', c2BuchText := SPACE(30), "
         "cKST2 := SPACE(8), cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), cUStID := '', cSplitNr := '', "
         "cRechArt := ' ', cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), cGKontonr := SPACE(7), "
         "cRechNr := SPACE(15), nOPDiff := 0, nFWOpAusb := 0, cKTO_disp := SPACE(7), nKTO_Summe := 0, "
         "cBuchDatumCheck := '', nBank_F6_Buch := 0, cBankAktKontoNr := '1200', cVSoll := SPACE(7), n_lkey := 0, "
         "c_hwahl := '', cSteuerAen := 'V', tfKTraeger := .F., CP_FWR := 1, cp_datum := '15.03.2024', "
         "cPeriode := '202403', OPENPERIODE(0, 0, '202403'), opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), "
         "cp_para := '', cBuchArt := 'DS ', cSoll := PADR('1200', 7), cHaben := PADR('10000', 7), nBetrag := " +
         std::to_string(betrag) +
         ", nFBetrag := 0, cFKode := SPACE(3), cSteuer := SPACE(3), cBelNr := PADR('ZB-1', 15), "
         "cBelDat := '20240315', cBuchText := SPACE(30), cKST := SPACE(8), QXSEEK('S_KTO', 1, cSoll), "
         "QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), nStBetrag := ErmSteuer(cSteuer, nBetrag), .T.";
}

// n invoices of 10000 of 10.00 each, without discount (the demo's own
// items of 10000 put out of the way first).
std::string posten(int n) {
  return "RECH->(DBEVAL({|| RLOCK(), RECH->ART := 'X', DBUNLOCK()}, {|| ART == 'D' .AND. KONTONR = '10000'})), "
         "AEVAL(ARRAY(" + std::to_string(n) +
         "), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'SB-' + "
         "STRZERO(i, 6), RECH->KONTONR := '10000', RECH->DATUM := '20240301', RECH->BETRAG := 10, "
         "RECH->ST_SCHL := '3'}), RECH->(DBUNLOCK()), .T.";
}

struct Installation {
  qx::benchutil::DemoKopie demo;
  bool ok = false;
  Installation(const char* name, int n) : demo(name, true) {
    if (!demo.ok()) return;
    ok = demo.lauf({"cp_sbnr := '001', OPENPERIODE(2024, 3)", posten(n)});
    demo.firmaSichern();
  }
  void zurueck() { demo.firmaZurueck(); }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

Installation& gross() {
  static Installation in("qxstapelbench", 5000);
  return in;
}
Installation& tausend() {
  static Installation in("qxstapelbuch", 1000);
  return in;
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, gross()); }

void BM_Oeffnen5000(benchmark::State& state) {
  qx::benchutil::laufMessen(state, gross(),
                            {kontext(100), "GuiTestScript({27}), IF(QxBuchStapelZahlung() == 0, 0, QUIT)"},
                            "the batch form did not open");
}

void BM_Vorschlag5000(benchmark::State& state) {
  qx::benchutil::laufMessen(state, gross(),
                            {kontext(50000),
                             "cZ := '', GuiTestScript({{'EVAL', 'cZ := STR(DZ_VORSCH()) + STR(nGesZahl, 10, 2)'}, "
                             "{'CLICK', 'Ja'}, 27}), QxBuchStapelZahlung()",
                             "IF(cZ == STR(1) + STR(50000, 10, 2), 0, QUIT)"},
                            "the proposal failed");
  state.SetItemsProcessed(state.iterations() * 5000);
}

// sync: every journal commit written through to the disk (the default);
// else only made visible (buchAddSync(.F.)), the cost without the disk.
void buchen1000(benchmark::State& state, bool sync) {
  qx::benchutil::laufNachZurueck(
      state, tausend(),
      {kontext(10000), std::string("buchAddSync(") + (sync ? ".T." : ".F.") + "), nVorher := BUCH->(LASTREC()), "
                       "GuiTestScript({{'EVAL', 'DZ_VORSCH()'}, {'CLICK', 'Ja'}, 65657}), Buch_Save('')",
       "IF(BUCH->(LASTREC()) == nVorher + 1001, 0, QUIT)"},
      "the posting failed or left lines");
  state.SetItemsProcessed(state.iterations() * 1000);
}
void BM_Buchen1000(benchmark::State& state) { buchen1000(state, true); }
void BM_Buchen1000OhneSync(benchmark::State& state) { buchen1000(state, false); }

// 100,000 debtor invoices of 10000, 10001 and 10002 in turn; 10001 and
// 10002 are members of the association of 1590.
struct VerbandInstallation {
  qx::benchutil::DemoKopie demo;
  bool ok = false;
  VerbandInstallation() : demo("qxverbandbench", true) {
    if (!demo.ok()) return;
    ok = demo.lauf({"cp_sbnr := '001', OPENPERIODE(2024, 3)",
                    "AEVAL(ARRAY(100000), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', "
                    "RECH->NUMMER := 'VB-' + STRZERO(i, 6), RECH->KONTONR := {'10000', '10001', '10002'}[(i - 1) % 3 + 1], "
                    "RECH->DATUM := '20240301', RECH->BETRAG := 10}), RECH->(DBUNLOCK()), .T."});
    demo.firmaSichern();
  }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

void BM_Verband100000(benchmark::State& state) {
  static VerbandInstallation in;
  std::string k = kontext(100);
  k.replace(k.find("cBuchArt := 'DS '"), 17, "cBuchArt := 'DSG'");
  k.replace(k.find("cHaben := PADR('10000', 7)"), 26, "cHaben := PADR('1590', 7)");
  qx::benchutil::laufMessen(state, in,
                            {k, "nZeilen := 0, GuiTestScript({{'EVAL', 'nZeilen := ZWIRECH->(LASTREC())'}, 27}), "
                                "QxBuchVerbandZahlung()",
                             "IF(nZeilen >= 66667, 0, QUIT)"},
                            "the selection missed items");
  state.SetItemsProcessed(state.iterations() * 100000);
}

}  // namespace

BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oeffnen5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vorschlag5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Buchen1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Buchen1000OhneSync)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Verband100000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
