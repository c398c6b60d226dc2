// The socket server started as the monitor starts it: the clerk's program
// copies itself into the demo's server folder (QX5__SOCKETDEMO beside the
// program folder, with its UserUPD.DBI) and starts the copy there, where
// none of the program's libraries lie.  The copy listens on the section's
// port, answers a client and ends with its window.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "monitor/kern/programm_testutil.h"
#include "monitor/socket/server_testutil.h"

namespace {

class SocketServerStart : public qx::monitor::test::DemoProgramm {
 protected:
  // The monitor's logs of the demo's clerk, for a failure's message.
  std::string protokolle() const {
    std::string t;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(r() / "QX5/EMAIL/LOG", ec))
      if (e.is_regular_file()) t += e.path().filename().string() + ":\n" + qx::os::test::readFile(e.path()) + "\n";
    return t;
  }
  // The process running the copy, found by its program file; 0 when none.
  static pid_t kopieProzess(const std::filesystem::path& kopie) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const auto exe = std::filesystem::read_symlink(e.path() / "exe", ec);
      if (!ec && exe == kopie) return static_cast<pid_t>(std::stol(name));
    }
    return 0;
  }
};

TEST_F(SocketServerStart, TheProgramCopyInTheServerFolderRunsTheServer) {
  const std::filesystem::path ordner = std::string(QX_BINARY_DIR) + "/demo/QX5__SOCKETDEMO";
  ASSERT_TRUE(std::filesystem::exists(ordner / "USERUPD.DBI"));
  const std::filesystem::path kopie = ordner / "QXSOCKET_DEMO.EXE";
  std::filesystem::remove(kopie);
  const int port = qx::monitor::test::freierLoopbackPort();
  const std::string p = std::to_string(port);
  eval({qx::monitor::test::demoSocketAufPort(p)});
  // One script for both instances (the copy inherits the environment):
  // the clerk's instance, first, notes itself, logs in, starts the server
  // and ends once the test leaves R:\FERTIG.TXT; the copy logs in and its
  // server window waits for the same file.
  const std::string warten = "{'EVAL', \"AEVAL(ARRAY(1800), {|| IIF(FILE('R:\\FERTIG.TXT'), NIL, SLEEP(5))})\"}";
  qx::os::test::writeFile(
      r() / "SKRIPT.TXT",
      "IF(FILE('R:\\ERSTER.TXT'), GuiTestScript({'demo', 13, " + warten + ", 27}), "
      "(QxStrfile('1', 'R:\\ERSTER.TXT', .F.), GuiTestScript({'demo', 13, {'EVAL', \"IIF(TYPE('oQxMonitor') == 'O', "
      "NIL, QxMonitorStart(0)), QxMo_SocketStart('DEMO')\"}, " + warten + ", {'MENUBAR', 'System', 'Ende'}})))\n");
  // The copy ends with its window once the clerk's instance has ended; one
  // that did not is ended.
  struct Kopie {
    std::filesystem::path datei, kopie;
    ~Kopie() {
      qx::os::test::writeFile(datei, "");
      for (int i = 0; i < 300 && kopieProzess(kopie) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (const pid_t pid = kopieProzess(kopie)) {
        ::kill(pid, SIGKILL);
        ADD_FAILURE() << "the server's copy did not end with its window";
      }
      std::error_code ec;
      std::filesystem::remove(kopie, ec);
    }
  } kopieEnde{r() / "FERTIG.TXT", kopie};
  qx::monitor::test::ServerProzess starter([&](std::string& out) { return qxfwin(r() / "SKRIPT.TXT", out); },
                                           [&] { qx::os::test::writeFile(r() / "FERTIG.TXT", ""); });
  ASSERT_TRUE(starter.hoert(port, 60)) << protokolle();
  // The server that listens is the copy in the server folder.
  EXPECT_NE(kopieProzess(kopie), 0);
  // A client of the demo's clerk reaches the copy's server.
  const auto lines = eval({"cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter'",
                           "oClientSocket := QxClientSocket():New(1, 1), oClientSocket:nPort",
                           "aR := {}, QxMoSocket_Befehl({{'FUNCT', 'QxMoSocket_ControlMeldung(\"DEMOHOST\")'}}, 0, @aR)",
                           "aR"});
  ASSERT_EQ(lines.size(), 4u) << output_;
  EXPECT_EQ(lines[1], p);
  EXPECT_EQ(lines[2], ".t.") << output_;
  EXPECT_EQ(lines[3], "{.t.,.t.}") << output_;
}

}  // namespace
