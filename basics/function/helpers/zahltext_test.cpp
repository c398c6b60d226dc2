/*
 * Checks the amount, text and array helpers mostly through tables of inputs and exact expected
 * texts, where the number of blanks matters as much as the digits. Most tests call the C++
 * functions directly; a few go through lang::callFunction to reach the registered versions. The
 * GetStr test first declares private variables, because that function finds its values by name.
 */
#include "basics/function/helpers/zahltext.h"

#include <gtest/gtest.h>

#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

// One input with the expected text of both DZ and DZM; the two differ just where a number from a
// million up still has a blank left for the second point.
struct Betrag {
  double n;
  int length;
  int decimals;
  const char* dz;
  const char* dzm;
};

TEST(Betragstexte, DzAndDzm) {
  // The three rows for 1234567 without decimals show the blanks being used up: width 12 has room
  // for both points, width 9 gives DZM its second point with no blank left, and width 8 has room
  // for a single point in either function.
  const Betrag cases[] = {
      {1234567.89, 13, 2, "  1234.567,89", " 1.234.567,89"},
      {-1234.5, 13, 2, "    -1.234,50", "    -1.234,50"},
      {0, 13, 2, "             ", "             "},
      {1234, 8, 0, "   1.234", "   1.234"},
      {999, 8, 0, "     999", "     999"},
      {0, 8, 2, "        ", "        "},
      {1234567, 12, 0, "    1234.567", "   1.234.567"},
      {1234567, 9, 0, " 1234.567", "1.234.567"},
      {1234567, 8, 0, "1234.567", "1234.567"},
      {1234.56, 7, 2, "1234,56", "1234,56"},
      {0.001, 8, 2, "    0,00", "    0,00"},
      {999.991, 10, 2, "    999,99", "    999,99"},
      {999.995, 10, 2, "  1.000,00", "  1.000,00"},  // rounds up into the thousands
      {123456.78, 6, 2, "***,**", "***,**"},        // does not fit: asterisks, no points
      {12, 5, 2, "12,00", "12,00"},
      {2.675, 8, 2, "    2,68", "    2,68"},  // half away from zero on the shown digits
      {-2.675, 8, 2, "   -2,68", "   -2,68"},
  };
  for (const auto& c : cases) {
    const std::string dz = DZ(c.n, c.length, c.decimals);
    EXPECT_EQ(dz, c.dz) << c.n << " " << c.length << " " << c.decimals;
    // A point must replace a blank and not widen the text, so the size has to equal the requested
    // length even for zero and for asterisks.
    EXPECT_EQ(dz.size(), static_cast<std::size_t>(c.length));
    EXPECT_EQ(DZM(c.n, c.length, c.decimals), c.dzm) << c.n << " " << c.length << " " << c.decimals;
  }
}

TEST(Betragstexte, DzoAlwaysHasTheComma) {
  EXPECT_EQ(DZO(1234567.89, 13, 2), "  1234.567,89");
  EXPECT_EQ(DZO(-1234.5, 13, 2), "    -1.234,50");
  EXPECT_EQ(DZO(5, 8, 1), "     5,0");
  // Zero is blanked before any comma is shown, for DZO as well.
  EXPECT_EQ(DZO(0, 8, 1), "        ");
}

TEST(Betragstexte, Dz1BlanksTrailingZeros) {
  struct Fall {
    double n;
    int length, decimals;
    const char* out;
  };
  // 100 keeps its zeros because the comma stops the blanking, 1000 keeps them because it has no
  // decimals, and 0,05 does not end in a zero. The blanks after 12,5 and 10 keep the width at 8.
  const Fall cases[] = {
      {12.5, 8, 2, "   12,5 "}, {10, 8, 2, "   10   "},     {12.5, 8, 0, "      13"},
      {100, 8, 2, "  100   "},  {1234.5, 9, 2, "  1234,5 "}, {0, 8, 2, "        "},
      {0.05, 8, 2, "    0,05"}, {1000, 6, 0, "  1000"},
  };
  for (const auto& c : cases) EXPECT_EQ(DZ1(c.n, c.length, c.decimals), c.out) << c.n;
}

TEST(Zahlhelfer, DivFnullStrTrim) {
  EXPECT_EQ(div(5, 0), 0);
  EXPECT_EQ(div(5, 2), 2.5);
  EXPECT_EQ(fnull("123", 2), "123");
  // Blanks are trimmed before padding, so two characters remain and three zeros are added.
  EXPECT_EQ(fnull(" 12 ", 5), "00012");
  EXPECT_EQ(fnull("", 3), "000");
  EXPECT_EQ(StrTrim(Value(0), true), "");
  EXPECT_EQ(StrTrim(Value(0)), "0");
  EXPECT_EQ(StrTrim(Value(-42)), "-42");
  // The number carries two decimals of its own and they appear in the text, unlike the plain -42
  // above.
  EXPECT_EQ(StrTrim(Value::number(12.5, 10, 2)), "12.50");
  EXPECT_EQ(StrTrim(Value::number(0, 10, 2), true), "");
  EXPECT_EQ(lang::callFunction("div", {Value(7), Value(0)}).asDouble(), 0);
}

TEST(Texthelfer, LeftSpaceZTrimQxStrTau) {
  EXPECT_EQ(leftSpace("abc", 5), "abc  ");
  EXPECT_EQ(leftSpace("abcdef", 3), "abc");
  // The explicit size 5 is needed, as a string built from the bare literal would already end at
  // the zero byte.
  EXPECT_EQ(ZTrim(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(ZTrim("abc"), "abc");
  EXPECT_EQ(QxStrTau("ab", "bc", "a"), "c");  // an earlier replacement is caught by a later one
  // The missing second to-character counts as a blank. The point first becomes a comma, then both
  // commas become blanks.
  EXPECT_EQ(QxStrTau(".,", ",", "1.234,5"), "1 234 5");
  EXPECT_EQ(QxStrTau("xy", "XYZ", "xyz"), "XYz");
}

TEST(Texthelfer, Qxteilstr) {
  struct Fall {
    const char* text;
    int pos;
    const char* part1;
    const char* part2;
  };
  // The rows cover a blank before pos, no blank at all, two blanks in a row that vanish from both
  // parts, and a pos beyond the end of the text.
  const Fall cases[] = {
      {"Konto Nummer", 7, "Konto", "Nummer"},
      {"Kontonummer", 5, "Konto", "nummer"},
      {"Konto  Nummer", 6, "Konto", "Nummer"},
      {"ab", 10, "ab", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qxteilstr(c.text, c.pos, 1), c.part1) << c.text;
    EXPECT_EQ(qxteilstr(c.text, c.pos, 2), c.part2) << c.text;
  }
}

TEST(Arrayhelfer, GetArrayWert) {
  // Row 1 is a text, row 2 an array and row 3 nil, so one array serves the plain, nested and
  // default cases.
  const Value arr = Value::array({Value("abc"), Value::array({Value(1), Value("xy")}), Value()});
  EXPECT_EQ(GetArrayWert(arr, Value(9)).text(), "");             // beyond the length
  EXPECT_EQ(GetArrayWert(arr, Value(0), Value(-1), Value("d")).text(), "d");
  EXPECT_EQ(GetArrayWert(arr, Value(1)).text(), "abc");           // default "" keeps it unpadded
  EXPECT_EQ(GetArrayWert(arr, Value(1), Value(-1), Value("12345")).text(), "abc  ");
  // The decorated text is <abc>, and the two-character default then cuts it to <a.
  EXPECT_EQ(GetArrayWert(arr, Value(1), Value(-1), Value("12"), Value("<"), Value(">")).text(), "<a");
  EXPECT_EQ(GetArrayWert(arr, Value(2), Value(1)).asInt(), 1);    // other types unchanged
  EXPECT_EQ(GetArrayWert(arr, Value(2), Value(2), Value(""), Value("["), Value("]")).text(), "[xy]");
  EXPECT_EQ(GetArrayWert(arr, Value(2), Value(3), Value("-")).text(), "-");
  EXPECT_EQ(GetArrayWert(arr, Value(2), Value(0), Value("-")).text(), "-");
  EXPECT_EQ(GetArrayWert(arr, Value(3), Value(-1), Value("nil")).text(), "nil");
  EXPECT_EQ(GetArrayWert(Value("kein"), Value(1), Value(-1), Value("x")).text(), "x");
  EXPECT_EQ(arr.arr().items.size(), 3u);
}

std::vector<long long> ints(const Value& a) {
  std::vector<long long> out;
  for (const Value& v : a.arr().items) out.push_back(v.asInt());
  return out;
}

TEST(Arrayhelfer, AAddReplicate) {
  const Value src = Value::array({Value(1), Value(2), Value(3)});
  Value t = Value::newArray();
  // Four rounds of three elements give 12, which are cut to the limit of 10, so the last round
  // leaves just its first element.
  const Value r = aAddReplicate(t, src, 0, 10);
  EXPECT_EQ(ints(r), (std::vector<long long>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1}));
  // Compares addresses: the returned value must share its storage with t and not hold a copy.
  EXPECT_EQ(&r.arr(), &t.arr());  // changed in place

  Value x = Value::newArray();
  aAddReplicate(x, Value("x"), 3);
  ASSERT_EQ(x.arr().items.size(), 3u);
  EXPECT_EQ(x.arr().items[2].text(), "x");

  Value y = Value::newArray();
  aAddReplicate(y, src, 2.5);  // whole rounds below the count
  EXPECT_EQ(y.arr().items.size(), 6u);

  Value z = Value::array({Value(9), Value(9)});
  // The two elements present count towards the limit, so 5 - 2 = 3 zeros are added.
  aAddReplicate(z, Value(0), 0, 5);
  EXPECT_EQ(ints(z), (std::vector<long long>{9, 9, 0, 0, 0}));

  Value self = Value::array({Value(1), Value(2)});
  // Each round adds the two elements the array had at the start; reading the growing array instead
  // would give eight elements, not six.
  aAddReplicate(self, self, 2);
  EXPECT_EQ(ints(self), (std::vector<long long>{1, 2, 1, 2, 1, 2}));

  Value cut = Value::array({Value(1), Value(2), Value(3), Value(4)});
  // The empty source adds nothing, yet the limit still cuts the four existing elements to two.
  aAddReplicate(cut, Value::newArray(), 1, 2);
  EXPECT_EQ(ints(cut), (std::vector<long long>{1, 2}));
}

TEST(Zahlhelfer, GetStrByType) {
  lang::PrivateScope scope;
  lang::declarePrivate("cGetStrText", Value("Abc "));
  lang::declarePrivate("nGetStrZahl", Value::number(12.5, 10, 2));
  lang::declarePrivate("aGetStrListe", Value::array({Value("x"), Value(7), Value(true), Value::newArray()}));
  struct Fall {
    const char* name;
    int length, decimals;
    const char* out;
  };
  // For the list, the length picks the element: 1 to 3 have a text form, 4 is an array and gives
  // "", and 5 is past the end. The unknown name, the broken expression and the date also give "".
  const Fall cases[] = {
      {"cGetStrText", 0, 0, "Abc "},     {"nGetStrZahl", 0, 0, "12.50"}, {"nGetStrZahl", 8, 1, "    12.5"},
      {"nGetStrZahl", -1, 0, ""},        {"aGetStrListe", 0, 0, "x"},     {"aGetStrListe", 1, 0, "x"},
      {"aGetStrListe", 2, 0, "7"},       {"aGetStrListe", 3, 0, ".t."},   {"aGetStrListe", 4, 0, ""},
      {"aGetStrListe", 5, 0, ""},        {"nGetStrUnbekannt", 0, 0, ""},  {"1+", 0, 0, ""},
      {"date()", 0, 0, ""},              {"'a'+'b'", 0, 0, "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetStr(c.name, c.length, c.decimals), c.out) << c.name << " " << c.length;
}

TEST(Zahlhelfer, CalledByName) {
  EXPECT_EQ(lang::callFunction("DZ", {Value(1234), Value(8), Value(0)}).text(), "   1.234");
  // The names here and in the fnull call below differ in case from the registered ones and must
  // still be found.
  EXPECT_EQ(lang::callFunction("dzm", {Value(1234567), Value(12), Value(0)}).text(), "   1.234.567");
  EXPECT_EQ(lang::callFunction("StrTrim", {Value(0), Value(true)}).text(), "");
  EXPECT_EQ(lang::callFunction("FNULL", {Value("7"), Value(3)}).text(), "007");
}

}  // namespace
}  // namespace qx
