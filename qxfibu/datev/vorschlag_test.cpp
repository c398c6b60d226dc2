// The DATEV export's form proposes the clerk's working period when its
// settings keep none.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/os/os_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

class DatevVorschlag : public DefinitionDemo {};

// Clerk 001 works in the period the booking form left (2024/02, 2024/05);
// a clerk without one gets the register's latest period (2025/01).
TEST_F(DatevVorschlag, TheFormProposesTheClerksWorkingPeriod) {
  for (const auto& [vorher, periode] :
       {std::pair{"aSb := GetSBBuchInfo(), INISet(aSb, 'BUCHEN', 'AKT-PERIODE', '202402'), SetSBBuchInfo(aSb)",
                  "2024/02|2024/02"},
        std::pair{"aSb := GetSBBuchInfo(), INISet(aSb, 'BUCHEN', 'AKT-PERIODE', '202405'), SetSBBuchInfo(aSb)",
                  "2024/05|2024/05"},
        std::pair{"aSb := GetSBBuchInfo(), INISet(aSb, 'BUCHEN', 'AKT-PERIODE', ''), SetSBBuchInfo(aSb)",
                  "2025/01|2025/01"}}) {
    SCOPED_TRACE(periode);
    evalM({std::string("cp_sbnr := '001', cp_datum := '15.04.2024', c_hwahl := 'W/6', ") + vorher +
           ", aD := INIRead('QxVerarbeitungDATEV.DBI'), aD := INISet(aD, 'WERTE', 'PERIODE-VON', ''), "
           "INIWrite(INISet(aD, 'WERTE', 'PERIODE-BIS', ''), 'QxVerarbeitungDATEV.DBI'), "
           "GuiTestScript({{'EVAL', \"QxStrfile(cVPeriode + '|' + cBPeriode, 'R:\\VOR.TXT', .F.)\"}, 27}), "
           "QxVerarbeitungSchnittstelleDatev()"});
    EXPECT_EQ(os::test::readFile(path("VOR.TXT").string()), periode) << output_;
  }
}

// The demo's settings keep March 2024 as no clerk's choice: the form
// proposes the working period (2024/08).  Periods the clerk confirms in
// the form other than the working period are proposed again, whatever the
// working period then; the working period confirmed lets the proposal
// follow it again.
TEST_F(DatevVorschlag, TheProposalFollowsTheWorkingPeriodUnlessTheClerkChoseAnother) {
  const auto arbeit = [](const char* p) {
    return std::string("cp_sbnr := '001', cp_datum := '15.09.2024', c_hwahl := 'W/6', aSb := GetSBBuchInfo(), "
                       "INISet(aSb, 'BUCHEN', 'AKT-PERIODE', '") + p + "'), SetSBBuchInfo(aSb)";
  };
  const auto vorschlag = [&](const char* periode, const std::string& dann) {
    evalM({arbeit(periode) + ", GuiTestScript({{'EVAL', \"QxStrfile(cVPeriode + '|' + cBPeriode, 'R:\\VOR.TXT', .F.)\"}" +
           dann + "}), QxVerarbeitungSchnittstelleDatev()"});
    return os::test::readFile(path("VOR.TXT").string());
  };
  const std::string waehlen = ", {'EVAL', \"cVPeriode := '2024/05', cBPeriode := '2024/06'\"}, {'CLICK', 'Exportieren'}, 13";
  const std::string bestaetigen = ", {'CLICK', 'Exportieren'}, 13";
  EXPECT_EQ(vorschlag("202408", ", 27"), "2024/08|2024/08") << output_;
  EXPECT_EQ(vorschlag("202408", waehlen), "2024/08|2024/08") << output_;
  EXPECT_EQ(vorschlag("202409", bestaetigen), "2024/05|2024/06") << output_;
  EXPECT_EQ(vorschlag("202410", ", 27"), "2024/05|2024/06") << output_;
  // the working period confirmed: the proposal follows it again
  EXPECT_EQ(vorschlag("202410", ", {'EVAL', \"cVPeriode := '2024/10', cBPeriode := '2024/10'\"}" + bestaetigen),
            "2024/05|2024/06")
      << output_;
  EXPECT_EQ(vorschlag("202411", ", 27"), "2024/11|2024/11") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
