// The recurring cost bookings on the demo company, through qxeval: a head
// and its line table, the posting run into March 2024 (the marked lines,
// then all; never twice into one period), an allocation's lines posted as
// one group numbered by its first posted line, the run's refusals before
// anything is written, and a run killed at every write, started again,
// posting each line once.
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// The heads list as the menu opens it, and a new head "Miete" at 14:25:36
// (number 1, identity 00142536) with its line table open as its list holds it.
const char* kStart =
    "cp_sbnr := '001', cp_datum := '15.03.2024', c_hwahl := 'Y/8', KLR_OpenDBF(), GuiTestScript({27}), "
    "QxKLRWiederkehrendeBuchungen(), cDateiWieder := cQXLaufwerk + cQXVerzeichniss + 'QXK_WIE', "
    "opendbf('QXK_WIE', 'WIEKOPF'), GuiTestClock('14:25:36'), GuiTestScript({13, 'Miete', 65657}), KLRWie_Wahl(28), "
    "WIEKOPF->(DBGOBOTTOM()), GuiTestScript({27}), KLRWie_Wahl(13), WIEKOPF->POSNR + '|' + WIEKOPF->KENNUNG";
// The head's line table open again (after a restart, say).
const char* kZeilenOffen =
    "cp_sbnr := '001', cp_datum := '15.03.2024', c_hwahl := 'Y/8', KLR_OpenDBF(), "
    "cWiePos := cQXLaufwerk + cQXVerzeichniss + 'QXK_00142536', opendbf('QXK_WIEPOS', 'BUCH', '', .T., '', .F.), "
    "BUCH->(LASTREC())";
// A template line: cost centre, amount, the template's group, its mark.
std::string zeile(const char* kst, const char* betrag, const char* gruppe, const char* merker) {
  return std::string("BUCH->(DBAPPEND()), BUCH->BUCH_ART := 'STD', BUCH->SOLL := '4210', BUCH->KST := '") + kst +
         "', BUCH->BETRAG := " + betrag + ", BUCH->BUCH_TEXT := 'Miete', BUCH->SPLITNR := '" + gruppe +
         "', BUCH->PERIODE := '202402', BUCH->MERKER := '" + merker + "', BUCH->(DBUNLOCK())";
}
// Four templates: 1 unmarked, 2 and 3 one allocation (the template's group
// 00002), 4 plain.
std::string vorlagen() {
  return std::string(kZeilenOffen) + ", " + zeile("100", "100", "", " ") + ", " + zeile("200", "30", "00002", "J") + ", " + zeile("300", "70", "00002", "J") +
         ", " + zeile("100", "5", "", "J") + ", BUCH->(LASTREC())";
}
// The run mask filled: year, month, date, stem, selection; F6 posts.
// A refused run answers its message.
std::string lauf(const std::string& jahr, const std::string& stamm, const std::string& merker = "M",
                 bool meldung = false) {
  const std::string s = stamm.empty() ? std::string() : "'" + stamm + "', ";
  return "GuiTestScript({'" + jahr + "', 13, '03', 13, '20240320', 13, " + s + "13, '" + merker + "', 65653" +
         (meldung ? ", 13" : "") + "}), STR(KLRWie_Ein(-8), 1)";
}
// The templates as "mark number/period;".
const char* kVorlagen = "cV := '', BUCH->(DBGOTOP(), DBEVAL({|| cV += MERKER + TRIM(BEL_NR) + '/' + PERIODE + ';'})), cV";
// The March journal's lines of the run as "number|centre|amount|group|period|date;".
const char* kJournal =
    "KLR_CLOSEPERIODE(), cPeriode := '202403', cKLRDirPeriode := '', KLR_OPENPERIODE(0), cJ := '', "
    "BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ += TRIM(BEL_NR) + '|' + TRIM(KST) + '|' + LTRIM(STR(BETRAG, 10, 2)) + "
    "'|' + SPLITNR + '|' + PERIODE + '|' + BEL_DAT + ';'}, {|| '-' $ BEL_NR}), DBSETORDER(1)), KLR_CLOSEPERIODE(), cJ";

// The run's lines without their group, and how many lines of the group
// carry the number of its first line.
const char* kOhneGruppe =
    "KLR_CLOSEPERIODE(), cPeriode := '202403', cKLRDirPeriode := '', KLR_OPENPERIODE(0), cJ := '', "
    "BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ += TRIM(BEL_NR) + '|' + TRIM(KST) + '|' + LTRIM(STR(BETRAG, 10, 2)) + "
    "';'}, {|| '-' $ BEL_NR}), DBSETORDER(1)), cJ";
const char* kGruppe =
    "cG := '', nG := 0, BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cG := IF(EMPTY(cG), STRZERO(VAL(SNR), 5), cG), "
    "nG += IF(SPLITNR == cG, 1, 0)}, {|| !EMPTY(SPLITNR)}), DBSETORDER(1)), KLR_CLOSEPERIODE(), STR(nG, 1)";

// The tests number their heads from the first and post into an empty March
// cost journal: they start from the demo company before its bookings,
// which add the demo's head and March journal.
using KostenWiederkehrend = OhneBuchungen<FibuDemo>;

TEST_F(KostenWiederkehrend, TheMarkedLinesArePostedOnceIntoThePeriodAndAnAllocationKeepsOneGroup) {
  auto r = eval({kStart, vorlagen(), lauf("2024", "M"), kVorlagen, kJournal,
                 // everything marked and run again with all lines: only the
                 // line not yet in March is posted, the others keep their marks
                 std::string(kZeilenOffen) + ", KLRWie_Ein(-7), " + lauf("2024", "M", "A"), kVorlagen, kJournal,
                 "cPeriode := '202403', KLR_OPENPERIODE(0), cF := '', AEVAL(BUCH->(DBSTRUCT()), {|f| cF += f[1] + ' '}), "
                 "RIGHT(cF, 34)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[0], "\"  1|00142536\"") << output_;
  EXPECT_EQ(r[1], "4") << output_;
  EXPECT_EQ(r[2], "\"7\"") << output_;
  EXPECT_EQ(r[3], "\" /202402; M-02/202403; M-03/202403; M-04/202403;\"") << output_;
  // the group is numbered by its first posted line (journal record 1), not
  // by the template's 00002
  EXPECT_EQ(r[4],
            "\"M-02|200|30.00|00001|202403|20240320;M-03|300|70.00|00001|202403|20240320;"
            "M-04|100|5.00|     |202403|20240320;\"")
      << output_;
  EXPECT_EQ(r[5], "\"7\"") << output_;
  EXPECT_EQ(r[6], "\" M-01/202403;JM-02/202403;JM-03/202403;JM-04/202403;\"") << output_;
  EXPECT_EQ(r[7], "\"M-02|200|30.00|00001|202403|20240320;M-03|300|70.00|00001|202403|20240320;"
                  "M-04|100|5.00|     |202403|20240320;M-01|100|100.00|     |202403|20240320;\"")
      << output_;
  // the period's new journal has the line table's fields
  EXPECT_EQ(r[8], "\"DATUM_DSC LZ_START LZ_ENDE MERKER \"") << output_;
}

// Every refusal comes before the first write: the journal of March keeps
// no line of the run and the templates stay as they were.  A voucher
// number longer than BEL_NR (the 12-character stem and a record number of
// three digits) is refused whole; one character less, all 100 are posted.
TEST_F(KostenWiederkehrend, TheRunsRefusalsWriteNothing) {
  const std::string hundert =
      "AEVAL(ARRAY(96), {|| BUCH->(DBAPPEND()), BUCH->SOLL := '4210', BUCH->KST := '100', BUCH->BETRAG := 1, "
      "BUCH->MERKER := 'J', BUCH->(DBUNLOCK())}), BUCH->(LASTREC())";
  const std::string gesperrt =
      "INFO->(DBSEEK('P0202403'), RLOCK()), INFO->TEXT := 'J', INFO->(DBUNLOCK()), " + lauf("2024", "M", "M", true);
  const std::string frei = "INFO->(DBSEEK('P0202403'), RLOCK()), INFO->TEXT := 'N', INFO->(DBUNLOCK()), .T.";
  const std::string zaehlen = "nJ := 0, BUCH->(DBEVAL({|| nJ++}, {|| '-' $ BEL_NR})), STR(nJ, 3)";
  auto r = eval({kStart, vorlagen(), hundert, lauf("2024", "", "M", true), lauf("2030", "M", "M", true), gesperrt, frei,
                 lauf("2024", "ABCDEFGHIJKL", "M", true), kVorlagen, kJournal, std::string(kZeilenOffen) + ", " + lauf("2024", "ABCDEFGHIJK"), kJournal,
                 "Variable2Text(GuiTestLog())"});
  ASSERT_EQ(r.size(), 13u) << output_;
  EXPECT_EQ(r[2], "100") << output_;
  EXPECT_EQ(r[3], "\"0\"") << output_;  // no stem
  EXPECT_EQ(r[4], "\"1\"") << output_;  // no such period
  EXPECT_EQ(r[5], "\"0\"") << output_;  // the period locked
  EXPECT_EQ(r[7], "\"0\"") << output_;  // ABCDEFGHIJKL-100 is 16 characters
  EXPECT_EQ(r[8].find("202403"), std::string::npos) << r[8];
  EXPECT_EQ(r[9], "\"\"") << output_;
  EXPECT_EQ(r[10], "\"7\"") << output_;
  EXPECT_NE(r[11].find("ABCDEFGHIJK-02|"), std::string::npos) << r[11];
  EXPECT_NE(r[11].find("ABCDEFGHIJK-100|100|1.00|"), std::string::npos) << r[11];
  const std::string log = r[12];
  for (const char* m : {"Falsche Belegnummer", "Periode nicht vorhanden !", "FI PER GESPERRT",
                        "Die Belegnummer ABCDEFGHIJKL-100 ist l"})
    EXPECT_NE(log.find(m), std::string::npos) << m << "\n" << log;
}

// A run killed before any of its writes, and started again, leaves every
// marked line in March's journal exactly once, the allocation's two lines
// in one group, and every template marked as posted.
TEST_F(KostenWiederkehrend, ARunKilledAtAnyWriteAndStartedAgainPostsEachLineOnce) {
  ASSERT_EQ(eval({kStart, vorlagen()}).size(), 2u) << output_;
  std::filesystem::copy(path("QX5/FIRMA1"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::string ganz = "\"M-02|200|30.00;M-03|300|70.00;M-04|100|5.00;\"";
  int getoetet = 0;
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(path("VORLAGE"), path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
    std::string out;
    const int rc =
        qxeval({kZeilenOffen, lauf("2024", "M")}, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    ++getoetet;
    // started again: what the killed run posted is not posted twice; the
    // group is numbered by its first line (a kill at an append may leave
    // a blank record, which moves the numbers)
    auto r = eval({kZeilenOffen, lauf("2024", "M"), kVorlagen, kOhneGruppe, kGruppe});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(r[2], "\" /202402; M-02/202403; M-03/202403; M-04/202403;\"") << output_;
    EXPECT_EQ(r[3], ganz) << output_;
    EXPECT_EQ(r[4], "\"2\"") << output_;
  }
  EXPECT_GT(getoetet, 5);
}

}  // namespace
}  // namespace qx::fibu::test
