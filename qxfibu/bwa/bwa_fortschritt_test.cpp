// The completeness check's progress display on the demo company: the window
// "FI $PROGRESS" opens once the check starts working, every phase sets its
// maximum and text, and the display is closed before the print and on every
// other way out, an error included; Esc and a missing template open none.
// The display's level-1 entry of aQxProgress tells afterwards what ran:
// {window (nil once closed), run name, number of phases, -, -, last text}.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::kOrdner;

class BWAFortschritt : public fibu::test::FibuDemo {};

// The level-1 entry as "window type|run|phases|text", "-" when none ran.
constexpr const char* kEintrag =
    "IF(TYPE('aQxProgress') == 'A' .AND. VALTYPE(aQxProgress[1]) == 'A', VALTYPE(aQxProgress[1][1]) + '|' + "
    "aQxProgress[1][2] + '|' + LTRIM(STR(aQxProgress[1][3])) + '|' + aQxProgress[1][6], '-')";

TEST_F(BWAFortschritt, TheCheckOpensSetsAndClosesItsProgressWindow) {
  const auto l = eval({kOrdner, "cBWAUndefAusgabe := 'DATEI'",
                       // the demo's mask gives the display its window
                       "QxProgressStart('FI $PROGRESS', 'Probe'), x := VALTYPE(aQxProgress[1][1]), QxProgressENDE(), x",
                       test::imOffenen({"{'EVAL', \"z28_def(1, 'UNDEF')\"}", "'456'", "{'CLICK', 'Drucken'}"}),
                       kEintrag,
                       test::imOffenen({"{'EVAL', \"z28_def(1, 'UNDEF')\"}", "'45'", "{'CLICK', 'Drucken'}"}),
                       kEintrag});
  ASSERT_GE(l.size(), 6u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 5], "\"O\"") << output_;
  // accounts, assignments, cost centres; closed before the print
  EXPECT_EQ(l[n - 3], "\"U|FI_$PROGRESS.PRO|3|Kostenstellen\"") << output_;
  // without print kind 6 there is no cost-centre phase
  EXPECT_EQ(l[n - 1], "\"U|FI_$PROGRESS.PRO|2|Doppelt Definierte ermitteln\"") << output_;
}

TEST_F(BWAFortschritt, EscAndAMissingTemplateOpenNoWindowAndAnErrorClosesIt) {
  const auto l = eval({kOrdner, "cBWAUndefAusgabe := 'DATEI'",
                       test::imOffenen({"{'EVAL', \"z28_def(1, 'UNDEF')\"}", "27",
                                        "{'EVAL', \"FRENAME(cO + 'QXZ28U.DBF', cO + 'QXZ28U.SIC'), z28_def(1, 'UNDEF')\"}",
                                        "{'CLICK', 'Drucken'}", "13",
                                        "{'EVAL', \"FRENAME(cO + 'QXZ28U.SIC', cO + 'QXZ28U.DBF')\"}"}),
                       kEintrag, "FILE(cO + 'QXZ28U.DBF')"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "\"-\"") << output_;
  EXPECT_EQ(l.back(), ".t.") << output_;

  // A period's totals table that cannot be read breaks the run off: the
  // display is closed all the same.
  const auto f = eval({kOrdner, "cBWAUndefAusgabe := 'DATEI'",
                       "INFO->(DBSETORDER(1), DBSEEK('P0202403')), QxMemoWrite('kaputt', cQXLaufwerk + "
                       "TRIM(INFO->TEXT1) + 'QXBWASUM.DBF'), .T.",
                       test::imOffenen({"{'EVAL', \"z28_def(1, 'UNDEF')\"}", "'45'", "{'CLICK', 'Drucken'}"}),
                       kEintrag});
  ASSERT_GE(f.size(), 1u) << output_;
  EXPECT_EQ(f.back().rfind("\"U|FI_$PROGRESS.PRO|", 0), 0u) << output_;
}

}  // namespace
}  // namespace qx::fibu::bwa
