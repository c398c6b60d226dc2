// The form holds its entry mask, the entry mask its fields and each field
// its side objects (labels, side buttons); each names its holder back
// (oEmask, the side object's cargo) weakly, so an ended form's entry mask
// and fields go with the form instead of being kept by each other for good.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "basics/masken/fields/fields_testutil.h"
#include "platform/lang/lang_testutil.h"

namespace qx::emask {
namespace {

using lang::Value;

class EntryMaskOwner : public fields::test::EntryFormTest {
 protected:
  void SetUp() override {
    EntryFormTest::SetUp();
    watched_ = &lang::test::watchFunction("EmaskOwnerTestWatch");
  }
  std::vector<std::weak_ptr<lang::Object>>& watched() { return *watched_; }
  std::vector<std::weak_ptr<lang::Object>>* watched_ = nullptr;
};

TEST_F(EntryMaskOwner, AnEndedFormsEntryMaskGoesWhileItsFieldsNamedIt) {
  bind("a", Value("a"));
  const std::string f = "oProjekt:oEmask:aEingabeFelder[1]";
  run("[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n"
      "[A]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=a\nOBJ-L = \"Konto\"\nKEYBOARD = {65654,\"a:='7'\",\"F7\"}\n"
      "[B]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=a\n",
      {fields::test::EntryFormTest::seeStep("{EmaskOwnerTestWatch(oProjekt:oEmask), " + f + ":oEmask == oProjekt:oEmask, " +
                                            f + ":aUnterOBJ[1]:cargo == " + f + ", " + f + ":aF7Obj[1]:cargo == " + f + "}"),
       Value(27)});
  // While the form runs its fields name the entry mask (and the side
  // objects their field).
  EXPECT_EQ(seen(), std::vector<std::string>{"{1,.t.,.t.,.t.}"});
  ASSERT_EQ(watched().size(), 1u);
  EXPECT_TRUE(watched()[0].expired());
}

TEST_F(EntryMaskOwner, AnEndedFormsFieldAndItsSideObjectsGoWhileTheyNamedTheField) {
  bind("a", Value("a"));
  const std::string f = "oProjekt:oEmask:aEingabeFelder[2]";
  run("[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n"
      "[A]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=a\n"
      "[B]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=a\nOBJ-L = \"Konto\"\nKEYBOARD = {65654,\"a:='7'\",\"F7\"}\n",
      {fields::test::EntryFormTest::seeStep("{EmaskOwnerTestWatch(" + f + ", " + f + ":aUnterOBJ[1], " + f +
                                            ":aF7Obj[1]), " + f + ":aUnterOBJ[1]:cargo == " + f + ", " + f +
                                            ":aF7Obj[1]:cargo == " + f + "}"),
       Value(27)});
  // While the form runs the label and the side button name their field.
  EXPECT_EQ(seen(), std::vector<std::string>{"{3,.t.,.t.}"});
  ASSERT_EQ(watched().size(), 3u);
  for (std::size_t i = 0; i < watched().size(); ++i) EXPECT_TRUE(watched()[i].expired()) << i;
}


// The field that has the input focus when the form ends (the first one,
// focused when the form starts, or the one the keys moved to) goes with the
// form as well: nothing outside the form keeps the part that had the focus.
TEST_F(EntryMaskOwner, AnEndedFormsFocusedFieldGoes) {
  struct Case {
    std::vector<Value> keys;  // typed before the form is watched and ended
    int field;                // the field that then has the focus
  };
  const std::vector<Case> cases = {{{}, 1}, {{Value(9)}, 2}, {{Value(9), Value(131081)}, 1}};
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    watched().clear();
    lang::setVariable("aSeen", Value::newArray());
    bind("a", Value("a"));
    bind("b", Value("b"));
    const std::string f = "oProjekt:oEmask:aEingabeFelder[" + std::to_string(cases[c].field) + "]";
    std::vector<Value> steps = cases[c].keys;
    steps.push_back(fields::test::EntryFormTest::seeStep("{EmaskOwnerTestWatch(" + f + "), GuiFocus() == " + f + "}"));
    steps.push_back(Value(27));
    run("[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n"
        "[A]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=a\n"
        "[B]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=b\n",
        steps);
    // The watched field had the focus while the form ran.
    EXPECT_EQ(seen(), std::vector<std::string>{"{1,.t.}"});
    ASSERT_EQ(watched().size(), 1u);
    EXPECT_TRUE(watched()[0].expired());
  }
}

}  // namespace
}  // namespace qx::emask
