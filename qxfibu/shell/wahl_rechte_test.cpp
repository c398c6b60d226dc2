// The dispatcher asks the clerk's rights for every choice, however it
// arrives (a task's /S=, a jump, a command text): a code locked in any way,
// or one that stands only in submenus the menu bar leaves out, is refused
// with the message mask "GESPERRT" and not run.
#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/menus.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/shell/shell.h"

namespace qx::shell {
namespace {

using lang::Value;

int gRuns = 0;

class DispatcherRights : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    kept_ = std::make_unique<test::PublicsKept>(
        std::vector<std::string>{"CP_TAB_SPERREN", "CP_SBZuletz", "CP_SBGruppe", "aINIQxDateien", "cp_para"});
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien"}) setPublic(n, Value());
    setPublic("cp_para", Value(""));
    gRuns = 0;
    lang::registerFunction("QXTEST_ZIEL", [](lang::Args&) { return Value(++gRuns); }, "QXTEST");
    write("k/QX5/FIRMA1/QXWAHL.INI",
          "[MENU-001]\r\nTITEL= \"~Probe\"\r\nITEM-001= {\"Ziel\", \"QXTEST_ZIEL()\"}\r\n"
          "[MENU-002]\r\nTITEL= \"~Zweites\"\r\nITEM-001= {\"Ziel\", \"qxtest_ziel()\"}\r\n");
  }
  void TearDown() override {
    kept_.reset();
    Installation::TearDown();
  }
  // Picks the code as group M under the rights file's lines of MASKE-H-P;
  // true when the target ran.
  bool picked(const std::string& code, const std::string& locks, const char* group = "M") {
    write("k/QX5/FIRMA1/QXUSER.SRR", "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-H-P]\r\n" + locks);
    setPublic("CP_TAB_SPERREN", Value());
    setPublic("CP_SBGruppe", Value(group));
    dialogs::reset();
    const int before = gRuns;
    QXWAHL(code, Value(), Value(), "Probe");
    return gRuns > before;
  }
  std::unique_ptr<test::PublicsKept> kept_;
};

TEST_F(DispatcherRights, EveryCodeIsAskedWhicheverWayItArrives) {
  const struct {
    const char* what;
    const char* locks;
    const char* group;
    bool runs;
  } cases[] = {
      {"no lock", "", "M", true},
      {"the code locked", "QXWAHL.INI M= {{\"QXTEST_ZIEL()\",\"1\"}}\r\n", "M", false},
      {"locked but shown", "QXWAHL.INI M= {{\"QXTEST_ZIEL()\",\"2\"}}\r\n", "M", false},
      {"invisible", "QXWAHL.INI M= {{\"QXTEST_ZIEL()\",\"3\"}}\r\n", "M", false},
      {"everything locked", "QXWAHL.INI M= {{\"**\",\"1\"}}\r\n", "M", false},
      {"one of its submenus left out", "QXWAHL.INI M= {{\"001\",\"3\"}}\r\n", "M", true},
      {"all of its submenus left out", "QXWAHL.INI M= {{\"001\",\"3\"},{\"002\",\"1\"}}\r\n", "M", false},
      {"a submenu locked but shown", "QXWAHL.INI M= {{\"001\",\"2\"},{\"002\",\"2\"}}\r\n", "M", true},
      {"another group's lock", "QXWAHL.INI B= {{\"QXTEST_ZIEL()\",\"1\"}}\r\n", "M", true},
      {"administrators", "QXWAHL.INI A= {{\"**\",\"1\"}}\r\n", "A", true},
      {"a blank group", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(picked("QXTEST_ZIEL()", c.locks, c.group), c.runs);
    EXPECT_EQ(dialogs::menuMasks(), c.runs ? std::vector<std::string>{} : std::vector<std::string>{"GESPERRT"});
  }
}

// A code of the code table the same way, also one that starts a task.
TEST_F(DispatcherRights, TableCodesAndTaskStartsAreAskedToo) {
  EXPECT_FALSE(picked("H/1", "QXWAHL.INI M= {{\"H/1\",\"2\"}}\r\n"));
  EXPECT_EQ(dialogs::menuMasks(), std::vector<std::string>{"GESPERRT"});
  // Picked from the menu while another choice runs: no task is started.
  write("k/QX5/FIRMA1/QXUSER.SRR", "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-H-P]\r\nQXWAHL.INI M= {{\"L/5\",\"1\"}}\r\n");
  setPublic("CP_TAB_SPERREN", Value());
  lang::PrivateScope scope;
  lang::declarePrivate("okStartTask", Value(false));
  dialogs::reset();
  QXWAHL("L/5", Value(), Value(1), "Summen");
  EXPECT_TRUE(dialogs::taskStarts().empty());
  EXPECT_EQ(dialogs::menuMasks(), std::vector<std::string>{"GESPERRT"});
  QXWAHL("L/6", Value(), Value(1), "UVA");
  EXPECT_EQ(dialogs::taskStarts().size(), 1u);
}


// The menu bar takes the items of the menu file as a lookup of each key
// finds them: the first section of a name, keys in any case and with blanks
// before them, ITEM-001 .. ITEM-050 only (ITEM-051, ITEM-0010 and ITEM-01
// are other keys), the first line of a key, a redirected value; a submenu
// without a section or a title is left out, and so is a locked item.
TEST_F(DispatcherRights, MenuBarTakesTheItemsAsTheLookupFindsThem) {
  write("k/QX5/FIRMA1/QXWAHL.INI",
        "[MENU-001]\r\nTITEL= \"~Erstes\"\r\nITEM-002= {\"Zwei\", \"A/2\"}\r\n"
        "item-001 = {\"Eins\", \"A/1\"}\r\n  ITEM-003={\"Drei\", \"A/3\"}\r\n"
        "ITEM-003= {\"Drei doppelt\", \"A/33\"}\r\nITEM-0040= {\"Vierzig\", \"A/40\"}\r\n"
        "ITEM-01= {\"Kurz\", \"A/01\"}\r\nITEM-004X= {\"X\", \"A/4X\"}\r\nITEM-051= {\"Zu weit\", \"A/51\"}\r\n"
        "ITEM-050= {\"Letztes\", \"A/50\"}\r\nITEM-005= \"ITEM-005>B\"\r\nITEM-005>B= {\"Umgeleitet\", \"A/5\"}\r\n"
        "ITEM-006= {\"Gesperrt\", \"A/6\"}\r\nITEM-007= {\"-\"}\r\n"
        "[MENU-003]\r\nTITEL= \"\"\r\nITEM-001= {\"Ohne Titel\", \"C/1\"}\r\n"
        "[menu-004]\r\nTITEL= \"~Viertes\"\r\nITEM-010= {\"Zehn\", \"D/10\"}\r\n"
        "[MENU-001]\r\nTITEL= \"~Doppelt\"\r\nITEM-001= {\"Aus dem zweiten\", \"A/9\"}\r\n");
  write("k/QX5/FIRMA1/QXUSER.SRR",
        "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-H-P]\r\nQXWAHL.INI M= {{\"A/6\",\"1\"}}\r\n");
  setPublic("CP_TAB_SPERREN", Value());
  setPublic("CP_SBGruppe", Value("M"));
  lang::PrivateScope scope;
  lang::declarePrivate("oD", lang::eval("GuiDialog():new(NIL, NIL, {10,10}, {400,300}):create()"));
  const Value bar = lang::eval("GuiMenuBar():new(oD):create()");
  CreateMenuSystem(bar);
  auto menuBar = std::dynamic_pointer_cast<gui::Menu>(gui::partOf(bar));
  ASSERT_TRUE(menuBar);
  std::string shown;
  for (const gui::Menu::Item& sub : menuBar->items()) {
    ASSERT_TRUE(sub.submenu);
    shown += "[" + (sub.submenu->title.isText() ? sub.submenu->title.text() : std::string("?")) + "]";
    for (const gui::Menu::Item& i : sub.submenu->items())
      shown += i.separator ? std::string(" -") : " " + (i.caption.isText() ? i.caption.text() : std::string("?"));
  }
  EXPECT_EQ(shown, "[~Erstes] Eins Zwei Drei Umgeleitet - Letztes[~Viertes] Zehn");
  lang::evalCommand("oD:destroy()");
}

}  // namespace
}  // namespace qx::shell
