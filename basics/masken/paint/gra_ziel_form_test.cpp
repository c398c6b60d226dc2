// The paint target of an element's own drawing list in a running form: a
// command text reads it (field 8 of the entry names the element) while the
// form runs, and a hundred runs of the form leave neither the element nor
// the form alive once each has ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::gra::test {
namespace {

using lang::Value;

// The command text of the box notes, each time it is painted, whether the
// entry's paint target is the element being painted, and hands the form and
// the element to the watch.
const char* kMask =
    "[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,10}}\n"
    "[BILD]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,1},{10,2}}\nCAPTION = \"\"\n"
    "GRABOX = (GraZielTestWatch(oProjekt, oGra), cGraZiel := cGraZiel + IIF(VALTYPE(oGra:aPaint[1][8]) == 'O' "
    ".AND. oGra:aPaint[1][8] == oGra, 'Z', '-'), {{0,0},{1,1}})\n";

class GraZielForm : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    writeMask("GRAZIEL.MSK", kMask);
    watched_ = &lang::test::watchFunction("GraZielTestWatch");
  }
  // One run of the form, ended by the script.
  void run() {
    gui::driver::script(Value::array({Value::array({Value("EVAL"), Value("oProjekt:Ende := .T.")}), Value(27)}));
    forms::QXPROJEKT(Value("GRAZIEL.MSK"));
  }
  std::vector<std::weak_ptr<lang::Object>>* watched_ = nullptr;
};

TEST_F(GraZielForm, ACommandTextReadsTheElementAsItsPaintTarget) {
  os::test::inFreshProcess([&] {
    lang::declarePublic("cGraZiel", Value(""));
    try {
      run();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << errorLog();
    }
    const std::string seen = lang::getVariable("cGraZiel").text();
    ASSERT_FALSE(seen.empty()) << errorLog();
    EXPECT_EQ(seen, std::string(seen.size(), 'Z')) << errorLog();
  });
}

TEST_F(GraZielForm, AHundredRunsLeaveNoElementOrFormBehind) {
  os::test::inFreshProcess([&] {
    lang::declarePublic("cGraZiel", Value(""));
    constexpr int kRuns = 100;
    for (int i = 0; i < kRuns; ++i) {
      try {
        run();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << " " << errorLog();
        return;
      }
    }
    ASSERT_GE(watched_->size(), 2u * kRuns) << errorLog();
    EXPECT_EQ(lang::getVariable("cGraZiel").text().find('-'), std::string::npos);
    EXPECT_EQ(lang::test::aliveCount(*watched_), 0u);
  });
}

}  // namespace
}  // namespace qx::gra::test
