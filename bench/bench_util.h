// Helpers shared by the benchmark programs.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>
#include <filesystem>
#include <string>
#include <system_error>

#include "basics/function/helpers/appshell_services.h"
#include "platform/lang/value.h"
#include "platform/os/path.h"

namespace qx::benchutil {

// A fresh folder below $TMPDIR (else /tmp) for a benchmark's files, removed
// with its contents when the object goes.  Its path is known natively and in
// the runtime's drive-letter form; both are empty when it could not be made.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    if (!::mkdtemp(tmpl.data())) return;
    native_ = tmpl;
    auto w = os::toWindowsPath(native_);
    windows_ = w.ok() ? w.path : native_;
  }
  ~TempDir() {
    std::error_code ec;
    if (!native_.empty()) std::filesystem::remove_all(native_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !native_.empty(); }
  const std::string& native() const { return native_; }
  const std::string& windows() const { return windows_; }

 private:
  std::string native_, windows_;
};

// A folder kept aside once (ordnerSichern) and put back before each
// repetition of a benchmark that changes it (ordnerZurueck), outside the
// timing, so that every repetition starts from the same state.  The copy
// keeps the folder's path, which the tables inside may name.
inline void ordnerSichern(const std::filesystem::path& ordner, const std::filesystem::path& kopie) {
  std::filesystem::remove_all(kopie);
  std::filesystem::copy(ordner, kopie, std::filesystem::copy_options::recursive);
}
inline void ordnerZurueck(const std::filesystem::path& ordner, const std::filesystem::path& kopie) {
  std::filesystem::remove_all(ordner);
  std::filesystem::copy(kopie, ordner, std::filesystem::copy_options::recursive);
}

// The publics of a clerk's session that the record functions read: the
// date of work, the clerk's number, empty company settings and no lock
// messages into the system log.
inline void sachbearbeiter() {
  setPublic("cp_datum", lang::Value("17.12.2026"));
  setPublic("cp_sbnr", lang::Value("007"));
  setPublic("aINIFirma", lang::Value::newArray());
  setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", lang::Value(""));
}

// The i-th key of a benchmark table: "K" and nine digits, spread over the key
// range so that keys in record order are not in key order.
inline std::string spreadKey(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "K%09d", i * 7919 % 1000003);
  return b;
}

// Seconds one call of f takes.
template <class F>
double secondsOf(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Seconds of processor time the calling thread spends in one call of f: on a
// shared machine less disturbed by other work than the time on the clock.
template <class F>
double threadCpuSecondsOf(F&& f) {
  auto now = [] {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  };
  double t0 = now();
  f();
  return now() - t0;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Medians of measure(f) and of measure(bound) over `reps` runs each, taken
// in turn (f, bound, f, bound, ...) so that both see the same load of a
// shared machine.
template <class Measure, class F, class B>
std::pair<double, double> pairedMediansBy(int reps, Measure measure, F&& f, B&& bound) {
  std::vector<double> a, b;
  for (int i = 0; i < reps; ++i) {
    a.push_back(measure(f));
    b.push_back(measure(bound));
  }
  return {median(a), median(b)};
}

// Median seconds on the clock of f and of its bound.
template <class F, class B>
std::pair<double, double> pairedMedians(int reps, F&& f, B&& bound) {
  return pairedMediansBy(reps, [](auto& g) { return secondsOf(g); }, f, bound);
}

// The same in processor time of the calling thread (its system calls included).
template <class F, class B>
std::pair<double, double> pairedCpuMedians(int reps, F&& f, B&& bound) {
  return pairedMediansBy(reps, [](auto& g) { return threadCpuSecondsOf(g); }, f, bound);
}

// Writes a table's records straight to its file after the header (a million
// records in a fraction of a second): fill(i, rec, size) writes record i, for
// i from `from` to `to` - 1, into rec, of which recordLen bytes are kept; the
// end-of-file mark follows.
template <class Fill>
void writeRecords(std::FILE* f, std::uint32_t from, std::uint32_t to, std::size_t recordLen, Fill fill) {
  std::string chunk;
  char rec[256];
  for (std::uint32_t i = from; i < to; ++i) {
    fill(i, rec, sizeof rec);
    chunk.append(rec, recordLen);
    if (chunk.size() >= (1u << 20)) {
      std::fwrite(chunk.data(), 1, chunk.size(), f);
      chunk.clear();
    }
  }
  chunk.push_back(0x1A);
  std::fwrite(chunk.data(), 1, chunk.size(), f);
}

}  // namespace qx::benchutil
