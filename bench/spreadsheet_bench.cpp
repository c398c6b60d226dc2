// The spreadsheet scripts over a 10,000-record table of 10 columns: a
// report's script (titles, formats, a formula per row, sums, fitted
// widths) saved as XLSX, and the EXPORT of the sheet into header, text and
// table files.  The run's file-ready check waits on a clock that moves at
// once, so the figures are the work alone (the check's settle wait of one
// second per USE of a table comes on top in a real run).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/spreadsheet/lauf.h"
#include "bench/bench_util.h"
#include "platform/lang/thread.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;

constexpr int kSaetze = 10000;

struct Umgebung {
  qx::benchutil::TempDir dir{"qxsheet"};
  qx::lang::VirtualClock clock{36000};
  Umgebung() {
    ::setenv("QX_DRIVE_C", dir.native().c_str(), 1);
    std::filesystem::create_directories(dir.native() + "/TEMP");
    qx::setPublic("cQXTemp", Value("C:\\TEMP\\"));
    clock.setAutoAdvance(true);
    qx::lang::setClock(&clock);
    qx::dialogs::setConfirmBoxesAtOnce(true);
    qx::table::Structure s;
    for (int i = 1; i <= 5; ++i) s.push_back({"TEXT" + std::to_string(i), 'C', 20, 0});
    for (int i = 1; i <= 5; ++i) s.push_back({"BETRAG" + std::to_string(i), 'N', 14, 2});
    qx::table::Table::create("C:\\TEMP\\DATEN.DBF", s);
    qx::table::WorkArea* a = qx::table::useArea(true, "", "C:\\TEMP\\DATEN.DBF", "DATEN", false);
    for (int r = 0; r < kSaetze; ++r) {
      a->append();
      for (int i = 1; i <= 5; ++i) a->put(i, Value("Text " + std::to_string(r * 7 % 1000 + i)));
      for (int i = 6; i <= 10; ++i) a->put(i, Value((r % 997) * 1.25 + i));
    }
    a->commit();
    qx::table::closeAll();
  }
  void skript(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen((dir.native() + "/TEMP/" + name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

Umgebung& umgebung() {
  static Umgebung u;
  return u;
}

void BM_SkriptNachXlsx(benchmark::State& state) {
  Umgebung& u = umgebung();
  const std::string last = std::to_string(kSaetze + 1), sum = std::to_string(kSaetze + 2);
  std::string s = "VISIBLE OFF\r\nUSE C:\\TEMP\\DATEN.DBF\r\n";
  const char* titel[] = {"Konto", "Name", "Ort", "Gruppe", "Text", "Soll", "Haben", "Saldo", "Vorjahr", "Plan"};
  for (int i = 0; i < 10; ++i)
    s += "RANGE {\"" + std::string(1, static_cast<char>('A' + i)) + "1\",\"Value\",\"" + titel[i] + "\"}\r\n";
  s += "RANGE {\"A1:J1\",\"FONT\",\"Bold\",.t.}\r\n";
  s += "BERECHNE {\"H\",\"F\",\"-\",\"G\",\"2\",\"" + last + "\"}\r\n";
  s += "PROZENT {\"K\",\"I\",\"J\",\"2\",\"" + last + "\"}\r\n";
  for (char c : std::string("FGHIJ"))
    s += std::string("RANGE {\"") + c + sum + "\",\"Value\",\"=SUMME(" + c + "2:" + c + last + ")\"}\r\n";
  s += "DEFINIERE {\"F\",\"2\",\"" + sum + "\",\"x.xx0,00\"}\r\n";
  s += "RANGE {\"A" + sum + ":J" + sum + "\",\"FONT\",\"Bold\",.t.}\r\n";
  s += "AUTOFIT {\"A:K\"}\r\nFIXIER {\"B2\"}\r\nSAVEAS C:\\TEMP\\BERICHT.XLSX\r\n";
  u.skript("BERICHT.SCR", s);
  for (auto _ : state) {
    if (qx::qxexcelausgabe("C:\\TEMP\\BERICHT.SCR") != 0) state.SkipWithError("script failed");
  }
}

void BM_ExportEinesBlatts(benchmark::State& state) {
  Umgebung& u = umgebung();
  u.skript("EXPORT.SCR", "VISIBLE OFF\r\nUSE C:\\TEMP\\DATEN.DBF\r\nEXPORT DATEN C:\\TEMP\\EXP 10\r\nCLOSE\r\n");
  for (auto _ : state) {
    if (qx::qxexcelausgabe("C:\\TEMP\\EXPORT.SCR") != 0) state.SkipWithError("export failed");
  }
  // Every record is a line of the text file and a record of the table.
  std::FILE* f = std::fopen((u.dir.native() + "/TEMP/EXP.ASC").c_str(), "rb");
  int zeilen = 0;
  for (int c; f && (c = std::fgetc(f)) != EOF;) zeilen += c == '\n';
  if (f) std::fclose(f);
  qx::table::WorkArea* a = qx::table::useArea(true, "", "C:\\TEMP\\EXP.DBF", "EXP", true);
  if (zeilen != kSaetze || !a || a->lastRec() != kSaetze) state.SkipWithError("the export is incomplete");
  qx::table::closeAll();
}

}  // namespace

BENCHMARK(BM_SkriptNachXlsx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportEinesBlatts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
