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

}  // namespace
}  // namespace qx::fibu::test
