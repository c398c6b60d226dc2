// The program as the company's socket server: qxfwin /X=QxSocketServer()
// on the demo company shows the access list; a clerk's client copies a
// file to it and the list shows the clerk's row.  Headless and under Qt
// (offscreen, or on the X server where a ctest entry starts it).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "platform/net/tcp.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using SocketServerProgramm = MenueProgramm<>;

// A port nobody listens on now.
int freierPort() {
  int e = 0;
  const int l = net::listenTcp("", 0, e);
  const int port = net::localPort(l);
  net::closeSocket(l);
  return port;
}

TEST_F(SocketServerProgramm, TheAccessListShowsTheClerkWhoJustCopiedAFile) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    std::filesystem::remove_all(dir_ / "QX5/CARGO");
    std::filesystem::create_directories(dir_ / "QX5/CARGO");
    // The demo's port, moved to a free one for the test.
    const std::string ini = read("QX5/FIRMA1/QXFIRMA.INI");
    ASSERT_NE(ini.find("PORT=47011"), std::string::npos);
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXFIRMA.INI",
                        std::regex_replace(ini, std::regex("PORT=47011"), "PORT=" + std::to_string(freierPort())));
    os::test::writeFile(dir_ / "QX5/FIRMA1/BRIEF.TXT", std::string(7000, 'b') + "Ende");
    const std::string kopie =
        "aR := {}, lOk := QxSocketBefehl({{'COPY', 'R:\\QX5\\FIRMA1\\BRIEF.TXT', 'R:\\QX5\\CARGO\\BRIEF.TXT'}}, @aR, "
        ".F.), QxStrfile(Variable2Text({lOk, aR}), 'R:\\ERGEBNIS.TXT', .F.)";
    const int code = qxfwin("GuiTestScript({\"demo\", 13, {\"CLICK\", \"Server starten\"}, {\"EVAL\", \"" + kopie +
                                "\"}, {\"EVAL\", \"oProjekt:aBrowser[1]:Datenladen()\"}, " + bildSchritt("SOCKET") +
                                ", {\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\DUMP.TXT', .F.)\"}, 27})\n",
                            " /X=QxSocketServer()");
    EXPECT_EQ(code, 0) << output_;
    EXPECT_EQ(read("ERGEBNIS.TXT"), "{.t.,{\"ok\"}}") << output_;
    EXPECT_EQ(read("QX5/CARGO/BRIEF.TXT"), read("QX5/FIRMA1/BRIEF.TXT"));
    // The first row of the list: the clerk, his computer, one command, no
    // error; its message is the copy's or, once the server has taken the
    // client's ENDE, "Befehle ausgeführt" (the client does not wait for it).
    const std::string dump = read("DUMP.TXT");
    EXPECT_TRUE(std::regex_search(dump, std::regex("caption=\"001  Demo-Buchhalter/[^ ]+ +\\d\\d\\.\\d\\d \\d\\d:\\d\\d "
                                                   "[0-9.]+ sec +(Befehle ausgef.hrt|Copy: R:.QX5.CARGO.BRIEF\\.T) *1 +0")))
        << dump;
    EXPECT_NE(dump.find("caption=\"Server starten\""), std::string::npos);
    const std::string pruefung = read("SHOT/SOCKET.TXT");
    EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << pruefung;
  }
  bilderBehalten("socket", {"SOCKET"});
}

// Two instances: the program as the server (headless, scripted) and a
// clerk's qxeval as the client, each a process of its own on the demo
// company.  The client logs on with a one-time proof, copies a file and
// reads it back; the server's list shows the clerk.  The server's script
// holds it until the test leaves R:\ENDE.TXT.
TEST_F(SocketServerProgramm, AClientInstanceCopiesThroughAServerInstance) {
  env_.set("QX_GUI", "headless");
  demoFirma();
  std::filesystem::create_directories(dir_ / "QX5/CARGO");
  const int port = freierPort();
  const std::string ini = read("QX5/FIRMA1/QXFIRMA.INI");
  os::test::writeFile(dir_ / "QX5/FIRMA1/QXFIRMA.INI",
                      std::regex_replace(ini, std::regex("PORT=47011"), "PORT=" + std::to_string(port)));
  os::test::writeFile(dir_ / "QX5/FIRMA1/BRIEF.TXT", std::string(5000, 'x') + "Ende");
  os::test::writeFile(dir_ / "SKRIPT.TXT",
                      "GuiTestScript({\"demo\", 13, {\"CLICK\", \"Server starten\"}, "
                      "{\"EVAL\", \"AEVAL(ARRAY(1200), {|| IIF(FILE('R:\\ENDE.TXT'), NIL, SLEEP(5))})\"}, "
                      "{\"EVAL\", \"oProjekt:aBrowser[1]:Datenladen()\"}, "
                      "{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\DUMP.TXT', .F.)\"}, 27})\n");
  env_.set("QX_GUI_SCRIPT", dir_ / "SKRIPT.TXT");
  int code = -1;
  std::string serverAusgabe;
  std::thread server([&] {
    code = os::test::runProgram({"timeout", zeitLimit(120), std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin",
                                 "/D=R:/TEMP=R:\\TEMP\\ /X=QxSocketServer()"},
                                serverAusgabe);
  });
  struct Ende {
    std::thread& t;
    std::filesystem::path datei;
    ~Ende() {
      if (!t.joinable()) return;
      os::test::writeFile(datei, "");
      t.join();
    }
  } ende{server, dir_ / "ENDE.TXT"};
  bool hoert = false;
  for (int i = 0; i < 600 && !hoert; ++i) {
    int e = 0;
    const int s = net::connectTcp("127.0.0.1", port, e, 1000);
    if (s > 0) {
      net::closeSocket(s);
      hoert = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ASSERT_TRUE(hoert) << "the server instance does not listen";
  std::string aus;
  const int rc = qxeval({"cp_sbnr := '001'", "cp_sbname := 'Demo-Buchhalter'", "aR := {}",
                         "QxSocketBefehl({{'COPY', 'R:\\QX5\\FIRMA1\\BRIEF.TXT', 'R:\\QX5\\CARGO\\BRIEF.TXT'}, "
                         "{'COPYFROM', 'R:\\QX5\\CARGO\\BRIEF.TXT', 'R:\\QX5\\TEMP\\ZURUECK.TXT'}}, @aR, .F.)",
                         "aR"},
                        aus, {.umgebung = {"QX_GUI_SCRIPT="}});
  EXPECT_EQ(rc, 0) << aus;
  EXPECT_NE(aus.find(".t.\n{\"ok\",\"ok\"}"), std::string::npos) << aus;
  EXPECT_EQ(read("QX5/CARGO/BRIEF.TXT"), read("QX5/FIRMA1/BRIEF.TXT"));
  EXPECT_EQ(read("QX5/TEMP/ZURUECK.TXT"), read("QX5/FIRMA1/BRIEF.TXT"));
  // A client without a clerk has no proof: the server does not serve it.
  const int rc2 = qxeval({"aR := {}", "QxSocketBefehl('Socket_Pruef(1)', @aR, .F.)"}, aus, {.umgebung = {"QX_GUI_SCRIPT="}});
  EXPECT_EQ(rc2, 0) << aus;
  EXPECT_NE(aus.find(".f."), std::string::npos) << aus;

  os::test::writeFile(dir_ / "ENDE.TXT", "");
  server.join();
  EXPECT_EQ(code, 0) << serverAusgabe;
  EXPECT_TRUE(std::regex_search(read("DUMP.TXT"), std::regex("001  Demo-Buchhalter/[^ ]+ +\\d\\d\\.\\d\\d \\d\\d:\\d\\d")))
      << read("DUMP.TXT");
}

}  // namespace
}  // namespace qx::fibu::test
