// Touch gestures: direction decisions, the one post per decided swipe, and
// the jump and reversal rules that drop a gesture.
#include "basics/masken/builders/gesture.h"

#include <gtest/gtest.h>

#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"

namespace qx {
namespace {

using lang::Value;

class Gesture : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    gui::driver::useVirtualClock(36000);
    dlg = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(0, 0), gui::test::xy(200, 100));
    dlg->create();
    dlg->addMember("aGesture", lang::eval("{.F., 0, 0, 0, 0, '', 0, 0, '', 'oProjekt:Weiter()', 0}"));
  }
  // Feeds events {x, y, kind}; returns the posted commands.
  std::vector<std::string> feed(const std::vector<std::array<double, 3>>& events) {
    for (const auto& e : events)
      gestureSet(Value::array({Value(e[0]), Value(e[1])}), dlg->self(), Value(e[2]));
    std::vector<std::string> posted;
    while (gui::GuiThread::current().pending() > 0) {
      gui::Event e = gui::GuiThread::current().fetch(1);
      if (e.code == gui::ev::kUser && e.mp1.isText()) posted.push_back(e.mp1.text());
    }
    return posted;
  }
  std::string direction() { return lang::objectGet(dlg->self(), "aGesture").arr().items[5].text(); }
  static std::vector<std::array<double, 3>> path(int n, double dx, double dy, double kind = 4) {
    std::vector<std::array<double, 3>> out;
    for (int i = 0; i < n; ++i) out.push_back({100 + i * dx, 50 + i * dy, kind});
    return out;
  }
  std::shared_ptr<gui::Dialog> dlg;
};

TEST_F(Gesture, TheTenthEventDecidesTheDirectionAndPostsOnce) {
  struct Case {
    double dx, dy;
    const char* dir;
    size_t posts;
  };
  const Case cases[] = {
      {5, 0, "R", 1}, {-5, 0, "L", 1}, {0, 5, "O", 1}, {0, -5, "U", 1}, {5, -5, "RU", 1}, {-5, 5, "LO", 1},
      {1, 0, "", 0},  // moves of exactly 1 set no direction
  };
  for (const Case& c : cases) {
    lang::objectGet(dlg->self(), "aGesture").arr().items[1] = Value(0);
    EXPECT_EQ(feed(path(9, c.dx, c.dy)).size(), 0u) << c.dir;
    auto posted = feed({{100 + 9 * c.dx, 50 + 9 * c.dy, 4}});
    EXPECT_EQ(direction(), c.dir);
    ASSERT_EQ(posted.size(), c.posts) << c.dir;
    if (c.posts) {
      EXPECT_EQ(posted[0], "FUNCTION=oProjekt:Weiter()");
    }
    // The decided swipe goes on without posting again.
    EXPECT_TRUE(feed({{100 + 10 * c.dx, 50 + 10 * c.dy, 4}, {100 + 11 * c.dx, 50 + 11 * c.dy, 4}}).empty());
  }
}

TEST_F(Gesture, AnotherKindAmongTheEventsDecidesButDoesNotPost) {
  auto events = path(10, 5, 0);
  events[4][2] = 5;
  EXPECT_TRUE(feed(events).empty());
  EXPECT_EQ(direction(), "R");
  // The first event's kind does not count: it starts the gesture.
  lang::objectGet(dlg->self(), "aGesture").arr().items[1] = Value(0);
  events = path(10, 5, 0);
  events[0][2] = 7;
  EXPECT_EQ(feed(events).size(), 1u);
}

TEST_F(Gesture, JumpsWithinFiftyMillisecondsAndReversalsDropTheGesture) {
  auto count = [&] { return lang::objectGet(dlg->self(), "aGesture").arr().items[1].asInt(); };
  feed(path(3, 5, 0));
  EXPECT_EQ(count(), 3);
  feed({{510, 50, 4}});  // 400 away at once
  EXPECT_EQ(count(), 0);
  feed(path(2, 5, 0));
  gui::driver::wait(6);  // 60 ms later the same jump is a move
  feed({{505, 50, 4}});
  EXPECT_EQ(count(), 3);
  feed({{500, 50, 4}});  // left after "R"
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(feed({}).empty());
}

TEST_F(Gesture, AnElementWithoutStateIsNoGestureHost) {
  auto other = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(0, 0), gui::test::xy(50, 50));
  EXPECT_FALSE(gestureSet(Value::array({Value(1), Value(1)}), other->self(), Value(4)));
  EXPECT_FALSE(gestureSet(Value::array({Value(1), Value(1)}), Value(), Value(4)));
  EXPECT_FALSE(lang::isMemberVar(other->self(), "aGesture"));
  EXPECT_FALSE(lang::eval("gestureSet({1, 1}, NIL, 4)").isTrue());
}

}  // namespace
}  // namespace qx
