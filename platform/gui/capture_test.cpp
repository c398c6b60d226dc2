// Mouse capture and the driver's mouse steps: motion and button-up reach the
// part holding the capture, in its coordinates; button-down and clicks go
// where the mouse is; LBDOWN, MOTION, LBUP and DROP steps.
#include "platform/gui/capture.h"

#include "platform/gui/gui_testutil.h"
#include "platform/gui/input.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

class Capture : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    dlg = make<Dialog>("GuiDialog", {}, xy(100, 100), xy(300, 200));
    dlg->create();
    a = part("A", 10, 10, 50, 20);
    b = part("B", 100, 50, 40, 40);
  }
  // A static on the drawing area whose mouse slots note "<name>:<slot> x,y".
  PartRef part(const std::string& name, double x, double y, double w, double h) {
    PartRef p = make("GuiStatic", dlg->drawingArea()->self(), xy(x, y), xy(w, h));
    p->setRubric(name);
    p->create();
    for (Slot s : {Slot::LbDown, Slot::Motion, Slot::LbUp, Slot::LbClick, Slot::LbDblClick, Slot::DragDrop})
      p->setSlot(s, Value(lang::makeBlock([this, name, s](lang::Args& m) {
                   std::string line = name + ":" + slotName(s);
                   if (m[0].isArray() && m[0].arr().items.size() >= 2 && m[0].arr().items[0].isNumber())
                     line += " " + std::to_string(m[0].arr().items[0].asInt()) + "," +
                             std::to_string(m[0].arr().items[1].asInt());
                   else if (m[0].isArray())
                     line += " " + std::to_string(m[0].arr().items.size()) + " files";
                   log.push_back(line);
                   return Value();
                 })));
    return p;
  }
  std::vector<std::string> steps(std::vector<Value> s) {
    for (const Value& v : s) driver::runStep(v);
    test::drain();
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  static Value mouse(const char* cmd, const char* name, double x, double y) {
    return Value::array({Value(cmd), Value(name), xy(x, y)});
  }
  std::shared_ptr<Dialog> dlg;
  PartRef a, b;
  std::vector<std::string> log;
};

TEST_F(Capture, MotionAndButtonUpGoToTheHolderInItsCoordinates) {
  EXPECT_EQ(steps({mouse("MOTION", "B", 5, 5)}), (std::vector<std::string>{"B:motion 5,5"}));
  ASSERT_TRUE(captureMouse(*a, true));
  EXPECT_EQ(mouseCapture(), a);
  // B's {5, 5} lies 90 right and 40 above A's origin.
  EXPECT_EQ(steps({mouse("LBDOWN", "B", 5, 5), mouse("MOTION", "B", 5, 5), mouse("LBUP", "B", 6, 7)}),
            (std::vector<std::string>{"B:lbDown 5,5", "A:motion 95,45", "A:lbUp 96,47", "B:lbClick 6,7"}));
  // Giving up by a part that does not hold it leaves the holder's capture.
  EXPECT_TRUE(captureMouse(*b, false));
  EXPECT_EQ(steps({mouse("MOTION", "B", 0, 0)}), (std::vector<std::string>{"A:motion 90,40"}));
  EXPECT_TRUE(captureMouse(*a, false));
  EXPECT_EQ(mouseCapture(), nullptr);
  EXPECT_EQ(steps({mouse("MOTION", "B", 0, 0)}), (std::vector<std::string>{"B:motion 0,0"}));
}

TEST_F(Capture, RefusedForAPartThatTakesNoInputAndLostWhenTheHolderGoes) {
  PartRef loose = make("GuiStatic", dlg->drawingArea()->self(), xy(0, 0), xy(10, 10));
  EXPECT_FALSE(captureMouse(*loose, true));  // not created
  b->hide();
  EXPECT_FALSE(captureMouse(*b, true));
  b->show();
  // Through the class's method, as mask texts call it.
  lang::PrivateScope scope;
  lang::declarePrivate("oB", b->self());
  EXPECT_TRUE(lang::eval("oB:captureMouse(.T.)").isTrue());
  EXPECT_EQ(mouseCapture(), b);
  b->hide();
  EXPECT_EQ(mouseCapture(), nullptr);
  b->show();
  EXPECT_EQ(steps({mouse("MOTION", "A", 1, 1)}), (std::vector<std::string>{"A:motion 1,1"}));
}

TEST_F(Capture, DriverStepsDropsAndDoubleClick) {
  const Value files = Value::array({Value("C:\\A.TXT"), Value("C:\\B.TXT")});
  EXPECT_EQ(steps({Value::array({Value("DROP"), Value("A"), files})}), (std::vector<std::string>{"A:dragDrop 2 files"}));
  // A double click: the click of its first press, then its own event.
  EXPECT_EQ(steps({Value::array({Value("DBLCLICK"), Value("A")})}),
            (std::vector<std::string>{"A:lbDown 25,10", "A:lbUp 25,10", "A:lbClick 25,10", "A:lbDblClick 25,10"}));
  for (const Value& bad : {Value::array({Value("LBDOWN"), Value("A")}), Value::array({Value("MOTION"), Value("A"), Value(3)}),
                           Value::array({Value("DROP"), Value("A"), Value("C:\\A.TXT")}), mouse("LBUP", "NIEMAND", 1, 1)})
    EXPECT_THROW(driver::runStep(bad), lang::RuntimeError);
}

}  // namespace
}  // namespace qx::gui
