// The members of the cost groups on the demo company, through qxeval: the
// pair's state and its toggle (the kind, the group's and the member's
// numbers, cut to 15), and two clerks toggling one pair at the same moment.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using KostenGruppen = FibuDemo;

// A group of cost types "PERS" and the first cost type, the kind "A".
const char* kStart =
    "KLR_OpenDBF(), IF(KOGRUPPE->(DBSEEK('APERS')), NIL, (KOGRUPPE->(DBAPPEND()), KOGRUPPE->ART := 'A', "
    "KOGRUPPE->NUMMER := 'PERS', KOGRUPPE->(DBUNLOCK()))), KOGRUPPE->(DBSEEK('APERS')), KOART->(DBGOTOP()), "
    "cp_art := 'A', cp_alias := 'KOART', .T.";
const char* kPaare =
    "nP := 0, ZUORD->(DBSETORDER(0), DBEVAL({|| nP++}, {|| ART == 'A' .AND. TRIM(KEY1) == 'PERS' .AND. "
    "KEY2 == PADR(KOART->NUMMER, 15)}), DBSETORDER(1)), STR(nP, 1)";

TEST_F(KostenGruppen, ATogglePutsThePairInAndTakesItOut) {
  auto r = eval({kStart, "KLR_OkZuOrd(0)", "STR(KLR_OkZuOrd(1), 1) + KLR_OkZuOrd(0) + ALIAS()",
                 "ZUORD->(DBSEEK('A' + PADR('PERS', 15) + PADR(KOART->NUMMER, 15)), ART + TRIM(KEY1) + '|' + "
                 "IF(KEY2 == PADR(KOART->NUMMER, 15), 'gleich', KEY2))",
                 "STR(KLR_OkZuOrd(1), 1) + KLR_OkZuOrd(0)", kPaare, "STR(KLR_OkZuOrd(7), 1)",
                 // another kind is another pair
                 "cp_art := 'S', KLR_OkZuOrd(1), cp_art := 'A', KLR_OkZuOrd(0)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"N\"") << output_;
  EXPECT_EQ(r[2], "\"1JZUORD\"") << output_;
  EXPECT_EQ(r[3], "\"APERS|gleich\"") << output_;
  EXPECT_EQ(r[4], "\"1N\"") << output_;
  EXPECT_EQ(r[5], "\"0\"") << output_;
  EXPECT_EQ(r[6], "\"0\"") << output_;
  EXPECT_EQ(r[7], "\"N\"") << output_;
}

// Two clerks toggle one pair 100 times each at the same moment: each toggle
// takes its turn, so 200 toggles leave the pair out, and never twice.
TEST_F(KostenGruppen, TwoClerksTogglingOnePairNeverLeaveItTwice) {
  ASSERT_EQ(eval({kStart}).size(), 1u) << output_;
  std::vector<std::string> texte = {kStart,
                                    "nM := 0, AEVAL(ARRAY(100), {|x| KLR_OkZuOrd(1), nP := 0, ZUORD->(DBSETORDER(0), "
                                    "DBEVAL({|| nP++}, {|| ART == 'A' .AND. TRIM(KEY1) == 'PERS'}), DBSETORDER(1)), "
                                    "nM := MAX(nM, nP)}), STR(nM, 1)"};
  const auto [a, b] = zweiZugleich(texte);
  for (const std::string& out : {a, b}) EXPECT_NE(out.find("\"1\""), std::string::npos) << "never two at a time: " << out;
  auto r = eval({kStart, kPaare});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"0\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
