// The company level's black-box tests: the demo installation with both its
// companies (FIRMA1 and FIRMA2) and the company table as drive R:, and the
// demo's qxeval run on it.  A run may be handed lines on its standard input:
// a program that the run starts anew (the company switch) inherits them and
// evaluates them, so a test sees what the new instance was started with;
// its result lines, marked by a text beginning with "KIND", are left out.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::firma::test {

class FirmaDemo : public fibu::test::FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    std::filesystem::copy(fibu::test::demoDaten(ohneBuchungen_) + "/FIRMA2", path("QX5/FIRMA2"),
                          std::filesystem::copy_options::recursive);
  }

  // A program directory of its own on R: (fibu::test::eigenerProgrammOrdner),
  // for a test that takes the program file away while it runs; its qxeval.
  std::string eigenesProgramm() {
    fibu::test::eigenerProgrammOrdner(path("QX5"));
    return path("QX5/qxeval").string();
  }

  // Like eval, with input lines for a started instance and a program file.
  // The instance a run starts (the company switch, a new company's index
  // run) has no temp switch: its temp folder C:\QX5\TEMP\ is the test's own
  // (C: is R:\C for the run), not the machine's, which every test reaches.
  std::vector<std::string> evalMit(const std::vector<std::string>& texts, const std::string& eingabe,
                                   const std::string& programm = {}) {
    std::filesystem::create_directories(path("C"));
    std::string cmd = "printf '%s\\n' \"$1\" | timeout " + fibu::test::zeitLimit(60) +
                      " \"$2\" /D=R: '/TEMP=R:\\QX5\\TEMP\\' 'qxopen(\"QXOPEN.INI\", \"\")'";
    for (std::size_t i = 0; i < texts.size(); ++i) cmd += " \"${" + std::to_string(i + 3) + "}\"";
    std::vector<std::string> argv = {"env", "QX_DRIVE_C=" + path("C").string(), "/bin/sh", "-c", cmd, "sh", eingabe,
                                     programm.empty() ? std::string(QX_BINARY_DIR) + "/demo/QX5/qxeval" : programm};
    argv.insert(argv.end(), texts.begin(), texts.end());
    output_.clear();
    os::test::runProgram(argv, output_, false);
    std::vector<std::string> lines;
    std::istringstream in(output_);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("\"KIND", 0) != 0) lines.push_back(l);
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  std::string lies(const std::string& rel) {
    std::ifstream in(path(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace qx::fibu::firma::test
