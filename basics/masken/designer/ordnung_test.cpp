// The designer's key order of an edited section: the groups, the column
// of the "=" signs, the substring rule of the appearance keys, lines
// without a key, a second POSSIZE line kept, a missing section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/masken/designer/designer.h"

namespace qx::designer::test {
namespace {

using lang::Value;

Value mask(std::vector<std::string> lines) {
  lang::Values section;
  for (auto& l : lines) section.push_back(Value(l));
  return Value::array({Value::array({Value("HAUPTMASKE")}), Value::array(std::move(section))});
}

std::vector<std::string> linesOf(const Value& ini) {
  std::vector<std::string> out;
  for (const Value& l : ini.arr().items[1].arr().items) out.push_back(l.text());
  return out;
}

TEST(DesignerKeyOrder, PutsKindFrontPositionAndRestInOrderWithTheEqualSignsInOneColumn) {
  Value ini = mask({"KOPF", "SCHRIFT = 2", ":caption = 'x'", "POSSIZE             = {{0,0},{1,1}}", "OBJEKT= \"STATIC\"",
                    "  ", "CAPTION = \"a\"", "FARBE = 3"});
  ASSERT_TRUE(Desg_SortINI(ini, "kopf  "));
  EXPECT_EQ(linesOf(ini), (std::vector<std::string>{"KOPF", "OBJEKT   = \"STATIC\"", "SCHRIFT  = 2",
                                                    ":caption = 'x'", "FARBE    = 3", "POSSIZE  = {{0,0},{1,1}}",
                                                    "CAPTION  = \"a\""}));
  // Sorting again changes nothing.
  const std::vector<std::string> once = linesOf(ini);
  ASSERT_TRUE(Desg_SortINI(ini, "KOPF"));
  EXPECT_EQ(linesOf(ini), once);
}

TEST(DesignerKeyOrder, SubstringKeysLinesWithoutKeyAndASecondPositionLine) {
  // "E" occurs in "FARBE," and "=x" has the empty key: both are front lines;
  // a line without "=" stays last, unpadded; POSSIZEX is not lost.
  Value ini = mask({"K", "TEXT", "POSSIZE={{0,0},{1,1}}", "E=1", "POSSIZEX={1}", "=x"});
  ASSERT_TRUE(Desg_SortINI(ini, "K"));
  EXPECT_EQ(linesOf(ini), (std::vector<std::string>{"K", "E        =1", "         =x", "POSSIZE  ={{0,0},{1,1}}",
                                                    "TEXT", "POSSIZEX ={1}"}));
  EXPECT_FALSE(Desg_SortINI(ini, "NICHTDA"));
  EXPECT_EQ(Desg_SortINIOrdnung("AB=1", 5), "AB   =1");
  EXPECT_EQ(Desg_SortINIOrdnung("[KOPF]", 5), "[KOPF]");
}

}  // namespace
}  // namespace qx::designer::test
