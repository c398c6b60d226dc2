// The message box on a virtual clock: a scan of an inbox of 10,000 read
// and 10 due messages, one QxWait_writeMsg into an inbox of 10,000
// messages, and the export of 1,000 attachments of 100 KB (100 MB, Base64
// in the table) by Watch_AnhangExportAlle.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/bench_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "monitor/email/anhang.h"
#include "monitor/email/client/mime.h"
#include "monitor/kern/monitor.h"
#include "monitor/nachrichten/wait.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::Value;
namespace mon = qx::monitor;

struct Installation {
  qx::benchutil::TempDir dir{"qxnachrichten_bench"};
  qx::lang::VirtualClock clock{8 * 3600.0, qx::lang::julianFromYmd(2026, 12, 16)};
  Value monitor;

  Installation() {
    std::filesystem::create_directories(dir.native() + "/QX5/FIRMA1");
    std::filesystem::create_directories(dir.native() + "/QX5/TEMP");
    ::setenv("QX_DRIVE_K", dir.native().c_str(), 1);
    qx::lang::setClock(&clock);
    for (auto [n, v] : {std::pair{"cQXLaufwerk", "K:"}, {"cQXVerzeichniss", "\\QX5\\FIRMA1\\"},
                        {"cQXHauptVerzeichnis", "\\QX5\\"}, {"cQXFirma", "FIRMA1"}, {"cQXTemp", "K:\\QX5\\TEMP\\"},
                        {"cp_datum", "16.12.2026"}, {"cp_sbnr", "007"}, {"cp_sbname", "Buchhaltung"}, {"CP_START", ""}})
      qx::setPublic(n, Value(v));
    qx::setPublic("aINIFirma", qx::INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n"));
    qx::setPublic("aINIQxDateien",
                  qx::INIRead("[PARAMETER]\r\n"
                              "[QXWAIT]\r\nDATEI=\"QXWait_\" + cp_sbnr + \".DBF\"\r\nALIAS=\"WAIT\"\r\nDIR=\"\\QX5\\\"\r\n"
                              "[QXWAITDBT]\r\nDATEI=\"QxWait_\" + cp_sbnr + \"_.DBF\"\r\nALIAS=\"DBTWAIT\"\r\n"
                              "DIR=\"\\QX5\\\"\r\n"));
    monitor = mon::newMonitor();
    mon::set(monitor, "cUserNr", Value("007"));
    mon::set(monitor, "cUserName", Value("Buchhaltung"));
    mon::set(monitor, "aUserDBI", qx::INIRead("[PARAMETER]\r\nWAIT-DEAKTIV=\"J\"\r\n"));
    qx::setPublic("oQxMonitor", monitor);
  }
  // An inbox of `read` read messages and `due` due ones (their texts written).
  void inbox(const std::string& user, int read, int due, bool readDeleted = true) {
    mon::QxWait_OpenDBF(user, "FILL");
    qx::table::WorkArea* a = qx::table::areaByAlias("FILL");
    for (int i = 0; i < read + due; ++i) {
      const bool faellig = i >= read;
      a->append();
      a->put("KENNUNG", Value(std::to_string(1000000 + i)));
      a->put("DATNACHR", Value("20261216"));
      a->put("ZEITNACHR", Value("07:00:00"));
      a->put("DATORIG", Value("20261216"));
      a->put("ZEITORIG", Value("07:00:00"));
      a->put("ERSTELLER", Value("011"));
      if (faellig)
        a->put("SNRTEXT", Value(static_cast<double>(qx::dbtwrite(0, "DBTFILL", "WAIT" + std::to_string(a->recno()),
                                                                  mon::textBlock("SOFORT", "Lager", "Text")))));
      if (!faellig && readDeleted) a->deleteRecord();
      a->unlock();
    }
    qx::table::closeAll();
  }
};

Installation& inst() {
  static Installation* i = new Installation();
  return *i;
}

void BM_ScanOf10000ReadAnd10Due(benchmark::State& state) {
  Installation& in = inst();
  in.inbox("100", 10000, 10);
  qx::setPublic("cp_sbnr", Value("100"));
  mon::set(in.monitor, "cUserNr", Value("100"));
  mon::QxWait_OpenDBF("100");
  qx::table::WorkArea* w = qx::table::areaByAlias("WAIT");
  for (auto _ : state) {
    state.PauseTiming();
    for (std::uint32_t r = 10001; r <= 10010; ++r) {
      w->goTo(r);
      w->rlock(r);
      w->recall();
      w->unlock();
    }
    mon::nachrichtenNehmen();
    state.ResumeTiming();
    benchmark::DoNotOptimize(mon::QxWait_Scan());
  }
  if (mon::get(in.monitor, "nMSGAnzahl").asInt() != 10) state.SkipWithError("the scan did not take the 10 messages");
  qx::table::closeAll();
}
BENCHMARK(BM_ScanOf10000ReadAnd10Due)->Unit(benchmark::kMillisecond);

void BM_WriteMsgInto10000(benchmark::State& state) {
  Installation& in = inst();
  in.inbox("200", 10000, 0, false);
  mon::Nachricht n;
  n.user = "200";
  n.text = "Bitte zurueckrufen";
  for (auto _ : state) {
    state.PauseTiming();
    in.clock.advance(10);
    state.ResumeTiming();
    benchmark::DoNotOptimize(mon::QxWait_writeMsg(n));
  }
}
BENCHMARK(BM_WriteMsgInto10000)->Unit(benchmark::kMillisecond);

void BM_ExportOf1000AttachmentsOf100KB(benchmark::State& state) {
  Installation& in = inst();
  (void)in;
  qx::table::createTable("K:\\QX5\\ANHANG.DBF", {{"FNAME", 'C', 60, 0}, {"FANHANG", 'M', 10, 0}, {"FBIG", 'C', 60, 0},
                                                 {"FZIP", 'C', 1, 0}, {"FBASE64", 'C', 1, 0}, {"FSIZE", 'N', 10, 0}});
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) & 0xFF);
  const std::string b64 = mon::email::mime::toBase64(bytes);
  {
    qx::table::WorkArea* a = qx::table::useArea(true, "", "K:\\QX5\\ANHANG.DBF", "FILL", true);
    for (int i = 0; i < 1000; ++i) {
      a->append();
      a->put("FNAME", Value("ANLAGE" + std::to_string(i) + ".BIN"));
      a->put("FANHANG", Value(b64));
      a->put("FBASE64", Value("J"));
      a->put("FSIZE", Value(100000.0));
      a->unlock();
    }
    qx::table::closeAll();
  }
  for (auto _ : state) {
    Value files;
    std::string liste, html;
    if (!mon::email::Watch_AnhangExportAlle("K:\\QX5\\ANHANG.DBF", "K:\\QX5\\AUS", files, liste, html, "K:\\QX5\\TEMP\\") ||
        files.arr().items.size() != 1000)
      state.SkipWithError("the export failed");
  }
  std::filesystem::remove_all(in.dir.native() + "/QX5/AUS");
  std::filesystem::remove(in.dir.native() + "/QX5/ANHANG.DBF");
  std::filesystem::remove(in.dir.native() + "/QX5/ANHANG.DBT");
}
BENCHMARK(BM_ExportOf1000AttachmentsOf100KB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
