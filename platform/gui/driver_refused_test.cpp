// Scripted steps that no window takes fail at once with a message naming
// the step, instead of vanishing and leaving the run to end later with
// "GUI waits for input".
#include <string>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

class DriverRefused : public GuiTest {
 protected:
  // Waits in this thread until the script's next step has run; the error
  // it raised, "" when none.
  static std::string nextStepError() {
    try {
      for (int i = 0; i < 100 && driver::stepsLeft() > 0; ++i) dispatch(GuiThread::current().fetch(1));
    } catch (const lang::RuntimeError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(DriverRefused, AStepNoWindowTakesFailsNamingIt) {
  auto dlg = make<Dialog>("GuiDialog", {}, xy(100, 100), xy(300, 200));
  dlg->setCaption(Value("Buchung"));
  dlg->create();
  auto ok = make("GuiPushButton", dlg->drawingArea()->self(), xy(10, 10), xy(80, 24));
  ok->setCaption(Value("OK"));
  ok->create();
  auto box = make<Dialog>("GuiDialog", {}, xy(150, 150), xy(200, 100));
  box->setCaption(Value("Hinweis"));
  box->create();
  box->setModalState(Dialog::kAppModal);

  struct Case {
    Value step;
    const char* error;
  } cases[] = {
      // the button lies behind the modal box
      {Value::array({Value("CLICK"), Value("OK")}),
       "GUI script step: CLICK \"OK\": the part takes no input (hidden, disabled or behind a modal window)"},
      {Value::array({Value("DBLCLICK"), Value("OK")}),
       "GUI script step: DBLCLICK \"OK\": the part takes no input (hidden, disabled or behind a modal window)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    driver::script(Value::array({c.step}));
    EXPECT_EQ(nextStepError(), c.error);
    driver::clearScript();
  }

  // the box disabled: keys and text are refused by it
  box->disable();
  driver::script(Value::array({Value(13)}));
  EXPECT_EQ(nextStepError(), "GUI script step: key 13 is refused by \"Hinweis\" (it takes no input)");
  driver::script(Value::array({Value("4711")}));
  EXPECT_EQ(nextStepError(), "GUI script step: text \"4711\" is refused by \"Hinweis\" (it takes no input)");
  driver::clearScript();

  // no window at all: the key reaches nobody
  box->destroy();
  dlg->destroy();
  driver::script(Value::array({Value(27)}));
  EXPECT_EQ(nextStepError(), "GUI script step: key 27 reaches no window (none is modal or active)");
}

}  // namespace
}  // namespace qx::gui
