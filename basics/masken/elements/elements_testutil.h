// Test scaffolding of the element classes: the installation and settings of
// the form tests, a top-level window to put elements on, the windows closed
// afterwards, and a record of what elements ask of their neighbours.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basics/masken/elements/element.h"
#include "basics/masken/forms/forms_testutil.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::elements::test {

inline lang::Value xy(double a, double b) { return lang::Value::array({lang::Value(a), lang::Value(b)}); }

// "Obj_paint(QxStatic S1, 1, NIL)": one line per neighbour call, objects
// by class and rubric.
inline std::string callLine(std::string_view name, const lang::Args& args) {
  std::string line(name);
  line += "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) line += ", ";
    const lang::Value& v = args[i];
    if (v.isObject()) {
      line += std::string(v.object()->className());
      lang::Value r = v.object()->var("cRubrik");
      if (r.isText() && !r.text().empty()) line += " " + r.text();
    } else {
      line += gui::dumpValue(v);
    }
  }
  return line + ")";
}

class ElementsTest : public forms::test::FormContextTest {
 protected:
  void SetUp() override {
    FormContextTest::SetUp();
    ensureElementClasses();
    scope_ = std::make_unique<lang::PrivateScope>();
    calls_ = std::make_unique<NeighbourCalls>([this](std::string_view name, lang::Args& args) {
      log.push_back(callLine(name, args));
      auto it = answers.find(lang::upperName(name));
      return it == answers.end() ? lang::Value() : it->second(args);
    });
    // The window the elements stand on: 400 x 300 outside.
    window = newElement("QxDialog", gui::desktop()->self(), {}, xy(10, 10), xy(400, 300));
    lang::ArgList none{};
    lang::objectCall(window, "create", none.args());
    lang::declarePrivate("oWin", window);
  }
  void TearDown() override {
    calls_.reset();
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    while (gui::GuiThread::current().pending() > 0) gui::GuiThread::current().fetch(1);
    scope_.reset();
    FormContextTest::TearDown();
  }
  static lang::Value run(const std::string& text) { return lang::evalCommand(text); }
  std::vector<std::string> takeLog() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  lang::Value window;
  std::vector<std::string> log;
  // What a neighbour answers, by its name in upper case (default: NIL).
  std::map<std::string, std::function<lang::Value(lang::Args&)>> answers;

 private:
  std::unique_ptr<lang::PrivateScope> scope_;
  std::unique_ptr<NeighbourCalls> calls_;
};

}  // namespace qx::elements::test
