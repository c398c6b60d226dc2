/*
 * Keeps each thread's innermost CallFrame and answers queries by walking the caller() links from
 * it, so a thread sees only its own stack.
 */
#include "platform/lang/callstack.h"

namespace qx::lang {

namespace detail {
[[gnu::tls_model("initial-exec")]] constinit thread_local CallFrame* topFrame = nullptr;
}

namespace {
// With two frames, level 1 steps once to the outer one and level 2 runs off the chain to null.
const CallFrame* frameAt(int level) noexcept {
  if (level < 0) return nullptr;
  const CallFrame* f = detail::topFrame;
  while (f && level-- > 0) f = f->caller();
  return f;
}
}  // namespace

std::string procName(int level) {
  const CallFrame* f = frameAt(level);
  return f && f->name() ? std::string(f->name()) : std::string();
}

int procLine(int level) {
  const CallFrame* f = frameAt(level);
  return f ? f->line() : 0;
}

void setProcLine(int line) noexcept {
  if (detail::topFrame) detail::topFrame->setLine(line);
}

const char* currentModule() noexcept {
  // The top frame is enough, since a CallFrame built without a module takes its caller's.
  const CallFrame* f = detail::topFrame;
  return f && f->module() ? f->module() : "";
}

std::vector<std::pair<std::string, int>> callStack() {
  std::vector<std::pair<std::string, int>> r;
  for (const CallFrame* f = detail::topFrame; f; f = f->caller())
    r.emplace_back(f->name() ? f->name() : "", f->line());
  return r;
}

int callDepth() noexcept {
  int n = 0;
  // No counter is kept, so the cost grows with the depth.
  for (const CallFrame* f = detail::topFrame; f; f = f->caller()) ++n;
  return n;
}

}  // namespace qx::lang
