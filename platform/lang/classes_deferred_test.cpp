/*
 * Checks that a deferred batch of classes is built on demand, once, and with the right result when
 * names collide. Each test passes deferClasses a plain builder function, then looks the names up
 * through findClass, eval or callFunction and compares what comes back. Classes and build counters
 * live as long as the process and are not reset, so every test declares names of its own.
 */
#include "platform/lang/classes_deferred.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/registry.h"

namespace qx::lang {
namespace {

using test::genCodeOf;

std::atomic<int> gBuilds{0};

// Two classes of one batch, the second derived from the first, and a class
// of a second batch derived from the first batch's.
void buildPair() {
  ++gBuilds;
  ClassBuilder<>("LcDefBase", "LCDEFMOD").var("nWert", Value(7)).build();
  // The base must be registered before this line, because parent() looks it up by name.
  ClassBuilder<>("LcDefChild", "LCDEFMOD").parent("LcDefBase").var("cText", Value("x")).build();
}
std::atomic<int> gOtherBuilds{0};
void buildOther() {
  ++gOtherBuilds;
  ClassBuilder<>("LcDefOther", "LCDEFMOD").parent("LcDefChild").build();
}

TEST(DeferredClasses, NamesAreKnownAtOnceAndTheBatchIsBuiltOnceWhenFirstAskedFor) {
  const std::uint64_t before = registryGeneration();
  deferClasses({"LcDefBase", "LcDefChild"}, &buildPair, "LCDEFMOD");
  deferClasses({"LcDefOther"}, &buildOther, "LCDEFMOD");
  // the class functions are registered now, for the module given, as
  // registerClass would register them
  EXPECT_GT(registryGeneration(), before);
  EXPECT_TRUE(isFunction("lcdefchild"));
  EXPECT_EQ(functionModules("LcDefBase"), std::vector<std::string>{"LCDEFMOD"});
  // Asking whether a function exists, or for which modules, must not trigger a build.
  EXPECT_EQ(gBuilds.load(), 0);
  EXPECT_EQ(gOtherBuilds.load(), 0);

  // the second batch's parent is in the first: both are built, each once,
  // the first from inside the second's build
  const ClassDef* other = findClass("LCDEFOTHER");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(gBuilds.load(), 1);
  EXPECT_EQ(gOtherBuilds.load(), 1);
  // The member is inherited over two levels, LcDefOther to LcDefChild to LcDefBase, whose initial
  // value is 7.
  EXPECT_EQ(eval("LcDefOther():new():nWert").asInt(), 7);
  EXPECT_EQ(eval("LcDefChild():new():cText").text(), "x");
  EXPECT_EQ(findClass("lcdefbase"), findClass("LcDefBase"));
  EXPECT_EQ(gBuilds.load(), 1);
  // The build registers the class function again; the module must still be listed once, not twice.
  EXPECT_EQ(functionModules("LcDefBase"), std::vector<std::string>{"LCDEFMOD"});
}

std::atomic<int> gRaceBuilds{0};
void buildRace() {
  ++gRaceBuilds;
  // Keeps the build running long enough for the other threads to ask while it is unfinished.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ClassBuilder<>("LcDefRace", "LCDEFMOD").var("nWert", Value(3)).build();
}

TEST(DeferredClasses, ThreadsAskingAtOnceWaitForTheOneBuild) {
  deferClasses({"LcDefRace"}, &buildRace, "LCDEFMOD");
  std::vector<std::thread> threads;
  std::atomic<int> found{0};
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&found, i] {
      // Odd i asks through findClass, even i through the class function, so three threads take
      // each way in.
      const bool ok = i % 2 ? findClass("LcDefRace") != nullptr
                            : callFunction("LcDefRace").isObject();
      if (ok) ++found;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(found.load(), 6);
  EXPECT_EQ(gRaceBuilds.load(), 1);
}

void buildLater() {
  ClassBuilder<>("LcDefLater", "LCDEFMOD").var("cWer", Value("eingebaut")).build();
  ClassBuilder<>("LcDefEarlier", "LCDEFMOD").var("cWer", Value("eingebaut")).build();
}

TEST(DeferredClasses, AClassRegisteredElsewhereAfterTheDeclarationStaysOneBeforeItIsReplaced) {
  ClassBuilder<>("LcDefEarlier", "LCDEFMOD").var("cWer", Value("vorher")).build();
  deferClasses({"LcDefLater", "LcDefEarlier"}, &buildLater, "LCDEFMOD");
  ClassBuilder<>("LcDefLater", "LCDEFMOD").var("cWer", Value("danach")).build();
  EXPECT_EQ(eval("LcDefLater():new():cWer").text(), "danach");
  EXPECT_EQ(eval("LcDefEarlier():new():cWer").text(), "eingebaut");
  // The batch has been built by now, since LcDefEarlier gave its built-in value; that build also
  // ran the LcDefLater declaration, which must not displace "danach".
  EXPECT_EQ(eval("LcDefLater():new():cWer").text(), "danach");
  ASSERT_NE(findClass("LcDefLater"), nullptr);
  // Same object pointer: the class function and findClass must agree on which table is current.
  EXPECT_EQ(findClass("LcDefLater")->classObject().object(), eval("LcDefLater()").object());
}

void buildNothing() {}
void buildStray() {
  ClassBuilder<>("LcDefDeclared", "LCDEFMOD").build();
  ClassBuilder<>("LcDefStray", "LCDEFMOD").build();
}

TEST(DeferredClasses, TheCheckFindsADeclaredNameNotRegisteredAndAClassRegisteredUndeclared) {
  deferClasses({"LcDefMissing"}, &buildNothing, "LCDEFMOD");
  deferClasses({"LcDefDeclared"}, &buildStray, "LCDEFMOD");
  EXPECT_EQ(findClass("LcDefMissing"), nullptr);
  // The name was registered as a function at declaration, yet once its builder leaves it out,
  // calling it raises kGenNoFunc.
  EXPECT_EQ(genCodeOf([] { callFunction("LcDefMissing"); }), kGenNoFunc);
  // The check covers all batches declared so far in the process, so a faulty one from another test
  // would also show up in this exact list.
  EXPECT_EQ(detail::checkDeferredClasses(),
            (std::vector<std::string>{"LcDefMissing: declared, not registered by its builder",
                                      "LcDefStray: registered by a builder that does not declare it"}));
}

}  // namespace
}  // namespace qx::lang
