#include "basics/druck/wandel.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(EngineCharset, SwitchesOfCpParaChooseTheTable) {
  test::PublicsKept kept({"cp_para"});
  struct Fall {
    const char* para;
    std::string in, out;
  };
  const Fall faelle[] = {
      // the engine's table: circumflex letters of French texts
      {"x sprache=french y", bytes({131, 136, 130, 135}), bytes({226, 234, 233, 231})},
      // the older table stops before e acute and c cedilla
      {"CONVALT", bytes({130, 135, 129, 225}), bytes({130, 135, 252, 223})},
      // a character the table makes is not mapped again (252 OEM -> 179, 179 stays)
      {"SPRACHE=FRENCH", bytes({252, 179}), bytes({179, 179})},
      // neither: the whole text from code page 850 to 1252
      {"", bytes({132, 148, 129, 225, 142, 130}), bytes({228, 246, 252, 223, 196, 233})},
  };
  for (const Fall& f : faelle) {
    lang::declarePublic("cp_para", Value(f.para));
    EXPECT_EQ(ll_dos2oem(f.in), f.out) << f.para;
  }
  // a switch taken back between two fields (a number in cp_para names no table)
  lang::declarePublic("cp_para", Value("CONVALT"));
  EXPECT_EQ(ll_dos2oem(bytes({129})), bytes({252}));
  lang::declarePublic("cp_para", Value(1));
  EXPECT_EQ(ll_dos2oem(bytes({130})), bytes({233}));
  lang::declarePublic("cp_para", Value("sprache=French"));
  EXPECT_EQ(ll_dos2oem(bytes({130})), bytes({233}));
  EXPECT_EQ(ll_dos2oem(bytes({131})), bytes({226}));
}

TEST(EngineCharset, ListAsMultiLineText) {
  struct Fall {
    std::vector<Value> liste;
    const char* text;
  };
  const Fall faelle[] = {
      {{Value("Erste Zeile"), Value(""), Value("leer"), Value("Letzte")}, "Erste Zeile\n\nLetzte"},
      {{}, ""},
      {{Value(""), Value("   ")}, ""},
      {{Value("  a  "), Value("b leer"), Value("leer")}, "a\nb \n"},
      {{Value("Nur")}, "Nur"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(LL_Tabelle_als_Feld(Value::array(f.liste)), f.text);
  EXPECT_EQ(LL_Tabelle_als_Feld(Value("kein Array")), "");
}

TEST(EngineCharset, MacroGivesEngineForms) {
  test::PublicsKept kept({"cp_para"});
  lang::declarePublic("cp_para", Value(""));
  EXPECT_EQ(LL_Macro("12.5").text(), lang::eval("Str(12.5)").text());
  EXPECT_EQ(LL_Macro("12.5").text().front(), ' ');
  const Value d = LL_Macro("CToD('01.02.2026')");
  ASSERT_TRUE(d.isDate());
  EXPECT_EQ(d.julian(), lang::eval("CToD('01.02.2026')").julian());
  EXPECT_EQ(LL_Macro("Chr(132)+'x'").text(), bytes({228, 'x'}));
  EXPECT_TRUE(LL_Macro(".T.").isTrue());
}

Value formatiererStandIn(lang::Args& args) {
  // The formatter reads the memo by the name it is given and appends its
  // lines to the caller's v_dtext; its line limit must be set.
  EXPECT_EQ(args[1].text(), "cMemo");
  EXPECT_EQ(args[3].text(), "PA=no PL=no DR=3 ");
  EXPECT_EQ(lang::getVariable("nm_maxzz").asInt(), 99);
  const std::string memo = lang::getVariable(args[1].text()).text();
  lang::setVariable("v_dtext", Value("[" + memo + "]\r\nzwei\r\n\r\n\r\n"));
  return Value();
}

TEST(EngineCharset, MemoTextsThroughTheFormatter) {
  // Through the text printer the memo comes back line by line, line ends as
  // LF, the empty lines at its end dropped.
  EXPECT_EQ(LL_Texte("eins\r\nzwei\r\n\r\n"), "eins\nzwei");
  os::test::inFreshProcess([] {
    lang::test::standIn("mvtextd", &formatiererStandIn);
    EXPECT_EQ(LL_Texte(".BO Text"), "[.BO Text]\nzwei");
    EXPECT_FALSE(lang::variableExists("v_dtext"));
  });
}

}  // namespace
}  // namespace qx
