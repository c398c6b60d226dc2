/*
 * Checks the command bar at two levels. The layout tests call barLayout and commandSection
 * directly and compare the exact mask text. The fixture tests send a command list through a mask
 * section, a container and a form, then read back the registration from aBefehle, the created
 * sections from aErzeugt and the positions from the container's children. Rights and markers have
 * to be set before the bar is built, because the list is filtered during the build.
 */
#include "basics/masken/service/befehle.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/masken/service/service_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/textutil.h"

namespace qx::service {
namespace {

using test::ServiceTest;

// Blank or missing elements fall back to the defaults: in {1, '', '', 2} only mode and height
// count, and 2 arrives as "2.00". A plain text keeps mode -1 and the default switches.
TEST(CommandBarLayout, StrukturChoosesModeSwitchesAndTemplate) {
  struct Case {
    const char* struktur;
    int mode;
    const char* switches;
    const char* height;  // of the default template; nullptr: an own template
    const char* own;
  } cases[] = {
      {"{1}", 1, "/M /LINKS=1 /OBEN=0.5", "1.5", nullptr},
      {"{0}", 0, "/M /LINKS=1 /OBEN=0.5", "1.5", nullptr},
      {"{1, '', '', 2}", 1, "/M /LINKS=1 /OBEN=0.5", "2.00", nullptr},
      {"{-1, '/ORDNE=2', '', 1.25}", -1, "/ORDNE=2", "1.25", nullptr},
      {"{5, nil, '[X-%Nr]crA=%Taste'}", 5, "/M /LINKS=1 /OBEN=0.5", nullptr, "[X-%Nr]\r\nA=%Taste"},
      {"'[X-%Nr]crA=1'", -1, "/M /LINKS=1 /OBEN=0.5", nullptr, "[X-%Nr]\r\nA=1"},
      {"''", -1, "/M /LINKS=1 /OBEN=0.5", nullptr, ""},
      {"'Ecrire'", -1, "/M /LINKS=1 /OBEN=0.5", nullptr, "E\r\nire"},  // "cr" inside a word breaks it
  };
  for (const auto& c : cases) {
    BarLayout l = barLayout(lang::eval(c.struktur));
    EXPECT_EQ(l.mode, c.mode) << c.struktur;
    EXPECT_EQ(l.switches, c.switches) << c.struktur;
    EXPECT_EQ(l.buttonTemplate, c.height ? defaultButtonTemplate(c.height) : c.own) << c.struktur;
  }
  // The loop compares with defaultButtonTemplate itself, so its wording is pinned once here.
  EXPECT_EQ(defaultButtonTemplate("1.5"),
            "[BEFEHLE-%Nr]\r\nOBJEKT      = \"STATIC\"\r\nFarbe     = 6\r\n"
            "PosSize     = {{1,0.2},{%1Laenge+%2Laenge+1,1.5},\"<~\"}\r\nGraRahmen   = 1\r\n"
            "GraStringAt = {1,%1Caption,{{0,0},{%1Laenge-1,0.6},\"/V/H\"}}\r\n"
            "GraStringAt = {10,%2Caption,{{0.1,-0.3},{%2Laenge,1},\"/O/R\"},,\"-1\"}");
}

TEST(CommandBarLayout, PlaceholdersAreFilledWithValues) {
  const Value entry = lang::eval(R"({"Suchen", 10, "F2", 4, 65649, "SUCHE", 1, "Tipp"})");
  EXPECT_EQ(commandSection(defaultButtonTemplate("1.5"), entry, 3, Value(), 0),
            "[BEFEHLE-003]\r\nOBJEKT      = \"STATIC\"\r\nFarbe     = 6\r\n"
            "PosSize     = {{1,0.2},{        10+         4+1,1.5},\"<~\"}\r\nGraRahmen   = 1\r\n"
            "GraStringAt = {1,\"Suchen\",{{0,0},{        10-1,0.6},\"/V/H\"}}\r\n"
            "GraStringAt = {10,\"F2\",{{0.1,-0.3},{         4,1},\"/O/R\"},,\"-1\"}");
  // A template of bare placeholders shows each replacement by itself; position 12 gives "012".
  const std::string actions = "%Nr|%Befehl|%Gedrueckt|%Tooltip|%Taste";
  // The four cases of browserNo: nil means browser 1, a number that browser, anything else the
  // current one, and without a current one both action placeholders stay.
  struct Case {
    Value browserNo;
    long long current;
    const char* text;
  } cases[] = {
      {Value(), 0, "012|:lbClick = {|| oProjekt:aBrowser[1]:Befehle(65649)}|gedrueckt = 65649|\"Tipp\"|     65649"},
      {Value(2), 0,
       "012|:lbClick = {|| oProjekt:aBrowser[ 2]:Befehle(65649)}|gedrueckt = oProjekt:aBrowser[ 2]:Befehle(65649)|"
       "\"Tipp\"|     65649"},
      {Value("X"), 3,
       "012|:lbClick = {|| oProjekt:aBrowser[oProjekt:nNrAktBrowser]:Befehle(65649)}|"
       "gedrueckt = oProjekt:aBrowser[oProjekt:nNrAktBrowser]:Befehle(65649)|\"Tipp\"|     65649"},
      {Value("X"), 0, "012|%Befehl|%Gedrueckt|\"Tipp\"|     65649"},
  };
  for (const auto& c : cases) EXPECT_EQ(commandSection(actions, entry, 12, c.browserNo, c.current), c.text);
  // Seven elements: no tooltip.
  EXPECT_EQ(commandSection("%Tooltip.", lang::eval(R"({"A", 1, "B", 1, 2, nil, nil})"), 3, Value(), 0), ".");
}

TEST(CommandBarLayout, CaptionsNeverBecomeCode) {
  lang::registerFunction("QXTEST_BOOM", &test::boom, "QXTEST");
  test::boomCalls() = 0;
  // Captions that would call the function if they were pasted in raw: two close a quote, one is a
  // bare call and one closes the braces. The counter must still be 0 at the end.
  for (const char* caption : {"a\"+QXTEST_BOOM()+\"b", "x'+QXTEST_BOOM()+'y", "QXTEST_BOOM()", "},{QXTEST_BOOM()"}) {
    Value entry = Value::array({Value(caption), Value(10), Value(caption), Value(4), Value(65649), Value(), Value()});
    Value ini = INIRead(commandSection(defaultButtonTemplate("1.5"), entry, 3, Value(), 0));
    Value painted = INIFind(ini, Value("BEFEHLE-003"), "GraStringAt");
    ASSERT_TRUE(painted.isArray()) << caption;
    // The caption also serves as key label, so the second element is this text whichever of the
    // two GraStringAt lines is found.
    EXPECT_EQ(painted.arr().items[1].text(), caption);
  }
  EXPECT_EQ(test::boomCalls(), 0);
}

class CommandBar : public ServiceTest {
 protected:
  // The container is 250 wide and 20 high; the wrapping test depends on both numbers, the height
  // being that of one row.
  void SetUp() override {
    ServiceTest::SetUp();
    container = gui::test::make("GuiStatic", Value(), gui::test::xy(0, 0), gui::test::xy(250, 20));
    container->create();
  }
  // The bar's section with its STRUKTUR, built from the list.
  Value build(const std::string& struktur, const std::string& list) {
    mask("[BAR]\nOBJEKT = \"STATIC\"\n" + (struktur.empty() ? std::string() : "STRUKTUR = " + struktur + "\n"));
    Value ele = lang::eval(list);
    Projekt_Befehle("BAR", form, container->self(), lang::objectGet(form, "aProjINI"), ele);
    Value all = lang::objectGet(form, "aBefehle");
    return all.arr().items.back();
  }
  // The section names the bar had created, in order.
  std::vector<std::string> createdSections() {
    std::vector<std::string> names;
    const Value made = lang::objectGet(form, "aErzeugt");
    for (const Value& sections : made.arr().items)
      for (const Value& s : sections.arr().items) names.push_back(s.arr().items[0].text());
    return names;
  }
  // The registration without the element objects: {key, command, mode} and
  // whether an element was made ("E") or not ("-").
  static std::string registrations(const Value& reg) {
    // The head comes first, then one part per command, such as |E 65649 "SUCHE" 1 nil, whose last
    // nil is the fifth slot that registration leaves empty.
    std::string out = Variable2Text(reg.arr().items[0]) + "," + Variable2Text(reg.arr().items[1]);
    for (std::size_t i = 2; i < reg.arr().items.size(); ++i) {
      const auto& r = reg.arr().items[i].arr().items;
      out += std::string("|") + (r[0].isObject() ? "E" : Variable2Text(r[0])) + " " + Variable2Text(r[1]) + " " +
             Variable2Text(r[2]) + " " + Variable2Text(r[3]) + " " + Variable2Text(r[4]);
    }
    return out;
  }
  gui::PartRef container;
};

// The nil in fourth place puts the three entries at positions 3, 5 and 6.
const char* kThree =
    R"({"BROWSER", nil, {"Suchen", 6, "F2", 3, 65649, "SUCHE", 1}, nil,)"
    R"( {"Neu", 6, "F3", 3, 65650, "NEU", 2}, {"Weg", 6, "F4", 3, 65651, "WEG", 3}})";

TEST_F(CommandBar, KeysOnlyWhenTheLayoutCreatesNothing) {
  // Three ways to get no button: mode 0, no STRUKTUR and so an empty template, and a template of 6
  // characters where more than 10 are needed.
  for (const char* struktur : {"{0}", "", "'[KURZ]'"}) {
    lang::objectSet(form, "aBefehle", Value::newArray());
    Value reg = build(struktur, kThree);
    EXPECT_EQ(registrations(reg),
              "\"BROWSER\",nil|{} 65649 \"SUCHE\" 1 nil|{} 65650 \"NEU\" 2 nil|{} 65651 \"WEG\" 3 nil")
        << struktur;
  }
  EXPECT_TRUE(createdSections().empty());
  // An empty caption or a first width of 0: no element, still registered.
  Value reg = build("{-2}", R"({"BROWSER", 1, {"", 6, "F2", 3, 65649, "A", 1}, {"X", 0, "F3", 3, 65650, "B", 1}})");
  EXPECT_EQ(registrations(reg), "\"BROWSER\",1|{} 65649 \"A\" 1 nil|{} 65650 \"B\" 1 nil");
}

TEST_F(CommandBar, ButtonsAreNamedByTheirPositionAndRegisteredWithTheirElements) {
  // Mode -2 creates from the default template without wrapping, as -1 would, or arranging, as a
  // mode above 0 would.
  Value reg = build("{-2}", kThree);
  EXPECT_EQ(createdSections(), (std::vector<std::string>{"BEFEHLE-003", "BEFEHLE-005", "BEFEHLE-006"}));
  EXPECT_EQ(registrations(reg), "\"BROWSER\",nil|E 65649 \"SUCHE\" 1 nil|E 65650 \"NEU\" 2 nil|E 65651 \"WEG\" 3 nil");
  // Each button is created after the one before, inside the container.
  EXPECT_EQ(container->childList().size(), 3u);
}

TEST_F(CommandBar, RightsLeaveCommandsOutUnlessMarkersAreInUse) {
  // Key 65649 is looked up as "0065649"; the codes "1" and "3" take a command out.
  rights("KUNDE.MSK M= {{\"0065649\",\"2\"},{\"0065650\",\"1\"},{\"0065651\",\"3\"}}\r\n");
  Value reg = build("{0}", kThree);
  EXPECT_EQ(registrations(reg), "\"BROWSER\",nil|{} 65649 \"SUCHE\" 1 nil");  // "2" stays
  // With markers the keys are not asked; the marked entries are.
  markers(true, true);
  // 65649 is now locked with "1" and still stays, which shows that its key is not asked. The
  // second entry goes because of its marker GEHEIM, while OFFEN has no rights entry.
  rights("KUNDE.MSK M= {{\"0065649\",\"1\"},{\"GEHEIM\",\"2\"}}\r\n");
  setPublic("CP_TAB_SPERREN", Value());
  reg = build("{0}", R"({"BROWSER", nil, {"Suchen /SRR-OFFEN", 6, "F2", 3, 65649, "SUCHE", 1},)"
                     R"( {"Neu /SRR-GEHEIM", 6, "F3", 3, 65650, "NEU", 2}})");
  EXPECT_EQ(registrations(reg), "\"BROWSER\",nil|{} 65649 \"SUCHE\" 1 nil");
}

TEST_F(CommandBar, WrappedRowsGrowTheContainerDownwards) {
  // A plain text as STRUKTUR gives mode -1, the wrapping one; its line breaks are written as "cr"
  // and restored by barLayout.
  build("'" + textutil::replaceAll(defaultButtonTemplate("1.5"), "\r\n", "cr") + "'",
        R"({"BROWSER", nil, {"A", 6, "F2", 3, 1, "A", 1}, {"B", 6, "F3", 3, 2, "B", 1}, {"C", 6, "F4", 3, 3, "C", 1},)"
        R"( {"D", 6, "F5", 3, 4, "D", 1}, {"E", 6, "F6", 3, 5, "E", 1}})");
  // C wraps first and lifts A and B to y 20; D then follows C at 102. E wraps next, which lifts A
  // and B to 40 and C and D to 20.
  std::vector<std::string> at;
  for (const auto& child : container->childList()) {
    gui::Rect r = child->rect();
    at.push_back(std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)));
  }
  // 250 pixels hold two buttons of 100: each third one opens a row below.
  EXPECT_EQ(at, (std::vector<std::string>{"0,40", "102,40", "0,20", "102,20", "0,0"}));
  // Two wraps add 20 each to the starting height of 20.
  EXPECT_EQ(static_cast<int>(container->rect().h), 60);
}

TEST_F(CommandBar, KeysOnlyListsTakeKeyNames) {
  // Two elements are only the head, so nothing is registered.
  lang::eval(R"(Projekt_BefehleNurLoad({"BROWSER", 2}))");
  EXPECT_TRUE(lang::objectGet(form, "aBefehle").arr().items.empty());
  // The key name ends up as -1 here, and the missing command and mode become nil; 77 is already a
  // number and passes unchanged. The nil between the entries is dropped.
  lang::eval(R"(Projekt_BefehleNurLoad({"BROWSER", 2, {"A", 6, "F2", 3, "xbeK_F+2"}, nil, {"B", 6, "x", 3, 77, "B"}}))");
  Value all = lang::objectGet(form, "aBefehle");
  ASSERT_EQ(all.arr().items.size(), 1u);
  EXPECT_EQ(registrations(all.arr().items[0]), "\"BROWSER\",2|{} -1 nil nil nil|{} 77 \"B\" nil nil");
}

}  // namespace
}  // namespace qx::service
