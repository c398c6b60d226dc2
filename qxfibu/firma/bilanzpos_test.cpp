// The balance-sheet position of an account: the position field's check
// stores, rewrites, refuses and clears the account's assignment; an account
// without kind loses its assignments; F7 opens the list on the layout's
// first position; the display falls back to the collective entry of the
// account's kind.
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::firma::test {
namespace {

using Bilanzposition = FirmaDemo;

// (the count of the layout table's records: the demo chart's assignments,
// the cost reports' accounts 4210 and 4650 among them, and the test's own)
const char* kZuordnungen =
    "cZ := \"\", BZ_KTO->(DBEVAL({|| cZ := cZ + TRIM(BZ_KTO->KONTONR) + BZ_KTO->ART + BZ_KTO->NR + \"=\" + "
    "TRIM(BZ_KTO->POSITION) + \";\"}, {|| BZ_KTO->KONTONR = \"1000 \" .OR. BZ_KTO->KONTONR = \"9000 \"})), "
    "cZ + STR(BZ_KTO->(LASTREC()), 3)";

// (The count of assignments includes the one the demo's balance-sheet
// layout gives the cheques' transit account 1361 of the demo bookings and
// the cost accounts 4210 and 4650 of the cost reports.)
TEST_F(Bilanzposition, ThePositionFieldStoresRewritesRefusesAndClears) {
  auto l = eval({"QXSEEK(\"KTO\", 1, \"1000\"), cBZPos := \"P.A       \", BZ_PosDef(\"KTO\", \"1\")", kZuordnungen,
                 "cBZPos := \"A.B.IV\", BZ_PosDef(\"KTO\", \"1\")", kZuordnungen,
                 "cBZPos := \"X.Y\", BZ_PosDef(\"KTO\", \"1\")", kZuordnungen,
                 "cBZPos := \"01\", BZ_PosDef(\"KTO\", \"1\")",
                 "cBZPos := SPACE(10), BZ_PosDef(\"KTO\", \"1\")", kZuordnungen});
  ASSERT_EQ(l.size(), 9u) << output_;
  EXPECT_EQ(l[0], "0");
  EXPECT_EQ(l[1], "\"1000B1=P.A;9000B1=P.A.I; 43\"") << output_;
  EXPECT_EQ(l[3], "\"1000B1=A.B.IV;9000B1=P.A.I; 43\"") << "the same record rewritten";
  EXPECT_EQ(l[4], "1") << "a position layout 1 of kind B does not have";
  EXPECT_EQ(l[5], l[3]);
  EXPECT_EQ(l[6], "1") << "a position of the profit-and-loss layout";
  EXPECT_EQ(l[7], "0");
  EXPECT_EQ(l[8], "\"1000B1=;9000B1=P.A.I; 43\"") << "cleared, the assignment stays";
}

TEST_F(Bilanzposition, AnAccountWithoutKindLosesItsAssignmentsOfTheLayout) {
  auto l = eval({"QXSEEK(\"KTO\", 1, \"1000\"), BZ_KTO->(DBAPPEND()), BZ_KTO->KONTONR := \"1000\", BZ_KTO->ART := \"G\", "
                 "BZ_KTO->NR := \"1\", BZ_KTO->POSITION := \"04\", BZ_KTO->(DBUNLOCK()), KTO->(RLOCK()), KTO->B_G := \" \", "
                 "KTO->(DBUNLOCK())",
                 "cBZPos := \"A.B.IV    \", BZ_PosDef(\"KTO\", \"1\", \"B\")", "\"[\" + cBZPos + \"]\"", kZuordnungen});
  ASSERT_EQ(l.size(), 4u) << output_;
  EXPECT_EQ(l[1], "0") << output_;
  EXPECT_EQ(l[2], "\"[          ]\"");
  EXPECT_EQ(l[3], "\"9000B1=P.A.I; 44\"") << output_;
}

TEST_F(Bilanzposition, F7OpensTheListOnTheLayoutsFirstPosition) {
  auto l = eval({"cErste := \"\"", "QXSEEK(\"KTO\", 1, \"1000\"), cBZPos := \"XX\", n_lkey := -6",
                 "GuiTestScript({{\"EVAL\", \"cErste := BZ_POS->ART + BZ_POS->NR + TRIM(BZ_POS->POSITION)\"}, 65576, 13}), "
                 "BZ_PosDef(\"KTO\", \"1\")",
                 "cErste + \"|\" + TRIM(cBZPos)", kZuordnungen});
  ASSERT_EQ(l.size(), 5u) << output_;
  EXPECT_EQ(l[2], "0") << output_;
  EXPECT_EQ(l[3], "\"B1A|A.A\"") << output_;
  EXPECT_EQ(l[4], "\"1000B1=A.A;9000B1=P.A.I; 43\"") << output_;
}

TEST_F(Bilanzposition, TheDisplayFallsBackToTheCollectiveEntryOfTheKind) {
  struct Fall {
    const char *konto, *art, *erwartet;
  } faelle[] = {{"10001", "B", "A.B.II     II. Forderungen und sonstige Verm\xC3\xB6gensgegenst\xC3\xA4nde"},
                {"70000", "B", "A.B.II     II. Forderungen und sonstige Verm\xC3\xB6gensgegenst\xC3\xA4nde"},
                {"1200", "B", "A.B.IV     IV. Kassenbestand, Guthaben bei Kreditinstituten"},
                {"4999", "G", ""},
                {"1200", " ", ""}};
  std::vector<std::string> texte;
  for (const auto& f : faelle)
    texte.push_back(std::string("x := BZ_SAYPOS(\"") + f.konto + "\", \"" + f.art + "\", \"1\"), TRIM(x) + \"|\" + STR(LEN(x), 2)");
  auto l = eval(texte);
  ASSERT_EQ(l.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(l[i].rfind(std::string("\"") + faelle[i].erwartet + "|", 0), 0u) << l[i];
  EXPECT_EQ(l[4], "\"|51\"") << "a blank kind";
}

}  // namespace
}  // namespace qx::fibu::firma::test
