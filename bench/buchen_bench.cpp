// The journal writer buchAdd into a full period: 89,990 journal lines with
// their totals rows and cross-reference lines already there (a journal holds
// at most 99,999 lines, the width of SNR), then 10,000 postings, each with
// its journal line, two totals rows and the tax row under their locks, three
// cross-reference lines and the change journal (branch number set).
//   BM_BuchAdd/0: the closing commit as a flush (the writes reach the file
//                 system and the other instances; "items_per_second");
//   BM_BuchAdd/1: the commit with fdatasync of every touched table (1,000
//                 postings into a second period of the same size);
//   BM_BuchSave:  the booking mask's save (Buch_Save: its checks, the
//                 open-item kind, the journal line with fdatasync, the
//                 clearing of the booking context) of a plain booking, in
//                 process without the form around it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "basics/function/records/satz.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/tabdef.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::oeffneTabelle;

constexpr int kKonten = 200, kVorher = 89990;

std::string konto(int i) { return std::to_string(4000 + i % kKonten); }

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    for (const char* t : {"QXKTO", "QXINFO"}) {
      table::Structure s = fibu::tabelle(t)->felder;
      table::createTable(dir_ + fibu::tabelle(t)->datei, s);
    }
    fuelleTabelle(dir_, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(konto(i)));
    });
    fuelleTabelle(dir_, "QXINFO", 3, [this](table::WorkArea& a, int i) {
      if (i == 0) {
        a.put("ART", Value("ST"));
        a.put("KEY1", Value("9"));
        a.put("TEXT1", Value("19.00"));
        a.put("TEXT3", Value("B"));
        a.put("TEXT5", Value("1576   "));
      } else {
        const std::string p = i == 1 ? "202403" : "202404";
        a.put("ART", Value("P0"));
        a.put("KEY1", Value(p));
        a.put("TEXT", Value(" "));
        a.put("TEXT1", Value(dir_ + p + "\\"));
      }
    });
    qx::benchutil::firmenDaten(dir_, true);
    for (const char* p : {"202403", "202404"}) periode(p);
    table::closeAll();
    qx::benchutil::ordnerSichern(tmp_.native(), sicherung_.native() + "/firma");
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok() && sicherung_.ok(); }

  // A period folder with 89,990 journal lines, their totals and cross-reference lines.
  void periode(const std::string& p) {
    const std::string d = dir_ + p + "\\";
    qx::QxIsDirCreate(d);
    qx::benchutil::periodeFuellen(d, p, kVorher, kKonten, konto);
  }


  // Opens the company's tables and the period shared, as a booking function
  // has them, in the state the set-up left (each repetition posts into the
  // same full period).
  void oeffne(const std::string& p) {
    table::closeAll();
    qx::benchutil::ordnerZurueck(tmp_.native(), sicherung_.native() + "/firma");
    for (const char* t : {"QXKTO", "QXINFO"}) oeffneTabelle(dir_, t);
    qx::benchutil::oeffneFirmenDaten(dir_);
    for (const char* t : {"QXBUCH", "QXKTOSUM", "QXKTO_X"}) oeffneTabelle(dir_ + p + "\\", t);
    const std::pair<const char*, Value> vars[] = {
        {"cPeriode", Value(p)},     {"cBuchArt", Value("SA ")}, {"cBelNr", Value("B-1")}, {"cBelDat", Value(p + "15")},
        {"cStSH", Value("S")},      {"cRechNr", Value("")},     {"cKST", Value("")},      {"cSplitNr", Value("")},
        {"cKTO_disp", Value("4000   ")}, {"nKTO_Summe", Value(0.0)}};
    for (const auto& [n, v] : vars) qx::setPublic(n, v);
  }

  qx::benchutil::TempDir tmp_{"qxbuchenbench"}, sicherung_{"qxbuchenbench_kopie"};
  std::string dir_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_BuchAdd(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  const bool sync = state.range(0) == 1;
  f.oeffne(sync ? "202404" : "202403");
  fibu::setJournalCommit(sync ? fibu::JournalCommit::Sync : fibu::JournalCommit::Flush);
  int i = 0, refused = 0;
  for (auto _ : state) {
    if (!fibu::buchAdd("SA", konto(i), konto(i + 7), 119.0, "9", 19.0, "Buchung", "", 0)) ++refused;
    ++i;
  }
  fibu::setJournalCommit(fibu::JournalCommit::Sync);
  if (refused) state.SkipWithError(("refused: " + fibu::buchAddFehler()).c_str());
  state.SetItemsProcessed(state.iterations());
  table::closeAll();
}
BENCHMARK(BM_BuchAdd)->Arg(0)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuchAdd)->Arg(1)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_BuchSave(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.oeffne("202404");
  for (const char* a : {"S_KTO", "H_KTO"}) oeffneTabelle(f.dir_, "QXKTO", a);
  const std::pair<const char*, Value> vars[] = {
      {"cSperre", Value("")},        {"cFKode", Value("   ")},        {"nFBetrag", Value(0.0)},
      {"cSteuer", Value("   ")},     {"nStBetrag", Value(0.0)},      {"cStArt", Value(" ")},
      {"cBuchText", Value(std::string(30, ' '))}, {"c2BuchText", Value(std::string(30, ' '))},
      {"cKST2", Value("")},          {"cKTraeger", Value("")},       {"cFremdBelNr", Value("")},
      {"cUStID", Value("")},         {"cOPBelNr", Value("")},        {"cAusbuchungOP", Value(" ")},
      {"cRechArt", Value(" ")},      {"cRechFArt", Value(" ")},      {"cKontoNr", Value("")},
      {"cGKontonr", Value("")},      {"nOPAusb", Value(0.0)},        {"nOPDiff", Value(0.0)},
      {"nFWOpAusb", Value(0.0)},     {"cOpAusb", Value("")},         {"cBuchDatumCheck", Value("")},
      {"nBank_F6_Buch", Value(0)},   {"n_lkey", Value(13)},          {"nSic2Betrag", Value(0.0)},
      {"cLetztesEingabeFeld", Value("")}, {"cVSoll", Value("")}, {"cVHaben", Value("")}, {"cVBelNr", Value("")},
      {"nVBetrag", Value(0.0)},      {"cVBuchText", Value("")},      {"c2VBuchText", Value("")}};
  for (const auto& [n, v] : vars) qx::setPublic(n, v);
  int i = 0, refused = 0;
  for (auto _ : state) {
    qx::setPublic("cSoll", Value(konto(i)));
    qx::setPublic("cHaben", Value(konto(i + 3)));
    qx::setPublic("nBetrag", Value(10.0 + i % 7));
    qx::setPublic("cBelNr", Value("S-" + std::to_string(i)));
    qx::QXSEEK("S_KTO", 1, Value(konto(i)));
    qx::QXSEEK("H_KTO", 1, Value(konto(i + 3)));
    const Value r = fibu::Buch_Save("");
    if (!r.isText()) ++refused;
    ++i;
  }
  if (refused) state.SkipWithError("a save was refused");
  state.SetItemsProcessed(state.iterations());
  table::closeAll();
}
BENCHMARK(BM_BuchSave)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
