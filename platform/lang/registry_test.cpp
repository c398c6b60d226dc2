#include "platform/lang/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/lang/error.h"
#include "platform/lang/library_function.h"

namespace qx::lang {
namespace {

Value basicsStrfile(Args&) { return Value("basics strfile"); }
Value platformStrfile(Args&) { return Value("platform STRFILE"); }
// What a call of STRFILE made by the running function would reach.
Value resolveStrfile(Args&) { return Value(findFunction("STRFILE")->module); }

// The tool library's STRFILE belongs to the platform; the base library has
// its own strfile.  Returns the text the platform's entry answers with.
std::string setUpStrfilePair() {
  registerFunction("strfile", &basicsStrfile, "QXVYKBASICS");
  const FunctionEntry* platform = nullptr;
  for (auto& m : functionModules("STRFILE"))
    if (m == "PLATFORM") platform = findFunction("STRFILE", "PLATFORM");
  if (!platform) {
    registerFunction("STRFILE", &platformStrfile, "PLATFORM");
    return "platform STRFILE";
  }
  return {};  // a real one is registered: compare entries instead
}

// Names compare alike when they differ only in the case of ASCII letters:
// every pair of bytes, alone and inside a longer name, against the rule
// written out byte by byte.
TEST(LangRegistry, NamesAreEqualExactlyWhenTheyDifferOnlyInTheCaseOfLetters) {
  auto byRule = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
  };
  int equal = 0;
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) {
      const std::string a(1, static_cast<char>(x)), b(1, static_cast<char>(y));
      ASSERT_EQ(namesEqual(a, b), byRule(a, b)) << x << " " << y;
      std::string la = "cQxLauf_w", lb = "CqXlAUF_W";
      la[x % 9] = static_cast<char>(x);
      lb[x % 9] = static_cast<char>(y);
      ASSERT_EQ(namesEqual(la, lb), byRule(la, lb)) << x << " " << y;
      equal += namesEqual(a, b);
    }
  EXPECT_EQ(equal, 256 + 2 * 26);
  EXPECT_FALSE(namesEqual("ab", "abc"));
  EXPECT_TRUE(namesEqual("", ""));
}

TEST(LangRegistry, CallersModuleWinsThenPlatform) {
  std::string platformText = setUpStrfilePair();
  const FunctionEntry* fromBasics = findFunction("STRFILE", "QXVYKBASICS");
  ASSERT_NE(fromBasics, nullptr);
  EXPECT_EQ(fromBasics->module, "QXVYKBASICS");
  EXPECT_EQ(fromBasics->fn, &basicsStrfile);
  for (const char* caller : {"QXFWIN", "QXVYKMONITOR", "QXVYKCONNECT", ""}) {
    const FunctionEntry* f = findFunction("strfile", caller);
    ASSERT_NE(f, nullptr) << caller;
    EXPECT_EQ(f->module, "PLATFORM") << caller;
  }
  if (!platformText.empty()) {
    ArgList none{};
    EXPECT_EQ(callFunction("StrFile", none.args(), "QXFWIN").text(), platformText);
    EXPECT_EQ(callFunction("StrFile", none.args(), "qxvykbasics").text(), "basics strfile");
  }
}

TEST(LangRegistry, CallsFromInsideAFunctionResolveForItsModule) {
  setUpStrfilePair();
  // The same body registered in two deliverables: the name it calls resolves
  // as the deliverable of the running function resolves it.
  registerFunction("LR_BASICS_CALLER", &resolveStrfile, "QXVYKBASICS");
  registerFunction("LR_FWIN_CALLER", &resolveStrfile, "QXFWIN");
  registerFunction("LR_MONITOR_CALLER", &resolveStrfile, "QXVYKMONITOR");
  EXPECT_EQ(callFunction("LR_BASICS_CALLER", {}).text(), "QXVYKBASICS");
  EXPECT_EQ(callFunction("LR_FWIN_CALLER", {}).text(), "PLATFORM");
  EXPECT_EQ(callFunction("LR_MONITOR_CALLER", {}).text(), "PLATFORM");
  // A plain C++ frame keeps the module of the function it runs in.
  CallFrame helper("lrHelper");
  EXPECT_STREQ(currentModule(), "");
}

Value answerA(Args&) { return Value("A"); }
Value answerB(Args&) { return Value("B"); }

TEST(LangRegistry, WithoutCallerOrPlatformEntryTheFirstRegisteredWins) {
  registerFunction("LR_TWICE", &answerA, "QXVYKMONITOR");
  registerFunction("LR_TWICE", &answerB, "QXVYKCONNECT");
  EXPECT_EQ(callFunction("lr_twice", {}).text(), "A");
  EXPECT_EQ(findFunction("LR_TWICE", "QXVYKCONNECT")->fn, &answerB);
  // Registering again for the same module replaces that module's entry.
  registerFunction("LR_TWICE", &answerB, "QXVYKMONITOR");
  EXPECT_EQ(callFunction("LR_TWICE", {}).text(), "B");
  EXPECT_EQ(functionModules("lr_twice").size(), 2u);
}

Value answerNumber(Args&, const void* data) { return Value(static_cast<long long>(reinterpret_cast<std::intptr_t>(data))); }

TEST(LangRegistry, EveryOfManyNamesIsFoundAsRegistered) {
  // More names than the table holds at the start: it grows while they
  // register, and every entry found before keeps its address.
  constexpr int kNames = 20000;
  const FunctionEntry* early = nullptr;
  for (int i = 0; i < kNames; ++i) {
    registerFunction("LR_Many_" + std::to_string(i), &answerNumber, reinterpret_cast<const void*>(std::intptr_t{i}),
                     "QXVYKBASICS");
    if (i == 10) early = findFunction("LR_MANY_10");
  }
  for (int i = 0; i < kNames; i += 7) {
    const FunctionEntry* e = findFunction("lr_many_" + std::to_string(i));
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->name, "LR_Many_" + std::to_string(i));
    EXPECT_EQ(e->module, "QXVYKBASICS");
    EXPECT_EQ(callFunction(e->name, {}).asInt(), i);
  }
  EXPECT_EQ(findFunction("LR_MANY_10"), early);
  EXPECT_FALSE(isFunction("LR_Many_" + std::to_string(kNames)));
}

std::atomic<int> gDeferredRuns{0};
void registerDeferredBatch() {
  ++gDeferredRuns;
  // Long enough to keep the other threads waiting at their first look-up.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (int i = 0; i < 300; ++i)
    registerFunction("LR_Later_" + std::to_string(i), &answerNumber, reinterpret_cast<const void*>(std::intptr_t{i}),
                     "QXVYKBASICS");
  registerFunction("lr_lateX", &answerA, "QXVYKBASICS");
}

TEST(LangRegistry, DeferredFunctionsRegisterOnceAtTheFirstLookUpOfTheirPrefix) {
  deferFunctions({"LR_LATER_", "LR_LATEX"}, &registerDeferredBatch);
  // Names of other prefixes do not make them.
  EXPECT_FALSE(isFunction("LR_LATE"));
  EXPECT_TRUE(functionModules("LR_NOT_LATER").empty());
  EXPECT_EQ(gDeferredRuns.load(), 0);
  // Threads asking at the same time each find their name, the batch run once.
  std::vector<std::thread> threads;
  std::atomic<int> found{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &found] {
      const FunctionEntry* e = findFunction("lr_later_" + std::to_string(t * 37));
      if (e && callFunction(e->name, {}).asInt() == t * 37) ++found;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(found.load(), 8);
  EXPECT_EQ(gDeferredRuns.load(), 1);
  EXPECT_EQ(functionModules("LR_LATEX").size(), 1u);
  EXPECT_EQ(callFunction("LR_LateX", {}).text(), "A");
  EXPECT_FALSE(isFunction("LR_Later_300"));
  EXPECT_EQ(gDeferredRuns.load(), 1);
}

void registerEarlyBatch() { registerFunction("LR_Early_One", &answerA, "QXVYKBASICS"); }

TEST(LangRegistry, ADeferredBatchKeepsItsPlaceBeforeLaterRegistrationsOfItsNames) {
  deferFunctions({"LR_EARLY_"}, &registerEarlyBatch);
  registerFunction("LR_Early_One", &answerB, "QXVYKMONITOR");
  // The first registered wins for a caller of a third module: the batch's.
  EXPECT_EQ(findFunction("LR_EARLY_ONE", "QXVYKCONNECT")->fn, &answerA);
  EXPECT_EQ(functionModules("LR_Early_One"), (std::vector<std::string>{"QXVYKBASICS", "QXVYKMONITOR"}));
}

// Static registrars of this file: queued before main runs, taken in at the
// first look-up in the order they were made.
Value answerC(Args&) { return Value("C"); }
const detail::Registrar gQueuedMonitor{"LR_QUEUED", &answerA, "QXVYKMONITOR"};
const detail::Registrar gQueuedConnect{"LR_QUEUED", &answerB, "QXVYKCONNECT"};
const detail::Registrar gQueuedMonitorAgain{"LR_QUEUED", &answerC, "QXVYKMONITOR"};

TEST(LangRegistry, StaticRegistrarsCountInTheOrderTheirObjectsWereMade) {
  EXPECT_EQ(functionModules("lr_queued"), (std::vector<std::string>{"QXVYKMONITOR", "QXVYKCONNECT"}));
  // The module's second registrar replaced its first; the first module's
  // entry wins for a caller of a third module.
  EXPECT_EQ(findFunction("LR_QUEUED", "QXFWIN")->fn, &answerC);
  EXPECT_EQ(findFunction("LR_QUEUED", "QXVYKCONNECT")->fn, &answerB);
}

void registerQueuedBatch() { registerFunction("LR_QBATCH_ONE", &answerB, "QXVYKCONNECT"); }

TEST(LangRegistry, ARegistrarMadeLaterIsSeenAtOnceAndKeepsItsPlaceAroundABatch) {
  registerFunction("LR_LATE_QUEUED", &answerA, "QXVYKMONITOR");
  ASSERT_EQ(findFunction("LR_LATE_QUEUED", "QXVYKCONNECT")->fn, &answerA);  // remembered as the only one
  const std::uint64_t generation = registryGeneration();
  static const detail::Registrar late{"LR_LATE_QUEUED", &answerB, "QXVYKCONNECT"};
  // The next look-up finds the new entry, not the one remembered before.
  EXPECT_EQ(findFunction("LR_LATE_QUEUED", "QXVYKCONNECT")->fn, &answerB);
  EXPECT_NE(registryGeneration(), generation);

  // A registrar made before a batch is declared comes before the batch's
  // entries, one made after it after them.
  static const detail::Registrar before{"LR_QBATCH_ONE", &answerA, "QXVYKMONITOR"};
  deferFunctions({"LR_QBATCH_"}, &registerQueuedBatch);
  static const detail::Registrar after{"LR_QBATCH_ONE", &answerC, "QXFWIN"};
  EXPECT_EQ(functionModules("LR_QBATCH_ONE"),
            (std::vector<std::string>{"QXVYKMONITOR", "QXVYKCONNECT", "QXFWIN"}));
}

// The QX_FUNCTION macros hand their registrars the name's hash, length and
// prefix group as the compiler worked them out; the registry places the
// queued name by them and finds it by what a look-up works out at run time.
struct KeyedName {
  std::string_view name;
  detail::NameKey key;
};
constexpr KeyedName kKeyed[] = {
    {"", detail::nameKey("")},
    {"A", detail::nameKey("A")},
    {"AT", detail::nameKey("AT")},
    {"STR", detail::nameKey("STR")},
    {"SUBSTR", detail::nameKey("SUBSTR")},
    {"QXOPEN12", detail::nameKey("QXOPEN12")},
    {"QxCo_MandantWechsel", detail::nameKey("QxCo_MandantWechsel")},
    {"LILA_DRUCK_EINSTELLUNGEN_X", detail::nameKey("LILA_DRUCK_EINSTELLUNGEN_X")},
    {"\x84\x94\x81_ANSI", detail::nameKey("\x84\x94\x81_ANSI")},
};
const detail::Registrar gKeyed{"LR_KEYED_Name", detail::nameKey("LR_KEYED_Name"), &answerB, "QXVYKMONITOR"};

void registerKeyedBatch() { registerFunction("LR_KBATCH_ONE", &answerB, "QXVYKCONNECT"); }

TEST(LangRegistry, ANameKeyWorkedOutByTheCompilerIsTheOneALookUpWorksOut) {
  for (const KeyedName& k : kKeyed) {
    EXPECT_EQ(k.key.hash, NameHash{}(k.name)) << k.name;
    EXPECT_EQ(k.key.length, k.name.size()) << k.name;
    std::string lower(k.name);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    EXPECT_EQ(k.key.hash, NameHash{}(lower)) << lower;
    EXPECT_EQ(k.key.prefix, detail::keyOfName(lower).prefix) << lower;
  }
  EXPECT_EQ(detail::nameKey("AT").prefix, detail::NameKey::kShort);
  const FunctionEntry* e = findFunction("lr_keyed_NAME");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->fn, &answerB);
  EXPECT_EQ(e->name, "LR_KEYED_Name");
  // A keyed registrar of a batch's name made after the batch was declared
  // still comes after the batch's entries (its prefix group finds the batch).
  deferFunctions({"lr_kbatch_"}, &registerKeyedBatch);
  static const detail::Registrar after{"LR_KBATCH_ONE", detail::nameKey("LR_KBATCH_ONE"), &answerC, "QXFWIN"};
  EXPECT_EQ(functionModules("LR_KBATCH_ONE"), (std::vector<std::string>{"QXVYKCONNECT", "QXFWIN"}));
}

// A name that only a static registrar has registered gets its entry when it
// is first asked for or registered again: the entry is the one a
// registration at load time would have made.
bool pieceX(const Args&, std::string_view& piece) {
  piece = "x";
  return true;
}
const detail::PieceRegistrar gPendingPiece{"LR_PENDING_PIECE", &answerA, &pieceX, "qxvykbasics"};
const detail::Registrar gPendingReading{"lr_pending_reading", &answerB, "QXVYKBASICS", true};
const detail::Registrar gPendingAgain{"LR_PENDING_AGAIN", &answerA, "QXVYKMONITOR"};
const detail::Registrar gPendingOther{"LR_PENDING_OTHER", &answerA, "QXVYKMONITOR"};

TEST(LangRegistry, AStaticRegistrarsEntryIsTheOneItsRegistrationWouldHaveMade) {
  const FunctionEntry* p = findFunction("lr_pending_Piece");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "LR_PENDING_PIECE");
  EXPECT_EQ(p->module, "QXVYKBASICS");
  EXPECT_EQ(p->fn, &answerA);
  EXPECT_EQ(p->piece, &pieceX);
  EXPECT_TRUE(p->readsOnly);
  EXPECT_EQ(findFunction("LR_PENDING_PIECE", "QXFWIN"), p);
  const FunctionEntry* r = findFunction("LR_PENDING_READING");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, "lr_pending_reading");
  EXPECT_TRUE(r->readsOnly);
  EXPECT_EQ(r->piece, nullptr);
  // Registered again by its own module before anyone asked: that module's
  // function replaces it; by another module: it stays first.
  registerFunction("LR_PENDING_AGAIN", &answerC, "QXVYKMONITOR");
  EXPECT_EQ(functionModules("LR_PENDING_AGAIN"), (std::vector<std::string>{"QXVYKMONITOR"}));
  EXPECT_EQ(findFunction("LR_PENDING_AGAIN")->fn, &answerC);
  registerFunction("LR_PENDING_OTHER", &answerB, "QXVYKCONNECT");
  EXPECT_EQ(functionModules("LR_PENDING_OTHER"), (std::vector<std::string>{"QXVYKMONITOR", "QXVYKCONNECT"}));
  EXPECT_EQ(findFunction("LR_PENDING_OTHER", "QXFWIN")->fn, &answerA);
  EXPECT_EQ(findFunction("LR_PENDING_OTHER", "QXVYKCONNECT")->fn, &answerB);
}

TEST(LangRegistry, UnknownFunctionRaises) {
  EXPECT_FALSE(isFunction("LR_NO_SUCH_FUNCTION"));
  try {
    callFunction("LR_NO_SUCH_FUNCTION", {});
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, kGenNoFunc);
    EXPECT_EQ(e.info()->operation, "LR_NO_SUCH_FUNCTION");
  }
}

Value countArgs(Args& args) {
  int n = 0;
  for (std::size_t i = 0; i < args.size(); ++i) n += args[i].isNil() ? 0 : 1;
  return Value(n * 100 + static_cast<int>(args.size()) * 10 + (args[7].isNil() ? 1 : 0));
}

TEST(LangRegistry, OmittedArgumentsReadAsNil) {
  registerFunction("LR_COUNT", &countArgs, "PLATFORM");
  Value a(1), c(3);
  Value* slots[] = {&a, nullptr, &c};
  Args args(slots, 3);
  // two given, three slots, beyond the end reads nil
  EXPECT_EQ(callFunction("LR_COUNT", args).asInt(), 231);
  EXPECT_FALSE(args.isByRef(0));
}

Value nameOfLevel0(Args&) { return Value(procName(0)); }

TEST(LangRegistry, CallByNameRunsInAFrame) {
  registerFunction("LR_WhoAmI", &nameOfLevel0, "PLATFORM");
  int depth = callDepth();
  EXPECT_EQ(callFunction("lr_whoami", {}).text(), "LR_WhoAmI");
  EXPECT_EQ(callDepth(), depth);
}

TEST(LangRegistry, WindowsLibraryNamesMapToSharedLibraries) {
  auto c = libraryCandidates("QXVYKMONITOR.DLL");
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c.front().substr(c.front().rfind('/') + 1), "libqxvykmonitor.so");
  EXPECT_EQ(c.front()[0], '/');  // the program's directory first
  EXPECT_EQ(c.back(), "libqxvykmonitor.so");
  auto d = libraryCandidates("K:\\QX5\\QxVykLila15.dll");
  EXPECT_EQ(d.back(), "libqxvyklila15.so");
  EXPECT_EQ(libraryCandidates("/opt/x/libfoo.so"), std::vector<std::string>{"/opt/x/libfoo.so"});
  EXPECT_EQ(libraryCandidates("libm.so.6"), std::vector<std::string>{"libm.so.6"});
}

TEST(LangRegistry, LoadLibrary) {
  std::string why;
  EXPECT_TRUE(loadLibrary("libm.so.6", &why)) << why;
  EXPECT_FALSE(loadLibrary("QXNOSUCHLIBRARY.DLL", &why));
  EXPECT_NE(why.find("libqxnosuchlibrary.so"), std::string::npos) << why;
}

// A function of a library loaded at its first use: found, the function
// missing, the library missing; each failure says why.
TEST(LangRegistry, LibraryFunction) {
  std::string why;
  void* cosine = libraryFunction("libm.so.6", "cos", &why);
  ASSERT_NE(cosine, nullptr) << why;
  EXPECT_EQ(reinterpret_cast<double (*)(double)>(cosine)(0.0), 1.0);
  EXPECT_EQ(libraryFunction("libm.so.6", "qx_no_such_function", &why), nullptr);
  EXPECT_NE(why.find("qx_no_such_function not found"), std::string::npos) << why;
  why.clear();
  EXPECT_EQ(libraryFunction("QXNOSUCHLIBRARY.DLL", "cos", &why), nullptr);
  EXPECT_NE(why.find("libqxnosuchlibrary.so"), std::string::npos) << why;
}

TEST(LangRegistry, Modules) {
  registerModule("qxtestmodule", "1.0");
  registerModule("QXTESTMODULE", "1.1");
  int found = 0;
  for (auto& m : loadedModules())
    if (m.name == "QXTESTMODULE") {
      ++found;
      EXPECT_EQ(m.version, "1.1");
    }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace qx::lang
