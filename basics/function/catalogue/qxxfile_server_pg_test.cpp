// The file test QxXFile on a company served by the database server: a table
// of the company is there when the server holds it, whatever copy the
// folder still has; files that are no server tables (text files, the temp
// folder's work tables, tables kept off the server) are the folder's.  A
// folder company answers from its folder as before.
#include <unistd.h>

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/server_katalog_testutil.h"
#include "platform/lang/vars.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"

namespace qx::test {
namespace {

using lang::Value;

class ServerDateiTest : public ServerKatalogTest {
 protected:
  ServerDateiTest() : ServerKatalogTest("xfile") {}
  void SetUp() override {
    ServerKatalogTest::SetUp();
    setPublic("cQXTemp", Value("K:\\QX5\\TEMP\\"));
  }
  static constexpr const char* kKatalog =
      "[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
      "[LOKAL]\nDATEI=\"LOKAL.DBF\"\nALIAS=\"LOKAL\"\nADS=\"OFF\"\n";
  // The table KUNDE of the company folder, made on the server.
  void kundeOnTheServer() {
    server::ServerSession s(settings_);
    s.create("K:\\QX5\\FIRMA1\\KUNDE.DBF", {{"NR", 'N', 5, 0}, {"NAME", 'C', 10, 0}}, {});
  }
  // The folder's files: stale copies of company tables, a text file, a
  // work table in the temp folder and a table kept off the server.
  void folderFiles() {
    tabelle("K:\\QX5\\FIRMA1\\KUNDE.DBF", {"Alt"});
    tabelle("K:\\QX5\\FIRMA1\\WEG.DBF", {"Veraltet"});
    tabelle("K:\\QX5\\FIRMA1\\LOKAL.DBF");
    std::filesystem::create_directories(native("k/QX5/TEMP"));
    tabelle("K:\\QX5\\TEMP\\ZWISCHEN.DBF");
    write("k/QX5/FIRMA1/NOTIZ.TXT", "Text");
  }
  bool xfile(const std::string& name) { return lang::eval("QxXFile('" + name + "')").isTrue(); }
  // The company on the server with KUNDE there and the folder's files.
  void serverFirma() {
    kundeOnTheServer();
    folderFiles();
    serverIni();
    katalog(kKatalog);
    ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  }

};

TEST_F(ServerDateiTest, AServerCompanyAsksTheServerForItsTablesOnly) {
  ASSERT_NO_FATAL_FAILURE(serverFirma());
  ASSERT_TRUE(XpAdsAktiv());

  EXPECT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\KUNDE.DBF"));
  EXPECT_TRUE(xfile("KUNDE.DBF")) << "a name without folder is the company's table";
  EXPECT_FALSE(QxXFile("K:\\QX5\\FIRMA1\\WEG.DBF")) << "only a stale copy in the folder";
  EXPECT_FALSE(xfile("K:\\QX5\\FIRMA1\\WEG.DBF"));
  // Not server tables: the folder answers.
  EXPECT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\NOTIZ.TXT"));
  EXPECT_FALSE(QxXFile("K:\\QX5\\FIRMA1\\FEHLT.TXT"));
  EXPECT_TRUE(QxXFile("K:\\QX5\\TEMP\\ZWISCHEN.DBF")) << "the temp folder's work table";
  EXPECT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\LOKAL.DBF")) << "an entry with ADS=OFF";

  // The table removed from the server: missing, though the folder keeps a copy.
  {
    server::ServerSession s(settings_);
    auto c = s.connectionFor("K:\\QX5\\FIRMA1\\KUNDE.DBF");
    ASSERT_TRUE(server::ServerTable::drop(*c, "KUNDE"));
  }
  EXPECT_FALSE(QxXFile("K:\\QX5\\FIRMA1\\KUNDE.DBF"));

  // A new table made on the server is confirmed by the server.
  const Value struktur = Value::array({Value::array({Value("NR"), Value("N"), Value(5), Value(0)})});
  EXPECT_TRUE(CreateDbf("K:\\QX5\\FIRMA1\\NEU", struktur));
  EXPECT_FALSE(std::filesystem::exists(native("k/QX5/FIRMA1/NEU.DBF"))) << "made on the server, not in the folder";
  EXPECT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\NEU.DBF"));
}

// The server's own answer for a table by its path, as the accounting's
// existence test asks it: the server's table is there, held alone by
// another clerk too; a stale folder copy is not.
TEST_F(ServerDateiTest, TheServersAnswerForATableHeldAloneOrOnlyInTheFolder) {
  ASSERT_NO_FATAL_FAILURE(serverFirma());
  EXPECT_TRUE(QxServerHatTabelle("K:\\QX5\\FIRMA1\\KUNDE.DBF"));
  EXPECT_FALSE(QxServerHatTabelle("K:\\QX5\\FIRMA1\\WEG.DBF")) << "only a stale copy in the folder";
  table::closeAll();  // (this clerk lets go of its areas: the other one holds the table alone)
  server::ServerSession andere(settings_);
  auto gehalten = andere.open("K:\\QX5\\FIRMA1\\KUNDE.DBF", false, false);
  ASSERT_NE(gehalten, nullptr);
  EXPECT_TRUE(QxServerHatTabelle("K:\\QX5\\FIRMA1\\KUNDE.DBF")) << "held alone by another clerk";
}

// An entry whose folder is an expression on a run's variable (the period
// folder) is asked only for its own file name: while the variable does not
// exist, the test of a table neither fails on it nor is refused an answer.
TEST_F(ServerDateiTest, AnEntryOnARunsVariableStandsAsideWhileTheVariableIsMissing) {
  kundeOnTheServer();
  {
    server::ServerSession s(settings_);
    s.create("K:\\QX5\\FIRMA1\\202401\\BUCH.DBF", {{"NR", 'N', 5, 0}}, {});
  }
  serverIni();
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n[BUCH]\nDATEI=\"BUCH.DBF\"\nALIAS=\"BUCH\"\nDIR=cDirPeriode\nPERMANENT-OFFEN=\"OFF\"\n");
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  ASSERT_FALSE(lang::variableExists("cDirPeriode"));
  // as a form's run evaluates the INI's expressions: without a guard
  lang::PrivateScope form;
  lang::declarePrivate("IniMacroAufruf", Value(true));
  bool kunde = false, buch = false;
  EXPECT_NO_THROW(kunde = QxXFile("K:\\QX5\\FIRMA1\\KUNDE.DBF"));
  EXPECT_TRUE(kunde);
  EXPECT_NO_THROW(buch = QxXFile("K:\\QX5\\FIRMA1\\202401\\BUCH.DBF"));
  EXPECT_TRUE(buch) << "a table of the company's folders is the server's";
  EXPECT_FALSE(QxXFile("K:\\QX5\\FIRMA1\\202402\\BUCH.DBF"));
  {
    lang::PrivateScope scope;
    lang::declarePrivate("cDirPeriode", Value("K:\\QX5\\FIRMA1\\202401\\"));
    EXPECT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\202401\\BUCH.DBF"));
    EXPECT_FALSE(QxXFile("K:\\QX5\\FIRMA1\\202402\\BUCH.DBF"));
  }
}

// A server that went away gives no answer: an error naming the table, not
// the answer of the folder's copy.
TEST_F(ServerDateiTest, AServerThatWentAwayIsAnErrorNamingTheTable) {
  ASSERT_NO_FATAL_FAILURE(serverFirma());
  ASSERT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\KUNDE.DBF"));
  {
    server::ConnectSettings s = settings_;
    s.database = server::testing::clusterSettings().database;
    server::PgConnection admin(s);
    admin.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database_ +
                   "' AND pid <> pg_backend_pid()",
               "test: the server drops the company's connections");
  }
  try {
    const bool da = QxXFile("K:\\QX5\\FIRMA1\\WEG.DBF");
    ADD_FAILURE() << "an answer without the server: " << da;
  } catch (const lang::RuntimeError& e) {
    EXPECT_NE(std::string(e.what()).find("K:\\QX5\\FIRMA1\\WEG.DBF"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\NOTIZ.TXT")) << "a text file is the folder's";
}

TEST_F(ServerDateiTest, AFolderCompanyAnswersFromItsFolder) {
  kundeOnTheServer();
  folderFiles();
  katalog(kKatalog);
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  ASSERT_FALSE(XpAdsAktiv());
  EXPECT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\KUNDE.DBF"));
  EXPECT_TRUE(QxXFile("K:\\QX5\\FIRMA1\\WEG.DBF"));
  EXPECT_FALSE(QxXFile("K:\\QX5\\FIRMA1\\FEHLT.DBF"));
  EXPECT_TRUE(xfile("K:\\QX5\\FIRMA1\\NOTIZ.TXT"));
}

}  // namespace
}  // namespace qx::test
