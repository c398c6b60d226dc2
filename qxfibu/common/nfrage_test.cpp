// nFrage: the classic yes/no question "FRAGE NJ" of the demo company, No
// standing first: only a Yes gives 0.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using NFrage = FibuDemo;

TEST_F(NFrage, OnlyYesGivesZeroAndEnterAnswersNo) {
  struct Fall {
    const char *keys, *ergebnis;
  } faelle[] = {
      {"{'J'}", "0"},         // the letter of Yes
      {"{13}", "1"},          // Enter on the first button, No
      {"{27}", "1"},          // Esc
      {"{65575, 13}", "0"},   // Right to Yes, Enter
      {"{'N'}", "1"},
  };
  std::vector<std::string> texts;
  for (const Fall& f : faelle)
    texts.push_back(std::string("GuiTestScript(") + f.keys + "), STR(nFrage('Wollen Sie wirklich löschen ?'), 1)");
  texts.push_back("GuiTestLog()");
  auto r = eval(texts);
  ASSERT_EQ(r.size(), texts.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(r[i], std::string("\"") + faelle[i].ergebnis + "\"") << faelle[i].keys;
  EXPECT_NE(r.back().find("QXMENU: FRAGE NJ"), std::string::npos) << r.back();
}

}  // namespace
}  // namespace qx::fibu::test
