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
  EnvFor mode("PGSSLMODE", nullptr), host("PGHOST", nullptr);
  struct Case {
    const char* host;
    const char* setting;
    const char* mode;
  };
  for (const Case& c : {Case{"db.buero.lan", "", "require"}, Case{"10.0.0.5", "", "require"},
                        Case{"127.0.0.1", "", "prefer"}, Case{"localhost", "", "prefer"}, Case{"", "", "prefer"},
                        Case{"/var/run/postgresql", "", "prefer"}, Case{"::1", "", "prefer"},
                        Case{"127.0.0.1,db.buero.lan", "", "require"}, Case{"127.evil.example", "", "require"},
                        Case{"db.buero.lan", "verify-full", "verify-full"}, Case{"db.buero.lan", "disable", "disable"},
                        Case{"127.0.0.1", "require", "require"}}) {
    ConnectSettings s;
    s.host = c.host;
    s.sslMode = c.setting;
    EXPECT_EQ(sslModeFor(s), c.mode) << c.host << " / " << c.setting;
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
    EXPECT_EQ(sslModeFor(lokal), "require") << "no host: libpq's PGHOST";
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
  EnvFor mode("PGSSLMODE", nullptr), root("PGSSLROOTCERT", nullptr);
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

}  // namespace
}  // namespace qx::server
