// A browser and the element it shows in name each other (oDialog and the
// element's oBrowser); the form holds both, so the browser names the
// element weakly and a dropped element is freed.  A browser with a cursor
// function refreshes itself with its refresh objects without holding itself.
#include <gtest/gtest.h>

#include <memory>

#include "basics/masken/browser/browser_testutil.h"

namespace qx::browser::test {
namespace {

TEST_F(BrowserTest, ABrowserNamesItsElementWithoutKeepingIt) {
  makeTable(3);
  startBrowser("ALIAS = 'KUNDE'", 2, false);
  std::weak_ptr<lang::Object> alive;
  {
    auto other = gui::test::make<gui::Dialog>("GuiDialog", main_->self(), gui::test::xy(0, 0), gui::test::xy(60, 40));
    other->create();
    other->addMember("oBrowser", Value());
    Value nr = Browser_Create(Value(2), form_, Value("ANDERE"), other->self());
    MVBrowser* second = browserOf(at(getF("aBrowser"), static_cast<std::size_t>(nr.asInt())));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(lang::objectGet(second->self(), "oDialog").sameReference(other->self()));
    EXPECT_TRUE(lang::objectGet(other->self(), "oBrowser").sameReference(second->self()));
    alive = other;
    other->destroy();
  }
  EXPECT_TRUE(alive.expired());
  EXPECT_TRUE(lang::objectGet(at(getF("aBrowser"), 2), "oDialog").isNil());
}

TEST_F(BrowserTest, ACursorFunctionRefreshesTheBrowserWithoutItHoldingItself) {
  makeTable(5);
  lang::declarePrivate("nRefreshed", Value(0));
  startBrowser("ALIAS = 'KUNDE'\nREFRESH-FUNKTION = nRefreshed := nRefreshed + 1", 3);
  const Value list = b().aRefreshCursorObjekte;
  ASSERT_EQ(len(list), 1u);
  EXPECT_TRUE(at(list, 1).isNil());
  const long long before = lang::getVariable("nRefreshed").asInt();
  b().Steuerung(Value(key::kDown));
  EXPECT_EQ(cursor(), 2);
  EXPECT_GT(lang::getVariable("nRefreshed").asInt(), before);
  // Dropped by the form and its element, the browser goes.
  const std::weak_ptr<lang::Object> alive = browser_.object();
  setF("aBrowser", Value::newArray());
  lang::objectSet(area_->self(), "oBrowser", Value());
  browser_ = Value();
  EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace qx::browser::test
