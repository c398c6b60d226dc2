// Field lookups and the cost-centre rule on the demo company: 4200 allows
// cost centre 100 only, 3400 the main cost centre 1 (cost centre 100),
// 4930 has no lines and takes every cost centre.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Lookup = OhneBuchungen<FibuDemo>;

TEST_F(Lookup, CostCentreRuleComparesKeysExactly) {
  struct Fall {
    const char *kst, *konto, *ergebnis;
  } faelle[] = {
      {"100", "4930", ".t."}, {"200", "4930", ".t."}, {"999", "4930", ".f."}, {"1", "4930", ".f."},
      {"10", "4930", ".f."},  {"100", "4200", ".t."}, {"200", "4200", ".f."}, {"100", "3400", ".t."},
      {"200", "3400", ".f."}, {"200", "42", ".t."},   {"999", "", ".t."},     {"", "4930", ".f."},
  };
  std::vector<std::string> texts;
  for (const auto& f : faelle) texts.push_back(std::string("KST_Check(\"") + f.kst + "\", \"" + f.konto + "\")");
  texts.push_back("cSelectKto := \"4200\", QXSEEK(\"INFO\", 1, \"KO200\"), KST_KTOFilter()");
  texts.push_back("QXSEEK(\"INFO\", 1, \"KO100\"), KST_KTOFilter()");
  auto r = eval(texts);
  ASSERT_EQ(r.size(), texts.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(r[i], faelle[i].ergebnis) << texts[i];
  EXPECT_EQ(r[std::size(faelle)], ".f.");
  EXPECT_EQ(r[std::size(faelle) + 1], ".t.");
}

TEST_F(Lookup, LengthsAccountSearchAndListSwitch) {
  auto r = eval({"LaengeKST()", "aSysDatDBI := {}, INISet(aSysDatDBI, \"VERW\", \"KST-LAENGE\", \"6\"), LaengeKST()",
                 "INISet(aSysDatDBI, \"VERW\", \"KST-LAENGE\", \"0\"), STR(LaengeKST()) + STR(LaengeKTraeger())",
                 "n_lkey := 0, cSoll := \"12\", KTO_GET(\"S\", \"cSoll\", 0, 1)", "cSoll",
                 "cSoll := \"1\", KTO_GET(\"S\", \"cSoll\", 0, 2), cSoll", "cSoll := \"157\", KTO_GET(\"S\", \"cSoll\", 0, 2), cSoll",
                 "cSoll := \"99\", KTO_GET(\"S\", \"cSoll\", 0, 1), cSoll", "cSoll := \"10\", KTO_GET(\"D\", \"cSoll\", 0, 2), cSoll",
                 // F7 and the lists left with Esc: nothing taken; KTO ends at end of file (the
                 // forms hand their last key to the caller as the program's main window does)
                 "c_hwahl := \"\", GuiTestScript({27}), n_lkey := -6, cSoll := \"12\", KTO_GET(\"S\", \"cSoll\", 0), cSoll + STR(n_lkey) + "
                 "IF(KTO->(EOF()), \"E\", \"-\")",
                 "GuiTestScript({27, 27}), n_lkey := -6, cKst := \"x\", KST_GET(\"cKst\", \"4200\"), n_lkey := -6, "
                 "ST_GET(\"cKst\", \"V\"), cKst",
                 "cSeek := \"abc\", STR(KTO_SORT(-1)) + cKTOArt + KTO->KONTONR + \"[\" + cSeek + \"]\"",
                 "KTO_SORT(28), cKTOArt + KTO->KONTONR", "KTO_SORT(5), cKTOArt"});
  ASSERT_EQ(r.size(), 14u) << output_;
  EXPECT_EQ(r[0], "8");
  EXPECT_EQ(r[1], "6");
  EXPECT_EQ(r[2], "\"         8        10\"");
  EXPECT_EQ(r[3], "3");
  EXPECT_EQ(r[4], "\"1200   \"");
  EXPECT_EQ(r[5], "\"1776   \"");
  EXPECT_EQ(r[6], "\"1576   \"");
  EXPECT_EQ(r[7], "\"99\"");
  EXPECT_EQ(r[8], "\"10090  \"");
  EXPECT_EQ(r[9], "\"12         0E\"");
  EXPECT_EQ(r[10], "\"x\"");
  EXPECT_EQ(r[11], "\"        10D10000  []\"");
  EXPECT_EQ(r[12], "\"S0320   \"");
  EXPECT_EQ(r[13], "\"S\"");
}

// A table that is not open is opened and sought under the alias it is opened
// under (QXRAB stands under RAB); the caller's work area stays current.
TEST_F(Lookup, SeekIfOpenSeeksUnderTheAliasItOpened) {
  auto r = eval({"closedbf(\"RAB\"), DBSELECTAREA(\"KTO\"), QxSeekIfOpen(\"QXRAB\", 1, \"10000\")",
                 "ALIAS() + IF(SELECT(\"RAB\") > 0 .AND. SELECT(\"QXRAB\") == 0, \"j\", \"n\")",
                 "QxSeekIfOpen(\"KTO\", 1, \"1200\") + \"|\" + QxSeekIfOpen(\"KTO\", 1, \"9999\")"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"EOF()\"");
  EXPECT_EQ(r[1], "\"KTOj\"");
  EXPECT_EQ(r[2], "\"|EOF()\"");
}

}  // namespace
}  // namespace qx::fibu::test
