#include "basics/masken/service/kleine.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::service {
namespace {

TEST(MaskExpressionFunctions, TableOfCases) {
  struct Case {
    const char* command;
    const char* result;
  } cases[] = {
      {R"(Projekt_StrTranTabelle({"%1-%2"}, {12, "abc"}))", R"({"12-abc"})"},
      {R"(Projekt_StrTranTabelle({"%1-%2", "x"}, {}))", R"({"%1-%2","x"})"},
      {R"(Projekt_StrTranTabelle({"%1%1", "%10"}, {-1.5}))", R"({"-1.5-1.5","-1.50"})"},
      {R"(Projekt_StrTranTabelle({"%9 %*"}, {1,2,3,4,5,6,7,8,9,"ten","eleven"}))", R"({"9 ten"})"},
      {R"(Projekt_StrTranTabelle({"[%1]"}, {nil}))", R"({"[]"})"},
      {R"(Projekt_Text("  A & B    C "))", R"("A && B C")"},
      {R"(NOTHING(5, 10, 2))", "{5,10,2}"},
      {R"(NOTHING(5, 10))", "{5,10,nil}"},
      {R"(NOTHING("abc", 10))", R"("abc")"},
      {R"(NOTHING(5))", "5"},
      {R"(NOTHING({1, 2}, 10, 2))", "{1,2}"},
      {R"(NOTHING(5, "10"))", "5"},
      {R"(Projekt_Destroy(nil))", "nil"},
      {R"(Projekt_Destroy(17))", "nil"},
      {R"(QxProjekt_EingabeChange("a-b-a", {}))", R"("a-b-a")"},
      {R"(QxProjekt_EingabeChange("a-b-a", {"a", 7, "b", "xy"}))", R"("7-xy-7")"},
      {R"(QxProjekt_EingabeChange("a-b", {"a", "b", "b", "c"}))", R"("c-c")"},  // pair after pair
      {R"(QxProjekt_EingabeChange("a-b", {"a", 1.25, "b"}))", R"("1.25-b")"},  // unpaired last: left alone
  };
  for (const auto& c : cases) EXPECT_EQ(Variable2Text(lang::eval(c.command)), c.result) << c.command;
  // Lines lose their leading blanks and an empty middle line goes.
  EXPECT_EQ(Projekt_Text("x\n   y\n \nz"), "x\ny\nz");
}

TEST(MaskExpressionFunctions, ListsAreChangedInPlace) {
  lang::PrivateScope scope;
  lang::declarePrivate("aNeu", lang::eval(R"({"%1 of %2", "%2"})"));
  lang::eval(R"(Projekt_StrTranTabelle(aNeu, {"one", 2}))");
  EXPECT_EQ(Variable2Text(lang::getVariable("aNeu")), R"({"one of 2","2"})");
}

TEST(MaskExpressionFunctions, WrongEntriesRaise) {
  for (const char* command : {R"(Projekt_StrTranTabelle({"%1", 5}, {"x"}))",
                              R"(QxProjekt_EingabeChange("abc", {5, "x"}))",
                              R"(Projekt_StrTranTabelle({"%1"}, {{1}}))"}) {
    EXPECT_THROW(lang::eval(command), lang::RuntimeError) << command;
  }
}

struct Destroyable : lang::Object {
  int destroyed = 0;
};

TEST(MaskExpressionFunctions, DestroyReachesTheObject) {
  static bool registered = [] {
    lang::ClassBuilder<Destroyable>("QXTEST_DESTROYABLE")
        .method("destroy", [](Destroyable& d, lang::Args&) { return Value(++d.destroyed); })
        .build();
    return true;
  }();
  (void)registered;
  Value o = lang::eval("QXTEST_DESTROYABLE():new()");
  EXPECT_EQ(Projekt_Destroy(o).asInt(), 1);
  EXPECT_EQ(Projekt_Destroy(o).asInt(), 2);
}

}  // namespace
}  // namespace qx::service
