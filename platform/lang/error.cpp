/*
 * Carries a runtime error from where it is raised to the error block and turns the block's answer
 * into an action or a C++ exception. handleError is the centre: the raise functions set the flags
 * and call it, and it asks the block through askBlock before anything unwinds. The block is the
 * thread's own or, if none is set, the process-wide default under a mutex. Expressions see the
 * same ErrorInfo through a wrapper object, and guard catches the BREAK that a block may throw.
 */
#include "platform/lang/error.h"

#include <mutex>
#include <optional>
#include <utility>

#include "platform/lang/args.h"
#include "platform/lang/callstack.h"
#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx::lang {

namespace {

// How deep errors raised inside error blocks may nest before the block is
// bypassed: a block that fails itself must not recurse without end.
constexpr int kMaxHandlerDepth = 16;

// Guards the default block, which any thread may read or replace. It is held only while the Value
// is copied or assigned, never while a block runs.
std::mutex defaultMutex;
Value& defaultBlockStorage() {
  static Value* v = new Value;
  return *v;
}

// The block has three states: unset falls back to the default, a nil value means this thread has
// no handler even if a default exists, and a block value is called. depth counts the error blocks
// now running on the thread.
struct ThreadErrorState {
  std::optional<Value> block;  // unset: the process-wide default
  int depth = 0;
};
ThreadErrorState& errorState() {
  thread_local ThreadErrorState s;
  return s;
}

// Holds a shared reference to the error, not a copy, so what a block writes to a member is seen by
// the C++ code that raised the error.
class ErrorObject final : public Object {
 public:
  explicit ErrorObject(ErrorRef e = std::make_shared<ErrorInfo>()) : info(std::move(e)) {}
  ErrorRef info;
};

class FunctionBlock final : public Block {
 public:
  explicit FunctionBlock(std::function<Value(Args&)> fn) : fn_(std::move(fn)) {}
  Value call(Args& args) override { return fn_(args); }

 private:
  std::function<Value(Args&)> fn_;
};

using qx::lang::args::textOr;
using qx::lang::args::intOr;

const ClassDef& errorClass() {
  // The static's initializer builds the table once, on the first call, even if several threads
  // arrive together.
  static const ClassDef& c = [] () -> const ClassDef& {
    using E = ErrorObject;
    ClassBuilder<E> b("ERROR", "PLATFORM");
    // The setters accept a value of any type: here anything but an array empties the arguments,
    // and for the can* flags below anything but a logical counts as false.
    b.property("args",
               [](E& e) { return Value::array(e.info->args); },
               [](E& e, const Value& v) { e.info->args = v.isArray() ? v.arr().items : Values{}; });
    b.property("canDefault", [](E& e) { return Value(e.info->canDefault); },
               [](E& e, const Value& v) { e.info->canDefault = v.isLogical() && v.logical(); });
    b.property("canRetry", [](E& e) { return Value(e.info->canRetry); },
               [](E& e, const Value& v) { e.info->canRetry = v.isLogical() && v.logical(); });
    b.property("canSubstitute", [](E& e) { return Value(e.info->canSubstitute); },
               [](E& e, const Value& v) { e.info->canSubstitute = v.isLogical() && v.logical(); });
    b.property("cargo", [](E& e) { return e.info->cargo; },
               [](E& e, const Value& v) { e.info->cargo = v; });
    b.property("description", [](E& e) { return Value(e.info->description); },
               [](E& e, const Value& v) { e.info->description = textOr(v); });
    b.property("filename", [](E& e) { return Value(e.info->filename); },
               [](E& e, const Value& v) { e.info->filename = textOr(v); });
    b.property("genCode", [](E& e) { return Value(e.info->genCode); },
               [](E& e, const Value& v) { e.info->genCode = intOr(v); });
    b.property("operation", [](E& e) { return Value(e.info->operation); },
               [](E& e, const Value& v) { e.info->operation = textOr(v); });
    b.property("osCode", [](E& e) { return Value(e.info->osCode); },
               [](E& e, const Value& v) { e.info->osCode = intOr(v); });
    b.property("severity", [](E& e) { return Value(static_cast<int>(e.info->severity)); },
               [](E& e, const Value& v) { e.info->severity = static_cast<Severity>(intOr(v)); });
    b.property("subCode", [](E& e) { return Value(e.info->subCode); },
               [](E& e, const Value& v) { e.info->subCode = intOr(v); });
    b.property("subSystem", [](E& e) { return Value(e.info->subSystem); },
               [](E& e, const Value& v) { e.info->subSystem = textOr(v); });
    b.property("thread", [](E& e) { return Value(e.info->thread); },
               [](E& e, const Value& v) { e.info->thread = intOr(v); });
    b.property("tries", [](E& e) { return Value(e.info->tries); },
               [](E& e, const Value& v) { e.info->tries = intOr(v); });
    return b.build();
  }();
  return c;
}

// The class is declared when the library loads, so ERROR() and the
// class name are known before the first error; its table is built when
// first asked for.
[[maybe_unused]] const bool errorClassDeclared = (deferClasses({"ERROR"}, [] { errorClass(); }, "PLATFORM"), true);

}  // namespace

RuntimeError::RuntimeError(ErrorRef info) : info_(std::move(info)) {}

ErrorRef makeError(int genCode, std::string description, std::string operation,
                   std::string subSystem, int subCode) {
  auto e = std::make_shared<ErrorInfo>();
  e->genCode = genCode;
  e->description = std::move(description);
  e->operation = std::move(operation);
  e->subSystem = std::move(subSystem);
  e->subCode = subCode;
  // The thread is that of the caller, so an error should be made on the thread where it happened.
  e->thread = threadId();
  return e;
}

Value errorBlock() {
  auto& s = errorState();
  if (s.block) return *s.block;
  return defaultErrorBlock();
}

// Returns the block in effect, which may be the default. Passing that result back in later makes
// it the thread's own block, so the thread no longer follows changes of the default;
// ErrorBlockScope uses exchangeErrorBlock to avoid this.
Value setErrorBlock(Value block) {
  auto& s = errorState();
  Value previous = errorBlock();
  s.block = std::move(block);
  return previous;
}

std::optional<Value> detail::exchangeErrorBlock(std::optional<Value> block) {
  return std::exchange(errorState().block, std::move(block));
}

void setDefaultErrorBlock(Value block) {
  std::lock_guard lock(defaultMutex);
  defaultBlockStorage() = std::move(block);
}

Value defaultErrorBlock() {
  std::lock_guard lock(defaultMutex);
  return defaultBlockStorage();
}

Value errorObject(const ErrorRef& err) {
  ObjectRef o = errorClass().instantiate();
  // The new object starts with an empty ErrorInfo of its own, replaced here by the shared one. The
  // cast holds because errorClass builds its instances as ErrorObject.
  static_cast<ErrorObject&>(*o).info = err;
  return Value(std::move(o));
}

ErrorRef errorFromValue(const Value& v) {
  if (!v.isObject()) return nullptr;
  auto* e = dynamic_cast<ErrorObject*>(v.object().get());
  return e ? e->info : nullptr;
}

namespace {

// Calls the thread's error block with the error; nullopt when there is none
// (or errors nest too deep inside blocks).
std::optional<Value> askBlock(const ErrorRef& err) {
  auto& s = errorState();
  // A block that raises an error on every call runs 16 times, at depths 0 to 15; the next error
  // finds depth 16, skips the block and is thrown.
  if (s.depth >= kMaxHandlerDepth) return std::nullopt;
  Value block = errorBlock();
  if (!block.isBlock()) return std::nullopt;
  // The count goes down in a destructor because a block often leaves by exception, through BREAK
  // or an error of its own. Without that, the thread would reach the limit after 16 such exits and
  // ignore its block from then on.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth(s.depth);
  ArgList args{errorObject(err)};
  return block.block()->call(args.args());
}

}  // namespace

// The order of the tests decides when several flags are set. With canSubstitute any answer is the
// substitute, even nil or .T.; otherwise .T. can only mean retry and .F. only default. An answer
// that fits no flag, such as nil with canDefault alone, ends in the throw.
ErrorAnswer handleError(const ErrorRef& err) {
  // Counted before the block is asked, so it reads 1 on the first attempt and can limit its
  // retries by this number.
  ++err->tries;
  std::optional<Value> answer = askBlock(err);
  if (answer) {
    if (err->canSubstitute) return {ErrorAction::Substitute, std::move(*answer)};
    if (err->canRetry && answer->isLogical() && answer->logical()) return {ErrorAction::Retry, {}};
    if (err->canDefault && answer->isLogical() && !answer->logical())
      return {ErrorAction::Default, {}};
  }
  throw RuntimeError(err);
}

// With canSubstitute set, handleError either returns the block's answer or throws, so the value is
// always the block's own.
Value raiseSubstitutable(ErrorRef err) {
  err->canSubstitute = true;
  return handleError(err).value;
}

void raise(ErrorRef err) {
  // With all three flags off, handleError accepts no answer and throws after the block has seen
  // the error. The flags are cleared in the shared ErrorInfo, so the caller's copy of the
  // reference sees it too.
  err->canDefault = err->canRetry = err->canSubstitute = false;
  handleError(err);
  throw RuntimeError(std::move(err));  // not reached: handleError throws
}

void raiseError(int genCode, std::string description, std::string operation, Values args) {
  auto e = makeError(genCode, std::move(description), std::move(operation));
  e->args = std::move(args);
  raise(std::move(e));
}

Value guard(const std::function<Value()>& body,
            const std::function<Value(const Value& breakValue)>& recover) {
  try {
    return body();
  } catch (const BreakSignal& b) {
    Value v = b.value();
    // The recover function runs outside the try, so a BREAK inside it goes on to the next outer
    // guard.
    return recover ? recover(v) : Value();
  }
}

BlockRef makeBlock(std::function<Value(Args&)> fn) {
  return std::make_shared<FunctionBlock>(std::move(fn));
}

// ---- functions called by name ------------------------------------------------

// ERRORBLOCK([bNew]): the current error block; a block given becomes the new one.
QX_FUNCTION(ERRORBLOCK) {
  // Nil is not a block, so ERRORBLOCK(nil) only reads; it cannot remove the handler.
  if (args[0].isBlock()) return setErrorBlock(args[0]);
  return errorBlock();
}

// BREAK([xValue]): leaves for the nearest guard with the value.
QX_FUNCTION(BREAK) { throw BreakSignal(args[0]); }

namespace {
// The level as PROCNAME/PROCLINE count it: 0 is the function that calls
// them, so their own frame is skipped.
int callerLevel(const Args& args, const char* self) {
  int level = intOr(args[0], 0);
  if (level < 0) level = 0;
  const CallFrame* top = CallFrame::top();
  // Called as a function, PROCNAME has its own frame on top, so level 0 becomes 1 and names its
  // caller. Without such a frame the level stays as given.
  if (top && top->name() && namesEqual(top->name(), self)) ++level;
  return level;
}
}  // namespace

QX_FUNCTION(PROCNAME) { return Value(procName(callerLevel(args, "PROCNAME"))); }
QX_FUNCTION(PROCLINE) { return Value(procLine(callerLevel(args, "PROCLINE"))); }

}  // namespace qx::lang
