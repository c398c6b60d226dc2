#include "basics/masken/builders/menue.h"

#include <gtest/gtest.h>

#include "basics/masken/builders/builder.h"
#include "basics/masken/builders/builders_testutil.h"
#include "basics/masken/builders/qxdialog_builder.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"

namespace qx::builders {
namespace {

using lang::Value;

class FormMenu : public test::BuildersTest {
 protected:
  // An area on the test window whose MENU value is given; the window is the
  // form's main window and oQXHaupt.
  Value build(const std::string& menu, const std::string& more = "") {
    form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n[A]\nPOSSIZE = {{0,0},{5,5}}\nMENU = " + menu + "\n" + more);
    Value pos;
    area = Projekt_QxDialog(aProjINI, "A", 2, window, Value(), pos, Value(), oProjekt);
    return area;
  }
  std::shared_ptr<gui::Menu> submenu(int n) {
    auto bar = std::dynamic_pointer_cast<gui::Menu>(gui::partOf(member(area, "oMenu")));
    return std::dynamic_pointer_cast<gui::Menu>(gui::partOf(bar->items().at(n - 1).caption));
  }
  Value area;
};

TEST_F(FormMenu, SubmenusItemsSeparatorsAndTheFormsList) {
  run("lSchalter := .F., nZwei := 2");
  build("{{\"Datei\", \"ITEM1\", {\"-\"}, {\"Neu tb F2\", 0, \"Tu()\"}, {\"Aus\", 0, \"\", \"nZwei\", 1, 0, \"nZwei\"}}, {\"\", {\"x\"}}}",
        "[ITEM1]\nCAPTION = \"Schalter; an\"\nFUNCTION = Tu()\nVARIABLE = lSchalter\nON = .T.\nOFF = .F.\n");
  auto bar = std::dynamic_pointer_cast<gui::Menu>(gui::partOf(member(area, "oMenu")));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar.get(), gui::partOf(member(window, "menuBar")).get());
  ASSERT_EQ(bar->count(), 1);  // the submenu without a title is left out
  auto menu = submenu(1);
  EXPECT_EQ(gui::dumpValue(menu->title), "\"Datei\"");
  std::vector<gui::Menu::Item> items = menu->items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(gui::dumpValue(items[0].caption), "\"Schalteran\"");  // "; " removed
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(gui::dumpValue(items[2].caption), "\"Neu\tF2\"");
  EXPECT_EQ(items[3].attribute, 0);  // 2 enables while the bar is built
  EXPECT_EQ(run("Len(oProjekt:aMenu)").asInt(), 4);
  EXPECT_EQ(gui::dumpValue(run("oProjekt:aMenu[1][3]")), "{\"Schalter; an\", 0, \"Tu()\", \"lSchalter\", .T., .F.}");
  // The area stands where the bar is.
  gui::Rect b = bar->rect(), r = gui::partOf(area)->rect();
  EXPECT_EQ(r.w, b.w);
  EXPECT_EQ(r.h, b.h);
  // At the first refresh an enable result of 2 disables.
  Projekt_MenuRefresh();
  EXPECT_FALSE(menu->isItemEnabled(4));
}

TEST_F(FormMenu, ChoosingAnItemSwitchesPostsAndRuns) {
  run("lSchalter := .F., nNummer := 5");
  build("{{\"Datei\", {\"Schalten\", 0, \"\", \"lSchalter\", .T., .F.}, {\"Zahl\", 0, \"\", \"nNummer\", .T., .F.}, "
        "{\"Taste\", 65570, \"Tu()\"}}}");
  auto menu = submenu(1);
  EXPECT_FALSE(menu->isItemChecked(1));
  EXPECT_TRUE(menu->pick(1));
  EXPECT_TRUE(run("lSchalter").isTrue());
  EXPECT_TRUE(menu->isItemChecked(1));
  EXPECT_TRUE(menu->pick(1));
  EXPECT_FALSE(run("lSchalter").isTrue());
  EXPECT_FALSE(menu->isItemChecked(1));
  EXPECT_TRUE(menu->pick(2));  // a number never switches to a logical
  EXPECT_EQ(run("nNummer").asInt(), 5);
  // The key code goes to the main window as the command event, the command
  // runs through PROJEKT_keyboard.
  lang::declarePublic("oQXHaupt", window);
  takeLog();
  while (gui::GuiThread::current().pending() > 0) gui::GuiThread::current().fetch(1);
  EXPECT_TRUE(menu->pick(3));
  EXPECT_EQ(takeLog(), std::vector<std::string>{"PROJEKT_keyboard(\"Tu()\")"});
  gui::Event e = gui::GuiThread::current().fetch(1);
  EXPECT_EQ(e.code, 134217728);
  EXPECT_EQ(e.mp1.asInt(), 65570);
  lang::releasePublic("oQXHaupt");
}

TEST_F(FormMenu, AFailingCommandLeavesTheFormActive) {
  build("{{\"Datei\", {\"Fehler\", 0, \"Fehlt()\"}}}");
  answers["PROJEKT_KEYBOARD"] = [](lang::Args&) -> Value { lang::raiseError(lang::kGenArg, "Fehler", "Fehlt", {}); };
  run("oProjekt:oEmask := NIL");
  EXPECT_THROW(submenu(1)->pick(1), lang::RuntimeError);
  EXPECT_FALSE(run("oProjekt:DeAktiv").isTrue());
  // While the form is deactivated a choice does nothing.
  answers.erase("PROJEKT_KEYBOARD");
  run("oProjekt:DeAktiv := .T.");
  takeLog();
  submenu(1)->pick(1);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(FormMenu, LockedSubmenusAndItems) {
  lang::declarePrivate("okSRR_MaskenSperren", Value(true));
  answers["PROJEKT_GESPERRT"] = [](lang::Args& a) {
    std::string t = a[0].text();
    std::size_t at = t.find("/SRR-");
    if (at == std::string::npos) return Value(false);
    a.ref(0) = Value(t.substr(0, at));
    return Value(t.substr(at + 5) == "ZU");
  };
  build("{{\"Offen/SRR-AUF\", {\"Eins\", 0}, {\"Zwei/SRR-ZU\", 0}}, {\"Zu/SRR-ZU\", {\"Drei\", 0}}}");
  auto bar = std::dynamic_pointer_cast<gui::Menu>(gui::partOf(member(area, "oMenu")));
  ASSERT_EQ(bar->count(), 1);
  EXPECT_EQ(gui::dumpValue(submenu(1)->title), "\"Offen\"");
  EXPECT_EQ(submenu(1)->count(), 1);
  lang::setVariable("okSRR_MaskenSperren", Value(false));
  build("{{\"Offen/SRR-AUF\", {\"Eins\", 0}}}");
  EXPECT_EQ(bar->count(), 2);  // the window's bar gets the new submenu
  EXPECT_EQ(gui::dumpValue(submenu(2)->title), "\"Offen/SRR-AUF\"");
}

}  // namespace
}  // namespace qx::builders
