// The shortcuts of repeated evaluation: literal arguments read in place,
// remembered variable slots, and publics read from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::lang {
namespace {

// Returns its first argument as it came, after overwriting its own copy.
QX_FUNCTION(QXH_SCRIBBLE) {
  Value old = args[0];
  args.ref(0) = Value("scribbled");
  if (args[0].text() != "scribbled") return Value("write lost");
  return old;
}

// Appends to its argument in place and returns it.
QX_FUNCTION(QXH_APPEND) {
  Value& v = args.ref(1);
  v.text() += "!";
  return v;
}

TEST(EvalHotPath, AFunctionWritingALiteralArgumentChangesOnlyItsOwnCopy) {
  ExprRef e = compile("QXH_SCRIBBLE(\"abc\")");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e->eval().text(), "abc") << i;
  ExprRef g = compile("QXH_APPEND(1, \"x\") + QXH_APPEND(2, \"x\")");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g->eval().text(), "x!x!") << i;
}

// The same, declared as only reading its arguments: it may get a
// variable's own value, and still writes only a copy.
QX_READING_FUNCTION(QXH_SCRIBBLE_READING) {
  Value old = args[0];
  args.ref(0) = Value("scribbled");
  if (args[0].text() != "scribbled") return Value("write lost");
  return old;
}

// Variables handed in place to functions that only read their arguments:
// the function sees the value as it was when its argument was read, even
// when a later argument changes the variable, and its writes stay its own.
TEST(EvalHotPath, AVariableHandedInPlaceIsTheValueOfItsTurnAndStaysUnchanged) {
  PrivateScope scope;
  const Value text("Buchhaltung, ein langer Text");
  declarePrivate("pInA", text);
  const struct {
    const char* expr;
    const char* want;
  } cases[] = {
      {"SUBSTR(pInA, 2, 3)", "uch"},
      {"SUBSTR(pInA, (pInA := \"XYZXYZ\", 2), 3) + pInA", "uchXYZXYZ"},  // a later argument changes it
      {"QXH_SCRIBBLE_READING(pInA) + \"|\" + pInA", "Buchhaltung, ein langer Text|Buchhaltung, ein langer Text"},
      {"STR(LEN(pInA) + AT(\"ein\", pInA), 3)", " 42"},
      {"EVAL({|p| SUBSTR(p, 1, 4) + QXH_SCRIBBLE_READING(p)}, pInA)", "BuchBuchhaltung, ein langer Text"},
  };
  for (int round = 0; round < 2; ++round) {  // the second round on remembered slots
    for (const auto& c : cases) {
      setVariable("pInA", text);
      EXPECT_EQ(compile(c.expr)->eval().text(), c.want) << c.expr << " round " << round;
    }
  }
}

// Conditions over variables, parameters and literals are answered without
// building values; every answer and every error must be the one of the
// general evaluation: integer overflow goes on in doubles, "=" on texts
// asks whether the left one begins with the right one, a short cut skips
// the rest, and types the operator does not take raise.
TEST(EvalHotPath, ConditionsAnswerAsTheOperatorsDo) {
  PrivateScope scope;
  declarePrivate("nQI", Value(90));
  declarePrivate("nQBig", Value(4611686018427387904LL));  // 2 ** 62
  declarePrivate("nQMin", Value(static_cast<long long>(INT64_MIN)));
  declarePrivate("cQB", Value("ABC"));
  declarePrivate("mQB", Value::memo("ABC"));
  declarePrivate("lQT", Value(true));
  declarePrivate("lQF", Value(false));
  declarePrivate("dQD", Value::date(2461000));
  declarePrivate("xQNil", Value());
  declarePublic("pQPub", Value("Buchung"));
  constexpr int kT = -1, kF = -2;
  const struct {
    const char* expr;
    int want;  // kT, kF or the error's general code
  } cases[] = {
      {"nQI * 1.19 > 100 .and. cQB = \"AB\"", kT},
      {"nQI * 1.19 > 100 .and. cQB == \"AB\"", kF},
      {"nQI = 90.0 .and. nQI == 90 .and. nQI / 4 = 22.5 .and. nQI % 7 = 6", kT},
      {"nQI % -1 = 0 .and. nQI - 100 < 0 .and. 2 ** 10 = 1024", kT},
      {"nQBig * 4 > 0", kT},              // beyond the integers: a double, no wrap
      {"nQBig + nQBig + nQBig > nQBig", kT},
      {"nQMin - 1 < 0", kT},
      {"nQI % 0 = 0", kGenZeroDiv},
      {"nQI / 0 > 1", kGenZeroDiv},
      {"cQB = \"\" .and. cQB <> \"X\" .and. cQB >= \"AB\" .and. cQB < \"ABD\"", kT},
      {"\"AB\" = cQB", kF},             // the right one is longer
      {"\"AB\" < cQB .and. cQB > \"AB \" .and. cQB <= \"ABC\"", kT},
      {"\"B\" $ cQB .and. \"BC\" $ mQB .and. !(\"\" $ cQB)", kT},
      {"mQB = cQB .and. mQB == \"ABC\"", kT},
      {"lQT = .T. .and. .not. lQF .and. lQT > lQF .and. lQT <> lQF", kT},
      {"lQF .and. nQNope > 1", kF},       // short cut: the unknown name is never read
      {"lQT .or. nQNope", kT},
      {"!lQT .or. nQI > 100", kF},
      {"pQPub = \"Buch\" .and. nQI > 1", kT},
      {"EVAL({|p, q| p > 2 .and. p < q}, 3, 4)", kT},
      {"dQD = dQD .and. dQD + 1 > dQD", kT},
      {"xQNil = xQNil", kT},
      {"nQI = xQNil", kF},
      {"nQNope > 1", kGenNoVar},
      {"cQB = 1", kGenArg},
      {"cQB + \"X\" > 1", kGenArg},
      {"nQI > 1 .and. cQB", kGenArg},
      {"cQB .or. lQT", kGenArg},
      {"!nQI", kGenArg},
      {"lQT < 1", kGenArg},
      {"nQI $ cQB", kGenArg},
  };
  for (int round = 0; round < 2; ++round) {  // the second round on remembered slots
    for (const auto& c : cases) {
      ExprRef e = compile(c.expr);
      if (c.want == kT || c.want == kF) {
        Value v;
        EXPECT_EQ(test::genCodeOf([&] { v = e->eval(); }), 0) << c.expr;
        EXPECT_TRUE(v.isLogical()) << c.expr;
        EXPECT_EQ(v.isTrue(), c.want == kT) << c.expr << " round " << round;
      } else {
        EXPECT_EQ(test::genCodeOf([&] { e->eval(); }), c.want) << c.expr << " round " << round;
      }
    }
  }
  releasePublic("pQPub");
}

// Gives its argument's text as a memo.
QX_FUNCTION(QXH_MEMO) { return Value::memo(args[0].text()); }

// A text a call made, joined with a literal: the limit on text length still
// holds, a memo joined gives a text, and the call's arguments come out the
// same when the private handed in place is not in the thread's cache yet.
TEST(EvalHotPath, CallResultJoinedWithALiteral) {
  PrivateScope scope;
  declarePrivate("cJoin", Value("Buchhaltung"));
  declarePrivate("mJoin", Value::memo("Memo"));
  ExprRef e = compile("SUBSTR(cJoin, 2, 3) + \"x\"");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(e->eval().text(), "uchx") << i;
  {
    PrivateScope inner;  // a new generation: the slot cache must refresh
    declarePrivate("cJoin", Value("Kasse"));
    EXPECT_EQ(e->eval().text(), "assx");
  }
  EXPECT_EQ(e->eval().text(), "uchx");
  Value m = eval("QXH_MEMO(mJoin) + \"!\"");
  EXPECT_EQ(m.type(), Type::Text);
  EXPECT_EQ(m.text(), "Memo!");
  const EvalLimits saved = evalLimits();
  evalLimits().maxTextLength = 6;
  EXPECT_EQ(test::genCodeOf([] { eval("SUBSTR(cJoin, 1, 5) + \"xy\""); }), kGenStrOverflow);
  EXPECT_EQ(eval("SUBSTR(cJoin, 1, 4) + \"xy\"").text(), "Buchxy");
  evalLimits() = saved;
}

// The text functions whose value is a piece of their first argument are
// called with their arguments read in place, and "+ literal" joins the
// piece at once.  Each case is evaluated that way and the way of any other
// call (the first argument an expression, the suffix a variable): values,
// types and errors must be the same, and the value the one written here.
TEST(EvalHotPath, TextPiecesReadInPlaceAnswerAsTheCallWithCopies) {
  PrivateScope scope;
  declarePrivate("cTP", Value("Buchhaltung"));
  declarePrivate("mTP", Value::memo("  Memo  "));
  declarePrivate("cTPBlank", Value("   "));
  declarePrivate("nTP", Value(2));
  declarePrivate("xTPNil", Value());
  declarePrivate("cTPSuffix", Value("x"));
  const char* kErr = nullptr;
  const struct {
    const char* fn;     // the function with its opening parenthesis
    const char* first;  // the first argument
    const char* rest;   // the other arguments and the closing parenthesis
    const char* want;   // nullptr: an error
    int err = 0;
  } cases[] = {
      {"SUBSTR(", "cTP", ",2,3)", "uch"},
      {"SUBSTR(", "cTP", ",0)", "Buchhaltung"},
      {"SUBSTR(", "cTP", ",-3)", "ung"},
      {"SUBSTR(", "cTP", ",-30,2)", "Bu"},
      {"SUBSTR(", "cTP", ",12)", ""},
      {"SUBSTR(", "cTP", ",12,\"x\")", ""},  // beyond the end the count is not looked at
      {"SUBSTR(", "cTP", ",2,0)", ""},
      {"SUBSTR(", "cTP", ",2,-1)", ""},
      {"SUBSTR(", "cTP", ",10,99)", "ng"},
      {"SUBSTR(", "cTP", ",2.9,2.9)", "uc"},
      {"SUBSTR(", "cTP", ",nTP,nTP)", "uc"},
      {"SUBSTR(", "cTP", ",nTP,)", "uchhaltung"},
      {"SUBSTR(", "mTP", ",3,4)", "Memo"},
      {"SUBSTR(", "\"abc\"", ",2)", "bc"},
      {"SUBSTR(", "cTP", ")", kErr, kGenArg},
      {"SUBSTR(", "cTP", ",xTPNil)", kErr, kGenArg},
      {"SUBSTR(", "cTP", ",\"1\")", kErr, kGenArg},
      {"SUBSTR(", "cTP", ",1,\"x\")", kErr, kGenArg},
      {"SUBSTR(", "nTP", ",1)", kErr, kGenArg},
      {"SUBSTR(", "xTPNil", ",1)", kErr, kGenArg},
      {"SUBSTR(", "cTPNope", ",1)", kErr, kGenNoVar},
      {"SUBSTR(", "cTP", ",cTPNope)", kErr, kGenNoVar},
      {"LEFT(", "cTP", ",4)", "Buch"},
      {"LEFT(", "cTP", ",99)", "Buchhaltung"},
      {"LEFT(", "cTP", ",0)", ""},
      {"LEFT(", "cTP", ")", ""},
      {"LEFT(", "cTP", ",\"a\")", kErr, kGenArg},
      {"LEFT(", "nTP", ",1)", kErr, kGenArg},
      {"RIGHT(", "cTP", ",4)", "tung"},
      {"RIGHT(", "cTP", ",99)", "Buchhaltung"},
      {"RIGHT(", "cTP", ",-1)", ""},
      {"RIGHT(", "mTP", ",3)", "o  "},
      {"TRIM(", "cTPBlank", ")", ""},
      {"RTRIM(", "mTP", ")", "  Memo"},
      {"LTRIM(", "mTP", ")", "Memo  "},
      {"ALLTRIM(", "mTP", ")", "Memo"},
      {"ALLTRIM(", "cTPBlank", ")", ""},
      {"TRIM(", "nTP", ")", kErr, kGenArg},
      {"UPPER(", "cTP", ")", "BUCHHALTUNG"},  // no piece: joined as before
  };
  struct Outcome {
    int err = 0;
    std::string op;
    Value v;
  };
  auto run = [](const std::string& text) {
    Outcome o;
    try {
      o.v = compile(text)->eval();
    } catch (const RuntimeError& e) {
      o.err = e.info()->genCode;
      o.op = e.info()->operation;
    }
    return o;
  };
  for (int round = 0; round < 2; ++round) {  // the second round on remembered slots
    for (const auto& c : cases) {
      const std::string inPlace = std::string(c.fn) + c.first + c.rest;
      const std::string copied = std::string(c.fn) + "IIF(.T., " + c.first + ", 0)" + c.rest;
      const std::string shapes[][2] = {
          {inPlace, copied},
          {inPlace + " + \"x\"", copied + " + cTPSuffix"},
      };
      for (const auto& shape : shapes) {
        const Outcome fast = run(shape[0]), slow = run(shape[1]);
        SCOPED_TRACE(shape[0] + " round " + std::to_string(round));
        EXPECT_EQ(fast.err, c.err);
        EXPECT_EQ(slow.err, c.err);
        EXPECT_EQ(fast.op, slow.op);
        if (c.want) {
          const std::string want = std::string(c.want) + (&shape == &shapes[1] ? "x" : "");
          EXPECT_EQ(fast.v.type(), Type::Text);
          EXPECT_EQ(fast.v.type(), slow.v.type());
          EXPECT_EQ(fast.v.text(), want);
          EXPECT_EQ(slow.v.text(), want);
        }
      }
    }
  }
  // A block parameter in place, and a piece joined inside a block.
  EXPECT_EQ(eval("EVAL({|p| SUBSTR(p, 2, 3) + \"x\" + LEFT(p, 1)}, cTP)").text(), "uchxB");
  // Another value joined with a literal text raises as the operator does.
  EXPECT_EQ(test::genCodeOf([] { eval("LEN(cTP) + \"x\""); }), kGenArg);
}

TEST(EvalHotPath, ARememberedPublicFollowsReleaseAndRedeclaration) {
  declarePublic("pHotA", Value(1));
  ExprRef e = compile("pHotA + 0");
  EXPECT_EQ(e->eval().asInt(), 1);
  setVariable("pHotA", Value(2));
  EXPECT_EQ(e->eval().asInt(), 2);
  releasePublic("pHotA");
  try {
    e->eval();
    ADD_FAILURE() << "a released public was still read";
  } catch (const RuntimeError& err) {
    EXPECT_EQ(err.info()->genCode, kGenNoVar);
  }
  declarePublic("pHotA", Value(3));
  EXPECT_EQ(e->eval().asInt(), 3);
  // A private of the name shadows it from then on, and only while it lives.
  {
    PrivateScope scope;
    declarePrivate("pHotA", Value(4));
    EXPECT_EQ(e->eval().asInt(), 4);
  }
  EXPECT_EQ(e->eval().asInt(), 3);
  releasePublic("pHotA");
}

TEST(EvalHotPath, NamesOfFreedTextsAreNotConfusedWithNewOnes) {
  declarePublic("pHotB", Value("b"));
  declarePublic("pHotC", Value("c"));
  // Texts compiled after the cache is cleared may reuse the memory of the
  // ones before; each name must still find its own variable.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(eval("pHotB").text(), "b");
    clearEvalCache();
    EXPECT_EQ(eval("pHotC").text(), "c");
    clearEvalCache();
  }
  releasePublic("pHotB");
  releasePublic("pHotC");
}

TEST(EvalHotPath, PublicsReadAndWrittenFromSeveralThreads) {
  declarePublic("pHotShared", Value("start"));
  ExprRef read = compile("pHotShared + \"\"");
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      while (!stop.load()) {
        Value v = read->eval();
        const std::string& s = v.text();
        if (s != "start" && s.rfind("value number ", 0) != 0) ++bad;
      }
    });
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      evalCommand("pHotShared := \"value number " + std::to_string(i % 7) + " of a text too long to be short\"");
      if (i % 100 == 0) {
        declarePublic("pHotOther" + std::to_string(i));
        releasePublic("pHotOther" + std::to_string(i));
      }
    }
    stop.store(true);
  });
  writer.join();
  for (auto& r : readers) r.join();
  EXPECT_EQ(bad.load(), 0);
  releasePublic("pHotShared");
}

}  // namespace
}  // namespace qx::lang
