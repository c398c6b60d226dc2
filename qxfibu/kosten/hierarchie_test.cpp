// The cost-centre hierarchy on the demo company (01 / 01001 / 01001001),
// through qxeval and the scripted driver: new entries' keys at the three
// levels, a key given twice, the renumbering with its branch (every level
// tested first, the entry itself no conflict), the cascading delete, the
// name lookups and the name field's condition, the list chain from F7 to
// a chosen cost centre, the choice under a report, and the kinds' field.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using KostenHierarchie = FibuDemo;

const char* kStart = "cPeriode := '202403', c_hwahl := 'Y/2', KLR_OpenDBF(), nReturn := 0, tfAuswahl := .F., .T.";
std::string eintrag(const std::string& art, const std::string& key, const std::string& name) {
  return "INFO->(DBAPPEND()), INFO->ART := '" + art + "', INFO->KEY1 := '" + key + "', INFO->TEXT1 := '" + name +
         "', INFO->(DBUNLOCK())";
}
// The entries of the hierarchy under a key, "kind key name;" each.
std::string baum(const std::string& prefix) {
  return "(cL := '', INFO->(DBSETORDER(1), DBEVAL({|| cL += IF(LEFT(ART, 1) == 'Y' .AND. SUBSTR(ART, 2, 1) $ '123' .AND. "
         "KEY1 = '" + prefix + "', ART + ' ' + TRIM(KEY1) + ' ' + TRIM(TEXT1) + ';', '')})), cL)";
}
const char* kMeldungen =
    "cL := '', AEVAL(GuiTestLog(), {|x| IF('Kostenstelle wurde' $ x .OR. LEFT(x, 7) == 'QXMENU:', cL += x + ';', NIL)}), cL";

TEST_F(KostenHierarchie, NewEntriesTakeTheirParentsKeyAndTheirDigitsPadded) {
  auto r = eval({kStart,
                 "GuiTestScript({'7', 13, 'Haupt', 65657}), STR(KostenStFibu_GetHGR(28), 1)",
                 "cHGRKey1 := '07', GuiTestScript({'5', 13, 'Unter', 65657}), STR(KostStFibu_GetUGR1(28), 1)",
                 "cHGRKey1 := '07', cUGRKey1 := '07005', GuiTestScript({'12', 13, 'Stelle', 65657}), "
                 "STR(KostStFibu_GetUGR2(28), 1)",
                 // 07 a second time: refused, nothing written
                 "nN := INFO->(LASTREC()), GuiTestScript({'07', 13, 'Doppelt', 65657, 13}), "
                 "STR(KostenStFibu_GetHGR(28), 1) + STR(INFO->(LASTREC()) - nN, 2)",
                 // a mask left without a name writes nothing
                 "nN := INFO->(LASTREC()), GuiTestScript({'8', 13, 65657}), STR(KostenStFibu_GetHGR(28), 1) + "
                 "STR(INFO->(LASTREC()) - nN, 2)",
                 baum("07"), kMeldungen});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"1\"") << output_;
  EXPECT_EQ(r[4], "\"1 0\"") << output_;
  EXPECT_EQ(r[5], "\"0 0\"") << output_;
  EXPECT_EQ(r[6], "\"Y1 07 Haupt;Y2 07005 Unter;Y3 07005012 Stelle;\"") << output_;
  EXPECT_NE(r[7].find("Kostenstelle wurde bereits angelegt. !"), std::string::npos) << r[7];
}

// Sub-group 005 renumbered to 009 takes its cost centres along, 006 keeps
// its own; a name changed under the same key is no conflict; an entry
// under the new key at a lower level (whose parent is missing) refuses the
// whole renumbering before any level changes; a cost centre renumbered
// gets exactly its new 8 characters.
TEST_F(KostenHierarchie, ARenumberingMovesItsBranchAndIsTestedAtEveryLevelFirst) {
  auto r = eval({kStart,
                 eintrag("Y1", "07", "H") + ", " + eintrag("Y2", "07005", "U5") + ", " + eintrag("Y3", "07005012", "S12") +
                     ", " + eintrag("Y2", "07006", "U6") + ", " + eintrag("Y3", "07006001", "S61") + ", " +
                     eintrag("Y3", "07010001", "Waise") + ", .T.",
                 "INFO->(DBSEEK('Y207005')), Kostenstelle_Aendern(2, 6, '07009', 'U9'), " + baum("07"),
                 // the same key, a new name
                 "INFO->(DBSEEK('Y207009')), Kostenstelle_Aendern(2, 6, '07009', 'Anders'), " + baum("07009"),
                 // 07010 is free at level 2, not at level 3: nothing moves
                 "INFO->(DBSEEK('Y207009')), GuiTestScript({13}), Kostenstelle_Aendern(2, 6, '07010', 'X'), " + baum("07"),
                 "INFO->(DBSEEK('Y307009012')), Kostenstelle_Aendern(3, 9, '07009077', 'S77'), " + baum("07009"),
                 kMeldungen});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"Y1 07 H;Y2 07006 U6;Y2 07009 U9;Y3 07006001 S61;Y3 07009012 S12;Y3 07010001 Waise;\"") << output_;
  EXPECT_EQ(r[3], "\"Y2 07009 Anders;Y3 07009012 S12;\"") << output_;
  EXPECT_EQ(r[4], "\"Y1 07 H;Y2 07006 U6;Y2 07009 Anders;Y3 07006001 S61;Y3 07009012 S12;Y3 07010001 Waise;\"") << output_;
  EXPECT_EQ(r[5], "\"Y2 07009 Anders;Y3 07009077 S77;\"") << output_;
  EXPECT_EQ(r[6], "\"QxMsgBox: Kostenstelle wurde bereits definiert. !;\"") << r[6];
}

// F5 on a main group: "Nein" keeps it; "Ja" takes every entry under it;
// a cost-centre record of that number stays.
TEST_F(KostenHierarchie, DeletingAMainGroupTakesItsBranchAndLeavesTheCostCentreRecords) {
  auto r = eval({kStart,
                 eintrag("Y1", "07", "H") + ", " + eintrag("Y2", "07005", "U5") + ", " + eintrag("Y3", "07005012", "S12") +
                     ", " + eintrag("Y1", "08", "H8") + ", KOSTELLE->(DBAPPEND()), KOSTELLE->NUMMER := '07005012', "
                     "KOSTELLE->(DBUNLOCK()), .T.",
                 "INFO->(DBSEEK('Y107')), GuiTestScript({{'CLICK', 'Nein'}}), STR(KostenStFibu_GetHGR(-4), 1) + " + baum("07"),
                 "INFO->(DBSEEK('Y107')), GuiTestScript({{'CLICK', 'Ja'}}), STR(KostenStFibu_GetHGR(-4), 1) + " + baum("0"),
                 "KOSTELLE->(DBSEEK('07005012'))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"0Y1 07 H;Y2 07005 U5;Y3 07005012 S12;\"") << output_;
  EXPECT_EQ(r[3], "\"6Y1 01 Verwaltung;Y1 08 H8;Y2 01001 Allgemeine Verwaltung;Y3 01001001 Gesch\xC3\xA4" "ftsf\xC3\xBChrung;\"")
      << output_;
  EXPECT_EQ(r[4], ".t.") << output_;
}

// The names of the three levels of the cost centre in hand; a hierarchy
// cost centre's name comes from the hierarchy and its name field is shut,
// another number keeps its name and its field.
TEST_F(KostenHierarchie, ANumberOfTheHierarchyTakesItsNameAndShutsTheNameField) {
  auto r = eval({kStart,
                 "KOSTELLE->(DBAPPEND()), KOSTELLE->NUMMER := '01001001', KOSTELLE->BEZEICH := 'alt', .T.",
                 "GetKstBez1() + '|' + GetKstBez2() + '|' + GetKstBez3() + '|' + STR(KLR_OK_BEZEICH(), 1)",
                 "n_lkey := 13, STR(KostenStFibu(), 1) + TRIM(KOSTELLE->BEZEICH)",
                 "KOSTELLE->NUMMER := '999', KOSTELLE->BEZEICH := 'frei', n_lkey := 13, STR(KostenStFibu(), 1) + "
                 "TRIM(KOSTELLE->BEZEICH) + STR(KLR_OK_BEZEICH(), 1) + '|' + GetKstBez1() + '|' + GetKstBez3()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"Verwaltung|Allgemeine Verwaltung|Gesch\xC3\xA4" "ftsf\xC3\xBChrung|2\"") << output_;
  EXPECT_EQ(r[3], "\"3Gesch\xC3\xA4" "ftsf\xC3\xBChrung\"") << output_;
  EXPECT_EQ(r[4], "\"3frei0||\"") << output_;
}

// F7 in the number: Enter on the main group, on the sub-group and on the
// cost centre takes it into the record and closes all three lists; under
// the report's menu code the number goes to cKst and the record stays.
// The kind field takes the first four characters of a kind's code.
TEST_F(KostenHierarchie, TheListChainTakesACostCentreIntoTheRecordOrTheReport) {
  auto r = eval({kStart,
                 "KOSTELLE->(DBAPPEND()), KOSTELLE->NUMMER := '5', .T.",
                 "n_lkey := -6, GuiTestScript({13, 13, 13}), STR(KostenStFibu(), 1) + TRIM(KOSTELLE->NUMMER) + '|' + "
                 "TRIM(KOSTELLE->BEZEICH)",
                 "c_hwahl := 'Y/C', cKst := '', KOSTELLE->NUMMER := '5', n_lkey := -6, GuiTestScript({13, 13, 13}), "
                 "STR(KostenStFibu(), 1) + cKst + '|' + TRIM(KOSTELLE->NUMMER)",
                 eintrag("YK", "ABCDEF", "Art") + ", cArt := '', n_lkey := -6, GuiTestScript({13}), "
                 "STR(KLR_KTYPE_GET('cArt'), 1) + cArt + STR(n_lkey, 1)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"301001001|Gesch\xC3\xA4" "ftsf\xC3\xBChrung\"") << output_;
  EXPECT_EQ(r[3], "\"301001001|5\"") << output_;
  EXPECT_EQ(r[4], "\"3ABCD0\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
