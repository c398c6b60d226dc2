// The writing runs of the imports over large files, each a whole run of
// the demo's qxeval (headless) on a copy of the demo installation; the
// figure is the time the run itself measured around the step (the import
// before the posting, the program's start and the opening of the tables
// are not in it):
//   BM_ImportBuchen10000: the booking import's posting of 10,000 bookable
//                         rows (general-ledger bookings into 2024/05, each
//                         its journal line and its entry in the log of
//                         posted rows), through the main form's Buchen;
//                         it fails unless all of them are posted;
//   BM_LohnBuchen5000:    the payroll import of a file of 5,000 lines
//                         (kind S_P, the default credit account, the
//                         cost-centre map): read, normalised, checked and
//                         posted; it fails unless 5,000 lines are booked;
//   BM_Stamm10000:        the master-data import's direct way with 10,000
//                         debtor lines (account, address, bank details),
//                         half of them accounts that exist; it fails unless
//                         the chart then holds the 5,000 new ones.
// The postings commit their tables through to the disk, as in the program.
// Every iteration starts from the company as it was made (copied back, not
// timed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"

namespace {

std::string nr(int n, int breite) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*d", breite, n);
  return b;
}

struct Installation {
  qx::benchutil::DemoKopie demo{"qximportbuchenbench", true};
  bool ok = false;

  Installation() {
    if (!demo.ok()) return;
    {
      std::ofstream f(demo.firma() / "GROSS.CSV", std::ios::binary);
      f << "DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT\r\n";
      for (int i = 0; i < 10000; ++i)
        f << nr(1 + i % 28, 2) << ".05.2024;G-" << nr(i, 6) << ";" << (i % 2 ? "1360;1200;" : "1000;1360;")
          << 1 + i % 90 << ",50;Zeile " << i << "\r\n";
    }
    {
      std::ofstream f(demo.firma() / "LOHN5000.TXT", std::ios::binary);
      for (int i = 0; i < 5000; ++i)
        f << "0004120;;" << (i % 3 ? "0001" : "") << ";L-" << nr(i, 5) << ";310524;;" << 100 + i % 900 << ".25;"
          << (i % 7 ? "" : "-") << ";Lohn " << i << "\r\n";
    }
    {
      std::ofstream f(demo.firma() / "GROSS_STAMM.CSV", std::ios::binary);
      f << "KONTONR;ART;NAME1;STR;PLZ;ORT;BANKNAME;IBAN;BIC\r\n";
      for (int i = 0; i < 10000; ++i)
        f << nr(20000 + i % 5000 + (i < 5000 ? 0 : 0), 5) << ";D;Kunde " << i << ";Weg " << i << ";76131;Karlsruhe;"
          << (i % 2 ? "Sparkasse;DE12660501011022334455;KARSDE66XXX" : ";;") << "\r\n";
    }
    demo.firmaSichern();
    // the first 5,000 accounts made, so the measured run updates those and makes 5,000 more
    ok = demo.lauf({"BuchExc_Stamm('R:\\QX5\\FIRMA1\\GROSS_STAMM.CSV', 'R:\\QX5\\TEMP\\GS', '')"});
    if (ok) {
      std::ofstream f(demo.firma() / "GROSS_STAMM.CSV", std::ios::binary);
      f << "KONTONR;ART;NAME1;STR;PLZ;ORT;BANKNAME;IBAN;BIC\r\n";
      for (int i = 0; i < 10000; ++i)
        f << nr(20000 + i, 5) << ";D;Kunde neu " << i << ";Weg " << i << ";76131;Karlsruhe;"
          << (i % 2 ? "Volksbank;DE44661900000012345678;GENODE61KA1" : ";;") << "\r\n";
    }
    demo.firmaSichern();
  }
  void zurueck() { demo.firmaZurueck(); }
};

Installation& installation() {
  static Installation in;
  return in;
}

// The seconds the run wrote into TEMP\ZEIT.TXT.
double zeit(Installation& in) {
  std::ifstream f(in.demo.wurzel() / "QX5/TEMP/ZEIT.TXT");
  double s = -1;
  f >> s;
  return s;
}

void messen(benchmark::State& state, const std::vector<std::string>& texte, const char* fehler) {
  Installation& in = installation();
  if (!in.ok) return state.SkipWithError("no installation");
  for (auto _ : state) {
    in.zurueck();
    if (!in.demo.lauf(texte) || zeit(in) < 0) {
      state.SkipWithError(fehler);
      break;
    }
    state.SetIterationTime(zeit(in));
  }
}

const char* kZeit = "QxStrfile(STR(SECONDS() - nT, 10, 3), 'R:\\QX5\\TEMP\\ZEIT.TXT', .F.)";

void BM_ImportBuchen10000(benchmark::State& state) {
  messen(state,
         {"nT := 0, cp_sbnr := '001', cp_datum := '31.05.2024', c_hwahl := 'W/5', nB := (OPENPERIODE(2024, 5), BUCH->(LASTREC())), "
          "CLOSEPERIODE()",
          "QxStrfile('[PARAMETER]' + CHR(13) + CHR(10) + 'DIR = \"R:\\QX5\\FIRMA1\\GROSS.CSV\"' + CHR(13) + CHR(10), "
          "cQXLaufwerk + cQXVerzeichniss + 'QXVERARBEITUNG.DBI', .F.)",
          "GuiTestScript({{'CLICK', 'IMPORT'}, {'CLICK', 'IMPORTIEREN'}, {'EVAL', 'nT := SECONDS()'}, {'CLICK', 'BUCHEN'}, "
          "'2024/05', {'CLICK', 'Verbuchen'}, 13, {'EVAL', \"" + std::string(kZeit) + "\"}, {'CLICK', 'Beenden'}}), "
          "QxVerarbeitungExcel()",
          "IF((OPENPERIODE(2024, 5), BUCH->(LASTREC())) - nB == 10000, 0, QUIT)"},
         "the posting failed or left rows unposted");
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ImportBuchen10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

void BM_LohnBuchen5000(benchmark::State& state) {
  messen(state,
         {"cp_sbnr := '001', cp_datum := '31.05.2024', nB := (OPENPERIODE(2024, 5), BUCH->(LASTREC())), CLOSEPERIODE()",
          "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ24.DBF', 'P', .F.), P->DATEI := 'LOHN5000.TXT', "
          "P->(DBCLOSEAREA())",
          "nT := SECONDS(), GuiTestScript({13, 13, '2024/05', 13, '20240531', 13, {'CLICK', 'Import'}, 13}), "
          "QxVerarbeitungLohn(), " + std::string(kZeit),
          "IF((OPENPERIODE(2024, 5), BUCH->(LASTREC())) - nB == 5000, 0, QUIT)"},
         "the payroll run failed or left lines unbooked");
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_LohnBuchen5000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

void BM_Stamm10000(benchmark::State& state) {
  messen(state,
         {"nK := KTO->(LASTREC())",
          "nT := SECONDS(), BuchExc_Stamm('R:\\QX5\\FIRMA1\\GROSS_STAMM.CSV', 'R:\\QX5\\TEMP\\GS', ''), " + std::string(kZeit),
          "IF(KTO->(LASTREC()) - nK == 5000, 0, QUIT)"},
         "the transfer failed or left accounts out");
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Stamm10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
