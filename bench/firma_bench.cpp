// The company level's heavy runs:
//   - the key exchange of one account number over a journal of 200,000
//     lines without an index (1,000 lines carry the number), with INDEXSUCHE
//     "EIN" (one temporary index on the field, then seeks) and without it
//     (every record tested against the condition);
//   - a new company made from a source folder of 60 tables, as a whole run
//     of the demo's qxeval (headless), beside the bare start of qxeval.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "bench/bench_util.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fs = std::filesystem;

constexpr int kZeilen = 200000, kTreffer = 1000;

struct Journal {
  qx::benchutil::TempDir tmp{"qxtauschbench"};
  std::string dir;
  Journal() {
    if (!tmp.ok()) return;
    dir = tmp.windows() + "\\";
    qx::setPublic("cp_datum", Value("17.12.2026"));
    qx::setPublic("cp_sbnr", Value("007"));
    qx::setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(""));
    table::createTable(dir + "QXBUCH.DBF", qx::fibu::tabelle("QXBUCH")->felder);
    table::WorkArea* b = table::useArea(true, "DBFNTX", dir + "QXBUCH.DBF", "BFILL", false);
    for (int i = 0; i < kZeilen; ++i) {
      b->append();
      b->put("SOLL", Value(i % (kZeilen / kTreffer) == 0 ? std::string("10000") : std::to_string(20000 + i % 5000)));
      b->put("HABEN", Value("8400"));
      b->put("BETRAG", Value(100.0 + i % 97));
    }
    b->commit();
    table::closeArea();
    qx::fibu::tabelleAnlegen(*qx::fibu::tabelle("QXTAUSCH"), dir, true);
  }
};

Journal& journal() {
  static Journal j;
  return j;
}

void BM_TauschJournal(benchmark::State& state) {
  Journal& j = journal();
  if (!j.tmp.ok()) return state.SkipWithError("no temp folder");
  const bool indexSuche = state.range(0) == 1;
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cQxLW", Value(j.dir));
  const std::string ini = std::string("[PARAMETER]\r\nARTEN={{\"Konto\",\"KONTONR\",7}}\r\n") +
                          "DATEI-01={{\"QXBUCH.DBF\",\"BUCHZW\",0,\"SOLL\",\"\",0}}\r\nCHECK=\"OFF\"\r\n" +
                          (indexSuche ? "INDEXSUCHE=\"EIN\"\r\n" : "");
  const Value aTausch = qx::INIRead(ini);
  qx::lang::declarePrivate("aTausch", aTausch);
  qx::lang::declarePrivate("aArten", qx::INIFind(aTausch, Value("PARAMETER"), "ARTEN"));
  qx::lang::declarePrivate("cAktNr", Value("01"));
  table::WorkArea* t = table::useArea(true, "DBFNTX", j.dir + "QXTAUSCH.DBF", "TAUSCH", true);
  t->orderListAdd(j.dir + "QXTAUSCH.NTX");
  t->setOrder(1);
  bool hin = true;
  for (auto _ : state) {
    state.PauseTiming();
    t->append();
    t->put("NR", Value("01"));
    t->put("ALT", Value(hin ? "10000" : "10009"));
    t->put("NEU", Value(hin ? "10009" : "10000"));
    t->unlock();
    hin = !hin;
    state.ResumeTiming();
    qx::lang::callFunction("Tausch_Lauf", {Value(1)});
  }
  t->goBottom();
  state.counters["changed"] = static_cast<double>(qx::lang::Value(t->get("ANZAHL")).asInt());
  table::closeAll();
}
BENCHMARK(BM_TauschJournal)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// The new company: the demo company with 30 more tables as its source.
struct Installation {
  qx::benchutil::TempDir tmp{"qxneubench"};
  std::string program;
  int tabellen = 0;
  Installation() {
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    program = (build / "demo/QX5/qxeval").string();
    const fs::path r = tmp.native();
    fs::create_directories(r / "QX5/TEMP");
    fs::copy(build / "demo/QX5/FIRMA1", r / "QX5/FIRMA1", fs::copy_options::recursive);
    fs::copy(build / "demo/QX5/QXFIRMA.DBF", r / "QX5/QXFIRMA.DBF");
    for (const auto& e : fs::directory_iterator(r / "QX5/FIRMA1"))
      if (e.path().extension() == ".DBF") ++tabellen;
    for (int i = 1; tabellen < 60; ++i, ++tabellen) {
      char n[32];
      std::snprintf(n, sizeof n, "QXZUS%02d.DBF", i);
      fs::copy_file(r / "QX5/FIRMA1/QXADR.DBF", r / "QX5/FIRMA1" / n);
    }
    ::setenv("QX_DRIVE_Q", (build / "demo").c_str(), 1);
    ::setenv("QX_DRIVE_R", r.c_str(), 1);
    ::setenv("QX_GUI", "headless", 1);
  }
  bool lauf(const std::vector<std::string>& texte) {
    std::vector<std::string> a = {"/D=R:", "/TEMP=R:\\QX5\\TEMP\\", "qxopen(\"QXOPEN.INI\", \"\")"};
    a.insert(a.end(), texte.begin(), texte.end());
    return qx::os::startProgram(program, a, true).exitCode == 0;
  }
};

Installation& installation() {
  static Installation i;
  return i;
}

void BM_NeuerMandant(benchmark::State& state) {
  Installation& in = installation();
  if (!in.tmp.ok()) return state.SkipWithError("no temp folder");
  const bool neu = state.range(0) == 1;
  for (auto _ : state) {
    const bool ok = neu ? in.lauf({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))",
                                   "GuiTestScript({\"Neu GmbH\", 13, \"NEU\", 13, 1, 65582, \"FIRMA1\", 65657}), "
                                   "IF(VerwMan_Neu() == 1, 0, QUIT)"})
                        : in.lauf({"1"});
    if (!ok) state.SkipWithError("qxeval did not end normally");
  }
  int gemacht = 0;  // the companies made (their folders), beside the source
  for (const auto& e : fs::directory_iterator(fs::path(in.tmp.native()) / "QX5"))
    gemacht += e.is_directory() && e.path().filename().string().rfind("FIRMA", 0) == 0 &&
               fs::exists(e.path() / "QXSYSDAT.DBF") && e.path().filename() != "FIRMA1";
  state.counters["tables"] = in.tabellen;
  if (neu) state.counters["made"] = gemacht;
}
BENCHMARK(BM_NeuerMandant)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
