// The schema reader against real servers, in both dialects: the test's
// tables arrive in SQLK/SQLP numbered in order with their columns' six
// values; the chosen table's columns follow the database (a column gone
// logged and removed, a new one logged and added, a changed type kept).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "connect/connect.h"
#include "connect/sql_testutil.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"

namespace qx::connect {
namespace {

class Schema : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    testing::useDemoDrivers();
    srv_ = GetParam() ? &testing::postgresServer() : &testing::mariaDbServer();
    if (!srv_->available) {
      if (srv_->why.find("not installed") != std::string::npos) GTEST_SKIP() << srv_->why;
      FAIL() << srv_->why;
    }
    ASSERT_TRUE(odbc::odbcEngine());
    static int n = 0;
    tabelle_ = "qxsch_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    ASSERT_EQ(srv_->newTable(tabelle_, std::string() + " (artnr VARCHAR(10) PRIMARY KEY, bez VARCHAR(30) DEFAULT NULL, " +
                      "menge INTEGER NOT NULL DEFAULT 0)"), "");
    // A table that sorts before the other tests' tables (which come and go
    // while this one reads the schema): the first table always has columns.
    srv_->clientQuery("CREATE TABLE IF NOT EXISTS a0qx_erste (id INTEGER);");
    env_.set("QX_DRIVE_T", dir_.path());
    env_.set("QX_CONNECT_KEYFILE", (std::filesystem::path(dir_.path()) / "connect.key").string());
    lang::declarePublic("cp_datum", Value("16.05.2024"));
    lang::declarePublic("cp_sbnr", Value("007"));
    lang::declarePublic("CP_START", Value(""));
    testing::connectSysMitMandant(testing::sqlIni(*srv_));
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aMandantINI", Value(""));
    lang::declarePrivate("cLogVerz", Value(""));
    lang::declarePrivate("cMandantWahl", Value("1"));
    ASSERT_TRUE(QxCo_OpenMandant("1"));
  }
  void TearDown() override {
    QxCo_CloseMandant();
    table::closeAll();
    scope_.reset();
    if (srv_ && srv_->available) srv_->clientQuery("DROP TABLE IF EXISTS " + tabelle_ + ";");
  }
  std::string name() const { return (srv_->postgres ? "public." : "") + tabelle_; }
  // The columns of a table number in an area: "name type null key|...".
  static std::string spalten(const char* alias, const std::string& nr) {
    std::string out;
    table::WorkArea* p = table::areaByAlias(alias);
    for (p->goTop(); !p->eof(); p->skip(1))
      if (p->get(1).text() == nr)
        out += textutil::rtrim(p->get(2).text()) + " " + textutil::rtrim(p->get(3).text()) + " " +
               textutil::rtrim(p->get(4).text()) + " " + textutil::rtrim(p->get(5).text()) + "|";
    return out;
  }
  std::string log(const char* n) const {
    const std::filesystem::path f = std::filesystem::path(dir_.path()) / "CO/1/LOG" / (std::string(n) + "16.LOG");
    return std::filesystem::exists(f) ? os::test::readFile(f.string()) : std::string();
  }
  const testing::SqlServer* srv_ = nullptr;
  std::string tabelle_;
  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_P(Schema, TheSchemaArrivesAndTheChosenTableFollowsIt) {
  table::areaByAlias("COSQLK")->appendFilled({{1, Value("001")}, {2, Value(name())}, {3, Value("artnr")}});
  table::areaByAlias("COSQLP")->appendFilled({{1, Value("001")}, {2, Value("ARTNR")}, {3, Value("alter typ")}});
  table::areaByAlias("COSQLP")->appendFilled({{1, Value("001")}, {2, Value("weg")}, {3, Value("text")}});
  EXPECT_EQ(QxCo_DefSQLTabellenDatenbankImport(), 0);
  // The schema: numbered in order, our table among them.
  table::WorkArea* k = table::areaByAlias("SQLK");
  ASSERT_NE(k, nullptr);
  std::string nr;
  std::uint32_t i = 0;
  k->setOrder(0);
  for (k->goTop(); !k->eof(); k->skip(1)) {
    ++i;
    char soll[8];
    std::snprintf(soll, sizeof soll, "%03u", i);
    EXPECT_EQ(k->get(1).text(), soll);
    if (textutil::rtrim(k->get(2).text()) == name()) nr = k->get(1).text();
  }
  ASSERT_FALSE(nr.empty()) << "the test's table is not in SQLK";
  const std::string s = spalten("SQLP", nr);
  if (srv_->postgres)
    EXPECT_EQ(s, "artnr character varying NO |bez character varying YES |menge integer NO |") << s;
  else
    EXPECT_EQ(s, "artnr varchar(10) NO PRI|bez varchar(30) YES |menge int(11) NO |") << s;
  // The chosen table: "weg" gone, "bez" and "menge" added with the schema's
  // attributes, ARTNR (other case) kept with its old type.
  const std::string c = spalten("COSQLP", "001");
  EXPECT_EQ(c.find("weg"), std::string::npos) << c;
  EXPECT_NE(c.find("ARTNR alter typ"), std::string::npos) << c;
  EXPECT_NE(c.find("bez "), std::string::npos) << c;
  EXPECT_NE(c.find("menge "), std::string::npos) << c;
  const std::string l = log("QXCO_SQLUPDATE");
  EXPECT_NE(l.find(" weg"), std::string::npos) << l;
  EXPECT_NE(l.find(" gel\x94scht"), std::string::npos) << l;
  EXPECT_NE(l.find(" hinzugef\x81gt"), std::string::npos) << l;
  EXPECT_EQ(l.find("artnr                                    hinzu"), std::string::npos) << l;
  // A refused login changes nothing.
  const std::string vorher = spalten("SQLP", nr);
  Value ini = lang::getVariable("aMandantINI");
  lang::setVariable("aMandantINI", Value(""));
  EXPECT_EQ(QxCo_LeseSQLDatenbank(), 0);
  lang::setVariable("aMandantINI", ini);
  EXPECT_EQ(spalten("SQLP", nr), vorher);
}

INSTANTIATE_TEST_SUITE_P(Dialects, Schema, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "MariaDB"; });

}  // namespace
}  // namespace qx::connect
