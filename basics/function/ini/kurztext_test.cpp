/*
 * Runs the short-text picker, its key handler and the input dialog against real tables, indexes
 * and an INI file in a temp folder of its own. The search list and entry mask are doubles that log
 * their call in gShown and then run the hook a test has set, which plays the clerk by setting
 * n_lkey, fields or variables. Test bodies run inside withDoubles, because the doubles are
 * registered only there. A test that calls KurzT_get directly must first open a PrivateScope and
 * call pickerPrivates, since QxKurzT isn't there to declare the variables.
 */
#include "basics/function/ini/kurztext.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using test::PublicsKept;

using lang::Value;

// Stand-ins of the search list and the entry mask for these tests: what the
// clerk does in them is scripted per test.
std::function<void(std::string_view)> gSearchList;
// Called with the mask's name; a test fills fields or mKurzTText here as the clerk would by
// typing.
std::function<void(std::string_view)> gEntryMask;
// The log of lists and masks in call order, with entries such as "SUCHE KURZT 03".
std::vector<std::string> gShown;

// Logs before running the hook, so a call is recorded even when no hook is set.
Value testQxSuche(lang::Args& a) {
  gShown.push_back("SUCHE " + (a[0].isText() ? a[0].text() : std::string()));
  if (gSearchList) gSearchList(a[0].isText() ? a[0].text() : std::string());
  return Value();
}

Value testQxEmask(lang::Args& a) {
  gShown.push_back("EMASK " + (a[0].isText() ? a[0].text() : std::string()));
  if (gEntryMask) gEntryMask(a[0].isText() ? a[0].text() : std::string());
  return Value();
}


// Lets the line checks ignore trailing blanks in what KurzTDefText returns.
std::string rtrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The picker learns how a dialog ended from n_lkey alone, so hooks call this to end a list.
void setKey(int key) { setPublic("n_lkey", Value(key)); }

// Sets up an installation with empty menu and text tables. Both are already open, so QxKurzT
// neither opens nor closes tables in these tests.
class KurzText : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a string it can write to.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxkurztXXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    // The trailing backslash lets file names be appended directly.
    win_ = os::toWindowsPath(dir_).path + "\\";
    setPublic("cQXLaufwerk", Value(win_.substr(0, 2)));
    setPublic("cQXVerzeichniss", Value(win_.substr(2)));
    setPublic("cQXExeLaufwerk", Value(win_.substr(0, 2)));
    setPublic("cQXExeVerzeichniss", Value(win_.substr(2)));
    setPublic("cp_sbname", Value("Meier"));
    gShown.clear();
    // The hooks are globals and may refer to locals of an earlier test, so they are cleared before
    // each one.
    gSearchList = nullptr;
    gEntryMask = nullptr;
    dialogs::reset();

    table::Table::create(win_ + "QXMENU.DBF", {{"KEY", 'C', 30, 0}});
    // ARTKENN is as wide as kUserWidth, and POS has the ten characters to which KurzT_get pads
    // positions.
    table::Table::create(win_ + "QXKURZT.DBF", {{"ART", 'C', 1, 0}, {"ARTKENN", 'C', 15, 0}, {"POS", 'C', 10, 0},
                                                {"BEZEICH", 'C', 30, 0}, {"SNRTEXT", 'N', 10, 0},
                                                {"KENNUNG", 'C', 10, 0}});
    table::Table::create(win_ + "QXKURZT_.DBF",
                         {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 40, 0}});
    // The alias has to be DBTKURZT, the name under which readText and storeText ask for the side
    // table.
    table::useArea(true, "", win_ + "QXKURZT_.DBF", "DBTKURZT", true);
    // The system record of an installation without branch exchange: the
    // change journal writes nothing.
    table::Table::create(win_ + "QXSYS.DBF", {{"FIL_NR", 'C', 3, 0}});
    table::WorkArea* sys = table::useArea(true, "", win_ + "QXSYS.DBF", "SYSDAT", true);
    sys->append();
    sys->unlock();
    menu_ = table::useArea(true, "", win_ + "QXMENU.DBF", "MENU", true);
    // menuHas seeks in order 1, so the menu table needs this index.
    menu_->orderCreate(win_ + "QXMENU.NTX", "KEY", Value(), false);
    kurzt_ = table::useArea(true, "", win_ + "QXKURZT.DBF", "KURZT", true);
    // Kind, user and position in this order make the seek key of kind plus padded user find the
    // start of a group.
    kurzt_->orderCreate(win_ + "QXKURZT.NTX", "ART+ARTKENN+POS", Value(), false);
    std::ofstream(dir_ + "/QXKURZT.INI", std::ios::binary) << "[VARIABLE]\r\n<FIRMA> = 'Muster GmbH'\r\n";
  }
  void TearDown() override {
    // Tables are closed before their files are removed. The folder may already be gone when this
    // runs a second time, which remove_all accepts.
    table::closeAll();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // The stand-ins replace the library's own search list and entry mask in a
  // child process, so they stay out of every other test of this program.
  void withDoubles(const std::function<void()>& body) {
    os::test::inFreshProcess(
        [&] {
          lang::test::standIn("QXSUCHE", &testQxSuche);
          lang::test::standIn("QXEMASK", &testQxEmask);
          body();
        },
        [&] { TearDown(); });
  }
  // The privates the picker's caller declares (in the caller's scope), with
  // the text table selected.
  void pickerPrivates() {
    lang::declarePrivate("cKurzTArt", Value("T"));
    lang::declarePrivate("cKurzTUser", Value(std::string(15, ' ')));
    lang::declarePrivate("mKurzTText", Value(""));
    table::selectArea(kurzt_->number());
  }
  void menuRecord(const std::string& key) {
    menu_->append();
    menu_->put("KEY", Value(key));
    menu_->unlock();
  }
  // Adds a short text as the picker's "new" key would, with the mask scripted.
  void addText(const std::string& user, const std::string& title, const std::string& text) {
    // Needs pickerPrivates first, because KurzT_get also reads cKurzTArt.
    lang::setVariable("cKurzTUser", Value(user));
    // The hook stays set after the return but refers to this call's arguments, so set a new one
    // before the mask is used again.
    gEntryMask = [&](std::string_view) {
      kurzt_->put("BEZEICH", Value(title));
      lang::setVariable("mKurzTText", Value(text));
    };
    EXPECT_EQ(KurzT_get(28), 1);
  }
  // Lists the publics that SetUp and setKey change; one that is added there belongs here too.
  PublicsKept kept_{{"cQXLaufwerk", "cQXVerzeichniss", "cQXExeLaufwerk", "cQXExeVerzeichniss", "cp_sbname", "n_lkey"}};
  std::string dir_, win_;
  table::WorkArea* menu_ = nullptr;
  table::WorkArea* kurzt_ = nullptr;
};

TEST_F(KurzText, PickerNeedsItsDefinitions) {
  withDoubles([&] {
    // No search-list header in the menu table and no form: nothing is offered.
    setKey(13);
    // Enter is set as the last key, so the empty result comes from the missing definitions and not
    // from the key.
    EXPECT_EQ(QxKurzT(), "");
    EXPECT_TRUE(gShown.empty());
  });
}

TEST_F(KurzText, NewTextsGetTheNextPosition) {
  withDoubles([&] {
    lang::PrivateScope scope;
    pickerPrivates();
    addText(std::string(15, ' '), "Gruss", "Mit freundlichen Gruessen");
    EXPECT_EQ(kurzt_->get("POS").text(), "         1");
    // A gap in the positions: the next is the highest + 1.
    ASSERT_TRUE(kurzt_->rlock());
    // Moves the only text from 1 to 5, so that highest plus one (6) differs from a count plus one
    // (2).
    kurzt_->put("POS", Value("         5"));
    kurzt_->unlock();
    addText(std::string(15, ' '), "Zweiter", "zwei");
    EXPECT_EQ(kurzt_->get("POS").text(), "         6");
    // The clerk's own texts count apart.
    addText("Meier          ", "Eigener", "eigen");
    EXPECT_EQ(kurzt_->get("POS").text(), "         1");
    EXPECT_EQ(kurzt_->lastRec(), 3u);
  });
}

TEST_F(KurzText, PickingResolvesVariablesAndEscReturnsNothing) {
  withDoubles([&] {
    menuRecord("SIKURZT 03");
    {
      // An inner scope, so these privates are gone before QxKurzT declares its own.
      lang::PrivateScope scope;
      pickerPrivates();
      addText(std::string(15, ' '), "Gruss", "Ihre <FIRMA>");
    }
    // Selects another table than KURZT, so that the check after the call proves the area was put
    // back.
    table::selectArea(menu_->number());
    gSearchList = [&](std::string_view) { setKey(13); };
    EXPECT_EQ(QxKurzT(), "Ihre Muster GmbH");
    EXPECT_EQ(table::currentAreaNumber(), menu_->number());
    EXPECT_EQ(gShown.back(), "SUCHE KURZT 03");
    gSearchList = [&](std::string_view) { setKey(27); };
    EXPECT_EQ(QxKurzT(), "");
    // F7 shows the texts of all users.
    gShown.clear();
    // The first list ends with F7 and the second with Enter, so the text must come from the
    // second.
    gSearchList = [&](std::string_view list) { setKey(list == "KURZT 03" ? -6 : 13); };
    EXPECT_EQ(QxKurzT(), "Ihre Muster GmbH");
    EXPECT_EQ(gShown, (std::vector<std::string>{"SUCHE KURZT 03", "SUCHE KURZT 03 ALLE"}));
  });
}

TEST_F(KurzText, SwitchChangeDeleteAndLines) {
  withDoubles([&] {
    lang::PrivateScope scope;
    pickerPrivates();
    addText(std::string(15, ' '), "Lang", std::string(100, 'a') + " Ende");

    // The first switch goes from blanks to the clerk's name and the second goes back.
    EXPECT_EQ(KurzT_get(-2), 8);
    EXPECT_EQ(lang::getVariable("cKurzTUser").text(), "Meier          ");
    EXPECT_EQ(KurzT_get(-2), 8);
    EXPECT_EQ(lang::getVariable("cKurzTUser").text(), std::string(15, ' '));

    // The seeks of the two switches moved the record pointer, so it returns to the only record.
    kurzt_->goTop();
    EXPECT_EQ(KurzTDefText(1), std::string(79, 'a'));
    lang::setVariable("mKurzTText", Value("erste\r\nzweite"));
    EXPECT_EQ(rtrimmed(KurzTDefText(2)), "zweite");

    gEntryMask = [&](std::string_view) { lang::setVariable("mKurzTText", Value("geaendert")); };
    EXPECT_EQ(KurzT_get(-1), 1);
    EXPECT_EQ(rtrimmed(KurzTDefText(1)), "geaendert");

    dialogs::scriptMenuAnswer(Value("N"));
    EXPECT_EQ(KurzT_get(-4), 0);
    EXPECT_EQ(kurzt_->get("BEZEICH").text().substr(0, 4), "Lang");
    dialogs::scriptMenuAnswer(Value("J"));
    EXPECT_EQ(KurzT_get(-4), 1);
    // The record is still there and current, but its title is blank.
    EXPECT_EQ(kurzt_->get("BEZEICH").text(), std::string(30, ' '));
    EXPECT_EQ(KurzT_get(99), 0);
  });
}

TEST_F(KurzText, InputDialog) {
  withDoubles([&] {
    EXPECT_EQ(KInput("Name?", "x"), "");  // no input mask defined
    menuRecord("EIKURZT 03 INPUT");
    std::string seen;
    // Captures what the mask would show, which proves that the preset is cut before the mask
    // opens.
    gEntryMask = [&](std::string_view) { seen = lang::getVariable("cKurzTInput").text(); };
    EXPECT_EQ(KInput("Name?", std::string(80, 'b')), std::string(68, 'b'));
    EXPECT_EQ(seen.size(), 68u);
    // 7 characters and 61 blanks make the full input width of 68; the blanks must not come back.
    gEntryMask = [&](std::string_view) { lang::setVariable("cKurzTInput", Value("Eingabe" + std::string(61, ' '))); };
    EXPECT_EQ(KInput(), "Eingabe");
  });
}

}  // namespace
}  // namespace qx
