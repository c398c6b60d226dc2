// The booking check run of one period and the account check on a copy of
// the demo company: each rule's finding, a broken split booking with an
// entry per line, the old findings replaced, duplicate accounts blanked
// and logged.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class PeriodenPruef : public FibuDemo {};

// A journal line of 2024/03 written directly (as old or imported data may
// stand in a journal).
std::string zeile(const std::string& soll, const std::string& haben, const std::string& betrag,
                  const std::string& schl = "", const std::string& st = "0", const std::string& split = "",
                  const std::string& art = "  ", const std::string& sh = " ", const std::string& filiale = "") {
  return "BUCH->(DBAPPEND()), BUCH->PERIODE := '202403', BUCH->ART := '" + art + "', BUCH->SOLL := '" + soll +
         "', BUCH->HABEN := '" + haben + "', BUCH->BETRAG := " + betrag + ", BUCH->ST_SCHL := '" + schl +
         "', BUCH->ST_BETRAG := " + st + ", BUCH->ST_SH := '" + sh + "', BUCH->SPLITNR := '" + split +
         "', BUCH->FIL_NR := '" + filiale + "', BUCH->BEL_DAT := '20240315', BUCH->(DBUNLOCK())";
}

// The findings of 2024/03 in the check table's record order, as
// "text/split number;".
const char* kBefunde =
    "cF := '', BPRUEF->(DBGOTOP()), BPRUEF->(DBEVAL({|| cF := cF + TRIM(BPRUEF->FEHLERTEXT) + '/' + "
    "TRIM(BPRUEF->SPLITNR) + ';'}, {|| BPRUEF->PERIODE == '202403'})), cF";
const char* kPruefen =
    "opendbf('QXBPRUEF', 'BPRUEF'), cPeriode := '202403', cDirOriPeriode := 'R:\\QX5\\FIRMA1\\202403\\', "
    "cQXLW := 'R:\\QX5\\FIRMA1\\', STR(VerwPER_pruef(), 2)";

TEST_F(PeriodenPruef, FindingsOfTheLineAndSplitPasses) {
  auto r = eval({"OPENPERIODE(2024, 3, '')", zeile("1200", "", "10"),           // one side only
                 zeile("1200", "8400", "100", "", "19"),                       // tax without key
                 zeile("1200", "8400", "119", "3", "20"),                      // 19 % of 119 is 19.00
                 zeile("1200", "8400", "119", "3", "19.02"),                   // within 0.02
                 zeile("5555", "8400", "10"),                                  // debit account unknown
                 zeile("1200", "6666", "10"),                                  // credit account unknown
                 zeile("1200", "8400", "0"),                                   // nothing wrong
                 // a split booking whose parts do not add up: 100 on 1400
                 // against parts of 60 and 30
                 zeile("1400", "", "100", "", "0", "00009"), zeile("", "8400", "60", "", "0", "00009", "DY", "H"),
                 zeile("", "8300", "30", "", "0", "00009", "DY", "H"),
                 // a sound one
                 zeile("1400", "", "90", "", "0", "00012"), zeile("", "8400", "90", "", "0", "00012", "DY", "H"),
                 "CLOSEPERIODE(), opendbf('QXBPRUEF', 'BPRUEF'), cPeriode := '202403', "
                 "cDirOriPeriode := 'R:\\QX5\\FIRMA1\\202403\\', cQXLW := 'R:\\QX5\\FIRMA1\\', STR(VerwPER_pruef(), 2)",
                 "cF := '', BPRUEF->(DBEVAL({|| cF := cF + TRIM(BPRUEF->FEHLERTEXT) + '/' + TRIM(BPRUEF->SPLITNR) + ';'}, "
                 "{|| !EMPTY(BPRUEF->PERIODE)})), cF",
                 // a second run replaces the findings, in the blanked entries
                 "STR(VerwPER_pruef(), 2) + STR(BPRUEF->(LASTREC()), 3)", "FILE('R:\\QX5\\FIRMA1\\BUCHPRUEF.NTX')"});
  ASSERT_EQ(r.size(), 17u) << output_;
  EXPECT_EQ(r[13], "\" 6\"");
  EXPECT_EQ(r[14], "\"SOLL/HABEN FEHLT/;Steuer-Schl\xC3\xBCssel fehlt/;Steuer falsch      20.00/;KTO 5555    nicht definiert/;"
                   "KTO 6666    nicht definiert/;Fehlerhafte Splitt-Buchung/00009;Fehlerhafte Splitt-Buchung/00009;"
                   "Fehlerhafte Splitt-Buchung/00009;\"");
  EXPECT_EQ(r[15], "\" 6  8\"");
  EXPECT_EQ(r[16], ".f.");
}

TEST_F(PeriodenPruef, DuplicateAccountsAreBlankedAndLogged) {
  auto r = eval({"cp_firma := 'FIRMA1', cQXLW := 'R:\\QX5\\FIRMA1\\', opendbf('QXBPRUEF', 'BPRUEF'), "
                 "AEVAL({1, 2}, {|| KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '4200', "
                 "KTO->KONTOBEZ := 'Raumkosten doppelt', KTO->(DBUNLOCK())}), STR(VerwPer_PruefKonto(), 1)",
                 "nK := 0, KTO->(DBEVAL({|| nK := nK + 1}, {|| KTO->KONTONR = '4200'})), STR(nK, 1) + STR(KTO->(INDEXORD()), 1)",
                 "STR(VerwPer_PruefKonto(), 1)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"2\"");
  EXPECT_EQ(r[1], "\"11\"");
  EXPECT_EQ(r[2], "\"0\"");
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
  EXPECT_NE(log.find("Raumkosten doppelt"), std::string::npos) << log;
}

// The split pass walks the lines in the order of branch and split number:
// parts of one split number in two branches follow each other and count as
// one booking, unless a line of the second branch without a split number
// stands between them.  Here either part alone does not add up (50 against
// 30, nothing against 20), both together do.
TEST_F(PeriodenPruef, SplitPartsOfTwoBranchesAreOneBookingUnlessAnUnsplitLineSeparatesThem) {
  auto r = eval({"OPENPERIODE(2024, 3, '')", zeile("1400", "", "50", "", "0", "00007", "  ", " ", "01"),
                 zeile("", "8400", "30", "", "0", "00007", "DY", "H", "01"),
                 zeile("", "8300", "20", "", "0", "00007", "DY", "H", "02"), "CLOSEPERIODE()", kPruefen, kBefunde,
                 "OPENPERIODE(2024, 3, ''), " + zeile("1200", "8400", "10", "", "0", "", "  ", " ", "02") +
                     ", CLOSEPERIODE(), STR(VerwPER_pruef(), 2)",
                 kBefunde});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[5], "\" 0\"");
  EXPECT_EQ(r[6], "\"\"");
  EXPECT_EQ(r[7], "\" 2\"");
  EXPECT_EQ(r[8], "\"Fehlerhafte Splitt-Buchung/00007;Fehlerhafte Splitt-Buchung/00007;Fehlerhafte Splitt-Buchung/00007;\"");
}

// The closing run checks each period's journal as it leaves it: a line
// marked for removal is blanked and no finding, a line of another period
// standing in the journal is checked (its entry takes the line's period,
// so it is counted but not listed here); its findings are those of the
// check run over the same journal afterwards.
TEST_F(PeriodenPruef, TheClosingRunFindsWhatTheCheckRunFindsInTheJournalItLeaves) {
  const std::string befunde =
      "\"SOLL/HABEN FEHLT/;Steuer-Schl\xC3\xBCssel fehlt/;KTO 5555    nicht definiert/;"
      "Fehlerhafte Splitt-Buchung/00009;Fehlerhafte Splitt-Buchung/00009;\"";
  auto r = eval({"OPENPERIODE(2024, 3, '')", zeile("1200", "", "10"), zeile("1200", "8400", "100", "", "19"),
                 zeile("", "8400", "15") + ", BUCH->(RLOCK()), BUCH->FIB_DAT := 'LOESCH', BUCH->(DBUNLOCK())",
                 zeile("5555", "8400", "10"),
                 zeile("", "8400", "25") + ", BUCH->(RLOCK()), BUCH->PERIODE := '202402', BUCH->(DBUNLOCK())",
                 zeile("1400", "", "100", "", "0", "00009"), zeile("", "8400", "60", "", "0", "00009", "DY", "H"),
                 zeile("1400", "", "50", "", "0", "00007", "  ", " ", "01"),
                 zeile("", "8400", "30", "", "0", "00007", "DY", "H", "01"),
                 zeile("", "8300", "20", "", "0", "00007", "DY", "H", "02"), "CLOSEPERIODE()",
                 "STR(VerwPER_ABSCHL(2), 1)", std::string("opendbf('QXBPRUEF', 'BPRUEF'), ") + kBefunde, kPruefen, kBefunde});
  ASSERT_EQ(r.size(), 16u) << output_;
  EXPECT_EQ(r[12], "\"1\"");
  EXPECT_EQ(r[13], befunde);
  EXPECT_EQ(r[14], "\" 5\"");
  EXPECT_EQ(r[15], befunde);
}

}  // namespace
}  // namespace qx::fibu::test
