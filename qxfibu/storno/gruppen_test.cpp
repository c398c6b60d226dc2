// The reversal run on split bookings that settle or create open items, and
// the open-item ledger lines of a removed journal line:
//   - a split invoice (kinds "DR" and "DU") goes with its item when nothing
//     is paid on it, and stays whole and marked when something is;
//   - a split payment made only of "DZ" lines is reversed line by line,
//     each line out of its own item (an archived one brought back);
//   - the ledger line of a removed journal line is the one of its period,
//     not a line of another period with the same record number.
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

// The form's context and helpers: an item of debtor 10000, a line posted
// with its item number, the paid parts of an item.
const std::string kGrKontext =
    kStornoForm +
    ", grItem := {|a, nr, b, z| DBSELECTAREA(a), DBAPPEND(), FIELDPUT(FIELDPOS('ART'), 'D'), "
    "FIELDPUT(FIELDPOS('FART'), 'R'), FIELDPUT(FIELDPOS('NUMMER'), nr), FIELDPUT(FIELDPOS('KONTONR'), '10000'), "
    "FIELDPUT(FIELDPOS('BETRAG'), b), FIELDPUT(FIELDPOS('BIS_ZAHL'), z), DBUNLOCK(), DBSELECTAREA('BUCH'), .T.}"
    ", grBuche := {|art, s, h, b, nr| cRechNr := nr, cStSH := ' ', IF(buchAdd(art, s, h, b, '', 0, 'T', '', 0), "
    "BUCH->(RECNO()), -1)}"
    ", grKey := {|nr| 'D' + PADR(nr, 15) + 'R' + PADR('10000', 7)}"
    ", grZeige := {|nr| IF(QXSEEK('RECH', 1, EVAL(grKey, nr)) <> 'EOF()', 'O' + LTRIM(STR(RECH->BIS_ZAHL, 10, 2)), "
    "IF(QXSEEK('ALTR', 1, EVAL(grKey, nr)) <> 'EOF()', 'A' + LTRIM(STR(ALTR->BIS_ZAHL, 10, 2)), '-'))}"
    ", grLauf := {|n| BUCH->(DBGOTO(n)), STOR_DEF(-5), GuiTestLog(), GuiTestScript({13, 13}), STOR_DEF(-7), "
    "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + LEFT(x, AT('Eintrag', x + 'Eintrag') + 6) + '|'}), cL}"
    ", grLive := {|| nZ := 0, BUCH->(DBEVAL({|| nZ := nZ + IF(EMPTY(SOLL) .AND. EMPTY(HABEN), 0, 1)})), nZ}";

class StornoGruppen : public OhneBuchungen<StornoDemo> {
 protected:
  static std::string text(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
  }
};

TEST_F(StornoGruppen, ASplitInvoiceGoesWithItsUnpaidItemAndStaysWithAPaidOne) {
  auto r = eval({kGrKontext, "EVAL(grItem, 'RECH', 'RE-S', 100, 0), EVAL(grItem, 'RECH', 'RE-T', 100, 10)",
                 "cSplitNr := 'START', nS1 := EVAL(grBuche, 'DR', '10000', '8400', 60, 'RE-S'), "
                 "nS2 := EVAL(grBuche, 'DU', '10000', '8300', 40, 'RE-S'), cSplitNr := 'START', "
                 "nT1 := EVAL(grBuche, 'DR', '10000', '8400', 60, 'RE-T'), nT2 := EVAL(grBuche, 'DU', '10000', '8300', 40, "
                 "'RE-T'), cSplitNr := '', LTRIM(STR(EVAL(grLive)))",
                 // the unpaid one: item and both lines gone
                 "EVAL(grLauf, nS2) + EVAL(grZeige, 'RE-S') + '|' + LTRIM(STR(EVAL(grLive)))",
                 // 10.00 paid on the other: nothing goes, both lines stay marked
                 "EVAL(grLauf, nT1) + EVAL(grZeige, 'RE-T') + '|' + LTRIM(STR(EVAL(grLive))) + '|' + "
                 "IF(ZWIBUCH->(LASTREC()) == 2, 'marked', LTRIM(STR(ZWIBUCH->(LASTREC()))))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(text(r[2]), "4") << output_;
  EXPECT_EQ(text(r[3]), "QXMENU: LOESCHEN|-|2") << output_;
  EXPECT_EQ(text(r[4]), "QXMENU: LOESCHEN|QXMENU: FI STOR FEHLER4|O10.00|2|marked") << output_;
  hledgerPruefen();
}

TEST_F(StornoGruppen, ASplitPaymentOfPaymentLinesGoesLineByLine) {
  auto r = eval({kGrKontext, "EVAL(grItem, 'RECH', 'RE-A', 100, 30), EVAL(grItem, 'ALTR', 'RE-B', 20, 20)",
                 "cSplitNr := 'START', nZ1 := EVAL(grBuche, 'DZ', '1200', '10000', 30, 'RE-A'), "
                 "nZ2 := EVAL(grBuche, 'DZ', '1200', '10000', 20, 'RE-B'), cSplitNr := '', "
                 "IF(BUCH->(DBGOTO(nZ1), SPLITNR) == BUCH->(DBGOTO(nZ2), SPLITNR), 'one group', 'two')",
                 "EVAL(grLauf, nZ1) + EVAL(grZeige, 'RE-A') + '|' + EVAL(grZeige, 'RE-B') + '|' + "
                 "LTRIM(STR(EVAL(grLive))) + '|' + LTRIM(STR(ZWIBUCH->(LASTREC())))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(text(r[2]), "one group") << output_;
  EXPECT_EQ(text(r[3]), "QXMENU: LOESCHEN|O0.00|O0.00|0|0") << output_;
  hledgerPruefen();
}

// Journal record numbers repeat from period to period: a ledger line of
// 2024/04 with the record number of the removed 2024/03 line stays.
TEST_F(StornoGruppen, TheLedgerLineOfAnotherPeriodWithTheSameNumberStays) {
  auto r = eval({kGrKontext,
                 "QXSEEK('INFO', 1, 'OP' + PADR('1590', 15)), IF(INFO->(EOF()), INFO->(DBAPPEND()), INFO->(RLOCK())), "
                 "INFO->ART := 'OP', INFO->KEY1 := '1590', INFO->TEXT1 := ' ', INFO->TEXT2 := '', INFO->(DBUNLOCK())",
                 "cBelNr := 'A-1', n := EVAL(grBuche, 'SA', '1590', '1200', 100, ''), LTRIM(STR(n))",
                 "OP->(DBAPPEND()), OP->PERIODE := '202404', OP->KONTONR := '1590', OP->S_H := 'S', OP->BETRAG := 55, "
                 "OP->BUCH_SNR := STR(n, 5), OP->(DBUNLOCK()), .T.",
                 "cO := '', OP->(DBGOTOP(), DBEVAL({|| cO := cO + PERIODE + BUCH_SNR + ';'}, {|| !EMPTY(KONTONR)})), cO",
                 "ZWIBUCH->(DBAPPEND()), ZWIBUCH->PERIODE := STR(n, 6), ZWIBUCH->(DBUNLOCK()), STOR_BUCH()",
                 "cO := '', OP->(DBGOTOP(), DBEVAL({|| cO := cO + PERIODE + BUCH_SNR + ';'}, {|| !EMPTY(KONTONR)})), cO"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(text(r[2]), "1") << output_;
  EXPECT_EQ(text(r[4]), "202403    1;202404    1;") << output_;
  EXPECT_EQ(text(r[5]), "0") << output_;
  EXPECT_EQ(text(r[6]), "202404    1;") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
