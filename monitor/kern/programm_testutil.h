// The program itself, qxfwin, in the monitor's tests: program instances on
// a copy of the demo (DemoQxeval's drive R:), started with a script file of
// their own, headless and, where the Qt backend is built, under Qt: on the
// X server when a ctest entry starts the test there (QT_QPA_PLATFORM=xcb),
// else offscreen on a clerk's screen of 1280 x 1024.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "monitor/kern/qxeval_testutil.h"
#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "platform/net/tcp.h"

namespace qx::monitor::test {

class DemoProgramm : public DemoQxeval {
 protected:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool xcb = platform && std::string(platform) == "xcb";
    DemoQxeval::SetUp();
    std::filesystem::create_directories(r() / "SHOT");
    env_.set("QT_QPA_PLATFORM", xcb ? std::string("xcb") : gui::test::offscreenPlatform(dir_.path()));
  }
  std::filesystem::path r() const { return std::filesystem::path(dir_.path()); }
  // The values of QX_GUI a test runs under.
  static std::vector<std::string> oberflaechen() {
    std::vector<std::string> o = {"headless"};
    if (std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) o.push_back("qt");
    return o;
  }
  // qxfwin on drive R: with the script file as its start-up script and the
  // switches after "/D=R:/TEMP=R:\QX5\TEMP\"; its exit code (124 when the
  // time limit ends it).  Several may run at once.
  static int qxfwin(const std::filesystem::path& skript, std::string& out, const std::string& schalter = {}) {
    return os::test::runProgram({"timeout", "120", "env", "QX_GUI_SCRIPT=" + skript.string(),
                                 std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin", "/D=R:/TEMP=R:\\QX5\\TEMP\\" + schalter},
                                out);
  }
  // A file below R:, "" when it is not there.
  std::string lies(const std::string& rel) const {
    return std::filesystem::exists(r() / rel) ? os::test::readFile(r() / rel) : std::string();
  }
  // Keeps R:\SHOT\<name>.PNG under the screenshots (QX_GUI_PNG_DIR, else
  // the build's screenshots/) in `ordner`.
  void bildBehalten(const std::string& ordner, const std::string& name) const {
    const char* png = std::getenv("QX_GUI_PNG_DIR");
    const std::filesystem::path keep =
        std::filesystem::path(png && *png ? png : std::string(QX_BINARY_DIR) + "/screenshots") / ordner;
    std::filesystem::create_directories(keep);
    if (std::filesystem::exists(r() / "SHOT" / (name + ".PNG")))
      std::filesystem::copy_file(r() / "SHOT" / (name + ".PNG"), keep / (name + ".PNG"),
                                 std::filesystem::copy_options::overwrite_existing);
  }
};

// A port nobody listens on now on loopback.
inline int freierLoopbackPort() {
  int e = 0;
  const int l = net::listenTcp("127.0.0.1", 0, e);
  const int p = net::localPort(l);
  net::closeSocket(l);
  return p;
}

// A script step: under Qt the screen check of the window in front, its
// faults into R:\SHOT\<name>.TXT and its picture beside them.
// The command text that moves the demo's socket server DEMO, and the
// client list to match, to the port on loopback.
inline std::string demoSocketAufPort(const std::string& port) {
  return "opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), a := INIReadDBF('QxSocket.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
         "INISetOhne(a, 'DEMO', 'PORT', '127.0.0.1:" + port + "'), "
         "INISetOhne(a, 'PARAMETER', 'CLIENT-PORTS', '{\"127.0.0.1:" + port + "\"}'), "
         "INIWriteDBF(a, 'QxSocket.DBI', , 'MO_DBI', 'DBTMO_DBI'), closedbf('MO_DBI'), closedbf('DBTMO_DBI')";
}

inline std::string bildSchritt(const std::string& name) {
  return "{'EVAL', \"aF := GuiTestScreen(NIL, 'R:\\SHOT\\" + name +
         ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}";
}

}  // namespace qx::monitor::test
