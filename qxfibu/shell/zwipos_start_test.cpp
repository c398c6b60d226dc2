// The row table of the lists over computed rows (QXZWIPOS, alias ZWIPOS)
// comes with the demo company, one record per report variant, and the
// session opens it with the standard tables, so the report frames and the
// company chooser's display list find it open in the thread that runs the
// menu choices.
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::shell {
namespace {

using ZwiposStart = fibu::test::FibuProgramm;

TEST_F(ZwiposStart, TheSessionOpensTheShippedRowTable) {
  const std::string script =
      "GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, {\"EVAL\", \"QxStrfile(IIF(SELECT('ZWIPOS') > 0, "
      "LTRIM(STR(ZWIPOS->(LASTREC()))) + ' ' + LTRIM(STR(ZWIPOS->NR)), 'zu'), "
      "'R:\\OUT.TXT', .F.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  // The shipped records are numbered (a scratch table's are not).
  EXPECT_EQ(read("OUT.TXT"), "14 1");
}

}  // namespace
}  // namespace qx::shell
