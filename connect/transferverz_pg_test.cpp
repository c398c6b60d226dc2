// The directory transfer of a connect client against real servers: an FTP
// server of the test's own (pyftpdlib on a loopback port; plain, and FTPS
// with a self-signed certificate the client's CA file names) and the SQL
// servers in both dialects.  The FTP server holds the files under their
// lower-case names, the SQL table a row per file, the compare table a
// record per file that arrived whole; refused uploads, a refused login and
// a failed check leave their files to be sent again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "connect/sql_testutil.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/net/ftp/ftp_testutil.h"
#include "platform/net/tls_testutil.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {
namespace {

namespace fs = std::filesystem;
using testing::SqlServer;

void schreiben(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream o(p, std::ios::binary);
  o << text;
}

std::string lesen(const fs::path& p) { return fs::exists(p) ? os::test::readFile(p.string()) : std::string("<fehlt>"); }

// The dialect (PostgreSQL or MariaDB) and the FTP server's kind.
struct Art {
  bool postgres;
  bool ftps;
};
void PrintTo(const Art& a, std::ostream* os) {
  *os << (a.postgres ? "PostgreSQL" : "MariaDB") << (a.ftps ? ", FTPS" : ", FTP");
}

class TransferVerz : public ::testing::TestWithParam<Art> {
 protected:
  void SetUp() override {
    testing::useDemoDrivers();
    srv_ = GetParam().postgres ? &testing::postgresServer() : &testing::mariaDbServer();
    if (!srv_->available) {
      if (srv_->why.find("not installed") != std::string::npos) GTEST_SKIP() << srv_->why;
      FAIL() << srv_->why;
    }
    ASSERT_TRUE(odbc::odbcEngine());
    root_ = fs::path(dir_.path());
    fs::create_directories(root_ / "ftp/bilder");
    if (GetParam().ftps) {
      cert_ = net::testing::testZertifikat((root_ / "zert").string());
      ASSERT_FALSE(cert_.empty()) << "no test certificate (openssl)";
    }
    ftp_ = std::make_unique<net::testing::FtpTestServer>((root_ / "ftp").string(), "shop", "Ftp-Geheim-17", cert_);
    ASSERT_TRUE(ftp_->running()) << "the FTP test server did not start (python3-pyftpdlib, python3-openssl)";
    static int n = 0;
    tabelle_ = "qxbild_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    ASSERT_EQ(srv_->newTable(tabelle_, std::string() + " (datei VARCHAR(60) PRIMARY KEY, groesse VARCHAR(20), " +
                      "nr VARCHAR(5) CHECK (nr <> '9'))"), "");
    env_.set("QX_DRIVE_T", dir_.path());
    env_.set("QX_CONNECT_KEYFILE", (root_ / "connect.key").string());
    lang::declarePublic("cp_datum", Value("16.05.2024"));
    lang::declarePublic("cp_sbnr", Value("007"));
    lang::declarePublic("CP_START", Value(""));
    testing::connectSysMitMandant(mandantIni("Ftp-Geheim-17"));
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aMandantINI", Value(""));
    lang::declarePrivate("cLogVerz", Value(""));
    ASSERT_TRUE(QxCo_OpenMandant("1"));
    testing::neuerSatz("COSQLK", {{"LFDNR", Value("001")}, {"TABELLE", Value((srv_->postgres ? "public." : "") + tabelle_)},
                   {"KENNFELD", Value("datei")}});
  }
  void TearDown() override {
    QxCo_CloseMandant();
    table::closeAll();
    scope_.reset();
    if (srv_ && srv_->available) srv_->clientQuery("DROP TABLE IF EXISTS " + tabelle_ + ";");
  }
  // The client's settings: the plain server is named as such (TLS AUS);
  // for the FTPS server the default (AUTH TLS required) and the test
  // certificate as the CA file, on the client's drive T:.
  std::string mandantIni(const std::string& ftpPasswort) const {
    return testing::sqlIni(*srv_) + "[FTP]\r\nSERVERNAME=\"" + ftp_->server() +
           "\"\r\nBENUTZERNAME=\"shop\"\r\nPASSWORT=\"" + passwortSchuetzen(ftpPasswort) + "\"\r\n" +
           (GetParam().ftps ? "TLS-CA-DATEI=\"T:\\zert\\cert.pem\"\r\n" : "TLS=\"AUS\"\r\n");
  }
  // The files the server received so far, sorted, each with the kind of
  // its data connection ("TLS bilder/a.jpg|KLAR ..."); the kind expected
  // of this server is art().
  std::string uebertragen() const {
    std::vector<std::string> z;
    std::istringstream in(ftp_->protokoll());
    for (std::string l; std::getline(in, l);) z.push_back(l);
    std::sort(z.begin(), z.end());
    std::string out;
    for (const auto& l : z) out += l + "|";
    return out;
  }
  std::string art() const { return GetParam().ftps ? "TLS " : "KLAR "; }
  // The client's settings replaced (the stored record and the run's copy).
  void einstellungen(const std::string& ini) {
    table::WorkArea* c = table::areaByAlias("CONNECTSYS");
    c->goTop();
    c->rlock();
    c->put("INI", Value(ini));
    c->unlock();
    lang::setVariable("aMandantINI", INIRead(ini));
  }
  // A directory definition over T:\Q<nummer>\ (*.jpg, *.txt) into the FTP
  // folder, its files' sizes mapped to the column groesse.
  void definition(const std::string& nummer, const std::string& ftpVerz, const std::string& wert = "str(aFtpDateien[ax,2])") {
    fs::create_directories(root_ / ("Q" + nummer));
    const std::string ini = "[VERGL]\r\nVERZ=\"T:\\Q" + nummer + "\"\r\nMASKEN={\"*.jpg\",\"*.txt\"}\r\n[TRANS]\r\nFTPVERZ=\"" +
                            ftpVerz + "\"\r\n";
    testing::neuerSatz("COKOPF", {{"NUMMER", Value(nummer)}, {"NAME", Value("Bilder " + nummer)}, {"EXPIMP", Value("E")},
                   {"ART", Value("VERZ")}, {"INI", Value(ini)}});
    testing::neuerSatz("COPOS", {{"NUMMER", Value(nummer)}, {"POSNR", Value("001")}, {"FELDNAME", Value("GROESSE")},
                  {"INI", Value("[TRANSFER]\r\nSQL1={\"001\",\"GROESSE\",\"" + wert + "\"}\r\n")}});
  }
  fs::path quelle(const std::string& nummer) const { return root_ / ("Q" + nummer); }
  int lauf() {
    EXPECT_EQ(QxCo_LaufVergleich(true, "0"), 0);
    return QxCo_LaufTransfer(true, "0");
  }
  std::string zeilen() const {
    return srv_->clientQuery("SELECT datei, groesse FROM " + tabelle_ + " ORDER BY datei;");
  }
  // The compare table of a definition: "NAME GROESSE|..." in record order.
  std::string vergl(const std::string& nummer) const {
    const std::string f = "T:\\CO\\1\\VERGL\\VERZ" + nummer + ".DBF";
    table::WorkArea* v = table::useArea(true, "DBFNTX", f, "V", true);
    std::string out;
    for (v->goTop(); !v->eof(); v->skip(1))
      if (!textutil::rtrim(v->get(1).text()).empty())
        out += textutil::rtrim(v->get(1).text()) + " " + std::to_string(static_cast<long long>(v->get(2).asDouble())) +
               (v->get(3).text().size() == 8 && v->get(4).text().size() == 8 ? "" : " ohne Zeit") + "|";
    table::closeArea();
    return out;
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
  std::string cert_;
  std::unique_ptr<net::testing::FtpTestServer> ftp_;
  std::unique_ptr<lang::PrivateScope> scope_;
};

// Mixed case, a blank and an apostrophe in names: the FTP server holds the
// files under their lower-case names byte for byte, the SQL table a row
// per file keyed by that name, the compare table the upper-case names.  A
// file gone from the source folder before the transfer is sent but not
// recorded.  The next run sends nothing again.
TEST_P(TransferVerz, FilesArriveUnderTheirNamesWithTheirRows) {
  definition("04", "bilder/");
  schreiben(quelle("04") / "A.JPG", std::string("\xff\xd8\r\n\0jpeg", 9));
  schreiben(quelle("04") / "Bild Eins.jpg", "zwei!");
  schreiben(quelle("04") / "O'Neil.txt", "drei");
  schreiben(quelle("04") / "weg.txt", "vier");
  ASSERT_EQ(QxCo_LaufVergleich(true, "0"), 0);
  fs::remove(quelle("04") / "weg.txt");
  EXPECT_EQ(QxCo_LaufTransfer(true, "0"), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(lesen(root_ / "ftp/bilder/a.jpg"), std::string("\xff\xd8\r\n\0jpeg", 9));
  EXPECT_EQ(lesen(root_ / "ftp/bilder/bild eins.jpg"), "zwei!");
  EXPECT_EQ(lesen(root_ / "ftp/bilder/o'neil.txt"), "drei");
  EXPECT_EQ(lesen(root_ / "ftp/bilder/weg.txt"), "vier");
  EXPECT_EQ(zeilen(), "a.jpg\t9\nbild eins.jpg\t5\no'neil.txt\t4\nweg.txt\t4\n");
  EXPECT_EQ(vergl("04"), "A.JPG 9|BILD EINS.JPG 5|O'NEIL.TXT 4|");
  EXPECT_EQ(log("QXCO_FEHLER"), "");
  EXPECT_EQ(uebertragen(), art() + "bilder/a.jpg|" + art() + "bilder/bild eins.jpg|" + art() + "bilder/o'neil.txt|" +
                               art() + "bilder/weg.txt|");
  // Nothing changed: the compare offers nothing, the transfer sends nothing.
  fs::remove(root_ / "ftp/bilder/a.jpg");
  EXPECT_EQ(lauf(), 0);
  EXPECT_FALSE(fs::exists(root_ / "ftp/bilder/a.jpg"));
  // A changed file goes again and its row is updated.
  schreiben(quelle("04") / "A.JPG", "neu und laenger");
  EXPECT_EQ(lauf(), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(lesen(root_ / "ftp/bilder/a.jpg"), "neu und laenger");
  EXPECT_EQ(uebertragen(), art() + "bilder/a.jpg|" + art() + "bilder/a.jpg|" + art() + "bilder/bild eins.jpg|" +
                               art() + "bilder/o'neil.txt|" + art() + "bilder/weg.txt|");
  EXPECT_EQ(zeilen(), "a.jpg\t15\nbild eins.jpg\t5\no'neil.txt\t4\nweg.txt\t4\n");
  EXPECT_EQ(vergl("04"), "A.JPG 15|BILD EINS.JPG 5|O'NEIL.TXT 4|");
}

// A name with an umlaut, "Müll.txt" on the disk in UTF-8 as outside tools
// write it: the FTP server holds it as "müll.txt" in UTF-8, the SQL row is
// keyed by the same name (the server's text read back in UTF-8).  The
// compare table keeps the listing's names as they are, in the Windows code
// page.
TEST_P(TransferVerz, ANameWithAnUmlautKeepsItEverywhere) {
  definition("04", "bilder/");
  schreiben(quelle("04") / "M\xc3\xbcll.txt", "fuenf");
  EXPECT_EQ(lauf(), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 -c 'import os; print(os.listdir(\"" + (root_ / "ftp/bilder").string() +
                                  "\"))'"),
            "['m\xc3\xbcll.txt']\n");
  EXPECT_EQ(lesen(root_ / "ftp/bilder/m\xc3\xbcll.txt"), "fuenf");
  EXPECT_EQ(zeilen(), "m\xc3\xbcll.txt\t5\n");
  EXPECT_EQ(vergl("04"), "M\xfcLL.TXT 5|");
  EXPECT_EQ(log("QXCO_FEHLER"), "");
}

// Capital letters beyond ASCII are lower-cased as the Windows code page of
// the listing has them: "Öl Ça.jpg" arrives as
// "öl ça.jpg" on the FTP server and as the SQL row's key, not as the
// letters the DOS code page's lower case gives those bytes ("¡l Æa.jpg").
TEST_P(TransferVerz, CapitalUmlautsAreLowerCasedInTheWindowsCodePage) {
  definition("04", "bilder/");
  schreiben(quelle("04") / "\xc3\x96l \xc3\x87" "a.jpg", "sechs");
  EXPECT_EQ(lauf(), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 -c 'import os; print(os.listdir(\"" + (root_ / "ftp/bilder").string() +
                                  "\"))'"),
            "['\xc3\xb6l \xc3\xa7" "a.jpg']\n");
  EXPECT_EQ(lesen(root_ / "ftp/bilder/\xc3\xb6l \xc3\xa7" "a.jpg"), "sechs");
  EXPECT_EQ(zeilen(), "\xc3\xb6l \xc3\xa7" "a.jpg\t5\n");
  EXPECT_EQ(log("QXCO_FEHLER"), "");
}

// A refused upload (the server's folder zu/ takes no files) and an empty
// file are not recorded as sent: the run says so (result 1, a line per
// file and per definition) and the next compare offers them again.  The
// failure of one definition does not stop the next one, whose value
// expressions are checked against its own first file: it has fewer files
// than the first definition.
TEST_P(TransferVerz, FilesNotUploadedStayUnsent) {
  definition("04", "zu/");
  definition("05", "bilder/");
  schreiben(quelle("04") / "a.jpg", "eins");
  schreiben(quelle("04") / "b.jpg", "zwei");
  schreiben(quelle("04") / "c.jpg", "drei");
  schreiben(quelle("05") / "leer.txt", "");
  schreiben(quelle("05") / "d.jpg", "vier");
  EXPECT_EQ(lauf(), 1);
  const std::string f = log("QXCO_FEHLER");
  EXPECT_NE(f.find("Transfer Bilder 04                : Datei a.jpg nicht hochgeladen!"), std::string::npos) << f;
  EXPECT_NE(f.find("Transfer Bilder 04                : Transfer unvollst\x84ndig!"), std::string::npos) << f;
  EXPECT_NE(f.find("Transfer Bilder 05                : Datei leer.txt nicht hochgeladen!"), std::string::npos) << f;
  EXPECT_NE(f.find("Transfer Bilder 05                : Transfer unvollst\x84ndig!"), std::string::npos) << f;
  EXPECT_EQ(f.find("ung\x81ltig"), std::string::npos) << f;
  EXPECT_EQ(lesen(root_ / "ftp/bilder/d.jpg"), "vier");
  EXPECT_NE(uebertragen().find(art() + "bilder/d.jpg|"), std::string::npos) << uebertragen();
  EXPECT_FALSE(fs::exists(root_ / "ftp/zu/a.jpg"));
  EXPECT_EQ(vergl("04"), "");
  EXPECT_EQ(vergl("05"), "D.JPG 4|");
  // The next compare offers exactly the files not sent.
  ASSERT_EQ(QxCo_LaufVergleich(true, "0"), 0);
  EXPECT_EQ(fs::exists(root_ / "CO/1/EXPORT/VERZ04/a.jpg"), true);
  EXPECT_EQ(fs::exists(root_ / "CO/1/EXPORT/VERZ05/leer.txt"), true);
  EXPECT_EQ(fs::exists(root_ / "CO/1/EXPORT/VERZ05/d.jpg"), false);
}

// A refused FTP login: one line, result 1, nothing sent or recorded, and
// neither password in any log.
TEST_P(TransferVerz, ARefusedLoginTouchesNothing) {
  definition("04", "bilder/");
  schreiben(quelle("04") / "a.jpg", "eins");
  einstellungen(mandantIni("Falsch-4711"));
  EXPECT_EQ(lauf(), 1);
  const std::string f = log("QXCO_FEHLER");
  EXPECT_NE(f.find(": FTP-Verbindung fehlgeschlagen!"), std::string::npos) << f;
  EXPECT_EQ(f.find("Falsch-4711"), std::string::npos);
  EXPECT_EQ(f.find("Ftp-Geheim-17"), std::string::npos);
  EXPECT_EQ(log("QXCO_PROTOKOLL").find("Falsch-4711"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "ftp/bilder/a.jpg"));
  EXPECT_EQ(zeilen(), "");
  EXPECT_EQ(vergl("04"), "");
  // No [FTP] settings at all.
  lang::setVariable("aMandantINI", INIRead("[SQL]\r\nSERVERNAME=\"x\"\r\n"));
  EXPECT_EQ(QxCo_LaufTransfer(true, "0"), 1);
}

// A server the client must not trust gets no login and no file, and the
// log says why: without TLS AUS a plain server (no AUTH TLS), without the
// CA file an FTPS server whose certificate the system's store does not
// hold.  Neither password goes into a log.
TEST_P(TransferVerz, AnUntrustedServerGetsNoLogin) {
  definition("04", "bilder/");
  schreiben(quelle("04") / "a.jpg", "eins");
  std::string ini = mandantIni("Ftp-Geheim-17");
  for (const std::string zeile : {"TLS=\"AUS\"\r\n", "TLS-CA-DATEI=\"T:\\zert\\cert.pem\"\r\n"})
    if (const auto p = ini.find(zeile); p != std::string::npos) ini.erase(p, zeile.size());
  einstellungen(ini);
  EXPECT_EQ(lauf(), 1);
  const std::string f = log("QXCO_FEHLER");
  EXPECT_NE(f.find(": FTP-Verbindung fehlgeschlagen!"), std::string::npos) << f;
  EXPECT_NE(f.find(GetParam().ftps ? "Das Zertifikat des Servers ist nicht vertrauensw\x81rdig"
                                   : "Der Server bietet kein STARTTLS an"),
            std::string::npos)
      << f;
  EXPECT_EQ(f.find("Ftp-Geheim-17"), std::string::npos);
  EXPECT_EQ(log("QXCO_PROTOKOLL").find("Ftp-Geheim-17"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "ftp/bilder/a.jpg"));
  EXPECT_EQ(uebertragen(), "");
  EXPECT_EQ(zeilen(), "");
  EXPECT_EQ(vergl("04"), "");
}

// Checks that stop a definition before anything is sent: a mapped column
// the table lacks, a value expression that does not give a text, no FTP
// folder.  A row the server refuses leaves its file unrecorded.
TEST_P(TransferVerz, ChecksStopADefinitionBeforeAnythingIsSent) {
  definition("04", "bilder/");
  schreiben(quelle("04") / "a.jpg", "eins");
  table::WorkArea* p = table::areaByAlias("COPOS");
  auto mapping = [&](const std::string& eintrag) {
    p->goTop();
    p->rlock();
    p->put("INI", Value("[TRANSFER]\r\nSQL1=" + eintrag + "\r\n"));
    p->unlock();
  };
  mapping("{\"001\",\"fehlt\",\"'x'\"}");
  EXPECT_EQ(lauf(), 0);
  EXPECT_NE(log("QXCO_FEHLER").find("fehlt definiert, aber nicht mehr vorhanden!"), std::string::npos);
  mapping("{\"001\",\"groesse\",\"aFtpDateien[ax,2]\"}");
  EXPECT_EQ(lauf(), 0);
  EXPECT_NE(log("QXCO_FEHLER").find("Transfer: Wert aFtpDateien[ax,2] f\x81r "), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "ftp/bilder/a.jpg"));
  EXPECT_EQ(zeilen(), "");
  // The server refuses the row (nr '9'): uploaded, but not recorded.
  mapping("{\"001\",\"nr\",\"'9'\"}");
  EXPECT_EQ(lauf(), 1);
  EXPECT_NE(log("QXCO_FEHLER").find("abgelehnt"), std::string::npos);
  EXPECT_EQ(vergl("04"), "");
  mapping("{\"001\",\"nr\",\"'1'\"}");
  EXPECT_EQ(lauf(), 0) << log("QXCO_FEHLER");
  EXPECT_EQ(vergl("04"), "A.JPG 4|");
  // Without an FTP folder the definition is passed over.
  table::WorkArea* k = table::areaByAlias("COKOPF");
  k->goTop();
  k->rlock();
  k->put("INI", Value("[VERGL]\r\nVERZ=\"T:\\Q04\"\r\nMASKEN={\"*.jpg\"}\r\n"));
  k->unlock();
  schreiben(quelle("04") / "b.jpg", "zwei");
  EXPECT_EQ(lauf(), 0);
  EXPECT_NE(log("QXCO_FEHLER").find("Transfer Bilder 04                : FTP-Verzeichnis nicht definiert!"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "ftp/bilder/b.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Dialects, TransferVerz,
                         ::testing::Values(Art{true, false}, Art{false, false}, Art{true, true}, Art{false, true}),
                         [](const ::testing::TestParamInfo<Art>& i) {
                           return std::string(i.param.postgres ? "PostgreSQL" : "MariaDB") + (i.param.ftps ? "Ftps" : "");
                         });

}  // namespace
}  // namespace qx::connect
