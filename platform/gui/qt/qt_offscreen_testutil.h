// The Qt platform of the tests that run a program under Qt offscreen as a
// clerk's screen shows it: 1280 x 1024 pixels at 96 per inch (Qt's own
// offscreen screen is smaller, and the screen check reports a window that
// does not fit on it).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace qx::gui::test {

// Writes the screen's description into dir and answers the value for
// QT_QPA_PLATFORM.
inline std::string offscreenPlatform(const std::filesystem::path& dir) {
  const std::filesystem::path screen = dir / "SCREEN.JSON";
  std::ofstream f(screen);
  f << R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
    << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  return "offscreen:configfile=" + screen.string();
}

}  // namespace qx::gui::test
