// The fixture of the socket tests: an installation with a server object, a
// listening socket on loopback with a free port, and a Python peer script
// run against it.  Every wait is bounded (the peer by `timeout` and its
// socket time-outs, an accept by a poll).
#pragma once

#include <future>
#include <string>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"

namespace qx::socket::sockettest {

class Loopback : public qx::test::Installation {
 protected:
  // `script` is written as peer.py; it gets the port and the arguments.
  void start(const std::string& script) {
    write("peer.py", script);
    lang::declarePublic("XP_SocketServer", newQxSocket());
    int error = 0;
    listen_ = net::listenTcp("", 0, error);
    ASSERT_GT(listen_, 0);
  }
  void TearDown() override {
    net::closeSocket(listen_);
    lang::declarePublic("XP_SocketServer", lang::Value());
    Installation::TearDown();
  }
  // Starts the peer; its output comes with the future.
  std::future<std::string> peer(const std::string& args) {
    const std::string cmd = "timeout 30 /usr/bin/python3 '" + native("peer.py") + "' " +
                            std::to_string(net::localPort(listen_)) + " " + args + " 2>&1";
    return std::async(std::launch::async, [cmd] { return os::test::shellOutput(cmd); });
  }
  // The next connection (at most 10 s of waiting), -1 when none came.
  int accept() {
    if (!net::waitReadable(listen_, 10000)) return -1;
    int error = 0;
    return net::acceptTcp(listen_, error);
  }

  int listen_ = -1;
};

}  // namespace qx::socket::sockettest
