// A form with tab pages runs headless with the real element builders: the
// frame, the header row and the pages are built from the mask, and clicking
// a header through the scripted driver switches the visible page and the
// header colours as the user would see them.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/vars.h"

namespace qx::layout {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

class TabForm : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    forms::setBuilderModule(QX_MODULE);
  }
  // The tab area and its second page under the names given.
  void writeForm(const std::string& area, const std::string& page) {
    writeMask("REITER.MSK",
              "[HAUPTMASKE]\nPOSSIZE = {{5,5},{60,20}}\n"
              "[" + area + "]\nPOSSIZE = {{1,1},{50,12},\"/O\"}\n"
              "TABPAGE = {{\"[" + area + "]\",\"Eins\",\"nSeite==1\",\"nSeite:=1\"},"
              "{\"" + page + "\",\"Zwei\",\"nSeite==2\",\"nSeite:=2\"}}\n"
              "[" + area + "-TEXT]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,1},{20,1},\"/O\"}\nCAPTION = \"Seite eins\"\n"
              "[" + page + "]\nTABPAGE = .T.\n"
              "[" + page + "-TEXT]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,1},{20,1},\"/O\"}\nCAPTION = \"Seite zwei\"\n");
  }
};

// What a dump shows of the two pages and their headers: the part's line
// (position, size, hidden flag, colours) without what does not change.
std::string lineOf(const std::string& dump, const std::string& rubric) {
  std::smatch m;
  const std::string name = std::regex_replace(rubric, std::regex(R"(\*)"), R"(\*)");
  if (!std::regex_search(dump, m, std::regex("#" + name + " ([^\n]*)"))) return "missing";
  const std::string line = m[1].str();
  std::string out;
  if (std::regex_search(line, m, std::regex(R"(pos=\S+ size=\S+( hidden)?)"))) out = m[0].str();
  if (std::regex_search(line, m, std::regex(R"( fg=\d+)"))) out += m[0].str();
  return out;
}

// The mask ends without an ENDE section: the header templates the tab area
// adds to the section array must not be built by the form's own walk.  Names
// that begin with "*" (areas that open a block of the mask) are names like
// any other: the second page is placed at its own tab area, found by its
// exact name, not at the first element a "*" pattern would find.
TEST_F(TabForm, HeadersSwitchThePagesAndTheirOwnColourAndDepth) {
  struct Names {
    std::string area, page;
  };
  for (const Names& n : {Names{"REG", "SEITE2"}, Names{"*REG", "*SEITE2"}}) {
    SCOPED_TRACE(n.area + " " + n.page);
    writeForm(n.area, n.page);
    lang::PrivateScope scope;
    lang::declarePrivate("nSeite", Value(1));
    lang::declarePrivate("aLage", Value::newArray());
    const Value look = arr({Value("EVAL"), Value("AADD(aLage, {GuiTestDump(), nSeite})")});
    gui::driver::script(arr({look, arr({Value("CLICK"), Value("Zwei")}), look, arr({Value("CLICK"), Value("Zwei")}),
                             look, arr({Value("CLICK"), Value("Eins")}), look, Value(27)}));
    try {
      forms::QXPROJEKT(Value("REITER.MSK"));
    } catch (const lang::RuntimeError& e) {
      FAIL() << e.info()->description << " " << e.info()->operation;
    }
    const Value seen = lang::getVariable("aLage");
    ASSERT_EQ(seen.arr().items.size(), 4u);
    struct Want {
      int page;
      std::string reg, seite2, kopf1, kopf2;
    };
    // Cell 8 x 16: the area of 50 x 12 cells becomes a frame of 400 x 192;
    // headers 2 cells high leave 192 - 30 - 18 = 144 for the pages, at 8,8.
    // The current page's caption reaches 2 pixels lower than the others.
    const std::string shown = "pos=8,8 size=384x144", hidden = "pos=8,8 size=384x144 hidden";
    const std::string up = "pos=2,0 size=52x30 fg=2", down = "pos=2,2 size=52x28 fg=1";
    const std::vector<Want> want = {
        {1, shown, hidden, up, down},  // as built
        {2, hidden, shown, down, up},  // the second header clicked
        {2, hidden, shown, down, up},  // clicked again: nothing changes
        {1, shown, hidden, up, down},  // back to the first
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
      const auto& step = seen.arr().items[i].arr().items;
      const std::string dump = step[0].text();
      EXPECT_EQ(step[1].asInt(), want[i].page) << "step " << i;
      EXPECT_EQ(lineOf(dump, n.area), want[i].reg) << "step " << i << "\n" << dump;
      EXPECT_EQ(lineOf(dump, n.page), want[i].seite2) << "step " << i << "\n" << dump;
      EXPECT_EQ(lineOf(dump, "TABPAGEKOPF001-1"), want[i].kopf1) << "step " << i << "\n" << dump;
      EXPECT_EQ(lineOf(dump, "TABPAGEKOPF002-1"), want[i].kopf2) << "step " << i << "\n" << dump;
      // The pages' contents follow their page; no header template was built
      // in the main window.
      EXPECT_EQ(dump.find("#" + n.page + "-TEXT pos=8,112 size=160x16 hidden") != std::string::npos,
                want[i].page == 1);
      EXPECT_EQ(dump.find("#TABPAGEKOPF "), std::string::npos) << dump;
      EXPECT_EQ(dump.find("#TABPAGEKOPF-1"), std::string::npos) << dump;
    }
    // The frame holds the headers and both pages.
    const std::string first = seen.arr().items[0].arr().items[0].text();
    EXPECT_NE(first.find("  QxDialog pos=8,81 size=400x192 border=1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("    QxStatic #TABPAGEKOPF002 pos=58,160 size=56x32"), std::string::npos) << first;
    EXPECT_NE(first.find("    QxDialog #" + n.page + " "), std::string::npos) << first;
  }
}

}  // namespace
}  // namespace qx::layout
