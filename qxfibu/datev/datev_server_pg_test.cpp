// The DATEV CSV batch export of a company whose tables live on the
// database server gives the folder's file: two copies of the demo, one on
// its folder and one on the tests' throwaway server, the same 400 more
// lines in March on both, the booking part determined and written on each;
// the EXTF_ files are the same but for the header's time of creation.  On
// the server the determination writes its intermediate table in a few
// transactions beyond those of the program's start, not one committed
// insert a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/datev/maerz_testutil.h"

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

class DatevServer : public OhneBuchungen<ServerKopie> {};

TEST_F(DatevServer, TheExportGivesTheFoldersFileInAFewTransactions) {
  auto f = beide({kZeilen});
  ASSERT_EQ(f.first, std::vector<std::string>{"\"gefuellt\""}) << ntxAusgabe_;
  ASSERT_EQ(f.second, std::vector<std::string>{"\"gefuellt\""}) << output_;
  const std::vector<std::string> ermitteln = {std::string(kLauf) + ", DATEV_BuchungenErmitteln('', ''), 'ermittelt'"};
  const std::vector<std::string> schreiben = {std::string(kLauf) + ", Datev_CSV(1), 'geschrieben'"};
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
  // (a committed insert a line made it more than 400)
  EXPECT_LT(gemacht, 100) << "the determination committed " << gemacht << " transactions for about 420 lines";
}

}  // namespace
}  // namespace qx::fibu::test
