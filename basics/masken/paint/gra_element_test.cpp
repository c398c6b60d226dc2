// Drawing lists on the form's own elements: the GRA lines of a mask section
// defined on a QxStatic and painted by its refresh, a generated push button
// in its normal and pushed look, and the window repaint afterwards.
#include <gtest/gtest.h>

#include "basics/function/ini/ini.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/paint/gratab.h"
#include "basics/masken/paint/gra_section_testutil.h"
#include "basics/masken/paint/gra_testutil.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"

namespace qx::gra::test {
namespace {

class ElementPaint : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    elements::ensureElementClasses();
    lang::declarePrivate("okSRR_MaskenSperren", Value(false));
    window = elements::newElement("QxDialog", gui::desktop()->self(), {}, gui::test::xy(0, 0), gui::test::xy(400, 300));
    lang::ArgList none{};
    lang::objectCall(window, "create", none.args());
    stat = elements::newElement("QxStatic", window, {}, gui::test::xy(10, 10), gui::test::xy(96, 32));
    lang::objectCall(stat, "create", none.args());
    gui::partOf(stat)->setColorBG(Value(0));
  }
  void defineSection(const Value& section) { gra::test::defineSection(stat, section, fontDescription()); }
  std::vector<std::string> refresh() {
    lang::ArgList a{Value(), Value(false)};
    lang::objectCall(stat, "ReFresh", a.args());
    return lines(gui::partOf(stat)->drawOps());
  }
  Value window, stat;
};

TEST_F(ElementPaint, AMaskSectionPaintsOnTheStatic) {
  Value mask = INIRead(
      "[KONTO]\r\nOBJEKT = \"STATIC\"\r\nGRABOX = {3, 0, {{0, 0}, {1, 1}}}\r\n"
      "GRALINE = {10, 1, {{0, 0}, {96, 0}, \"/D/X\"}}\r\n"
      "GRASTRINGAT = {10, oGra:caption, {{0, 0}, {0, 0}, \"/graV/graH\"}}\r\n");
  defineSection(at(mask, 1));
  lang::objectSet(stat, "cMacro", Value("\"Bank\""));
  auto ops = refresh();
  EXPECT_EQ(ops, (std::vector<std::string>{"box 0 0 96 32 colour=0 fill=2", "box 0 0 8 16 colour=4 fill=2",
                                           "line 0 0 96 0 colour=1", "string 48 12.8 colour=1 \"Bank\""}));
  // the window's dump shows the recorded drawing
  const std::string dump = lang::callFunction("GuiTestDump", {stat}).text();
  for (const std::string& op : ops) EXPECT_NE(dump.find(op), std::string::npos) << op << "\n" << dump;
  // the window repaint paints the same without evaluating the caption again
  lang::objectSet(stat, "cMacro", Value("\"Kasse\""));
  Gra_paintAll(stat);
  EXPECT_EQ(lines(gui::partOf(stat)->drawOps()), ops);
  EXPECT_EQ(refresh().back(), "string 48 12.8 colour=1 \"Kasse\"");
}

TEST_F(ElementPaint, AGeneratedButtonLooksPushedWhileItsClickRuns) {
  Value K = Value::newArray();
  Value entry = Value::array({Value("\"OK\""), Value(8), Value("\"F2\""), Value(4), Value(13), Value("1")});
  Value mask = INIRead(Projekt_GraTabPushButton_MSK("", "", entry, "BAR", 1, "\"\"", 0, K));
  ASSERT_EQ(lengthOf(mask), 1u);
  defineSection(at(mask, 1));
  // normal: background, frame, caption with the key label at the top right
  auto normal = refresh();
  EXPECT_EQ(normal, (std::vector<std::string>{
                        "box 0 0 96 32 colour=0 fill=2", "box 1 1 95 31 colour=1 fill=1",
                        "box 2 2 94 30 colour=15 fill=1", "string 92 19.2 colour=1 \"F2\"",
                        "string 48 12.8 colour=2 \"OK\""}));
  // pushed: the box in colour 7 and the texts in colour 6
  gui::partOf(stat)->setCaption(Value("/PUSH=on"));
  Obj_paint(stat, Value(1), Value());
  auto pushed = lines(gui::partOf(stat)->drawOps());
  ASSERT_EQ(pushed.size(), 6u);
  EXPECT_EQ(pushed[1], "box 0 0 96 32 colour=15 fill=2");
  EXPECT_EQ(pushed[5], "string 48 12.8 colour=0 \"OK\"");
}

}  // namespace
}  // namespace qx::gra::test
