// Functions called by name.
//
// Every function that definition data, command texts, menus, sockets or
// other deliverables may call by name is registered here once, under that
// name (case-insensitive), by the deliverable that defines it.  A library
// loaded at run time adds its functions when it is loaded.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::lang {

// The arguments of a call.  Omitted arguments read as nil.  An argument
// passed by reference (@name in a text, a reference in C++) is the caller's
// own variable: writing it through ref() changes the caller's variable.
class Args {
 public:
  Args(Value* const* slots, std::size_t count, std::uint64_t byRefMask = 0) noexcept
      : slots_(slots), count_(count), refMask_(byRefMask) {}
  std::size_t size() const noexcept { return count_; }
  const Value& operator[](std::size_t i) const noexcept {
    return i < count_ && slots_[i] ? *slots_[i] : nilValue();
  }
  // The argument's slot, for reading and writing.  Beyond size() it is a
  // scratch value whose writes go nowhere.
  Value& ref(std::size_t i) noexcept;
  bool isByRef(std::size_t i) const noexcept { return i < 64 && (refMask_ >> i) & 1u; }
  static const Value& nilValue() noexcept;

 private:
  Value* const* slots_;
  std::size_t count_;
  std::uint64_t refMask_;
};

// Builds the slots for a call from C++ with values (none by reference).
class ArgList {
 public:
  ArgList(std::initializer_list<Value> values);
  explicit ArgList(Values values);
  Args& args() noexcept { return args_; }
  operator Args&() noexcept { return args_; }

 private:
  Values values_;
  std::vector<Value*> slots_;
  Args args_;
};

using NativeFn = Value (*)(Args&);

struct FunctionEntry {
  std::string name;    // as registered
  NativeFn fn;
  std::string module;  // the deliverable that registered it, upper case
};

// Registers a function under its name for a module ("QXVYKBASICS", ...).
// The same name may be registered once per module.
void registerFunction(std::string_view name, NativeFn fn, std::string_view module);

// Finds the function a call by name from callerModule reaches: the caller's
// own module's function first, then the platform's, then any other module's.
// nullptr when no module has it.  Entries stay valid for the process's life.
const FunctionEntry* findFunction(std::string_view name, std::string_view callerModule = {});
bool isFunction(std::string_view name);

// Calls a registered function by name; an unknown name raises the runtime
// error of an undefined function.
Value callFunction(std::string_view name, Args& args, std::string_view callerModule = {});
Value callFunction(std::string_view name, std::initializer_list<Value> args = {});

// Deliverables loaded so far (their names and version texts).
struct ModuleInfo {
  std::string name;
  std::string version;
};
void registerModule(std::string_view name, std::string_view version);
std::vector<ModuleInfo> loadedModules();

// Loads a library by its file name (dlopen); its functions register as it
// loads.  Returns false with a reason when it cannot be loaded.
bool loadLibrary(std::string_view fileName, std::string* error = nullptr);

// The module of the code being compiled; each component sets QX_MODULE.
#ifndef QX_MODULE
#define QX_MODULE "PLATFORM"
#endif

namespace detail {
struct Registrar {
  Registrar(const char* name, NativeFn fn, const char* module) { registerFunction(name, fn, module); }
};
}  // namespace detail

// Defines and registers a function callable by name:
//   QX_FUNCTION(SUBSTR) { ... args[0] ... return Value(...); }
#define QX_FUNCTION(NAME)                                                          \
  static ::qx::lang::Value qx_fn_##NAME(::qx::lang::Args& args);                  \
  static const ::qx::lang::detail::Registrar qx_reg_##NAME{#NAME, &qx_fn_##NAME, \
                                                           QX_MODULE};            \
  static ::qx::lang::Value qx_fn_##NAME([[maybe_unused]] ::qx::lang::Args& args)

}  // namespace qx::lang
