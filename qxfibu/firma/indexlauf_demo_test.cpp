// The index run of the program's start switch "INDEX" over a freshly made
// demo company: it ends without error and finds every table of the
// catalogue in the structure the catalogue gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::firma::test {
namespace {

using IndexLaufDemo = FirmaDemo;

TEST_F(IndexLaufDemo, TheDemoCompanysIndexRunEndsWithoutStructureErrors) {
  std::string out;
  const int code = os::test::runProgram({"timeout", "120", std::string(QX_BINARY_DIR) + "/demo/QX5/qxeval",
                                         "/D=R:INDEX/F=FIRMA1", "/TEMP=R:\\QX5\\TEMP\\", "QxIndexGesamt()"},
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

}  // namespace
}  // namespace qx::fibu::firma::test
