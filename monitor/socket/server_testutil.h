// A server process a test starts (qxfwin or qxeval as the monitor's socket
// server): it runs on a thread of its own until the test lets it end, and
// what it wrote is the test's to read once it has ended.  A test that fails
// while the server runs or after it (the server does not listen, a client's
// answer is wrong) shows the server's output with the failure: the server's
// own report (a checker's, a run-time error) is where the reason lies.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/net/tcp.h"

namespace qx::monitor::test {

class ServerProzess {
 public:
  // `programm` runs the server to its end: its exit code, its output into
  // the text.  `ende` lets a running server end (for example the file its
  // script waits for); it is called once, when the test ends the server or
  // leaves.
  ServerProzess(std::function<int(std::string&)> programm, std::function<void()> ende = {})
      : ende_(std::move(ende)) {
    thread_ = std::thread([this, programm = std::move(programm)] {
      code_ = programm(ausgabe_);
      fertig_ = true;
    });
  }
  ServerProzess(const ServerProzess&) = delete;
  ServerProzess& operator=(const ServerProzess&) = delete;
  ~ServerProzess() {
    beenden();
    if (::testing::Test::HasFailure() && !gezeigt_)
      std::fprintf(stderr, "The server's output (the test failed):\n%s\n", ausgabe_.c_str());
  }

  // Waits until the server takes a connection on the port of loopback,
  // `sekunden` at most, or until it has ended.  A server that does not
  // listen is ended, and the failure holds its exit code and its output.
  ::testing::AssertionResult hoert(int port, int sekunden) {
    const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(sekunden);
    while (!fertig_ && std::chrono::steady_clock::now() < bis) {
      int e = 0;
      const int s = net::connectTcp("127.0.0.1", port, e, 500);
      if (s > 0) {
        net::closeSocket(s);
        return ::testing::AssertionSuccess();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool vorher = fertig_;
    const int code = beenden();
    gezeigt_ = true;
    return ::testing::AssertionFailure()
           << "the server process does not listen on port " << port << " ("
           << (vorher ? "it ended" : "after " + std::to_string(sekunden) + " s; ended by the test") << " with code "
           << code << "); its output:\n"
           << ausgabe_;
  }

  // Lets the server end and waits for it: its exit code; ausgabe() holds
  // its output from then on.
  int beenden() {
    if (thread_.joinable()) {
      if (ende_) std::exchange(ende_, {})();
      thread_.join();
    }
    return code_;
  }
  // The server's output, once it has ended (beenden).
  const std::string& ausgabe() const { return ausgabe_; }

 private:
  std::function<void()> ende_;
  std::string ausgabe_;
  int code_ = -1;
  std::atomic<bool> fertig_{false};
  bool gezeigt_ = false;
  std::thread thread_;
};

}  // namespace qx::monitor::test
