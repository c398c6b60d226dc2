// Side files beside a table that its engine did not make for the table as
// it is now (planted by a clerk with write access to the folder, brought by
// a transfer, left from before a restore): never applied, set aside under
// a new name with a notice; the table and every file outside its folder
// stay as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/lang/settings.h"
#include "platform/table/bulk.h"
#include "platform/table/bytes.h"
#include "platform/table/error.h"
#include "platform/table/intent.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;
using testing::readFile;
using testing::writeFile;

std::vector<std::string>& notices() {
  static std::vector<std::string> lines;
  return lines;
}
void keepNotice(const std::string& line) { notices().push_back(line); }

struct NoticeCapture {
  NoticeCapture() {
    notices().clear();
    setNoticeLog(&keepNotice);
  }
  ~NoticeCapture() { setNoticeLog(nullptr); }
};


constexpr int kChartRecords = 50;

// KTO.DBF with kChartRecords records "A0001".. and its order KTO.NTX.
void makeChart(const TempDir& dir) {
  createTable(dir.path("KTO.DBF"), {{"KONTO", 'C', 8, 0}});
  WorkArea* w = useArea(true, "", dir.path("KTO.DBF"), "", false);
  ASSERT_NE(w, nullptr);
  for (int i = 1; i <= kChartRecords; ++i) {
    ASSERT_TRUE(w->append());
    w->put("KONTO", Value("A" + std::to_string(1000 + i)));
  }
  w->orderCreate(dir.path("KTO.NTX"), "KONTO", {}, false);
  closeAll();
}

std::string le32s(std::uint32_t v) {
  std::uint8_t b[4];
  put32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}

struct PlantedPack {
  const char* what;
  std::string bytes;
  bool setAside;  // else removed as a pack killed before its trailer
};

std::vector<PlantedPack> plantedPacks() {
  const std::string rec = " Z9999   ";  // the chart's record: flag and 8 bytes
  const std::string three = rec + rec + rec;
  std::string v2 = three + "QXTPK 2\n" + le32s(3) + le32s(9) + std::string(48, '\0');
  return {
      {"the former trailer", three + "QXTPK 1\n" + le32s(3) + le32s(9), true},
      {"a trailer of another table's state", v2, true},
      {"a trailer whose count does not fit the length", rec + "QXTPK 2\n" + le32s(3) + le32s(9) + std::string(48, '\0'),
       true},
      {"records without a trailer", three, false},
  };
}

TEST(PlantedSideFile, APackFileNotMadeFromTheTableAsItIsIsSetAsideAndTheTableStays) {
  for (const PlantedPack& c : plantedPacks()) {
    SCOPED_TRACE(c.what);
    testing::SharedOpens settings;
    NoticeCapture capture;
    TempDir dir;
    makeChart(dir);
    const std::string before = readFile(dir.native("KTO.DBF"));
    writeFile(dir.native("KTO.TPK"), c.bytes);
    WorkArea* w = useArea(true, "", dir.path("KTO.DBF"), "", true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lastRec(), static_cast<std::uint32_t>(kChartRecords));
    closeAll();
    EXPECT_EQ(readFile(dir.native("KTO.DBF")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.native("KTO.TPK")));
    if (c.setAside) {
      EXPECT_TRUE(readFile(dir.native("KTO.TPK.1")) == c.bytes) << "not set aside whole";
      ASSERT_EQ(notices().size(), 1u);
      EXPECT_NE(notices()[0].find("KTO.TPK.1"), std::string::npos) << notices()[0];
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.native("KTO.TPK.1")));
    }
  }
}

// An intent file with one dead slot: its state (kind, print) and its list
// of orders.
std::string intentFile(char kind, std::uint32_t print, const std::vector<std::string>& orders) {
  std::string f(2 * 4096, '\0');
  std::memcpy(f.data(), "QXTAB.TIN 1\n    ", 16);
  f[16] = kind;
  std::uint8_t b[4];
  put32(b, print);
  std::memcpy(f.data() + 16 + 12, b, 4);
  std::string list = std::to_string(orders.size()) + "\n";
  for (const std::string& o : orders) list += o + "\n";
  std::memcpy(f.data() + 4096, list.data(), list.size());
  return f;
}

TEST(PlantedSideFile, AnIntentFileNamingAnIndexOutsideTheFolderIsSetAsideAndNothingIsBuilt) {
  testing::SharedOpens settings;
  NoticeCapture capture;
  TempDir dir, other;
  makeChart(dir);
  makeChart(other);  // another company's chart, outside this table's folder
  const std::string outside = other.native("KTO.NTX");
  const std::string outsideBytes = readFile(outside);
  const auto outsideTime = std::filesystem::last_write_time(outside);
  const auto besideTime = std::filesystem::last_write_time(dir.native("KTO.NTX"));
  const std::uint32_t print = Table::open(dir.path("KTO.DBF"))->structurePrint();
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"an order in another folder, no fingerprint", intentFile('R', 0, {dir.native("KTO.NTX"), outside})},
      {"a path that leaves the folder", intentFile('R', print, {dir.native("../" + std::filesystem::path(other.native("")).parent_path().filename().string() + "/KTO.NTX")})},
      {"a file that is no index", intentFile('R', print, {dir.native("KTO.DBF")})},
      {"a slot of another table", intentFile('R', 0x12345678u, {dir.native("KTO.NTX")})},
      {"the table's own order, no fingerprint", intentFile('R', 0, {dir.native("KTO.NTX")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices().clear();
    std::filesystem::remove(dir.native("KTO.TIN.1"));
    writeFile(dir.native("KTO.TIN"), c.file);
    WorkArea* w = useArea(true, "", dir.path("KTO.DBF"), "", true);
    ASSERT_NE(w, nullptr);
    closeAll();
    EXPECT_EQ(readFile(outside), outsideBytes);
    EXPECT_EQ(std::filesystem::last_write_time(outside), outsideTime);
    EXPECT_EQ(std::filesystem::last_write_time(dir.native("KTO.NTX")), besideTime) << "the order was built";
    EXPECT_FALSE(std::filesystem::exists(dir.native("KTO.TIN")));
    EXPECT_TRUE(readFile(dir.native("KTO.TIN.1")) == c.file) << "not set aside whole";
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_NE(notices()[0].find("KTO.TIN"), std::string::npos) << notices()[0];
  }
  // One of the table's own writers that names its order beside it is
  // applied (built anew).
  writeFile(dir.native("KTO.TIN"), intentFile('R', print, {dir.native("KTO.NTX")}));
  WorkArea* w = useArea(true, "", dir.path("KTO.DBF"), "", true);
  ASSERT_NE(w, nullptr);
  closeAll();
  EXPECT_NE(std::filesystem::last_write_time(dir.native("KTO.NTX")), besideTime);
  EXPECT_FALSE(std::filesystem::exists(dir.native("KTO.TIN")));
}

// A slot of the table's own writer that names its order beside the table
// and a run's order in another folder (the reversal's journal order in the
// TEMP folder): the order beside is repaired, the other never written, and
// the notice names it.
TEST(PlantedSideFile, OfAnOwnSlotTheOrdersBesideAreRepairedAndThoseOutsidePassedOver) {
  testing::SharedOpens settings;
  NoticeCapture capture;
  TempDir dir, other;
  makeChart(dir);
  makeChart(other);
  const std::string outside = other.native("KTO.NTX");
  const std::string outsideBytes = readFile(outside);
  const auto outsideTime = std::filesystem::last_write_time(outside);
  // The order beside lacks a key: the repair of the slot's "R" puts it back.
  {
    WorkArea* w = useArea(true, "", dir.path("KTO.DBF"), "", false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->append());
    w->put("KONTO", Value("B0001"));
    w->commit();
    closeAll();
  }
  const std::uint32_t print = Table::open(dir.path("KTO.DBF"))->structurePrint();
  const std::string file = intentFile('R', print, {outside, dir.native("KTO.NTX")});
  writeFile(dir.native("KTO.TIN"), file);
  WorkArea* w = useArea(true, "", dir.path("KTO.DBF"), "", true);
  ASSERT_NE(w, nullptr);
  w->orderListAdd(dir.path("KTO.NTX"));
  w->setOrder(1);
  EXPECT_TRUE(w->seek(Value("B0001"))) << "the order beside was not repaired";
  EXPECT_EQ(w->keyCount(), static_cast<std::uint64_t>(kChartRecords + 1));
  closeAll();
  EXPECT_EQ(readFile(outside), outsideBytes);
  EXPECT_EQ(std::filesystem::last_write_time(outside), outsideTime);
  EXPECT_FALSE(std::filesystem::exists(dir.native("KTO.TIN")));
  EXPECT_TRUE(readFile(dir.native("KTO.TIN.1")) == file) << "not kept as evidence";
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_NE(notices()[0].find(outside), std::string::npos) << notices()[0];
}

// T1.TIN (or its slot file T1.TI1) with a slot naming T2K.NTX, the index of
// another table T2 in the same folder: T1's records never go into it.
// Without a fingerprint the slot shows no writer of T1; with T1's own, the
// index's key does not evaluate on T1.
TEST(PlantedSideFile, AnIndexOfAnotherTableNamedInASlotIsNeverBuiltFromThisTable) {
  testing::SharedOpens settings;
  NoticeCapture capture;
  TempDir dir;
  createTable(dir.path("T1.DBF"), {{"KEY", 'C', 10, 0}});
  {
    WorkArea* w = useArea(true, "", dir.path("T1.DBF"), "", false);
    ASSERT_NE(w, nullptr);
    for (int i = 1; i <= 5000; ++i) {
      ASSERT_TRUE(w->append());
      w->put("KEY", Value("R" + std::to_string(i)));
    }
    w->orderCreate(dir.path("T1K.NTX"), "KEY", {}, false);
    closeAll();
  }
  createTable(dir.path("T2.DBF"), {{"NAME", 'C', 10, 0}});
  {
    WorkArea* w = useArea(true, "", dir.path("T2.DBF"), "", false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->append());
    w->put("NAME", Value("NUR"));
    w->orderCreate(dir.path("T2K.NTX"), "NAME", {}, false);
    closeAll();
  }
  const std::string t2k = readFile(dir.native("T2K.NTX"));
  const std::uint32_t print = Table::open(dir.path("T1.DBF"))->structurePrint();
  struct Case {
    const char* what;
    const char* file;
    std::uint32_t print;
    const char* told;
  };
  const Case cases[] = {
      {"no fingerprint, intent file", "T1.TIN", 0, "fingerprint"},
      {"no fingerprint, slot file", "T1.TI1", 0, "fingerprint"},
      {"T1's fingerprint", "T1.TIN", print, "does not evaluate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices().clear();
    std::filesystem::remove(dir.native(std::string(c.file) + ".1"));
    writeFile(dir.native(c.file), intentFile('R', c.print, {dir.native("T2K.NTX")}));
    WorkArea* w = useArea(true, "", dir.path("T1.DBF"), "", true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lastRec(), 5000u);
    closeAll();
    EXPECT_TRUE(readFile(dir.native("T2K.NTX")) == t2k) << "T2's index was written";
    EXPECT_FALSE(std::filesystem::exists(dir.native(c.file)));
    ASSERT_GE(notices().size(), 1u);
    std::string all;
    for (const std::string& n : notices()) all += n + "\n";
    EXPECT_NE(all.find(c.told), std::string::npos) << all;
    EXPECT_NE(all.find(c.print == 0 ? c.file : "T2K.NTX"), std::string::npos) << all;
    w = useArea(true, "", dir.path("T2.DBF"), "", true);
    ASSERT_NE(w, nullptr);
    w->orderListAdd(dir.path("T2K.NTX"));
    w->setOrder(1);
    EXPECT_TRUE(w->seek(Value("NUR")));
    EXPECT_EQ(w->keyCount(), 1u);
    closeAll();
  }
}

// The same with T2 of T1's very structure (its key evaluates on T1, the
// slot's fingerprint is T1's and T2's alike): T1.TIN (or its slot file
// T1.TI3) with slot 0 "R" or "U" naming T2K.NTX.  T2K's keys do not lead to
// T1's records: it is neither built anew nor given a key of T1's, the side
// file is set aside with a notice that names it, and T2 finds every record.
// T1's own order named beside it is repaired as before.
TEST(PlantedSideFile, AnIndexOfATwinTableNamedInASlotIsNeitherBuiltNorRekeyedFromThisTable) {
  testing::SharedOpens settings;
  NoticeCapture capture;
  TempDir dir;
  for (const char* t : {"T1", "T2"}) {
    createTable(dir.path(std::string(t) + ".DBF"), {{"KEY", 'C', 10, 0}});
    WorkArea* w = useArea(true, "", dir.path(std::string(t) + ".DBF"), "", false);
    ASSERT_NE(w, nullptr);
    const int n = std::string(t) == "T1" ? 5000 : 20;
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(w->append());
      w->put("KEY", Value(std::string(t) == "T1" ? "R" + std::to_string(i) : "S" + std::to_string(i)));
    }
    w->orderCreate(dir.path(std::string(t) + "K.NTX"), "KEY", {}, false);
    closeAll();
  }
  const std::string t2k = readFile(dir.native("T2K.NTX"));
  const std::uint32_t print = Table::open(dir.path("T1.DBF"))->structurePrint();
  ASSERT_EQ(print, Table::open(dir.path("T2.DBF"))->structurePrint());
  struct Case {
    const char* what;
    const char* file;
    char kind;
  };
  const Case cases[] = {
      {"every order anew, intent file", "T1.TIN", 'R'},
      {"a change of record 5, intent file", "T1.TIN", 'U'},
      {"every order anew, slot file", "T1.TI3", 'R'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices().clear();
    std::filesystem::remove(dir.native(std::string(c.file) + ".1"));
    std::string file = intentFile(c.kind, print, {dir.native("T2K.NTX"), dir.native("T1K.NTX")});
    if (c.kind == 'U') {
      std::uint8_t b[4];
      put32(b, 5);
      std::memcpy(file.data() + 16 + 4, b, 4);
      std::memcpy(file.data() + 16 + 8, b, 4);
    }
    writeFile(dir.native(c.file), file);
    WorkArea* w = useArea(true, "", dir.path("T1.DBF"), "", true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lastRec(), 5000u);
    w->orderListAdd(dir.path("T1K.NTX"));
    w->setOrder(1);
    EXPECT_TRUE(w->seek(Value("R5")));
    EXPECT_EQ(w->recno(), 5u);
    EXPECT_EQ(w->keyCount(), 5000u);
    closeAll();
    EXPECT_TRUE(readFile(dir.native("T2K.NTX")) == t2k) << "T2's index was written";
    EXPECT_FALSE(std::filesystem::exists(dir.native(c.file)));
    EXPECT_TRUE(readFile(dir.native(std::string(c.file) + ".1")) == file) << "not set aside whole";
    std::string all;
    for (const std::string& n : notices()) all += n + "\n";
    EXPECT_NE(all.find("T2K.NTX"), std::string::npos) << all;
    EXPECT_NE(all.find("do not lead"), std::string::npos) << all;
    w = useArea(true, "", dir.path("T2.DBF"), "", true);
    ASSERT_NE(w, nullptr);
    w->orderListAdd(dir.path("T2K.NTX"));
    w->setOrder(1);
    for (int i = 1; i <= 20; ++i) {
      EXPECT_TRUE(w->seek(Value("S" + std::to_string(i)))) << i;
      EXPECT_EQ(w->recno(), static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(w->keyCount(), 20u);
    closeAll();
  }
}

// A work area's orders in another folder (a run's temporary order) stay out
// of its slot: only the orders beside the table are named.
TEST(IntentOrders, AnOrderOutsideTheTablesFolderIsNotNamedInTheSlot) {
  TempDir dir, temp;
  makeChart(dir);
  IntentSlot slot(dir.native("KTO.DBF"), 7);
  slot.setOrders({temp.native("ZWIJ.NTX"), dir.native("KTO.NTX")});
  ASSERT_TRUE(slot.mark('U', 3, 3));
  const std::string f = readFile(IntentSlot::pathFor(dir.native("KTO.DBF")));
  ASSERT_GE(f.size(), 4096u + 2);
  const std::string list = f.substr(4096, f.find('\0', 4096) - 4096);
  EXPECT_EQ(list, "1\n" + dir.native("KTO.NTX") + "\n");
}

}  // namespace
}  // namespace qx::table
