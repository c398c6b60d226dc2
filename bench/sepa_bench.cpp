// The SEPA file writer:
//   BM_Text2XML_Direkt:   the text mapping of a 70-character name (C++ call);
//   BM_Text2XML_Name:     the same through the call by name QxSepa_Text2XML
//                         (1,000,000 calls per iteration);
//   BM_Ueberweisung9999:  a pain.001 file of 9,999 credit transfers (checks,
//                         blocks, conversion, temporary file and rename);
//   BM_Lastschrift9999:   a pain.008 file of 9,999 debits in a first and a
//                         recurring block.
// Each transaction is built, converted and written before the next one, so
// the memory stays that of one transaction and the write buffer.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_util.h"
#include "platform/lang/registry.h"
#include "qxfibu/zahlung/sepa_xml.h"

namespace {

namespace sepa = qx::fibu::sepaxml;
using qx::lang::Value;

const std::string kName = std::string("M\x81ller & S\x94hne Caf\x82 O'Brien #12; Gro\xe1handel f\x81r B\x81robedarf") +
                          std::string(16, ' ');

void BM_Text2XML_Direkt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sepa::Text2XML(kName));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Text2XML_Direkt);

void BM_Text2XML_Name(benchmark::State& state) {
  const Value arg(kName);
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i) benchmark::DoNotOptimize(qx::lang::callFunction("QxSepa_Text2XML", {arg}));
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Text2XML_Name)->Unit(benchmark::kMillisecond)->Iterations(3);

sepa::Kopf kopf(bool ld) {
  sepa::Kopf k;
  k.lastschrift = ld;
  k.nummer = "      12345";
  k.erstellt = "2024-03-15T10:20:30+01:00";
  k.inhaber = "Demo GmbH";
  k.iban = "DE89370400440532013000";
  k.bic = "COBADEFFXXX";
  k.zart = 2;
  k.abdatum = "20240320";
  k.ci = "DE98ZZZ09999999999";
  return k;
}

sepa::Posten posten(int i) {
  sepa::Posten p;
  p.nummer = "      12345";
  char nr[8];
  std::snprintf(nr, sizeof nr, "%04d", i);
  p.posnr = nr;
  p.betrag = 1 + i % 997 + (i % 100) / 100.0;
  p.iban = "DE02120300000000202051";
  p.bic = "BYLADEM1001";
  p.inhaber = "Lieferant " + std::to_string(i) + " & Partner";
  p.mannr = "MAND-" + std::to_string(i);
  p.udat = "20230101";
  p.vzweck = "Rechnung R-" + std::to_string(i) + " vom 01.03.2024, Kunde 4711, Skonto 2 %";
  return p;
}

void datei(benchmark::State& state, bool ld) {
  qx::benchutil::TempDir dir("sepa_bench");
  const std::string ziel = dir.windows() + "\\BENCH.XML";
  constexpr int n = 9999;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const sepa::Kopf k = kopf(ld);
    std::int64_t cent = 0, cent0 = 0;
    for (int i = 1; i <= n; ++i) {
      const sepa::Posten p = posten(i);
      if (!sepa::PruefePosten(p, ld).empty()) state.SkipWithError("check");
      cent += sepa::Cent(p.betrag);
      if (i <= n / 2) cent0 += sepa::Cent(p.betrag);
    }
    sepa::XmlDatei d(ziel);
    d.oeffnen();
    d.schreibe(sepa::GruppenKopf(k, n, cent));
    if (ld) {
      d.schreibe(sepa::ZahlungsKopfLastschrift(k, 0, n / 2, cent0));
      for (int i = 1; i <= n / 2; ++i) d.schreibe(sepa::Lastschrift(posten(i)));
      d.schreibe(sepa::BlockEnde());
      d.schreibe(sepa::ZahlungsKopfLastschrift(k, 1, n - n / 2, cent - cent0));
      for (int i = n / 2 + 1; i <= n; ++i) d.schreibe(sepa::Lastschrift(posten(i)));
    } else {
      d.schreibe(sepa::ZahlungsKopfZahlung(k, n, cent));
      for (int i = 1; i <= n; ++i) d.schreibe(sepa::Zahlung(posten(i)));
    }
    d.schreibe(sepa::BlockEnde());
    d.schreibe(sepa::DokumentEnde(ld));
    if (!d.abschliessen()) state.SkipWithError(d.fehler().c_str());
    bytes = d.bytes();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_Ueberweisung9999(benchmark::State& state) { datei(state, false); }
void BM_Lastschrift9999(benchmark::State& state) { datei(state, true); }
BENCHMARK(BM_Ueberweisung9999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lastschrift9999)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
