/*
 * Drives the dialogs both as C++ functions and by their registered names, then compares the
 * answers with what the headless implementation recorded. Records, scripted answers and installed
 * hooks belong to the whole process, so the tests count on empty records at their start, and those
 * that exchange the hooks put the headless ones back. Task starts are tested with real shell
 * scripts, whose output files show what was started. The last tests look at the display box as a
 * window of the GUI layer, including its closing by an event.
 */
#include "basics/function/dialogs/dialogs.h"

#include <sys/stat.h>

#include <chrono>
#include <regex>
#include <thread>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/startini.h"
#include "basics/function/helpers/tabellentest_util.h"
#include "platform/gui/crt.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/registry.h"

namespace qx::test {
namespace {

using lang::Value;

TEST_F(Installation, DisplayBoxOpensOnceAndClosesWithoutArguments) {
  lang::callFunction("CRTBOX", {Value("erste Zeile")});
  auto box = dialogs::crtBox();
  EXPECT_TRUE(box.open);
  EXPECT_EQ(box.rows, 40);
  EXPECT_EQ(box.columns, 110);
  // Date and time are appended to the title when the box opens, so only their pattern can be
  // checked.
  EXPECT_TRUE(std::regex_match(box.title, std::regex("Display-Box \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d")))
      << box.title;
  EXPECT_TRUE(publicValue("oCRTBox").isObject());
  // An open box is reused unchanged.
  lang::callFunction("CRTBOX", {Value(5), Value(10), Value(20), Value("Anderer Titel ")});
  box = dialogs::crtBox();
  EXPECT_EQ(box.rows, 40);
  // The row count of 10 and the new title are ignored while the box is open. The number 5 is shown
  // right-aligned in ten places.
  EXPECT_EQ(box.lines, (std::vector<std::string>{"erste Zeile", "         5"}));
  lang::callFunction("CRTBOX", {});
  EXPECT_FALSE(dialogs::crtBox().open);
  EXPECT_TRUE(publicValue("oCRTBox").isNil());
  // The second call opened no box, so there is one title. Closing clears the box's state but
  // leaves the title record.
  EXPECT_EQ(dialogs::crtTitles().size(), 1u);
}

TEST_F(Installation, RecordsKeepOnlyTheirNewestEntries) {
  // The limit is 10000 entries and a full list drops its oldest one before adding: 10005 boxes
  // push out 1 to 5, so the record starts at 6.
  for (int i = 1; i <= 10005; ++i) QxMsgBox("Meldung " + std::to_string(i));
  auto shown = dialogs::messageBoxes();
  ASSERT_EQ(shown.size(), 10000u);
  EXPECT_EQ(shown.front().text, "Meldung 6");
  EXPECT_EQ(shown.back().text, "Meldung 10005");
}

TEST_F(Installation, MessageBoxAnswersComeFromTheScript) {
  // Scripted answers are used up first in, first out; this one serves the next box only. It comes
  // back as it stands, without a comparison with the buttons.
  dialogs::scriptMsgBoxAnswer(Value(2));
  EXPECT_EQ(lang::callFunction("QxMsgBox", {Value("Frage?"), Value::array({Value("Ja"), Value("Nein")})}).asInt(), 2);
  EXPECT_EQ(QxMsgBox("ok?").text(), "");  // confirmed with its one button
  auto shown = dialogs::messageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Frage?");
  dialogs::scriptMenuAnswer(Value("J"));
  // Menus have their own queue of answers, apart from that of the message boxes. The next call
  // finds it empty.
  EXPECT_EQ(QXMENU("LOESCHEN").text(), "J");
  // Unscripted, no mask is shown: one blank, as for a mask not stored.
  EXPECT_EQ(QXMENU("LOESCHEN").text(), " ");
  EXPECT_EQ(lang::callFunction("QXMENU", {Value("FRAGE JN")}).text(), " ");
}

TEST_F(Installation, InputBoxGivesTheValueBackUnlessScripted) {
  dialogs::scriptInputAnswer(Value("Meier"));
  EXPECT_EQ(InputBox(Value("Name"), "Kunde", "Eingabe").text(), "Meier");
  // The script is used up by now, so the box is confirmed with its value unchanged, still a
  // number.
  EXPECT_EQ(InputBox(Value(12), "Menge", "Eingabe").asInt(), 12);
  auto shown = dialogs::inputBoxes();
  // Both boxes are in the record, because it is written before the answer is chosen.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].label, "Menge");
  EXPECT_EQ(shown[0].title, "Eingabe");
}

// A stand-in for another implementation of the seam (the GUI layer's).
class SeenDialogs : public DialogHooks {
 public:
  // One list for all kinds of dialog, so that the order of the calls is checked too.
  std::vector<std::string> seen;
  void crtBoxWrite(const Value& v, int rows, int, std::string_view title, int, int) override {
    seen.push_back("box " + (v.isText() ? v.text() : std::string("?")) + " " + std::to_string(rows) + " " +
                   std::string(title));
  }
  void crtBoxClose() override { seen.push_back("close"); }
  // QxMsgBox called by name goes to messageBoxFull, which is not overridden here; the test relies
  // on the base class passing it on to messageBox.
  Value messageBox(std::string_view text, const Value&) override {
    seen.push_back("msg " + std::string(text));
    return Value(2);
  }
  Value inputBox(const Value&, std::string_view label, std::string_view) override {
    seen.push_back("input " + std::string(label));
    return Value("x");
  }
  Value menu(std::string_view mask) override {
    seen.push_back("menu " + std::string(mask));
    return Value("J");
  }
  bool taskCreate(const TaskStart& t) override {
    seen.push_back("task " + t.startLine);
    return true;
  }
  void pause(double s) override { seen.push_back("pause " + std::to_string(static_cast<int>(s))); }
  void tone(double f, double) override { seen.push_back("tone " + std::to_string(static_cast<int>(f))); }
};

// Puts the headless dialogs back however the test ends.
struct HeadlessBack {
  // A destructor, so it also runs when a failed ASSERT leaves the test early.
  ~HeadlessBack() { dialogs::installHeadless(); }
};

TEST_F(Installation, InstalledHooksReceiveEveryDialogAndTheHeadlessRecordNothing) {
  HeadlessBack back;
  SeenDialogs other;
  // The hooks are installed by plain pointer and stay owned by the test.
  installDialogHooks(&other);
  lang::callFunction("CRTBOX", {Value("Zeile"), Value(5)});
  lang::callFunction("CRTBOX", {});
  EXPECT_EQ(lang::callFunction("QxMsgBox", {Value("Frage?")}).asInt(), 2);
  EXPECT_EQ(InputBox(Value(""), "Name", "T").text(), "x");
  EXPECT_EQ(lang::callFunction("QXMENU", {Value("LOESCHEN")}).text(), "J");
  EXPECT_EQ(lang::callFunction("QxTaskCreate", {Value("/S=B/1/D=K:")}).asInt(), 3);  // a new process
  dialogs::Pause(3);
  dialogs::Tone(440, 1);
  // The title still lacks date and time: the headless box adds them, not CRTBOX itself. The 5 is
  // the number from the second argument, the row count.
  EXPECT_EQ(other.seen, (std::vector<std::string>{"box Zeile 5 Display-Box ", "close", "msg Frage?", "input Name",
                                                  "menu LOESCHEN", "task /S=B/1/D=K:", "pause 3", "tone 440"}));
  EXPECT_TRUE(dialogs::crtHistory().empty());
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_TRUE(dialogs::taskStarts().empty());
}

TEST_F(Installation, WithoutHooksBoxesAnswerAsEnterAndTasksFail) {
  HeadlessBack back;
  // With no hooks at all, the calls must supply their own fallback answers.
  installDialogHooks(nullptr);
  EXPECT_TRUE(CRTBOX(Value("Zeile")).isNil());
  EXPECT_EQ(QxMsgBox("Frage?").asInt(), 1);
  EXPECT_EQ(InputBox(Value(7), "Menge", "T").asInt(), 7);
  EXPECT_EQ(QXMENU("LOESCHEN").text(), " ");
  // Nobody is there to start the process, so the start counts as failed.
  EXPECT_FALSE(QxTaskCreate("/S=B/1", "", true));
  dialogs::Pause(0);
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

TEST_F(Installation, SecondLanguageNeedsTheSwitchAndTheMenuField) {
  openTestTable("K:\\QX5\\FIRMA1\\QXMENU.DBF", "MENU", {{"TEXT", 10}, {"TEXT2", 10}}, {{"a", "b"}});
  setPublic("cp_para", Value("/X SPRACHE=2"));
  EXPECT_TRUE(QXSprache2());
  setPublic("cp_para", Value("SPRACHE=1"));
  // The table is still open with the same fields, so only the changed switch can cause the false.
  EXPECT_FALSE(QXSprache2());
  closeTestTable("MENU");
  // cp_para is a public variable; a switch left in it could reach later tests.
  setPublic("cp_para", Value(""));
}

// A program that writes its arguments, one per line, and their count.
std::string argumentWriter(Installation& t, const std::string& out) {
  (void)t;
  // Written under a temporary name and then renamed, so a waiting test never reads a half-written
  // file. The first line is the argument count.
  return "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + out + ".tmp' && mv '" + out +
         ".tmp' '" + out + "'\n";
}

class TaskStarts : public Installation {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that an action it may set is cleared afterwards and
    // taskCreate falls through to defaultTask.
    Installation::SetUp();
    dialogs::setTaskAction(nullptr);  // real processes
  }
  bool waitFor(const std::string& rel) {
    // Waits at most about five seconds, 500 times 10 ms; the file's presence decides the result,
    // not the time.
    for (int i = 0; i < 500 && !has(rel); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return has(rel);
  }
};

TEST_F(TaskStarts, StartLineIsOneArgumentNeverAShellLine) {
  write("c/QX5/PROG/TASK.SH", argumentWriter(*this, native("k/args.txt")));
  ::chmod(native("c/QX5/PROG/TASK.SH").c_str(), 0755);
  // A shell would end the command at the semicolon, run touch and expand $(id). The file k/boese
  // would then exist.
  const std::string line = "/D=K:/S=B/1/T=Offene_Posten; touch '" + native("k/boese") + "' $(id)";
  EXPECT_TRUE(QxTaskCreate(line, "C:\\QX5\\PROG\\TASK.SH", false));
  ASSERT_TRUE(waitFor("k/args.txt"));
  // The count 1 and the unchanged line prove that blanks and quotes did not split or alter the
  // argument.
  EXPECT_EQ(read("k/args.txt"), "1\n" + line + "\n");
  EXPECT_FALSE(has("k/boese"));
}

TEST_F(TaskStarts, RunningTaskOfTheSameStartLineIsNotStartedAgain) {
  // Appends, so a second start would leave a second x. The two seconds of sleep keep the first
  // process running during the second call.
  write("c/QX5/PROG/LANG.SH", "#!/bin/sh\necho x >> '" + native("k/starts.txt") + "'\nsleep 2\n");
  ::chmod(native("c/QX5/PROG/LANG.SH").c_str(), 0755);
  EXPECT_TRUE(QxTaskCreate("/S=X/1", "C:\\QX5\\PROG\\LANG.SH", true));
  // True without a new process: the start line is found among the running tasks and its process
  // has not ended.
  EXPECT_TRUE(QxTaskCreate("/S=X/1", "C:\\QX5\\PROG\\LANG.SH", true));
  ASSERT_TRUE(waitFor("k/starts.txt"));
  // Gives a wrongly started second process time to write its line.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(read("k/starts.txt"), "x\n");
  // Needs another start line; with /S=X/1 the running task would answer true before the missing
  // program was tried.
  EXPECT_FALSE(QxTaskCreate("/S=X/2", "C:\\QX5\\PROG\\FEHLT.SH", true));
}

}  // namespace
}  // namespace qx::test


namespace qx::test {
namespace {

TEST_F(Installation, DisplayBoxIsATextWindowThatKeepsItsNewestRows) {
  // A box left open would be reused with its own size and lines.
  CRTBOXClose();
  gui::PartRef appBefore = gui::GuiThread::current().appWindow();
  for (int i = 1; i <= 45; ++i) CRTBOX(Value("Zeile " + std::to_string(i)));
  auto box = std::dynamic_pointer_cast<gui::CrtWindow>(publicValue("oCRTBox").object());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->rows(), 40);
  EXPECT_EQ(box->cols(), 110);
  // 55 and 100 are the default position, as the calls give none.
  EXPECT_EQ(box->rect().x, 55);
  EXPECT_EQ(box->rect().y, 100);
  // The newest rows show; the oldest scrolled away.
  EXPECT_EQ(box->rowText(39).substr(0, 8), "Zeile 45");
  EXPECT_EQ(box->rowText(0).substr(0, 8), "Zeile 6 ");
  // Writing makes the box the thread's application window for a moment; the former one must be
  // back afterwards.
  EXPECT_EQ(gui::GuiThread::current().appWindow(), appBefore);
  // The user closed the box: the next line opens a new one.
  box->destroy();
  // oCRTBox still holds the destroyed window, but its status is no longer 1, so a new box is made
  // and the new size applies.
  CRTBOX(Value("wieder da"), 5, 20, "Neu ", 10, 20);
  auto again = std::dynamic_pointer_cast<gui::CrtWindow>(publicValue("oCRTBox").object());
  ASSERT_TRUE(again);
  // The test still holds the old window, so the new one cannot have the same address.
  EXPECT_NE(again, box);
  EXPECT_EQ(again->status(), 1);
  EXPECT_EQ(again->rows(), 5);
  EXPECT_EQ(again->rowText(1).substr(0, 9), "wieder da");
  EXPECT_EQ(again->captionText().substr(0, 4), "Neu ");
  CRTBOXClose();
  // The test's own pointer keeps the window object alive, so its status can be read after the
  // close.
  EXPECT_EQ(again->status(), 0);
  EXPECT_TRUE(publicValue("oCRTBox").isNil());
}

// A close request to the box (the clerk closed its window) ends it as
// CRTBOX() does; the next line opens a new box.
TEST_F(Installation, DisplayBoxClosesOnACloseRequest) {
  CRTBOXClose();
  CRTBOX(Value("Die Kassenzeile wurde nicht gespeichert"));
  auto box = std::dynamic_pointer_cast<gui::CrtWindow>(publicValue("oCRTBox").object());
  ASSERT_TRUE(box);
  // Posting only queues the request; the box stays open until the event is fetched and dispatched.
  box->post(gui::ev::kClose);
  gui::Event e = gui::GuiThread::current().fetch(1);
  ASSERT_EQ(e.code, gui::ev::kClose);
  gui::dispatch(e);
  // The box's close slot calls CRTBOXClose, so window, recorded state and oCRTBox must all be
  // reset, not just the window.
  EXPECT_EQ(box->status(), 0);
  EXPECT_FALSE(dialogs::crtBox().open);
  EXPECT_TRUE(publicValue("oCRTBox").isNil());
  CRTBOX(Value("wieder da"));
  auto again = std::dynamic_pointer_cast<gui::CrtWindow>(publicValue("oCRTBox").object());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status(), 1);
  CRTBOXClose();
}

}  // namespace
}  // namespace qx::test
