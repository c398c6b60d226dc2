// Payment-code tests and the repair of the period register on the demo company.
#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Klein = FibuDemo;

TEST_F(Klein, FactoringAndBankCollectionCodes) {
  // The demo's own direct-debit and factoring codes are put aside first.
  auto r = eval({"INFO->(DBEVAL({|| INFO->(RLOCK()), INFO->ART := \"  \", INFO->(DBUNLOCK())}, {|| INFO->ART == \"ZK\" "
                 ".AND. (INFO->TEXT3 = \"J\" .OR. INFO->TEXT6 = \"J\")})), "
                 "AEVAL({{\"L1\", \"J\", \"\"}, {\"LS2\", \"Ja\", \"\"}, {\"F1\", \"\", \"J\"}, {\"F02\", \"N\", \"Nein\"}}, "
                 "{|a| INFO->(DBAPPEND()), INFO->ART := \"ZK\", INFO->KEY1 := a[1], INFO->TEXT3 := a[2], INFO->TEXT6 := "
                 "a[3], INFO->(DBUNLOCK())})",
                 "ZkodeFactoring()", "cBank_Einzug := \"\", DBSELECTAREA(\"KTO\"), ifBank_Einzug(\" L1\")",
                 "cBank_Einzug + ALIAS()", "IF(ifBank_Einzug(\"L\"), \"j\", \"n\") + IF(ifBank_Einzug(\"\"), \"j\", \"n\") + "
                 "IF(ifBank_Einzug(\"002\"), \"j\", \"n\")",
                 "QXSEEK(\"INFO\", 1, \"ZK002\"), INFO->(RLOCK()), INFO->TEXT3 := \"J\", INFO->(DBUNLOCK()), "
                 "cBank_Einzug := \"\", ifBank_Einzug(\"002\")",
                 "ADMVersion()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "\",F1 \"");
  EXPECT_EQ(r[2], ".t.");
  EXPECT_EQ(r[3], "\",L1,LS2,KTO\"");
  EXPECT_EQ(r[4], "\"nnn\"");
  EXPECT_EQ(r[5], ".t.");
  EXPECT_EQ(r[6], ".f.");
}

const char* kPerioden = "nP := 0, INFO->(DBEVAL({|| nP := nP + 1}, {|| ART == \"P0\"})), nP";

// Periods whose journal is missing go only after the clerk's yes; when no
// period's journal can be seen the register stays as it is.
TEST_F(Klein, RegisterRepairNeverEmptiesTheRegister) {
  std::filesystem::remove(path("QX5/FIRMA1/202405/QXBUCH.DBF"));
  auto r = eval({"GuiTestScript({13, \"n\"}), QxSetInfoDirPeriode()", kPerioden,
                 "GuiTestScript({13, \"j\"}), QxSetInfoDirPeriode()", kPerioden,
                 "QXSEEK(\"INFO\", 1, \"P0202407\"), TRIM(INFO->TEXT1)",
                 "cQXVerzeichniss := \"\\NIRGENDS\\\", QxSetInfoDirPeriode()", kPerioden,
                 "QXSEEK(\"INFO\", 1, \"P0202407\"), TRIM(INFO->TEXT1)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "14") << output_;
  EXPECT_EQ(r[3], "13");
  EXPECT_EQ(r[4], "\"\\QX5\\FIRMA1\\202407\\\"");
  EXPECT_EQ(r[6], "13");
  EXPECT_EQ(r[7], "\"\\QX5\\FIRMA1\\202407\\\"");
}

}  // namespace
}  // namespace qx::fibu::test
