// The allowed cost centres of an account and the business-evaluation groups
// on the demo company, through the commands of their lists.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using KstDef = FibuDemo;

TEST_F(KstDef, TogglingCostCentresOfAnAccount) {
  auto r = eval({"opendbf(\"QXKTO\", \"SKTO\"), QXSEEK(\"SKTO\", 1, \"4930\"), nRec := SKTO->(RECNO())",
                 "QXSEEK(\"INFO\", 1, \"KO200\"), Verw_Sach(7)",
                 "IF(KST_Check(\"100\", \"4930\"), \"j\", \"n\") + IF(KST_Check(\"200\", \"4930\"), \"j\", \"n\") + ALIAS()",
                 "QXSEEK(\"INFO\", 1, \"KO200\"), Verw_Sach(7), IF(KST_Check(\"100\", \"4930\"), \"j\", \"n\")",
                 "QXSEEK(\"INFO\", 1, \"KH2\"), Verw_Sach(8), IF(KST_Check(\"100\", \"4930\"), \"j\", \"n\") + "
                 "IF(KST_Check(\"200\", \"4930\"), \"j\", \"n\")",
                 "nN := 0, KSTDEF->(DBEVAL({|| nN := nN + 1}, {|| TRIM(KONTONR) == \"4930\"})), nN",
                 "GuiTestScript({13}), QXSEEK(\"SKTO\", 1, \"1200\"), Verw_Sach(-5)", "Verw_Sach(42)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "1");
  EXPECT_EQ(r[2], "\"njINFO\"");
  EXPECT_EQ(r[3], "\"j\"") << "toggled twice: no entry, every cost centre again";
  EXPECT_EQ(r[4], "\"nj\"") << "main cost centre 2 allows cost centre 200";
  EXPECT_EQ(r[5], "1");
  EXPECT_EQ(r[6], "0");
  EXPECT_EQ(r[7], "1") << "a code of no command does nothing";
}

// The membership toggle: an account without a group joins the listed group,
// an account of any group leaves it (it does not move to the listed one).
TEST_F(KstDef, BusinessEvaluationGroupMembership) {
  // 8400 starts without a group (the demo gives it one).
  auto r = eval({"cSicKey := \"ERLOESE\", QXSEEK(\"KTO\", 1, \"8400\"), KTO->(RLOCK()), KTO->BWA_GRUPPE := \"\", "
                 "KTO->(DBUNLOCK()), QXSEEK(\"KTO\", 1, \"8400\"), BWAGruppeGet(9)",
                 "KTO->BWA_GRUPPE",
                 "QXSEEK(\"KTO\", 1, \"8400\"), BWAGruppeGet(9), \"[\" + KTO->BWA_GRUPPE + \"]\"",
                 "QXSEEK(\"KTO\", 1, \"4200\"), KTO->(RLOCK()), KTO->BWA_GRUPPE := \"KOSTEN\", KTO->(DBUNLOCK()), "
                 "QXSEEK(\"KTO\", 1, \"4200\"), BWAGruppeGet(9), \"[\" + KTO->BWA_GRUPPE + \"]\"",
                 "n_lkey := 0, cGr := \"x\", BWAGruppe(\"cGr\"), cGr"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "1");
  EXPECT_EQ(r[1], "\"ERLOESE\"");
  EXPECT_EQ(r[2], "\"[       ]\"");
  EXPECT_EQ(r[3], "\"[       ]\"");
  EXPECT_EQ(r[4], "\"x\"");
}

}  // namespace
}  // namespace qx::fibu::test
