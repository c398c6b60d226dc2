// The DATEV CSV batch export on a copy of the demo company whose March 2024
// journal is filled up to 100,000 complete lines (the demo's 20 and
// 99,980 more on the demo's accounts and tax keys), each a whole run of
// the demo's qxeval (its start included, about a tenth of a second):
//   BM_DatevErmitteln: the booking part's intermediate tables of March;
//                      the split makes the 99,999th record the last of
//                      table 1 and the 100,000th the only one of table 2
//                      (checked after the runs);
//   BM_DatevCsv:       the EXTF_ files of those two tables;
//   BM_DatevLauf:      the whole export W/6 confirmed in its form (both
//                      parts, the settings file, the message);
//   BM_DatevKlassisch: the classic export's determination of March into
//                      QXFDATEN (from the second run on after giving back
//                      the marks of the one before, never written);
//   BM_DatevRech:      the booking data file DE002. of those 100,000
//                      records in 256-byte blocks;
//   BM_DatevLauf12:    the whole export W/6 over the twelve periods
//                      2024/01 to 2024/12 of a demo copy of its own whose
//                      journals are filled with 1,000,000 lines between
//                      them (as March's above): the determination and the
//                      EXTF_ files of eleven tables of at most 99,999
//                      lines (checked: the number of booking lines the
//                      files hold is the number of lines the journals of
//                      the range hold).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"
#include "qxfibu/datev/maerz_testutil.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

constexpr int kZeilen = 99980;

// The run variables of the export for March into the company folder.
const std::string kLauf = qx::fibu::test::kDatevMaerz;

class Fixture {
 public:
  Fixture() : demo_("qxdatevbench", true) {
    if (!demo_.ok()) return;
    const char* konten[][3] = {{"10000", "8400", "3"}, {"4930", "70000", "8"}, {"1200", "10001", ""},
                               {"3123", "70003", "R19"}, {"10003", "8125", "EG"}};
    qx::benchutil::fuelleTabelle("R:\\QX5\\FIRMA1\\202403\\", "QXBUCH", kZeilen, [&](table::WorkArea& a, int i) {
      const auto& k = konten[i % 5];
      const std::string nr = std::to_string(i + 1);
      a.put("ART", Value("DR"));
      a.put("BUCH_ART", Value("B"));
      a.put("SOLL", Value(k[0]));
      a.put("HABEN", Value(k[1]));
      a.put("ST_SCHL", Value(k[2]));
      a.put("BETRAG", Value(10.0 + i % 997));
      a.put("BEL_NR", Value("B-" + nr));
      a.put("BEL_DAT", Value("202403" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1)));
      a.put("BUCH_TEXT", Value("Zeile " + nr));
      a.put("PERIODE", Value("202403"));
      a.put("SACHBE", Value("001"));
      a.put("KST", Value(i % 2 ? "100" : "200"));
    });
    table::closeAll();
  }
  bool ok() const { return demo_.ok(); }
  bool lauf(const std::vector<std::string>& t) const { return demo_.lauf(t); }
  std::filesystem::path datev() const { return demo_.firma() / "DATEV"; }

 private:
  qx::benchutil::DemoKopie demo_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DatevErmitteln(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({kLauf + ", DATEV_BuchungenErmitteln('', '')"})) state.SkipWithError("the run failed");
  // the split at exactly 99,999 records
  table::WorkArea* a = table::useArea(true, "DBFNTX", (f.datev() / "B_BUCH_001.DBF").string(), "B1", true);
  table::WorkArea* b = table::useArea(true, "DBFNTX", (f.datev() / "B_BUCH_002.DBF").string(), "B2", true);
  if (!a || !b || a->lastRec() != 99999 || b->lastRec() != 1) state.SkipWithError("the tables do not split at 99,999");
  table::closeAll();
  state.SetItemsProcessed(state.iterations() * (kZeilen + 20));
}
BENCHMARK(BM_DatevErmitteln)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DatevCsv(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({kLauf + ", Datev_CSV(1), Datev_CSV(2)"})) state.SkipWithError("the run failed");
  if (!std::filesystem::exists(f.datev() / "EXTF_B_BUCH_002.CSV")) state.SkipWithError("no EXTF_ file");
  state.SetItemsProcessed(state.iterations() * (kZeilen + 20));
}
BENCHMARK(BM_DatevCsv)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DatevLauf(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({"cp_datum := '15.04.2024', c_hwahl := 'W/6', INIWrite(INISet(INIRead('QxVerarbeitungDATEV.DBI'), "
                 "'WERTE', 'PERIODE-GEWAEHLT', 'J'), 'QxVerarbeitungDATEV.DBI'), GuiTestScript({{'CLICK', 'Exportieren'}, 13}), "
                 "QxVerarbeitungSchnittstelleDatev()"}))
      state.SkipWithError("the run failed");
  if (!std::filesystem::exists(f.datev() / "EXTF_DEMO_BUCH_002.CSV")) state.SkipWithError("no second EXTF_ file");
  state.SetItemsProcessed(state.iterations() * (kZeilen + 20));
}
BENCHMARK(BM_DatevLauf)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DatevKlassisch(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({"AEVAL({{'QXFKONTO','FKONTO'},{'QXFDATEN','DATEN'},{'QXFTXT','TXT'},{'QXFVORL','VORL'},"
                 "{'QXFUMDEF','UMDEF'}}, {|t| opendbf(t[1], t[2], t[2], .T., '', .F.)}), c_hwahl := 'Z/8', "
                 "cp_datum := '15.04.2024', GuiTestScript({'J', 65657, 'J'}), DatevDaten(), "
                 "IF(DATEN->(LASTREC()) == 100000, 0, 1/0)"}))
      state.SkipWithError("the determination did not write 100,000 records");
  state.SetItemsProcessed(state.iterations() * (kZeilen + 20));
}
BENCHMARK(BM_DatevKlassisch)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DatevRech(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({"AEVAL({{'QXFKONTO','FKONTO'},{'QXFDATEN','DATEN'},{'QXFVORL','VORL'}}, "
                 "{|t| opendbf(t[1], t[2], t[2], .T., '', .F.)}), FKONTO->(DBGOTOP(), RLOCK()), "
                 "FKONTO->DNAME := cQXLaufwerk + cQXVerzeichniss + 'DATEV', QxDirMake(FKONTO->DNAME), nDatAnz := 2, "
                 "cDtrNr := '001', cAnwendNr := '11', cNameKurz := 'MU', cVerwBerNr := '1234567', cMandantNr := '12345', "
                 "cAbrechNr := '240001', cDatumVon := '010324', cDatumBis := '310324', cPrimaPage := '001', "
                 "cPasswort := 'ABCD', IF(DatevRech() == 0 .AND. DATEN->(LASTREC()) == 100000, 0, 1/0)"}))
      state.SkipWithError("the data file was not written");
  state.SetItemsProcessed(state.iterations() * (kZeilen + 20));
}
BENCHMARK(BM_DatevRech)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kMillion = 1000000;

// A demo copy whose twelve periods of 2024 hold a million lines more.
class ZwoelfPerioden {
 public:
  ZwoelfPerioden() : demo_("qxdatevbench12", true) {
    if (!demo_.ok()) return;
    const char* konten[][3] = {{"10000", "8400", "3"}, {"4930", "70000", "8"}, {"1200", "10001", ""},
                               {"3123", "70003", "R19"}, {"10003", "8125", "EG"}};
    for (int p = 0; p < 12; ++p) {
      const std::string periode = qx::benchutil::periode2024(p);
      const int n = kMillion / 12 + (p < kMillion % 12 ? 1 : 0);
      qx::benchutil::fuelleTabelle("R:\\QX5\\FIRMA1\\" + periode + "\\", "QXBUCH", n, [&](table::WorkArea& a, int i) {
        const auto& k = konten[i % 5];
        const std::string nr = std::to_string(i + 1);
        a.put("ART", Value("DR"));
        a.put("BUCH_ART", Value("B"));
        a.put("SOLL", Value(k[0]));
        a.put("HABEN", Value(k[1]));
        a.put("ST_SCHL", Value(k[2]));
        a.put("BETRAG", Value(10.0 + i % 997));
        a.put("BEL_NR", Value("B-" + nr));
        a.put("BEL_DAT", Value(periode + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1)));
        a.put("BUCH_TEXT", Value("Zeile " + nr));
        a.put("PERIODE", Value(periode));
        a.put("SACHBE", Value("001"));
        a.put("KST", Value(i % 2 ? "100" : "200"));
      });
    }
    table::closeAll();
    std::ofstream(demo_.firma() / "QxVerarbeitungDATEV.DBI", std::ios::binary)
        << "[WERTE]\r\nPERIODE-VON = \"2024/01\"\r\nPERIODE-BIS = \"2024/12\"\r\n"
           "LAUFWERK = cQXLaufwerk + cQXVerzeichniss + \"DATEV\\\"\r\nDATEI = \"DEMO\"\r\nOHNEBUCHTEXT = \"N\"\r\n"
           "BERATERNR = 1234567\r\nMANDANTENNR = 12345\r\nJAHRESBEGINN = \"20240101\"\r\nLNGSACHKT = 4\r\n"
           "ALLEKONTEN = \"N\"\r\n[PARAMETER]\r\nLETZTER-EXPORT = \"\"\r\n";
    ok_ = true;
  }
  bool ok() const { return ok_; }
  bool lauf(const std::vector<std::string>& t) const { return demo_.lauf(t); }
  std::filesystem::path datev() const { return demo_.firma() / "DATEV"; }
  // The lines of the journals of 2024/01 to 2024/12 (the demo's and the
  // million) that go to DATEV: those with both accounts, in their period
  // (a split booking's collective line has no counter account).
  long long journalZeilen() const {
    long long n = 0;
    for (int p = 0; p < 12; ++p) {
      const std::string periode = qx::benchutil::periode2024(p);
      table::WorkArea* a =
          table::useArea(true, "DBFNTX", "R:\\QX5\\FIRMA1\\" + periode + "\\QXBUCH.DBF", "ZAEHLEN", true);
      if (!a) continue;
      const int soll = a->fieldPos("SOLL"), haben = a->fieldPos("HABEN"), per = a->fieldPos("PERIODE");
      auto text = [&](int f) {
        std::string t = a->get(f).text();
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
      };
      for (a->goTop(); !a->eof(); a->skip(1))
        if (!text(soll).empty() && !text(haben).empty() && text(per) == periode) ++n;
      table::closeArea();
    }
    return n;
  }

 private:
  qx::benchutil::DemoKopie demo_;
  bool ok_ = false;
};

ZwoelfPerioden& zwoelf() {
  static ZwoelfPerioden f;
  return f;
}

// The booking lines of the EXTF_ files (each file's two head lines not
// counted) and the number of files.
std::pair<long long, int> extfZeilen(const std::filesystem::path& dir) {
  long long zeilen = 0;
  int dateien = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("EXTF_DEMO_BUCH_", 0) != 0) continue;
    ++dateien;
    std::ifstream in(e.path(), std::ios::binary);
    long long z = 0;
    for (std::string l; std::getline(in, l);) ++z;
    zeilen += z - 2;
  }
  return {zeilen, dateien};
}

void BM_DatevLauf12(benchmark::State& state) {
  ZwoelfPerioden& f = zwoelf();
  if (!f.ok()) return state.SkipWithError("no demo copy");
  for (auto _ : state)
    if (!f.lauf({"cp_datum := '15.01.2025', c_hwahl := 'W/6', GuiTestScript({{'CLICK', 'Exportieren'}, 13}), "
                 "QxVerarbeitungSchnittstelleDatev()"}))
      state.SkipWithError("the run failed");
  const long long soll = f.journalZeilen();
  const auto [ist, dateien] = extfZeilen(f.datev());
  state.counters["files"] = dateien;
  state.counters["lines"] = static_cast<double>(ist);
  if (ist != soll) state.SkipWithError(("the EXTF_ files hold " + std::to_string(ist) + " lines, the journals " +
                                        std::to_string(soll)).c_str());
  state.SetItemsProcessed(state.iterations() * soll);
}
BENCHMARK(BM_DatevLauf12)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
