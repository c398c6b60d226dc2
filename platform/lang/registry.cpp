#include "platform/lang/registry.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "platform/lang/error.h"

namespace qx::lang {

namespace {

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

struct Registry {
  std::shared_mutex mutex;
  // Upper-cased name -> the entries of each module that registered it.
  std::map<std::string, std::vector<std::unique_ptr<FunctionEntry>>, std::less<>> functions;
  std::vector<ModuleInfo> modules;
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives every static registrar
  return *r;
}

}  // namespace

Value& Args::ref(std::size_t i) noexcept {
  if (i < count_ && slots_[i]) return *slots_[i];
  thread_local Value scratch;
  scratch = Value();
  return scratch;
}

const Value& Args::nilValue() noexcept {
  static const Value nil;
  return nil;
}

ArgList::ArgList(std::initializer_list<Value> values) : ArgList(Values(values)) {}

ArgList::ArgList(Values values)
    : values_(std::move(values)), slots_(values_.size()), args_(nullptr, 0) {
  for (std::size_t i = 0; i < values_.size(); ++i) slots_[i] = &values_[i];
  args_ = Args(slots_.data(), slots_.size());
}

void registerFunction(std::string_view name, NativeFn fn, std::string_view module) {
  auto& r = registry();
  std::unique_lock lock(r.mutex);
  auto& entries = r.functions[upper(name)];
  std::string mod = upper(module);
  for (auto& e : entries) {
    if (e->module == mod) {  // a module re-registering a name replaces its own entry
      e->fn = fn;
      return;
    }
  }
  entries.push_back(std::make_unique<FunctionEntry>(FunctionEntry{std::string(name), fn, mod}));
}

const FunctionEntry* findFunction(std::string_view name, std::string_view callerModule) {
  auto& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.functions.find(upper(name));
  if (it == r.functions.end() || it->second.empty()) return nullptr;
  const auto& entries = it->second;
  if (entries.size() == 1) return entries.front().get();
  // One name, several modules: the caller's own module wins, then the
  // platform (the runtime's own library), then the first registered.
  std::string caller = upper(callerModule);
  if (!caller.empty())
    for (auto& e : entries)
      if (e->module == caller) return e.get();
  for (auto& e : entries)
    if (e->module == "PLATFORM") return e.get();
  return entries.front().get();
}

bool isFunction(std::string_view name) { return findFunction(name) != nullptr; }

Value callFunction(std::string_view name, Args& args, std::string_view callerModule) {
  const FunctionEntry* f = findFunction(name, callerModule);
  if (!f) raiseError(kGenNoFunc, "Undefined function", std::string(name));
  return f->fn(args);
}

Value callFunction(std::string_view name, std::initializer_list<Value> args) {
  ArgList list(args);
  return callFunction(name, list.args());
}

void registerModule(std::string_view name, std::string_view version) {
  auto& r = registry();
  std::unique_lock lock(r.mutex);
  for (auto& m : r.modules)
    if (m.name == upper(name)) {
      m.version = std::string(version);
      return;
    }
  r.modules.push_back({upper(name), std::string(version)});
}

std::vector<ModuleInfo> loadedModules() {
  auto& r = registry();
  std::shared_lock lock(r.mutex);
  return r.modules;
}

bool loadLibrary(std::string_view fileName, std::string* error) {
  std::string f(fileName);
  void* h = dlopen(f.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!h) {
    if (error) *error = dlerror();
    return false;
  }
  return true;  // the library stays loaded; its registrars have run
}

}  // namespace qx::lang
