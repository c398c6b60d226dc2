// The cost-allocation sheet definitions on the demo company, through
// qxeval: a new definition numbered after the last, one left with Esc
// blanked, a column toggled in the cost-centre picker, the members of a
// group added without duplicates, and a deletion taking the positions and
// the blank heads with it.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// The tests number their definitions from the first: they start from the
// demo company before its bookings, which add the demo's sheet.
using KostenBab = OhneBuchungen<FibuDemo>;

// The definitions list as the menu opens it (its tables made), the tables open.
const char* kStart =
    "cp_sbnr := '001', cp_datum := '15.03.2024', KLR_OpenDBF(), GuiTestScript({27}), QxKLRBaB(), "
    "opendbf('QXK_BABP', 'BABPOS'), opendbf('QXK_BABK', 'BABKOPF'), BABKOPF->(LASTREC())";
const char* kKopf = "BABKOPF->POSNR + '|' + BABKOPF->KENNUNG + '|' + TRIM(BABKOPF->BEZEICH) + '|' + BABKOPF->ZUGANG";
// The positions of the definition BABKOPF stands on: "kind number;".
const char* kPositionen =
    "(cP := '', BABPOS->(DBSETORDER(0), DBEVAL({|| cP += ART + TRIM(NUMMER) + ';'}, {|| BABKENN == BABKOPF->KENNUNG "
    ".AND. !EMPTY(BABKENN)}), DBSETORDER(1)), cP)";

TEST_F(KostenBab, DefinitionsAreNumberedAndTheirColumnsToggledAndAddedByGroupOnce) {
  auto r = eval({kStart,
                 "GuiTestClock('14:25:36'), GuiTestScript({'Hauptbogen', 65657}), KLRBab_Wahl(28), " + std::string(kKopf),
                 // left with Esc: blanked
                 "GuiTestClock('14:30:00'), GuiTestScript({'Weg', 27}), KLRBab_Wahl(28), BABKOPF->POSNR + '|' + "
                 "BABKOPF->KENNUNG + '|' + STR(BABKOPF->(LASTREC()), 1)",
                 "GuiTestClock('14:40:00'), GuiTestScript({'Zweiter', 65657}), KLRBab_Wahl(28), " + std::string(kKopf),
                 // cost centre 100 as a column, on and off and on again
                 "KOSTELLE->(DBSEEK('100')), Bab_AuswKST(2) + '|' + STR(Bab_AuswKST(-6), 1) + Bab_AuswKST(2) + '|' + "
                 "STR(Bab_AuswKST(-6), 1) + Bab_AuswKST(2) + '|' + STR(Bab_AuswKST(-6), 1)",
                 // group VERT (the first cost-centre group) with 100 and 300:
                 // only 300 is added
                 "ZUORD->(DBAPPEND()), ZUORD->ART := 'S', ZUORD->KEY1 := 'VERT', ZUORD->KEY2 := '100', ZUORD->(DBUNLOCK()), "
                 "ZUORD->(DBAPPEND()), ZUORD->ART := 'S', ZUORD->KEY1 := 'VERT', ZUORD->KEY2 := '300', ZUORD->(DBUNLOCK()), "
                 "GuiTestScript({13}), STR(Bab_AuswKST(-8), 1) + '|' + " + std::string(kPositionen),
                 "GuiTestScript({13}), Bab_AuswKST(-8), " + std::string(kPositionen),
                 // a cost type as a row; Esc in the group list changes nothing
                 "KOART->(DBGOTOP()), Bab_AuswKoArt(-6), GuiTestScript({27}), STR(Bab_AuswKoArt(-8), 1) + '|' + "
                 "STR(LEN(" + std::string(kPositionen) + "), 3)",
                 // the deletion: its positions and the blank heads go
                 "nP := BABPOS->(LASTREC()), GuiTestScript({{'CLICK', 'Ja'}}), KLRBab_Wahl(-4), BABKOPF->(DBGOTOP()), "
                 "STR(BABKOPF->(LASTREC()), 1) + '|' + TRIM(BABKOPF->BEZEICH) + '|' + "
                 "STR(BABPOS->(nQ := 0, DBEVAL({|| nQ++}, {|| !EMPTY(BABKENN)}), nQ), 1)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(r[1], "\"  1|001142536|Hauptbogen|20240315\"") << output_;
  EXPECT_EQ(r[2], "\"   |         |2\"") << output_;
  EXPECT_EQ(r[3], "\"  2|002144000|Zweiter|20240315\"") << output_;
  EXPECT_EQ(r[4], "\"|1ok|1|1\"") << output_;
  EXPECT_EQ(r[5], "\"7|S100;S300;\"") << output_;
  EXPECT_EQ(r[6], "\"S100;S300;\"") << output_;
  EXPECT_EQ(r[7], "\"0| 16\"") << output_;  // S100;S300; and the row of the first cost type, A + 4 digits
  EXPECT_EQ(r[8], "\"1|Hauptbogen|0\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
