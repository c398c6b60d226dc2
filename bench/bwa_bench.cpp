// The business evaluation editor's table rebuilds, each a whole run of the
// demo's qxeval (headless) on a copy of the demo installation whose
// evaluation 01 has 5,000 lines and 20 columns:
//   BM_Start:      qxeval starting and ending, the cost in every figure;
//   BM_Oeffnen:    the evaluation opened and closed again (the index check);
//   BM_Einfuegen:  a line inserted before line 2,500 (the lines table built
//                  beside and put in place), open and close included;
//   BM_Erweitern:  the 21st column: the columns and lines tables widened by
//                  ten columns, beside, and put in place; the run ends there.
// On a second copy with the large company's chart (10,000 accounts, BWA
// groups of 100 accounts, period totals QXBWASUM of 12 periods with 240,000
// rows, 20,000 of them with a cost centre):
//   BM_Pruefung:   the completeness check of an evaluation of 100 lines, 50
//                  of them over a BWA group, all phases (print kinds
//                  "456": the cost centres too), the list written as PDF;
//   BM_Vorlage:    a template of 500 lines (50 sections of 8 lines with two
//                  accounts each) imported into an empty evaluation.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/tabdef.h"

namespace {

namespace fs = std::filesystem;
using qx::lang::Value;
namespace table = qx::table;

constexpr int kZeilen = 5000, kSpalten = 20;

struct Installation {
  qx::benchutil::DemoKopie demo{"qxbwabench", true};
  bool ok = false;
  Installation() {
    if (!demo.ok()) return;
    const std::string b = "R:\\QX5\\FIRMA1\\QXZ2801";
    for (const char* s : {"", "S"}) fs::remove(demo.firma() / ("QXZ2801" + std::string(s) + ".DBF"));
    table::createTable(b + ".DBF", qx::fibu::bwa::mitglied("").felder);
    table::WorkArea* l = table::useArea(true, "DBFNTX", b + ".DBF", "L", false);
    char snr[16];
    for (int i = 1; i <= kZeilen; ++i) {
      l->append(false);
      std::snprintf(snr, sizeof snr, "%5d", i);
      l->put("SNR", Value(std::string(snr)));
      l->put("ART", Value(i % 10 == 0 ? "3" : "2"));
      l->put("BEZEICH", Value("Zeile " + std::to_string(i) + ", \"Text\""));
      l->put("F01", Value(i * 1.5));
    }
    l->commit();
    l->orderCreate(b + ".NTX", "str(recno(),5)", {}, false);
    l->orderCreate(b + "1.NTX", "snr", {}, false);
    table::closeArea();
    table::createTable(b + "S.DBF", qx::fibu::bwa::mitglied("S").felder);
    table::WorkArea* s = table::useArea(true, "DBFNTX", b + "S.DBF", "S", false);
    for (int i = 1; i <= kSpalten; ++i) {
      s->append(false);
      std::snprintf(snr, sizeof snr, "%02d", i);
      s->put("SPALTE", Value(std::string(snr)));
      s->put("ART", Value("1"));
    }
    s->commit();
    table::closeArea();
    ok = lauf({"opendbf('QXBWASYS'), BWASYS->(DBGOTO(1)), BWASYS->(RLOCK()), BWASYS->LFDNR := " + std::to_string(kZeilen) +
               ", BWASYS->(DBCOMMIT()), 0"});
    for (const char* n : {"QXZ2801.DBF", "QXZ2801.NTX", "QXZ28011.NTX", "QXZ2801S.DBF", "QXZ28SYS.DBF"})
      fs::copy_file(demo.firma() / n, demo.firma() / (std::string(n) + ".ORG"), fs::copy_options::overwrite_existing);
  }
  // The evaluation as it was made, for a run that changed it.
  void zurueck() {
    for (const char* n : {"QXZ2801.DBF", "QXZ2801.NTX", "QXZ28011.NTX", "QXZ2801S.DBF", "QXZ28SYS.DBF"})
      fs::copy_file(demo.firma() / (std::string(n) + ".ORG"), demo.firma() / n, fs::copy_options::overwrite_existing);
    fs::remove(demo.firma() / "QXZ2801.IND");
  }
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

std::string offen(const std::string& schritt) {
  return "opendbf('QXBWASYS'), BWASYS->(DBGOTO(1)), GuiTestScript({" + schritt + "27}), z28_sys(-1)";
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Oeffnen(benchmark::State& state) {
  qx::benchutil::laufMessen(state, installation(), {offen("")}, "the evaluation did not open");
}
BENCHMARK(BM_Oeffnen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Einfuegen(benchmark::State& state) {
  qx::benchutil::laufNachZurueck(
      state, installation(),
      {offen("{'EVAL', \"BWA->(DBGOTO(2500)), z28_def(1, 'Z_EIN')\"}, "),
       "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ2801', 'X', .T., .T.), "
       "IF(X->(LASTREC()) == " + std::to_string(kZeilen + 1) + " .AND. X->(DBGOTO(2500), SNR) == ' 5001', 0, QUIT)"},
      "the line was not inserted");
}
BENCHMARK(BM_Einfuegen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Erweitern(benchmark::State& state) {
  Installation& in = installation();
  if (!in.ok) return state.SkipWithError("no installation");
  for (auto _ : state) {
    state.PauseTiming();
    in.zurueck();
    state.ResumeTiming();
    in.lauf({offen("{'EVAL', 'BWASP->(DBGOTO(20)), z28_spalte(28)'}, 13, ")});
    state.PauseTiming();
    const bool weiter = in.lauf({"DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ2801', 'X', .T., .T.), "
                                 "IF(X->(LASTREC()) == " + std::to_string(kZeilen) + " .AND. X->(FIELDPOS('F30')) > 0, 0, QUIT)"});
    state.ResumeTiming();
    if (!weiter) state.SkipWithError("the family was not widened");
  }
}
BENCHMARK(BM_Erweitern)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the large company ---------------------------------------------------------

constexpr int kKonten = 10000, kPerioden = 12, kSummen = 20000, kGruppen = 50, kVorlageBereiche = 50;

std::string konto(int i) { return std::to_string(100000 + i); }
std::string gruppe(int g) { return "G" + std::to_string(100 + g); }

struct Gross {
  qx::benchutil::DemoKopie demo{"qxbwagross", true};
  bool ok = false;
  Gross() {
    if (!demo.ok()) return;
    using qx::benchutil::fuelleTabelle;
    const std::string dir = "R:\\QX5\\FIRMA1\\";
    const qx::fibu::TabellenDef* kto = qx::fibu::tabelle("QXKTO");
    table::createTable(dir + kto->datei, kto->felder);
    fuelleTabelle(dir, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(konto(i)));
      a.put("KONTOBEZ", Value("Konto " + konto(i)));
      a.put("KST_JN", Value(i % 4 == 0 ? "J" : "N"));
      if (i < kGruppen * 100) a.put("BWA_GRUPPE", Value(gruppe(i / 100)));
    });
    for (int p = 1; p <= kPerioden; ++p) {
      char per[8];
      std::snprintf(per, sizeof per, "2024%02d", p);
      const std::string d = dir + per + "\\";
      table::createTable(d + "QXBWASUM.DBF", qx::fibu::tabelle("QXBWASUM")->felder);
      table::WorkArea* a = table::useArea(true, "DBFNTX", d + "QXBWASUM.DBF", "S", false);
      for (int i = 0; i < kSummen; ++i) {
        a->append(false);
        a->put("PERIODE", Value(std::string(per)));
        a->put("KONTONR", Value(konto(i % kKonten)));
        if (i >= kKonten) a->put("KST", Value(std::to_string(100 + i % 3 * 100)));
        a->put("SOLL", Value(static_cast<double>(i % 7)));
        a->put("HABEN", Value(static_cast<double>(i % 5)));
      }
      a->commit();
      table::closeArea();
    }
    // Evaluation 01: 100 lines, the first 50 over a group each, the others
    // over two accounts beyond the groups; its three demo columns.
    const std::string b = dir + "QXZ2801";
    table::createTable(b + ".DBF", qx::fibu::bwa::mitglied("").felder);
    table::createTable(b + "Z.DBF", qx::fibu::bwa::mitglied("Z").felder);
    table::WorkArea* l = table::useArea(true, "DBFNTX", b + ".DBF", "L", false);
    table::WorkArea* z = table::useArea(true, "DBFNTX", b + "Z.DBF", "Z", false);
    char snr[16];
    for (int i = 1; i <= 100; ++i) {
      std::snprintf(snr, sizeof snr, "%5d", i);
      l->append(false);
      l->put("SNR", Value(std::string(snr)));
      l->put("ART", Value(i <= kGruppen ? "0" : "2"));
      l->put("BEZEICH", Value("Zeile " + std::to_string(i)));
      const int n = i <= kGruppen ? 1 : 2;
      for (int k = 0; k < n; ++k) {
        z->append(false);
        z->put("SNR", Value(std::string(snr)));
        z->put("ART", Value(i <= kGruppen ? "0" : "2"));
        z->put("KONTONR", Value(i <= kGruppen ? gruppe(i - 1) : konto(kGruppen * 100 + (i - kGruppen) * 2 + k)));
      }
    }
    l->commit();
    z->commit();
    table::closeArea();
    table::selectArea("L");
    table::closeArea();
    for (const char* n : {"QXZ2801.NTX", "QXZ28011.NTX", "QXZ2801Z.NTX"}) fs::remove(demo.firma() / n);
    // An empty evaluation 02 for the template, and template "9" of 500 lines.
    ok = demo.lauf({"opendbf('QXBWASYS'), BWASYS->(DBGOTO(1)), GuiTestScript({'Vorlage', {'CLICK', 'Speichern'}, 27}), "
                    "z28_sys(28), 0",
                    "opendbf('QXBWASYS'), BWASYS->(DBGOTO(1)), GuiTestScript({27}), z28_sys(-1), 0"});
    table::WorkArea* v = table::useArea(true, "DBFNTX", dir + "QXBWA.DBF", "V", false);
    for (int s = 1; s <= kVorlageBereiche; ++s) {
      char ber[8], nr[8];
      std::snprintf(ber, sizeof ber, "%05d", s);
      auto satz = [&](const char* art, const char* bwa, const std::string& text, const std::string& kto) {
        v->append(false);
        v->put("NR", Value("9"));
        v->put("ART", Value(art));
        v->put("BER_NR", Value(std::string(ber)));
        v->put("BWA_NR", Value(std::string(bwa)));
        v->put("TEXT", Value(text));
        v->put("VZ", Value("+"));
        v->put("KONTONR", Value(kto));
      };
      satz("BE", "     ", "Bereich " + std::to_string(s), "");
      for (int n = 1; n <= 8; ++n) {
        std::snprintf(nr, sizeof nr, "%05d", n);
        satz("NR", nr, "Zeile " + std::to_string(n), "");
        satz("KT", nr, "", konto((s * 8 + n) * 2 % kKonten));
        satz("KT", nr, "", konto(((s * 8 + n) * 2 + 1) % kKonten));
      }
    }
    v->commit();
    for (const auto& o : qx::fibu::tabelle("QXBWA")->ordnungen) v->orderCreate(dir + o.datei, o.schluessel, {}, false);
    table::closeArea();
    for (const char* n : {"QXZ2802.DBF", "QXZ2802.NTX", "QXZ28021.NTX", "QXZ2802Z.DBF", "QXZ2802Z.NTX", "QXZ28SYS.DBF"})
      fs::copy_file(demo.firma() / n, demo.firma() / (std::string(n) + ".ORG"), fs::copy_options::overwrite_existing);
  }
  void zurueck() {
    for (const char* n : {"QXZ2802.DBF", "QXZ2802.NTX", "QXZ28021.NTX", "QXZ2802Z.DBF", "QXZ2802Z.NTX", "QXZ28SYS.DBF"})
      fs::copy_file(demo.firma() / (std::string(n) + ".ORG"), demo.firma() / n, fs::copy_options::overwrite_existing);
    fs::remove(demo.firma() / "QXZ2802.IND");
  }
};

Gross& gross() {
  static Gross g;
  return g;
}

// The check with the print kinds of the argument: "456" all phases with the
// cost centres, "45" without them (and a short list).
void BM_Pruefung(benchmark::State& state) {
  Gross& g = gross();
  if (!g.ok) return state.SkipWithError("no installation");
  const std::string arten = state.range(0) == 456 ? "456" : "45";
  for (auto _ : state) {
    fs::remove(g.demo.wurzel() / "QX5/TEMP/BWAUNDEF.PDF");
    if (!g.demo.lauf({"cBWAUndefAusgabe := 'DATEI', opendbf('QXBWASYS'), BWASYS->(DBGOTO(1)), "
                      "GuiTestScript({{'EVAL', \"z28_def(1, 'UNDEF')\"}, '" + arten + "', {'CLICK', 'Drucken'}, 27}), "
                      "z28_sys(-1), IF(FILE(cQXTemp + 'BWAUNDEF.PDF'), 0, QUIT)",
                      // Every account has its row.
                      "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'BWAUNDEFKONTO', 'U', .T., .T.), "
                      "IF(U->(LASTREC()) >= " + std::to_string(kKonten) + ", 0, QUIT)"})) {
      state.SkipWithError("the check wrote no list");
      break;
    }
  }
}
BENCHMARK(BM_Pruefung)->Arg(456)->Arg(45)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Vorlage(benchmark::State& state) {
  Gross& g = gross();
  if (!g.ok) return state.SkipWithError("no installation");
  for (auto _ : state) {
    state.PauseTiming();
    g.zurueck();
    state.ResumeTiming();
    if (!g.demo.lauf({"nZ := 0, opendbf('QXBWASYS'), BWASYS->(DBGOTO(2)), GuiTestScript({{'EVAL', \"z28_def(1, 'Z_STD')\"}, "
                      "'9', {'CLICK', 'Speichern'}, {'EVAL', \"nZ := BWA->(LASTREC())\"}, 27}), z28_sys(-1), "
                      "IF(nZ == 500, 0, QUIT)"})) {
      state.SkipWithError("the template was not imported");
      break;
    }
  }
}
BENCHMARK(BM_Vorlage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
