// TLS to the database server: the mode follows the setting (libpq's names),
// else PGSSLMODE, else it is required for a server that is not on this
// machine; against a server with TLS a verify-full checks its certificate
// against the CA file given, and a server without TLS refuses a connection
// that requires it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/server/pg.h"
#include "platform/server/pg_testcluster.h"
#include "platform/table/error.h"

namespace qx::server {
namespace {

// An environment variable set (or unset) for a test's while.
class EnvFor {
 public:
  EnvFor(const char* name, const char* value) : name_(name) {
    if (const char* v = std::getenv(name)) was_ = v;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvFor() {
    if (was_) ::setenv(name_, was_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

TEST(ServerTls, TheModeFollowsTheSettingAndIsRequiredForAServerElsewhere) {
  EnvFor mode("PGSSLMODE", nullptr), host("PGHOST", nullptr), addr("PGHOSTADDR", nullptr);
  EnvFor root("PGSSLROOTCERT", nullptr), home("HOME", "/nonexistent");
  // Off this machine the certificate is checked when there is a CA file to
  // check it against: the company's, else the system's store.
  const std::string elsewhere = systemCaFile().empty() ? "require" : "verify-full";
  struct Case {
    const char* host;
    const char* setting;
    std::string mode;
  };
  for (const Case& c : {Case{"db.buero.lan", "", elsewhere}, Case{"10.0.0.5", "", elsewhere},
                        Case{"127.0.0.1", "", "prefer"}, Case{"localhost", "", "prefer"}, Case{"", "", "prefer"},
                        Case{"/var/run/postgresql", "", "prefer"}, Case{"::1", "", "prefer"},
                        Case{"127.0.0.1,db.buero.lan", "", elsewhere}, Case{"127.evil.example", "", elsewhere},
                        Case{"db.buero.lan", "verify-full", "verify-full"}, Case{"db.buero.lan", "disable", "disable"},
                        Case{"db.buero.lan", "require", "require"}, Case{"127.0.0.1", "require", "require"}}) {
    ConnectSettings s;
    s.host = c.host;
    s.sslMode = c.setting;
    EXPECT_EQ(sslModeFor(s), c.mode) << c.host << " / " << c.setting;
  }
  {
    ConnectSettings s;
    s.host = "db.buero.lan";
    s.sslRootCert = "/etc/qx/buero-ca.crt";
    EXPECT_EQ(sslModeFor(s), "verify-full") << "the company's CA file";
    EXPECT_EQ(sslRootCertFor(s), "/etc/qx/buero-ca.crt");
    s.sslRootCert.clear();
    EnvFor env("PGSSLROOTCERT", "/srv/ca.crt");
    EXPECT_EQ(sslModeFor(s), "verify-full") << "libpq's CA file";
    EXPECT_EQ(sslRootCertFor(s), "/srv/ca.crt");
  }
  {
    // libpq connects to PGHOSTADDR instead of the host's address: a
    // loopback name reached at another machine's address is off loopback.
    EnvFor env("PGHOSTADDR", "10.0.0.5");
    ConnectSettings s;
    s.host = "localhost";
    EXPECT_EQ(sslModeFor(s), elsewhere);
    EXPECT_FALSE(loopbackHost("127.0.0.1"));
  }
  ConnectSettings s;
  s.host = "db.buero.lan";
  {
    EnvFor env("PGSSLMODE", "verify-ca");
    EXPECT_EQ(sslModeFor(s), "verify-ca") << "the environment's mode without a setting";
  }
  {
    EnvFor env("PGHOST", "db.buero.lan");
    ConnectSettings lokal;
    EXPECT_EQ(sslModeFor(lokal), elsewhere) << "no host: libpq's PGHOST";
  }
  s.sslMode = "sicher";
  try {
    sslModeFor(s);
    ADD_FAILURE() << "an unknown mode is refused";
  } catch (const table::TableError& e) {
    EXPECT_EQ(e.kind(), table::ErrorKind::Open);
    EXPECT_NE(std::string(e.what()).find("sicher"), std::string::npos) << e.what();
  }
}

// A cluster of the test's own with TLS on (scripts/pgcluster.sh with
// QX_PG_SSL=1), stopped when the program ends.
// ("" when it did not start)
const std::string& tlsCluster() {
  static const std::string dir = [] {
    bool started = false;
    std::string d = testing::startCluster("qxpgtls", "QX_PG_SSL=1 ", &started);
    return started ? d : std::string();
  }();
  return dir;
}

TEST(ServerTls, AServerWithTlsIsCheckedAgainstTheCaFileAndOneWithoutIsRefusedWhenRequired) {
  EnvFor mode("PGSSLMODE", nullptr), root("PGSSLROOTCERT", nullptr), addr("PGHOSTADDR", nullptr);
  const std::string dir = tlsCluster();
  ASSERT_FALSE(dir.empty()) << "no cluster with TLS";
  ConnectSettings s = testing::settingsOf(dir);
  s.timeoutSeconds = 10;
  for (const char* m : {"require", "verify-full"}) {
    s.sslMode = m;
    s.sslRootCert = dir + "/root.crt";
    PgConnection c(s);
    EXPECT_TRUE(c.usesTls()) << m;
  }
  // another CA than the server's: verify-full refuses it
  const std::string fremd = dir + "/fremd";
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=fremd -keyout '" + fremd +
                         ".key' -out '" + fremd + ".crt' >/dev/null 2>&1")
                            .c_str()),
            0);
  s.sslMode = "verify-full";
  s.sslRootCert = fremd + ".crt";
  EXPECT_THROW(PgConnection{s}, table::TableError);
  // the tests' own cluster has no TLS: require refuses it, prefer goes on without
  ConnectSettings ohne = testing::clusterSettings();
  ohne.sslMode = "require";
  EXPECT_THROW(PgConnection{ohne}, table::TableError);
  ohne.sslMode = "";
  PgConnection c(ohne);
  EXPECT_FALSE(c.usesTls()) << "loopback: TLS when offered";
}

// A server elsewhere (a name, reached on loopback through PGHOSTADDR) whose
// certificate a CA of the test's own signed: without a mode of the
// company's, the certificate and its name are checked.  The CA the company
// names lets the connection through; another CA, the system's store (which
// does not hold the test's CA) and a host name the certificate does not
// carry are refused, each message naming the check that failed; "require"
// relaxes the check to the CA, where one is named.
TEST(ServerTls, AServerElsewhereIsVerifiedByDefaultAgainstTheCaTheCompanyNames) {
  EnvFor mode("PGSSLMODE", nullptr), root("PGSSLROOTCERT", nullptr), home("HOME", "/nonexistent");
  const testing::CaCluster& ca = testing::caCluster();
  ASSERT_FALSE(ca.dir.empty()) << "no cluster with a certificate of the test's CA";
  EnvFor addr("PGHOSTADDR", "127.0.0.1");
  ConnectSettings s = ca.settings();
  s.sslRootCert = ca.caFile;
  ASSERT_EQ(sslModeFor(s), "verify-full");
  {
    PgConnection c(s);
    EXPECT_TRUE(c.usesTls());
  }
  auto refusal = [](const ConnectSettings& t) -> std::string {
    try {
      PgConnection c(t);
    } catch (const table::TableError& e) {
      EXPECT_EQ(e.kind(), table::ErrorKind::Open);
      return e.what();
    }
    return "(connected)";
  };
  ConnectSettings fremd = s;
  fremd.sslRootCert = ca.otherCaFile;
  const std::string m = refusal(fremd);
  EXPECT_NE(m.find("not signed by a CA of " + ca.otherCaFile), std::string::npos) << m;
  EXPECT_NE(m.find(std::string(testing::CaCluster::kName) + ":" + s.port), std::string::npos) << m;
  if (!systemCaFile().empty()) {
    ConnectSettings system = s;
    system.sslRootCert.clear();
    ASSERT_EQ(sslModeFor(system), "verify-full") << "the system's store";
    const std::string ms = refusal(system);
    EXPECT_NE(ms.find("not signed by a CA of " + systemCaFile()), std::string::npos) << ms;
  }
  ConnectSettings andere = ca.settings("andere.qx.test");
  andere.sslRootCert = ca.caFile;
  const std::string mn = refusal(andere);
  EXPECT_NE(mn.find("does not name the host andere.qx.test"), std::string::npos) << mn;
  // the company's setting relaxes the check: TLS without verification
  ConnectSettings locker = ca.settings();
  locker.sslMode = "require";
  PgConnection c(locker);
  EXPECT_TRUE(c.usesTls());
  // ... but a CA named with it is checked, and its refusal named as well
  locker.sslRootCert = ca.otherCaFile;
  const std::string mr = refusal(locker);
  EXPECT_NE(mr.find("not signed by a CA of " + ca.otherCaFile), std::string::npos) << mr;
}

}  // namespace
}  // namespace qx::server
