// The Quarn delete run against real servers, in both dialects: the old
// bookings leave the table buch of the client's own database, the cut-off
// day itself stays; a refused login, an unknown client and a delete the
// server refuses each give 1 with a box, and nothing stays open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "connect/sql_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/odbc/odbc.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {
namespace {

using testing::SqlServer;

class Quarn : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    testing::useDemoDrivers();
    const SqlServer* srv = GetParam() ? &testing::postgresServer() : &testing::mariaDbServer();
    if (!srv->available) {
      if (srv->why.find("not installed") != std::string::npos) GTEST_SKIP() << srv->why;
      FAIL() << srv->why;
    }
    ASSERT_TRUE(odbc::odbcEngine());
    // The statement names the table buch bare: a database of the test's
    // own holds it, so that no other test's table of that name is touched.
    basis_ = *srv;
    quarn_ = *srv;
    quarn_.database = "qxquarn_" + std::to_string(::getpid());
    basis_.clientQuery("DROP DATABASE IF EXISTS " + quarn_.database + ";");
    basis_.clientQuery("CREATE DATABASE " + quarn_.database + ";");
    quarn_.clientQuery("CREATE TABLE buch (nr VARCHAR(5) PRIMARY KEY, fif0rf2 VARCHAR(14), text VARCHAR(20));"
                       "INSERT INTO buch VALUES ('1', '20231231235959', 'alt'), ('2', '20240229120000', 'Vortag'),"
                       " ('3', '20240301000000', 'Stichtag'), ('4', '20240301235959', 'Stichtag spaet'),"
                       " ('5', '20240415080000', 'neu'), ('6', '', 'leer');");
    env_.set("QX_DRIVE_T", dir_.path());
    env_.set("QX_CONNECT_KEYFILE", (std::filesystem::path(dir_.path()) / "connect.key").string());
    lang::declarePublic("cp_datum", Value("16.05.2024"));
    lang::declarePublic("cp_sbnr", Value("007"));
    lang::declarePublic("CP_START", Value(""));
    lang::declarePublic("n_lKey", Value(0));
    testing::connectSysMitMandant(testing::sqlIni(quarn_));
    table::closeArea();
    // The caller's privates (the accounting's delete run declares them).
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aMandantINI", Value(""));
    lang::declarePrivate("cLogWahl", Value(""));
    lang::declarePrivate("cLogVerz", Value(""));
    // The caller's own work area, current before and after the run.
    table::createTable("T:\\EIGEN.DBF", {{"X", 'C', 1, 0}}, "DBFNTX");
    eigen_ = table::useArea(true, "DBFNTX", "T:\\EIGEN.DBF", "EIGEN", true)->number();
  }
  void TearDown() override {
    QxCo_CloseMandant();
    table::closeAll();
    scope_.reset();
    gui::driver::clearScript();
    if (!quarn_.database.empty()) basis_.clientQuery("DROP DATABASE IF EXISTS " + quarn_.database + ";");
  }
  // CONNECTSYS as the installation has it where the run looks for it (the
  // run closes it again), the caller's area current.
  void clientTable(const std::string& ini) {
    table::WorkArea* c = table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true);
    c->goTop();
    c->rlock();
    c->put("INI", Value(ini));
    c->unlock();
    table::selectArea(eigen_);
  }
  std::string rows() const { return quarn_.clientQuery("SELECT nr FROM buch ORDER BY nr;"); }
  // Nothing of the connect library stays open, the caller's area is current.
  void nothingLeftOpen(const char* wo) const {
    for (const char* alias : {"CONNECTSYS", "COKOPF", "COPOS", "COSQLK", "COSQLP", "SQLK", "SQLP"})
      EXPECT_EQ(table::areaByAlias(alias), nullptr) << wo << ": " << alias;
    EXPECT_EQ(table::currentAreaNumber(), eigen_) << wo;
  }
  std::string fehlerLog() const {
    const auto f = std::filesystem::path(dir_.path()) / "CO/1/LOG/QXCO_FEHLER16.LOG";
    return std::filesystem::exists(f) ? os::test::readFile(f.string()) : std::string();
  }

  SqlServer basis_, quarn_;
  int eigen_ = 0;
  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::unique_ptr<lang::PrivateScope> scope_;
};

// Rows before the cut-off day go, the day itself and later stay (an empty
// text sorts first and goes too); a second run changes nothing; the
// engine is not loaded again.
TEST_P(Quarn, OldBookingsGoTheCutOffDayStays) {
  ASSERT_EQ(rows(), "1\n2\n3\n4\n5\n6\n");
  clientTable(testing::sqlIni(quarn_));
  const int loads = odbc::engineLoads();
  EXPECT_EQ(QxCo_QuarnLoeschLauf("1", "20240301"), 0) << fehlerLog();
  EXPECT_EQ(odbc::engineLoads(), loads);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_EQ(rows(), "3\n4\n5\n");
  nothingLeftOpen("after the run");
  clientTable(testing::sqlIni(quarn_));
  EXPECT_EQ(QxCo_QuarnLoeschLauf("1", "20240301"), 0);
  EXPECT_EQ(rows(), "3\n4\n5\n");
  clientTable(testing::sqlIni(quarn_));
  EXPECT_EQ(QxCo_QuarnLoeschLauf("1", "20240416"), 0);
  EXPECT_EQ(rows(), "");
}

// Each failure shows its box, gives 1, deletes nothing and leaves nothing
// open: an unknown client, a refused login (no password in the log), and a
// delete the server refuses (its reason in the error log).
TEST_P(Quarn, FailuresGiveOneAndDeleteNothing) {
  struct Fall {
    const char* name;
    const char* mandant;
    bool falschesPasswort;
    bool ohneTabelle;
    const char* imLog;
  };
  const Fall faelle[] = {
      {"unknown client", "99", false, false, ""},
      {"client 1 by a longer number", "01", false, false, ""},
      {"refused login", "1", true, false, "SQL: Verbindung zum SQL-Server konnte nicht hergestellt werden!"},
      {"refused delete", "1", false, true, "Quarn-L\x94schlauf: "},
  };
  for (const Fall& f : faelle) {
    if (f.ohneTabelle) quarn_.clientQuery("ALTER TABLE buch RENAME TO buch_weg;");
    SqlServer s = quarn_;
    if (f.falschesPasswort) s.password = "Falsch-4711";
    clientTable(testing::sqlIni(s));
    lang::evalCommand("GuiTestScript({13})");  // the box's Ok
    EXPECT_EQ(QxCo_QuarnLoeschLauf(f.mandant, "20240301"), 1) << f.name;
    EXPECT_EQ(gui::driver::stepsLeft(), 0) << f.name << ": no box";
    nothingLeftOpen(f.name);
    if (*f.imLog) {
      EXPECT_NE(fehlerLog().find(f.imLog), std::string::npos) << f.name << "\n" << fehlerLog();
    }
    if (f.ohneTabelle) quarn_.clientQuery("ALTER TABLE buch_weg RENAME TO buch;");
    EXPECT_EQ(rows(), "1\n2\n3\n4\n5\n6\n") << f.name;
  }
  EXPECT_EQ(fehlerLog().find("Falsch-4711"), std::string::npos);
  EXPECT_EQ(fehlerLog().find(quarn_.password), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Dialects, Quarn, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "MariaDB"; });

}  // namespace
}  // namespace qx::connect
