#include "basics/masken/layout/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

// A mask text of empty sections of these names.
std::string mask(const std::vector<std::string>& names) {
  std::string t;
  for (const std::string& n : names) t += "[" + n + "]\r\nOBJEKT = \"STATIC\"\r\n";
  return t;
}

TEST(MaskOutline, SectionsNestByTheirNames) {
  struct Case {
    std::vector<std::string> sections;
    const char* mark;
    const char* outline;
  } cases[] = {
      {{"A", "A-B", "A-B-C", "A-D", "E"}, "",
       R"({{"A ->"A"", {"B ->"A-B"", {"C ->"A-B-C""}}, {"D ->"A-D""}}, {"E ->"E""}})"},
      // A section without its head belongs to no block.
      {{"X-Y", "A"}, "", R"({{"A ->"A""}})"},
      // Two sections of one name give two items of one block.
      {{"A", "A", "A-B"}, "", R"({{"A ->"A"", "A ->"A"", {"B ->"A-B""}}})"},
      // AB neither equals A nor begins with "A-": it ends A's block.
      {{"A", "AB", "AB-C"}, "", R"({{"A ->"A""}, {"AB ->"AB"", {"C ->"AB-C""}}})"},
      // Marked: every item whose rubric contains the mark text.
      {{"A", "A-B", "A-B-C"}, "B", R"({{"A ->"A"", {"*B ->"A-B"", {"*C ->"A-B-C""}}}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(gui::dumpValue(MSK2Array(mask(c.sections), c.mark)), c.outline);
}

TEST(MaskOutline, ABlockByNameLeavesTheIndexAfterIt) {
  lang::PrivateScope scope;
  lang::declarePrivate("cMask", Value(mask({"A", "B", "B-C", "B-C", "D"})));
  lang::declarePrivate("n", Value(2));
  EXPECT_EQ(gui::dumpValue(lang::eval("MSK2ArrayRubrik(INIRead(cMask), @n)")), R"({"B ->"B"", {"C ->"B-C"", "C ->"B-C""}})");
  EXPECT_EQ(lang::eval("n").asInt(), 5);
  EXPECT_EQ(gui::dumpValue(lang::eval("MSK2Array('')")), "{}");
}

}  // namespace
}  // namespace qx
