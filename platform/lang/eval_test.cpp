#include "platform/lang/eval.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/lang/workarea_hooks.h"

namespace qx::lang {
namespace {

std::atomic<int> g_calls{0};

// Small functions of the tests' own, registered as the runtime's library.
QX_FUNCTION(QXT_ADD) { return Value(args[0].asInt() + args[1].asInt()); }
QX_FUNCTION(QXT_COUNT) {
  ++g_calls;
  return Value(true);
}
QX_FUNCTION(QXT_NARGS) { return Value(static_cast<long long>(args.size())); }
QX_FUNCTION(QXT_ISNIL) { return Value(args[0].isNil()); }
QX_FUNCTION(QXT_SETREF) {
  if (args.isByRef(0)) args.ref(0) = Value("set");
  return Value(args.isByRef(0));
}
QX_FUNCTION(QXT_ARR) { return Value::array({Value(10), Value(20), Value::array({Value("x"), Value("y")})}); }

QX_FUNCTION(QXT_FAIL) { raiseError(kGenArg, "Argument error", "QXT_FAIL"); }

// A function that belongs to a deliverable, not to the runtime's library.
Value countingUserFn(Args&) {
  ++g_calls;
  return Value("x");
}
const detail::Registrar g_userFn{"QXT_USERFN", &countingUserFn, "QXVYKBASICS"};

// One name in two deliverables, and a deliverable's function that evaluates a text.
Value dupPlatform(Args&) { return Value("platform"); }
Value dupBasics(Args&) { return Value("basics"); }
Value evalInBasics(Args& a) { return eval(a[0].text()); }
const detail::Registrar g_dup1{"QXT_DUP", &dupPlatform, "PLATFORM"};
const detail::Registrar g_dup2{"QXT_DUP", &dupBasics, "QXVYKBASICS"};
const detail::Registrar g_evalIn{"QXT_EVALIN", &evalInBasics, "QXVYKBASICS"};

// The error a text raises (nullptr when it raises none), and its code (0).
ErrorRef errorOf(std::string_view text, bool command = false) {
  try {
    if (command) evalCommand(text);
    else eval(text);
  } catch (const RuntimeError& e) {
    return e.info();
  }
  return nullptr;
}
int errorCode(std::string_view text, bool command = false) {
  ErrorRef e = errorOf(text, command);
  return e ? e->genCode : 0;
}

class EvalTest : public ::testing::Test {
 protected:
  PrivateScope scope_;
};

// ---- comparison rules ------------------------------------------------------------

TEST_F(EvalTest, TextComparisonRules) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      // "=" is the non-exact comparison: the left text begins with the right one.
      {"'abc' = 'ab'", true},
      {"'ab' = 'abc'", false},
      {"'abc' = ''", true},
      {"'' = 'abc'", false},
      {"'' = ''", true},
      {"'ab ' = 'ab'", true},
      {"'ab' = 'ab '", false},
      {"'Ab' = 'ab'", false},
      // "==" is exact, trailing blanks included.
      {"'abc' == 'ab'", false},
      {"'ab' == 'ab'", true},
      {"'ab ' == 'ab'", false},
      {"'' == ''", true},
      // The negations follow "=".
      {"'abc' != 'ab'", false},
      {"'abc' <> 'abd'", true},
      {"'abc' # 'ab'", false},
      {"'ab' # 'abc'", true},
      // Ordering compares as many characters as the right text has.
      {"'abc' < 'abd'", true},
      {"'abc' < 'ab'", false},
      {"'abc' > 'ab'", false},
      {"'abc' >= 'ab'", true},
      {"'abc' <= 'ab'", true},
      {"'ab' < 'abc'", true},
      {"'ab' >= 'abc'", false},
      {"'b' > 'abc'", true},
      {"'A' < 'a'", true},
      {"'' < 'a'", true},
      {"'a' <= ''", true},
      {"'a' > ''", false},
      {"[\xE4] > 'z'", true},  // bytes compare unsigned
      // "$" is the case-sensitive substring test.
      {"'bc' $ 'abcd'", true},
      {"'BC' $ 'abcd'", false},
      {"'abc' $ 'ab'", false},
      {"'' $ 'abc'", false},
      // Other types.
      {"1 = 1.0", true},
      {"1 == 1.00", true},
      {"2 > 1.5", true},
      {"-1 < 0", true},
      {"NIL = NIL", true},
      {"NIL == NIL", true},
      {"NIL = 1", false},
      {"'a' != NIL", true},
      {".T. = .T.", true},
      {".F. < .T.", true},
  };
  for (const auto& c : cases) {
    Value v = eval(c.text);
    ASSERT_TRUE(v.isLogical()) << c.text;
    EXPECT_EQ(v.logical(), c.expected) << c.text;
  }
}

TEST_F(EvalTest, ComparisonOfMismatchedTypesRaises) {
  for (const char* t : {"1 = 'a'", "'a' < 1", "{} = {}", ".T. $ 'a'", "NIL < 1"})
    EXPECT_EQ(errorCode(t), kGenArg) << t;
  // Arrays are the same only as one reference, asked with "==".
  declarePrivate("aX", Value::array({Value(1)}));
  EXPECT_TRUE(eval("aX == aX").logical());
  EXPECT_FALSE(eval("aX == {1}").logical());
}

TEST_F(EvalTest, ComparisonHelpersMatchTheOperators) {
  EXPECT_TRUE(valueEquals(Value("abc"), Value("ab")));
  EXPECT_FALSE(valueExactEquals(Value("abc"), Value("ab")));
  EXPECT_FALSE(valueLess(Value("abc"), Value("ab")));
  EXPECT_TRUE(valueLess(Value("ab"), Value("abc")));
  EXPECT_EQ(compareTextsNonExact("abc", ""), 0);
  EXPECT_LT(compareTextsNonExact("", "abc"), 0);
}

// ---- operators -------------------------------------------------------------------

TEST_F(EvalTest, ArithmeticAndPrecedence) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"1 + 2 * 3", 7},    {"(1 + 2) * 3", 9},   {"2 ** 3 ** 2", 64},  {"-2 ** 2", 4},
      {"2 ^ 10", 1024},    {"7 % 3", 1},         {"-7 % 3", -1},       {"10 / 4", 2.5},
      {"10 - 2 - 3", 5},   {"2 * -3", -6},       {"+4", 4},            {"1.5 + .5", 2},
      {"8 / 2 / 2", 2},    {"1 + 2 * 3 ** 2", 19},
  };
  for (const auto& c : cases) {
    Value v = eval(c.text);
    ASSERT_TRUE(v.isNumber()) << c.text;
    EXPECT_DOUBLE_EQ(v.asDouble(), c.expected) << c.text;
  }
}

TEST_F(EvalTest, NumbersKeepWidthAndDecimals) {
  Value lit = eval("1.19");
  EXPECT_FALSE(lit.isInteger());
  EXPECT_EQ(lit.decimals(), 2);
  Value i = eval("42");
  EXPECT_TRUE(i.isInteger());
  EXPECT_EQ(i.width(), 10);
  EXPECT_TRUE(eval("2 + 3").isInteger());
  EXPECT_TRUE(eval("6 * 7").isInteger());
  EXPECT_EQ(eval("1.5 + 1.25").decimals(), 2);
  EXPECT_EQ(eval("1.5 * 1.25").decimals(), 3);
  EXPECT_EQ(eval("-1.19").decimals(), 2);
  // Integers that overflow continue as doubles.
  Value big = eval("9223372036854775807 + 1");
  EXPECT_FALSE(big.isInteger());
  EXPECT_GT(big.asDouble(), 9.2e18);
}

TEST_F(EvalTest, TextOperators) {
  EXPECT_EQ(eval("'ab' + 'cd'").text(), "abcd");
  // "-" moves the trailing blanks of the left text to the end.
  EXPECT_EQ(eval("'ab  ' - 'cd'").text(), "abcd  ");
  EXPECT_EQ(eval("'ab' - ' cd '").text(), "ab cd ");
  EXPECT_EQ(eval("'   ' - 'x'").text(), "x   ");
  EXPECT_EQ(eval("[a[b] + \"c'\"").text(), "a[bc'");
}

TEST_F(EvalTest, DateArithmetic) {
  declarePrivate("d1", Value::date(julianFromYmd(2024, 2, 28)));
  declarePrivate("d2", Value::date(julianFromYmd(2024, 3, 1)));
  EXPECT_EQ(eval("d2 - d1").asInt(), 2);  // 2024 is a leap year
  EXPECT_EQ(eval("d1 + 2").julian(), julianFromYmd(2024, 3, 1));
  EXPECT_EQ(eval("2 + d1").julian(), julianFromYmd(2024, 3, 1));
  EXPECT_EQ(eval("d2 - 1").julian(), julianFromYmd(2024, 2, 29));
  EXPECT_TRUE(eval("d1 < d2").logical());
  EXPECT_EQ(errorCode("d1 + d2"), kGenArg);
}

TEST_F(EvalTest, LogicalOperatorsAndShortCircuit) {
  EXPECT_TRUE(eval(".NOT. 1 = 2").logical());  // .NOT. binds looser than "="
  EXPECT_TRUE(eval("!.T. .OR. .T.").logical());
  EXPECT_TRUE(eval(".T. .and..not. .F.").logical());
  EXPECT_TRUE(eval(".t..AND..y.").logical());
  EXPECT_FALSE(eval(".T. .AND. .N.").logical());
  EXPECT_TRUE(eval("1 < 2 .AND. 2 < 3 .OR. .F.").logical());
  int before = g_calls;
  EXPECT_FALSE(eval(".F. .AND. QXT_COUNT()").logical());
  EXPECT_TRUE(eval(".T. .OR. QXT_COUNT()").logical());
  EXPECT_EQ(eval("IIF(.T., 1, QXT_COUNT())").asInt(), 1);
  EXPECT_EQ(eval("IF(.F., QXT_COUNT(), 2)").asInt(), 2);
  EXPECT_EQ(eval("iif(1 > 2, 'a', 'b')").text(), "b");
  EXPECT_EQ(g_calls, before);
  EXPECT_EQ(errorCode("1 .AND. .T."), kGenArg);
  EXPECT_EQ(errorCode("IIF(1, 2, 3)"), kGenArg);
}

TEST_F(EvalTest, AssignmentOperators) {
  EXPECT_EQ(eval("nX := 1").asInt(), 1);  // creates a private
  EXPECT_TRUE(isPrivate("NX"));
  EXPECT_EQ(eval("nX += 2").asInt(), 3);
  EXPECT_EQ(eval("nX -= 1").asInt(), 2);
  EXPECT_EQ(eval("nX *= 5").asInt(), 10);
  EXPECT_DOUBLE_EQ(eval("nX /= 4").asDouble(), 2.5);
  eval("nX := 1");
  EXPECT_EQ(eval("nX++").asInt(), 1);
  EXPECT_EQ(eval("nX").asInt(), 2);
  EXPECT_EQ(eval("++nX").asInt(), 3);
  EXPECT_EQ(eval("nX--").asInt(), 3);
  EXPECT_EQ(eval("--nX").asInt(), 1);
  EXPECT_EQ(eval("a := b := 7, a + b").asInt(), 14);  // := is right-associative
  EXPECT_EQ(eval("cT := 'ab', cT += 'c'").text(), "abc");
  EXPECT_EQ(eval("M->nX := 5, M->nX").asInt(), 5);
}

// ---- arrays and indexing -----------------------------------------------------------

TEST_F(EvalTest, ArraysAndIndexing) {
  Value a = eval("{1, 'two', {3, 4}, }");
  ASSERT_TRUE(a.isArray());
  ASSERT_EQ(a.arr().items.size(), 4u);
  EXPECT_TRUE(a.arr().items[3].isNil());
  EXPECT_EQ(eval("{}").arr().items.size(), 0u);
  declarePrivate("aT", a);
  EXPECT_EQ(eval("aT[2]").text(), "two");
  EXPECT_EQ(eval("aT[3, 2]").asInt(), 4);
  EXPECT_EQ(eval("aT[3][2]").asInt(), 4);
  EXPECT_EQ(eval("QXT_ARR()[3, 1]").text(), "x");
  EXPECT_EQ(eval("QXT_ARR()[2]").asInt(), 20);
  EXPECT_EQ(eval("{'p', 'q'}[2]").text(), "q");
  // "[" opens a text literal only where an operand is expected.
  EXPECT_EQ(eval("[x]").text(), "x");
  EXPECT_EQ(eval("aT[2] + [1]").text(), "two1");  // after an index, "[" opens a text
  EXPECT_EQ(errorCode("aT[5]"), kGenBound);
  EXPECT_EQ(errorCode("aT[0]"), kGenBound);
  EXPECT_EQ(errorCode("'abc'[1]"), kGenArg);
  eval("aT[3, 1] := 'changed', aT[1] += 10");
  EXPECT_EQ(a.arr().items[2].arr().items[0].text(), "changed");  // arrays are references
  EXPECT_EQ(a.arr().items[0].asInt(), 11);
}

// ---- names and errors ------------------------------------------------------------

// Assignments through compiled blocks called again and again: they change
// the private of the name while one is visible (the public of that name
// untouched), the public once the private's scope has ended; a compound
// assignment gives the new value, a postfix update the old one.
TEST_F(EvalTest, AssignmentsFollowThePrivateThatIsVisible) {
  declarePublic("qxtSumme", Value(100));
  const Value add = eval("{|x| qxtSumme += x}"), post = eval("{|| qxtSumme++}"), set = eval("{|x| qxtSumme := x}");
  auto call = [](const Value& b, Values a) {
    ArgList args(std::move(a));
    return evalBlock(b, args);
  };
  {
    PrivateScope inner;
    declarePrivate("QXTSUMME", Value(0));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(call(add, {Value(i)}).asInt(), i * (i + 1) / 2);
    EXPECT_EQ(call(post, {}).asInt(), 10);
    EXPECT_EQ(eval("qxtSumme").asInt(), 11);
    call(set, {Value(-5)});
    EXPECT_EQ(eval("qxtSumme").asInt(), -5);
    {
      PrivateScope deeper;
      declarePrivate("qxtSumme", Value(1000));  // hides the first private
      EXPECT_EQ(call(add, {Value(1)}).asInt(), 1001);
    }
    EXPECT_EQ(call(add, {Value(1)}).asInt(), -4);
  }
  EXPECT_EQ(eval("qxtSumme").asInt(), 100) << "the public stays as it was";
  EXPECT_EQ(call(add, {Value(1)}).asInt(), 101);
  EXPECT_EQ(call(post, {}).asInt(), 101);
  call(set, {Value(7)});
  EXPECT_EQ(eval("qxtSumme").asInt(), 7);
  releasePublic("qxtSumme");
}

TEST_F(EvalTest, NameResolutionAndErrors) {
  declarePublic("qxtPubOnly", Value("pub"));
  EXPECT_EQ(eval("qxtPubOnly").text(), "pub");
  {
    PrivateScope inner;
    declarePrivate("QXTPUBONLY", Value("priv"));  // shadows the public
    EXPECT_EQ(eval("qxtpubonly").text(), "priv");
  }
  EXPECT_EQ(eval("qxtPubOnly").text(), "pub");
  releasePublic("qxtPubOnly");
  EXPECT_EQ(errorCode("qxtPubOnly"), kGenNoVar);
  EXPECT_EQ(errorCode("qxtNoSuchName + 1"), kGenNoVar);
  EXPECT_EQ(errorCode("QXT_NOSUCHFN(1)"), kGenNoFunc);
  EXPECT_EQ(errorCode("1 + 'a'"), kGenArg);
  EXPECT_EQ(errorCode("-'a'"), kGenArg);
  EXPECT_EQ(errorCode("1 / 0"), kGenZeroDiv);
  EXPECT_EQ(errorCode("5 % 0"), kGenZeroDiv);
  EXPECT_EQ(errorCode("KUNDE->NAME"), kGenNoAlias);  // no table engine installed
  EXPECT_EQ(errorCode("KUNDE->(1)"), kGenNoAlias);
  EXPECT_EQ(errorCode("nVal:member"), kGenNoVar);
  declarePrivate("nVal", Value(1));
  EXPECT_EQ(errorCode("nVal:member"), kGenNoMethod);
}

TEST_F(EvalTest, SyntaxErrors) {
  for (const char* t : {"", "1 +", "(1", "{|a| a", "'abc", "a b", ".foo.", "1 := 2", "f(", "x[",
                        "x[]", "{1,2", "&", "a->", "@x", "IIF(.T., 1)", "{|a, a| a}", "1 ++ 2 3",
                        "o:", "f(1 2)", "*", "x :=", "| a |", "\x01", "[abc", "\"abc"}) {
    EXPECT_EQ(errorCode(t), kGenSyntax) << "[" << t << "]";
  }
}

TEST_F(EvalTest, DefinitionFileTextsCompile) {
  // Forms as they appear in mask files, INI values and table definitions.
  for (const char* t : {
           "{| uNIL1, uNIL2, oSelf | oSelf:Gedrueckt()}",
           "{|ele| if(ele[2]=1,APS_UPDATE(ele[1],.t.),nil)}",
           "{|e| break(e) }",
           "{|tab| Gra_Paint (oPS,tab[1], tab[3],tab[6],tab[11])}",
           "{|tab| upper(tab[1]) == upper(oTextField:TextFieldMaster:InstanceName)}",
           "{|xWert, uNIL, oObj| ::Set(cFunktion,cBefehl,oObj,xWert) }",
           "{|| FIELD->fsaldo := saldo, FIELD-> fw_fsaldo :=  fw_saldo }",
           "{|| saldo<=0 .or. fsaldo<=0}",
           "{|| bel_dat+bel_nr}",
           "StrTran(cWinMemo,\"%NR%\",alltrim(str(oThread:oaufruf:nTabnr)))",
           "{'Kunden', {|| QXSEEK('KUNDE', 1, cKnr)}, .T., 12.50}",
           "IIF(EMPTY(cp_datum), DATE(), cp_datum) - 30",
           "oQxTransfer:WriteRec(cRubrik, {1,2}, @nFehler)",
       }) {
    EXPECT_NO_THROW(compile(t)) << t;
  }
  EXPECT_NO_THROW(compileCommand("oProjekt:Ende = .T., QXT_COUNT()"));
}

TEST_F(EvalTest, ResultsOutsideTheRangesOfNumbersAndDatesAreErrors) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"10 ^ 400", kGenNumOverflow},
      {"1e300", kGenSyntax},  // no exponent notation: "e300" is no operator
      {"(10 ^ 300) * (10 ^ 300)", kGenNumOverflow},
      {"-(10 ^ 300) - (10 ^ 308) * 10", kGenNumOverflow},
      {"(-1) ^ 0.5", kGenNumErr},
      {"VAL(REPLICATE('9', 400))", kGenNumOverflow},
      {"DTOS(DATE() + 1300000000)", kGenNumOverflow},
      {"DATE() - 1300000000", kGenNumOverflow},
      {"1300000000 + DATE()", kGenNumOverflow},
      {"STOD('99991231') + 1", kGenNumOverflow},
      {"STOD('00010101') - 1", kGenNumOverflow},
      {"STOD('20240101') + 10 ^ 300", kGenNumOverflow},
  };
  for (const Case& c : cases) EXPECT_EQ(errorCode(c.text), c.code) << c.text;
  ErrorRef e = errorOf("STOD('99991231') + 1");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->description, "Date out of range");
  // The last days of the range still work, and the empty date stays empty.
  EXPECT_EQ(eval("DTOS(STOD('99991230') + 1)").text(), "99991231");
  EXPECT_EQ(eval("DTOS(STOD('00010102') - 1.9)").text(), "00010101");
  EXPECT_EQ(eval("DTOS(CTOD('') - 1)").text(), "        ");
  EXPECT_EQ(eval("DTOS(CTOD('') + 1300000000)").text(), "        ");
  EXPECT_EQ(eval("STOD('99991231') - STOD('00010101')").asInt(), kLastJulian - kFirstJulian);
  // As operand errors, they may be answered with a substitute.
  ErrorBlockScope eb(Value(makeBlock([](Args&) -> Value { return Value(0); })));
  EXPECT_EQ(eval("10 ^ 400 + 1").asInt(), 1);
}

TEST_F(EvalTest, SyntaxErrorsSayWhyAndWhere) {
  struct Case {
    std::string text;
    const char* description;
    const char* operation;  // the text around the position
  } cases[] = {
      {"(1 + 2", "Syntax error: ')' expected at position 7", "(1 + 2"},
      {"1 + * 2", "Syntax error: unexpected '*' at position 5", "1 + * 2"},
      {"'abc", "Syntax error: unterminated text literal at position 1", "'abc"},
      {"a b", "Syntax error: unexpected text after the expression at position 3", "a b"},
      {"SUBSTR(cName, 1,\n 2 3)", "Syntax error: ')' expected at position 21", "SUBSTR(cName, 1,  2 3)"},
      {"cVeryLongVariableName + nAnotherLongName + ) + nTail + nMore",
       "Syntax error: unexpected ')' at position 44",
       "... nAnotherLongName + ) + nTail + nMore"},
      {std::string(100000, '9') + ".5", "Syntax error: number too large at position 1",
       "99999999999999999999..."},
  };
  for (const Case& c : cases) {
    ErrorRef e = errorOf(c.text);
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->genCode, kGenSyntax) << c.text;
    EXPECT_EQ(e->description, c.description) << c.text;
    EXPECT_EQ(e->operation, c.operation) << c.text;
  }
  // A text of 2 MB is not echoed back: the message stays short.
  std::string big;
  for (int i = 0; i < 500000; ++i) big += "1 + ";
  ErrorRef e = errorOf(big);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->description, "Syntax error: unexpected end of the expression at position 2000001");
  EXPECT_EQ(e->operation, "...1 + 1 + 1 + 1 + 1 + ");
}

TEST_F(EvalTest, DeepButLegalTextsWorkAndLimitsAreNamed) {
  auto nested = [](int levels) {  // (1+(1+(...(1)...)))
    std::string t;
    for (int i = 0; i < levels; ++i) t += "(1+";
    t += "1";
    t += std::string(static_cast<std::size_t>(levels), ')');
    return t;
  };
  auto sum = [](int terms, const char* op) {
    std::string t = "1";
    for (int i = 1; i < terms; ++i) t += op;
    return t;
  };
  EXPECT_EQ(eval(sum(300, "+1")).asInt(), 300);
  EXPECT_EQ(eval(sum(5000, "+1")).asInt(), 5000);
  EXPECT_EQ(eval(std::string(64, '(') + "2" + std::string(64, ')')).asInt(), 2);
  EXPECT_EQ(eval(nested(400)).asInt(), 401);
  EXPECT_TRUE(eval(nested(300) + " = 301" + sum(2000, " .AND. .T.").substr(1)).logical());
  // Runs of operators of one level keep their left-to-right meaning, also
  // when they become one chain node.
  EXPECT_EQ(eval(sum(30, "-1")).asInt(), 1 - 29);
  EXPECT_EQ(eval("2" + sum(20, " * 3").substr(1) + sum(20, " / 3").substr(1)).asDouble(), 2.0);
  EXPECT_EQ(eval("'a'" + sum(20, " + 'b'").substr(1)).text(), "a" + std::string(19, 'b'));
  // .AND. / .OR. runs stop at the first decided operand, as the short ones do.
  g_calls = 0;
  EXPECT_FALSE(eval(".F." + sum(20, " .AND. QXT_COUNT()").substr(1)).logical());
  EXPECT_TRUE(eval(".T." + sum(20, " .OR. QXT_COUNT()").substr(1)).logical());
  EXPECT_EQ(g_calls, 0);
  EXPECT_TRUE(eval(".T." + sum(20, " .AND. QXT_COUNT()").substr(1)).logical());
  EXPECT_EQ(g_calls, 19);
  EXPECT_EQ(errorCode(".T." + sum(19, " .AND. .T.").substr(1) + " .AND. 1"), kGenArg);
  // Beyond the limits the message says which limit was hit.
  ErrorRef e = errorOf(nested(600));
  ASSERT_TRUE(e);
  EXPECT_NE(e->description.find("nested more than 500 levels deep"), std::string::npos) << e->description;
  std::string index = "aA";
  for (int i = 0; i < 1200; ++i) index += "[1]";
  e = errorOf(index);
  ASSERT_TRUE(e);
  EXPECT_NE(e->description.find("more than 1000 operations nested"), std::string::npos) << e->description;
}

// Runs f in a thread with a stack of the given size.
void onSmallStack(std::size_t stackSize, const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stackSize);
  pthread_t th;
  auto* fn = new std::function<void()>(f);
  ASSERT_EQ(pthread_create(&th, &attr, [](void* p) -> void* {
              auto* g = static_cast<std::function<void()>*>(p);
              (*g)();
              delete g;
              return nullptr;
            }, fn), 0);
  pthread_attr_destroy(&attr);
  pthread_join(th, nullptr);
}

TEST_F(EvalTest, ASmallStackRefusesDeepTextsInsteadOfOverflowing) {
  std::string deep = std::string(450, '(');
  for (int i = 0; i < 450; ++i) deep += "1)+";
  deep += "1";
  // Compiled here, on the main thread's large stack.
  ASSERT_EQ(eval(deep).asInt(), 451);
  int cachedCode = -1, freshCode = -1;
  Value shallow;
  onSmallStack(256 << 10, [&] {
    PrivateScope scope;
    cachedCode = errorCode(deep);             // the tree is too high for this stack
    freshCode = errorCode("-" + deep);        // so is the parse of a new text
    shallow = eval("((((1 + 2) * 3)))");
  });
  EXPECT_EQ(cachedCode, kGenLimit);
  EXPECT_TRUE(freshCode == kGenSyntax || freshCode == kGenLimit) << freshCode;
  EXPECT_EQ(shallow.asInt(), 9);
}

TEST_F(EvalTest, DeepNestingIsASyntaxErrorNotACrash) {
  std::string deep(20000, '(');
  deep += "1";
  deep += std::string(20000, ')');
  EXPECT_EQ(errorCode(deep), kGenSyntax);
  std::string neg(20000, '-');
  EXPECT_EQ(errorCode(neg + "1"), kGenSyntax);
  std::string nots;
  for (int i = 0; i < 5000; ++i) nots += ".NOT. ";
  EXPECT_EQ(errorCode(nots + ".T."), kGenSyntax);
  // A long run of one operator is no nesting: it is evaluated, left to right.
  std::string chain = "1";
  for (int i = 0; i < 20000; ++i) chain += "+1";
  EXPECT_EQ(eval(chain).asInt(), 20001);
  std::string braces(20000, '{');
  EXPECT_EQ(errorCode(braces), kGenSyntax);
  // Moderate nesting is fine.
  std::string ok(50, '(');
  ok += "2";
  ok += std::string(50, ')');
  EXPECT_EQ(eval(ok).asInt(), 2);
}

TEST_F(EvalTest, RunawayMacroRecursionIsBounded) {
  declarePrivate("cSelf", Value("&cSelf"));
  EXPECT_EQ(errorCode("&cSelf"), kGenLimit);
  declarePrivate("bSelf", Value());
  eval("bSelf := {|| EVAL(bSelf)}");
  EXPECT_EQ(errorCode("EVAL(bSelf)"), kGenLimit);
}

// ---- calls and references ------------------------------------------------------------

TEST_F(EvalTest, CallsWithOmittedAndReferenceArguments) {
  EXPECT_EQ(eval("QXT_ADD(40, 2)").asInt(), 42);
  EXPECT_EQ(eval("qxt_add(1, 2)").asInt(), 3);  // names in any case
  EXPECT_EQ(eval("QXT_NARGS()").asInt(), 0);
  EXPECT_EQ(eval("QXT_NARGS(,2)").asInt(), 2);
  EXPECT_EQ(eval("QXT_NARGS(1,)").asInt(), 2);
  EXPECT_EQ(eval("QXT_NARGS(,,)").asInt(), 3);
  EXPECT_TRUE(eval("QXT_ISNIL(,2)").logical());
  declarePrivate("cRef", Value("old"));
  EXPECT_TRUE(eval("QXT_SETREF(@cRef)").logical());
  EXPECT_EQ(getVariable("cRef").text(), "set");
  declarePrivate("cByVal", Value("old"));
  EXPECT_FALSE(eval("QXT_SETREF(cByVal)").logical());
  EXPECT_EQ(getVariable("cByVal").text(), "old");
  // A block parameter passed on by reference.
  EXPECT_EQ(eval("EVAL({|p| QXT_SETREF(@p), p}, 'x')").text(), "set");
  EXPECT_EQ(errorCode("QXT_SETREF(@qxtUndeclared)"), kGenNoVar);
}

TEST_F(EvalTest, ANameInSeveralDeliverablesResolvesForTheCaller) {
  // The same compiled call reaches the runtime's function from outside and
  // the base library's own one when the base library evaluates the text.
  EXPECT_EQ(eval("QXT_DUP()").text(), "platform");
  EXPECT_EQ(eval("QXT_EVALIN('QXT_DUP()')").text(), "basics");
  EXPECT_EQ(eval("QXT_DUP()").text(), "platform");
}

// ---- code blocks --------------------------------------------------------------------

TEST_F(EvalTest, CodeBlocks) {
  BlockRef b = compileBlock("{|a, b| a + b}");
  ArgList args{Value(1), Value(2)};
  EXPECT_EQ(b->call(args).asInt(), 3);
  EXPECT_EQ(b->source(), "{|a, b| a + b}");
  EXPECT_EQ(eval("EVAL({|a| a * 3}, 4)").asInt(), 12);
  EXPECT_EQ(eval("EVAL({|| 1, 2, 3})").asInt(), 3);
  EXPECT_TRUE(eval("EVAL({||})").isNil());
  EXPECT_TRUE(eval("EVAL({|a, b| b}, 1)").isNil());  // missing arguments are nil
  EXPECT_EQ(eval("EVAL({|a| a := a + 1, a * 10}, 1)").asInt(), 20);
  EXPECT_EQ(eval("{|x| x}").typeLetter(), 'B');
  EXPECT_EQ(errorCode("EVAL(1)"), kGenArg);
  EXPECT_THROW(compileBlock("1 + 2"), RuntimeError);
  EXPECT_THROW(compileBlock("({|| 1})"), RuntimeError);
}

TEST_F(EvalTest, BlockParametersShadowAndAreKept) {
  declarePrivate("a", Value(100));
  EXPECT_EQ(eval("EVAL({|a| a * 2}, 3)").asInt(), 6);
  EXPECT_EQ(eval("a").asInt(), 100);
  // An inner block keeps the outer block's parameter after the call ended.
  eval("bMake := {|x| {|y| x + y}}");
  eval("b10 := EVAL(bMake, 10), b20 := EVAL(bMake, 20)");
  EXPECT_EQ(eval("EVAL(b10, 5)").asInt(), 15);
  EXPECT_EQ(eval("EVAL(b20, 5)").asInt(), 25);
  // Two levels out, and assignment through the captured parameter.
  eval("bCnt := EVAL({|n| {|| n := n + 1}}, 0)");
  EXPECT_EQ(eval("EVAL(bCnt)").asInt(), 1);
  EXPECT_EQ(eval("EVAL(bCnt)").asInt(), 2);
  EXPECT_EQ(eval("EVAL(EVAL(EVAL({|a| {|b| {|c| a + b + c}}}, 1), 2), 3)").asInt(), 6);
  // A block from text sees privates declared after it was made.
  BlockRef late = compileBlock("{|| nLater + 1}");
  declarePrivate("nLater", Value(1));
  ArgList none{};
  EXPECT_EQ(late->call(none).asInt(), 2);
}

// ---- macros ---------------------------------------------------------------------------

TEST_F(EvalTest, MacroForms) {
  declarePrivate("nA", Value(5));
  declarePrivate("cVar", Value("nA"));
  declarePrivate("cSuf", Value("Wert"));
  declarePrivate("nWertX", Value(7));
  declarePrivate("cFn", Value("QXT_ADD"));
  declarePrivate("cExpr", Value("nA * 2"));
  EXPECT_EQ(eval("&cVar").asInt(), 5);
  EXPECT_EQ(eval("&cVar. + 1").asInt(), 6);
  EXPECT_EQ(eval("&cExpr").asInt(), 10);
  EXPECT_EQ(eval("n&cSuf.X").asInt(), 7);
  EXPECT_EQ(eval("n&cSuf.X + 1").asInt(), 8);
  EXPECT_EQ(eval("&('n' + cSuf + 'X')").asInt(), 7);
  EXPECT_EQ(eval("&cFn(1, 2)").asInt(), 3);
  EXPECT_EQ(eval("&cVar := 9").asInt(), 9);
  EXPECT_EQ(getVariable("nA").asInt(), 9);
  EXPECT_EQ(eval("&cVar += 1").asInt(), 10);
  // Assigning through a macro to a name no variable has creates a private.
  declarePrivate("cNew", Value("nMacroMade"));
  eval("&cNew := 'ok'");
  EXPECT_EQ(getVariable("nMacroMade").text(), "ok");
  EXPECT_EQ(errorCode("&cMissing"), kGenNoVar);
  declarePrivate("nNotText", Value(1));
  EXPECT_EQ(errorCode("&nNotText"), kGenArg);
  declarePrivate("cBad", Value("1 +"));
  EXPECT_EQ(errorCode("&cBad"), kGenSyntax);
}

// ---- TYPE ----------------------------------------------------------------------------

TEST_F(EvalTest, TypeNeverRaises) {
  declarePrivate("cText", Value("x"));
  declarePrivate("nNum", Value(1));
  declarePrivate("dDay", Value::date(julianFromYmd(2024, 1, 1)));
  struct Case {
    const char* text;
    const char* type;
  } cases[] = {
      {"cText", "C"},        {"nNum", "N"},           {"dDay", "D"},
      {".T.", "L"},          {"{1}", "A"},            {"{|| 1}", "B"},
      {"NIL", "U"},          {"qxtNoSuch", "U"},      {"1 + 'a'", "U"},
      {"1 +", "UE"},         {"((", "UE"},            {"QXT_NOSUCHFN()", "UI"},
      {"QXT_USERFN()", "UI"}, {"QXT_ADD(1, 2)", "N"}, {"WTEXT->STUFE", "U"},
      {"cText + qxtNoSuch", "U"}, {"1 / 0", "U"},     {"&cText", "U"},
      {"EVAL({|| QXT_USERFN()})", "UI"},
  };
  int before = g_calls;
  for (const auto& c : cases) EXPECT_EQ(typeOf(c.text), c.type) << c.text;
  EXPECT_EQ(g_calls, before) << "TYPE() must not run a deliverable's function";
  EXPECT_EQ(eval("TYPE('cText')").text(), "C");
  EXPECT_EQ(eval("TYPE('qxtNoSuch')").text(), "U");
  EXPECT_EQ(eval("TYPE(1)").text(), "U");
  // After a probe, errors raise as before.
  EXPECT_EQ(errorCode("qxtNoSuch"), kGenNoVar);
}

// ---- cache ---------------------------------------------------------------------------

TEST_F(EvalTest, CompiledTextsAreCachedAndShared) {
  clearEvalCache();
  auto before = evalCacheStats();
  ExprRef a = compile("QXT_ADD(1, 2) + 1");
  ExprRef b = compile("QXT_ADD(1, 2) + 1");
  EXPECT_EQ(a.get(), b.get());
  auto after = evalCacheStats();
  EXPECT_EQ(after.misses - before.misses, 1u);
  // Another thread finds the text in the shared cache.
  ExprRef other;
  std::thread([&] { other = compile("QXT_ADD(1, 2) + 1"); }).join();
  EXPECT_EQ(other.get(), a.get());
  EXPECT_EQ(evalCacheStats().misses - before.misses, 1u);
  EXPECT_GE(evalCacheStats().hits - before.hits, 1u);
  // A command text is cached apart from the same expression text.
  EXPECT_NE(compileCommand("QXT_ADD(1, 2) + 1").get(), a.get());
  // Many texts: the cache stays bounded and still gives right answers.
  for (int i = 0; i < 6000; ++i) EXPECT_EQ(eval(std::to_string(i) + " + 1").asInt(), i + 1);
  EXPECT_LE(evalCacheStats().size, 4096u);
  clearEvalCache();
  EXPECT_EQ(evalCacheStats().size, 0u);
  EXPECT_NE(compile("QXT_ADD(1, 2) + 1").get(), a.get());
  EXPECT_EQ(a->eval().asInt(), 4);  // an evicted tree still works for its holders
}

TEST_F(EvalTest, ARunningTextSurvivesEvictionByNestedTexts) {
  // The outer text runs a block that evaluates thousands of other texts
  // (as a form loop started from a menu command does) and then continues.
  clearEvalCache();
  declarePrivate("nSum", Value(0));
  declarePrivate("bMany", Value(BlockRef(makeBlock([](Args&) {
    for (int i = 0; i < 6000; ++i) eval("nSum := nSum + 1 + " + std::to_string(i) + " * 0");
    return Value(1);
  }))));
  EXPECT_EQ(eval("EVAL(bMany) + nSum + QXT_NARGS(1, 2) * 0").asInt(), 6001)
      << "would read a freed tree if the running entry were dropped";
}

TEST_F(EvalTest, ThreadsShareCompiledTexts) {
  declarePublic("qxtShared", Value(3));
  std::atomic<int> bad{0};
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t) {
    ts.emplace_back([t, &bad] {
      PrivateScope s;
      declarePrivate("nMine", Value(t));
      for (int i = 0; i < 2000; ++i) {
        if (eval("nMine * 10 + qxtShared").asInt() != t * 10 + 3) ++bad;
        if (eval("EVAL({|x| x + nMine}, " + std::to_string(i % 50) + ")").asInt() != i % 50 + t) ++bad;
      }
    });
  }
  for (auto& th : ts) th.join();
  EXPECT_EQ(bad, 0);
  releasePublic("qxtShared");
}

// ---- work areas ----------------------------------------------------------------------

// A table engine stand-in: areas by alias, each with fields in order.
class FakeAreas : public test::FakeAliasHooks {
 public:
  struct Area {
    std::uint64_t token;
    std::vector<std::pair<std::string, Value>> fields;
  };
  std::map<std::string, Area> areas;  // by upper-case alias
  int fieldPosCalls = 0;
  int engineCalls = 0;  // questions about the current area's table

  std::uint64_t currentTableToken() override {
    ++engineCalls;
    auto it = areas.find(current);
    return it == areas.end() ? 0 : it->second.token;
  }
  int fieldPos(std::string_view name) override {
    ++fieldPosCalls;
    ++engineCalls;
    auto it = areas.find(current);
    if (it == areas.end()) return 0;
    for (std::size_t i = 0; i < it->second.fields.size(); ++i)
      if (upper(it->second.fields[i].first) == upper(name)) return static_cast<int>(i + 1);
    return 0;
  }
  Value getField(int pos) override { return areas.at(current).fields.at(pos - 1).second; }
  void putField(int pos, const Value& v) override { areas.at(current).fields.at(pos - 1).second = v; }
 protected:
  bool hasArea(const std::string& alias) const override { return areas.count(alias) != 0; }
};

class WorkAreaTest : public EvalTest {
 protected:
  void SetUp() override {
    fake_.areas["KUNDE"] = {1, {{"KNR", Value("K1")}, {"NAME", Value("Meier")}}};
    fake_.areas["LIEF"] = {2, {{"NAME", Value("Lieferant")}, {"LNR", Value(7)}}};
    fake_.current = "KUNDE";
    installWorkAreaHooks(&fake_);
  }
  void TearDown() override { installWorkAreaHooks(nullptr); }
  FakeAreas fake_;
};

TEST_F(WorkAreaTest, FieldsComeBeforeVariables) {
  declarePrivate("NAME", Value("private"));
  EXPECT_EQ(eval("NAME").text(), "Meier");
  EXPECT_EQ(eval("M->NAME").text(), "private");
  EXPECT_EQ(eval("MEMVAR->name").text(), "private");
  EXPECT_EQ(eval("FIELD->NAME").text(), "Meier");
  EXPECT_EQ(eval("_FIELD->knr").text(), "K1");
  EXPECT_EQ(eval("EVAL({|NAME| NAME}, 'param')").text(), "param");  // parameters first
  EXPECT_EQ(eval("LIEF->NAME").text(), "Lieferant");
  EXPECT_EQ(eval("lief-> LNR").asInt(), 7);  // blanks after the arrow
  EXPECT_EQ(eval("LIEF->(NAME + '/' + KUNDE->KNR)").text(), "Lieferant/K1");
  EXPECT_EQ(fake_.current, "KUNDE");  // the current area is restored
  EXPECT_EQ(errorCode("NOPE->NAME"), kGenNoAlias);
  EXPECT_EQ(errorCode("LIEF->(1 / 0)"), kGenZeroDiv);
  EXPECT_EQ(fake_.current, "KUNDE");  // also after an error
  EXPECT_EQ(errorCode("FIELD->NOFIELD"), kGenNoVar);
  EXPECT_EQ(typeOf("KUNDE->NAME"), "C");
  EXPECT_EQ(typeOf("KUNDE->STUFE"), "U");
}

// A name found to be no field is not asked about again until the thread's
// areas change; then it is, and may have become a field.
TEST_F(WorkAreaTest, NoFieldAnswerHoldsUntilTheAreasChange) {
  declarePrivate("ZAHL", Value(5));
  ExprRef e = compile("ZAHL + 1");
  EXPECT_EQ(e->eval().asInt(), 6);
  const int asked = fake_.engineCalls;
  EXPECT_EQ(e->eval().asInt(), 6);
  EXPECT_EQ(fake_.engineCalls, asked);
  EXPECT_EQ(eval("LIEF->(ZAHL)").asInt(), 5);  // the switches change the areas
  EXPECT_EQ(e->eval().asInt(), 6);
  EXPECT_GT(fake_.engineCalls, asked);
  fake_.areas["KUNDE"] = {4, {{"ZAHL", Value(40)}}};  // reopened with that field
  workAreasChanged();
  EXPECT_EQ(e->eval().asInt(), 41);
  fake_.areas.erase("KUNDE");
  workAreasChanged();
  EXPECT_EQ(e->eval().asInt(), 6);
}

// Fields in conditions: read for the comparison (a text one too), and
// read again as the current record changes.
TEST_F(WorkAreaTest, ConditionsOnFieldsFollowTheRecord) {
  ExprRef e = compile("NAME = 'Mei' .and. KNR <> 'K2' .and. !(LIEF->LNR > 7)");
  EXPECT_TRUE(e->eval().isTrue());
  fake_.areas["KUNDE"].fields[0].second = Value("K2");
  EXPECT_FALSE(e->eval().isTrue());
  fake_.areas["KUNDE"].fields[0].second = Value(2);
  EXPECT_EQ(errorCode("NAME = 'Mei' .and. KNR <> 'K2'"), kGenArg);
}

TEST_F(WorkAreaTest, FieldAssignmentAndPositionCache) {
  eval("NAME := 'Schulz'");
  EXPECT_EQ(fake_.areas["KUNDE"].fields[1].second.text(), "Schulz");
  eval("LIEF->LNR += 1");
  EXPECT_EQ(fake_.areas["LIEF"].fields[1].second.asInt(), 8);
  ExprRef e = compile("NAME");
  e->eval();
  int calls = fake_.fieldPosCalls;
  e->eval();
  EXPECT_EQ(fake_.fieldPosCalls, calls);  // position cached for this table
  // The same name in another table (another field order) is looked up anew.
  fake_.current = "LIEF";
  EXPECT_EQ(e->eval().text(), "Lieferant");
  fake_.current = "KUNDE";
  EXPECT_EQ(e->eval().text(), "Schulz");
  // A table reopened in the area gets a new token: no stale position.
  fake_.areas["KUNDE"] = {3, {{"NAME", Value("neu")}, {"KNR", Value("K9")}}};
  EXPECT_EQ(e->eval().text(), "neu");
}


// ---- errors and the error block -------------------------------------------------------

TEST_F(EvalTest, ErrorBlockMaySubstituteOperatorResults) {
  int seen = 0;
  ErrorBlockScope eb(Value(makeBlock([&](Args& a) -> Value {
    ++seen;
    ErrorRef e = errorFromValue(a[0]);
    return e && e->genCode == kGenZeroDiv ? Value(0) : Value(-1);
  })));
  EXPECT_EQ(eval("1 / 0 + 5").asInt(), 5);
  EXPECT_EQ(eval("(1 + 'a') * 2").asInt(), -2);
  EXPECT_EQ(eval(".NOT. 'x'").asInt(), -1);
  EXPECT_EQ(seen, 3);
  // A missing variable cannot be substituted: the error is raised after the block saw it.
  EXPECT_EQ(errorCode("qxtNoSuch"), kGenNoVar);
  EXPECT_EQ(seen, 4);
}

TEST_F(EvalTest, BreakFromTheErrorBlockLeavesTheEvaluation) {
  // The guarded evaluation of INI values: the error block BREAKs with the error.
  ErrorBlockScope eb(Value(makeBlock([](Args& a) -> Value { throw BreakSignal(a[0]); })));
  Value r = guard([] { return eval("QXT_ADD(1, 2) + EVAL({|x| x / 0}, 1)"); },
                  [](const Value& e) {
                    ErrorRef err = errorFromValue(e);
                    return Value(err ? err->description : std::string("?"));
                  });
  EXPECT_EQ(r.text(), "Zero divide");
}

TEST_F(EvalTest, TypeProbeKeepsErrorsFromTheErrorBlock) {
  int seen = 0;
  ErrorBlockScope eb(Value(makeBlock([&](Args&) -> Value {
    ++seen;
    return Value();
  })));
  EXPECT_EQ(typeOf("qxtNoSuch"), "U");
  EXPECT_EQ(typeOf("QXT_FAIL()"), "U");
  EXPECT_EQ(typeOf("1 / 0"), "U");
  EXPECT_EQ(typeOf("1 +"), "UE");
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(errorCode("QXT_FAIL()"), kGenArg);
  EXPECT_EQ(seen, 1);  // the block is back in charge after the probe
}

TEST_F(EvalTest, NamesFollowPrivatesDeclaredAndReleasedAfterUse) {
  declarePrivate("cWho", Value("outer"));
  ExprRef e = compile("cWho");
  EXPECT_EQ(e->eval().text(), "outer");
  {
    PrivateScope inner;
    declarePrivate("cWho", Value("inner"));
    EXPECT_EQ(e->eval().text(), "inner");
    eval("cWho := 'changed'");
    EXPECT_EQ(e->eval().text(), "changed");
  }
  EXPECT_EQ(e->eval().text(), "outer");
  declarePublic("qxtOnlyPub", Value("pub"));
  ExprRef p = compile("qxtOnlyPub");
  EXPECT_EQ(p->eval().text(), "pub");
  {
    PrivateScope inner;
    declarePrivate("qxtOnlyPub", Value("priv"));
    EXPECT_EQ(p->eval().text(), "priv");
  }
  EXPECT_EQ(p->eval().text(), "pub");
  releasePublic("qxtOnlyPub");
  EXPECT_EQ(errorCode("qxtOnlyPub"), kGenNoVar);
  // Another thread sees its own privates through the same compiled node.
  std::string there;
  std::thread([&] {
    PrivateScope s;
    declarePrivate("cWho", Value("thread"));
    there = e->eval().text();
  }).join();
  EXPECT_EQ(there, "thread");
  EXPECT_EQ(e->eval().text(), "outer");
}

// ---- objects ------------------------------------------------------------------------

struct QxtDlg : Object {
  int n = 0;
};

const ClassDef& qxtDlgClass() {
  static const ClassDef& def = ClassBuilder<QxtDlg>("QXTDLG")
                                   .var("title", Value(""))
                                   .var("inner")
                                   .property("nZZ", [](QxtDlg& d) { return Value(d.n); },
                                             [](QxtDlg& d, const Value& v) { d.n = static_cast<int>(v.asInt()); })
                                   .method("init", [](QxtDlg& d, Args& a) {
                                     d.n = static_cast<int>(a[0].asInt());
                                     return Value();
                                   })
                                   .method("add", [](QxtDlg& d, Args& a) {
                                     d.n += static_cast<int>(a[0].asInt());
                                     return Value(d.shared_from_this());
                                   })
                                   .method("block", [](QxtDlg&, Args&) {
                                     // A block made inside a method keeps the method's object.
                                     return eval("{|x| ::nZZ := ::nZZ + x}");
                                   })
                                   .build();
  return def;
}

class ObjectTest : public EvalTest {
 protected:
  void SetUp() override {
    qxtDlgClass();
    declarePrivate("oD", eval("QXTDLG():new(5)"));
    eval("oD:inner := QXTDLG():new(1)");
  }
  QxtDlg& dlg() { return static_cast<QxtDlg&>(*getVariable("oD").object()); }
};

TEST_F(ObjectTest, MembersMethodsAndChains) {
  EXPECT_EQ(eval("oD:nZZ").asInt(), 5);
  EXPECT_EQ(eval("oD:title := 'Kunden', oD:TITLE").text(), "Kunden");
  EXPECT_EQ(eval("oD:nZZ += 2").asInt(), 7);
  EXPECT_EQ(eval("oD:nzz++").asInt(), 7);
  EXPECT_EQ(dlg().n, 8);
  EXPECT_EQ(eval("oD:add(1):add(2):nZZ").asInt(), 11);
  EXPECT_EQ(eval("oD:inner:nZZ").asInt(), 1);
  eval("oD:inner:title := 'innen'");
  EXPECT_EQ(eval("oD:inner:title").text(), "innen");
  EXPECT_EQ(eval("QXTDLG():new(3):add(4):nZZ").asInt(), 7);
  EXPECT_EQ(errorCode("oD:noSuchMember"), kGenNoVarMethod);
  EXPECT_EQ(errorCode("oD:noSuchMethod()"), kGenNoMethod);
  // "::" in a block made by a method: that method's object.
  eval("bAdd := oD:block()");
  EXPECT_EQ(eval("EVAL(bAdd, 100)").asInt(), 111);
  EXPECT_EQ(dlg().n, 111);
}

TEST_F(ObjectTest, MemberEqualsAssignsOnlyAtTheTopOfCommandsAndBlocks) {
  // In a plain expression "=" compares.
  EXPECT_FALSE(eval("oD:title = 'neu'").logical());
  EXPECT_EQ(dlg().n, 5);
  // In a command text every top-level <object>:<member> = <expr> assigns.
  evalCommand("oD:title = 'neu', oD:nZZ = 3, oD:inner:title = 'x'");
  EXPECT_EQ(eval("oD:title").text(), "neu");
  EXPECT_EQ(dlg().n, 3);
  EXPECT_EQ(eval("oD:inner:title").text(), "x");
  // Not at the top level, or parenthesised, it compares.
  EXPECT_TRUE(evalCommand("(oD:title = 'ne')").logical());
  EXPECT_FALSE(evalCommand("oD:nZZ = 4 .AND. .T.").logical());
  EXPECT_EQ(evalCommand("IIF(oD:nZZ = 3, 'yes', 'no')").text(), "yes");
  EXPECT_EQ(dlg().n, 3);
  // "=" between plain names compares, also in commands.
  declarePrivate("nCmp", Value(1));
  EXPECT_TRUE(evalCommand("nCmp = 1").logical());
  EXPECT_EQ(getVariable("nCmp").asInt(), 1);
  // Block bodies follow the same rule, element by element.
  eval("EVAL({|o| o:title = 'blk', o:nZZ = 9}, oD)");
  EXPECT_EQ(eval("oD:title").text(), "blk");
  EXPECT_EQ(dlg().n, 9);
  EXPECT_FALSE(eval("EVAL({|o| (o:nZZ = 1)}, oD)").logical());
  EXPECT_EQ(dlg().n, 9);
  // The same text compiled as expression and as command keeps both meanings.
  EXPECT_FALSE(eval("oD:nZZ = 2").logical());
  evalCommand("oD:nZZ = 2");
  EXPECT_EQ(dlg().n, 2);
}

}  // namespace
}  // namespace qx::lang
