// The SQL servers of the connect tests: the throwaway PostgreSQL cluster
// (platform/server/pg_testcluster.h) and a MariaDB server of the test
// program's own (connect/mariadb_testserver.sh, started at the first use,
// stopped when the program ends), both on loopback ports of their own, and
// for the TLS path a MariaDB server with a certificate of the test CA.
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

// A MariaDB server of the program's own (connect/mariadb_testserver.sh in a
// folder "<name>.<pid>" of the temporary folder, env: settings before the
// command), stopped when the program ends (not by a forked child).
inline SqlServer startMariaDb(const std::string& name, const std::string& env = {}) {
  const std::string dir = (std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))).string();
  const std::string script = QX_SOURCE_DIR "/connect/mariadb_testserver.sh";
  const int rc = std::system((env + "timeout 200 bash '" + script + "' start '" + dir + "' >/dev/null 2>&1").c_str());
  static std::vector<std::string>* stops = new std::vector<std::string>;
  static const pid_t owner = ::getpid();
  if (stops->empty())
    std::atexit([] {
      if (::getpid() != owner) return;
      for (const std::string& stop : *stops)
        if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "mariadb: stop failed\n");
    });
  stops->push_back("timeout 60 bash '" + script + "' stop '" + dir + "' >/dev/null 2>&1");
  SqlServer s;
  auto conn = readEnvFile(dir + "/conn.env");
  s.port = conn["QX_MY_PORT"];
  s.user = conn["QX_MY_USER"];
  s.password = conn["QX_MY_PASSWORD"];
  s.database = conn["QX_MY_DATABASE"];
  s.available = rc == 0 && !s.port.empty();
  if (!s.available)
    s.why = WEXITSTATUS(rc) == 3 ? "mariadb-server is not installed (scripts/setup.sh)"
                                 : "the MariaDB test server did not start";
  return s;
}

// The server ctest started for all tests (fixture "mariadb", QX_MY_DIR),
// else one of the program's own.
inline const SqlServer& mariaDbServer() {
  static const SqlServer s = [] {
    const char* d = std::getenv("QX_MY_DIR");
    if (!d || !*d) return startMariaDb("qxmariadb");
    SqlServer r;
    auto env = readEnvFile(std::string(d) + "/conn.env");
    r.port = env["QX_MY_PORT"];
    r.user = env["QX_MY_USER"];
    r.password = env["QX_MY_PASSWORD"];
    r.database = env["QX_MY_DATABASE"];
    r.available = !r.port.empty();
    if (!r.available) r.why = "the MariaDB test server did not start";
    return r;
  }();
  return s;
}

// A MariaDB server with TLS whose certificate the test CA of the
// PostgreSQL cluster elsewhere (server::testing::caCluster) signed for
// 127.0.0.1, its user admitted over TLS alone; caFile that CA, otherCaFile
// one that signed nothing of the server's.  Made once a program.
struct MariaDbTls {
  SqlServer server;
  std::string caFile, otherCaFile;
};
inline const MariaDbTls& mariaDbTlsServer() {
  static const MariaDbTls t = [] {
    MariaDbTls r;
    const server::testing::CaCluster& ca = server::testing::caCluster();
    if (ca.dir.empty()) {
      r.server.why = "no certificates of the test CA";
      return r;
    }
    const std::string d = std::filesystem::path(ca.caFile).parent_path().string();
    {
      std::ofstream ext(d + "/mariadb.ext");
      ext << "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\n";
    }
    const std::string make =
        "cd '" + d + "' && timeout 60 openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout mariadb.key "
        "-out mariadb.csr && timeout 60 openssl x509 -req -in mariadb.csr -CA ca.crt -CAkey ca.key -CAcreateserial "
        "-days 2 -extfile mariadb.ext -out mariadb.crt";
    if (std::system((make + " >>openssl.log 2>&1").c_str()) != 0) {
      r.server.why = "openssl made no certificate for the MariaDB server";
      return r;
    }
    r.server = startMariaDb("qxmariadbtls", "QX_MY_SSL_CERT='" + d + "/mariadb.crt' QX_MY_SSL_KEY='" + d +
                                                "/mariadb.key' ");
    r.caFile = ca.caFile;
    r.otherCaFile = ca.otherCaFile;
    return r;
  }();
  return t;
}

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
