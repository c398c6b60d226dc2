// The journal writer on the demo company: the line's fields, the totals on
// each side with the tax, the cross-reference lines, second tax accounts and
// EU tax, foreign totals, and every refusal before anything is written.
#include <fstream>
#include <sstream>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Journal = OhneBuchungen<FibuDemo>;

std::string datei(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t vorkommen(const std::string& text, const std::string& wort) {
  std::size_t n = 0;
  for (std::size_t p = text.find(wort); p != std::string::npos; p = text.find(wort, p + 1)) ++n;
  return n;
}

TEST_F(Journal, PostsEachSideWithItsTaxAndCrossReferenceLines) {
  auto r = eval({kBuchen,
                 // 1. input tax on the debit side; the split starts; the display follows 4200
                 "cStSH := \"S\", cKTO_disp := \"4200   \", cSplitNr := \"START\", buchAdd(\"SA\", \"4200\", \"70000\", "
                 "119, \"9\", 19, REPLICATE(\"a\", 30) + REPLICATE(\"b\", 15), \"\", 50)",
                 "cSplitNr + \"|\" + LTRIM(STR(nKTO_Summe, 14, 2)) + \"|\" + ALIAS() + STR(RECNO())",
                 // 2. the debit side only; 3. the credit side only, without the ledger hook
                 "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"9\", 19, \"x\", \"\", 0, \"S\")",
                 "cSplitNr := \"\", buchAdd(\"SA\", \"4200\", \"70000\", 119, \"9\", 19, \"x\", \"\", 0, \"H-\")",
                 // 4. output tax on the credit side; 5. a tax amount without key
                 "cStSH := \"H\", buchAdd(\"AR\", \"1400\", \"8400\", 119, \"3\", 19, \"x\", \"\", 0)",
                 "cStSH := \"S\", buchAdd(\"SA\", \"1200\", \"1000\", 119, \"\", 19, \"x\", \"\", 0)", kSummen, kQuer,
                 "BUCH->(DBGOTO(1), TRIM(BUCH_TEXT) + \"|\" + TRIM(BUCH_2TEXT) + \"|\" + LTRIM(STR(FW_BETRAG, 14, 2)) + "
                 "\"|\" + SPLITNR + \"|\" + SNR + \"|\" + ART + BUCH_ART + PERIODE + TRIM(BEL_NR) + BEL_DAT + TRIM(SACHBE) + "
                 "\"|\" + IF(EIN_DAT == datkurz(cp_datum), \"heute\", EIN_DAT) + \"|\" + STR(LEN(TRIM(EIN_UHR))))",
                 "BUCH->(DBGOTO(2), SPLITNR + \"|\" + SNR) + BUCH->(DBGOTO(3), \"|\" + SPLITNR + \"|\")",
                 "nKTO_Summe"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[1], ".t.") << output_;
  EXPECT_EQ(r[2], "\"    1|-100.00|BUCH         1\"");
  EXPECT_EQ(r[7], "\"1000:0.00/119.00/1;1200:119.00/0.00/1;1400:119.00/0.00/1;1576:57.00/0.00/3;1776:0.00/19.00/1;"
                  "4200:200.00/0.00/2;70000:0.00/238.00/2;8400:0.00/100.00/1;\"");
  EXPECT_EQ(r[8], "\"1000HN5;1200SN5;1400SN4;1576SJ1;1576SJ2;1576SJ3;1776HJ4;4200SN1;4200SN2;70000HN1;70000HN3;"
                  "8400HN4;\"");
  EXPECT_EQ(r[9], "\"" + std::string(30, 'a') + "|" + std::string(15, 'b') +
                      "|0.00|    1|    1|SASA 202403B-120240315001|heute|         6\"");
  EXPECT_EQ(r[10], "\"    1|    2|     |\"");
  EXPECT_EQ(r[11], "-200.00");
  // the open-item ledger hook is there: no line says it is missing
  EXPECT_EQ(vorkommen(datei(path("QX5/FIRMA1/QXERROR.LOG")) + datei(path("QX5/QXERROR.LOG")), "OpSach_buch"), 0u);
}

// A key with a second tax account posts the computed tax to both; a
// foreign line adds its whole foreign amount to the foreign totals of an
// account of that currency, and nothing to an account without currency.
TEST_F(Journal, SecondTaxAccountEuTaxAndForeignTotals) {
  auto r = eval({kBuchen,
                 "nil",
                 "cStSH := \"S\", buchAdd(\"SA\", \"3400\", \"70000\", 100, \"R19\", 0, \"x\", \"\", 0)",
                 "buchAdd(\"SA\", \"4930\", \"1200\", 100, \"9\", 0, \"x\", \"\", 0)",
                 "cStSH := \" \", buchAdd(\"SA\", \"3400\", \"70002\", 90, \"\", 0, \"x\", \"USD\", 100)", kSummen, kQuer,
                 "QXSEEK(\"KTOSUM\", 1, \"20240370002  \"), STR(KTOSUM->FW_HABEN, 14, 2) + STR(KTOSUM->FW_SOLL, 14, 2)",
                 "QXSEEK(\"KTOSUM\", 1, \"2024033400   \"), STR(KTOSUM->FW_SOLL, 14, 2)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[5], "\"1200:0.00/100.00/1;1577:19.00/0.00/1;1787:0.00/19.00/1;"
                  "3400:190.00/0.00/2;4930:100.00/0.00/1;70000:0.00/100.00/1;70002:0.00/90.00/1;\"")
      << output_;
  EXPECT_EQ(r[6], "\"1200HN2;1577SI1=19.00;1787HI1=19.00;3400SN1;3400SN3;4930SN2;"
                  "70000HN1;70002HN3;\"");
  EXPECT_EQ(r[7], "\"        100.00          0.00\"");
  EXPECT_EQ(r[8], "\"          0.00\"");
}

// Every refusal writes nothing: a locked period, another period's journal,
// a period not registered, an amount too wide for its field, a journal whose
// next record number does not fit SNR, a posting variable missing.
TEST_F(Journal, RefusalsWriteNothing) {
  const std::string post = "buchAdd(\"SA\", \"4200\", \"1200\", 119, \"9\", 19, \"x\", \"\", 0)";
  const std::string stand = "STR(BUCH->(LASTREC())) + STR(KTOSUM->(LASTREC())) + STR(KTO_X->(LASTREC())) + STR(KENN->(LASTREC()))";
  auto r = eval({kBuchen, "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := \"01\", SYSDAT->(DBUNLOCK())",
                 // the locked period 2024/01 of the demo
                 "CLOSEPERIODE(), cPeriode := \"202401\", OPENPERIODE(2024, 1), " + post, stand,
                 // 2024/03 posted with 2024/04's journal open, and the other way round
                 "CLOSEPERIODE(), cPeriode := \"202403\", OPENPERIODE(2024, 4), " + post,
                 "cPeriode := \"202499\", " + post,
                 "CLOSEPERIODE(), cPeriode := \"202403\", OPENPERIODE(2024, 3), "
                 "buchAdd(\"SA\", \"4200\", \"1200\", 1000000000000, \"\", 0, \"x\", \"\", 0)",
                 "buchAdd(\"SA\", \"4200\", \"1200\", 10, \"\", 0, \"x\", \"USD\", -100000000000)", stand,
                 // the journal one line from full: one more line, then refused
                 "AEVAL(ARRAY(99998), {|| BUCH->(DBAPPEND())}), BUCH->(DBUNLOCK()), " + post,
                 "BUCH->SNR + STR(BUCH->(LASTREC()))", post, stand});
  ASSERT_EQ(r.size(), 13u) << output_;
  EXPECT_EQ(r[2], ".f.") << output_;
  EXPECT_EQ(r[3], "\"         0         0         0         0\"");
  EXPECT_EQ(r[4], ".f.");
  EXPECT_EQ(r[5], ".f.");
  EXPECT_EQ(r[6], ".f.");
  EXPECT_EQ(r[7], ".f.");
  EXPECT_EQ(r[8], "\"         0         0         0         0\"");
  EXPECT_EQ(r[9], ".t.");
  EXPECT_EQ(r[10], "\"99999     99999\"");
  EXPECT_EQ(r[11], ".f.");
  EXPECT_EQ(r[12], "\"     99999         3         3         1\"");
  const std::string log = datei(path("QX5/FIRMA1/QXERROR.LOG")) + datei(path("QX5/QXERROR.LOG"));
  for (const char* grund : {"Die Periode 202401 ist gesperrt.", "geh\x94rt nicht zur Periode 202403",
                            "Die Periode 202499 ist nicht angelegt.", "zu gro\xe1 f\x81r das Feld BETRAG",
                            "zu gro\xe1 f\x81r das Feld FW_BETRAG", "Das Journal der Periode 202403 ist voll"})
    EXPECT_NE(log.find(grund), std::string::npos) << grund << "\n" << log;

  // a booking function that forgot a posting variable
  auto m = eval({"cp_sbnr := \"001\", cPeriode := \"202405\", cBuchArt := \"SA \", cBelNr := \"B-1\", cBelDat := "
                 "\"20240315\", cStSH := \" \", cRechNr := \"\", cSplitNr := \"\", cKTO_disp := SPACE(7), nKTO_Summe := 0, "
                 "cSperre := \"\", OPENPERIODE(2024, 5)",
                 post, "BUCH->(LASTREC())"});
  ASSERT_EQ(m.size(), 3u) << output_;
  EXPECT_EQ(m[1], ".f.");
  EXPECT_EQ(m[2], "0");
}

// Two program instances post the first movements of the same new accounts
// at once: each account gets one totals row, holding both postings.
TEST_F(Journal, FirstTotalsRowsAreMadeOnceBetweenInstances) {
  const std::string post =
      "AEVAL(ARRAY(150), {|x, i| buchAdd(\"SA\", \"N\" + STRZERO(i, 4), \"M\" + STRZERO(i, 4), 1, \"\", 0, \"x\", \"\", 0)})";
  // the new accounts in the chart first (a line refuses accounts the chart lacks)
  auto k = eval({kBuchen, "AEVAL(ARRAY(150), {|x, i| KTO->(DBAPPEND()), KTO->KONTONR := \"N\" + STRZERO(i, 4), "
                          "KTO->(DBAPPEND()), KTO->KONTONR := \"M\" + STRZERO(i, 4), KTO->(DBUNLOCK())}), KTO->(LASTREC())"});
  ASSERT_EQ(k.size(), 2u) << output_;
  const auto [out1, out2] = zweiZugleich({kBuchen, post}, 120);
  auto r = eval({kBuchen, "nRows := 0, nBad := 0, KTOSUM->(DBEVAL({|| nRows := nRows + 1, nBad := nBad + IF(BEW_ANZ == 2 "
                          ".AND. SOLL + HABEN == 2, 0, 1)})), STR(nRows) + STR(nBad)",
                 "BUCH->(LASTREC())"});
  ASSERT_EQ(r.size(), 3u) << output_ << out1 << out2;
  EXPECT_EQ(r[1], "\"       300         0\"") << out1 << out2;
  EXPECT_EQ(r[2], "300");
}

}  // namespace
}  // namespace qx::fibu::test
