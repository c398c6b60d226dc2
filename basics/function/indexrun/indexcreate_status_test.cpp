// The status arguments of QxIndexCreate and QxIndexCreateDB passed by
// reference come back on every exit: also when the faulty key's last
// evaluation ends the call in a runtime error.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/indexrun/indexlauf_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"

namespace qx::test {
namespace {

using lang::Value;

class IndexStatusTest : public IndexLaufTest {
 protected:
  void SetUp() override {
    IndexLaufTest::SetUp();
    katalogMit("[QXKTO]\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\n");
    tab("QXKTO.DBF", {"A"});
    table::useArea(true, "DBFNTX", std::string(kDaten) + "QXKTO.DBF", "KTO", false);
    setPublic("cDir", Value(kDaten));
    setPublic("nSt", Value(7));
  }
};

TEST_F(IndexStatusTest, TheStatusComesBackWhenTheFaultyKeyRaises) {
  setOhneBenutzer(false);
  lang::ErrorBlockScope block(Value(lang::makeBlock([](lang::Args&) -> Value { throw std::runtime_error("handler"); })));
  const char* const calls[] = {
      "QxIndexCreate('QXKTO', {'QXKTO9.NTX', 'NICHTDA'}, cDir, @nSt, 2)",
      "QxIndexCreateDB(@nSt, cDir + 'QXKTO9.NTX', 'NICHTDA', {|| NICHTDA}, 2, 0, .F.)",
  };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    lang::setVariable("nSt", Value(7));
    EXPECT_THROW(lang::eval(call), std::runtime_error);
    EXPECT_EQ(lang::getVariable("nSt").asInt(), 1);
  }
}

TEST_F(IndexStatusTest, SuccessAndUnusableValuesThroughTheEvaluator) {
  EXPECT_EQ(lang::eval("QxIndexCreate('QXKTO', {'QXKTO9.NTX', 'NAME'}, cDir, @nSt, 2)").text(), "");
  EXPECT_EQ(lang::getVariable("nSt").asInt(), 0);
  // An unusable key value leaves the status as it was, even NIL.
  lang::setVariable("nSt", Value());
  EXPECT_EQ(lang::eval("QxIndexCreate('QXKTO', {'QXKTO9.NTX'}, cDir, @nSt, 2)").text(), "");
  EXPECT_TRUE(lang::getVariable("nSt").isNil());
}

}  // namespace
}  // namespace qx::test
