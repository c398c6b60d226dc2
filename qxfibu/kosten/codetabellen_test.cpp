// The cost type's field functions and the small code tables on the demo
// company, through qxeval and the scripted driver: the number check of
// primary and secondary cost types against the chart of accounts, the
// group and type pickers (the first four characters of a code; Esc keeps
// the field) and their lists' new, change and delete.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using KostenCodes = FibuDemo;

const char* kStart =
    "c_hwahl := 'Y/1', KLR_OpenDBF(), KOART->(DBAPPEND()), KOART->BEZEICH := 'vorher', "
    "cName := KTO->(DBSETORDER(2), DBSEEK('S4200   '), TRIM(KONTOBEZ)), KTO->(DBSETORDER(1)), .T.";

TEST_F(KostenCodes, APrimaryCostTypesNumberIsALedgerAccountAndGivesItsName) {
  struct Fall {
    const char *art, *nummer, *erwartet;  // result|designation
  } faelle[] = {
      {"S", "9100", "0|vorher"},  // secondary: no test, the name stays
      {"S", "", "0|vorher"},
      {"P", "4200", "3|=konto"},  // the account's name
      {"P", "9999", "1|vorher"},  // no such account: refused, the name stays
      {"P", "42", "1|vorher"},    // the beginning of 4200 is no account
      {"P", "", "3|"},            // emptied: the name goes too
  };
  std::vector<std::string> texte = {kStart};
  for (const Fall& f : faelle)
    texte.push_back(std::string("KOART->BEZEICH := 'vorher', KOART->PRI_SEK := '") + f.art + "', KOART->NUMMER := '" +
                    f.nummer + "', n_lkey := 13, STR(KLR_NR_KOART(), 1) + '|' + IF(TRIM(KOART->BEZEICH) == cName "
                    ".AND. !EMPTY(cName), '=konto', TRIM(KOART->BEZEICH))");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], std::string("\"") + faelle[i].erwartet + "\"") << faelle[i].art << faelle[i].nummer << output_;
}

// The group field takes the first four characters of the code chosen with
// Enter; Esc in the list keeps the field; n_lkey is 0 afterwards.  The
// type field the same from the types, the kind field from the kinds.
TEST_F(KostenCodes, ThePickersPutTheFirstFourCharactersOfTheCodeIntoTheField) {
  auto r = eval({kStart,
                 "INFO->(DBAPPEND()), INFO->ART := 'YG', INFO->KEY1 := 'GR1234', INFO->(DBUNLOCK()), "
                 "INFO->(DBAPPEND()), INFO->ART := 'YT', INFO->KEY1 := 'TY9876', INFO->(DBUNLOCK()), "
                 "INFO->(DBAPPEND()), INFO->ART := 'YK', INFO->KEY1 := 'KIND42', INFO->(DBUNLOCK()), .T.",
                 "n_lkey := -6, GuiTestScript({13}), STR(KLR_GRUPPE_GET('KOART->GRUPPE'), 1) + KOART->GRUPPE + STR(n_lkey, 1)",
                 "n_lkey := -6, GuiTestScript({27}), STR(KLR_GRUPPE_GET('KOART->GRUPPE'), 1) + KOART->GRUPPE + STR(n_lkey, 1)",
                 "n_lkey := -6, GuiTestScript({13}), STR(KLR_TYPE_GET('KOART->TYPE'), 1) + KOART->TYPE",
                 "cArt := '', n_lkey := -6, GuiTestScript({13}), STR(KLR_KTYPE_GET('cArt'), 1) + cArt",
                 // without F7 nothing is picked
                 "n_lkey := 13, KOART->TYPE := '', STR(KLR_TYPE_GET('KOART->TYPE'), 1) + '[' + KOART->TYPE + ']'"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"3GR120\"") << output_;
  EXPECT_EQ(r[3], "\"3GR120\"") << output_;
  EXPECT_EQ(r[4], "\"3TY98\"") << output_;
  EXPECT_EQ(r[5], "\"3KIND\"") << output_;
  EXPECT_EQ(r[6], "\"3[    ]\"") << output_;
}

// The group list's buttons: a new group typed is one; abandoned with Esc
// a blank record stays and no group is added; a deletion asks first.
TEST_F(KostenCodes, TheGroupListKeepsTheGroups) {
  const std::string zahl = "(nG := 0, INFO->(DBEVAL({|| nG++}, {|| ART == 'YG'})), STR(nG, 1))";
  auto r = eval({kStart,
                 "GuiTestScript({'GRX', 13, 'Gruppe X', 65657}), STR(KLR_GRUPPE(28), 1) + " + zahl,
                 "nN := INFO->(LASTREC()), GuiTestScript({'GRY', 27}), KLR_GRUPPE(28), STR(INFO->(LASTREC()) - nN, 1) + " + zahl,
                 "INFO->(DBSEEK('YGGRX')), GuiTestScript({{'CLICK', 'Nein'}}), KLR_GRUPPE(-4), " + zahl,
                 "INFO->(DBSEEK('YGGRX')), GuiTestScript({{'CLICK', 'Ja'}}), KLR_GRUPPE(-4), " + zahl});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"11\"") << output_;
  EXPECT_EQ(r[2], "\"11\"") << output_;
  EXPECT_EQ(r[3], "\"1\"") << output_;
  EXPECT_EQ(r[4], "\"0\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
