// Test scaffolding of the painted graphics: a dialog with a static (the
// painted element), the font description with the cell 8 x 16, the
// recorded drawing read back as lines, and the error log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "basics/masken/forms/forms_testutil.h"
#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gra_intern.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/presspace.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gra::test {

using lang::Value;

inline Value fontDescription() {
  return Value::array({Value("10.Fixedsys"), Value::array({Value(8), Value(16)})});
}

inline std::vector<std::string> lines(const std::vector<gui::DrawOp>& ops) {
  std::vector<std::string> out;
  for (const gui::DrawOp& op : ops) out.push_back(op.toString());
  return out;
}

class PaintTest : public forms::test::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    gui::setIdleGraceMs(200);
    dlg = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(0, 0), gui::test::xy(400, 300));
    dlg->create();
    element = gui::test::make<gui::Static>("GuiStatic", dlg->drawingArea()->self(), gui::test::xy(10, 10),
                                           gui::test::xy(200, 40));
    element->create();
    element->setColorBG(Value(0));
    scope = std::make_unique<lang::PrivateScope>();
  }
  void TearDown() override {
    scope.reset();
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    gui::setIdleGraceMs(1000);
    FormsTest::TearDown();
  }
  Value el() { return element->self(); }
  // Appends a drawing command to the element, painting into itself.
  void def(const std::string& key, const std::string& text) {
    Gra_Def(el(), key, Value(text), el(), fontDescription());
  }
  Value list() { return lang::objectGet(el(), "aPaint"); }
  std::vector<std::string> drawn() { return lines(element->drawOps()); }
  // A locked presentation space of its own on the element.
  std::shared_ptr<gui::PresSpace> space() {
    auto ps = std::make_shared<gui::PresSpace>();
    ps->setDevice(element);
    ps->lock();
    return ps;
  }
  static Value psValue(const std::shared_ptr<gui::PresSpace>& ps) {
    return Value(std::static_pointer_cast<lang::Object>(ps));
  }

  std::shared_ptr<gui::Dialog> dlg;
  std::shared_ptr<gui::Static> element;
  std::unique_ptr<lang::PrivateScope> scope;
};

}  // namespace qx::gra::test
