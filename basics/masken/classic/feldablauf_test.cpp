/*
 * Pins down the code tables and the completion rules of the entry fields, case by case. The code
 * tests compare every member of the returned action, so a side effect such as an unwanted refresh
 * or re-read shows up as well as a wrong target. The completion tests pass a fixed working date,
 * which keeps the results independent of the day they run on.
 */
#include "basics/masken/classic/feldablauf.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/datum.h"

namespace qx::classic {
namespace {

TEST(PreExpression, CodesSteerTheFocus) {
  using F = VorFeldAktion::Fokus;
  // Each row holds the code, the current control and the last key, then the expected action. Codes
  // 100, 200 and 300 lie just outside the two marking ranges and must do nothing, as must -1.
  struct Fall {
    long long code;
    int nr;
    long long lkey;
    F fokus;
    int element;
    bool neuLesen;
    int von, bis;
  } faelle[] = {
      {1, 2, 13, F::Element, 3, false, 0, 0},   // skip forwards
      {1, 2, 5, F::Element, 1, false, 0, 0},    // skip backwards
      {1, 1, 5, F::Element, 2, false, 0, 0},    // first control: forwards
      {1, 4, 13, F::Element, 1, false, 0, 0},   // last control: wraps
      {0, 2, 13, F::Feld, 0, false, 0, 0},
      {3, 2, 13, F::Keiner, 0, true, 0, 0},
      {105, 2, 13, F::Feld, 0, true, 1, 6},
      {203, 2, 13, F::Feld, 0, true, 4, 4},
      {-4, 1, 13, F::Element, 4, false, 0, 0},
      {-4, 1, 5, F::Keiner, 0, false, 0, 0},   // came backwards: no jump
      {-5, 1, 13, F::Keiner, 0, false, 0, 0},  // no control 5: no jump
      {-1, 2, 13, F::Keiner, 0, false, 0, 0},
      {100, 2, 13, F::Keiner, 0, false, 0, 0},
      {200, 2, 13, F::Keiner, 0, false, 0, 0},
      {300, 2, 13, F::Keiner, 0, false, 0, 0},
  };
  for (const auto& c : faelle) {
    // The control count is fixed at 4. That makes control 4 the one that wraps to 1, -4 the last
    // code that jumps and -5 the first that does not.
    const VorFeldAktion a = VorFeldCode(c.code, c.nr, c.lkey, 4);
    EXPECT_EQ(a.fokus, c.fokus) << c.code << " " << c.nr;
    EXPECT_EQ(a.element, c.element) << c.code << " " << c.nr;
    EXPECT_EQ(a.neuLesen, c.neuLesen) << c.code;
    EXPECT_EQ(a.markeVon, c.von) << c.code;
    EXPECT_EQ(a.markeBis, c.bis) << c.code;
  }
}

TEST(PostExpression, CodesSteerTheMask) {
  using A = NachFeldAktion::Art;
  // Code 1 appears twice: a field with input stays and reports falsch, one without input moves on
  // as for code 0.
  struct Fall {
    long long code;
    bool editierbar;
    A art;
    bool aktualisieren, falsch;
    int element;
  } faelle[] = {
      {9, true, A::Ende, false, false, 0},     {11, true, A::Sprung, true, false, 1},
      {17, true, A::Sprung, true, false, 7},   {18, true, A::Bleiben, false, false, 0},
      {10, true, A::Bleiben, false, false, 0}, {4, true, A::Bleiben, true, false, 0},
      {1, true, A::Bleiben, false, true, 0},   {2, true, A::Bleiben, false, false, 0},
      {1, false, A::Weiter, false, false, 0},  {6, true, A::Bleiben, false, false, 0},
      {3, true, A::Weiter, true, false, 0},    {-2, true, A::Weiter, true, false, 0},
      {0, true, A::Weiter, false, false, 0},
  };
  for (const auto& c : faelle) {
    // With 7 controls the jump codes run from 11 to 17, so 10 and 18 test both sides of the range.
    const NachFeldAktion a = NachFeldCode(c.code, 7, c.editierbar);
    EXPECT_EQ(a.art, c.art) << c.code;
    EXPECT_EQ(a.aktualisieren, c.aktualisieren) << c.code;
    EXPECT_EQ(a.falsch, c.falsch) << c.code;
    EXPECT_EQ(a.element, c.element) << c.code;
  }
}

TEST(FieldCompletion, DatesTakeTheWorkingYearAndCompleteShortParts) {
  // The rows cover a missing year, a two-digit, a zero and a three-digit year, a doubled point, a
  // one-digit month, an impossible day and a blank field. "01.02.123 " becomes 2000 + 123, so
  // 2123.
  struct Fall {
    const char* edit;
    const char* kurz;
    bool gueltig;
  } faelle[] = {
      {"01.02.    ", "20240201", true}, {"01.02.24  ", "20240201", true}, {"01.02.0000", "20240201", true},
      {"01.02.123 ", "21230201", true}, {"1..02.2024", "20240201", true}, {"31.02.2024", "20240231", false},
      {"          ", "        ", true}, {"05.3.2023 ", "20230305", true},
  };
  for (const auto& c : faelle) {
    // The working date supplies only its year; its day and month must not appear in any result.
    const Vervollstaendigt v = DatumVervollstaendigen(c.edit, "15.03.2024");
    EXPECT_EQ(v.kurz, c.kurz) << c.edit;
    EXPECT_EQ(v.gueltig, c.gueltig) << c.edit;
  }
  // Converts the stored form back to the displayed one, to show that the completed year survives
  // the round trip.
  EXPECT_EQ(datlang(DatumVervollstaendigen("01.02.    ", "15.03.2024").kurz), "01.02.2024");
}

TEST(FieldCompletion, WeeksTakeTheWorkingYear) {
  // The week moves behind the year: "07/24  " becomes "202407". The blank field must stay six
  // blanks and not pick up the working year.
  struct Fall {
    const char* edit;
    const char* kurz;
  } faelle[] = {{"07/24  ", "202407"}, {"07/    ", "202407"}, {"       ", "      "}, {"07/2019", "201907"}};
  for (const auto& c : faelle) EXPECT_EQ(WocheVervollstaendigen(c.edit, "15.03.2024").kurz, c.kurz) << c.edit;
}

}  // namespace
}  // namespace qx::classic
