/*
 * Checks the argument readers of args.h: how numbers become whole, which types raise the argument
 * error and when a default is used instead. The error cases go through argErrorOf, which turns a
 * raised error into the function name it carries, so that a test compares plain strings.
 */
#include "platform/lang/args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qx::lang {
namespace {

using namespace args;

// Runs f on the arguments; the argument error's operation, or "" when none.
template <class F>
std::string argErrorOf(std::vector<Value> vals, F f) {
  ArgList list(Values(std::move(vals)));
  try {
    f(list.args());
  } catch (const RuntimeError& e) {
    // Checked here so that every expected error also proves its code and description, not just its
    // name.
    EXPECT_EQ(e.info()->genCode, kGenArg);
    EXPECT_EQ(e.info()->description, "Argument error");
    return e.info()->operation;
  }
  return {};
}

TEST(ArgsTest, WholeNumbersCutClampAndDefault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Value v;
    long long want;
  } cases[] = {
      {Value(), 7},                                  // nil: the default
      {Value(3.9), 3},  {Value(-3.9), -3},           // cut toward zero
      {Value(nan), 7},                               // NaN: the default
      {Value(1e30), 9200000000000000000LL},          // overflow: clamped
      {Value(-1e30), -9200000000000000000LL},
      {Value::integer(42), 42},
  };
  // The default 7 differs from every converted result, so a 7 can only mean that the default was
  // taken.
  for (const auto& c : cases) {
    ArgList list({c.v});
    EXPECT_EQ(optInt("F", list.args(), 0, 7), c.want);
  }
}

TEST(ArgsTest, WrongTypesRaiseTheOneArgumentError) {
  // Each call passes its own function name, which must come back as the error's operation.
  EXPECT_EQ(argErrorOf({Value("x")}, [](const Args& a) { optInt("DBSKIP", a, 0, 1); }), "DBSKIP");
  EXPECT_EQ(argErrorOf({Value(1)}, [](const Args& a) { checkText("SUBSTR", a, 0); }), "SUBSTR");
  EXPECT_EQ(argErrorOf({Value()}, [](const Args& a) { checkNumber("ABS", a, 0); }), "ABS");
  EXPECT_EQ(argErrorOf({Value(1)}, [](const Args& a) { optLogical("DBUSEAREA", a, 0, false); }), "DBUSEAREA");
  EXPECT_EQ(argErrorOf({Value(true)}, [](const Args& a) { optText("ALIAS", a, 0); }), "ALIAS");
  // Nil is the default for the opt forms, never an error.
  EXPECT_EQ(argErrorOf({Value()}, [](const Args& a) {
              // These run inside argErrorOf; an error raised here would make the outer comparison
              // with "" fail.
              EXPECT_EQ(optText("F", a, 0, "d"), "d");
              EXPECT_TRUE(optLogical("F", a, 0, true));
            }),
            "");
}

TEST(ArgsTest, LenientFormsTakeTheDefaultForAnyOtherType) {
  EXPECT_EQ(textOr(Value(5), "d"), "d");
  EXPECT_EQ(textOr(Value("t"), "d"), "t");
  EXPECT_FALSE(logicalOr(Value("J"), false));
  EXPECT_EQ(numberOr(Value(), 2.5), 2.5);
  // A fraction is still a number, so 9.7 is cut to 9 and the default 1 is not used.
  EXPECT_EQ(intOr(Value(9.7), 1), 9);
}

}  // namespace
}  // namespace qx::lang
