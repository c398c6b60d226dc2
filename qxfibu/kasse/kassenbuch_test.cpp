// The cash book's lines on the demo company's March period: balances and the
// next running number, the save with its refusals, numbering and split
// groups, the change of a loaded line, and the posting into the journal
// (one line per open cash line, never twice), checked against hledger.
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

// The display box writes to the error stream: the messages are read with it.
class Kassenbuch : public OhneBuchungen<FibuDemo> {
 protected:
  std::string mitMeldungen(const std::vector<std::string>& texts) {
    std::string out;
    qxeval(texts, out, {.mitFehlern = true});
    return out;
  }
};

// The cash account 1000 current, an empty cash book of 2024/03 open, the
// window's variables declared as the cash-book window does; the
// entertainment account 4650 the lines go to in the chart.
const std::string kKasse = sachKonto("4650", "Bewirtungskosten") + ", "
    "opendbf('QXKASSYS', 'KASSYS'), KASSYS->(DBGOTOP()), nB := 0, "
    "QXSEEK('INFO', 1, 'P0202403'), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
    "QxFibuTabelle('QXKASBU', cDirPeriode, .T.), opendbf('QXKASBU', 'KASBU'), "
    "cEditNr := '', nEditRec := 0, cSPNr := '   ', nSPGes := 0, nSPSum := 0, nLfdNr := 1, cLfdChar := ' ', "
    "cVBelNr := '', cEMEigBelNr := '', tfEigBelNr := .F., tfKTraeger := .F., nBestand := 0, nEinnahmen := 0, "
    "nAusgaben := 0, Kasse_ResetEmask()";

// A line entered in the entry variables and saved; the save's result.
std::string zeile(const std::string& bel, const std::string& vz, const std::string& betrag, const std::string& gkonto,
                  const std::string& schl = "   ") {
  return "cEMBelNr := '" + bel + "', cEMDatum := '20240310', cVZ := '" + vz + "', nEMBetrag := " + betrag +
         ", cEMGKontoNr := '" + gkonto + "', cEMStSchl := '" + schl + "', cBuchText := 'Beleg " + bel +
         "', Kasse_Save()";
}
const char* kZeilen =
    "cK := '', KASBU->(DBGOTOP(), DBEVAL({|| cK := cK + BEL_NR + VZ + LTRIM(STR(BETRAG, 14, 2)) + '/' + "
    "LTRIM(STR(ST_BETRAG, 14, 2)) + '#' + LTRIM(STR(IF(BUCH_SNR == 0, 0, BUCH_SNR - nB))) + ';'})), cK";
// The masks shown since the last reading.
const char* kGezeigt = "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + LEFT(x, AT('Eintrag', x + 'Eintrag') + 6) + '|'}), cL";
const char* kStand = "LTRIM(STR(nEinnahmen, 14, 2)) + '/' + LTRIM(STR(nAusgaben, 14, 2)) + '/' + LTRIM(STR(nLfdNr)) + cLfdChar";

TEST_F(Kassenbuch, SavedLinesCountInTheSumsAndTheNextNumber) {
  auto r = eval({kBuchen, kKasse, zeile("005", "-", "119", "4650"), kStand, zeile("002", "+", "50", "8400"), kStand,
                 kZeilen, "KASSE_BESTAND(), " + std::string(kStand)});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "\"cEMBelNr\"") << output_;
  EXPECT_EQ(r[3], "\"0.00/119.00/6 \"");
  // a lower number leaves the next number where it is
  EXPECT_EQ(r[5], "\"50.00/119.00/6 \"");
  EXPECT_EQ(r[6], "\"002  +50.00/0.00#0;005  -119.00/0.00#0;\"");
  EXPECT_EQ(r[7], "\"50.00/119.00/6 \"");
}

// The save indicator ends with every save, a refused one too; a save
// quicker than 20 milliseconds keeps it 20 hundredths longer (on the test
// clock, which only that wait moves).  Without a save running the reset
// does not wait.
TEST_F(Kassenbuch, TheSaveIndicatorEndsAfterEverySave) {
  auto r = eval({kBuchen, kKasse, "GuiTestClock(36000), aAbspeichern := {.T., NIL}, nT := SECONDS(), 1",
                 zeile("005", "-", "119", "4650") + ", STR((SECONDS() - nT) * 100, 4) + IF(aAbspeichern[1], 'an', 'aus')",
                 "aAbspeichern[1] := .T., nT := SECONDS(), cEMBelNr := '', Kasse_Save(), "
                 "STR((SECONDS() - nT) * 100, 4) + IF(aAbspeichern[1], 'an', 'aus')",
                 "aAbspeichern[1] := .T., nT := SECONDS(), "
                 "STR(Kasse_SaveResetButton()) + STR((SECONDS() - nT) * 100, 4) + IF(aAbspeichern[1], 'an', 'aus')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "\"  20aus\"") << output_;
  EXPECT_EQ(r[4], "\"  20aus\"") << output_;
  EXPECT_EQ(r[5], "\"         0   0aus\"") << output_;
}

TEST_F(Kassenbuch, ASaveWithMissingOrWrongInputWritesNothingAndSaysWhy) {
  struct Fall {
    std::string zeile, meldung;
  } faelle[] = {
      {zeile("001", "-", "0", "4650"), "es fehlt: Betrag"},
      {zeile("001", "-", "10", ""), "es fehlt: Gegenkonto"},
      {zeile("", "-", "0", ""), "es fehlt: Betrag, Gegenkonto, Belegnummer"},
      {"cEMDatum := '', " + zeile("001", "-", "10", "4650").substr(std::string("cEMBelNr := '001', cEMDatum := '20240310', ").size()),
       "Belegdatum"},
      {zeile("001", "-", "-10", "4650"), "positiv"},
      {zeile("1000", "-", "10", "4650"), "Belegnummer 1000"},
  };
  for (const Fall& f : faelle) {
    auto r = eval({kBuchen, kKasse, f.zeile, "KASBU->(LASTREC())"});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[2], "0") << f.zeile;
    EXPECT_EQ(r[3], "0") << f.zeile;
    EXPECT_NE(mitMeldungen({kBuchen, kKasse, f.zeile}).find(f.meldung), std::string::npos) << f.zeile;
  }
}

// A tax key of net amounts on a cash line (gross) is refused; a gross key
// computes the tax contained.
TEST_F(Kassenbuch, ANetTaxKeyIsRefusedAGrossKeyComputesTheTax) {
  auto r = eval({kBuchen, kKasse,
                 zeile("001", "-", "119", "4650", "N19"), zeile("001", "-", "119", "4650", "3"), kZeilen});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "0");
  EXPECT_NE(mitMeldungen({kBuchen, kKasse, zeile("001", "-", "119", "4650", "N19")}).find("Nettobetr"), std::string::npos);
  EXPECT_EQ(r[3], "\"cEMBelNr\"");
  EXPECT_EQ(r[4], "\"001  -119.00/19.00#0;\"");
}

// With a split group "004" of 100.00 open the suffix counts on; 60 and 40
// close the group, 60 and 39.99 leave it open.
TEST_F(Kassenbuch, ASplitGroupCountsTheSuffixAndClosesAtItsTotal) {
  const std::string auf = "cSPNr := '004', nSPGes := 100, nSPSum := 0, nLfdNr := 4, cLfdChar := ' '";
  const char* split = "cSPNr + '|' + LTRIM(STR(nSPSum, 14, 2)) + '|' + cLfdChar";
  auto r = eval({kBuchen, kKasse, auf, zeile("004 ", "-", "60", "4650"), split, zeile("004a", "-", "40", "4650"), split});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[4], "\"004|60.00|a\"");
  // the closing line closes the group first: the number counts on, no suffix
  EXPECT_EQ(r[6], "\"   |0.00| \"");
  auto s = eval({kBuchen, kKasse, auf, zeile("004 ", "-", "60", "4650"), zeile("004a", "-", "39.99", "4650"), split});
  ASSERT_EQ(s.size(), 6u) << output_;
  EXPECT_EQ(s[5], "\"004|99.99|b\"");
}

TEST_F(Kassenbuch, VoucherNumbersAreNormalisedAndANewLineMayNotReuseOne) {
  auto r = eval({kBuchen, kKasse, "cEMBelNr := '7', KASSE_Nr_BelNr()", "cEMBelNr", "cEMBelNr := '12b', KASSE_Nr_BelNr()",
                 "cEMBelNr", zeile("003", "-", "5", "4650"), "cVBelNr := '', cEMBelNr := '3', KASSE_Nr_BelNr()",
                 "Kasse_IterateLfdChar()", "cLfdChar := 'z', Kasse_IterateLfdChar()"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[3], "\"007\"");
  EXPECT_EQ(r[5], "\"012\"");
  EXPECT_EQ(r[7], ".f.");
  EXPECT_EQ(r[8], "\"a\"");
  EXPECT_EQ(r[9], "\"{\"");
}

// A change writes into the record that was loaded, even when another line
// has the same voucher number; a line posted after it was loaded is refused.
TEST_F(Kassenbuch, AChangeWritesTheLoadedRecordAndRefusesAPostedOne) {
  auto r = eval({kBuchen, kKasse, zeile("001", "-", "10", "4650"), zeile("001", "+", "20", "8400"),
                 "KASBU->(DBGOTO(2)), Kasse_Aendern()", "nEMBetrag := 25, Kasse_Save()", kZeilen, kStand,
                 "KASBU->(DBGOTO(1)), Kasse_Aendern()", "KASBU->(RLOCK()), KASBU->BUCH_SNR := 9, KASBU->(DBUNLOCK())",
                 "GuiTestLog(), GuiTestScript({13}), nEMBetrag := 99, Kasse_Save()", kZeilen,
                 "GuiTestScript({13}), KASBU->(DBGOTO(1)), Kasse_Aendern()", kGezeigt});
  ASSERT_EQ(r.size(), 14u) << output_;
  EXPECT_EQ(r[4], "\"cEMBelNr\"");
  EXPECT_EQ(r[5], "\"cEMBelNr\"");
  EXPECT_EQ(r[6], "\"001  -10.00/0.00#0;001  +25.00/0.00#0;\"");
  EXPECT_EQ(r[7], "\"25.00/10.00/2 \"");
  EXPECT_EQ(r[10], "0");
  EXPECT_EQ(r[11], "\"001  -10.00/0.00#9;001  +25.00/0.00#0;\"");
  // a posted line is not loaded
  EXPECT_EQ(r[12], "0");
  EXPECT_EQ(r[13], "\"QXMENU: FI KASSE VERBU|QXMENU: FI KASSE VERBU|\"") << output_;
}

// An expense and a receipt become two "KAS" journal lines, the cash account
// on the credit side of the expense and the debit side of the receipt; a
// second run posts only the line saved since, a line without counter
// account stays open; hledger agrees with the totals.
TEST_F(Kassenbuch, PostingMakesOneJournalLinePerOpenLineOnlyOnce) {
  const char* journal =
      "cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + BUCH_ART + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
      "LTRIM(STR(BETRAG, 14, 2)) + ' ' + ST_SH + LTRIM(STR(ST_BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR) + ';'})), cJ";
  auto r = eval({kBuchen, kKasse, "nB := BUCH->(LASTREC())",
                 zeile("001", "-", "119", "4650", "3"), zeile("002", "+", "50", "8400"),
                 "GuiTestScript({13}), KASSE_BUCH()", kZeilen, zeile("003", "-", "7", "4650"),
                 "KASBU->(DBAPPEND()), KASBU->PERIODE := '202403', KASBU->KONTONR := '1000', KASBU->BEL_NR := '004', "
                 "KASBU->BETRAG := 3, KASBU->(DBUNLOCK())",
                 "GuiTestScript({13}), KASSE_BUCH()", kZeilen, journal, "BUCH->(LASTREC()) - nB", "DBCLOSEALL()"});
  ASSERT_EQ(r.size(), 14u) << output_;
  EXPECT_EQ(r[5], "1") << output_;
  EXPECT_EQ(r[9], "1") << output_;
  EXPECT_EQ(r[10], "\"001  -119.00/19.00#1;002  +50.00/0.00#2;003  -7.00/0.00#3;004   3.00/0.00#0;\"") << output_;
  EXPECT_EQ(r[11], "\"KAS4650>1000 119.00 S19.00 001;KAS1000>8400 50.00  0.00 002;KAS4650>1000 7.00  0.00 003;\"");
  EXPECT_EQ(r[12], "3");
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
}

}  // namespace
}  // namespace qx::fibu::test
