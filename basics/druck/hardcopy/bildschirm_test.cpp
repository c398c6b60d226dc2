// The screen-dump watcher: rotating file names, the picture on the
// clipboard taken once and saved, and its failures.
#include "basics/druck/hardcopy/bildschirm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "platform/gui/controls.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/keyboard.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using lang::Value;

using gui::test::bmpDatei;

// These tests run the real watcher thread against a simulated clipboard and keyboard, and check
// the files it leaves in a folder made for each test. The fixture makes that folder the current
// one, because a dump without a file name is written there. A test starts a watcher, puts a
// picture on the clipboard, presses Print Screen and then waits for the thread to end or ends it
// itself. The rotating names are also checked directly, without a thread.
std::string lesen(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class Bildschirm : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs::installHeadless();
    gui::clearClipboard();
    gui::setKeyboardState(std::string(256, '\0'));
    // The result is dropped: the call reads off a press left by an earlier test, which the next
    // watcher could otherwise take for its own.
    gui::asyncKeyDown(gui::kVkSnapshot);
    // Process number and test name keep test runs going on at the same time out of each other's
    // folders.
    ordner_ = fs::temp_directory_path() / ("qx_dump_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(ordner_);
    fs::create_directories(ordner_);
    vorher_ = fs::current_path();
    fs::current_path(ordner_);
  }
  void TearDown() override {
    // The current folder is restored first, so that the process does not stand in the folder being
    // removed.
    fs::current_path(vorher_);
    fs::remove_all(ordner_);
    gui::clearClipboard();
    gui::test::resetGui();
  }
  static void leer(const std::string& name) { std::ofstream(name) << "x"; }
  // A started watcher: its atStart has run when this returns.
  static Value watcher(const std::string& setzen) {
    Value w = lang::eval("MxPrintScreen():new()");
    lang::PrivateScope scope;
    lang::declarePrivate("oW", w);
    if (!setzen.empty()) lang::evalCommand(setzen);
    lang::eval("oW:start()");
    lang::sleepHundredths(30);
    return w;
  }
  // The picture on the clipboard and Print Screen pressed, as the window
  // system does it.
  static void druck(const std::string& bild) {
    gui::setClipboardPicture({bild, gui::imageInfo(bild)});
    gui::keyEvent(gui::kVkSnapshot, 0, 0);
  }
  // Waits at most 300 times 2 hundredths, about six seconds, and returns false if the thread is
  // still active then.
  static bool endet(const Value& w) {
    lang::PrivateScope scope;
    lang::declarePrivate("oW", w);
    for (int i = 0; i < 300; ++i) {
      if (!lang::eval("oW:active").isTrue()) return true;
      lang::sleepHundredths(2);
    }
    return false;
  }
  // Terminate is read only at the head of the watcher's loop, so a pass already begun is finished
  // first. Waiting for the end keeps the thread from writing after the folder is gone.
  static void beenden(const Value& w) {
    lang::PrivateScope scope;
    lang::declarePrivate("oW", w);
    lang::evalCommand("oW:Terminate := .T.");
    EXPECT_TRUE(endet(w));
  }
  fs::path ordner_, vorher_;
};

TEST_F(Bildschirm, TheRotatingNameFollowsTheNumberOfDumpFiles) {
  EXPECT_EQ(ScrnDmpName(""), "ScrnDmp1.bmp");
  // Three of the five names count: ScrnDmp10.bmp is one character too long and Dump1.bmp has
  // another beginning. The next name is the count plus one, so it is 4 although 2 is free.
  for (const char* n : {"ScrnDmp1.bmp", "ScrnDmp3.bmp", "ScrnDmp5.bmp", "ScrnDmp10.bmp", "Dump1.bmp"}) leer(n);
  EXPECT_EQ(ScrnDmpName(""), "ScrnDmp4.bmp") << "three dump files, whatever their numbers";
  leer("ScrnDmpA.bmp");
  EXPECT_EQ(ScrnDmpName(""), "ScrnDmp5.bmp") << "any one character matches";
  // A folder given by its path still yields the bare file name.
  EXPECT_EQ(ScrnDmpName(ordner_.string()), "ScrnDmp5.bmp");
}

TEST_F(Bildschirm, WithNineFilesTheOldestIsOverwritten) {
  const auto jetzt = fs::file_time_type::clock::now();
  for (int i = 1; i <= 9; ++i) {
    const std::string n = "ScrnDmp" + std::to_string(i) + ".bmp";
    leer(n);
    // ScrnDmp6.bmp is the oldest, by a day; the others an hour apart.
    const auto alter = i == 6 ? std::chrono::hours(30) : std::chrono::hours(i);
    // Number 9 is the next oldest at nine hours, so neither the first nor the last number would
    // pass by chance.
    fs::last_write_time(n, jetzt - alter);
  }
  EXPECT_EQ(ScrnDmpName(""), "ScrnDmp6.bmp");
}

TEST_F(Bildschirm, ThePictureTakenIsSavedOnceAndTheWatchEnds) {
  const std::string ziel = (ordner_ / "bild.bmp").string();
  // A file already stands at the target, so the save has to replace it and not just create it.
  leer(ziel);
  Value w = watcher("oW:FileName := '" + ziel + "'");
  const std::string bild = bmpDatei(3, 2, 0x40);
  druck(bild);
  ASSERT_TRUE(endet(w)) << "ExitAfterDump ends the watch after the first picture";
  EXPECT_EQ(lesen(ziel), bild) << "the existing file replaced by the picture";
  EXPECT_FALSE(fs::exists(ziel + ".tmp"));
  EXPECT_TRUE(gui::clipboardFormats().empty()) << "the clipboard is cleared";
}

TEST_F(Bildschirm, APictureFromBeforeTheStartIsNeverSaved) {
  gui::setClipboardPicture({bmpDatei(2, 2, 0x11), gui::imageInfo(bmpDatei(2, 2, 0x11))});
  Value w = watcher("");
  EXPECT_TRUE(gui::clipboardFormats().empty()) << "cleared at the start";
  gui::keyEvent(gui::kVkSnapshot, 0, 0);  // nothing on the clipboard: the watch goes on
  // Longer than the watcher's pause of 20 hundredths after a press, so it is polling again when
  // checked.
  lang::sleepHundredths(30);
  lang::PrivateScope scope;
  lang::declarePrivate("oW", w);
  EXPECT_TRUE(lang::eval("oW:active").isTrue());
  EXPECT_FALSE(fs::exists("ScrnDmp1.bmp"));
  // Without a file name the pictures rotate; with ExitAfterDump off the
  // watch takes one per press until told to end.
  lang::evalCommand("oW:ExitAfterDump := .F.");
  druck(bmpDatei(2, 2, 0x22));
  // The first picture must be saved and cleared before the second is placed, or the clearing would
  // take the second one too.
  lang::sleepHundredths(40);
  druck(bmpDatei(2, 2, 0x33));
  lang::sleepHundredths(40);
  beenden(w);
  EXPECT_EQ(lesen("ScrnDmp1.bmp"), bmpDatei(2, 2, 0x22));
  EXPECT_EQ(lesen("ScrnDmp2.bmp"), bmpDatei(2, 2, 0x33));
}

TEST_F(Bildschirm, ASaveThatFailsIsToldAndTheWatchStillEnds) {
  dialogs::scriptMsgBoxAnswer(Value(1));
  // The folder "fehlt" is never created, so the temporary file beside the target cannot be written
  // and the save fails.
  const std::string ziel = (ordner_ / "fehlt" / "bild.bmp").string();
  Value w = watcher("oW:FileName := '" + ziel + "'");
  druck(bmpDatei(2, 2, 0x10));
  ASSERT_TRUE(endet(w));
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Couldn't Save Bitmap File " + ziel);
  // The clearing and the end of the watch follow the save whatever its outcome, once the message
  // has been answered.
  EXPECT_TRUE(gui::clipboardFormats().empty()) << "cleared all the same";
}

TEST_F(Bildschirm, PrintscreenCreateGivesUpWhenNoPictureComes) {
  // Headless there are no pixels: Print Screen puts nothing on the
  // clipboard, and the watcher is told to end after five seconds.
  gui::driver::useVirtualClock(36000);
  lang::PrivateScope scope;
  // The closing slash is needed because printscreenCreate joins cQXTemp and "MyDump.BMP" as they
  // are.
  lang::declarePrivate("cQXTemp", Value((ordner_.string() + "/")));
  const Value r = lang::eval("printscreenCreate()");
  gui::driver::useRealClock();
  // The name comes back even though no picture was taken, so a caller learns only from the file
  // itself whether there is one.
  EXPECT_EQ(r.text(), ordner_.string() + "/MyDump.BMP");
  EXPECT_FALSE(fs::exists(ordner_ / "MyDump.BMP"));
}

}  // namespace
}  // namespace qx
