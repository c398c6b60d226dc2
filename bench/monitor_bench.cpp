// The monitor's cycle and refresh on a virtual clock: one pass over 200
// commands none of which is due (the figure the scheduler pays every few
// seconds), and a refresh when QXMO_DBI did not change (one look at the
// table file's stamp), and the command files of 520 targets compiled, the
// take-over of all changes for 500 clerks and 50 hosts; the
// administration's checks of time clauses and mail addresses, and the
// conversion of an old command table of 10,000 commands.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/bench_util.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "monitor/kern/monitor.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/memokette.h"
#include "monitor/verwaltung/compiler.h"
#include "monitor/verwaltung/sockets.h"
#include "monitor/verwaltung/umsetzung.h"
#include "monitor/verwaltung/zeitklausel.h"
#include "platform/lang/vars.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::Value;
namespace mon = qx::monitor;

QX_FUNCTION(QxMoBench_Lauf) { return Value(0); }

struct Installation {
  qx::benchutil::TempDir dir{"qxmonitor_bench"};
  qx::lang::VirtualClock clock{8 * 3600.0, qx::lang::julianFromYmd(2026, 12, 16)};
  Value monitor;

  Installation() {
    std::filesystem::create_directories(dir.native() + "/QX5/FIRMA1");
    std::filesystem::create_directories(dir.native() + "/QX5/TEMP");
    ::setenv("QX_DRIVE_K", dir.native().c_str(), 1);
    qx::lang::setClock(&clock);
    for (auto [n, v] : {std::pair{"cQXLaufwerk", "K:"}, {"cQXVerzeichniss", "\\QX5\\FIRMA1\\"},
                        {"cQXHauptVerzeichnis", "\\QX5\\"}, {"cQXFirma", "FIRMA1"}, {"cQXTemp", "K:\\QX5\\TEMP\\"},
                        {"cp_datum", "16.12.2026"}, {"cp_sbnr", "007"}, {"CP_START", ""}})
      qx::setPublic(n, Value(v));
    qx::setPublic("aINIFirma", qx::INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n"));
    qx::setPublic("aINIQxDateien",
                  qx::INIRead("[PARAMETER]\r\n"
                              "[QXMO_DBI]\r\nDATEI=\"QXMO_DBI.DBF\"\r\nALIAS=\"MO_DBI\"\r\nDIR=\"\\QX5\\\"\r\n"
                              "INDEX-01={\"QXMO_DBI.NTX\",\"NAME\"}\r\n"
                              "[QXMO_DBI_]\r\nDATEI=\"QXMO_DBI_.DBF\"\r\nALIAS=\"DBTMO_DBI\"\r\nDIR=\"\\QX5\\\"\r\n"
                              "[QXSYSDAT]\r\nDATEI=\"QXSYSDAT.DBF\"\r\nALIAS=\"SYSDAT\"\r\nDIR=\"\\QX5\\FIRMA1\\\"\r\n"
                              // The clerk's message table, which a clerk's monitor opens
                              // (and creates) before its first load.
                              "[QXWAIT]\r\nDATEI=\"QXWait_\" + cp_sbnr + \".DBF\"\r\nALIAS=\"WAIT\"\r\nDIR=\"\\QX5\\\"\r\n"
                              "[QXWAITDBT]\r\nDATEI=\"QxWait_\" + cp_sbnr + \"_.DBF\"\r\nALIAS=\"DBTWAIT\"\r\n"
                              "DIR=\"\\QX5\\\"\r\n"));
    qx::table::createTable("K:\\QX5\\QXMO_DBI.DBF", {{"NAME", 'C', 40, 0}, {"SNRTEXT", 'N', 10, 0}});
    qx::table::createTable("K:\\QX5\\QXMO_DBI_.DBF",
                           {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    qx::table::createTable("K:\\QX5\\FIRMA1\\QXSYSDAT.DBF", {{"FIL_NR", 'C', 3, 0}});
    qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI.DBF", "MO_DBI", true)
        ->orderCreate("K:\\QX5\\QXMO_DBI.NTX", "NAME", Value(), false);
    qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI_.DBF", "DBTMO_DBI", true);
    std::string text = "[ADMIN]\r\nREFRESH-TIME=1\r\n[BEFEHLE]\r\n";
    for (int i = 0; i < 200; ++i) text += "QxMoBench_Lauf = " + std::to_string(i) + " [" + std::to_string(10 + i % 50) + " MIN]\r\n";
    qx::INIWriteDBF(qx::INIRead(text), "QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI");
    qx::table::closeAll();
    monitor = mon::newMonitor();
    qx::setPublic("oQxMonitor", monitor);
    mon::set(monitor, "oProjekt", Value(true));
    mon::Befehle(monitor);  // loads and runs each command once
  }
  ~Installation() {
    qx::setPublic("oQxMonitor", Value());
    qx::lang::setClock(nullptr);
  }
};

Installation& installation() {
  static Installation i;
  return i;
}

void BM_CycleOver200Commands(benchmark::State& state) {
  Installation& i = installation();
  for (auto _ : state) benchmark::DoNotOptimize(mon::TaskZyklus(i.monitor));
}
BENCHMARK(BM_CycleOver200Commands)->Unit(benchmark::kMicrosecond);

void BM_RefreshWithoutChange(benchmark::State& state) {
  Installation& i = installation();
  for (auto _ : state) benchmark::DoNotOptimize(mon::BefehleRefresh(i.monitor));
}
BENCHMARK(BM_RefreshWithoutChange)->Unit(benchmark::kMicrosecond);

// An empty command table (MONITOR, DBTMONITOR) made and opened.
qx::table::WorkArea* befehlsTabelle() {
  qx::table::createTable("K:\\QX5\\QXMONITOR.DBF", {{"ART", 'C', 1, 0}, {"ARTKENN", 'C', 20, 0}, {"NAME", 'C', 30, 0},
                                                     {"BEFEHL", 'C', 40, 0}, {"ZEIT", 'C', 40, 0}, {"FIRMA", 'N', 3, 0},
                                                     {"AKTIV", 'N', 1, 0}, {"SNR", 'N', 10, 0}});
  qx::table::createTable("K:\\QX5\\QXMONITOR_.DBF",
                         {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
  qx::table::useArea(true, "", "K:\\QX5\\QXMONITOR_.DBF", "DBTMONITOR", true);
  return qx::table::useArea(true, "", "K:\\QX5\\QXMONITOR.DBF", "MONITOR", true);
}

// A command of the target every 10 + c minutes, for company c % 3.
void befehlsZeile(qx::table::WorkArea* t, const std::string& art, const std::string& kenn, int c) {
  t->append();
  t->put("ART", Value(art));
  t->put("ARTKENN", Value(kenn));
  t->put("NAME", Value("TEST"));
  t->put("BEFEHL", Value("QxMoBench_Lauf"));
  t->put("ZEIT", Value(std::to_string(10 + c) + " MIN"));
  t->put("FIRMA", Value(c % 3));
  t->put("AKTIV", Value(1));
  t->unlock();
}

// The command files of 500 users and 20 hosts with 10 commands each
// compiled from one command table (5,200 rows), written to QXMO_DBI.
void BM_Compile520Targets(benchmark::State& state) {
  Installation& i = installation();
  (void)i;
  qx::table::WorkArea* t = befehlsTabelle();
  std::vector<std::pair<std::string, std::string>> targets;
  for (int u = 0; u < 500; ++u) {
    char nr[8];
    std::snprintf(nr, sizeof nr, "%03d", u);
    targets.emplace_back("U", nr);
  }
  for (int h = 0; h < 20; ++h) targets.emplace_back("H", "HOST" + std::to_string(h));
  for (const auto& [art, kenn] : targets)
    for (int c = 0; c < 10; ++c) befehlsZeile(t, art, kenn, c);
  qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI_.DBF", "DBTMO_DBI", true);
  qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI.DBF", "MO_DBI", true)->orderListAdd("K:\\QX5\\QXMO_DBI.NTX");
  for (auto _ : state)
    for (const auto& [art, kenn] : targets) benchmark::DoNotOptimize(mon::QxMo_SchreibeDBI(art, kenn));
  qx::table::closeAll();
}
BENCHMARK(BM_Compile520Targets)->Unit(benchmark::kMillisecond)->Iterations(1);

// The administrator's take-over of all changes: the command files of 500
// clerks of the user table and 50 hosts of the settings compiled from one
// command table of 5,000 rows (9 per clerk, 10 per host) and written, and
// the activity states cleared in the settings at the end.
void BM_WriteAll500Users50Hosts(benchmark::State& state) {
  Installation& i = installation();
  i.clock.setAutoAdvance(true);  // the progress window's thread waits on the clock
  qx::table::closeAll();
  qx::table::createTable("K:\\QX5\\FIRMA1\\QXPW.DBF", {{"SBNR", 'C', 5, 0}});
  qx::table::WorkArea* pw = qx::table::useArea(true, "", "K:\\QX5\\FIRMA1\\QXPW.DBF", "PW", true);
  qx::table::WorkArea* t = befehlsTabelle();
  for (int u = 0; u < 500; ++u) {
    char nr[8];
    std::snprintf(nr, sizeof nr, "%03d", u);
    pw->append();
    pw->put("SBNR", Value(nr));
    pw->unlock();
    for (int c = 0; c < 9; ++c) befehlsZeile(t, "U", nr, c);
  }
  std::string hosts = "HOST-ARRAY={";
  for (int h = 0; h < 50; ++h) {
    hosts += (h ? ",\"H" : "\"H") + std::to_string(h) + "\"";
    for (int c = 0; c < 10; ++c) befehlsZeile(t, "H", "H" + std::to_string(h), c);
  }
  hosts += "}";
  qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI_.DBF", "DBTMO_DBI", true);
  qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI.DBF", "MO_DBI", true)->orderListAdd("K:\\QX5\\QXMO_DBI.NTX");
  for (auto _ : state) {
    state.PauseTiming();
    // Every target marked changed, as after an all-users change.
    std::string settings = "[PARAMETER]\r\nVERSION=\"201402\"\r\n[HOSTS]\r\n" + hosts + "\r\n[USER_AKTIV]\r\n";
    for (int u = 0; u < 500; ++u) {
      char nr[8];
      std::snprintf(nr, sizeof nr, "%03d", u);
      settings += std::string(nr) + "=\"U\"\r\n";
    }
    qx::INIWriteDBF(qx::INIRead(settings), "QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
    state.ResumeTiming();
    mon::alleSchreiben();
    state.PauseTiming();
    const Value stored = qx::INIReadDBF("QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
    if (!qx::INIFind(stored, Value("USER_AKTIV"), "499").text().empty() ||
        qx::INIReadDBF("QXMONITOR-H-H49.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty())
      state.SkipWithError("not every target written");
    state.ResumeTiming();
  }
  qx::table::closeAll();
  i.clock.setAutoAdvance(false);
}
BENCHMARK(BM_WriteAll500Users50Hosts)->Unit(benchmark::kMillisecond)->Iterations(3);

// One million clause checks over a mix of the forms (plans looked up in a
// plans file of 20 plans).
void BM_Clause1M(benchmark::State& state) {
  std::string plaene;
  for (int i = 0; i < 20; ++i) plaene += "[PLAN-P" + std::to_string(i) + "]\r\nMONTAG={}\r\n";
  const Value ini = qx::INIRead(plaene);
  const char* k[] = {"15 MIN", "08:30 TG=MO TG=DI", "PLAN-P19", "NO-TAG=SA,NO-TAG=SO", "8:30", "", "30 TG=XX", "12:00"};
  for (auto _ : state) {
    int n = 0;
    for (int i = 0; i < 1000000; ++i) n += mon::zeitklausel::gueltig(k[i % 8], ini) ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_Clause1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Address1M(benchmark::State& state) {
  const std::string a[] = {"buchhaltung@example.de", "m\x81ller.anna@steuer-kanzlei.de", "a@b.de", "kein at", "x@y..de"};
  for (auto _ : state) {
    int n = 0;
    for (int i = 0; i < 1000000; ++i) n += mon::sockets::emailGueltig(a[i % 5]) ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_Address1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// An old command table of 10,000 commands (each with a parameter list of
// three values, 500 users) and 50 host nodes converted into an empty
// command table.
// Its own folder and tables: the conversion needs no running monitor.
struct Umsetzung {
  qx::benchutil::TempDir dir{"qxmonitor_umsetz_bench"};
  Umsetzung() {
    std::filesystem::create_directories(dir.native() + "/QX5/FIRMA1");
    std::filesystem::create_directories(dir.native() + "/QX5/ALT");
    ::setenv("QX_DRIVE_K", dir.native().c_str(), 1);
    for (auto [n, v] : {std::pair{"cQXLaufwerk", "K:"}, {"cQXVerzeichniss", "\\QX5\\FIRMA1\\"},
                        {"cQXHauptVerzeichnis", "\\QX5\\"}, {"cQXFirma", "FIRMA1"}, {"cp_sbnr", "007"}})
      qx::setPublic(n, Value(v));
    qx::setPublic("aINIFirma", qx::INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n"));
    qx::table::createTable("K:\\QX5\\QXMO_DBI.DBF", {{"NAME", 'C', 40, 0}, {"SNRTEXT", 'N', 10, 0}});
    qx::table::createTable("K:\\QX5\\QXMO_DBI_.DBF",
                           {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI.DBF", "MO_DBI", true)
        ->orderCreate("K:\\QX5\\QXMO_DBI.NTX", "NAME", Value(), false);
    qx::table::closeAll();
  }
};

void BM_Convert10000(benchmark::State& state) {
  static Umsetzung u;
  const std::string altDir = "K:\\QX5\\ALT\\";
  qx::table::createTable(altDir + "QXMONITOR.DBF", {{"EBENE", 'C', 1, 0}, {"OBER_KAT", 'C', 21, 0}, {"KEY", 'C', 10, 0},
                                                    {"KAT", 'C', 21, 0}, {"BEFEHL", 'C', 40, 0}, {"NAME", 'C', 40, 0},
                                                    {"ZEIT", 'C', 40, 0}, {"FIRMA", 'N', 3, 0}, {"AKTIV", 'N', 1, 0},
                                                    {"PARA", 'N', 10, 0}});
  qx::table::createTable(altDir + "QXMONITOR_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
  qx::QxStrfile("[HAUPTMASKE]\r\nMO_PARAMETER={\"DATEI\",\"EMPFADRESSE\",\"BETREFF\"}\r\n",
                qx::QxGetDir("QxMo_Funktion_QXMO_IFFILEEMAILSEND.MSK", "MSK"), false);
  qx::table::useArea(true, "", altDir + "QXMONITOR_.DBF", "DBTALT", true);
  qx::table::WorkArea* alt = qx::table::useArea(true, "", altDir + "QXMONITOR.DBF", "ALT", true);
  for (int c = 0; c < 10000; ++c) {
    char kat[8];
    std::snprintf(kat, sizeof kat, "U%03d", c % 500);
    const std::int64_t snr = qx::dbtwrite(0, "DBTALT", "", "\"C:\\x" + std::to_string(c) + ".txt\",{\"a@b.de\",\"c@d.de\"},\"Betreff\"");
    alt->append();
    alt->put("EBENE", Value("3"));
    alt->put("OBER_KAT", Value(kat));
    alt->put("KEY", Value(std::to_string(c)));
    alt->put("KAT", Value(kat));
    alt->put("BEFEHL", Value("QXMO_IFFILEEMAILSEND"));
    alt->put("ZEIT", Value("10 MIN"));
    alt->put("PARA", Value(static_cast<double>(snr)));
    alt->unlock();
  }
  for (int h = 0; h < 50; ++h) {
    alt->append();
    alt->put("EBENE", Value("2"));
    alt->put("OBER_KAT", Value("XHOSTS"));
    alt->put("KAT", Value("XHOST" + std::to_string(h)));
    alt->put("AKTIV", Value(h % 3));
    alt->unlock();
  }
  qx::table::closeAll();
  qx::dialogs::setConfirmBoxesAtOnce(true);
  for (auto _ : state) {
    state.PauseTiming();
    qx::table::createTable("K:\\QX5\\QXMONITOR.DBF", {{"ART", 'C', 1, 0},    {"ARTKENN", 'C', 20, 0}, {"NAME", 'C', 30, 0},
                                                       {"BEFEHL", 'C', 40, 0}, {"BEZ", 'C', 60, 0},     {"ZEIT", 'C', 40, 0},
                                                       {"FIRMA", 'N', 3, 0},   {"AKTIV", 'N', 1, 0},    {"KAT", 'C', 20, 0},
                                                       {"SNR", 'N', 10, 0},    {"KEY", 'C', 20, 0}});
    qx::table::createTable("K:\\QX5\\QXMONITOR_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI_.DBF", "DBTMO_DBI", true);
    qx::table::useArea(true, "", "K:\\QX5\\QXMO_DBI.DBF", "MO_DBI", true)->orderListAdd("K:\\QX5\\QXMO_DBI.NTX");
    qx::table::useArea(true, "", "K:\\QX5\\QXMONITOR_.DBF", "DBTMONITOR", true);
    qx::table::useArea(true, "", "K:\\QX5\\QXMONITOR.DBF", "MONITOR", true);
    qx::lang::PrivateScope scope;
    qx::lang::declarePrivate("aMonitorDBI", Value::newArray());
    state.ResumeTiming();
    benchmark::DoNotOptimize(mon::dbfUmsetzen(altDir + "QXMONITOR.DBF"));
    state.PauseTiming();
    if (qx::table::areaByAlias("MONITOR")->lastRec() != 10000) {
      const auto boxen = qx::dialogs::messageBoxes();
      state.SkipWithError(boxen.empty() ? "not every command converted" : boxen.back().text.c_str());
    }
    qx::table::closeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Convert10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
