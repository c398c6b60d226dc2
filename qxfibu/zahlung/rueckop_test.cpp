// Returned direct debits and payment-run offsets, posted and then reversed
// in the reversal form:
//   - a returned debit of one invoice reopens it with its payment taken
//     off and a negative history line on the booking line; reversing that
//     line archives the item again with the payment restored and takes the
//     history line back;
//   - a return over two invoices is one split group of documentation lines
//     and the booking line; the reversal form leaves such a group marked
//     and changes nothing;
//   - the offset lines of a payment run, posted under the run's own voucher
//     number (and with the SEPA run's texts), are taken off the item they
//     settled.
// After each reversal the totals equal those hledger rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "qxfibu/storno/storno_testutil.h"
#include "qxfibu/zahlung/stapel_testutil.h"

namespace qx::fibu::test {
namespace {

// The form's context; items of 10000; the archive and the open items with
// exchanged aliases as the returned-debit posting expects them; the work
// table of the picked items.
const std::string kRopKontext =
    kStornoForm +
    ", rpItem := {|a, nr, b, z, kto| DBSELECTAREA(a), DBAPPEND(), FIELDPUT(FIELDPOS('ART'), LEFT(kto, 1)), "
    "FIELDPUT(FIELDPOS('FART'), 'R'), FIELDPUT(FIELDPOS('NUMMER'), nr), FIELDPUT(FIELDPOS('KONTONR'), SUBSTR(kto, 2)), "
    "FIELDPUT(FIELDPOS('BETRAG'), b), FIELDPUT(FIELDPOS('BIS_ZAHL'), z), DBUNLOCK(), nRec := RECNO(), "
    "DBSELECTAREA('BUCH'), nRec}"
    ", rpTausch := {|| RECH->(DBCLOSEAREA()), SPLIT->(DBCLOSEAREA()), ALTR->(DBCLOSEAREA()), ALTS->(DBCLOSEAREA()), "
    "opendbf('QXSPLIT', 'ALTS'), opendbf('QXRECH', 'ALTR'), opendbf('QXALTS', 'SPLIT'), opendbf('QXALTR', 'RECH'), .T.}"
    ", rpZurueck := {|| RECH->(DBCLOSEAREA()), SPLIT->(DBCLOSEAREA()), ALTR->(DBCLOSEAREA()), ALTS->(DBCLOSEAREA()), "
    "opendbf('QXRECH', 'RECH'), opendbf('QXSPLIT', 'SPLIT'), opendbf('QXALTR', 'ALTR'), opendbf('QXALTS', 'ALTS'), "
    "DBSELECTAREA('BUCH'), .T.}"
    ", rpZwi := {|| CreateDBFTemp('QXZWISP', 'ZWI', {{'SATZNR', 'C', 8, 0}, {'KONTONR', 'C', 7, 0}, "
    "{'ZAHLUNG', 'N', 14, 2}, {'SKONTO', 'N', 14, 2}, {'AUSGL', 'N', 14, 2}, {'RABATT', 'N', 14, 2}, "
    "{'LFDNR', 'C', 12, 0}, {'FW_ZAHLUNG', 'N', 14, 2}, {'FW_SKONTO', 'N', 14, 2}}, 'satznr') == 0}"
    ", rpPick := {|rec, z| ZWI->(DBAPPEND()), ZWI->SATZNR := STR(rec, 8), ZWI->KONTONR := '10000', ZWI->ZAHLUNG := z, "
    "ZWI->LFDNR := 'RL-1', ZWI->(DBUNLOCK()), .T.}"
    ", rpBuchung := {|b| cKontoNr := '10000', cSoll := '10000', cHaben := '1200', nBetrag := b, cSteuer := '', "
    "nStBetrag := 0, cBuchText := 'Ruecklastschrift', cFKode := '', nFBetrag := 0, cStSH := ' ', cp_para := '', .T.}"
    ", rpKey := {|nr, kto| LEFT(kto, 1) + PADR(nr, 15) + 'R' + PADR(SUBSTR(kto, 2), 7)}"
    ", rpZeige := {|nr, kto| IF(QXSEEK('RECH', 1, EVAL(rpKey, nr, kto)) <> 'EOF()', 'O' + LTRIM(STR(RECH->BIS_ZAHL, 10, 2)) + "
    "'/' + LTRIM(STR(RECH->BIS_GUT, 10, 2)), IF(QXSEEK('ALTR', 1, EVAL(rpKey, nr, kto)) <> 'EOF()', 'A' + "
    "LTRIM(STR(ALTR->BIS_ZAHL, 10, 2)) + '/' + LTRIM(STR(ALTR->BIS_GUT, 10, 2)), '-'))}"
    // the split lines of an item: "S" open ones "/" archived ones
    ", rpTeileZeige := {|nr| nO := 0, nA := 0, SPLIT->(DBEVAL({|| nO++}, {|| TRIM(NUMMER) == nr})), "
    "ALTS->(DBEVAL({|| nA++}, {|| TRIM(NUMMER) == nr})), 'S' + LTRIM(STR(nO)) + '/' + LTRIM(STR(nA))}"
    // the journal lines with an amount: "kind debit credit amount item group?;"
    ", rpJournal := {|| cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + ART + ' ' + TRIM(SOLL) + ' ' + "
    "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 10, 2)) + ' ' + TRIM(RECH_NR) + ' ' + TRIM(STRTRAN(BUCH_TEXT, CHR(129), 'ue')) + ' ' + "
    "IF(EMPTY(SPLITNR), '-', 'G') + ';'}, {|| BETRAG <> 0 .AND. !EMPTY(ART + SOLL + HABEN)})), cJ}"
    // the live history lines: "item amount journal-record;"
    ", rpHist := {|| cH := '', BZAHL->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cH := cH + TRIM(NUMMER) + ' ' + "
    "LTRIM(STR(BETRAG, 10, 2)) + ' ' + ALLTRIM(BUCHSNR) + ';'}, {|| !DELETED()})), cH}"
    ", rpLauf := {|n| BUCH->(DBGOTO(n)), STOR_DEF(-5), GuiTestLog(), GuiTestScript({13, 13}), STOR_DEF(-7), "
    "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + LEFT(x, AT('Eintrag', x + 'Eintrag') + 6) + '|'}), cL}";

class RueckLastschrift : public OhneBuchungen<StornoDemo> {
 protected:
  static std::string text(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
  }
};

TEST_F(RueckLastschrift, OneInvoiceReopenedAndArchivedAgainByTheReversal) {
  auto r = eval({kRopKontext, "nA := EVAL(rpItem, 'ALTR', 'RE-R1', 119, 119, 'D10000'), LTRIM(STR(nA))",
                 "EVAL(rpTausch), EVAL(rpZwi), EVAL(rpPick, nA, 119), EVAL(rpBuchung, 119), rop_verbuch()",
                 "ZWI->(DBCLOSEAREA()), EVAL(rpZurueck), EVAL(rpZeige, 'RE-R1', 'D10000')", "EVAL(rpJournal)",
                 "EVAL(rpHist)",
                 "nDH := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nDH := RECNO()}, {|| ART == 'DH'})), EVAL(rpLauf, nDH)",
                 "EVAL(rpZeige, 'RE-R1', 'D10000') + '|' + EVAL(rpJournal) + '|' + EVAL(rpHist) + '|' + "
                 "LTRIM(STR(ZWIBUCH->(LASTREC())))"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  // open again with nothing paid; one booking line on the item; the
  // history line of -119.00 belongs to that line
  EXPECT_EQ(text(r[3]), "O0.00/0.00") << output_;
  EXPECT_EQ(text(r[4]), "DH 10000 1200 119.00 RE-R1 Ruecklastschrift -;") << output_;
  EXPECT_EQ(text(r[5]), "RE-R1 -119.00 1;") << output_;
  EXPECT_EQ(text(r[6]), "QXMENU: LOESCHEN|") << output_;
  // reversed: archived again with its payment, no line, no history line
  EXPECT_EQ(text(r[7]), "A119.00/0.00|||0") << output_;
  hledgerPruefen();
}

// Two invoices in one return: documentation lines and the booking line
// form one group, reversed as a whole: both invoices archived again with
// their payment, the group's lines and history lines gone, no mark left.
TEST_F(RueckLastschrift, AReturnOverTwoInvoicesIsOneGroupReversedAsAWhole) {
  auto r = eval({kRopKontext,
                 "nA := EVAL(rpItem, 'ALTR', 'RE-R2', 100, 100, 'D10000'), nB := EVAL(rpItem, 'ALTR', 'RE-R3', 200, 200, "
                 "'D10000'), .T.",
                 "EVAL(rpTausch), EVAL(rpZwi), EVAL(rpPick, nA, 100), EVAL(rpPick, nB, 200), EVAL(rpBuchung, 300), "
                 "rop_verbuch()",
                 "ZWI->(DBCLOSEAREA()), EVAL(rpZurueck), EVAL(rpZeige, 'RE-R2', 'D10000') + ' ' + EVAL(rpZeige, 'RE-R3', "
                 "'D10000')",
                 "cVor := EVAL(rpJournal) + '|' + EVAL(rpHist), cVor",
                 "nL := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nL := RECNO()}, {|| ART == '  ' .AND. BETRAG == 300})), "
                 "EVAL(rpLauf, nL)",
                 "EVAL(rpJournal) + '|' + EVAL(rpHist) + '|' + EVAL(rpZeige, 'RE-R2', "
                 "'D10000') + ' ' + EVAL(rpZeige, 'RE-R3', 'D10000') + '|' + LTRIM(STR(ZWIBUCH->(LASTREC())))"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  EXPECT_EQ(text(r[3]), "O0.00/0.00 O0.00/0.00") << output_;
  EXPECT_EQ(text(r[4]),
            "DH   100.00 RE-R2 RueckZah KTO 10000 G;DH   200.00 RE-R3 RueckZah KTO 10000 G;"
            "   10000 1200 300.00  Ruecklastschrift G;|RE-R2 -100.00 1;RE-R3 -200.00 2;")
      << output_;
  EXPECT_EQ(text(r[5]), "QXMENU: LOESCHEN|") << output_;
  EXPECT_EQ(text(r[6]), "||A100.00/0.00 A200.00/0.00|0") << output_;
  hledgerPruefen();
}

struct Ausgleich {
  const char* name;
  const char* art;   // line kind of the offset
  const char* fart;  // the item it settled
  const char* text;  // the offset text as the run writes it
  const char* nr;    // the item
};

// The run books its offsets under its own voucher number and names the
// item in RECH_NR; the account follows "KTO " of the text.
TEST_F(RueckLastschrift, APaymentRunsOffsetIsTakenOffItsItem) {
  const Ausgleich faelle[] = {
      {"invoice offset of a creditor run", "KA", "R", "Rg-Ausgleich KTO 70000", "RE-P1"},
      {"credit-note offset of a creditor run", "KB", "G", "GutAusgleich KTO 70000", "GU-P2"},
      {"invoice offset of a SEPA run", "KA", "R", "SEPA Rg-Ausgleich KTO 70000   24010001 001 00001", "RE-P3"},
  };
  for (const Ausgleich& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string fart = f.fart, nr = f.nr;
    auto r = eval({kRopKontext,
                   "nA := EVAL(rpItem, 'RECH', '" + nr + "', 100, 0, 'K70000'), RECH->(DBGOTO(nA), RLOCK()), RECH->FART := '" +
                       fart + "', RECH->BIS_GUT := 30, RECH->(DBUNLOCK()), .T.",
                   "cBuchArt := 'KZ ', cBelNr := 'ZL-77', cRechNr := '" + nr + "', cStSH := ' ', buchAdd('" + std::string(f.art) +
                       "', '', '', 30, '', 0, '" + f.text + "', '', 0), nL := BUCH->(RECNO()), BUCH->(TRIM(BEL_NR))",
                   "EVAL(rpLauf, nL)",
                   "QXSEEK('RECH', 1, 'K' + PADR('" + nr + "', 15) + '" + fart +
                       "' + PADR('70000', 7)), LTRIM(STR(RECH->BIS_GUT, 10, 2)) + '|' + LTRIM(STR(ZWIBUCH->(LASTREC())))"});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(text(r[2]), "ZL-77") << output_;
    EXPECT_EQ(text(r[3]), "QXMENU: LOESCHEN|") << output_;
    EXPECT_EQ(text(r[4]), "0.00|0") << output_;
    hledgerPruefen();
  }
}

// The return posted in a process killed before its n-th write
// (QX_TEST_KILL_AT_WRITE), then the clerk's next run: the period opened
// again, and every picked invoice still in the archive with its payment
// returned once more.  Each kill point ends as the uninterrupted return:
// the same journal lines, history lines and items, no line applied twice,
// the totals equal to the journal (hledger).  One invoice alone, and two
// invoices as one group, also with split lines that move with them.
struct RueckEinheitFall {
  const char* name;
  std::vector<std::pair<std::string, int>> rechnungen;  // number, amount
  int von, bis;                                         // kill points tried
  int schritt = 1;                                      // every n-th of them
  int teile = 0;                                        // split lines of each invoice
};

class RueckEinheit : public RueckLastschrift, public ::testing::WithParamInterface<RueckEinheitFall> {};

TEST_P(RueckEinheit, KilledAtEveryWriteTheRerunEndsAsOneReturn) {
  const RueckEinheitFall& f = GetParam();
  std::string anlegen = ".T.", nummern, zeige = "''";
  for (const auto& [nr, b] : f.rechnungen) {
    anlegen += ", EVAL(rpItem, 'ALTR', '" + nr + "', " + std::to_string(b) + ", " + std::to_string(b) + ", 'D10000')";
    // the invoice's split lines in the archive beside it, which move with it
    for (int t = 1; t <= f.teile; ++t)
      anlegen += ", ALTS->(DBAPPEND(), FIELDPUT(FIELDPOS('ART'), 'D'), FIELDPUT(FIELDPOS('FART'), 'R'), "
                 "FIELDPUT(FIELDPOS('NUMMER'), '" + nr + "'), FIELDPUT(FIELDPOS('ST_SCHL'), '" + std::to_string(t) +
                 "'), FIELDPUT(FIELDPOS('BETRAG'), " + std::to_string(b / f.teile) + "), DBUNLOCK())";
    nummern += std::string(nummern.empty() ? "" : ", ") + "'" + nr + "'";
    zeige += " + EVAL(rpZeige, '" + nr + "', 'D10000') + ' '";
    if (f.teile > 0)
      zeige += " + EVAL(rpTeileZeige, '" + nr + "') + ' '";
  }
  auto r = eval({kRopKontext, anlegen});
  ASSERT_EQ(r.size(), 2u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  // the return over every picked invoice still archived with its payment
  const std::vector<std::string> ruecklauf = {
      kRopKontext,
      "EVAL(rpTausch), EVAL(rpZwi), nZ := 0, AEVAL({" + nummern +
          "}, {|nr| IF(QXSEEK('RECH', 1, EVAL(rpKey, nr, 'D10000')) <> 'EOF()' .AND. RECH->BIS_ZAHL > 0, "
          "(nZ := nZ + RECH->BIS_ZAHL, EVAL(rpPick, RECH->(RECNO()), RECH->BIS_ZAHL)), nil)}), "
          "IF(nZ > 0, (EVAL(rpBuchung, nZ), rop_verbuch()), .F.)",
      "ZWI->(DBCLOSEAREA()), EVAL(rpZurueck), " + zeige + " + '|' + EVAL(rpJournal) + '|' + EVAL(rpHist)"};
  const auto ganz = eval(ruecklauf);
  ASSERT_EQ(ganz.size(), 3u) << output_;
  ASSERT_EQ(ganz[1], ".t.") << output_;
  // the returned invoices are open again with their split lines
  if (f.teile > 0) {
    EXPECT_NE(ganz[2].find("S" + std::to_string(f.teile) + "/0"), std::string::npos) << ganz[2];
  }
  std::filesystem::copy(path("QX5"), path("GANZ"), std::filesystem::copy_options::recursive);
  // the intent file has its long region only where an entry outgrew its
  // page: a group (one line of each invoice, the return's line) does
  std::uintmax_t absicht = 0;
  for (const auto& d : std::filesystem::recursive_directory_iterator(path("GANZ")))
    if (d.path().filename() == "QXBUCH.INT") absicht = std::max(absicht, d.file_size());
  if (f.teile == 0) {
    EXPECT_EQ(absicht > 4096u * 257u, f.rechnungen.size() > 1) << absicht;
  }
  const int getoetet = anJederSchreibstelle(path("QX5"), path("VORLAGE"), ruecklauf, f.von, f.bis, f.schritt, [&] {
    r = eval(ruecklauf);
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r[2], ganz[2]) << output_;
    hledgerPruefen();
  });
  // the range lay inside the return's writes
  EXPECT_GT(getoetet, 0);
}

// The kill points in parts that each stay short; the last part of each
// case ends with the run that gets through.
INSTANTIATE_TEST_SUITE_P(Schreibstellen, RueckEinheit,
                         ::testing::Values(RueckEinheitFall{"eine_ab1", {{"RE-R1", 119}}, 1, 50},
                                           RueckEinheitFall{"eine_ab50", {{"RE-R1", 119}}, 50, 1000},
                                           RueckEinheitFall{"zwei_ab1", {{"RE-R2", 100}, {"RE-R3", 200}}, 1, 50},
                                           RueckEinheitFall{"zwei_ab50", {{"RE-R2", 100}, {"RE-R3", 200}}, 50, 100},
                                           RueckEinheitFall{"zwei_ab100", {{"RE-R2", 100}, {"RE-R3", 200}}, 100, 1000},
                                           // a larger group, every 7th point
                                           RueckEinheitFall{"sechs",
                                                            {{"RE-S1", 10}, {"RE-S2", 20}, {"RE-S3", 30}, {"RE-S4", 40},
                                                             {"RE-S5", 50}, {"RE-S6", 60}},
                                                            1, 1000, 7},
                                           // invoices with split lines, which move between archive and
                                           // open items with them
                                           RueckEinheitFall{"eine_teile", {{"RE-T1", 120}}, 1, 1000, 1, 2},
                                           RueckEinheitFall{"zwei_teile", {{"RE-T2", 100}, {"RE-T3", 200}}, 1, 1000, 2, 2}),
                         [](const ::testing::TestParamInfo<RueckEinheitFall>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qx::fibu::test
