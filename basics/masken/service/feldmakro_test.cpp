#include "basics/masken/service/feldmakro.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/tabellentest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/service/service_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::service {
namespace {

// What the test function reached through FCT= saw: one entry per call.
std::vector<Value>& calls() {
  static std::vector<Value> c;
  return c;
}

Value setName(lang::Args& args) {
  calls().push_back(args[0]);
  return Value("held");
}

class FieldMacros : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    lang::registerFunction("QXTEST_SETNAME", &setName, "QXTEST");
    lang::registerFunction("QXTEST_BOOM", &test::boom, "QXTEST");
    calls().clear();
    test::boomCalls() = 0;
    scope_ = std::make_unique<lang::PrivateScope>();
  }
  void TearDown() override {
    qx::test::closeTestTable("KUNDE");
    scope_.reset();
    Installation::TearDown();
  }
  table::WorkArea* openCustomers() {
    const std::string path = "K:\\QX5\\FIRMA1\\KUNDE.DBF";
    table::Table::create(path, {{"NAME", 'C', 10, 0},
                                {"BETRAG", 'N', 8, 2},
                                {"AKTIV", 'L', 1, 0},
                                {"SEIT", 'D', 8, 0},
                                {"NOTIZ", 'M', 10, 0}});
    table::WorkArea* area = table::useArea(true, "", path, "KUNDE", true);
    area->append();
    area->put("NAME", Value("Meier"));
    area->put("BETRAG", Value(12.5));
    area->put("AKTIV", Value(true));
    area->put("SEIT", lang::eval("stod('20200101')"));
    area->put("NOTIZ", Value("eine Notiz"));
    area->commit();
    area->unlock();
    area->goTop();
    return area;
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(FieldMacros, VariableStoresFollowTheTypePairs) {
  struct Case {
    const char* held;
    const char* stored;
    const char* after;
  } cases[] = {
      {"5", "'12,5'", "12"},          // NC: the text's number value, which stops at the comma
      {"'abc'", "7", "\"7\""},        // CN: the number's text
      {"'abc'", "-1.50", "\"-1.50\""},
      {"'x'", "'yz  '", "\"yz  \""},  // CC
      {"1", "2", "2"},                // NN
      {".f.", ".t.", ".t."},          // LL
      {"{1}", "{2, 3}", "{2,3}"},     // AA
      {"stod('20200101')", "stod('20210101')", "ctod(\"01.01.2020\")"},  // dates: never
      {"stod('20200101')", "'01.01.2021'", "ctod(\"01.01.2020\")"},
      {"nil", "5", "nil"},            // the held value is undefined: never
      {".t.", "'x'", ".t."},
      {"1", ".t.", "1"},
      {"'x'", "nil", "\"x\""},
      {"'x'", "{1}", "\"x\""},
  };
  for (const auto& c : cases) {
    lang::declarePrivate("xFeld", lang::eval(c.held));
    qxPruefReplace("xFeld", lang::eval(c.stored));
    EXPECT_EQ(Variable2Text(lang::getVariable("xFeld")), c.after) << c.held << " <- " << c.stored;
    // A variable holding nil is undefined to the type test: it reads as "".
    EXPECT_EQ(Variable2Text(QxGetEmaskMacro("xFeld")), std::string(c.after) == "nil" ? "\"\"" : c.after);
  }
}

// A field bound to a variable of any name gets the value: names the store
// itself might use (cWert, xPuffer, cAlias, its block's parameter) too, and
// array elements.
TEST_F(FieldMacros, AVariableOfAnyNameGetsTheValue) {
  for (const char* name : {"cWert", "xPuffer", "cAlias", "Puffer", "QXPRUEFWERT", "qxPruefWert1"}) {
    lang::declarePrivate(name, Value("alt"));
    qxPruefReplace(name, Value("neu"));
    EXPECT_EQ(lang::getVariable(name).text(), "neu") << name;
  }
  lang::declarePrivate("aWerte", lang::eval("{1, 'x'}"));
  qxPruefReplace("aWerte[2]", Value("y"));
  qxPruefReplace("aWerte[1]", Value("7"));
  EXPECT_EQ(Variable2Text(lang::getVariable("aWerte")), "{7,\"y\"}");
}

TEST_F(FieldMacros, ExpressionsAreReadButNeverStored) {
  lang::declarePrivate("cName", Value("Schulze"));
  EXPECT_EQ(QxGetEmaskMacro("LEFT(cName,3)").text(), "Sch");
  qxPruefReplace("LEFT(cName,3)", Value("Abc"));
  EXPECT_EQ(lang::getVariable("cName").text(), "Schulze");
  // Undefined or faulty macros read as the empty text and store nothing.
  for (const char* macro : {"cFehlt", "cName +", "", "   "}) {
    EXPECT_EQ(Variable2Text(QxGetEmaskMacro(macro)), "\"\"") << macro;
    qxPruefReplace(macro, Value("x"));
  }
  EXPECT_FALSE(lang::variableExists("cFehlt"));
}

TEST_F(FieldMacros, FunctionMacrosSeePufferAsNilOrTheValue) {
  EXPECT_EQ(QxGetEmaskMacro("FCT=QXTEST_SETNAME(Puffer)").text(), "held");
  qxPruefReplace("fct=QXTEST_SETNAME(Puffer)", Value(42));
  qxPruefReplace("Fct=QXTEST_SETNAME(Puffer)", Value("\"+QXTEST_BOOM()+\""));
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_TRUE(calls()[0].isNil());
  EXPECT_EQ(calls()[1].asInt(), 42);
  EXPECT_EQ(calls()[2].text(), "\"+QXTEST_BOOM()+\"");
  EXPECT_EQ(test::boomCalls(), 0);
  EXPECT_FALSE(lang::variableExists("Puffer"));  // the private ends with the call
}

TEST_F(FieldMacros, IniMacrosStoreValuesThatReadBackAsThemselves) {
  lang::declarePrivate("aSuche", INIRead("[SUCHE]\r\nNAME = \"alt\"\r\nZAHL = 3\r\n"));
  const std::string ini = "{aSuche,\"SUCHE\",\"NAME\"}";
  qxPruefReplace("INI=" + ini, Value("ABC   "));
  EXPECT_EQ(QxGetEmaskMacro("INI=" + ini).text(), "ABC");
  qxPruefReplace("ININUM={aSuche,\"SUCHE\",\"ZAHL\"}", Value("15"));
  EXPECT_EQ(Variable2Text(QxGetEmaskMacro("ININUM={aSuche,\"SUCHE\",\"ZAHL\"}")), "15");
  qxPruefReplace("ININUM={aSuche,\"SUCHE\",\"ZAHL\"}", Value(7));
  EXPECT_EQ(Variable2Text(QxGetEmaskMacro("ININUM={aSuche,\"SUCHE\",\"ZAHL\"}")), "7");
  qxPruefReplace("INIOHNE={aSuche,\"SUCHE\",\"ROH\"}", Value("Meier & Co  "));
  EXPECT_EQ(QxGetEmaskMacro("INIOHNE={aSuche,\"SUCHE\",\"ROH\"}").text(), "Meier & Co");

  // Texts a clerk types are data: whatever they hold, they come back as
  // typed (line breaks as blanks) and never run, and they add no lines.
  const char* typed[] = {"&(QXTEST_BOOM())", "\"+QXTEST_BOOM()+\"", "'+QXTEST_BOOM()+'",
                         "a\"b'c+QXTEST_BOOM()", "#TEXT INTO QXTEST_BOOM()", "x\r\n[BOESE]\r\nNAME = QXTEST_BOOM()"};
  for (const char* t : typed) {
    qxPruefReplace("INI=" + ini, Value(t));
    std::string back = QxGetEmaskMacro("INI=" + ini).text();
    std::string expected = t;
    for (char& c : expected)
      if (c == '\r' || c == '\n') c = ' ';
    EXPECT_EQ(back, expected) << t;
    EXPECT_EQ(lang::getVariable("aSuche").arr().items.size(), 1u) << t;
  }
  EXPECT_EQ(test::boomCalls(), 0);
}

TEST_F(FieldMacros, TableFieldStoresFollowTheTypePairs) {
  table::WorkArea* area = openCustomers();
  ASSERT_TRUE(area->rlock());  // the caller holds the lock
  struct Case {
    const char* macro;
    const char* stored;
    const char* after;
  } cases[] = {
      {"KUNDE->NAME", "'Huber'", "\"Huber     \""},
      {"kunde->NAME", "17", "\"17        \""},  // CN
      {"KUNDE->BETRAG", "'3,75'", "3.00"},      // NC
      {"KUNDE->BETRAG", "9.5", "9.50"},
      {"KUNDE->AKTIV", ".f.", ".t."},           // LL: not into a field
      {"KUNDE->SEIT", "stod('20240101')", "ctod(\"01.01.2020\")"},
      {"KUNDE->NOTIZ", "'neu'", "\"neu\""},      // MC
      {"KUNDE->NAME", ".t.", "\"17        \""},
  };
  for (const auto& c : cases) {
    qxPruefReplace(c.macro, lang::eval(c.stored));
    EXPECT_EQ(Variable2Text(QxGetEmaskMacro(c.macro)), c.after) << c.macro << " <- " << c.stored;
  }
  // No store through an alias expression or at end of file.
  qxPruefReplace("(QXTEST_BOOM())->NAME", Value("x"));
  EXPECT_EQ(test::boomCalls(), 0);
  area->goTo(99);
  ASSERT_TRUE(area->eof());
  qxPruefReplace("KUNDE->NAME", Value("Zuletzt"));
  area->goTop();
  EXPECT_EQ(area->get("NAME").text(), "17        ");
}

TEST_F(FieldMacros, LockedRecordIsNotStored) {
  dialogs::installHeadless();
  table::WorkArea* area = openCustomers();
  // Another handle holds the record lock (a thread has work areas of its own).
  // Each wait has a limit, so a fault cannot hang the test.
  std::atomic<int> stage{0};
  auto waitFor = [&](int s) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stage < s && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  };
  std::thread other([&] {
    table::WorkArea* a = table::useArea(true, "", "K:\\QX5\\FIRMA1\\KUNDE.DBF", "ANDERS", true);
    EXPECT_NE(a, nullptr);
    const bool locked = a && (a->goTop(), a->rlock());
    EXPECT_TRUE(locked);
    stage = locked ? 1 : 3;
    waitFor(2);
    table::closeAll();
  });
  waitFor(1);
  if (stage != 1) {
    stage = 2;
    other.join();
    FAIL() << "the other handle holds no lock";
  }
  QxRLockReplace("KUNDE", "KUNDE->NAME", Value("Gesperrt"));
  stage = 2;
  other.join();
  EXPECT_EQ(area->get("NAME").text(), "Meier     ");
  ASSERT_FALSE(dialogs::crtHistory().empty());
  EXPECT_EQ(dialogs::crtHistory().back(), "Bereits gesperrt !");
  // Free again: stored, and the lock is given back.
  QxRLockReplace("KUNDE", "KUNDE->NAME", Value("Frei"));
  EXPECT_EQ(area->get("NAME").text(), "Frei      ");
  EXPECT_TRUE(area->lockList().empty());
}

}  // namespace
}  // namespace qx::service
