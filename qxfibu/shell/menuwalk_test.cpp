// A walk through every item of the demo company's menu bar, as a clerk
// would pick them one after the other: qxfwin driven from its start by
// QX_GUI_SCRIPT, each item picked by its shown captions, whatever it opens
// closed again with Esc, and the program still running at the end (it ends
// only by System / Ende, with exit code 0 and no error report).  The same
// walk runs under the Qt backend offscreen when it is built.  Beside it: the
// demo's definition files and the texts the main window shows carry only
// letters of the code page the system keeps its texts in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os/codepage.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::shell {
namespace {

namespace fs = std::filesystem;

struct Item {
  std::string menu, caption, code;
};

std::string withoutMarks(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '~') out += c;
  return out;
}

// The lines of a text that tell the clerk of a part of the program that is
// not there: "... ist noch nicht verfügbar." and the
// message of a function that no part registers ("Funktion ... nicht
// vorhanden !").
std::string fehlendeTeile(const std::string& text) {
  std::string treffer;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(from, nl - from);
    from = nl + 1;
    const std::size_t f = line.find("Funktion ");
    if (line.find("noch nicht verf") != std::string::npos ||
        (f != std::string::npos && line.find(" nicht vorhanden", f) != std::string::npos))
      treffer += line + "\n";
  }
  return treffer;
}

// Every log file a run left below the folder, one after the other.
std::string alleLogs(const fs::path& dir) {
  std::string all;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && (e.path().extension() == ".LOG" || e.path().extension() == ".log"))
      all += e.path().filename().string() + ": " + os::test::readFile(e.path()) + "\n";
  return all;
}

// The items of the demo menu file in menu order: {"caption", "code", ...}
// lines of the MENU-nnn sections (separators left out).
std::vector<Item> demoItems() {
  const std::string text = os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXWAHL.INI");
  std::vector<Item> items;
  std::string menu;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    auto quoted = [&line](std::size_t from, std::size_t& end) {
      const std::size_t a = line.find('"', from);
      if (a == std::string::npos) return std::string();
      end = line.find('"', a + 1);
      return end == std::string::npos ? std::string() : line.substr(a + 1, end - a - 1);
    };
    std::size_t end = 0;
    if (line.rfind("TITEL=", 0) == 0) {
      menu = withoutMarks(quoted(0, end));
    } else if (line.rfind("ITEM-", 0) == 0) {
      const std::string caption = quoted(0, end);
      if (caption == "-" || end == 0) continue;
      std::size_t end2 = 0;
      const std::string code = quoted(end + 1, end2);
      items.push_back({menu, withoutMarks(caption), code});
    }
  }
  return items;
}

class MenuWalk : public fibu::test::MenueProgramm<> {
 protected:
  void SetUp() override {
    // The test command runs the Qt walk once more on an X server
    // (QT_QPA_PLATFORM=xcb), which the fixture's offscreen default hides.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    xcb_ = platform && std::string(platform) == "xcb";
    MenueProgramm::SetUp();
    // The company table of the main data folder, shared by the companies.
    fs::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/QXFIRMA.DBF", dir_ / "QX5/QXFIRMA.DBF");
    // The tile view writes its form beside the programs, on the copy.
    eigenesProgramm();
    env_.set("QX_GUI", "headless");
    env_.set("QX_PRINT_DIR", dir_ / "DRUCK");
    fs::create_directories(dir_ / "DRUCK");
  }

  // The script of the walk on the test clock's day (DD.MM.YYYY, 10:00):
  // the login, then one step that picks the next item when the main window
  // waits, or presses Esc at the window that is in front (the step queues
  // itself again after each), and at the end System / Ende.  R:\WALK.TXT
  // gets one line per item with the texts it showed, R:\FRONT.TXT the
  // windows that had to be closed.
  std::string walkScript(const std::vector<Item>& items, const std::string& tag) {
    std::string list;
    for (const Item& i : items) {
      if (i.code.rfind("9/", 0) == 0) continue;  // the end items end the program
      if (!list.empty()) list += ", ";
      list += "{\"" + i.menu + "\", \"" + i.caption + "\"}";
    }
    return "GuiTestClock(36000, '" + tag + "')\n"
           "aWalk := {" + list + "}\n"
           "nWalk := 0\n"
           "nEsc := 0\n"
           "bWalkFront := {|| GuiActiveWindow()}\n"
           "bWalkMain := {|o| VALTYPE(o) != 'O' .OR. o:className() == 'QXHAUPT'}\n"
           "bWalkNote := {|| QxStrfile(STR(nWalk, 3) + ' ' + Variable2Text(GuiTestLog()) + CHR(13) + CHR(10), "
           "'R:\\WALK.TXT', .T.)}\n"
           "bWalkNext := {|| EVAL(bWalkNote), nEsc := 0, nWalk := nWalk + 1, IF(nWalk <= LEN(aWalk), "
           "GuiTestScript({{'MENUBAR', aWalk[nWalk][1], aWalk[nWalk][2]}, {'EVAL', 'EVAL(bWalk)'}}), "
           "GuiTestScript({{'MENUBAR', 'System', 'Ende'}}))}\n"
           "bWalkShot := {|o, a| a := GuiTestScreen(o, 'R:\\SHOT\\' + IF(nWalk < 0, 'LOGIN', 'WALK_' + STRZERO(nWalk, 3)) + '.PNG'), "
           "IF(VALTYPE(a) == 'A', AEVAL(a, {|f| QxStrfile(STR(nWalk, 3) + ' ' + f + CHR(13) + CHR(10), "
           "'R:\\SCREEN.TXT', .T.)}), IF(VALTYPE(a) == 'C', QxStrfile(STR(nWalk, 3) + ' ' + a + CHR(13) + "
           "CHR(10), 'R:\\SCREEN.TXT', .T.), nil))}\n"
           // The status line of the form in front, when it has one: its
           // height against the form's line (R:\STATUS.TXT).
           "bWalkStatus := {|o, z| IF(TYPE('oProjekt') == 'O', (z := oProjekt:aStatusZeile, IF(z[1], "
           "QxStrfile(STR(nWalk, 3) + ' ' + Variable2Text(o:title) + ' ' + LTRIM(STR(z[2]:currentSize()[2])) + ' ' + "
           "LTRIM(STR(oProjekt:aRaster[2])) + CHR(13) + CHR(10), 'R:\\STATUS.TXT', .T.), nil)), nil)}\n"
           "bWalkClose := {|o| IF(nEsc == 0, (EVAL(bWalkShot, o), EVAL(bWalkStatus, o), "
           "QxStrfile(GuiTestDump(o), 'R:\\FENSTER.TXT', .T.)), nil), nEsc := nEsc + 1, QxStrfile(STR(nWalk, 3) + ' ' + o:className() + ' ' + "
           "Variable2Text(o:title) + CHR(13) + CHR(10), 'R:\\FRONT.TXT', .T.), "
           "GuiTestScript({IF(nEsc > 6, {'CLOSE'}, 27), {'EVAL', 'EVAL(bWalk)'}})}\n"
           "bWalk := {|o| o := EVAL(bWalkFront), IF(EVAL(bWalkMain, o), EVAL(bWalkNext), EVAL(bWalkClose, o))}\n"
           "GuiTestScript({{\"EVAL\", \"nWalk := -1, EVAL(bWalkShot, GuiActiveWindow()), nWalk := 0\"}, \"demo\", 13, {\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\DUMP.TXT', .F.)\"}, "
           "{\"EVAL\", \"EVAL(bWalkShot, oQXHaupt)\"}, {\"EVAL\", \"EVAL(bWalk)\"}})\n";
  }

  // The walk on a day of the test clock.  By default Monday 1 March 2027:
  // today's cell is the calendar's first, in its first row and column.
  void walk(const std::string& tag = "01.03.2027", bool keep = true) {
    const std::vector<Item> items = demoItems();
    ASSERT_GT(items.size(), 60u);
    ASSERT_EQ(qxfwin(walkScript(items, tag)), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG") << read("WALK.TXT");
    EXPECT_FALSE(fs::exists(dir_ / "TEMP/QXFIBU_ERROR.LOG")) << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string walked = read("WALK.TXT");
    // Every item was picked: one line per item and one at the end.
    std::size_t lines = 0;
    for (char c : walked) lines += c == '\n';
    std::size_t expected = 1;
    for (const Item& i : items) expected += i.code.rfind("9/", 0) != 0;
    EXPECT_EQ(lines, expected) << walked;
    // No window needed more than Esc to go.
    EXPECT_EQ(read("FRONT.TXT").find("QXHAUPT"), std::string::npos) << read("FRONT.TXT");
    // The cost accounting's master tables open in their maintenance
    // windows, by their captions.
    for (const char* caption : {"Kostenarten", "Kostenstellen", "Gruppen Kostenarten", "Gruppen Kostenstellen"}) {
      EXPECT_NE(read("FRONT.TXT").find(std::string(" MV \"") + caption + "\""), std::string::npos)
          << caption << read("FRONT.TXT");
    }
    EXPECT_EQ(walked.find("GUI waits for input"), std::string::npos) << walked;
    // No item tells of a part of the program that is not there, in a
    // message, a log or a status line.
    EXPECT_EQ(fehlendeTeile(walked), "");
    EXPECT_EQ(fehlendeTeile(alleLogs(dir_.path())), "");
    EXPECT_EQ(fehlendeTeile(read("FENSTER.TXT")), "");
    // Help without its file: three lines of the message box, none run
    // into the next.
    EXPECT_NE(walked.find("Hilfe-Datei nicht vorhanden!; kopieren Sie die  qxhandbuch.chm  nach; R:\\QX5\\"),
              std::string::npos)
        << walked;
    // Under Qt every window the walk opened was checked against the model
    // (GuiTestScreen) and its picture is kept beside the other screenshots.
    // The main window (item 0) places its program pictures and the clerk's
    // line and the company's line at fixed pixels: they are as wide as the
    // whole window (frame included) and run over the big picture, which at 120 pixels per inch
    // lies over the small one.  Those are its own layout; a picture outside
    // the window, and anything else, is a fault.
    std::string faults;
    const std::string screen = read("SCREEN.TXT");
    std::size_t from = 0;
    while (from < screen.size()) {
      std::size_t nl = screen.find('\n', from);
      if (nl == std::string::npos) nl = screen.size();
      const std::string line = screen.substr(from, nl - from);
      from = nl + 1;
      const bool ownLayout = ((line.rfind("  0 GuiStatic #BENUTZER: ", 0) == 0 ||
                               line.rfind("  0 GuiStatic #FIRMENZEILE: ", 0) == 0) &&
                              line.find(" 796x2") != std::string::npos && line.find(" outside") != std::string::npos) ||
                             (line.rfind("  0 GuiStatic #oStaticBMP", 0) == 0 &&
                              line.find(": covered by GuiStatic #") != std::string::npos);
      if (!ownLayout) faults += line + "\n";
    }
    EXPECT_EQ(faults, "");
    // Every status line seen is at least one of its form's lines high; the
    // booking form has one.
    const std::string status = read("STATUS.TXT");
    EXPECT_NE(status.find("\"Buchungserfassung\""), std::string::npos) << status;
    std::size_t at = 0;
    while (at < status.size()) {
      std::size_t nl = status.find('\n', at);
      if (nl == std::string::npos) nl = status.size();
      std::string line = status.substr(at, nl - at);
      at = nl + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t b = line.rfind(' '), a = line.rfind(' ', b - 1);
      ASSERT_TRUE(a != std::string::npos && b != std::string::npos) << line;
      EXPECT_GE(std::stoi(line.substr(a + 1, b - a - 1)), std::stoi(line.substr(b + 1))) << line;
    }
    std::vector<std::string> shots;
    for (const auto& e : fs::directory_iterator(dir_ / "SHOT"))
      if (e.path().extension() == ".PNG") shots.push_back(e.path().stem().string());
    shots_ = shots.size();
    if (!shots.empty() && keep) bilderBehalten("walk", shots);
  }
  // What a walk leaves behind, so that the next one starts afresh.
  void forget() {
    for (const char* f : {"WALK.TXT", "FRONT.TXT", "SCREEN.TXT", "STATUS.TXT", "FENSTER.TXT", "DUMP.TXT",
                          "TEMP/QXFIBU_ERROR.LOG"})
      fs::remove(dir_ / f);
    fs::remove_all(dir_ / "SHOT");
    fs::create_directories(dir_ / "SHOT");
  }
  // The walk of every button and function key of the demo forms.
  void formWalk();
  std::size_t shots_ = 0;
  bool xcb_ = false;
};

TEST_F(MenuWalk, EveryDemoItemKeepsTheProgramRunningHeadless) { walk(); }

TEST_F(MenuWalk, EveryDemoItemKeepsTheProgramRunningUnderQt) {
  if (!mitQt()) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  // Offscreen, unless the test runs on an X server (the test command runs
  // it once more under Xvfb with QT_QPA_PLATFORM=xcb).
  if (xcb_) env_.set("QT_QPA_PLATFORM", "xcb");
  walk();
  EXPECT_GT(shots_, 70u);
  EXPECT_NE(read("DUMP.TXT").find("GuiStatic #oStaticBMP3 pos=160,130 "), std::string::npos) << read("DUMP.TXT");
}

// The same walk on a screen of 120 pixels per inch, the other value the
// program lays its windows out for (the main window's pictures stand
// elsewhere): every window still holds what it shows.
TEST_F(MenuWalk, EveryDemoItemKeepsTheProgramRunningUnderQtAt120PixelsPerInch) {
  if (!mitQt()) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QX_GUI_PPI", "120");
  const char* png = std::getenv("QX_GUI_PNG_DIR");
  env_.set("QX_GUI_PNG_DIR", std::string(png && *png ? png : std::string(QX_BINARY_DIR) + "/screenshots") + "/120");
  walk();
  EXPECT_GT(shots_, 70u);
  EXPECT_NE(read("DUMP.TXT").find("GuiStatic #oStaticBMP3 pos=155,45 "), std::string::npos) << read("DUMP.TXT");
}

// A walk through the buttons and function keys of every window the demo
// menu opens: each item picked, then in the window in front each of its
// push buttons clicked and each of F2-F10 pressed in turn, whatever that
// opens closed with Esc (Close after six), the item picked again when an
// action ended its window.  R:\FORMS.TXT gets one line per action with the
// texts it showed, R:\FENSTER.TXT the window after each action (its status
// line included) and every window that had to be closed.
std::string formWalkScript(const std::vector<Item>& items) {
  std::string list;
  for (const Item& i : items) {
    if (i.code.rfind("9/", 0) == 0) continue;  // the end items end the program
    if (!list.empty()) list += ", ";
    list += "{\"" + i.menu + "\", \"" + i.caption + "\"}";
  }
  return "GuiTestClock(36000, '01.03.2027')\n"
         "aWalk := {" + list + "}\n"
         "nWalk := 0\n"
         "oForm := nil\n"
         "aAct := {}\n"
         "nAct := 0\n"
         "nTries := 0\n"
         "nEsc := 0\n"
         "bFwMain := {|o| VALTYPE(o) != 'O' .OR. o:className() == 'QXHAUPT'}\n"
         "bFwNote := {|c| QxStrfile(STR(nWalk, 3) + ' ' + c + ' ' + Variable2Text(GuiTestLog()) + CHR(13) + CHR(10), "
         "'R:\\FORMS.TXT', .T.)}\n"
         // The names of the push buttons a clerk can press (shown and
         // enabled, in shown parents): the rubric, else the caption.
         "bFwName := {|c| IF(VALTYPE(c:rubric) == 'C' .AND. !EMPTY(c:rubric), c:rubric, c:caption)}\n"
         // Left out: the form designer's Speichern, which writes the demo's
         // mask into the program folder that every test shares.
         "aFwOhne := {'BSAVE'}\n"
         "bFwButtons := {|o, a| AEVAL(o:childList(), {|c| IF(c:isVisible() .AND. c:isEnabled(), "
         "(IF('PUSHBUTTON' $ UPPER(c:className()) .AND. VALTYPE(EVAL(bFwName, c)) == 'C' .AND. !EMPTY(EVAL(bFwName, c)) "
         ".AND. ASCAN(aFwOhne, EVAL(bFwName, c)) == 0, "
         "AADD(a, EVAL(bFwName, c)), nil), EVAL(bFwButtons, c, a)), nil)}), a}\n"
         // A button still pressable in the window now (else skipped).
         "bFwStep := {|x| IF(VALTYPE(x) == 'C', IF(ASCAN(EVAL(bFwButtons, oForm, {}), {|n| n == x}) > 0, "
         "{'CLICK', x}, {'WAIT', 0}), x)}\n"
         "bFwNext := {|| EVAL(bFwNote, 'item'), oForm := nil, aAct := {}, nAct := 0, nTries := 0, nEsc := 0, "
         "nWalk := nWalk + 1, IF(nWalk <= LEN(aWalk), "
         "GuiTestScript({{'MENUBAR', aWalk[nWalk][1], aWalk[nWalk][2]}, {'EVAL', 'EVAL(bFwalk)'}}), "
         "GuiTestScript({{'MENUBAR', 'System', 'Ende'}}))}\n"
         // Back at the main window: the item once more while actions are
         // left (bounded by their number), else the next item.
         "bFwMainWaits := {|| IF(nWalk > 0 .AND. nAct < LEN(aAct) .AND. nTries <= LEN(aAct), "
         "(nTries := nTries + 1, oForm := nil, nEsc := 0, "
         "GuiTestScript({{'MENUBAR', aWalk[nWalk][1], aWalk[nWalk][2]}, {'EVAL', 'EVAL(bFwalk)'}})), EVAL(bFwNext))}\n"
         "bFwAct := {|| IF(nAct > 0, (EVAL(bFwNote, Variable2Text(aAct[nAct])), "
         "QxStrfile(GuiTestDump(oForm), 'R:\\FENSTER.TXT', .T.)), nil), nEsc := 0, nAct := nAct + 1, "
         "IF(nAct <= LEN(aAct), GuiTestScript({EVAL(bFwStep, aAct[nAct]), {'EVAL', 'EVAL(bFwalk)'}}), EVAL(bFwClose, oForm))}\n"
         "bFwStart := {|o| oForm := o, IF(nAct == 0, (aAct := {65649, 65650, 65651, 65652, 65653, 65654, 65655, "
         "65656, 65657}, EVAL(bFwButtons, o, aAct)), nil), EVAL(bFwAct)}\n"
         "bFwClose := {|o| IF(nEsc == 0 .AND. !(o == oForm), QxStrfile(GuiTestDump(o), 'R:\\FENSTER.TXT', .T.), nil), "
         "nEsc := nEsc + 1, QxStrfile(STR(nWalk, 3) + ' ' + o:className() + ' ' + Variable2Text(o:title) + "
         "CHR(13) + CHR(10), 'R:\\FRONT.TXT', .T.), "
         "IF(nEsc > 12, (QxStrfile(STR(nWalk, 3) + ' ' + o:className() + ' ' + Variable2Text(o:title), "
         "'R:\\STUCK.TXT', .F.), nEsc := 'stays open' + 0), "
         "GuiTestScript({IF(nEsc > 6, {'CLOSE'}, 27), {'EVAL', 'EVAL(bFwalk)'}}))}\n"
         "bFwalk := {|o| o := GuiActiveWindow(), IF(EVAL(bFwMain, o), EVAL(bFwMainWaits), IF(oForm == nil, "
         "EVAL(bFwStart, o), IF(o == oForm .AND. nAct < LEN(aAct) .AND. nEsc < 20, EVAL(bFwAct), "
         "EVAL(bFwClose, o))))}\n"
         "GuiTestScript({\"demo\", 13, {\"EVAL\", \"EVAL(bFwalk)\"}})\n";
}

// What the booking form opens in front of itself (a button, a function key)
// is the active window, so that Esc and a close request reach it and not
// the form it holds; Esc closes it and the form takes input again.
TEST_F(MenuWalk, WhatTheBookingFormOpensIsTheActiveWindow) {
  for (const char* action : {"{\"CLICK\", \"Perioden\"}", "65654"}) {
    SCOPED_TRACE(action);
    fs::remove(dir_ / "A.TXT");
    const std::string title = "{\"EVAL\", \"QxStrfile(Variable2Text(GuiActiveWindow():title), 'R:\\A.TXT', .T.)\"}";
    const std::string steps = "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, " + std::string(action) + ", " +
                              title + ", 27, " + title + ", {\"CLICK\", \"Ende\"}";
    ASSERT_EQ(alsSachbearbeiter(steps), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string shown = read("A.TXT");
    // First the window opened, after Esc the form again.
    EXPECT_NE(shown.find("\"Buchungserfassung\""), 0u) << shown;
    EXPECT_NE(shown.find("\"Buchungserfassung\""), std::string::npos) << shown;
  }
}


// Esc and a close request end the booking form also when a tab button has
// the focus (the clerk clicked it): on the journal's tab and on a bank
// account's, whose list has commands of its own and so must have Esc among
// them (a list with commands takes Esc only as one of them).
TEST_F(MenuWalk, EscAndCloseEndTheBookingFormOnEveryTab) {
  for (const char* tab : {"REGISTER-1", "REGISTER-2"}) {
    for (const char* leave : {"27", "{\"CLOSE\"}"}) {
      SCOPED_TRACE(std::string(tab) + " " + leave);
      fs::remove(dir_ / "A.TXT");
      const std::string steps = "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, {\"CLICK\", \"" + std::string(tab) +
                                "\"}, " + leave +
                                ", {\"EVAL\", \"QxStrfile(GuiActiveWindow():className(), 'R:\\A.TXT', .F.)\"}";
      ASSERT_EQ(alsSachbearbeiter(steps), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
      EXPECT_EQ(read("A.TXT"), "QXHAUPT");
    }
  }
}

// The columns of the receivables ageing list (Listen / Forderungen, F2
// Spalten) show their day ranges: each cell of the column list is a text,
// the numbers of days too.
TEST_F(MenuWalk, TheAgeingListsColumnsShowTheirDays) {
  const std::string steps =
      "{\"MENUBAR\", \"Listen\", \"Forderungen\"}, 65649, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiActiveWindow():title) + CHR(10) + GuiTestDump(GuiActiveWindow()), 'R:\\D.TXT', .F.)\"}, 27, 27";
  ASSERT_EQ(alsSachbearbeiter(steps), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string shown = read("D.TXT");
  EXPECT_EQ(shown.rfind("\"Spalten\"", 0), 0u) << shown;
  EXPECT_NE(shown.find("[02  1-30 Tage                -30        -1      -    J   J]"), std::string::npos) << shown;
}

// The walk headless: every item reached, the program ends by System / Ende,
// and no message, log or window tells of a missing part of the program.
TEST_F(MenuWalk, EveryButtonAndFunctionKeyOfTheDemoFormsHeadless) { formWalk(); }

// The same walk under the Qt backend offscreen.
TEST_F(MenuWalk, EveryButtonAndFunctionKeyOfTheDemoFormsUnderQt) {
  if (!mitQt()) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  formWalk();
}

// The masks of the program folder (Q:\QX5, shared by every test) with their
// times; the tile view's forms, which it makes anew on each opening, left out.
std::map<std::string, fs::file_time_type> programmMasken() {
  std::map<std::string, fs::file_time_type> m;
  for (const auto& e : fs::directory_iterator(std::string(QX_BINARY_DIR) + "/demo/QX5"))
    if (e.is_regular_file() && e.path().extension() == ".MSK" &&
        e.path().filename().string().find("_MV2_FORM") == std::string::npos)
      m[e.path().filename().string()] = e.last_write_time();
  return m;
}

void MenuWalk::formWalk() {
  const std::vector<Item> items = demoItems();
  ASSERT_GT(items.size(), 60u);
  const auto masken = programmMasken();
  const int code = qxfwin(formWalkScript(items));
  // Nothing the walk pressed wrote a mask of the program.
  for (const auto& [name, zeit] : programmMasken()) {
    const auto vorher = masken.find(name);
    EXPECT_TRUE(vorher != masken.end() && vorher->second == zeit) << name;
  }
  const std::string front = read("FRONT.TXT");
  // A window that neither Esc nor a close request ends stops the walk.
  EXPECT_EQ(read("STUCK.TXT"), "");
  ASSERT_EQ(code, 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG") << read("FORMS.TXT") << front.substr(0, 2000);
  EXPECT_FALSE(fs::exists(dir_ / "TEMP/QXFIBU_ERROR.LOG")) << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string walked = read("FORMS.TXT");
  // Every item was reached: one line as each is left, one at the start.
  std::size_t left = 0, expected = 1;
  for (std::size_t p = 0; (p = walked.find(" item ", p)) != std::string::npos; ++p) ++left;
  for (const Item& i : items) expected += i.code.rfind("9/", 0) != 0;
  EXPECT_EQ(left, expected) << walked;
  // The booking form's buttons and keys were among them.
  EXPECT_NE(walked.find("65657"), std::string::npos) << walked;
  EXPECT_NE(walked.find("\"SPEICHERN\""), std::string::npos) << walked;
  EXPECT_EQ(walked.find("GUI waits for input"), std::string::npos) << walked;
  EXPECT_EQ(fehlendeTeile(walked), "");
  EXPECT_EQ(fehlendeTeile(alleLogs(dir_.path())), "");
  EXPECT_EQ(fehlendeTeile(read("FENSTER.TXT")), "");
}

// The days on which dated windows went wrong before, or may: a Monday and a
// Sunday, the 1st, 28th, 29th, 30th and 31st of a month, 29 February, the
// year's last and first day, a Monday in a month's first week, a month
// whose last days fill the calendar's sixth row, a day past the 32-bit
// seconds of 2038 and one in 2100 (no leap year).
const char* const kTage[] = {"01.03.2027", "28.02.2027", "29.01.2027", "30.04.2027", "31.12.2027", "01.01.2028",
                             "29.02.2028", "04.01.2027", "31.08.2027", "20.01.2038", "01.03.2100"};

// The walk on each of those days through the test clock, under Qt at 96
// and 120 pixels per inch by turns (headless without Qt): every window it
// opens holds what it shows on every one of them.
TEST_F(MenuWalk, EveryDemoItemOnEveryDayOfTheTable) {
  if (mitQt()) env_.set("QX_GUI", "qt");
  int n = 0;
  for (const char* tag : kTage) {
    SCOPED_TRACE(tag);
    if (mitQt()) env_.set("QX_GUI_PPI", n++ % 2 ? "120" : "96");
    forget();
    walk(tag, false);
    if (HasFatalFailure()) return;
  }
}

// The month calendar on every day of 2027 and 2028, opened on that day (the
// test clock's date) as the menu item "Kalender" opens it: its cursor, the
// frame included, lies inside the grid, in the model and (under Qt, at 96
// and 120 pixels per inch) on the screen.
TEST_F(MenuWalk, TheCalendarsCursorLiesInsideItsGridOnEveryDayOf2027And2028) {
  for (const char* gui : oberflaechen()) {
    for (const char* ppi : {"96", "120"}) {
      if (std::string(gui) == "headless" && std::string(ppi) == "120") continue;
      SCOPED_TRACE(std::string(gui) + " " + ppi);
      env_.set("QX_GUI", gui);
      env_.set("QX_GUI_PPI", ppi);
      fs::remove(dir_ / "KAL.TXT");
      fs::remove(dir_ / "N.TXT");
      const std::string nl = "CHR(13) + CHR(10)";
      const std::string note = "QxStrfile(DTOC(DATE()) + ' ' + ";
      const std::string script =
          "GuiTestClock(36000, '01.01.2027')\n"
          "nKal := 0\n"
          // The frame in the model, then what the screen shows of the window.
          "bKalFrame := {|o, p, a, b| o := oProjekt:aFocusObjekte[1]:oCursor, p := o:setParent(), "
          "a := o:currentPos(), b := o:currentSize(), "
          "IF(a[1] < 0 .OR. a[2] < 0 .OR. a[1] + b[1] > p:currentSize()[1] .OR. a[2] + b[2] > p:currentSize()[2], " +
          note + "Variable2Text(a) + ' ' + Variable2Text(b) + ' in ' + Variable2Text(p:currentSize()) + " + nl +
          ", 'R:\\KAL.TXT', .T.), nil)}\n"
          "bKalScreen := {|a| a := GuiTestScreen(GuiActiveWindow(), ''), IF(VALTYPE(a) == 'A', AEVAL(a, {|f| " + note +
          "f + " + nl + ", 'R:\\KAL.TXT', .T.)}), nil)}\n"
          "bKalTag := {|x, i| GuiTestClock(36000, STOD('20270101') + i - 1), "
          "GuiTestScript({{'EVAL', 'EVAL(bKalFrame), EVAL(bKalScreen), nKal := nKal + 1'}, 27}), QxKalender()}\n"
          "GuiTestScript({\"demo\", 13, {\"EVAL\", \"AEVAL(ARRAY(731), bKalTag), QxStrfile(LTRIM(STR(nKal)), "
          "'R:\\N.TXT', .F.), GuiTestScript({{'MENUBAR', 'System', 'Ende'}})\"}})\n";
      ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
      EXPECT_EQ(read("N.TXT"), "731");
      EXPECT_EQ(read("KAL.TXT"), "");
    }
  }
}

// The user administration's mask over the clerk's record: a changed name
// that the clerk leaves with Esc or Abbruch is not stored (the record keeps
// what it had, the list keeps the focus); Speichern stores it.  The demo's
// user table holds a second clerk, so the record is read by its number.
// Headless and under Qt offscreen, driven as a clerk would drive it.
TEST_F(MenuWalk, AbortInTheUserMaskKeepsTheRecord) {
  struct Case {
    const char* how;
    const char* leave;
    const char* name;
  } cases[] = {{"Esc", "27", "Demo-Buchhalter"},
               {"Abbruch", "{\"CLICK\", \"Abbruch\"}", "Demo-Buchhalter"},
               {"Speichern", "{\"CLICK\", \"Speichern\"}", "Neuo-Buchhalter"}};
  for (const char* gui : oberflaechen()) {
    env_.set("QX_GUI", gui);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(gui) + " " + c.how);
      fs::remove(dir_ / "N.TXT");
      demoFirma();
      const std::string schritte =
          "{\"MENUBAR\", \"Verwaltung\", \"Benutzer\"}, {\"CLICK\", \"Aendern\"}, 9, \"Neu\", 9, " +
          std::string(c.leave) +
          ", {\"EVAL\", \"QxStrfile(PW->(DBGOTO(1), TRIM(NAME)) + '|' + GuiFocus():className(), 'R:\\N.TXT', .F.)\"}, 27";
      ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
      EXPECT_EQ(read("N.TXT"), std::string(c.name) + "|GuiBrowse");
    }
  }
}

// The login with the keyboard alone: Tab and Shift+Tab move between the
// password and the login name both ways, Enter in the login name goes to
// the password, Enter there logs in.
TEST_F(MenuWalk, LoginByKeyboardAlone) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    fs::remove(dir_ / "F.TXT");
    auto focus = [](bool first) {
      return std::string("{\"EVAL\", \"QxStrfile(GuiFocus():cRubrik + ' ', 'R:\\F.TXT', ") + (first ? ".F." : ".T.") +
             ")\"}, ";
    };
    const std::string script = "GuiTestClock(36000)\nGuiTestScript({" + focus(true) + "9, " + focus(false) +
                               "9, " + focus(false) + "131081, " + focus(false) + "13, " + focus(false) +
                               "\"demo\", 13, {\"EVAL\", \"QxStrfile(TRIM(cp_sbnr), 'R:\\F.TXT', .T.)\"}, "
                               "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("F.TXT"), "PASSWORT LOGIN PASSWORT LOGIN PASSWORT 001");
  }
}

// System / Ende ends the program quietly: exit code 0, and nothing of Qt's
// on the error channel.  A window that was painted (the screen check grabs
// it) leaves Qt's picture cache with a timer behind, which only Qt's own
// thread may stop: the end must happen there, not on the program's thread
// that asked for it.
TEST_F(MenuWalk, TheEndLeavesNoWarningOfQt) {
  // Qt's own note about a missing runtime folder is the test machine's.
  fs::create_directories(dir_ / "XDG");
  fs::permissions(dir_ / "XDG", fs::perms::owner_all);
  env_.set("XDG_RUNTIME_DIR", dir_ / "XDG");
  const std::string grab = "{\"EVAL\", \"GuiTestScreen(oQXHaupt, 'R:\\HAUPT.PNG')\"}";
  struct Case {
    const char* how;
    std::string steps;
    const char* picture;
  } cases[] = {{"System / Ende", grab, "HAUPT.PNG"},
               {"Ende after a list",
                "{\"MENUBAR\", \"Verwaltung\", \"Benutzer\"}, {\"EVAL\", \"GuiTestScreen(GuiActiveWindow(), "
                "'R:\\LISTE.PNG')\"}, 27",
                "LISTE.PNG"}};
  for (const char* gui : oberflaechen()) {
    env_.set("QX_GUI", gui);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(gui) + " " + c.how);
      output_.clear();
      fs::remove(dir_ / c.picture);
      ASSERT_EQ(alsSachbearbeiter(c.steps), 0) << output_;
      // Under Qt the window was painted before the end.
      EXPECT_EQ(fs::exists(dir_ / c.picture), std::string(gui) == "qt");
      // What the program says on its channels is the font table of the Qt
      // backend at its start, nothing else (the offscreen platform's notes
      // on what it cannot do, such as raising a tool window, are its own).
      std::string other;
      std::size_t from = 0;
      while (from < output_.size()) {
        std::size_t nl = output_.find('\n', from);
        if (nl == std::string::npos) nl = output_.size();
        const std::string line = output_.substr(from, nl - from);
        from = nl + 1;
        if (!line.empty() && line.rfind("GUI font ", 0) != 0 && line.rfind("This plugin does not support ", 0) != 0)
          other += line + "\n";
      }
      EXPECT_EQ(other, "");
      EXPECT_EQ(output_.find("Timers cannot be stopped"), std::string::npos) << output_;
    }
  }
}

// The German letters (and the accented ones of the conversion table) are
// the only characters above ASCII a definition file may hold, in code page
// 850.  A file written in the Windows code page shows other characters there
// (0xFC, the 1252 "ü", is "³" in 850).
bool germanLetter850(unsigned char b) {
  static const std::u32string letters = U"äöüÄÖÜßéèêëáàâíìîïóòôúùûçÇÉñÑ";
  return letters.find(os::toUnicode(os::CodePage::Cp850, b)) != std::u32string::npos;
}

std::string badCharacters(const std::string& text) {
  std::string bad;
  std::size_t line = 1;
  for (unsigned char c : text) {
    if (c == '\n') ++line;
    if (c >= 0x80 && !germanLetter850(c)) bad += "line " + std::to_string(line) + ": byte " + std::to_string(c) + "; ";
  }
  return bad;
}

TEST(DemoCodePage, DefinitionFilesAreCodePage850) {
  std::size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(std::string(QX_SOURCE_DIR) + "/demo")) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext != ".INI" && ext != ".MSK" && ext != ".MV" && ext != ".TXT" && ext != ".DBI") continue;
    ++files;
    EXPECT_EQ(badCharacters(os::test::readFile(e.path())), "") << e.path();
  }
  EXPECT_GT(files, 10u);
}

// Alt+letter and the letter in an open submenu reach one item: no two
// items of a submenu of the demo menu, and no two submenu titles, share the
// letter marked with "~" (compared without case).
TEST(DemoMenu, EveryMnemonicIsUniqueInItsMenu) {
  const std::string text = os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXWAHL.INI");
  std::map<std::string, std::vector<std::string>> byLetter;  // "menu|letter" -> captions
  std::string menu;
  std::size_t pos = 0, marked = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    const std::size_t a = line.find('"');
    const std::size_t b = a == std::string::npos ? a : line.find('"', a + 1);
    if (b == std::string::npos) continue;
    const std::string caption = line.substr(a + 1, b - a - 1);
    const bool title = line.rfind("TITEL=", 0) == 0;
    if (title) menu = caption;
    if (!title && line.rfind("ITEM-", 0) != 0) continue;
    const std::size_t tilde = caption.find('~');
    if (tilde == std::string::npos || tilde + 1 >= caption.size()) continue;
    ++marked;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(caption[tilde + 1])));
    byLetter[(title ? std::string("menu bar") : menu) + "|" + letter].push_back(caption);
  }
  EXPECT_GT(marked, 100u);
  for (const auto& [key, captions] : byLetter) {
    std::string all;
    for (const std::string& c : captions) all += " " + c;
    EXPECT_EQ(captions.size(), 1u) << key << ":" << all;
  }
}

// What the main window shows (titles and menu captions, read from the files
// above) has its umlauts: the dump of the window in code page 850.
TEST_F(MenuWalk, ShownMenuTextsHaveTheirUmlauts) {
  ASSERT_EQ(alsSachbearbeiter("{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\DUMP.TXT', .F.)\"}"), 0) << output_;
  const std::string dump = read("DUMP.TXT");
  EXPECT_EQ(badCharacters(dump), "");
  for (const char* shown : {"~Umsatzr\x81" "ckverg\x81" "tung", "Sc~hl\x81sseltausch", "Schriftart Gro\xE1", "Kosten~tr\x84ger"})
    EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
  EXPECT_EQ(os::cp850ToUtf8("Gro\xE1"), "Groß");
}

}  // namespace
}  // namespace qx::shell
