// The owner-drawn colour list box: palette, items, measuring and the
// drawing of each item state.
#include "basics/function/dialogs/farbliste.h"

#include <string>

#include "basics/function/helpers/literal.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/graphics.h"
#include "platform/gui/presspace.h"
#include "platform/gui/window.h"

namespace qx::dialogs {
namespace {

using lang::Value;

class ColourList : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    registerColorListbox();
    dlg_ = gui::test::make<gui::Dialog>("GuiDialog", gui::desktop()->self(), gui::test::xy(0, 0), gui::test::xy(300, 300));
    dlg_->create();
    const lang::ClassDef* c = lang::findClass("XbpColorListbox");
    ASSERT_TRUE(c);
    lang::ArgList a{dlg_->drawingArea()->self(), Value(), gui::test::xy(10, 10), gui::test::xy(200, 150)};
    Value box = lang::objectCall(lang::callFunction("XbpColorListbox", {}), "new", a.args());
    lang::objectCall(box, "create", a.args());
    box_ = std::dynamic_pointer_cast<XbpColorListbox>(box.object());
  }
  // The item drawn with the state bits of the notification.
  std::vector<std::string> drawn(long long item, long long state) {
    auto ps = std::make_shared<gui::PresSpace>();
    ps->setDevice(box_);
    ps->lock();
    lang::ArgList a{Value(std::static_pointer_cast<lang::Object>(ps)),
                    Value::array({Value(item), Value(1), Value(state),
                                  Value::array({Value(0), Value(20), Value(200), Value(40)})})};
    lang::objectCall(box_->self(), "DrawItem", a.args());
    ps->unlock();
    std::vector<std::string> out;
    for (const gui::DrawOp& op : box_->drawOps()) out.push_back(op.toString());
    return out;
  }
  std::shared_ptr<gui::Dialog> dlg_;
  std::shared_ptr<XbpColorListbox> box_;
};

TEST_F(ColourList, SixBlueTonesTheFirstSelected) {
  ASSERT_TRUE(box_);
  EXPECT_EQ(box_->items(), (std::vector<std::string>{"Blue #1", "Blue #2", "Blue #3", "Blue #4", "Blue #5", "Blue #6"}));
  EXPECT_EQ(box_->marked(), std::vector<int>{1});
  EXPECT_EQ(box_->aColors.arr().items[2].arr().items[0].asInt(), gui::makeRgbCode(120, 120, 255));
  EXPECT_EQ(box_->aColors.arr().items[5].arr().items[0].asInt(), gui::makeRgbCode(0, 0, 255));
  // Every item measures the same: the first name's height + 8, twice as wide.
  Value dims = Value::array({Value(0), Value(0)});
  box_->measureItem(dims);
  const long long h = dims.arr().items[1].asInt();
  EXPECT_GT(h, 8);
  EXPECT_EQ(dims.arr().items[0].asInt(), 2 * h);
}

TEST_F(ColourList, EachStateDrawsItsColours) {
  ASSERT_TRUE(box_);
  struct Case {
    long long item, state;
    const char* back;    // background colour in the first box
    const char* text;    // text colour, "" for no string drawn
    bool focus;
  } cases[] = {
      {2, 0, "-20", "7", false},       // the space's ordinary colour
      {2, 1, "-32", "-20", false},     // selected
      {2, 1 | 4, "-32", "-29", false}, // disabled comes first
      {3, 16, "-20", "7", true},
      {0, 16, "-20", "", true},        // an empty box: background and focus only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + "/" + std::to_string(c.state));
    std::vector<std::string> ops = drawn(c.item, c.state);
    std::string all;
    for (const std::string& o : ops) all += o + "\n";
    ASSERT_FALSE(ops.empty());
    EXPECT_NE(ops[0].find("colour=" + std::string(c.back)), std::string::npos) << all;
    EXPECT_EQ(all.find("focusrect") != std::string::npos, c.focus) << all;
    if (*c.text) {
      // The swatch from 2/22, twice as wide as high, in the palette colour.
      EXPECT_NE(all.find("box 2 22 34 38 colour=" + std::to_string(gui::makeRgbCode(c.item == 2 ? 160 : 120,
                                                                                  c.item == 2 ? 160 : 120, 255))),
                std::string::npos)
          << all;
      EXPECT_NE(all.find("string 42 30 colour=" + std::string(c.text)), std::string::npos) << all;
    } else {
      EXPECT_EQ(all.find("string"), std::string::npos) << all;
    }
  }
}

TEST_F(ColourList, ThePaintOfTheLayerDrawsEveryItemThroughTheMethods) {
  ASSERT_TRUE(box_);
  box_->disable();
  box_->handleEvent(gui::ev::kPaint, Value(), Value());
  std::string all;
  for (const gui::DrawOp& op : box_->drawOps()) all += op.toString() + "\n";
  for (int i = 1; i <= 6; ++i) EXPECT_NE(all.find("\"Blue #" + std::to_string(i) + "\""), std::string::npos) << all;
  // Item 1 is marked: the selected background; the box is disabled: every
  // text in the disabled colour.
  EXPECT_NE(all.find("colour=-32"), std::string::npos) << all;
  EXPECT_EQ(all.find("colour=-20 \""), std::string::npos) << all;
  EXPECT_NE(all.find("colour=-29"), std::string::npos) << all;
}

}  // namespace
}  // namespace qx::dialogs
