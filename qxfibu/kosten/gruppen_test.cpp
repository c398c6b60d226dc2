// The members of the cost groups on the demo company, through qxeval: the
// pair's state and its toggle (the kind, the group's and the member's
// numbers, cut to 15), and two clerks toggling one pair at the same moment.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// The tests step through and toggle the groups and members the generator
// wrote with the masks (RAUM, VERT, VERW, none with members): they start
// from the demo company before its bookings, which add PERS and members.
using KostenGruppen = OhneBuchungen<FibuDemo>;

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
// takes its turn, so 200 toggles leave the pair out, and never twice.  The
// pair is counted under the table lock, as the toggles change it: a count
// without it could meet a record before the other clerk took it out and
// the one he put in after.
TEST_F(KostenGruppen, TwoClerksTogglingOnePairNeverLeaveItTwice) {
  ASSERT_EQ(eval({kStart}).size(), 1u) << output_;
  std::vector<std::string> texte = {kStart,
                                    "nM := 0, AEVAL(ARRAY(100), {|x| KLR_OkZuOrd(1), nP := 0, "
                                    "IF(ZUORD->(FLOCK()), (ZUORD->(DBSETORDER(0), "
                                    "DBEVAL({|| nP++}, {|| ART == 'A' .AND. TRIM(KEY1) == 'PERS'}), DBSETORDER(1), "
                                    "DBUNLOCK()), nM := MAX(nM, nP)), NIL)}), STR(nM, 1)"};
  const auto [a, b] = zweiZugleich(texte);
  for (const std::string& out : {a, b}) EXPECT_NE(out.find("\"1\""), std::string::npos) << "never two at a time: " << out;
  auto r = eval({kStart, kPaare});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"0\"") << output_;
}

// The group window's steps stay within the kind: the demo's groups are
// "RAUM" of cost types and "VERT", "VERW" of cost centres (order 1: kind,
// number).  "V" on the last wraps to the first, "Z" on the first to the
// last (also on the table's first record); a kind without groups leaves
// the window past the end.
TEST_F(KostenGruppen, TheWindowStepsWithinTheKindAndWrapsAround) {
  struct Fall {
    const char* art;
    const char* von;  // the group the window stands on ("" the first of the kind)
    const char* wahl;
    const char* nach;  // "eof": past the end
  } faelle[] = {
      {"S", "", "<", "VERT"},      {"S", "", ">", "VERW"},      {"S", "VERT", "V", "VERW"},
      {"S", "VERW", "V", "VERT"},  {"S", "VERT", "Z", "VERW"},  {"S", "VERW", "Z", "VERT"},
      {"A", "", ">", "RAUM"},      {"A", "RAUM", "Z", "RAUM"},  {"A", "RAUM", "V", "RAUM"},
      {"K", "", "<", "eof"},       {"K", "", ">", "eof"},       {"K", "", "V", "eof"},
  };
  std::vector<std::string> texte = {"KLR_OpenDBF(), oMV := NIL, .T."};
  for (const Fall& f : faelle)
    texte.push_back(std::string("cp_art := '") + f.art + "', " +
                    (*f.von ? std::string("KOGRUPPE->(DBSEEK(cp_art + '") + f.von + "'))"
                            : std::string("KOGRUPPE->(DBGOTOP())")) +
                    ", MV_WAHL := '" + f.wahl + "', STR(ZK_KOGRUPPE(oMV), 1) + ALIAS() + '|' + "
                    "IF(KOGRUPPE->(EOF()), 'eof', TRIM(KOGRUPPE->NUMMER))");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], std::string("\"0KOGRUPPE|") + faelle[i].nach + "\"")
        << faelle[i].art << " " << faelle[i].von << " " << faelle[i].wahl << "\n" << output_;
}

// "D" opens the member list over the member table from its first numbered
// record; Zuordnen (Enter) puts that member into the group and again takes
// it out; the list's rows show the state.
TEST_F(KostenGruppen, TheMemberListTogglesTheMemberInTheGroup) {
  const std::string start =
      "KLR_OpenDBF(), oMV := NIL, cp_art := 'S', cp_alias := 'KOSTELLE', KOGRUPPE->(DBSEEK('SVERW')), MV_WAHL := 'D', .T.";
  const std::string paar =
      "ZUORD->(DBSEEK('S' + PADR('VERW', 15) + PADR(KOSTELLE->(DBGOTOP(), NUMMER), 15))), "
      "IF(ZUORD->(FOUND()), 'J', 'N') + STR(ZUORD->(LASTREC()), 1)";
  auto r = eval({start, "GuiTestScript({13, 27}), STR(ZK_KOGRUPPE(oMV), 1) + KOGRUPPE->NUMMER", paar,
                 "GuiTestScript({13, 27}), ZK_KOGRUPPE(oMV), " + paar});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"0VERW           \"") << output_;
  EXPECT_EQ(r[2], "\"J1\"") << output_;
  EXPECT_EQ(r[3], "\"N1\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
