// The owner-drawn image menu: its metrics, item sizes and the drawing of
// items and menu-bar items.
#include "basics/function/dialogs/bildmenue.h"

#include <string>

#include "platform/gui/graphics.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/presspace.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

class ImageMenu : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The class must be declared before menu() asks for it by name.
    registerImageMenu();
    dlg_ = gui::test::make<gui::Dialog>("GuiDialog", gui::desktop()->self(), gui::test::xy(0, 0), gui::test::xy(400, 300));
    dlg_->create();
  }
  // Builds a menu the way a script does, through the registered class. BarText is set between
  // "new" and "Create" because Create derives bar width, bar font and first item width from it.
  std::shared_ptr<XbpImageMenu> menu(const char* barText) {
    lang::ArgList a{dlg_->self()};
    Value m = lang::objectCall(lang::callFunction("XbpImageMenu", {}), "new", a.args());
    lang::objectSet(m, "BarText", Value(barText));
    lang::objectCall(m, "Create", a.args());
    return std::dynamic_pointer_cast<XbpImageMenu>(m.object());
  }
  static std::string font() { return gui::desktop()->effectiveFont(); }
  // Measures with the desktop font as the menu does, so the expected widths follow the font in use
  // instead of being fixed numbers.
  static int extent(const std::string& text) {
    int w = 0, h = 0;
    gui::textExtent(font(), text, w, h);
    return w;
  }
  std::shared_ptr<gui::Dialog> dlg_;
};

TEST_F(ImageMenu, MetricsAndItemSizes) {
  // An empty title has to leave the bar out: no width, no font and no starting width for the
  // items.
  auto plain = menu("");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->BarWidth.asInt(), 0);
  EXPECT_TRUE(plain->BarFont.isNil());
  EXPECT_EQ(plain->ItemWidth.asInt(), 0);

  auto m = menu("File Menu");
  const gui::FontMetrics fm = gui::backend().metrics(font());
  const int bar = gui::fontMetrics("20.Arial").height;
  EXPECT_EQ(m->BarWidth.asInt(), bar);
  EXPECT_EQ(m->FontWidth.asInt(), fm.width);
  // The same sum as in createMenu, which is the width a separator gets as long as no wider item
  // was measured.
  const double fromCreate = bar + extent("File Menu") + 8 * fm.width + 15;
  EXPECT_DOUBLE_EQ(m->ItemWidth.asDouble(), fromCreate);

  // The third element is the style; its value 4 makes the item a separator without any caption.
  m->addImageItem(arr({Value(), Value(), Value(4), Value(131072)}), Value());          // separator
  m->addImageItem(arr({Value("~Open...\tCtrl+O"), Value(), Value(0), Value(131072)}), Value(999));
  m->addImageItem(arr({Value(), Value(), Value(4), Value(131072)}), Value());
  // Three entries for three items, although none has an image: the list has to keep pace with the
  // items.
  EXPECT_EQ(m->ItemImages.arr().items.size(), 3u);
  EXPECT_TRUE(m->ItemImages.arr().items[1].isNil()) << "a resource that does not load gives no image";

  Value dims = arr({Value(0), Value(0)});
  // The order of the three measurings matters. Items 1 and 3 are equal separators, but item 2 in
  // between may raise the common width, so item 3 can come out wider than item 1.
  m->measureItem(1, dims);
  EXPECT_DOUBLE_EQ(dims.arr().items[0].asDouble(), fromCreate);
  EXPECT_EQ(dims.arr().items[1].asInt(), 5);
  m->measureItem(2, dims);
  // The caption is measured without "~" and tab. The constant is 20 here, against 15 in the width
  // taken from the title.
  const double wide = bar + extent("Open...Ctrl+O") + 8 * fm.width + 20;
  EXPECT_DOUBLE_EQ(dims.arr().items[0].asDouble(), wide);
  EXPECT_EQ(dims.arr().items[1].asInt(), fm.height + 10);
  m->measureItem(3, dims);
  EXPECT_DOUBLE_EQ(dims.arr().items[0].asDouble(), std::max(wide, fromCreate)) << "the widest so far";
}

TEST_F(ImageMenu, FirstItemPaintsPageBarAndItsBox) {
  auto m = menu("File Menu");
  m->addImageItem(arr({Value("~Open...\tCtrl+O"), Value(), Value(0), Value(131072)}), Value());
  m->addImageItem(arr({Value(), Value(), Value(4), Value(131072)}), Value());
  auto ps = std::make_shared<gui::PresSpace>();
  // The menu is the device, so the drawing ends up in its list of operations, where the test reads
  // it, and its rectangle gives the page size.
  ps->setDevice(m);
  // Draws one item between lock and unlock and returns the menu's recorded operations as text, one
  // per line. The box runs from x 0 to 300, with y1 as its lower and y2 as its upper edge.
  auto draw = [&](long long n, long long action, long long state, double y1, double y2) {
    ps->lock();
    m->drawItem(Value(std::static_pointer_cast<lang::Object>(ps)),
                arr({Value(n), Value(action), Value(state), arr({Value(0), Value(y1), Value(300), Value(y2)})}));
    ps->unlock();
    std::string all;
    for (const gui::DrawOp& op : m->drawOps()) all += op.toString() + "\n";
    return all;
  };
  const long page = gui::makeRgbCode(245, 245, 255), barColour = gui::makeRgbCode(200, 200, 255),
             frame = gui::makeRgbCode(124, 124, 255);
  const double bar = m->BarWidth.asDouble();
  // Action 1 asks for a full drawing only, and state 1 marks the item selected. Being item 1, it
  // must paint page, bar and title as well as its own box.
  std::string ops = draw(1, 1, 1, 100, 120);
  EXPECT_NE(ops.find("colour=" + std::to_string(barColour) + " fill=2"), std::string::npos) << ops;
  EXPECT_NE(ops.find("\"File Menu\""), std::string::npos) << ops;
  EXPECT_NE(ops.find("\"Ctrl+O\""), std::string::npos) << ops;
  EXPECT_NE(ops.find("colour=-17"), std::string::npos) << ops;
  EXPECT_NE(ops.find("\"Open...\""), std::string::npos) << "no mnemonic mark, no tab\n" << ops;
  // Selected, though the action did not report a selection change.
  const std::string box = "box " + std::to_string(static_cast<int>(bar) + 5) + " 100 295 119 colour=" +
                          std::to_string(barColour) + " fill=3";
  EXPECT_NE(ops.find(box), std::string::npos) << box << "\n" << ops;

  // A separator with a changed selection but not selected: its box is filled in the page colour
  // and the line in the frame colour is drawn over it at mid-height.
  ops = draw(2, 2, 0, 80, 85);
  EXPECT_NE(ops.find("line"), std::string::npos) << ops;
  EXPECT_NE(ops.find("colour=" + std::to_string(frame)), std::string::npos) << ops;
  EXPECT_NE(ops.find("colour=" + std::to_string(page) + " fill=2"), std::string::npos) << "the unselected box\n" << ops;
}

TEST_F(ImageMenu, MenuBarItemsTakeTheSubmenuTitle) {
  auto m = menu("Help");
  // The bar item has no caption of its own, so the text has to come from this title, with the
  // mnemonic mark removed.
  lang::objectSet(m->self(), "title", Value("~Help"));
  auto bar = gui::test::make<gui::Menu>("GuiMenuBar", dlg_->self());
  ASSERT_TRUE(bar);
  bar->create();
  bar->addItem(arr({m->self(), Value(), Value(0), Value(131072)}));
  lang::PrivateScope scope;
  // The functions are called from evaluated text, so their arguments have to exist as variables
  // there.
  lang::declarePrivate("oBar", bar->self());
  lang::declarePrivate("aDim", arr({Value(0), Value(0)}));
  auto ps = std::make_shared<gui::PresSpace>();
  ps->setDevice(bar);
  lang::declarePrivate("oPS", Value(std::static_pointer_cast<lang::Object>(ps)));
  // The "@" passes aDim by reference. The sizes are therefore read back from the variable, not
  // from the function's result.
  lang::eval("MeasureMenubarItem(NIL, oBar, 1, @aDim)");
  Value dims = lang::getVariable("aDim");
  EXPECT_EQ(dims.arr().items[0].asInt(), extent("Help"));
  EXPECT_EQ(dims.arr().items[1].asInt(), gui::backend().metrics(font()).width + 10);
  ps->lock();
  // Item 1 with state 1 is selected, so the whole box is expected in the selected colour -20 with
  // the plain filling 2, without a frame.
  lang::eval("DrawMenubarItem(NIL, oBar, oPS, {1, 1, 1, {0, 0, 40, 20}})");
  ps->unlock();
  std::string all;
  for (const gui::DrawOp& op : bar->drawOps()) all += op.toString() + "\n";
  EXPECT_NE(all.find("colour=-20 fill=2"), std::string::npos) << all;
  EXPECT_NE(all.find("\"Help\""), std::string::npos) << all;
}

}  // namespace
}  // namespace qx::dialogs
