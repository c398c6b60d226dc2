// The platform's DLL call facility: load a library by its file name,
// prepare a call of one of its functions by ordinal, execute a prepared call
// with arguments by value or by reference, unload the library.
//
// No foreign library is loaded here.  The libraries are in-process
// providers: code of this system registers itself under a library's file
// name ("CMLL23.DLL", case-insensitive) and answers the ordinals it exports.
// A library without a provider cannot be loaded (handle 0); an ordinal that
// the provider does not export cannot be prepared (nullptr).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::lang::dll {

// The calling-convention code of the standard Win32 convention (arguments
// pushed right to left, removed by the callee): the only one a provider
// answers.
inline constexpr int kStdCall = 32;

// One machine argument of a call: the value the callee reads and, for an
// argument by reference, the location it may write (nullptr by value).
struct Arg {
  const Value* value;
  Value* ref;
};

// The function exported under an ordinal: takes the arguments in order and
// returns a 32-bit integer.
using Entry = std::function<std::int32_t(std::span<const Arg> args)>;

// A provider of a library: the entry for an ordinal, empty when the library
// exports none under it.  Asked once per preparation.
class Provider {
 public:
  virtual ~Provider() = default;
  virtual Entry entry(int ordinal) = 0;
};
using ProviderRef = std::shared_ptr<Provider>;

// Registers the provider of a library's file name (bare name, no folder);
// nullptr removes it.  A library loaded before keeps the provider it was
// loaded from until it is unloaded.
void registerProvider(std::string_view fileName, ProviderRef provider);
// The provider registered now for a file name, nullptr when there is none.
ProviderRef provider(std::string_view fileName);

using Handle = std::uintptr_t;  // 0: no library

// Loads a library by its file name; a folder before the name is ignored.
// 0 when no provider is registered for the name.
Handle load(std::string_view fileName);
// Unloads a library; an unknown handle does nothing.
void unload(Handle h);

// A prepared call: valid while its library stays loaded.
class Template {
 public:
  explicit Template(Entry e) : entry_(std::move(e)) {}
  std::int32_t operator()(std::span<const Arg> args) const { return entry_(args); }

 private:
  Entry entry_;
};
using TemplateRef = std::shared_ptr<const Template>;

// Prepares the call of the function with that ordinal of a loaded library;
// nullptr for an unknown handle, another calling convention or an ordinal
// the library does not export.
TemplateRef prepare(Handle h, int callingConvention, int ordinal);

// Executes a prepared call.
inline std::int32_t execute(const Template& t, std::span<const Arg> args) { return t(args); }

}  // namespace qx::lang::dll
