// Message counts per clerk in the title files and in the main window title.
#include "basics/function/dialogs/titel.h"

#include <filesystem>
#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::test {
namespace {

using lang::Value;

// The tests run QxCreateHauptTitel and QxGetHauptTitel on a small installation, partly through the
// expression registry and partly by direct call, and compare the title files and window captions
// they leave. Two tests first call tables(), which turns a list of clerks into one user record
// each and one message record per open or done entry, so the expected suffix follows from the
// numbers in that list. The third test needs no tables: it writes the title file by hand and
// checks only the way from the file to the caption. Public variables carry the start parameters,
// the clerk and the main window's owner into the code.
struct Clerk {
  const char* number;
  const char* name;
  int open, fresh, done;
};

class TitleCounts : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    kept_ = std::make_unique<PublicsKept>(std::vector<std::string>{"cp_para"});
    setPublic("cp_para", Value(""));
  }
  void TearDown() override {
    // The open tables lie in the installation's directory, so they are closed before the base
    // class takes it down.
    table::closeAll();
    kept_.reset();
    Installation::TearDown();
  }
  // QXPW and QXTELE with the clerks' entries, opened as PW and TELE; the
  // caller's own table OTHER stays selected.
  void tables(const std::vector<Clerk>& clerks, bool withNew) {
    const std::string dir = "K:\\QX5\\FIRMA1\\";
    table::Table::create(dir + "QXPW.DBF", {{"SBNR", 'C', 3, 0}, {"NAME", 'C', 20, 0}});
    table::Structure tele{{"SB_ERL", 'C', 5, 0}, {"ERLEDIGT", 'C', 1, 0}};
    // Without this field the table has no place for the new mark, and the clerk's `fresh` number
    // is then never stored.
    if (withNew) tele.push_back({"NEUZGANG", 'C', 1, 0});
    table::Table::create(dir + "QXTELE.DBF", tele);
    table::Table::create(dir + "OTHER.DBF", {{"A", 'C', 1, 0}});
    table::WorkArea* pw = table::useArea(true, "", dir + "QXPW.DBF", "PW", false);
    table::WorkArea* t = table::useArea(true, "", dir + "QXTELE.DBF", "TELE", false);
    for (const Clerk& c : clerks) {
      pw->append();
      pw->put("SBNR", Value(c.number));
      pw->put("NAME", Value(c.name));
      pw->commit();
      auto add = [&](const char* done, const char* fresh) {
        t->append();
        t->put("SB_ERL", Value(c.number));
        t->put("ERLEDIGT", Value(done));
        if (withNew) t->put("NEUZGANG", Value(fresh));
        t->commit();
      };
      // The first `fresh` open entries are the new ones: 5 open with 2 fresh gives J, J, N, N, N.
      for (int i = 0; i < c.open; ++i) add(" ", i < c.fresh ? "J" : "N");
      // Done entries also carry the new mark, so a count that overlooked ERLEDIGT would show:
      // Anna's 5, 2, 3 would become 8/5 instead of 5/2.
      for (int i = 0; i < c.done; ++i) add("X", "J");
    }
    t->orderCreate(dir + "QXTELE1.NTX", "SB_ERL", Value(), false);
    t->orderCreate(dir + "QXTELE2.NTX", "SB_ERL+ERLEDIGT", Value(), false);
    // The first order, by clerk number alone, is selected here; the test checks later that a run
    // has left it selected.
    t->setOrder(1);
    pw->goTop();
    // Opened last so that neither PW nor TELE is the current area when the code under test starts;
    // other_ remembers the area it has to return to.
    table::useArea(true, "", dir + "OTHER.DBF", "OTHER", false);
    other_ = table::currentAreaNumber();
  }
  std::string titleFile(const std::string& number) {
    return native("k/QX5/FIRMA1/") + "QXTITEL_" + number + ".LOG";
  }
  std::string titleText(const std::string& number) {
    return QxMemoRead("QXTITEL_" + number + ".LOG");
  }
  int other_ = 0;
  std::unique_ptr<PublicsKept> kept_;
};

TEST_F(TitleCounts, AllUsersGetTheirCounts) {
  // The numbers surround the limit: 298 is still written out, 299 and 1000 both become >299. Emil
  // has done entries only and still gets a file, with 0/0.
  tables({{"007", "Anna", 5, 2, 3}, {"008", "Bernd", 1000, 0, 0}, {"009", "Carl", 299, 0, 0},
          {"010", "Dora", 298, 1, 0}, {"011", "Emil", 0, 0, 4}},
         true);
  EXPECT_EQ(lang::callFunction("QxCreateHauptTitel", {}).text(), "");
  struct Case {
    const char* number;
    const char* suffix;
  } cases[] = {{"007", "  (Anna E-Mail 5/2)"},
               {"008", "  (Bernd E-Mail >299/0)"},
               {"009", "  (Carl E-Mail >299/0)"},
               {"010", "  (Dora E-Mail 298/1)"},
               {"011", "  (Emil E-Mail 0/0)"}};
  for (const auto& c : cases) EXPECT_EQ(titleText(c.number), c.suffix) << c.number;
  // The caller's work area and the tables stay as they were; the run ends
  // with its pause.
  EXPECT_EQ(table::currentAreaNumber(), other_);
  EXPECT_EQ(table::areaByAlias("TELE")->order(), 1);
  EXPECT_EQ(dialogs::pauses(), std::vector<double>{2});

  // Unchanged counts write no file; a changed one is replaced whole.
  auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  // With the files dated two days back, any rewrite shows as a newer time, even one that wrote the
  // same text.
  for (const auto& c : cases) std::filesystem::last_write_time(titleFile(c.number), old);
  table::WorkArea* tele = table::areaByAlias("TELE");
  // Order 1 sorts by clerk number, so the top is an entry of 007. It is an open one marked new,
  // which is why closing it lowers both counts, from 5/2 to 4/1.
  tele->goTop();
  tele->rlock();
  tele->put("ERLEDIGT", Value("X"));  // one of Anna's open entries is done
  tele->commit();
  tele->unlock();
  QxCreateHauptTitel(false, "");
  for (const auto& c : cases) {
    bool changed = std::string(c.number) == "007";
    EXPECT_EQ(std::filesystem::last_write_time(titleFile(c.number)) != old, changed) << c.number;
  }
  EXPECT_EQ(titleText("007"), "  (Anna E-Mail 4/1)");
  // No temporary file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/FIRMA1")))
    EXPECT_EQ(e.path().extension() == ".TMP", false) << e.path();
}

TEST_F(TitleCounts, CurrentUserExpressionTableWithoutNewFieldAndDisplay) {
  // No NEUZGANG field: the new count must come out as 0 although the clerks are given 2 and 1
  // fresh entries.
  tables({{"007", "Anna", 5, 2, 0}, {"008", "Bernd", 1, 1, 0}}, false);
  setPublic("cp_para", Value("/x email-display=on"));
  // The expression puts the name before the suffix, so the result shows that both privates were
  // set and that they changed from clerk to clerk.
  QxCreateHauptTitel(false, "cSbName + '|' + cText");
  EXPECT_EQ(titleText("007"), "Anna|  (Anna E-Mail 5/0)");
  EXPECT_EQ(titleText("008"), "Bernd|  (Bernd E-Mail 1/0)");
  // The same texts as in the files are expected here, in the order of the user table, because
  // cp_para switches the display on.
  std::vector<std::string> box = dialogs::crtHistory();
  EXPECT_EQ(box, (std::vector<std::string>{"Anna|  (Anna E-Mail 5/0)", "Bernd|  (Bernd E-Mail 1/0)"}));
  CRTBOXClose();

  // The logged-in clerk alone: his number and name, no pause, no display.
  setPublic("cp_sbnr", Value("008"));
  // This differs from the NAME in QXPW, so the expected text proves that the name comes from the
  // public variable and not from the table.
  setPublic("cp_sbname", Value("Bernd B."));
  // PW stands on Anna while 008 is logged in, so a run that used the current record would write
  // the wrong clerk's counts.
  table::areaByAlias("PW")->goTop();
  // Clears what the run above recorded; cp_para still asks for the display, so the empty history
  // below is due to the single-clerk call.
  dialogs::reset();
  lang::callFunction("QxCreateHauptTitel", {Value("J")});
  EXPECT_EQ(titleText("008"), "  (Bernd B. E-Mail 1/0)");
  EXPECT_TRUE(dialogs::pauses().empty());
  EXPECT_TRUE(dialogs::crtHistory().empty());
}

TEST_F(TitleCounts, MainWindowTitleTakesTheFileText) {
  PublicsKept kept({"oWatch", "oQxMonitor"});
  auto watch = gui::test::make<gui::Dialog>("GuiDialog");
  auto main = gui::test::make<gui::Dialog>("GuiDialog");
  setPublic("oWatch", Value());
  setPublic("oQxMonitor", Value());
  EXPECT_FALSE(QxGetHauptTitel());  // no main window
  // The main window is found as the member oQXHaupt of the public object, so a bare dialog with
  // that member is enough here.
  watch->addMember("oQXHaupt", main->self());
  setPublic("oWatch", watch->self());
  setPublic("cp_sbname", Value("Anna"));

  write("k/QX5/FIRMA1/QXTITEL_007.LOG", "  (Anna E-Mail 6/2)");
  struct Case {
    const char* title;
    bool result;
    const char* after;
  } cases[] = {
      {"QX Buchhaltung  (Anna E-Mail 5/2)", true, "QX Buchhaltung  (Anna E-Mail 6/2)"},
      {"QX Buchhaltung  (Anna E-Mail 6/2)", true, "QX Buchhaltung  (Anna E-Mail 6/2)"},
      {"QX Buchhaltung", true, "QX Buchhaltung  (Anna E-Mail 6/2)"},
      // The clerk's name changed: the title's first part stays.
      {"QX Buchhaltung  (Anne E-Mail 1/0)", true, "QX Buchhaltung  (Anna E-Mail 6/2)"},
  };
  // The second case starts with the final title and still expects true: the result tells that the
  // title carries the text, not that it changed. The others cover new counts, no suffix yet and
  // another name.
  for (const auto& c : cases) {
    main->setCaption(Value(c.title));
    EXPECT_EQ(lang::callFunction("QxGetHauptTitel", {}).logical(), c.result) << c.title;
    EXPECT_EQ(main->captionText(), c.after) << c.title;
  }
  // An empty file changes nothing.
  write("k/QX5/FIRMA1/QXTITEL_007.LOG", "");
  main->setCaption(Value("QX"));
  EXPECT_FALSE(QxGetHauptTitel());
  EXPECT_EQ(main->captionText(), "QX");
  // The monitor's main window when there is no watch object.
  write("k/QX5/FIRMA1/QXTITEL_007.LOG", "  (Anna E-Mail 1/1)");
  // With oWatch nil again, only oQxMonitor can lead to the main window.
  setPublic("oWatch", Value());
  auto monitor = gui::test::make<gui::Dialog>("GuiDialog");
  monitor->addMember("oQXHaupt", main->self());
  setPublic("oQxMonitor", monitor->self());
  EXPECT_TRUE(QxGetHauptTitel());
  EXPECT_EQ(main->captionText(), "QX  (Anna E-Mail 1/1)");
}

}  // namespace
}  // namespace qx::test
