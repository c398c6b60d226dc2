// Drags and drops as a user makes them: the data announced on drag enter,
// then dropped.
#include "platform/gui/input.h"

#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

class DragDrop : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    dlg = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(400, 300));
    dlg->create();
    lang::declarePrivate("aLog", Value::newArray());
    // Each slot notes what it was given: enter the formats the data offers
    // and their data, drop its first argument.
    dlg->drawingArea()->setSlot(
        Slot::DragEnter,
        lang::eval("{|aState, oData| AAdd(aLog, {'enter', aState, oData:QueryGetFormat(1), oData:QueryGetFormat(8), "
                   "oData:QueryGetFormat(15), oData:GetData(1), oData:GetData(8), oData:GetData(15)})}"));
    dlg->drawingArea()->setSlot(Slot::DragDrop, lang::eval("{|xData, aPos| AAdd(aLog, {'drop', xData, aPos})}"));
  }
  std::string log() {
    const std::string s = dumpValue(lang::getVariable("aLog"));
    lang::setVariable("aLog", Value::newArray());
    return s;
  }
  std::shared_ptr<Dialog> dlg;
};

// The drop lands in the middle of the drawing area (392 x 268 in a dialog of
// 400 x 300).
TEST_F(DragDrop, EnterOffersTheFormatsThenTheFirstIsDropped) {
  struct Fall {
    const char* formate;
    const char* log;
  } faelle[] = {
      {"{{1, 'Hallo'}, {15, {'C:\\A.TXT'}}}",
       "{{\"enter\", {196, 134}, .T., .F., .T., \"Hallo\", NIL, {\"C:\\A.TXT\"}}, {\"drop\", \"Hallo\", {196, 134}}}"},
      {"{{8, 'BILD'}}", "{{\"enter\", {196, 134}, .F., .T., .F., NIL, \"BILD\", NIL}, {\"drop\", \"BILD\", {196, 134}}}"},
  };
  for (const Fall& f : faelle) {
    ASSERT_TRUE(input::dragDrop(dlg->drawingArea(), lang::eval(f.formate))) << f.formate;
    test::drain();
    EXPECT_EQ(log(), f.log) << f.formate;
  }
  // A file list alone, the way a file manager drops it.
  ASSERT_TRUE(input::drop(dlg->drawingArea(), lang::eval("{'C:\\A.TXT', 'C:\\B.TXT'}")));
  test::drain();
  EXPECT_EQ(log(),
            "{{\"enter\", {196, 134}, .F., .F., .T., NIL, NIL, {\"C:\\A.TXT\", \"C:\\B.TXT\"}}, "
            "{\"drop\", {\"C:\\A.TXT\", \"C:\\B.TXT\"}, {196, 134}}}");
}

TEST_F(DragDrop, NothingOfferedOrABlockedPartTakesNoDrag) {
  EXPECT_FALSE(input::dragDrop(dlg->drawingArea(), lang::eval("{}")));
  EXPECT_FALSE(input::dragDrop(dlg->drawingArea(), lang::eval("{{'x', 1}}"))) << "a format is a number";
  auto modal = make<Dialog>("GuiDialog", {}, xy(10, 10), xy(100, 100));
  modal->create();
  modal->setModalState(Dialog::kAppModal);
  EXPECT_FALSE(input::drop(dlg->drawingArea(), lang::eval("{'C:\\A.TXT'}"))) << "behind a modal window";
  modal->setModalState(Dialog::kModeless);
  test::drain();
  EXPECT_EQ(log(), "{}");
  // Scripts drag through the function of the same job.
  lang::declarePrivate("oZiel", dlg->drawingArea()->self());
  EXPECT_TRUE(lang::eval("GuiDragDrop(oZiel, {{14, 'EMF'}})").isTrue());
  test::drain();
  EXPECT_EQ(log(), "{{\"enter\", {196, 134}, .F., .F., .F., NIL, NIL, NIL}, {\"drop\", \"EMF\", {196, 134}}}");
}

}  // namespace
}  // namespace qx::gui
