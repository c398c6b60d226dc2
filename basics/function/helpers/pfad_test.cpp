#include "basics/function/helpers/pfad.h"

#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/registry.h"

namespace qx::test {
namespace {

using lang::Value;

TEST(PruefBackSlash, Cases) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"C:\\A  ", "C:\\A\\"}, {"C:\\A\\", "C:\\A\\"}, {"   ", ""}, {"", ""}, {"TEMP", "TEMP\\"}};
  for (auto& c : cases) EXPECT_EQ(PruefBackSlash(c.in), c.out) << "[" << c.in << "]";
}

TEST(IfExtension, SplitsAtTheLastDot) {
  struct {
    const char* name;
    const char* list;
    bool result;
    const char* ext;
    const char* base;
  } cases[] = {
      {"KUNDE.dbf", ".DBF,.NTX", true, ".dbf", "KUNDE"},
      {"KUNDE", ".DBF,.NTX", false, "", "KUNDE"},
      {" A.B.NTX  ", ".DBF,.NTX", true, ".NTX", "A.B"},
      {"KUNDE.DBT", ".DBF,.NTX", false, ".DBT", "KUNDE"},
      {"KUNDE.DB", ".DBF", false, ".DB", "KUNDE"},
  };
  for (auto& c : cases) {
    std::string ext = "x", base = "x";
    EXPECT_EQ(ifExtension(c.name, c.list, ext, base), c.result) << c.name;
    EXPECT_EQ(ext, c.ext) << c.name;
    EXPECT_EQ(base, c.base) << c.name;
  }
}

TEST(IfExtension, ByNameFillsReferences) {
  Value ext, base;
  Value name("KUNDE.dbf"), list(".DBF,.NTX");
  Value* slots[] = {&name, &list, &ext, &base};
  lang::Args args(slots, 4, 0b1100);
  EXPECT_TRUE(lang::callFunction("ifExtension", args).logical());
  EXPECT_EQ(ext.text(), ".dbf");
  EXPECT_EQ(base.text(), "KUNDE");
}

TEST_F(Installation, QxDirMakeCreatesDrivePathsOnly) {
  EXPECT_EQ(QxDirMake("K:\\\\A\\\\B"), "K:\\\\A\\\\B");
  EXPECT_TRUE(std::filesystem::is_directory(native("k/A/B")));

  os::test::CwdGuard cwd(native("k"));
  QxDirMake("DATEN\\X");
  EXPECT_FALSE(std::filesystem::exists(native("k/DATEN")));

  QxDirMake("K:\\T\\KUNDE.DBF");
  EXPECT_TRUE(std::filesystem::is_directory(native("k/T")));
  EXPECT_FALSE(std::filesystem::exists(native("k/T/KUNDE.DBF")));

  QxDirMake("K:\\U\\V  ");
  EXPECT_TRUE(std::filesystem::is_directory(native("k/U/V")));
}

TEST_F(Installation, QxDirMakeOnNetworkPaths) {
  env_.set("QX_UNC_SRV_QX", tmp_ / "unc");
  std::filesystem::create_directories(native("unc"));
  QxDirMake("\\\\SRV\\QX\\EINS\\ZWEI");
  EXPECT_TRUE(std::filesystem::is_directory(native("unc/EINS/ZWEI")));
}

}  // namespace
}  // namespace qx::test
