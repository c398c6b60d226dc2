#include "basics/masken/service/ereignisse.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/service/service_testutil.h"
#include "platform/gui/controls.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"

namespace qx::service {
namespace {

using test::ServiceTest;

std::vector<std::string>& ran() {
  static std::vector<std::string> r;
  return r;
}
Value note(lang::Args& a) {
  ran().push_back(a[0].text());
  return Value();
}

class FormWindows : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    lang::registerFunction("QXTEST_RAN", &note, "QXTEST");
    ran().clear();
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"oQXHaupt"});
    gui::driver::useVirtualClock(36000);
  }
  void TearDown() override {
    kept_.reset();
    ServiceTest::TearDown();
  }
  gui::PartRef window(const char* cls, const Value& parent, double x, double y, double w = 100, double h = 50) {
    if (lang::isFunction(cls)) lang::callFunction(cls);  // classes built on first use
    auto p = gui::test::make(cls, parent, gui::test::xy(x, y), gui::test::xy(w, h));
    if (!p) throw std::runtime_error(std::string("no class ") + cls);
    p->create();
    return p;
  }
  // The events waiting in this thread's queue, as "code:mp1".
  static std::vector<std::string> posted() {
    std::vector<std::string> out;
    auto& t = gui::GuiThread::current();
    while (t.pending() > 0) {
      gui::Event e = t.fetch(1);
      out.push_back(std::to_string(e.code) + ":" + Variable2Text(e.mp1));
    }
    return out;
  }
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

TEST_F(FormWindows, CommandsAndKeysArePostedToTheMainWindow) {
  setPublic("oQXHaupt", Value());
  EXPECT_EQ(Variable2Text(lang::eval("QxProjekt_HTMLClick('LinkOeffnen(\"x\")')")), ".f.");
  gui::PartRef main = window("GuiDialog", Value(), 0, 0);
  setPublic("oQXHaupt", main->self());
  posted();
  EXPECT_EQ(Variable2Text(lang::eval("QxProjekt_HTMLClick('LinkOeffnen(\"x\")')")), ".t.");
  EXPECT_EQ(posted(), (std::vector<std::string>{"134217728:'FUNCTION=LinkOeffnen(\"x\")'"}));

  // Keys go only while the form's first browser is active.
  Value browser = test::newObject("QXTEST_SRVPLAIN");
  lang::objectSet(form, "aBrowser", Value::array({browser}));
  for (bool off : {false, true}) {
    lang::objectSet(browser, "DeAktiv", Value(off));
    lang::eval("Projekt_Tastatur(65649)");
    EXPECT_EQ(posted(), off ? std::vector<std::string>{} : std::vector<std::string>{"134217728:65649"}) << off;
  }
  lang::objectSet(form, "aBrowser", Value::newArray());
  lang::eval("Projekt_Tastatur(65649)");
  EXPECT_TRUE(posted().empty());
}

TEST_F(FormWindows, RunTakesTheCommandGivenOrTheMasksKey) {
  write("c/QX5/PROG/LAUF.MSK", "[HAUPTMASKE]\r\nRUNSHELL = QXTEST_RAN(\"aus der Maske\")\r\nANDERS = QXTEST_RAN(\"anders\")\r\n");
  lang::eval("Projekt_Run('RUNSHELL=QXTEST_RAN(\"direkt\")')");
  lang::eval("Projekt_Run('runshell=QXTEST_RAN(\"klein\")')");
  lang::eval("Projekt_Run('LAUF.MSK')");
  lang::eval("Projekt_Run('LAUF.MSK', 'ANDERS')");
  lang::eval("Projekt_Run('LAUF.MSK', 'FEHLT')");
  EXPECT_EQ(ran(), (std::vector<std::string>{"direkt", "klein", "aus der Maske", "anders"}));
}

TEST_F(FormWindows, FormWindowIsFoundByTheEndOfItsMaskName) {
  gui::PartRef w = window("QxDialog", Value(), 0, 0);
  Value f = test::newObject("QXTEST_SRVFORM");
  lang::objectSet(f, "cProjINIDateiName", Value("C:\\QX5\\PROG\\Buchung.MSK"));
  lang::objectSet(w->self(), "oProjekt", f);
  window("GuiDialog", Value(), 0, 0);  // no form window
  struct Case {
    const char* name;
    bool found;
    double waited;  // seconds on the clock
  } cases[] = {
      {"buchung.msk", true, 0},
      {"PROG\\BUCHUNG.MSK", true, 0},
      {"BUCHUNG", false, 2.0},  // only the start of the name
      {"KONTO.MSK", false, 2.0},
  };
  for (const auto& c : cases) {
    const double before = lang::eval("SECONDS()").asDouble();
    Value found = lang::eval(std::string("Projekt_getEvent('") + c.name + "')");
    EXPECT_EQ(found.sameReference(w->self()), c.found) << c.name;
    EXPECT_EQ(found.isNil(), !c.found) << c.name;
    EXPECT_NEAR(lang::eval("SECONDS()").asDouble() - before, c.waited, 0.001) << c.name;
  }
  const double before = lang::eval("SECONDS()").asDouble();
  EXPECT_TRUE(lang::eval("Projekt_getEvent('KONTO.MSK', 0)").isNil());
  EXPECT_NEAR(lang::eval("SECONDS()").asDouble() - before, 0, 0.001);
}

TEST_F(FormWindows, PositionIsCarriedUpToTheMainDialogOrTheScreen) {
  gui::PartRef main = window("QxDialog", Value(), 100, 200, 400, 300);
  gui::PartRef area = window("QxDialog", main->self(), 10, 20, 200, 100);
  lang::objectSet(form, "HauptDialog", main->self());
  struct Case {
    const char* para;
    int x, y;
  } cases[] = {{"BISHAUPTMASKE", 11, 22}, {"", 111, 222}, {"bishauptmaske /X", 11, 22}};
  for (const auto& c : cases) {
    gui::PartRef element = window("GuiStatic", area->self(), 1, 2, 20, 10);
    lang::declarePrivate("oElement", element->self());
    lang::eval(std::string("QxProjekt_SetPosAppDesktop(oElement, '") + c.para + "')");
    EXPECT_EQ(static_cast<int>(element->rect().x), c.x) << c.para;
    EXPECT_EQ(static_cast<int>(element->rect().y), c.y) << c.para;
  }
  // An element directly on the main dialog stays where it is.
  gui::PartRef direct = window("GuiStatic", main->self(), 5, 6, 20, 10);
  QxProjekt_SetPosAppDesktop(direct->self(), "");
  EXPECT_EQ(static_cast<int>(direct->rect().x), 5);
  EXPECT_EQ(static_cast<int>(direct->rect().y), 6);
}

TEST_F(FormWindows, ClipboardIsEmptiedAndNoBitmapInventedFromText) {
  gui::setClipboardText("nur Text");
  EXPECT_EQ(lang::eval("Projekt_ClipBoard('C:\\QX5\\TEMP\\BILD.BMP')").asInt(), 0);
  EXPECT_EQ(gui::clipboardText(), "");
  EXPECT_FALSE(has("c/QX5/TEMP/BILD.BMP"));
}

}  // namespace
}  // namespace qx::service
