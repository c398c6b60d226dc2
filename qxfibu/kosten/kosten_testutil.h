// The cost booking mask's screen tests: the demo company's qxeval under the
// user interface the test's parameter names ("headless", or "qt" under Qt
// offscreen, skipped where the Qt backend is not built).
#pragma once

#include <filesystem>
#include <string>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

// The menu tests' script steps: the text of an expression into
// R:\SHOT\<name>.TXT, and the start of the clerk's script at 10:00 of
// 15 January 2025 (the login, then the item of the cost accounting's menu).
inline std::string notizSchritt(const char* name, const std::string& ausdruck) {
  return "{\"EVAL\", \"QxStrfile(" + ausdruck + ", 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}
inline std::string kostenMenue(const char* punkt) {
  return std::string("GuiTestClock(36000, '20250115')\nGuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Kostenrechnung\", \"") +
         punkt + "\"}, ";
}

// It starts from the demo company before its bookings (an empty March cost
// journal, as the tests post into it from its first line).
class KostenOberflaeche : public OhneBuchungen<FibuDemo>, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    OhneBuchungen<FibuDemo>::SetUp();
    if (gui_ == "qt" && !std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"))
      GTEST_SKIP() << "no Qt backend";
    env_.set("QX_GUI", gui_);
    env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(dir_.path()));
  }
  const std::string gui_ = GetParam();
};

}  // namespace qx::fibu::test
