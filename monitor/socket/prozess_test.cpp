// Two processes over loopback on a copy of the demo: qxeval with the
// monitor's library as the socket server of the demo's section DEMO (moved
// to a free port), and another one as the monitor's client reporting the
// demo's supervised host.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "monitor/kern/programm_testutil.h"
#include "platform/net/tcp.h"
#include "platform/os/os_testutil.h"

namespace {

class SocketProzesse : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path demo = std::string(QX_BINARY_DIR) + "/demo/QX5";
    const std::filesystem::path qx5 = std::filesystem::path(dir_.path()) / "QX5";
    std::filesystem::create_directories(qx5 / "TEMP");
    std::filesystem::create_directories(qx5 / "CARGO");
    std::filesystem::copy(demo / "FIRMA1", qx5 / "FIRMA1", std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::directory_iterator(demo))
      if (e.is_regular_file() && (e.path().extension() == ".DBF" || e.path().extension() == ".DBT" ||
                                  e.path().extension() == ".NTX"))
        std::filesystem::copy(e.path(), qx5 / e.path().filename());
    env_.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
    env_.set("QX_DRIVE_R", dir_.path());
    env_.set("QX_GUI", "headless");
  }
  std::vector<std::string> argv(int sekunden, const std::vector<std::string>& texts) {
    const std::string bin = std::string(QX_BINARY_DIR) + "/demo/QX5/";
    std::vector<std::string> a = {"timeout", std::to_string(sekunden), "env", "LD_PRELOAD=" + bin + "libqxvykmonitor.so",
                                  bin + "qxeval", "/D=R:", "/TEMP=R:\\QX5\\TEMP\\", "qxopen(\"QXOPEN.INI\", \"\")"};
    a.insert(a.end(), texts.begin(), texts.end());
    return a;
  }
  std::vector<std::string> eval(const std::vector<std::string>& texts) {
    std::string out;
    qx::os::test::runProgram(argv(60, texts), out, false);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (!lines.empty()) lines.erase(lines.begin());
    output_ = out;
    return lines;
  }
  qx::os::test::TempDir dir_;
  qx::os::test::EnvGuard env_;
  std::string output_;
};

TEST_F(SocketProzesse, AClientProcessReportsTheHostToTheServerProcess) {
  const int port = qx::monitor::test::freierLoopbackPort();
  const std::string p = std::to_string(port);
  // The demo's section on the free port, with the client list to match.
  eval({"opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), a := INIReadDBF('QxSocket.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
        "INISetOhne(a, 'DEMO', 'PORT', '127.0.0.1:" + p + "'), "
        "INISetOhne(a, 'PARAMETER', 'CLIENT-PORTS', '{\"127.0.0.1:" + p + "\"}'), "
        "INIWriteDBF(a, 'QxSocket.DBI', , 'MO_DBI', 'DBTMO_DBI'), closedbf('MO_DBI'), closedbf('DBTMO_DBI')"});
  // The server: its form holds it (headless) until the time limit ends it.
  std::string serverAusgabe;
  std::thread server([&] {
    qx::os::test::runProgram(argv(12, {"cp_sbnr := '001'", "QxMoSocket_ServerStart('DEMO', 'R:\\QX5\\TEMP\\')"}),
                             serverAusgabe, false);
  });
  bool hoert = false;
  for (int i = 0; i < 200 && !hoert; ++i) {
    int e = 0;
    const int s = qx::net::connectTcp("127.0.0.1", port, e, 500);
    if (s > 0) {
      qx::net::closeSocket(s);
      hoert = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  std::vector<std::string> lines;
  if (hoert)
    lines = eval({"cp_sbnr := '001', cp_sbname := 'Demo-Buchhalter'",
                  "oClientSocket := QxClientSocket():New(1, 1), oClientSocket:nPort",
                  "aR := {}, QxMoSocket_Befehl({{'FUNCT', 'QxMoSocket_ControlMeldung(\"DEMOHOST\")'}, "
                  "{'FUNCT', 'QxMoSocket_ControlMeldung(\"DEMOHOS\")'}}, 0, @aR)",
                  "aR"});
  server.join();
  ASSERT_TRUE(hoert) << serverAusgabe;
  ASSERT_EQ(lines.size(), 4u) << output_;
  EXPECT_EQ(lines[1], p);
  EXPECT_EQ(lines[2], ".t.") << output_;
  // The supervised host is known by its exact name only.
  EXPECT_EQ(lines[3], "{.t.,.t.,.f.}");
  // The server process wrote its start into its log.
  bool gestartet = false;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir_.path()) / "QX5/TEMP"))
    if (e.path().filename().string().rfind("QxMonitor_SocketServer", 0) == 0) {
      const std::string t = qx::os::test::readFile(e.path().string());
      gestartet = gestartet || t.find("Socketserver DEMO gestartet") != std::string::npos;
    }
  EXPECT_TRUE(gestartet);
}

}  // namespace
