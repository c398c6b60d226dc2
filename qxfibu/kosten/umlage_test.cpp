// Allocation bookings on the demo company, through qxeval and the scripted
// driver: rows derived from the reference quantity (33.33/33.33/33.34 and
// the list ends by itself), typed amounts with the booking's sign on every
// line (-250.00 over 150.00 and 100.00), the rounding rest of a derived
// row, the list's change, delete and wrong rows, the abandoned allocation,
// and a kill at every write of an allocation (never a whole-looking group
// that is not whole; a cut group shown and removed by the deletion list).
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/kosten/umlage_testutil.h"

namespace qx::fibu::test {
namespace {

// The tests post their own lines into the March cost journal and count them
// from the first: they start from the demo company before its bookings,
// whose cost journals are empty.
using KostenUmlage = OhneBuchungen<FibuDemo>;


// The journal's lines in record order: SNR|SPLITNR|cost type|KST|amount|reference|text.
const char* kJournal =
    "cL := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cL += IF(EMPTY(SOLL), '-', LTRIM(SNR) + '|' + SPLITNR + "
    "'|' + TRIM(SOLL) + '|' + TRIM(KST) + '|' + LTRIM(STR(BETRAG, 10, 2)) + '|' + LTRIM(STR(BEZUG, 6, 1)) + '|' + "
    "TRIM(BUCH_TEXT)) + ';'}), DBSETORDER(1)), cL";

TEST_F(KostenUmlage, ThreeRowsByReferenceQuantityTake33_33Twice33_34AndTheListEndsByItself) {
  auto r = eval({umlageMaske("100"),
                 "GuiTestScript({65648, " + umlageZeile("100", "", "1", "Eins") + ", " + umlageZeile("200", "", "1", "Zwei") + ", " +
                     umlageZeile("300", "", "1", "Drei") + "}), STR(KLR_Buch_PBSave(), 2) + '|' + cSplitNr + '|' + STR(nUmlage, 1)",
                 kJournal});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"11||1\"") << output_;
  // the receivers in the order of the rows, then the booking's own line,
  // all with the first line's number as their group
  EXPECT_EQ(r[2], "\"1|00001|4930|100|33.33|1.0|Eins;2|00001|4930|200|33.33|1.0|Zwei;3|00001|4930|300|33.34|1.0|Drei;"
                  "4|00001|4200|100|100.00|3.0|Umlage;\"")
      << output_;
  // nothing left open beside the journal
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/202403/QXK_BU.LAU")) &&
               std::filesystem::file_size(path("QX5/FIRMA1/202403/QXK_BU.LAU")) > 0);
}

// A negative booking spread by typed amounts: every line carries the
// booking's sign; a typed amount derives the reference quantity.
TEST_F(KostenUmlage, ANegativeBookingPostsEveryLineWithItsSign) {
  auto r = eval({umlageMaske("-250", "0"),
                 "GuiTestScript({65648, " + umlageZeile("100", "150", "", "A") + ", " + umlageZeile("200", "100", "", "B") +
                     "}), STR(KLR_Buch_PBSave(), 2)",
                 kJournal,
                 // with a reference quantity, a typed amount gives the row's
                 umlageMaske("-250", "5") + ", GuiTestScript({65648, " + umlageZeile("100", "150", "", "C") + ", " +
                     umlageZeile("200", "100", "7", "D") + "}), STR(KLR_Buch_PBSave(), 2)",
                 kJournal});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"11\"") << output_;
  EXPECT_EQ(r[2], "\"1|00001|4930|100|-150.00|0.0|A;2|00001|4930|200|-100.00|0.0|B;3|00001|4200|100|-250.00|0.0|Umlage;\"")
      << output_;
  // 150 of 250 over 5 is 3.0; a quantity typed after the amount stays as typed
  EXPECT_NE(r[4].find("4|00004|4930|100|-150.00|3.0|C;5|00004|4930|200|-100.00|7.0|D;6|00004|4200|100|-250.00|5.0|Umlage;"),
            std::string::npos)
      << output_;
}

// The amount derived from a row's reference quantity takes a rounding rest
// of 0.01 to 0.06 either way; a larger one stays open, and so does a
// smaller one.  A typed amount is never overwritten and gives the row's
// quantity; a booking without a quantity derives nothing.
TEST_F(KostenUmlage, ADerivedRowTakesARestOfUpToSixCents) {
  struct Fall {
    const char *betrag, *bezug, *ges, *zeilenBetrag, *zeilenBezug, *erwartet;  // BETRAG|BEZUG after both functions
  } faelle[] = {
      {"100", "3", "66.66", "0", "1", "33.34|1.0"},    // rest 0.01
      {"100", "3", "0", "0", "1", "33.33|1.0"},        // rest 66.67 stays open
      {"100", "3", "66.61", "0", "1", "33.39|1.0"},    // rest exactly 0.06
      {"100", "3", "66.60", "0", "1", "33.33|1.0"},    // rest 0.07 stays
      {"100", "3", "66.70", "0", "1", "33.30|1.0"},    // overshoot of 0.03 taken off
      {"-90", "3", "60", "0", "1", "30.00|1.0"},       // no rest; the sign plays no part
      {"100", "3", "0", "50", "0", "50.00|1.5"},       // typed amount: the quantity follows
      {"100", "3", "0", "50", "2", "50.00|1.5"},       // and is derived again on leaving the amount
      {"100", "0", "0", "0", "1", "0.00|1.0"},         // no quantity on the booking: nothing derived
  };
  std::vector<std::string> texte = {"openTemp('QXZWIKLR', 'ZWI', {{'KOART', 'C', 7, 0}, {'KOSTELLE', 'C', 8, 0}, "
                                    "{'KOTRAEGER', 'C', 10, 0}, {'BETRAG', 'N', 14, 2}, {'BEZUG', 'N', 7, 1}, "
                                    "{'TEXT', 'C', 30, 0}, {'TEXT2', 'C', 30, 0}}), ZWI->(DBAPPEND()), .T."};
  for (const Fall& f : faelle)
    texte.push_back(std::string("nBetrag := ") + f.betrag + ", nBezug := " + f.bezug + ", nGesBetrag := " + f.ges +
                    ", ZWI->BETRAG := " + f.zeilenBetrag + ", ZWI->BEZUG := " + f.zeilenBezug +
                    ", KLR_Umlage_NR_Betrag(), KLR_Umlage_NR_Bezug(), LTRIM(STR(ZWI->BETRAG, 10, 2)) + '|' + "
                    "LTRIM(STR(ZWI->BEZUG, 6, 1))");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], std::string("\"") + faelle[i].erwartet + "\"") << i << output_;
}

// Rows changed, deleted, without cost type and without amount; Esc in the
// list after the rows add up asks first, and "Nein" brings the list back;
// an allocation abandoned with "Ja" posts nothing.
TEST_F(KostenUmlage, TheListsRowsFollowTheirTotalsAndAnAbandonedAllocationPostsNothing) {
  auto r = eval({umlageMaske("100", "0"),
                 // a row without cost type ("FALSCHE", removed), 60, a new row left
                 // with Esc, Esc in the list: "Nein" and the list again; 60 changed
                 // to 70, then deleted; 100 ends the list by itself
                 "GuiTestScript({65648, 13, 13, 13, '5', 13, 13, 'x', 65657, {'CLICK', 'Ok'}, 65648, " +
                     umlageZeile("100", "60", "", "A") + ", 27, 27, {'CLICK', 'Nein'}, 65649, 13, 13, 13, '70', 13, 13, 'A2', "
                     "65657, 27, 65652, 65648, " + umlageZeile("200", "100", "", "B") + "}), STR(KLR_Buch_PBSave(), 2)",
                 kJournal,
                 "cL := '', AEVAL(GuiTestLog(), {|x| IF(LEFT(x, 7) == 'QXMENU:', cL += x + ';', NIL)}), cL",
                 // abandoned: nothing posted, the amount is 0 during the save
                 umlageMaske("100", "0") + ", GuiTestScript({65648, " + umlageZeile("100", "40", "", "C") +
                     ", 27, 27, {'CLICK', 'Ja'}}), nL := BUCH->(LASTREC()), STR(KLR_Buch_PBSave(), 2) + STR(BUCH->(LASTREC()) - nL, 2)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"11\"") << output_;
  EXPECT_EQ(r[2], "\"1|00001|4930|200|100.00|0.0|B;2|00001|4200|100|100.00|0.0|Umlage;\"") << output_;
  EXPECT_NE(r[3].find("QXMENU: FALSCHE;"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("QXMENU: FI SPLIT ABBRUC;"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"11 0\"") << output_;
}

// Killed before each write of an allocation (its work table, its notes,
// its lines, the voucher number): the journal holds none of its lines, a
// first part of its receivers, or the whole group.  A part is shown as
// incomplete by the deletion list and removed there with every line; a
// whole group is not marked.  The tables read by python3-dbfread agree.
class KostenUmlageAbbruch : public OhneBuchungen<FibuDemo> {
 protected:
  void vorlageHerstellen() {
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(path("VORLAGE"), path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
  }
  std::vector<std::string> lauf() { return umlageLauf(); }
  // The lines of the group, by our reader and by dbfread.
  std::string dbfread() {
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c",
                          "import dbfread,sys\n"
                          "t=dbfread.DBF(sys.argv[1], encoding='cp850', ignore_missing_memofile=True)\n"
                          "print(''.join('%s|%.2f;' % (r['SPLITNR'].strip(), r['BETRAG']) for r in t if r['SPLITNR'].strip()))",
                          path("QX5/FIRMA1/202403/QXK_BU.DBF")},
                         out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
};

TEST_F(KostenUmlageAbbruch, KilledAtEveryWriteAGroupIsWholeOrShownAndRemovedAsIncomplete) {
  // the period's own journal with one plain line before the allocation
  auto p = eval({umlageMaske("0"), "KLR_buchAdd('STD', 'K000001', '20240315', '4200', '', '100', '', 55.25, 0, 'vorher', '', '')"});
  ASSERT_EQ(p.size(), 2u) << output_;
  std::filesystem::copy(path("QX5/FIRMA1"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::string ganz = "2|00002|33.33;3|00002|33.33;4|00002|33.34;5|00002|100.00;";
  const std::vector<std::string> teile = {"", "2|00002|33.33;", "2|00002|33.33;3|00002|33.33;",
                                          "2|00002|33.33;3|00002|33.33;4|00002|33.34;"};
  const std::string zeilen = kUmlageZeilen;
  // the lines the journal's order holds: every record once
  const std::string ordnung = "nI := 0, BUCH->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| nI++})), STR(nI - BUCH->(LASTREC()), 2)";
  const std::string offen = "cO := '', GuiTestScript({{'EVAL', 'cO := cKLROffeneGruppen'}, 27}), KLR_STORNO(), cO";
  int getoetet = 0, teilweise = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    vorlageHerstellen();
    std::string out;
    const int rc = qxeval(lauf(), out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      auto r = eval({umlageMaske("0"), zeilen, offen});
      ASSERT_EQ(r.size(), 3u) << output_;
      EXPECT_EQ(r[1], "\"" + ganz + "\"") << output_;
      EXPECT_EQ(r[2], "\"\"") << output_;
      break;
    }
    ++getoetet;
    auto r = eval({umlageMaske("0"), zeilen, ordnung, offen});
    ASSERT_EQ(r.size(), 4u) << output_;
    const std::string stand = r[1].substr(1, r[1].size() - 2);
    const bool istGanz = stand == ganz;
    bool istTeil = false;
    for (const std::string& t : teile) istTeil = istTeil || stand == t;
    EXPECT_TRUE(istGanz || istTeil) << "the group as it stands: " << stand;
    EXPECT_EQ(r[2], "\" 0\"") << "the order holds every line";
    // dbfread reads the lines the engine reads (without their SNR)
    std::string d;
    for (std::size_t a = 0; a < stand.size();) {
      const std::size_t e = stand.find(';', a);
      const std::string z = stand.substr(a, e - a);
      d += z.substr(z.find('|') + 1) + ";";
      a = e + 1;
    }
    EXPECT_EQ(dbfread(), d);
    if (istTeil && !stand.empty()) {
      ++teilweise;
      EXPECT_EQ(r[3], "\"|00002|\"") << "a cut group is shown as incomplete";
    } else {
      EXPECT_EQ(r[3], "\"\"") << "a whole group, or none, is not marked";
    }
    if (!stand.empty()) {
      // any line of the group deletes all of it, and its note
      auto l = eval({umlageMaske("0"), "BUCH->(DBSETORDER(0), DBGOTO(2), DBSETORDER(1)), GuiTestScript({{'CLICK', 'Ja'}}), "
                                 "STR(KLR_STORNO_LOESCH(), 1)",
                     zeilen, offen});
      ASSERT_EQ(l.size(), 4u) << output_;
      EXPECT_EQ(l[1], "\"1\"") << output_;
      EXPECT_EQ(l[2], "\"\"") << "every line of the group deleted";
      EXPECT_EQ(l[3], "\"\"") << output_;
      EXPECT_EQ(dbfread(), "");
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 20) << "the allocation was not killed at its writes";
  EXPECT_GE(teilweise, 3) << "no kill fell between the group's lines";
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

// The tests post their own lines into the March cost journal and count them
// from the first: they start from the demo company before its bookings,
// whose cost journals are empty.
using KostenStorno = OhneBuchungen<FibuDemo>;

// Deleting: a single line alone (its neighbour stays), refused in a locked
// period and after "Nein"; a line of a group takes every line with its
// SPLITNR, also one that does not lie next to the others.
TEST_F(KostenStorno, ALineGoesAloneAndAGroupGoesWholeWhereverItsLinesLie) {
  const std::string add = "KLR_buchAdd('STD', 'K1', '20240315', '4200', '', '100', '', ";
  auto r = eval({umlageMaske("0"),
                 add + "10, 0, 'a', '', '')", add + "20, 0, 'b', '', '')",
                 // a group of three whose last line lies after a single line
                 "cS := 'START', " + add + "1, 0, 'g1', '', @cS), " + add + "2, 0, 'g2', '', @cS), " + add +
                     "30, 0, 'c', '', ''), " + add + "3, 0, 'g3', '', @cS), cS",
                 "cSperre := 'J', BUCH->(DBSETORDER(0), DBGOTO(1), DBSETORDER(1)), GuiTestScript({13}), STR(KLR_STORNO_LOESCH(), 1)",
                 "cSperre := ' ', GuiTestScript({{'CLICK', 'Nein'}}), STR(KLR_STORNO_LOESCH(), 1)",
                 "GuiTestScript({{'CLICK', 'Ja'}}), STR(KLR_STORNO_LOESCH(), 1)",
                 "BUCH->(DBSETORDER(0), DBGOTO(4), DBSETORDER(1)), GuiTestScript({{'CLICK', 'Ja'}}), STR(KLR_STORNO_LOESCH(), 1)",
                 kJournal,
                 "cL := '', AEVAL(GuiTestLog(), {|x| IF(LEFT(x, 7) == 'QXMENU:', cL += x + ';', NIL)}), cL"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[3], "\"00003\"") << output_;
  EXPECT_EQ(r[4], "\"0\"") << output_;
  EXPECT_EQ(r[5], "\"0\"") << output_;
  EXPECT_EQ(r[6], "\"1\"") << output_;
  EXPECT_EQ(r[7], "\"1\"") << output_;
  EXPECT_EQ(r[8], "\"-;2|     |4200|100|20.00|0.0|b;-;-;5|     |4200|100|30.00|0.0|c;-;\"") << output_;
  EXPECT_EQ(r[9], "\"QXMENU: FI PER GESPERRT;QXMENU: LOESCHEN;QXMENU: LOESCHEN;QXMENU: LOESCHEN;\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
