// A form with a scroll area runs headless with the real element builders:
// the area taller than its frame gets its view and bar, and paging the bar
// through the scripted driver moves the content as the user would see it.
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

class ScrollForm : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    forms::setBuilderModule(QX_MODULE);
    // A frame of 8 rows holding an area of 40 rows with a static every
    // fourth row.
    std::string mask =
        "[HAUPTMASKE]\nPOSSIZE = {{5,5},{60,20}}\n"
        "[*RAHMEN]\nPOSSIZE = {{1,1},{50,8},\"/O\"}\n"
        "[*RAHMEN-INHALT]\nPOSSIZE = {{0,0},{48,40},\"/O\"}\nSCROLL = \"SCROLL\"\n";
    for (int i = 0; i < 10; ++i)
      mask += "[ZEILE" + std::to_string(i) + "]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1," + std::to_string(1 + 4 * i) +
              "},{20,1},\"/O\"}\nCAPTION = \"Zeile " + std::to_string(i) + "\"\n";
    mask += "[*ENDE]\n";
    writeMask("SCROLL.MSK", mask);
  }
};

// The content's y (pixels, y up) and the bar's position in a dump of the
// window tree.
struct Seen {
  int y = 1, line = 0;
  bool operator==(const Seen&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const Seen& s) { return o << "y=" << s.y << " line=" << s.line; }
};

Seen seenIn(const std::string& dump) {
  Seen s;
  std::smatch m;
  if (std::regex_search(dump, m, std::regex(R"(#\*RAHMEN-INHALT pos=-?\d+,(-?\d+))"))) s.y = std::stoi(m[1]);
  if (std::regex_search(dump, m, std::regex(R"(-VSCROLL .*position=(\d+))"))) s.line = std::stoi(m[1]);
  return s;
}

TEST_F(ScrollForm, TheBarsCommandsMoveTheContentByLinesPagesAndThumb) {
  lang::PrivateScope scope;
  lang::declarePrivate("aLage", Value::newArray());
  const Value look = arr({Value("EVAL"), Value("AADD(aLage, GuiTestDump())")});
  auto command = [](int n, int pos = 0) {
    return arr({Value("SCROLL"), Value("*RAHMEN-INHALT-VSCROLL"), Value(n), Value(pos)});
  };
  // 40 rows of 16 pixels in a view of 8 rows: lines 1-32, a page is 7 lines.
  gui::driver::script(arr({look, command(4), look, command(2), look, command(3), look, command(5, 32), look,
                           command(1), look, command(3), look, Value(27)}));
  try {
    forms::QXPROJEKT(Value("SCROLL.MSK"));
  } catch (const lang::RuntimeError& e) {
    FAIL() << e.info()->description << " " << e.info()->operation;
  }
  const Value seen = lang::getVariable("aLage");
  ASSERT_EQ(seen.arr().items.size(), 7u);
  const std::vector<Seen> want = {
      {-512, 1},  // the top of the content at the top of the view
      {-400, 8},  // a page forward: line 8 at the top
      {-384, 9},  // a line forward
      {-496, 2},  // a page back
      {0, 32},    // the thumb at the end: bottom edges aligned
      {-32, 31},  // a line back
      {-144, 24}, // a page back
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::string dump = seen.arr().items[i].text();
    EXPECT_EQ(seenIn(dump), want[i]) << "step " << i << "\n" << dump;
  }
}

}  // namespace
}  // namespace qx::layout
