// The layout catalogue and the position editor of the balance sheet: copy
// (TEXT4 with it), delete, the editor's refusals of blank and doubled
// positions and of liabilities and result positions that name no posting
// position, Esc in the masks, the attribute switch; the demo's B1 and G1 on
// balanced books (both sides equal, the same result), special entries of
// the commercial and the tax balance, a consolidation, and bad input.
#include "qxfibu/bilanz/bilanz_test_util.h"

namespace qx::fibu::listen {
namespace {

// The static helpers return no data but expressions of the running program; they take effect only
// when handed to eval(), in the order they are listed there, and their results come back as lines
// of its output.
class Bilanz : public test::BilanzDemo {
 protected:
  // The positions of a layout in order: POSITION/SUMSTELLE/PASSIVPOS.
  static std::string positionenVon(const std::string& artNr) {
    // Collects one text per layout, with a semicolon after each position: a single posting
    // position X1 without a liabilities position gives "X1/0/;". The DBEVAL condition ends the
    // walk at the first record of another layout, so the seek in order 1 has to come first. BZ_POS
    // is left behind the layout, and a test that needs a certain record must seek it again.
    return "cZ := '', BZ_POS->(DBSETORDER(1)), BZ_POS->(DBSEEK('" + artNr + "')), BZ_POS->(DBEVAL({|| cZ := cZ + "
           "TRIM(BZ_POS->POSITION) + '/' + BZ_POS->SUMSTELLE + '/' + TRIM(BZ_POS->PASSIVPOS) + ';'}, , {|| "
           "BZ_POS->ART + BZ_POS->NR == '" + artNr + "'})), cZ";
  }
  // The value of the expression is only the length of the text; the text itself stays in cZ, where
  // a following expression can read it. The walk needs order 2, which sorts by layout, and order 1
  // is put back at the end.
  static std::string zuordnungenVon(const std::string& artNr) {
    return "cZ := '', BZ_KTO->(DBSETORDER(2)), BZ_KTO->(DBSEEK('" + artNr + "')), BZ_KTO->(DBEVAL({|| cZ := cZ + "
           "TRIM(BZ_KTO->KONTONR) + '=' + TRIM(BZ_KTO->POSITION) + ';'}, , {|| BZ_KTO->ART + BZ_KTO->NR == '" + artNr +
           "'})), BZ_KTO->(DBSETORDER(1)), LEN(cZ)";
  }
  static std::string oeffnen() { return "opendbf('QXBZPOS'), opendbf('QXBZKTO'), opendbf('QXBZSON')"; }
};

// B2 starts with a position and an assignment of its own, so the test can tell a replacement from
// a mere addition: after the copy X1 must be gone and B1 itself unchanged.
TEST_F(Bilanz, ACopyReplacesTheTargetWithTheSourceAndItsResultPosition) {
  const auto l = eval({oeffnen(), layout("B2", "Alt", ""), position("B2", "X1", "Alte Position", "0"),
                       zuordnung("1000", "B2", "X1"), positionenVon("B1"), zuordnungenVon("B1"),
                       "GuiTestScript({{'CLICK', 'Kopieren'}, '2', 13, 'Kopie von B1', {'CLICK', 'Speichern'}, 27}), "
                       "QxListeBilanz('B')",
                       positionenVon("B2"), zuordnungenVon("B2"), positionenVon("B1"),
                       "INFO->(DBSEEK('BZB2')), TRIM(INFO->TEXT1) + '|' + TRIM(INFO->TEXT4)"});
  ASSERT_GE(l.size(), 7u) << output_;
  // The results are counted from the end. n-7 and n-6 are B1's positions and assignments before
  // the copy, n-5 the script, n-4 and n-3 those of B2 afterwards, n-2 B1 once more and the last
  // one the record of the layout. An expression added at the end shifts them all.
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 4], l[n - 7].substr(0, l[n - 7].size())) << "B2 has B1's positions\n" << output_;
  EXPECT_EQ(l[n - 3], l[n - 6]) << "B2 has as many assignments as B1, the collective entries included";
  EXPECT_EQ(l[n - 2], l[n - 7]) << "B1 is unchanged";
  EXPECT_EQ(l.back(), "\"Kopie von B1|P.A.V\"") << output_;
  EXPECT_EQ(l[n - 4].find("X1/"), std::string::npos);
  // Guards against an empty comparison: B1 really has positions, and a liabilities position such
  // as P.C for A.B.II is among what was copied.
  EXPECT_NE(l[n - 7].find("A.B.II/0/P.C;"), std::string::npos) << l[n - 7];
}

// Three ways to end a copy without a result: no name, Esc at the name, and source and target the
// same. In each of them B2 must keep its position X1 and its name, and B1 its positions.
TEST_F(Bilanz, ACopyWithoutANameOrCancelledChangesNothing) {
  struct Fall {
    const char* name;
    const char* schritte;
    const char* meldung;
  } faelle[] = {{"no name", "{{'CLICK', 'Kopieren'}, '2', {'CLICK', 'Speichern'}, 13, 27}", "Bezeichnung fehlt !"},
                {"Esc", "{{'CLICK', 'Kopieren'}, '2', 27, 27}", ""},
                {"onto itself", "{{'CLICK', 'Kopieren'}, '1', 13, 'Neu', {'CLICK', 'Speichern'}, 27}", ""}};
  bool erster = true;
  for (const Fall& f : faelle) {
    // B2 is set up in the first round only. The later rounds find it as the round before left it,
    // so damage done by one case also shows in the next. The "0" fills the place of the missing
    // setup expression.
    const std::string aufbau =
        erster ? layout("B2", "Alt", "") + ", " + position("B2", "X1", "Alte Position", "0") : std::string("0");
    erster = false;
    const auto l = eval({oeffnen(), aufbau,
                         std::string("GuiTestScript(") + f.schritte + "), QxListeBilanz('B')", "GuiTestLog()",
                         positionenVon("B2"), "INFO->(DBSEEK('BZB2')), TRIM(INFO->TEXT1)", positionenVon("B1")});
    ASSERT_GE(l.size(), 4u) << f.name << output_;
    const std::size_t n = l.size();
    EXPECT_EQ(l[n - 3], "\"X1/0/;\"") << f.name;
    EXPECT_EQ(l[n - 2], "\"Alt\"") << f.name;
    EXPECT_NE(l[n - 1].find("A/0/;A.A/0/;"), std::string::npos) << f.name;
    // A case without a message checks only that nothing was changed.
    if (*f.meldung) {
      EXPECT_NE(l[n - 4].find(f.meldung), std::string::npos) << f.name << "\n" << output_;
    }
  }
}

// Deleting goes through the list with its confirmation. Afterwards the positions are gone, the
// INFO record is still found but has a blank name, and the layout G1 and the special entries are
// untouched.
TEST_F(Bilanz, DeleteBlanksTheLayoutAndKeepsItsRecordAndTheSpecialEntries) {
  const auto l = eval({oeffnen(), "cB_G := 'B', ListeBZ_Loeschen('')",
                       "GuiTestScript({{'CLICK', 'Loeschen'}, {'CLICK', 'Ja'}, 27}), QxListeBilanz('B')",
                       "GuiTestLog()", positionenVon("B1"), "INFO->(DBSEEK('BZB1')), '[' + INFO->TEXT1 + ']'",
                       "BZ_SON->(LASTREC())", positionenVon("G1")});
  ASSERT_GE(l.size(), 5u) << output_;
  const std::size_t n = l.size();
  // Counted from the start here: the second expression calls the deletion with an empty number,
  // which has to be refused with false before the script runs.
  EXPECT_EQ(l[1], ".f.") << "an empty number deletes nothing";
  EXPECT_EQ(l[n - 4], "\"\"") << output_;
  EXPECT_EQ(l[n - 3].substr(0, 3), "\"[ ") << l[n - 3];
  EXPECT_EQ(l[n - 2], "2");
  EXPECT_NE(l[n - 1], "\"\"") << "the profit-and-loss layout stays";
}

// Each case drives ListeBZ_einpos directly with its code and finally leaves the mask with Esc. So
// it checks two things at once: the refusal with its message, and that the added, copied or
// changed record is taken back.
TEST_F(Bilanz, TheEditorRefusesBlankDoubledAndDanglingPositionsAndEscChangesNothing) {
  // Puts kind, number and both tables on B1 and its position A.A, as the list would. It is listed
  // twice per case because positionenVon moves BZ_POS to the end of the layout, and the command
  // must start from A.A again.
  const std::string vorher = "cB_G := 'B', cNr := '1', INFO->(DBSEEK('BZB1')), BZ_POS->(DBSEEK('B1A.A'))";
  struct Fall {
    const char* name;
    long long code;
    const char* schritte;
    const char* meldung;
  } faelle[] = {
      {"blank", 28, "{{'CLICK', 'Speichern'}, 13, 27}", "Position fehlt !"},
      {"doubled", 28, "{'A.A', {'CLICK', 'Speichern'}, 13, 27}", "Position A.A ist schon vorhanden !"},
      {"duplicate kept doubled", -2, "{{'CLICK', 'Speichern'}, 13, 27}", "Position A.A ist schon vorhanden !"},
      {"liabilities on a sum", -1, "{13, 13, 13, 13, 13, 'A.Z', {'CLICK', 'Speichern'}, 13, 27}",
       "Passiv-Position A.Z ist keine Buchungsposition dieser Gliederung !"},
      {"liabilities missing", -1, "{13, 13, 13, 13, 13, 'NIX', {'CLICK', 'Speichern'}, 13, 27}",
       "Passiv-Position NIX ist keine Buchungsposition dieser Gliederung !"},
      {"change with Esc", -1, "{13, 'Neuer Text', 27}", ""},
  };
  for (const Fall& f : faelle) {
    const auto l = eval({oeffnen(), vorher, positionenVon("B1"), vorher,
                         std::string("GuiTestScript(") + f.schritte + "), ListeBZ_einpos(" + std::to_string(f.code) + ")",
                         "GuiTestLog()", positionenVon("B1"),
                         "BZ_POS->(DBSEEK('B1A.A')), TRIM(BZ_POS->TEXT)"});
    // Counted from the end: the text of A.A, the positions afterwards at n-2, the log at n-3, the
    // script, the second positioning, and at n-6 the positions before.
    ASSERT_GE(l.size(), 5u) << f.name << output_;
    const std::size_t n = l.size();
    EXPECT_EQ(l[n - 2], l[n - 6]) << f.name << ": the layout is as it was";
    EXPECT_EQ(l.back(), "\"A. Anlageverm\xC3\xB6gen\"") << f.name;
    if (*f.meldung) {
      EXPECT_NE(l[n - 3].find(f.meldung), std::string::npos) << f.name << "\n" << output_;
    }
  }
}

// The mask stays open after a refusal: A.Z is a sum and brings the message, then P.A.IV is typed
// and accepted within the same call. TEXT4 is emptied beforehand so that the value at the end can
// only come from this mask.
TEST_F(Bilanz, TheResultPositionMustBeAPostingPosition) {
  const auto l = eval({oeffnen(), "INFO->(DBSEEK('BZB1')), INFO->(RLOCK()), INFO->TEXT4 := '', INFO->(DBUNLOCK())",
                       "cB_G := 'B', cNr := '1', INFO->(DBSEEK('BZB1')), BZ_POS->(DBSEEK('B1A.A'))",
                       "GuiTestScript({'A.Z', {'CLICK', 'Speichern'}, 13, 'P.A.IV', {'CLICK', 'Speichern'}}), "
                       "ListeBZ_einpos(-8)",
                       "GuiTestLog()", "INFO->(DBSEEK('BZB1')), TRIM(INFO->TEXT4)"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_NE(l[l.size() - 2].find("Ergebnis-Position A.Z ist keine Buchungsposition"), std::string::npos) << output_;
  EXPECT_EQ(l.back(), "\"P.A.IV\"");
}

// B2 has one posting position, F1, given for the debtors, while the creditors are left blank. Both
// entries are written all the same, the blank one with an empty position.
TEST_F(Bilanz, TheCollectivePositionsAreWrittenForDebtorsAndCreditors) {
  const auto l = eval({oeffnen(), layout("B2", "Neu", ""), position("B2", "F1", "Forderungen", "0"),
                       "cB_G := 'B', cNr := '2', BZ_POS->(DBSEEK('B2F1'))",
                       "GuiTestScript({'F1', {'CLICK', 'Speichern'}}), ListeBZ_einpos(-7)", zuordnungenVon("B2"),
                       "cZ"});
  ASSERT_FALSE(l.empty()) << output_;
  // Order 2 sorts by position within the layout, so the blank position of "K" stands ahead of F1
  // although "D" was written first.
  EXPECT_EQ(l.back(), "\"K=;D=F1;\"") << output_;
}

TEST_F(Bilanz, TheAttributeSwitch) {
  // The record is locked first because BZ_Radio writes straight into the current record of BZ_POS.
  const auto l = eval({oeffnen(), "BZ_POS->(DBSEEK('B1A.A')), BZ_POS->(RLOCK())",
                       "BZ_POS->SUMSTELLE := '3', BZ_Radio('3'), BZ_POS->SUMSTELLE",
                       "BZ_POS->SUMSTELLE := '5', BZ_Radio('3'), BZ_POS->SUMSTELLE",
                       "{BZ_Radio('3T'), BZ_Radio('4T')}",
                       "BZ_POS->DRUCKART := 'B', BZ_Radio('F'), cA := TRIM(BZ_POS->DRUCKART), BZ_Radio('F'), "
                       "cA + '/' + TRIM(BZ_POS->DRUCKART)",
                       "cKAuflist := '', BZ_Radio(':'), cA := cKAuflist, BZ_Radio(':'), cA + '/' + cKAuflist",
                       "cSH := 'J', BZ_Radio('?'), cSH"});
  ASSERT_GE(l.size(), 6u) << output_;
  const std::size_t n = l.size();
  // Level 3 pressed on 3 goes back to 0, and pressed on 5 replaces it by 3. The query after that
  // therefore finds 3 set, answered by 0, and 4 not set, answered by 1. The remaining results show
  // a letter and a text part each switched on and off, and "J" turned into "N".
  EXPECT_EQ(l[n - 6], "\"0\"");
  EXPECT_EQ(l[n - 5], "\"3\"");
  EXPECT_EQ(l[n - 4], "{0,1}");
  EXPECT_EQ(l[n - 3], "\"BF/B\"");
  EXPECT_EQ(l[n - 2], "\"S W/\"");
  EXPECT_EQ(l[n - 1], "\"N\"");
}

// Balanced books of 2024/12 (carried balances and December's movement) and
// 2025/01 in FIRMA1, January in FIRMA2 (its register without the demo's
// 2024/12 and 2024/13); the demo's layouts.
std::vector<std::string> buecher() {
  using B = test::BilanzDemo;
  // The three numbers of summe are the carried balance, the debit and the credit, with credit
  // balances positive. The bank closes December with -5000 - 2000 + 1800 = -5200, which is its
  // carried balance in January. Each January balance follows this way, with the profit of 900
  // added to account 9000 (5000 + 900 = 5900). Whoever changes a December figure has to carry it
  // on, or the two sides no longer agree.
  return {B::leereSummen("FIRMA1", "202412"), B::leereSummen("FIRMA1", "202501"),
          B::leereSummen("FIRMA2", "202501"), B::periodenVor("FIRMA2", "202501"),
          // December: sales 1000 + 19 % to debtor 10000 and 2000 cash into the
          // bank; goods 1200 from creditor 70000, 700 of it paid; rent 800;
          // 300 cash drawn, 100 office supplies paid from it.  Profit 900.
          B::summe("FIRMA1", "202412", "1200", -5000, 2000, 1800), B::summe("FIRMA1", "202412", "1000", 0, 300, 100),
          B::summe("FIRMA1", "202412", "10000", 0, 1190, 0), B::summe("FIRMA1", "202412", "70000", 0, 700, 1200),
          B::summe("FIRMA1", "202412", "9000", 5000, 0, 0), B::summe("FIRMA1", "202412", "1776", 0, 0, 190),
          B::summe("FIRMA1", "202412", "8400", 0, 0, 3000), B::summe("FIRMA1", "202412", "3400", 0, 1200, 0),
          B::summe("FIRMA1", "202412", "4200", 0, 800, 0), B::summe("FIRMA1", "202412", "4930", 0, 100, 0),
          // January (the year's result carried on 9000): the creditor is paid
          // 600 (100 too much) and rent 5400 from the bank, which runs into
          // overdraft; sales 5500 to the debtor.  Profit 100.
          B::summe("FIRMA1", "202501", "1200", -5200, 0, 6000), B::summe("FIRMA1", "202501", "1000", -200, 0, 0),
          B::summe("FIRMA1", "202501", "10000", -1190, 5500, 0), B::summe("FIRMA1", "202501", "70000", 500, 600, 0),
          B::summe("FIRMA1", "202501", "9000", 5900, 0, 0), B::summe("FIRMA1", "202501", "1776", 190, 0, 0),
          B::summe("FIRMA1", "202501", "8400", 0, 0, 5500), B::summe("FIRMA1", "202501", "4200", 0, 5400, 0),
          B::summe("FIRMA2", "202501", "1200", 0, 400, 0), B::summe("FIRMA2", "202501", "8400", 0, 0, 400)};
}

// Runs the demo's layouts over the books above instead of the demo's own bookings, so that the
// expected amounts can be worked out by hand.
class BilanzDemoLayout : public Bilanz {
 protected:
  // The books come first, then the remembered selection, then the run, which prints to a file with
  // those values. The log is fetched last, so it is the last line of the result.
  std::vector<std::string> lauf(const char* art, const std::vector<std::pair<std::string, std::string>>& memo) {
    auto t = buecher();
    t.push_back(gedaechtnis(memo));
    t.push_back(std::string("cBZAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, "
                            "27}), QxListeBilanz('") + art + "')");
    t.push_back("GuiTestLog()");
    return eval(t);
  }
  // Finds the first line that begins with kind, layout, position and sum level, as in
  // "B|1|A.Z|2|", and returns the rest, the two column values. A missing line returns a text
  // naming it, so the failed comparison says which position was not there.
  std::string wert(const std::vector<std::string>& p, const std::string& vorn) {
    for (const auto& z : p)
      if (z.rfind(vorn, 0) == 0) return z.substr(vorn.size());
    return "<" + vorn + " fehlt>";
  }
};

// The first column is December 2024, the second January 2025, both as balances. January is chosen
// so that two accounts change sides: the bank goes into overdraft and the creditor is overpaid.
TEST_F(BilanzDemoLayout, BothSidesAreEqualAndTheResultIsTheProfitAndLossResult) {
  const std::vector<std::pair<std::string, std::string>> memo = {
      {"SPALTE-PERIODE-VON", "2024/12"}, {"SPALTE-PERIODE-BIS", "2024/12"}, {"SPALTE-JAHR-VON", "2025/01"},
      {"SPALTE-JAHR-BIS", "2025/01"},    {"ART-SALDO1", "E"},               {"ART-SALDO2", "E"},
      {"UEBERSCHRIFT1", "12/2024"},      {"UEBERSCHRIFT2", "01/2025"}};
  lauf("B", memo);
  const auto b = positionen();
  const auto bw = werte();
  // The rows marked F must be absent. The test of the special entries shows what one looks like:
  // there account 4711, which the chart lacks, stands in such a row with its amount.
  for (const auto& r : bw) EXPECT_EQ(r.find("|F|"), std::string::npos) << r << "\n" << alle(bw);
  // 2024/12: profit 3000 - 1200 - 800 - 100 = 900; 2025/01: 5500 - 5400 = 100.
  EXPECT_EQ(wert(b, "B|1|P.A.V|0|"), "900.00|100.00") << alle(b);
  // The assets side is the negated liabilities side.
  EXPECT_EQ(wert(b, "B|1|A.Z|2|"), "-6590.00|-6990.00") << alle(b);
  // December: bank 5200, cash 200 and debtor 1190 make 6590, against capital 5000, profit 900,
  // creditor 500 and tax 190. January: cash 200 and receivables 6790 make 6990, against 5900 on
  // account 9000, profit 100, overdraft 800 and tax 190.
  EXPECT_EQ(wert(b, "B|1|P.Z|2|"), "6590.00|6990.00") << alle(b);
  // The bank's overdraft and the creditor's debit change sides in 2025/01.
  EXPECT_EQ(wert(b, "B|1|A.B.IV|0|"), "-5400.00|-200.00") << alle(b);
  // December has creditor 500 and tax 190. In January the bank stands at -5200 + 6000 = 800 in
  // credit and joins the tax of 190, giving 990.
  EXPECT_EQ(wert(b, "B|1|P.C|0|"), "690.00|990.00") << alle(b);
  // In January the debtor owes 1190 + 5500 = 6690, and the 100 paid too much to the creditor is
  // added, since 500 - 600 leaves a debit.
  EXPECT_EQ(wert(b, "B|1|A.B.II|0|"), "-1190.00|-6790.00") << alle(b);
  const std::string text = pdf("BILANZ.PDF");
  for (const char* z : {"Bilanz B1", "Summe Aktiva", "6.590,00", "6.990,00", "V. Jahres\xC3\xBC" "berschuss", "900,00"})
    EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
  const std::string info = os::test::shellOutput("pdfinfo '" + path("QX5/TEMP/BILANZ.PDF").string() + "' 2>&1");
  EXPECT_NE(info.find("Pages:"), std::string::npos) << info;

  // The same selection for the statement; positionen() and werte() then show this run, so the
  // values of the balance sheet had to be read before it.
  lauf("G", memo);
  const auto g = positionen();
  EXPECT_EQ(wert(g, "G|1|17|9|"), "900.00|100.00") << alle(g);
  EXPECT_EQ(wert(g, "G|1|01|0|"), "3000.00|5500.00") << alle(g);
  EXPECT_EQ(wert(g, "G|1|05|0|"), "-1200.00|0.00") << alle(g);
  // Expenses are negative here: rent 800 and office supplies 100 in December, rent 5400 in
  // January.
  EXPECT_EQ(wert(g, "G|1|08|0|"), "-900.00|-5400.00") << alle(g);
  EXPECT_EQ(wert(g, "G|1|15|1|"), "900.00|100.00") << alle(g);
  for (const auto& r : werte()) EXPECT_EQ(r.find("|F|"), std::string::npos) << r;

  // hledger gives the same result from the same movements (B accounts of
  // type A, G accounts of type R), credit positive as the statement.
  const std::filesystem::path j = path("bilanz.journal");
  // The journal repeats December's movements with the opposite sign, debits positive, as hledger
  // expects. The opening entry of 5000 cancels out among the B accounts, so what remains on them
  // is the profit alone, and both the income statement and the balance sheet must report a net of
  // 900.
  std::ofstream(j) << "account B  ; type:A\naccount G  ; type:R\n"
                      "2024-01-01 Eroeffnung\n  B:1200  5000\n  B:9000  -5000\n"
                      "2024-12-10 Verkauf\n  B:10000  1190\n  G:8400  -1000\n  B:1776  -190\n"
                      "2024-12-11 Bar\n  B:1200  2000\n  G:8400  -2000\n"
                      "2024-12-12 Ware\n  G:3400  1200\n  B:70000  -1200\n"
                      "2024-12-13 Zahlung\n  B:70000  700\n  B:1200  -700\n"
                      "2024-12-14 Miete\n  G:4200  800\n  B:1200  -800\n"
                      "2024-12-15 Kasse\n  B:1000  300\n  B:1200  -300\n"
                      "2024-12-16 Buero\n  G:4930  100\n  B:1000  -100\n";
  // The end date is exclusive, so 2025-01-01 takes in the whole of December.
  const std::string is = os::test::shellOutput("hledger -f '" + j.string() + "' is -e 2025-01-01 -O csv 2>&1");
  EXPECT_NE(is.find("\"Net:\",\"900\""), std::string::npos) << is;
  const std::string bs = os::test::shellOutput("hledger -f '" + j.string() + "' bs -e 2025-01-01 -O csv 2>&1");
  EXPECT_NE(bs.find("\"Net:\",\"900\""), std::string::npos) << bs;
  const std::string bal =
      os::test::shellOutput("hledger -f '" + j.string() + "' bal -e 2025-01-01 --flat -N -O csv 2>&1");
  // Compares single accounts too, because an equal net could hide two errors that cancel out. The
  // bank, for example, is 5000 + 2000 - 700 - 800 - 300 = 5200.
  for (const char* z : {"\"B:1200\",\"5200\"", "\"B:10000\",\"1190\"", "\"B:70000\",\"-500\"",
                        "\"G:8400\",\"-3000\"", "\"B:1000\",\"200\""})
    EXPECT_NE(bal.find(z), std::string::npos) << z << "\n" << bal;
}

TEST_F(BilanzDemoLayout, SpecialEntriesOfTheKindAndAConsolidationCountEachCompanyOnce) {
  // FIRMA2's own commercial-balance entry; FIRMA1's entry naming an account
  // the chart lacks books nothing.
  std::vector<std::string> t = {
      "opendbf('QXBZSON', 'S2', '', .T., 'R:\\QX5\\FIRMA2\\'), S2->(DBAPPEND()), S2->ART := 'H', "
      "S2->PERIODE := '2024', S2->BUCH_TEXT := 'Firma 2', S2->BETRAG := 70, S2->SOLL := '4200', S2->HABEN := '1600', "
      "closedbf('S2')",
      "opendbf('QXBZSON'), BZ_SON->(DBAPPEND()), BZ_SON->ART := 'H', BZ_SON->PERIODE := '2024', "
      "BZ_SON->BUCH_TEXT := 'Falsches Konto', BZ_SON->BETRAG := 33, BZ_SON->SOLL := '4711', BZ_SON->HABEN := '1600', "
      "BZ_SON->(DBUNLOCK()), closedbf('BZ_SON')"};
  // Both columns cover December 2024, the first as the commercial balance (H), the second as the
  // tax balance (S). The difference between them therefore comes from the special entries alone.
  const std::vector<std::pair<std::string, std::string>> memo = {
      {"SPALTE-PERIODE-VON", "2024/12"}, {"SPALTE-PERIODE-BIS", "2024/12"}, {"SPALTE-JAHR-VON", "2024/12"},
      {"SPALTE-JAHR-BIS", "2024/12"},    {"ART-SALDO1", "H"},               {"ART-SALDO2", "S"}};
  auto b = buecher();
  b.insert(b.end(), t.begin(), t.end());
  b.push_back(gedaechtnis(memo));
  b.push_back("cBZAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}), "
              "QxListeBilanz('G')");
  b.push_back("GuiTestLog()");
  eval(b);
  auto g = positionen();
  // H: rent +500 (the demo's entry); S: office -120 (the demo's entry).
  EXPECT_EQ(wert(g, "G|1|17|9|"), "400.00|1020.00") << alle(g);
  auto w = werte();
  // The entry on the unknown account 4711 is reported with its 33 in the first column, the one of
  // its kind H, and the result of 400 above shows that it was not booked.
  EXPECT_TRUE(hat(w, "4711|F|6|||33.00|0.00")) << alle(w);

  // Consolidated over {1, 2, 2, 0}: FIRMA2's own entry once, FIRMA1's once;
  // FIRMA2 has no 2024/12, which is told.
  b = buecher();
  // The extra special entries are not added again for this run. They still stand in the tables
  // from the first one, and a second copy of the 70 would falsify the expected result.
  auto m = memo;
  m.push_back({"KONSOLDIERT", ""});
  b.push_back(gedaechtnis(m));
  // The helper writes the value as a quoted text, but the list of companies has to stand there as
  // an array. The 16 characters replaced are exactly the entry with its empty quotes.
  b.back().replace(b.back().find("KONSOLDIERT = \"\""), 16, "KONSOLDIERT = {1, 2, 2, 0}");
  b.push_back("cBZAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 13, 13, "
              "27}), QxListeBilanz('G')");
  b.push_back("GuiTestLog()");
  const auto l = eval(b);
  g = positionen();
  // Each company counts once although 2 is listed twice: 900 - 500 - 70 = 330, where counting
  // FIRMA2 twice would give 260. The tax column stays at 1020, as FIRMA2 has no entry of kind S.
  EXPECT_EQ(wert(g, "G|1|17|9|"), "330.00|1020.00") << alle(g) << output_;
  ASSERT_FALSE(l.empty());
  // The repeated company is reported as well as ignored, and so is the period that FIRMA2 does not
  // have.
  EXPECT_NE(l.back().find("doppelt"), std::string::npos) << l.back();
  EXPECT_NE(l.back().find("Spalte 1: Perioden 2024/12 nicht im Periodenregister"), std::string::npos) << l.back();
}

TEST_F(BilanzDemoLayout, BadInputIsRefusedWithAMessage) {
  struct Fall {
    const char* name;
    std::vector<std::pair<std::string, std::string>> memo;
    std::string vorher;
    const char* schritte;
    const char* meldung;
  } faelle[] = {
      {"reversed", {{"SPALTE-PERIODE-VON", "2024/05"}, {"SPALTE-PERIODE-BIS", "2024/03"}, {"ART-SALDO1", "M"}}, "",
       "{{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 27}", "Periodenbereich falsch: 2024/05 liegt nach 2024/03 !"},
      {"temp", {{"SPALTE-PERIODE-VON", "2024/12"}}, "cQXTemp := 'R:\\QX5\\FEHLT\\NICHT\\DA\\'",
       "{{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 27}", "nicht benutzbar !"},
      {"no spreadsheet definition", {{"SPALTE-PERIODE-VON", "2024/12"}},
       "FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXEXCEL_BILANZ.INI')",
       "{{'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 27}", "QXEXCEL_BILANZ.INI fehlt ! "},
      {"register without the periods", {{"SPALTE-PERIODE-VON", "2023/05"}, {"SPALTE-JAHR-VON", "2023/01"}}, "",
       "{{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}",
       "Spalte 1: Perioden 2023/05 nicht im Periodenregister"},
  };
  // The order of the cases matters: the one whose periods are missing from the register comes
  // last, and the print examined after the loop is the one it leaves behind.
  for (const Fall& f : faelle) {
    std::vector<std::string> t = {gedaechtnis(f.memo)};
    // Runs after the selection has been stored and before the list opens, so a broken temp folder
    // or a removed definition file is in effect when the command is given.
    if (!f.vorher.empty()) t.push_back(f.vorher);
    t.push_back(std::string("cBZAusgabe := 'DATEI', GuiTestScript(") + f.schritte + "), QxListeBilanz('B')");
    t.push_back("GuiTestLog()");
    const auto l = eval(t);
    ASSERT_FALSE(l.empty()) << f.name << output_;
    EXPECT_NE(l.back().find(f.meldung), std::string::npos) << f.name << "\n" << output_;
  }
  // An empty column prints empty, not as zero.
  const std::string text = pdf("BILANZ.PDF");
  // Neither column has its periods in the last case, so no amount may be printed at all. The
  // search is wide enough to hit figures such as "10,00" too.
  EXPECT_EQ(text.find("0,00"), std::string::npos) << text;
}

// Periods typed as "05/2024" or "202405" are May 2024 as "2024/05" is: a
// range typed backwards so is refused naming both periods as the fields
// show them.
TEST_F(BilanzDemoLayout, PeriodsTypedAnyOfTheThreeWaysAreReadAlike) {
  const std::string leeren = "65572, 65582, 65582, 65582, 65582, 65582, 65582, 65582, ";
  // The two pairs put each short notation once into the first field and once into the second.
  // Compared as plain text, "05/2024" would come before "202403" and the range would pass, so the
  // refusal shows that the periods are converted before they are compared.
  for (const auto& [von, bis] : {std::pair{"05/2024", "202403"}, std::pair{"202405", "03/2024"}}) {
    SCOPED_TRACE(von);
    const auto l = eval({gedaechtnis({{"ART-SALDO1", "M"}}),
                         "cBZAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, " + leeren + "'" + von + "', 13, " +
                             leeren + "'" + bis + "', {'CLICK', 'Speichern'}, 27}), QxListeBilanz('B')",
                         "GuiTestLog()"});
    ASSERT_FALSE(l.empty()) << output_;
    EXPECT_NE(l.back().find("Periodenbereich falsch: 2024/05 liegt nach 2024/03 !"), std::string::npos)
        << l.back() << output_;
  }
}

// The first 27 leaves the selection, the second the list. Neither the remembered inputs nor the
// table of values may exist afterwards: the file reads as empty and BZ_WERTE.DBF is not there.
TEST_F(BilanzDemoLayout, EscInTheSelectionStoresNothing) {
  const auto l = eval({"GuiTestScript({{'CLICK', 'Drucken'}, 27, 27}), QxListeBilanz('B')",
                       "{LEN(INIRead('QXLISTEBZ.DBI')), FILE(cQXTemp + 'BZ_WERTE.DBF')}"});
  ASSERT_FALSE(l.empty()) << output_;
  EXPECT_EQ(l.back(), "{0,.f.}") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen

namespace qx::fibu::listen {
namespace {

// The special entries' form: an account the chart lacks is refused in the
// status line (it would book only one side), a credit or debit account
// alone is enough, the entry carries the clerk, the date and the time, and
// saving the empty form closes it.
class BilanzSon : public test::BilanzDemo {};

// One form session with three saves. The first is refused because of account 4711; text and amount
// stay in place, so only the account is typed anew for the second, which stores the entry and
// empties the inputs. The third save meets the empty form and closes it, which is why the script
// needs no Esc. The status line is copied in between, while the form object still exists and
// before a later save can change it.
TEST_F(BilanzSon, TheFormRefusesAnUnknownAccountAndStoresAnEntry) {
  const auto l = eval(
      {"opendbf('QXBZSON'), cBPeriode := '202412', cp_sbnr := '007', cp_datum := '15.01.2025', aM := {}, "
       "nVorher := BZ_SON->(LASTREC())",
       "GuiTestScript({{'CLICK', 'EMASK-TEXT'}, 'Abgrenzung', {'CLICK', 'EMASK-SOLL'}, '4711', "
       "{'CLICK', 'EMASK-BETRAG'}, '10', {'CLICK', 'SPEICHERN'}, {'EVAL', 'aM := ACLONE(oProjekt:aStatusZeile)'}, "
       "{'CLICK', 'EMASK-SOLL'}, '4200', {'CLICK', 'SPEICHERN'}, {'CLICK', 'SPEICHERN'}}), ListeBZ_SonEingabe()",
       "aM[5][1]", "BZ_SON->(LASTREC()) - nVorher",
       "BZ_SON->(DBSETORDER(0)), BZ_SON->(DBGOBOTTOM()), BZ_SON->ART + BZ_SON->PERIODE + '|' + TRIM(BZ_SON->BUCH_TEXT) + "
       "'|' + TRIM(BZ_SON->SOLL) + '|' + TRIM(BZ_SON->HABEN) + '|' + LTRIM(STR(BZ_SON->BETRAG, 10, 2)) + '|' + "
       "TRIM(BZ_SON->SACHBE) + '|' + BZ_SON->EIN_DAT + '|' + STR(LEN(TRIM(BZ_SON->EIN_UHR)), 1)"});
  ASSERT_GE(l.size(), 3u) << output_;
  const std::size_t n = l.size();
  // The copied status line is read as the program counts it: entry 5, and in it the text as
  // element 1.
  EXPECT_EQ(l[n - 3], "\"*FALSCHE EINGABE* Konto 4711 nicht im Kontenplan\"") << output_;
  EXPECT_EQ(l[n - 2], "1") << "one entry, the refused one not";
  // The year comes from cBPeriode "202412", the credit account stays blank, and the time is
  // checked only by its six digits because its value differs from run to run.
  EXPECT_EQ(l[n - 1], "\"H2024|Abgrenzung|4200||10.00|007|20250115|6\"") << output_;
}

// Two sessions, each with one input missing: first an account without an amount, then an amount
// without an account. Both are left with Esc, and the number of records must be the same as
// before.
TEST_F(BilanzSon, AnAmountOfZeroAndNoAccountAreRefused) {
  const auto l = eval(
      {"opendbf('QXBZSON'), cBPeriode := '202412', cp_sbnr := '007', cp_datum := '15.01.2025', aM := {}, aN := {}, "
       "nVorher := BZ_SON->(LASTREC())",
       "GuiTestScript({{'CLICK', 'EMASK-TEXT'}, 'Ohne', {'CLICK', 'EMASK-SOLL'}, '4200', {'CLICK', 'SPEICHERN'}, "
       "{'EVAL', 'aM := ACLONE(oProjekt:aStatusZeile)'}, 27}), ListeBZ_SonEingabe()",
       "GuiTestScript({{'CLICK', 'EMASK-TEXT'}, 'Ohne', {'CLICK', 'EMASK-BETRAG'}, '5', {'CLICK', 'SPEICHERN'}, "
       "{'EVAL', 'aN := ACLONE(oProjekt:aStatusZeile)'}, 27}), ListeBZ_SonEingabe()",
       "aM[5][1] + '|' + aN[5][1]", "BZ_SON->(LASTREC()) - nVorher"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "\"*FALSCHE EINGABE* Betrag darf nicht 0 sein|*FALSCHE EINGABE* Weder Haben noch Soll angegeben\"")
      << output_;
  EXPECT_EQ(l.back(), "0");
}

}  // namespace
}  // namespace qx::fibu::listen

namespace qx::fibu::listen {
namespace {

// The demo's own bookings: B1 places every account, its sides are equal and
// its result is G1's, for 2024/12 and 2025/01.
class BilanzDemoBuchungen : public test::BilanzDemo {
 protected:
  // Adds no totals of its own, unlike the fixture with the hand-made books, and returns the
  // positions of the run just made.
  std::vector<std::string> lauf(const char* art) {
    eval({gedaechtnis({{"SPALTE-PERIODE-VON", "2024/12"}, {"SPALTE-PERIODE-BIS", "2024/12"},
                       {"SPALTE-JAHR-VON", "2025/01"}, {"SPALTE-JAHR-BIS", "2025/01"}}),
          std::string("cBZAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}), "
                      "QxListeBilanz('") + art + "')"});
    return positionen();
  }
  // Splits the rest of the line at the bar: "900.00|100.00" gives 900 and 100, as atof stops at
  // the first character that is no part of a number. A missing line yields 1e99 in both columns.
  static std::pair<double, double> werteVon(const std::vector<std::string>& p, const std::string& vorn) {
    for (const auto& z : p)
      if (z.rfind(vorn, 0) == 0) {
        const std::string r = z.substr(vorn.size());
        return {std::atof(r.c_str()), std::atof(r.substr(r.find('|') + 1).c_str())};
      }
    return {1e99, 1e99};
  }
};

TEST_F(BilanzDemoBuchungen, B1BalancesAndItsResultIsG1s) {
  const auto b = lauf("B");
  // Has to be fetched before the run for G, since werte() shows the values of the latest run.
  const auto bw = werte();
  for (const auto& r : bw) EXPECT_EQ(r.find("|F|"), std::string::npos) << r << "\n" << alle(bw);
  const auto g = lauf("G");
  for (const auto& r : werte()) EXPECT_EQ(r.find("|F|"), std::string::npos) << r;
  const auto aktiva = werteVon(b, "B|1|A.Z|2|"), passiva = werteVon(b, "B|1|P.Z|2|");
  const auto ergebnis = werteVon(b, "B|1|P.A.V|0|"), guv = werteVon(g, "G|1|17|9|");
  // Assets are negative and liabilities positive, hence the sign. The values are doubles read from
  // text, so they are compared to within half a cent.
  EXPECT_NEAR(aktiva.first, -passiva.first, 0.005) << alle(b);
  EXPECT_NEAR(aktiva.second, -passiva.second, 0.005) << alle(b);
  EXPECT_NEAR(ergebnis.first, guv.first, 0.005) << alle(b) << alle(g);
  EXPECT_NEAR(ergebnis.second, guv.second, 0.005) << alle(b) << alle(g);
  // Without bookings all the comparisons above would hold as 0 = 0; this line makes sure that they
  // compared real amounts.
  EXPECT_NE(aktiva.first, 0) << "the demo has bookings in 2024/12";
}

}  // namespace
}  // namespace qx::fibu::listen
