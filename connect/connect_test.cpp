// The connect library's pieces that need no database: the connection text
// of a client's [SQL] settings, the layouts of the definition tables, and
// the delete run's refusal of a cut-off day that is not eight digits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "connect/odbc.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {
namespace {

Value ini(const std::string& zeilen) { return INIRead("[SQL]\r\n" + zeilen + "[FTP]\r\nSERVER=\"x\"\r\n"); }

TEST(ConnectSql, TheConnectionTextFollowsTheDriver) {
  struct Fall {
    const char* zeilen;
    const char* text;
    bool postgres;
  };
  const Fall faelle[] = {
      {"SERVERNAME=\"db1\"\r\nBENUTZERNAME=\"u\"\r\nPASSWORT=\"p\"\r\nDATENBANK=\"quarn\"\r\n",
       "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=db1;DATABASE=quarn;UID=u;PWD=p;OPTION=3", false},
      {"SERVERNAME=\"db1\"\r\nTREIBER=\"DRIVER={mysql odbc 5.1 driver}\"\r\nBENUTZERNAME=\"u\"\r\nPASSWORT=\"p\"\r\n",
       "DBE=ODBCDBE;DRIVER={mysql odbc 5.1 driver};SERVER=db1;DATABASE=;UID=u;PWD=p;OPTION=3", false},
      {"SERVERNAME=\"10.0.0.5\"\r\nPORT=\"5432\"\r\nTREIBER=\"DRIVER={PostgreSQL Unicode}\"\r\nBENUTZERNAME=\"q\"\r\n"
       "PASSWORT=\"geheim\"\r\nDATENBANK=\"fibu\"\r\n",
       "DBE=ODBCDBE;DRIVER={PostgreSQL Unicode};SERVER=10.0.0.5;PORT=5432;DATABASE=fibu;USER=q;PASSWORD=geheim;OPTION=3",
       true},
      {"SERVERNAME=\"nur\"\r\n", "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=nur;DATABASE=;UID=;PWD=;OPTION=3",
       false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.zeilen);
    EXPECT_EQ(verbindungsText(ini(f.zeilen)), f.text);
    EXPECT_EQ(postgresMandant(ini(f.zeilen)), f.postgres);
  }
}

TEST(ConnectTabellen, TheSixDefinitionTablesHaveTheirLayouts) {
  struct Fall {
    const char* name;
    std::size_t felder;
    const char* erstes;
    const char* letztes;
  };
  const Fall faelle[] = {{"QXCO_K", 19, "NUMMER", "EXP_INSUPD"}, {"qxco_p", 10, "NUMMER", "INI"},
                         {"QXCO_SQLK", 4, "LFDNR", "SORTNR"},    {"QXSQLK", 2, "LFDNR", "TABELLE"},
                         {"QXCO_SQLP", 7, "LFDNR", "EXTRA"},     {"QXSQLP", 7, "LFDNR", "EXTRA"}};
  for (const Fall& f : faelle) {
    table::Structure s;
    ASSERT_TRUE(QxCo_DBFStru(f.name, s)) << f.name;
    ASSERT_EQ(s.size(), f.felder) << f.name;
    EXPECT_EQ(s.front().name, f.erstes);
    EXPECT_EQ(s.back().name, f.letztes);
  }
  table::Structure s;
  EXPECT_FALSE(QxCo_DBFStru("QXCO_X", s));
  EXPECT_TRUE(QxCo_DBFStruWert("QXCO_X").isNil());
  // The memo fields of the definitions.
  QxCo_DBFStru("QXCO_K", s);
  EXPECT_EQ(s[5].type, 'M');
  EXPECT_EQ(s[11].name, "INI");
  EXPECT_EQ(s[11].type, 'M');
}

// A cut-off day that is not eight digits is refused before anything is
// opened or sent: such a text never reaches the database.
TEST(ConnectQuarn, ACutOffDayThatIsNotEightDigitsIsRefused) {
  for (const char* tag : {"2024030", "202403011", "2024-03-", "20240301' OR '1'='1", ""}) {
    lang::evalCommand("GuiTestScript({13})");  // the box's Ok
    EXPECT_EQ(QxCo_QuarnLoeschLauf("1", tag), 1) << tag;
    EXPECT_FALSE(lang::isFunction("USED") && lang::callFunction("USED", {Value("CONNECTSYS")}).isTrue());
  }
  EXPECT_TRUE(lang::isFunction("QxCo_QuarnLoeschLauf"));
}

// A connection that cannot stand is no session, and says why without the
// connection text.
TEST(ConnectSql, ASessionThatCannotConnectIsNone) {
  OdbcSession s("DBE=ODBCDBE;DRIVER={Kein Treiber};SERVER=x;PASSWORD=streng-geheim");
  EXPECT_FALSE(s.isConnected());
  EXPECT_FALSE(s.lastError().empty());
  EXPECT_EQ(s.lastError().find("streng-geheim"), std::string::npos) << s.lastError();
  EXPECT_FALSE(s.execute("DELETE FROM buch", {}));
  EXPECT_TRUE(odbcEngineLoaded());
  const int loads = engineLoads();
  EXPECT_TRUE(odbcEngine());
  EXPECT_EQ(engineLoads(), loads);
}

// A client table of two clients on drive T: (a temp folder), CONNECTSYS
// open as the delete run opens it.
class ConnectMandant : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("QX_DRIVE_T", dir_.path());
    table::createTable("T:\\QXCO_SYS.DBF", {{"MANDANTNR", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"HAUPTVERZ", 'C', 100, 0},
                                             {"INI", 'M', 10, 0}}, "DBFNTX");
    table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true);
    for (const char* nr : {"10", "1"}) {
      a->append();
      a->put("MANDANTNR", Value(nr));
      a->put("NAME", Value(std::string("Mandant ") + nr));
      a->put("HAUPTVERZ", Value("T:\\CO"));
      a->put("INI", Value(std::string("[SQL]\r\nSERVERNAME=\"db") + nr + "\"\r\n"));
      a->unlock();
    }
    lang::declarePublic("cp_datum", Value("16.05.2024"));
    lang::declarePublic("cp_sbnr", Value("007"));
  }
  void TearDown() override {
    QxCo_CloseMandant();
    table::closeAll();
  }
  std::string datei(const std::string& rel) const {
    const std::filesystem::path p = std::filesystem::path(dir_.path()) / rel;
    return std::filesystem::exists(p) ? os::test::readFile(p.string()) : std::string("<fehlt>");
  }
  os::test::TempDir dir_;
  os::test::EnvGuard env_;
};

// The client "1" is found as its own number, not as the first number
// beginning with 1; its folders and six tables are made and indexed on the
// first opening, its settings and log folder handed to the caller, and
// closing it closes the six areas.  An unknown number opens nothing.
TEST_F(ConnectMandant, AClientIsFoundByItsNumberAndMadeOnItsFirstOpening) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  EXPECT_FALSE(QxCo_OpenMandant("2"));
  EXPECT_EQ(table::areaByAlias("COKOPF"), nullptr);
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  EXPECT_EQ(mandantVerz(), "T:\\CO\\1\\");
  EXPECT_EQ(lang::getVariable("cLogVerz").text(), "T:\\CO\\1\\LOG\\");
  EXPECT_EQ(INIFind(lang::getVariable("aMandantINI"), Value("SQL"), "SERVERNAME").text(), "db1");
  for (const char* alias : {"COKOPF", "COPOS", "COSQLK", "COSQLP", "SQLK", "SQLP"}) {
    table::WorkArea* a = table::areaByAlias(alias);
    ASSERT_NE(a, nullptr) << alias;
    EXPECT_TRUE(a->shared()) << alias;
    EXPECT_GE(a->orderCount(), 1) << alias;
  }
  EXPECT_EQ(table::areaByAlias("COKOPF")->orderCount(), 2);
  for (const char* sub : {"DATEN", "VORLAUF", "VERGL", "LOG", "IMPORT", "EXPORT", "BILDER"})
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(dir_.path()) / "CO/1" / sub)) << sub;
  QxCo_CloseMandant();
  for (const char* alias : {"COKOPF", "COPOS", "COSQLK", "COSQLP", "SQLK", "SQLP"})
    EXPECT_EQ(table::areaByAlias(alias), nullptr) << alias;
  ASSERT_TRUE(QxCo_OpenMandant("10"));
  EXPECT_EQ(INIFind(lang::getVariable("aMandantINI"), Value("SQL"), "SERVERNAME").text(), "db10");
}

// The day's log: a second entry of the same working day is added, a
// ";" text continues the line, and the first entry on the same day of the
// next month begins the file anew.
TEST_F(ConnectMandant, TheDaysLogKeepsTheEntriesOfItsLastWorkingDay) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  QxCo_LogEintrag("QXCO_FEHLER", "erste");
  QxCo_LogEintrag("QXCO_FEHLER", "zweite");
  QxCo_LogEintrag("QXCO_FEHLER", "; und mehr");
  std::string t = datei("CO/1/LOG/QXCO_FEHLER16.LOG");
  ASSERT_EQ(t.substr(0, 13), "\r\n16.05.2024 ") << t;
  EXPECT_NE(t.find(" 007: erste\r\n16.05.2024 "), std::string::npos) << t;
  const std::string ende = " 007: zweite; und mehr";
  EXPECT_EQ(t.substr(t.size() - ende.size()), ende) << t;
  lang::setVariable("cp_datum", Value("16.06.2024"));
  QxCo_LogEintrag("QXCO_FEHLER", "neu");
  t = datei("CO/1/LOG/QXCO_FEHLER16.LOG");
  EXPECT_EQ(t.find("erste"), std::string::npos) << t;
  EXPECT_EQ(t.substr(0, 13), "\r\n16.06.2024 ") << t;
  EXPECT_EQ(t.substr(t.size() - 9), " 007: neu") << t;
  EXPECT_EQ(datei("CO/1/LOG/QXCO_PROTOKOLL16.LOG"), "<fehlt>");
}

}  // namespace
}  // namespace qx::connect
