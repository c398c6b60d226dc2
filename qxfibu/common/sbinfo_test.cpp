// The clerk's booking memory on the demo company.
#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using SbInfo = FibuDemo;

// The clerk's common file counts until the company has one; the first
// write goes to the company's file.  An entry that is no literal is left
// out and never run.
TEST_F(SbInfo, CommonFileFirstThenTheCompanysOwn) {
  os::test::writeFile(path("QX5/FIRMA1/QXSB_001.INFO").string(),
                      "[BUCHEN]\r\nAKT-PERIODE=\"202406\"\r\nSOLL=\"1200\"\r\nBETRAG=12.5\r\n"
                      "HABEN=QxStrfile(\"x\", \"R:\\BOESE.TXT\", .F.)\r\n[START]\r\nQXFIB_OP.MSK=\"J\"\r\n");
  auto r = eval({"cp_sbnr := \"001\", aSb := GetSBBuchInfo(), INIFind(aSb, \"BUCHEN\", \"AKT-PERIODE\")",
                 "INIFindNum(aSb, \"BUCHEN\", \"BETRAG\") + INIFindNum(aSb, \"BUCHEN\", \"BEL-NR\")",
                 "\"[\" + INIFindOhne(aSb, \"BUCHEN\", \"HABEN\") + \"]\" + IF(FILE(\"R:\\BOESE.TXT\"), \"!\", \"\")",
                 "INIFind(aSb, \"START\", \"QXFIB_OP.MSK\")",
                 "INISet(aSb, \"BUCHEN\", \"AKT-PERIODE\", \"202407\"), INISet(aSb, \"START\", \"QXFIB_OP.MSK\", \"N\"), "
                 "SetSBBuchInfo(aSb), FILE(\"R:\\QX5\\FIRMA1\\QXSB_FIRMA1_001.INFO\")",
                 "INIFind(GetSBBuchInfo(), \"BUCHEN\", \"AKT-PERIODE\") + INIFind(GetSBBuchInfo(), \"START\", \"QXFIB_OP.MSK\")",
                 "cp_sbnr := \"002\", LEN(GetSBBuchInfo())"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[0], "\"202406\"");
  EXPECT_EQ(r[1], "12.5");
  EXPECT_EQ(r[2], "\"[]\"");
  EXPECT_EQ(r[3], "\"J\"");
  EXPECT_EQ(r[4], ".t.");
  EXPECT_EQ(r[5], "\"202407N\"");
  EXPECT_EQ(r[6], "0");
}

// The program keeps the clerk number padded to its field ("001  "): the
// files are named with the number itself, so the clerk finds the memory.
TEST_F(SbInfo, APaddedClerkNumberNamesTheSameFiles) {
  auto r = eval({"cp_sbnr := \"001  \", INIFind(GetSBBuchInfo(), \"BUCHEN\", \"AKT-PERIODE\")",
                 "aSb := GetSBBuchInfo(), INISet(aSb, \"BUCHEN\", \"AKT-PERIODE\", \"202405\"), SetSBBuchInfo(aSb), "
                 "FILE(\"R:\\QX5\\FIRMA1\\QXSB_FIRMA1_001.INFO\")",
                 "cp_sbnr := \"001\", INIFind(GetSBBuchInfo(), \"BUCHEN\", \"AKT-PERIODE\")"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"202403\"");  // the demo's memory of clerk 001
  EXPECT_EQ(r[1], ".t.");
  EXPECT_EQ(r[2], "\"202405\"");
}

}  // namespace
}  // namespace qx::fibu::test
