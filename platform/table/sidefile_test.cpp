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
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"an order in another folder", intentFile('R', 0, {dir.native("KTO.NTX"), outside})},
      {"a path that leaves the folder", intentFile('R', 0, {dir.native("../" + std::filesystem::path(other.native("")).parent_path().filename().string() + "/KTO.NTX")})},
      {"a file that is no index", intentFile('R', 0, {dir.native("KTO.DBF")})},
      {"a slot of another table", intentFile('R', 0x12345678u, {dir.native("KTO.NTX")})},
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
  // One that names this table's own order beside it is applied (built anew).
  writeFile(dir.native("KTO.TIN"), intentFile('R', 0, {dir.native("KTO.NTX")}));
  WorkArea* w = useArea(true, "", dir.path("KTO.DBF"), "", true);
  ASSERT_NE(w, nullptr);
  closeAll();
  EXPECT_NE(std::filesystem::last_write_time(dir.native("KTO.NTX")), besideTime);
  EXPECT_FALSE(std::filesystem::exists(dir.native("KTO.TIN")));
}

}  // namespace
}  // namespace qx::table
