/*
 * Checks how a name finds its variable: the thread's private stack is searched from the top, then
 * the table of publics. Tests open PrivateScope objects in nested blocks to stand for calls, and
 * the end of a block plays the return. Publics outlive the test that makes them, so the tests use
 * different names or release a public first.
 */
#include "platform/lang/vars.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/lang_testutil.h"

namespace qx::lang {
namespace {

using test::genCodeOf;

TEST(LangVars, PrivatesShadowPublicsAndAreReleasedOnReturn) {
  declarePublic("lvTitle", Value("public"));
  {
    PrivateScope call;
    declarePrivate("LVTITLE", Value("private"));
    EXPECT_EQ(getVariable("lvtitle").text(), "private");
    {
      PrivateScope inner;  // a called function sees its caller's private
      EXPECT_EQ(getVariable("LvTitle").text(), "private");
      // The search for a visible private does not stop at the inner scope's mark, so this
      // overwrites the caller's variable instead of creating one.
      setVariable("lvTitle", Value("changed by callee"));
    }
    EXPECT_EQ(getVariable("lvTitle").text(), "changed by callee");
  }
  // The call returned: the public shows again, untouched.
  EXPECT_EQ(getVariable("lvTitle").text(), "public");
  EXPECT_FALSE(isPrivate("lvTitle"));
}

TEST(LangVars, InnerDeclarationShadowsOuterPrivateUntilReturn) {
  PrivateScope outer;
  declarePrivate("lvDepth", Value(1));
  {
    PrivateScope inner;
    declarePrivate("lvDepth", Value(2));
    // Declaring looks no further down than the scope's mark: the 2 was pushed above the outer 1,
    // and the 3 now replaces the 2, leaving 1 and 3 on the stack.
    declarePrivate("lvDepth", Value(3));  // same scope: the same variable
    EXPECT_EQ(getVariable("lvDepth").asInt(), 3);
    auto names = privateNames();  // innermost first
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "LVDEPTH");
    EXPECT_EQ(names[1], "LVDEPTH");
    EXPECT_TRUE(names.size() < 3 || names[2] != "LVDEPTH");
  }
  EXPECT_EQ(getVariable("lvDepth").asInt(), 1);
}

TEST(LangVars, NewPublicStartsFalseAndRedeclareKeepsValue) {
  // Publics last as long as the process, so an earlier value has to go before the declaration can
  // show what a new one starts with.
  releasePublic("lvFlag");
  declarePublic("lvFlag");
  EXPECT_TRUE(getVariable("lvFlag").isLogical());
  EXPECT_FALSE(getVariable("lvFlag").logical());
  setVariable("lvFlag", Value(5));
  declarePublic("lvFlag");
  EXPECT_EQ(getVariable("lvFlag").asInt(), 5);
}

TEST(LangVars, UnknownNameRaisesAndTryGetDoesNot) {
  EXPECT_EQ(genCodeOf([] { getVariable("lvNeverDeclared"); }), kGenNoVar);
  Value v("untouched");
  EXPECT_FALSE(tryGetVariable("lvNeverDeclared", v));
  // A failed look-up returns before it assigns, so the caller's value stays as it was.
  EXPECT_EQ(v.text(), "untouched");
  EXPECT_FALSE(variableExists("lvNeverDeclared"));
  EXPECT_EQ(variableSlot("lvNeverDeclared"), nullptr);
}

TEST(LangVars, AssignmentToUnknownNameCreatesPrivateInInnermostScope) {
  {
    PrivateScope call;
    {
      PrivateScope inner;
      setVariable("lvUndeclared", Value(7));
      EXPECT_TRUE(isPrivate("lvUndeclared"));
    }
    // Gone although the outer scope is still open, which shows that the variable belonged to the
    // inner one.
    EXPECT_FALSE(variableExists("lvUndeclared"));
  }
}

TEST(LangVars, AssignmentWithoutAnyScopeCreatesPublic) {
  // A fresh thread has no scope open.
  std::thread([] {
    ASSERT_EQ(privateScopeDepth(), 0);
    setVariable("lvMadePublic", Value("p"));
  }).join();
  EXPECT_TRUE(isPublic("lvMadePublic"));
  EXPECT_EQ(getVariable("lvMadePublic").text(), "p");
}

Value writeFirstArgument(Args& args) {
  args.ref(0) = Value("written by callee");
  return Value();
}

TEST(LangVars, SlotPassesVariableByReference) {
  registerFunction("LV_WRITEARG", &writeFirstArgument, "PLATFORM");
  // The slot points into this thread's private stack, so the scope has to stay open until the call
  // has written through it.
  PrivateScope call;
  declarePrivate("lvOut", Value());
  Value* slot = variableSlot("lvOut");
  ASSERT_NE(slot, nullptr);
  Value* slots[] = {slot};
  Args args(slots, 1, 1);
  callFunction("lv_writearg", args);
  EXPECT_EQ(getVariable("lvOut").text(), "written by callee");
}

TEST(LangVars, TwoThreadsHaveTheirOwnPrivatesAndShareOnePublic) {
  declarePublic("lvShared", Value(0));
  declarePrivate("lvMine", Value("main"));  // no scope: lives with the thread
  // Counts each read that gave a wrong private; atomic because both workers may add to it.
  std::atomic<int> sawMain{0};
  auto worker = [&](const char* name, int add) {
    PrivateScope run;
    declarePrivate("lvMine", Value(name));
    if (getVariable("lvMine").text() == "main") ++sawMain;
    for (int i = 0; i < 1000; ++i) {
      // Each thread reads its own private while both touch the public.
      if (getVariable("lvMine").text() != name) ++sawMain;
      Value v;
      ASSERT_TRUE(tryGetVariable("lvShared", v));
      ASSERT_TRUE(v.isNumber());
    }
    // The worker has no private of this name, so the assignment reaches the public, and whichever
    // thread writes last decides between 1 and 2.
    setVariable("lvShared", Value(add));
  };
  std::thread a(worker, "first", 1), b(worker, "second", 2);
  a.join();
  b.join();
  EXPECT_EQ(sawMain.load(), 0);
  EXPECT_EQ(getVariable("lvMine").text(), "main");
  int shared = static_cast<int>(getVariable("lvShared").asInt());
  EXPECT_TRUE(shared == 1 || shared == 2);
}

// With g0 at 5, the two pushes give g1 = 6 and g2 = 7, and closing the scope pops both, giving g3
// = 9. Counting pops upward too keeps an old number from coming back when the stack returns to its
// former size.
TEST(LangVars, GenerationChangesWithEveryPushAndPop) {
  std::uint64_t g0 = privatesGeneration();
  std::uint64_t g1, g2;
  {
    PrivateScope call;
    EXPECT_EQ(privatesGeneration(), g0);  // opening a scope changes no slot
    declarePrivate("lvGen", Value(1));
    g1 = privatesGeneration();
    EXPECT_NE(g1, g0);
    declarePrivate("lvGen", Value(2));  // reused in place: slots stay valid
    EXPECT_EQ(privatesGeneration(), g1);
    setVariable("lvGenUndeclared", Value(3));
    g2 = privatesGeneration();
    EXPECT_NE(g2, g1);
  }
  std::uint64_t g3 = privatesGeneration();
  EXPECT_NE(g3, g2);
  EXPECT_NE(g3, g1);
  EXPECT_NE(g3, g0);
}

TEST(LangVars, ReleasedPublicIsGone) {
  declarePublic("lvGone", Value(1));
  releasePublic("lvGone");
  EXPECT_FALSE(variableExists("lvGone"));
}

TEST(LangVars, ScopeUnwindsOnException) {
  // Compared with the depth at the start rather than with 0, so the test holds whatever scopes are
  // already open.
  int depth = privateScopeDepth();
  try {
    PrivateScope call;
    declarePrivate("lvUnwound", Value(1));
    // The scope's destructor runs during unwinding, before the handler is entered, and drops the
    // private and the depth together.
    throw BreakSignal(Value());
  } catch (const BreakSignal&) {
  }
  EXPECT_EQ(privateScopeDepth(), depth);
  EXPECT_FALSE(variableExists("lvUnwound"));
}

}  // namespace
}  // namespace qx::lang
