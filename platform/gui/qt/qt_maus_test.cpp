// The mouse under Qt: a press, moves with the button held and the release
// reach the model as button down, motions, button up and click (a part
// holding the capture gets the motions over another part); a double click
// gives one click and then the double-click event, as the driver's DBLCLICK.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/gui/capture.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtMaus : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    dlg = test::make<Dialog>("GuiDialog", {}, test::xy(50, 50), test::xy(400, 300));
    dlg->create();
    lang::declarePrivate("oDlg", dlg->self());
    lang::declarePrivate("aLog", Value::newArray());
    lang::declarePrivate("oA", Value());
    lang::declarePrivate("oB", Value());
    for (const char* n : {"oA", "oB"}) {
      const std::string v = n;
      lang::evalCommand(v + " := GuiStatic():new(oDlg:drawingArea, , {" + (v == "oA" ? "10, 10" : "200, 10") +
                        "}, {100, 50}):create()");
      for (const char* s : {"lbDown", "motion", "lbUp", "lbClick", "lbDblClick"})
        lang::evalCommand(v + ":" + s + " := {|mp1| AADD(aLog, '" + v.substr(1) + ":" + s +
                          " ' + LTRIM(STR(mp1[1], 10, 0)) + ',' + LTRIM(STR(mp1[2], 10, 0)))}");
    }
    b->sync();
  }
  std::vector<std::string> logged() {
    b->sync();
    test::drain();
    std::vector<std::string> out;
    for (const Value& v : lang::eval("aLog").arr().items) out.push_back(v.text());
    lang::evalCommand("aLog := {}");
    return out;
  }
  // Sends mouse events to the peer of the part: {type, x, y from the top}.
  void send(const PartRef& p, std::vector<std::tuple<QEvent::Type, int, int>> events) {
    b->runOnQt([&] {
      QWidget* w = b->widget(*p);
      ASSERT_NE(w, nullptr);
      for (auto [type, x, y] : events) {
        const QPointF at(x, y);
        const bool up = type == QEvent::MouseButtonRelease;
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      up ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
      }
    });
  }
  lang::PrivateScope scope;
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
};

TEST_F(QtMaus, PressMovesAndReleaseReachTheModelAndTheCaptureHolder) {
  const PartRef a = partOf(lang::eval("oA")), bb = partOf(lang::eval("oB"));
  // 50 high: the pixel row 10 from the top is row 39 from the bottom.
  send(a, {{QEvent::MouseButtonPress, 5, 10}, {QEvent::MouseMove, 8, 10}, {QEvent::MouseButtonRelease, 8, 10}});
  EXPECT_EQ(logged(), (std::vector<std::string>{"A:lbDown 5,39", "A:motion 8,39", "A:lbUp 8,39", "A:lbClick 8,39"}));
  ASSERT_TRUE(captureMouse(*a, true));
  send(bb, {{QEvent::MouseButtonPress, 0, 49}, {QEvent::MouseMove, 1, 49}});
  EXPECT_EQ(logged(), (std::vector<std::string>{"B:lbDown 0,0", "A:motion 191,0"}));
  captureMouse(*a, false);
}

TEST_F(QtMaus, ADoubleClickIsOneClickAndTheDoubleClickEvent) {
  const PartRef a = partOf(lang::eval("oA"));
  send(a, {{QEvent::MouseButtonPress, 5, 10},
           {QEvent::MouseButtonRelease, 5, 10},
           {QEvent::MouseButtonDblClick, 5, 10},
           {QEvent::MouseButtonRelease, 5, 10}});
  EXPECT_EQ(logged(), (std::vector<std::string>{"A:lbDown 5,39", "A:lbUp 5,39", "A:lbClick 5,39", "A:lbDblClick 5,39",
                                                "A:lbUp 5,39"}));
}

}  // namespace
}  // namespace qx::gui::qt
