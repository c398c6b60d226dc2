// The DATEV CSV batch export of a company whose tables live on the
// database server gives the folder's file: two copies of the demo, one on
// its folder and one on the tests' throwaway server, the same 400 more
// lines in March on both, the booking part determined and written on each;
// the EXTF_ files are the same but for the header's time of creation.  On
// the server the determination writes its intermediate table in a few
// transactions beyond those of the program's start, not one committed
// insert a line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/datev/maerz_testutil.h"
#include "qxfibu/listen/listen_server_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kLauf = kDatevMaerz;

// 400 lines of March on the demo's accounts and tax keys.
const char* kZeilen =
    "aK := {{'10000', '8400', '3'}, {'4930', '70000', '8'}, {'1200', '10001', ''}}, OPENPERIODE(0, 0, '202403'), "
    "AEVAL(ARRAY(400), {|x, i| BUCH->(DBAPPEND()), BUCH->ART := 'DR', BUCH->BUCH_ART := 'B', "
    "BUCH->SOLL := aK[i % 3 + 1][1], BUCH->HABEN := aK[i % 3 + 1][2], BUCH->ST_SCHL := aK[i % 3 + 1][3], "
    "BUCH->BETRAG := 10 + i, BUCH->BEL_NR := 'B-' + LTRIM(STR(i)), BUCH->BEL_DAT := '202403' + "
    "PADL(LTRIM(STR(i % 28 + 1)), 2, '0'), BUCH->BUCH_TEXT := 'Zeile ' + LTRIM(STR(i)), BUCH->PERIODE := '202403', "
    "BUCH->SACHBE := '001', BUCH->(DBUNLOCK())}), CLOSEPERIODE(), 'gefuellt'";

// The file with the header's sixth field (the time it was made) blanked.
std::string ohneZeit(std::string t) {
  std::size_t p = 0;
  for (int i = 0; i < 5 && p != std::string::npos; ++i) p = t.find(';', p + 1);
  if (p == std::string::npos) return t;
  const std::size_t e = t.find(';', p + 1);
  return t.substr(0, p + 1) + t.substr(e == std::string::npos ? t.size() : e);
}

class DatevServer : public OhneBuchungen<ServerTransaktionen> {
 protected:
  // The texts (ending with 'gefuellt') run on both copies.
  void fuellen(const char* texte) {
    auto f = beide({texte});
    ASSERT_EQ(f.first, std::vector<std::string>{"\"gefuellt\""}) << ntxAusgabe_;
    ASSERT_EQ(f.second, std::vector<std::string>{"\"gefuellt\""}) << output_;
  }
  // The booking part's two steps, each a program run of its own.
  const std::vector<std::string> ermitteln_ = {std::string(kLauf) + ", DATEV_BuchungenErmitteln('', ''), 'ermittelt'"};
  const std::vector<std::string> schreiben_ = {std::string(kLauf) + ", Datev_CSV(1), 'geschrieben'"};
};

TEST_F(DatevServer, TheExportGivesTheFoldersFileInAFewTransactions) {
  ASSERT_NO_FATAL_FAILURE(fuellen(kZeilen));
  const auto& ermitteln = ermitteln_;
  const auto& schreiben = schreiben_;
  auto e = eval(ermitteln, 120);
  ASSERT_EQ(e, std::vector<std::string>{"\"ermittelt\""}) << output_;
  e = eval(schreiben, 120);
  ASSERT_EQ(e, std::vector<std::string>{"\"geschrieben\""}) << output_;
  long long gemacht = 0;
  aufServer([&] {
    // (the program's start and the run's settings counted alone first)
    long long vorher = commits();
    e = eval({std::string(kLauf) + ", 'ermittelt'"}, 120);
    const long long start = commits() - vorher;
    ASSERT_EQ(e, std::vector<std::string>{"\"ermittelt\""}) << output_;
    vorher = commits();
    e = eval(ermitteln, 120);
    gemacht = commits() - vorher - start;
    ASSERT_EQ(e, std::vector<std::string>{"\"ermittelt\""}) << output_;
    e = eval(schreiben, 120);
    ASSERT_EQ(e, std::vector<std::string>{"\"geschrieben\""}) << output_;
  });
  const std::string datei = "/QX5/FIRMA1/DATEV/EXTF_B_BUCH_001.CSV";
  const std::string ordner = os::test::readFile(ntx_ + datei), server = srvDatei(datei.substr(1));
  ASSERT_GT(ordner.size(), 400u * 50) << "the folder's export holds too little";
  EXPECT_EQ(ohneZeit(server), ohneZeit(ordner));
  // (a committed insert a line made it more than 400; the intermediate
  // table made before the unit began, each of its statements a transaction
  // of its own, 29)
  EXPECT_LT(gemacht, 20) << "the determination committed " << gemacht << " transactions for about 420 lines";
}

// Both steps in one program, as the W/6 run takes them: the CSV writer
// takes the records the determination kept of its intermediate table, and
// gives the folder's file; where the table was changed between the steps
// (a line's text written by another area and committed, or a record
// appended), the file shows the change, as the folder's does.  (The file
// from kept records without the server's confirmation would lack it.)
TEST_F(DatevServer, BothStepsInOneProgramGiveTheFoldersFileAndSeeAChangeBetween) {
  ASSERT_NO_FATAL_FAILURE(fuellen(kZeilen));
  const std::string ermitteln = std::string(kLauf) + ", DATEV_BuchungenErmitteln('', '')";
  const std::string oeffnen = "usedbf(cDatevLaufwerk + 'B_BUCH_001.DBF', 'AEND'), ";
  const std::string text = oeffnen +
                           "AEND->(DBGOTO(7)), AEND->(RLOCK()), AEND->BUCHTEXT := 'Geaendert dazwischen', "
                           "AEND->(DBUNLOCK()), closedbf('AEND')";
  const std::string satz = oeffnen +
                           "AEND->(DBAPPEND()), AEND->UMSATZ := 4711, AEND->SOLLHABEN := 'S', AEND->KONTO := 1200, "
                           "AEND->GEGENKONTO := 8400, AEND->BUCHTEXT := 'Geaendert dazwischen', AEND->(DBUNLOCK()), "
                           "closedbf('AEND')";
  const std::string datei = "/QX5/FIRMA1/DATEV/EXTF_B_BUCH_001.CSV";
  struct Fall {
    const char* name;
    std::string text;
    bool geaendert;
  };
  for (const Fall& fall : {Fall{"unchanged", ermitteln + ", Datev_CSV(1), 'geschrieben'", false},
                           Fall{"a text written", ermitteln + ", " + text + ", Datev_CSV(1), 'geschrieben'", true},
                           Fall{"a record appended", ermitteln + ", " + satz + ", Datev_CSV(1), 'geschrieben'", true}}) {
    SCOPED_TRACE(fall.name);
    const auto e = beide({fall.text});
    ASSERT_EQ(e.first, std::vector<std::string>{"\"geschrieben\""}) << ntxAusgabe_;
    ASSERT_EQ(e.second, std::vector<std::string>{"\"geschrieben\""}) << output_;
    const std::string ordner = os::test::readFile(ntx_ + datei), server = srvDatei(datei.substr(1));
    ASSERT_GT(ordner.size(), 400u * 50) << "the folder's export holds too little";
    EXPECT_EQ(ordner.find("\"Geaendert dazwischen\"") != std::string::npos, fall.geaendert);
    EXPECT_EQ(ohneZeit(server), ohneZeit(ordner));
  }
}

// 300 accounts of their own (every tenth with a DATEV number of its own)
// and 400 lines of March over them, every 50th line on an account the
// chart lacks, against the demo's revenue, bank and tax keys.
const char* kKonten =
    "AEVAL(ARRAY(300), {|x, i| KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := LTRIM(STR(20000 + i)), "
    "KTO->KONTOBEZ := 'Konto ' + LTRIM(STR(i)), KTO->DATEVKTO := IF(i % 10 == 0, LTRIM(STR(60000 + i)), ''), "
    "KTO->(DBUNLOCK())}), "
    "aG := {{'8400', '3'}, {'1200', ''}, {'70000', '8'}}, OPENPERIODE(0, 0, '202403'), "
    "AEVAL(ARRAY(400), {|x, i| BUCH->(DBAPPEND()), BUCH->ART := 'DR', BUCH->BUCH_ART := 'B', "
    "BUCH->SOLL := IF(i % 50 == 0, '29999', LTRIM(STR(20001 + (i * 7) % 300))), BUCH->HABEN := aG[i % 3 + 1][1], "
    "BUCH->ST_SCHL := aG[i % 3 + 1][2], BUCH->BETRAG := 10 + i, BUCH->BEL_NR := 'K-' + LTRIM(STR(i)), "
    "BUCH->BEL_DAT := '20240315', BUCH->BUCH_TEXT := 'Konto ' + LTRIM(STR(i)), BUCH->PERIODE := '202403', "
    "BUCH->SACHBE := '001', BUCH->(DBUNLOCK())}), CLOSEPERIODE(), 'gefuellt'";

// The sequential reads the server counted on the copy's table `tabelle`,
// once every session of it has ended.  (Only the sequential ones: an index
// scan for a list of numbers counts one scan a number, and whether the
// server takes it depends on when it last analysed the table.)
long long ganzGelesen(const server::ConnectSettings& cluster, const std::string& datenbank,
                      const std::string& tabelle) {
  server::ConnectSettings in = cluster;
  in.database = datenbank;
  server::PgConnection c(in);
  for (int i = 0; i < 300; ++i) {
    const server::PgResult r = c.exec(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()", {{datenbank}},
        "sessions");
    if (r.rows() == 1 && std::string(r.get(0, 0)) == "0") break;
    ::usleep(100000);
  }
  c.exec("SELECT pg_stat_clear_snapshot()", "stats");
  const server::PgResult r = c.exec(
      "SELECT COALESCE(sum(seq_scan), 0)::text FROM pg_stat_user_tables WHERE relname = $1", {{tabelle}}, "scans");
  return std::atoll(std::string(r.get(0, 0)).c_str());
}

// The chart's records are read in a few statements, not sought a line's
// account at a time nor walked for their keys first: the determination
// over 300 accounts of their own sends the statements of a bare start with
// the run's settings and a few dozen more, where a seek an account sent
// about a hundred more (counted in what the program sends; the server's
// scan counters depend on its plans).  The CSV writer then walks the
// intermediate table along its record numbers, not through the whole table
// for every block (the server knows the table's size once it is filled).
// The file is the folder's.
TEST_F(DatevServer, AMonthOfManyAccountsReadsTheChartOnceAndGivesTheFoldersFile) {
  ASSERT_NO_FATAL_FAILURE(fuellen(kKonten));
  const auto& ermitteln = ermitteln_;
  const auto& schreiben = schreiben_;
  ASSERT_EQ(eval(ermitteln, 120), std::vector<std::string>{"\"ermittelt\""}) << output_;
  ASSERT_EQ(eval(schreiben, 120), std::vector<std::string>{"\"geschrieben\""}) << output_;
  Gesendet start, lauf;
  long long ganz = 0;
  aufServer([&] {
    // (a bare start with the run's settings counted first)
    start = gesendet([&] {
      ASSERT_EQ(eval({std::string(kLauf) + ", 'ermittelt'"}, 120), std::vector<std::string>{"\"ermittelt\""})
          << output_;
    });
    lauf = gesendet([&] { ASSERT_EQ(eval(ermitteln, 120), std::vector<std::string>{"\"ermittelt\""}) << output_; });
    const long long vorher = ganzGelesen(settings_, database_, "B_BUCH_001");
    ASSERT_EQ(eval(schreiben, 120), std::vector<std::string>{"\"geschrieben\""}) << output_;
    ganz = ganzGelesen(settings_, database_, "B_BUCH_001") - vorher;
  });
  const std::string datei = "/QX5/FIRMA1/DATEV/EXTF_B_BUCH_001.CSV";
  const std::string ordner = os::test::readFile(ntx_ + datei), server = srvDatei(datei.substr(1));
  ASSERT_NE(ordner.find("\"K-400\""), std::string::npos) << "the folder's export lacks the month's lines";
  ASSERT_NE(ordner.find(";60010;"), std::string::npos) << "an account's DATEV number is not in the folder's export";
  EXPECT_EQ(ohneZeit(server), ohneZeit(ordner));
  ASSERT_GT(start.anweisungen, 0) << "the statements were not counted";
  ASSERT_GE(lauf.anweisungen, start.anweisungen) << "the statements were not counted";
  // (the chart sought an account at a time, even with the unit's kept
  // seeks answering the neighbours, sent 136 more than the bare start; now 48)
  EXPECT_LT(lauf.anweisungen - start.anweisungen, 80)
      << "the determination of 400 lines over 300 accounts sent " << lauf.anweisungen << " statements, a bare start "
      << start.anweisungen;
  EXPECT_EQ(ganz, 0) << "the CSV writer read the intermediate table whole " << ganz << " times";
}

// The account part of the export on the server gives the folder's file
// in a few transactions: 150 more debtors, each with its account, every
// third with a bank record, written to the intermediate table in blocks,
// not one committed insert an address.
TEST_F(DatevServer, TheAccountPartGivesTheFoldersFileInAFewTransactions) {
  const char* adressen =
      "AEVAL(ARRAY(150), {|x, i| ADR->(DBAPPEND()), ADR->ART := 'D', ADR->KONTONR := LTRIM(STR(10100 + i)), "
      "ADR->FIRMA := 'Kunde ' + LTRIM(STR(i)), ADR->STR := 'Weg ' + LTRIM(STR(i)), ADR->PLZ := '12345', "
      "ADR->ORT := 'Ort', ADR->LKZ := IF(i % 5 == 0, 'A', 'D'), ADR->ZULETZT := '20240301', ADR->(DBUNLOCK()), "
      "KTO->(DBAPPEND()), KTO->ART := 'D', KTO->KONTONR := LTRIM(STR(10100 + i)), "
      "KTO->SUCHKODE := 'K' + LTRIM(STR(i)), "
      "KTO->(DBUNLOCK()), IF(i % 3 == 0, (BANK->(DBAPPEND()), BANK->KONTONR := LTRIM(STR(10100 + i)), "
      "BANK->(DBUNLOCK())), NIL)}), 'gefuellt'";
  ASSERT_NO_FATAL_FAILURE(fuellen(adressen));
  const std::string konten = std::string(kLauf) +
                             ", cKat := 'KONTEN', cDatevDatei := 'D_KONTO', cAlleKonten := 'J', aEUIsoCodes := {}, "
                             "aFelder := aExcINI[ASCAN(aExcINI, {|s| s[1] == 'KONTEN-FELDER'})]";
  const std::vector<std::string> lauf = {konten + ", DATEV_KontenErmitteln(), 'ermittelt'"};
  ASSERT_EQ(eval(lauf, 120), std::vector<std::string>{"\"ermittelt\""}) << output_;
  ASSERT_EQ(eval({konten + ", Datev_CSV(1), 'geschrieben'"}, 120), std::vector<std::string>{"\"geschrieben\""})
      << output_;
  long long gemacht = 0;
  aufServer([&] {
    long long vorher = commits();
    ASSERT_EQ(eval({konten + ", 'ermittelt'"}, 120), std::vector<std::string>{"\"ermittelt\""}) << output_;
    const long long start = commits() - vorher;
    vorher = commits();
    ASSERT_EQ(eval(lauf, 120), std::vector<std::string>{"\"ermittelt\""}) << output_;
    gemacht = commits() - vorher - start;
    ASSERT_EQ(eval({konten + ", Datev_CSV(1), 'geschrieben'"}, 120), std::vector<std::string>{"\"geschrieben\""})
        << output_;
  });
  const std::string datei = "/QX5/FIRMA1/DATEV/EXTF_D_KONTO_001.CSV";
  const std::string ordner = os::test::readFile(ntx_ + datei), server = srvDatei(datei.substr(1));
  ASSERT_NE(ordner.find("\"Kunde 150\""), std::string::npos) << "the folder's export lacks the new debtors";
  EXPECT_EQ(ohneZeit(server), ohneZeit(ordner));
  // (a committed insert an address made it more than 150)
  EXPECT_LT(gemacht, 40) << "the account part committed " << gemacht << " transactions for about 160 addresses";
}

}  // namespace
}  // namespace qx::fibu::test
