// The program as the company's socket server: qxfwin /X=QxSocketServer()
// on the demo company shows the access list; a clerk's client copies a
// file to it and the list shows the clerk's row.  Headless and under Qt
// (offscreen, or on the X server where a ctest entry starts it).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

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

}  // namespace
}  // namespace qx::fibu::test
