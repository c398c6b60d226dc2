/*
 * Checks the literals against fixed texts and, by evaluating them, against the values they came
 * from; then checks the filling of text variables. The filling tests need the INI functions in the
 * registry and are skipped when those are not there, whereas the literal tests do not depend on
 * them.
 */
#include "basics/function/helpers/literal.h"

#include <gtest/gtest.h>

#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {
namespace {

using lang::Value;

// The smallest block that can be built; it serves only to have a value of a type without a literal
// form, which comes out as its type letter "B".
struct NoBlock : lang::Block {
  Value call(lang::Args&) override { return {}; }
};

TEST(Variable2Text, LiteralTable) {
  struct Fall {
    Value v;
    const char* literal;
  };
  // Numbers keep their decimals, so 12.5 with two of them is "12.50", and a lone CR or LF passes
  // through unchanged.
  const Fall cases[] = {
      {Value(), "nil"},
      {Value(1), "1"},
      {Value(-1234567), "-1234567"},
      {Value::number(12.5, 10, 2), "12.50"},
      {Value::number(-0.25, 10, 3), "-0.250"},
      {Value("abc"), "\"abc\""},
      {Value(""), "\"\""},
      {Value("it's"), "\"it's\""},
      {Value("a\"b"), "'a\"b'"},
      {Value("a\r\nb\r\n"), "\"a<CR>b<CR>\""},
      {Value("a\rb\nc"), "\"a\rb\nc\""},
      {Value::memo("m\"emo"), "'m\"emo'"},
      {Value(true), ".t."},
      {Value(false), ".f."},
      {Value::date(lang::julianFromYmd(2024, 2, 1)), "ctod(\"01.02.2024\")"},
      {Value::emptyDate(), "ctod(\"  .  .    \")"},
      {Value::newArray(), "{}"},
      {Value::array({Value(1), Value("a"), Value(true)}), "{1,\"a\",.t.}"},
      {Value::array({Value::array({Value(1)}), Value::newArray(), Value()}), "{{1},{},nil}"},
      {Value(lang::BlockRef(std::make_shared<NoBlock>())), "\"B\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Variable2Text(c.v), c.literal) << c.literal;
}

TEST(Variable2Text, TextWithBothQuotesReadsBackAsConcatenation) {
  struct Fall {
    const char* text;
    const char* literal;
  };
  // In the second row the text begins with a quote, so the sum starts with CHR(34) and no empty
  // piece comes before it.
  const Fall cases[] = {
      {"say \"it's\"", "\"say \"+CHR(34)+\"it's\"+CHR(34)"},
      {"\"'", "CHR(34)+\"'\""},
      {"'\"\"'", "\"'\"+CHR(34)+CHR(34)+\"'\""},
      {"x'\r\n\"", "\"x'<CR>\"+CHR(34)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Variable2Text(Value(c.text)), c.literal) << c.text;
}

TEST(Array2Text, SelfContainingArrayEnds) {
  Value a = Value::array({Value(1)});
  // The pushed value shares its items with a, which makes the array its own second element.
  a.arr().items.push_back(a);
  EXPECT_EQ(Array2Text(a), "{1,nil}");
  a.arr().items.clear();  // break the cycle so the array is freed
  // The registry finds the functions whatever the case of the name: once in capitals, once in
  // mixed case.
  EXPECT_EQ(lang::callFunction("ARRAY2TEXT", {Value::array({Value(2), Value("b")})}).text(), "{2,\"b\"}");
  EXPECT_EQ(lang::callFunction("Variable2Text", {Value("x")}).text(), "\"x\"");
}

TEST(Variable2Text, LiteralsReadBack) {
  // No text here has a line break, since that is written as "<CR>".
  const Value texts[] = {
      Value("abc"), Value("it's"), Value("a\"b"), Value("say \"it's\""), Value("\"'"), Value("''\"\"x"),
      Value(""),    Value("\"\""), Value("'"),
  };
  for (const Value& t : texts) {
    const Value back = lang::eval(Variable2Text(t));
    ASSERT_TRUE(back.isText()) << t.text();
    EXPECT_EQ(back.text(), t.text()) << Variable2Text(t);
  }
  const Value arr = Value::array({Value(1), Value("x\"y'z"), Value(false), Value::array({Value(-2)}),
                                  Value::date(lang::julianFromYmd(1999, 12, 31))});
  const Value back = lang::eval(Variable2Text(arr));
  ASSERT_TRUE(back.isArray());
  // Compares the arrays through their literals, which covers the nested one and the date in a
  // single step.
  EXPECT_EQ(Variable2Text(back), Variable2Text(arr));
  EXPECT_EQ(lang::eval(Variable2Text(Value::number(-12.5, 10, 2))).asDouble(), -12.5);
  EXPECT_TRUE(lang::eval(Variable2Text(Value())).isNil());
}

// The INI array of the text-variable cases: one section VARIABLE.
Value iniMitVariablen() {
  return Value::array({Value::array({Value("VARIABLE"), Value("<NAME> = 'Meier'"), Value("<ORT> = 'Bonn' + '!'"),
                                     Value("<LEER> ="), Value("<ZAHL> = 12")})});
}

// Asks for exactly the three functions that TextVariable calls by name.
bool iniDa() { return lang::isFunction("INIFind") && lang::isFunction("INIFindOhne") && lang::isFunction("INIMacro"); }

TEST(TextVariable, FillsNamedAndExpressionVariables) {
  if (!iniDa()) GTEST_SKIP() << "INI lookups not in this build";
  const Value ini = iniMitVariablen();
  struct Fall {
    const char* in;
    const char* out;
  };
  // In "<#'a'> <NAME>" no "#>" follows, so the first candidate ends at its first ">", is no
  // complete expression and stays; the scan then goes on and fills <NAME>.
  const Fall cases[] = {
      {"Sehr geehrter Herr <NAME>,", "Sehr geehrter Herr Meier,"},
      {"Herr <name> aus <Ort>", "Herr Meier aus Bonn!"},
      {"<UNBEKANNT> bleibt", "<UNBEKANNT> bleibt"},
      {"<LEER> bleibt", "<LEER> bleibt"},
      {"a < b", "a < b"},
      {"a > b <NAME>", "a > b Meier"},
      {"<a <NAME>>", "<a Meier>"},
      {"<#'x'+'y'#>!", "xy!"},
      {"<#1<2#>", "<#1<2#>"},  // cut at the inner "<": never evaluated
      {"<NA\r\nME> <NAME>", "<NA\r\nME> Meier"},
      {"<#'a'> <NAME>", "<#'a'> Meier"},
      {"<ZAHL>", "<ZAHL>"},  // a value that is no text fills nothing
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextVariable(ini, c.in), c.out) << c.in;
}

// Needs no check for the INI functions, because an empty array or nil returns the text before any
// lookup.
TEST(TextVariable, WithoutSectionsTheTextStays) {
  EXPECT_EQ(TextVariable(Value::newArray(), "<NAME> <#1+1#>"), "<NAME> <#1+1#>");
  EXPECT_EQ(TextVariable(Value(), "<NAME>"), "<NAME>");
}

}  // namespace
}  // namespace qx
