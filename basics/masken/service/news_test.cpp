#include "basics/masken/service/news.h"

#include <gtest/gtest.h>

#include <vector>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/service/service_testutil.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"

namespace qx::service {
namespace {

using test::ServiceTest;

int& clicks() {
  static int n = 0;
  return n;
}
Value click(lang::Args&) {
  ++clicks();
  return Value();
}

class NewsBanner : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    lang::registerFunction("QXTEST_KLICK", &click, "QXTEST");
    clicks() = 0;
  }
  // A top-level window at {100, 200} of 400 x 300; holder: a member of its
  // own, or a form object in oProjekt.
  gui::PartRef window(const char* cls, bool titleBar, const char* holder) {
    if (lang::isFunction(cls)) lang::callFunction(cls);
    auto w = gui::test::make(cls, Value(), gui::test::xy(100, 200), gui::test::xy(400, 300));
    lang::objectSet(w->self(), "titleBar", Value(titleBar));
    w->create();
    if (std::string(holder) == "own") lang::objectSet(w->self(), "aBreakingNews", Value());
    if (std::string(holder) == "form") {
      // The running form is held by its runtime; the window only names it.
      forms_.push_back(test::newObject("QXTEST_SRVFORM"));
      lang::objectSet(w->self(), "oProjekt", forms_.back());
    }
    return w;
  }
  std::vector<Value> forms_;
  static Value news(const gui::PartRef& w) {
    Value holder = lang::isMemberVar(w->self(), "oProjekt") ? lang::objectGet(w->self(), "oProjekt") : w->self();
    return lang::objectGet(holder, "aBreakingNews");
  }
};

TEST_F(NewsBanner, BannerLiesOverTheTitleBarWithItsTextAndColours) {
  gui::PartRef w = window("GuiDialog", true, "own");
  lang::declarePrivate("oW", w->self());
  const Value client = test::callMethod(w->self(), "clientSize");
  const int ha = static_cast<int>(client.arr().items[1].asInt());
  const int t = 300 - ha - 13;
  EXPECT_EQ(Variable2Text(lang::eval("SetBreakingNews(oW)")), ".t.");
  Value n = news(w);
  ASSERT_TRUE(n.isArray());
  gui::PartRef banner = gui::partOf(n.arr().items[0]);
  gui::PartRef label = gui::partOf(n.arr().items[1]);
  ASSERT_TRUE(banner && label);
  EXPECT_EQ(banner->parent(), gui::desktop());
  EXPECT_EQ(static_cast<int>(banner->rect().x), 100 + 200);
  EXPECT_EQ(static_cast<int>(banner->rect().y), 200 + ha + 10);
  EXPECT_EQ(static_cast<int>(banner->rect().w), 8 * 25);
  EXPECT_EQ(static_cast<int>(banner->rect().h), t - 4);
  EXPECT_FALSE(lang::objectGet(banner->self(), "titleBar").isTrue());
  EXPECT_EQ(label->caption().text(), "B R E A K I N G - N E W S");
  const auto& table = forms::maskColourTable();
  EXPECT_EQ(label->colorBG().asInt(), table[3]);  // colour 4
  EXPECT_EQ(label->colorFG().asInt(), table[5]);  // colour 6
  EXPECT_EQ(Variable2Text(label->cargo()), "{'msgbox(\"Breaking News\")',4,6,\"B R E A K I N G - N E W S\"}");

  // The same function and text again: nothing changes, whatever the colours.
  EXPECT_TRUE(lang::eval("SetBreakingNews(oW, nil, nil, 1, 2)").isNil());
  EXPECT_EQ(label->colorBG().asInt(), table[3]);
  // Another text: cargo, caption and colours change, the size stays.
  EXPECT_EQ(Variable2Text(lang::eval("SetBreakingNews(oW, 'Neue Nachricht fuer alle', 'QXTEST_KLICK()', 1, 2)")), ".t.");
  EXPECT_EQ(label->caption().text(), "Neue Nachricht fuer alle");
  EXPECT_EQ(label->colorBG().asInt(), table[1]);
  EXPECT_EQ(static_cast<int>(banner->rect().w), 8 * 25);
  EXPECT_TRUE(news(w).sameReference(n));
  // A click runs the function of the cargo.
  lang::ArgList clickArgs{Value(), Value(), label->self()};
  lang::objectGet(label->self(), "lbClick").block()->call(clickArgs.args());
  EXPECT_EQ(clicks(), 1);
  // A colour number outside the table: false, nothing reported.
  EXPECT_EQ(Variable2Text(lang::eval("SetBreakingNews(oW, 'X', 'QXTEST_KLICK()', 1, 70)")), ".f.");

  lang::eval("DelBreakingNews(oW)");
  EXPECT_TRUE(news(w).isNil());
  EXPECT_EQ(banner->status(), 0);
  EXPECT_TRUE(lang::eval("DelBreakingNews(oW)").isNil());  // no banner: no effect
}

TEST_F(NewsBanner, AllWindowsThatCanHoldOneGetABanner) {
  gui::PartRef own = window("GuiDialog", true, "own");
  gui::PartRef formWindow = window("QxDialog", true, "form");
  gui::PartRef bare = window("GuiDialog", false, "own");   // no title bar
  gui::PartRef other = window("GuiDialog", true, "none");  // no holder
  lang::eval("SetAllBreakingNews('Nachricht', 'QXTEST_KLICK()', 6, 4)");
  EXPECT_TRUE(news(own).isArray());
  EXPECT_TRUE(news(formWindow).isArray());  // kept by the form object
  EXPECT_TRUE(news(bare).isNil());
  EXPECT_FALSE(lang::isMemberVar(other->self(), "aBreakingNews"));
  EXPECT_EQ(gui::desktop()->childList().size(), 6u);  // four windows, two banners
  // The banners themselves have no title bar and are passed over.
  lang::eval("SetAllBreakingNews('Nachricht', 'QXTEST_KLICK()', 6, 4)");
  EXPECT_EQ(gui::desktop()->childList().size(), 6u);
  lang::eval("DelAllBreakingNews()");
  EXPECT_TRUE(news(own).isNil());
  EXPECT_TRUE(news(formWindow).isNil());
  std::size_t alive = 0;
  for (const auto& c : gui::desktop()->childList()) alive += c->status() == 1;
  EXPECT_EQ(alive, 4u);
}

}  // namespace
}  // namespace qx::service
