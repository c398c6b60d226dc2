// The binding frames of version 15 against the engine's test double: the
// module table by thread number, a failed load, a second init, calls after
// the exit, the slots' ordinals and the wrappers' passing of arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "lila15/rahmen.h"
#include "lila15/tabelle.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using bindung::Bibliothek;
using lang::Value;

Value ruf(const char* name, std::initializer_list<Value> a = {}) { return lang::callFunction(name, a); }

// The runtime error a call raises, 0 without one.
int fehlerVon(const std::function<void()>& f, std::string* beschreibung = nullptr) {
  try {
    f();
  } catch (const lang::RuntimeError& e) {
    if (beschreibung) *beschreibung = e.info()->description;
    return e.info()->genCode;
  }
  return 0;
}

// Leaves the calling thread without tables in both frames.
void ohneTabellen() {
  for (Bibliothek b : {Bibliothek::Haupt, Bibliothek::Speicher})
    if (lila::stand(b).tabelle) lila::modulExit(b);
}

class Rahmen : public ::testing::Test {
 protected:
  void SetUp() override {
    ohneTabellen();
    ruf("LL_EngineProvider", {Value("DOUBLE")});
  }
  void TearDown() override {
    ohneTabellen();
    ruf("LL_EngineProvider", {Value("")});
  }
};

TEST_F(Rahmen, ALaterThreadLengthensTheTableAnEarlierNumberKeepsIt) {
  const std::size_t vorher = lila::tabellenLaenge(Bibliothek::Haupt);
  std::mutex m;
  std::condition_variable cv;
  int schritt = 0;
  int n = 0;
  lila::Stand imFaden;
  std::thread t([&] {
    n = lang::threadId();
    ruf("LL15ModuleInit");
    {
      std::unique_lock lk(m);
      schritt = 1;
      cv.notify_all();
      cv.wait(lk, [&] { return schritt == 2; });
    }
    imFaden = lila::stand(Bibliothek::Haupt);
    // The thread ends without its exit.
  });
  {
    std::unique_lock lk(m);
    cv.wait(lk, [&] { return schritt == 1; });
  }
  ASSERT_GT(static_cast<std::size_t>(n), vorher);
  // The table grew to the thread's number; the entries between stay empty.
  EXPECT_EQ(lila::tabellenLaenge(Bibliothek::Haupt), static_cast<std::size_t>(n));
  for (std::size_t i = vorher + 1; i < static_cast<std::size_t>(n); ++i)
    EXPECT_FALSE(lila::eintragBelegt(Bibliothek::Haupt, i)) << i;
  EXPECT_TRUE(lila::eintragBelegt(Bibliothek::Haupt, n));
  // The storage frame has a table of its own: untouched.
  EXPECT_FALSE(lila::eintragBelegt(Bibliothek::Speicher, n));

  // This thread (a lower number) initialises afterwards: same length, the
  // other thread's entry untouched.
  ruf("LL15ModuleInit");
  EXPECT_EQ(lila::tabellenLaenge(Bibliothek::Haupt), static_cast<std::size_t>(n));
  EXPECT_TRUE(lila::eintragBelegt(Bibliothek::Haupt, lang::threadId()));
  EXPECT_TRUE(lila::eintragBelegt(Bibliothek::Haupt, n));
  {
    std::lock_guard lk(m);
    schritt = 2;
    cv.notify_all();
  }
  t.join();
  EXPECT_TRUE(imFaden.geladen);
  EXPECT_EQ(imFaden.vorlagen, 177);
  // A thread that ended dropped its entry; the table keeps its length.
  EXPECT_FALSE(lila::eintragBelegt(Bibliothek::Haupt, n));
  EXPECT_EQ(lila::tabellenLaenge(Bibliothek::Haupt), static_cast<std::size_t>(n));
  EXPECT_EQ(lang::dll::prepare(imFaden.handle, lang::dll::kStdCall, 10), nullptr);
}

TEST_F(Rahmen, AMissingLibraryWritesOneLinePerInitAndItsCallsFail) {
  ruf("LL_EngineProvider", {Value("NONE")});
  for (int i = 0; i < 2; ++i) {
    testing::internal::CaptureStdout();
    ruf("LL15ModuleInit");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CMLL15.DLL cannot be loaded\n");
  }
  const Value z = lang::eval("LL_ModuleState('15', 'LL')");
  ASSERT_TRUE(z.isArray());
  EXPECT_FALSE(z.arr().items.at(0).isTrue());
  EXPECT_EQ(z.arr().items.at(1).asInt(), 0);
  std::string text;
  EXPECT_EQ(fehlerVon([] { ruf("LlJobOpen", {Value(0)}); }, &text), lang::kGenArg);
  EXPECT_EQ(text, "Leere Aufrufvorlage");
  // The storage frame fails on its own, with its own line.
  testing::internal::CaptureStdout();
  ruf("LS15ModuleInit");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CMLS15.DLL cannot be loaded\n");
  // The exit unloads nothing and empties the entry; a second exit has no
  // table to find.
  EXPECT_EQ(fehlerVon([] { ruf("LL15ModuleExit"); }), 0);
  EXPECT_FALSE(lila::stand(Bibliothek::Haupt).tabelle);
  EXPECT_EQ(fehlerVon([] { ruf("LL15ModuleExit"); }), lang::kGenBound);
}

TEST_F(Rahmen, OnlyTheStorageLibraryMissing) {
  ruf("LL15ModuleInit");
  ruf("LL_EngineProvider", {Value("NONE")});
  testing::internal::CaptureStdout();
  ruf("LS15ModuleInit");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CMLS15.DLL cannot be loaded\n");
  EXPECT_EQ(ruf("LlJobOpen", {Value(0)}).asInt(), 1010);
  EXPECT_NE(fehlerVon([] { ruf("LlStgsysGetJobCount", {Value(1)}); }), 0);
  // The list library's exit leaves the storage frame's table in place.
  ruf("LL15ModuleExit");
  EXPECT_TRUE(lila::stand(Bibliothek::Speicher).tabelle);
}

TEST_F(Rahmen, ASecondInitReplacesTheTableAndUnloadsTheFirstLoad) {
  ruf("LL15ModuleInit");
  const lila::Stand erst = lila::stand(Bibliothek::Haupt);
  ASSERT_TRUE(erst.geladen);
  EXPECT_EQ(erst.vorlagen, 177);
  ruf("LL15ModuleInit");
  const lila::Stand zweit = lila::stand(Bibliothek::Haupt);
  EXPECT_NE(zweit.handle, erst.handle);
  EXPECT_EQ(zweit.vorlagen, 177);
  // The replaced load is gone; the second holds until the exit.
  EXPECT_EQ(lang::dll::prepare(erst.handle, lang::dll::kStdCall, 10), nullptr);
  EXPECT_NE(lang::dll::prepare(zweit.handle, lang::dll::kStdCall, 10), nullptr);
  ruf("LL15ModuleExit");
  EXPECT_EQ(lang::dll::prepare(zweit.handle, lang::dll::kStdCall, 10), nullptr);
  EXPECT_FALSE(lila::stand(Bibliothek::Haupt).tabelle);
  // Every template was prepared once per init.
  EXPECT_EQ(bindung::doppelVorbereitungen("CMLL15.DLL", 260), 2);
}

TEST_F(Rahmen, ACallWithoutATableFailsUntilTheNextInit) {
  const std::size_t vorher = bindung::doppelAufrufe().size();
  EXPECT_EQ(fehlerVon([] { ruf("LlJobOpen", {Value(0)}); }), lang::kGenBound);
  ruf("LL15ModuleInit");
  EXPECT_EQ(ruf("LlJobOpen", {Value(0)}).asInt(), 1010);
  ruf("LL15ModuleExit");
  EXPECT_EQ(fehlerVon([] { ruf("LlJobOpen", {Value(0)}); }), lang::kGenBound);
  EXPECT_EQ(bindung::doppelAufrufe().size(), vorher + 1);
  ruf("LL15ModuleInit");
  EXPECT_EQ(ruf("LlGetDebug").asInt(), 1260);
}

TEST_F(Rahmen, SlotsCallTheirOrdinals) {
  ruf("LL15ModuleInit");
  ruf("LS15ModuleInit");
  struct Fall {
    const char* funktion;
    const char* bibliothek;
    int ordinal;
  };
  const Fall faelle[] = {
      {"LlJobOpen", "CMLL15.DLL", 10},           {"LlGetOptionString", "CMLL15.DLL", 67},
      {"LlDesignerProhibitFunction", "CMLL15.DLL", 1}, {"LlGetDebug", "CMLL15.DLL", 260},
      {"LlExprGetUsedVars", "CMLL15.DLL", 162},  {"LlStgsysStorageOpen", "CMLS15.DLL", 1},
      {"LlStgsysGetJob", "CMLS15.DLL", 37},      {"LsGetDebug", "CMLS15.DLL", 94},
      {"LsMailConfigurationDialog", "CMLS15.DLL", 61},
  };
  for (const Fall& f : faelle) {
    ruf(f.funktion);
    ASSERT_FALSE(bindung::doppelAufrufe().empty());
    EXPECT_EQ(bindung::doppelAufrufe().back().bibliothek, f.bibliothek) << f.funktion;
    EXPECT_EQ(bindung::doppelAufrufe().back().ordinal, f.ordinal) << f.funktion;
  }
  // Every slot reaches the ordinal of its row, in the frame of its library.
  for (Bibliothek b : {Bibliothek::Haupt, Bibliothek::Speicher})
    for (const bindung::Zeile& z : lila::zeilen(15, b)) {
      ruf(z.funktion);
      EXPECT_EQ(bindung::doppelAufrufe().back().ordinal, z.ordinal) << z.funktion;
      EXPECT_EQ(bindung::doppelAufrufe().back().bibliothek, lila::dateiName(15, b)) << z.funktion;
    }
  const Value ll = lang::eval("LL_ModuleState('15', 'LL')");
  EXPECT_TRUE(ll.arr().items.at(0).isTrue());
  EXPECT_EQ(ll.arr().items.at(1).asInt(), 177);
  EXPECT_EQ(lang::eval("LL_ModuleState('15', 'LS')").arr().items.at(1).asInt(), 56);
}

TEST_F(Rahmen, WrappersPassArgumentsByTheirRows) {
  ruf("LL15ModuleInit");
  ruf("LS15ModuleInit");
  lang::declarePublic("cPuffer", Value(std::string(10, ' ')));
  lang::declarePublic("cName", Value("FELD"));
  lang::declarePublic("nHandle", Value(5));
  struct Fall {
    const char* ausdruck;
    long long ergebnis;  // -1: nil
    std::size_t argumente;
    std::uint32_t perReferenz;
    const char* puffer;  // cPuffer afterwards
  };
  const std::string leer(10, ' ');
  const Fall faelle[] = {
      // A plain value at a by-reference position: the engine fills a copy.
      {"LlGetOptionString(1, 2, cPuffer, 10)", 1067, 4, 0x4, leer.c_str()},
      {"LlGetOptionString(1, 2, @cPuffer, 10)", 1067, 4, 0x4, "1067      "},
      // A variable by reference at a by-value position gets nothing.
      {"LlJobClose(@cPuffer)", -1, 1, 0x0, "1067      "},
      // Missing arguments are nil, extra ones dropped.
      {"LlDefineField(1, 'X')", 1018, 3, 0x6, "1067      "},
      {"LlDefineFieldExt(1, 'X', 'Y', 4)", 1019, 5, 0x6, "1067      "},
      {"LlJobOpen(1, 2)", 1010, 1, 0x0, "1067      "},
      {"LlGetDlgboxMode(1, 2)", 1058, 0, 0x0, "1067      "},
      {"LsGetDebug(7)", 1094, 0, 0x0, "1067      "},
      // The results dropped.
      {"LlExprError(1, @cPuffer, 10)", -1, 3, 0x2, "1061      "},
      {"LlSetDlgboxMode(1)", -1, 1, 0x0, "1061      "},
      {"LlDebugOutput(1, 'x')", -1, 2, 0x2, "1061      "},
      {"LlProfileEnd(1)", -1, 1, 0x0, "1061      "},
      {"LlStgsysStorageClose(1)", -1, 1, 0x0, "1061      "},
      {"LsSetDebug(.T.)", -1, 1, 0x0, "1061      "},
      {"LsProfileEnd(1)", -1, 1, 0x0, "1061      "},
      {"LlDefineChartFieldStart(1)", -1, 1, 0x0, "1061      "},
      // Storage: ten arguments in order.
      {"LlStgsysStoragePrint('A', '', 'P1', 'P2', 1, 9999, 1, 1, 'Doc', 0)", 1028, 10, 0x10f, "1061      "},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.ausdruck);
    const Value r = lang::eval(f.ausdruck);
    if (f.ergebnis < 0)
      EXPECT_TRUE(r.isNil());
    else
      EXPECT_EQ(r.asInt(), f.ergebnis);
    const bindung::Aufruf a = bindung::doppelAufrufe().back();
    EXPECT_EQ(a.argumente.size(), f.argumente);
    EXPECT_EQ(a.perReferenz, f.perReferenz);
    EXPECT_EQ(lang::getVariable("cPuffer").text(), f.puffer);
  }
  // A left-out parameter reaches the engine as nil, also at a by-reference
  // position.
  lang::eval("LlDefineFieldExt(1, 'X', 'Y', 4)");
  EXPECT_TRUE(bindung::doppelAufrufe().back().argumente[4].isNil());
  lang::eval("LlDefineField(1, 'X')");
  EXPECT_TRUE(bindung::doppelAufrufe().back().argumente[2].isNil());
  // A literal name stays as it was; the storage print's texts in order.
  lang::eval("LlDefineVariable(1, cName, 'Inhalt')");
  EXPECT_EQ(lang::getVariable("cName").text(), "FELD");
  lang::eval("LlStgsysStoragePrint('A', '', 'P1', 'P2', 1, 9999, 1, 1, 'Doc', 0)");
  const auto sa = bindung::doppelAufrufe().back().argumente;
  ASSERT_EQ(sa.size(), 10u);
  EXPECT_EQ(sa[0].text(), "A");
  EXPECT_EQ(sa[2].text(), "P1");
  EXPECT_EQ(sa[3].text(), "P2");
  EXPECT_EQ(sa[5].asInt(), 9999);
  EXPECT_EQ(sa[8].text(), "Doc");
  // A number by reference is the caller's place.
  lang::eval("LlEnumGetEntry(1, 2, @cPuffer, 10, cName, 4, @nHandle, 0)");
  EXPECT_EQ(bindung::doppelAufrufe().back().perReferenz, 0xd4u);
  // A buffer shorter than its size is refused before the engine.
  const std::size_t vorher = bindung::doppelAufrufe().size();
  std::string text;
  EXPECT_EQ(fehlerVon([] { lang::eval("LlGetOptionString(1, 2, @cName, 10)"); }, &text), lang::kGenArg);
  EXPECT_EQ(text, "Puffer zu kurz");
  EXPECT_EQ(bindung::doppelAufrufe().size(), vorher);
  // A negative answer comes back unchanged (the double answers ordinal +
  // 1000, so this is checked on the form: a number, not converted).
  EXPECT_TRUE(lang::eval("LlPrint(1)").isNumber());
}

TEST_F(Rahmen, AnotherThreadsCallsUseItsOwnTemplates) {
  ruf("LL15ModuleInit");
  std::atomic<bool> fertig{false};
  std::atomic<int> fehler{0};
  std::thread t([&] {
    ruf("LL15ModuleInit");
    for (int i = 0; i < 2000 && fehler == 0; ++i)
      if (ruf("LlJobOpen", {Value(0)}).asInt() != 1010) ++fehler;
    ruf("LL15ModuleExit");
    fertig = true;
  });
  // Meanwhile this thread exits and inits again, and calls.
  for (int i = 0; i < 200; ++i) {
    ruf("LL15ModuleExit");
    ruf("LL15ModuleInit");
    EXPECT_EQ(ruf("LlPrint", {Value(1)}).asInt(), 1035);
  }
  t.join();
  EXPECT_TRUE(fertig);
  EXPECT_EQ(fehler, 0);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// The engine of this system answers the ordinals its driver uses for
// versions 23, 15 and 11 alike: the same functions under the same numbers.
TEST(Anbieter, TheEngineAnswersTheDriversOrdinalsInAllThreeVersions) {
  namespace dll = lang::dll;
  for (bindung::Bibliothek b : {bindung::Bibliothek::Haupt, bindung::Bibliothek::Speicher}) {
    const bool haupt = b == bindung::Bibliothek::Haupt;
    const dll::Handle h23 = dll::load(haupt ? "CMLL23.DLL" : "CMLS23.DLL");
    const dll::Handle h15 = dll::load(lila::dateiName(15, b));
    const dll::Handle h11 = dll::load(lila::dateiName(11, b));
    ASSERT_NE(h23, 0u);
    ASSERT_NE(h15, 0u);
    ASSERT_NE(h11, 0u);
    int beantwortet = 0;
    for (const bindung::Zeile& z : bindung::version23()) {
      if (z.bibliothek != b || !dll::prepare(h23, dll::kStdCall, z.ordinal)) continue;
      ++beantwortet;
      for (int v : {15, 11}) {
        const auto zeilen = lila::zeilen(v, b);
        auto it = std::find_if(zeilen.begin(), zeilen.end(),
                               [&](const bindung::Zeile& r) { return std::string_view(r.funktion) == z.funktion; });
        ASSERT_NE(it, zeilen.end()) << z.funktion << " in version " << v;
        EXPECT_EQ(it->ordinal, z.ordinal) << z.funktion << " in version " << v;
        EXPECT_NE(dll::prepare(v == 15 ? h15 : h11, dll::kStdCall, it->ordinal), nullptr) << z.funktion;
      }
    }
    EXPECT_GE(beantwortet, haupt ? 25 : 5);
    for (dll::Handle h : {h23, h15, h11}) dll::unload(h);
  }
}

}  // namespace
}  // namespace qx
