// The index run of the program's start switch "INDEX": over a freshly made
// demo company it ends without error and finds every table of the
// catalogue in the structure the catalogue gives; the program's own index
// run builds the index files of every table of the catalogue, the period
// tables in every period folder of the register; and the index run that a
// new company starts runs by itself, without a clerk, over every table of
// the new company.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::firma::test {
namespace {

using IndexLaufDemo = FirmaDemo;

TEST_F(IndexLaufDemo, TheDemoCompanysIndexRunEndsWithoutStructureErrors) {
  std::string out;
  const int code = os::test::runProgram({"timeout", fibu::test::zeitLimit(120),
                                         std::string(QX_BINARY_DIR) + "/demo/QX5/qxeval", "/D=R:INDEX/F=FIRMA1",
                                         "/TEMP=R:\\QX5\\TEMP\\", "QxIndexGesamt()"},
                                        out, false);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/QxIndex_StruError.LOG")))
      << lies("QX5/FIRMA1/QxIndex_StruError.LOG");
  const std::string crt = lies("QX5/FIRMA1/QXINDEX.CRT");
  // The mask tables come first, each with its index.
  for (const char* zeile : {"  1. QXMENU ", "  1. QXEMASK "}) EXPECT_NE(crt.find(zeile), std::string::npos) << crt;
  EXPECT_EQ(crt.find("STRU"), std::string::npos) << crt;
}

// Every index file below a folder, as paths relative to it.
std::set<std::string> indexDateien(const std::filesystem::path& d) {
  std::set<std::string> s;
  for (const auto& e : std::filesystem::recursive_directory_iterator(d))
    if (e.is_regular_file() && e.path().extension() == ".NTX") s.insert(std::filesystem::relative(e.path(), d).string());
  return s;
}

std::string text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The table file and index files of each catalogue entry of the demo's
// catalogue files (QXOPEN.INI and the accounting's QXOPEN_FIBU.INI).
struct Eintrag {
  std::string name, datei, dir;
  std::vector<std::string> indexe;
  bool aus = false;  // INDEX-ERSTELLEN switches the index run off for it
};
std::vector<Eintrag> katalog(const std::filesystem::path& firma) {
  std::vector<Eintrag> k;
  for (const char* f : {"QXOPEN.INI", "QXOPEN_FIBU.INI"}) {
    std::istringstream in(text(firma / f));
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      auto wert = [&](const std::string& key) {
        const std::size_t q = l.find('"', key.size());
        return l.substr(q + 1, l.find('"', q + 1) - q - 1);
      };
      if (l.size() > 2 && l[0] == '[') k.push_back({l.substr(1, l.size() - 2), "", "", {}, false});
      else if (k.empty()) continue;
      else if (l.rfind("DATEI=", 0) == 0) k.back().datei = wert("DATEI=");
      else if (l.rfind("DIR=", 0) == 0) k.back().dir = l.substr(4);
      else if (l.rfind("INDEX-0", 0) == 0) k.back().indexe.push_back(wert("INDEX-01="));
      else if (l.rfind("INDEX-ERSTELLEN=", 0) == 0)
        k.back().aus = std::string(",Nn,off,OFF,nein,NEIN,").find("," + wert("INDEX-ERSTELLEN=") + ",") !=
                       std::string::npos;
    }
  }
  return k;
}

// The program's own index run over the demo company whose index files are
// all gone: every one is there again, the period tables' in each period
// folder, and the tables open with them.
class ProgrammIndexLauf : public fibu::test::FibuProgramm {
 protected:
  // The index run goes over the tables all companies share in the main
  // folder too (the monitor's among them), as the demo ships them.
  void SetUp() override {
    FibuProgramm::SetUp();
    gemeinsameTabellen();
  }
  int indexLauf(const std::string& firma) {
    return os::test::runProgram({"timeout", fibu::test::zeitLimit(120), std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin",
                                 "/D=R:INDEX/F=" + firma + "/TEMP=R:\\TEMP\\"},
                                output_);
  }
};

TEST_F(ProgrammIndexLauf, TheDemoCompanysIndexRunBuildsEveryIndexOfEveryPeriod) {
  const std::filesystem::path firma = dir_ / "QX5/FIRMA1";
  const std::set<std::string> vorher = indexDateien(firma);
  ASSERT_GT(vorher.size(), 40u);
  for (const auto& n : vorher) std::filesystem::remove(firma / n);
  ASSERT_EQ(indexLauf("FIRMA1"), 0) << output_;
  // but the line table of the demo's recurring cost head (QXK_ + its
  // identity), whose index its opening builds
  std::set<std::string> erwartet;
  for (const auto& n : vorher)
    if (!(n.rfind("QXK_", 0) == 0 && n.size() > 4 && std::isdigit(static_cast<unsigned char>(n[4])))) erwartet.insert(n);
  EXPECT_EQ(erwartet.size() + 1, vorher.size());
  EXPECT_EQ(indexDateien(firma), erwartet);
  // The branch exchange's index of the journal is built by its hook at each
  // opening: its catalogue entry is switched off, in the period pass too.
  for (const auto& n : indexDateien(firma)) EXPECT_EQ(n.find("QXBUCHF"), std::string::npos) << n;
  const std::string crt = read("QX5/FIRMA1/QXINDEX.CRT");
  EXPECT_EQ(crt.find("FEHLER"), std::string::npos) << crt;
  EXPECT_NE(crt.find("QXKTOSUM"), std::string::npos) << crt;
  EXPECT_NE(crt.find("QXBPRUEF"), std::string::npos) << crt;  // the pass went on to the end
  EXPECT_FALSE(std::filesystem::exists(firma / "QXINDEX.ZWI"));
  // Opened with the rebuilt orders: an account found, a period's table.
  std::string out;
  fibu::test::qxeval({"KTO->(DBSETORDER(1), DBSEEK(\"1200   \"))",
                      "cDirPeriode := \"R:\\QX5\\FIRMA1\\202401\\\", opendbf(\"QXKTO_X\")"},
                     out, {.temp = "/TEMP=R:\\TEMP\\"});
  EXPECT_NE(out.find("\n.t.\n\"R:\\QX5\\FIRMA1\\202401\\\""), std::string::npos) << out;
}

// A new company made from the list from the menu: the program starts the
// new company's index run as a process of its own, which runs by itself (no
// clerk, no dialog) and builds the index files of every table the new
// company holds.
TEST_F(ProgrammIndexLauf, TheNewCompanysIndexRunIndexesEveryTable) {
  std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA2", dir_ / "QX5/FIRMA2",
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path neu = dir_ / "QX5/FIRMA3";
  // The started program's temp folder C:\QX5\TEMP\ lies on R: too.
  std::filesystem::create_directories(dir_ / "QX5/TEMP");
  env_.set("QX_DRIVE_C", dir_.path());
  // The started program inherits the script: it has nothing to wait for.
  ASSERT_EQ(qxfwin("GuiTestClock(36000)\n"
                   "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Mandanten\"}, 65656, \"Index GmbH\", 13, "
                   "\"IDX\", 13, 1, 65582, \"FIRMA1\", 13, 65657, 13, 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n"),
            0)
      << output_;
  ASSERT_TRUE(std::filesystem::exists(neu / "QXKTO.DBF")) << output_;
  for (int i = 0; i < 600 && !std::filesystem::exists(neu / "QXINDEX.END"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(neu / "QXINDEX.END")) << read("QX5/FIRMA3/QXINDEX.CRT");
  for (int i = 0; i < 100 && std::filesystem::exists(neu / "QXINDEX.ZWI"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string crt = read("QX5/FIRMA3/QXINDEX.CRT");
  EXPECT_EQ(crt.find("FEHLER"), std::string::npos) << crt;
  // Every catalogue table the new company holds has its index files.  An
  // entry switched off for the index run is not the run's to build: the
  // branch exchange's view QXFILB of the journal builds its first index
  // itself at each opening, and its other indexes are the journal's own.
  int tabellen = 0;
  for (const Eintrag& e : katalog(neu)) {
    if (e.datei.empty() || e.indexe.empty() || !std::filesystem::exists(neu / e.datei) ||
        e.dir.find("cQXLaufwerk") != std::string::npos || e.aus)
      continue;
    ++tabellen;
    for (const auto& x : e.indexe) EXPECT_TRUE(std::filesystem::exists(neu / x)) << e.name << " " << x << "\n" << crt;
  }
  EXPECT_GT(tabellen, 15);
  // The new company opens with its indexes and finds its accounts.
  std::string out;
  fibu::test::qxeval({"KTO->(DBSETORDER(1), DBSEEK(\"1200   \"))", "TRIM(SYSDAT->FIRMA_NAME)"}, out,
                     {.daten = "/D=R:/F=FIRMA3", .temp = "/TEMP=R:\\TEMP\\"});
  EXPECT_NE(out.find("\n.t.\n\"Index GmbH\""), std::string::npos) << out;
}

}  // namespace
}  // namespace qx::fibu::firma::test
