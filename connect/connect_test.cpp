// The connect library's pieces that need no database: the connection text
// of a client's [SQL] settings, the layouts of the definition tables, and
// the delete run's refusal of a cut-off day that is not eight digits.
#include <gtest/gtest.h>

#include <string>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "connect/odbc.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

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

}  // namespace
}  // namespace qx::connect
