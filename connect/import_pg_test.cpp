// The import of a connect client against real servers, in both dialects:
// the import table holds the fetched rows (NULLs as the field's empty
// value, umlauts in the DOS code page), the compare table is merged by its
// first key, the definition stamped; a refused SELECT, a bad condition and
// names outside the schema change nothing; the read-in runs its functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "connect/sql_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {
namespace {

namespace fs = std::filesystem;
using testing::SqlServer;

// Sets a field of the current record (COKOPF: of the first definition).
void setzen(const char* alias, const char* feld, const Value& v) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (std::string_view(alias) == "COKOPF" && a->eof()) a->goTop();
  a->rlock();
  a->put(feld, v);
  a->unlock();
}

class Import : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    testing::useDemoDrivers();
    srv_ = GetParam() ? &testing::postgresServer() : &testing::mariaDbServer();
    if (!srv_->available) {
      if (srv_->why.find("not installed") != std::string::npos) GTEST_SKIP() << srv_->why;
      FAIL() << srv_->why;
    }
    ASSERT_TRUE(odbc::odbcEngine());
    root_ = fs::path(dir_.path());
    static int n = 0;
    tabelle_ = "qximp_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    ASSERT_EQ(srv_->newTable(tabelle_, std::string() + " (artnr VARCHAR(10) PRIMARY KEY, bez VARCHAR(30), menge DECIMAL(10,2), geaendert DATE)"), "");
    srv_->clientQuery("INSERT INTO " + tabelle_ + " VALUES ('A1', 'M\xc3\xbchle', 2.5, '2024-05-01'), " +
                      "('A2', NULL, NULL, NULL), ('A3', 'Stra\xc3\x9f" "e', 7, '2024-05-03');");
    env_.set("QX_DRIVE_T", dir_.path());
    env_.set("QX_CONNECT_KEYFILE", (root_ / "connect.key").string());
    lang::declarePublic("cp_datum", Value("16.05.2024"));
    lang::declarePublic("cp_sbnr", Value("007"));
    lang::declarePublic("CP_START", Value(""));
    // The compare table in the table catalogue, with its key index.
    fs::create_directories(root_ / "ABGL");
    table::createTable("T:\\ABGL\\QXABGL.DBF", {{"ARTNR", 'C', 10, 0}, {"BEZ", 'C', 30, 0}, {"MENGE", 'N', 10, 2},
                                                 {"DATUM", 'D', 8, 0}, {"NOTIZ", 'C', 10, 0}}, "DBFNTX");
    table::WorkArea* ab = table::useArea(true, "DBFNTX", "T:\\ABGL\\QXABGL.DBF", "AB", false);
    ab->appendFilled({{1, Value("A3")}, {2, Value("alt")}, {5, Value("weg")}});
    ab->appendFilled({{1, Value("Z9")}, {2, Value("bleibt")}, {5, Value("bleibt")}});
    ab->orderCreate("T:\\ABGL\\QXABGL.NTX", "ARTNR", Value(), false);
    table::closeArea();
    lang::declarePublic("aINIQxDateien",
                        INIRead("[QXABGL]\r\nDATEI=\"T:\\ABGL\\QXABGL.DBF\"\r\nALIAS=\"ABGL\"\r\n"
                                "INDEX-01={\"QXABGL.NTX\",\"ARTNR\"}\r\n"));
    testing::connectSysMitMandant(testing::sqlIni(*srv_));
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aMandantINI", Value(""));
    lang::declarePrivate("cLogVerz", Value(""));
    ASSERT_TRUE(QxCo_OpenMandant("1"));
    const std::string t = (srv_->postgres ? "public." : "") + tabelle_;
    testing::neuerSatz("COKOPF", {{"NUMMER", Value("10")}, {"NAME", Value("Artikel-Import")}, {"DATEINAME", Value("ARTIMP.DBF")},
                   {"EXPIMP", Value("I")}, {"ART", Value("DBF ")},
                   {"INI", Value("[IMPTRANSFER]\r\nTABELLE=\"001\"\r\nTABELLE-NAME=\"" + t +
                                 "\"\r\nABGLEICH-DBF=\"QXABGL\"\r\n")}});
    // Field list: ARTNR, BEZ, MENGE, DATUM mapped; NOTIZ not.
    int pos = 0;
    for (const auto& [feld, spalte] : std::vector<std::pair<std::string, std::string>>{
             {"ARTNR", "ARTNR"}, {"BEZ", "bez"}, {"MENGE", "Menge"}, {"DATUM", "geaendert"}, {"NOTIZ", ""}}) {
      char nr[16];
      std::snprintf(nr, sizeof nr, "%03d", ++pos);
      testing::neuerSatz("COPOS", {{"NUMMER", Value("10")}, {"POSNR", Value(nr)}, {"FELDNAME", Value(feld)},
                    {"INI", Value(spalte.empty() ? "" : "[IMPTRANSFER]\r\nFELD=\"" + spalte + "\"\r\n")}});
    }
    table::areaByAlias("COKOPF")->goTop();
  }
  void TearDown() override {
    QxCo_CloseMandant();
    table::closeAll();
    scope_.reset();
    if (srv_ && srv_->available) srv_->clientQuery("DROP TABLE IF EXISTS " + tabelle_ + ";");
  }
  // The rows of a table: fields joined by "|", rows by "\n" (dates DTOS).
  static std::string rows(const std::string& datei) {
    if (!fs::exists(datei)) return "<fehlt>";
    table::WorkArea* a = table::useArea(true, "DBFNTX", datei, "R", true);
    std::string out;
    for (a->goTop(); !a->eof(); a->skip(1)) {
      for (int f = 1; f <= a->fieldCount(); ++f) {
        const Value v = a->get(f);
        out += f > 1 ? "|" : "";
        if (v.isText()) out += textutil::rtrim(v.text());
        else if (v.isNumber()) out += std::to_string(v.asDouble()).substr(0, std::to_string(v.asDouble()).find('.') + 3);
        else if (v.isDate()) out += textutil::rtrim(lang::callFunction("DTOS", {v}).text());
      }
      out += "\n";
    }
    table::closeArea();
    return out;
  }
  // The rows in key order (the server's order is its own).
  static std::string sortiert(const std::string& t) {
    std::vector<std::string> z;
    std::string::size_type a = 0;
    for (auto e = t.find('\n'); e != std::string::npos; a = e + 1, e = t.find('\n', a)) z.push_back(t.substr(a, e - a + 1));
    std::sort(z.begin(), z.end());
    std::string out;
    for (const auto& x : z) out += x;
    return out;
  }
  std::string importTabelle() const { return rows((root_ / "CO/1/IMPORT/ARTIMP.DBF").string()); }
  std::string abgleich() const { return rows((root_ / "ABGL/QXABGL.DBF").string()); }
  std::string stempel() const {
    table::WorkArea* k = table::areaByAlias("COKOPF");
    k->goTop();
    return k->get(std::string_view("IMPZULETZT")).text() + " " + k->get(std::string_view("IMPZEIT")).text();
  }
  std::string log(const char* name) const {
    const fs::path f = root_ / "CO/1/LOG" / (std::string(name) + "16.LOG");
    return fs::exists(f) ? os::test::readFile(f.string()) : std::string();
  }

  const SqlServer* srv_ = nullptr;
  std::string tabelle_;
  fs::path root_;
  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::unique_ptr<lang::PrivateScope> scope_;
};

// The rows arrive in the import table (NULL as the field type's empty
// value, umlauts in the DOS code page, the unmapped field empty), are
// merged into the compare table by its key (a row found is replaced
// whole, a record not fetched stays), and the definition is stamped with
// the moment of its SELECT.  The per-row function sees the result row and
// collects its ids.
TEST_P(Import, RowsArriveAndAreMergedByKey) {
  lang::declarePrivate("cIDsDanach", Value(""));
  setzen("COKOPF", "FUNKTION", Value("(QxCo_ImpLaufTransferSchreibeSQLID('ARTNR'), cIDsDanach := cSQLIDs)"));
  const std::string vorher = lang::callFunction("DTOS", {lang::callFunction("DATE")}).text();
  EXPECT_EQ(QxCo_ImpLaufTransfer(true, "0"), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(sortiert(importTabelle()), "A1|M\x81hle|2.50|20240501|\nA2||0.00||\nA3|Stra\xe1" "e|7.00|20240503|\n");
  EXPECT_EQ(sortiert(abgleich()), "A1|M\x81hle|2.50|20240501|\nA2||0.00||\nA3|Stra\xe1" "e|7.00|20240503|\n"
                                  "Z9|bleibt|0.00||bleibt\n");
  // The found record was replaced in place, the others appended.
  EXPECT_EQ(abgleich().substr(0, 3), "A3|");
  EXPECT_EQ(textutil::trim(lang::getVariable("cIDsDanach").text()), ",A1,A2,A3");
  const std::string s = stempel();
  EXPECT_EQ(s.substr(0, 8), vorher);
  EXPECT_EQ(s.size(), 17u);
  const std::string p = log("QXCO_PROTOKOLL");
  for (const char* zeile : {"Import SQL-Transfer gestartet", "Import Transfer : Start Artikel-Import",
                            "Import SQL-Transfer : Ende Artikel-Import", "Import SQL-Transfer beendet in "})
    EXPECT_NE(p.find(zeile), std::string::npos) << zeile << "\n" << p;
  // A condition: its value is the WHERE text; the stamp is there to use.
  setzen("COKOPF", "BEDINGUNG1", Value("\"artnr <> 'A2'\""));
  srv_->clientQuery("UPDATE " + tabelle_ + " SET bez = 'neu' WHERE artnr IN ('A1','A2');");
  EXPECT_EQ(QxCo_ImpLaufTransfer(true, "0"), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(sortiert(importTabelle()), "A1|neu|2.50|20240501|\nA3|Stra\xe1" "e|7.00|20240503|\n");
  EXPECT_EQ(sortiert(abgleich()), "A1|neu|2.50|20240501|\nA2||0.00||\nA3|Stra\xe1" "e|7.00|20240503|\n"
                                  "Z9|bleibt|0.00||bleibt\n");
}

// Failures change nothing: a condition that cannot be evaluated or holds a
// second statement, a column or table the database lacks, a SELECT the
// server refuses.  Each is logged, the result is 1, the import table of
// the last transfer, the compare table and the stamp stay.
TEST_P(Import, FailuresChangeNothing) {
  ASSERT_EQ(QxCo_ImpLaufTransfer(true, "0"), 0) << log("QXCO_FEHLER");
  const std::string imp = importTabelle(), ab = abgleich();
  setzen("COKOPF", "IMPZULETZT", Value("20000101"));
  struct Fall {
    const char* bedingung;
    const char* tabelle;  // nullptr: the right one
    const char* meldung;
  };
  const std::string t = (srv_->postgres ? "public." : "") + tabelle_;
  for (const Fall& f : std::vector<Fall>{{"undefiniert(", nullptr, "Bedingung ung\x81ltig: undefiniert("},
                                         {"\"1=1; DROP TABLE x\"", nullptr, "Bedingung ung\x81ltig"},
                                         {"\"keinespalte = 1\"", nullptr, "SELECT abgelehnt"},
                                         {"", "fehlt_tabelle", "nicht vorhanden!"}}) {
    setzen("COKOPF", "BEDINGUNG1", Value(f.bedingung));
    setzen("COKOPF", "INI", Value("[IMPTRANSFER]\r\nTABELLE-NAME=\"" +
                                  (f.tabelle ? std::string(srv_->postgres ? "public." : "") + f.tabelle : t) +
                                  "\"\r\nABGLEICH-DBF=\"QXABGL\"\r\n"));
    EXPECT_EQ(QxCo_ImpLaufTransfer(true, "0"), 1) << f.meldung;
    EXPECT_NE(log("QXCO_FEHLER").find(f.meldung), std::string::npos) << f.meldung << "\n" << log("QXCO_FEHLER");
    EXPECT_EQ(importTabelle(), imp) << f.meldung;
    EXPECT_EQ(abgleich(), ab) << f.meldung;
    EXPECT_EQ(stempel().substr(0, 8), "20000101") << f.meldung;
  }
  // A mapped column the table lacks.
  setzen("COKOPF", "BEDINGUNG1", Value(""));
  setzen("COKOPF", "INI", Value("[IMPTRANSFER]\r\nTABELLE-NAME=\"" + t + "\"\r\nABGLEICH-DBF=\"QXABGL\"\r\n"));
  table::WorkArea* p = table::areaByAlias("COPOS");
  p->goTop();
  setzen("COPOS", "INI", Value("[IMPTRANSFER]\r\nFELD=\"artnr; DROP TABLE x\"\r\n"));
  EXPECT_EQ(QxCo_ImpLaufTransfer(true, "0"), 1);
  EXPECT_NE(log("QXCO_FEHLER").find("definiert, aber nicht mehr vorhanden!"), std::string::npos);
  EXPECT_EQ(stempel().substr(0, 8), "20000101");
  EXPECT_NE(srv_->clientQuery("SELECT count(*) FROM " + tabelle_ + ";"), "");
}

// The read-in runs each import definition's function (IMPEINLESEN FUNKTION)
// by number, passes over those with VORLAKTIV "N" or another level, runs
// an inactive definition's function all the same, and counts a function
// that gives 1 or breaks off as a failure while the others still run.
TEST_P(Import, TheReadInRunsEachFunction) {
  lang::declarePrivate("cSpur", Value(""));
  table::WorkArea* k = table::areaByAlias("COKOPF");
  auto einlesen = [&](const std::string& funktion) {
    setzen("COKOPF", "INI", Value("[IMPEINLESEN]\r\nFUNKTION=\"" + funktion + "\"\r\n"));
  };
  k->goTop();
  einlesen("(cSpur := cSpur + '10', 0)");
  setzen("COKOPF", "INAKTIV", Value("J"));
  testing::neuerSatz("COKOPF", {{"NUMMER", Value("12")}, {"NAME", Value("B")}, {"EXPIMP", Value("I")}, {"STUFE", Value("2")}});
  einlesen("(cSpur := cSpur + '12', 1)");
  testing::neuerSatz("COKOPF", {{"NUMMER", Value("11")}, {"NAME", Value("C")}, {"EXPIMP", Value("I")}, {"VORLAKTIV", Value("N")}});
  einlesen("(cSpur := cSpur + '11', 0)");
  testing::neuerSatz("COKOPF", {{"NUMMER", Value("13")}, {"NAME", Value("D")}, {"EXPIMP", Value("I")}});
  einlesen("gibtsnicht()");
  testing::neuerSatz("COKOPF", {{"NUMMER", Value("14")}, {"NAME", Value("E")}, {"EXPIMP", Value("I")}});
  einlesen("(cSpur := cSpur + '14', nil)");
  EXPECT_EQ(QxCo_ImpLaufEinlesen(true, "0"), 1);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "101214");
  EXPECT_NE(log("QXCO_FEHLER").find("13 mit Laufzeitfehler abgebrochen: gibtsnicht()"), std::string::npos);
  lang::setVariable("cSpur", Value(""));
  EXPECT_EQ(QxCo_ImpLaufEinlesen(true, "2"), 1);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "12");
  lang::setVariable("cSpur", Value(""));
  EXPECT_EQ(QxCo_ImpLaufEinlesen(true, "3"), 0);
  EXPECT_EQ(lang::getVariable("cSpur").text(), "");
  const std::string p = log("QXCO_PROTOKOLL");
  EXPECT_NE(p.find("Import - Verarbeitung gestartet"), std::string::npos);
  EXPECT_NE(p.find("Import - Verarbeitung beendet, Zeit: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Dialects, Import, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "MariaDB"; });

}  // namespace
}  // namespace qx::connect
