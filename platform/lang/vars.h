// Variables named at run time.
//
// Public variables are program-wide: one per process, visible in every thread.
// Private variables belong to the call that declared them, on the thread that
// runs it, and are visible to everything that call runs (dynamic scope); they
// shadow a public of the same name and vanish when the declaring call returns.
// Names are case-insensitive.
//
// Publics are guarded by a lock: reading one returns a copy, so a thread never
// sees a half-written value.  Privates live on a per-thread stack; a
// PrivateScope marks where the declaring call's privates begin and drops them
// when it ends (also when an error or BREAK unwinds through it).
//
// Assignment to a name that no variable has creates a private in the
// innermost open PrivateScope of the thread, as the runtime does for an
// undeclared assignment; when the thread has no scope open at all (the main
// thread outside any registered function) it creates a public instead, so
// the value is not lost.  Every thread started by the thread class runs its
// body inside a scope of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::lang {

// Declares (or re-declares) a public variable; a new one starts as .F. as in
// the runtime, unless a value is given.  Re-declaring an existing public
// without a value keeps its value.
void declarePublic(std::string_view name);
void declarePublic(std::string_view name, Value initial);

// Declares a private variable in the innermost PrivateScope of this thread
// (nil unless a value is given).  A private of that name declared in the same
// scope is reused; one of an outer scope is shadowed until this scope ends.
// Without an open scope the private lives until the thread ends.
void declarePrivate(std::string_view name, Value initial = {});

// Does a private or public variable of that name exist?
bool variableExists(std::string_view name);
bool isPrivate(std::string_view name);  // a private of this thread
bool isPublic(std::string_view name);

// Reads a variable: the thread's private first, then the public.  An unknown
// name raises the runtime error "variable does not exist".
Value getVariable(std::string_view name);
// Reads without raising: false when no such variable exists.
bool tryGetVariable(std::string_view name, Value& out);

// Where a caller found a public the last time it read that name: valid while
// no public has been created or released since (the publics' generation is
// unchanged), so a repeated read of one name needs no table search.
struct PublicSlotCache {
  std::uint64_t generation = 0;  // 0: nothing remembered
  const Value* slot = nullptr;   // nullptr: no public of that name
};
// Reads the public of that name only (privates are not looked at), under the
// publics' lock; false when there is none.  The cache, when given, belongs to
// one name and one thread.
bool tryGetPublic(std::string_view name, Value& out, PublicSlotCache* cache = nullptr);

// Assigns a variable: the visible private or public of that name; when none
// exists, a private is created in the innermost scope (a public when the
// thread has no scope open; see above).
void setVariable(std::string_view name, Value v);

// Releases a public variable (the runtime's RELEASE of a public).
void releasePublic(std::string_view name);
// The names of the public variables (upper case, in no particular order).
std::vector<std::string> publicNames();

// A stable pointer to the visible variable's storage, for by-reference
// arguments; nullptr when the variable does not exist.  Valid while the
// declaring scope lives (publics: for the life of the process).  Writing a
// public through the pointer bypasses its lock: only for the thread that
// owns the call.
Value* variableSlot(std::string_view name);

// A number that changes whenever a private is added to or released from the
// calling thread's stack (never repeating), so a slot found for a name stays
// valid while it is unchanged.
std::uint64_t privatesGeneration() noexcept;
// The calling thread's counter behind privatesGeneration(), for callers that
// read it often; the reference stays valid for the life of the thread.
const std::uint64_t& privatesGenerationCounter() noexcept;

// The privates of this thread, innermost first (for the error log and tests).
std::vector<std::string> privateNames();
// Number of open PrivateScopes of this thread.
int privateScopeDepth();

// The privates declared while this object lives are released when it dies.
// Every registered function that declares privates opens one.
class PrivateScope {
 public:
  PrivateScope();
  ~PrivateScope();
  PrivateScope(const PrivateScope&) = delete;
  PrivateScope& operator=(const PrivateScope&) = delete;

 private:
  std::size_t mark_;
  std::size_t outerMark_;
};

}  // namespace qx::lang
