#include "platform/net/tcp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace qx::net {
namespace {

// A listening socket on loopback with a free port, closed at the end.
struct Listener {
  int socket = -1;
  int port = 0;
  Listener() {
    int error = 0;
    socket = listenTcp("", 0, error);
    port = socket > 0 ? localPort(socket) : 0;
  }
  ~Listener() { closeSocket(socket); }
};

TEST(Tcp, ConnectSendReceiveAndClose) {
  Listener l;
  ASSERT_GT(l.socket, 0);
  ASSERT_GT(l.port, 0);
  int error = 0;
  const int c = connectTcp("127.0.0.1", l.port, error, 5000);
  ASSERT_GT(c, 0) << error;
  const int s = acceptTcp(l.socket, error);
  ASSERT_GT(s, 0);
  EXPECT_EQ(peerAddress(s), "127.0.0.1");

  // Non-blocking receive with nothing there: 0, no error, not closed.
  ASSERT_TRUE(setBlocking(s, false));
  char buf[16];
  bool closed = true;
  EXPECT_EQ(recvSome(s, buf, sizeof buf, error, &closed), 0);
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(closed);

  EXPECT_EQ(sendSome(c, "hello", 5, error), 5);
  ASSERT_TRUE(waitReadable(s, 5000));
  EXPECT_EQ(recvSome(s, buf, sizeof buf, error, &closed), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");

  closeSocket(c);
  ASSERT_TRUE(waitReadable(s, 5000));
  EXPECT_EQ(recvSome(s, buf, sizeof buf, error, &closed), 0);
  EXPECT_TRUE(closed);
  // Sending to a closed peer fails without a signal.
  long long r = 0;
  for (int i = 0; i < 50 && r >= 0; ++i) r = sendSome(s, "x", 1, error);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(error, kErrReset);
  closeSocket(s);
}

TEST(Tcp, RefusedIs10061AndUnknownHostIs11001) {
  int port = 0;
  {
    Listener l;  // a port that was free a moment ago and is closed now
    port = l.port;
  }
  int error = 0;
  EXPECT_EQ(connectTcp("127.0.0.1", port, error, 5000), -1);
  EXPECT_EQ(error, kErrRefused);
  EXPECT_EQ(connectTcp("no-such-host.invalid", port, error, 5000), -1);
  EXPECT_EQ(error, kErrHostNotFound);
}

TEST(Tcp, ListensOnLoopbackUnlessAnAddressIsGiven) {
  Listener l;
  ASSERT_GT(l.socket, 0);
  // Bound to 127.0.0.1: another local address of the host does not reach it.
  int error = 0;
  int c = connectTcp("127.0.0.2", l.port, error, 2000);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(error, kErrRefused);
  int any = listenTcp("0.0.0.0", 0, error);
  ASSERT_GT(any, 0);
  c = connectTcp("127.0.0.2", localPort(any), error, 2000);
  EXPECT_GT(c, 0);
  closeSocket(c);
  closeSocket(any);
  EXPECT_EQ(listenTcp("999.1.1.1", 0, error), -1);
  EXPECT_EQ(error, kErrHostNotFound);
}

TEST(Tcp, ShutdownEndsABlockedAcceptAndReceive) {
  Listener l;
  int acceptResult = 0;
  std::thread t([&] {
    int error = 0;
    acceptResult = acceptTcp(l.socket, error);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  shutdownBoth(l.socket);
  t.join();
  EXPECT_EQ(acceptResult, -1);

  Listener l2;
  int error = 0;
  const int c = connectTcp("127.0.0.1", l2.port, error);
  const int s = acceptTcp(l2.socket, error);
  ASSERT_GT(s, 0);
  long long got = 1;
  std::thread r([&] {
    char b[4];
    int e = 0;
    got = recvSome(s, b, sizeof b, e);  // blocking
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  shutdownBoth(s);  // another thread only shuts it down ...
  r.join();
  EXPECT_EQ(got, 0);
  closeSocket(s);  // ... and its owner closes it once
  closeSocket(c);
}

TEST(Tcp, LittleEndianLengthAndHostLookup) {
  EXPECT_EQ(le32(35), std::string("\x23\x00\x00\x00", 4));
  EXPECT_EQ(fromLe32(std::string("\x01\x02\x00\x80", 4)), 0x80000201u);
  EXPECT_EQ(fromLe32(le32(0xFFFFFFFFu)), 0xFFFFFFFFu);
  EXPECT_FALSE(hostName().empty());
  EXPECT_EQ(lookupIPv4("127.0.0.1"), std::vector<std::string>{"127.0.0.1"});
  EXPECT_TRUE(lookupIPv4("no-such-host.invalid").empty());
}

}  // namespace
}  // namespace qx::net
