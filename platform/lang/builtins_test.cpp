// The standard built-ins, called by name as expressions call them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/thread.h"
#include "platform/os/path.h"

namespace qx::lang {
namespace {

// Runs the runtime's built-in functions by name through callFunction and compares their results
// and errors with fixed values. Small helpers make the call and unwrap the answer, or build the
// array and code block arguments. The date test changes the thread's settings and the sleep test
// installs its own clock, so both undo that at their end. The file tests work in a temporary
// folder made for each test, which they reach by Windows path through the built-ins and by native
// path for preparing and checking files. They read FERROR right after the call it belongs to,
// because later file functions overwrite it.
Value call(const char* name, std::initializer_list<Value> args) { return callFunction(name, args); }

// EXPECT_TRUE does not leave the function, so a result of another type needs a substitute instead
// of a call to text(). The failure is recorded here even when the caller happens to expect "".
std::string text(const char* name, std::initializer_list<Value> args) {
  Value v = call(name, args);
  EXPECT_TRUE(v.isText()) << name;
  return v.isText() ? v.text() : std::string();
}

// The substitute -999999 equals no expected value in these tests, so a wrong type also shows up in
// equality checks.
double num(const char* name, std::initializer_list<Value> args) {
  Value v = call(name, args);
  EXPECT_TRUE(v.isNumber()) << name;
  return v.isNumber() ? v.asDouble() : -999999;
}

// A code block made in C++.
class FnBlock : public Block {
 public:
  explicit FnBlock(std::function<Value(Args&)> f) : f_(std::move(f)) {}
  // The arguments go on by reference, so the lambda works on the very Args the caller of the block
  // passed in.
  Value call(Args& args) override { return f_(args); }

 private:
  std::function<Value(Args&)> f_;
};

// The returned Value shares ownership of the block, but not of what the lambda captures by
// reference; such locals must outlive every call of the block.
Value block(std::function<Value(Args&)> f) { return Value(BlockRef(std::make_shared<FnBlock>(std::move(f)))); }

// Copies of an array Value refer to the same array. The tests rely on this when they pass an array
// to ASORT or AADD and then inspect their own variable.
Value arr(std::initializer_list<Value> v) { return Value::array(Values(v)); }

TEST(BuiltinsTest, SubstrLeftRight) {
  // A nil count stands for an omitted argument. In the six characters of "abcdef", start -2 counts
  // from the end and gives "ef", -10 reaches past the front and gives the whole text, 0 acts like
  // 1, and 7 lies behind the end and gives "".
  struct Case {
    Value start, count;
    const char* want;
  } cases[] = {
      {Value(2), Value(3), "bcd"}, {Value(-2), Value(), "ef"},  {Value(-10), Value(), "abcdef"},
      {Value(0), Value(), "abcdef"}, {Value(7), Value(), ""},   {Value(2), Value(-1), ""},
      {Value(5), Value(10), "ef"}, {Value(-3), Value(2), "de"}, {Value(6), Value(1), "f"},
  };
  for (const auto& c : cases) {
    // An omitted count is left out of the argument list altogether, not passed as nil.
    Value v = c.count.isNil() ? call("SUBSTR", {Value("abcdef"), c.start}) : call("SUBSTR", {Value("abcdef"), c.start, c.count});
    EXPECT_EQ(v.text(), c.want) << c.start.asInt() << "," << c.count.asInt();
  }
  EXPECT_EQ(text("LEFT", {"abc", 5}), "abc");
  EXPECT_EQ(text("LEFT", {"abc", -1}), "");
  EXPECT_EQ(text("RIGHT", {"abc", 2}), "bc");
  EXPECT_EQ(text("RIGHT", {"abc", 9}), "abc");
}

TEST(BuiltinsTest, WrongArgumentTypeRaisesArgumentError) {
  try {
    call("SUBSTR", {5, 1});
    // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, kGenArg);
    EXPECT_EQ(e.info()->operation, "SUBSTR");
  }
  EXPECT_THROW(call("LEN", {5}), RuntimeError);
  EXPECT_THROW(call("SPACE", {1e12}), RuntimeError);  // no allocation of a terabyte
}

TEST(BuiltinsTest, TextsBeyondTheLimitAreRefusedBeforeTheyAreBuilt) {
  // Each would make a text of 100 GB; the limit is 256 MB.
  const std::string mb(1 << 20, 'x');
  // One million blanks, each replaced by 100,000 letters, come to 10^11 bytes, although the inputs
  // themselves stay small.
  const std::string spaces(1000000, ' '), many(100000, 'y');
  struct Case {
    const char* fn;
    std::function<Value()> call;
  } cases[] = {
      {"SPACE", [] { return call("SPACE", {1e11}); }},
      {"REPLICATE", [] { return call("REPLICATE", {"ab", 5e10}); }},
      {"PADL", [] { return call("PADL", {"a", 1e11}); }},
      {"STRTRAN", [&] { return call("STRTRAN", {spaces, " ", many}); }},
      {"STRTRAN", [&] { return call("STRTRAN", {mb, "x", many, 1000, 5000}); }},  // 500 MB
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // ADD_FAILURE records the error and goes on, so one function without a limit does not hide
      // the cases after it.
      ADD_FAILURE() << c.fn << ": no error";
    } catch (const RuntimeError& e) {
      // The code tells a deliberate refusal from an argument error; a failed allocation would not
      // arrive as a RuntimeError with this code.
      EXPECT_EQ(e.info()->genCode, kGenStrOverflow) << c.fn;
      EXPECT_EQ(e.info()->operation, c.fn);
    }
  }
  // Up to the limit STRTRAN still replaces: only the counted occurrences grow the text.
  EXPECT_EQ(text("STRTRAN", {mb, "x", "yy", 1, 3}).size(), mb.size() + 3);
  // The start number equals the count of "x" in the text, so only the last one is replaced and the
  // result grows by one byte.
  EXPECT_EQ(text("STRTRAN", {mb, "x", "yy", static_cast<long long>(mb.size())}).size(), mb.size() + 1);
}

TEST(BuiltinsTest, SearchAndLength) {
  EXPECT_EQ(num("AT", {"b", "abcb"}), 2);
  // RAT searches from the right but still counts the position from the left, starting at 1.
  EXPECT_EQ(num("RAT", {"b", "abcb"}), 4);
  // An empty search text counts as not found, unlike std::string::find, which would report a match
  // at the start.
  EXPECT_EQ(num("AT", {"", "abc"}), 0);
  EXPECT_EQ(num("AT", {"x", "abc"}), 0);
  EXPECT_EQ(num("LEN", {"abc"}), 3);
  EXPECT_EQ(num("LEN", {arr({1, 2})}), 2);
}

TEST(BuiltinsTest, PaddingAndTrimming) {
  EXPECT_EQ(text("PADR", {"ab", 5}), "ab   ");
  EXPECT_EQ(text("PADL", {"ab", 5, "*"}), "***ab");
  // Of three blanks to add, the odd one goes to the right.
  EXPECT_EQ(text("PADC", {"ab", 5}), " ab  ");
  EXPECT_EQ(text("PADR", {"abcdef", 3}), "abc");
  // A text that is too long keeps its left end, in PADL just as in PADR.
  EXPECT_EQ(text("PADL", {"abcdef", 3}), "abc");
  EXPECT_EQ(text("PADR", {12, 4}), "12  ");
  EXPECT_EQ(text("PADR", {"ab", 0}), "");
  EXPECT_EQ(text("PADR", {"ab", -3}), "");
  EXPECT_EQ(text("TRIM", {"  a b  "}), "  a b");
  EXPECT_EQ(text("LTRIM", {"  a b  "}), "a b  ");
  EXPECT_EQ(text("ALLTRIM", {"  a b  "}), "a b");
  EXPECT_EQ(text("ALLTRIM", {"   "}), "");
  EXPECT_EQ(text("SPACE", {3}), "   ");
  EXPECT_EQ(text("REPLICATE", {"ab", 3}), "ababab");
  EXPECT_EQ(text("REPLICATE", {"ab", 0}), "");
}

TEST(BuiltinsTest, StrtranAndStuff) {
  EXPECT_EQ(text("STRTRAN", {"aXbXc", "X"}), "abc");
  // The fourth argument is the first occurrence to replace, the fifth the number of replacements.
  // Occurrences before the start stay in the text.
  EXPECT_EQ(text("STRTRAN", {"aXbXc", "X", "-", 2}), "aXb-c");
  EXPECT_EQ(text("STRTRAN", {"aXbXcX", "X", "-", 1, 2}), "a-b-cX");
  EXPECT_EQ(text("STRTRAN", {"abc", ""}), "abc");
  // Matches do not overlap: the first two letters become "b", and the single "a" left over no
  // longer matches.
  EXPECT_EQ(text("STRTRAN", {"aaa", "aa", "b"}), "ba");
  EXPECT_EQ(text("STRTRAN", {"a\r\nb", "\r\n", "<CR>"}), "a<CR>b");
  EXPECT_EQ(text("STUFF", {"abcdef", 2, 3, "XY"}), "aXYef");
  // A position behind the end appends, and a delete count that is too large, as in the next line,
  // stops at the end of the text.
  EXPECT_EQ(text("STUFF", {"abc", 10, 0, "Z"}), "abcZ");
  EXPECT_EQ(text("STUFF", {"abc", 2, 99, ""}), "a");
}

TEST(BuiltinsTest, CharactersAndCase) {
  EXPECT_EQ(text("CHR", {65}), "A");
  EXPECT_EQ(text("CHR", {0x84}), "\x84");
  // Characters are single bytes from 0 to 255. Read through a signed char, 0x9a would come out
  // negative.
  EXPECT_EQ(num("ASC", {"\x9a"}), 0x9a);
  EXPECT_EQ(num("ASC", {""}), 0);
  EXPECT_EQ(text("UPPER", {"m\x81ller"}), "M\x9aLLER");
  EXPECT_TRUE(call("ISUPPER", {"\x8e"}).logical());
  EXPECT_TRUE(call("ISLOWER", {"\x84"}).logical());
  EXPECT_TRUE(call("ISALPHA", {"\x84"}).logical());
  EXPECT_FALSE(call("ISALPHA", {"1"}).logical());
  // Only the first character decides, so the letter behind the digit does no harm.
  EXPECT_TRUE(call("ISDIGIT", {"1a"}).logical());
  EXPECT_FALSE(call("ISDIGIT", {""}).logical());
}

TEST(BuiltinsTest, StrStrzeroRound) {
  EXPECT_EQ(text("STR", {10}), "        10");
  // The double nearest to 2.675 lies slightly below it. Rounding must follow the decimal form to
  // give 2.68 and not 2.67.
  EXPECT_EQ(text("STR", {2.675, 5, 2}), " 2.68");
  EXPECT_EQ(text("STR", {123456, 4}), "****");
  EXPECT_EQ(text("STR", {2.5, 3}), "  3");
  EXPECT_EQ(text("STR", {-2.5, 3}), " -3");
  EXPECT_EQ(text("STR", {5, 6, 2}), "  5.00");
  EXPECT_EQ(text("STRZERO", {5, 4}), "0005");
  // STR gives "  -5" first. STRZERO turns the blanks and the minus into zeros, "0005", and then
  // puts the minus in the first place.
  EXPECT_EQ(text("STRZERO", {-5, 4}), "-005");
  EXPECT_EQ(text("STRZERO", {12.5, 6, 1}), "0012.5");
  // The asterisks of a number that does not fit are passed on unchanged.
  EXPECT_EQ(text("STRZERO", {12345, 3}), "***");
  EXPECT_EQ(num("ROUND", {2.675, 2}), 2.68);
  EXPECT_EQ(num("ROUND", {-1.005, 2}), -1.01);
  // With -2 decimals the unit is 100: (1250 + 50) / 100 * 100 is 1300 in integer arithmetic.
  // Negative numbers subtract the half instead, so -1250 moves away from zero to -1300.
  EXPECT_EQ(num("ROUND", {1250, -2}), 1300);
  EXPECT_EQ(num("ROUND", {-1250, -2}), -1300);
  EXPECT_EQ(num("ROUND", {1234.5678, -2}), 1200);
  // ROUND's result carries its two decimals, which STR without a width then shows. The integer 7
  // in the next line comes back as it is, without decimals.
  EXPECT_EQ(text("STR", {call("ROUND", {2.675, 2})}), "         2.68");
  EXPECT_EQ(text("STR", {call("ROUND", {7, 2})}), "         7");
  EXPECT_EQ(text("STR", {call("VAL", {"12.34"})}), "12.34");
}

TEST(BuiltinsTest, WholeNumbersAndMod) {
  // INT cuts towards zero, whereas FLOOR below goes down, so -1.7 gives -1 here and -1.2 gives -2
  // there.
  EXPECT_EQ(num("INT", {-1.7}), -1);
  EXPECT_EQ(num("INT", {1.7}), 1);
  EXPECT_TRUE(call("INT", {1.7}).isInteger());
  EXPECT_EQ(num("CEILING", {1.2}), 2);
  EXPECT_EQ(num("CEILING", {-1.2}), -1);
  EXPECT_EQ(num("FLOOR", {-1.2}), -2);
  EXPECT_EQ(num("ABS", {-3}), 3);
  EXPECT_EQ(num("ABS", {-3.5}), 3.5);
  // The result takes the divisor's sign: -1 % 3 is -1 in C++, and adding 3 gives 2. Decimals are
  // scaled to whole numbers first: 2.675 and 0.01 become 2675 and 10, whose remainder 5 is scaled
  // back to 0.005. In the same way 0.3 and 0.1 become 3 and 1 with remainder 0, where fmod on the
  // doubles would leave nearly 0.1. Divisor 0 returns the dividend 9.
  struct Case {
    Value a, b;
    double want;
  } cases[] = {
      {Value(-1), Value(3), 2}, {Value(1), Value(-3), -2}, {Value(7), Value(3), 1}, {Value(-7), Value(-3), -1},
      {Value(5.5), Value(2), 1.5}, {Value(2.675), Value(0.01), 0.005}, {Value(0.3), Value(0.1), 0}, {Value(-0.5), Value(2), 1.5}, {Value(9), Value(0), 9},
  };
  for (const auto& c : cases) EXPECT_EQ(num("MOD", {c.a, c.b}), c.want) << c.a.asDouble() << " mod " << c.b.asDouble();
  EXPECT_EQ(num("MIN", {3, 2.5}), 2.5);
  EXPECT_EQ(num("MAX", {3, 2.5}), 3);
  EXPECT_EQ(call("MAX", {Value::date(10), Value::date(20)}).julian(), 20);
  // A number and a text have no common order, so minMax falls through to its argument error.
  EXPECT_THROW(call("MAX", {1, "a"}), RuntimeError);
}

TEST(BuiltinsTest, DatesBothWays) {
  // CTOD and DTOC depend on these settings, so the test fixes the format and keeps a copy to
  // restore at the end.
  ThreadSettings saved = threadSettings();
  threadSettings().dateFormat = "DD.MM.YYYY";
  threadSettings().century = true;
  Value d = call("CTOD", {"17.12.2026"});
  ASSERT_TRUE(d.isDate());
  EXPECT_EQ(text("DTOC", {d}), "17.12.2026");
  EXPECT_EQ(text("DTOS", {d}), "20261217");
  EXPECT_EQ(call("STOD", {"20261217"}).julian(), d.julian());
  EXPECT_EQ(num("DOW", {d}), 5);  // a Thursday; Sunday is 1
  EXPECT_EQ(text("CDOW", {d}), "Donnerstag");
  EXPECT_EQ(text("CMONTH", {call("CTOD", {"05.03.2024"})}), "M\x84rz");
  EXPECT_EQ(num("DAY", {d}), 17);
  EXPECT_EQ(num("MONTH", {d}), 12);
  EXPECT_EQ(num("YEAR", {d}), 2026);
  Value empty = call("CTOD", {""});
  // The empty date is a real date value with day number 0. DTOC keeps its separators and blanks
  // the digits, and the numeric parts are 0.
  EXPECT_EQ(empty.julian(), 0);
  EXPECT_EQ(text("DTOC", {empty}), "  .  .    ");
  EXPECT_EQ(text("DTOS", {empty}), "        ");
  EXPECT_EQ(num("YEAR", {empty}), 0);
  EXPECT_EQ(num("DOW", {empty}), 0);
  EXPECT_EQ(text("CDOW", {empty}), "");
  // A day that does not exist yields the empty date, not an error and not a day in March.
  EXPECT_EQ(call("CTOD", {"30.02.2025"}).julian(), 0);
  Value t = call("TIME", {});
  // ASSERT stops the test here, because the next check indexes into the text.
  ASSERT_EQ(t.text().size(), 8u);
  EXPECT_EQ(t.text()[2], ':');
  double s = num("SECONDS", {});
  EXPECT_GE(s, 0);
  EXPECT_LT(s, 86400);
  EXPECT_EQ(call("DATE", {}).julian(), today());
  threadSettings() = saved;
}

TEST(BuiltinsTest, TypesAndEmptiness) {
  EXPECT_EQ(text("VALTYPE", {Value()}), "U");
  EXPECT_EQ(text("VALTYPE", {"x"}), "C");
  EXPECT_EQ(text("VALTYPE", {arr({})}), "A");
  EXPECT_EQ(text("VALTYPE", {Value::date(0)}), "D");
  EXPECT_TRUE(call("EMPTY", {"  "}).logical());
  EXPECT_TRUE(call("EMPTY", {0}).logical());
  EXPECT_FALSE(call("EMPTY", {"a"}).logical());
  EXPECT_TRUE(call("ISFUNCTION", {"substr"}).logical());
  EXPECT_FALSE(call("ISFUNCTION", {"NoSuchFunctionHere"}).logical());
}

TEST(BuiltinsTest, AscanUsesTheNonExactTextRule) {
  // "ABC" stands before "AB" on purpose: an exact comparison would find "AB" at 2, the rule tested
  // here finds it at 1.
  Value a = arr({"ABC", "AB", 5, Value::date(3)});
  EXPECT_EQ(num("ASCAN", {a, "AB"}), 1);  // "ABC" begins with "AB"
  EXPECT_EQ(num("ASCAN", {a, "ABC"}), 1);
  EXPECT_EQ(num("ASCAN", {a, "ABCD"}), 0);
  EXPECT_EQ(num("ASCAN", {a, ""}), 1);
  EXPECT_EQ(num("ASCAN", {a, "AB", 2}), 2);
  // Start 3 and count 2 limit the search to the number and the date, so neither text is seen.
  EXPECT_EQ(num("ASCAN", {a, "AB", 3, 2}), 0);
  EXPECT_EQ(num("ASCAN", {a, 5}), 3);
  EXPECT_EQ(num("ASCAN", {a, "5"}), 0);
  EXPECT_EQ(num("ASCAN", {a, Value::date(3)}), 4);
  // The block receives the element and its position counted from 1, and its logical answer decides
  // the match.
  Value pos = block([](Args& x) { return Value(x[0].isNumber() && x[0].asInt() == 5 && x[1].asInt() == 3); });
  EXPECT_EQ(num("ASCAN", {a, pos}), 3);
}

TEST(BuiltinsTest, AsortWithAndWithoutBlock) {
  Value a = arr({3, 1, 2});
  call("ASORT", {a});
  EXPECT_EQ(a.arr().items[0].asInt(), 1);
  EXPECT_EQ(a.arr().items[2].asInt(), 3);
  // The block answers whether its first argument belongs before its second; "greater than"
  // therefore sorts downwards.
  Value desc = block([](Args& x) { return Value(x[0].asInt() > x[1].asInt()); });
  // Nil for start and count means the whole array, while the block keeps its fourth place.
  call("ASORT", {a, Value(), Value(), desc});
  EXPECT_EQ(a.arr().items[0].asInt(), 3);
  EXPECT_EQ(a.arr().items[2].asInt(), 1);
  // Pairs sorted by their first element keep the order of equal keys.
  Value pairs = arr({arr({2, "a"}), arr({1, "b"}), arr({2, "c"}), arr({1, "d"})});
  // The keys are 2a, 1b, 2c, 1d. The comparison is strict, so equal keys count as neither before
  // nor after each other, and a stable sort gives b, d, a, c.
  Value byKey = block([](Args& x) { return Value(x[0].arr().items[0].asInt() < x[1].arr().items[0].asInt()); });
  call("ASORT", {pairs, Value(), Value(), byKey});
  std::string order;
  for (auto& p : pairs.arr().items) order += p.arr().items[1].text();
  EXPECT_EQ(order, "bdac");
  // Only the given range moves; texts sort by their bytes.
  Value t = arr({"z", "b", "a", "\x9a", "A"});
  // Start 2 and count 3 cover "b", "a" and "\x9a". The byte 0x9a must compare as unsigned to stay
  // behind the letters, and "A" keeps the last place because it is outside the range.
  call("ASORT", {t, 2, 3});
  EXPECT_EQ(t.arr().items[0].text(), "z");
  EXPECT_EQ(t.arr().items[1].text(), "a");
  EXPECT_EQ(t.arr().items[3].text(), "\x9a");
  EXPECT_EQ(t.arr().items[4].text(), "A");
  // A block that answers nonsense must not break the sort.
  Value mixed = arr({5, 4, 3, 2, 1, 0});
  // Answering true both ways breaks the strict ordering std::sort requires, which would be
  // undefined behaviour there. The resulting order has no meaning, so only the element count is
  // checked.
  call("ASORT", {mixed, Value(), Value(), block([](Args&) { return Value(true); })});
  EXPECT_EQ(mixed.arr().items.size(), 6u);
}

TEST(BuiltinsTest, ArrayShapeFunctions) {
  Value m = call("ARRAY", {2, 3});
  ASSERT_EQ(m.arr().items.size(), 2u);
  ASSERT_TRUE(m.arr().items[1].isArray());
  EXPECT_EQ(m.arr().items[1].arr().items.size(), 3u);
  // The rows must be separate arrays; with a shared one, a write to one row would appear in both.
  EXPECT_NE(m.arr().items[0].arrayRef(), m.arr().items[1].arrayRef());
  EXPECT_THROW(call("ARRAY", {100000, 100000}), RuntimeError);  // no allocation of 10^10 elements
  EXPECT_THROW(call("ARRAY", {-1}), RuntimeError);
  EXPECT_EQ(call("ARRAY", {0}).arr().items.size(), 0u);
  Value a = arr({1, 2, 3});
  EXPECT_EQ(call("AADD", {a, 4}).asInt(), 4);
  EXPECT_EQ(num("LEN", {a}), 4);
  // ADEL moves the later elements forward and leaves nil at the end, so the length stays 4: 2, 3,
  // 4, nil.
  call("ADEL", {a, 1});
  EXPECT_EQ(a.arr().items[0].asInt(), 2);
  EXPECT_TRUE(a.arr().items[3].isNil());
  // AINS is the counterpart: nil enters at place 2, the last element drops out, and the array
  // becomes 2, nil, 3, 4.
  call("AINS", {a, 2});
  EXPECT_TRUE(a.arr().items[1].isNil());
  EXPECT_EQ(a.arr().items[2].asInt(), 3);
  EXPECT_EQ(a.arr().items.size(), 4u);
  call("ASIZE", {a, 2});
  EXPECT_EQ(a.arr().items.size(), 2u);
  call("AFILL", {a, "x"});
  EXPECT_EQ(a.arr().items[1].text(), "x");
  EXPECT_EQ(call("ATAIL", {a}).text(), "x");
  EXPECT_TRUE(call("ATAIL", {arr({})}).isNil());
  long long sum = 0;
  // The block gets each element with its position, so the sum is 1*1 + 2*2 + 3*3.
  call("AEVAL", {arr({1, 2, 3}), block([&](Args& x) {
                   sum += x[0].asInt() * x[1].asInt();
                   return Value();
                 })});
  EXPECT_EQ(sum, 1 + 4 + 9);
}

TEST(BuiltinsTest, AcloneIsDeep) {
  Value inner = arr({1});
  Value a = arr({inner, "x"});
  Value c = call("ACLONE", {a});
  // The write goes into the nested array of the copy. With a shallow copy it would reach inner as
  // well.
  c.arr().items[0].arr().items[0] = Value(99);
  EXPECT_EQ(inner.arr().items[0].asInt(), 1);
  EXPECT_NE(c.arrayRef(), a.arrayRef());
  // An array that holds itself is copied once, not forever.
  Value self = arr({1});
  self.arr().items.push_back(self);
  Value sc = call("ACLONE", {self});
  // The self reference must point to the new array, not back to the original.
  EXPECT_EQ(sc.arr().items[1].arrayRef(), sc.arrayRef());
  self.arr().items.clear();  // break the cycle
  sc.arr().items.clear();
}

TEST(BuiltinsTest, EnvironmentFunctions) {
  setenv("QX_BUILTINS_TEST_VAR", "abc", 1);
  EXPECT_EQ(text("GETENV", {"QX_BUILTINS_TEST_VAR"}), "abc");
  EXPECT_EQ(text("GETENV", {"QX_BUILTINS_TEST_NOT_SET"}), "");
  std::string v = text("VERSION", {});
  EXPECT_EQ(v.find("Version 1"), std::string::npos);
  EXPECT_NE(v.find("Version"), std::string::npos);
  EXPECT_FALSE(text("APPNAME", {}).empty());
  EXPECT_EQ(text("APPNAME", {}).find('\\'), std::string::npos);
  // Zero does not touch the clock at all, so this returns at once.
  EXPECT_TRUE(call("SLEEP", {0}).isNil());
}

TEST(BuiltinsTest, SleepCountsHundredthsOnTheRuntimesClock) {
  VirtualClock vc;
  setClock(&vc);
  // SLEEP blocks until the clock is moved, so it needs its own thread. The clock may advance only
  // after the sleeper has registered; otherwise the wait would begin after the jump, and join
  // would never return.
  std::thread sleeper([] { call("SLEEP", {50}); });
  while (vc.sleepers() == 0) std::this_thread::yield();
  std::int64_t start = vc.nowMs();
  // 50 hundredths are 500 milliseconds, exactly enough to wake the sleeper.
  vc.advance(500);
  sleeper.join();
  EXPECT_EQ(vc.nowMs() - start, 500);
  // The clock is a local object, so the runtime must let go of it before the test returns, and
  // only after the sleeper has been joined.
  setClock(nullptr);
}

class FileBuiltinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so it needs a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/qxbuiltinsXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    native_ = tmpl;
    os::MappedPath w = os::toWindowsPath(native_);
    ASSERT_TRUE(w.ok()) << w.error;
    // The closing backslash lets the tests append file names and masks directly.
    dir_ = w.path + "\\";
  }
  void TearDown() override { std::filesystem::remove_all(native_); }
  std::string native_, dir_;
};

TEST_F(FileBuiltinsTest, CreateWriteSeekReadClose) {
  Value h = call("FCREATE", {dir_ + "Test.TXT"});
  // Handle numbers start at 1, and -1 reports a failed open.
  ASSERT_GT(h.asInt(), 0);
  EXPECT_EQ(num("FERROR", {}), 0);
  EXPECT_EQ(num("FWRITE", {h, "Hallo Welt"}), 10);
  // The third argument limits the write to one byte of the three, which makes the file 10 + 1 = 11
  // bytes long.
  EXPECT_EQ(num("FWRITE", {h, "!!!", 1}), 1);
  EXPECT_EQ(num("FSEEK", {h, 0, 2}), 11);
  EXPECT_EQ(num("FSEEK", {h, 6, 0}), 6);
  Value buf(std::string(8, '.'));
  Value n(4);
  Value* slots[3] = {&h, &buf, &n};
  // FREAD assigns its result through args.ref(1). The mask 0b010 marks the second slot as passed
  // by reference, so the change arrives in buf.
  Args byRef(slots, 3, 0b010);
  EXPECT_EQ(callFunction("FREAD", byRef).asInt(), 4);
  EXPECT_EQ(buf.text(), "Welt....");  // only the bytes read are replaced
  // Offset 0 from the current position just reports it: 6 from the seek plus the 4 bytes read.
  EXPECT_EQ(num("FSEEK", {h, 0, 1}), 10);
  EXPECT_EQ(num("FSEEK", {h, -20, 1}), 10);  // before the start: refused
  EXPECT_EQ(num("FERROR", {}), 131);
  EXPECT_TRUE(call("FCLOSE", {h}).logical());
  // The first FCLOSE removed the number from the handle table, so the second finds nothing and
  // sets error 6.
  EXPECT_FALSE(call("FCLOSE", {h}).logical());
  EXPECT_EQ(num("FERROR", {}), 6);
  std::ifstream in(native_ + "/Test.TXT");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "Hallo Welt!");
  EXPECT_EQ(num("FWRITE", {h, "x"}), 0);
}

TEST_F(FileBuiltinsTest, OpenModesAndErrors) {
  EXPECT_EQ(num("FOPEN", {dir_ + "MISSING.TXT"}), -1);
  EXPECT_EQ(num("FERROR", {}), 2);
  // openFile turns "file not found" into 3 when the folder part is missing too; this separates it
  // from the 2 above.
  EXPECT_EQ(num("FOPEN", {dir_ + "NOFOLDER\\X.TXT"}), -1);
  EXPECT_EQ(num("FERROR", {}), 3);
  EXPECT_EQ(num("FCREATE", {dir_ + "NOFOLDER\\X.TXT"}), -1);
  EXPECT_EQ(num("FERROR", {}), 3);
  std::ofstream(native_ + "/data.txt") << "abc";
  Value ro = call("FOPEN", {dir_ + "DATA.TXT", 0});  // found in any letter case
  ASSERT_GT(ro.asInt(), 0);
  // The handle's own write flag refuses this before the file is touched.
  EXPECT_EQ(num("FWRITE", {ro, "x"}), 0);  // opened for reading only
  EXPECT_EQ(num("FERROR", {}), 5);
  // The mode is 18: its low two bits give 2, read and write, and the sharing bits give 16,
  // exclusive.
  Value ex = call("FOPEN", {dir_ + "data.txt", 2 + 16});
  EXPECT_EQ(ex.asInt(), -1);  // exclusive while another handle has it open
  EXPECT_EQ(num("FERROR", {}), 32);
  call("FCLOSE", {ro});
  ex = call("FOPEN", {dir_ + "data.txt", 2 + 16});
  ASSERT_GT(ex.asInt(), 0);
  // Mode 64 asks for shared reading, but the exclusive handle still open shuts out even that.
  EXPECT_EQ(num("FOPEN", {dir_ + "data.txt", 64}), -1);
  call("FCLOSE", {ex});
}

TEST_F(FileBuiltinsTest, FileDirectoryRenameErase) {
  std::ofstream(native_ + "/a1.dbf") << "12345";
  std::ofstream(native_ + "/b2.ntx") << "x";
  std::filesystem::create_directory(native_ + "/SUB");
  EXPECT_TRUE(call("FILE", {dir_ + "A1.DBF"}).logical());
  EXPECT_TRUE(call("FILE", {dir_ + "*.DBF"}).logical());
  EXPECT_TRUE(call("FILE", {dir_ + "?2.*"}).logical());
  EXPECT_FALSE(call("FILE", {dir_ + "*.CDX"}).logical());
  EXPECT_FALSE(call("FILE", {dir_ + "SUB"}).logical());  // a folder is no file
  // Without "D" the folder SUB is left out, so two of the three entries remain. The entries come
  // sorted by name, which makes the first one predictable.
  Value d = call("DIRECTORY", {dir_ + "*.*"});
  ASSERT_EQ(d.arr().items.size(), 2u);
  const Values& first = d.arr().items[0].arr().items;
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0].text(), "a1.dbf");
  EXPECT_EQ(first[1].asInt(), 5);
  EXPECT_TRUE(first[2].isDate());
  EXPECT_EQ(first[2].julian(), today());
  EXPECT_EQ(first[3].text().size(), 8u);
  EXPECT_EQ(call("DIRECTORY", {dir_ + "*.*", "D"}).arr().items.size(), 3u);
  EXPECT_EQ(call("DIRECTORY", {dir_ + "*.DBF"}).arr().items.size(), 1u);
  EXPECT_EQ(num("FRENAME", {dir_ + "a1.dbf", dir_ + "c3.dbf"}), 0);
  // Renaming never replaces an existing file, so c3.dbf keeps its name and can be erased below.
  EXPECT_EQ(num("FRENAME", {dir_ + "c3.dbf", dir_ + "b2.ntx"}), -1);  // target exists
  EXPECT_FALSE(call("FILE", {dir_ + "a1.dbf"}).logical());
  EXPECT_EQ(num("FERASE", {dir_ + "C3.DBF"}), 0);
  EXPECT_EQ(num("FERASE", {dir_ + "C3.DBF"}), -1);
  EXPECT_EQ(num("FERROR", {}), 2);
}

TEST(BuiltinsTest, CurdirHasNoDriveAndNoOuterBackslashes) {
  std::string c = text("CURDIR", {});
  EXPECT_EQ(c.find(':'), std::string::npos);
  // The root folder gives "", and front() or back() of an empty string is undefined.
  if (!c.empty()) {
    EXPECT_NE(c.front(), '\\');
    EXPECT_NE(c.back(), '\\');
  }
}

TEST(BuiltinsTest, TransformAndMemoFunctionsByName) {
  // The picture is written with a comma for thousands and a point for decimals; "@E" swaps the two
  // in the result.
  EXPECT_EQ(text("TRANSFORM", {1234.5, "@E 9,999.99"}), "1.234,50");
  // "ein Test" has 8 characters and does not fit into 7, so the text wraps to "Das ist", "ein" and
  // "Test". The line comes back padded to the full width; a line number past the last gives "".
  EXPECT_EQ(text("MEMOLINE", {"Das ist ein Test", 7, 2}), "ein    ");
  EXPECT_EQ(text("MEMOLINE", {"Das ist ein Test", 7, 9}), "");
  EXPECT_EQ(num("MLCOUNT", {"Das ist ein Test", 7}), 3);
}

}  // namespace
}  // namespace qx::lang
