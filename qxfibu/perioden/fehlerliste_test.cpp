// The split repair from the booking check's error list: a broken split
// booking (two part lines of 60.00 and 40.00 against a counter-line of
// 99.99) gets one balancing line, filled with the split number, voucher,
// kind and the part lines' amount and completed by the clerk in the mask;
// Esc leaves only a blanked record; an entry without split number is
// refused with its message.  The error list opens from the window.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kDefekt =
    "cp_sbnr := '001', cPeriode := '202411', cBuchArt := 'SA ', cBelNr := 'SP-9', cBelDat := '20241120', "
    "cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := 'START', cKTO_disp := SPACE(7), nKTO_Summe := 0, "
    "cSperre := '', OPENPERIODE(0, 0, '202411'), "
    "buchAdd('DU', '4200', '1600', 60, '', 0, 'Teil 1', '', 0, 'S'), "
    "buchAdd('DU', '4930', '1600', 40, '', 0, 'Teil 2', '', 0, 'S'), "
    "buchAdd('  ', '', '1600', 99.99, '', 0, 'Gegen', '', 0, 'H'), cSplitNr := '', CLOSEPERIODE(), "
    "STR(VerwPER_ABSCHL(2), 1)";

// The error table on the first entry of the broken booking (or the
// account-level one), as the list would stand.
const char* kAufFehler =
    "opendbf('QXBPRUEF', 'BPRUEF'), BPRUEF->(DBSETORDER(1), DBSEEK('202411')), "
    "cNr := BPRUEF->SPLITNR, SELECT('BPRUEF') > 0";

const char* kLetzte =
    "OPENPERIODE(0, 0, '202411'), BUCH->(DBGOTO(LASTREC())), cL := '[' + BUCH->ART + ']' + BUCH->BUCH_ART + '|' + "
    "TRIM(BUCH->SOLL) + '>' + TRIM(BUCH->HABEN) + '|' + LTRIM(STR(BUCH->BETRAG, 12, 2)) + '|' + BUCH->SPLITNR + '|' + "
    "TRIM(BUCH->BEL_NR) + BUCH->BEL_DAT + '|' + BUCH->PERIODE, CLOSEPERIODE(), cL";

using Fehlerliste = OhneBuchungen<FibuDemo>;

TEST_F(Fehlerliste, TheRepairAddsOneBalancingLine) {
  auto r = eval({kDefekt, kAufFehler, "TRIM(BPRUEF->FEHLERTEXT)",
                 "GuiTestScript({'', 13, '', 13, 13, 'Ausgleich', {'CLICK', 'Speichern'}}), STR(VerwPER_RepSplit(), 1)",
                 kLetzte});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "\"1\"");
  EXPECT_EQ(r[2], "\"Fehlerhafte Splitt-Buchung\"") << output_;
  EXPECT_EQ(r[3], "\"0\"");
  // kind "DU": booking type DZ; the part lines' 100.00, the voucher of the booking
  EXPECT_NE(r[4].find("[  ]DZ |>|100.00|"), std::string::npos) << r[4];
  EXPECT_NE(r[4].find("|SP-920241120|202411"), std::string::npos) << r[4];
}

TEST_F(Fehlerliste, EscLeavesABlankedRecordAndNoSplitNumberIsRefused) {
  // the live lines of the period: their number and their amounts
  const std::string zeilen =
      "OPENPERIODE(0, 0, '202411'), nZ := 0, nB := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nZ := nZ + 1, nB := nB + "
      "BUCH->BETRAG}, {|| ! EMPTY(BUCH->PERIODE)})), CLOSEPERIODE(), SELECT('BPRUEF'), LTRIM(STR(nZ)) + '/' + "
      "LTRIM(STR(nB, 12, 2))";
  auto r = eval({kDefekt, kAufFehler, zeilen, "GuiTestScript({27}), STR(VerwPER_RepSplit(), 1)", zeilen,
});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[3], "\"0\"");
  EXPECT_EQ(r[4], r[2]);
  EXPECT_EQ(r[2], "\"3/199.99\"");
  // an entry without split number: the message, nothing else
  r = eval({"opendbf('QXBPRUEF', 'BPRUEF'), SELECT('BPRUEF'), BPRUEF->(DBAPPEND()), BPRUEF->PERIODE := '202411', "
            "BPRUEF->FEHLERTEXT := 'SOLL/HABEN FEHLT', BPRUEF->(DBUNLOCK()), GuiTestScript({13}), "
            "STR(VerwPER_RepSplit(), 1)",
            "GuiTestLog()", zeilen});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"0\"");
  EXPECT_NE(r[1].find("Nur defekte Splittbuchungen"), std::string::npos) << r[1];
  EXPECT_EQ(r[2], "\"3/199.99\"");
}
// The list over the entries of every period, left with Esc: the table is
// closed again; the spreadsheet output and an unknown key return 0.
TEST_F(Fehlerliste, TheListShowsTheEntriesAndItsOutputsReturn) {
  auto r = eval({kDefekt, "GuiTestScript({27}), STR(VerwPer_SichtPruef(0), 1) + STR(SELECT('BPRUEF'), 2)",
                 "GuiTestLog()", kAufFehler + std::string(", SELECT('BPRUEF'), nErst := BPRUEF->(DBGOTOP(), RECNO()), "
                                                          "BPRUEF->(DBGOBOTTOM()), nLetzt := RECNO(), "
                                                          "GuiTestScript({13, 13, 13}), STR(VerwPer_SichtPruef(-3), 1) + "
                                                          "STR(nLetzt - nErst, 2)"),
                 "STR(VerwPer_SichtPruef(7), 1)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"0 0\"");
  EXPECT_NE(r[2].find("Fehlerliste der Perioden"), std::string::npos) << r[2];
  // (three entries of the broken booking; the spreadsheet output runs and returns)
  EXPECT_EQ(r[3], "\"0 2\"") << output_;
  EXPECT_EQ(r[4], "\"0\"");
}


// The list printed to a file: one line per entry of the broken booking
// with its period, finding, voucher, accounts and amount.
TEST_F(Fehlerliste, ThePrintListsEveryEntry) {
  auto r = eval({kDefekt, kAufFehler + std::string(", SELECT('BPRUEF'), cFehlerlisteAusgabe := 'DATEI', "
                                                   "STR(VerwPer_SichtPruef(-5), 1)")});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"0\"");
  const std::string pdf = path("QX5/TEMP/FEHLERPERIODEN.PDF");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << output_;
  std::string text;
  os::test::runProgram({"pdftotext", "-layout", pdf, "-"}, text, false);
  EXPECT_NE(text.find("Fehlerliste Buchungspruefung"), std::string::npos) << text;
  std::size_t zeilen = 0;
  for (std::size_t p = 0; (p = text.find("2024/11 Fehlerhafte Splitt-Buchung", p)) != std::string::npos; ++p) ++zeilen;
  EXPECT_EQ(zeilen, 3u) << text;
  for (const char* s : {"SP-9", "20.11.2024", "4200", "4930", "1600", "99,99", "60,00"})
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
}

}  // namespace
}  // namespace qx::fibu::test
