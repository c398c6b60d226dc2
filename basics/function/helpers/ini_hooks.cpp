// The helpers' access to the INI dialect (see ini_hooks.h).
#include "basics/function/helpers/ini_hooks.h"

#include <atomic>

namespace qx {

using lang::Value;

namespace {

// Stands in while no INI dialect is installed: nothing is found.
class NoIni final : public IniHooks {
 public:
  Value read(std::string_view) override { return Value::newArray(); }
  Value find(const Value&, const Value&, std::string_view) override { return Value(""); }
  Value findNum(const Value&, const Value&, std::string_view) override { return Value(0); }
  std::string findUpper(const Value&, const Value&, std::string_view) override { return {}; }
  Value set(const Value& ini, const Value&, std::string_view, const Value&) override { return ini; }
  Value menu(std::string_view, std::string_view, std::string_view) override { return Value(); }
};

std::atomic<IniHooks*> installed{nullptr};

}  // namespace

void installIniHooks(IniHooks* hooks) noexcept { installed.store(hooks, std::memory_order_release); }

IniHooks& iniHooks() noexcept {
  static NoIni* none = new NoIni;  // never destroyed, as an installed one
  IniHooks* h = installed.load(std::memory_order_acquire);
  return h ? *h : *none;
}

}  // namespace qx
