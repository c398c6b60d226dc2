/*
 * Checks the condition states with a table: each row creates a field, may hide or disable it
 * first, applies one condition value and compares the state, the flags and the load request. A
 * second test covers the flags at creation.
 */
#include "basics/masken/classic/bedingung.h"

#include <gtest/gtest.h>

namespace qx::classic {
namespace {

TEST(FieldCondition, RefreshMovesTheFieldByTheConditionValue) {
  // Row "hidden then display" starts in state 0, is hidden by 4 and then gets 2: it must end with
  // the flags of state 2 and be visible again. Row "unknown value" applies 7 to state 2, which
  // changes nothing.
  struct Fall {
    const char* name;
    int von;          // state to start from (4h: hidden, 4d: disabled by 3)
    bool versteckt;
    long long n;
    int zustand;
    bool editierbar, rahmen, aktiv, sichtbar, laden;
  } faelle[] = {
      {"free stays", 0, false, 0, 0, true, true, true, true, true},
      {"display no border", 0, false, 1, 1, false, false, true, true, false},
      {"free again", 1, false, 0, 0, true, true, true, true, true},
      {"display with border", 0, false, 2, 2, false, true, true, true, true},
      {"disabled", 0, false, 3, 4, false, false, false, true, false},
      {"hidden", 0, false, 4, 4, true, true, true, false, false},
      {"disabled then free", 0, false, -3, 0, true, true, true, true, true},
      {"hidden then display", 0, true, 2, 2, false, true, true, true, true},
      {"hidden then free", 0, true, 0, 0, true, true, true, true, true},
      {"hidden then display no border", 0, true, 1, 1, false, false, true, true, false},
      {"unknown value", 2, false, 7, 2, false, true, true, true, false},
  };
  for (const auto& c : faelle) {
    FeldZustand f = ZustandBeimErzeugen(c.von);
    // Hiding goes through value 4, because a field created directly in state 4 would still have
    // sichtbar true.
    if (c.versteckt) BedingungAnwenden(4, f);
    long long n = c.n;
    if (n == -3) {  // disabled by 3 first, then freed by 0
      BedingungAnwenden(3, f);
      n = 0;
    }
    const BedingungsSchritt s = BedingungAnwenden(n, f);
    EXPECT_EQ(f.zustand, c.zustand) << c.name;
    EXPECT_EQ(f.editierbar, c.editierbar) << c.name;
    EXPECT_EQ(f.rahmen, c.rahmen) << c.name;
    EXPECT_EQ(f.aktiv, c.aktiv) << c.name;
    EXPECT_EQ(f.sichtbar, c.sichtbar) << c.name;
    EXPECT_EQ(s.laden, c.laden) << c.name;
  }
}

TEST(FieldCondition, CreatedStateSetsEditAndBorder) {
  EXPECT_TRUE(ZustandBeimErzeugen(0).editierbar);
  EXPECT_FALSE(ZustandBeimErzeugen(1).editierbar);
  EXPECT_FALSE(ZustandBeimErzeugen(1).rahmen);
  EXPECT_FALSE(ZustandBeimErzeugen(2).editierbar);
  EXPECT_TRUE(ZustandBeimErzeugen(2).rahmen);
}

}  // namespace
}  // namespace qx::classic
