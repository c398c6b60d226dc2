#include "basics/function/ini/ini_dbf.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_memo.h"
#include "platform/lang/registry.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

class IniDbf : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxinidbfXXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    win_ = os::toWindowsPath(dir_).path + "\\";
    table::Table::create(win_ + "QXINI.DBF", {{"NAME", 'C', 20, 0}, {"SNRTEXT", 'N', 10, 0}});
    table::Table::create(win_ + "OTHER.DBF", {{"X", 'C', 5, 0}});
    table::Table::create(win_ + "QXINI_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 60, 0}});
  }
  void TearDown() override {
    table::closeAll();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // The INI table and its memo side table, as the program opens them.
  table::WorkArea* openIni() {
    table::useArea(true, "", win_ + "QXINI_.DBF", "DBTINI", true);
    table::WorkArea* a = table::useArea(true, "", win_ + "QXINI.DBF", "INI", true);
    a->orderCreate(win_ + "QXINI.NTX", "NAME", Value(), false);
    return a;
  }
  std::string dir_, win_;
};

Value sample(std::string_view value) {
  return INIRead("[S]\r\nK = '" + std::string(value) + "'\r\n");
}

TEST_F(IniDbf, WithoutTheTableTheFileIsUsed) {
  EXPECT_FALSE(INIWriteDBF(sample("datei"), win_ + "QXSPERREN.SRR"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/QXSPERREN.SRR"));
  EXPECT_EQ(INIFind(INIReadDBF(win_ + "QXSPERREN.SRR"), Value("S"), "K").text(), "datei");
  EXPECT_FALSE(INIDelDBF(Value(), win_ + "QXSPERREN.SRR"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/QXSPERREN.SRR"));
}

// A form's saved layout is a preference: without the table its file is
// written without waiting for the disk; a rights file still waits.  With the
// table both go to their records alike.
TEST_F(IniDbf, APreferenceDoesNotWaitForTheDiskARightsFileDoes) {
  const std::uint64_t before = INIDiskWaits();
  EXPECT_FALSE(INIWriteMemoDBF(sample("lage"), win_ + "KUNDE.DBI", "KUNDE.DBI_001"));
  EXPECT_EQ(INIDiskWaits(), before);
  EXPECT_EQ(INIFind(INIRead(win_ + "KUNDE.DBI"), Value("S"), "K").text(), "lage");
  EXPECT_FALSE(INIWriteDBF(sample("rechte"), win_ + "QXSPERREN.SRR"));
  EXPECT_EQ(INIDiskWaits(), before + 1);

  openIni();
  EXPECT_TRUE(INIWriteMemoDBF(sample("tabelle"), win_ + "KUNDE.DBI", "KUNDE.DBI_001"));
  EXPECT_EQ(INIFind(INIReadDBF(win_ + "KUNDE.DBI", "KUNDE.DBI_001"), Value("S"), "K").text(), "tabelle");
  // The file stays as it was: the record holds the layout now.
  EXPECT_EQ(INIFind(INIRead(win_ + "KUNDE.DBI"), Value("S"), "K").text(), "lage");
}

// A program killed at any moment of a layout's write leaves the file whole,
// old or new: a child writes two layouts by turns and is killed at random.
TEST_F(IniDbf, APreferenceKilledWhileWrittenIsOldOrNewWhole) {
  const std::string a(3000, 'a'), b(5000, 'b');
  const std::string file = win_ + "KUNDE.DBI";
  INIWriteMemoDBF(sample(a), file);
  std::srand(4711);
  for (int round = 0; round < 30; ++round) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) INIWriteMemoDBF(sample(i % 2 ? a : b), file);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200 + std::rand() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const Value k = INIFind(INIRead(file), Value("S"), "K");
    ASSERT_TRUE(k.isText()) << "round " << round;
    EXPECT_TRUE(k.text() == a || k.text() == b) << "round " << round << ": " << k.text().size() << " bytes";
  }
}

TEST_F(IniDbf, TheTableKeepsOneRecordPerName) {
  table::WorkArea* ini = openIni();
  table::useArea(true, "", win_ + "OTHER.DBF", "OTHER", true);
  int other = table::currentAreaNumber();

  EXPECT_TRUE(INIWriteDBF(sample("eins"), "C:\\DATEN\\QXSPERREN.SRR"));
  EXPECT_EQ(table::currentAreaNumber(), other);
  EXPECT_TRUE(INIWriteDBF(sample("zwei"), "C:\\DATEN\\QXSPERREN.SRR"));
  EXPECT_TRUE(INIWriteDBF(sample("lang"), "X", "QXSPERREN.SRR.ALT"));
  EXPECT_EQ(ini->lastRec(), 2u);
  EXPECT_FALSE(std::filesystem::exists("/DATEN/QXSPERREN.SRR"));
  EXPECT_EQ(INIFind(INIReadDBF("D:\\ANDERS\\qxsperren.srr"), Value("S"), "K").text(), "zwei");
  EXPECT_EQ(INIFind(INIReadDBF("Y", "QXSPERREN.SRR.ALT"), Value("S"), "K").text(), "lang");

  // A name without record reads the file; a name that only begins a stored one is not found.
  std::ofstream(dir_ + "/QXSPERREN.S", std::ios::binary) << "[S]\r\nK = 'aus der Datei'\r\n";
  EXPECT_EQ(INIFind(INIReadDBF(win_ + "QXSPERREN.S"), Value("S"), "K").text(), "aus der Datei");

  // Deleting blanks the record's name; the file stays, and later reads fall back to it.
  std::ofstream(dir_ + "/QXSPERREN.SRR", std::ios::binary) << "[S]\r\nK = 'Datei'\r\n";
  EXPECT_TRUE(INIDelDBF(Value(), win_ + "QXSPERREN.SRR"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/QXSPERREN.SRR"));
  EXPECT_EQ(INIFind(INIReadDBF(win_ + "QXSPERREN.SRR"), Value("S"), "K").text(), "Datei");
  // A later write of the name appends a new record.
  EXPECT_TRUE(INIWriteDBF(sample("drei"), win_ + "QXSPERREN.SRR"));
  EXPECT_EQ(ini->lastRec(), 3u);
  EXPECT_EQ(INIFind(INIReadDBF(win_ + "QXSPERREN.SRR"), Value("S"), "K").text(), "drei");
  EXPECT_EQ(table::currentAreaNumber(), other);
}

TEST_F(IniDbf, ACallerWithoutAreaFindsTheIniTableSelected) {
  table::WorkArea* ini = openIni();
  table::selectArea(0);  // the lowest free area: nothing selected
  ASSERT_EQ(table::currentArea(), nullptr);
  EXPECT_TRUE(INIWriteDBF(sample("x"), "A.INI"));
  ASSERT_NE(table::currentArea(), nullptr);
  EXPECT_EQ(table::currentArea()->number(), ini->number());
}

TEST_F(IniDbf, TwoWritersOfANewNameMakeOneRecord) {
  // A writer that waits for the other's record lock logs it (QXERROR_RLOCK.LOG)
  // in the data folder: the test's own.
  qx::test::PublicsKept kept({"cQXLaufwerk", "cQXVerzeichniss"});
  setPublic("cQXLaufwerk", Value(win_.substr(0, 2)));
  setPublic("cQXVerzeichniss", Value(win_.substr(2)));
  table::WorkArea* ini = openIni();
  constexpr int kNames = 40;
  auto writer = [&] {
    table::useArea(true, "", win_ + "QXINI_.DBF", "DBTINI", true);
    table::WorkArea* a = table::useArea(true, "", win_ + "QXINI.DBF", "INI", true);
    a->orderListAdd(win_ + "QXINI.NTX");
    for (int i = 0; i < kNames; ++i) INIWriteDBF(sample("w"), "NAME" + std::to_string(i) + ".INI");
    table::closeAll();
  };
  std::thread t1(writer), t2(writer);
  t1.join();
  t2.join();
  EXPECT_EQ(ini->lastRec(), static_cast<std::uint32_t>(kNames));
}

// A rewrite stores the text in a chain of its own and switches the record's
// link to it: a reader holding the old link still reads the old text whole.
TEST_F(IniDbf, ARewriteSwitchesToANewChain) {
  table::WorkArea* ini = openIni();
  ASSERT_TRUE(INIWriteDBF(sample(std::string(200, 'a')), "A.INI"));
  ini->goTop();
  const Value alt = ini->get("SNRTEXT");
  ASSERT_TRUE(INIWriteDBF(sample(std::string(150, 'b')), "A.INI"));
  ini->goTop();
  EXPECT_NE(ini->get("SNRTEXT").asDouble(), alt.asDouble());
  EXPECT_EQ(INIFind(INIReadDBF("A.INI"), Value("S"), "K").text(), std::string(150, 'b'));
  // The old chain is freed: nothing of it is read any more.
  const Value old = lang::callFunction("DBTRead", {alt, Value("DBTINI")});
  EXPECT_EQ(old.text().find("aaaa"), std::string::npos) << old.text();
}

// A change applied under the lock starts from the text as stored now, not
// from what the caller read before.
TEST_F(IniDbf, AChangeStartsFromTheStoredText) {
  openIni();
  ASSERT_TRUE(INIWriteDBF(INIRead("[S]\r\nK = 'eins'\r\n"), "B.INI"));
  const Value gelesen = INIReadDBF("B.INI");
  ASSERT_TRUE(INIWriteDBF(INIRead("[S]\r\nK = 'eins'\r\nL = 'fremd'\r\n"), "B.INI"));  // another writer
  const Value stored = INIChangeDBF("B.INI", [&](const Value& jetzt) {
    EXPECT_EQ(INIFind(jetzt, Value("S"), "L").text(), "fremd");
    return INISet(jetzt, Value("S"), "K", Value("zwei"));
  });
  EXPECT_EQ(INIText(gelesen).find("fremd"), std::string::npos);
  const Value now = INIReadDBF("B.INI");
  EXPECT_EQ(INIFind(now, Value("S"), "K").text(), "zwei");
  EXPECT_EQ(INIFind(now, Value("S"), "L").text(), "fremd");
  EXPECT_EQ(INIFind(stored, Value("S"), "L").text(), "fremd");
  // A name not stored yet starts from an empty text.
  INIChangeDBF("NEU.INI", [](const Value& jetzt) {
    EXPECT_TRUE(jetzt.isArray() && jetzt.arr().items.empty());
    return INIRead("[N]\r\nX = 1\r\n");
  });
  EXPECT_EQ(INIFindNum(INIReadDBF("NEU.INI"), Value("N"), "X").asDouble(), 1.0);
}

}  // namespace
}  // namespace qx
