// The delete run of the Quarn transfer against a real SQL database: the
// tests' PostgreSQL server on loopback (scripts/pgcluster.sh, started by
// ctest or by the test program itself and stopped at its end) holds a
// database of the test's own with Quarn's tables; the connect client "1"
// of the installation's CONNECTSYS reaches it through unixODBC and the
// PostgreSQL ODBC driver.  The clerk starts the delete run from the
// transfer's form; psql shows what was deleted and what stayed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/server/pg_testcluster.h"
#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

// Quarn's bookings: a stamp fif0rf2 (YYYYMMDDhhmmss) on each row; the
// cut-off day of the runs below is 01.03.2024 (31.03.2024 less 30 days).
const char* kQuarnTabellen =
    "CREATE TABLE buch (id integer PRIMARY KEY, fif0rf2 varchar(14), belnr varchar(15), betrag numeric(14,2));"
    "INSERT INTO buch VALUES (1, '20231231000000', 'RE-1', 100.00), (2, '20240229235959', 'RE-2', 19.99),"
    " (3, '20240301000000', 'RE-3', 5.00), (4, '20240301120000', 'RE-4', 7.50), (5, '20240415083000', 'RE-5', 1.00);"
    "CREATE TABLE konto (nr varchar(8), fif0rf2 varchar(14));"
    "INSERT INTO konto VALUES ('1200', '20200101000000'), ('8400', '20200101000000');";

class QuarnSql : public QuarnDemo {
 protected:
  void SetUp() override {
    QuarnDemo::SetUp();
    cluster_ = server::testing::clusterSettings();
    if (cluster_.port.empty()) GTEST_SKIP() << "no test cluster in " << server::testing::OwnCluster::get().dir();
    static std::atomic<int> n{0};
    db_ = "quarn" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    std::ifstream pf(cluster_.passFile);
    std::string zeile;
    std::getline(pf, zeile);
    passwort_ = zeile.substr(zeile.rfind(':') + 1);
    ASSERT_FALSE(passwort_.empty());
    ASSERT_EQ(psql("postgres", "CREATE DATABASE " + db_), "CREATE DATABASE") << "psql";
    ASSERT_EQ(psql(db_, kQuarnTabellen), "");
    ASSERT_EQ(psql(db_, "SELECT count(*) FROM buch"), "5");
    // The installation's client table as the demo makes it, beside the companies.
    for (const char* ext : {".DBF", ".DBT"})
      std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/QXCO_SYS" + ext, path(std::string("QX5/QXCO_SYS") + ext),
                            std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    if (!db_.empty()) psql("postgres", "DROP DATABASE IF EXISTS " + db_ + " WITH (FORCE)");
  }

  // psql's answer (rows unaligned, "|" between columns), errors included.
  std::string psql(const std::string& db, const std::string& sql) {
    std::string out = os::test::shellOutput("PGPASSFILE='" + cluster_.passFile + "' timeout 60 psql -X -q -A -t -h " +
                                            cluster_.host + " -p " + cluster_.port + " -U " + cluster_.user + " -d " + db +
                                            " -v ON_ERROR_STOP=1 -c \"" + sql + "\" 2>&1");
    if (sql.rfind("CREATE DATABASE", 0) == 0 && out.empty()) out = "CREATE DATABASE";
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // The client "1" of CONNECTSYS: its folder below R:\QX5\CONNECT and its
  // [SQL] settings (the lines given, or those of the test's database).
  std::string mandant(const std::string& nummer, const std::string& sqlZeilen) {
    std::string ini = "'[SQL]' + CHR(13) + CHR(10)";
    std::string rest = sqlZeilen;
    for (std::size_t p; (p = rest.find('\n')) != std::string::npos; rest = rest.substr(p + 1))
      ini += " + '" + rest.substr(0, p) + "' + CHR(13) + CHR(10)";
    return "opendbf('QXCO_SYS'), CONNECTSYS->(DBAPPEND()), CONNECTSYS->MANDANTNR := '" + nummer +
           "', CONNECTSYS->NAME := 'Quarn', CONNECTSYS->HAUPTVERZ := 'R:\\QX5\\CONNECT', CONNECTSYS->INI := " + ini +
           ", CONNECTSYS->(DBUNLOCK()), closedbf('CONNECTSYS')";
  }
  std::string sqlZeilen(const std::string& passwort) const {
    return "SERVERNAME=\"" + cluster_.host + "\"\nPORT=\"" + cluster_.port + "\"\nDATENBANK=\"" + db_ +
           "\"\nBENUTZERNAME=\"" + cluster_.user + "\"\nPASSWORT=\"" + passwort +
           "\"\nTREIBER=\"DRIVER={PostgreSQL Unicode}\"\n";
  }
  // The ids left in Quarn's bookings, blank-separated.
  std::string uebrig() {
    std::string out = psql(db_, "SELECT string_agg(id::text, ' ' ORDER BY id) FROM buch");
    return out;
  }
  // Every file below the test's folder and the run's output: none holds the password.
  void keinPasswort() {
    EXPECT_EQ(output_.find(passwort_), std::string::npos) << "the password in the program's output";
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path())) {
      if (!e.is_regular_file()) continue;
      const std::string name = e.path().filename().string();
      if (name.rfind("QXCO_SYS", 0) == 0) continue;  // the client's settings, where the test put it
      EXPECT_EQ(os::test::readFile(e.path().string()).find(passwort_), std::string::npos) << e.path();
    }
  }
  std::string log(const std::string& name) const {
    const std::string p = path("QX5/CONNECT/1/LOG/" + name + "31.LOG").string();
    return std::filesystem::exists(p) ? os::test::readFile(p) : std::string();
  }

  server::ConnectSettings cluster_;
  std::string db_;
  std::string passwort_;
};

const char* kLauf =
    "cp_datum := '31.03.2024', c_hwahl := 'W/7', "
    "GuiTestScript({{'CLICK', 'LOESCHLAUF'}, '123', 13, 13, 'J', 13, 27}), QxVerarbeitungSchnittstelleQuarn()";
const char* kNachher = "STR(SELECT()) + '/' + IF(USED('CONNECTSYS') .OR. USED('COKOPF') .OR. USED('SQLP'), 'offen', 'zu')";

// From the form: code, the proposed day 01.03.2024, yes.  The rows stamped
// before that day are gone (the day before at 23:59:59 among them); the
// day's own rows and later ones and the other table stay.  The client's
// folders and tables were made on its first opening; nothing stays open.
TEST_F(QuarnSql, TheFormsDeleteRunRemovesTheBookingsBeforeTheCutOffDay) {
  auto r = evalM({mandant("1", sqlZeilen(passwort_)), kLauf, kNachher});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(meldungen_, "InputBox: L\xc3\xb6schen wenn \xc3\xa4lter als\nL\xc3\xb6schlauf durchgef\xc3\xbchrt\n");
  EXPECT_EQ(uebrig(), "3 4 5");
  EXPECT_EQ(psql(db_, "SELECT count(*) FROM konto"), "2");
  EXPECT_NE(r[2].find("/zu"), std::string::npos) << r[2];
  EXPECT_TRUE(std::filesystem::exists(path("QX5/CONNECT/1/DATEN/QXCO_K.DBF")));
  EXPECT_TRUE(std::filesystem::exists(path("QX5/CONNECT/1/DATEN/QXCO_K1.NTX")));
  EXPECT_TRUE(std::filesystem::is_directory(path("QX5/CONNECT/1/BILDER")));
  EXPECT_EQ(log("QXCO_FEHLER"), "");
  keinPasswort();

  // Again: nothing more is old enough; the run still ends well.
  r = evalM({kLauf});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(uebrig(), "3 4 5");
}

// Each failure is said, reported as 1 (never "Löschlauf durchgeführt"),
// deletes nothing and leaves no connect table open; the connection's
// failures are logged in the client's error log without the password.
TEST_F(QuarnSql, AFailedDeleteRunIsSaidAndDeletesNothing) {
  struct Fall {
    const char* name;
    std::string nummer;
    std::string zeilen;
    const char* sql;  // run on Quarn's database before
    const char* meldung;
    const char* logZeile;  // in the log's code page
  };
  const Fall faelle[] = {
      {"unknown client", "2", sqlZeilen(passwort_), "", "Konfiguration: Mandantennummer ung\xc3\xbcltig", ""},
      {"wrong password", "1", sqlZeilen(passwort_ + "x"), "", "Fehler beim Verbinden mit dem SQL Server",
       "SQL: Verbindung zum SQL-Server konnte nicht hergestellt werden!"},
      {"no SQL settings", "1", "", "", "Fehler beim Verbinden mit dem SQL Server", "SQL: Keine SQL-Daten hinterlegt"},
      {"no table buch", "1", sqlZeilen(passwort_), "ALTER TABLE buch RENAME TO buch_alt",
       "Quarn-L\xc3\xb6schlauf: die Buchungen konnten nicht gel\xc3\xb6scht werden", "Quarn-L\x94schlauf: "},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove_all(path("QX5/CONNECT"));
    for (const char* ext : {".DBF", ".DBT"})
      std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/QXCO_SYS" + ext, path(std::string("QX5/QXCO_SYS") + ext),
                            std::filesystem::copy_options::overwrite_existing);
    if (*f.sql) psql(db_, f.sql);
    auto r = evalM({mandant(f.nummer, f.zeilen), kLauf, kNachher});
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r[1], "0");  // the form's own result; the run's is its message
    EXPECT_EQ(meldungen_, std::string("InputBox: L\xc3\xb6schen wenn \xc3\xa4lter als\n") + f.meldung + "\n");
    EXPECT_NE(r[2].find("/zu"), std::string::npos) << r[2];
    if (*f.sql) {
      EXPECT_EQ(psql(db_, "SELECT count(*) FROM buch_alt"), "5");
      psql(db_, "ALTER TABLE buch_alt RENAME TO buch");
    }
    EXPECT_EQ(uebrig(), "1 2 3 4 5");
    const std::string l = log("QXCO_FEHLER");
    if (*f.logZeile) {
      EXPECT_NE(l.find(std::string("31.03.2024 ")), std::string::npos) << l;
      EXPECT_NE(l.find(f.logZeile), std::string::npos) << l;
    } else {
      EXPECT_EQ(l, "");
    }
    keinPasswort();
  }
}

}  // namespace
}  // namespace qx::fibu::test
