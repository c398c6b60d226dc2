// Test doubles of the screens the rights editors run by name: the classic
// search list QXSUCHE, entry mask QXEMASK and form controller QXPROJEKT,
// registered under the module
// "QXTEST" and preferred by the editors while a ScreenDoubles lives.  A
// screen runs the handler the test set for its name (the first argument);
// a screen without one is left with Esc.  Every screen shown is noted.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/editor_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::test {

class ScreenDoubles {
 public:
  using Handler = std::function<void()>;
  ScreenDoubles() {
    active() = this;
    lang::registerFunction("QXSUCHE", &screen, "QXTEST");
    lang::registerFunction("QXEMASK", &screen, "QXTEST");
    lang::registerFunction("QXPROJEKT", &screen, "QXTEST");
    rights::setScreenModule("QXTEST");
  }
  ~ScreenDoubles() {
    rights::setScreenModule("");
    active() = nullptr;
  }
  ScreenDoubles(const ScreenDoubles&) = delete;
  ScreenDoubles& operator=(const ScreenDoubles&) = delete;

  // The handler of a screen; it leaves its last key in n_lkey.
  void on(const std::string& name, Handler h) { handlers_[name] = std::move(h); }
  std::vector<std::string> shown;

  // Helpers for handlers: the key that ended the screen, a row of ZWIPOS.
  static void key(int k) { rights::setLastKey(k); }
  static void row(std::int64_t n) { QXGOTO("ZWIPOS", n); }
  // The texts of the message boxes shown since the dialogs' last reset.
  static std::vector<std::string> messages() {
    std::vector<std::string> m;
    for (const auto& b : dialogs::messageBoxes()) m.push_back(b.text);
    return m;
  }

 private:
  static ScreenDoubles*& active() {
    static ScreenDoubles* a = nullptr;
    return a;
  }
  static lang::Value screen(lang::Args& a) {
    ScreenDoubles* self = active();
    const std::string name = a.size() > 0 && a[0].isText() ? a[0].text() : std::string();
    rights::setLastKey(27);
    if (!self) return lang::Value(0);
    self->shown.push_back(name);
    auto it = self->handlers_.find(name);
    if (it != self->handlers_.end()) it->second();
    return lang::Value(0);
  }
  std::map<std::string, Handler> handlers_;
};

}  // namespace qx::test
