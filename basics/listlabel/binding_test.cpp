// The protocol of the report-engine binding against the engine's test
// double: loads and load counts, nil without a load, one preparation per
// function and load, values by reference and plain copies, the storage
// library's own module, buffers, threads, and the engine of this system as
// the provider of version 23.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "basics/listlabel/binding.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {
namespace {

using lang::Value;

Value ruf(const char* name, std::initializer_list<Value> a = {}) { return lang::callFunction(name, a); }

bindung::Zustand zustand(const char* version = "23", const char* bib = "LL") {
  bindung::Zustand z;
  EXPECT_TRUE(bindung::zustand(version, bib, z));
  return z;
}

// Every module of the three versions unloaded with a count of 0.
void ruhend() {
  for (const char* v : {"23", "21", "18"})
    for (const char* b : {"LL", "LS"}) {
      while (zustand(v, b).geladen) bindung::modulExit(v, b);
      if (bindung::modulInit(v, b)) bindung::modulExit(v, b);
    }
}

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    ruf("LL_EngineProvider", {Value("DOUBLE")});
    ruhend();
    ruf("LL_EngineProvider", {Value("DOUBLE")});  // a clean record
  }
  void TearDown() override {
    ruf("LL_EngineProvider", {Value("DOUBLE")});
    ruhend();
    ruf("LL_EngineProvider", {Value("")});
  }
};

TEST_F(Binding, NothingIsCalledBeforeALoadAndTheFirstCallAfterItPrepares) {
  EXPECT_TRUE(ruf("QX_LL23_JobOpen", {Value(1)}).isNil());
  EXPECT_EQ(zustand().vorbereitet, 0);
  EXPECT_EQ(bindung::doppelVorbereitungen("CMLL23.DLL", 10), 0);
  EXPECT_TRUE(bindung::doppelAufrufe().empty());

  EXPECT_TRUE(ruf("LL23ModuleInit").isTrue());
  for (int i = 0; i < 3; ++i) {
    const Value r = ruf("QX_LL23_JobOpen", {Value(1)});
    ASSERT_TRUE(r.isNumber());
    EXPECT_EQ(r.asInt(), 1010);
  }
  EXPECT_EQ(bindung::doppelVorbereitungen("CMLL23.DLL", 10), 1);
  EXPECT_EQ(zustand().vorbereitet, 1);
  ASSERT_EQ(bindung::doppelAufrufe().size(), 3u);
  EXPECT_EQ(bindung::doppelAufrufe()[0].bibliothek, "CMLL23.DLL");
  // The state as the runtime sees it: {loaded, count, templates}.
  EXPECT_EQ(lang::eval("LL_ModuleState('23', 'LL')[3]").asInt(), 1);
  EXPECT_TRUE(lang::eval("LL_ModuleState('23', 'LL')[1]").isTrue());
}

TEST_F(Binding, LoadCountsFollowTheModuleCalls) {
  struct Schritt {
    const char* aufruf;
    bool geladen;
    int anzahl;
  };
  // Init, Init, Exit: one load, the single exit unloads.
  // Exit with nothing loaded: -1; Init loads to 0; the next Exit unloads to 0.
  const Schritt folge[] = {{"LL23ModuleInit", true, 1}, {"LL23ModuleInit", true, 1}, {"LL23ModuleExit", false, 0},
                           {"LL23ModuleExit", false, -1}, {"LL23ModuleInit", true, 0}, {"LL23ModuleExit", false, 0},
                           {"LL23ModuleExit", false, -1}, {"LL23ModuleExit", false, -2}, {"LL23ModuleInit", true, -1},
                           {"LL23ModuleExit", false, 0}};
  int n = 0;
  for (const Schritt& s : folge) {
    ++n;
    const Value r = ruf(s.aufruf);
    if (std::string(s.aufruf).find("Init") != std::string::npos) EXPECT_TRUE(r.isTrue()) << n;
    else EXPECT_TRUE(r.isNil()) << n;
    const bindung::Zustand z = zustand();
    EXPECT_EQ(z.geladen, s.geladen) << n;
    EXPECT_EQ(z.anzahl, s.anzahl) << n;
  }
  // A second Init while loaded keeps the load and its templates.
  ruf("LL23ModuleInit");
  ruf("QX_LL23_Print", {Value(1)});
  ruf("LL23ModuleInit");
  EXPECT_EQ(zustand().vorbereitet, 1);
  EXPECT_EQ(bindung::doppelVorbereitungen("CMLL23.DLL", 35), 1);
}

TEST_F(Binding, AFailedLoadCallsNothingAndALaterOneLoads) {
  ruf("LL_EngineProvider", {Value("NONE")});
  EXPECT_FALSE(lang::eval("LL23ModuleInit()").isTrue());
  EXPECT_FALSE(ruf("LS23ModuleInit").isTrue());
  EXPECT_FALSE(zustand().geladen);
  EXPECT_EQ(zustand().anzahl, 0);
  EXPECT_TRUE(ruf("QX_LL23_JobOpen", {Value(1)}).isNil());
  EXPECT_TRUE(ruf("QX_LL23_StgsysGetJobCount", {Value(1)}).isNil());
  EXPECT_TRUE(ruf("QX_LL23_GetDlgboxMode").isNil());
  ruf("LL_EngineProvider", {Value("DOUBLE")});
  EXPECT_TRUE(ruf("LL23ModuleInit").isTrue());
  EXPECT_EQ(ruf("QX_LL23_JobOpen", {Value(1)}).asInt(), 1010);
  EXPECT_EQ(bindung::doppelAufrufe().size(), 1u);
}

TEST_F(Binding, AReloadPreparesEveryFunctionAgain) {
  ruf("LL23ModuleInit");
  ruf("QX_LL23_DesignerProhibitFunction", {Value(1), Value("X")});
  ruf("QX_LL23_PreviewDeleteFiles", {Value(1), Value("A"), Value("B")});
  EXPECT_EQ(zustand().vorbereitet, 2);
  ruf("LL23ModuleExit");
  EXPECT_EQ(zustand().vorbereitet, 0);
  ruf("LL23ModuleInit");
  EXPECT_EQ(zustand().vorbereitet, 0);
  EXPECT_EQ(ruf("QX_LL23_DesignerProhibitFunction", {Value(1), Value("X")}).asInt(), 1001);
  EXPECT_EQ(ruf("QX_LL23_PreviewDeleteFiles", {Value(1), Value("A"), Value("B")}).asInt(), 1032);
  EXPECT_EQ(bindung::doppelVorbereitungen("CMLL23.DLL", 1), 2);
  EXPECT_EQ(bindung::doppelVorbereitungen("CMLL23.DLL", 32), 2);
}

TEST_F(Binding, ProceduresAnswerNilLoadedOrNot) {
  for (const char* name : {"QX_LL23_JobClose", "QX_LL23_ExprError", "QX_LL23_DebugOutput", "QX_LL23_ProfileEnd",
                           "QX_LL23_DefineChartFieldStart", "QX_LL23_StgsysStorageClose", "QX_LS23_SetDlgboxMode"})
    EXPECT_TRUE(ruf(name, {Value(1), Value("Text"), Value(4)}).isNil()) << name;
  EXPECT_TRUE(bindung::doppelAufrufe().empty());
  ruf("LL23ModuleInit");
  ruf("LS23ModuleInit");
  for (const char* name : {"QX_LL23_JobClose", "QX_LL23_ExprError", "QX_LL23_DebugOutput", "QX_LL23_ProfileEnd",
                           "QX_LL23_DefineChartFieldStart", "QX_LL23_StgsysStorageClose", "QX_LS23_SetDlgboxMode"})
    EXPECT_TRUE(ruf(name, {Value(1), Value("Text"), Value(4)}).isNil()) << name;
  const auto aufrufe = bindung::doppelAufrufe();
  ASSERT_EQ(aufrufe.size(), 7u);
  EXPECT_EQ(aufrufe[0].ordinal, 11);
  EXPECT_EQ(aufrufe[1].ordinal, 61);
  EXPECT_EQ(aufrufe[5].bibliothek, "CMLS23.DLL");
  EXPECT_EQ(aufrufe[5].ordinal, 3);
}

TEST_F(Binding, ByReferenceTheCallerSeesTheEngineWriteAPlainValueStaysAsItWas) {
  ruf("LL23ModuleInit");
  lang::declarePublic("cPuffer", Value(std::string(10, ' ')));
  // A plain value: the engine fills a copy, the caller's text stays.
  EXPECT_EQ(lang::eval("QX_LL23_GetOptionString(1, 2, cPuffer, 10)").asInt(), 1067);
  EXPECT_EQ(lang::getVariable("cPuffer").text(), std::string(10, ' '));
  EXPECT_EQ(bindung::doppelAufrufe().back().perReferenz, 0x4u);
  // By reference the caller's own text, never longer than it was.
  EXPECT_EQ(lang::eval("QX_LL23_GetOptionString(1, 2, @cPuffer, 10)").asInt(), 1067);
  EXPECT_EQ(lang::getVariable("cPuffer").text(), "1067      ");
  lang::setVariable("cPuffer", Value("ab"));
  lang::eval("QX_LL23_GetOptionString(1, 2, @cPuffer, 2)");
  EXPECT_EQ(lang::getVariable("cPuffer").text(), "10");
  // A number by reference is handed as the caller's location too; a
  // by-value position never is, even when the caller passes a reference.
  lang::declarePublic("nHandle", Value(5));
  lang::eval("QX_LL23_DomGetProject(@nHandle, @nHandle)");
  EXPECT_EQ(bindung::doppelAufrufe().back().perReferenz, 0x2u);
  lang::releasePublic("cPuffer");
  lang::releasePublic("nHandle");
}

TEST_F(Binding, MissingArgumentsGoToTheEngineAsNil) {
  ruf("LL23ModuleInit");
  EXPECT_EQ(ruf("QX_LL23_GetOptionString", {Value(7)}).asInt(), 1067);
  const bindung::Aufruf a = bindung::doppelAufrufe().back();
  ASSERT_EQ(a.argumente.size(), 4u);
  EXPECT_EQ(a.argumente[0].asInt(), 7);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(a.argumente[i].isNil()) << i;
  // Extra arguments are not handed on; none-parameter functions get none.
  ruf("QX_LL23_JobOpen", {Value(1), Value(2), Value(3)});
  EXPECT_EQ(bindung::doppelAufrufe().back().argumente.size(), 1u);
  EXPECT_EQ(ruf("QX_LL23_GetDlgboxMode", {Value(1)}).asInt(), 1058);
  EXPECT_TRUE(bindung::doppelAufrufe().back().argumente.empty());
}

TEST_F(Binding, ATextShorterThanItsBufferSizeIsRefused) {
  ruf("LL23ModuleInit");
  ruf("LS23ModuleInit");
  struct Fall {
    const char* ausdruck;
    bool abgelehnt;
  };
  const Fall faelle[] = {
      {"QX_LL23_GetOptionString(1, 2, SPACE(9), 10)", true},
      {"QX_LL23_GetOptionString(1, 2, SPACE(10), 10)", false},
      {"QX_LL23_GetOptionString(1, 2, SPACE(10), NIL)", false},
      {"QX_LL23_ExprError(1, 'kurz', 80)", true},
      {"QX_LL23_PrintGetPrinterInfo(1, SPACE(40), 40, SPACE(3), 40)", true},
      {"QX_LL23_EnumGetEntry(1, 0, SPACE(20), 20, SPACE(5), 64, 0, 0)", true},
      {"QX_LL23_StgsysGetFilename(1, 0, 0, '', 260)", true},
      {"QX_LL23_ConvertStringToBLOB('abc', SPACE(4), 8)", true},
      {"QX_LL23_DefineVariable(1, 'NAME', 'Inhalt')", false},
  };
  for (const Fall& f : faelle) {
    const std::size_t vorher = bindung::doppelAufrufe().size();
    bool fehler = false;
    try {
      lang::eval(f.ausdruck);
    } catch (const lang::RuntimeError& e) {
      fehler = true;
      EXPECT_EQ(e.info()->description, "Puffer zu kurz") << f.ausdruck;
    }
    EXPECT_EQ(fehler, f.abgelehnt) << f.ausdruck;
    EXPECT_EQ(bindung::doppelAufrufe().size(), vorher + (f.abgelehnt ? 0 : 1)) << f.ausdruck;
  }
}

TEST_F(Binding, TheStorageFunctionsTestTheirOwnLibrary) {
  ruf("LL23ModuleInit");
  EXPECT_TRUE(ruf("QX_LL23_StgsysAppend", {Value(1), Value(2)}).isNil());
  EXPECT_TRUE(ruf("QX_LS23_MailJobOpen", {Value(1)}).isNil());
  EXPECT_TRUE(bindung::doppelAufrufe().empty());
  ruf("LS23ModuleInit");
  ruf("LL23ModuleExit");
  EXPECT_EQ(ruf("QX_LL23_StgsysAppend", {Value(1), Value(2)}).asInt(), 1017);
  EXPECT_EQ(ruf("QX_LS23_GetViewerControlClassName").asInt(), 1033);
  EXPECT_EQ(ruf("QX_LL23_StgsysGetJob", {Value(1)}).asInt(), 1037);
  EXPECT_TRUE(ruf("QX_LL23_JobOpen", {Value(1)}).isNil());
  const auto aufrufe = bindung::doppelAufrufe();
  ASSERT_EQ(aufrufe.size(), 3u);
  for (const auto& a : aufrufe) EXPECT_EQ(a.bibliothek, "CMLS23.DLL");
  // The older versions' modules are their own too.
  EXPECT_TRUE(ruf("QX_LL21_JobOpen", {Value(1)}).isNil());
  EXPECT_TRUE(ruf("LL21ModuleInit").isTrue());
  EXPECT_EQ(ruf("QX_LL21_JobOpen", {Value(1)}).asInt(), 1010);
  EXPECT_EQ(bindung::doppelAufrufe().back().bibliothek, "CMLL21.DLL");
  EXPECT_TRUE(ruf("LS18ModuleInit").isTrue());
  EXPECT_EQ(ruf("Qx_LsJobOpen").asInt(), 1099);
  EXPECT_TRUE(ruf("Qx_llJobOpen", {Value(1)}).isNil());
}

// Waits (a bounded while) until a thread waits for the module.
bool wartetEiner(const char* bib = "LL") {
  for (int i = 0; i < 10000; ++i) {
    if (zustand("23", bib).wartende == 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST_F(Binding, AnotherThreadsModuleExitWaitsForThePrintRunThatHoldsTheModule) {
  ASSERT_TRUE(LL23ModuleInit());
  std::atomic<bool> fertig{false};
  std::thread anderer([&] {
    // Outside the run: its calls find nothing loaded for it.
    EXPECT_TRUE(ruf("QX_LL23_Print", {Value(1)}).isNil());
    LL23ModuleExit();
    fertig = true;
  });
  ASSERT_TRUE(wartetEiner());
  EXPECT_FALSE(fertig);
  // The run goes on with its load.
  EXPECT_TRUE(zustand().geladen);
  EXPECT_EQ(ruf("QX_LL23_PrintFields", {Value(1)}).asInt(), 1039);
  LL23ModuleExit();
  anderer.join();
  EXPECT_TRUE(fertig);
  // The other thread's exit came after the run's: it only lowered the count.
  EXPECT_FALSE(zustand().geladen);
  EXPECT_EQ(zustand().anzahl, -1);
  ASSERT_EQ(bindung::doppelAufrufe().size(), 1u);
  EXPECT_EQ(bindung::doppelAufrufe()[0].ordinal, 39);
}

TEST_F(Binding, AnotherThreadsRunStartsWhenTheFirstEndsAndAnEndingThreadLetsGo) {
  ASSERT_TRUE(LL23ModuleInit());
  Value seinJob;
  std::thread zweiter([&] {
    if (LL23ModuleInit()) {
      seinJob = ruf("QX_LL23_JobOpen", {Value(2)});
      LL23ModuleExit();
    }
  });
  ASSERT_TRUE(wartetEiner());
  EXPECT_EQ(ruf("QX_LL23_JobOpen", {Value(1)}).asInt(), 1010);
  LL23ModuleExit();
  zweiter.join();
  ASSERT_TRUE(seinJob.isNumber());
  EXPECT_EQ(seinJob.asInt(), 1010);
  EXPECT_FALSE(zustand().geladen);
  // A thread that ends inside its run gives the module up.
  std::thread abgebrochen([] { LS23ModuleInit(); });
  abgebrochen.join();
  EXPECT_FALSE(zustand("23", "LS").geladen);
  EXPECT_TRUE(LS23ModuleInit());
  EXPECT_TRUE(ls23Geladen());
}

TEST(BindingEngine, TheEngineAnswersTheDriversOrdinalsAndNoOthers) {
  ruhend();
  ASSERT_TRUE(LL23ModuleInit());
  const Value job = ruf("QX_LL23_JobOpen", {Value(0)});
  ASSERT_TRUE(job.isNumber());
  EXPECT_GT(job.asInt(), 0);
  EXPECT_EQ(ruf("QX_LL23_SetOption", {job, Value(20), Value(1)}).asInt(), 0);
  // An ordinal the engine does not export is never called.
  EXPECT_TRUE(ruf("QX_LL23_GetOptionString", {job, Value(1), Value(std::string(20, ' ')), Value(20)}).isNil());
  EXPECT_EQ(zustand().vorbereitet, 2);
  EXPECT_TRUE(ruf("QX_LL23_JobClose", {job}).isNil());
  LL23ModuleExit();
  // No engine for the older versions.
  EXPECT_FALSE(ruf("LL21ModuleInit").isTrue());
  EXPECT_FALSE(ruf("LS18ModuleInit").isTrue());
  ruhend();
}

}  // namespace
}  // namespace qx
