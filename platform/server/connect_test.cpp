// Connecting to a server that is not there: a port of this machine on which
// nothing listens.  The connect is refused with its message (naming the
// server and port), never a crash and never a session that half exists.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/server/pg.h"
#include "platform/server/session.h"
#include "platform/table/error.h"

namespace qx::server {
namespace {

// A free port of 127.0.0.1: bound once to find one, then closed again.
std::string deadPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return {};
  }
  const int port = ntohs(a.sin_port);
  ::close(fd);
  return std::to_string(port);
}

ConnectSettings nobodyThere() {
  ConnectSettings s;
  s.host = "127.0.0.1";
  s.port = deadPort();
  s.database = "postgres";
  s.user = "qxtest";
  s.timeoutSeconds = 5;
  return s;
}

// The error a call gave (kind and message), or none.
struct Refusal {
  bool thrown = false;
  table::ErrorKind kind = table::ErrorKind::Argument;
  std::string message;
};
template <class F>
Refusal refusalOf(F f) {
  Refusal r;
  try {
    f();
  } catch (const table::TableError& e) {
    r.thrown = true;
    r.kind = e.kind();
    r.message = e.what();
  }
  return r;
}

TEST(ServerConnect, ASessionAgainstAPortWhereNothingListensIsRefusedWithTheConnectMessage) {
  const ConnectSettings s = nobodyThere();
  ASSERT_FALSE(s.port.empty());
  const std::string expected = "Connection to the database server 127.0.0.1:" + s.port + " refused: ";
  for (int attempt = 0; attempt < 2; ++attempt) {  // a second try fails alike
    Refusal r = refusalOf([&] { ServerSession session(s); });
    ASSERT_TRUE(r.thrown);
    EXPECT_EQ(r.kind, table::ErrorKind::Open);
    EXPECT_EQ(r.message.rfind(expected, 0), 0u) << r.message;
    EXPECT_GT(r.message.size(), expected.size()) << "the server's reason is missing";
  }
  Refusal direct = refusalOf([&] { PgConnection c(s); });
  ASSERT_TRUE(direct.thrown);
  EXPECT_EQ(direct.kind, table::ErrorKind::Open);
  EXPECT_EQ(direct.message.rfind(expected, 0), 0u) << direct.message;
}

}  // namespace
}  // namespace qx::server
