// Compare and transfer of a connect client against real servers, in both
// dialects: the SQL table ends up holding exactly the pre-run rows, read
// back with the server's own client; refused rows, values that fail for
// one record and reserved or odd names are handled record by record.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <string>
#include <tuple>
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

using testing::SqlServer;

class Transfer : public ::testing::TestWithParam<bool> {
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
    tabelle_ = "qxart_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    const std::string q = srv_->postgres ? "\"" : "`";
    ASSERT_EQ(srv_->newTable(tabelle_, std::string() + " (artnr VARCHAR(10) PRIMARY KEY, " + q + "desc" + q +
                      " VARCHAR(20) CHECK (" + q + "desc" + q + " <> 'VERBOTEN'), preis VARCHAR(12))"), "");
    env_.set("QX_DRIVE_T", dir_.path());
    env_.set("QX_CONNECT_KEYFILE", (std::filesystem::path(dir_.path()) / "connect.key").string());
    lang::declarePublic("cp_datum", Value("16.05.2024"));
    lang::declarePublic("cp_sbnr", Value("007"));
    lang::declarePublic("CP_START", Value(""));
    // The password rests sealed in the client's settings.
    testing::connectSysMitMandant(testing::sqlIni(*srv_));
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aMandantINI", Value(""));
    lang::declarePrivate("cLogVerz", Value(""));
    ASSERT_TRUE(QxCo_OpenMandant("1"));
    table::areaByAlias("COKOPF")->appendFilled({{1, Value("01")}, {2, Value("Artikel")}, {3, Value("ART.DBF")},
                                                {10, Value("E")}, {11, Value("DBF ")}, {13, Value("KENNUNG")}});
    const std::string sqlTabelle = (srv_->postgres ? "public." : "") + tabelle_;
    table::areaByAlias("COSQLK")->appendFilled({{1, Value("001")}, {2, Value(sqlTabelle)}, {3, Value("artnr")}});
    vorlauf({{"K1", "Apfel", 1.5}, {"K2", "Birne", 2}, {"K3", "Kirsche", 3}});
    QxCo_PosUpdateLauf();
    mapping({{"KENNUNG", "{\"001\",\"artnr\",\"\"}"},
             {"BEZ", "{\"001\",\"DESC\",\"\"}"},
             {"PREIS", "{\"001\",\"preis\",\"str(export->PREIS,8,2)\"}"}});
  }
  void TearDown() override {
    QxCo_CloseMandant();
    table::closeAll();
    scope_.reset();
    if (srv_ && srv_->available) srv_->clientQuery("DROP TABLE IF EXISTS " + tabelle_ + ";");
  }
  void vorlauf(const std::vector<std::tuple<std::string, std::string, double>>& zeilen) {
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "CO/1/VORLAUF");
    std::filesystem::remove(std::filesystem::path(dir_.path()) / "CO/1/VORLAUF/ART.DBF");
    table::createTable("T:\\CO\\1\\VORLAUF\\ART.DBF", {{"KENNUNG", 'C', 10, 0}, {"BEZ", 'C', 20, 0}, {"PREIS", 'N', 8, 2}},
                       "DBFNTX");
    table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\CO\\1\\VORLAUF\\ART.DBF", "FUELL", false);
    for (const auto& [k, b, p] : zeilen) a->appendFilled({{1, Value(k)}, {2, Value(b)}, {3, Value(p)}});
    table::closeArea();
  }
  // The TRANSFER entry SQL1 of each named field line.
  void mapping(const std::vector<std::pair<std::string, std::string>>& m) {
    table::WorkArea* p = table::areaByAlias("COPOS");
    for (p->goTop(); !p->eof(); p->skip(1))
      for (const auto& [feld, eintrag] : m)
        if (textutil::rtrim(p->get(std::string_view("FELDNAME")).text()) == feld) {
          p->rlock();
          p->put("INI", Value("[TRANSFER]\r\nSQL1=" + eintrag + "\r\n"));
          p->unlock();
        }
  }
  std::string zeilen() const {
    const std::string q = srv_->postgres ? "\"" : "`";
    return srv_->clientQuery("SELECT artnr, " + q + "desc" + q + ", preis FROM " + tabelle_ + " ORDER BY artnr;");
  }
  std::string lauf() {
    EXPECT_EQ(QxCo_LaufVergleich(true, "0"), 0);
    letztes_ = QxCo_LaufTransfer(true, "0");
    return zeilen();
  }
  std::string log(const char* name) const {
    const std::filesystem::path f = std::filesystem::path(dir_.path()) / "CO/1/LOG" / (std::string(name) + "16.LOG");
    return std::filesystem::exists(f) ? os::test::readFile(f.string()) : std::string();
  }
  // The entries of the difference list with a key ("K2N K4L"); entries of
  // blanked compare records (no key) are passed over.
  std::string offen() {
    std::string out;
    table::WorkArea* kenn = table::useArea(true, "DBFNTX", "T:\\CO\\1\\EXPORT\\ART.KENN", "K", true);
    for (kenn->goTop(); !kenn->eof(); kenn->skip(1)) {
      const std::string k = textutil::rtrim(kenn->get(1).text());
      if (!k.empty()) out += (out.empty() ? "" : " ") + k + kenn->get(2).text();
    }
    table::closeArea();
    return out;
  }
  void schalter(const char* feld, const char* wert) {
    table::WorkArea* k = table::areaByAlias("COKOPF");
    k->goTop();
    k->rlock();
    k->put(feld, Value(wert));
    k->unlock();
  }

  const SqlServer* srv_ = nullptr;
  std::string tabelle_;
  int letztes_ = -1;
  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::unique_ptr<lang::PrivateScope> scope_;
};

// New, changed and deleted records arrive; a value with an apostrophe and
// a backslash arrives unchanged, trimmed; a reserved column name is
// quoted; a second run without changes sends nothing new.
TEST_P(Transfer, TheSqlTableHoldsExactlyThePreRunRows) {
  EXPECT_EQ(lauf(), "K1\tApfel\t1.50\nK2\tBirne\t2.00\nK3\tKirsche\t3.00\n");
  EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
  vorlauf({{"K1", "Apfel", 1.5}, {"K3", "O'Neil \\ Sohn", 3}, {"K4", "  Dattel", 4}});
  EXPECT_EQ(lauf(), "K1\tApfel\t1.50\nK3\tO'Neil \\ Sohn\t3.00\nK4\tDattel\t4.00\n");
  EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
  EXPECT_EQ(QxCo_LaufVergleich(true, "0"), 0);
  EXPECT_EQ(offen(), "");
  EXPECT_NE(log("QXCO_PROTOKOLL").find("Transfer beendet: 1 Datenbanken und Verzeichnisse in "), std::string::npos);
}

// A refused login sends nothing and the run says so (result 1, the reason
// in the error log); the rows stay offered and arrive with the next run
// that logs in.
TEST_P(Transfer, ARefusedLoginSendsNothingAndFailsTheRun) {
  const Value richtig = INIFind(lang::getVariable("aMandantINI"), Value("SQL"), "PASSWORT");
  lang::setVariable("aMandantINI", INISet(lang::getVariable("aMandantINI"), Value("SQL"), "PASSWORT",
                                          Value(passwortSchuetzen("Falsch-4711"))));
  EXPECT_EQ(lauf(), "");
  EXPECT_EQ(letztes_, 1);
  EXPECT_NE(log("QXCO_FEHLER").find("SQL: Verbindung zum SQL-Server konnte nicht hergestellt werden!"), std::string::npos);
  lang::setVariable("aMandantINI", INISet(lang::getVariable("aMandantINI"), Value("SQL"), "PASSWORT", richtig));
  EXPECT_EQ(lauf(), "K1\tApfel\t1.50\nK2\tBirne\t2.00\nK3\tKirsche\t3.00\n");
  EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
}

// A row the server refuses is not recorded as sent: the run says so
// (result 1, the server's reason in the error log), the others arrive, and
// the next compare offers the refused record again.  A value expression
// that fails for one later record leaves only that record unsent.
TEST_P(Transfer, ARefusedRecordStaysUnsent) {
  vorlauf({{"K1", "Apfel", 1}, {"K2", "VERBOTEN", 2}, {"K3", "Kirsche", 3}});
  EXPECT_EQ(lauf(), "K1\tApfel\t1.00\nK3\tKirsche\t3.00\n");
  EXPECT_EQ(letztes_, 1);
  EXPECT_NE(log("QXCO_FEHLER").find("abgelehnt"), std::string::npos) << log("QXCO_FEHLER");
  EXPECT_EQ(QxCo_LaufVergleich(true, "0"), 0);
  EXPECT_EQ(offen(), "K2N");
  vorlauf({{"K1", "Apfel", 1}, {"K2", "Birne", 2}, {"K3", "Kirsche", 3}, {"K4", "Dattel", 4}});
  mapping({{"PREIS", "{\"001\",\"preis\",\"IIF(EXPORT->KENNUNG = 'K4', 4, str(export->PREIS,8,2))\"}"}});
  EXPECT_EQ(lauf(), "K1\tApfel\t1.00\nK2\tBirne\t2.00\nK3\tKirsche\t3.00\n");
  EXPECT_EQ(letztes_, 1);
  EXPECT_NE(log("QXCO_FEHLER").find("bei K4 ung"), std::string::npos) << log("QXCO_FEHLER");
}

// Insert-or-update for new records: in either dialect the rows arrive (a
// PostgreSQL client goes by existence query); no inserts and no deletes
// when the switches say so, the compare table taking the state all the
// same.
TEST_P(Transfer, TheSwitchesOfADefinitionHold) {
  schalter("EXP_INSUPD", "J");
  EXPECT_EQ(lauf(), "K1\tApfel\t1.50\nK2\tBirne\t2.00\nK3\tKirsche\t3.00\n");
  EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
  schalter("EXP_NODEL", "J");
  schalter("EXP_NOINS", "J");
  schalter("EXP_INSUPD", "N");
  vorlauf({{"K1", "Apfel", 9}, {"K5", "Neu", 5}});
  EXPECT_EQ(lauf(), "K1\tApfel\t9.00\nK2\tBirne\t2.00\nK3\tKirsche\t3.00\n");
  EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
  EXPECT_EQ(QxCo_LaufVergleich(true, "0"), 0);
  EXPECT_EQ(offen(), "");
}

// An "MD5:" entry sends the digest the server computes of the converted,
// trimmed value: for plain texts the RFC 1321 digest (checked with
// python's hashlib), an empty value the digest of the empty text, an
// apostrophe or a backslash digested as it stands; a text with umlauts the
// digest the server gives the same text stored beside it.  Changed values
// update the digest; the prefix counts only in upper case at the start.
TEST_P(Transfer, AnMd5EntrySendsTheServersDigest) {
  srv_->clientQuery("ALTER TABLE " + tabelle_ + " ADD COLUMN dig VARCHAR(40);");
  // The digest python gives the text's bytes in an encoding.
  auto md5 = [](const std::string& text, const char* encoding = "utf-8") {
    const std::string cmd = "/usr/bin/python3 -c 'import hashlib,sys; print(hashlib.md5(sys.argv[1].encode(sys.argv[2]))"
                            ".hexdigest(), end=\"\")' '" + text + "' " + encoding;
    return os::test::shellOutput(cmd);
  };
  auto eintraege = [&](const std::string& bezWert) {
    table::WorkArea* p = table::areaByAlias("COPOS");
    for (p->goTop(); !p->eof(); p->skip(1))
      if (textutil::rtrim(p->get(std::string_view("FELDNAME")).text()) == "BEZ") {
        p->rlock();
        p->put("INI", Value("[TRANSFER]\r\nSQL1={\"001\",\"DESC\",\"\"}\r\nSQL3={\"001\",\"dig\",\"" + bezWert + "\"}\r\n"));
        p->unlock();
      }
  };
  eintraege("MD5:EXPORT->BEZ");
  // "M\x81ller" is the DOS code page's text; it reaches the server as "Müller".
  vorlauf({{"K1", "Apfel", 1}, {"K2", "  ", 2}, {"K3", " O'Neil \\ Sohn ", 3}, {"K4", "M\x81ller", 4}});
  auto digests = [&] { return srv_->clientQuery("SELECT artnr, dig FROM " + tabelle_ + " ORDER BY artnr;"); };
  lauf();
  EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
  const std::string leer = "d41d8cd98f00b204e9800998ecf8427e";
  ASSERT_EQ(md5(""), leer);
  const std::string q = srv_->postgres ? "\"" : "`";
  // The server digests the text in the database's character set (the test
  // databases: UTF-8 in PostgreSQL, Latin-1 in MariaDB), the same as of the
  // text stored beside it.
  const std::string umlaut = md5("M\xc3\xbcller", srv_->postgres ? "utf-8" : "latin-1");
  EXPECT_EQ(srv_->clientQuery("SELECT md5(" + q + "desc" + q + ") FROM " + tabelle_ + " WHERE artnr = 'K4';"), umlaut + "\n");
  EXPECT_EQ(digests(), "K1\t" + md5("Apfel") + "\nK2\t" + leer + "\nK3\t" + md5("O'\\''Neil \\ Sohn") + "\nK4\t" + umlaut + "\n");
  // A changed value: the row's digest follows (the UPDATE's md5).
  vorlauf({{"K1", "Birne", 1}, {"K2", "  ", 2}, {"K3", " O'Neil \\ Sohn ", 3}, {"K4", "M\x81ller", 4}});
  lauf();
  EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
  EXPECT_EQ(digests().substr(0, 35), "K1\t" + md5("Birne"));
  // A lower-case prefix is no digest entry but an expression of its own,
  // which does not evaluate: the definition is stopped.
  eintraege("md5:EXPORT->BEZ");
  vorlauf({{"K1", "Kirsche", 1}, {"K2", "  ", 2}, {"K3", " O'Neil \\ Sohn ", 3}, {"K4", "M\x81ller", 4}});
  lauf();
  EXPECT_NE(log("QXCO_FEHLER").find("Transfer: Wert md5:EXPORT->BEZ f\x81r "), std::string::npos) << log("QXCO_FEHLER");
  EXPECT_EQ(digests().substr(0, 35), "K1\t" + md5("Birne"));
}

// Every character of the DOS code page goes to the server and comes back:
// the bytes 1 to 255 (NUL no SQL text can hold) in rows of 16 between "<"
// and ">" (a value's outer blanks are trimmed).  The client's texts meet
// the server in the Windows code page (PostgreSQL's client encoding
// WIN1252, MariaDB's latin1, which is the same), so the server stores the
// text python reads from the bytes as code page 850, but for the 31
// characters the Windows code page lacks (the box drawing, shading and
// block characters, the dotless i, the double low line), which arrive as
// "?" and not as another character.  The import back into a table gives the
// same bytes, those 31 as "?".
TEST_P(Transfer, EveryCharacterOfTheDosCodePageGoesToTheServerAndBack) {
  std::vector<std::tuple<std::string, std::string, double>> zeilen;
  std::string hex;
  for (int b = 1, n = 1; b < 256; b += 16, ++n) {
    std::string teil;
    for (int c = b; c < std::min(b + 16, 256); ++c) teil += static_cast<char>(c);
    char k[8];
    std::snprintf(k, sizeof k, "K%02d", n);
    zeilen.emplace_back(k, "<" + teil + ">", n);
    for (unsigned char c : "<" + teil + ">") {
      char h[3];
      std::snprintf(h, sizeof h, "%02x", c);
      hex += h;
    }
    hex += " ";
  }
  // Python's reading: per row the key, the UTF-8 the server should hold
  // and the code page 850 bytes that should come back, then the characters
  // that cannot pass.
  const std::string py = os::test::shellOutput(
      "/usr/bin/python3 -c '\n"
      "import sys\n"
      "def geht(c):\n"
      "  try: c.encode(\"cp1252\"); return True\n"
      "  except UnicodeEncodeError: return False\n"
      "fehlt = \"\"\n"
      "for n, h in enumerate(sys.argv[1:], 1):\n"
      "  t = bytes.fromhex(h).decode(\"cp850\")\n"
      "  fehlt += \"\".join(c for c in t if not geht(c))\n"
      "  s = \"\".join(c if geht(c) else \"?\" for c in t)\n"
      "  print(\"K%02d:%s:%s\" % (n, s.encode(\"utf-8\").hex(), s.encode(\"cp850\").hex()))\n"
      "print(fehlt)\n' " + hex);
  std::string erwartetServer, erwartetImport, fehlt;
  for (std::size_t a = 0, e; (e = py.find('\n', a)) != std::string::npos; a = e + 1) {
    const std::string z = py.substr(a, e - a);
    const auto d1 = z.find(':'), d2 = z.rfind(':');
    if (d1 == std::string::npos || d1 == d2) {
      fehlt = z;
      continue;
    }
    erwartetServer += z.substr(0, d2) + "\n";
    erwartetImport += z.substr(0, d1) + z.substr(d2) + "\n";
  }
  ASSERT_EQ(std::count(erwartetServer.begin(), erwartetServer.end(), '\n'), 16) << py;
  EXPECT_EQ(fehlt, "\xe2\x96\x91\xe2\x96\x92\xe2\x96\x93\xe2\x94\x82\xe2\x94\xa4\xe2\x95\xa3\xe2\x95\x91\xe2\x95\x97"
                   "\xe2\x95\x9d\xe2\x94\x90\xe2\x94\x94\xe2\x94\xb4\xe2\x94\xac\xe2\x94\x9c\xe2\x94\x80\xe2\x94\xbc"
                   "\xe2\x95\x9a\xe2\x95\x94\xe2\x95\xa9\xe2\x95\xa6\xe2\x95\xa0\xe2\x95\x90\xe2\x95\xac\xc4\xb1"
                   "\xe2\x94\x98\xe2\x94\x8c\xe2\x96\x88\xe2\x96\x84\xe2\x96\x80\xe2\x80\x97\xe2\x96\xa0");
  vorlauf(zeilen);
  lauf();
  EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
  const std::string q = srv_->postgres ? "\"" : "`";
  const std::string utf8 = srv_->postgres ? "encode(convert_to(\"desc\", 'UTF8'), 'hex')"
                                          : "LOWER(HEX(CONVERT(`desc` USING utf8mb4)))";
  EXPECT_EQ(srv_->clientQuery("SELECT CONCAT(artnr, ':', " + utf8 + ") FROM " + tabelle_ + " ORDER BY artnr;"),
            erwartetServer);

  // The import of the same SQL table into a table of the client's.
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(dir_.path()) / "ABGL");
  table::createTable("T:\\ABGL\\QXABGL.DBF", {{"ARTNR", 'C', 10, 0}, {"BEZ", 'C', 20, 0}}, "DBFNTX");
  table::WorkArea* ab = table::useArea(true, "DBFNTX", "T:\\ABGL\\QXABGL.DBF", "AB", false);
  ab->orderCreate("T:\\ABGL\\QXABGL.NTX", "ARTNR", Value(), false);
  table::closeArea();
  lang::declarePublic("aINIQxDateien", INIRead("[QXABGL]\r\nDATEI=\"T:\\ABGL\\QXABGL.DBF\"\r\nALIAS=\"ABGL\"\r\n"
                                               "INDEX-01={\"QXABGL.NTX\",\"ARTNR\"}\r\n"));
  const std::string t = (srv_->postgres ? "public." : "") + tabelle_;
  testing::neuerSatz("COKOPF", {{"NUMMER", Value("10")}, {"NAME", Value("Artikel-Import")}, {"DATEINAME", Value("ARTIMP.DBF")},
                                {"EXPIMP", Value("I")}, {"ART", Value("DBF ")},
                                {"INI", Value("[IMPTRANSFER]\r\nTABELLE=\"001\"\r\nTABELLE-NAME=\"" + t +
                                              "\"\r\nABGLEICH-DBF=\"QXABGL\"\r\n")}});
  testing::neuerSatz("COPOS", {{"NUMMER", Value("10")}, {"POSNR", Value("001")}, {"FELDNAME", Value("ARTNR")},
                               {"INI", Value("[IMPTRANSFER]\r\nFELD=\"artnr\"\r\n")}});
  testing::neuerSatz("COPOS", {{"NUMMER", Value("10")}, {"POSNR", Value("002")}, {"FELDNAME", Value("BEZ")},
                               {"INI", Value("[IMPTRANSFER]\r\nFELD=\"desc\"\r\n")}});
  table::areaByAlias("COKOPF")->goTop();
  ASSERT_EQ(QxCo_ImpLaufTransfer(true, "0"), 0) << log("QXCO_FEHLER");
  std::vector<std::string> importiert;
  table::WorkArea* imp = table::useArea(true, "DBFNTX", "T:\\CO\\1\\IMPORT\\ARTIMP.DBF", "R", true);
  for (imp->goTop(); !imp->eof(); imp->skip(1)) {
    std::string z = textutil::rtrim(imp->get(1).text()) + ":";
    for (unsigned char c : textutil::rtrim(imp->get(2).text())) {
      char h[3];
      std::snprintf(h, sizeof h, "%02x", c);
      z += h;
    }
    importiert.push_back(z + "\n");
  }
  table::closeArea();
  std::sort(importiert.begin(), importiert.end());
  std::string alle;
  for (const auto& z : importiert) alle += z;
  EXPECT_EQ(alle, erwartetImport);
}

// A mapped column the table does not have, or a table the database does
// not have, stops the definition before anything is sent.
TEST_P(Transfer, NamesOutsideTheSchemaAreRefused) {
  mapping({{"BEZ", "{\"001\",\"bez; DROP TABLE x\",\"\"}"}});
  EXPECT_EQ(lauf(), "");
  EXPECT_NE(log("QXCO_FEHLER").find("definiert, aber nicht mehr vorhanden!"), std::string::npos);
  mapping({{"BEZ", "{\"001\",\"desc\",\"\"}"}});
  table::WorkArea* s = table::areaByAlias("COSQLK");
  s->goTop();
  s->rlock();
  s->put("TABELLE", Value(std::string(srv_->postgres ? "public." : "") + tabelle_ + "_fehlt"));
  s->unlock();
  EXPECT_EQ(lauf(), "");
}

// The session of the client: a refused login is logged without the
// password and gives 1; settings without [SQL] say so; a standing session
// answers value lookups (a number rounded to a whole text, no row an
// empty text) and ends with the disconnect.
TEST_P(Transfer, TheClientsSessionAndValueLookups) {
  lang::declarePrivate("oSession", Value());
  lang::declarePrivate("cSQLKennFeld", Value("artnr"));
  srv_->clientQuery("INSERT INTO " + tabelle_ + " VALUES ('K1', 'Apfel', '12.6');");
  ASSERT_EQ(QxCo_SQLConnect(), 0) << log("QXCO_FEHLER");
  const std::string t = (srv_->postgres ? "public." : "") + tabelle_;
  EXPECT_EQ(QxCo_getSQLWert(t, "desc", "K1"), "Apfel");
  EXPECT_EQ(QxCo_getSQLWert(t, "desc", "K9"), "");
  EXPECT_EQ(QxCo_getSQLWert(t, "desc' OR '1'='1", "K1"), "");
  EXPECT_EQ(QxCo_LaufTransferSQLDisconnect(), 0);
  EXPECT_TRUE(lang::getVariable("oSession").isNil());
  // A refused login.
  Value ini = lang::getVariable("aMandantINI");
  ini = INISet(ini, Value("SQL"), "PASSWORT", Value(passwortSchuetzen("Falsch-4711")));
  lang::setVariable("aMandantINI", ini);
  EXPECT_EQ(QxCo_SQLConnect(), 1);
  EXPECT_NE(log("QXCO_FEHLER").find("SQL: Verbindung zum SQL-Server konnte nicht hergestellt werden!"), std::string::npos);
  EXPECT_EQ(log("QXCO_FEHLER").find("Falsch-4711"), std::string::npos);
  EXPECT_EQ(log("QXCO_FEHLER").find(srv_->password), std::string::npos);
  lang::setVariable("aMandantINI", INIRead("[FTP]\r\nSERVERNAME=\"x\"\r\n"));
  EXPECT_EQ(QxCo_SQLConnect(), 1);
  EXPECT_NE(log("QXCO_FEHLER").find("SQL: Keine SQL-Daten hinterlegt"), std::string::npos);
}

// The shop database elsewhere (a name, reached on loopback through
// PGHOSTADDR) gets TLS with its certificate and name checked: the CA the
// client's settings name lets the session through, another CA is refused
// with the driver's reason, and "require" relaxes the check.  The MariaDB
// driver's TLS is tried on a server of the test CA's certificate for
// 127.0.0.1 that admits its user over TLS alone (a loopback name: the
// driver has no PGHOSTADDR), the check asked for by the mode.
TEST_P(Transfer, AServerElsewhereIsReachedOnlyWithACertificateOfTheNamedCa) {
  std::string host, port, datenbank, benutzer, passwort, caFile, otherCaFile, pruefen;
  if (srv_->postgres) {
    const server::testing::CaCluster& ca = server::testing::caCluster();
    ASSERT_FALSE(ca.dir.empty()) << "no cluster with a certificate of the test's CA";
    env_.set("PGHOSTADDR", "127.0.0.1");
    env_.set("HOME", "/nonexistent");
    env_.unset("PGSSLMODE");
    env_.unset("PGSSLROOTCERT");
    {
      std::ifstream in(ca.passFile);
      std::getline(in, passwort);
      passwort = passwort.substr(passwort.rfind(':') + 1);
    }
    const server::ConnectSettings c = ca.settings();
    host = c.host, port = c.port, datenbank = c.database, benutzer = c.user;
    caFile = ca.caFile, otherCaFile = ca.otherCaFile;
  } else {
    const testing::MariaDbTls& tls = testing::mariaDbTlsServer();
    ASSERT_TRUE(tls.server.available) << tls.server.why;
    host = tls.server.host, port = tls.server.port, datenbank = tls.server.database, benutzer = tls.server.user;
    passwort = tls.server.password;
    caFile = tls.caFile, otherCaFile = tls.otherCaFile;
    pruefen = "SSLMODE=\"verify-full\"\r\n";
  }
  auto sql = [&](const std::string& zusatz) {
    Value ini = INIRead("[SQL]\r\nSERVERNAME=\"" + host + "\"\r\nPORT=\"" + port + "\"\r\nDATENBANK=\"" +
                        datenbank + "\"\r\nBENUTZERNAME=\"" + benutzer + "\"\r\nPASSWORT=\"" +
                        passwortSchuetzen(passwort) + "\"\r\nTREIBER=\"" + srv_->treiber() + "\"\r\n" + zusatz);
    lang::setVariable("aMandantINI", ini);
  };
  lang::declarePrivate("oSession", Value());
  sql(pruefen + "SSLROOTCERT=\"" + caFile + "\"\r\n");
  ASSERT_EQ(QxCo_SQLConnect(), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(QxCo_LaufTransferSQLDisconnect(), 0);
  sql(pruefen + "SSLROOTCERT=\"" + otherCaFile + "\"\r\n");
  EXPECT_EQ(QxCo_SQLConnect(), 1);
  EXPECT_NE(log("QXCO_FEHLER").find(srv_->postgres ? "certificate verify failed" : "SSL"), std::string::npos)
      << log("QXCO_FEHLER");
  sql("SSLMODE=\"require\"\r\n");
  ASSERT_EQ(QxCo_SQLConnect(), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(QxCo_LaufTransferSQLDisconnect(), 0);
  if (!srv_->postgres) {
    // without TLS the server's user is not admitted: the connections above went over TLS
    sql("SSLMODE=\"disable\"\r\n");
    EXPECT_EQ(QxCo_SQLConnect(), 1);
  }
}

// A transfer killed at random points (in a child process of the test)
// leaves every record sent or unsent: the rerun makes the SQL table and the
// compare table agree with the pre-run rows.
TEST_P(Transfer, AKilledTransferIsMadeGoodByTheRerun) {
  GTEST_FLAG_SET(death_test_style, "fast");
  std::mt19937 zufall(static_cast<unsigned>(::getpid()));
  int unterbrochen = 0;  // rounds whose kill came before the transfer's end
  for (int runde = 0; runde < 4; ++runde) {
    std::vector<std::tuple<std::string, std::string, double>> zeilen;
    std::string erwartet;
    for (int i = 0; i < 150; ++i) {
      if ((i + runde) % 7 == 0) continue;  // some rows go each round
      const std::string k = "K" + std::to_string(1000 + i);
      const std::string b = "Artikel " + std::to_string(i * (runde + 1));
      zeilen.emplace_back(k, b, i);
      char preis[32];
      std::snprintf(preis, sizeof preis, "%.2f", static_cast<double>(i));
      erwartet += k + "\t" + b + "\t" + preis + "\n";
    }
    vorlauf(zeilen);
    ASSERT_EQ(QxCo_LaufVergleich(true, "0"), 0);
    const int ms = static_cast<int>(zufall() % 80);
    EXPECT_EXIT(
        {
          std::thread([ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ::kill(::getpid(), SIGKILL);
          }).detach();
          QxCo_LaufTransfer(true, "0");
          std::this_thread::sleep_for(std::chrono::seconds(5));
          std::_Exit(0);
        },
        [](int) { return true; }, "");
    if (Transfer::zeilen() != erwartet) ++unterbrochen;
    EXPECT_EQ(lauf(), erwartet) << "round " << runde << ", killed after " << ms << " ms";
    EXPECT_EQ(letztes_, 0) << log("QXCO_FEHLER");
    // The compare table holds exactly the rows sent.
    std::string vergl;
    table::WorkArea* v = table::useArea(true, "DBFNTX", "T:\\CO\\1\\VERGL\\ART.DBF", "V", true);
    std::vector<std::string> keys;
    for (v->goTop(); !v->eof(); v->skip(1))
      if (!textutil::rtrim(v->get(1).text()).empty()) keys.push_back(textutil::rtrim(v->get(1).text()));
    table::closeArea();
    EXPECT_EQ(keys.size(), zeilen.size()) << "round " << runde;
  }
  EXPECT_GT(unterbrochen, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialects, Transfer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "MariaDB"; });

}  // namespace
}  // namespace qx::connect
