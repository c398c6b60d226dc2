// A copy of the built demo company in a fresh folder, for the benchmarks
// that run the demo's qxeval (headless) as a whole program on it.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"

namespace qx::benchutil {

// The company FIRMA1 of the built demo copied into a TempDir (with
// `mitTabellen` the tables beside it in QX5, the companies' list and the
// system's own, too) and an empty QX5/TEMP; drive R: is the copy, Q: the
// built demo, and the GUI is the headless one.  Nothing is copied when the
// folder could not be made (ok() is false then).
class DemoKopie {
 public:
  DemoKopie(const std::string& prefix, bool mitTabellen) : tmp_(prefix) {
    build_ = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    program_ = (build_ / "demo/QX5/qxeval").string();
    if (!tmp_.ok()) return;
    namespace fs = std::filesystem;
    const fs::path r = tmp_.native();
    fs::create_directories(r / "QX5/TEMP");
    fs::copy(build_ / "demo/QX5/FIRMA1", r / "QX5/FIRMA1", fs::copy_options::recursive);
    if (mitTabellen)
      for (const auto& e : fs::directory_iterator(build_ / "demo/QX5"))
        if (e.is_regular_file() && e.path().extension() == ".DBF") fs::copy_file(e.path(), r / "QX5" / e.path().filename());
    ::setenv("QX_DRIVE_Q", (build_ / "demo").c_str(), 1);
    ::setenv("QX_DRIVE_R", r.c_str(), 1);
    ::setenv("QX_GUI", "headless", 1);
  }

  bool ok() const { return tmp_.ok(); }
  // The built demo installation (Q:), natively.
  std::filesystem::path demo() const { return build_ / "demo"; }
  // The copy's root (R:), natively.
  std::filesystem::path wurzel() const { return tmp_.native(); }
  // The company folder of the copy, natively.
  std::filesystem::path firma() const { return wurzel() / "QX5/FIRMA1"; }
  // A new company folder QX5/FIRMA<f> (with `periode` its period folder
  // below), made in the copy; its path for the table engine
  // (R:\QX5\FIRMA<f>\..., ending in a backslash).
  std::string neuerOrdner(int f, const std::string& periode = "") const {
    std::filesystem::path d = wurzel() / "QX5" / ("FIRMA" + std::to_string(f));
    if (!periode.empty()) d /= periode;
    std::filesystem::create_directories(d);
    return "R:\\QX5\\FIRMA" + std::to_string(f) + "\\" + (periode.empty() ? "" : periode + "\\");
  }

  // The company folder as it is now kept beside the copy, for zurueck().
  void firmaSichern() const { ordnerSichern(firma(), gesichert()); }
  // The company folder back as firmaSichern() kept it.
  void firmaZurueck() const { ordnerZurueck(firma(), gesichert()); }

  // One run of qxeval on the copy: the installation opened from
  // QXOPEN.INI, then the texts in their order; true when it started and
  // ended with 0.
  bool lauf(const std::vector<std::string>& texte) const {
    std::vector<std::string> a = {"/D=R:", "/TEMP=R:\\QX5\\TEMP\\", "qxopen(\"QXOPEN.INI\", \"\")"};
    a.insert(a.end(), texte.begin(), texte.end());
    const os::ProcessResult r = os::startProgram(program_, a, true);
    return r.started && r.exitCode == 0;
  }

 private:
  std::filesystem::path gesichert() const { return wurzel() / "FIRMA1.GESICHERT"; }

  TempDir tmp_;
  std::filesystem::path build_;
  std::string program_;
};

// The period p of 2024 (0 = January, 12 = the closing period "202413").
inline std::string periode2024(int p) { return "2024" + std::string(p < 9 ? "0" : "") + std::to_string(p + 1); }

// The chart of the list benches' large companies: accounts 0 to 7,999
// general-ledger accounts (from 100000), 8,000 to 8,999 debtors (from
// 308000), from 9,000 creditors (from 709000).
inline std::string grosseKontonr(int i) {
  if (i < 8000) return std::to_string(100000 + i);
  if (i < 9000) return std::to_string(300000 + i);
  return std::to_string(700000 + i);
}
inline const char* grosseKontoart(int i) { return i < 8000 ? "S" : i < 9000 ? "D" : "K"; }

// Record i of a company's register QXINFO: the period periode2024(i) of
// company f and its folder.
inline void registerPeriode(table::WorkArea& a, int f, int i) {
  a.put("ART", lang::Value("P0"));
  a.put("KEY1", lang::Value(periode2024(i)));
  a.put("TEXT1", lang::Value("\\QX5\\FIRMA" + std::to_string(f) + "\\" + periode2024(i) + "\\"));
}

// The totals of period p (periode2024) in the period folder dir, made
// before: one row per account of the large chart (n accounts) with an
// opening balance, debits, credits and two movements.
inline void grosseSummen(const std::string& dir, int p, int n) {
  fuelleTabelle(dir, "QXKTOSUM", n, [&](table::WorkArea& a, int i) {
    a.put("PERIODE", lang::Value(periode2024(p)));
    a.put("KONTONR", lang::Value(grosseKontonr(i)));
    a.put("E_SALDO", lang::Value(static_cast<double>(p * (i % 7 - 3))));
    a.put("SOLL", lang::Value(static_cast<double>(i % 5 + 1)));
    a.put("HABEN", lang::Value(i % 3 + 0.5));
    a.put("BEW_ANZ", lang::Value(2LL));
  });
}

// The text that adds the companies FIRMA<von> to FIRMA<bis> to the
// installation's QXFIRMA (named "Bench <f>", active); the run fails unless
// the table then holds `saetze` records.
inline std::string firmenEintragen(int von, int bis, int saetze) {
  std::string neu;
  for (int f = von; f <= bis; ++f)
    neu += "F->(DBAPPEND()), F->NAME := 'Bench " + std::to_string(f) + "', F->VERZEICH := '\\QX5\\FIRMA" +
           std::to_string(f) + "\\', F->AKTIV := 'J', ";
  return "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXFIRMA') + 'QXFIRMA.DBF', 'F', .F.), " + neu +
         "F->(DBCOMMIT()), IF(F->(LASTREC()) == " + std::to_string(saetze) + ", 0, QUIT)";
}

// The companies 3 to 2 + n as a list's consolidation: "{3, 4, ...}".
inline std::string konsolidierung(int n) {
  std::string konso = "{3";
  for (int f = 4; f < 3 + n; ++f) konso += ", " + std::to_string(f);
  return konso + "}";
}

// What the qxeval runs of a bench row cost the kernel, from the waited
// children's usage: page faults (minor ones: memory the kernel hands out
// or maps in) and kernel and user time, per run, as the row's counters.
class KindAufwand {
 public:
  KindAufwand() : vorher_(jetzt()) {}
  void melden(benchmark::State& state) const {
    const rusage n = jetzt();
    const double laeufe = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    auto ms = [](const timeval& a, const timeval& b) {
      return static_cast<double>(b.tv_sec - a.tv_sec) * 1e3 + static_cast<double>(b.tv_usec - a.tv_usec) / 1e3;
    };
    state.counters["minflt"] = static_cast<double>(n.ru_minflt - vorher_.ru_minflt) / laeufe;
    state.counters["sys_ms"] = ms(vorher_.ru_stime, n.ru_stime) / laeufe;
    state.counters["user_ms"] = ms(vorher_.ru_utime, n.ru_utime) / laeufe;
  }

 private:
  static rusage jetzt() {
    rusage r{};
    ::getrusage(RUSAGE_CHILDREN, &r);
    return r;
  }
  rusage vorher_;
};

// One whole run of qxeval per iteration on an installation (its `ok` and
// `lauf`) with the texts; `fehler` when a run fails (its texts end with
// QUIT when the result is not what the bench expects).
template <class Installation>
void laufMessen(benchmark::State& state, Installation& in, const std::vector<std::string>& texte, const char* fehler) {
  if (!in.ok) return state.SkipWithError("no installation");
  const KindAufwand aufwand;
  for (auto _ : state)
    if (!in.lauf(texte)) state.SkipWithError(fehler);
  aufwand.melden(state);
}

// One whole run per iteration as laufMessen, each on the installation as
// its `zurueck` puts it back first (not timed): for runs that change it.
template <class Installation>
void laufNachZurueck(benchmark::State& state, Installation& in, const std::vector<std::string>& texte, const char* fehler) {
  if (!in.ok) return state.SkipWithError("no installation");
  const KindAufwand aufwand;
  for (auto _ : state) {
    state.PauseTiming();
    in.zurueck();
    state.ResumeTiming();
    if (!in.lauf(texte)) {
      state.SkipWithError(fehler);
      break;
    }
  }
  aufwand.melden(state);
}

// The bare start and end of qxeval, the cost in every figure of the
// whole-run benches.
template <class Installation>
void nurStart(benchmark::State& state, Installation& in) {
  laufMessen(state, in, {"1"}, "qxeval failed");
}

}  // namespace qx::benchutil
