// The single-line field in a running form: typed keys give the buffers and
// stored values of each picture kind, and untouched fields keep their data.
#include "basics/masken/fields/sle.h"

#include <gtest/gtest.h>

#include "basics/masken/fields/fields_testutil.h"

namespace qx::fields {
namespace {

using test::arr;
using test::step;

class Sle : public test::EntryFormTest {};

std::string maskWith(const std::string& sections) {
  return "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n" + sections;
}

std::string field(const char* rubric, const char* binding, const char* extra = "") {
  return std::string("[") + rubric + "]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=" + binding + "\n" + extra;
}

TEST_F(Sle, TypedKeysGiveBufferAndStoredValueByPicture) {
  struct Case {
    const char* what;
    Value start;
    const char* keys;  // extra keys: member text of a field section
    std::vector<Value> typed;
    const char* buffer;
    const char* stored;
  } cases[] = {
      {"upper case", Value("          "), ":nFlg = 10\n:cPict = \"@!\"\n", {Value("abc")}, "ABC", "\"ABC       \""},
      {"number", lang::valueOfText("0.00"), ":nFlg = 8\n:nKomma = 2\n", {Value("12,5")}, "12,5    ", "12.5"},
      {"date", Value("20240101"), ":cPict = \"D()\"\n", {Value("24122023")}, "24.12.2023", "\"20231224\""},
      {"week", Value("202401"), ":cPict = \"KW()\"\n", {Value("122024")}, "12/2024", "\"202412\""},
      {"yes/no", Value("N"), ":cPict = \"J()\"\n", {Value(65582), Value("x"), Value("j")}, "J", "\"J\""},
      {"password", Value("        "), ":nFlg = 8\n:cPict = \"P()\"\n", {Value("geheim")}, "GEHEIM", "\"GEHEIM  \""},
      {"time number", Value(8.3), ":cPict = \"Z()\"\n", {Value("9:15")}, "9:15 ", "9.15"},
      {"time text", Value("0830"), ":cPict = \"Z()\"\n", {Value("10:45")}, "10:45", "\"1045\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lang::PrivateScope scope;
    bind("xFeld", c.start);
    lang::getVariable("aSeen").arr().items.clear();
    std::vector<Value> steps = c.typed;
    steps.push_back(seeStep("oProjekt:oEmask:aEingabeFelder[1]:editBuffer"));
    steps.push_back(seeStep("xFeld"));
    steps.push_back(Value(27));
    run(maskWith(field("FELD", "xFeld", c.keys)), steps);
    // Esc left the form: the start value is back.
    EXPECT_EQ(Variable2Text(lang::getVariable("xFeld")), Variable2Text(c.start));
    const std::vector<std::string> s = seen();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], "\"" + std::string(c.buffer) + "\"");
    EXPECT_EQ(s[1], c.stored);
  }
}

}  // namespace
}  // namespace qx::fields
