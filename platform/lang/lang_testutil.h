// Helpers shared by the runtime's tests.
#pragma once

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/workarea_hooks.h"

namespace qx::lang::test {

// The general code of the runtime error the call raises (0 when none).
inline int genCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.info()->genCode;
  }
  return 0;
}

// Registers a stand-in for a function by name that every caller reaches:
// for each module that registered the name (a caller's own module's
// function would win over a stand-in of another module), else for
// "TESTDOUBLES".  The stand-in stays: call it in a child process
// (os::test::inFreshProcess) so that no other test meets it.
inline void standIn(std::string_view name, NativeFn fn) {
  std::vector<std::string> modules = functionModules(name);
  if (modules.empty()) modules.push_back("TESTDOUBLES");
  for (const std::string& m : modules) registerFunction(name, fn, m);
}

// A watch function for tests of who keeps whom alive: registered under the
// name (module "QXTEST"), it keeps a weak reference to each object among
// its arguments and answers how many it holds; a test hands it a form's
// objects and looks after the form ended whether they are gone.  Made
// anew (and emptied) by each call; the list lives as long as the program.
inline std::vector<std::weak_ptr<Object>>& watchFunction(const std::string& name) {
  static std::map<std::string, std::vector<std::weak_ptr<Object>>> lists;  // (nodes stay where they are)
  std::vector<std::weak_ptr<Object>>& w = lists[name];
  w.clear();
  registerFunction(
      name,
      [](Args& a, const void* data) {
        auto& list = *static_cast<std::vector<std::weak_ptr<Object>>*>(const_cast<void*>(data));
        for (std::size_t i = 0; i < a.size(); ++i)
          if (a[i].isObject()) list.push_back(a[i].object());
        return Value(static_cast<long long>(list.size()));
      },
      &w, "QXTEST");
  return w;
}

// How many of the watched objects are still alive.
inline std::size_t aliveCount(const std::vector<std::weak_ptr<Object>>& watched) {
  std::size_t n = 0;
  for (const std::weak_ptr<Object>& w : watched) n += w.expired() ? 0 : 1;
  return n;
}

// A value as a test compares it: a number's type, integer or double (its
// exact bits), width and decimals; a text as it stands; else its type letter.
inline std::string described(const Value& v) {
  if (v.isNumber()) {
    char b[64];
    std::snprintf(b, sizeof b, "N %s %a %d.%d", v.isInteger() ? "int" : "dbl", v.asDouble(), v.width(), v.decimals());
    return b;
  }
  if (v.isText()) return "C '" + v.text() + "'";
  return std::string(1, typeLetter(v.type()));
}

// The alias switches of a table engine stand-in: the areas are known by
// their upper-case alias (hasArea), `current` is the current one;
// selectAlias makes another current (an unknown one raises "Alias does not
// exist"), restoreArea goes back, both moving the work-area generation as
// the engine does.
class FakeAliasHooks : public WorkAreaHooks {
 public:
  std::string current;
  int selectAlias(std::string_view alias) override {
    std::string a = upper(alias);
    if (!hasArea(a)) raiseError(kGenNoAlias, "Alias does not exist", a);
    const int prev = static_cast<int>(order_.size());
    order_.push_back(current);
    current = a;
    workAreasChanged();
    return prev;
  }
  void restoreArea(int token) noexcept override {
    current = order_[static_cast<std::size_t>(token)];
    order_.resize(static_cast<std::size_t>(token));
    workAreasChanged();
  }
  static std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
  }

 protected:
  virtual bool hasArea(const std::string& alias) const = 0;

 private:
  std::vector<std::string> order_;
};

}  // namespace qx::lang::test
