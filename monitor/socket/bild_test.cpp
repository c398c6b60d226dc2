// The monitor's socket server window on the screen: qxfwin as the server
// process of the demo's section DEMO (moved to a free port on loopback),
// a clerk's qxeval as the monitor's client reporting the demo's supervised
// host over a real connection, and the window's list showing the client's
// row; its log window opened from the window.  Headless and under Qt
// (offscreen, or on the X server where the ctest entry
// qxvykmonitor_bild_xvfb starts it); the pictures are kept in
// <screenshots>/socketserver.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "monitor/kern/programm_testutil.h"
#include "monitor/socket/server_testutil.h"

namespace {

class SocketServerBild : public qx::monitor::test::DemoProgramm {};

using qx::monitor::test::bildSchritt;

TEST_F(SocketServerBild, TheServerWindowListsTheClientsLiveConnection) {
  const std::filesystem::path r = this->r();
  std::filesystem::create_directories(r / "QX5/CARGO");
  bibliothek_ = std::string(QX_BINARY_DIR) + "/demo/QX5/libqxvykmonitor.so";
  for (const std::string& gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    std::filesystem::remove(r / "FERTIG.TXT");
    std::filesystem::remove(r / "DUMP.TXT");
    std::filesystem::remove(r / "QX5/TEMP/TEMPZWIPOS.DBF");
    // The demo's section and the client's list on a free port.
    const std::string p = std::to_string(qx::monitor::test::freierLoopbackPort());
    env_.set("QX_GUI", "headless");
    eval({qx::monitor::test::demoSocketAufPort(p)});
    // The server's script: the login, then in the window a wait (a minute
    // at most) until the client is done, the list read afresh, looked at,
    // the log window opened and looked at, both closed with Esc.
    qx::os::test::writeFile(
        r / "SERVER.TXT",
        "GuiTestScript({'demo', 13, {'EVAL', \"AEVAL(ARRAY(1200), {|| IIF(FILE('R:\\FERTIG.TXT'), NIL, "
        "SLEEP(5))})\"}, {'EVAL', 'oProjekt:aBrowser[1]:Datenladen()'}, " +
            bildSchritt("SERVER") + ", {'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\DUMP.TXT', .F.)\"}, " +
            "{'CLICK', 'Serverlog'}, " + bildSchritt("SERVERLOG") +
            ", {'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\DUMPLOG.TXT', .F.)\"}, 27, 27})\n");
    env_.set("QX_GUI", gui);
    // The server ends its wait however the client fares.
    qx::monitor::test::ServerProzess server(
        [&](std::string& out) {
          return qxfwin(r / "SERVER.TXT", out, " /X=QxMoSocket_ServerStart('DEMO','R:\\QX5\\TEMP\\')");
        },
        [&] { qx::os::test::writeFile(r / "FERTIG.TXT", ""); });
    // Under the checkers the program's start takes several times as long.
    ASSERT_TRUE(server.hoert(std::stoi(p), 100));
    env_.set("QX_GUI", "headless");
    const auto lines = eval({"cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter'",
                             "oClientSocket := QxClientSocket():New(1, 1), oClientSocket:nPort",
                             "aR := {}, QxMoSocket_Befehl({{'FUNCT', 'QxMoSocket_ControlMeldung(\"DEMOHOST\")'}}, 0, @aR)"});
    const int code = server.beenden();
    const std::string& serverAusgabe = server.ausgabe();
    ASSERT_EQ(lines.size(), 3u) << output_;
    EXPECT_EQ(lines[1], p);
    EXPECT_EQ(lines[2], ".t.") << output_;
    EXPECT_EQ(code, 0) << serverAusgabe;
    EXPECT_EQ(serverAusgabe.find("GUI waits for input"), std::string::npos) << serverAusgabe;
    const std::string dump = lies("DUMP.TXT");
    EXPECT_NE(dump.find("caption=\"Monitor-Socketserver DEMO 2014.02 /"), std::string::npos) << dump;
    EXPECT_NE(dump.find("caption=\"Server "), std::string::npos) << dump;
    EXPECT_NE(dump.find(":" + p + "   Transfer "), std::string::npos) << dump;
    // The first row slot: clerk, clerk and computer, logon, the action, no
    // error; the second slot empty.
    EXPECT_TRUE(std::regex_search(dump, std::regex("#BROWSER-DISPLAY-DATEN-POS-\\d+ [^\\n]*caption=\"001  "
                                                   "Demo-Buchhalter/[^ ]+ +\\d\\d\\.\\d\\d \\d\\d:\\d\\d [^\\n]*0\"")))
        << dump;
    EXPECT_EQ(std::regex_search(dump, std::regex("caption=\"[^\"\\n]*Demo-Buchhalter[^\\n]*\\n[^\\n]*#BROWSER-DISPLAY-"
                                                 "DATEN-POS-\\d+ [^\\n]*caption=\"[^ \"]")),
              false)
        << dump;
    // The log lines of the start, newest first, and the log window.
    EXPECT_TRUE(std::regex_search(dump, std::regex("#LOG1 [^\\n]*caption=\"[A-Z][a-z] \\d\\d\\.\\d\\d\\.\\d{4}  "
                                                   "\\d\\d:\\d\\d:\\d\\d  [^\\n]*: " + p +
                                                   " Socketserver DEMO gestartet\"")))
        << dump;
    EXPECT_NE(lies("DUMPLOG.TXT").find("caption=\"Serverlog "), std::string::npos) << lies("DUMPLOG.TXT");
    EXPECT_NE(lies("DUMPLOG.TXT").find(p + " Socketserver DEMO gestartet"), std::string::npos) << lies("DUMPLOG.TXT");
    for (const char* b : {"SHOT/SERVER.TXT", "SHOT/SERVERLOG.TXT"}) {
      const std::string pruefung = lies(b);
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << b << ": " << pruefung;
    }
    if (gui == "qt") {
      EXPECT_TRUE(std::filesystem::exists(r / "SHOT/SERVER.PNG"));
      bildBehalten("socketserver", "SERVER");
      bildBehalten("socketserver", "SERVERLOG");
    }
  }
}

}  // namespace
