// The connect library's hot paths: the compare run of one table definition
// with 100,000 pre-run records of which 1,000 changed since the state sent
// (an index build over each table, one seek per record both ways), the
// transfer of 10,000 new records to a MariaDB server on loopback (existence
// query and INSERT per record, or one insert-or-update statement), the
// import of 100,000 rows from that server (one SELECT, a record per row in
// the import table, a seek and a write per row in the compare table), and
// the last 10 lines of a 50 MB log (the connect window's log list).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/bench_util.h"
#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace co = qx::connect;
namespace table = qx::table;

constexpr int kRecords = 100000;
constexpr int kChanged = 1000;

struct Mandant {
  qx::benchutil::TempDir dir{"qxconnect_bench"};
  Mandant() {
    ::setenv("QX_DRIVE_T", dir.native().c_str(), 1);
    qx::lang::declarePublic("cp_datum", Value("16.05.2024"));
    qx::lang::declarePublic("cp_sbnr", Value("001"));
    table::createTable("T:\\QXCO_SYS.DBF", {{"MANDANTNR", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"HAUPTVERZ", 'C', 100, 0},
                                             {"INI", 'M', 10, 0}}, "DBFNTX");
    table::WorkArea* s = table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true);
    s->appendFilled({{1, Value("1")}, {2, Value("Bank")}, {3, Value("T:\\CO")}});
    qx::lang::declarePublic("aMandantINI", Value());
    qx::lang::declarePublic("cLogVerz", Value());
    co::QxCo_OpenMandant("1");
    table::WorkArea* k = table::areaByAlias("COKOPF");
    k->appendFilled({{1, Value("01")}, {2, Value("Artikel")}, {3, Value("ART.DBF")}, {10, Value("E")}, {11, Value("DBF ")}});
    const table::Structure st = {{"KENNUNG", 'C', 20, 0}, {"BEZ", 'C', 40, 0}, {"PREIS", 'N', 10, 2}};
    for (const char* f : {"T:\\CO\\1\\VORLAUF\\ART.DBF", "T:\\CO\\1\\VERGL\\ART.DBF"}) {
      const bool vergl = std::string(f).find("VERGL") != std::string::npos;
      table::createTable(f, st, "DBFNTX");
      table::WorkArea* a = table::useArea(true, "DBFNTX", f, "FUELL", false);
      for (int i = 0; i < kRecords; ++i) {
        const bool anders = vergl && i % (kRecords / kChanged) == 0;
        a->appendFilled({{1, Value("K" + std::to_string(i * 7919 % kRecords))},
                         {2, Value(std::string(anders ? "alt " : "Artikel ") + std::to_string(i))},
                         {3, Value(i * 0.5)}});
      }
      table::closeArea();
    }
  }
};

Mandant& mandant() {
  static Mandant m;
  return m;
}

void BM_CompareOf100000RecordsWith1000Changes(benchmark::State& state) {
  mandant();
  co::QxCo_CloseMandant();
  co::QxCo_OpenMandant("1");
  long long eintraege = 0;
  for (auto _ : state) {
    co::QxCo_LaufVergleich(true, "0");
    table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\CO\\1\\EXPORT\\ART.KENN", "KENN", true);
    eintraege = a->lastRec();
    table::closeArea();
  }
  state.counters["entries"] = static_cast<double>(eintraege);
  if (eintraege != kChanged) state.SkipWithError("the compare found another number of changes");
}
BENCHMARK(BM_CompareOf100000RecordsWith1000Changes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A MariaDB server of the benchmark's own (connect/mariadb_testserver.sh)
// and client "2" of the installation above sending to it.
struct SqlMandant {
  std::string dir = (std::filesystem::temp_directory_path() / ("qxconnect_bench_my." + std::to_string(::getpid()))).string();
  std::map<std::string, std::string> env;
  bool ok = false;
  SqlMandant() {
    mandant();
    const std::string script = QX_SOURCE_DIR "/connect/mariadb_testserver.sh";
    ok = std::system(("timeout 200 bash '" + script + "' start '" + dir + "' >/dev/null 2>&1").c_str()) == 0;
    std::ifstream in(dir + "/conn.env");
    for (std::string l; std::getline(in, l);)
      if (auto p = l.find('='); p != std::string::npos) env[l.substr(0, p)] = l.substr(p + 1);
    ::setenv("ODBCSYSINI", QX_SOURCE_DIR "/demo/QX5", 1);
    qx::odbc::odbcEngine();
    const std::string ini = "[SQL]\r\nSERVERNAME=\"127.0.0.1\"\r\nPORT=\"" + env["QX_MY_PORT"] + "\"\r\nDATENBANK=\"" +
                            env["QX_MY_DATABASE"] + "\"\r\nBENUTZERNAME=\"" + env["QX_MY_USER"] + "\"\r\nPASSWORT=\"" +
                            env["QX_MY_PASSWORD"] + "\"\r\n";
    co::QxCo_CloseMandant();
    table::areaByAlias("CONNECTSYS")->appendFilled({{1, Value("2")}, {2, Value("Shop")}, {3, Value("T:\\CO")}, {4, Value(ini)}});
    co::QxCo_OpenMandant("2");
    table::areaByAlias("COKOPF")->appendFilled({{1, Value("01")}, {2, Value("Artikel")}, {3, Value("ART.DBF")},
                                                {10, Value("E")}, {11, Value("DBF ")}, {13, Value("KENNUNG")}});
    table::areaByAlias("COSQLK")->appendFilled({{1, Value("001")}, {2, Value("artikel")}, {3, Value("artnr")}});
    const table::Structure st = {{"KENNUNG", 'C', 20, 0}, {"BEZ", 'C', 40, 0}, {"PREIS", 'N', 10, 2}};
    table::createTable("T:\\CO\\2\\VORLAUF\\ART.DBF", st, "DBFNTX");
    table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\CO\\2\\VORLAUF\\ART.DBF", "FUELL", false);
    for (int i = 0; i < 10000; ++i)
      a->appendFilled({{1, Value("A" + std::to_string(i))}, {2, Value("Artikel " + std::to_string(i))}, {3, Value(i * 0.25)}});
    table::closeArea();
    co::QxCo_PosUpdateLauf();
    table::WorkArea* p = table::areaByAlias("COPOS");
    const char* map[] = {"{\"001\",\"artnr\",\"\"}", "{\"001\",\"bez\",\"\"}", "{\"001\",\"preis\",\"str(export->PREIS,10,2)\"}"};
    int i = 0;
    for (p->goTop(); !p->eof() && i < 3; p->skip(1), ++i) {
      p->rlock();
      p->put("INI", Value(std::string("[TRANSFER]\r\nSQL1=") + map[i] + "\r\n"));
      p->unlock();
    }
    sql("CREATE TABLE artikel (artnr VARCHAR(20) PRIMARY KEY, bez VARCHAR(40), preis VARCHAR(12));");
  }
  ~SqlMandant() {
    std::system(("timeout 60 bash '" QX_SOURCE_DIR "/connect/mariadb_testserver.sh' stop '" + dir + "' >/dev/null 2>&1").c_str());
  }
  void sql(const std::string& text) {
    const std::string cmd = "timeout 60 mariadb --no-defaults -h 127.0.0.1 -P " + env["QX_MY_PORT"] + " -u " +
                            env["QX_MY_USER"] + " -p'" + env["QX_MY_PASSWORD"] + "' " + env["QX_MY_DATABASE"] +
                            " -e \"" + text + "\" >/dev/null 2>&1";
    std::system(cmd.c_str());
  }
};

SqlMandant& sqlMandant() {
  static SqlMandant m;
  return m;
}

void TransferOf10000NewRecords(benchmark::State& state, bool insUpd) {
  SqlMandant& m = sqlMandant();
  co::QxCo_CloseMandant();
  co::QxCo_OpenMandant("2");
  if (!m.ok) {
    state.SkipWithError("the MariaDB server did not start");
    return;
  }
  table::WorkArea* k = table::areaByAlias("COKOPF");
  k->goTop();
  k->rlock();
  k->put("EXP_INSUPD", Value(insUpd ? "J" : "N"));
  k->unlock();
  int ergebnis = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.sql("TRUNCATE TABLE artikel;");
    co::QxCo_CloseMandant();
    for (const char* f : {"ART.DBF", "ART.NTX"}) {
      std::error_code ec;
      qx::os::deleteFile(std::string("T:\\CO\\2\\VERGL\\") + f, ec);
    }
    co::QxCo_OpenMandant("2");
    co::QxCo_LaufVergleich(true, "0");
    state.ResumeTiming();
    ergebnis = co::QxCo_LaufTransfer(true, "0");
  }
  if (ergebnis != 0) state.SkipWithError("the transfer failed");
}
void BM_TransferOf10000NewRecords(benchmark::State& state) { TransferOf10000NewRecords(state, false); }
void BM_TransferOf10000NewRecordsInsertOrUpdate(benchmark::State& state) { TransferOf10000NewRecords(state, true); }
BENCHMARK(BM_TransferOf10000NewRecords)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TransferOf10000NewRecordsInsertOrUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);


// The compare table of the import: T:\ABGL\QXABGL.DBF in the catalogue,
// keyed by ARTNR, made empty.
void leererAbgleich() {
  qx::connect::QxCo_CloseMandant();
  for (const char* f : {"QXABGL.DBF", "QXABGL.NTX"}) {
    std::error_code ec;
    qx::os::deleteFile(std::string("T:\\ABGL\\") + f, ec);
  }
  table::createTable("T:\\ABGL\\QXABGL.DBF", {{"ARTNR", 'C', 20, 0}, {"BEZ", 'C', 40, 0}, {"MENGE", 'N', 10, 2}}, "DBFNTX");
  table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\ABGL\\QXABGL.DBF", "AB", false);
  a->orderCreate("T:\\ABGL\\QXABGL.NTX", "ARTNR", Value(), false);
  table::closeArea();
  co::QxCo_OpenMandant("2");
}

void BM_ImportOf100000Rows(benchmark::State& state) {
  SqlMandant& m = sqlMandant();
  if (!m.ok) {
    state.SkipWithError("the MariaDB server did not start");
    return;
  }
  static const bool bereit = [&] {
    m.sql("CREATE TABLE lager (artnr VARCHAR(20) PRIMARY KEY, bez VARCHAR(40), menge DECIMAL(10,2)); "
          "SET SESSION max_recursive_iterations = 1000000; INSERT INTO lager WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 100000) "
          "SELECT CONCAT('A', n), CONCAT('Artikel ', n), n / 4 FROM s;");
    std::filesystem::create_directories(std::filesystem::path(std::getenv("QX_DRIVE_T")) / "ABGL");
    qx::lang::declarePublic("aINIQxDateien", qx::INIRead("[QXABGL]\r\nDATEI=\"T:\\ABGL\\QXABGL.DBF\"\r\nALIAS=\"ABGL\"\r\n"
                                                           "INDEX-01={\"QXABGL.NTX\",\"ARTNR\"}\r\n"));
    leererAbgleich();
    table::areaByAlias("COKOPF")->appendFilled(
        {{1, Value("10")}, {2, Value("Lager")}, {3, Value("LAGER.DBF")}, {10, Value("I")}, {11, Value("DBF ")},
         {12, Value("[IMPTRANSFER]\r\nTABELLE-NAME=\"lager\"\r\nABGLEICH-DBF=\"QXABGL\"\r\n")}});
    for (const char* f : {"ARTNR", "BEZ", "MENGE"})
      table::areaByAlias("COPOS")->appendFilled(
          {{1, Value("10")}, {2, Value("00" + std::to_string(f[0] == 'A' ? 1 : f[0] == 'B' ? 2 : 3))}, {3, Value(f)},
           {10, Value(std::string("[IMPTRANSFER]\r\nFELD=\"") + f + "\"\r\n")}});
    return true;
  }();
  (void)bereit;
  int ergebnis = 0;
  for (auto _ : state) {
    state.PauseTiming();
    leererAbgleich();
    state.ResumeTiming();
    ergebnis = co::QxCo_ImpLaufTransfer(true, "0");
  }
  table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\ABGL\\QXABGL.DBF", "AB", true);
  const std::uint32_t zeilen = a->lastRec();
  table::closeArea();
  if (ergebnis != 0 || zeilen != 100000) {
    // The reason, from the client's error log.
    std::ifstream in(std::string(std::getenv("QX_DRIVE_T")) + "/CO/2/LOG/QXCO_FEHLER16.LOG");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%u rows; %s\n", zeilen, log.c_str());
    state.SkipWithError("the import failed");
  }
}
BENCHMARK(BM_ImportOf100000Rows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LastTenLinesOfA50MbLog(benchmark::State& state) {
  static qx::benchutil::TempDir dir{"qxconnect_log"};
  static const std::string file = [] {
    const std::string f = dir.native() + "/QXCO_PROTOKOLL16.LOG";
    std::ofstream o(f, std::ios::binary);
    std::string zeile = "\r\n16.05.2024 10:00:00 001: " + std::string(70, 'x');
    for (std::size_t n = 0; n < 50u * 1024 * 1024; n += zeile.size()) o << zeile;
    return f;
  }();
  for (auto _ : state) benchmark::DoNotOptimize(co::QxMemoReadB(file, 10));
}
BENCHMARK(BM_LastTenLinesOfA50MbLog)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
