// The SQL servers of the connect tests: the throwaway PostgreSQL cluster
// (platform/server/pg_testcluster.h) and a MariaDB server of the test
// program's own (connect/mariadb_testserver.sh, started at the first use,
// stopped when the program ends), both on loopback ports of their own.
// The ODBC drivers are those the demo's odbcinst.ini names ("MySQL ODBC 5.1
// Driver" and "PostgreSQL Unicode").
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "connect/connect.h"
#include "platform/lang/value.h"
#include "platform/server/pg_testcluster.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect::testing {

inline std::map<std::string, std::string> readEnvFile(const std::string& path) {
  std::map<std::string, std::string> env;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto eq = line.find('=');
    if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return env;
}

// Where the drivers are registered: the demo's odbcinst.ini.
inline void useDemoDrivers() { ::setenv("ODBCSYSINI", QX_SOURCE_DIR "/demo/QX5", 1); }

struct SqlServer {
  bool postgres = false;
  bool available = false;
  std::string why;  // when not available
  std::string host = "127.0.0.1", port, user, password, database;
  std::string treiber() const { return postgres ? "DRIVER={PostgreSQL Unicode}" : "DRIVER={MySQL ODBC 5.1 Driver}"; }
  std::string connection() const {
    return "DBE=ODBCDBE;" + treiber() + ";SERVER=" + host + ";PORT=" + port + ";DATABASE=" + database +
           (postgres ? ";USER=" : ";UID=") + user + (postgres ? ";PASSWORD=" : ";PWD=") + password + ";OPTION=3";
  }
  // Makes a table of a test anew: one of the same name left behind (a test
  // that was killed, an earlier process of the same number) is dropped
  // first, so no old rows are found.  The client's output, empty when both
  // statements went through.
  std::string newTable(const std::string& name, const std::string& columns) const {
    return clientQuery(std::string(postgres ? "SET client_min_messages TO warning; " : "") + "DROP TABLE IF EXISTS " +
                       name + "; CREATE TABLE " + name + " " + columns + ";");
  }
  // Runs an SQL text with the server's own command-line client and returns
  // its output (rows tab-separated, UTF-8).
  std::string clientQuery(const std::string& sql) const {
    const std::string file = std::filesystem::temp_directory_path() / ("qxsql." + std::to_string(::getpid()) + ".sql");
    {
      std::ofstream o(file);
      o << sql;
    }
    std::string cmd;
    if (postgres)
      cmd = "PGPASSWORD='" + password + "' timeout 30 psql -X -q -At -F '\t' -h " + host + " -p " + port + " -U " + user +
            " -d " + database + " -f " + file + " 2>&1";
    else
      cmd = "timeout 30 mariadb --no-defaults --default-character-set=utf8mb4 -N -B -r -h " + host + " -P " + port + " -u " +
            user + " -p'" + password + "' " + database + " < " + file + " 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      ::pclose(p);
    }
    std::filesystem::remove(file);
    return out;
  }
};

inline const SqlServer& postgresServer() {
  static const SqlServer s = [] {
    SqlServer r;
    r.postgres = true;
    auto env = readEnvFile(server::testing::OwnCluster::get().dir() + "/conn.env");
    r.port = env["QX_PG_PORT"];
    r.user = env["QX_PG_USER"];
    r.database = env["QX_PG_DATABASE"];
    // host:port:database:user:password
    std::ifstream in(env["QX_PG_PASSFILE"]);
    std::string line;
    std::getline(in, line);
    const auto p = line.rfind(':');
    if (p != std::string::npos) r.password = line.substr(p + 1);
    r.available = !r.port.empty() && !r.password.empty();
    if (!r.available) r.why = "no PostgreSQL test cluster (scripts/pgcluster.sh)";
    return r;
  }();
  return s;
}

class OwnMariaDb {
 public:
  static OwnMariaDb& get() {
    static OwnMariaDb m;
    return m;
  }
  const SqlServer& server() const { return s_; }

 private:
  OwnMariaDb() {
    // The server ctest started for all tests (fixture "mariadb"), else one
    // of the program's own.
    int rc = 0;
    if (const char* d = std::getenv("QX_MY_DIR"); d && *d) {
      dir_ = d;
    } else {
      dir_ = (std::filesystem::temp_directory_path() / ("qxmariadb." + std::to_string(::getpid()))).string();
      const std::string script = QX_SOURCE_DIR "/connect/mariadb_testserver.sh";
      rc = std::system(("timeout 200 bash '" + script + "' start '" + dir_ + "' >/dev/null 2>&1").c_str());
      static const std::string* stop = new std::string("timeout 60 bash '" + script + "' stop '" + dir_ + "' >/dev/null 2>&1");
      static pid_t owner = ::getpid();
      std::atexit([] {
        if (::getpid() == owner && std::system(stop->c_str()) != 0) std::fprintf(stderr, "mariadb: stop failed\n");
      });
    }
    auto env = readEnvFile(dir_ + "/conn.env");
    s_.port = env["QX_MY_PORT"];
    s_.user = env["QX_MY_USER"];
    s_.password = env["QX_MY_PASSWORD"];
    s_.database = env["QX_MY_DATABASE"];
    s_.available = rc == 0 && !s_.port.empty();
    if (!s_.available)
      s_.why = WEXITSTATUS(rc) == 3 ? "mariadb-server is not installed (scripts/setup.sh)"
                                    : "the MariaDB test server did not start";
  }
  std::string dir_;
  SqlServer s_;
};

inline const SqlServer& mariaDbServer() { return OwnMariaDb::get().server(); }

// The [SQL] settings of a client for the server, the password sealed.
inline std::string sqlIni(const SqlServer& s) {
  return "[SQL]\r\nSERVERNAME=\"" + s.host + "\"\r\nPORT=\"" + s.port + "\"\r\nDATENBANK=\"" + s.database +
         "\"\r\nBENUTZERNAME=\"" + s.user + "\"\r\nPASSWORT=\"" + passwortSchuetzen(s.password) + "\"\r\nTREIBER=\"" +
         s.treiber() + "\"\r\n";
}

// The client table CONNECTSYS (T:\QXCO_SYS.DBF, left open) with client "1"
// ("Shop", main folder T:\CO) and its settings.
inline void connectSysMitMandant(const std::string& ini) {
  table::createTable("T:\\QXCO_SYS.DBF", {{"MANDANTNR", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"HAUPTVERZ", 'C', 100, 0},
                                           {"INI", 'M', 10, 0}}, "DBFNTX");
  table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true);
  a->appendFilled({{1, lang::Value("1")}, {2, lang::Value("Shop")}, {3, lang::Value("T:\\CO")}, {4, lang::Value(ini)}});
}

// Appends a record with the named fields set to the area of the alias.
inline void neuerSatz(const char* alias, const std::map<std::string, lang::Value>& felder) {
  table::WorkArea* a = table::areaByAlias(alias);
  std::vector<std::pair<int, lang::Value>> werte;
  for (const auto& [n, v] : felder) werte.emplace_back(a->fieldPos(n), v);
  a->appendFilled(werte);
}

}  // namespace qx::connect::testing
