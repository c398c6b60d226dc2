// The process's keyboard model: lock keys, down states and the key pressed
// since it was last asked about.
#include "platform/gui/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/controls.h"

namespace qx::gui {
namespace {

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override { setKeyboardState(std::string(256, '\0')); }
  void TearDown() override { setKeyboardState(std::string(256, '\0')); }
  static void press(int vk) { keyEvent(vk, 0, kKeyEventExtended); }
  static void release(int vk) { keyEvent(vk, 0, kKeyEventExtended | kKeyEventUp); }
};

TEST_F(Keyboard, ALockKeySwitchesOnItsPressAndIsHeldUntilItsRelease) {
  for (int vk : {kVkCapital, kVkNumLock, kVkScroll}) {
    press(vk);
    EXPECT_EQ(keyState(vk), kKeyToggled | kKeyDown) << vk;
    press(vk);  // repeated while held: no second switch
    EXPECT_EQ(keyState(vk), kKeyToggled | kKeyDown) << vk;
    release(vk);
    EXPECT_EQ(keyState(vk), kKeyToggled) << vk;
    press(vk);
    release(vk);
    EXPECT_EQ(keyState(vk), 0) << vk;
  }
  press('A');
  EXPECT_EQ(keyState('A'), kKeyDown) << "other keys do not toggle";
  release('A');
  EXPECT_EQ(keyState('A'), 0);
}

TEST_F(Keyboard, TheAsyncStateCountsAPressUntilAsked) {
  EXPECT_FALSE(asyncKeyDown('B'));
  press('B');
  release('B');
  EXPECT_TRUE(asyncKeyDown('B')) << "pressed since the last ask";
  EXPECT_FALSE(asyncKeyDown('B'));
  press('B');
  EXPECT_TRUE(asyncKeyDown('B'));
  EXPECT_TRUE(asyncKeyDown('B')) << "still down";
  release('B');
  EXPECT_FALSE(asyncKeyDown('B'));
  // Print Screen is never held, also when no release follows its press.
  press(kVkSnapshot);
  EXPECT_EQ(keyState(kVkSnapshot), 0);
  EXPECT_TRUE(asyncKeyDown(kVkSnapshot));
  EXPECT_FALSE(asyncKeyDown(kVkSnapshot));
}

TEST_F(Keyboard, TheWholeStateIsOneCharacterPerKey) {
  setModelKeyState(kVkNumLock, kKeyToggled);
  setModelKeyState('Q', kKeyDown);
  const std::string s = keyboardState();
  ASSERT_EQ(s.size(), 256u);
  EXPECT_EQ(s[kVkNumLock], '\x01');
  EXPECT_EQ(static_cast<unsigned char>(s['Q']), 128);
  EXPECT_EQ(s[kVkCapital], '\0');
  std::string t = s;
  t[kVkCapital] = '\x01';
  EXPECT_TRUE(setKeyboardState(t));
  EXPECT_EQ(keyState(kVkCapital), kKeyToggled);
  EXPECT_FALSE(setKeyboardState(std::string(255, '\x01'))) << "too short: nothing set";
  EXPECT_EQ(keyState('A'), 0);
  EXPECT_EQ(keyState(300), 0) << "no such key";
}

TEST_F(Keyboard, PrintScreenWithoutPixelsLeavesTheClipboardAsItWas) {
  clearClipboard();
  setClipboardText("Text");
  keyEvent(kVkSnapshot, 0, 0);
  EXPECT_EQ(clipboardFormats(), std::vector<int>{1}) << "the headless backend takes no picture";
  clearClipboard();
  EXPECT_TRUE(clipboardFormats().empty());
}

}  // namespace
}  // namespace qx::gui
