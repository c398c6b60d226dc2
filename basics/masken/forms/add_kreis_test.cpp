// ADD sections that would add a mask into itself (the mask itself, or A
// adding B adding A): refused as a mask error, the definition stays finite.
// The walk is driven a bounded number of steps, so a cycle that is not
// caught fails the test instead of running on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/formular_testutil.h"

namespace qx::forms {
namespace {

using lang::Value;

class AddCycle : public test::FormObjectTest {
 protected:
  // Walks the form's definition section by section, as the creation loop
  // does, for at most 200 steps; the section names it ends with.
  std::vector<std::string> walk(MVProjekt& f) {
    long long start = 2;
    for (int step = 0; step < 200 && start <= static_cast<long long>(obj::len(f.aProjINI)); ++step)
      createObjekte(f, f.aProjINI, start, f.HauptDialog, Value());
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= obj::len(f.aProjINI); ++i) names.push_back(obj::at(obj::at(f.aProjINI, i), 1).text());
    return names;
  }
  static std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  const std::string kMain = "[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n";
};

TEST_F(AddCycle, AMaskThatAddsItselfIsNotReadAgain) {
  const std::string text = kMain + "[SELBST]\nOBJEKT=\"ADD\"\nMSK=\"T.MSK\"\n[B]\nOBJEKT=\"STATIC\"\n";
  writeMask("T.MSK", text);
  auto f = form(text);
  EXPECT_EQ(walk(*f), (std::vector<std::string>{"HAUPTMASKE", "SELBST", "B"}));
  const std::string log = errorLog();
  EXPECT_EQ(count(log, "Maskenfehler: ADD T.MSK in SELBST: Kreis T.MSK -> T.MSK"), 1u) << log;
}

TEST_F(AddCycle, AMaskAddedBackByTheMaskItAddedStopsTheCircle) {
  writeMask("A.MSK", "[A1]\nOBJEKT=\"STATIC\"\n[NACH-B]\nOBJEKT=\"ADD\"\nMSK=\"B.MSK\"\n");
  writeMask("B.MSK", "[B1]\nOBJEKT=\"STATIC\"\n[ZURUECK]\nOBJEKT=\"ADD\"\nMSK=\"a.msk\"\n");
  auto f = form(kMain + "[MEHR]\nOBJEKT=\"ADD\"\nMSK=\"A.MSK\"\n");
  EXPECT_EQ(walk(*f), (std::vector<std::string>{"HAUPTMASKE", "MEHR", "START", "A1", "NACH-B", "START", "B1",
                                                "ZURUECK"}));
  const std::string log = errorLog();
  EXPECT_EQ(count(log, "Maskenfehler: ADD a.msk in ZURUECK: Kreis T.MSK -> A.MSK -> B.MSK -> a.msk"), 1u) << log;
}

TEST_F(AddCycle, TheSameMaskAddedTwiceSideBySideIsNoCircle) {
  writeMask("Z.MSK", "[Z1]\nOBJEKT=\"STATIC\"\n");
  writeMask("W.MSK", "[W1]\nOBJEKT=\"ADD\"\nMSK=\"Z.MSK\"\n");
  auto f = form(kMain + "[M1]\nOBJEKT=\"ADD\"\nMSK=\"Z.MSK\"\n[M2]\nOBJEKT=\"ADD\"\nMSK=\"Z.MSK\"\n"
                        "[M3]\nOBJEKT=\"ADD\"\nMSK=\"W.MSK\"\n");
  EXPECT_EQ(walk(*f), (std::vector<std::string>{"HAUPTMASKE", "M1", "M2", "M3", "START", "Z1", "START", "Z1",
                                                "START", "W1", "START", "Z1"}));
  EXPECT_EQ(errorLog().find("Kreis"), std::string::npos) << errorLog();
}

}  // namespace
}  // namespace qx::forms
