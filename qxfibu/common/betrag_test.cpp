// Money: the rounding of every amount (the runtime's ROUND with 2 decimals,
// half away from zero on the decimal form), the sign letter, number texts
// blank for zero, the paid part of an open item and the comparison of
// amounts to the cent.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Betrag = FibuDemo;

TEST_F(Betrag, RoundsAndFormatsAsTheAccountingExpects) {
  struct Fall {
    const char* text;
    const char* ergebnis;
  } faelle[] = {
      {"chck(1.234)", "1.23"},           {"chck(-1.236)", "-1.24"},          {"chck(2)", "2"},
      {"chck(1.005)", "1.01"},           {"chck(-2.675)", "-2.68"},          {"chck(10.50 * 0.19)", "2.00"},
      {"chck2(0.125)", "0.13"},          {"chck(1.005) == ROUND(1.005, 2)", ".t."},
      {"ermSH(0)", "\" \""},             {"ermSH(-5)", "\"S\""},             {"ermSH(5)", "\"H\""},
      {"ermSH(-0.004)", "\" \""},        {"ermSH(-0.006)", "\"S\""},
      {"StrSpace(0, 10, 2)", "\"          \""}, {"StrSpace(12.5, 10, 2)", "\"     12.50\""},
      {"StrSpace(0.001, 10, 2)", "\"      0.00\""}, {"StrProz(200, 50, 6, 1)", "\"  25.0%\""},
      {"StrProz(0, 50, 6, 1)", "\"       \""},
      {"FremdDisp(1)", "\"EUR\""},
  };
  std::vector<std::string> texts;
  for (const auto& f : faelle) texts.push_back(f.text);
  auto r = eval(texts);
  ASSERT_EQ(r.size(), texts.size()) << output_;
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(r[i], faelle[i].ergebnis) << faelle[i].text;
}

// The paid parts of an open item and of an archived one; the empty alias is
// not the call without argument.
TEST_F(Betrag, PaidPartOfAnOpenItem) {
  auto r = eval({"RECH->(DBAPPEND()), RECH->BIS_ZAHL := 100, RECH->BIS_SKONTO := 3, RECH->FW_BIS_ZAH := 7.5, "
                 "RECH->(DBUNLOCK())",
                 "SumRBuch()", "SumRBuchFwr()",
                 "ALTR->(DBAPPEND()), ALTR->BIS_GUT := 1.1, ALTR->FW_BIS_SON := 2, ALTR->(DBUNLOCK())",
                 "SumRBuch(\"ALTR\")", "SumRBuchFwr(\"ALTR\")", "SumRBuch(\"\")"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "103.00");
  EXPECT_EQ(r[2], "7.50");
  EXPECT_EQ(r[4], "1.10");
  EXPECT_EQ(r[5], "2.00");
  EXPECT_EQ(r[6].rfind("Error", 0), 0u) << r[6];
}

}  // namespace
}  // namespace qx::fibu::test
