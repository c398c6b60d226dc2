// Helpers shared by the table engine's tests: a temporary directory named
// in the system's Windows path form.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/path.h"

namespace qx::table::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxtable.XXXXXX").string();
    char* d = ::mkdtemp(tmpl.data());
    native_ = d ? d : "";
    auto w = os::toWindowsPath(native_);
    win_ = w.ok() ? w.path : native_;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(native_, ec);
  }
  // Windows path text of a file in the directory.
  std::string path(const std::string& name) const { return win_ + "\\" + name; }
  std::string native(const std::string& name) const { return native_ + "/" + name; }

 private:
  std::string native_, win_;
};

inline std::string readFile(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& native, const std::string& bytes) {
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qx::table::testing
