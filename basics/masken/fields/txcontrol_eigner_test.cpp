// The rich-text element holds its text control (oTXControl, a child) and
// the control names the element in its cargo ({element, status strip,
// button strip}); an ended form's element and control go with the form
// instead of keeping each other.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "basics/masken/fields/fields_testutil.h"
#include "platform/lang/lang_testutil.h"

namespace qx::fields {
namespace {

using lang::Value;

class TxControlOwner : public test::EntryFormTest {
 protected:
  void SetUp() override {
    EntryFormTest::SetUp();
    txWatched_ = &lang::test::watchFunction("TxOwnerTestWatch");
  }
  std::vector<std::weak_ptr<lang::Object>>& txWatched() { return *txWatched_; }
  std::vector<std::weak_ptr<lang::Object>>* txWatched_ = nullptr;
};

TEST_F(TxControlOwner, AnEndedFormsTextElementAndItsControlGoWhileTheControlNamedTheElement) {
  bind("cText", Value("Zeile"));
  bind("cB", Value("     "));
  const std::string e = "oProjekt:oEmask:aEingabeFelder[2]";
  run("[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[B]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=cB\n"
      "[T]\nOBJEKT=\"EM_TXCONTROL\"\nPOSSIZE={{1,1},{40,10}}\nEINGABEFELD=cText\n",
      {seeStep("{TxOwnerTestWatch(" + e + ", " + e + ":oTXControl), " + e + ":oTXControl:cargo[1] == " + e + ", " + e +
               ":oTXControl:cargo[2] == " + e + ":oTXStatusBar, " + e + ":oTXControl:cargo[3] == " + e +
               ":oTXButtonBar}"),
       Value(27)});
  // While the form runs the control's cargo names the element and its strips.
  EXPECT_EQ(seen(), std::vector<std::string>{"{2,.t.,.t.,.t.}"});
  ASSERT_EQ(txWatched().size(), 2u);
  EXPECT_TRUE(txWatched()[0].expired());
  EXPECT_TRUE(txWatched()[1].expired());
}

}  // namespace
}  // namespace qx::fields
