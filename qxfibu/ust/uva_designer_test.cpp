// The designer of the VAT return (the variant form's F2, ListeUVA(-2)) opens
// while the form runs: the form's run makes INI errors reach the error
// handler, yet the report's header values name the position totals aUVA,
// which only a print run holds.  In the designer such a value is the
// marker text (the designer takes it so for every list).
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/buchung_testutil.h"

namespace qx::fibu::listen {
namespace {

class UvaDesigner : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {};

TEST_F(UvaDesigner, OpensInsideTheRunningFormWithoutThePositionTotals) {
  // IniMacroAufruf true is what a running form declares for its call tree.
  const auto l = eval({"GuiTestScript({13}), IniMacroAufruf := .T., ListeUVA(-2)", "GuiTestLog()",
                       "TYPE('aUVA') + '|' + Variable2Text(IniMacroAufruf)"});
  ASSERT_EQ(l.size(), 3u) << output_;
  EXPECT_EQ(l[0], "0") << output_;
  // The engine here has no designer and says so (before, the run ended at
  // the first header value with "Variable does not exist").
  EXPECT_EQ(l[1], "{\"QxMsgBox: Designer kann nicht Ausgef\xC3\xBChrt werden. Fehler         -1\"}") << output_;
  // The run's switch is as it was; nothing of the print run is left.
  EXPECT_EQ(l[2], "\"U|.t.\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
