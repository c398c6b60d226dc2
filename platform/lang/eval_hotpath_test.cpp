// The shortcuts of repeated evaluation: literal arguments read in place,
// remembered variable slots, and publics read from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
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
