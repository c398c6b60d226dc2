// The keyboard state functions as the definition data call them, on the
// process's keyboard model.
#include <gtest/gtest.h>

#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/keyboard.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

class Tastatur : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs::installHeadless();
    ruhe();
  }
  void TearDown() override {
    ruhe();
    gui::test::resetGui();
  }
  // Every key up and untoggled, and no press left to be asked for: asking
  // takes a press that an earlier key event left behind.
  static void ruhe() {
    gui::setKeyboardState(std::string(256, '\0'));
    for (int vk = 0; vk < 256; ++vk) gui::asyncKeyDown(vk);
  }
  static Value eval(const std::string& t) { return lang::eval(t); }
};

TEST_F(Tastatur, TheLockKeysAnswerTheStateBeforeAndSwitchOnlyWhenAsked) {
  struct Fall {
    const char* fn;
    int vk;
  } tasten[] = {{"Capslock", 20}, {"Numlock", 144}, {"ScrollLock", 145}};
  for (const Fall& t : tasten) {
    const std::string f = t.fn;
    EXPECT_FALSE(eval(f + "()").logical()) << f;
    EXPECT_FALSE(eval(f + "(.F.)").logical()) << f << ": off stays off";
    EXPECT_EQ(eval("GetAsyncKeyState(" + std::to_string(t.vk) + ")").asInt(), 0) << f << ": no key sent";
    EXPECT_FALSE(eval(f + "(.T.)").logical()) << f << ": the state before";
    EXPECT_TRUE(eval(f + "()").logical()) << f << ": now on";
    EXPECT_EQ(eval("GetKeyState(" + std::to_string(t.vk) + ")").asInt(), 1) << f << ": pressed and released";
    EXPECT_EQ(eval("GetAsyncKeyState(" + std::to_string(t.vk) + ")").asInt(), 1);
    EXPECT_TRUE(eval(f + "(.T.)").logical()) << f << ": on stays on";
    EXPECT_EQ(eval("GetAsyncKeyState(" + std::to_string(t.vk) + ")").asInt(), 0) << f << ": no key sent";
    EXPECT_TRUE(eval(f + "(.F.)").logical()) << f;
    EXPECT_FALSE(eval(f + "()").logical()) << f << ": off again";
  }
}

TEST_F(Tastatur, KeyStateTellsAKeyHeldDownAndWantsAKey) {
  EXPECT_FALSE(eval("KeyState(65)").logical());
  EXPECT_EQ(eval("GuiTestKeyState(65, 128)").asInt(), 128);
  EXPECT_TRUE(eval("KeyState(65)").logical());
  EXPECT_EQ(eval("GuiTestKeyState(20, 1)").asInt(), 1);
  EXPECT_FALSE(eval("KeyState(20)").logical()) << "switched on, not held";
  gui::driver::script(Value::array({Value(13)}));
  EXPECT_TRUE(eval("KeyState()").isNil());
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "No key was specified");
}

TEST_F(Tastatur, TheKeyboardStateIsFilledThroughAReferenceOnly) {
  eval("GuiTestKeyState(144, 1)");
  lang::PrivateScope scope;
  lang::declarePrivate("cTasten", Value(std::string("x")));
  EXPECT_EQ(eval("GetKeyboardState(cTasten)").asInt(), 1);
  EXPECT_EQ(lang::getVariable("cTasten").text(), "x") << "passed by value: the caller's text stays";
  EXPECT_EQ(eval("GetKeyboardState(@cTasten)").asInt(), 1);
  const std::string s = lang::getVariable("cTasten").text();
  ASSERT_EQ(s.size(), 256u);
  EXPECT_EQ(s[144], '\x01');
  // The state changed and set back: Caps Lock's toggle bit set in the text.
  EXPECT_EQ(eval("SetKeyboardState(STUFF(cTasten, 21, 1, CHR(1)))").asInt(), 1);
  EXPECT_TRUE(eval("Capslock()").logical());
  EXPECT_EQ(eval("SetKeyboardState('kurz')").asInt(), 0);
}

TEST_F(Tastatur, SendInputTakesWellFormedKeyboardRecordsOnly) {
  // Two keyboard records of 28 bytes: Caps Lock pressed and released.
  auto satz = [](int flags) {
    std::string r(28, '\0');
    r[0] = 1;           // keyboard input
    r[4] = 20;          // Caps Lock
    r[6] = 58;          // its scan code
    r[8] = static_cast<char>(flags);
    return r;
  };
  lang::PrivateScope scope;
  lang::declarePrivate("cSaetze", Value(satz(1) + satz(3)));
  EXPECT_EQ(eval("SendInput(2, @cSaetze, 28)").asInt(), 2);
  EXPECT_TRUE(eval("Capslock()").logical());
  // Records of another input type, or beyond the text, insert nothing.
  std::string fremd = satz(1);
  fremd[0] = 16;
  lang::declarePrivate("cFremd", Value(fremd + satz(1).substr(0, 10)));
  EXPECT_EQ(eval("SendInput(2, @cFremd, 28)").asInt(), 0);
  EXPECT_TRUE(eval("Capslock()").logical()) << "nothing switched";
  // keybd_event as the screen dump sends it: Print Screen without release.
  EXPECT_TRUE(eval("keybd_event(44, 0, 0, 0)").isNil());
  EXPECT_EQ(eval("GetAsyncKeyState(44)").asInt(), 1);
  EXPECT_EQ(eval("GetAsyncKeyState(44)").asInt(), 0);
}

}  // namespace
}  // namespace qx
