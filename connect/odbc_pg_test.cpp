// The ODBC engine against real servers: PostgreSQL (the test cluster) and
// MariaDB (a server of the test program's own), each through the driver
// the demo's odbcinst.ini names.  What is written is read back with the
// servers' own command-line clients.
#include <gtest/gtest.h>

#include <string>

#include "connect/sql_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/odbc/odbc.h"
#include "platform/table/engine.h"
#include "platform/table/workarea.h"

namespace qx::odbc {
namespace {

using lang::Value;

using connect::testing::SqlServer;

class OdbcServer : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    connect::testing::useDemoDrivers();
    srv_ = GetParam() ? &connect::testing::postgresServer() : &connect::testing::mariaDbServer();
    if (!srv_->available) {
      if (srv_->why.find("not installed") != std::string::npos) GTEST_SKIP() << srv_->why;
      FAIL() << srv_->why;
    }
    ASSERT_TRUE(odbcEngine());
    tabelle_ = "qxodbc_" + std::to_string(::getpid()) + "_" + std::to_string(n_++);
  }
  void TearDown() override {
    if (srv_ && srv_->available) srv_->clientQuery("DROP TABLE IF EXISTS " + tabelle_ + ";");
    table::closeAll();
  }
  const SqlServer* srv_ = nullptr;
  std::string tabelle_;
  static inline int n_ = 0;
};

// A result opens as a read-only work area with typed fields: texts padded
// to their width, numbers with their scale, dates, NULL as nil; the texts
// travel in the Windows code page both ways (the server's own client reads
// the umlaut that went in as Windows-1252).
TEST_P(OdbcServer, AResultOpensAsATypedReadOnlyWorkArea) {
  OdbcSession s(srv_->connection());
  ASSERT_TRUE(s.isConnected()) << s.lastError();
  const std::string dec = "DECIMAL(10,2)";
  ASSERT_TRUE(s.executeCommand("CREATE TABLE " + tabelle_ + " (nr INTEGER, name VARCHAR(20), preis " + dec +
                               ", tag DATE, text TEXT)")
                  .ok)
      << s.lastError();
  const Status ins = s.executeCommand("INSERT INTO " + tabelle_ +
                                      " VALUES (1, 'M\xe4rz', 12.50, '2024-03-01', 'lang'), (2, NULL, NULL, NULL, NULL)");
  ASSERT_TRUE(ins.ok) << ins.message;
  EXPECT_EQ(ins.rows, 2);
  EXPECT_EQ(srv_->clientQuery("SELECT name FROM " + tabelle_ + " WHERE nr = 1;"), "M\xc3\xa4rz\n");

  table::WorkArea* a = nullptr;
  const Status st = s.executeStatement("SELECT nr, name, preis, tag, text FROM " + tabelle_ + " ORDER BY nr", {}, &a);
  ASSERT_TRUE(st.ok) << st.message;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(table::currentArea(), a);
  EXPECT_EQ(a->engine().name, "ODBCDBE");
  EXPECT_TRUE(a->readOnly());
  ASSERT_EQ(a->fieldCount(), 5);
  EXPECT_EQ(a->fieldName(2), "NAME");
  EXPECT_EQ(a->fields()[1].type, 'C');
  EXPECT_EQ(a->fields()[1].len, 20);
  EXPECT_EQ(a->fields()[2].type, 'N');
  EXPECT_EQ(a->fields()[2].dec, 2);
  EXPECT_EQ(a->fields()[3].type, 'D');
  EXPECT_EQ(a->fields()[4].type, 'M');
  EXPECT_EQ(a->lastRec(), 2u);
  a->goTop();
  EXPECT_EQ(a->get(1).asDouble(), 1);
  EXPECT_EQ(a->get(std::string_view("name")).text(), "M\xe4rz" + std::string(16, ' '));
  EXPECT_DOUBLE_EQ(a->get(3).asDouble(), 12.5);
  EXPECT_EQ(lang::callFunction("DTOS", {a->get(4)}).text(), "20240301");
  EXPECT_EQ(a->get(5).text(), "lang");
  EXPECT_THROW(a->put(2, Value("x")), lang::RuntimeError);
  a->skip(1);
  EXPECT_FALSE(a->eof());
  for (int i = 2; i <= 5; ++i) EXPECT_TRUE(a->get(i).isNil()) << i;
  a->skip(1);
  EXPECT_TRUE(a->eof());
  table::closeArea();
}

// A statement the server refuses opens an empty result all the same (end
// of file at once, no records) and says why; a refused command says why,
// and the session goes on.
TEST_P(OdbcServer, ARefusedStatementSaysWhyAndLeavesAnEmptyResult) {
  OdbcSession s(srv_->connection());
  ASSERT_TRUE(s.isConnected()) << s.lastError();
  table::WorkArea* a = nullptr;
  const Status st = s.executeStatement("SELECT * FROM " + tabelle_ + "_fehlt", "ERG", &a);
  EXPECT_FALSE(st.ok);
  EXPECT_FALSE(st.message.empty());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->alias(), "ERG");
  a->goTop();
  EXPECT_TRUE(a->eof());
  EXPECT_EQ(a->lastRec(), 0u);
  table::closeArea();
  const Status cmd = s.executeCommand("INSERT INTO " + tabelle_ + "_fehlt VALUES (1)");
  EXPECT_FALSE(cmd.ok);
  EXPECT_FALSE(cmd.message.empty());
  EXPECT_TRUE(s.executeCommand("CREATE TABLE " + tabelle_ + " (nr INTEGER)").ok) << s.lastError();
  // A statement without rows opens a result without records.
  const Status ins = s.executeStatement("INSERT INTO " + tabelle_ + " VALUES (7)", {}, &a);
  EXPECT_TRUE(ins.ok) << ins.message;
  EXPECT_EQ(ins.rows, 1);
  EXPECT_EQ(a->lastRec(), 0u);
  table::closeArea();
  EXPECT_EQ(srv_->clientQuery("SELECT nr FROM " + tabelle_ + ";"), "7\n");
}

// A refused login is no session, and its message holds neither the
// password nor the connection text.
TEST_P(OdbcServer, ARefusedLoginIsNoSession) {
  SqlServer falsch = *srv_;
  falsch.password = "Falsch-Passwort-4711";
  OdbcSession s(falsch.connection());
  EXPECT_FALSE(s.isConnected());
  EXPECT_FALSE(s.lastError().empty());
  EXPECT_EQ(s.lastError().find("Falsch-Passwort-4711"), std::string::npos) << s.lastError();
  const Status st = s.executeCommand("SELECT 1");
  EXPECT_FALSE(st.ok);
}

// A password with ";", "{", "}" and "=" in it goes into the connection text
// braced (odbcValue) and logs in whole; a wrong one with the same marks is
// refused (so the marks are not cut off before the driver).
TEST_P(OdbcServer, APasswordWithTheConnectionTextsMarksLogsInBraced) {
  const std::string rolle = "qxodbc_k" + std::to_string(::getpid());
  const std::string passwort = "x}y;DBE=z{w}}";
  const std::string quoted = "'" + passwort + "'";
  if (srv_->postgres)
    ASSERT_EQ(srv_->clientQuery("SET client_min_messages TO warning; DROP ROLE IF EXISTS " + rolle +
                                "; CREATE ROLE " + rolle + " LOGIN PASSWORD " + quoted + ";"),
              "");
  else
    ASSERT_EQ(srv_->clientQuery("DROP USER IF EXISTS '" + rolle + "'@'%'; CREATE USER '" + rolle +
                                "'@'%' IDENTIFIED BY " + quoted + ";"),
              "");
  SqlServer anderer = *srv_;
  anderer.user = rolle;
  // A new MariaDB user may use the catalogue's database only.
  if (!srv_->postgres) anderer.database = "information_schema";
  anderer.password = odbc::odbcValue(passwort);
  EXPECT_EQ(anderer.password, "{x}}y;DBE=z{w}}}}}");
  {
    OdbcSession s(anderer.connection());
    EXPECT_TRUE(s.isConnected()) << s.lastError();
    EXPECT_TRUE(s.executeCommand("SELECT 1").ok) << s.lastError();
  }
  anderer.password = odbc::odbcValue("x}y;DBE=z{w}");
  {
    OdbcSession s(anderer.connection());
    EXPECT_FALSE(s.isConnected());
  }
  srv_->clientQuery(srv_->postgres ? "SET client_min_messages TO warning; DROP ROLE IF EXISTS " + rolle + ";"
                                    : "DROP USER IF EXISTS '" + rolle + "'@'%';");
}

INSTANTIATE_TEST_SUITE_P(Dialects, OdbcServer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "MariaDB"; });

// Without the engine in the engines' list no session connects, and the
// engine opens no table files.
TEST(OdbcEngine, WithoutTheEngineNoSessionConnects) {
  connect::testing::useDemoDrivers();
  const SqlServer& pg = connect::testing::postgresServer();
  if (!pg.available) GTEST_SKIP() << pg.why;
  table::resetEngines();
  {
    OdbcSession s(pg.connection());
    EXPECT_FALSE(s.isConnected());
    EXPECT_NE(s.lastError().find("ODBCDBE"), std::string::npos) << s.lastError();
  }
  ASSERT_TRUE(odbcEngine());
  bool gelistet = false;
  for (const auto& e : table::dbeList()) gelistet = gelistet || e.name == "ODBCDBE";
  EXPECT_TRUE(gelistet);
  OdbcSession s(pg.connection());
  EXPECT_TRUE(s.isConnected()) << s.lastError();
  EXPECT_THROW(table::useArea(true, "ODBCDBE", "irgendwas.dbf", "X"), lang::RuntimeError);
  EXPECT_EQ(table::dbeSetDefault("ODBCDBE"), table::dbeSetDefault());
}

}  // namespace
}  // namespace qx::odbc
