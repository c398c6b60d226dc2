// Display windows built from D records.
#include "basics/masken/menues/mvdisp.h"

#include "basics/masken/menues/menues_testutil.h"
#include "platform/gui/gui_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/vars.h"

namespace qx::menues::test {
namespace {

// Builds display windows from "D" records and checks their texts, cells, refresh and lifetime. The
// fixture writes one header record and three value records for the mask ANZDAT, whose texts are
// expressions over the privates cKunde and nSatz. Each test opens a window through QXDISP and
// reads the captions back through the window's aHinterGrundText. A test that needs another mask
// adds its own records first.
class DispTest : public MenuFenster {
 protected:
  void SetUp() override {
    MenuFenster::SetUp();
    lang::declarePrivate("cKunde", Value("Schulze & Co. KG"));
    lang::declarePrivate("nSatz", Value(7));
    menu({.art = "D", .fart = "I", .menu = "ANZDAT", .eingabe = "  6", .ausgabe = " 40", .x = 2, .y = 5});
    menu({.art = "D", .fart = "P", .menu = "ANZDAT", .pos = "  1", .text = "cKunde", .flg = 10, .x = 1, .y = 2});
    menu({.art = "D", .fart = "P", .menu = "ANZDAT", .pos = "  2", .text = "STR(nSatz, 4)", .flg = 4, .x = 2,
          .y = 2});
    menu({.art = "D", .fart = "P", .menu = "ANZDAT", .pos = "  3", .text = "cKunde", .flg = 0, .x = 3, .y = 2});
  }
  // The captions of the window's values.
  static std::vector<std::string> werte(const Value& w) {
    std::vector<std::string> out;
    // Each entry is a pair: the part first, then the expression its caption comes from.
    for (const Value& p : lang::objectGet(w, "aHinterGrundText").arr().items)
      out.push_back(gui::partOf(p.arr().items[0])->captionText());
    return out;
  }
};

TEST_F(DispTest, ShowsTheValuesAsTheyWereUntilRefreshed) {
  const Value w = QXDISP("ANZDAT");
  auto fenster = gui::partOf(w);
  ASSERT_TRUE(fenster);
  EXPECT_EQ(fenster->status(), 1);
  EXPECT_TRUE(fenster->isVisible());
  EXPECT_EQ(werte(w), (std::vector<std::string>{"Schulze & ", "   7", ""}));
  lang::setVariable("cKunde", Value("Meier"));
  lang::setVariable("nSatz", Value(8));
  EXPECT_EQ(werte(w), (std::vector<std::string>{"Schulze & ", "   7", ""})) << "no refresh of its own";
  // The evaluated strings below reach the window only through a variable, so it is put into a
  // private.
  lang::declarePrivate("oW", w);
  lang::eval("oW:configure()");
  EXPECT_EQ(werte(w), (std::vector<std::string>{"Meier", "   8", ""}));
  lang::setVariable("nSatz", Value(9));
  lang::eval("oW:setdata()");
  EXPECT_EQ(werte(w)[1], "   9");
  // The stored expression carries the cut to flg characters itself, so a refresh only has to
  // evaluate it again. Indexes count from 1 here.
  EXPECT_EQ(lang::eval("oW:aHinterGrundText[2][2]").text(), "substr( (STR(nSatz, 4)),1, 4)");
}

TEST_F(DispTest, WindowAndValuesStandInCells) {
  const Value w = QXDISP("ANZDAT");
  auto fenster = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(w));
  ASSERT_TRUE(fenster);
  const gui::Rect r = fenster->rect();
  EXPECT_EQ(r.x, 15 * 8) << "column 5 + 10";
  EXPECT_EQ(r.y, 20 * 16) << "row 26 - 6";
  EXPECT_EQ(r.w, 41 * 8) << "40 - 5 + 6 cells";
  EXPECT_EQ(r.h, 7 * 16) << "6 - 2 + 3 cells";
  EXPECT_FALSE(fenster->titleBar);
  EXPECT_FALSE(fenster->taskList);
  const auto& t = lang::objectGet(w, "aHinterGrundText").arr().items;
  const gui::Rect a = gui::partOf(t[0].arr().items[0])->rect();
  EXPECT_EQ(a.x, 5 + 2 * 8);
  // 3.6 rows of 16 pixels are 57.6, and the fraction is dropped.
  EXPECT_EQ(a.y, 57) << "(6 - 1 - 1.4) rows: size2 is 6 - 2 + 2";
  EXPECT_EQ(a.w, 12 * 8);
  EXPECT_EQ(a.h, 16);
  EXPECT_EQ(gui::partOf(t[2].arr().items[0])->rect().w, 2 * 8) << "flg 0: two cells, empty";
}

TEST_F(DispTest, AMissingHeaderGivesTheSmallestWindowAndNoValues) {
  const Value w = QXDISP("GIBTESNICHT");
  auto fenster = gui::partOf(w);
  ASSERT_TRUE(fenster);
  // With every header number taken as 0 the usual formulas remain: column 0 + 10, row 26 - 0, 0 -
  // 0 + 6 columns and 0 - 0 + 3 rows.
  EXPECT_EQ(fenster->rect().x, 10 * 8);
  EXPECT_EQ(fenster->rect().y, 26 * 16);
  EXPECT_EQ(fenster->rect().w, 6 * 8);
  EXPECT_EQ(fenster->rect().h, 3 * 16);
  EXPECT_TRUE(werte(w).empty());
}

TEST_F(DispTest, NamesParentsAndTheCallersArea) {
  lang::eval("DBSELECTAREA('EMASK')");
  const Value w = QXDISP("ANZDAT          und mehr", Value(10));
  // Reading the mask's records must leave the caller's selected work area as it was.
  EXPECT_EQ(lang::eval("ALIAS()").text(), "EMASK");
  EXPECT_EQ(werte(w).size(), 3u) << "the name is cut to 15";
  EXPECT_EQ(gui::partOf(w)->parent().get(), gui::desktop().get()) << "a number as parent: the desktop";
  EXPECT_EQ(lang::eval("QXDISP('ANZDAT', 10)").isObject(), true);
}

TEST_F(DispTest, ANewWindowForTheSameMaskReplacesTheOldOne) {
  const Value erstes = QXDISP("ANZDAT");
  menu({.art = "D", .fart = "I", .menu = "ANDERE", .eingabe = "  6", .ausgabe = " 40", .x = 2, .y = 5});
  const Value anderes = QXDISP("ANDERE");
  EXPECT_EQ(gui::partOf(erstes)->status(), 1) << "another mask's window stays";
  const Value zweites = QXDISP("ANZDAT");
  EXPECT_EQ(gui::partOf(erstes)->status(), 0) << "the previous window of the mask is destroyed";
  EXPECT_EQ(gui::partOf(zweites)->status(), 1);
  EXPECT_EQ(gui::partOf(anderes)->status(), 1);
  // The destroyed window must also have left the desktop's child list, so only two of the three
  // windows built remain.
  EXPECT_EQ(gui::desktop()->childList().size(), 2u);
}

TEST_F(DispTest, AnExpressionThatYieldsNoTextIsAnError) {
  menu({.art = "D", .fart = "I", .menu = "ZAHL", .eingabe = "  6", .ausgabe = " 40", .x = 2, .y = 5});
  // nSatz is a number, and the substr put around the expression needs a text.
  menu({.art = "D", .fart = "P", .menu = "ZAHL", .pos = "  1", .text = "nSatz", .flg = 4, .x = 1, .y = 2});
  EXPECT_THROW(QXDISP("ZAHL"), lang::RuntimeError);
}

}  // namespace
}  // namespace qx::menues::test
