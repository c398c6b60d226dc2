// Scaffolding of the entry-field tests: a form run headless through
// QXPROJEKT with the scripted driver, variables the fields bind to, the
// tones sounded, and the values seen at chosen moments of the run.
#pragma once

#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/vars.h"

namespace qx::fields::test {

using lang::Value;

inline Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }
inline Value step(const char* a, const char* b = nullptr) {
  std::vector<Value> v{Value(a)};
  if (b) v.push_back(Value(b));
  return Value::array(std::move(v));
}

class EntryFormTest : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    kept2_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"CP_INSERT", "cp_datum", "cQXTemp"});
    setPublic("CP_INSERT", Value(true));
    setPublic("cp_datum", Value("12.03.2024"));
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aSeen", Value::newArray());
    dialogs::setToneAction([this](double f, double) { tones.push_back(f); });
  }
  void TearDown() override {
    dialogs::setToneAction(nullptr);
    scope_.reset();
    kept2_.reset();
    FormRunTest::TearDown();
  }
  // Declares a private the fields bind to.
  void bind(const char* name, Value v) { lang::declarePrivate(name, std::move(v)); }

 public:
  // A step that notes the value of an expression while the form runs.
  static Value seeStep(const std::string& expr) {
    return arr({Value("EVAL"), Value("AADD(aSeen, " + expr + ")")});
  }
 protected:
  // The values noted, as literals.
  std::vector<std::string> seen() const {
    std::vector<std::string> out;
    for (const Value& v : lang::getVariable("aSeen").arr().items) out.push_back(Variable2Text(v));
    return out;
  }
  // Runs the mask with the steps; the form must use all of them.
  Value run(const std::string& mask, std::vector<Value> steps) {
    writeMask("E.MSK", mask);
    gui::driver::script(arr(std::move(steps)));
    Value r = forms::QXPROJEKT(Value("E.MSK"));
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    return r;
  }
  std::vector<double> tones;
  std::unique_ptr<qx::test::PublicsKept> kept2_;
  std::unique_ptr<lang::PrivateScope> scope_;
};

}  // namespace qx::fields::test
