// The call stack of registered functions, per thread: for each active calling
// level the function's name and the line it executes.  Kept for PROCNAME and
// PROCLINE and for the error log.
//
// A CallFrame lives on the C++ stack and links itself into the thread's
// chain: pushing and popping a level costs two pointer writes and allocates
// nothing.  callFunction pushes one for every call by name; C++ code that
// wants to appear in the stack opens one itself:
//
//   QX_FUNCTION(QXSEEK) { ... }         // a frame "QXSEEK" when called by name
//   CallFrame frame("LaufwerkDef");    // a frame for plain C++ code
//   frame.setLine(__LINE__);
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qx::lang {

class CallFrame;
namespace detail {
// Initial-exec TLS model: pushing and popping a frame touches the pointer
// directly instead of asking the dynamic loader for its address each time.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local CallFrame* topFrame;
}

class CallFrame {
 public:
  // name must outlive the frame (a literal or a registry entry's name);
  // module is the deliverable the function belongs to (nullptr: unknown,
  // the caller's module is kept).
  explicit CallFrame(const char* name, int line = 0, const char* module = nullptr) noexcept
      : name_(name), line_(line), module_(module), prev_(detail::topFrame) {
    if (!module_ && prev_) module_ = prev_->module_;
    detail::topFrame = this;
  }
  ~CallFrame() { detail::topFrame = prev_; }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  void setLine(int line) noexcept { line_ = line; }
  const char* name() const noexcept { return name_; }
  int line() const noexcept { return line_; }
  const char* module() const noexcept { return module_; }
  const CallFrame* caller() const noexcept { return prev_; }

  // The innermost frame of the calling thread (nullptr when none).
  static const CallFrame* top() noexcept { return detail::topFrame; }

 private:
  const char* name_;
  int line_;
  const char* module_;
  CallFrame* prev_;
};

// Name and line of a calling level: 0 is the innermost frame, 1 its caller...
// Past the outermost level the name is "" and the line 0.
std::string procName(int level);
int procLine(int level);
// Sets the line of the innermost frame (no effect without a frame).
void setProcLine(int line) noexcept;
// The module of the innermost frame that knows one ("" when none).
const char* currentModule() noexcept;
// The whole stack, innermost first.
std::vector<std::pair<std::string, int>> callStack();
int callDepth() noexcept;

}  // namespace qx::lang
