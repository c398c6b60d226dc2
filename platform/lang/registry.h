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

#include "platform/lang/callstack.h"
#include "platform/lang/textutil.h"
#include "platform/lang/value.h"

namespace qx::lang {

// Names of functions, variables, classes and members compare without regard
// to case (ASCII letters; names are identifiers).
using textutil::upperAscii;
bool namesEqual(std::string_view a, std::string_view b) noexcept;
std::string upperName(std::string_view name);
// Hash and equality for unordered containers keyed by names (transparent:
// look-ups take a string_view without making a string).
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept;
};

namespace detail {
// NameHash's value, also at compile time: eight bytes at a time (read as a
// little-endian number), with bit 5 of every byte cleared so that upper and
// lower case letters hash alike (other bytes may collide; equality decides).
constexpr std::size_t foldedNameHash(std::string_view s) noexcept {
  constexpr std::uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;
  constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;
  std::uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < 8; ++k) w |= std::uint64_t{static_cast<unsigned char>(s[i + k])} << (8 * k);
    h = (h ^ (w & kFold)) * kMul;
    h ^= h >> 32;
  }
  if (i < s.size()) {
    std::uint64_t w = 0;
    for (std::size_t k = 0; i + k < s.size(); ++k) w |= std::uint64_t{static_cast<unsigned char>(s[i + k])} << (8 * k);
    h = (h ^ (w & kFold)) * kMul;
    h ^= h >> 29;
  }
  return static_cast<std::size_t>(h);
}
}  // namespace detail
struct NameEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return namesEqual(a, b); }
};

// The arguments of a call.  Omitted arguments read as nil.  An argument
// passed by reference (@name in a text, a reference in C++) is the caller's
// own variable: writing it through ref() changes the caller's variable.
class Args {
 public:
  Args(Value* const* slots, std::size_t count, std::uint64_t byRefMask = 0) noexcept
      : slots_(slots), count_(count), refMask_(byRefMask) {}
  // For the evaluator: the slots in sharedMask point at constants that must
  // not change (literals of a compiled text) and are read in place; ref()
  // first copies such an argument into spare[i] (a value the caller made)
  // and points the slot, which must then be writable, at the copy.
  Args(Value* const* slots, std::size_t count, std::uint64_t byRefMask, std::uint64_t sharedMask,
       Value* spare) noexcept
      : slots_(slots), count_(count), refMask_(byRefMask), sharedMask_(sharedMask), spare_(spare) {}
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
  std::uint64_t sharedMask_ = 0;
  Value* spare_ = nullptr;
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
// A function that needs a context of its own (a class function knows its
// class): called with the data pointer given at registration.
using NativeFnData = Value (*)(Args&, const void* data);
// A reading text function whose value is a piece of its first argument's
// text (SUBSTR, LEFT, RIGHT, the trims): sets piece to a view into that
// text, or returns false for arguments the function does not take (its
// NativeFn then raises the function's error).  Raises nothing and runs no
// code, so the evaluator may call it with arguments read in place and build
// the value (or the value joined with a literal text) once.
using TextPieceFn = bool (*)(const Args& args, std::string_view& piece);

struct FunctionEntry {
  std::string name;    // as registered
  NativeFn fn;         // nullptr for a function with data: call through callEntry
  std::string module;  // the deliverable that registered it, upper case
  NativeFnData fnData = nullptr;
  const void* data = nullptr;
  // The function only reads its arguments and runs no code of the caller's
  // (no block, macro or call by name): the evaluator may hand it a
  // variable's own value instead of a copy.
  bool readsOnly = false;
  // Set for a text piece function (readsOnly too): fn gives Value(piece)
  // where piece succeeds and raises where it fails.
  TextPieceFn piece = nullptr;
  // The registry's own link: the entry of the next module that registered
  // the same name (nullptr for the last).
  FunctionEntry* nextModule = nullptr;
};

// Registers a function under its name for a module ("QXVYKBASICS", ...).
// The same name may be registered once per module; registering it again for
// the same module replaces the function.
void registerFunction(std::string_view name, NativeFn fn, std::string_view module, bool readsOnly = false);
void registerFunction(std::string_view name, NativeFnData fn, const void* data,
                      std::string_view module);
// Registers a text piece function: fn is the ordinary call, piece its
// value as a view (see TextPieceFn).
void registerTextPiece(std::string_view name, NativeFn fn, TextPieceFn piece, std::string_view module);

// A batch of functions registered only when first asked for: registerAll
// runs once (on whichever thread asks first; the others wait for it) the
// first time a name beginning with one of the prefixes (any case) is looked
// up, or a module list of such a name is asked.  For a deliverable's large
// tables of names that a run rarely calls (the report engine's binding):
// their names are all found as if registered at load time.  registerAll
// must not look up functions itself.
void deferFunctions(std::initializer_list<std::string_view> prefixes, void (*registerAll)());

// Which function a call by name reaches when several deliverables registered
// the name: the caller's own module's function first, then the platform's
// ("PLATFORM", the runtime's own library), then the one registered first.
// So inside the base library "strfile" is the base library's own function,
// while the accounting program and the other libraries, which have none of
// their own, reach the platform's STRFILE.  The caller's module is the one
// given, or else the module of the registered function that is running now
// (the innermost call frame), so code evaluated on behalf of a function
// resolves names as that function's deliverable does.
// nullptr when no module has the name.  Entries stay valid for the process's
// life, so callers may keep them.
const FunctionEntry* findFunction(std::string_view name, std::string_view callerModule = {});
bool isFunction(std::string_view name);
// Counts every registration: an entry cached while it stays the same is
// still the one findFunction would give.
std::uint64_t registryGeneration() noexcept;
// The modules that registered a name, in registration order.
std::vector<std::string> functionModules(std::string_view name);

// Calls a registered function by name; an unknown name raises the runtime
// error of an undefined function.  The call runs in a frame of the call
// stack named after the function.
Value callFunction(std::string_view name, Args& args, std::string_view callerModule = {});
Value callFunction(std::string_view name, std::initializer_list<Value> args = {});

// Calls a function found before (for callers that cache the entry).
inline Value callEntry(const FunctionEntry& f, Args& args) {
  CallFrame frame(f.name.c_str(), 0, f.module.c_str());
  return f.fn ? f.fn(args) : f.fnData(args, f.data);
}

// Deliverables loaded so far (their names and version texts).
struct ModuleInfo {
  std::string name;
  std::string version;
};
void registerModule(std::string_view name, std::string_view version);
std::vector<ModuleInfo> loadedModules();

// Loads a library by its file name (dlopen); its functions register as it
// loads.  Returns false with a reason when it cannot be loaded.  A Windows
// library name ("QXVYKMONITOR.DLL", also with a directory) stands for the
// shared library "libqxvykmonitor.so" in the program's directory (the
// directory of the running program, then that of the library holding this
// runtime); a name with a "/" or ending in ".so" is used as given.
bool loadLibrary(std::string_view fileName, std::string* error = nullptr);
// The files loadLibrary tries for a name, in order.
std::vector<std::string> libraryCandidates(std::string_view fileName);

// The module of the code being compiled; each component sets QX_MODULE.
#ifndef QX_MODULE
#define QX_MODULE "PLATFORM"
#endif

namespace detail {
// A function registered by a static object of its translation unit (the
// QX_FUNCTION macros below).  The constructor only puts the object on a
// queue: it allocates nothing and takes no lock, so the thousands of them
// cost the program's start next to nothing.  The registry takes the queued
// functions in, in the order their objects were made, before it next
// registers, looks up or counts anything, so every caller sees them exactly
// as if each had been registered when its object was made.
// REQUIRES: static storage duration (the queue keeps a pointer to the
// object, and the name and module texts are kept until then as given).
// What the registry's table needs of a name, worked out by the compiler for
// the QX_FUNCTION macros: its length and hash, so that taking the queue in
// reads none of the thousands of names (most of which a start never calls).
struct NameKey {
  std::size_t hash;
  std::uint32_t length;
  // Which of 64 groups the name's first three letters (any case) fall in;
  // kShort for a shorter name.
  std::uint8_t prefix;
  static constexpr std::uint8_t kShort = 0xff;
};
constexpr std::uint8_t namePrefixGroup(std::string_view name) noexcept {
  if (name.size() < 3) return NameKey::kShort;
  const unsigned k = static_cast<unsigned char>(upperAscii(name[0])) * 961u +
                     static_cast<unsigned char>(upperAscii(name[1])) * 31u + static_cast<unsigned char>(upperAscii(name[2]));
  return static_cast<std::uint8_t>(k % 64);
}
constexpr NameKey keyOfName(std::string_view name) noexcept {
  return {foldedNameHash(name), static_cast<std::uint32_t>(name.size()), namePrefixGroup(name)};
}
consteval NameKey nameKey(std::string_view name) { return keyOfName(name); }

struct Registrar {
  Registrar(const char* name, NativeFn fn, const char* module, bool readsOnly = false) noexcept
      : Registrar(name, keyOfName(name), fn, module, readsOnly) {}
  Registrar(const char* name, NameKey key, NativeFn fn, const char* module, bool readsOnly = false) noexcept
      : name_(name), module_(module), fn_(fn), readsOnly_(readsOnly), key_(key) {
    queue(this);
  }
  Registrar(const Registrar&) = delete;
  Registrar& operator=(const Registrar&) = delete;

  const char* name_;
  const char* module_;
  NativeFn fn_;
  TextPieceFn piece_ = nullptr;
  bool readsOnly_;
  NameKey key_;                      // of name_
  const Registrar* next_ = nullptr;  // the one queued before

 protected:
  Registrar(const char* name, NameKey key, NativeFn fn, TextPieceFn piece, const char* module) noexcept
      : name_(name), module_(module), fn_(fn), piece_(piece), readsOnly_(true), key_(key) {
    queue(this);
  }

 private:
  static void queue(Registrar* r) noexcept;
};
// A text piece function's registrar (registerTextPiece).
struct PieceRegistrar : Registrar {
  PieceRegistrar(const char* name, NativeFn fn, TextPieceFn piece, const char* module) noexcept
      : Registrar(name, keyOfName(name), fn, piece, module) {}
  PieceRegistrar(const char* name, NameKey key, NativeFn fn, TextPieceFn piece, const char* module) noexcept
      : Registrar(name, key, fn, piece, module) {}
};
}  // namespace detail

// Defines and registers a function callable by name:
//   QX_FUNCTION(SUBSTR) { ... args[0] ... return Value(...); }
#define QX_FUNCTION(NAME) QX_FUNCTION_AS(qx_fn_##NAME, #NAME)

// QX_FUNCTION_AS(IDENT, "NAME") { ... }: the same for a name that is no C++
// identifier of its own (the body becomes the static function IDENT).
#define QX_FUNCTION_AS(IDENT, NAME)                                                          \
  static ::qx::lang::Value IDENT(::qx::lang::Args& args);                                    \
  static const ::qx::lang::detail::Registrar qx_reg_##IDENT{                                  \
      NAME, ::qx::lang::detail::nameKey(NAME), &IDENT, QX_MODULE};                           \
  static ::qx::lang::Value IDENT([[maybe_unused]] ::qx::lang::Args& args)

// QX_READING_FUNCTION(NAME) { ... }: a function that only reads its
// arguments and runs no code (see FunctionEntry::readsOnly).
#define QX_READING_FUNCTION(NAME)                                                               \
  static ::qx::lang::Value qx_fn_##NAME(::qx::lang::Args& args);                                \
  static const ::qx::lang::detail::Registrar qx_reg_qx_fn_##NAME{                                \
      #NAME, ::qx::lang::detail::nameKey(#NAME), &qx_fn_##NAME, QX_MODULE, true};                \
  static ::qx::lang::Value qx_fn_##NAME([[maybe_unused]] ::qx::lang::Args& args)

}  // namespace qx::lang
