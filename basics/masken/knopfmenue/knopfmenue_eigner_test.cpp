// A menu button that a "/HIDE" entry hides keeps its place in its cargo to
// put it back; the record leaves the button itself out, so that the button
// does not keep itself alive after its form has ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basics/masken/fields/fields_testutil.h"
#include "basics/masken/forms/formular.h"
#include "platform/lang/lang_testutil.h"

namespace qx::knopfmenue {
namespace {

using fields::test::step;
using lang::Value;

class MenuButtonOwner : public fields::test::EntryFormTest {
 protected:
  void SetUp() override {
    EntryFormTest::SetUp();
    forms::setBuilderModule(QX_MODULE);  // the real builders of the painted parts
    watchedButtons_ = &lang::test::watchFunction("MenuOwnerTestWatch");
  }
  std::vector<std::weak_ptr<lang::Object>>& watchedButtons() { return *watchedButtons_; }
  std::vector<std::weak_ptr<lang::Object>>* watchedButtons_ = nullptr;
};

TEST_F(MenuButtonOwner, AHiddenButtonPutsItselfBackAndGoesWithItsForm) {
  // Five buttons a page: the third slot is hidden on the first page and
  // shows an entry on the second.
  const std::string menu = "oProjekt:oEmask:aSichtObjekte[1]";
  const std::string slot = menu + ":aDispFelder[3]";
  run("[HAUPTMASKE]\nPOSSIZE={{0,0},{60,20}}\n[M]\nOBJEKT=\"EM_MENU\"\nPOSSIZE={{1,1},{30,8}}\n"
      "MENU={{'a',0,'1'},{'b',0,'2'},{'/HIDE',0,''},{'d',0,'4'},{'e',0,'5'},{'f',0,'6'},{'g',0,'7'},{'h',0,'8'}}\n",
      {seeStep("{MenuOwnerTestWatch(" + slot + ")," + slot + ":currentSize(),VALTYPE(" + slot + ":cargo[1,1])}"),
       step("EVAL", (menu + ":KeyBoardSteuerung(-102)").c_str()),
       seeStep("{" + menu + ":nDispSeite," + slot + ":currentSize()[1] == " + menu + ":aDispFelder[1]:currentSize()[1]}"),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{1,{1,1},\"U\"}", "{1,.t.}"}));
  ASSERT_EQ(watchedButtons().size(), 1u);
  EXPECT_TRUE(watchedButtons()[0].expired());
}

}  // namespace
}  // namespace qx::knopfmenue
