// Two passes over the journal of one period of 99,999 lines (2024/05 of a
// copy of the demo installation, one clerk's lines of one day), each a
// whole run of the demo's qxeval (headless):
//   BM_Start:        qxeval starting and ending, the cost in every figure;
//   BM_BuchSuche:    the journal editor's booking search (Tool_BUCH(-3)) for
//                    a voucher number only the oldest line has, from the
//                    clerk's newest line: it reads every line in the order
//                    of the clerk's lines; it fails unless it stands on
//                    that line;
//   BM_FilOpenBuch:  the branch exchange's journal hook for the first entry
//                    of that period in a run: the period opened, the index
//                    QXBUCHF over the 99,999 lines built, the journal opened
//                    through QXFILB; it fails unless the entry's line is
//                    then found by the exchange's seek.
// Neither run changes the journal, so the iterations share the copy.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

constexpr int kZeilen = 99999;

// The zero-padded number of width w.
std::string nullen(long long n, std::size_t w) {
  std::string s = std::to_string(n);
  return s.size() < w ? std::string(w - s.size(), '0') + s : s;
}

// The descending form of a text of digits, as the journal's DATUM_DSC
// keeps the entry date and record number (0 gives j, ..., 9 gives a).
std::string absteigend(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = c == ' ' ? 'k' : static_cast<char>('j' - (c - '0'));
  return r;
}

struct Installation {
  qx::benchutil::DemoKopie demo{"qxkassejournalbench", true};
  bool ok = false;

  Installation() {
    if (!demo.ok()) return;
    const std::string d = "R:\\QX5\\FIRMA1\\202405\\";
    qx::benchutil::fuelleTabelle(d, "QXBUCH", kZeilen, [](table::WorkArea& a, int i) {
      const long long nr = i + 1;
      a.put("ART", Value("SA"));
      a.put("SACHBE", Value("001"));
      a.put("EIN_DAT", Value("20240515"));
      a.put("EIN_UHR", Value(nullen(80000 + i % 40000, 6)));
      a.put("PERIODE", Value("202405"));
      a.put("BUCH_TEXT", Value("Zeile " + std::to_string(nr)));
      a.put("BEL_NR", Value(nr == 1 ? std::string("GESUCHT") : "V" + nullen(nr, 6)));
      a.put("BEL_DAT", Value("20240515"));
      a.put("SOLL", Value(i % 2 ? "4200" : "1200"));
      a.put("HABEN", Value(i % 2 ? "1200" : "8400"));
      a.put("BETRAG", Value(10.0 + i % 997));
      a.put("FIL_NR", Value("01"));
      a.put("SNR", Value(nullen(nr, 5)));
      a.put("DATUM_DSC", Value(absteigend("20240515" + nullen(nr, 5))));
    });
    ok = true;
  }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation in;
  return in;
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuchSuche(benchmark::State& state) {
  // the search mask: past the clerk, debit, credit and their modes, the
  // voucher number typed, then F9 from the clerk's newest line
  const std::vector<std::string> texte = {
      "cp_sbnr := '001', cPeriode := '202405', OPENPERIODE(2024, 5), BUCH->(DBSETORDER(1)), "
      "GuiTestScript({13, 13, 13, 13, 13, 'GESUCHT', 13, 65656}), "
      "IF(Tool_BUCH(-3) == 10 .AND. BUCH->(RECNO()) == 1, 0, QUIT)"};
  qx::benchutil::laufMessen(state, installation(), texte, "the search did not find the oldest line");
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_BuchSuche)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FilOpenBuch(benchmark::State& state) {
  // the exchange's work table with one entry, the period's line 50,000
  // (its key: period, branch C3, record number, entry time), and the run
  // variables as a run starts
  const std::vector<std::string> texte = {
      "cQXLw := cQXLaufwerk + cQXVerzeichniss, cp_datum := '15.05.2024', cp_sbname := 'Bench', nAnzahlFehler := 0, "
      "DBCREATE(cQXLw + 'ZWIKENN.DBF', {{'KENNUNG', 'C', 40, 0}, {'INFO', 'C', 40, 0}, {'DATEI', 'C', 12, 0}, "
      "{'ART', 'C', 1, 0}}), DBUSEAREA(.T., 'DBFNTX', cQXLw + 'ZWIKENN.DBF', 'zwiKenn', .F.), "
      "zwiKenn->(DBAPPEND()), zwiKenn->DATEI := 'QXBUCH', zwiKenn->INFO := 'Zeile 50000', "
      "zwiKenn->KENNUNG := '20240501 50000" + nullen(80000 + 49999 % 40000, 6) + "', "
      "tfOpenBuch := .T., tfOpenBVK := .T., cDirPeriode := '', cPeriode := '', nIndexNr := 0, 1",
      "IF(FilOpenBuch() == 0 .AND. BUCH->(DBSETORDER(nIndexNr), DBSEEK(LEFT(zwiKenn->KENNUNG, 20)), FOUND()) .AND. "
      "BUCH->(RECNO()) == 50000, 0, QUIT)"};
  qx::benchutil::laufMessen(state, installation(), texte, "the hook did not open the period with its index");
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_FilOpenBuch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
