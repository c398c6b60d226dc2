// Work tables under a free name: the structure of an open table or of a
// field list, the next name while one is held, the name's own folder.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using OpenTemp = FibuDemo;

TEST_F(OpenTemp, CreatesUnderAFreeNameWithTheGivenStructure) {
  auto r = eval({"cSperre := \"\", OPENPERIODE(2024, 1)", "openTemp(\"QXSTOR\", \"ZWIBUCH\", \"BUCH\") == cQXTemp + \"QXSTOR\"",
                 "ZWIBUCH->(FCOUNT()) == BUCH->(FCOUNT()) .AND. ZWIBUCH->(LASTREC()) == 0",
                 "openTemp(\"QXSTOR\", \"ZWI2\", {{\"A\", \"C\", 5, 0}, {\"B\", \"N\", 8, 2}}) == cQXTemp + \"QXSTOR1\"",
                 "ZWI2->(FIELDNAME(2)) + STR(ZWI2->(FCOUNT()))",
                 "openTemp(\"R:\\QX5\\TEMP\\eigen.dbf\", \"ZWI3\", {{\"A\", \"C\", 5, 0}})",
                 "SELECT(\"ZWI3\") > 0"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], ".t.") << output_;
  EXPECT_EQ(r[2], ".t.");
  EXPECT_EQ(r[3], ".t.");
  EXPECT_EQ(r[4], "\"B         2\"");
  EXPECT_EQ(r[5], "\"R:\\QX5\\TEMP\\EIGEN\"");
  EXPECT_EQ(r[6], ".t.");
}

}  // namespace
}  // namespace qx::fibu::test
