// The functions called by name (aufrufbare_namen.txt beside this file):
// each is registered in the demo's qxeval and in qxfwin, asked with
// ISFUNCTION as definition data would ask it.  A name dropped from either
// program fails here with its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

std::vector<std::string> namen() {
  std::ifstream in(std::string(QX_SOURCE_DIR) + "/qxfibu/shell/aufrufbare_namen.txt");
  std::vector<std::string> n;
  for (std::string zeile; std::getline(in, zeile);) {
    while (!zeile.empty() && (zeile.back() == '\r' || zeile.back() == ' ')) zeile.pop_back();
    if (!zeile.empty() && zeile[0] != '#') n.push_back(zeile);
  }
  return n;
}

// Command texts that add the names not registered, each followed by a
// blank, to cFehlt; 40 names a text.
std::vector<std::string> pruefTexte(const std::vector<std::string>& n) {
  std::vector<std::string> t;
  for (std::size_t i = 0; i < n.size(); i += 40) {
    std::string s = "cFehlt := cFehlt";
    for (std::size_t j = i; j < n.size() && j < i + 40; ++j)
      s += " + IF(ISFUNCTION('" + n[j] + "'), '', '" + n[j] + " ')";
    t.push_back(s);
  }
  return t;
}

class AufrufbareNamen : public FibuDemo {};
class AufrufbareNamenImProgramm : public FibuProgramm {};

TEST_F(AufrufbareNamen, TheListIsRead) {
  const auto n = namen();
  EXPECT_GT(n.size(), 900u);
  for (const char* name : {"GET_VALUTA", "QxBuchRueckOp", "ROP_WAHL", "STOR_DEF", "ibantest", "iban"})
    EXPECT_NE(std::find(n.begin(), n.end(), name), n.end()) << name;
}

TEST_F(AufrufbareNamen, EveryNameIsAFunctionOfQxeval) {
  std::vector<std::string> texte = {"cFehlt := ''"};
  for (std::string& t : pruefTexte(namen())) texte.push_back(std::move(t));
  texte.push_back("'<' + cFehlt + '>'");
  const auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  EXPECT_EQ(r.back(), "\"<>\"") << output_;
}

TEST_F(AufrufbareNamenImProgramm, EveryNameIsAFunctionOfQxfwin) {
  std::string schritte = "{\"EVAL\", \"cFehlt := ''\"}";
  for (const std::string& t : pruefTexte(namen())) schritte += ", {\"EVAL\", \"" + t + "\"}";
  schritte += ", {\"EVAL\", \"STRFILE('<' + cFehlt + '>', 'R:\\FEHLT.TXT')\"}";
  ASSERT_EQ(qxfwin("GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, " + schritte +
                   ", {\"MENUBAR\", \"System\", \"Ende\"}})\n"),
            0)
      << output_;
  EXPECT_EQ(read("FEHLT.TXT"), "<>") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
