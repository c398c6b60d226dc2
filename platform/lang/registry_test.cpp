#include "platform/lang/registry.h"

#include <gtest/gtest.h>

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
