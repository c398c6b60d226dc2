// The industry-code filter: codes marked with F1, F2 and F3 in the search
// list BRANCHE become one filter expression over the field BRANCHE.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "basics/masken/suchliste/suchliste_testutil.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::suchliste::test {
namespace {

using gui::key::kDown;
using gui::key::kF1;

// F1, F2 and F3 as the script sends them.
constexpr int kAnd = kF1, kOr = kF1 + 1, kNot = kF1 + 2;

class Branche : public SuchlisteTest {
 protected:
  void SetUp() override {
    SuchlisteTest::SetUp();
    // The code table: industry codes are the records of kind "C", each code
    // in KNR; other kinds stand before and after them in the index.
    lang::eval("DBCREATE('K:\\QX5\\FIRMA1\\INFO', {{'ART','C',1,0},{'KNR','C',6,0},{'TEXT','C',20,0}})");
    lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\INFO', 'INFO')");
    lang::eval("INFO->(ORDCREATE('K:\\QX5\\FIRMA1\\INFO', , 'ART+KNR'))");
    for (const auto& [art, knr, txt] : std::vector<std::array<const char*, 3>>{{"A", "X1", "Anrede"},
                                                                              {"C", "12", "Bau"},
                                                                              {"C", "1", "Handel"},
                                                                              {"C", "3", "Handwerk"},
                                                                              {"C", "7", "Industrie"},
                                                                              {"C", "9", "Verwaltung"},
                                                                              {"C", "Z\"", "Sonstige"},
                                                                              {"Z", "Z1", "Zahlungsart"}}) {
      lang::PrivateScope scope;
      lang::declarePrivate("xA", Value(art));
      lang::declarePrivate("xK", Value(knr));
      lang::declarePrivate("xT", Value(txt));
      lang::evalCommand("INFO->(DBAPPEND()), INFO->ART := xA, INFO->KNR := xK, INFO->TEXT := xT, INFO->(DBUNLOCK())");
    }
    // The search list BRANCHE over the industry codes: F1, F2 and F3 mark,
    // Enter and Esc end it.  In index order the rows are 1, 12, 3, 7, 9, Z\".
    rec("I", "BRANCHE", 2, 5, 0, "14", "30", 0, "/T<Branchen/T> /K2 /MSP Q=13 Q=27 ", "1 ");
    rec("B", "BRANCHE", 0, 0, 0, "", "", 0, "ART = \"C\"");
    rec("T", "BRANCHE", 1, 0, 0, "", "", 0, "\"Code\"");
    rec("T", "BRANCHE", 1, 8, 0, "", "", 0, "\"Branche\"");
    rec("P", "BRANCHE", 0, 0, 6, "", "", 0, "INFO->KNR");
    rec("P", "BRANCHE", 0, 8, 20, "", "", 0, "INFO->TEXT");
    rec("M", "BRANCHE", 9, 28, 8, "=13", "=13", 0, "\"Ok\"");
    rec("M", "BRANCHE", 9, 1, 8, "=28", "sbranche(28)", 0, "\"Alle\"");
    rec("M", "BRANCHE", 9, 10, 8, "=-1", "sbranche(-1)", 0, "\"Eine\"");
    rec("M", "BRANCHE", 9, 19, 8, "=-2", "sbranche(-2)", 0, "\"Keine\"");
    lang::eval("DBSELECTAREA('PW')");
    gui::driver::useVirtualClock(36000);
  }
  static long long lkey() { return lang::getVariable("n_lkey").asInt(); }
  static std::string lauf(std::vector<Value> steps) {
    gui::driver::script(Value::array(std::move(steps)));
    const Value r = lang::eval("gbranche()");
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    return r.isText() ? r.text() : "<no text>";
  }
};

// Rows in index order: 1 (row 1), 12, 3, 7, 9 (row 5).  Each mark starts
// from the first row: after F1 the list stands on its last row, as a list
// that fits its window does after a new record.
std::vector<Value> zu(int zeile, int taste) {
  std::vector<Value> s{Value(gui::key::kPgUp)};
  for (int i = 1; i < zeile; ++i) s.push_back(Value(kDown));
  s.push_back(Value(taste));
  return s;
}

TEST_F(Branche, TheMarkedCodesBecomeOneFilterExpression) {
  struct Fall {
    std::vector<std::pair<int, int>> marken;  // (row, key), each from the first row
    int ende;
    const char* ausdruck;
  } faelle[] = {
      // 12 and 7 all, 3 one of, 9 none.
      {{{2, kAnd}, {4, kAnd}, {3, kOr}, {5, kNot}},
       13,
       "(((\"12\"$BRANCHE.and.\"7\"$BRANCHE).or.(\"3\"$BRANCHE)).and.(.not.\"9\"$BRANCHE))"},
      {{{2, kAnd}}, 13, "(\"12\"$BRANCHE)"},
      {{{3, kOr}, {1, kOr}}, 13, "(\"3\"$BRANCHE.or.\"1\"$BRANCHE)"},
      {{{5, kNot}, {4, kNot}}, 27, "(.not.\"9\"$BRANCHE.and..not.\"7\"$BRANCHE)"},
      {{}, 13, ""},
      // A key pressed twice takes the code out again; the same code may
      // stand in two lists.
      {{{2, kAnd}, {2, kAnd}, {4, kAnd}, {4, kOr}}, 13, "((\"7\"$BRANCHE).or.(\"7\"$BRANCHE))"},
      // Only the three keys mark; F4 changes nothing.
      {{{2, kF1 + 3}}, 13, ""},
  };
  for (const Fall& f : faelle) {
    std::vector<Value> steps;
    for (const auto& [zeile, taste] : f.marken) {
      const std::vector<Value> s = zu(zeile, taste);
      steps.insert(steps.end(), s.begin(), s.end());
    }
    steps.push_back(Value(f.ende));
    lang::setVariable("n_lkey", Value(5));
    EXPECT_EQ(lauf(steps), f.ausdruck) << f.marken.size() << " marks";
    EXPECT_EQ(lkey(), 0) << "n_lkey is 0 whichever key ended the list";
    EXPECT_FALSE(lang::variableExists("c_brAND")) << "the lists end with the run";
    EXPECT_FALSE(lang::variableExists("c_branche"));
  }
}

TEST_F(Branche, TheExpressionSelectsTheRecordsWithTheirCodes) {
  std::vector<Value> steps;
  for (const auto& [zeile, taste] : std::vector<std::pair<int, int>>{{2, kAnd}, {4, kOr}, {5, kNot}}) {
    const std::vector<Value> s = zu(zeile, taste);
    steps.insert(steps.end(), s.begin(), s.end());
  }
  steps.push_back(Value(13));
  const std::string a = lauf(steps);
  ASSERT_EQ(a, "(((\"12\"$BRANCHE).or.(\"7\"$BRANCHE)).and.(.not.\"9\"$BRANCHE))");
  struct Fall {
    const char* branche;
    bool passt;
  } faelle[] = {{"12", true}, {"7,4", true}, {"12,9", false}, {"3", false}, {"", false}, {"7,9", false}};
  for (const Fall& f : faelle) {
    lang::PrivateScope scope;
    lang::declarePrivate("BRANCHE", Value(f.branche));
    EXPECT_EQ(lang::eval(a).logical(), f.passt) << f.branche;
  }
}

TEST_F(Branche, ACodeIsFoundAsAWholeEntry) {
  // 12 is listed; 1 stands inside "12," but is a code of its own, so F1 on
  // it adds it, and F1 on it again takes out only 1.
  std::vector<Value> steps;
  for (const auto& [zeile, taste] : std::vector<std::pair<int, int>>{{2, kAnd}, {1, kAnd}, {3, kAnd}, {1, kAnd}}) {
    const std::vector<Value> s = zu(zeile, taste);
    steps.insert(steps.end(), s.begin(), s.end());
  }
  steps.push_back(Value(13));
  EXPECT_EQ(lauf(steps), "(\"12\"$BRANCHE.and.\"3\"$BRANCHE)");
}

TEST_F(Branche, ACodeWithAQuoteGoesInAsAValue) {
  std::vector<Value> steps = zu(6, kAnd);
  steps.push_back(Value(13));
  const std::string a = lauf(steps);
  EXPECT_EQ(a, "('Z\"'$BRANCHE)");
  for (const auto& [branche, passt] : std::vector<std::pair<const char*, bool>>{{"Z\",4", true}, {"Z", false}}) {
    lang::PrivateScope scope;
    lang::declarePrivate("BRANCHE", Value(branche));
    EXPECT_EQ(lang::eval(a).logical(), passt) << branche;
  }
}

TEST_F(Branche, OutsideARunTheKeyFunctionOnlyAnswersStay) {
  lang::eval("DBSELECTAREA('INFO')");
  lang::eval("DBGOTO(2)");
  lang::PrivateScope scope;
  lang::declarePrivate("c_brAND", Value(std::string("3,")));
  EXPECT_EQ(lang::eval("sbranche(28)").asInt(), 6);
  EXPECT_EQ(lang::getVariable("c_brAND").text(), "3,12,");
  EXPECT_EQ(lang::eval("sbranche(28)").asInt(), 6);
  EXPECT_EQ(lang::getVariable("c_brAND").text(), "3,");
  EXPECT_EQ(lang::eval("sbranche(99)").asInt(), 6);
  EXPECT_EQ(lang::getVariable("c_brAND").text(), "3,");
}

}  // namespace
}  // namespace qx::suchliste::test
