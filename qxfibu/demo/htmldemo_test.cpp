// The demo company's HTML print of the chart of accounts, read by the demo's
// qxeval: its definition and template give the print model, and a record's
// POS part fills from the account table.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "basics/druck/htmldruck_test_util.h"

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

// Listen / HTML-Kontenplan: the chart of accounts as pages in the temp
// folder, one row per account, a class sum after each account class, the
// page file names linked from page 1; without the viewer (not part of the
// demo) the clerk is told "FALSCHE RUNDAT" after the pages are written.
TEST_F(HtmlDemo, TheMenuItemPrintsTheChartOfAccountsAsLinkedPages) {
  auto r = eval({"GuiTestScript({13, 13})", "QxHtmlKontenplan()", "nK := 0, KTO->(DBEVAL({|| nK++})), nK"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  const int konten = std::stoi(r[2]);
  std::vector<std::string> seiten;
  const std::filesystem::path temp = std::filesystem::path(dir_.path()) / "QX5/TEMP";
  for (int k = 1; std::filesystem::exists(temp / ("KONTEN" + std::to_string(k) + ".HTM")); ++k)
    seiten.push_back(temp / ("KONTEN" + std::to_string(k) + ".HTM"));
  ASSERT_GE(seiten.size(), 2u) << output_;
  int zeilen = 0, gruppen = 0;
  const std::regex gruppe("Konten der Gruppe: (\\d+)");
  for (const std::string& s : seiten) {
    const std::string t = os::test::readFile(s);
    for (std::size_t p = t.find("<td width=\"15%\">"); p != std::string::npos; p = t.find("<td width=\"15%\">", p + 1))
      ++zeilen;
    for (auto it = std::sregex_iterator(t.begin(), t.end(), gruppe); it != std::sregex_iterator(); ++it)
      gruppen += std::stoi((*it)[1]);
  }
  EXPECT_EQ(zeilen, konten);
  EXPECT_EQ(gruppen, konten);
  const std::vector<std::string> gelesen = qx::test::htmlSeitenLesen(seiten, (temp / "leser.py").string());
  ASSERT_EQ(gelesen.size(), seiten.size());
  for (const std::string& g : gelesen) EXPECT_EQ(g.substr(0, 3), "ok ") << g;
  EXPECT_NE(gelesen[0].find("links=" + std::string("R:\\QX5\\TEMP\\KONTEN2.HTM")), std::string::npos) << gelesen[0];
}

}  // namespace
}  // namespace qx::fibu::test
