// QxErrorLog: an error block hands the error over; the error log leaves
// out the handler's levels of the call stack, the report files are written and the
// program ends with exit code 1.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using FehlerLog = FibuDemo;

TEST_F(FehlerLog, AHandlerHandsTheErrorOverAndTheProgramEnds) {
  // The block is no level of the stack of its own: one level (QxErrorLog's)
  // belongs to the handler here.
  const auto r = eval({"ERRORBLOCK({|e| QxErrorLog(e, 1, 'Meldung des Handlers')}), 1",
                       "nX := 1, Eval({|| nX + NICHTDA_XYZ})", "'nicht erreicht'"});
  ASSERT_EQ(r.size(), 1u) << output_;
  const std::string log = os::test::readFile(path("QX5/TEMP/QXFIBU_ERROR.LOG").string());
  EXPECT_EQ(log.rfind("Info-> ", 0), 0u) << log;
  EXPECT_NE(log.find("Meldung               : Meldung des Handlers"), std::string::npos) << log;
  EXPECT_NE(log.find("NICHTDA_XYZ"), std::string::npos) << log;
  // The stack starts where the error arose, in EVAL's block.
  const auto stack = log.find("CALLSTACK:");
  ASSERT_NE(stack, std::string::npos) << log;
  EXPECT_NE(log.find("Aufgerufen von EVAL(", stack), std::string::npos) << log;
  EXPECT_EQ(log.find("QxErrorLog(", stack), std::string::npos) << log;
}

}  // namespace
}  // namespace qx::fibu::test
