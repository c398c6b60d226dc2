// A copy of the built demo company in a fresh folder, for the benchmarks
// that run the demo's qxeval (headless) as a whole program on it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "platform/os/process.h"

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
  // The copy's root (R:), natively.
  std::filesystem::path wurzel() const { return tmp_.native(); }
  // The company folder of the copy, natively.
  std::filesystem::path firma() const { return wurzel() / "QX5/FIRMA1"; }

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
  TempDir tmp_;
  std::filesystem::path build_;
  std::string program_;
};

}  // namespace qx::benchutil
