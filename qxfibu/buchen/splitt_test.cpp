// The split booking on the demo company: a booking whose credit account is
// empty, split in the form into two revenue lines and posted with one
// split number and the counter line (hledger's balances equal the totals);
// the booking mask's foreign-currency mode is the same after the split; a
// split that does not add up and is abandoned posts nothing; the split
// line's amount callbacks (the remainder refused when exceeded, a net
// amount for the whole booking absorbing a cent of rounding).
#include <fstream>
#include <iterator>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

using Splitt = OhneBuchungen<FibuDemo>;

// The booking context as the booking mask declares it, period 2024/03 open,
// and a bank booking of 1000.00 whose credit account is left empty.
std::string kontext() {
  return "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
         "opendbf('QXKTO', 'H_KTO'), cBuchArt := 'B  ', cSoll := PADR('1200', 7), cHaben := SPACE(7), nBetrag := 1000, "
         "nFBetrag := 0, cFKode := SPACE(3), cSteuer := SPACE(3), nStBetrag := 0, cStArt := ' ', cStSH := ' ', "
         "cBelNr := PADR('S-1', 15), cBelDat := '20240315', cBuchText := PADR('Einnahmen', 30), c2BuchText := SPACE(30), "
         "cKST := SPACE(8), cKST2 := SPACE(8), cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), cUStID := '', "
         "cSplitNr := '', cRechArt := ' ', cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), "
         "cGKontonr := SPACE(7), cOPBelNr := SPACE(15), cRechNr := SPACE(15), nOPAusb := 0, nOPDiff := 0, nFWOpAusb := 0, "
         "cOpAusb := SPACE(7), cKTO_disp := SPACE(7), nKTO_Summe := 0, cBuchDatumCheck := '', nBank_F6_Buch := 0, "
         "cBankAktKontoNr := '1200', cVSoll := SPACE(7), n_lkey := 0, c_hwahl := '', cSteuerAen := 'V', "
         "tfKTraeger := .F., CP_FWR := 1, QXSEEK('S_KTO', 1, cSoll), defSteuer(cSoll, cHaben)";
}
// The save's answer and the mode after it.
const char* kSpeichern = "x := Buch_Save(''), VALTYPE(x) + '|' + STR(CP_FWR, 1)";
const char* kZeilen =
    "cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + ART + '|' + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(ST_SCHL) + ' ' + ST_SH + ' ' + LTRIM(STR(ST_BETRAG, 14, 2)) + ' ' + "
    "TRIM(KST) + ' ' + LTRIM(SPLITNR) + ' ' + TRIM(BUCH_TEXT) + ';'})), cJ";

TEST_F(Splitt, TwoLinesPostedWithTheCounterLine) {
  // 8400 takes its key 3 and cost centre field; 600 typed over the proposed
  // 1000.00, Enter on the gross amount goes on to the text and Enter there
  // saves the line; 8300 gets the remainder 400.00 proposed; Fertig ends
  // the split
  const std::string skript =
      "GuiTestScript({\"8400\", 13, \"100\", 13, 13, \"600\", 13, 13, "
      "{\"EVAL\", \"QxStrfile(STR(nGesBrutto, 8, 2) + '|' + STR(nEmBrutto, 8, 2), 'R:\\QX5\\TEMP\\Z1.TXT', .F.)\"}, "
      "\"8300\", 13, {\"EVAL\", \"QxStrfile(STR(nEmBrutto, 8, 2) + '|' + cEMSt, 'R:\\QX5\\TEMP\\Z2.TXT', .F.)\"}, "
      "\"100\", 13, 13, \"400\", 13, 13, {\"CLICK\", \"Fertig\"}})";
  auto r = eval({kontext(), skript, kSpeichern, kZeilen, "DBCLOSEALL()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"C|1\"") << output_;
  EXPECT_EQ(r[3],
            "\" Y|1200>8400 600.00 3 H 95.80 100 1 Splitbuchung; Y|1200>8300 400.00 2 H 26.17 100 1 ;"
            "  |1200> 1000.00    0.00  1 Einnahmen;\"")
      << output_;
  std::ifstream z1(path("QX5/TEMP/Z1.TXT")), z2(path("QX5/TEMP/Z2.TXT"));
  std::string s1, s2;
  std::getline(z1, s1);
  std::getline(z2, s2);
  EXPECT_EQ(s1, "  600.00|    0.00");
  EXPECT_EQ(s2, "  400.00|2  ");
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
    EXPECT_NE(out, "OK 0\n");
  }
}

// 999,99 of 1.000,00 and Fertig: the question, answered Ja, abandons the
// split; nothing is posted and the mode is the mask's again.
TEST_F(Splitt, AnAbandonedSplitPostsNothing) {
  const std::string skript =
      "GuiTestScript({\"8400\", 13, \"100\", 13, 13, \"999,99\", 13, {\"CLICK\", \"Fertig\"}, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\QX5\\TEMP\\LOG.TXT', .F.)\"}, {\"CLICK\", \"Ja\"}})";
  auto r = eval({kontext(), skript, kSpeichern, kZeilen, "DBCLOSEALL()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"C|1\"") << output_;
  EXPECT_EQ(r[3], "\"\"") << output_;
  std::ifstream in(path("QX5/TEMP/LOG.TXT"));
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("QXMENU: FI SPLIT ABBRUC"), std::string::npos) << log;
}

// The amount callbacks of a split line outside the form: the gross amount
// that takes the lines above the booking amount is refused (also for a
// negative booking); a net amount for the whole booking absorbs up to two
// cents of rounding into the tax.
TEST_F(Splitt, TheAmountCallbacksOfALine) {
  struct Fall {
    std::string werte, erwartet;
  };
  const std::string brutto =
      "x := NR_SpBrutto(), IF(VALTYPE(x) == 'A', x[1], 'ok')";
  const Fall faelle[] = {
      {"nBetrag := 1000, nGesBrutto := 600, nEmBrutto := 400.01, " + brutto,
       "\"*FALSCHE EINGABE*  Brutto-Eingabe h\xC3\xB6her als Restbetrag\""},
      {"nBetrag := 1000, nGesBrutto := 600, nEmBrutto := 400, " + brutto, "\"ok\""},
      {"nBetrag := -1000, nGesBrutto := -600, nEmBrutto := -400.01, " + brutto,
       "\"*FALSCHE EINGABE*  Brutto-Eingabe h\xC3\xB6her als Restbetrag\""},
      {"nBetrag := -1000, nGesBrutto := -600, nEmBrutto := -400, " + brutto, "\"ok\""},
      {"nBetrag := 1000, nGesBrutto := 0, cEMSt := '3', nEMNetto := 840.33, NR_SpNetto(), STR(nEmBrutto, 8, 2)",
       "\" 1000.00\""},
      {"nBetrag := 1000, nGesBrutto := 0, cEMSt := '3', nEMNetto := 840.30, NR_SpNetto(), STR(nEmBrutto, 8, 2)",
       "\"  999.96\""},
  };
  for (const Fall& f : faelle) {
    const std::string v = "CP_FWR := 1, n_lkey := 0, nFBetrag := 0, nFwGesBrutto := 0, cEMSt := SPACE(3), " + f.werte;
    EXPECT_EQ(last({kontext(), v}), f.erwartet) << f.werte << "\n" << output_;
  }
}

// The code 5 defined twice, as output tax at 19 % and as input tax at 7 %:
// on an input-tax account the split line and the booking mask take the
// input-tax key, its rate and its existence, never the output-tax record
// that comes first under the code alone.
std::string zweiArten() {
  return steuerSchluessel("5", "M", " 19.00", "1776") + ", " + steuerSchluessel("5", "V", "  7.00", "1571") + ", " +
         steuerSchluessel("6", "M", " 19.00", "1776");
}

TEST_F(Splitt, AKeyOfTwoKindsIsTheOneOfTheAccountsKind) {
  const std::string v = "CP_FWR := 1, nFBetrag := 0, nFwGesBrutto := 0, nGesBrutto := 0, cSicSt := SPACE(3), ";
  auto r = eval({kontext(), zweiArten(),
                 // the split line on the input-tax account 4200: key 5 taken, net 1000.00 gives 1070.00
                 v + "n_lkey := -9, cEMKontoNr := PADR('4200', 7), cEMSt := '5  ', x := NR_SpSteuer(), "
                     "IF(VALTYPE(x) == 'A', x[1], 'ok')",
                 v + "n_lkey := 0, nBetrag := 1070, cEMKontoNr := PADR('4200', 7), cEMSt := '5  ', nEMNetto := 1000, "
                     "NR_SpNetto(), STR(nEmBrutto, 8, 2)",
                 // on the output-tax account 8400 the same code is the 19 % key
                 v + "n_lkey := 0, nBetrag := 1190, cEMKontoNr := PADR('8400', 7), cEMSt := '5  ', nEMNetto := 1000, "
                     "NR_SpNetto(), STR(nEmBrutto, 8, 2)",
                 v + "nEmBrutto := 107, cEMKontoNr := PADR('4200', 7), cEMSt := '5  ', NR_SpBrutto(), STR(nEMNetto, 8, 2)",
                 // the booking mask on 4200 against the bank: input tax
                 "cSoll := PADR('4200', 7), cHaben := PADR('1200', 7), nBetrag := 107, defSteuer(cSoll, cHaben), "
                 "cSteuer := '5  ', n_lkey := 13, x := Buch_NR_Steuer(), cStArt + STR(n_lkey, 3) + '|' + DispSteuer() + '|' + "
                 "STR(nStBetrag, 8, 2)",
                 // a code only of output tax is refused there
                 "cSteuer := '6  ', n_lkey := 13, GuiTestScript({13}), x := Buch_NR_Steuer(), STR(n_lkey, 3)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "\"ok\"") << output_;
  EXPECT_EQ(r[3], "\" 1070.00\"");
  EXPECT_EQ(r[4], "\" 1190.00\"");
  EXPECT_EQ(r[5], "\"  100.00\"");
  EXPECT_EQ(r[6], "\"V  0|Steuer V           7,00   7,00 %|    7.00\"") << output_;
  EXPECT_EQ(r[7], "\" 13\"");
}

// Posted, the input-tax booking of code 5 puts its 7.00 on the input-tax
// key's account 1571, not on the output-tax account 1776 of the code's
// first record; the closing run's rebuild of the totals and the outside
// ledger agree.
TEST_F(Splitt, TheTaxOfAKeyOfTwoKindsGoesToTheAccountOfTheLinesKind) {
  auto r = eval({kontext(), zweiArten(),
                 "cStSH := 'S', buchAdd('SA', '4200', '1200', 107, '5', 7, 'Miete', '', 0) .AND. "
                 "(cStSH := 'H', buchAdd('SA', '1200', '8400', 119, '5', 19, 'Erloes', '', 0))",
                 kSummen, "CLOSEPERIODE(), STR(VerwPER_ABSCHL(2), 1)", "OPENPERIODE(2024, 3), .T.", kSummen});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  EXPECT_EQ(r[3], "\"1200:119.00/107.00/2;1571:7.00/0.00/1;1776:0.00/19.00/1;4200:100.00/0.00/1;8400:0.00/100.00/1;\"");
  EXPECT_EQ(r[6], r[3]) << r[4] << output_;
  if (hledgerDa()) {
    EXPECT_EQ(hledgerVergleich(path("QX5/FIRMA1").string(), "202403").substr(0, 2), "OK");
  }
}

}  // namespace
}  // namespace qx::fibu::test
