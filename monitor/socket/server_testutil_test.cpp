// The server processes of the socket tests: a server that does not listen
// fails the wait with its own output (a checker's report, a run-time error
// lie there), at once when it has ended; a server that listens is let end
// by the test, and its output and exit code are read after its end.
#include "monitor/socket/server_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "monitor/kern/programm_testutil.h"
#include "platform/net/tcp.h"
#include "platform/os/os_testutil.h"

namespace {

using qx::monitor::test::ServerProzess;

TEST(ServerProzessTest, AServerThatEndsWithoutListeningFailsTheWaitWithItsOutput) {
  const int port = qx::monitor::test::freierLoopbackPort();
  ServerProzess server([](std::string& out) {
    return qx::os::test::runProgram({"sh", "-c", "echo 'ThreadSanitizer: data race'; exit 66"}, out, true);
  });
  const auto start = std::chrono::steady_clock::now();
  const ::testing::AssertionResult hoert = server.hoert(port, 60);
  // It ended: no waiting for the whole bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  ASSERT_FALSE(hoert);
  const std::string message = hoert.message();
  EXPECT_NE(message.find("does not listen on port " + std::to_string(port)), std::string::npos) << message;
  EXPECT_NE(message.find("ThreadSanitizer: data race"), std::string::npos) << message;
  EXPECT_NE(message.find("code 66"), std::string::npos) << message;
  EXPECT_EQ(server.beenden(), 66);
}

TEST(ServerProzessTest, AServerStillRunningWhenTheWaitEndsIsEndedAndItsOutputShown) {
  const int port = qx::monitor::test::freierLoopbackPort();
  std::atomic<bool> ende{false};
  ServerProzess server(
      [&](std::string& out) {
        out = "startet noch";
        while (!ende) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        out += ", beendet";
        return 3;
      },
      [&] { ende = true; });
  const ::testing::AssertionResult hoert = server.hoert(port, 1);
  ASSERT_FALSE(hoert);
  EXPECT_TRUE(ende);
  const std::string message = hoert.message();
  EXPECT_NE(message.find("after 1 s"), std::string::npos) << message;
  EXPECT_NE(message.find("startet noch, beendet"), std::string::npos) << message;
}

TEST(ServerProzessTest, AListeningServerRunsUntilTheTestLetsItEnd) {
  std::atomic<bool> ende{false}, nachEnde{false};
  int port = 0;
  std::atomic<bool> bereit{false};
  ServerProzess server(
      [&](std::string& out) {
        int e = 0;
        const int l = qx::net::listenTcp("127.0.0.1", 0, e);
        port = qx::net::localPort(l);
        bereit = true;
        while (!ende) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        qx::net::closeSocket(l);
        out = "ende";
        nachEnde = true;
        return 0;
      },
      [&] { ende = true; });
  for (int i = 0; i < 1000 && !bereit; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(bereit);
  EXPECT_TRUE(server.hoert(port, 30));
  EXPECT_FALSE(nachEnde);
  EXPECT_EQ(server.beenden(), 0);
  EXPECT_TRUE(nachEnde);
  EXPECT_EQ(server.ausgabe(), "ende");
  EXPECT_EQ(server.beenden(), 0);
}

}  // namespace
