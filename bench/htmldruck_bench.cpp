// The HTML print of a list, seconds in "seconds": N records (1,000, 10,000
// and 20,000, so the figures show whether the time is linear in records)
// through HTMLDruck's "/WRITE": each record's POS row filled from three
// markers with its page sum, the page breaks settled, carry-over and page
// parts loaded, every page written to its own file (60 lines a page).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "basics/druck/htmldruck.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "bench/bench_util.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

const std::string kZe = "\r\n";

struct Umgebung {
  qx::benchutil::TempDir dir{"htmldruck_bench"};
  Umgebung() {
    ::setenv("QX_DRIVE_C", dir.native().c_str(), 1);
    qx::lang::declarePublic("cQXTemp", Value("C:\\"));
    qx::lang::declarePublic("cQXLaufwerk", Value("C:"));
    qx::lang::declarePublic("cQXVerzeichniss", Value("\\"));
    qx::lang::declarePublic("CP_START", Value(""));
    qx::lang::declarePublic("nI", Value(0LL));
    qx::lang::declarePublic("nAnzahl", Value(0LL));
    qx::lang::declarePublic("cName", Value("M\x81ller & S\x94hne"));
    qx::dialogs::setConfirmBoxesAtOnce(true);
    qx::strfile("  NAME = Liste" + kZe + "  HTMLDATEI IN = LISTE.HTM" + kZe + "  HTMLDATEI OUT = C:\\LISTE" + kZe +
                    "WINVAR <NR> = <#ltrim(str(nI))#>" + kZe + "WINVAR <NAME> = <#cName#>" + kZe +
                    "WINVAR <SEITE> = <#ltrim(str(nSeiZae))#>" + kZe +
                    "WINVAR <ANZ> = <#ltrim(str(H_SumGet(nSeiZae, 1)))#>" + kZe + "WINVAR SUM1 = <#\"1\"#>" + kZe +
                    ".ENDE" + kZe,
                "C:\\LISTE.DEF", false);
    qx::strfile("<html><head><title>Liste</title></head><body>\r\n<p>.qx.PL 60 </p>\r\n<p>.qx.KOPF </p>\r\n"
                "<table border=\"1\"><tr><td>Liste</td><td>Seite &lt;SEITE&gt;</td></tr></table>\r\n"
                "<p>.qx.POS </p>\r\n<table border=\"1\"><tr><td align=\"right\">&lt;NR&gt;</td>"
                "<td>&lt;NAME&gt;</td><td>&lt;upper('konto')&gt;</td></tr></table>\r\n"
                "<p>.qx.UEB1 </p>\r\n<table><tr><td>Bis hier &lt;ANZ&gt;</td></tr></table>\r\n"
                "<p>.qx.UEB2 </p>\r\n<table><tr><td>Vortrag</td></tr></table>\r\n"
                "<p>.qx.SEITE </p>\r\n<table><tr><td>Seite &lt;SEITE&gt;</td></tr></table>\r\n"
                "<p>.qx.FUSS </p>\r\n<table><tr><td>Ende</td></tr></table>\r\n<p>.qx.ENDE </p>\r\n</body></html>\r\n",
                "C:\\LISTE.HTM", false);
  }
};

Umgebung& umgebung() {
  static Umgebung u;
  return u;
}

void BM_HtmlDruck(benchmark::State& state) {
  umgebung();
  const long long n = state.range(0);
  for (auto _ : state) {
    // The print window's object, as a "/START" leaves it, without a screen.
    qx::lang::eval("MVMenu()");
    qx::lang::declarePublic("oDruckHtml", Value(qx::lang::findClass("MVMenu")->instantiate()));
    qx::lang::eval("oDruckHtml:HTMLDateiName := 'C:\\LISTE'");
    qx::lang::setVariable("nI", Value(0LL));
    qx::lang::setVariable("nAnzahl", Value(n));
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = qx::HTMLDruck("LISTE.DEF", "(nI := nI + 1) <= nAnzahl", "nI < nAnzahl", "", "/WRITE", "", "");
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["pages"] = qx::lang::eval("oDruckHtml:HTMLnDSeiteNr").asDouble();
    if (!ok) state.SkipWithError("the print failed");
  }
}
BENCHMARK(BM_HtmlDruck)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(40000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
