// Browser access functions for mask texts, through the expression evaluator.
#include "basics/masken/service/browserzugriff.h"

#include "basics/masken/service/service_testutil.h"

namespace qx::service::test {
namespace {

// A browser: its goto calls recorded in aGoto.
struct GotoBrowser : lang::Object {};

// Fixture whose browsers are scripted objects, built as the functions under test expect them:
// cRubrik, aDaten and aAktCursorPosition are set by add(), and goto only notes its argument.
class BrowserZugriffTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // SetUp runs before each test, but the class is registered only once: the initializer of a
    // static local runs a single time per process.
    static bool done = [] {
      lang::ClassBuilder<GotoBrowser>("QXTEST_GOTOBROWSER", "QXTEST")
          .openMembers()
          .var("aGoto", Value::newArray())
          .method("init",
                  [](GotoBrowser& b, lang::Args&) {
                    b.setVar("aGoto", Value::newArray());
                    return Value();
                  })
          .method("goto",
                  [](GotoBrowser& b, lang::Args& a) {
                    b.var("aGoto").arr().items.push_back(a[0]);
                    return Value(true);
                  })
          .build();
      return true;
    }();
    (void)done;
  }
  // A browser of that section with its loaded rows (record numbers) and
  // cursor row, at the next position of aBrowser; "" leaves a gap.
  Value add(const char* rubric, const char* rows = "{}", int cursor = 0) {
    // Nothing is stored back into the form afterwards, so the helper relies on list referring to
    // the form's own array.
    Value list = lang::objectGet(form, "aBrowser");
    if (std::string(rubric).empty()) {
      list.arr().items.push_back(Value());
      return Value();
    }
    Value b = newObject("QXTEST_GOTOBROWSER");
    lang::objectSet(b, "cRubrik", Value(rubric));
    lang::objectSet(b, "aDaten", lang::eval(rows));
    // Only element 1, the cursor row, matters here; the second element is filler.
    lang::objectSet(b, "aAktCursorPosition", Value::array({Value(cursor), Value(1)}));
    list.arr().items.push_back(b);
    return b;
  }
  static std::string gotos(const Value& b) { return gui::dumpValue(lang::objectGet(b, "aGoto")); }
};

// The gap at position 1 still counts, so ARTIKEL is 2 and KUNDE is 3. Each miss (shorter name,
// trailing blank, other case, no argument) gives 1, even though position 1 holds no browser here.
TEST_F(BrowserZugriffTest, BrowserNumberByExactSectionName) {
  add("");
  add("ARTIKEL");
  add("KUNDE");
  struct Case {
    const char* expr;
    int nr;
  } cases[] = {{"Projekt_BrowserNr('KUNDE')", 3},  {"Projekt_BrowserNr('ARTIKEL')", 2},
               {"Projekt_BrowserNr('KUND')", 1},   {"Projekt_BrowserNr('KUNDE ')", 1},
               {"Projekt_BrowserNr('kunde')", 1},  {"Projekt_BrowserNr()", 1}};
  for (const Case& c : cases) EXPECT_EQ(lang::eval(c.expr).asInt(), c.nr) << c.expr;
}

TEST_F(BrowserZugriffTest, CursorRecordOfABrowserWithoutTheFocus) {
  add("ARTIKEL", "{{11}, {12}, {13}}", 2);
  add("KUNDE", "{{21}, {22}}", 3);  // cursor row beyond the loaded rows
  add("");
  add("LEER", "{}", 1);
  // Each case sets its own focus because the focus decides the result. Without an argument browser
  // 1 is meant: cursor row 2 of {11}, {12}, {13} gives 12 while browser 2 has the focus, but 0
  // once browser 1 has it. The text '1' is not taken as a number and gives 0.
  struct Case {
    int focus;
    const char* expr;
    int recno;
  } cases[] = {
      {2, "QxBrowserAktCursorRecno()", 12},  {1, "QxBrowserAktCursorRecno()", 0},
      {2, "QxBrowserAktCursorRecno(1)", 12}, {1, "QxBrowserAktCursorRecno(2)", 0},
      {1, "QxBrowserAktCursorRecno(3)", 0},  {1, "QxBrowserAktCursorRecno(4)", 0},
      {1, "QxBrowserAktCursorRecno(5)", 0},  {2, "QxBrowserAktCursorRecno(0)", 0},
      {2, "QxBrowserAktCursorRecno('1')", 0},
  };
  for (const Case& c : cases) {
    lang::objectSet(form, "nNrAktBrowser", Value(c.focus));
    EXPECT_EQ(lang::eval(c.expr).asInt(), c.recno) << c.expr << " focus " << c.focus;
  }
}

TEST_F(BrowserZugriffTest, InversFlagPassesThrough) {
  EXPECT_TRUE(lang::eval("QxBrowserInvers(.t.)").isTrue());
  // A missing argument must come back as a real .F. and not as NIL, since masks use the result
  // directly as the condition of IIF.
  EXPECT_EQ(gui::dumpValue(lang::eval("QxBrowserInvers()")), ".F.");
  // A colour expression as masks write it.
  EXPECT_EQ(lang::eval("IIF(QXBROWSERINVERS(.T.), 2, 7)").asInt(), 2);
  EXPECT_EQ(lang::eval("IIF(QXBROWSERINVERS(), 2, 7)").asInt(), 7);
}

TEST_F(BrowserZugriffTest, RefreshPutsBrowsersOnTheirCursorRecords) {
  lang::objectSet(form, "nNrAktBrowser", Value(2));
  EXPECT_EQ(lang::eval("Projekt_RefreshBrowserRecno()").asInt(), 2) << "no browsers: nothing to do";
  // Only this browser has a valid cursor row: row 3 is record 13. KUNDE points at row 2 of one
  // loaded row, and LEER has cursor 0, so neither may receive a goto. The focus number 2 falls on
  // the gap and is still returned unchanged.
  Value a = add("ARTIKEL", "{{11}, {12}, {13}}", 3);
  add("");
  Value k = add("KUNDE", "{{21}}", 2);
  Value l = add("LEER", "{}", 0);
  EXPECT_EQ(lang::eval("Projekt_RefreshBrowserRecno()").asInt(), 2);
  EXPECT_EQ(gotos(a), "{13}");
  EXPECT_EQ(gotos(k), "{}");
  EXPECT_EQ(gotos(l), "{}");
}

}  // namespace
}  // namespace qx::service::test
