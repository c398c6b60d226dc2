// The SEPA file run QxSepa_DatErst on orders of 9,999 positions (the most
// a four-digit position number holds), in the demo's qxeval (headless) on a
// copy of the demo company:
//   BM_DatErst_SZ9999: an SZ order of 9,999 other payments built (the
//                      position run and the head's totals, build_s) and
//                      its file written: checks, path form, the pain.001
//                      file, the head;
//   BM_DatErst_LD9999: a debit order of 9,999 positions written again (the
//                      positions kept): the pain.008 file with a first and a
//                      recurring block, then the mandates' dates.
// The time is the runs' alone (the runtime's millisecond clock around the
// calls, read back from a file); the order's tables are filled in the same
// program run before.  The counter pause_s is the part of it the progress
// window's opening wait took, as the form thread measured it
// (QX_FORM_WAIT_LOG), and waits the number of such waits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/demo_bench_util.h"

namespace {

// The company's SEPA settings (the file the run reads, in the copy) send
// the files into the copy's R:\QX5\TEMP, never into the built demo.
const char* kIni =
    "aSepaDBI := INISet(INISet(INISet(INIReadDBF(cSepaDBI := 'QxSepa_' + TRIM(cQXFirma) + '.DBI'), 'PARAMETER', "
    "'CI', 'DE98ZZZ09999999999'), 'PARAMETER-SZ', 'VERZ', 'R:\\QX5\\TEMP'), 'PARAMETER-LD', 'VERZ', "
    "'R:\\QX5\\TEMP'), INIWriteDBF(aSepaDBI, cSepaDBI), cp_sbnr := '007', cp_datum := '15.03.2024', "
    "nVerband := 0, nURV := 0, nBau := 0, opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXSEPA_P', 'SEPAPOS'), "
    "opendbf('QXSEPA_S', 'SEPASPLIT'), opendbf('QXSEPA_SZ', 'SEPASONSZ'), 1";

const char* kSZ =
    "cBuchArt := 'SZ', cOPArt := 'D', cAuftragsnummer := '24018888', tfErstellt := .F., "
    "SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '24018888', SEPAKOPF->ART := 'SZ', SEPAKOPF->KONTONR := '1200', "
    "SEPAKOPF->ABDATUM := '20240320', SEPAKOPF->(DBUNLOCK()), "
    "AEVAL(ARRAY(9999), {|x, i| SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24018888', "
    "SEPASONSZ->SONSZNR := STRZERO(i, 4), SEPASONSZ->SOLL := '4930', SEPASONSZ->HABEN := '1360', "
    "SEPASONSZ->BETRAG := 1 + i % 97, SEPASONSZ->IBAN := 'DE02120300000000202051', SEPASONSZ->BIC := 'BYLADEM1001', "
    "SEPASONSZ->INHABER := 'Empf' + CHR(132) + 'nger ' + STR(i) + ' & Co', SEPASONSZ->VZWECK1 := 'Rechnung ' + STR(i), "
    "SEPASONSZ->(DBUNLOCK()), SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '24018888', SEPASPLIT->KONTONR := '4930', "
    "SEPASPLIT->BETRAG := 1 + i % 97, SEPASPLIT->SONSZNR := STRZERO(i, 4), SEPASPLIT->(DBUNLOCK())}), "
    "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24018888')), nBau := GuiMilliseconds(), QxSepa_PosLaufSonsZ(), QxSepa_KopfUpdate(), "
    "nBau := GuiMilliseconds() - nBau, "
    "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24018888')), SEPAKOPF->ABANZAHL";

const char* kLD =
    "cBuchArt := 'LD', cOPArt := 'D', SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '24018889', SEPAKOPF->ART := 'LD', "
    "SEPAKOPF->ZART := 2, SEPAKOPF->KONTONR := '1200', SEPAKOPF->ABDATUM := '20240320', SEPAKOPF->ABANZAHL := 9999, "
    "SEPAKOPF->ERSTDAT := '20240301', SEPAKOPF->(DBUNLOCK()), QXSEEK('BANK', 1, '10000'), cI0 := BANK->IBAN, "
    "cB0 := BANK->BIC, QXSEEK('BANK', 1, '10001'), cI1 := BANK->IBAN, cB1 := BANK->BIC, "
    "AEVAL(ARRAY(9999), {|x, i| SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '24018889', SEPAPOS->POSNR := STRZERO(i, 4), "
    "SEPAPOS->KONTONR := IF(i % 2 == 0, '10000', '10001'), SEPAPOS->BETRAG := 1 + i % 97, "
    "SEPAPOS->IBAN := IF(i % 2 == 0, cI0, cI1), SEPAPOS->BIC := IF(i % 2 == 0, cB0, cB1), "
    "SEPAPOS->INHABER := 'Kunde ' + STR(i), SEPAPOS->SP_MANNR := 'MANDAT-' + LTRIM(STR(i)), "
    "SEPAPOS->SP_UDAT := '20230101', SEPAPOS->SP_MANART := IF(i % 3 == 0, '0', '1'), SEPAPOS->(DBUNLOCK())}), "
    "SEPAKOPF->(DBSETORDER(1), DBSEEK('LD24018889')), SEPAKOPF->ABANZAHL";

std::size_t zaehle(const std::string& text, const std::string& was) {
  std::size_t n = 0;
  for (std::size_t p = text.find(was); p != std::string::npos; p = text.find(was, p + was.size())) ++n;
  return n;
}

void lauf(benchmark::State& state, const char* auftrag, const char* skript, const char* datei, const char* posten) {
  double bauSumme = 0, pauseSumme = 0, wartenSumme = 0;
  for (auto _ : state) {
    qx::benchutil::DemoKopie kopie("sepadatei_bench", true);
    if (!kopie.ok()) {
      state.SkipWithError("no copy");
      return;
    }
    const std::filesystem::path warteLog = kopie.wurzel() / "WARTEN.TXT";
    ::setenv("QX_FORM_WAIT_LOG", warteLog.c_str(), 1);
    const bool ok = kopie.lauf({kIni, auftrag,
                                std::string("GuiTestScript(") + skript + "), t0 := GuiMilliseconds(), QxSepa_DatErst(), "
                                "QxStrfile(STR(nBau, 10) + ' ' + STR(GuiMilliseconds() - t0, 10), 'R:\\QX5\\TEMP\\ZEIT.TXT', .F.)"});
    ::unsetenv("QX_FORM_WAIT_LOG");
    std::ifstream zeit(kopie.wurzel() / "QX5/TEMP/ZEIT.TXT");
    std::ifstream xml(kopie.wurzel() / "QX5/TEMP" / datei, std::ios::binary);
    double bau = 0, s = 0;
    if (!ok || !(zeit >> bau >> s) || !xml) {
      state.SkipWithError("the run wrote no file");
      return;
    }
    // the file holds all 9,999 payments or the run did not do its work
    const std::string inhalt((std::istreambuf_iterator<char>(xml)), std::istreambuf_iterator<char>());
    if (zaehle(inhalt, posten) != 9999) {
      state.SkipWithError("the file does not hold the 9,999 payments");
      return;
    }
    // its control sum is the positions' total (1 + i % 97 for i = 1 to
    // 9,999, as the order was filled; bench/sepadatei_peers.py checks the
    // peer's file against the same figure)
    long long summe = 0;
    for (int i = 1; i <= 9999; ++i) summe += 1 + i % 97;
    const std::size_t c = inhalt.find("<CtrlSum>");
    if (c == std::string::npos || inhalt.compare(c + 9, std::to_string(summe).size() + 3, std::to_string(summe) + ".00") != 0) {
      state.SkipWithError("the file's control sum is not the positions' total");
      return;
    }
    state.counters["bytes"] = static_cast<double>(inhalt.size());
    // the opening waits, each as the form thread measured it (every run
    // opens at least the progress window: no line means the log failed)
    std::ifstream warten(warteLog);
    double pause = 0, w = 0;
    int n = 0;
    while (warten >> w) pause += w, ++n;
    if (n == 0) {
      state.SkipWithError("no opening wait was logged");
      return;
    }
    bauSumme += bau / 1000.0;
    pauseSumme += pause / 1000.0;
    wartenSumme += n;
    state.SetIterationTime((bau + s) / 1000.0);
  }
  // per run, as the row's time is
  state.counters["build_s"] = benchmark::Counter(bauSumme, benchmark::Counter::kAvgIterations);
  state.counters["pause_s"] = benchmark::Counter(pauseSumme, benchmark::Counter::kAvgIterations);
  state.counters["waits"] = benchmark::Counter(wartenSumme, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * 9999);
}

void BM_DatErst_SZ9999(benchmark::State& state) {
  lauf(state, kSZ, "{{'CLICK', 'OK'}, 13}", "SonstigeZahlung_24018888.XML", "<CdtTrfTxInf>");
}
void BM_DatErst_LD9999(benchmark::State& state) {
  lauf(state, kLD, "{{'CLICK', 'Ja'}, {'CLICK', 'OK'}, 13}", "Basislastschrift_24018889.XML", "<DrctDbtTxInf>");
}
BENCHMARK(BM_DatErst_SZ9999)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DatErst_LD9999)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
