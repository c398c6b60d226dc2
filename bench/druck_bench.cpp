// The report printing's hot paths, one run each, seconds in "seconds" and
// the process's peak resident memory in "peak_mb":
//   - a list of 40,000 positions, 40 table lines a page (1,000 pages),
//     through LiLaDruck, the driver and the engine into a PDF;
//   - 100,000 positions through LiLaDruck's spreadsheet output into an
//     XLSX workbook;
//   - 1,000 pages of printer text (Epson codes, form feeds) through
//     LLTxTDruck as RTF pages into one print stack and its preview PDF.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/druck/lila.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/listlabel/binding.h"
#include "bench/bench_util.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

// Linux reports ru_maxrss in kilobytes, hence the division to megabytes. The value is the highest
// of the whole process and never falls, so a benchmark that runs after a larger one shows at least
// that one's peak. Run one alone by filter to get its own figure.
double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Each benchmark creates its own folder and maps it as drive C:, so the definitions can use fixed
// paths such as C:\LISTE.LST while the files lie in a temporary directory.
struct Umgebung {
  qx::benchutil::TempDir dir{"druck_bench"};
  std::string c;  // the folder as drive C:
  Umgebung() {
    ::setenv("QX_DRIVE_C", dir.native().c_str(), 1);
    qx::lang::declarePublic("cQXTemp", Value("C:\\"));
    qx::lang::declarePublic("cQXLaufwerk", Value("C:"));
    qx::lang::declarePublic("cQXVerzeichniss", Value("\\"));
    qx::dialogs::setConfirmBoxesAtOnce(true);
  }
  // Creates the table POSTEN with n records and leaves it open as the work area POSTEN. Areas
  // still open from an earlier benchmark are closed first.
  void posten(int n) {
    table::closeAll();
    table::Table::create("C:\\POSTEN.DBF", {{"KONTO", 'C', 8, 0}, {"NAME", 'C', 30, 0}, {"BETRAG", 'N', 14, 2}});
    table::WorkArea* a = table::useArea(true, "", "C:\\POSTEN.DBF", "POSTEN", false);
    for (int i = 1; i <= n; ++i) {
      a->append(false);
      // Fields are counted from 1 here. The account runs from 10000 to 99999 and then repeats:
      // record 90,001 has the same account as record 1, 10001.
      a->put(1, Value(std::to_string(10000 + i % 90000)));
      a->put(2, Value("Posten Nummer " + std::to_string(i)));
      // Multiples of 1.25 from 0 to 1,248.75 fit two decimals exactly, so the total in the list's
      // footer can be checked: 24,975,000.00 for 40,000 records.
      a->put(3, Value((i % 1000) * 1.25));
    }
    a->commit();
    // Appending leaves the area on the last record, and the spreadsheet run reads from this open
    // area.
    a->goTop();
  }
  // Written in binary mode so that line ends, escape codes and form feeds reach the file
  // unchanged.
  void datei(const char* name, const std::string& text) {
    FILE* f = std::fopen((dir.native() + "/" + name).c_str(), "wb");
    if (f) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
};

// POSTEN serves as both header and position table. The names under [POS] are the columns that the
// layout LISTE.LST lists under [SPALTEN], and the output path is where the benchmark later looks
// for LISTE.PDF.
const char* kDefinition =
    "[PARAMETER]\r\nDATEI = \"C:\\LISTE.LST\"\r\nKOPF-DATEI = \"POSTEN\"\r\nPOS-DATEI = \"POSTEN\"\r\n"
    "VORSCHAU = \"DATEI\"\r\nDRUCKAUSGABE-FORMAT = \"PDF\"\r\nDRUCKAUSGABE-DATEI = \"LISTE.PDF\"\r\n"
    "DRUCKAUSGABE-PATH = \"C:\\\"\r\nBOX = \"OFF\"\r\n"
    "[KOPF]\r\nTITEL = \"Postenliste\"\r\n"
    "[POS]\r\nKONTO = llpos->KONTO\r\nNAME = llpos->NAME\r\nBETRAG = llpos->BETRAG\r\n";

void BM_ListeNachPdf(benchmark::State& state) {
  Umgebung u;
  u.posten(40000);
  // The definition names the table itself through KOPF-DATEI and POS-DATEI, so the area left open
  // by posten is closed first.
  table::closeAll();
  u.datei("LISTE.LST",
          "[QXLAYOUT]\r\nZEILEN = 44\r\n[KOPF]\r\n{TITEL}      Seite {SEITE}\r\n.\r\n"
          "[SPALTEN]\r\nKONTO = 8\r\nNAME = 30\r\nBETRAG = 14 R\r\n[FUSS]\r\nSumme {SUMME:BETRAG:14R}\r\n");
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qx::LiLaDruck(Value(kDefinition), Value());
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["pdf_bytes"] = static_cast<double>(qx::os::fileSize("C:\\LISTE.PDF"));
  // The pages as an independent reader counts them.
  if (FILE* p = ::popen(("pdfinfo '" + u.dir.native() + "/LISTE.PDF' 2>/dev/null").c_str(), "r")) {
    char line[256];
    // A line such as "Pages:   1000" gives 1000, as the conversion skips the blanks after the six
    // characters of the label. If pdfinfo is not installed, no line arrives and the counter is
    // missing from the result.
    while (std::fgets(line, sizeof line, p))
      if (std::string(line).rfind("Pages:", 0) == 0) state.counters["pages"] = std::atof(line + 6);
    ::pclose(p);
  }
  state.counters["peak_mb"] = peakMb();
}
BENCHMARK(BM_ListeNachPdf)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PostenNachTabelle(benchmark::State& state) {
  Umgebung u;
  u.posten(100000);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Unlike the list, this definition names no table: its expressions read the area POSTEN, which
    // therefore has to stay open.
    qx::LiLaDruck(Value("[PARAMETER]\r\nDATEI = \"C:\\LISTE.LST\"\r\n[POS]\r\nKONTO = POSTEN->KONTO\r\n"
                        "NAME = POSTEN->NAME\r\nBETRAG = POSTEN->BETRAG\r\n"),
                  Value("/START /EXCEL"));
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["xlsx_bytes"] = static_cast<double>(qx::os::fileSize("C:\\EXCEL.XLSX"));
  state.counters["peak_mb"] = peakMb();
}
BENCHMARK(BM_PostenNachTabelle)->Iterations(1)->Unit(benchmark::kSecond);

// Carries the page count from the preview hook, which returns nothing, to the benchmark. It stays
// 0 if the hook is not called or pdfinfo gives no count.
int gVorschauSeiten = 0;
void vorschauZaehlen(const std::string& pdf, const std::string&) {
  // The path is converted because the shell command needs the native form.
  if (FILE* p = ::popen(("pdfinfo '" + qx::os::toNativePath(pdf).path + "' 2>/dev/null").c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p))
      if (std::string(line).rfind("Pages:", 0) == 0) gVorschauSeiten = std::atoi(line + 6);
    ::pclose(p);
  }
}

void BM_DruckTextSeiten(benchmark::State& state) {
  Umgebung u;
  table::closeAll();
  // The section name QXLILA is the second argument of the call below. Datei points to the layout
  // written next, whose single line prints DruckFeld, the RTF field filled from cRTFSeite.
  u.datei("QXLLTXT.INI",
          "[QXLILA]\r\nDOS-DRUCKER = \"\"\r\nSCHRIFT-10 = \"20\"\r\nSCHRIFT-12 = \"17\"\r\nSCHRIFT-15 = \"14\"\r\n"
          "[PARAMETER]\r\nDatei = \"C:\\QXLLTXT.LST\"\r\nLLVERSION = \"23\"\r\nFUNCTION NACH POSITION = 1\r\n"
          "BOX = \"OFF\"\r\n[POS]\r\nDruckFeld = cRTFSeite\r\n[DEFINITION]\r\nDruckFeld = {\"RTF\",10,0,\"XX\"}\r\n");
  u.datei("QXLLTXT.LST", "[QXLAYOUT]\r\nZEILEN = 80\r\n[ZEILE]\r\n{DRUCKFELD}\r\n");
  std::string text;
  for (int s = 1; s <= 1000; ++s) {
    // The literals are split because E and F are hex digits: written in one piece, "\x1bE" would
    // be read as one longer escape. ESC E and ESC F switch bold print on and off.
    text += "\x1b" "ERechnung " + std::to_string(s) + "\x1b" "F\r\n";
    // Braces are group marks in RTF, so these lines also exercise their conversion as plain text.
    for (int z = 1; z <= 40; ++z) text += "Position " + std::to_string(z) + "   Artikel {" + std::to_string(z) + "}   12,50 EUR\r\n";
    // A form feed ends each page, the last one too, after one heading and 40 lines.
    text += "\x0c";
  }
  u.datei("DRUCK.TXT", text);
  // The stack's preview: its pages as an independent reader counts them.
  qx::setVorschauFenster(&vorschauZaehlen);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Called by its registered name, as programs in the language call it, so the lookup is part of
    // the measured time.
    qx::lang::callFunction("LLTxTDruck", {Value("C:\\DRUCK.TXT"), Value("QXLILA")});
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["pages"] = gVorschauSeiten;
  state.counters["peak_mb"] = peakMb();
}
BENCHMARK(BM_DruckTextSeiten)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
