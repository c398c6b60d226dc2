// The fixture of the catalogue tests on a company served by the database
// server: each test gets a database of its own on the test cluster (the
// company's schemas are named after its folders, which every test shares),
// dropped again at its end, and writes the company INI that switches the
// server on.
#pragma once

#include <unistd.h>

#include <string>

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/qxopen_testutil.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/session.h"

namespace qx::test {

class ServerKatalogTest : public KatalogTest {
 protected:
  // `prefix` names the test's databases (prefix_<pid>_<n>).
  explicit ServerKatalogTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    KatalogTest::SetUp();
    setPublic("XP_ADS", lang::Value());
    setPublic("CP_START", lang::Value(""));
    setPublic("cp_sbnr", lang::Value("0042"));
    settings_ = server::testing::clusterSettings();
    ASSERT_FALSE(settings_.port.empty()) << "no test cluster";
    static int n = 0;
    database_ = prefix_ + "_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    server::PgConnection admin(settings_);
    admin.exec("CREATE DATABASE " + database_, "test database");
    settings_.database = database_;
  }
  void TearDown() override {
    table::closeAll();
    if (auto a = xpAds()) a->destroy();
    setPublic("XP_ADS", lang::Value());
    server::installOpener(nullptr);
    ads::setAdsClient(nullptr);
    try {
      server::ConnectSettings s = settings_;
      s.database = server::testing::clusterSettings().database;
      server::PgConnection admin(s);
      admin.exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)", "test database");
    } catch (...) {
    }
    KatalogTest::TearDown();
  }
  // The company INI of a company on the server (port and password file
  // may be replaced).  The server opens its tables with its own rights:
  // there are no table files in the folder to test.
  void serverIni(const std::string& port, const std::string& passFile) {
    firmaIni("[PARAMETER]\nADS=\"ON\"\nADS-RECHTE=\"ON\"\nADS-HOST=\"" + settings_.host + "\"\nADS-PORT=\"" + port +
             "\"\nADS-DATENBANK=\"" + database_ + "\"\nADS-BENUTZER=\"" + settings_.user +
             "\"\nADS-PASSDATEI=\"" + passFile + "\"\n");
  }
  void serverIni() { serverIni(settings_.port, settings_.passFile); }

  server::ConnectSettings settings_;
  std::string database_;

 private:
  std::string prefix_;
};

}  // namespace qx::test
