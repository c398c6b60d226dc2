#include "basics/masken/service/suche.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/service/service_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::service {
namespace {

using lang::Value;

TEST(SearchHistory, NewestFirstExactlyOnceAndBounded) {
  struct Case {
    const char* input;
    const char* old;
    long long keep;
    const char* after;
  } cases[] = {
      {"MEIER", "{\"MEIER\",\"HUBER\"}", 20, "{\"MEIER\",\"HUBER\"}"},
      {"meier", "{\"MEIER\",\"HUBER\"}", 20, "{\"meier\",\"MEIER\",\"HUBER\"}"},  // exact, case counts
      {"NEU", "{\"A\",\"B\",\"C\",\"D\",\"E\"}", 3, "{\"NEU\",\"A\",\"B\",\"C\"}"},
      {"B", "{\"A\",\"B\",\"C\",\"D\",\"E\"}", 3, "{\"B\",\"A\",\"C\",\"D\"}"},
      {"X", "{nil,\"A\",nil}", 20, "{\"X\",\"A\"}"},
      {"X", "\"\"", 20, "{\"X\"}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Variable2Text(newHistory(c.input, lang::eval(c.old), c.keep)), c.after) << c.input << " " << c.old;
}

TEST(SearchHistory, ChoiceMaskText) {
  const std::string t = choiceMaskText("NAME", 20);
  EXPECT_TRUE(t.starts_with("     [HAUPTMASKE]\r\n     PosSize     = {{0,0},{30, 20*1.5},\"/H/V\"}\r\n"));
  EXPECT_NE(t.find("     :Title      = \"Letzten Eingaben NAME\"\r\n"), std::string::npos);
  EXPECT_NE(t.find("     KEYBOARD    = {xbeK_F+10,'oProjekt:ende:=oProjekt:oEmask:ende(-9)'}\r\n     \r\n     [WAHL]\r\n"),
            std::string::npos);
  EXPECT_TRUE(t.ends_with("     MENU        = aWahl\r\n"));
  Value ini = INIRead("X\r\n" + t);
  EXPECT_EQ(Variable2Text(INIFind(ini, Value("HAUPTMASKE"), "PosSize")), "{{0,0},{30,30.0},\"/H/V\"}");
}

class SearchInput : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    test::registerTestClasses();
    lang::registerFunction("QXTEST_BOOM", &test::boom, "QXTEST");
    test::boomCalls() = 0;
    scope_ = std::make_unique<lang::PrivateScope>();
    form_ = test::newObject("QXTEST_SRVFORM");
    lang::declarePrivate("oProjekt", form_);
    lang::objectSet(form_, "aProjINI", INIRead("[HAUPTMASKE]\r\nF7-ANZAHL = 3\r\n"));
    lang::declarePrivate("cSucheAlias", Value("KUNDE"));
    lang::declarePrivate("cSucheInfoName", Value("C:\\QX5\\TEMP\\KUNDE_7.SUCHE"));
    lang::declarePrivate("aSucheInfo", INIRead("[PARAMETER]\r\n[SUCHE]\r\nNAME = \"\"\r\n[HISTORIE]\r\n"));
    lang::declarePrivate("okMskAufruf", Value(false));
  }
  void TearDown() override {
    if (table::selectArea("KUNDE")) table::closeArea();
    scope_.reset();
    FormRunTest::TearDown();
  }
  void openCustomers(int records) {
    const std::string path = "K:\\QX5\\FIRMA1\\KUNDE.DBF";
    table::Table::create(path, {{"NAME", 'C', 10, 0}});
    table::WorkArea* a = table::useArea(true, "", path, "KUNDE", false);
    for (int i = 1; i <= records; ++i) {
      a->append();
      a->put("NAME", Value("K" + std::to_string(100 + i)));
      a->commit();
    }
    a->orderCreate("K:\\QX5\\FIRMA1\\KUNDE1.NTX", "NAME", Value(), false);
    a->goTop();
  }
  void typed(const std::string& text) { INISet(lang::getVariable("aSucheInfo"), Value("SUCHE"), "NAME", Value(text)); }
  Value field(const char* section, const char* key = "NAME") {
    return INIFind(lang::getVariable("aSucheInfo"), Value(section), key);
  }
  Value wahl(const std::string& call) { return lang::eval("QxProjekt_Suche_Eingabe_Wahl(''," + call + ")"); }
  std::unique_ptr<lang::PrivateScope> scope_;
  Value form_;
};

TEST_F(SearchInput, CommandsAcceptRefuseOrEmptyTheField) {
  openCustomers(12);
  struct Case {
    const char* input;
    long long key;
    const char* call;
    const char* result;
    const char* field;   // SUCHE NAME afterwards
    const char* recno;   // KUNDE's record afterwards, or nullptr
  } cases[] = {
      {"12", 13, "'GOTO', 'NAME'", "0", "\"12\"", "12"},
      {"0", 13, "'GOTO', 'NAME'", "{\"*FALSCHE EINGABE*  Ung\x81ltige Laufende Nummer\",\"4\",\"6\"}", "\"0\"", nullptr},
      {"-5", -9, "'GOTO', 'NAME'", "{\"*FALSCHE EINGABE*  Ung\x81ltige Laufende Nummer\",\"4\",\"6\"}", "\"-5\"", nullptr},
      {"13", 13, "'GOTO', 'NAME'", "{\"*FALSCHE EINGABE*  Ung\x81ltige Laufende Nummer\",\"4\",\"6\"}", "\"13\"", nullptr},
      {"   ", 13, "'INDEX', 'NAME', 1, ''", "0", "\"\"", nullptr},  // blanks: no search
      {"105", 13, "'INDEX', 'NAME', 1, 'K'", "0", "\"105\"", "5"},
      {"999", 13, "'INDEX', 'NAME', 1, 'K'", "{\"*FALSCHE EINGABE*  Kein Datensatz gefunden\",\"4\",\"6\"}", "\"999\"", "5"},
      {"x", 13, "'FUNCT', 'NAME', nil, '.f.'", "{\"*FALSCHE EINGABE*  Kein Datensatz gefunden\",\"4\",\"6\"}", "\"x\"", nullptr},
      {"", 13, "'FTEXT', 'NAME', 'S', 'M'", "0", "\"\"", nullptr},       // empty: no command, field emptied
      {"abc", 9, "'GOTO', 'NAME'", "0", "\"\"", nullptr},               // Tab: not accepted, emptied
  };
  for (const auto& c : cases) {
    typed(c.input);
    setPublic("n_lkey", Value(c.key));
    EXPECT_EQ(Variable2Text(wahl(c.call)), c.result) << c.call << " " << c.input;
    EXPECT_EQ(Variable2Text(field("SUCHE")), c.field) << c.call << " " << c.input;
    if (c.recno) {
      EXPECT_EQ(std::to_string(table::areaByAlias("KUNDE")->recno()), c.recno) << c.call;
    }
  }
  // The accepted INDEX ended the mask with its SETINDEX result.
  EXPECT_EQ(Variable2Text(lang::objectGet(form_, "xReturn")), "{\"SETINDEX\",1,5,\"K\"}");
}

TEST_F(SearchInput, AcceptedInputGoesIntoTheHistoryAndTheStore) {
  for (const char* input : {"MEIER", "HUBER", "MEIER", "A", "B", "C"}) {
    typed(input);
    setPublic("n_lkey", Value(13));
    EXPECT_EQ(wahl("'SET', 'NAME'").asInt(), 0);
    EXPECT_TRUE(lang::objectGet(form_, "ende").isTrue());
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 0);
  }
  EXPECT_EQ(Variable2Text(field("HISTORIE")), "{\"C\",\"B\",\"A\",\"MEIER\"}");  // F7-ANZAHL 3: four
  EXPECT_EQ(Variable2Text(field("PARAMETER", "FOCUS")), "\"NAME\"");
  Value stored = INIRead("C:\\QX5\\TEMP\\KUNDE_7.SUCHE");
  EXPECT_EQ(Variable2Text(INIFind(stored, Value("HISTORIE"), "NAME")), "{\"C\",\"B\",\"A\",\"MEIER\"}");

  // FTEXT hands the search over as the form's result.
  typed("Suchtext");
  setPublic("n_lkey", Value(13));
  wahl("'FTEXT', 'NAME', 'KUNDE', 'XF.MSK'");
  EXPECT_EQ(Variable2Text(lang::objectGet(form_, "xReturn")), "{\"XFIND\",\"Suchtext\",\"KUNDE\",\"XF.MSK\",\"BROWSER\"}");

  // The pre-fill acts once, from the newest entry, when the field had focus.
  setPublic("n_lkey", Value(-1));
  typed("alt");
  EXPECT_TRUE(wahl("'VORBELEG', 'NAME'").isNil());
  EXPECT_EQ(field("SUCHE").text(), "Suchtext");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -2);
  typed("alt");
  wahl("'VORBELEG', 'NAME'");
  EXPECT_EQ(field("SUCHE").text(), "alt");
}

TEST_F(SearchInput, ChoiceListHandsTheEntryOverAsAValue) {
  const std::string tricky = "a\"+QXTEST_BOOM()+\"b'}";
  INISet(lang::getVariable("aSucheInfo"), Value("HISTORIE"), "NAME",
         Value::array({Value("MEIER"), Value(tricky), Value(5)}));
  typed("x");
  // The list holds the two texts; the second is chosen as its button would
  // (evaluating its command text).
  gui::driver::script(Value::array({Value::array({Value("EVAL"), Value("QXTEST_SEEN := Len(aWahl)")}),
                                    Value::array({Value("EVAL"), Value("&(aWahl[2,3])")}),
                                    Value::array({Value("EVAL"), Value("GuiPostEvent(134217728, 'FUNCTION=.t.', NIL, oQXHaupt)")})}));
  lang::declarePrivate("QXTEST_SEEN", Value());
  setPublic("n_lkey", Value(0));
  EXPECT_EQ(wahl("'F7', 'NAME'").asInt(), 0);
  EXPECT_EQ(lang::getVariable("QXTEST_SEEN").asInt(), 2);
  EXPECT_EQ(field("SUCHE").text(), tricky);
  EXPECT_EQ(test::boomCalls(), 0);
  EXPECT_FALSE(lang::objectGet(form_, "ende").isTrue());
}

TEST_F(SearchInput, QueryModeAnswersOnlyForTheFocusField) {
  write("c/QX5/TEMP/KUNDE_007.SUCHE",
        "[PARAMETER]\r\nFOCUS = \"NAME\"\r\n[HISTORIE]\r\nNAME = {\"MEIER\"}\r\nORT = {\"BONN\"}\r\n");
  EXPECT_EQ(Variable2Text(lang::eval("QxProjekt_Suche_Eingabe('KUNDE.MSK', 'KUNDE', .t., 'NAME')")), "\"MEIER\"");
  EXPECT_EQ(Variable2Text(lang::eval("QxProjekt_Suche_Eingabe('KUNDE.MSK', 'KUNDE', .t., 'ORT')")), "\"\"");
}

TEST_F(SearchInput, RunEndedWithResetGivesTheResetResult) {
  writeMask("SUCHE.MSK", "[HAUPTMASKE]\nPOSSIZE={{0,0},{200,100}}\n");
  gui::driver::script(Value::array({Value::array({Value("EVAL"), Value("oProjekt:xReturn := 5")}), Value(27)}));
  EXPECT_EQ(Variable2Text(lang::eval("QxProjekt_Suche_Eingabe('SUCHE.MSK', 'KUNDE')")), "5");
  gui::driver::script(Value::array({Value::array(
      {Value("EVAL"), Value("GuiPostEvent(134217728, 'FUNCTION=n_lkey:=-8, oProjekt:Ende:=.t.', NIL, oQXHaupt)")})}));
  writeMask("RESET.MSK", "[HAUPTMASKE]\nPOSSIZE={{0,0},{200,100}}\n\n");
  EXPECT_EQ(Variable2Text(lang::eval("QxProjekt_Suche_Eingabe('RESET.MSK', 'KUNDE')")), "{\"RESET\",nil,nil}");
}

}  // namespace
}  // namespace qx::service
