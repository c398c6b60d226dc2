// A throwaway PostgreSQL cluster of a benchmark's own on loopback
// (scripts/pgcluster.sh), stopped when the program ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/os/system.h"
#include "platform/server/pg.h"

namespace qx::benchutil {

class PgCluster {
 public:
  PgCluster() {
    // The process id keeps programs running at once apart; two objects in one process would share
    // this directory.
    dir_ = (std::filesystem::temp_directory_path() / ("qxpgbench." + std::to_string(qx::os::processId()))).string();
    cmd_ = "bash '" QX_SOURCE_DIR "/scripts/pgcluster.sh'";
    // std::system blocks until the script exits, so conn.env is read only afterwards.
    ok_ = std::system((cmd_ + " start '" + dir_ + "' >/dev/null").c_str()) == 0;
    std::map<std::string, std::string> env;
    std::ifstream in(dir_ + "/conn.env");
    // Splits at the first '=', so A=b=c stores "b=c" under A; a line without '=' is skipped.
    for (std::string line; std::getline(in, line);)
      if (auto eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    // operator[] yields an empty string for a key that was not read.
    s_.host = env["QX_PG_HOST"];
    s_.port = env["QX_PG_PORT"];
    s_.user = env["QX_PG_USER"];
    s_.database = env["QX_PG_DATABASE"];
    s_.passFile = env["QX_PG_PASSFILE"];
  }
  // Runs even when the start failed.
  ~PgCluster() { std::system((cmd_ + " stop '" + dir_ + "' >/dev/null").c_str()); }
  // A copy's destructor would stop the cluster the original still uses.
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;
  bool ok() const { return ok_; }
  const qx::server::ConnectSettings& settings() const { return s_; }

 private:
  std::string dir_, cmd_;
  bool ok_ = false;
  qx::server::ConnectSettings s_;
};

}  // namespace qx::benchutil
