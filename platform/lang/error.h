// Runtime errors.
//
// A runtime error is a C++ exception carrying an error object with the fields
// the error handlers read.  Each thread has an error block (ERRORBLOCK) that
// sees the error first; its answer may substitute a value, ask for a retry or
// a default.  BREAK leaves the current evaluation for the nearest guard.
#pragma once

#include <exception>
#include <memory>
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

// Raises a runtime error.  The thread's error block sees it first: when the
// block answers with a value and the error allows substitution, that value
// is returned instead of raising (callers that allow it pass canSubstitute).
[[noreturn]] void raise(ErrorRef err);
[[noreturn]] void raiseError(int genCode, std::string description, std::string operation = {},
                             Values args = {});

}  // namespace qx::lang
