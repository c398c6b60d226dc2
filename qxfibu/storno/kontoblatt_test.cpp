// The account sheet's amount cells and the booking history of a voucher:
// lines posted through buchAdd in periods 2024/03 and 2024/04 of the demo
// company; the history printed to a PDF through LiLaDruck and read back with
// pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

class KontoBlattTest : public OhneBuchungen<FibuDemo> {
 protected:
  std::string ergebnis(const std::vector<std::string>& texte) {
    const std::string l = last(texte);
    return l.size() >= 2 && l.front() == '"' && l.back() == '"' ? l.substr(1, l.size() - 2) : l;
  }
};

// The cells of a line: the other side and an amount of 0 are "", the tax on
// the same side comes off, the tax account shows the tax, an EU posting its
// stored amount or the account's EU rate, a computed 0 shows as blanks.
TEST_F(KontoBlattTest, AmountCellsBySideAndKind) {
  // one journal line 119 with 19 tax on the credit side; the cells are read
  // for posting lines of each kind
  const std::string out = ergebnis(
      {std::string(kBuchen), "cStSH := \"H\", buchAdd(\"AR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0)",
       "n := BUCH->(RECNO()), QXSEEK(\"KTO\", 1, \"8400\"), KTO->(RLOCK()), KTO->EU_STSATZ := 19, KTO->(DBUNLOCK()), .T.",
       "bZ := {|sh, jn, eu| KTO_X->(DBAPPEND()), KTO_X->S_H := sh, KTO_X->ST_JN := jn, KTO_X->EUBETRAG := eu, "
       "KTO_X->SATZNR := n, KTO_X->(DBUNLOCK()), BUCH->(DBGOTO(n)), '[' + KB_Betrag(\"S\") + '][' + KB_Betrag(\"H\") + ']'}",
       "c1 := EVAL(bZ, 'S', ' ', 0)", "c2 := EVAL(bZ, 'H', ' ', 0)", "c3 := EVAL(bZ, 'H', 'J', 0)",
       "c4 := EVAL(bZ, 'H', 'I', 7.5)", "c5 := EVAL(bZ, 'H', 'I', 0)",
       "BUCH->(RLOCK()), BUCH->ST_BETRAG := 119, BUCH->(DBUNLOCK()), c6 := EVAL(bZ, 'H', ' ', 0)",
       "BUCH->(RLOCK()), BUCH->BETRAG := 0, BUCH->(DBUNLOCK()), c7 := EVAL(bZ, 'H', 'J', 0)",
       "c1 + c2 + c3 + c4 + c5 + c6 + c7"});
  EXPECT_EQ(out,
            "[      119,00][][][      100,00][][       19,00][][        7,50][][       22,61][][            ][][]")
      << output_;
}

// The history of the current posting's invoice over 2024/03 to 2024/04:
// its lines from both periods, a split group whole with one group number
// per group, a line without invoice number gathered by its voucher number
// only; the PDF holds the lines; the sheet's period is open again.
TEST_F(KontoBlattTest, HistoryOverTwoPeriodsPrintedToPdf) {
  const std::string out = ergebnis(
      {std::string(kBuchen), "cRechNr := 'R-100', cBelNr := 'B-100'", "buchAdd('AR', '10000', '8400', 100, '', 0, 'Rechnung', '', 0)",
       "cRechNr := '', cBelNr := 'B-7'", "buchAdd('SA', '4200', '1200', 7, '', 0, 'ohne Rechnung', '', 0)",
       // a split group of two lines, only the second names the invoice
       "cSplitNr := 'START', cRechNr := '', cBelNr := 'S-1'", "buchAdd('  ', '1200', '10000', 30, '', 0, 'Split a', '', 0)",
       "cRechNr := 'R-100'", "buchAdd('Y ', '1200', '10000', 20, '', 0, 'Split b', '', 0)", "cSplitNr := ''",
       "cRechNr := '', cBelNr := ''", "buchAdd('SA', '4200', '1200', 9, '', 0, 'leer', '', 0)",
       // 2024/04: a payment of the invoice
       "CLOSEPERIODE(), cPeriode := '202404', OPENPERIODE(2024, 4)", "cRechNr := 'R-100', cBelNr := 'Z-1'",
       "buchAdd('DZ', '1200', '10000', 50, '', 0, 'Zahlung', '', 0)",
       "CLOSEPERIODE(), cPeriode := '202403', OPENPERIODE(2024, 3)",
       // the sheet stands on the invoice's line; the range 2024/03 to 2024/04
       "QXSEEK('KTO', 1, '10000'), BUCH->(DBSETORDER(0), DBGOTOP()), cBHistAusgabe := 'DATEI'",
       "GuiTestScript({13, 13, '04', 13, 65657}), c1 := STR(KB_BHist(), 3)",
       "c2 := '', DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'BHIST001.DBF', 'H', .T.), H->(DBEVAL({|| c2 := c2 + "
       "TRIM(PERIODE) + ' ' + TRIM(BEL_NR) + ' ' + LTRIM(STR(BETRAG)) + ' ' + TRIM(SPLITNR) + ';'})), H->(DBCLOSEAREA()), c2",
       "c3 := cPeriode + '/' + IF(SELECT('BUCH') > 0, 'open', 'closed')",
       "c1 + '|' + c2 + '|' + c3"});
  EXPECT_EQ(out, " 10|202403 B-100 100.00 ;202403 S-1 30.00     1;202403 S-1 20.00     1;202404 Z-1 50.00 ;|202403/open") << output_;
  const std::string pdf = path("QX5/TEMP/BHIST.PDF").string();
  ASSERT_TRUE(std::filesystem::exists(pdf)) << output_;
  const std::string text = os::test::shellOutput("pdftotext -layout '" + pdf + "' - 2>&1");
  EXPECT_NE(text.find("Buchungshistorie R-100"), std::string::npos) << text;
  EXPECT_NE(text.find("von 202403 bis 202404"), std::string::npos) << text;
  EXPECT_NE(text.find("Z-1"), std::string::npos) << text;
  EXPECT_NE(text.find("Split b"), std::string::npos) << text;
  EXPECT_EQ(text.find("ohne Rechnung"), std::string::npos) << text;
}

// A posting without invoice number: its voucher number is the voucher of
// the history; a posting with neither gathers nothing and prints nothing.
TEST_F(KontoBlattTest, HistoryWithoutInvoiceNumberByVoucherNumber) {
  const std::string out = ergebnis(
      {std::string(kBuchen), "cRechNr := '', cBelNr := 'B-7'", "n1 := IF(buchAdd('SA', '4200', '1200', 7, '', 0, 'eins', '', 0), BUCH->(RECNO()), 0)",
       "cBelNr := 'B-8'", "buchAdd('SA', '4200', '1200', 8, '', 0, 'zwei', '', 0)",
       "cBelNr := ''", "n3 := IF(buchAdd('SA', '4200', '1200', 9, '', 0, 'drei', '', 0), BUCH->(RECNO()), 0)",
       "buchAdd('SA', '4200', '1200', 10, '', 0, 'vier', '', 0)",
       "QXSEEK('KTO', 1, '4200'), BUCH->(DBGOTO(n1)), GuiTestScript({" + std::string("65657") + "}), c1 := STR(KB_BHist(), 3)",
       "c2 := '', DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'BHIST001.DBF', 'H', .T.), H->(DBEVAL({|| c2 := c2 + "
       "TRIM(BUCH_TEXT) + ';'})), H->(DBCLOSEAREA()), c2",
       "BUCH->(DBGOTO(n3)), GuiTestScript({65657}), c3 := STR(KB_BHist(), 3)",
       "c4 := '', DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'BHIST001.DBF', 'H', .T.), H->(DBEVAL({|| c4 := c4 + "
       "TRIM(BUCH_TEXT) + ';'})), H->(DBCLOSEAREA()), c4",
       "c1 + '|' + c2 + '|' + c3 + '|' + c4"});
  EXPECT_EQ(out, " 10|eins;| 10|") << output_;
}

// The sheet as the clerk works it, headless and under Qt offscreen: the
// account 4200 in 2024/03 with its posting in the debit column, F3 to
// 2024/04 with the posting there, Esc; the caller's period is open again.
class KontoBlattForm : public KontoBlattTest {
 protected:
  void pruefen(const char* gui) {
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
    const std::string out = ergebnis(
        {std::string(kBuchen), "buchAdd('SA', '4200', '1200', 1234.5, '', 0, 'Maerz', '', 0)",
         "CLOSEPERIODE(), cPeriode := '202404', OPENPERIODE(2024, 4)", "buchAdd('SA', '1200', '4200', 66, '', 0, 'April', '', 0)",
         "CLOSEPERIODE(), cPeriode := '202403', OPENPERIODE(2024, 3), QXSEEK('KTO', 1, '4200'), cD1 := '', cD2 := '', cF := ''",
         "GuiTestClock(36000), GuiTestScript({{'CLICK', 'OK'}, {'EVAL', 'cD1 := GuiTestDump()'}, 65650, {'EVAL', 'cD2 := GuiTestDump(), "
         "aF := GuiTestScreen(NIL, cQXTemp + \"KBLATT.PNG\"), cF := IF(VALTYPE(aF) == \"A\", Variable2Text(aF), \"\")'}, "
         "27}), n := KontoBlatt('4200')",
         "LTRIM(STR(n)) + '|' + IF('1.234,50' $ cD1 .AND. 'Periode 2024/03' $ cD1 .AND. '15.03.2024' $ cD1 .AND. "
         "!('20240315' $ cD1) .AND. !('April' $ cD1), 'march', cD1) + "
         "'|' + IF('66,00' $ cD2 .AND. 'Periode 2024/04' $ cD2 .AND. !('Maerz' $ cD2), 'april', cD2) + '|' + cF + '|' + "
         "cPeriode + BUCH->PERIODE"});
    EXPECT_EQ(out, std::string("3|march|april|") + (std::string(gui) == "qt" ? "{}" : "") + "|202403202403") << output_;
  }
};

TEST_F(KontoBlattForm, StepsThroughThePeriodsHeadless) { pruefen("headless"); }

// The sheet begins with the account choice: the booking's account offered
// and taken with OK, or another typed; Esc there ends a sheet that has no
// account, and leaves one that has its account.
TEST_F(KontoBlattForm, TheSheetBeginsWithTheAccountChoice) {
  struct Fall {
    const char *konto, *soll, *schritte, *ergebnis;
  } faelle[] = {
      {"", "4200", "{'EVAL', 'cW := cKontoNr'}, {'CLICK', 'OK'}, {'EVAL', 'cD := GuiTestDump()'}, 27", "3|4200   |4200"},
      {"", "", "{'EVAL', 'cW := cKontoNr'}, '1200', {'CLICK', 'OK'}, {'EVAL', 'cD := GuiTestDump()'}, 27",
       "3|       |1200"},
      {"", "4200", "{'EVAL', 'cW := cKontoNr'}, 27", "3|4200   |-"},
      {"4200", "", "{'EVAL', 'cW := cKontoNr'}, 27, {'EVAL', 'cD := GuiTestDump()'}, 27", "3|4200   |4200"},
  };
  for (const Fall& f : faelle) {
    const std::string out = ergebnis(
        {std::string(kBuchen), "buchAdd('SA', '4200', '1200', 1234.5, '', 0, 'Maerz', '', 0)",
         std::string("cSoll := '") + f.soll + "', cHaben := '', cW := '?', cD := ''",
         std::string("GuiTestClock(36000), GuiTestScript({") + f.schritte + "}), n := KontoBlatt('" + f.konto + "')",
         "LTRIM(STR(n)) + '|' + cW + '|' + IF(EMPTY(cD), '-', IF('Konto 4200' $ cD, '4200', IF('Konto 1200' $ cD, "
         "'1200', cD)))"});
    EXPECT_EQ(out, f.ergebnis) << f.konto << "/" << f.soll << " " << output_;
  }
}
// From the menu the sheet opens in the clerk's booking period (where the
// booking form left it), not in the newest open period of the register.
TEST_F(KontoBlattForm, FromTheMenuTheSheetOpensInTheClerksPeriod) {
  const std::string out = ergebnis(
      {std::string(kBuchen), "buchAdd('SA', '4200', '1200', 1234.5, '', 0, 'Maerz', '', 0), CLOSEPERIODE()",
       "SetSBBuchInfo(INISet(GetSBBuchInfo(), 'BUCHEN', 'AKT-PERIODE', '202403')), cD := ''",
       "GuiTestClock(36000), GuiTestScript({'4200', {'CLICK', 'OK'}, {'EVAL', 'cD := GuiTestDump()'}, 27}), "
       "n := QxBuchKontoBlatt()",
       "LTRIM(STR(n)) + '|' + IF('Periode 2024/03' $ cD .AND. '1.234,50' $ cD, 'march', cD)"});
  EXPECT_EQ(out, "0|march") << output_;
}

TEST_F(KontoBlattForm, StepsThroughThePeriodsUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  pruefen("qt");
}

// The footer follows the sheet: after F5 to another account and F3 to the
// next period it names that account and shows its opening balance, the
// period's debit and credit and the balance (S for debit, H for credit), in
// the list's number format; on the Qt screen at 96 and 120 pixels per inch
// it lies inside the window.
class KontoBlattFuss : public KontoBlattTest {
 protected:
  std::string fuss(const char* gui) {
    env_.set("QX_GUI", gui);
    return ergebnis(
        {std::string(kBuchen), "buchAdd('SA', '4200', '1200', 1234.5, '', 0, 'Maerz', '', 0)",
         "CLOSEPERIODE(), cPeriode := '202404', OPENPERIODE(2024, 4)", "buchAdd('SA', '1200', '4200', 66, '', 0, 'April', '', 0)",
         "CLOSEPERIODE(), cPeriode := '202403', OPENPERIODE(2024, 3), QXSEEK('KTO', 1, '4200'), cD1 := '', cD2 := '', cD3 := '', "
         "cF := ''",
         "GuiTestClock(36000), GuiTestScript({{'CLICK', 'OK'}, {'EVAL', 'cD1 := GuiTestDump()'}, 65652, '1200', "
         "{'CLICK', 'OK'}, {'EVAL', 'cD2 := GuiTestDump()'}, 65650, {'EVAL', 'cD3 := GuiTestDump(), "
         "aF := GuiTestScreen(NIL, cQXTemp + \"KBLATT.PNG\"), cF := IF(VALTYPE(aF) == \"A\", Variable2Text(aF), \"\")'}, "
         "27}), n := KontoBlatt('4200')",
         "cZ := ''",
         "AEVAL({cD1, cD2, cD3}, {|c| cZ := cZ + IF('Konto 4200 Raumkosten' $ c, '4200', IF('Konto 1200 Bank' $ c, '1200', '?')) + "
         "IF('Soll 1.234,50    Haben 0,00    Saldo 1.234,50 S' $ c, ' S1234,50', '') + "
         "IF('Soll 0,00    Haben 1.234,50    Saldo 1.234,50 H' $ c, ' H1234,50', '') + "
         "IF('Soll 66,00    Haben 0,00' $ c, ' S66,00', '') + IF('ohne Umsatz' $ c, ' ohne', '') + ';'}), cZ + cF"});
  }
};

TEST_F(KontoBlattFuss, FollowsTheAccountAndPeriodHeadless) {
  EXPECT_EQ(fuss("headless"), "4200 S1234,50;1200 H1234,50;1200 S66,00;") << output_;
}

class KontoBlattFussQt : public KontoBlattFuss, public ::testing::WithParamInterface<const char*> {};

TEST_P(KontoBlattFussQt, FollowsTheAccountAndPeriodOnTheScreen) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(dir_.path()));
  env_.set("QX_GUI_PPI", GetParam());
  EXPECT_EQ(fuss("qt"), "4200 S1234,50;1200 H1234,50;1200 S66,00;{}") << output_;
}

INSTANTIATE_TEST_SUITE_P(Ppi, KontoBlattFussQt, ::testing::Values("96", "120"));

}  // namespace
}  // namespace qx::fibu::test
