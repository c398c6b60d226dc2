// Repeated element blocks in a running form with the real element builders:
// a column of rows repeated until the area is full, and a row of fields
// repeated inside each of them, with the counters and names the copies get.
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

class CopyForm : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    forms::setBuilderModule(QX_MODULE);
  }
  std::string run(const std::string& mask) {
    writeMask("KOPIE.MSK", mask);
    lang::PrivateScope scope;
    lang::declarePrivate("aLage", Value::newArray());
    gui::driver::script(arr({arr({Value("EVAL"), Value("AADD(aLage, GuiTestDump())")}), Value(27)}));
    try {
      forms::QXPROJEKT(Value("KOPIE.MSK"));
    } catch (const lang::RuntimeError& e) {
      ADD_FAILURE() << e.info()->description << " " << e.info()->operation;
      return {};
    }
    const Value seen = lang::getVariable("aLage");
    return seen.arr().items.empty() ? std::string() : seen.arr().items[0].text();
  }
};

// The parts of a dump made from copies: "rubric pos=x,y caption" per line.
std::vector<std::string> copiesIn(const std::string& dump, const std::string& prefix) {
  std::vector<std::string> out;
  const std::regex line("#(" + prefix + R"(\S*) pos=(\S+) size=\S+ caption="([^"]*)\")");
  for (auto it = std::sregex_iterator(dump.begin(), dump.end(), line); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  return out;
}

// A column of ten rows wanted in an area six rows high: the sixth row sits
// on the lower edge and no row of the same height fits below it, so the
// block stops there.  Every copy gets its own names with the prefix, and the
// counters in its lines.
TEST_F(CopyForm, AColumnStopsAtTheLowerEdgeAndNamesItsCopies) {
  const std::string dump =
      run("[HAUPTMASKE]\nPOSSIZE = {{5,5},{60,20}}\n"
          "[*LISTE]\nPOSSIZE = {{1,1},{50,6},\"/O\"}\nVCOPY = {\"ZEILE\", 10, \"NEU\"}\n"
          "[*ENDE]\n[ENDE]\n"
          "[ZEILE]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,0},{20,1},\"<AUTOPOS>\"}\nCAPTION = \"Zeile VCopyNr/HCopyNr\"\n"
          "[ZEILE-FELD]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,0},{5,1},\"<<<\"}\nCAPTION = \"Feld CopyNr\"\n");
  std::vector<std::string> want;
  for (int i = 1; i <= 6; ++i) {
    const std::string n = "NEUZEILE00" + std::to_string(i);
    want.push_back(n + " 8," + std::to_string(96 - 16 * i) + " Zeile " + std::to_string(i) + "/1");
    want.push_back(n + "-FELD 8,0 Feld " + std::to_string(i));
  }
  EXPECT_EQ(copiesIn(dump, "NEUZEILE"), want) << dump;
  // The templates after ENDE are not built themselves.
  EXPECT_EQ(dump.find("#ZEILE"), std::string::npos) << dump;
}

// A row repeated inside a repeated column: each row restarts nHCopyNr and
// keeps the column's nVCopyNr, and both share nCopyNr, so the names count
// on through the fields; the row stops where no field of the same width
// fits to the right of the last one.
TEST_F(CopyForm, ARowInsideAColumnCountsItsOwnPositions) {
  const std::string dump =
      run("[HAUPTMASKE]\nPOSSIZE = {{5,5},{60,20}}\n"
          "[*LISTE]\nPOSSIZE = {{1,1},{21,4},\"/O\"}\nVCOPY = {\"ZEILE\", 2}\n"
          "[*ENDE]\n[ENDE]\n"
          "[ZEILE]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{21,2},\"<AUTOPOS>\"}\nCAPTION = \"Z VCopyNr\"\n"
          "HCOPY = {\"FELD\", 9}\n"
          "[FELD]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{5,1},\"<AUTOPOS>\"}\nCAPTION = \"F VCopyNr.HCopyNr\"\n");
  // The row area is 168 pixels wide: fields of 40 pixels fit four times.
  EXPECT_EQ(copiesIn(dump, "FELD"),
            (std::vector<std::string>{"FELD001 0,16 F 1.1", "FELD002 40,16 F 1.2", "FELD003 80,16 F 1.3",
                                      "FELD004 120,16 F 1.4", "FELD005 0,16 F 2.1", "FELD006 40,16 F 2.2",
                                      "FELD007 80,16 F 2.3", "FELD008 120,16 F 2.4"}))
      << dump;
  EXPECT_EQ(copiesIn(dump, "ZEILE"), (std::vector<std::string>{"ZEILE001 0,32 Z 1", "ZEILE005 0,0 Z 2"})) << dump;
}

}  // namespace
}  // namespace qx::layout
