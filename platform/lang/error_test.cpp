/*
 * Exercises error blocks, BREAK and the call stack, both from C++ and through functions called by
 * name as expressions do. The error tests share a fixture that starts each one without a handler,
 * so a block set in a test is the only one that answers. Several tests register small native
 * functions to put real frames between a raise and its guard.
 */
#include "platform/lang/error.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/lang/callstack.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::lang {
namespace {

Value blockOf(std::function<Value(Args&)> fn) { return Value(makeBlock(std::move(fn))); }

// Restores the thread's error block after each test.
class LangErrors : public ::testing::Test {
 protected:
  // A nil block is still the thread's own block, so a process-wide default cannot answer in these
  // tests. TearDown puts back the block that was in effect before.
  void SetUp() override { saved_ = setErrorBlock(Value()); }
  void TearDown() override { setErrorBlock(saved_); }
  Value saved_;
};

TEST_F(LangErrors, ErrorBlocksNestAndRestoreInReverseOrder) {
  Value outer = blockOf([](Args&) { return Value("outer"); });
  Value inner = blockOf([](Args&) { return Value("inner"); });
  {
    // Each scope keeps what it replaced, so leaving b brings outer back and leaving a brings back
    // the nil from SetUp.
    ErrorBlockScope a(outer);
    {
      ErrorBlockScope b(inner);
      EXPECT_TRUE(errorBlock().sameReference(inner));
    }
    EXPECT_TRUE(errorBlock().sameReference(outer));
  }
  EXPECT_TRUE(errorBlock().isNil());
  // The same through ERRORBLOCK as expressions call it.
  Value prev = callFunction("ERRORBLOCK", {outer});
  // Each call that sets a block returns the one before it: nil first, then outer, then inner. The
  // lower-case name finds the same function.
  EXPECT_TRUE(prev.isNil());
  EXPECT_TRUE(callFunction("errorblock", {}).sameReference(outer));
  EXPECT_TRUE(callFunction("ERRORBLOCK", {inner}).sameReference(outer));
  EXPECT_TRUE(callFunction("ERRORBLOCK", {Value()}).sameReference(inner));  // nil: unchanged
  EXPECT_TRUE(errorBlock().sameReference(inner));
}

TEST_F(LangErrors, BlockSeesErrorObjectBeforeItPropagates) {
  std::string seen;
  int seenThread = 0;
  // The block records what it saw in locals captured by reference, which shows that it ran before
  // the exception reached the catch below.
  setErrorBlock(blockOf([&](Args& a) {
    seen = objectGet(a[0], "description").text() + "/" + objectGet(a[0], "operation").text();
    seenThread = static_cast<int>(objectGet(a[0], "thread").asInt());
    ArgList none{};
    EXPECT_EQ(objectCall(a[0], "className", none.args()).text(), "ERROR");
    return Value(true);  // no flag allows an answer: not handled
  }));
  try {
    raiseError(kGenNoVar, "Variable does not exist", "cFoo");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, kGenNoVar);
  }
  EXPECT_EQ(seen, "Variable does not exist/cFoo");
  EXPECT_EQ(seenThread, threadId());
}

TEST_F(LangErrors, SubstituteRetryAndDefaultAnswers) {
  // Substitute: the block's value replaces the failed operation's.
  setErrorBlock(blockOf([](Args&) { return Value(42); }));
  // The substitute flag is set by raiseSubstitutable itself, so the error needs no preparation
  // here.
  EXPECT_EQ(raiseSubstitutable(makeError(kGenZeroDiv, "Division by zero")).asInt(), 42);

  // Retry twice, then give up with the default.
  int calls = 0;
  setErrorBlock(blockOf([&](Args& a) {
    ++calls;
    // tries is 1, 2 and 3 on the three calls, so the answers are .T., .T. and .F.: two retries,
    // then the default, which needs both flags set below.
    return Value(objectGet(a[0], "tries").asInt() < 3);
  }));
  auto err = makeError(kGenOpen, "Open error");
  err->canRetry = true;
  err->canDefault = true;
  int attempts = 0;
  ErrorAnswer answer;
  do {
    ++attempts;  // the operation fails every time
    // The same error object is passed each time; a new one would start again at tries 0 and the
    // loop would never end.
    answer = handleError(err);
  } while (answer.action == ErrorAction::Retry);
  EXPECT_EQ(answer.action, ErrorAction::Default);
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(err->tries, 3);
  EXPECT_EQ(calls, 3);

  // A retry answer on an error that allows none propagates.
  setErrorBlock(blockOf([](Args&) { return Value(true); }));
  auto noRetry = makeError(kGenOpen, "Open error");
  noRetry->canDefault = true;
  EXPECT_THROW(handleError(noRetry), RuntimeError);
}

TEST_F(LangErrors, WithoutBlockErrorsPropagate) {
  auto e = makeError(kGenArg, "Argument error");
  e->canSubstitute = true;
  // canSubstitute alone changes nothing when there is no block to supply the value.
  EXPECT_THROW(handleError(e), RuntimeError);
}

// Each error raised in the block calls the block again, one level deeper, until the nesting limit.
// The block is then skipped and the innermost error is thrown through all the levels, so the
// exception that arrives is not the one named "first".
TEST_F(LangErrors, FailingBlockDoesNotRecurseForever) {
  int calls = 0;
  setErrorBlock(blockOf([&](Args&) -> Value {
    ++calls;
    raiseError(kGenArg, "error inside the error block");
  }));
  EXPECT_THROW(raiseError(kGenArg, "first"), RuntimeError);
  EXPECT_GT(calls, 1);
  // The nesting limit gives 16 calls; the bound leaves some room and only shows that the recursion
  // ends.
  EXPECT_LE(calls, 20);
}

// Puts a private variable and a call frame on the stack before it runs the block, so a BREAK in
// the block has C++ state to unwind.
Value runBlockArgument(Args& args) {
  // A native function that declares a private and calls back into a block.
  PrivateScope scope;
  declarePrivate("leNative", Value("inside"));
  CallFrame frame("NativeHelper", 12);
  ArgList none{};
  return args[0].block()->call(none.args());
}

TEST_F(LangErrors, BreakLeavesNativeFramesForTheNearestGuard) {
  registerFunction("LE_RUNBLOCK", &runBlockArgument, "PLATFORM");
  // Both depths are taken before the guard, so that any frame or scope left behind by the BREAK
  // would show as a difference afterwards.
  int depth = callDepth();
  int scopes = privateScopeDepth();
  bool after = false;
  Value block = blockOf([&](Args&) {
    EXPECT_EQ(getVariable("leNative").text(), "inside");
    // BREAK throws here, so the next statement must not run; the signal passes through the native
    // function and both of its scope objects to the guard.
    callFunction("BREAK", {Value("left")});
    after = true;
    return Value();
  });
  Value recovered = guard([&] { return callFunction("LE_RUNBLOCK", {block}); },
                          [](const Value& v) { return Value("recovered " + v.text()); });
  EXPECT_EQ(recovered.text(), "recovered left");
  EXPECT_FALSE(after);
  EXPECT_EQ(callDepth(), depth);
  EXPECT_EQ(privateScopeDepth(), scopes);
  EXPECT_FALSE(variableExists("leNative"));
  // Nested guards: the inner one catches.
  Value outer = guard([&] {
    // The inner guard consumes the signal, so the outer body carries on and its own return value
    // becomes the result.
    Value inner = guard([] { throw BreakSignal(Value(1)); return Value(); });
    EXPECT_TRUE(inner.isNil());  // no recover: nil
    return Value("outer went on");
  });
  EXPECT_EQ(outer.text(), "outer went on");
}

TEST_F(LangErrors, BreakingErrorBlockHandsTheErrorToRecover) {
  // The local handler of command runners: {|e| BREAK(e)}.
  ErrorBlockScope local(blockOf([](Args& a) -> Value { throw BreakSignal(a[0]); }));
  ErrorRef caught;
  guard([] { return callFunction("LE_UNDEFINED_FUNCTION", {}); },
        [&](const Value& v) {
          // The error object passes through BREAK as an ordinary value, and errorFromValue gets
          // the ErrorInfo back from it.
          caught = errorFromValue(v);
          return Value();
        });
  ASSERT_TRUE(caught);
  EXPECT_EQ(caught->genCode, kGenNoFunc);
  EXPECT_EQ(caught->operation, "LE_UNDEFINED_FUNCTION");
}

TEST_F(LangErrors, ErrorObjectMembersReadAndWrite) {
  auto e = makeError(kGenOpen, "Open error", "FOPEN", "BASE", 1001);
  e->filename = "X.DBF";
  e->osCode = 2;
  e->args = {Value("X.DBF"), Value(2)};
  Value o = errorObject(e);
  // Member names are matched without regard to case, as SUBCODE shows. Severity was never set, so
  // it reads 2, the default Error.
  struct Case {
    const char* member;
    Value expected;
  } cases[] = {
      {"genCode", Value(kGenOpen)}, {"SUBCODE", Value(1001)},     {"osCode", Value(2)},
      {"filename", Value("X.DBF")}, {"subSystem", Value("BASE")}, {"severity", Value(2)},
      {"tries", Value(0)},          {"canRetry", Value(false)},   {"operation", Value("FOPEN")},
  };
  for (auto& c : cases) {
    Value v = objectGet(o, c.member);
    if (c.expected.isNumber())
      EXPECT_EQ(v.asInt(), c.expected.asInt()) << c.member;
    else if (c.expected.isLogical())
      EXPECT_EQ(v.logical(), c.expected.logical()) << c.member;
    else
      EXPECT_EQ(v.text(), c.expected.text()) << c.member;
  }
  EXPECT_EQ(objectGet(o, "args").arr().items.size(), 2u);
  // These writes go through the wrapper to the ErrorInfo that e still refers to, so the C++ side
  // sees them at once.
  objectSet(o, "cargo", Value("mine"));
  objectSet(o, "canDefault", Value(true));
  EXPECT_EQ(e->cargo.text(), "mine");
  EXPECT_TRUE(e->canDefault);
  EXPECT_TRUE(callFunction("ERROR", {}).isObject());  // the class function
}

TEST_F(LangErrors, DefaultBlockServesThreadsWithoutOwnBlock) {
  std::atomic<int> hookCalls{0};
  setDefaultErrorBlock(blockOf([&](Args&) {
    ++hookCalls;
    return Value();
  }));
  // A new thread has no block of its own, so the default is called. Its nil answer handles nothing
  // and the error still propagates. join makes sure the count is final before it is read.
  std::thread([] { EXPECT_THROW(raiseError(kGenArg, "in a thread"), RuntimeError); }).join();
  EXPECT_EQ(hookCalls.load(), 1);
  std::thread([] {
    {
      // The scope's block takes the first error, so the hook is not called for it. The scope then
      // restores "none set" rather than a copy of the default, and the second error brings the
      // count to 2.
      ErrorBlockScope own(Value(makeBlock([](Args&) { return Value(); })));
      EXPECT_THROW(raiseError(kGenArg, "own block"), RuntimeError);
    }
    // The scope gave the thread back to the default block, which may change.
    EXPECT_THROW(raiseError(kGenArg, "default again"), RuntimeError);
  }).join();
  EXPECT_EQ(hookCalls.load(), 2);
  // The hook refers to the local counter, so it must be removed before the test returns.
  setDefaultErrorBlock(Value());
}

// Sets its line before the call, so that the inner function can read it as the line of level 1.
// The arguments are passed on, which takes the 50 to the inner function as its level.
Value outerFunction(Args& args) {
  setProcLine(120);
  return callFunction("LE_INNER", args);
}
Value innerFunction(Args& args) {
  setProcLine(7);
  // Level 0 is the function that asks (this one), 1 its caller.
  return Value::array({callFunction("PROCNAME", {}), callFunction("procname", {Value(1)}),
                       callFunction("PROCLINE", {Value(0)}), callFunction("PROCLINE", {Value(1)}),
                       callFunction("PROCNAME", {Value(args[0].asInt())})});
}

TEST(LangCallStack, ProcNameAndProcLineCountFromTheAskingFunction) {
  registerFunction("LE_OUTER", &outerFunction, "PLATFORM");
  registerFunction("LE_INNER", &innerFunction, "PLATFORM");
  Value r = callFunction("LE_OUTER", {Value(50)});
  auto& items = r.arr().items;
  EXPECT_EQ(items[0].text(), "LE_INNER");
  EXPECT_EQ(items[1].text(), "LE_OUTER");
  EXPECT_EQ(items[2].asInt(), 7);
  EXPECT_EQ(items[3].asInt(), 120);
  EXPECT_EQ(items[4].text(), "");  // past the outermost level
}

TEST(LangCallStack, FramesArePushedAndPoppedInOrder) {
  int depth = callDepth();
  {
    CallFrame a("A", 1);
    CallFrame b("B", 2);
    auto stack = callStack();
    // An assertion rather than an expectation, because the next lines index the first two entries.
    ASSERT_GE(stack.size(), 2u);
    // The stack is listed from the innermost frame outwards, so B, pushed last, comes first;
    // procName(1) counts the same way and finds A.
    EXPECT_EQ(stack[0], (std::pair<std::string, int>{"B", 2}));
    EXPECT_EQ(stack[1], (std::pair<std::string, int>{"A", 1}));
    EXPECT_EQ(procName(1), "A");
  }
  EXPECT_EQ(callDepth(), depth);
  EXPECT_EQ(procName(depth + 5), "");
}

}  // namespace
}  // namespace qx::lang
