// The accounting's black-box tests: a copy of the built demo company as
// drive R:, and the demo's qxeval run on it with command texts, as a clerk
// would type them.  Each run starts the program instance afresh and opens
// the company's permanently open tables first.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {

// The folder the demo's company folders are copied from: the demo
// installation itself, or the copy the generator kept of it before it
// posted the demo bookings (for tests that need a company with no journal
// lines, open items or closing stamps).
inline std::string demoDaten(bool ohneBuchungen) {
  return std::string(QX_BINARY_DIR) + (ohneBuchungen ? "/demo/OHNE_BUCHUNGEN/QX5" : "/demo/QX5");
}

// The time limit (seconds, for the timeout program) of a run of the demo's
// programs: it only stops a program that hangs.  The address-sanitizer
// build runs them several times slower (a company's upload to the
// database server takes over a minute there), so its limits are longer.
inline std::string zeitLimit(int sekunden) {
#if defined(__SANITIZE_ADDRESS__)
  sekunden *= 4;
#endif
  return std::to_string(sekunden);
}

// How a run of the demo's qxeval is started (qxeval below); the defaults
// are FibuDemo's runs.  A caller names only what it changes
// ({.mitFehlern = true}); every member has an initializer of its own, so
// that the compiler does not warn of the ones left out.
struct QxevalStart {
  int sekunden = 60;  // the time limit (zeitLimit's argument)
  // The error channel into the output too: headless, the message and
  // display boxes write there.
  bool mitFehlern = false;
  // The data switch; with a company's: "/D=R:/F=FIRMA3".
  std::string daten = "/D=R:";
  // The temp folder's switch (FibuProgramm's folder is R:\TEMP\).
  std::string temp = "/TEMP=R:\\QX5\\TEMP\\";
  // "NAME=value" each, added to its environment (e.g. a preloaded library).
  std::vector<std::string> umgebung = {};
};

// A run of the demo's qxeval on drive R: (as the environment names it): the
// company's permanently open tables opened, then the texts, one result line
// each.  Its whole output is added to `out`; its exit code (the timeout
// program's 124 when the limit is hit).  It keeps no state of its own, so
// several may run side by side, as clerks working at once.
inline int qxeval(const std::vector<std::string>& texts, std::string& out, const QxevalStart& start = {}) {
  std::vector<std::string> argv = {"timeout", zeitLimit(start.sekunden)};
  if (!start.umgebung.empty()) {
    argv.push_back("env");
    argv.insert(argv.end(), start.umgebung.begin(), start.umgebung.end());
  }
  argv.insert(argv.end(), {std::string(QX_BINARY_DIR) + "/demo/QX5/qxeval", start.daten, start.temp,
                           "qxopen(\"QXOPEN.INI\", \"\")"});
  argv.insert(argv.end(), texts.begin(), texts.end());
  return os::test::runProgram(argv, out, start.mitFehlern);
}

// Another clerk's program on the same company, started by the running one
// (RUNSHELL) while that one's tables are open and read: the parameter line
// of a run of the demo's qxeval with the texts (none may hold a double
// quote or a "]"; CHR(34) and CHR(93) make them), and the expression that
// runs it and gives its exit code.  The other program's result lines (its
// opening's and one a text) come into the output before that exit code.
// `temp` is the temp folder's switch of the fixture.
inline std::string qxevalParameter(const std::vector<std::string>& texts, const std::string& temp = "R:\\QX5\\TEMP\\") {
  std::string par = "\"/D=R:\" \"/TEMP=" + temp + "\" \"qxopen('QXOPEN.INI', '')\"";
  for (const std::string& t : texts) par += " \"" + t + "\"";
  return par;
}
inline std::string qxevalProgram() { return "Q:\\QX5\\qxeval"; }
inline std::string andererSachbearbeiter(const std::vector<std::string>& texts) {
  return "RUNSHELL([" + qxevalParameter(texts) + "], [" + qxevalProgram() + "])";
}

// Two runs of the same texts at once (two clerks doing the same thing at
// the same moment); their outputs, each without the error channel.
inline std::pair<std::string, std::string> zweiZugleich(const std::vector<std::string>& texts, int sekunden = 60) {
  std::pair<std::string, std::string> out;
  std::thread a([&] { qxeval(texts, out.first, {.sekunden = sekunden}); });
  qxeval(texts, out.second, {.sekunden = sekunden});
  a.join();
  return out;
}

// A program folder of a test's own at `ordner` (R:\QX5 of a fixture), for
// runs started from there or that make files beside the programs: the
// programs linked hard (else copied), so that a program finds its folder
// there, and what the demo installation ships beside them linked (the
// libraries, masks, batch files, the office bridge, the driver list).  The
// demo's tables stay out (R: has the data of the test), and so does
// whatever a run left in the demo's folder, a log above all: the logs a
// test reads are the ones its own runs wrote, never a file every test
// reaches through a link.  A file the folder holds already stays.
inline void eigenerProgrammOrdner(const std::filesystem::path& ordner) {
  for (const auto& e : std::filesystem::directory_iterator(std::string(QX_BINARY_DIR) + "/demo/QX5")) {
    const std::filesystem::path ziel = ordner / e.path().filename();
    if (!e.is_regular_file() || std::filesystem::exists(ziel)) continue;
    const std::string name = e.path().filename().string();
    std::string art = e.path().extension().string();
    for (char& c : art) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "qxfwin" || name == "qxeval") {
      std::error_code fehler;
      std::filesystem::create_hard_link(e.path(), ziel, fehler);
      if (fehler) std::filesystem::copy_file(e.path(), ziel);
    } else if (art == ".SO" || art == ".MSK" || art == ".BAT" || art == ".PY" || art == ".INI") {
      std::filesystem::create_symlink(e.path(), ziel);
    }
  }
}

class FibuDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "QX5" / "TEMP");
    std::filesystem::copy(demoDaten(ohneBuchungen_) + "/FIRMA1", std::filesystem::path(dir_.path()) / "QX5/FIRMA1",
                          std::filesystem::copy_options::recursive);
    // The tables shared by all companies (the company table, the connect
    // clients with their memo file) lie in the main data folder beside the
    // company folders.
    for (const auto& e : std::filesystem::directory_iterator(demoDaten(ohneBuchungen_)))
      if (e.is_regular_file() && (e.path().extension() == ".DBF" || e.path().extension() == ".DBT"))
        std::filesystem::copy(e.path(), std::filesystem::path(dir_.path()) / "QX5" / e.path().filename());
    env_.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
    env_.set("QX_DRIVE_R", dir_.path());
    env_.set("QX_GUI", "headless");
  }

  // The result lines of the texts (one line each), after the opening of the
  // company's tables; the whole output goes into the failure message.  The
  // run is stopped after `sekunden` (a run that hangs must not hold the
  // test until ctest's own limit).
  std::vector<std::string> eval(const std::vector<std::string>& texts, int sekunden = 60) {
    return evalMit({}, texts, sekunden);
  }
  // The same with the program's environment extended by `umgebung`
  // ("NAME=value" each, e.g. a preloaded library).
  std::vector<std::string> evalMit(const std::vector<std::string>& umgebung, const std::vector<std::string>& texts,
                                   int sekunden = 60) {
    vorLauf();
    output_.clear();
    qxeval(texts, output_, {.sekunden = sekunden, .umgebung = umgebung});
    std::vector<std::string> lines;
    std::istringstream in(output_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (!lines.empty()) lines.erase(lines.begin());  // the opening's result
    return lines;
  }
  // The last line of the texts.
  std::string last(const std::vector<std::string>& texts) {
    auto l = eval(texts);
    return l.empty() ? std::string("<no output>") : l.back();
  }

  std::filesystem::path path(const std::string& rel) const { return std::filesystem::path(dir_.path()) / rel; }

  // Called before each run of eval/evalMit: a fixture waits there for what
  // the previous run (perhaps killed) left behind.
  virtual void vorLauf() {}

  // Set in a fixture's constructor: the demo company without its bookings.
  bool ohneBuchungen_ = false;
  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::string output_;
};


// The program itself, qxfwin, on a copy of the demo company as drive R:
// (headless), driven by a script as a clerk works it.  The fixtures of the
// menu tests build on it: they add folders, the clock or the menu steps
// around their scripts.
class FibuProgramm : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "QX5");
    demoFirma();
    env_.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
    env_.set("QX_DRIVE_R", dir_.path());
    env_.set("QX_GUI", "headless");
    env_.unset("QX_GUI_SCRIPT");
  }
  // The demo company afresh in R:\QX5\FIRMA1.
  void demoFirma() {
    std::filesystem::remove_all(dir_ / "QX5/FIRMA1");
    std::filesystem::copy(demoDaten(ohneBuchungen_) + "/FIRMA1", dir_ / "QX5/FIRMA1",
                          std::filesystem::copy_options::recursive);
  }
  // The tables all companies share (the company table among them) beside
  // the company folders in R:\QX5, as the demo ships them.
  void gemeinsameTabellen() {
    for (const auto& e : std::filesystem::directory_iterator(std::string(QX_BINARY_DIR) + "/demo/QX5"))
      if (e.is_regular_file() && (e.path().extension() == ".DBF" || e.path().extension() == ".DBT"))
        std::filesystem::copy(e.path(), dir_ / "QX5" / e.path().filename(),
                              std::filesystem::copy_options::overwrite_existing);
  }
  // Runs qxfwin with the script lines as they are (none: no script) and the
  // start switches after "/D=R:/TEMP=R:\TEMP\"; its exit code.  Every run
  // has a time limit (the timeout program's 124 when it is hit), so a
  // program that does not end fails the test.
  int qxfwin(const std::string& skript, const std::string& schalter = {}) {
    if (!skript.empty()) {
      os::test::writeFile(dir_ / "SKRIPT.TXT", skript);
      env_.set("QX_GUI_SCRIPT", dir_ / "SKRIPT.TXT");
    }
    const int code = os::test::runProgram({"timeout", zeitLimit(120), programm_, "/D=R:/TEMP=R:\\TEMP\\" + schalter},
                                          output_);
    env_.unset("QX_GUI_SCRIPT");
    return code;
  }
  // The program folder R:\QX5 of the test's own, for runs that make files
  // beside the programs (the tile view's forms): eigenerProgrammOrdner.
  void eigenesProgramm() {
    eigenerProgrammOrdner(dir_ / "QX5");
    programm_ = dir_ / "QX5/qxfwin";
  }
  // A file below R:, "" when it is not there.
  std::string read(const std::string& rel) const {
    return std::filesystem::exists(dir_ / rel) ? os::test::readFile(dir_ / rel) : std::string();
  }

  // Set in a fixture's constructor: the demo company without its bookings.
  bool ohneBuchungen_ = false;
  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::string output_;
  // The program the runs start: the demo's, or the one of eigenesProgramm.
  std::string programm_ = std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin";
};

// A fixture on the demo company as the generator made it before the demo
// bookings (no journal lines, open items, closing stamps or the accounts
// the bookings added): for tests whose expectations are worked out from an
// empty journal.  Basis is FibuDemo, FibuProgramm or a fixture built on them.
template <class Basis>
class OhneBuchungen : public Basis {
 protected:
  OhneBuchungen() { this->ohneBuchungen_ = true; }
};

}  // namespace qx::fibu::test
