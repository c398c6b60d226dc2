// The colour picker: its grid table laid out ten cells to a row with the
// cursor on the current colour, Return taking the colour under the cursor
// and Esc closing it with 0, and the property window storing a chosen
// colour (and nothing when none was chosen).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/masken/designer/designer.h"
#include "basics/masken/designer/designer_testutil.h"
#include "platform/lang/classes.h"

namespace qx::designer::test {
namespace {

using lang::Value;

class DesignerColours : public Designer {};

std::string cells(const Value& table) {
  std::string out;
  for (const Value& r : table.arr().items) {
    const auto& e = r.arr().items;
    out += std::to_string(e[0].arr().items[0].asInt()) + "/" + std::to_string(e[0].arr().items[1].asInt()) + ":" +
           std::to_string(e[2].asInt()) + " ";
  }
  return out;
}

TEST_F(DesignerColours, TheTableLaysTheListOutTenToARowWithTheCursorOnTheCurrentColour) {
  os::test::inFreshProcess([&] {
    std::string list;
    for (int n = 1; n <= 25; ++n) list += std::string(n > 1 ? "," : "") + "{" + std::to_string(n == 13 ? 7 : n + 30) + ",'',''}";
    writeMask("QXPROJEKT_FARBEN.MSK", "[HAUPTMASKE]\n[FARBEN]\nADATEN = {" + list + "}\n");
    lang::ClassBuilder<lang::Object>("DsgProbeGrid")
        .var("aAktCursorPosition")
        .var("aFocusObjekte")
        .var("xReturn", Value(0))
        .var("ende", Value(false))
        .build();
    lang::PrivateScope scope;
    const Value grid = lang::eval("DsgProbeGrid():new()");
    const Value form = lang::eval("DsgProbeGrid():new()");
    lang::objectSet(form, "aFocusObjekte", Value::array({grid}));
    lang::declarePrivate("oProjekt", form);
    lang::declarePrivate("nFarbeAktuell", Value(7));
    const Value table = FarbenLoadTabelle();
    ASSERT_EQ(table.arr().items.size(), 25u);
    const std::string c = cells(table);
    EXPECT_EQ(c.substr(0, 10), "1/1:31 2/1");
    EXPECT_NE(c.find("10/1:40 1/2:41 2/2:42 3/2:7 "), std::string::npos) << c;
    EXPECT_NE(c.find("1/3:51 2/3:52 3/3:53 4/3:54 5/3:55 "), std::string::npos) << c;
    EXPECT_EQ(gui::dumpValue(lang::objectGet(grid, "aAktCursorPosition")), "{2, 3}");
    // Without a current colour the cursor stays; an empty list is no table.
    lang::objectSet(grid, "aAktCursorPosition", Value());
    lang::setVariable("nFarbeAktuell", Value("7"));
    FarbenLoadTabelle();
    EXPECT_TRUE(lang::objectGet(grid, "aAktCursorPosition").isNil());
    writeMask("QXPROJEKT_FARBEN.MSK", "[HAUPTMASKE]\n[FARBEN]\n");
    EXPECT_EQ(FarbenLoadTabelle().arr().items.size(), 0u);
    // Only Return ends the picker, with the cell's colour.
    lang::objectSet(form, "aFocusObjekte", Value());
    FarbenBefehl(Value(65575), Value(4));
    EXPECT_EQ(gui::dumpValue(lang::objectGet(form, "xReturn")), "0");
    EXPECT_FALSE(lang::objectGet(form, "ende").isTrue());
    FarbenBefehl(Value(13), Value(4.0));
    EXPECT_EQ(gui::dumpValue(lang::objectGet(form, "xReturn")), "4");
    EXPECT_TRUE(lang::objectGet(form, "ende").isTrue());
  });
}

TEST_F(DesignerColours, ThePickerGivesTheChosenColourAndZeroWithoutAChoice) {
  os::test::inFreshProcess([&] {
    const auto pick = [&](std::vector<Value> steps) {
      gui::driver::script(Value::array(steps));
      lang::PrivateScope scope;
      lang::declarePrivate("nFarbeAktuell", Value(12));
      try {
        return lang::eval("QXPROJEKT('QXPROJEKT_FARBEN.MSK')");
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << errorLog();
      }
      return Value();
    };
    // The cursor starts on colour 12 (row 2, column 2); Right is 13.
    Value r = pick({Value::array({Value("EVAL"), Value("cSeen := Array2Text(oProjekt:aFocusObjekte[1]:aAktCursorPosition)")}),
                    Value(65575), Value(13)});
    EXPECT_EQ(lang::getVariable("cSeen").text(), "{2,2}") << errorLog();
    EXPECT_EQ(r.isNumber() ? r.asInt() : -1, 13);
    r = pick({Value(65575), Value(27)});
    EXPECT_EQ(r.isNumber() ? r.asInt() : -1, 0);
  });
}

const char* const kEinfach = R"([HAUPTMASKE]
POSSIZE     = {{0,0},{600,400},"/D"}
[KOPF]
OBJEKT      = "STATIC"
POSSIZE     = {{10,10},{100,20},"/O/D"}
FARBE       = 12
)";

TEST_F(DesignerColours, ThePropertyWindowStoresAChosenColourAndNothingWithoutAChoice) {
  os::test::inFreshProcess([&] {
    writeMask("EINFACH.MSK", kEinfach);
    const std::string seen = run("'EINFACH.MSK'", {
        // Esc in the picker: FARBE stays, FARBE-SCHRIFT is not written.
        inProps("Desg_GetWert('FarbenSchriftTabelle')"), Value(27),
        note("INIFindOhne(aDesignINI, 'KOPF', 'FARBE-SCHRIFT') + '|'"),
        // Right and Return: colour 13 stored as FARBE, the section in key order.
        inProps("Desg_GetWert('FarbenTabelle')"), Value(65575), Value(13),
        note("aDesignINI[2][2] + '|' + aDesignINI[2][3] + '|' + aDesignINI[2][4]"),
    });
    EXPECT_EQ(seen, "| OBJEKT  = \"STATIC\"|FARBE   = 13|POSSIZE = {{10,10},{100,20},\"/O/D\"} ") << errorLog();
  });
}

}  // namespace
}  // namespace qx::designer::test
