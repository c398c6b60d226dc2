// An element drawing on itself: its entries name it as their target while
// it lives and let go of it when it is destroyed, so a dropped element is
// freed; the painters take the list's owner for a nil target, and a main
// window stands as nil in its own registry.
#include <gtest/gtest.h>

#include <memory>

#include "basics/masken/paint/gra_testutil.h"
#include "platform/lang/classes.h"

namespace qx::gra::test {
namespace {

TEST_F(PaintTest, AnElementDrawingOnItselfIsFreedWithItsLastHolder) {
  std::weak_ptr<lang::Object> alive;
  {
    auto s = gui::test::make<gui::Static>("GuiStatic", dlg->drawingArea()->self(), gui::test::xy(10, 60),
                                          gui::test::xy(100, 20));
    s->create();
    Gra_Def(s->self(), "GRABOX", Value("{{0,0},{1,1}}"), s->self(), fontDescription());
    const Value entry = at(lang::objectGet(s->self(), "aPaint"), 1);
    EXPECT_TRUE(at(entry, 8).sameReference(s->self()));
    alive = s->self().object();
    s->destroy();
    EXPECT_TRUE(at(entry, 8).isNil());
  }
  EXPECT_TRUE(alive.expired());
}

TEST_F(PaintTest, TheOwnListsTargetIsTheOwnerWhenPainting) {
  def("GRABOX", "{{0,0},{5,5}}");
  put(at(list(), 1), 8, Value());
  const std::size_t before = drawn().size();
  Obj_paint(el(), Value(1), Value());
  EXPECT_GT(drawn().size(), before);  // drawn on the element itself
}

TEST_F(PaintTest, TheMainWindowStandsAsNilInItsOwnRegistry) {
  struct Form : lang::Object {};
  static const bool declared = [] {
    lang::ClassBuilder<Form>("GraOwnerTestProjekt").var("HauptDialog").build();
    return true;
  }();
  (void)declared;
  Value form(lang::findClass("GraOwnerTestProjekt")->instantiate());
  lang::objectSet(form, "HauptDialog", dlg->self());
  lang::declarePrivate("oProjekt", form);
  Gra_Def(dlg->self(), "GRABOX", Value("{{0,0},{1,1}}"), dlg->drawingArea()->self(), fontDescription());
  Value registry = lang::objectGet(dlg->self(), "aPaint");
  // The window's registry is its own list: the registry entry (nil), then
  // the drawing entry.
  ASSERT_EQ(lengthOf(registry), 2u);
  EXPECT_TRUE(at(registry, 1).isNil());
  EXPECT_TRUE(at(registry, 2).isArray());
}

}  // namespace
}  // namespace qx::gra::test
