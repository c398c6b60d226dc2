// The FTP client against a real server (pyftpdlib on a loopback port, FTPS
// with a self-signed certificate): the login over TLS only, files stored
// byte for byte under their names (over TLS data connections with FTPS), refused names and folders, an untrusted
// certificate, a server without TLS, and a server that is not there.
#include "platform/net/ftp/ftp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/net/ftp/ftp_testutil.h"
#include "platform/net/tls_testutil.h"
#include "platform/os/os_testutil.h"

namespace qx::net {
namespace {

std::string lies(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A picture's bytes: a PNG head, NUL, CR and LF (which a text transfer
// would change), then n bytes of the series i * schritt.
std::string binaerDatei(int n, int schritt) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  b += std::string("\0\xff\r\n\n", 5);
  for (int i = 0; i < n; ++i) b += static_cast<char>(i * schritt);
  return b;
}

class Ftp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "bilder");
    server_ = std::make_unique<testing::FtpTestServer>(dir_.path(), "shop", "Geheim-815");
    if (!server_->running()) FAIL() << "the FTP test server did not start (python3-pyftpdlib, scripts/setup.sh)";
  }
  // This server speaks plain FTP: the client is told so.
  static void vertrauen(FtpClient& c) { c.setTls({TlsArt::Keine, ""}); }
  os::test::TempDir dir_;
  std::unique_ptr<testing::FtpTestServer> server_;
};

// The server with FTPS (AUTH TLS required, a self-signed certificate).
class FtpTls : public ::testing::Test {
 protected:
  void SetUp() override {
    cert_ = testing::testZertifikat(zert_.path());
    ASSERT_FALSE(cert_.empty()) << "no test certificate (openssl)";
    server_ = std::make_unique<testing::FtpTestServer>(dir_.path(), "shop", "Geheim-815", cert_);
    if (!server_->running())
      FAIL() << "the FTPS test server did not start (python3-pyftpdlib, python3-openssl, scripts/setup.sh)";
  }
  os::test::TempDir dir_, zert_;
  std::string cert_;
  std::unique_ptr<testing::FtpTestServer> server_;
};

TEST_F(Ftp, FilesArriveByteForByteUnderTheirNames) {
  FtpClient c(server_->server(), "shop", "Geheim-815");
  vertrauen(c);
  ASSERT_TRUE(c.connect()) << c.lastError();
  const std::string binaer = binaerDatei(3000, 7);
  EXPECT_TRUE(c.put("bilder/a.png", binaer)) << c.lastError();
  EXPECT_TRUE(c.put("mit blank & %20.txt", "x")) << c.lastError();
  EXPECT_TRUE(c.put("/oben.txt", "oben")) << c.lastError();
  // The same name again replaces the file.
  EXPECT_TRUE(c.put("bilder/a.png", "neu")) << c.lastError();
  c.disconnect();
  EXPECT_EQ(lies(std::filesystem::path(dir_.path()) / "bilder/a.png"), "neu");
  EXPECT_EQ(lies(std::filesystem::path(dir_.path()) / "mit blank & %20.txt"), "x");
  EXPECT_EQ(lies(std::filesystem::path(dir_.path()) / "oben.txt"), "oben");
  EXPECT_FALSE(c.put("nach.txt", "x"));
  // A second session of the same client.
  ASSERT_TRUE(c.connect()) << c.lastError();
  EXPECT_TRUE(c.put("bilder/b.png", binaer)) << c.lastError();
  EXPECT_EQ(lies(std::filesystem::path(dir_.path()) / "bilder/b.png"), binaer);
}

TEST_F(Ftp, RefusedUploadsAndNamesFail) {
  FtpClient c(server_->server(), "shop", "Geheim-815");
  vertrauen(c);
  ASSERT_TRUE(c.connect()) << c.lastError();
  EXPECT_FALSE(c.put("zu/a.txt", "x"));            // the server refuses
  EXPECT_FALSE(c.put("fehlt/a.txt", "x"));         // no such folder
  for (const char* n : {"../a.txt", "bilder/../../a.txt", "./a.txt", "bilder//a.txt", "a\r\nDELE x", "", "bilder/"})
    EXPECT_FALSE(c.put(n, "x")) << n;
  EXPECT_TRUE(c.put("bilder/c.txt", "x")) << "the session survives refusals: " << c.lastError();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir_.path()).parent_path() / "a.txt"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir_.path()) / "zu/a.txt"));
}

TEST_F(Ftp, ARefusedLoginFailsWithoutThePassword) {
  FtpClient c(server_->server(), "shop", "Falsch-4711");
  vertrauen(c);
  EXPECT_FALSE(c.connect());
  EXPECT_FALSE(c.lastError().empty());
  EXPECT_EQ(c.lastError().find("Falsch-4711"), std::string::npos);
  EXPECT_FALSE(c.put("a.txt", "x"));
}

// By default the login goes over TLS (the server refuses it otherwise) to
// a server whose certificate the CA file vouches for; against the system's
// store, which does not hold the test certificate, the connection is
// refused before the login.
TEST_F(FtpTls, TheLoginGoesOverTlsToATrustedServerOnly) {
  FtpClient c(server_->server(), "shop", "Geheim-815");
  c.setTls({std::nullopt, cert_});
  EXPECT_TRUE(c.connect()) << c.lastError();
  c.disconnect();
  FtpClient fremd(server_->server(), "shop", "Geheim-815");
  EXPECT_FALSE(fremd.connect());
  EXPECT_NE(fremd.lastError().find("Zertifikat"), std::string::npos) << fremd.lastError();
  FtpClient klar(server_->server(), "shop", "Geheim-815");
  klar.setTls({TlsArt::Keine, ""});
  EXPECT_FALSE(klar.connect()) << "the server takes no login in the clear";
}

// Uploads over FTPS: the data connections are protected as well (the
// server notes each file's), the files arrive byte for byte, in one
// session and in a second one.
TEST_F(FtpTls, FilesGoOverTlsByteForByte) {
  std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "bilder");
  FtpClient c(server_->server(), "shop", "Geheim-815");
  c.setTls({tlsArtAusText("STARTTLS"), cert_});
  ASSERT_TRUE(c.connect()) << c.lastError();
  const std::string binaer = binaerDatei(70000, 13);
  EXPECT_TRUE(c.put("bilder/a.png", binaer)) << c.lastError();
  EXPECT_TRUE(c.put("b.txt", "zwei\r\n")) << c.lastError();
  c.disconnect();
  ASSERT_TRUE(c.connect()) << c.lastError();
  EXPECT_TRUE(c.put("/c.txt", "")) << c.lastError();
  c.disconnect();  // the server notes the files after its answers, before QUIT
  EXPECT_TRUE(lies(std::filesystem::path(dir_.path()) / "bilder/a.png") == binaer) << "a.png differs";
  EXPECT_EQ(lies(std::filesystem::path(dir_.path()) / "b.txt"), "zwei\r\n");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir_.path()) / "c.txt"));
  EXPECT_EQ(server_->protokoll(), "TLS bilder/a.png\nTLS b.txt\nTLS c.txt\n");
  // A CA file that vouches for another certificate: nothing is sent.
  os::test::TempDir anders;
  const std::string fremdesZert = testing::testZertifikat(anders.path());
  ASSERT_FALSE(fremdesZert.empty());
  FtpClient fremd(server_->server(), "shop", "Geheim-815");
  fremd.setTls({std::nullopt, fremdesZert});
  EXPECT_FALSE(fremd.connect());
  EXPECT_NE(fremd.lastError().find("Das Zertifikat des Servers ist nicht vertrauensw"), std::string::npos)
      << fremd.lastError();
  EXPECT_FALSE(fremd.put("d.txt", "x"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir_.path()) / "d.txt"));
}

// A server that offers no TLS (or a stripped AUTH TLS): the default sends
// no login in the clear and says why; only the setting "AUS" goes plain.
TEST(FtpOhneTls, TheDefaultRefusesAPlainServerAndAUSGoesPlain) {
  os::test::TempDir d;
  testing::FtpTestServer plain(d.path(), "shop", "Geheim-815");
  ASSERT_TRUE(plain.running());
  FtpClient c(plain.server(), "shop", "Geheim-815");
  EXPECT_FALSE(c.connect());
  EXPECT_NE(c.lastError().find("kein STARTTLS"), std::string::npos) << c.lastError();
  EXPECT_EQ(c.lastError().find("Geheim-815"), std::string::npos);
  FtpClient klar(plain.server(), "shop", "Geheim-815");
  klar.setTls({tlsArtAusText("aus"), ""});
  ASSERT_TRUE(klar.connect()) << klar.lastError();
  EXPECT_TRUE(klar.put("a.txt", "klar")) << klar.lastError();
  EXPECT_EQ(lies(std::filesystem::path(d.path()) / "a.txt"), "klar");
  klar.disconnect();  // the server notes the file after its answer, before QUIT
  EXPECT_EQ(plain.protokoll(), "KLAR a.txt\n");
}

TEST(TlsEinstellung, SettingTextsAndDefaults) {
  EXPECT_EQ(tlsArtAusText(""), std::nullopt);
  EXPECT_EQ(tlsArtAusText(" starttls "), TlsArt::Starttls);
  EXPECT_EQ(tlsArtAusText("TLS"), TlsArt::Implizit);
  EXPECT_EQ(tlsArtAusText("Aus"), TlsArt::Keine);
  EXPECT_EQ(tlsArtAusText("irgendwas"), TlsArt::Starttls) << "an unknown text never goes plain";
  const TlsEinstellung ohne;
  EXPECT_EQ(tlsArt(ohne, 990, 990, true), TlsArt::Implizit);
  EXPECT_EQ(tlsArt(ohne, 21, 990, true), TlsArt::Starttls);
  EXPECT_EQ(tlsArt(ohne, 25, 465, false), TlsArt::Angeboten);
  EXPECT_EQ(tlsArt({TlsArt::Keine, ""}, 465, 465, true), TlsArt::Keine);
}

TEST(FtpServerText, OnlyHostsAndPortsAreAccepted) {
  for (const char* s : {"127.0.0.1", "ftp.example.de", "host:21", "[::1]", "[::1]:2121"})
    EXPECT_TRUE(FtpClient::serverOk(s)) << s;
  for (const char* s : {"", "a b", "user@host", "host/pfad", "host:", "host:0", "host:70000", ":21", "[]", "[::1]x",
                        "host:21/x", "ftp://host"})
    EXPECT_FALSE(FtpClient::serverOk(s)) << s;
}

TEST(FtpUnreachable, NoServerFailsInTime) {
  // A port that was free a moment ago: nothing listens there.
  os::test::TempDir d;
  int port;
  {
    testing::FtpTestServer s(d.path(), "u", "p");
    port = s.port();
  }
  FtpClient c("127.0.0.1:" + std::to_string(port), "u", "p");
  c.setTimeout(5);
  EXPECT_FALSE(c.connect());
  EXPECT_FALSE(c.connected());
}

}  // namespace
}  // namespace qx::net
