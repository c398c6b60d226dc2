/*
 * Checks the deep comparison with a table of expression pairs, with arrays that contain
 * themselves, on both sides of the nesting limit, and through a call by name.
 */
#include "basics/masken/builders/vargleich.h"

#include <gtest/gtest.h>

#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {
namespace {

using lang::Value;

TEST(ProjektVarGleich, TableOfValues) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Both sides are evaluated separately, so equal arrays here are distinct ones and are really
  // walked.
  const Case cases[] = {
      {"{}", "{}", true},
      {"{}", "{NIL}", false},
      {"{1, {'a', 2}}", "{1, {'a', 2}}", true},
      {"{1, {'a', 2}}", "{1, {'a ', 2}}", false},  // trailing blanks count
      {"{1, 2}", "{1, 2, 3}", false},
      {"{1, 2, 3}", "{1, 2}", false},
      {"1", "1.0", true},
      {"1", "'1'", false},
      {"NIL", "''", false},
      {"NIL", "NIL", true},
      {"'A'", "'a'", false},
      {"'AB'", "'A'", false},  // no prefix matching
      {"'A'", "'AB'", false},
      {"CTOD('')", "CTOD('')", true},
      {".T.", ".T.", true},
      {".T.", ".F.", false},
      {"{{{{1, {2, {3, 'x'}}}}}}", "{{{{1, {2, {3, 'y'}}}}}}", false},  // deep inside
      {"{{{{1, {2, {3, 'x'}}}}}}", "{{{{1, {2, {3, 'x'}}}}}}", true},
      {"{1, 'a', .T., NIL}", "{1, 'a', .T., NIL}", true},
      {"{1}", "1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Projekt_VarGleich(lang::eval(c.a), lang::eval(c.b)), c.equal) << c.a << " vs " << c.b;
}

TEST(ProjektVarGleich, ArraysThatContainThemselvesEnd) {
  // a = {1, a}: the same array is equal to itself.
  Value a = Value::array({Value(1)});
  a.arr().items.push_back(a);
  EXPECT_TRUE(Projekt_VarGleich(a, a));
  // Two such arrays are walked until the depth limit, then unequal.
  Value b = Value::array({Value(1)});
  b.arr().items.push_back(b);
  // At each level 1 equals 1, and the second elements are the pair a and b again, one deeper.
  EXPECT_FALSE(Projekt_VarGleich(a, b));
  // Through another array: x = {y}, y = {x}.
  Value x = Value::newArray(), y = Value::newArray();
  x.arr().items.push_back(y);
  y.arr().items.push_back(x);
  EXPECT_TRUE(Projekt_VarGleich(x, x));
  // The elements of x and y are y and x, so the pair only swaps sides and does not become the same
  // reference.
  EXPECT_FALSE(Projekt_VarGleich(x, y));
  for (Value* v : {&a, &b, &x, &y}) v->arr().items.clear();  // break the cycles
}

TEST(ProjektVarGleich, NestingUpToTheLimitStillCompares) {
  // nest(2, 1) gives {{1}}: depth counts the arrays around the leaf.
  auto nest = [](int depth, int leaf) {
    Value v(leaf);
    for (int i = 0; i < depth; ++i) v = Value::array({v});
    return v;
  };
  EXPECT_TRUE(Projekt_VarGleich(nest(kVarGleichMaxDepth, 1), nest(kVarGleichMaxDepth, 1)));
  // A different leaf shows that the comparison above got down to it. With 1000 arrays the
  // innermost is met at depth 999, and the leaf at 1000 is no array, so the limit does not apply
  // to it.
  EXPECT_FALSE(Projekt_VarGleich(nest(kVarGleichMaxDepth, 1), nest(kVarGleichMaxDepth, 2)));
  // One array more puts the innermost at depth 1000, where the walk stops with unequal although
  // the contents match.
  EXPECT_FALSE(Projekt_VarGleich(nest(kVarGleichMaxDepth + 1, 1), nest(kVarGleichMaxDepth + 1, 1)));
}

TEST(ProjektVarGleich, CalledByName) {
  EXPECT_TRUE(lang::eval("Projekt_VarGleich({1, {'a'}}, {1, {'a'}})").isTrue());
  EXPECT_FALSE(lang::eval("Projekt_VarGleich({1, {'a'}}, {1, {'b'}})").isTrue());
}

}  // namespace
}  // namespace qx
