// The POP3 client against a POP3 server on loopback (Python's standard
// library, started by the test), which serves fixture mail with UIDL and
// deletes only at QUIT.
#include "monitor/email/client/pop3.h"
#include "monitor/email/testserver/mail_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qx::monitor::email::pop3 {
namespace {

// Runs the server script on the mail folder with the one login the tests count as right,
// anna/geheim.
class Pop3Server : public email::test::LoopbackServer {
 public:
  explicit Pop3Server(const std::string& folder)
      : LoopbackServer("pop3_server.py", {folder, "anna", "geheim"}) {}
};

class Pop3 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("qx_pop3_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // 15 + 2 + 7 + 18 = 42 bytes. The line that begins with a dot is sent with a second dot in
    // POP3, so it shows whether the client takes that one off again.
    schreibe("uid-a.eml", "Subject: eins\r\n\r\nerste\r\n.punkt am Anfang\r\n");
    schreibe("uid-b.eml", "Subject: zwei\r\n\r\nzweite\r\n");
    server_ = std::make_unique<Pop3Server>(dir_.string());
    // A fatal failure here keeps the test body from running; TearDown still does.
    ASSERT_GT(server_->port(), 0);
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  void schreibe(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  std::filesystem::path dir_;
  std::unique_ptr<Pop3Server> server_;
  std::vector<std::string> log_;
};

TEST_F(Pop3, ListsFetchesAndDeletesAtQuit) {
  Client c("127.0.0.1", server_->port(), "anna", "geheim", [&](const std::string& l) { log_.push_back(l); });
  // Without a kind set, the client would require STLS on this port.
  c.setTls({net::TlsArt::Keine, ""});  // the test server speaks plain POP3
  c.setTimeOut(5000);
  ASSERT_TRUE(c.connect());
  const auto ids = c.getMessageIdentifier();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], std::make_pair(1, std::string("uid-a")));
  EXPECT_EQ(ids[1], std::make_pair(2, std::string("uid-b")));
  const auto sizes = c.getMessageSize();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].second, 42);
  EXPECT_EQ(sizes[1].second, 25);
  EXPECT_EQ(c.getTotalMessageSize(), 42 + 25);
  std::string raw;
  ASSERT_TRUE(c.getMessage(1, raw));
  EXPECT_EQ(raw, "Subject: eins\r\n\r\nerste\r\n.punkt am Anfang\r\n");
  EXPECT_EQ(c.GetLastError(), 0);
  // No message 7 exists. The refusal must leave the session usable, as the deletion below runs on
  // it.
  EXPECT_FALSE(c.getMessage(7, raw));
  EXPECT_TRUE(c.deleteMessage(2));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "uid-b.eml")) << "deleted only at QUIT";
  EXPECT_TRUE(c.disconnect()) << "QUIT confirmed";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "uid-b.eml"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "uid-a.eml"));
  // The password may not stand in any logged line.
  for (const std::string& l : log_) EXPECT_EQ(l.find("geheim"), std::string::npos) << l;
  bool uidl = false;
  // A prefix match on the client's own lines. It also proves that the log was filled, since the
  // password check above passes on an empty one.
  for (const std::string& l : log_) uidl = uidl || l.rfind("C: UIDL", 0) == 0;
  EXPECT_TRUE(uidl);
}

TEST_F(Pop3, AWrongLoginOrNoServerFailsToConnect) {
  Client falsch("127.0.0.1", server_->port(), "anna", "falsch", {});
  falsch.setTimeOut(5000);
  EXPECT_FALSE(falsch.connect());
  // Read before the reset, after which server_ is null; the port then has no server behind it.
  const int port = server_->port();
  server_.reset();
  Client weg("127.0.0.1", port, "anna", "geheim", {});
  weg.setTimeOut(2000);
  EXPECT_FALSE(weg.connect());
  // A client that never got a connection has no QUIT to be confirmed, so this must not report
  // success.
  EXPECT_FALSE(weg.disconnect());
}

}  // namespace
}  // namespace qx::monitor::email::pop3
