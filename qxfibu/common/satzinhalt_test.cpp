// A record as one delimited line.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using SatzInhalt = FibuDemo;

// The accounting's line is the base library's: a number in its field's
// decimals, a text trimmed, and a date only its separator.
TEST_F(SatzInhalt, FieldsInOrderAfterTheSeparator) {
  auto r = eval({"openTemp(\"QXZEILE\", \"ZL\", {{\"A\", \"C\", 7, 0}, {\"B\", \"N\", 10, 2}, "
                 "{\"D\", \"D\", 8, 0}}), DBAPPEND(), "
                 "ZL->A := \"4711\", ZL->B := 12.5, ZL->D := STOD(\"20240101\"), SATZINHALT(\"ZL\")",
                 "SATZINHALT(\"ZL\", \",\", \";\")", "ZL->A := \"A;B\", SATZINHALT(\"ZL\")"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\";4711;12.50;\"");
  EXPECT_EQ(r[1], "\",4711,12.50,\"");
  EXPECT_EQ(r[2], "\";A,B;12.50;\"");
}

}  // namespace
}  // namespace qx::fibu::test
