// The tests' database server: the throwaway cluster ctest starts for the
// test program (QX_PG_DIR names its folder, see CMakeLists.txt), or, when the
// program runs alone, one it starts itself and stops when it ends.  Each test
// works in a schema of its own, dropped afterwards, so tests running side by
// side on the one cluster never meet.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/server/pg.h"

namespace qx::server::testing {

// Starts a cluster of the program's own in a folder "<name>.<pid>" of the
// temporary folder (env: settings for pgcluster.sh before the command,
// such as "QX_PG_SSL=1 "), stopped when the program ends (not by a forked
// child); its folder (started: whether it started).  Each name once a
// program.
inline std::string startCluster(const std::string& name, const std::string& env = {}, bool* started = nullptr) {
  const std::string dir = (std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))).string();
  const std::string script = "bash '" QX_SOURCE_DIR "/scripts/pgcluster.sh'";
  const bool ok = std::system((env + "timeout 200 " + script + " start '" + dir + "'").c_str()) == 0;
  if (started) *started = ok;
  // (the stops run after the static objects are gone: they keep their own copies)
  static std::vector<std::string>* stops = new std::vector<std::string>;
  static const pid_t owner = ::getpid();
  if (stops->empty())
    std::atexit([] {
      if (::getpid() != owner) return;  // a forked child ending
      for (const std::string& stop : *stops)
        if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "pgcluster: stop failed\n");
    });
  stops->push_back("timeout 100 " + script + " stop '" + dir + "'");
  return dir;
}

class OwnCluster {
 public:
  static OwnCluster& get() {
    static OwnCluster c;
    return c;
  }
  const std::string& dir() const { return dir_; }

 private:
  OwnCluster() {
    if (const char* d = std::getenv("QX_PG_DIR"); d && *d) {
      dir_ = d;
      return;
    }
    dir_ = startCluster("qxpgtest");
  }
  std::string dir_;
};

// The connection settings of a cluster pgcluster.sh started in dir (from
// its conn.env).
inline ConnectSettings settingsOf(const std::string& dir) {
  std::map<std::string, std::string> env;
  std::ifstream in(dir + "/conn.env");
  for (std::string line; std::getline(in, line);) {
    auto eq = line.find('=');
    if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  }
  ConnectSettings s;
  s.host = env["QX_PG_HOST"];
  s.port = env["QX_PG_PORT"];
  s.user = env["QX_PG_USER"];
  s.database = env["QX_PG_DATABASE"];
  s.passFile = env["QX_PG_PASSFILE"];
  return s;
}

// The test cluster's connection settings.
inline ConnectSettings clusterSettings() { return settingsOf(OwnCluster::get().dir()); }

// A cluster with TLS whose certificate a CA of the test's own signed for
// the name kName ("db.qx.test", a server "elsewhere"): reached through
// PGHOSTADDR=127.0.0.1, which libpq connects to while it checks the
// certificate against the name, and which the engine does not count as
// this machine.  caFile is that CA, otherCaFile one that signed nothing of
// the server's, passFile a password file for the name.  Made once a
// program (dir "" when openssl or the cluster failed).
struct CaCluster {
  static constexpr const char* kName = "db.qx.test";
  std::string dir, caFile, otherCaFile, passFile;
  // The settings for the server under the name (host as given).
  ConnectSettings settings(const std::string& host = kName) const {
    ConnectSettings s = settingsOf(dir);
    s.host = host;
    s.passFile = passFile;
    return s;
  }
};
inline const CaCluster& caCluster() {
  static const CaCluster c = [] {
    CaCluster r;
    const std::string d =
        (std::filesystem::temp_directory_path() / ("qxpgca." + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(d);
    static const std::string* folder = new std::string(d);
    static const pid_t owner = ::getpid();
    std::atexit([] {
      std::error_code ec;
      if (::getpid() == owner) std::filesystem::remove_all(*folder, ec);
    });
    const std::string q = "'" + d + "/";
    {
      std::ofstream ext(d + "/server.ext");
      ext << "subjectAltName=DNS:" << CaCluster::kName << "\n";
    }
    const std::string make =
        "cd '" + d + "' && timeout 60 openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=QX Test CA' "
        "-keyout ca.key -out ca.crt && timeout 60 openssl req -x509 -newkey rsa:2048 -nodes -days 2 "
        "-subj '/CN=QX Other CA' -keyout other.key -out other.crt && timeout 60 openssl req -newkey rsa:2048 -nodes "
        "-subj /CN=" + std::string(CaCluster::kName) + " -keyout server.key -out server.csr && timeout 60 openssl x509 "
        "-req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext -out server.crt";
    if (std::system((make + " >openssl.log 2>&1").c_str()) != 0) return r;
    bool started = false;
    const std::string dir = startCluster("qxpgcacluster",
                                         "QX_PG_SSL=1 QX_PG_SSL_CERT=" + q + "server.crt' QX_PG_SSL_KEY=" + q +
                                             "server.key' ",
                                         &started);
    if (!started) return r;
    // The cluster's password file names 127.0.0.1; libpq looks the
    // password up under the host's name.
    std::ifstream in(settingsOf(dir).passFile);
    std::string line;
    std::getline(in, line);
    const auto colon = line.find(':');
    if (colon == std::string::npos) return r;
    r.passFile = d + "/pgpass";
    {
      std::ofstream out(r.passFile);
      out << "*" << line.substr(colon) << "\n";
    }
    std::filesystem::permissions(r.passFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    r.dir = dir;
    r.caFile = d + "/ca.crt";
    r.otherCaFile = d + "/other.crt";
    return r;
  }();
  return c;
}

// Runs this test program again with the (disabled) test `test` alone,
// killed before its statement n (QX_TEST_KILL_AT_STATEMENT), the calling
// test's schema in the environment variable `schemaVariable`; its exit
// code (137: killed, 0: it ran through), -1 when it did not end by itself.
inline int killedAt(int n, const std::string& test, const char* schemaVariable, const std::string& schema) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::setenv(schemaVariable, schema.c_str(), 1);
    ::setenv("QX_PG_DIR", OwnCluster::get().dir().c_str(), 1);
    ::setenv("QX_TEST_KILL_AT_STATEMENT", std::to_string(n).c_str(), 1);
    const std::string filter = "--gtest_filter=" + test;
    ::execl("/proc/self/exe", "qx_server_tests", "--gtest_also_run_disabled_tests", filter.c_str(), nullptr);
    std::_Exit(3);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A schema of the test's own on the cluster.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    settings_ = clusterSettings();
    // Thrown, not asserted: an assertion would return to the derived
    // fixture's SetUp, which would go on with no connection.
    if (settings_.port.empty()) throw std::runtime_error("no test cluster in " + OwnCluster::get().dir());
    schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    conn_ = std::make_unique<PgConnection>(settings_);
    conn_->exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_ + "; SET search_path = " +
                    schema_,
                "test schema");
  }
  void TearDown() override {
    if (!conn_) return;
    try {
      PgConnection c(settings_);
      c.exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE", "test schema");
    } catch (...) {
    }
  }
  // A further connection into the test's schema (another clerk).
  std::unique_ptr<PgConnection> connect() {
    auto c = std::make_unique<PgConnection>(settings_);
    c->exec("SET search_path = " + schema_, "test schema");
    return c;
  }

  ConnectSettings settings_;
  std::string schema_;
  std::unique_ptr<PgConnection> conn_;
};

}  // namespace qx::server::testing
