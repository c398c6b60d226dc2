// The SEPA orders in process, over a company of 10,000 creditors with bank
// data and 100,000 open creditor items (ten per creditor: due and not yet
// due invoices, a credit note, some with a discount):
//   BM_Sammeln:        the item selection's gathering of a creditor-payment
//                      order: every open item checked and copied into the
//                      work table QXSEPA_OP with its hold and bank state;
//   BM_Vorschlag:      then the proposal run over that work table by due
//                      date (one run: it writes the order's lines and the
//                      holds, so a second run would find them taken);
//   BM_PosLauf9999:    the position run, head update and remittance texts
//                      of an order of 9,999 lines for 9,999 creditors (the
//                      most POSNR allows).
// Headless: the selection window's form is not run (the gathering's own
// part is what is timed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {
int zahlungDef(bool mitFormular);
int vorschlagNR();
}  // namespace qx::fibu::sepa

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
namespace sepa = qx::fibu::sepa;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::oeffneTabelle;

constexpr int kKreditoren = 10000, kJeKonto = 10, kPositionen = 9999;

std::string konto(int i) { return std::to_string(700000 + i); }

void privat(const char* n, Value v) {
  if (qx::lang::variableExists(n)) qx::lang::setVariable(n, v);
  else qx::lang::declarePrivate(n, v);
}

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    qx::setPublic("cp_datum", Value("15.03.2024"));
    qx::setPublic("cQXTemp", Value(dir_));
    qx::benchutil::legeTabellenAn(dir_, {"QXKTO", "QXADR", "QXBANK", "QXRECH", "QXSAMM", "QXINFO", "QXSEPA_K", "QXSEPA_P", "QXSEPA_S"});
    fuelleTabelle(dir_, "QXKTO", kKreditoren, [](table::WorkArea& a, int i) {
      a.put("ART", Value("K"));
      a.put("KONTONR", Value(konto(i)));
    });
    fuelleTabelle(dir_, "QXADR", kKreditoren, [](table::WorkArea& a, int i) {
      a.put("ART", Value("K"));
      a.put("KONTONR", Value(konto(i)));
      a.put("NAME1", Value("Lieferant " + std::to_string(i)));
    });
    fuelleTabelle(dir_, "QXBANK", kKreditoren, [](table::WorkArea& a, int i) {
      a.put("ART", Value("K"));
      a.put("KONTONR", Value(konto(i)));
      a.put("IBAN", Value("DE89370400440532013000"));
      a.put("BIC", Value("COBADEFFXXX"));
      a.put("INHABER", Value("Lieferant " + std::to_string(i)));
    });
    fuelleTabelle(dir_, "QXRECH", kKreditoren * kJeKonto, [](table::WorkArea& a, int i) {
      const int k = i / kJeKonto, n = i % kJeKonto;
      a.put("ART", Value("K"));
      a.put("FART", Value(n == 7 ? "G" : "R"));
      a.put("KONTONR", Value(konto(k)));
      a.put("SUCHKODE", Value("S" + konto(k)));
      a.put("NUMMER", Value("ER" + std::to_string(i)));
      a.put("DATUM", Value("20240301"));
      a.put("FRIST", Value(n < 6 ? "20240320" : "20240415"));
      a.put("BETRAG", Value(n == 7 ? 20.0 : 100.0 + n));
      a.put("ZKODE", Value("Z10"));
      a.put("ST_SCHL", Value("9"));
      if (n % 3 == 0) {
        a.put("SK_BETRAG", Value(2.0));
        a.put("SK_DAT", Value("20240318"));
      }
    });
    // the order of the position run: one line per creditor, each on its
    // creditor's first item (held by it, so the gathering passes it over)
    fuelleTabelle(dir_, "QXSEPA_S", kPositionen, [](table::WorkArea& a, int i) {
      a.put("NUMMER", Value("24010002   "));
      a.put("ART", Value("K"));
      a.put("KONTONR", Value(konto(i)));
      a.put("FART", Value("R"));
      a.put("BEL_NR", Value("ER" + std::to_string(i * kJeKonto)));
      a.put("BETRAG", Value(100.0));
    });
    fuelleTabelle(dir_, "QXSEPA_K", 2, [](table::WorkArea& a, int i) {
      a.put("ART", Value("KZ"));
      a.put("NUMMER", Value(i == 0 ? "24010001" : "24010002"));
      a.put("ZART", Value(3));
      a.put("ABDATUM", Value("20240318"));
      a.put("KONTONR", Value("1200"));
      a.put("UMLKONTO", Value("1360"));
    });
    for (const char* t : {"QXSAMM", "QXINFO", "QXSEPA_P"}) fuelleTabelle(dir_, t, 0, [](table::WorkArea&, int) {});
    oeffneTabelle(dir_, "QXKTO", "KTO");
    oeffneTabelle(dir_, "QXADR", "ADR");
    oeffneTabelle(dir_, "QXBANK", "BANK");
    oeffneTabelle(dir_, "QXRECH", "RECH");
    oeffneTabelle(dir_, "QXSAMM", "SAMM");
    oeffneTabelle(dir_, "QXINFO", "INFO");
    oeffneTabelle(dir_, "QXSEPA_K", "SEPAKOPF");
    oeffneTabelle(dir_, "QXSEPA_P", "SEPAPOS");
    oeffneTabelle(dir_, "QXSEPA_S", "SEPASPLIT");
    qx::benchutil::firmenDaten(dir_, true);
    qx::benchutil::oeffneFirmenDaten(dir_);
    for (const auto& [n, v] : std::initializer_list<std::pair<const char*, Value>>{
             {"cBuchArt", Value("KZ")}, {"cOPArt", Value("K")}, {"cRechFArt", Value("R")},
             {"tfErstellt", Value(false)}, {"tfFirmaAlsKontoInh", Value(false)}, {"nVerband", Value(0)},
             {"nURV", Value(0)}, {"aSepaDBI", Value::newArray()}, {"cp_sbname", Value("Bench")}})
      privat(n, v);
    ok_ = true;
  }
  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }
  // The head of the order nr current, as the order window has it.
  void auftrag(const char* nr) {
    privat("cAuftragsnummer", Value(std::string(nr)));
    table::WorkArea* k = table::areaByAlias("SEPAKOPF");
    k->setOrder(2);
    k->seek(Value(std::string(nr)));
  }

 private:
  qx::benchutil::TempDir tmp_{"sepaauftrag_bench"};
  std::string dir_;
  bool ok_ = false;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Sammeln(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.auftrag("24010001");
  std::uint32_t n = 0;
  for (auto _ : state) {
    sepa::zahlungDef(false);
    table::WorkArea* o = table::useArea(true, "DBFNTX", f.dir() + "QXSEPA_OP.DBF", "ZAEHLEN", true);
    n = o->lastRec();
    table::closeArea();
  }
  state.counters["offeriert"] = static_cast<double>(n);
}
BENCHMARK(BM_Sammeln)->Unit(benchmark::kMillisecond);

void BM_Vorschlag(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.auftrag("24010001");
  std::uint32_t zeilen = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sepa::zahlungDef(false);
    table::WorkArea* o = table::useArea(true, "DBFNTX", f.dir() + "QXSEPA_OP.DBF", "SEPAOP", false);
    o->orderListAdd(f.dir() + "QXSEPA_OP.NTX");
    o->setOrder(1);
    for (const auto& [n, v] : std::initializer_list<std::pair<const char*, Value>>{
             {"cEMFrist", Value("20240331")}, {"cEMDatArt", Value("F")}, {"cEMSkonto", Value("I")},
             {"cEMSKFilter", Value(" ")}, {"cEMBisSkonto", Value("")}, {"cEMGutschriften", Value("J")},
             {"tfEMGutschriftImmer", Value(false)}, {"cEMKTOVon", Value("")}, {"cEMKTOBis", Value("")},
             {"tfEMMaxBetrag", Value(false)}, {"nEMMaxBetrag", Value(0)}, {"nGesBetrag", Value(0)}})
      privat(n, v);
    state.ResumeTiming();
    sepa::vorschlagNR();
    state.PauseTiming();
    table::selectArea(o->number());
    table::closeArea();
    zeilen = table::areaByAlias("SEPASPLIT")->lastRec() - kPositionen;
    state.ResumeTiming();
  }
  state.counters["zeilen"] = static_cast<double>(zeilen);
}
BENCHMARK(BM_Vorschlag)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PosLauf9999(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.auftrag("24010002");
  int fehler = 0;
  std::size_t laenge = 0;
  for (auto _ : state) {
    fehler = sepa::posLauf();
    sepa::kopfUpdate();
    table::WorkArea* pos = table::areaByAlias("SEPAPOS");
    pos->setOrder(1);
    pos->seek(Value(std::string("24010002   ")));
    laenge = 0;
    for (; !pos->eof() && fibu::feld(*pos, "NUMMER") == "24010002   "; pos->skip(1)) {
      const std::uint32_t r = pos->recno();
      laenge += sepa::verwendungszweck(1).size();
      pos->goTo(r);
    }
  }
  state.counters["fehler"] = fehler;
  state.counters["vzweck_bytes"] = static_cast<double>(laenge);
  state.SetItemsProcessed(state.iterations() * kPositionen);
}
BENCHMARK(BM_PosLauf9999)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
