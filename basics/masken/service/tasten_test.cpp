#include "basics/masken/service/tasten.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::service {
namespace {

// Command texts as a mask writes them, through the registered function.
TEST(KeyNames, MaskExpressionsGiveTheirCodes) {
  struct Case {
    const char* command;
    const char* result;
  } cases[] = {
      {R"(PROJEKT_keyboard("xbeK_F+10"))", "65657"},
      {R"(PROJEKT_keyboard("xbeK_F+1"))", "65648"},
      {R"(PROJEKT_keyboard("xbeK_ALT_F+1"))", "327792"},
      {R"(PROJEKT_keyboard("xbeK_CTRL_F+12"))", "589947"},
      {R"x(PROJEKT_keyboard("xbeK_ALT_+asc('a')"))x", "327745"},
      {R"x(PROJEKT_keyboard("xbeK_ALT_+asc('z')"))x", "327770"},
      {R"x(PROJEKT_keyboard("xbeK_CTRL_+asc('a')"))x", "1"},
      {R"x(PROJEKT_keyboard("xbeK_SH_CTRL_+asc('a')"))x", "655361"},
      {R"(PROJEKT_keyboard("xbeK_SH_CTRL_PGDN"))", "720930"},
      {R"(PROJEKT_keyboard("xbeK_CTRL_LEFT"))", "589861"},
      {R"(PROJEKT_keyboard("xbeK_ALT_INS"))", "327725"},
      {R"(PROJEKT_keyboard("xbeK_END+xbeK_ENTER"))", "65584"},
      {R"(PROJEKT_keyboard("xbeP_Close"))", "1048632"},
      {R"(PROJEKT_keyboard("xbeP_User"))", "134217728"},
      {R"(PROJEKT_keyboard("XBPDLG_FRAMESTAT_MINIMIZED"))", "1"},
      {R"(PROJEKT_keyboard("{xbeK_ESC,'{n_lKey:=27,oProjekt:ende:=.t.}'}"))", R"({27,"{n_lKey:=27,oProjekt:ende:=.t.}"})"},
      {R"(PROJEKT_keyboard("xbeK_ESCabc",,.f.))", R"("        27abc")"},
      {R"(PROJEKT_keyboard("xbeK_CTRL_",,.f.))", R"("       -96")"},
      {R"(PROJEKT_keyboard("  "))", R"("")"},
      {R"(PROJEKT_keyboard())", R"("")"},
      {R"(PROJEKT_keyboard("xbeK_NOSUCH", -1))", "-1"},
      {R"(PROJEKT_keyboard("xbeK_ESC", -1))", "27"},
      {R"(PROJEKT_keyboard("XBEK_ESC", "kein"))", R"("kein")"},  // other case: not a name
      {R"(PROJEKT_keyboard_Change("xbeP_User"))", R"(" 134217728")"},
      {R"(PROJEKT_keyboard_Change("xbeP_Close"))", R"("xbeP_Close")"},  // not in the key table
      {R"(PROJEKT_keyboard_Change("a xbeK_TAB b xbeK_BS"))", R"("a          9 b          8")"},
  };
  for (const auto& c : cases) EXPECT_EQ(Variable2Text(lang::eval(c.command)), c.result) << c.command;
}

// Converted texts are kept per thread up to a bound; texts beyond it are
// converted each time and give the same results.
TEST(KeyNames, ManyDifferentTextsStayRight) {
  for (int round = 0; round < 2; ++round)
    for (int n = 1; n <= 700; ++n)
      ASSERT_EQ(PROJEKT_keyboard(Value("xbeK_F+" + std::to_string(n))).asInt(), 65647 + n) << n;
}

TEST(KeyNames, UnknownNameWithoutFallbackRaises) {
  EXPECT_THROW(PROJEKT_keyboard(Value("xbeK_NOSUCH")), lang::RuntimeError);
  EXPECT_EQ(PROJEKT_keyboard(Value("xbeK_NOSUCH+1"), std::nullopt, false).text(), "xbeK_NOSUCH+1");
}

TEST(KeyNames, EveryRowOfTheTableIsReplacedWholeAndNeverSplit) {
  // name -> number; the longer names of a family are listed before the
  // shorter ones in the table, so each of these must come out as its own row.
  struct Row {
    const char* name;
    long long number;
  } rows[] = {
      {"xbeK_ALT_LEFT", 327717},    {"xbeK_ALT_RIGHT", 327719},     {"xbeK_CTRL_LEFT", 589861},
      {"xbeK_CTRL_RIGHT", 589863},  {"xbeK_CTRL_UP", 589862},       {"xbeK_CTRL_DOWN", 589864},
      {"xbeK_CTRL_INS", 589869},    {"xbeK_ALT_INS", 327725},       {"xbeK_CTRL_F", 589935},
      {"xbeK_ALT_F", 327791},       {"xbeK_ALT_", 327648},          {"xbeK_CTRL_", -96},
      {"xbeK_SH_CTRL_UP", 720934},  {"xbeK_SH_CTRL_DOWN", 720936},  {"xbeK_SH_CTRL_LEFT", 720933},
      {"xbeK_SH_CTRL_RIGHT", 720935}, {"xbeK_SH_CTRL_HOME", 720932}, {"xbeK_SH_CTRL_END", 720931},
      {"xbeK_SH_CTRL_PGUP", 720929}, {"xbeK_SH_CTRL_PGDN", 720930},  {"xbeK_SH_CTRL_NUM", 720944},
      {"xbeK_SH_CTRL_", 655264},    {"xbeK_F", 65647},              {"xbeK_UP", 65574},
      {"xbeK_DOWN", 65576},         {"xbeK_LEFT", 65573},           {"xbeK_RIGHT", 65575},
      {"xbeK_HOME", 65572},         {"xbeK_END", 65571},            {"xbeK_PGUP", 65569},
      {"xbeK_PGDN", 65570},         {"xbeK_ENTER", 13},             {"xbeK_RETURN", 13},
      {"xbeK_SPACE", 32},           {"xbeK_ESC", 27},               {"xbeK_INS", 65581},
      {"xbeK_DEL", 65582},          {"xbeK_BS", 8},                 {"xbeK_TAB", 9},
      {"xbeP_User", 134217728},
  };
  std::string all, expected;
  for (const auto& r : rows) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10lld", r.number);
    EXPECT_EQ(PROJEKT_keyboard_Change(r.name), buf) << r.name;
    all += std::string(r.name) + ",";
    expected += std::string(buf) + ",";
  }
  EXPECT_EQ(PROJEKT_keyboard_Change(all), expected);
}

// Names that begin alike: each is replaced whole, by its own number, and a
// longer name is never split by a shorter one that starts the same way.
TEST(KeyNames, NamesThatBeginAlikeAreNeverSplit) {
  struct Case {
    const char* text;
    const char* replaced;
  } cases[] = {
      {"xbeK_CTRL_LEFT xbeK_CTRL_F xbeK_CTRL_", "    589861     589935        -96"},
      {"xbeK_SH_CTRL_UP xbeK_CTRL_UP xbeK_UP", "    720934     589862      65574"},
      {"xbeK_ALT_INS xbeK_INS xbeK_ALT_F xbeK_F", "    327725      65581     327791      65647"},
      {"xbeK_END xbeK_ENTER xbeK_DEL xbeK_DOWN", "     65571         13      65582      65576"},
      {"xbeK_SH_CTRL_NUM xbeK_SH_CTRL_ xbeK_RETURN", "    720944     655264         13"},
      {"axbeK_TABb xbeK", "a         9b xbeK"},
  };
  for (const auto& c : cases) EXPECT_EQ(PROJEKT_keyboard_Change(c.text), c.replaced) << c.text;
}

}  // namespace
}  // namespace qx::service
