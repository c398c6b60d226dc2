// The screen painter of a search list with the developer's choice form:
// the choice "PROJEKT" hands the list to the form designer's browser
// wizard (here without its templates, which it reports) and ends the
// painter with 6; without the choice form the designer menu is asked.
#include <gtest/gtest.h>

#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/menues/maler.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::menues::test {
namespace {

class MalerAssistent : public MenuFenster {
 protected:
  void SetUp() override {
    MenuFenster::SetUp();
    env_.set("QX_DRIVE_S", tmp_ / "s");
    write("s/QX5/QXPROJEKT_DESIGNER_SUCHE_WAHL.MSK",
          "[HAUPTMASKE]\r\nPOSSIZE = {{5,5},{30,5}}\r\n:Title = \"Suchliste\"\r\n");
    menu({.art = "S", .fart = "I", .menu = "KUNDEN", .text = "Kunden", .eingabe = " 10", .ausgabe = " 60", .x = 2,
          .y = 5});
    auto crt = gui::test::make<gui::CrtWindow>("GuiCrtWindow");
    crt->setGrid(32, 101);
    crt->create();
    crt_ = crt;
    lang::declarePrivate("oCrt", crt->self());
    lang::declarePrivate("cSeite", Value("1"));
  }
  std::shared_ptr<gui::CrtWindow> crt_;
};

TEST_F(MalerAssistent, TheChoiceProjektStartsTheBrowserWizardForTheList) {
  gui::driver::script(Value::array({Value::array({Value("EVAL"), Value("cFART := 'PROJEKT'")}), Value(27)}));
  EXPECT_EQ(maskcreate("S", "SUCHE", "KUNDEN", "PTMF", "VNW"), 6);
  bool said = false;
  std::string all;
  for (const auto& m : qx::dialogs::messageBoxes()) {
    all += m.text + "|";
    if (m.text.find("QXPROJEKT_MUSTER_BROWSER1.MSK fehlt") != std::string::npos) said = true;
  }
  EXPECT_TRUE(said) << all;
}

}  // namespace
}  // namespace qx::menues::test
