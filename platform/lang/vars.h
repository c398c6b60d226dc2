// Variables named at run time.
//
// Public variables are program-wide: one per process, visible in every thread.
// Private variables belong to the call that declared them, on the thread that
// runs it, and are visible to everything that call runs (dynamic scope); they
// shadow a public of the same name and vanish when the declaring call returns.
// Names are case-insensitive.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::lang {

// Declares (or re-declares) a public variable; a new one starts as .F. as in
// the runtime, unless a value is given.
void declarePublic(std::string_view name);
void declarePublic(std::string_view name, Value initial);

// Declares a private variable in the innermost PrivateScope of this thread
// (nil unless a value is given).
void declarePrivate(std::string_view name, Value initial = {});

// Does a private or public variable of that name exist?
bool variableExists(std::string_view name);

// Reads a variable: the thread's private first, then the public.  An unknown
// name raises the runtime error "variable does not exist".
Value getVariable(std::string_view name);
// Reads without raising: false when no such variable exists.
bool tryGetVariable(std::string_view name, Value& out);

// Assigns a variable: the visible private or public of that name; when none
// exists, a private is created in the innermost scope (as the runtime does).
void setVariable(std::string_view name, Value v);

// A stable pointer to the visible variable's storage, for by-reference
// arguments; nullptr when the variable does not exist.  Valid while the
// declaring scope lives (publics: for the life of the process).
Value* variableSlot(std::string_view name);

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
};

}  // namespace qx::lang
