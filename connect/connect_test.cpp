// The connect library's functions that need no database: the connection text
// of a client's [SQL] settings, the layouts of the definition tables, and
// the delete run's refusal of a cut-off day that is not eight digits.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <initializer_list>
#include <cstdio>
#include <tuple>
#include <filesystem>
#include <vector>
#include <string>

#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "platform/odbc/odbc.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/table.h"
#include "platform/server/settings.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"
#include "platform/os/path.h"

namespace qx::connect {
namespace {

Value ini(const std::string& zeilen) { return INIRead("[SQL]\r\n" + zeilen + "[FTP]\r\nSERVER=\"x\"\r\n"); }

// A server elsewhere gets TLS in its driver's words, checked against the
// system's store unless a CA file or the relaxed mode is set; loopback
// keeps the driver's default.
TEST(ConnectSql, TheConnectionTextFollowsTheDriver) {
  os::test::EnvGuard env;
  for (const char* n : {"PGSSLMODE", "PGSSLROOTCERT", "PGHOSTADDR"}) env.unset(n);
  env.set("HOME", "/nonexistent");
  const std::string store = server::systemCaFile();
  const std::string maria = store.empty() ? ";FORCETLS=1" : ";FORCETLS=1;SSLVERIFY=1;SSLCA={" + store + "}";
  const std::string pg =
      store.empty() ? ";SSLmode=require" : ";SSLmode=verify-full;pqopt={sslrootcert='" + store + "'}";
  struct Fall {
    const char* zeilen;
    std::string text;
    bool postgres;
  };
  const Fall faelle[] = {
      {"SERVERNAME=\"db1\"\r\nBENUTZERNAME=\"u\"\r\nPASSWORT=\"p\"\r\nDATENBANK=\"quarn\"\r\n",
       "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=db1;DATABASE=quarn;UID=u;PWD={p}" + maria + ";OPTION=3", false},
      {"SERVERNAME=\"db1\"\r\nTREIBER=\"DRIVER={mysql odbc 5.1 driver}\"\r\nBENUTZERNAME=\"u\"\r\nPASSWORT=\"p\"\r\n",
       "DBE=ODBCDBE;DRIVER={mysql odbc 5.1 driver};SERVER=db1;DATABASE=;UID=u;PWD={p}" + maria + ";OPTION=3", false},
      {"SERVERNAME=\"10.0.0.5\"\r\nPORT=\"5432\"\r\nTREIBER=\"DRIVER={PostgreSQL Unicode}\"\r\nBENUTZERNAME=\"q\"\r\n"
       "PASSWORT=\"geheim\"\r\nDATENBANK=\"fibu\"\r\n",
       "DBE=ODBCDBE;DRIVER={PostgreSQL Unicode};SERVER=10.0.0.5;PORT=5432;DATABASE=fibu;USER=q;PASSWORD={geheim}" + pg +
           ";OPTION=3",
       true},
      // A password with the signs of the connection text stays one value.
      {"SERVERNAME=\"db2\"\r\nTREIBER=\"DRIVER={PostgreSQL Unicode}\"\r\nPASSWORT=\"a;DATABASE=x}b\"\r\n",
       "DBE=ODBCDBE;DRIVER={PostgreSQL Unicode};SERVER=db2;DATABASE=;USER=;PASSWORD={a;DATABASE=x}}b}" + pg + ";OPTION=3",
       true},
      {"SERVERNAME=\"nur\"\r\n",
       "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=nur;DATABASE=;UID=;PWD={}" + maria + ";OPTION=3", false},
      // loopback: the driver's default
      {"SERVERNAME=\"127.0.0.1\"\r\nPORT=\"3306\"\r\n",
       "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=127.0.0.1;PORT=3306;DATABASE=;UID=;PWD={};OPTION=3", false},
      {"SERVERNAME=\"localhost\"\r\nTREIBER=\"DRIVER={PostgreSQL Unicode}\"\r\n",
       "DBE=ODBCDBE;DRIVER={PostgreSQL Unicode};SERVER=localhost;DATABASE=;USER=;PASSWORD={};OPTION=3", true},
      // the company's CA file, the relaxed mode, TLS asked for on loopback
      {"SERVERNAME=\"db1\"\r\nSSLROOTCERT=\"/etc/qx/ca;1.crt\"\r\n",
       "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=db1;DATABASE=;UID=;PWD={};FORCETLS=1;SSLVERIFY=1;"
       "SSLCA={/etc/qx/ca;1.crt};OPTION=3",
       false},
      {"SERVERNAME=\"db2\"\r\nTREIBER=\"DRIVER={PostgreSQL Unicode}\"\r\nSSLROOTCERT=\"/etc/qx/o'k.crt\"\r\n",
       "DBE=ODBCDBE;DRIVER={PostgreSQL Unicode};SERVER=db2;DATABASE=;USER=;PASSWORD={};SSLmode=verify-full;"
       "pqopt={sslrootcert='/etc/qx/o\\'k.crt'};OPTION=3",
       true},
      {"SERVERNAME=\"db1\"\r\nSSLMODE=\"require\"\r\n",
       "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=db1;DATABASE=;UID=;PWD={};FORCETLS=1;OPTION=3", false},
      {"SERVERNAME=\"db2\"\r\nTREIBER=\"DRIVER={PostgreSQL Unicode}\"\r\nSSLMODE=\"require\"\r\n",
       "DBE=ODBCDBE;DRIVER={PostgreSQL Unicode};SERVER=db2;DATABASE=;USER=;PASSWORD={};SSLmode=require;OPTION=3", true},
      {"SERVERNAME=\"127.0.0.1\"\r\nSSLMODE=\"require\"\r\n",
       "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=127.0.0.1;DATABASE=;UID=;PWD={};FORCETLS=1;OPTION=3", false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.zeilen);
    EXPECT_EQ(verbindungsText(ini(f.zeilen)), f.text);
    EXPECT_EQ(postgresMandant(ini(f.zeilen)), f.postgres);
  }
  EXPECT_THROW(verbindungsText(ini("SERVERNAME=\"db1\"\r\nSSLMODE=\"sicher\"\r\n")), table::TableError);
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
  ASSERT_TRUE(odbc::odbcEngine());
  OdbcSession s("DBE=ODBCDBE;DRIVER={Kein Treiber};SERVER=x;PASSWORD=streng-geheim");
  EXPECT_FALSE(s.isConnected());
  EXPECT_FALSE(s.lastError().empty());
  EXPECT_EQ(s.lastError().find("streng-geheim"), std::string::npos) << s.lastError();
  EXPECT_FALSE(s.execute("DELETE FROM buch", {}));
  EXPECT_TRUE(odbc::odbcEngineLoaded());
  const int loads = odbc::engineLoads();
  EXPECT_TRUE(odbc::odbcEngine());
  EXPECT_EQ(odbc::engineLoads(), loads);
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
    // The forms' last key and the menu choice, as the program declares them.
    lang::declarePublic("n_lKey", Value(0));
    lang::declarePublic("c_hwahl", Value(""));
  }
  void TearDown() override {
    QxCo_CloseMandant();
    table::closeAll();
  }
  // The connect window's privates with client 1 chosen and open, as the
  // window's start leaves them (inside the caller's private scope).
  static void fensterMitMandant1() {
    lang::declarePrivate("aMandantINI", Value(""));
    lang::declarePrivate("cLogVerz", Value(""));
    lang::declarePrivate("aLog", Value::newArray());
    lang::declarePrivate("cLogWahl", Value("P"));
    lang::declarePrivate("cMandantWahl", Value("1"));
    lang::declarePrivate("cSicMandantWahl", Value("1"));
    ASSERT_TRUE(QxCo_OpenMandant("1"));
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


// A client whose main folder is not yet set (the demo's first client) is
// made and opened in the default main folder, the one the main-folder
// action offers, instead of failing on a path without a drive.
TEST_F(ConnectMandant, AClientWithoutMainFolderWorksInTheDefaultOne) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  lang::declarePublic("cQXLaufwerk", Value("T:"));
  lang::declarePublic("cQXHauptVerzeichnis", Value("\\QX5\\"));
  table::WorkArea* a = table::areaByAlias("CONNECTSYS");
  for (const char* haupt : {"", "   "}) {
    a->append();
    a->put("MANDANTNR", Value(*haupt ? "8" : "7"));
    a->put("NAME", Value("Ohne Ordner"));
    a->put("HAUPTVERZ", Value(haupt));
    a->unlock();
  }
  for (const char* nr : {"7", "8"}) {
    ASSERT_TRUE(QxCo_OpenMandant(nr)) << nr;
    EXPECT_EQ(mandantVerz(), std::string("T:\\QX5\\CONNECT\\") + nr + "\\");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir_.path()) / "QX5/CONNECT" / nr / "DATEN/QXCO_K.DBF"));
    EXPECT_EQ(lang::getVariable("cLogVerz").text(), std::string("T:\\QX5\\CONNECT\\") + nr + "\\LOG\\");
    QxCo_CloseMandant();
  }
}
// The day's log: a second entry of the same day is added, a ";" text
// continues the line; a working date other than the computer's keeps the
// entries (the file was written today), and a file last written a month
// ago is begun anew.
TEST_F(ConnectMandant, TheDaysLogKeepsTheEntriesOfTheDayItWasWritten) {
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
  // Another working date on the same computer day: added, nothing wiped.
  lang::setVariable("cp_datum", Value("16.06.2024"));
  QxCo_LogEintrag("QXCO_FEHLER", "dritte");
  t = datei("CO/1/LOG/QXCO_FEHLER16.LOG");
  EXPECT_NE(t.find("erste"), std::string::npos) << t;
  EXPECT_EQ(t.substr(t.size() - 12), " 007: dritte") << t;
  // The file last written a month ago: begun anew.
  const std::filesystem::path f = std::filesystem::path(dir_.path()) / "CO/1/LOG/QXCO_FEHLER16.LOG";
  std::filesystem::last_write_time(f, std::filesystem::last_write_time(f) - std::chrono::hours(24 * 31));
  QxCo_LogEintrag("QXCO_FEHLER", "neu");
  t = datei("CO/1/LOG/QXCO_FEHLER16.LOG");
  EXPECT_EQ(t.find("erste"), std::string::npos) << t;
  EXPECT_EQ(t.substr(0, 13), "\r\n16.06.2024 ") << t;
  EXPECT_EQ(t.substr(t.size() - 9), " 007: neu") << t;
  EXPECT_EQ(datei("CO/1/LOG/QXCO_PROTOKOLL16.LOG"), "<fehlt>");
}

// The last lines of a file, newest first, for files of every shape: the
// empty first line of a log, lines longer than a block, a file shorter
// than a block, a missing file, a count below the lines there are.
TEST(ConnectLog, TheLastLinesComeNewestFirst) {
  os::test::TempDir dir;
  const std::string lang(700, 'x');
  struct Fall {
    std::string inhalt;
    int n;
    std::vector<const char*> erwartet;  // nullptr: nil
  };
  std::string viele;
  for (int i = 1; i <= 3000; ++i) viele += "\r\nZeile " + std::to_string(i);
  const std::vector<Fall> faelle = {
      {"\r\neins\r\nzwei\r\ndrei", 10, {"drei", "zwei", "eins", "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"kurz", 3, {"kurz", nullptr, nullptr}},
      {"a\r\n" + lang + "\r\nb", 3, {"b", lang.c_str(), "a"}},
      {"", 2, {"", nullptr}},
      {viele, 3, {"Zeile 3000", "Zeile 2999", "Zeile 2998"}},
      {"x\r\n", 2, {"", "x"}},
  };
  int k = 0;
  for (const Fall& f : faelle) {
    const std::string name = (std::filesystem::path(dir.path()) / ("f" + std::to_string(k++) + ".log")).string();
    os::test::writeFile(name, f.inhalt);
    const Value a = QxMemoReadB(name, f.n);
    ASSERT_TRUE(a.isArray());
    ASSERT_EQ(a.arr().items.size(), f.erwartet.size()) << f.inhalt.substr(0, 40);
    for (std::size_t i = 0; i < f.erwartet.size(); ++i) {
      SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(i));
      if (f.erwartet[i] == nullptr) {
        EXPECT_TRUE(a.arr().items[i].isNil());
      } else {
        ASSERT_TRUE(a.arr().items[i].isText());
        EXPECT_EQ(a.arr().items[i].text(), f.erwartet[i]);
      }
    }
  }
  const Value fehlt = QxMemoReadB((std::filesystem::path(dir.path()) / "nichtda.log").string(), 2);
  ASSERT_EQ(fehlt.arr().items.size(), 2u);
  EXPECT_EQ(fehlt.arr().items[0].text(), "");
  EXPECT_TRUE(fehlt.arr().items[1].isNil());
}

// An older layout of QXCO_P (without VERGLAKTIV and INI, FELDNAME shorter)
// is rebuilt with every record; tables already current are left as they
// are (result 0, no file touched); a client without tables is no failure.
TEST_F(ConnectMandant, TheMigrationKeepsEveryRecordOfAnOlderLayout) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(stehtAufMandant("1"));
  EXPECT_EQ(QxCo_MandantStrukturAbgleich(), 0);  // no tables yet
  EXPECT_EQ(datei("CO/1/DATEN/QXCO_K.DBF"), "<fehlt>");
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  QxCo_CloseMandant();
  ASSERT_TRUE(stehtAufMandant("1"));
  EXPECT_EQ(QxCo_MandantStrukturAbgleich(), 0);
  // QXCO_P in an older layout with three records.
  const std::string p = "T:\\CO\\1\\DATEN\\QXCO_P.DBF";
  std::filesystem::remove(std::filesystem::path(dir_.path()) / "CO/1/DATEN/QXCO_P.DBF");
  table::createTable(p, {{"NUMMER", 'C', 2, 0}, {"POSNR", 'C', 3, 0}, {"FELDNAME", 'C', 12, 0}, {"FELDTYP", 'C', 1, 0},
                         {"FELDLAENGE", 'N', 3, 0}, {"FELDDEZ", 'N', 3, 0}, {"AENDDAT", 'C', 8, 0}, {"AENDZEIT", 'C', 8, 0}},
                     "DBFNTX");
  {
    table::WorkArea* a = table::useArea(true, "DBFNTX", p, "ALTP", false);
    for (int i = 1; i <= 3; ++i) {
      a->append();
      a->put("NUMMER", Value("01"));
      a->put("POSNR", Value("00" + std::to_string(i)));
      a->put("FELDNAME", Value("FELD" + std::to_string(i)));
      a->put("FELDLAENGE", Value(10 * i));
    }
    table::closeArea();
  }
  const std::string vorherK = datei("CO/1/DATEN/QXCO_K.DBF");
  ASSERT_TRUE(stehtAufMandant("1"));
  EXPECT_EQ(QxCo_MandantStrukturAbgleich(), 1);
  EXPECT_EQ(datei("CO/1/DATEN/QXCO_K.DBF"), vorherK);
  table::WorkArea* a = table::useArea(true, "DBFNTX", p, "NEUP", true);
  table::Structure soll;
  QxCo_DBFStru("QXCO_P", soll);
  ASSERT_EQ(a->structure().size(), soll.size());
  EXPECT_EQ(a->structure()[2].len, 20);
  ASSERT_EQ(a->lastRec(), 3u);
  a->goTo(3);
  EXPECT_EQ(a->get(std::string_view("FELDNAME")).text().substr(0, 5), "FELD3");
  EXPECT_EQ(a->get(std::string_view("FELDLAENGE")).asDouble(), 30);
  EXPECT_EQ(a->get(std::string_view("VERGLAKTIV")).text(), " ");
  table::closeArea();
  EXPECT_NE(datei("CO/1/DATEN/QXCO_P.ALT.DBF"), "<fehlt>");
  EXPECT_EQ(datei("CO/1/DATEN/QXCO_P.NEU.DBF"), "<fehlt>");
  // A second migration finds everything current.
  ASSERT_TRUE(stehtAufMandant("1"));
  EXPECT_EQ(QxCo_MandantStrukturAbgleich(), 0);
}

// A migration that cannot build the new table leaves the records in the
// table under its own name (not only in a side file) and says so.
TEST_F(ConnectMandant, AFailedMigrationLeavesTheTableWhole) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  QxCo_CloseMandant();
  const std::string k = "T:\\CO\\1\\DATEN\\QXCO_SQLK.DBF";
  std::filesystem::remove(std::filesystem::path(dir_.path()) / "CO/1/DATEN/QXCO_SQLK.DBF");
  table::createTable(k, {{"LFDNR", 'C', 3, 0}, {"TABELLE", 'C', 40, 0}}, "DBFNTX");
  {
    table::WorkArea* a = table::useArea(true, "DBFNTX", k, "ALTK", false);
    a->append();
    a->put("TABELLE", Value("artikel"));
    table::closeArea();
  }
  // The side file's name is taken by a folder: the new table cannot be made.
  std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "CO/1/DATEN/QXCO_SQLK.NEU.DBF/x");
  lang::evalCommand("GuiTestScript({13})");
  ASSERT_TRUE(stehtAufMandant("1"));
  EXPECT_EQ(QxCo_MandantStrukturAbgleich(), -1);
  table::WorkArea* a = table::useArea(true, "DBFNTX", k, "ALTK", true);
  ASSERT_EQ(a->lastRec(), 1u);
  a->goTop();
  EXPECT_EQ(a->get(std::string_view("TABELLE")).text().substr(0, 7), "artikel");
  table::closeArea();
}

// A client whose QXCO_K.DBF went missing is made again, but its other
// tables keep their records.
TEST_F(ConnectMandant, MakingAClientKeepsTheTablesThatExist) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  table::WorkArea* pos = table::areaByAlias("COPOS");
  pos->append();
  pos->put("NUMMER", Value("01"));
  pos->put("FELDNAME", Value("ARTNR"));
  pos->unlock();
  QxCo_CloseMandant();
  std::filesystem::remove(std::filesystem::path(dir_.path()) / "CO/1/DATEN/QXCO_K.DBF");
  std::filesystem::remove(std::filesystem::path(dir_.path()) / "CO/1/DATEN/QXCO_K.NTX");
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  EXPECT_EQ(table::areaByAlias("COPOS")->lastRec(), 1u);
  EXPECT_EQ(table::areaByAlias("COKOPF")->lastRec(), 0u);
}

// Without a key file named, the key lies in the user's configuration
// folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config;
// a relative XDG_CONFIG_HOME is no configuration folder, and without a home
// there is no key.  Only the account can read it.
TEST(ConnectPasswort, TheKeyLiesInTheUsersConfigurationFolder) {
  namespace fs = std::filesystem;
  os::test::TempDir dir;
  os::test::EnvGuard env;
  env.unset("QX_CONNECT_KEYFILE");
  const fs::path xdg = fs::path(dir.path()) / "xdg", home = fs::path(dir.path()) / "home";
  env.set("XDG_CONFIG_HOME", xdg.string());
  env.set("HOME", home.string());
  const std::string g = passwortSchuetzen("geheim");
  ASSERT_EQ(g.substr(0, 7), "QXENC1:");
  ASSERT_TRUE(fs::is_regular_file(xdg / "qx/connect.key"));
  EXPECT_FALSE(fs::exists(home / ".config"));
  EXPECT_EQ(fs::status(xdg / "qx/connect.key").permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  std::string klar;
  ASSERT_TRUE(passwortKlar(g, klar));
  EXPECT_EQ(klar, "geheim");
  for (const char* x : {"", "relativ/xdg"}) {
    if (*x) env.set("XDG_CONFIG_HOME", x);
    else env.unset("XDG_CONFIG_HOME");
    fs::remove_all(home);
    // another folder: the key sealed under the first is not there
    EXPECT_FALSE(passwortKlar(g, klar)) << x;
    EXPECT_EQ(passwortSchuetzen("p").substr(0, 7), "QXENC1:") << x;
    EXPECT_TRUE(fs::is_regular_file(home / ".config/qx/connect.key")) << x;
    EXPECT_FALSE(fs::exists("relativ")) << x;
  }
  // Without a home there is no key: nothing is sealed, nothing lands in /tmp.
  env.unset("HOME");
  env.unset("XDG_CONFIG_HOME");
  const bool tmpVorher = fs::exists("/tmp/.config/qx/connect.key");
  EXPECT_EQ(passwortSchuetzen("p"), "");
  EXPECT_EQ(fs::exists("/tmp/.config/qx/connect.key"), tmpVorher);
}

// Passwords at rest: the protected form holds no trace of the password,
// opens again to it, and the login text carries the plain password; the
// key file is the account's alone, and one others may read is refused.
TEST(ConnectPasswort, APasswordIsKeptSealedAndOpenedOnlyForTheLogin) {
  os::test::TempDir dir;
  os::test::EnvGuard env;
  const std::string keyFile = (std::filesystem::path(dir.path()) / "k" / "connect.key").string();
  env.set("QX_CONNECT_KEYFILE", keyFile);
  const std::string g = passwortSchuetzen("Sehr-Geheim");
  ASSERT_EQ(g.substr(0, 7), "QXENC1:");
  // The form survives the INI it rests in, whatever the random nonce gives
  // (a "//" there would begin a comment).
  for (int i = 0; i < 200; ++i) {
    const std::string x = passwortSchuetzen("p");
    EXPECT_EQ(x.find_first_of("/+\"'"), std::string::npos) << x;
    std::string zurueck;
    ASSERT_TRUE(passwortKlar(INIFind(INIRead("[SQL]\r\nPASSWORT=\"" + x + "\"\r\n"), Value("SQL"), "PASSWORT").text(),
                             zurueck)) << x;
    EXPECT_EQ(zurueck, "p");
  }
  EXPECT_EQ(g.find("Sehr-Geheim"), std::string::npos);
  EXPECT_NE(passwortSchuetzen("Sehr-Geheim"), g);  // a fresh nonce each time
  const auto perms = std::filesystem::status(keyFile).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all), std::filesystem::perms::none);
  std::string klar;
  ASSERT_TRUE(passwortKlar(g, klar));
  EXPECT_EQ(klar, "Sehr-Geheim");
  ASSERT_TRUE(passwortKlar("alt-und-offen", klar));  // a plain value stays usable
  EXPECT_EQ(klar, "alt-und-offen");
  // A changed byte of the sealed text is refused, not read as garbage.
  std::string kaputt = g;
  kaputt[10] = kaputt[10] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(passwortKlar(kaputt, klar));
  // (a server on this machine: the text without TLS keys)
  Value ini = INIRead("[SQL]\r\nSERVERNAME=\"localhost\"\r\nPASSWORT=\"" + g + "\"\r\n");
  EXPECT_EQ(verbindungsText(ini),
            "DBE=ODBCDBE;DRIVER={MySQL ODBC 5.1 Driver};SERVER=localhost;DATABASE=;UID=;PWD={Sehr-Geheim};OPTION=3");
  // Plain values of both sections are rewritten sealed.
  Value offen = INIRead("[SQL]\r\nPASSWORT=\"p1\"\r\n[FTP]\r\nPASSWORT=\"p2\"\r\n");
  EXPECT_TRUE(iniPasswoerterSchuetzen(offen));
  for (const char* s : {"SQL", "FTP"}) {
    const std::string v = INIFind(offen, Value(s), "PASSWORT").text();
    EXPECT_EQ(v.substr(0, 7), "QXENC1:") << s;
    ASSERT_TRUE(passwortKlar(v, klar));
    EXPECT_EQ(klar, std::string(s) == "SQL" ? "p1" : "p2");
  }
  EXPECT_FALSE(iniPasswoerterSchuetzen(offen));
  // A key file others may read is not used.
  std::filesystem::permissions(keyFile, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
  EXPECT_FALSE(passwortKlar(g, klar));
  EXPECT_EQ(passwortSchuetzen("x"), "");
}

// The definitions of client "1" for the runs: {NUMMER, NAME, EXPIMP,
// ART, STUFE, VORLAKTIV, FUNKTION}.
void definitionen(const std::vector<std::vector<std::string>>& zeilen) {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  const char* felder[] = {"NUMMER", "NAME", "EXPIMP", "ART", "STUFE", "VORLAKTIV", "FUNKTION"};
  for (const auto& z : zeilen) {
    k->append();
    for (std::size_t i = 0; i < z.size(); ++i) k->put(felder[i], Value(z[i]));
    k->unlock();
  }
}

// The pre-run visits the export definitions by number, runs each active
// function of the level asked for, counts a result of 1 and a function
// that breaks off as failures (the second logged with its definition), and
// goes on with the others; the pass marker tells how the pass ended.
TEST_F(ConnectMandant, ThePreRunRunsTheFunctionsOfTheExportDefinitionsByNumber) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  lang::declarePublic("cQXVerzeichniss", Value("\\QXFIBU\\"));
  lang::declarePublic("aLauf", Value::newArray());
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  definitionen({{"03", "Lager", "E", "DBF ", "2", "", "AADD(aLauf, '03')"},
                {"01", "Kategorien", "E", "DBF ", "1", "", "AADD(aLauf, '01')"},
                {"02", "Artikel", "E", "DBF ", "", "N", "AADD(aLauf, '02')"},
                {"10", "Import", "I", "DBF ", "", "", "AADD(aLauf, '10')"},
                {"04", "Bilder", "E", "VERZ", "2", "", "(AADD(aLauf, '04'), 1)"},
                {"05", "Leer", "E", "DBF ", "", "", ""}});
  auto lauf = [] {
    std::string t;
    for (const Value& v : lang::getVariable("aLauf").arr().items) t += v.text() + " ";
    lang::getVariable("aLauf").arr().items.clear();
    return t;
  };
  EXPECT_EQ(QxCo_LaufVorlauf(true, "0"), 1);
  EXPECT_EQ(lauf(), "01 03 04 ");
  EXPECT_EQ(datei("CO/1/VORLAUF/QXCO_VORLAUF.LAUF"), "FEHLER");
  EXPECT_EQ(QxCo_LaufVorlauf(true, "1"), 0);
  EXPECT_EQ(lauf(), "01 ");
  EXPECT_TRUE(vorlaufFertig());
  EXPECT_EQ(QxCo_LaufVorlauf(true, "2"), 1);
  EXPECT_EQ(lauf(), "03 04 ");
  EXPECT_FALSE(vorlaufFertig());
  // A function that breaks off with a runtime error.
  table::WorkArea* k = table::areaByAlias("COKOPF");
  k->goTop();
  while (!k->eof() && k->get(std::string_view("NUMMER")).text() != "05") k->skip(1);
  ASSERT_FALSE(k->eof());
  k->rlock();
  k->put("FUNKTION", Value("KEINE_SOLCHE_FUNKTION_XY()"));
  k->unlock();
  EXPECT_EQ(QxCo_LaufVorlauf(true, "0"), 1);
  EXPECT_EQ(lauf(), "01 03 04 ");
  const std::string fehler = datei("CO/1/LOG/QXCO_FEHLER16.LOG");
  EXPECT_NE(fehler.find("Definition 05"), std::string::npos) << fehler;
  const std::string prot = datei("CO/1/LOG/QXCO_PROTOKOLL16.LOG");
  EXPECT_NE(prot.find("VELKA Vorbereitung gestartet"), std::string::npos) << prot;
  EXPECT_NE(prot.find("VELKA Vorbereitung beendet: 0 Datenbanken in "), std::string::npos) << prot;
  // The active switch: "J" becomes "N", blank or "N" become "J".
  k->goTop();
  EXPECT_EQ(QxCo_KatAktiv(), 0);
  EXPECT_EQ(k->get(std::string_view("INAKTIV")).text(), "J");
  QxCo_KatAktiv();
  EXPECT_EQ(k->get(std::string_view("INAKTIV")).text(), "N");
  QxCo_KatAktiv();
  EXPECT_EQ(k->get(std::string_view("INAKTIV")).text(), "J");
}

// Without a chosen client the checked pre-run refuses and runs nothing.
TEST_F(ConnectMandant, ThePreRunWithoutAChosenClientRunsNothing) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  lang::declarePrivate("cMandantWahl", Value("7"));
  lang::declarePublic("cQXVerzeichniss", Value("\\QXFIBU\\"));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_LaufVorlauf(false, "0"), 1);
  EXPECT_EQ(datei("CO/1/VORLAUF/QXCO_VORLAUF.LAUF"), "<fehlt>");
}

// The positions of definition "01", in the order of QXCO_P.NTX:
// "POSNR FELDNAME FELDTYP FELDLAENGE FELDDEZ VERGLAKTIV AENDDAT".
std::vector<std::string> positionen() {
  std::vector<std::string> out;
  table::WorkArea* p = table::areaByAlias("COPOS");
  for (p->goTop(); !p->eof(); p->skip(1)) {
    if (p->get(std::string_view("NUMMER")).text() != "01") continue;
    auto t = [&](const char* f) {
      const Value v = p->get(std::string_view(f));
      return v.isText() ? textutil::rtrim(v.text()) : std::to_string(static_cast<int>(v.asDouble()));
    };
    out.push_back(t("POSNR") + " " + t("FELDNAME") + " " + t("FELDTYP") + " " + t("FELDLAENGE") + " " + t("FELDDEZ") +
                  " " + t("VERGLAKTIV") + " " + t("AENDDAT"));
  }
  return out;
}

// The field list follows the pre-run table: a new list is numbered from
// 001; a moved field keeps its settings under its new number, a longer
// field is rewritten, a new one comes with blank settings, a removed one
// goes (ART beside ARTNR keeps its own position); an unchanged table
// writes nothing.
TEST_F(ConnectMandant, TheFieldListFollowsThePreRunTable) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  definitionen({{"01", "Artikel", "E", "DBF "}, {"02", "Ohne Tabelle", "E", "DBF "}});
  table::WorkArea* k = table::areaByAlias("COKOPF");
  for (k->goTop(); !k->eof(); k->skip(1)) {
    k->rlock();
    k->put("DATEINAME", Value(k->get(std::string_view("NUMMER")).text() == "01" ? "ART.DBF" : "FEHLT.DBF"));
    k->unlock();
  }
  const std::string vorl = "T:\\CO\\1\\VORLAUF\\ART.DBF";
  auto tabelle = [&](const table::Structure& st) {
    std::filesystem::remove(std::filesystem::path(dir_.path()) / "CO/1/VORLAUF/ART.DBF");
    table::createTable(vorl, st, "DBFNTX");
  };
  tabelle({{"ARTNR", 'C', 15, 0}, {"ART", 'C', 4, 0}, {"BEZ", 'C', 30, 0}});
  EXPECT_EQ(QxCo_PosUpdateLauf(), 0);
  EXPECT_EQ(positionen(), (std::vector<std::string>{"001 ARTNR C 15 0  20240516", "002 ART C 4 0  20240516",
                                                    "003 BEZ C 30 0  20240516"}));
  // Settings on ART; then ART moves to the front, BEZ grows, NEU comes.
  table::WorkArea* p = table::areaByAlias("COPOS");
  for (p->goTop(); !p->eof(); p->skip(1))
    if (textutil::rtrim(p->get(std::string_view("FELDNAME")).text()) == "ART") {
      p->rlock();
      p->put("VERGLAKTIV", Value("N"));
      p->put("INI", Value("[TRANSFER]\r\nSQL1=\"x\"\r\n"));
      p->unlock();
    }
  lang::setVariable("cp_datum", Value("17.05.2024"));
  tabelle({{"ART", 'C', 4, 0}, {"ARTNR", 'C', 15, 0}, {"BEZ", 'C', 40, 0}, {"NEU", 'N', 5, 2}});
  QxCo_PosUpdateLauf();
  EXPECT_EQ(positionen(), (std::vector<std::string>{"001 ART C 4 0 N 20240517", "002 ARTNR C 15 0  20240517",
                                                    "003 BEZ C 40 0  20240517", "004 NEU N 5 2  20240517"}));
  for (p->goTop(); !p->eof(); p->skip(1))
    if (textutil::rtrim(p->get(std::string_view("FELDNAME")).text()) == "ART") {
      EXPECT_NE(p->get(std::string_view("INI")).text().find("SQL1"), std::string::npos);
    }
  // Unchanged: no new stamps.
  lang::setVariable("cp_datum", Value("18.05.2024"));
  QxCo_PosUpdateLauf();
  EXPECT_EQ(positionen()[0], "001 ART C 4 0 N 20240517");
  // A removed field goes, the ones behind it move up.
  tabelle({{"ART", 'C', 4, 0}, {"BEZ", 'C', 40, 0}, {"NEU", 'N', 5, 2}});
  QxCo_PosUpdateLauf();
  EXPECT_EQ(positionen(), (std::vector<std::string>{"001 ART C 4 0 N 20240518", "002 BEZ C 40 0  20240518",
                                                    "003 NEU N 5 2  20240518"}));
}

// An import definition without a usable compare table is refused and its
// field list left alone.
TEST_F(ConnectMandant, AnImportDefinitionWithoutCompareTableIsRefused) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  definitionen({{"01", "Import", "I", "DBF "}});
  table::areaByAlias("COKOPF")->goTop();
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_ImpDefPosUpdate(), 1);
  EXPECT_TRUE(positionen().empty());
}

// A DBF file read by an independent reader (python3-dbfread): one line
// per record, the fields joined by "|", trailing blanks cut.
std::string dbfLesen(const std::string& file) {
  const std::string cmd = "/usr/bin/python3 -c \"import dbfread,sys\n"
                          "for r in dbfread.DBF(sys.argv[1], char_decode_errors='replace'):\n"
                          "  print('|'.join(str(v).rstrip() for v in r.values()))\" '" + file + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The compare run: against a missing compare table every record is new;
// against the state sent, a changed compared field gives "A" with a copy,
// a change only in a field not compared gives nothing, a new record "N",
// a record gone or a compare record without partner "L"; the difference
// list and the copy table agree in count and order, as an outside reader
// sees them.
TEST_F(ConnectMandant, TheCompareFindsNewChangedAndDeletedRecords) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  definitionen({{"01", "Artikel", "E", "DBF ", "1"}, {"02", "Inaktiv", "E", "DBF ", "1"}});
  table::WorkArea* k = table::areaByAlias("COKOPF");
  for (k->goTop(); !k->eof(); k->skip(1)) {
    k->rlock();
    k->put("DATEINAME", Value("ART.DBF"));
    if (k->get(std::string_view("NUMMER")).text() == "02") k->put("INAKTIV", Value("J"));
    k->unlock();
  }
  const std::string vorl = "T:\\CO\\1\\VORLAUF\\ART.DBF";
  const table::Structure st = {{"KENNUNG", 'C', 10, 0}, {"BEZ", 'C', 20, 0}, {"PREIS", 'N', 8, 2}};
  auto fuellen = [&](const std::string& file, const std::vector<std::tuple<const char*, const char*, double>>& z) {
    std::string rel = file.substr(3);
    for (char& c : rel) c = c == '\\' ? '/' : c;
    std::filesystem::remove(std::filesystem::path(dir_.path()) / rel);
    table::createTable(file, st, "DBFNTX");
    table::WorkArea* a = table::useArea(true, "DBFNTX", file, "FUELL", false);
    for (const auto& [kenn, bez, preis] : z) a->appendFilled({{1, Value(kenn)}, {2, Value(bez)}, {3, Value(preis)}});
    table::closeArea();
  };
  fuellen(vorl, {{"K1", "Apfel", 1.5}, {"K2", "Birne", 2}, {"K3", "Kirsche", 3}, {"K4", "Dattel", 4}});
  EXPECT_EQ(QxCo_LaufVergleich(true, "0"), 0);
  const std::string kenn = std::filesystem::path(dir_.path()) / "CO/1/EXPORT/ART.KENN";
  const std::string exp = std::filesystem::path(dir_.path()) / "CO/1/EXPORT/ART.DBF";
  EXPECT_EQ(dbfLesen(kenn), "K1|N|1|1\nK2|N|2|1\nK3|N|3|1\nK4|N|4|1\n");
  EXPECT_EQ(dbfLesen(exp), "K1|Apfel|1.5\nK2|Birne|2.0\nK3|Kirsche|3.0\nK4|Dattel|4.0\n");
  EXPECT_NE(datei("CO/1/VERGL/ART.DBF"), "<fehlt>");
  // The state sent: the four records and one the pre-run no longer has.
  fuellen("T:\\CO\\1\\VERGL\\ART.DBF",
          {{"K1", "Apfel", 1.5}, {"K2", "Birne", 2}, {"K3", "Kirsche", 3}, {"K4", "Dattel", 4}, {"K9", "Alt", 9}});
  table::WorkArea* p = table::areaByAlias("COPOS");
  for (p->goTop(); !p->eof(); p->skip(1))
    if (textutil::rtrim(p->get(std::string_view("FELDNAME")).text()) == "PREIS") {
      p->rlock();
      p->put("VERGLAKTIV", Value("N"));
      p->unlock();
    }
  fuellen(vorl, {{"K1", "Apfel", 1.5}, {"K2", "Birnen", 2}, {"K3", "Kirsche", 30}, {"K5", "Feige", 5}});
  EXPECT_EQ(QxCo_LaufVergleich(true, "1"), 0);
  EXPECT_EQ(dbfLesen(kenn), "K2|A|2|2\nK5|N|4|6\nK4|L|0|4\nK9|L|0|5\n");
  EXPECT_EQ(dbfLesen(exp), "K2|Birnen|2.0\nK5|Feige|5.0\n");
  // Another stage compares nothing: the files of the last compare stay.
  EXPECT_EQ(QxCo_LaufVergleich(true, "3"), 0);
  EXPECT_EQ(dbfLesen(kenn), "K2|A|2|2\nK5|N|4|6\nK4|L|0|4\nK9|L|0|5\n");
  const std::string prot = datei("CO/1/LOG/QXCO_PROTOKOLL16.LOG");
  EXPECT_NE(prot.find("Vergleichslauf beendet: 2 Dateien/Verzeichnisse in "), std::string::npos) << prot;
}

// A pre-run table gains a field: the compare table is rebuilt beside and
// swapped in with every record (the new field empty); no side file stays.
// A pre-run table of a pass that did not end is not compared.
TEST_F(ConnectMandant, TheCompareTableFollowsThePreRunTableAndHalfBuiltPassesAreRefused) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  definitionen({{"01", "Artikel", "E", "DBF "}});
  table::WorkArea* k = table::areaByAlias("COKOPF");
  k->goTop();
  k->rlock();
  k->put("DATEINAME", Value("ART.DBF"));
  k->unlock();
  table::createTable("T:\\CO\\1\\VERGL\\ART.DBF", {{"KENNUNG", 'C', 10, 0}, {"BEZ", 'C', 20, 0}}, "DBFNTX");
  {
    table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\CO\\1\\VERGL\\ART.DBF", "V", false);
    a->appendFilled({{1, Value("K1")}, {2, Value("Apfel")}});
    a->appendFilled({{1, Value("K2")}, {2, Value("Birne")}});
    table::closeArea();
  }
  table::createTable("T:\\CO\\1\\VORLAUF\\ART.DBF", {{"KENNUNG", 'C', 10, 0}, {"BEZ", 'C', 20, 0}, {"NEU", 'C', 5, 0}},
                     "DBFNTX");
  {
    table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\CO\\1\\VORLAUF\\ART.DBF", "V", false);
    a->appendFilled({{1, Value("K1")}, {2, Value("Apfel")}});
    a->appendFilled({{1, Value("K2")}, {2, Value("Birne")}, {3, Value("x")}});
    table::closeArea();
  }
  QxCo_LaufVergleich(true, "0");
  const std::string vergl = std::filesystem::path(dir_.path()) / "CO/1/VERGL/ART.DBF";
  EXPECT_EQ(dbfLesen(vergl), "K1|Apfel|\nK2|Birne|\n");
  EXPECT_EQ(datei("CO/1/VERGL/$ART.DBF"), "<fehlt>");
  const std::string kenn = std::filesystem::path(dir_.path()) / "CO/1/EXPORT/ART.KENN";
  EXPECT_EQ(dbfLesen(kenn), "K2|A|2|2\n");
  // A pass that is still running (or was killed) leaves the tables alone.
  os::test::writeFile((std::filesystem::path(dir_.path()) / "CO/1/VORLAUF/QXCO_VORLAUF.LAUF").string(), "LAEUFT");
  std::filesystem::remove(std::filesystem::path(dir_.path()) / "CO/1/VERGL/ART.DBF");
  QxCo_LaufVergleich(true, "0");
  EXPECT_EQ(dbfLesen(kenn), "K2|A|2|2\n");
  EXPECT_NE(datei("CO/1/LOG/QXCO_FEHLER16.LOG").find("ART.DBF: Vorlauf nicht vollst"), std::string::npos);
}

// The demo's masks beside the program (T:\PROG), as the installation has
// them.
void demoMasken(const std::string& dir, std::initializer_list<const char*> namen) {
  std::filesystem::create_directories(std::filesystem::path(dir) / "PROG");
  // Written with CR LF, as the installation's files are.
  for (const char* n : namen) {
    std::string t;
    for (char c : os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + n)) {
      if (c == '\n') t += '\r';
      t += c;
    }
    os::test::writeFile((std::filesystem::path(dir) / "PROG" / n).string(), t);
  }
  setProgramFile("T:\\PROG\\QXFWIN.EXE");
  lang::declarePublic("cQXExeLaufwerk", Value("T:"));
  lang::declarePublic("cQXExeVerzeichniss", Value("\\PROG\\"));
}

// The mapping lines of a field line: filled from its TRANSFER entries,
// changes noticed against them, saved only when every line names a column
// of the chosen table (lines without table or column remove their key);
// the take-over maps every field to one table (numbers with their str()
// expression) and keeps the other keys; the settings mask stores the key
// field and switch.
TEST_F(ConnectMandant, TheMappingLinesAreFilledCheckedAndSaved) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  demoMasken(dir_.path(), {"qxco_DefTransferUebernahmeLauf.MSK", "QxCo_DefEinstellungen.MSK"});
  ASSERT_TRUE(lang::callFunction("Qxfile", {Value("qxco_DefTransferUebernahmeLauf.MSK")}).isTrue());
  definitionen({{"01", "Artikel", "E", "DBF "}});
  table::WorkArea* p = table::areaByAlias("COPOS");
  for (const auto& [nr, feld, typ, len, dec] : std::vector<std::tuple<const char*, const char*, const char*, int, int>>{
           {"001", "ARTNR", "C", 15, 0}, {"002", "PREIS", "N", 10, 2}}) {
    p->appendFilled({{1, Value("01")}, {2, Value(nr)}, {3, Value(feld)}, {4, Value(typ)}, {5, Value(len)}, {6, Value(dec)},
                     {10, Value(std::string("[TRANSFER]\r\nSQL2=") + "{\"002\",\"alt\",\"\"}\r\n")}});
  }
  table::areaByAlias("COSQLP")->appendFilled({{1, Value("001")}, {2, Value("artnr")}});
  table::areaByAlias("COSQLP")->appendFilled({{1, Value("001")}, {2, Value("preis")}});
  table::areaByAlias("COKOPF")->goTop();
  // The take-over onto table 001.
  lang::evalCommand("GuiTestScript({{'EVAL', \"cTabelle := '001'\"}, {'CLICK', 'SPEICHERN'}})");
  QxCo_DefUebernahmeLauf();
  std::vector<std::string> inis;
  for (p->goTop(); !p->eof(); p->skip(1)) inis.push_back(p->get(std::string_view("INI")).text());
  ASSERT_EQ(inis.size(), 2u);
  auto eintrag = [](const std::string& ini, const char* key) {
    const Value a = INIFindArray(INIRead(ini), Value("TRANSFER"), key);
    std::string t;
    if (a.isArray())
      for (const Value& v : a.arr().items) t += v.text() + "|";
    return t;
  };
  EXPECT_EQ(eintrag(inis[0], "SQL1"), "001|artnr||") << inis[0];
  EXPECT_EQ(eintrag(inis[1], "SQL1"), "001|preis|str(export->PREIS,10,2)|") << inis[1];
  EXPECT_EQ(eintrag(inis[1], "SQL2"), "002|alt||") << inis[1];
  // Esc in the take-over changes nothing.
  lang::evalCommand("GuiTestScript({27})");
  QxCo_DefUebernahmeLauf();
  p->goTop();
  EXPECT_EQ(p->get(std::string_view("INI")).text(), inis[0]);

  // The mapping lines of the first field line.
  lang::declarePrivate("tfGeaendert", Value(false));
  lang::declarePrivate("aFeldINI", INIRead(inis[0]));
  for (int i = 1; i <= 20; ++i)
    for (const char* v : {"cEMTabelle", "cEMFeld", "cEMInhalt"}) lang::declarePrivate(v + std::to_string(i), Value(""));
  QxCo_DefTransferEditVorbeleg(false);
  EXPECT_EQ(lang::getVariable("cEMTabelle1").text(), "001");
  EXPECT_EQ(lang::getVariable("cEMFeld1").text(), "artnr");
  EXPECT_EQ(lang::getVariable("cEMTabelle2").text(), "002");
  EXPECT_EQ(lang::getVariable("cEMTabelle3").text(), "000");
  lang::setVariable("cEMFeld1", Value("artnr   "));
  QxCo_DefTransferEditGeaendert("cEMFeld", 1);
  EXPECT_FALSE(lang::getVariable("tfGeaendert").isTrue());
  lang::setVariable("cEMInhalt1", Value("UPPER(EXPORT->ARTNR)"));
  QxCo_DefTransferEditGeaendert("cEMInhalt", 1);
  EXPECT_TRUE(lang::getVariable("tfGeaendert").isTrue());
  // Line 2 names a column table 002 does not have: nothing is saved.
  p->goTop();
  lang::evalCommand("GuiTestScript({13})");
  QxCo_DefTransferEditSpeichern();
  EXPECT_EQ(p->get(std::string_view("INI")).text(), inis[0]);
  // Line 2 without table: its key goes; line 1 is saved.
  lang::setVariable("cEMTabelle2", Value("000"));
  QxCo_DefTransferEditSpeichern();
  const std::string neu = p->get(std::string_view("INI")).text();
  EXPECT_EQ(eintrag(neu, "SQL1"), "001|artnr|UPPER(EXPORT->ARTNR)|") << neu;
  EXPECT_EQ(eintrag(neu, "SQL2"), "") << neu;
  EXPECT_FALSE(lang::getVariable("tfGeaendert").isTrue());
  // The mapping list the transfer reads: by table number, the empty
  // expression filled with the field itself unless asked not to.
  const Value liste = QxCo_ErmittleSQLFelder("01", true);
  ASSERT_EQ(liste.arr().items.size(), 3u);
  EXPECT_EQ(liste.arr().items[0].arr().items[2].text(), "UPPER(EXPORT->ARTNR)");
  EXPECT_EQ(liste.arr().items[1].arr().items[2].text(), "str(export->PREIS,10,2)");
  EXPECT_EQ(liste.arr().items[2].arr().items[0].text(), "002");
  EXPECT_EQ(liste.arr().items[2].arr().items[2].text(), "EXPORT->PREIS");
  EXPECT_EQ(QxCo_ErmittleSQLFelder("01", false).arr().items.size(), 2u);
  EXPECT_TRUE(QxCo_ErmittleSQLFelder("02", true).arr().items.empty());
  // The settings of the definition.
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMKennFeld := 'ARTNR'\"}, {'EVAL', \"cEMNurTransfer := 'J'\"}, "
                    "{'CLICK', 'SPEICHERN'}})");
  table::areaByAlias("COKOPF")->goTop();
  QxCo_DefTransferKennFeld();
  EXPECT_EQ(textutil::rtrim(table::areaByAlias("COKOPF")->get(std::string_view("KENNFELD")).text()), "ARTNR");
  EXPECT_EQ(table::areaByAlias("COKOPF")->get(std::string_view("EXP_NURTRA")).text(), "J");
  setProgramFile("");
}

// The date text of the SQL database, and the code page of values read.
TEST(ConnectSqlWerte, DatesAndValuesComeInTheSqlForm) {
  struct Fall {
    const char* datum;
    long long tage;
    const char* erwartet;
  };
  for (const Fall& f : {Fall{"20240228", 1, "2024-02-29"}, Fall{"20240301", -1, "2024-02-29"},
                        Fall{"20231230", 3, "2024-01-02"}, Fall{"20240516", 0, "2024-05-16"},
                        Fall{"20230228", 1, "2023-03-01"}})
    EXPECT_EQ(QxCo_SQLDatum(f.datum, f.tage), f.erwartet) << f.datum;
  EXPECT_EQ(QxCo_CheckSQLFeld(Value()).text(), "");
  EXPECT_EQ(QxCo_CheckSQLFeld(Value(5)).asDouble(), 5);
  EXPECT_EQ(QxCo_CheckSQLFeld(Value("M\xe4rz")).text(), "M\x84rz");
  EXPECT_EQ(sqlName("a`b", false), "`a``b`");
  EXPECT_EQ(sqlName("public.art\"x", true), "\"public\".\"art\"\"x\"");
  EXPECT_EQ(mitWerten("WHERE k=? AND b=?;", {"O'N", "a\\b"}, false), "WHERE k='O''N' AND b='a\\\\b';");
}

// The directory compare: the files of the masks new or changed since
// their upload are copied to the export folder (names without regard to
// case; a time shifted by exactly one hour is no change, by one hour and
// one second it is); a file gone loses its compare record; a missing
// folder is logged.
TEST_F(ConnectMandant, TheDirectoryCompareCopiesNewAndChangedFiles) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  namespace fs = std::filesystem;
  const fs::path bilder = fs::path(dir_.path()) / "BILDER";
  fs::create_directories(bilder);
  for (const char* n : {"a.jpg", "B.JPG", "c.txt", "d.jpg"}) os::test::writeFile((bilder / n).string(), n);
  definitionen({{"03", "Bilder", "E", "VERZ"}, {"04", "Fehlt", "E", "VERZ"}});
  table::WorkArea* k = table::areaByAlias("COKOPF");
  for (k->goTop(); !k->eof(); k->skip(1)) {
    k->rlock();
    k->put("INI", Value(k->get(std::string_view("NUMMER")).text() == "03"
                            ? "[VERGL]\r\nVERZ=\"T:\\BILDER\"\r\nMASKEN={\"*.jpg\"}\r\n"
                            : "[VERGL]\r\nVERZ=\"T:\\NICHTDA\"\r\nMASKEN={\"*.*\"}\r\n"));
    k->unlock();
  }
  auto exportiert = [&] {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(fs::path(dir_.path()) / "CO/1/EXPORT/VERZ03")) n.insert(e.path().filename());
    std::string t;
    for (const auto& x : n) t += x + " ";
    return t;
  };
  EXPECT_EQ(QxCo_LaufVergleich(true, "0"), 0);
  EXPECT_EQ(exportiert(), "B.JPG a.jpg d.jpg ");
  EXPECT_NE(datei("CO/1/LOG/QXCO_FEHLER16.LOG").find("T:\\NICHTDA\\: Verzeichnis nicht vorhanden!"), std::string::npos);
  // The upload recorded a.jpg and B.JPG (as the transfer does) and d.jpg
  // with its time one hour off; then a.jpg's time moves by 3601 seconds.
  table::WorkArea* v = table::useArea(true, "DBFNTX", "T:\\CO\\1\\VERGL\\VERZ03.DBF", "VERGLT", true);
  const Value liste = lang::callFunction("DIRECTORY", {Value("T:\\BILDER\\*.*"), Value("")});
  for (const Value& e : liste.arr().items) {
    const auto& x = e.arr().items;
    if (x[0].text() == "c.txt") continue;
    std::string zeit = x[3].text();
    if (x[0].text() == "d.jpg") {
      const int alt = std::atoi(zeit.substr(0, 2).c_str());
      const int h = alt < 23 ? alt + 1 : alt - 1;
      zeit = (h < 10 ? "0" : "") + std::to_string(h) + zeit.substr(2);
    }
    v->appendFilled({{1, Value(x[0].text())}, {2, x[1]}, {3, lang::callFunction("DTOS", {x[2]})}, {4, Value(zeit)}});
  }
  table::closeArea();
  const auto zeitVon = fs::last_write_time(bilder / "a.jpg");
  fs::last_write_time(bilder / "a.jpg", zeitVon + std::chrono::seconds(3601));
  fs::remove(bilder / "B.JPG");
  EXPECT_EQ(QxCo_LaufVergleich(true, "0"), 0);
  EXPECT_EQ(exportiert(), "a.jpg ");
  v = table::useArea(true, "DBFNTX", "T:\\CO\\1\\VERGL\\VERZ03.DBF", "VERGLT", true);
  std::string namen;
  for (v->goTop(); !v->eof(); v->skip(1)) namen += textutil::rtrim(v->get(1).text()) + " ";
  table::closeArea();
  EXPECT_EQ(namen, "a.jpg d.jpg ");
}

// The directory definitions: a new one takes the number after the highest
// (import definitions included), its masks split at the commas and kept
// without blanks; a masks text that is code, not masks, is refused and not
// run; past 99 no number is given; the compare switch of a field toggles;
// the deletions remove the compare tables (and the definition) after the
// confirmation.
TEST_F(ConnectMandant, DirectoryDefinitionsAreNumberedAndTheirMasksSplit) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  demoMasken(dir_.path(), {"QxCo_DefVergleichVerzEdit.MSK"});
  definitionen({{"01", "Artikel", "E", "DBF "}, {"02", "Lager", "E", "DBF "}, {"10", "Import", "I", "DBF "}});
  lang::declarePublic("cVerzLauf", Value(0));
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMName := 'Bilder'\"}, {'EVAL', \"cEMVerz := 'T:\\BILDER'\"}, "
                    "{'EVAL', \"cEMMaske := '*.jpg, *.png'\"}, {'CLICK', 'SPEICHERN'}})");
  QxCo_DefVergleichVerzEdit(true);
  table::WorkArea* k = table::areaByAlias("COKOPF");
  auto finde = [&](const char* nr) {
    for (k->goTop(); !k->eof(); k->skip(1))
      if (k->get(std::string_view("NUMMER")).text() == nr) return true;
    return false;
  };
  ASSERT_TRUE(finde("11"));
  EXPECT_EQ(textutil::rtrim(k->get(std::string_view("NAME")).text()), "Bilder");
  EXPECT_EQ(k->get(std::string_view("ART")).text(), "VERZ");
  const Value ini = INIRead(k->get(std::string_view("INI")).text());
  const Value m = INIFindArray(ini, Value("VERGL"), "MASKEN");
  ASSERT_EQ(m.arr().items.size(), 2u);
  EXPECT_EQ(m.arr().items[1].text(), "*.png");
  EXPECT_EQ(INIFind(ini, Value("VERGL"), "VERZ").text(), "T:\\BILDER");
  // Shown again joined by a comma; a text that would run code is refused
  // (the form comes again) and leaves the definition as it was.
  lang::declarePublic("cBoese", Value("*.jpg\"}), cVerzLauf := 99, {(\""));
  lang::evalCommand("GuiTestScript({{'EVAL', \"cVerzLauf := IIF(cEMMaske == '*.jpg,*.png', 1, 2)\"}, {'CLICK', 'ABBRUCH'}})");
  QxCo_DefVergleichVerzEdit(false);
  EXPECT_EQ(lang::getVariable("cVerzLauf").asDouble(), 1);
  {
    lang::PrivateScope inner;
    lang::declarePrivate("cEMMaske", lang::getVariable("cBoese"));
    EXPECT_FALSE(QxCo_DefVergleichVerzEditMaskenPruef());
    EXPECT_EQ(lang::getVariable("cVerzLauf").asDouble(), 1);  // the text was not run
    lang::setVariable("cEMMaske", Value("*.jpg, *.png"));
    EXPECT_TRUE(QxCo_DefVergleichVerzEditMaskenPruef());
  }
  ASSERT_TRUE(finde("11"));
  EXPECT_EQ(INIFindArray(INIRead(k->get(std::string_view("INI")).text()), Value("VERGL"), "MASKEN").arr().items.size(), 2u);
  EXPECT_TRUE(maskenListe(" *.jpg ,x?.png", *std::make_unique<std::vector<std::string>>()));
  std::vector<std::string> mm;
  for (const char* falsch : {"", "*.jpg,", "a\"b", "{x}", "..\\*.*", "a;b"}) EXPECT_FALSE(maskenListe(falsch, mm)) << falsch;
  // Number 99 taken: no further one.
  definitionen({{"99", "Letzte", "I", "DBF "}});
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMName := 'Mehr'\"}, {'CLICK', 'SPEICHERN'}, 13, 13})");
  const std::uint32_t vorher = k->lastRec();
  QxCo_DefVergleichVerzEdit(true);
  EXPECT_EQ(k->lastRec(), vorher);
  // The compare switch of a field.
  table::WorkArea* p = table::areaByAlias("COPOS");
  p->goTop();
  ASSERT_FALSE(p->eof());
  QxCo_DefVergleichFeldAktiv();
  EXPECT_EQ(p->get(std::string_view("VERGLAKTIV")).text(), "N");
  QxCo_DefVergleichFeldAktiv();
  EXPECT_EQ(p->get(std::string_view("VERGLAKTIV")).text(), " ");
  // Deleting the directory definition with its compare table.
  os::test::writeFile((std::filesystem::path(dir_.path()) / "CO/1/VERGL/VERZ11.DBF").string(), "x");
  ASSERT_TRUE(finde("11"));
  lang::evalCommand("GuiTestScript({'n'})");
  QxCo_DefVergleichVerzLoesch();
  EXPECT_TRUE(finde("11"));
  lang::evalCommand("GuiTestScript({'j'})");
  QxCo_DefVergleichVerzLoesch();
  EXPECT_FALSE(finde("11"));
  EXPECT_EQ(datei("CO/1/VERGL/VERZ11.DBF"), "<fehlt>");
}

// The connect window: the clients in the table's order, the first one
// chosen and opened (a client without main folder in the current folder),
// the window shown until Esc, the client's tables closed afterwards.
TEST_F(ConnectMandant, TheConnectWindowShowsTheClientsAndOpensTheFirst) {
  demoMasken(dir_.path(), {"QxCo_Mandanten.MSK"});
  // Started from the accounting (no shop catalogue for the pre-run).
  lang::declarePublic("cQXVerzeichniss", Value("\\QXFIBU\\"));
  lang::declarePublic("cQXLaufwerk", Value("T:"));
  lang::declarePublic("cQXHauptVerzeichnis", Value("\\"));
  table::closeAll();
  // The catalogue entry of the installation is the accounting's; here the
  // table is opened as the window opens it when no catalogue is there.
  lang::declarePublic("cGesehen", Value(""));
  lang::evalCommand("GuiTestScript({{'EVAL', \"cGesehen := Variable2Text(aMandanten) + '|' + cMandantWahl + '|' + "
                    "IIF(SELECT('COKOPF') > 0, 'offen', 'zu')\", 'QxCo_Mandanten.MSK'}, {'CLICK', 'LAEUFE-EXPORT'}, 13, 27})");
  table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true);
  EXPECT_EQ(QxCo_Start(), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  // The window's export ran the chain on the chosen client.
  const std::string protokoll = datei("CO/10/LOG/QXCO_PROTOKOLL16.LOG");
  for (const char* zeile : {"VELKA Vorbereitung gestartet", "Vergleichslauf gestartet", "Transfer beendet"})
    EXPECT_NE(protokoll.find(zeile), std::string::npos) << zeile << "\n" << protokoll;
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "{{\"Mandant 10\",\"10        \"},{\"Mandant 1\",\"1         \"}}|10        |offen");
  EXPECT_EQ(table::areaByAlias("COKOPF"), nullptr);
  setProgramFile("");
}

// The edit of one definition's pre-run settings: saved when the form is
// left with "Speichern", nothing stored when it is left with Esc.
TEST_F(ConnectMandant, ThePreRunSettingsOfADefinitionAreEdited) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  demoMasken(dir_.path(), {"QxCo_DefVorlaufEdit.MSK"});
  definitionen({{"01", "Kategorien", "E", "DBF ", "1", "", "Alt()"}});
  table::WorkArea* k = table::areaByAlias("COKOPF");
  k->goTop();
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMFunktion := 'QxCo_Vorlauf(1)'\"}, {'EVAL', \"cEMNoIns := 'J'\"}, "
                    "{'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_DefVorlaufEdit(), 0);
  k->goTop();
  EXPECT_EQ(k->get(std::string_view("FUNKTION")).text(), "QxCo_Vorlauf(1)");
  EXPECT_EQ(k->get(std::string_view("EXP_NOINS")).text(), "J");
  EXPECT_EQ(k->get(std::string_view("STUFE")).text(), "1");
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMFunktion := 'Verworfen()'\"}, {'CLICK', 'ABBRUCH'}})");
  EXPECT_EQ(QxCo_DefVorlaufEdit(), 0);
  k->goTop();
  EXPECT_EQ(k->get(std::string_view("FUNKTION")).text(), "QxCo_Vorlauf(1)");
  // The list of the definitions opens on the chosen client and ends with Esc.
  demoMasken(dir_.path(), {"QxCo_DefVorlauf.MSK"});
  lang::declarePrivate("cMandantWahl", Value("1"));
  lang::declarePublic("cListe", Value(""));
  lang::evalCommand("GuiTestScript({{'EVAL', \"cListe := STR(LEN(oProjekt:aBrowser), 1)\"}, 27})");
  EXPECT_EQ(QxCo_DefVorlauf(), 0);
  EXPECT_EQ(lang::getVariable("cListe").text(), "1");
  setProgramFile("");
}

// Changing the chosen client closes the old client's tables and opens the
// new one's; choosing the open client again reopens nothing.
TEST_F(ConnectMandant, ChangingTheClientOpensTheChosenOne) {
  lang::PrivateScope scope;
  ASSERT_NO_FATAL_FAILURE(fensterMitMandant1());
  table::WorkArea* vorher = table::areaByAlias("COKOPF");
  QxCo_MandantWechsel();
  EXPECT_EQ(table::areaByAlias("COKOPF"), vorher);
  lang::setVariable("cMandantWahl", Value("10"));
  QxCo_MandantWechsel();
  EXPECT_EQ(lang::getVariable("cSicMandantWahl").text(), "10");
  EXPECT_EQ(lang::getVariable("cLogVerz").text(), "T:\\CO\\10\\LOG\\");
  EXPECT_EQ(INIFind(lang::getVariable("aMandantINI"), Value("SQL"), "SERVERNAME").text(), "db10");
  const Value log = lang::getVariable("aLog");
  ASSERT_TRUE(log.isArray());
  ASSERT_EQ(log.arr().items.size(), 2u);
  EXPECT_EQ(log.arr().items[0].arr().items.size(), 10u);
}

// A run from the window goes on the client chosen in the list even when the
// list's after-input action has not taken the choice in: the chosen client's
// tables and settings are opened first, not those of the one open before.
TEST_F(ConnectMandant, AWindowRunTakesInAChoiceNotYetTakenIn) {
  lang::PrivateScope scope;
  lang::declarePublic("cQXVerzeichniss", Value("\\QXFIBU\\"));
  ASSERT_NO_FATAL_FAILURE(fensterMitMandant1());
  lang::setVariable("cMandantWahl", Value("10"));
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_GesamtLaufExport(), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_EQ(lang::getVariable("cSicMandantWahl").text(), "10");
  EXPECT_EQ(INIFind(lang::getVariable("aMandantINI"), Value("SQL"), "SERVERNAME").text(), "db10");
  EXPECT_NE(datei("CO/10/LOG/QXCO_PROTOKOLL16.LOG").find("VELKA Vorbereitung gestartet"), std::string::npos);
  EXPECT_EQ(datei("CO/1/LOG/QXCO_PROTOKOLL16.LOG").find("VELKA Vorbereitung gestartet"), std::string::npos);
}

// The import definition dialogs through their masks: the properties store
// the chosen table's number and name, the compare table, file, condition,
// function and date (Esc stores nothing, "000" an empty name); a field's
// SQL column is checked against the table's columns in upper case, stored
// as entered and removed when empty; the read-in settings store function
// and level; the lists open on the chosen client only.
TEST_F(ConnectMandant, TheImportDefinitionDialogsStoreTheirSettings) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  demoMasken(dir_.path(), {"QxCo_ImpDefTransfer.MSK", "QxCo_ImpDefTransferEdit.MSK", "QxCo_ImpDefTransferEigenschaften.MSK",
                           "QxCo_ImpDefEinlesen.MSK", "QxCo_ImpDefEinlesenEdit.MSK", "QxCo_DefTransferEditFeldwahl.MSK"});
  std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "ABGL");
  table::createTable("T:\\ABGL\\QXABGL.DBF", {{"ARTNR", 'C', 10, 0}, {"BEZ", 'C', 30, 0}}, "DBFNTX");
  lang::declarePublic("aINIQxDateien", INIRead("[QXABGL]\r\nDATEI=\"T:\\ABGL\\QXABGL.DBF\"\r\nALIAS=\"ABGL\"\r\n"));
  definitionen({{"10", "Artikel-Import", "I", "DBF "}});
  table::areaByAlias("COSQLK")->appendFilled({{1, Value("001")}, {2, Value("public.artikel")}, {3, Value("artnr")}});
  table::areaByAlias("COSQLK")->appendFilled({{1, Value("002")}, {2, Value("public.lager")}, {3, Value("artnr")}});
  table::areaByAlias("COSQLP")->appendFilled({{1, Value("001")}, {2, Value("artnr")}});
  table::areaByAlias("COSQLP")->appendFilled({{1, Value("001")}, {2, Value("Bez")}});
  table::WorkArea* k = table::areaByAlias("COKOPF");
  auto kopfIni = [&](const char* section, const char* key) {
    k->goTop();
    const Value v = INIFind(INIRead(k->get(std::string_view("INI")).text()), Value(section), key);
    return v.isText() ? v.text() : std::string("<nil>");
  };
  lang::declarePublic("cGesehen", Value(""));

  // The properties.
  k->goTop();
  lang::evalCommand("GuiTestScript({{'EVAL', \"cGesehen := Variable2Text(aSQLTabellen)\"}, "
                    "{'EVAL', \"cEMTabelle := '001'\"}, {'EVAL', \"cEMAbgleich := 'QXABGL'\"}, "
                    "{'EVAL', \"cEMZwiName := 'ARTIMP.DBF'\"}, {'EVAL', \"cEMBedingung := CHR(34) + 'a = 1' + CHR(34)\"}, "
                    "{'EVAL', \"cEMFunktion := 'Je()'\"}, {'EVAL', \"cEMImpZuletzt := '20240101'\"}, {'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_ImpDefTransferEigenschaften(), 0);
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "{{\"public.artikel\",\"001\"},{\"public.lager\",\"002\"},{\"\",\"000\"}}");
  EXPECT_EQ(kopfIni("IMPTRANSFER", "TABELLE"), "001");
  EXPECT_EQ(kopfIni("IMPTRANSFER", "TABELLE-NAME"), "public.artikel");
  EXPECT_EQ(kopfIni("IMPTRANSFER", "ABGLEICH-DBF"), "QXABGL");
  EXPECT_EQ(textutil::rtrim(k->get(std::string_view("DATEINAME")).text()), "ARTIMP.DBF");
  EXPECT_EQ(k->get(std::string_view("BEDINGUNG1")).text(), "\"a = 1\"");
  EXPECT_EQ(k->get(std::string_view("FUNKTION")).text(), "Je()");
  EXPECT_EQ(k->get(std::string_view("IMPZULETZT")).text(), "20240101");
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMTabelle := '002'\"}, 27})");
  EXPECT_EQ(QxCo_ImpDefTransferEigenschaften(), 0);
  EXPECT_EQ(kopfIni("IMPTRANSFER", "TABELLE"), "001");
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMTabelle := '000'\"}, {'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_ImpDefTransferEigenschaften(), 0);
  EXPECT_EQ(kopfIni("IMPTRANSFER", "TABELLE"), "000");
  EXPECT_EQ(kopfIni("IMPTRANSFER", "TABELLE-NAME"), "");
  EXPECT_EQ(kopfIni("IMPTRANSFER", "ABGLEICH-DBF"), "QXABGL");
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMTabelle := '001'\"}, {'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_ImpDefTransferEigenschaften(), 0);

  // The fields: the list follows the compare table; a column in lower case
  // is checked in upper case and stored as entered; an unknown one is
  // refused; an empty one removes the key.
  k->goTop();
  lang::evalCommand("GuiTestScript({{'EVAL', \"cGesehen := cTabelle\"}, {'EVAL', \"cEMFeld := 'bez  '\"}, "
                    "{'CLICK', 'EINGABE-SPEICHERN'}, 13, 27})");
  EXPECT_EQ(QxCo_ImpDefTransferEdit(), 0);
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "001");
  table::WorkArea* p = table::areaByAlias("COPOS");
  std::vector<std::string> felder;
  for (p->seek(Value("10"), true); !p->eof() && p->get(std::string_view("NUMMER")).text() == "10"; p->skip(1))
    felder.push_back(textutil::rtrim(p->get(std::string_view("FELDNAME")).text()) + "=" +
                     INIFind(INIRead(p->get(std::string_view("INI")).text()), Value("IMPTRANSFER"), "FELD").text());
  EXPECT_EQ(felder, (std::vector<std::string>{"ARTNR=bez", "BEZ="}));
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMFeld := 'fehlt'\"}, {'CLICK', 'EINGABE-SPEICHERN'}, 13, 27})");
  EXPECT_EQ(QxCo_ImpDefTransferEdit(), 0);
  p->seek(Value("10"), true);
  EXPECT_EQ(INIFind(INIRead(p->get(std::string_view("INI")).text()), Value("IMPTRANSFER"), "FELD").text(), "bez");
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMFeld := ''\"}, {'CLICK', 'EINGABE-SPEICHERN'}, 13, 27})");
  EXPECT_EQ(QxCo_ImpDefTransferEdit(), 0);
  p->seek(Value("10"), true);
  EXPECT_EQ(p->get(std::string_view("INI")).text().find("FELD"), std::string::npos) << p->get(std::string_view("INI")).text();

  // The read-in settings.
  k->goTop();
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMFunktion := 'Lies(1)  '\"}, {'EVAL', \"cEMStufe := '2'\"}, "
                    "{'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_ImpDefEinlesenEdit(), 0);
  EXPECT_EQ(kopfIni("IMPEINLESEN", "FUNKTION"), "Lies(1)");
  EXPECT_EQ(k->get(std::string_view("STUFE")).text(), "2");
  EXPECT_EQ(kopfIni("IMPTRANSFER", "TABELLE"), "001");
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMFunktion := 'Nein()'\"}, 27})");
  EXPECT_EQ(QxCo_ImpDefEinlesenEdit(), 0);
  EXPECT_EQ(kopfIni("IMPEINLESEN", "FUNKTION"), "Lies(1)");

  // The lists: on the chosen client, not without one.
  lang::declarePrivate("cMandantWahl", Value("1"));
  lang::evalCommand("GuiTestScript({{'EVAL', \"cGesehen := STR(LEN(oProjekt:aBrowser), 1)\"}, 27})");
  EXPECT_EQ(QxCo_ImpDefTransfer(), 0);
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "1");
  lang::setVariable("cGesehen", Value(""));
  lang::evalCommand("GuiTestScript({{'EVAL', \"cGesehen := STR(LEN(oProjekt:aBrowser), 1)\"}, 27})");
  EXPECT_EQ(QxCo_ImpDefEinlesen(), 0);
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "1");
  lang::setVariable("cMandantWahl", Value("99"));
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_ImpDefEinlesen(), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  setProgramFile("");
}


// The batch run: an unknown client gives 1 without a box; the import kind
// runs import transfer (no connection: logged, not failed) and read-in for
// the level asked; a failed pre-run ends the export chain with 1 and
// leaves the client free.  While another instance holds the client's run
// lock, a batch run and a full run from the window both say so and start
// nothing.
TEST_F(ConnectMandant, TheBatchRunAndTheFullRunsShareOneLock) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  lang::declarePublic("cQXVerzeichniss", Value("\\QXFIBU\\"));
  lang::declarePublic("cSpur", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  table::WorkArea* k = table::areaByAlias("COKOPF");
  auto def = [&](const char* nr, const char* expimp, const char* stufe, const std::string& funktion) {
    k->append();
    k->put("NUMMER", Value(nr));
    k->put("NAME", Value(std::string("Def ") + nr));
    k->put("EXPIMP", Value(expimp));
    k->put("ART", Value("DBF "));
    k->put("STUFE", Value(stufe));
    if (std::string(expimp) == "I") k->put("INI", Value("[IMPEINLESEN]\r\nFUNKTION=\"" + funktion + "\"\r\n"));
    else k->put("FUNKTION", Value(funktion));
    k->unlock();
  };
  def("10", "I", "2", "(cSpur := cSpur + '10', 0)");
  def("11", "I", "1", "(cSpur := cSpur + '11', 0)");
  def("01", "E", "1", "(cSpur := cSpur + 'E1', 1)");
  QxCo_CloseMandant();
  EXPECT_EQ(QxCo_BatchLauf("99", "EXP", "0"), 1);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_EQ(QxCo_BatchLauf("1", "IMP", "2"), 0);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "10");
  EXPECT_FALSE(table::areaByAlias("COKOPF"));
  EXPECT_NE(datei("CO/1/LOG/QXCO_PROTOKOLL16.LOG").find("Import SQL-Transfer abgebrochen - Verbindungsproblem"),
            std::string::npos);
  EXPECT_EQ(QxCo_BatchLauf("1", "EXP", "0"), 1);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "10E1");
  EXPECT_EQ(QxCo_BatchLauf("1", "IMP", "0"), 0);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "10E11011");

  // Another instance holds the lock of client 1 (the second record).
  int zumKind[2], zumTest[2];
  ASSERT_EQ(::pipe(zumKind), 0);
  ASSERT_EQ(::pipe(zumTest), 0);
  const std::string dbf = (std::filesystem::path(dir_.path()) / "QXCO_SYS.DBF").string();
  const pid_t kind = ::fork();
  ASSERT_GE(kind, 0);
  if (kind == 0) {
    int rc = 1;
    try {
      auto t = table::Table::open(os::toWindowsPath(dbf).path);
      char c = 'L';
      if (t->lockRecord(2) && ::write(zumTest[1], &c, 1) == 1 && ::read(zumKind[0], &c, 1) == 1) rc = 0;
    } catch (...) {
    }
    ::_exit(rc);
  }
  char c = 0;
  ASSERT_EQ(::read(zumTest[0], &c, 1), 1);
  lang::setVariable("cSpur", Value(""));
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_BatchLauf("1", "IMP", "0"), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0) << "the busy box was shown";
  lang::declarePrivate("cMandantWahl", Value("1"));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_GesamtLaufImport(), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "");
  ASSERT_EQ(::write(zumKind[1], &c, 1), 1);
  int st = 0;
  ::waitpid(kind, &st, 0);
  EXPECT_EQ(WEXITSTATUS(st), 0);
  // Free again: the window's full import runs (a failed transfer step
  // does not stop at the box's text but at its answer).
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_GesamtLaufImport(), 0);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "1011");
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  // No chosen client: the box, nothing run.
  lang::setVariable("cMandantWahl", Value("77"));
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_GesamtLaufExport(), 1);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "1011");
}


// The full export that sends everything again deletes the compare tables
// of every named definition (a directory definition's VERZ<nummer>.DBF)
// before the chain, and never a file outside the compare folder; a failed
// pre-run then ends the chain with its box.
TEST_F(ConnectMandant, TheFullExportDeletesTheCompareTablesFirst) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  lang::declarePublic("cQXVerzeichniss", Value("\\QXFIBU\\"));
  lang::declarePrivate("cMandantWahl", Value("1"));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  table::WorkArea* k = table::areaByAlias("COKOPF");
  for (const auto& [nr, art, datei, funktion] : std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
           {"01", "DBF ", "ART.DBF", "1"}, {"02", "VERZ", "", ""}, {"03", "DBF ", "..\\DATEN\\QXCO_K.DBF", ""}}) {
    k->append();
    k->put("NUMMER", Value(nr));
    k->put("NAME", Value(std::string("Def ") + nr));
    k->put("EXPIMP", Value("E"));
    k->put("ART", Value(art));
    k->put("DATEINAME", Value(datei));
    k->put("FUNKTION", Value(funktion));
    k->unlock();
  }
  const std::filesystem::path vergl = std::filesystem::path(dir_.path()) / "CO/1/VERGL";
  for (const char* f : {"ART.DBF", "VERZ02.DBF", "ANDERE.DBF"}) os::test::writeFile((vergl / f).string(), "x");
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_GesamtLaufExportVoll(), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_FALSE(std::filesystem::exists(vergl / "ART.DBF"));
  EXPECT_FALSE(std::filesystem::exists(vergl / "VERZ02.DBF"));
  EXPECT_TRUE(std::filesystem::exists(vergl / "ANDERE.DBF"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir_.path()) / "CO/1/DATEN/QXCO_K.DBF"));
  EXPECT_NE(datei("CO/1/LOG/QXCO_PROTOKOLL16.LOG").find("VELKA Vorbereitung gestartet"), std::string::npos);
  EXPECT_EQ(datei("CO/1/LOG/QXCO_PROTOKOLL16.LOG").find("Vergleich"), std::string::npos)
      << "the chain ended after the failed pre-run";
}


// The SQL and FTP settings: the form shows no stored password, a new one
// and the plain one of the other section are stored sealed only, an empty
// password field keeps the stored one, the whole client INI goes back with
// its head line; Esc stores nothing; without a chosen client only the box.
TEST_F(ConnectMandant, TheSettingsDialogsStorePasswordsSealedOnly) {
  env_.set("QX_CONNECT_KEYFILE", (std::filesystem::path(dir_.path()) / "connect.key").string());
  lang::PrivateScope scope;
  demoMasken(dir_.path(), {"QxCo_DefSQL.MSK", "QxCo_DefFTP.MSK"});
  lang::declarePrivate("cMandantWahl", Value("1"));
  lang::declarePrivate("aMandantINI", INIRead("[SQL]\r\nSERVERNAME=\"db1\"\r\nPASSWORT=\"plain-sql\"\r\n"));
  lang::declarePublic("cGesehen", Value("x"));
  auto gespeichert = [] {
    table::WorkArea* c = table::areaByAlias("CONNECTSYS");
    stehtAufMandant("1");
    return c->get(std::string_view("INI")).text();
  };
  auto klar = [&](const char* sektion) {
    std::string k;
    const std::string v = INIFind(INIRead(gespeichert()), Value(sektion), "PASSWORT").text();
    return v.rfind("QXENC1:", 0) == 0 && passwortKlar(v, k) ? k : "<nicht gesch\x81tzt: " + v + ">";
  };
  lang::evalCommand("GuiTestScript({{'EVAL', \"cGesehen := cEMPasswort\"}, {'EVAL', \"cEMServer := '127.0.0.1:2121'\"}, "
                    "{'EVAL', \"cEMBenutzer := 'shop'\"}, {'EVAL', \"cEMPasswort := 'Ftp-Neu-1'\"}, {'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_DefFTP(), 0);
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "");
  const std::string text = gespeichert();
  EXPECT_NE(text.substr(0, text.find('\n')).find("Letzte Aenderung "), std::string::npos) << text;
  EXPECT_EQ(text.find("Ftp-Neu-1"), std::string::npos) << text;
  EXPECT_EQ(text.find("plain-sql"), std::string::npos) << text;
  EXPECT_EQ(INIFind(INIRead(text), Value("FTP"), "SERVERNAME").text(), "127.0.0.1:2121");
  EXPECT_EQ(INIFind(INIRead(text), Value("SQL"), "SERVERNAME").text(), "db1");
  EXPECT_EQ(klar("FTP"), "Ftp-Neu-1");
  EXPECT_EQ(klar("SQL"), "plain-sql");
  // An empty password field keeps the stored password.
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMBenutzer := 'neu'\"}, {'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_DefFTP(), 0);
  EXPECT_EQ(INIFind(INIRead(gespeichert()), Value("FTP"), "BENUTZERNAME").text(), "neu");
  EXPECT_EQ(klar("FTP"), "Ftp-Neu-1");
  // Esc stores nothing.
  const std::string vorher = gespeichert();
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMServer := 'anders'\"}, {'EVAL', \"cEMPasswort := 'x'\"}, 27})");
  EXPECT_EQ(QxCo_DefSQL(), 0);
  EXPECT_EQ(gespeichert(), vorher);
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMPort := '3307'\"}, {'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_DefSQL(), 0);
  EXPECT_EQ(INIFind(INIRead(gespeichert()), Value("SQL"), "PORT").text(), "3307");
  EXPECT_EQ(klar("SQL"), "plain-sql");
  // No chosen client.
  lang::setVariable("cMandantWahl", Value("99"));
  lang::evalCommand("GuiTestScript({13})");
  EXPECT_EQ(QxCo_DefFTP(), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  setProgramFile("");
}


// The chosen SQL tables: the marked schema tables are copied in mark order
// with the numbers after the last one, each with its columns; the same
// table copied again gets another number; a table's key column is picked
// from its columns and reaches COSQLK only when the property form is
// saved; the property form does nothing without a table.
TEST_F(ConnectMandant, TheChosenSqlTablesAreCopiedAndSet) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value(""));
  lang::declarePrivate("cLogVerz", Value(""));
  ASSERT_TRUE(QxCo_OpenMandant("1"));
  demoMasken(dir_.path(), {"QxCo_DefSQLTab.MSK", "QxCo_DefSQLTabAdd.MSK", "QxCo_DefSQLTabEig.MSK",
                           "QxCo_DefTransferEditFeldwahl.MSK"});
  EXPECT_EQ(QxCo_DefSQLTabellenEigenschaften(), 0);  // no table: no form
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  for (const char* nr : {"001", "002", "003"})
    table::areaByAlias("COSQLK")->appendFilled({{1, Value(nr)}, {2, Value(std::string("public.alt") + nr)}});
  table::areaByAlias("SQLK")->appendFilled({{1, Value("001")}, {2, Value("public.artikel")}});
  table::areaByAlias("SQLK")->appendFilled({{1, Value("002")}, {2, Value("public.lager")}});
  for (const auto& [nr, feld] : std::vector<std::pair<const char*, const char*>>{
           {"001", "artnr"}, {"001", "bez"}, {"002", "lagernr"}, {"002", "menge"}})
    table::areaByAlias("SQLP")->appendFilled({{1, Value(nr)}, {2, Value(feld)}, {3, Value("varchar(10)")}});
  lang::evalCommand("GuiTestScript({{'EVAL', \"AADD(oProjekt:aBrowser[1]:aMarkierung, 2), "
                    "AADD(oProjekt:aBrowser[1]:aMarkierung, 1)\"}, {'CLICK', 'BUTTONS-UEBERNEHMEN'}})");
  EXPECT_EQ(QxCo_DefSQLTabellenAdd(), 0);
  lang::evalCommand("GuiTestScript({{'EVAL', \"AADD(oProjekt:aBrowser[1]:aMarkierung, 2)\"}, "
                    "{'CLICK', 'BUTTONS-UEBERNEHMEN'}})");
  EXPECT_EQ(QxCo_DefSQLTabellenAdd(), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  std::vector<std::string> tabellen, spalten;
  table::WorkArea* k = table::areaByAlias("COSQLK");
  for (k->goTop(); !k->eof(); k->skip(1))
    tabellen.push_back(k->get(1).text() + " " + textutil::rtrim(k->get(2).text()));
  table::WorkArea* p = table::areaByAlias("COSQLP");
  for (p->goTop(); !p->eof(); p->skip(1))
    spalten.push_back(p->get(1).text() + " " + textutil::rtrim(p->get(2).text()) + " " + textutil::rtrim(p->get(3).text()));
  EXPECT_EQ(tabellen, (std::vector<std::string>{"001 public.alt001", "002 public.alt002", "003 public.alt003",
                                                "004 public.lager", "005 public.artikel", "006 public.lager"}));
  EXPECT_EQ(spalten, (std::vector<std::string>{"004 lagernr varchar(10)", "004 menge varchar(10)", "005 artnr varchar(10)",
                                               "005 bez varchar(10)", "006 lagernr varchar(10)", "006 menge varchar(10)"}));
  // The key column of table 005, picked from its columns (the chooser's
  // first row), and the sort number; Esc first stores nothing.
  k->setOrder(1);
  ASSERT_TRUE(k->seek(Value("005"), false));
  lang::declarePublic("cGesehen", Value(""));
  lang::evalCommand("GuiTestScript({{'EVAL', \"cEMSortNr := '9'\"}, 27})");
  EXPECT_EQ(QxCo_DefSQLTabellenEigenschaften(), 0);
  EXPECT_EQ(textutil::rtrim(k->get(std::string_view("SORTNR")).text()), "");
  // The chooser's list keeps its layout in the DBI folder of the temp
  // folder.
  lang::declarePublic("cQXTemp", Value("T:\\TEMP\\"));
  std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "TEMP" / "DBI");
  lang::evalCommand("GuiTestScript({{'CLICK', 'EINGABE-AUSWAHL'}, {'CLICK', 'WAEHLEN'}, "
                    "{'EVAL', \"cGesehen := cEMKennFeld\"}, {'EVAL', \"cEMSortNr := '7'\"}, {'CLICK', 'SPEICHERN'}})");
  EXPECT_EQ(QxCo_DefSQLTabellenEigenschaften(), 0);
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "artnr");
  ASSERT_TRUE(k->seek(Value("005"), false));
  EXPECT_EQ(textutil::rtrim(k->get(std::string_view("KENNFELD")).text()), "artnr");
  EXPECT_EQ(textutil::rtrim(k->get(std::string_view("SORTNR")).text()), "7");
  setProgramFile("");
}

}  // namespace
}  // namespace qx::connect
