// The account searches on the demo company through their masks: by number
// (an unknown number keeps the mask open), by search code (the list comes
// back in search-code order), by free text, and Esc giving the list its
// free text back; the classic variant stays on the found record.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Suche = FibuDemo;

TEST_F(Suche, ByNumberSearchCodeAndFreeText) {
  auto r = eval({"cFreiTextSuche := 'alt', cSeek := 'x', opendbf('QXKTO', 'DKTO'), nR := 0",
                 // an unknown number: the field refuses it and the clerk leaves with Esc
                 "GuiTestScript({\"99\", 13, 27, 27}), Variable2Text(Suche_KTO('D', 'DKTO')) + '|' + cFreiTextSuche",
                 "GuiTestScript({\"10001\", 13}), aR := Suche_KTO('D', 'DKTO'), QXSEEK('KTO', 1, '10001'), "
                 "aR[1] + STR(aR[2], 2) + IF(aR[3] == KTO->(RECNO()), ' =', ' ?') + '|' + cSeek",
                 "GuiTestScript({13, \"WEBER\", 13}), aR := Suche_KTO('D', 'DKTO'), QXSEEK('KTO', 1, '10002'), "
                 "aR[1] + STR(aR[2], 2) + IF(aR[3] == KTO->(RECNO()), ' =', ' ?')",
                 "GuiTestScript({\"Hamburg\", 13}), Variable2Text(Suche_KTOFreitext())",
                 "cKTOArt := 'D', GuiTestScript({27}), Variable2Text(Suche_KTOFreitext()) + '|' + cFreiTextSuche",
                 "QXSEEK('DKTO', 2, 'D'), nR := DKTO->(RECNO()), GuiTestScript({13, \"SCHMIDT\", 13}), DKTO->(DBSETORDER(2)), "
                 "STR(Suche_KTOAlt('D', 'DKTO'), 3) + STR(DKTO->(INDEXORD()), 2) + '|' + TRIM(DKTO->KONTONR)",
                 "DKTO->(DBSKIP()), nR := DKTO->(RECNO()), GuiTestScript({27}), STR(Suche_KTOAlt('D', 'DKTO'), 3) + IF(DKTO->(RECNO()) == nR, ' zurueck', ' ?')"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"1|alt\"") << output_;
  EXPECT_EQ(r[2], "\"SETINDEX 2 =|\"") << output_;
  EXPECT_EQ(r[3], "\"SETINDEX 3 =\"") << output_;
  EXPECT_EQ(r[4], "'{\"XFIND\",\"_K Hamburg\",\"QXKTO\"}'") << output_;
  EXPECT_EQ(r[5], "\"0|Hamburg                                 \"") << "the free text as it was";
  EXPECT_EQ(r[6], "\" 10 3|10001\"") << output_;
  EXPECT_EQ(r[7], "\"  0 zurueck\"") << output_;
}

// The account search (of creditors as of debtors) saves nothing: its buttons
// say Suchen and Abbruch.
TEST_F(Suche, TheSearchMasksButtonsSayWhatTheyDo) {
  auto r = eval({"opendbf('QXMENU', 'QM'), cB := '', "
                 "QM->(DBEVAL({|| cB := cB + IF(TRIM(MENU) == 'FI KTO SUCHE' .AND. FART == 'M', TRIM(TEXT) + ' ', '')})), cB"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"'Suchen' 'Abbruch' \"") << output_;
}

// No search mask of the demo says it saves: every entry mask that searches
// (its name says SUCH, and the free-text search) names its button Suchen.
TEST_F(Suche, EverySearchMaskOfTheDemoSaysSuchen) {
  auto r = eval({"opendbf('QXMENU', 'QM'), cFalsch := '', cSuchen := '', "
                 "QM->(DBEVAL({|| IF(TRIM(TEXT) == \"'Speichern'\", cFalsch := cFalsch + TRIM(MENU) + ';', NIL), "
                 "IF(TRIM(TEXT) == \"'Suchen'\", cSuchen := cSuchen + TRIM(MENU) + ';', NIL)}, "
                 "{|| ART == 'E' .AND. FART == 'M' .AND. ('SUCH' $ MENU .OR. TRIM(MENU) == 'FI KTO FREITEXT')})), "
                 "cFalsch + '|' + cSuchen"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"|FI $ZUORD SUCHE;FI AFA SUCHE;FI KST SUCH;FI KTO FREITEXT;FI KTO SUCHE;FI OP SUCHE;FI SUCHE INR;\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
