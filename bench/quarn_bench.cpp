// The transfer to Quarn on a copy of the demo company, each a whole run of
// the demo's qxeval (its start included, about a tenth of a second):
//   BM_QuarnBuchungen: the booking export of March 2024, whose journal is
//                      filled up to 100,000 lines (single lines with and
//                      without tax and two-line document bookings on the
//                      demo's accounts), into the export table with its
//                      companion and LOGBUCH;
//   BM_QuarnAdressen:  the address export over the chart filled up by
//                      10,000 debtors with addresses;
//   BM_DatenExportSalden: the data export's company step in the balances
//                      mode (cost centres and main cost centres on) over
//                      May 2024, whose journal is filled with 1,000,000
//                      lines as the booking export's;
//   BM_KonzernWerte:   the group consolidation's values run of 2024 over
//                      the same journal, the group companies and areas set
//                      on the demo's accounts, its ten seconds' pause on
//                      the test clock (so it passes at once);
//   BM_IdeaZweiSatz:   the audit export for IDEA (W/4, started in its mask)
//                      of May 2024 in the two-record form with tax records,
//                      into files of 64,000 records; the run fails unless
//                      the files hold at least two records a line.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

constexpr int kZeilen = 99980;
constexpr int kKonten = 10000;

const std::string kLauf =
    "cp_datum := '15.04.2024', aExcINI := INIRead('QxQuarn.INI'), aQuarnDBI := {}, cMandant := 'M1', "
    "cProtokollDatei := QxGetDir('QuarnTransfer.log'), aFelder := {}, "
    "QxDirMake(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\'), QxQuarn_CreateDBF('BUCHUNGEN'), QxQuarn_CreateDBF('KONTEN')";

class Fixture {
 public:
  Fixture() : demo_("qxquarnbench", true) {
    if (!demo_.ok()) return;
    const char* konten[][4] = {{"DR", "10000", "8400", "3"}, {"KR", "4930", "70000", "8"}, {"DZ", "1200", "10001", ""},
                               {"DR", "10002", "8400", "3"}, {"DR", "10002", "8300", "2"}};
    qx::benchutil::fuelleTabelle("R:\\QX5\\FIRMA1\\202403\\", "QXBUCH", kZeilen, [&](table::WorkArea& a, int i) {
      const auto& k = konten[i % 5];
      // lines 4 and 5 of every five share their document number
      const std::string nr = std::to_string(i % 5 == 4 ? i : i + 1);
      const double betrag = 10.0 + i % 997;
      const double steuer = k[3][0] == '3' ? betrag * 19 / 119 : k[3][0] == '8' || k[3][0] == '2' ? betrag * 7 / 107 : 0;
      a.put("ART", Value(k[0]));
      a.put("SOLL", Value(k[1]));
      a.put("HABEN", Value(k[2]));
      a.put("ST_SCHL", Value(k[3]));
      a.put("BETRAG", Value(betrag));
      a.put("ST_BETRAG", Value(static_cast<double>(static_cast<long long>(steuer * 100 + 0.5)) / 100));
      a.put("BEL_NR", Value("Q-" + nr));
      a.put("BEL_DAT", Value("20240315"));
      a.put("BUCH_TEXT", Value("Zeile " + std::to_string(i + 1)));
      a.put("PERIODE", Value("202403"));
      a.put("EIN_DAT", Value("20240401"));
      a.put("EIN_UHR", Value("120000"));
    });
    qx::benchutil::fuelleTabelle("R:\\QX5\\FIRMA1\\", "QXKTO", kKonten, [&](table::WorkArea& a, int i) {
      a.put("ART", Value("D"));
      a.put("KONTONR", Value(std::to_string(200000 + i)));
      a.put("KONTOBEZ", Value("Kunde " + std::to_string(i)));
    });
    qx::benchutil::fuelleTabelle("R:\\QX5\\FIRMA1\\", "QXADR", kKonten, [&](table::WorkArea& a, int i) {
      a.put("ART", Value("D"));
      a.put("KONTONR", Value(std::to_string(200000 + i)));
      a.put("NAME1", Value("Kunde " + std::to_string(i)));
      a.put("STR", Value("Hauptstrasse " + std::to_string(i % 200 + 1)));
      a.put("PLZ", Value("20457"));
      a.put("ORT", Value("Hamburg"));
      a.put("LKZ", Value(i % 10 ? "D" : "A"));
      a.put("ZULETZT", Value("20240102"));
    });
    table::closeAll();
  }
  bool ok() const { return demo_.ok(); }
  bool lauf(const std::vector<std::string>& t) const { return demo_.lauf(t); }

 private:
  qx::benchutil::DemoKopie demo_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_QuarnBuchungen(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({kLauf, "IF(QxQuarn_BuchungenErmitteln(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\QXNEU_QBUCHUNG.DBF', "
                        "'202403', '202403') == 0, 0, 1/0)"}))
      state.SkipWithError("the run failed");
  state.SetItemsProcessed(state.iterations() * (kZeilen + 20));
}
BENCHMARK(BM_QuarnBuchungen)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_QuarnAdressen(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({kLauf, "IF(QxQuarn_KontenErmitteln(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\QXNEU_QADRESS.DBF', "
                        "'') == 0, 0, 1/0)"}))
      state.SkipWithError("the run failed");
  state.SetItemsProcessed(state.iterations() * kKonten);
}
BENCHMARK(BM_QuarnAdressen)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kMillion = 1000000;

// A demo copy of its own: May's journal filled with a million lines, the
// group companies and areas set on the accounts those lines book.
class GrosseFixture {
 public:
  GrosseFixture() : demo_("qxdatenexportbench", true) {
    if (!demo_.ok()) return;
    const char* konten[][5] = {{"DR", "10000", "8400", "3", "100"}, {"KR", "4930", "70000", "8", "200"},
                               {"DZ", "1200", "10001", "", ""}, {"DR", "10002", "8400", "3", "300"},
                               {"DR", "10002", "8300", "2", "100"}};
    qx::benchutil::fuelleTabelle("R:\\QX5\\FIRMA1\\202405\\", "QXBUCH", kMillion, [&](table::WorkArea& a, int i) {
      const auto& k = konten[i % 5];
      const double betrag = 10.0 + i % 997;
      const double steuer = k[3][0] == '3' ? betrag * 19 / 119 : k[3][0] == '8' || k[3][0] == '2' ? betrag * 7 / 107 : 0;
      a.put("ART", Value(k[0]));
      a.put("SOLL", Value(k[1]));
      a.put("HABEN", Value(k[2]));
      a.put("ST_SCHL", Value(k[3]));
      a.put("ST_SH", Value(k[3][0] ? (k[0][0] == 'D' ? "H" : "S") : ""));
      a.put("KST", Value(k[4]));
      a.put("BETRAG", Value(betrag));
      a.put("ST_BETRAG", Value(static_cast<double>(static_cast<long long>(steuer * 100 + 0.5)) / 100));
      a.put("BEL_NR", Value("G-" + std::to_string(i + 1)));
      a.put("BEL_DAT", Value("20240515"));
      a.put("BUCH_TEXT", Value("Zeile " + std::to_string(i + 1)));
      a.put("PERIODE", Value("202405"));
    });
    table::closeAll();
    ok_ = demo_.lauf({"AEVAL({{'10000', 'N1', ''}, {'10002', 'N1', ''}, {'70000', 'N2', ''}, {'8400', '', 'B1'}, "
                      "{'4930', '', 'B2'}, {'1200', '', 'B3'}}, {|a| KTO->(DBSEEK(PADR(a[1], 7))), KTO->(RLOCK()), "
                      "KTO->KONSONR := a[2], KTO->KONSOBER := a[3], KTO->(DBUNLOCK())})"});
  }
  bool ok() const { return ok_; }
  bool lauf(const std::vector<std::string>& t) const { return demo_.lauf(t); }
  const qx::benchutil::DemoKopie& demo() const { return demo_; }

 private:
  qx::benchutil::DemoKopie demo_;
  bool ok_ = false;
};

GrosseFixture& grosse() {
  static GrosseFixture f;
  return f;
}

void BM_DatenExportSalden(benchmark::State& state) {
  GrosseFixture& f = grosse();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({"cVPeriode := '202405', cBPeriode := '202405', cEinzelBuchung := 'N', cKstJN := 'J', "
                 "cHauptKstJN := 'J', cKontoArt := 'SDK', nAnzDatenSaetze := 64000, "
                 "cExPortLaufwerk := cQXLaufwerk + '\\QX5\\EXPORT\\', cExPortDatei := 'BENCH', nDateiNr := 1, "
                 "aExcINI := INIRead('QXEXCEL_EXPORT.INI'), QxDirMake(cExPortLaufwerk)",
                 "IF(EXPORT_Ermitteln(0, 'Demo GmbH', '') == 0 .AND. EXCEL->(LASTREC()) > 5, closedbf('EXCEL'), 1/0)"}))
      state.SkipWithError("the run failed");
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_DatenExportSalden)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_KonzernWerte(benchmark::State& state) {
  GrosseFixture& f = grosse();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({"GuiTestClock(36000, '31.05.2024'), cp_datum := '31.05.2024', aDBI := {}, cJahr := '2024', "
                 "GuiTestScript({13, 13}), Konzern_WerteErmitteln()",
                 "IF(INIFindNum(INIRead('QxZusatzpaketeKonzern.DBI'), 'LAUF', 'RECORDS') >= 600000, 0, 1/0)"}))
      state.SkipWithError("the run failed");
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_KonzernWerte)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IdeaZweiSatz(benchmark::State& state) {
  GrosseFixture& f = grosse();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  namespace fs = std::filesystem;
  const fs::path ausgabe = f.demo().wurzel() / "QX5/IDEA";
  std::ofstream(f.demo().firma() / "QxVerarbeitungIDEA.DBI", std::ios::binary)
      << "[WERTE]\r\nPERIODE-VON=\"2024/05\"\r\nPERIODE-BIS=\"2024/05\"\r\nLAUFWERK=\"R:\\QX5\\IDEA\"\r\n"
         "DATEI=\"audit.dbf\"\r\nBUCHUNGEN=\"J\"\r\nMWSTBUCH=\"J\"\r\nANZAHL-DATEN=64000\r\n";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(ausgabe);
    state.ResumeTiming();
    if (!f.lauf({"cp_datum := '31.05.2024', GuiTestScript({{'CLICK', 'Start'}}), QxVerarbeitungIDEA(), 0"}))
      state.SkipWithError("the run failed");
  }
  long long saetze = 0;
  int dateien = 0;
  if (fs::exists(ausgabe))
    for (const auto& e : fs::directory_iterator(ausgabe)) {
      if (e.path().extension() != ".DBF") continue;
      table::WorkArea* a = table::useArea(true, "DBFNTX", e.path().string(), "ZAEHLEN", true);
      if (a) saetze += a->lastRec(), ++dateien;
      table::closeArea();
    }
  state.counters["files"] = dateien;
  state.counters["records"] = static_cast<double>(saetze);
  if (saetze < 2LL * kMillion) state.SkipWithError("fewer than two records a line");
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_IdeaZweiSatz)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
