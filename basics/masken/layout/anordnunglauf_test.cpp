// Layout rules in running forms with the real element builders: row
// arrangement, guide lines, fitting an area to its children, variable
// height and show and hide, each started by its mask key and seen through
// dumps of the window tree taken by the scripted driver.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/vars.h"

namespace qx::layout {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

class LayoutForm : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    forms::setBuilderModule(QX_MODULE);
  }
  // Runs the mask; before each of the commands (and once more at the end) a
  // dump of the window tree is taken.  Esc ends the form.
  std::vector<std::string> run(const std::string& mask, const std::vector<std::string>& commands = {}) {
    writeMask("LAYOUT.MSK", mask);
    lang::PrivateScope scope;
    lang::declarePrivate("aLage", Value::newArray());
    const Value look = arr({Value("EVAL"), Value("AADD(aLage, GuiTestDump())")});
    std::vector<Value> steps{look};
    for (const std::string& c : commands) {
      steps.push_back(arr({Value("EVAL"), Value(c)}));
      steps.push_back(look);
    }
    steps.emplace_back(27);
    gui::driver::script(arr(std::move(steps)));
    try {
      forms::QXPROJEKT(Value("LAYOUT.MSK"));
    } catch (const lang::RuntimeError& e) {
      ADD_FAILURE() << e.info()->description << " " << e.info()->operation;
      return {};
    }
    std::vector<std::string> out;
    for (const Value& d : lang::getVariable("aLage").arr().items) out.push_back(d.text());
    return out;
  }
};

// "pos=x,y size=wxh", and " hidden" when it is, of the part with that
// rubric.
std::string placeOf(const std::string& dump, const std::string& rubric) {
  const std::string key = "#" + rubric + " ";
  const std::size_t at = dump.find(key);
  if (at == std::string::npos) return "missing";
  const std::string line = dump.substr(at + key.size(), dump.find('\n', at) - at - key.size());
  std::smatch m;
  if (!std::regex_search(line, m, std::regex(R"(pos=\S+ size=\S+)"))) return "unplaced";
  return m[0].str() + (line.find(" hidden") != std::string::npos ? " hidden" : "");
}

const char* const kHead = "[HAUPTMASKE]\nPOSSIZE = {{5,5},{60,20}}\n";

// Four statics placed from the area's top edge, each on its own (x 0).
std::string fourStatics(const std::string& area) {
  std::string out;
  const char* names[] = {"A", "B", "C", "D"};
  const char* sizes[] = {"{10,1}", "{12,2}", "{20,1}", "{8,1}"};
  for (int i = 0; i < 4; ++i)
    out += "[" + area + "-" + names[i] + "]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0}," + sizes[i] + ",\"/O\"}\n";
  return out;
}

// Where the parts stand in each dump: the first dump is of the form as
// built, one more follows each command.
struct Seen {
  std::string rubric;
  std::vector<std::string> places;
};
struct Case {
  const char* what;
  std::string mask;
  std::vector<std::string> commands;
  std::vector<Seen> seen;
};

// Cell 8 x 16; the main window's client area is 472 x 289, so an area of
// 40 x 10 cells at row 1 from the top stands at 8,113 with 320 x 160.
TEST_F(LayoutForm, MaskKeysLayTheElementsOutAsTheRulesSay) {
  lang::PrivateScope scope;
  lang::declarePrivate("lB", Value(false));
  const std::vector<Case> cases = {
      // Rows of A+B and C+D (C does not fit beside B with a cell's gap),
      // one cell above each row, the height fitted to 96 with the last
      // row's margin, each row then moved to end a cell before the right
      // edge.  The area's top edge comes down (no /DOWN).
      {"ORDNE-OBJEKT-DAVOR /R",
       std::string(kHead) + "[LEISTE]\nPOSSIZE = {{1,1},{40,10},\"/O\"}\n" + fourStatics("LEISTE") +
           "[NACH]\nPOSSIZE = {{1,1},{5,1}}\nORDNE-OBJEKT-DAVOR = /R /LINKS=1 /OBEN=1\n",
       {},
       {{"LEISTE", {"pos=8,113 size=320x96"}},
        {"LEISTE-A", {"pos=128,48 size=80x16"}},
        {"LEISTE-B", {"pos=216,48 size=96x32"}},
        {"LEISTE-C", {"pos=80,16 size=160x16"}},
        {"LEISTE-D", {"pos=248,16 size=64x16"}}}},
      // The same rows spread evenly (gaps 48 and 32); /DOWN keeps the top
      // edge where it was, so the area's y grows by the 64 it lost.
      {"ORDNE-OBJEKT-DAVOR /H /DOWN",
       std::string(kHead) + "[LEISTE]\nPOSSIZE = {{1,1},{40,10},\"/O\"}\n" + fourStatics("LEISTE") +
           "[NACH]\nPOSSIZE = {{1,1},{5,1}}\nORDNE-OBJEKT-DAVOR = /H /OBEN=1 /DOWN\n",
       {},
       {{"LEISTE", {"pos=8,177 size=320x96"}},
        {"LEISTE-A", {"pos=48,48 size=80x16"}},
        {"LEISTE-B", {"pos=176,48 size=96x32"}},
        {"LEISTE-C", {"pos=32,16 size=160x16"}},
        {"LEISTE-D", {"pos=224,16 size=64x16"}}}},
      // Guide lines of the area: LINKS 8, RECHTS 312, KOPF 3 cells below
      // the top (the first "/+DAVOR" line measures from the top edge),
      // MITTE 2 cells below KOPF, FUSS 2 cells up, then moved by the bar's
      // key to the bar's top edge (48).
      {"SONSTIGES",
       std::string(kHead) + "[LINIEN]\nPOSSIZE = {{1,1},{40,10},\"/O\"}\n"
           "SONSTIGES = {{\"|yLINKS\",1},{\"|yRECHTS \",1},{\"|xKOPF /+DAVOR\",3},{\"|xMITTE /+DAVOR\",2},"
           "{\"|xFUSS /VONUNTEN\",2,5}}\n"
           "[LINIEN-BALKEN]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{20,3}}\nVAR = Projekt_SetSonstigesPos(\"|xFUSS\")\n"
           "[LINIEN-FLAECHE]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{0,0},\"|xFUSS |>yRECHTS\"}\n"
           "[LINIEN-TITEL]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,0},{10,1},\"|xKOPF |yLINKS\"}\n"
           "[LINIEN-MITTE]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{5,1},\"|xMITTE\"}\n",
       {},
       {{"LINIEN-BALKEN", {"pos=0,0 size=160x48"}},
        {"LINIEN-FLAECHE", {"pos=0,48 size=312x112"}},
        {"LINIEN-TITEL", {"pos=16,112 size=80x16"}},
        {"LINIEN-MITTE", {"pos=0,80 size=40x16"}}}},
      // RESIZE: the rightmost edge 136 plus a cell, the lowest child (64)
      // one cell above the bottom; placed again at row 1 from the top.
      {"RESIZE",
       std::string(kHead) + "[KASTEN]\nPOSSIZE = {{1,1},{40,10},\"/O\"}\nRESIZE = {{{1,1},\"/O\"},1,1}\n"
           "[KASTEN-A]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{2,2},{10,1},\"/O\"}\n"
           "[KASTEN-B]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{5,5},{12,1},\"/O\"}\n",
       {},
       {{"KASTEN", {"pos=8,161 size=144x112"}},
        {"KASTEN-A", {"pos=16,64 size=80x16"}},
        {"KASTEN-B", {"pos=40,16 size=96x16"}}}},
      // Variable height: children at -32 and -48 bring the lower edge 48
      // down; the child inside keeps its coordinates.
      {"VariableHoehe",
       std::string(kHead) + "[VARIABEL]\nPOSSIZE = {{1,1},{40,10},\"/O\"}\n:VariableHoehe = .T.\n"
           "[VARIABEL-A]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,1},{10,1},\"/O\"}\n"
           "[VARIABEL-B]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,11},{10,1},\"/O\"}\n"
           "[VARIABEL-C]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,12},{10,1},\"/O\"}\n",
       {},
       {{"VARIABEL", {"pos=8,65 size=320x208"}},
        {"VARIABEL-A", {"pos=8,128 size=80x16"}},
        {"VARIABEL-B", {"pos=8,16 size=80x16"}},
        {"VARIABEL-C", {"pos=8,0 size=80x16"}}}},
      // VISIBLEX: B, touching A from below, is hidden when the form is
      // shown (B and C move up by its height, B onto A's place); the
      // area's refresh shows it again and moves back exactly what the hide
      // moved (A stays), and hides it once more.
      {"VISIBLEX",
       std::string(kHead) + "[LISTE]\nPOSSIZE = {{1,1},{40,10},\"/O\"}\n"
           "[LISTE-A]\nPOSSIZE = {{0,0},{40,2},\"/O\"}\n"
           "[LISTE-B]\nPOSSIZE = {{0,2},{40,2},\"/O\"}\nVISIBLEX = iif(lB, 1, -1)\n"
           "[LISTE-C]\nPOSSIZE = {{0,4},{40,2},\"/O\"}\n",
       {"lB := .T., Projekt_RefreshObjekt('LISTE-B')", "lB := .F., Projekt_RefreshObjekt('LISTE-B')"},
       {{"LISTE-A", {"pos=0,128 size=320x32", "pos=0,128 size=320x32", "pos=0,128 size=320x32"}},
        {"LISTE-B", {"pos=0,128 size=320x32 hidden", "pos=0,96 size=320x32", "pos=0,128 size=320x32 hidden"}},
        {"LISTE-C", {"pos=0,96 size=320x32", "pos=0,64 size=320x32", "pos=0,96 size=320x32"}}}},
  };
  for (const Case& c : cases) {
    lang::setVariable("lB", Value(false));
    const std::vector<std::string> dumps = run(c.mask, c.commands);
    ASSERT_EQ(dumps.size(), c.commands.size() + 1) << c.what;
    for (const Seen& s : c.seen)
      for (std::size_t i = 0; i < s.places.size(); ++i)
        EXPECT_EQ(placeOf(dumps[i], s.rubric), s.places[i]) << c.what << ", dump " << i << "\n" << dumps[i];
  }
}

// The painted guide line follows the line when the bar's key moves it.
TEST_F(LayoutForm, APaintedGuideLineMovesWithItsLine) {
  lang::PrivateScope scope;
  lang::declarePrivate("aLinie");
  run(std::string(kHead) + "[LINIEN]\nPOSSIZE = {{1,1},{40,10},\"/O\"}\n"
          "SONSTIGES = {2,{\"|xFUSS /VONUNTEN\",2,5}}\n"
          "[LINIEN-BALKEN]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{20,3}}\nVAR = Projekt_SetSonstigesPos(\"|xFUSS\")\n",
      {"aLinie := Projekt_SucheObjekt(oProjekt, 'LINIEN')[1]:aPaint"});
  const Value paint = lang::getVariable("aLinie");
  ASSERT_TRUE(paint.isArray());
  ASSERT_EQ(paint.arr().items.size(), 1u);
  // {area, NIL, {kind, thickness, colour, from, to}}: the line across the
  // area at the bar's top edge, as thick as "|xLINIE" says.
  EXPECT_EQ(Array2Text(paint.arr().items[0].arr().items[2]), "{\"LINIE |xFUSS\",2,5,{0,48},{320,48}}");
}

}  // namespace
}  // namespace qx::layout
