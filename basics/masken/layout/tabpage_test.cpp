/*
 * Runs tab page creation against a small mask and checks its effects on the form: the frame, the
 * deferred page entries, the rewritten sections and the generated headers. One test covers the
 * plain variant with the default header name, the other the painted variant and a repeated call.
 * The fixture's section array and lists are the shared state that the function changes and the
 * tests read back.
 */
#include "basics/masken/layout/tabpage.h"

#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"

namespace qx::layout::test {
namespace {

class TabPageTest : public FormLayoutTest {
 protected:
  // The three lists must exist as arrays, because page entries are added only to lists that are
  // there. The sections cover three cases: the area's own page, a page with a TABPAGE line and a
  // page without one.
  void SetUp() override {
    FormLayoutTest::SetUp();
    putMember(form, "aTestZelle", pair(8, 12));  // headers 2 cells = 24 pixels high
    putMember(form, "aRaster", pair(8, 16));
    for (const char* list : {"aToDo", "aVerdeckteObjekte", "aAlleObjekte"}) putMember(form, list, Value::newArray());
    Value main = element(window(), 0, 0, 10, 10);
    putMember(main, "aPaint", Value::newArray());
    putMember(form, "HauptDialog", main);
    putMember(form, "aProjINI", INIRead(crlf(R"([REG]
TABPAGE = {...}
[SEITE2]
TABPAGE = .T.
[SEITE3]
POSSIZE = {{0,0},{1,1},""}
)")));
    lang::declarePrivate("aRahmenType", lang::eval("{5, 1, 2, 4, 7, 9, 11, 5, 5, 5}"));
    parent = element(lang::objectGet(window(), "drawingArea"), 0, 0, 600, 400);
  }
  // Returns the lines without the section name. Lines of several sections with the same name are
  // joined, so a header set generated twice would show up in the counts.
  std::vector<std::string> sectionLines(const char* name) {
    std::vector<std::string> out;
    for (const Value& s : lang::objectGet(form, "aProjINI").arr().items)
      if (s.arr().items[0].text() == name)
        for (std::size_t i = 1; i < s.arr().items.size(); ++i) out.push_back(s.arr().items[i].text());
    return out;
  }
  Value parent;
};

TEST_F(TabPageTest, FramePagesAndHeaders) {
  Value area = element(parent, 0, 0, 1, 1);
  Value place = lang::eval("{{10, 20}, {400, 300}, ''}");
  // The first two names carry brackets and the third does not. The third page leaves its tool tip
  // empty but gives a key name, which must still arrive in its own place.
  Value def = lang::eval(
      "{{'[REG]', 'Eins', 'n==1', 'n:=1', 'Tipp'}, {'[SEITE2]', 'Zwei', 'n==2', 'n:=2'}, "
      "{'SEITE3', 'Drei', 'n==3', 'n:=3', , 'xbeK_F3'}}");
  // Position 1 is the REG section. SEITE2 stands at position 2, so its TABPAGE line may be
  // rewritten.
  Value frame = Projekt_TabPage(parent, area, place, Value("REG"), Value(), Value(5), def, Value(1));

  EXPECT_EQ(classNameOf(frame), "QxDialog");
  EXPECT_EQ(geo(frame), "10,20,400,300");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(frame, "cRubrik")), R"("REGTABPAGE")");
  // The area's place inside the frame: (8, 8), 400 - 16 wide, 300 - 22 - 18 high.
  EXPECT_EQ(gui::dumpValue(place), R"({{8, 8}, {384, 260}, ""})");

  // One deferred entry per page, brackets removed.
  const Value todo = lang::objectGet(form, "aToDo");
  ASSERT_EQ(todo.arr().items.size(), 3u);
  const auto& first = todo.arr().items[0].arr().items;
  EXPECT_EQ(gui::dumpValue(Value::array({first[0], first[1], first[2], first[3], first[4], first[5], first[6]})),
            R"({"TABPAGE", "REG", "REG", 1, "Eins", "n==1", "n:=1"})");
  EXPECT_TRUE(first[7].object() == frame.object());
  EXPECT_EQ(gui::dumpValue(first[8]) + gui::dumpValue(first[9]), R"("Tipp"NIL)");
  // A missing tool tip is stored as an empty text, whereas a missing key name stays NIL, as the
  // first entry shows.
  EXPECT_EQ(gui::dumpValue(todo.arr().items[2].arr().items[8]), R"("")");
  EXPECT_EQ(gui::dumpValue(todo.arr().items[2].arr().items[9]), R"("xbeK_F3")");

  // The area's own page goes to the hidden objects list; another page's
  // TABPAGE line becomes its condition; a section without it stays.
  const Value hidden = lang::objectGet(form, "aVerdeckteObjekte");
  ASSERT_EQ(hidden.arr().items.size(), 1u);
  EXPECT_TRUE(hidden.arr().items[0].arr().items[0].object() == area.object());
  EXPECT_EQ(sectionLines("REG"), (std::vector<std::string>{"TABPAGE = {...}"}));
  EXPECT_EQ(sectionLines("SEITE2"), (std::vector<std::string>{"VERDECKT=n==2"}));
  EXPECT_EQ(sectionLines("SEITE3"), (std::vector<std::string>{"POSSIZE = {{0,0},{1,1},\"\"}"}));

  // The plain headers, created as a row of three copies in the frame.
  const auto header = sectionLines("TABPAGEKOPF-1");
  // Ten lines follow the name in the plain variant; the click action is the ninth and the key
  // entry the last.
  ASSERT_EQ(header.size(), 10u);
  EXPECT_EQ(header[0], "OBJEKT=\"STATIC\"");
  EXPECT_EQ(header[8],
            ":lbClick = {|| <zuweisung>,oProjekt:VerdeckteObjekte(),Projekt_RefreshObjekt(\"TABPAGEKOPF*\")}");
  // Keeps the part of each recorded call before the first colon, which is the name of the created
  // element. Each copy gives a numbered base and its "-1" part, in that order.
  std::vector<std::string> made;
  for (const std::string& c : calls()) made.push_back(c.substr(0, c.find(':')));
  EXPECT_EQ(made, (std::vector<std::string>{"TABPAGEKOPF001", "TABPAGEKOPF001-1", "TABPAGEKOPF002",
                                            "TABPAGEKOPF002-1", "TABPAGEKOPF003", "TABPAGEKOPF003-1"}));
  // The frame's painted rectangle.
  const Value paint = lang::objectGet(frame, "aPaint");
  ASSERT_FALSE(paint.arr().items.empty());
  EXPECT_EQ(paint.arr().items[0].arr().items[0].asInt(), 8);
}

TEST_F(TabPageTest, ATildeInTheFirstCaptionPaintsTheHeaders) {
  Value area = element(parent, 0, 0, 1, 1);
  Value place = lang::eval("{{0, 0}, {400, 300}, ''}");
  // The leading 'KOPF' replaces the default header name, and the seventh item of the first page,
  // 'lOk', is the check-mark expression.
  Value def = lang::eval("{'KOPF', {'REG', '~Eins', 'n==1', 'n:=1', '', NIL, 'lOk'}, {'SEITE2', 'Zwei', 'n==2', 'n:=2'}}");
  Projekt_TabPage(parent, area, place, Value("REG"), Value(), Value(5), def, Value(1));
  const auto header = sectionLines("KOPF-1");
  // The painted "-1" section has seven lines of its own, and the check mark adds three, starting
  // at index 7.
  ASSERT_EQ(header.size(), 10u);
  EXPECT_EQ(header[0], "OBJEKT=\"GRASTATIC\"");
  EXPECT_EQ(header[7], "GraOk =lOk");
  EXPECT_TRUE(sectionLines("TABPAGEKOPF").empty());
  // Headers already in the form are used as they are.
  const std::size_t sections = lang::objectGet(form, "aProjINI").arr().items.size();
  // The second call finds KOPF and therefore appends neither headers nor another ENDE section, so
  // the count must not change.
  Projekt_TabPage(parent, element(parent, 0, 0, 1, 1), lang::eval("{{0, 0}, {400, 300}, ''}"), Value("REG"),
                  Value(), Value(5), def, Value(1));
  EXPECT_EQ(lang::objectGet(form, "aProjINI").arr().items.size(), sections);
}

}  // namespace
}  // namespace qx::layout::test
