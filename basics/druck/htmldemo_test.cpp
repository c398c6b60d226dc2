// The demo company's HTML print of the chart of accounts, read by the demo's
// qxeval: its definition and template give the print model, and a record's
// POS part fills from the account table.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using HtmlDemo = FibuDemo;

TEST_F(HtmlDemo, TheChartOfAccountsDefinitionAndTemplateGiveThePrintModel) {
  auto r = eval({
      "aWinVar := {}, aWinInhalt := {}, aHTMLTab := {}, aSumSeite := {}, aSumZWI := {0, 0, 0, 0, 0, 0, 0}, "
      "cHTMLPara := '', nSeiMax := 60, nSeiAbMax := 0, nZHoehe := 20, nLRand := 0, lFuss := .T., nSeiZae := 1",
      "aINI := H_DEFINI(cQXLaufwerk + cQXVerzeichniss + 'KONTENHTML.DEF'), aINI[1] + '|' + aINI[4] + '|' + aINI[5]",
      "H_DefHTML(QxMemoRead(cQXLaufwerk + cQXVerzeichniss + aINI[4])), LEN(aHTMLTab)",
      "cT := '', AEVAL(aHTMLTab, {|t| cT += t[1] + ' '}), cT",
      "str(nSeiMax, 3) + str(nSeiAbMax, 3) + str(nZHoehe, 3) + str(nLRand, 3)",
      "QXSEEK('KTO', 1, '1200'), h_DefEleVar('<td>&lt;KONTO&gt; &lt;BEZ&gt;</td>')",
      "aS := H_SumLoad('POS', 1), H_SumLoad('POS', 1), str(LEN(aS), 1) + str(aS[1], 2) + str(H_GetZwiSum('ZWI1'), 2)",
      "'&nbsp;&nbsp;' $ h_DefVar(aHTMLTab[LEN(aHTMLTab) - 4][3])",
  });
  ASSERT_EQ(r.size(), 8u) << output_;
  // Texts come back quoted; the output name is the temp folder's KONTEN.
  EXPECT_EQ(r[1].substr(0, 27), "\"Kontenplan|KONTENHTML.HTM|");
  EXPECT_TRUE(r[1].ends_with("\\QX5\\TEMP\\KONTEN\"")) << r[1];
  EXPECT_EQ(r[2], "10") << output_;
  EXPECT_EQ(r[3], "\"HTMLHEAD KOPF KOPF POS ZWI1 LEERZEILE UEB1 UEB2 SEITE FUSS \"") << output_;
  EXPECT_EQ(r[4], "\" 60 56 18  2\"") << output_;
  EXPECT_EQ(r[5], "\"<td>1200 Bank</td>\"") << output_;
  EXPECT_EQ(r[5].find("&lt;"), std::string::npos) << output_;
  EXPECT_EQ(r[6], "\"1 1 2\"") << output_;
  EXPECT_EQ(r[7], ".t.") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
