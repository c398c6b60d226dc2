// The version-11 build loaded beside version 15: its own registrations per
// name and module, its frames of 148 and 48 templates on the CMLL11/CMLS11
// libraries, the functions only it binds and those it lacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "basics/listlabel/binding.h"
#include "lila15/rahmen.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/os/library.h"

namespace qx {
namespace {

using lang::Value;

Value ruf11(const char* name, std::initializer_list<Value> werte = {}) {
  lang::ArgList a(werte);
  return lang::callFunction(name, a.args(), "QXVYKLILA11");
}
bool hat(const char* name, const char* modul) {
  const auto m = lang::functionModules(name);
  return std::find(m.begin(), m.end(), modul) != m.end();
}

class Version11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string fehler;
    geladen_ = os::loadSharedLibrary(QX_LILA11_FILE, &fehler);
    ASSERT_TRUE(geladen_) << fehler;
  }
  void SetUp() override {
    ASSERT_TRUE(geladen_);
    lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
  }
  void TearDown() override {
    for (const char* b : {"LL", "LS"}) {
      const Value z = lang::eval(std::string("LL_ModuleState('11', '") + b + "')");
      if (z.isArray() && z.arr().items.at(0).isTrue()) ruf11(b[1] == 'L' ? "LL11ModuleExit" : "LS11ModuleExit");
    }
    lang::callFunction("LL_EngineProvider", {Value("")});
  }
  static inline bool geladen_ = false;
};

TEST_F(Version11, EachBuildHasItsOwnEntryPerName) {
  for (const char* n : {"LlJobOpen", "LlStgsysAppend", "LiLaDruckVersion", "LLTxTDruck", "DOS2RTF", "MyGetTempPath"}) {
    EXPECT_TRUE(hat(n, "QXVYKLILA15")) << n;
    EXPECT_TRUE(hat(n, "QXVYKLILA11")) << n;
  }
  // Version 23's binding stays the base library's alone.
  EXPECT_FALSE(hat("QX_LL23_JobOpen", "QXVYKLILA11"));
  // Only version 11 binds these, and only 15 those.
  for (const char* n : {"LlDrawToolbarBackground", "LlInternalAttachApp", "LlInternalDetachApp",
                        "LlStgsysGetPageMetafile16", "LL11ModuleInit", "LS11ModuleExit"}) {
    EXPECT_TRUE(hat(n, "QXVYKLILA11")) << n;
    EXPECT_FALSE(hat(n, "QXVYKLILA15")) << n;
  }
  for (const char* n : {"LlGetDebug", "LlDomGetProject", "LsGetDebug", "LlStgsysAppendEMF", "DefineInvoiceLayout"}) {
    EXPECT_FALSE(hat(n, "QXVYKLILA11")) << n;
    EXPECT_TRUE(hat(n, "QXVYKLILA15")) << n;
  }
}

TEST_F(Version11, ItsFramesBindTheVersion11Libraries) {
  ruf11("LL11ModuleInit");
  ruf11("LS11ModuleInit");
  const Value ll = lang::eval("LL_ModuleState('11', 'LL')");
  EXPECT_TRUE(ll.arr().items.at(0).isTrue());
  EXPECT_EQ(ll.arr().items.at(1).asInt(), 148);
  EXPECT_EQ(lang::eval("LL_ModuleState('11', 'LS')").arr().items.at(1).asInt(), 48);
  // Version 15's frame of this thread is untouched.
  EXPECT_FALSE(lang::eval("LL_ModuleState('15', 'LL')").arr().items.at(0).isTrue());
  struct Fall {
    const char* funktion;
    const char* bibliothek;
    int ordinal;
    bool nil;
  };
  const Fall faelle[] = {
      {"LlJobOpen", "CMLL11.DLL", 10, false},
      {"LlDrawToolbarBackground", "CMLL11.DLL", 104, true},
      {"LlInternalAttachApp", "CMLL11.DLL", 187, false},
      {"LlInternalDetachApp", "CMLL11.DLL", 188, false},
      {"LlGetUsedIdentifiers", "CMLL11.DLL", 186, false},
      {"LlStgsysGetPageMetafile16", "CMLS11.DLL", 21, false},
      {"LsProfileEnd", "CMLS11.DLL", 81, true},
  };
  for (const Fall& f : faelle) {
    const Value r = ruf11(f.funktion, {Value(1), Value(2)});
    ASSERT_FALSE(bindung::doppelAufrufe().empty());
    EXPECT_EQ(bindung::doppelAufrufe().back().bibliothek, f.bibliothek) << f.funktion;
    EXPECT_EQ(bindung::doppelAufrufe().back().ordinal, f.ordinal) << f.funktion;
    EXPECT_EQ(r.isNil(), f.nil) << f.funktion;
  }
  // The toolbar's rectangle goes by reference.
  ruf11("LlDrawToolbarBackground", {Value(1), Value("R"), Value(true), Value(0)});
  EXPECT_EQ(bindung::doppelAufrufe().back().perReferenz, 0x2u);
  ruf11("LL11ModuleExit");
  ruf11("LS11ModuleExit");
  EXPECT_FALSE(lang::eval("LL_ModuleState('11', 'LL')").arr().items.at(0).isTrue());
}

TEST_F(Version11, AMissingLibraryNamesItsFile) {
  lang::callFunction("LL_EngineProvider", {Value("NONE")});
  testing::internal::CaptureStdout();
  ruf11("LL11ModuleInit");
  ruf11("LS11ModuleInit");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CMLL11.DLL cannot be loaded\nCMLS11.DLL cannot be loaded\n");
  ruf11("LL11ModuleExit");
  ruf11("LS11ModuleExit");
}

}  // namespace
}  // namespace qx
