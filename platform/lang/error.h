// Runtime errors.
//
// A runtime error is a C++ exception carrying an error object with the fields
// the error handlers read.  Each thread has an error block (ERRORBLOCK) that
// sees the error first, before anything unwinds: it is called with the error
// object (class "ERROR" to expressions, so {|e| e:description} works) and
// its answer decides:
//   - the error allows substitution (canSubstitute): the answer is the value
//     the failed operation yields instead;
//   - the error allows a retry (canRetry) and the answer is .T.: the
//     operation is tried again (tries counts the attempts);
//   - the error allows a default (canDefault) and the answer is .F.: the
//     operation carries on with its default;
//   - otherwise the block has not handled it and the C++ exception
//     RuntimeError propagates.
// The usual local handler {|e| BREAK(e)} leaves through BreakSignal instead,
// to the nearest guard (BEGIN SEQUENCE ... RECOVER USING).
//
// A thread that never set an error block uses the process-wide default block
// (the application's error system installs it at start); nil means no
// handler: errors simply propagate.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/lang/value.h"

namespace qx::lang {

// Severity levels as the error object reports them.
enum class Severity : int { Whisper = 0, Warning = 1, Error = 2, Catastrophic = 3 };

// General error codes (genCode) of the runtime.
enum GenCode : int {
  kGenArg = 1,          // argument error
  kGenBound = 2,        // array bound
  kGenStrOverflow = 3,
  kGenNumOverflow = 4,
  kGenZeroDiv = 5,
  kGenNumErr = 6,
  kGenSyntax = 7,
  kGenCompSize = 8,
  kGenMem = 11,
  kGenNoFunc = 12,      // undefined function
  kGenNoMethod = 13,
  kGenNoVar = 14,       // variable does not exist
  kGenNoAlias = 15,
  kGenNoVarMethod = 16,
  kGenOpen = 21,        // open error
  kGenClose = 22,
  kGenRead = 23,
  kGenWrite = 24,
  kGenPrint = 25,
  kGenUnsupported = 30,
  kGenLimit = 31,
  kGenCorruption = 32,
  kGenDataType = 33,
  kGenDataWidth = 34,
  kGenNoTable = 35,
  kGenNotExclusive = 36,
  kGenShared = 37,
  kGenAppendLock = 38,
  kGenReadOnly = 39,
  kGenLock = 41,
};

// The error object (class Error of the runtime).
struct ErrorInfo {
  Values args;
  bool canDefault = false;
  bool canRetry = false;
  bool canSubstitute = false;
  Value cargo;
  std::string description;
  std::string filename;
  int genCode = 0;
  std::string operation;
  int osCode = 0;
  Severity severity = Severity::Error;
  int subCode = 0;
  std::string subSystem = "BASE";
  int thread = 0;
  int tries = 0;
};
using ErrorRef = std::shared_ptr<ErrorInfo>;

class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(ErrorRef info);
  const char* what() const noexcept override { return info_->description.c_str(); }
  const ErrorRef& info() const noexcept { return info_; }

 private:
  ErrorRef info_;
};

// BREAK(value): a non-local exit to the nearest guard (BEGIN SEQUENCE).
class BreakSignal : public std::exception {
 public:
  explicit BreakSignal(Value v) : value_(std::move(v)) {}
  const char* what() const noexcept override { return "BREAK"; }
  const Value& value() const noexcept { return value_; }

 private:
  Value value_;
};

// Makes an error object with the thread and call stack of the caller filled in.
ErrorRef makeError(int genCode, std::string description, std::string operation = {},
                   std::string subSystem = "BASE", int subCode = 0);

// Raises a runtime error that cannot be recovered from here: the thread's
// error block sees it first (and may leave by BREAK); then RuntimeError is
// thrown.  The error's can* flags are ignored.
[[noreturn]] void raise(ErrorRef err);
[[noreturn]] void raiseError(int genCode, std::string description, std::string operation = {},
                             Values args = {});

// What the error block answered for a recoverable error.
enum class ErrorAction { Default, Retry, Substitute };
struct ErrorAnswer {
  ErrorAction action = ErrorAction::Default;
  Value value;  // the substitute
};
// Gives an error to the thread's error block and returns its answer as the
// error's flags allow it (see above; tries is counted up first).  Throws
// RuntimeError when the block does not handle it or there is no block.
ErrorAnswer handleError(const ErrorRef& err);
// An error whose operation can yield a substitute: the block's answer is
// returned as the operation's value.
Value raiseSubstitutable(ErrorRef err);

// The calling thread's error block (the default block when it set none) and
// replacing it; setErrorBlock returns the previous one.
Value errorBlock();
Value setErrorBlock(Value block);
namespace detail {
// Exchanges the thread's own block (nullopt: none set, the default applies).
std::optional<Value> exchangeErrorBlock(std::optional<Value> block);
}
// Sets a block for the life of the scope and restores exactly what was
// there before (also "none of its own").
class ErrorBlockScope {
 public:
  explicit ErrorBlockScope(Value block) : previous_(detail::exchangeErrorBlock(std::move(block))) {}
  ~ErrorBlockScope() { detail::exchangeErrorBlock(std::move(previous_)); }
  ErrorBlockScope(const ErrorBlockScope&) = delete;
  ErrorBlockScope& operator=(const ErrorBlockScope&) = delete;

 private:
  std::optional<Value> previous_;
};
// The process-wide error hook: the block of every thread that has not set
// one of its own.
void setDefaultErrorBlock(Value block);
Value defaultErrorBlock();

// The error object as expressions see it (an object of class "ERROR" whose
// members read and write the ErrorInfo) and back; nullptr when the value is
// no error object.
Value errorObject(const ErrorRef& err);
ErrorRef errorFromValue(const Value& v);

// BEGIN SEQUENCE ... RECOVER USING x ... END SEQUENCE: runs body; a BREAK
// anywhere inside it (also in functions and blocks it runs, across C++
// frames) ends body and gives the BREAK's value to recover, whose result is
// the guard's result (nil without recover).  Runtime errors are not caught
// here: they reach the guard only when the error block turns them into a
// BREAK.
Value guard(const std::function<Value()>& body,
            const std::function<Value(const Value& breakValue)>& recover = {});

// A code block made in C++ (for error blocks and callbacks set from C++).
BlockRef makeBlock(std::function<Value(Args&)> fn);

}  // namespace qx::lang
