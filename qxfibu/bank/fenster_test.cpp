// The statement window's functions through qxeval on a copy of the demo
// company (1200 in 2024/03, whose period totals open with 25,000.00 on the
// bank's side): the running balances and the end balance, typed entries
// with their numbering and refusals, the period steps, the payer of a line
// and the print's stamp of the statement number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class BankFenster : public FibuDemo {};

const char* const kFenster =
    "QXSEEK('INFO', 1, 'P0202403'), cPeriode := '202403', cDirPeriode := TRIM(INFO->TEXT1), aBankDBF := {}, "
    "ifopendbf(aBankDBF, 'QXBVSYS', 'BVSYS'), ifopendbf(aBankDBF, 'QXBVK', 'BVK'), "
    "ifopendbf(aBankDBF, 'QXKTOSUM', 'KTOSUM'), BVSYS->(DBGOTO(1)), nBankSaldo := 0, cBankTag := '', CP_PARA := '', "
    "BVSYS->KONTONR";
// The account's lines in index order: day, number, amount, balance of a
// head line, value date, statement number, text.
const char* const kZeilen =
    "cL := '', BVK->(DBGOTOP(), DBEVAL({|| cL := cL + TAG + LFDNR + LTRIM(STR(UMSATZ, 9, 2)) + "
    "IF(UMSATZ == 0, '', '=' + LTRIM(STR(SALDO, 10, 2))) + '/' + VALUTA + '/' + TRIM(AUSZUGNR) + '/' + "
    "TRIM(TEXT) + ';'})), cL";
// A typed entry of day 7: text lines 1 and 3.
const char* const kEintrag =
    "cTag := '7', nUmsatz := -7.5, cPNNR := '', cValuta := '20240307', cAuszug := '12/3', cGKonto := '4930', "
    "aText := Array(9), AFill(aText, Space(27)), aText[1] := 'Eins', aText[3] := 'Drei', BV_DefEintrag(), "
    "BV_SALDONeu(), LTRIM(STR(BVK->(LASTREC())))";

TEST_F(BankFenster, TheBalanceRunsFromTheOpeningBalanceAndTheEndBalanceIsTheLastHeadLine) {
  const auto r = eval({kFenster, "BV_SALDONeu('1200')", kZeilen,
                       "BV_ENDSaldo(@nBankSaldo, @cBankTag, '1200'), LTRIM(STR(nBankSaldo, 12, 2)) + '|' + cBankTag",
                       "aMSKVariablen := {2}, BV_SayENDSaldo()",
                       // once more, and with the previous period's end balance asked
                       // for (its lines are none): the same balances
                       "CP_PARA := 'BANK-SALDO=on', BV_SALDONeu('1200')", kZeilen, "cPeriode"});
  ASSERT_EQ(r.size(), 8u) << output_;
  const std::string zeilen =
      "\"04  1500.00=25500.00/04.03.24/KA-3/Bareinzahlung aus Kasse;04  20.00/        //Filiale Innenstadt;"
      "11  140.00=25540.00/11.03.24/KA-3/Erstattung Auslage Paket;"
      "18  11190.00=26730.00/18.03.24/KA-3/M\xC3\xBCller RE 2024-001;28  1-12.50=26717.50/28.03.24/KA-3/Kontof\xC3\xBChrung M\xC3\xA4rz;\"";
  EXPECT_EQ(r[2], zeilen) << output_;
  EXPECT_EQ(r[3], "\"26717.50|28\"");
  EXPECT_EQ(r[4], "\"28.03.2024     26.717,50\"");
  EXPECT_EQ(r[6], zeilen);
  EXPECT_EQ(r[7], "\"202403\"");
}

TEST_F(BankFenster, WithBankSaldoOnTheBalanceGoesOnFromThePreviousPeriodsLines) {
  const auto r = eval({kFenster,
                       // a line of February: its balance from February's opening balance
                       "BV_Periode(-1), cTag := '10', nUmsatz := 100, cPNNR := '', cValuta := '', cAuszug := '', "
                       "cGKonto := '', aText := {'Februar'}, BV_DefEintrag(), BV_SALDONeu('1200'), "
                       "BV_ENDSaldo(@nBankSaldo, @cBankTag, '1200'), cPeriode + '|' + LTRIM(STR(nBankSaldo, 12, 2))",
                       "BV_Periode(1), CP_PARA := 'BANK-SALDO=on', BV_SALDONeu('1200'), "
                       "BV_ENDSaldo(@nBankSaldo, @cBankTag, '1200'), cPeriode + '|' + LTRIM(STR(nBankSaldo, 12, 2))",
                       "CP_PARA := '', BV_SALDONeu('1200'), BV_ENDSaldo(@nBankSaldo, @cBankTag, '1200'), "
                       "LTRIM(STR(nBankSaldo, 12, 2))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  ASSERT_EQ(r[1].substr(0, 8), "\"202402|") << output_;
  const double februar = std::stod(r[1].substr(8));
  // March starts from February's end balance, not from its own totals
  EXPECT_DOUBLE_EQ(std::stod(r[2].substr(8)), februar + 1717.50) << r[2];
  EXPECT_EQ(r[2].substr(0, 8), "\"202403|");
  EXPECT_EQ(r[3], "\"26717.50\"");
}

TEST_F(BankFenster, TypedEntriesAreNumberedOnAndTheirValuesStoredAsTyped) {
  const auto r = eval({kFenster, kEintrag, kEintrag, kZeilen});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"7\"");
  EXPECT_EQ(r[2], "\"9\"");
  // the empty text line 2 leaves no gap; the second entry goes on after
  // the day's last line; the statement number without its slash
  const std::string s = r[3];
  EXPECT_NE(s.find("07  1-7.50=25492.50/07.03.24/123/Eins;07  20.00/        //Drei;"
                   "07  3-7.50=25485.00/07.03.24/123/Eins;07  40.00/        //Drei;"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("28  1-12.50=26702.50/"), std::string::npos) << s;
}

TEST_F(BankFenster, AnEntryThatWouldBeCutIsRefusedAndNothingIsWritten) {
  const struct {
    const char* aenderung;
    const char* feld;
  } faelle[] = {{"aText[1] := Replicate('x', 28)", "TEXT"},
                {"cGKonto := '12345678'", "GKONTONR"},
                {"cAuszug := '12345678901'", "AUSZUGNR"},
                {"nUmsatz := 1000000000", "UMSATZ"},
                {"cTag := '9', BVK->(DBAPPEND(), PERIODE := '202403', KONTONR := '1200', TAG := '09', "
                 "LFDNR := '999', UMSATZ := 1, DBUNLOCK())",
                 "LFDNR"}};
  for (const auto& f : faelle) {
    const auto r = eval({kFenster,
                         std::string("cTag := '7', nUmsatz := 1, cPNNR := '', cValuta := '', cAuszug := '', "
                                     "cGKonto := '', aText := {'Text'}, ") +
                             f.aenderung + ", LTRIM(STR(BVK->(LASTREC())))",
                         "BV_DefEintrag()", "LTRIM(STR(BVK->(LASTREC())))"});
    ASSERT_GE(r.size(), 2u) << output_;
    EXPECT_NE(output_.find(std::string("Data width error: ") + f.feld), std::string::npos) << f.feld << output_;
    EXPECT_EQ(r.back(), r[1]) << f.feld << output_;
  }
}

TEST_F(BankFenster, ThePeriodStepsThroughTheRegisterAndStopsAtItsEnds) {
  const auto r = eval({kFenster, "BV_Periode(1), cPeriode + '|' + cDirPeriode",
                       "BV_Periode(-1), BV_Periode(-1), cPeriode",
                       "QXSEEKB('INFO', 1, 'P0'), cPeriode := LEFT(INFO->KEY1, 6), nR := BVK->(RECNO()), "
                       "BV_Periode(1), cPeriode + '|' + IF(BVK->(RECNO()) == nR, 'gleich', 'anders')",
                       "cPeriode := '202401', BV_Periode(-1), BV_Periode(999), cPeriode"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"202404|\\QX5\\FIRMA1\\202404\\\"");
  EXPECT_EQ(r[2], "\"202402\"");
  EXPECT_EQ(r[3], "\"202501|gleich\"");
  EXPECT_EQ(r[4], "\"202401\"");
}

TEST_F(BankFenster, ThePrintStampsItsLinesWithTheStatementNumber) {
  const auto r = eval({kFenster,
                       "BVSYS->(RLOCK(), DRUCK_BTAG := 11, DBUNLOCK()), cAuszugnr := 'A-7', "
                       "BVK->(DBSETORDER(1), DBSEEK('2024031200   04')), k := 0, "
                       "AEval(Array(8), {|| IF(BV_DRUCKNachPos(IF(k == 0, 0, 1)) == 0, k++, nil)}), LTRIM(STR(k))",
                       kZeilen,
                       // without a number the lines keep theirs
                       "cAuszugnr := Space(10), BVK->(DBSEEK('2024031200   04')), BV_DRUCKNachPos(0), "
                       "BVK->(TRIM(AUSZUGNR))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"3\"");
  EXPECT_NE(r[2].find("/A-7/Bareinzahlung aus Kasse;04  20.00/        /A-7/Filiale Innenstadt;"
                      "11  140.00=0.00/11.03.24/A-7/Erstattung"),
            std::string::npos)
      << r[2];
  EXPECT_NE(r[2].find("/KA-3/M\xC3\xBCller"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\"A-7\"");
}

}  // namespace
}  // namespace qx::fibu::test
