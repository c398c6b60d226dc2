// The fixture of the tests that work the program from its menu as a clerk
// does: qxfwin on the demo company, once headless and once under Qt
// offscreen (where the Qt backend is built), the screen checks' files in
// R:\SHOT.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

template <class Basis = FibuProgramm>
class MenueProgramm : public Basis {
 protected:
  void SetUp() override {
    // On the X server a ctest entry started (QT_QPA_PLATFORM=xcb) the run
    // stays there; otherwise offscreen on the clerk's screen of 1280 x 1024
    // pixels.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool xcb = platform && std::string(platform) == "xcb";
    Basis::SetUp();
    this->env_.unset("QX_GUI");
    std::filesystem::create_directories(this->dir_ / "SHOT");
    this->env_.set("QT_QPA_PLATFORM", xcb ? std::string("xcb") : gui::test::offscreenPlatform(this->dir_.path()));
  }
  // Whether the Qt backend is built (beside the demo's qxfwin).
  static bool mitQt() { return std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"); }
  // The user interfaces each test runs in (the values of QX_GUI): headless,
  // and qt where the Qt backend is built.
  static std::vector<const char*> oberflaechen() {
    std::vector<const char*> o = {"headless"};
    if (mitQt()) o.push_back("qt");
    return o;
  }
  // The interfaces and pixels per inch a layout test runs in (the values
  // of QX_GUI and QX_GUI_PPI): headless at 96, and under Qt, where it is
  // built, at 96 and 120.
  static std::vector<std::pair<std::string, std::string>> oberflaechenMitPpi() {
    std::vector<std::pair<std::string, std::string>> l = {{"headless", "96"}};
    if (mitQt()) l.insert(l.end(), {{"qt", "96"}, {"qt", "120"}});
    return l;
  }
  // Runs qxfwin as the demo clerk at 10:00 of the test clock: the login,
  // the script steps given (comma-separated items of GuiTestScript), then
  // System / Ende; its exit code.
  int alsSachbearbeiter(const std::string& schritte) {
    return this->qxfwin("GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, " + schritte +
                        ", {\"MENUBAR\", \"System\", \"Ende\"}})\n");
  }
  // Keeps the pictures R:\SHOT\<name>.PNG that are there under the
  // screenshots (QX_GUI_PNG_DIR, else the build's screenshots/) in ordner.
  template <std::size_t N>
  void bilderBehalten(const std::string& ordner, const char* const (&namen)[N]) {
    bilderBehalten(ordner, std::vector<std::string>(std::begin(namen), std::end(namen)));
  }
  void bilderBehalten(const std::string& ordner, const std::vector<std::string>& namen) {
    const char* png = std::getenv("QX_GUI_PNG_DIR");
    const std::filesystem::path keep =
        std::filesystem::path(png && *png ? png : std::string(QX_BINARY_DIR) + "/screenshots") / ordner;
    std::filesystem::create_directories(keep);
    for (const std::string& n : namen) {
      const std::string datei = n + ".PNG";
      const std::filesystem::path p = std::filesystem::path(this->dir_.path()) / "SHOT" / datei;
      if (std::filesystem::exists(p))
        std::filesystem::copy_file(p, keep / datei, std::filesystem::copy_options::overwrite_existing);
    }
  }
};

// A script step: under Qt the screen check of the window in front, its
// faults into R:\SHOT\<name>.TXT and its picture beside them; headless it
// answers nil.
inline std::string bildSchritt(const char* name) {
  return std::string("{\"EVAL\", \"aF := GuiTestScreen(NIL, 'R:\\SHOT\\") + name +
         ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}";
}

// The script steps that open Buchen / Buchungserfassung and enter the
// first booking's date as the clerk types it into the date field, digits
// DDMMYYYY (Enter, the date, Enter): the steps after them go on
// with the debit account.
inline std::string buchungserfassung(const char* datum) {
  return std::string("{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, 13, \"") + datum + "\", 13";
}

}  // namespace qx::fibu::test
