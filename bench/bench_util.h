// Helpers shared by the benchmark programs.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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

// The i-th key of a benchmark table: "K" and nine digits, spread over the key
// range so that keys in record order are not in key order.
inline std::string spreadKey(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "K%09d", i * 7919 % 1000003);
  return b;
}

}  // namespace qx::benchutil
