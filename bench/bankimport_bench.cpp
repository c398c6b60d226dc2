// The statement import's two passes over large data:
//   BM_StaLesen: one MT940 file of 10,000 turnovers (each with its :86:
//     information of five subfields) read into the work table, then, as
//     at a run's end, its records written as the carry-over file and the
//     file moved into SIC\ (the file is put back before each run);
//   BM_Uebernahme: 10,000 work records of one account moved into a
//     period's statement lines that hold 20,000 lines already: every
//     second record is a turnover read before (a duplicate of a line of its
//     day), each has a payer among 200 bank records, a third of them one
//     without bank details yet.  The lines are put back before each run;
//   BM_Saldolauf: the balance run over those 20,000 lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/auszug.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/common/tabdef.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
namespace fs = std::filesystem;

constexpr int kUmsaetze = 10000, kZeilen = 20000, kBanken = 200;

std::string zahl(int n, int breite) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*d", breite, n);
  return b;
}

std::string datei() {
  std::string s = ":20:STARTUMS\r\n:25:37040044/0532013000\r\n:28C:00012/001\r\n:60F:C240301EUR1000,00\r\n";
  for (int i = 0; i < kUmsaetze; ++i) {
    const std::string tag = zahl(1 + i % 28, 2);
    s += ":61:2403" + tag + "03" + tag + (i % 3 ? "C" : "D") + std::to_string(10 + i % 500) + "," + zahl(i % 100, 2) +
         "NTRFNONREF\r\n";
    s += ":86:166?00GUTSCHRIFT?10" + zahl(i, 6) + "?20RE " + zahl(i, 6) + "?3037040044?31" + zahl(i % kBanken, 10) +
         "?32Kunde " + std::to_string(i % kBanken) + "\r\n";
  }
  return s + ":62F:C240328EUR1000,00\r\n-\r\n";
}

void schliessen(const char* alias) {
  if (table::WorkArea* a = table::areaByAlias(alias)) {
    table::selectArea(a->number());
    table::closeArea();
  }
}

struct Umgebung {
  qx::benchutil::TempDir tmp{"bankimport"};
  std::string dir;
  Umgebung() {
    dir = tmp.windows() + "\\";
    fs::create_directories(tmp.native() + "/TMP");
    fs::create_directories(tmp.native() + "/STA");
    qx::setPublic("cQXTemp", Value(dir + "TMP\\"));
    qx::setPublic("cQXLaufwerk", Value(dir.substr(0, 2)));
    qx::setPublic("cPeriode", Value("202403"));
    qx::setPublic("nAnzImport", Value(0));
    qx::setPublic("cHinWeisPeriode", Value(""));
    qx::setPublic("aINIFirma", Value::array({}));
  }
};

void BM_StaLesen(benchmark::State& state) {
  Umgebung u;
  const std::string text = datei();
  for (auto _ : state) {
    state.PauseTiming();
    schliessen("BVZWI");
    fs::remove_all(u.tmp.native() + "/STA/SIC");
    std::ofstream(u.tmp.native() + "/STA/A.STA", std::ios::binary) << text;
    qx::setPublic("cSicDirSta", Value(""));
    fibu::importVerwerfen();
    fibu::BV_CREATEZWI();
    state.ResumeTiming();
    fibu::BV_STAREAD(u.dir + "STA\\");
    if (table::areaByAlias("BVZWI")->lastRec() != kUmsaetze) state.SkipWithError("records missing");
    // the run's end: the records carried over, the file moved
    fibu::importAbschliessen();
  }
  if (!fs::exists(u.tmp.native() + "/STA/SIC/A.STA")) state.SkipWithError("file not moved");
  schliessen("BVZWI");
}
BENCHMARK(BM_StaLesen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The period's lines: 20,000 of account 1200 over 28 days; the first
// 5,000 of them are what every second work record of the transfer repeats.
void periodeAnlegen(const std::string& p) {
  qx::benchutil::legeTabellenAn(p, {"QXBVK", "QXBANK"});
  qx::benchutil::fuelleTabelle(p, "QXBVK", kZeilen, [](table::WorkArea& a, int i) {
    const int tag = 1 + i % 28;
    a.put("PERIODE", Value("202403"));
    a.put("KONTONR", Value("1200"));
    a.put("TAG", Value(zahl(tag, 2)));
    char lfd[8];
    std::snprintf(lfd, sizeof lfd, "%3d", 1 + i / 28);
    a.put("LFDNR", Value(lfd));
    a.put("UMSATZ", Value(static_cast<double>(i + 1)));
    a.put("AUSZUGNR", Value("5"));
    a.put("TEXT", Value("Zahlung " + std::to_string(i)));
  });
}

void BM_Uebernahme(benchmark::State& state) {
  Umgebung u;
  fs::create_directories(u.tmp.native() + "/P");
  const std::string p = u.dir + "P\\";
  periodeAnlegen(p);
  qx::benchutil::fuelleTabelle(p, "QXBANK", kBanken, [](table::WorkArea& a, int i) {
    a.put("KONTONR", Value(std::to_string(10000 + i)));
    a.put("ART", Value("D"));
    a.put("BLZ", Value("37040044"));
    a.put("BANKKONTO", Value(zahl(i, 10)));
  });
  qx::benchutil::ordnerSichern(u.tmp.native() + "/P", u.tmp.native() + "/P.KOPIE");
  for (auto _ : state) {
    state.PauseTiming();
    schliessen("BVK");
    schliessen("BANK");
    schliessen("BVZWI");
    qx::benchutil::ordnerZurueck(u.tmp.native() + "/P", u.tmp.native() + "/P.KOPIE");
    qx::benchutil::oeffneTabelle(p, "QXBVK", nullptr, false);
    qx::benchutil::oeffneTabelle(p, "QXBANK", nullptr, false);
    fibu::BV_CREATEZWI();
    table::WorkArea* z = table::areaByAlias("BVZWI");
    for (int i = 0; i < kUmsaetze; ++i) {
      z->append();
      const bool alt = i % 2 == 0;
      const int n = alt ? i / 2 : kZeilen + i / 2;
      z->put("BANKKTO", Value("0532013000"));
      z->put("BUCH_DAT", Value(zahl(1 + n % 28, 2) + ".03.24"));
      z->put("UMSATZ", Value(static_cast<double>(n + 1)));
      z->put("AUSZUG", Value("5"));
      z->put("VZWECK", Value("Zahlung " + std::to_string(n)));
      z->put("AGEBERBANK", Value("37040044"));
      z->put("AGEBERKTO", Value(zahl(i % (kBanken * 3 / 2), 10)));
    }
    z->unlock();
    qx::setPublic("nAnzImport", Value(0));
    state.ResumeTiming();
    fibu::BV_AKTSATZ("0532013000", "1200   ");
  }
  if (qx::lang::eval("nAnzImport").asInt() != kUmsaetze / 2) state.SkipWithError("duplicates not recognised");
  for (const char* a : {"BVK", "BANK", "BVZWI"}) schliessen(a);
}
BENCHMARK(BM_Uebernahme)->Unit(benchmark::kMillisecond)->Iterations(3);

// The balance run over the 20,000 lines of the account, every balance
// written (the lines come without one).
void BM_Saldolauf(benchmark::State& state) {
  Umgebung u;
  fs::create_directories(u.tmp.native() + "/S");
  const std::string p = u.dir + "S\\";
  periodeAnlegen(p);
  qx::benchutil::legeTabellenAn(p, {"QXBANK"});
  qx::benchutil::ordnerSichern(u.tmp.native() + "/S", u.tmp.native() + "/S.KOPIE");
  qx::setPublic("cPeriode", Value("202403"));
  for (auto _ : state) {
    state.PauseTiming();
    schliessen("BVK");
    qx::benchutil::ordnerZurueck(u.tmp.native() + "/S", u.tmp.native() + "/S.KOPIE");
    qx::benchutil::oeffneTabelle(p, "QXBVK", nullptr, false);
    state.ResumeTiming();
    fibu::BV_SALDONeu("1200");
  }
  table::WorkArea* b = table::areaByAlias("BVK");
  b->goBottom();
  if (std::lround(b->get("SALDO").asDouble()) != static_cast<long>(kZeilen) * (kZeilen + 1) / 2)
    state.SkipWithError("balance wrong");
  schliessen("BVK");
}
BENCHMARK(BM_Saldolauf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
