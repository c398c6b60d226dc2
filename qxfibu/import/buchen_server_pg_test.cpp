// The booking import's posting on a company whose tables live on the
// database server: two copies of the demo, one on its folder and one on the
// tests' throwaway server, the same file imported and posted into 2024/03
// on both.  The server posts each row in one transaction (not a committed
// statement for each of its reads and writes), and journal, items, settled
// items, totals, cross-references and the log of posted rows equal the
// folder's.  Killed before each statement that changes the server's
// tables, the posting leaves every row whole (its line, its item or
// payment and its log entry) or absent, and the file posted again then
// ends as one uninterrupted posting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/os/os_testutil.h"
#include "platform/server/pg.h"
#include "platform/server/names.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/import/import_testutil.h"

namespace qx::fibu::test {
namespace {

// The rows of the work table as "mark|voucher|text|error" lines.
const char* kZwi =
    "{\"EVAL\", \"QxStrfile('', 'R:\\\\QX5\\\\TEMP\\\\ZWI.TXT', .F.), ZWIEXC->(DBGOTOP()), ZWIEXC->(DBEVAL({|| "
    "QxStrfile(ZWIEXC->FALSCH + '|' + TRIM(ZWIEXC->BELEGNR) + '|' + TRIM(ZWIEXC->BUCH_TEXT) + '|' + "
    "TRIM(ZWIEXC->FEHLTEXT) + CHR(13) + CHR(10), 'R:\\\\QX5\\\\TEMP\\\\ZWI.TXT', .T.)}))\"}";

// The import from the main form and, with `meldungen` (the count, and
// the refused rows' when there are any), its posting into 2024/03.
std::string lauf(int meldungen = 1) {
  std::string tasten;
  for (int i = 0; i < meldungen; ++i) tasten += "13, ";
  return std::string("GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
                     "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, ") +
         (meldungen ? "{\"CLICK\", \"BUCHEN\"}, \"2024/03\", {\"CLICK\", \"Verbuchen\"}, " + tasten : std::string()) +
         kZwi + ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()";
}

// What the posting leaves, each as one text: the journal's live lines from
// record nB on; the live items and settled items of the file's vouchers;
// the period's totals rows; the cross-references from record nX on; the
// log of posted rows.  (A refused line leaves a blank deleted record in the
// folder's journal and none on the server, so the refused rows come last
// in the file and record numbers are compared only before them.)
const std::vector<std::string> kBefund = {
    "OPENPERIODE(2024, 3), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ += LTRIM(STR(RECNO())) + ' ' + "
    "TRIM(ART) + ' ' + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 16, 2)) + ' ' + TRIM(ST_SCHL) + ' ' + "
    "LTRIM(STR(ST_BETRAG, 12, 2)) + ' ' + TRIM(BEL_NR) + '/' + TRIM(RECH_NR) + ' ' + TRIM(BUCH_TEXT) + ';'}, "
    "{|| RECNO() > nB .AND. !DELETED()})), cJ",
    "opendbf('QXALTR', 'ALTR'), cP := '', bP := {|a| cP += a + ':' + ART + FART + TRIM(NUMMER) + ' ' + TRIM(KONTONR) + "
    "' ' + LTRIM(STR(BETRAG, 16, 2)) + '/' + LTRIM(STR(ST_BETRAG, 12, 2)) + '/' + LTRIM(STR(BIS_ZAHL, 12, 2)) + ' ' + "
    "TRIM(ZKODE) + ' ' + TRIM(GKONTONR) + ' ' + PERIODE + ' ' + TRIM(SAMMKENN) + ';'}, "
    "bWer := {|| (LEFT(NUMMER, 2) == 'S-' .OR. TRIM(NUMMER) $ 'AR-2024-006,AR-2024-002') .AND. !DELETED()}, "
    "RECH->(DBEVAL({|| EVAL(bP, 'R')}, bWer)), ALTR->(DBEVAL({|| EVAL(bP, 'A')}, bWer)), cP",
    "cS := '', KTOSUM->(DBEVAL({|| cS += TRIM(KONTONR) + ' ' + LTRIM(STR(SOLL, 16, 2)) + '/' + LTRIM(STR(HABEN, 16, 2)) + "
    "'/' + LTRIM(STR(BEW_ANZ)) + ';'}, {|| PERIODE == '202403' .AND. !DELETED()})), cS",
    "cX := '', KTO_X->(DBEVAL({|| cX += TRIM(KONTONR) + S_H + ST_JN + LTRIM(STR(SATZNR)) + ' ' + "
    "LTRIM(STR(EUBETRAG, 12, 2)) + ';'}, {|| RECNO() > nX .AND. !DELETED()})), cX",
    "opendbf('QXIMPLOG', 'IMPLOG'), cL := '', IMPLOG->(DBEVAL({|| cL += TRIM(BELEGNR) + ' ' + LTRIM(STR(SATZ)) + ' ' + "
    "PERIODE + ' ' + LTRIM(STR(BETRAG, 16, 2)) + ';'}, {|| !DELETED()})), cL",
    "CLOSEPERIODE()"};

class ImportServer : public ServerKopie {
 protected:
  // The file and the settings naming it, in both copies.
  void datei(const std::string& inhalt) {
    for (const std::filesystem::path& w : {std::filesystem::path(ntx_), std::filesystem::path(srv_.path())}) {
      os::test::writeFile(w / "QX5/FIRMA1/IMPORT.CSV", inhalt);
      os::test::writeFile(w / "QX5/FIRMA1/QXVERARBEITUNG.DBI", "[PARAMETER]\r\nDIR = \"R:\\QX5\\FIRMA1\\IMPORT.CSV\"\r\n");
    }
  }
  std::string zwi(const std::string& wurzel) const {
    const std::filesystem::path p = std::filesystem::path(wurzel) / "QX5/TEMP/ZWI.TXT";
    return std::filesystem::exists(p) ? os::test::readFile(p.string()) : std::string("<fehlt>");
  }
  // The journal's and the cross-references' record counts as they stand,
  // as the text that sets nB and nX to them.
  std::string anfang() {
    const auto r = eval({"OPENPERIODE(2024, 3), 'nB := ' + LTRIM(STR(BUCH->(LASTREC()))) + ', nX := ' + "
                         "LTRIM(STR(KTO_X->(LASTREC())))"});
    EXPECT_EQ(r.size(), 1u) << output_;
    return r.size() == 1 && r[0].size() > 2 ? r[0].substr(1, r[0].size() - 2) : std::string("nB := 0, nX := 0");
  }
};

const char* kKopf = "DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;KST;ADR_KTONR\r\n";

// A general-ledger row, a new debtor and a new creditor invoice, a part
// and a whole payment of demo invoices, an item of the collective account
// with its one-time address, 30 more general-ledger rows, a second row of
// one invoice (given back when it is posted), and last a row the journal
// refuses (beyond what the totals row holds: taken back with its log
// entry while the rows around it stand).
std::string grosseDatei() {
  std::string t = std::string(kKopf) +
                  "15.03.2024;S-1;1360;1200;500,00;Geldtransit;;\r\n"
                  "15.03.2024;S-2;10000;8400;1.190,00;Rechnung;100;\r\n"
                  "15.03.2024;S-3;4930;70000;238,00;Eingang;100;\r\n"
                  "15.03.2024;AR-2024-006;1200;10003;100,00;Teilzahlung;;\r\n"
                  "15.03.2024;AR-2024-002;1200;10001;535,00;Zahlung voll;;\r\n"
                  "16.03.2024;S-6;10090;8400;119,00;Einmal;100;10001\r\n";
  for (int i = 0; i < 30; ++i)
    t += "17.03.2024;S-G" + std::to_string(i) + (i % 2 ? ";1360;1200;" : ";1000;1360;") + std::to_string(1 + i) +
         ",50;Zeile " + std::to_string(i) + ";;\r\n";
  t += "18.03.2024;S-2;10000;8400;1.190,00;Rechnung doppelt;100;\r\n"
       "19.03.2024;S-8;1360;1200;99.999.999.999,00;riesig;;\r\n";
  return t;
}

TEST_F(ImportServer, EachRowPostsInOneTransactionAndTheResultEqualsTheFolders) {
  datei(grosseDatei());
  const std::string vorOrdner = anfang();
  const auto ordner = eval({vorOrdner, lauf(2), "GuiTestLog()"});
  ASSERT_EQ(ordner.size(), 3u) << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_NE(ordner[2].find("QxMsgBox: 36. Buchungen erstellt !"), std::string::npos) << ordner[2];
  EXPECT_NE(ordner[2].find("1 Zeile(n) nicht gebucht (Fehlertext der Zeile): S-8\""), std::string::npos) << ordner[2];
  const std::string zwiOrdner = zwi(ntx_);
  const auto befundOrdner = eval(plus({vorOrdner}, kBefund));
  ASSERT_EQ(befundOrdner.size(), 1 + kBefund.size()) << output_;
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  long long start = 0, gemacht = 0;
  std::vector<std::string> server, befund;
  std::string hl;
  aufServer([&] {
    const std::string vor = anfang();
    EXPECT_EQ(vor, vorOrdner);
    // (the program's start and the import without its posting counted alone first)
    long long vorher = commits();
    auto r = eval({vor, lauf(0)});
    ASSERT_EQ(r.size(), 2u) << output_;
    start = commits() - vorher;
    vorher = commits();
    server = eval({vor, lauf(2), "GuiTestLog()"});
    gemacht = commits() - vorher - start;
    ASSERT_EQ(server.size(), 3u) << output_;
    EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
    befund = eval(plus({vor}, kBefund));
    hl = hledgerAufServer({"202403"}, Eroeffnung::ausDenSummen);
  });
  // (a step on the server that failed ended the block above only)
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(server[2], ordner[2]);
  EXPECT_EQ(zwi(srv_.path()), zwiOrdner);
  ASSERT_EQ(befund.size(), befundOrdner.size()) << output_;
  for (std::size_t i = 1; i < befund.size(); ++i) EXPECT_EQ(befund[i], befundOrdner[i]) << kBefund[i - 1];
  // every row posted with its item, the refused row with nothing
  EXPECT_NE(befundOrdner[1].find("DR 10000>8400 1190.00"), std::string::npos) << befundOrdner[1];
  EXPECT_NE(befundOrdner[1].find("S-G29/"), std::string::npos) << befundOrdner[1];
  EXPECT_NE(befundOrdner[2].find("R:DRS-6 10090"), std::string::npos) << befundOrdner[2];
  EXPECT_NE(befundOrdner[2].find("A:DRAR-2024-002"), std::string::npos) << befundOrdner[2];
  EXPECT_EQ(befund[5].find("S-8 "), std::string::npos) << befund[5];
  EXPECT_NE(befundOrdner[5].find("S-G29 "), std::string::npos) << befundOrdner[5];
  EXPECT_EQ(hl.substr(0, 3), "OK ") << hl;
  // 36 rows posted in a few transactions beyond the run's opening and
  // closing of its tables (each read and write its own committed
  // statement made it about 25 a row, 900 for the file)
  EXPECT_LE(gemacht, 36 * 4) << "the posting committed " << gemacht << " transactions for 36 rows (the start " << start
                              << ")";
}

// A row the journal refuses once its checks have passed and its posting
// has begun, in the middle of a block: the rows before and after it stand
// (a new invoice among them on either side, and a second row of one
// invoice given back by its check), it alone is given back, and its
// refusal is told and logged once, as in the folder.
TEST_F(ImportServer, ARowRefusedInTheMiddleOfABlockIsGivenBackAloneAndToldOnce) {
  datei(std::string(kKopf) +
        "15.03.2024;M-1;1360;1200;10,00;Vorher;;\r\n"
        "15.03.2024;M-2;10000;8400;119,00;Rechnung vorher;100;\r\n"
        "19.03.2024;M-3;1360;1200;99.999.999.999,00;riesig;;\r\n"
        "18.03.2024;M-2;10000;8400;119,00;Rechnung doppelt;100;\r\n"
        "15.03.2024;M-4;10000;8400;238,00;Rechnung nachher;100;\r\n"
        "15.03.2024;M-5;1000;1360;20,00;Nachher;;\r\n");
  // the journal's new lines in their order (a refused line leaves a blank
  // record in the folder's journal, none on the server: no numbers), the
  // file's items, the period's totals and the log of posted rows
  const std::vector<std::string> befundText = {
      "OPENPERIODE(2024, 3), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ += TRIM(ART) + ' ' + TRIM(SOLL) + "
      "'>' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 16, 2)) + ' ' + TRIM(BEL_NR) + ';'}, {|| RECNO() > nB .AND. "
      "!DELETED()})), cJ",
      "cP := '', RECH->(DBEVAL({|| cP += ART + FART + TRIM(NUMMER) + ' ' + TRIM(KONTONR) + ' ' + "
      "LTRIM(STR(BETRAG, 16, 2)) + ';'}, {|| LEFT(NUMMER, 2) == 'M-' .AND. !DELETED()})), cP",
      kBefund[2], kBefund[4], "CLOSEPERIODE()"};
  const std::string vorOrdner = anfang();
  const auto ordner = eval({vorOrdner, lauf(2), "GuiTestLog()"});
  ASSERT_EQ(ordner.size(), 3u) << output_;
  EXPECT_NE(ordner[2].find("QxMsgBox: 4. Buchungen erstellt !"), std::string::npos) << ordner[2];
  EXPECT_NE(ordner[2].find("1 Zeile(n) nicht gebucht (Fehlertext der Zeile): M-3\""), std::string::npos) << ordner[2];
  const std::string zwiOrdner = zwi(ntx_);
  const auto befundOrdner = eval(plus({vorOrdner}, befundText));
  ASSERT_EQ(befundOrdner.size(), 1 + befundText.size()) << output_;
  EXPECT_NE(befundOrdner[1].find("M-1;"), std::string::npos) << befundOrdner[1];
  EXPECT_NE(befundOrdner[1].find("M-5;"), std::string::npos) << befundOrdner[1];
  EXPECT_EQ(befundOrdner[1].find("M-3;"), std::string::npos) << befundOrdner[1];
  EXPECT_NE(befundOrdner[2].find("DRM-4 10000 238.00"), std::string::npos) << befundOrdner[2];
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  std::vector<std::string> server, befund;
  std::string hl;
  aufServer([&] {
    const std::string vor = anfang();
    server = eval({vor, lauf(2), "GuiTestLog()"});
    ASSERT_EQ(server.size(), 3u) << output_;
    befund = eval(plus({vor}, befundText));
    hl = hledgerAufServer({"202403"}, Eroeffnung::ausDenSummen);
  });
  ASSERT_FALSE(HasFatalFailure());
  // (posted again from the block's first row after the refusal, the row's
  // refusal was told and logged a second time)
  EXPECT_EQ(server[2], ordner[2]);
  EXPECT_EQ(zwi(srv_.path()), zwiOrdner);
  ASSERT_EQ(befund.size(), befundOrdner.size()) << output_;
  for (std::size_t i = 1; i < befund.size(); ++i) EXPECT_EQ(befund[i], befundOrdner[i]) << befundText[i - 1];
  EXPECT_EQ(hl.substr(0, 3), "OK ") << hl;
}

// Killed before each of its statements that change the server's tables,
// the posting of a general-ledger row, a new invoice and a part payment
// leaves each row whole or absent: right after the kill the server's
// totals are those of its journal, the invoice's item stands exactly when
// its line does, the payment's part exactly when its line does, and each
// line has its entry in the log of posted rows.  Posted again, the file
// ends as one uninterrupted posting.
TEST_F(ImportServer, KilledAtEachStatementEachRowIsWholeOrAbsent) {
  datei(std::string(kKopf) +
        "15.03.2024;K-1;1360;1200;500,00;Geldtransit;;\r\n"
        "15.03.2024;K-2;10000;8400;1.190,00;Rechnung;100;\r\n"
        "15.03.2024;AR-2024-006;1200;10003;100,00;Teilzahlung;;\r\n");
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    auto r = eval({"QXSEEK('RECH', 1, 'DAR-2024-006    R10003  ', 'RECH->BIS_ZAHL')"});
    ASSERT_EQ(r.size(), 1u) << output_;
    // the journal's new lines and the log's entries, each "voucher@line";
    // the payment's part and the invoice's items
    const std::vector<std::string> stand = {
        anfang() + ", nZ := " + r[0] + ", OPENPERIODE(2024, 3), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), "
        "DBEVAL({|| cJ += TRIM(BEL_NR) + '@' + LTRIM(STR(RECNO())) + ';'}, {|| RECNO() > nB .AND. !DELETED()})), cJ",
        "opendbf('QXIMPLOG', 'IMPLOG'), cL := '', IMPLOG->(DBEVAL({|| cL += TRIM(BELEGNR) + '@' + LTRIM(STR(BUCHSNR)) + "
        "';'}, {|| !DELETED()})), cL",
        "STR(QXSEEK('RECH', 1, 'DAR-2024-006    R10003  ', 'RECH->BIS_ZAHL') - nZ, 8, 2) + '|' + "
        "LTRIM(STR(RECH->(nR := 0, DBEVAL({|| nR++}, {|| TRIM(NUMMER) == 'K-2' .AND. !DELETED()}), nR)))",
        "CLOSEPERIODE()"};
    standMerken();
    r = eval(plus({lauf()}, stand));
    ASSERT_EQ(r.size(), 5u) << output_;
    const std::vector<std::string> ganz(r.begin() + 1, r.end());
    ASSERT_NE(ganz[0].find("K-1@"), std::string::npos) << output_;
    ASSERT_NE(ganz[0].find("AR-2024-006@"), std::string::npos) << output_;
    ASSERT_EQ(ganz[0], ganz[1]) << output_;
    ASSERT_EQ(ganz[2], "\"  100.00|1\"") << output_;
    int getoetet = 0;
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE("killed at statement " + std::to_string(n));
      standZurueck();
      std::string out;
      const int rc = qxeval({lauf()}, out, {.umgebung = {"QX_TEST_KILL_AT_STATEMENT=" + std::to_string(n)}});
      if (rc != 137) {
        ASSERT_EQ(rc, 0) << out;
        break;
      }
      ++getoetet;
      const std::string gleich = hledgerAufServer({"202403"}, Eroeffnung::ausDenSummen);
      EXPECT_EQ(gleich.substr(0, 3), "OK ") << "right after the kill: " << gleich;
      r = eval(stand);
      ASSERT_EQ(r.size(), 4u) << output_;
      // each line with its log entry, the item and the part with their lines
      EXPECT_EQ(r[1], r[0]);
      const bool rechnung = r[0].find("K-2@") != std::string::npos, zahlung = r[0].find("AR-2024-006@") != std::string::npos;
      EXPECT_EQ(r[2], std::string("\"") + (zahlung ? "  100.00" : "    0.00") + "|" + (rechnung ? "1" : "0") + "\"") << r[0];
      r = eval(plus({lauf()}, stand));
      ASSERT_EQ(r.size(), 5u) << output_;
      EXPECT_EQ(std::vector<std::string>(r.begin() + 1, r.end()), ganz) << output_;
      if (HasFailure()) break;
    }
    EXPECT_GT(getoetet, 10) << "the posting was not killed at its steps";
  });
}

// Two clerks post one file into two periods of the server copy at the
// same moment.  The log of posted rows is the company's; each clerk's
// block holds its own period's journal lock.  The test holds the open
// items' creation lock, which a block whose rows may make an item takes
// as it begins, after its look-up of its rows in the log: both blocks wait
// there, and then each row is posted once, in one of the two periods, and
// logged once (two blocks that had both found the rows absent posted them
// both: every row but the invoice, which the second found made, was
// booked twice).
TEST_F(ImportServer, TwoClerksPostingOneFileIntoTwoPeriodsAtOncePostEachRowOnce) {
  datei(zweiPeriodenDatei());
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  for (const char* t : {"QX5/TEMPA", "QX5/TEMPB"}) std::filesystem::create_directories(std::filesystem::path(srv_.path()) / t);
  const std::string rech = "R:\\QX5\\FIRMA1\\QXRECH.DBF";
  const std::string schluessel =
      std::to_string(server::ServerTable::lockKeyOf(server::schemaOf(rech), server::tableOf(rech)));
  server::ConnectSettings st = settings_;
  st.database = database_;
  server::PgConnection halter(st), blick(st);
  halter.exec("SELECT pg_advisory_lock(" + schluessel + ", -2)", "lock");
  auto wartende = [&] {
    const server::PgResult r = blick.exec(
        "SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database WHERE d.datname = $1 AND "
        "l.locktype = 'advisory' AND NOT l.granted",
        {{database_}}, "waits");
    return std::atoi(std::string(r.get(0, 0)).c_str());
  };
  auto lauf = [](const std::string& periode, const std::string& temp) {
    return [periode, temp](std::string& out) {
      qxeval({zweiPeriodenLauf(periode), "GuiTestLog()"}, out, {.sekunden = 120, .temp = "/TEMP=" + temp});
    };
  };
  std::string ausA, ausB;
  std::vector<std::string> r;
  aufServer([&] {
    ZweiPerioden zwei{lauf("2024/03", "R:\\QX5\\TEMPA\\"), lauf("2024/05", "R:\\QX5\\TEMPB\\"),
                      [&] { return wartende() >= 1; }, [&] { return wartende() >= 2; },
                      [&] { halter.exec("SELECT pg_advisory_unlock(" + schluessel + ", -2)", "unlock"); }};
    if (!zwei.laufen(ausA, ausB)) return;
    r = eval(zweiPeriodenBefund());
  });
  ASSERT_EQ(r.size(), 5u) << output_ << "\n" << ausA << "\n" << ausB;
  zweiPeriodenEinmal(r, ausA, ausB);
}

// The statements of a block, counted by the server itself: a server of the
// test's own with the statement statistics loaded.
class ImportServerGezaehlt : public ImportServer {
 protected:
  void SetUp() override {
    dir_ = (std::filesystem::temp_directory_path() / ("qxpgimport." + std::to_string(::getpid()))).string();
    ASSERT_EQ(std::system((skript_ + "start '" + dir_ + "' >/dev/null").c_str()), 0);
    gestartet_ = true;
    std::string daten = os::test::readFile(dir_ + "/datadir");
    while (!daten.empty() && (daten.back() == '\n' || daten.back() == ' ')) daten.pop_back();
    os::test::writeFile(daten + "/db/postgresql.conf",
                        os::test::readFile(daten + "/db/postgresql.conf") +
                            "\nshared_preload_libraries = 'pg_stat_statements'\npg_stat_statements.track = all\n"
                            "pg_stat_statements.track_planning = on\n");
    ASSERT_EQ(std::system((skript_ + "restart '" + dir_ + "' >/dev/null").c_str()), 0);
    ImportServer::SetUp();
    sitzung().exec("CREATE EXTENSION IF NOT EXISTS pg_stat_statements", "statistics");
  }
  void TearDown() override {
    ImportServer::TearDown();
    if (gestartet_ && std::system((skript_ + "stop '" + dir_ + "' >/dev/null").c_str()) != 0)
      ADD_FAILURE() << "pgcluster: stop failed";
  }
  server::ConnectSettings cluster() override { return server::testing::settingsOf(dir_); }
  server::PgConnection sitzung() {
    server::ConnectSettings s = settings_;
    s.database = database_;
    return server::PgConnection(s);
  }
  // The statements the test's database has run since the last reset (its
  // own questions left out), all of them or those whose text matches.
  long long statements(const std::string& wie = "%", const char* spalte = "calls") {
    server::PgConnection c = sitzung();
    const server::PgResult r = c.exec(
        std::string("SELECT COALESCE(SUM(s.") + spalte +
            "), 0)::bigint FROM pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid "
        "WHERE d.datname = $1 AND s.query LIKE $2 AND s.query NOT LIKE '%pg_stat_statements%'",
        {{database_}, {wie}}, "statistics");
    return std::atoll(std::string(r.get(0, 0)).c_str());
  }
  // The times the server planned them.
  long long planungen() { return statements("%", "plans"); }
  void zuruecksetzen() { sitzung().exec("SELECT pg_stat_statements_reset()", "statistics"); }
  // The round trips the program's connections waited for, as they noted
  // them at their end in the file QX_TEST_ROUND_TRIPS names (then removed).
  static long long rundreisen(const std::string& datei) {
    long long n = 0;
    std::istringstream in(std::filesystem::exists(datei) ? os::test::readFile(datei) : std::string());
    for (std::string zeile; std::getline(in, zeile);) n += std::atoll(zeile.c_str());
    std::filesystem::remove(datei);
    return n;
  }

  // The file posted by the program (on the server), the count of rows
  // posted checked: the round trips it took.
  long long gezaehltGebucht(const std::string& inhalt, int zeilen) {
    const std::string reisen = srv_.path() + "/rundreisen.txt";
    datei(inhalt);
    env_.set("QX_TEST_ROUND_TRIPS", reisen);
    const auto e = eval({lauf(1), "GuiTestLog()"});
    env_.set("QX_TEST_ROUND_TRIPS", "");
    EXPECT_EQ(e.size(), 2u) << output_;
    if (e.size() == 2) {
      EXPECT_NE(e[1].find(std::to_string(zeilen) + ". Buchungen erstellt !"), std::string::npos) << e[1];
    }
    return rundreisen(reisen);
  }

  const std::string skript_ = "timeout 200 bash '" QX_SOURCE_DIR "/scripts/pgcluster.sh' ";
  std::string dir_;
  bool gestartet_ = false;
};

// 100 rows, one block: every even row a general-ledger row, every odd one a
// new debtor invoice.  The block takes the journal's and the open items'
// creation locks once, is posted whole (no savepoint a row), and the
// posting's reads go with the row's, the tax account's totals row among
// them, and a totals row the block has read and written is not read again;
// the keys of the block's rows in the log and of its new invoices are
// looked up at once: a row costs at most 4.5 statements (a seek of the log
// and of the new item a row made it about 6.4, each lock taken per row and
// a second savepoint for a new item about 19, the totals rows sought again
// about 14, a savepoint a row with its writes sent at its end about 11) and
// the posting with the run's own steps at most 82 round trips.
TEST_F(ImportServerGezaehlt, ABlockOf100RowsTakesItsLocksOnceAndIsPostedWhole) {
  std::string t = kKopf;
  for (int i = 0; i < 100; ++i)
    t += i % 2 ? "20.03.2024;Z-" + std::to_string(i) + ";10000;8400;" + std::to_string(20 + i) + ",50;Rechnung " +
                     std::to_string(i) + ";100;\r\n"
               : "20.03.2024;Z-" + std::to_string(i) + ";1360;1200;" + std::to_string(20 + i) + ",25;Zeile " +
                     std::to_string(i) + ";;\r\n";
  datei(t);
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    // the program's start and the import without its posting counted alone first
    const std::string reisen = srv_.path() + "/rundreisen.txt";
    env_.set("QX_TEST_ROUND_TRIPS", reisen);
    zuruecksetzen();
    auto r = eval({lauf(0)});
    ASSERT_EQ(r.size(), 1u) << output_;
    const long long ohne = statements(), ohnePlanungen = planungen(), ohneReisen = rundreisen(reisen);
    zuruecksetzen();
    r = eval({lauf(1), "GuiTestLog()"});
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_NE(r[1].find("QxMsgBox: 100. Buchungen erstellt !"), std::string::npos) << r[1];
    const long long gesamt = statements() - ohne, reisenGesamt = rundreisen(reisen) - ohneReisen;
    const long long geplant = planungen() - ohnePlanungen;
    env_.set("QX_TEST_ROUND_TRIPS", "");
    struct Art {
      const char* wie;
      long long hoechstens;
    };
    // (the creation locks: the log's, the journal's and the items' once
    // for the block, the totals table's for the one row the period lacks,
    // 1360's)
    const Art arten[] = {{"%pg_advisory_xact_lock%", 4}, {"SAVEPOINT %", 100}, {"RELEASE SAVEPOINT %", 100}};
    for (const Art& a : arten) EXPECT_LE(statements(a.wie), a.hoechstens) << a.wie;
    // (the block is posted whole: no row has a savepoint of its own, and
    // the rows' journal lines go together, where a savepoint a row sent
    // each row's lines in a statement of their own, 100)
    EXPECT_EQ(statements("SAVEPOINT %"), 0) << "the rows of a block posted whole had savepoints";
    EXPECT_LE(statements("%INSERT INTO%\"QXBUCH\"%"), 5) << "the journal's lines went one row at a time";
    // (the totals rows sought: each account's once for the block, and
    // again only after the one append to the totals table; reading a row
    // again after each row's own write of the row beside it, and the tax
    // account's found late, in a trip of its own, made it three a row)
    EXPECT_LE(statements("%\"QXKTOSUM\" WHERE qx_key1 >=%"), 20) << "the totals rows were sought again and again";
    // (the log of posted rows and the new invoices' keys looked up for
    // the block at its start, in one statement a table: a key not there
    // costs its seek nothing, where a seek a row made them 100 of the log,
    // 50 of the items and 50 of their archive; before, the payment's key
    // sought beside each new invoice's made it two a new invoice)
    EXPECT_LE(statements("%\"QXIMPLOG\" WHERE qx_key1 >=%"), 2) << "the log was sought row by row";
    EXPECT_LE(statements("%\"QXRECH\" WHERE qx_key1 >=%"), 5) << "the open items were sought row by row";
    EXPECT_LE(statements("%\"QXALTR\" WHERE qx_key1 >=%"), 5) << "the archived items were sought row by row";
    EXPECT_LE(gesamt, 450) << "the posting of 100 rows ran " << gesamt << " statements";
    // Fewer than one round trip a row: a row's reads of the log and of
    // its new item need none (the block's keys looked up at its start),
    // the rest go with what the rows before it have sent ahead (the totals
    // rows' locks, which the block holds from its first row of the
    // accounts on, go ahead of them); besides, the run's own steps (the
    // tables, the first reads and preparations of the block's statements,
    // the marks, the tables closed): about 80.  (The codes the rows look
    // up, their tax accounts' totals rows and their items' accounts read
    // in trips of the first rows' own, and the borrowed address tables put
    // back though untouched, made it about 88; the block's creation locks, its
    // look-ups and the counts in trips of their own, its accounts and
    // totals rows read in turns of 48, the first append of each table and
    // the records read again at the marks made it about 115; a seek of the
    // log and of the item a row about 210; the totals rows locked again in
    // a trip of each row's own made it two a row, about 320; the reads of
    // each row in a trip of their own, the totals rows sought again, the tax
    // account's found late and the savepoints' ends in trips of their own
    // about 5.5 a row.)
    EXPECT_GT(ohneReisen, 0) << "the round trips were not counted";
    EXPECT_LE(reisenGesamt, 82) << "the posting of 100 rows took " << reisenGesamt << " round trips";
    EXPECT_GE(gesamt, 100) << "the posting was not counted";
    // The statements keep their generic plans (left to the server's
    // choice, the block's writes were planned anew at each execution: about
    // 130 plannings for the block, on 1,000 rows 0.1 s, half as long as
    // the statements' work).
    EXPECT_GT(geplant, 0) << "the plannings were not counted";
    EXPECT_LE(geplant, 80) << "the server planned the posting's statements " << geplant << " times";
  });
}

// The fixed steps of a block of 100 rows: its creation locks, its
// look-ups, the chart's accounts and totals rows of its rows (their tax
// accounts' among them), the codes they look up (tax keys, terms of
// payment, cost centres) and the counts of the tables it appends to go to
// the server in one round trip, the totals rows are locked in a second,
// and the commit is one, so 300 rows (three blocks) take hardly more round
// trips than 100 (one): each block of 100 rows more at most 4 (with the
// codes, the items' accounts and the tax account's totals row read and
// locked in trips of the first rows' own, about 8; with its creation locks
// and look-ups in trips of their own, its totals rows read in turns and
// the first append of each table a trip of its own, about 22).
TEST_F(ImportServerGezaehlt, EachBlockOf100RowsMoreTakesAFewRoundTrips) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    auto posten = [&](const std::string& beleg, int zeilen) {
      std::string t = kKopf;
      for (int i = 0; i < zeilen; ++i)
        t += i % 2 ? "20.03.2024;" + beleg + std::to_string(i) + ";10000;8400;" + std::to_string(20 + i) + ",50;Rechnung;100;\r\n"
                   : "20.03.2024;" + beleg + std::to_string(i) + ";1360;1200;" + std::to_string(20 + i) + ",25;Zeile;;\r\n";
      return gezaehltGebucht(t, zeilen);
    };
    posten("V-", 100);  // (the statements prepared, the totals rows made)
    const long long eins = posten("E-", 100), drei = posten("D-", 300);
    EXPECT_GT(eins, 0) << "the round trips were not counted";
    EXPECT_LE(drei - eins, 2 * 4) << "300 rows took " << drei << " round trips, 100 rows " << eins;
  });
}

// The checks of the import on the server: the accounts the rows name are
// read from the chart together, not one seek a row.  With 400 more
// accounts in the chart, 100 rows naming every fourth of them take hardly
// more round trips than 100 rows naming two accounts (a seek for each
// account, its window of the chart holding the three after it, made it
// about 100 more).
TEST_F(ImportServerGezaehlt, TheChecksReadTheAccountsOfTheRowsTogether) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    auto r = eval({"AEVAL(ARRAY(400), {|x, i| KTO->(DBAPPEND(), KTO->ART := 'S', KTO->KONTONR := LTRIM(STR(9100000 + i)), "
                   "KTO->KONTOBEZ := 'Konto ' + LTRIM(STR(i)), DBUNLOCK())}), KTO->(LASTREC())"});
    ASSERT_EQ(r.size(), 1u) << output_;
    const std::string reisen = srv_.path() + "/rundreisen.txt";
    env_.set("QX_TEST_ROUND_TRIPS", reisen);
    auto import = [&](bool vieleKonten) {
      std::string t = kKopf;
      for (int i = 0; i < 100; ++i)
        t += "20.03.2024;P-" + std::to_string(i) + ";" + (vieleKonten ? std::to_string(9100001 + 4 * i) : "1360") +
             ";1200;1,00;Zeile;;\r\n";
      datei(t);
      const auto e = eval({lauf(0)});
      EXPECT_EQ(e.size(), 1u) << output_;
      return rundreisen(reisen);
    };
    const long long zwei = import(false), hundert = import(true);
    env_.set("QX_TEST_ROUND_TRIPS", "");
    EXPECT_GT(zwei, 0) << "the round trips were not counted";
    EXPECT_LE(hundert, zwei + 10) << "100 accounts took " << hundert << " round trips, two " << zwei;
    // (the rows were checked, the new accounts found: none refused for its account)
    const std::string z = zwi(srv_.path());
    EXPECT_NE(z.find("|P-99|"), std::string::npos) << z;
    EXPECT_EQ(z.find("KTO 91"), std::string::npos) << z;
  });
}

// The posting of a block whose rows name many accounts: the chart's
// accounts of its rows and their totals rows are read, and the totals rows
// locked, together as the block begins.  100 rows naming 100 accounts
// whose totals rows the period has take hardly more round trips than 100
// rows naming one (the read and the lock of each account's totals row in
// trips of the row's own made it about 100 more).
TEST_F(ImportServerGezaehlt, ABlockReadsAndLocksTheTotalsRowsOfItsAccountsTogether) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    auto r = eval({"AEVAL(ARRAY(100), {|x, i| KTO->(DBAPPEND(), KTO->ART := 'S', KTO->KONTONR := LTRIM(STR(9100000 + i)), "
                   "KTO->KONTOBEZ := 'Konto ' + LTRIM(STR(i)), DBUNLOCK())}), KTO->(LASTREC())"});
    ASSERT_EQ(r.size(), 1u) << output_;
    auto posten = [&](const std::string& beleg, bool vieleKonten) {
      std::string t = kKopf;
      for (int i = 0; i < 100; ++i)
        t += "20.03.2024;" + beleg + "-" + std::to_string(i) + ";" + std::to_string(9100001 + (vieleKonten ? i : 0)) +
             ";1200;1,00;Zeile;;\r\n";
      return gezaehltGebucht(t, 100);
    };
    posten("A", true);  // (the accounts' totals rows made)
    const long long eins = posten("B", false), hundert = posten("C", true);
    EXPECT_GT(eins, 0) << "the round trips were not counted";
    EXPECT_LE(hundert, eins + 15) << "100 accounts took " << hundert << " round trips, one " << eins;
  });
}

}  // namespace
}  // namespace qx::fibu::test
