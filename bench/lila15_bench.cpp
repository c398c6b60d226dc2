// The binding library of engine version 15:
//   - a wrapper call by name through the calling thread's prepared
//     template (LlGetOptionString: 4 arguments, the buffer a plain value
//     that gets its private copy), against a provider that answers at once;
//   - LL15ModuleInit with its 177 templates and LL15ModuleExit;
//   - 1,000 pages of printer text through the library's LLTxTDruck and the
//     engine of this system into the preview PDF (pages counted by pdfinfo).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/listlabel/binding.h"
#include "bench/bench_util.h"
#include "lila15/rahmen.h"
#include "platform/lang/dll.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace dll = qx::lang::dll;
using qx::bindung::Bibliothek;

// Stands in for the binding library and does no work of its own, so the time measured is that of
// the wrapper and the provider call. The result depends on the ordinal and the argument count:
// ordinal 5 called with 4 arguments gives 9.
class Sofort final : public dll::Provider {
 public:
  dll::Entry entry(int ordinal) override {
    // The ordinal is captured by value because the returned entry is called after this function
    // has ended.
    return [ordinal](std::span<const dll::Arg> a) { return static_cast<std::int32_t>(ordinal + a.size()); };
  }
};

struct Anbieter {
  // Initialised before the constructor body runs, so it still gets the provider registered
  // earlier. The destructor puts that one back, and the next benchmark does not meet the stub.
  dll::ProviderRef vorher = dll::provider("CMLL15.DLL");
  Anbieter() { dll::registerProvider("CMLL15.DLL", std::make_shared<Sofort>()); }
  ~Anbieter() { dll::registerProvider("CMLL15.DLL", vorher); }
};

void BM_WrapperCall(benchmark::State& state) {
  Anbieter a;
  // The stub must be registered before this call, and modulExit below runs before the destructor
  // of a takes the stub away again.
  qx::lila::modulInit(Bibliothek::Haupt);
  const qx::lang::FunctionEntry* f = qx::lang::findFunction("LlGetOptionString", "QXVYKLILA15");
  // The third argument is the buffer and the fourth its length, so the two 64s must change
  // together. The list is built once and serves each iteration.
  qx::lang::ArgList args{Value(1), Value(2), Value(std::string(64, ' ')), Value(64)};
  for (auto _ : state) benchmark::DoNotOptimize(qx::lang::callEntry(*f, args));
  qx::lila::modulExit(Bibliothek::Haupt);
}
BENCHMARK(BM_WrapperCall);

void BM_ModuleInitExit(benchmark::State& state) {
  Anbieter a;
  // Init and exit are timed as a pair, and each round starts from the state the last exit left.
  for (auto _ : state) {
    qx::lila::modulInit(Bibliothek::Haupt);
    qx::lila::modulExit(Bibliothek::Haupt);
  }
  state.counters["templates"] = 177;
}
BENCHMARK(BM_ModuleInitExit)->Unit(benchmark::kMicrosecond);

int gVorschauSeiten = 0;
// Called with the path of the finished preview. The page count is taken from the line of pdfinfo
// that begins with "Pages:": line + 6 skips the label and atoi the blanks after it. If the command
// cannot be started, the count keeps its former value.
void vorschauZaehlen(const std::string& pdf, const std::string&) {
  if (FILE* p = ::popen(("pdfinfo '" + qx::os::toNativePath(pdf).path + "' 2>/dev/null").c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p))
      if (std::string(line).rfind("Pages:", 0) == 0) gVorschauSeiten = std::atoi(line + 6);
    ::pclose(p);
  }
}

void BM_TextDruck1000Seiten(benchmark::State& state) {
  qx::benchutil::TempDir dir{"lila15_bench"};
  ::setenv("QX_DRIVE_C", dir.native().c_str(), 1);
  qx::lang::declarePublic("cQXTemp", Value("C:\\"));
  qx::lang::declarePublic("cQXLaufwerk", Value("C:"));
  qx::lang::declarePublic("cQXVerzeichniss", Value("\\"));
  qx::dialogs::setConfirmBoxesAtOnce(true);
  // Writes into the native folder, while the settings name the same files as C:\..., the drive
  // that QX_DRIVE_C points at this folder. Binary mode keeps the CR LF pairs as they are written
  // here.
  auto datei = [&](const char* name, const std::string& text) {
    if (FILE* f = std::fopen((dir.native() + "/" + name).c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  };
  datei("QXLLTXT.INI",
        "[TEXT15]\r\nDOS-DRUCKER = \"\"\r\nLST-DATEI = \"C:\\QXLLTXT.LST\"\r\nTEMP = \"C:\\\"\r\n"
        "VORSCHAU = \"ON\"\r\nFELD-1 = \"DRUCKFELD\"\r\nSCHRIFT-10 = \"20\"\r\nSCHRIFT-12 = \"17\"\r\n"
        "SCHRIFT-15 = \"14\"\r\n");
  datei("QXLLTXT.LST", "[QXLAYOUT]\r\nZEILEN = 80\r\n[ZEILE]\r\n{DRUCKFELD}\r\n");
  std::string text;
  for (int s = 1; s <= 1000; ++s) {
    // The literals are split after \x1b because a hex escape takes in each hex digit that follows,
    // and both E and F are hex digits. One page is this heading, 40 item lines and a form feed, so
    // the text has 41,000 lines.
    text += "\x1b" "ERechnung " + std::to_string(s) + "\x1b" "F\r\n";
    for (int z = 1; z <= 40; ++z) text += "Position " + std::to_string(z) + "   Artikel {" + std::to_string(z) + "}   12,50 EUR\r\n";
    text += "\x0c";
  }
  datei("DRUCK.TXT", text);
  // Must be set before the run, since the page count reaches the counter only through this
  // callback. It is taken out again at the end.
  qx::setVorschauFenster(&vorschauZaehlen);
  const qx::lang::FunctionEntry* f = qx::lang::findFunction("LLTxTDruck", "QXVYKLILA15");
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qx::lang::ArgList args{Value("C:\\DRUCK.TXT"), Value("TEXT15")};
    qx::lang::callEntry(*f, args);
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["pages"] = gVorschauSeiten;
  qx::setVorschauFenster(nullptr);
}
BENCHMARK(BM_TextDruck1000Seiten)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
