// The node tree a compiled expression is made of (internal to the evaluator).
//
// Each node evaluates itself against a Frame that holds the parameters of
// the running code block.  Nodes are immutable after compilation except for
// lookup caches kept in atomics, so one tree serves every thread at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/eval.h"
#include "platform/lang/lexer.h"
#include "platform/lang/registry.h"
#include "platform/lang/stackguard.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"
#include "platform/lang/workarea_hooks.h"

namespace qx::lang::detail {

// Parameters of a code block that may be captured by blocks created inside
// it (those outlive the call, so the parameters live on the heap).
struct Env {
  std::vector<Value> vals;
  std::shared_ptr<Env> parent;
};

// A thread's memory of where a name node found its private variable, and
// where the public of that name lives (see PublicSlotCache).
struct SlotCacheEntry {
  std::uint64_t node = 0;  // the name node's id (ids are never reused, addresses are)
  std::uint64_t generation = 0;
  Value* slot = nullptr;  // nullptr: no private of that name
  PublicSlotCache pub;    // valid while node is unchanged
};

// Per-thread state of the evaluator.
struct ThreadState {
  int nesting = 0;          // blocks, macros and calls running now
  bool typeProbe = false;   // inside TYPE(): errors end the probe quietly
  EvalLimits limits;
  const std::uint64_t* privatesGen = &privatesGenerationCounter();
  std::uintptr_t stackFloor = 0;  // nesting stops here (stackguard.h)
  SlotCacheEntry slots[256];
};

// The calling thread's state, through a pointer of the initial-exec TLS
// model (one load; the state itself is too large for the static TLS block).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local ThreadState* t_state;
ThreadState& makeThreadState();
inline ThreadState& threadState() {
  ThreadState* t = t_state;
  return t ? *t : makeThreadState();
}

// Thrown instead of a runtime error while TYPE() probes a text.
struct ProbeError {
  int genCode;
};
// Thrown when TYPE() meets a call it must not run.
struct ProbeIndeterminate {};

struct Frame {
  ThreadState* th = &threadState();
  Value* vals = nullptr;       // parameters of the running block
  Env* outer = nullptr;        // the environment the running block captured
  std::shared_ptr<Env> self;   // vals' heap home, when nested blocks capture it
};

enum class BinOp : std::uint8_t {
  Add, Sub, Mul, Div, Mod, Pow,
  Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains,
};
const char* opName(BinOp op);
Value binaryOp(BinOp op, const Value& a, const Value& b);

// Raises the evaluator's runtime errors (or, under TYPE(), ends the probe).
[[noreturn]] void evalError(int genCode, const char* description, std::string operation,
                            Values args = {});

// An operand error that the error block may answer with a substitute value,
// which is returned (raises when it does not).
Value substitutableError(int genCode, const char* description, std::string operation, Values args);

// Counts nesting and steps; raises when the thread's limits are exceeded.
class NestGuard {
 public:
  explicit NestGuard(ThreadState& t) : t_(t) {
    if (t.nesting >= t.limits.maxNesting || !aboveStackFloor(t.stackFloor) || t.limits.stepBudget >= 0)
      [[unlikely]] check(t);
    ++t.nesting;
  }
  ~NestGuard() { --t_.nesting; }
  NestGuard(const NestGuard&) = delete;
  NestGuard& operator=(const NestGuard&) = delete;

 private:
  // Raises when a limit is reached; counts a step against the budget.
  [[gnu::noinline]] static void check(ThreadState& t);
  ThreadState& t_;
};

enum class NodeKind : std::uint8_t { Other, Member, Compare, Block, ByRef, Name, Call, Assign, Update, Iif, Memvar };

// The leaves the operators and calls treat specially, told apart without a
// virtual call or a dynamic_cast when a tree is built.
enum class Leaf : std::uint8_t { None, Literal, Param, Name };

// A value as quick() gives it: a plain number, logical or text, no Value
// built.  A text is a view: into a literal, a parameter or a private, or
// into hold (a field or public read for it), good while this object lives
// and no code runs.
struct Quick {
  enum class Kind : std::uint8_t { Int, Dbl, Log, Txt };
  // Only what the kind says is set (nothing is cleared ahead).
  Quick() noexcept {}
  ~Quick() {
    if (held_) reinterpret_cast<Value*>(raw_)->~Value();
  }
  Quick(const Quick&) = delete;
  Quick& operator=(const Quick&) = delete;
  std::string_view t() const noexcept { return {tp, tn}; }
  // Storage for a value read for this one (nil at first).
  Value& hold() {
    if (!held_) {
      new (raw_) Value();
      held_ = true;
    }
    return *reinterpret_cast<Value*>(raw_);
  }

  Kind kind;
  bool b;
  long long i;
  double d;
  const char* tp;
  std::size_t tn;

 private:
  bool held_ = false;
  alignas(Value) unsigned char raw_[sizeof(Value)];
};

class Node {
 public:
  virtual ~Node() = default;
  virtual Value eval(Frame& f) const = 0;
  // Targets of := and friends.
  virtual bool assignable() const { return false; }
  virtual void assign(Frame& f, Value v) const;
  // Reads, combines with rhs by op, stores; returns the new value (or the
  // old one for postfix ++/--).
  virtual Value update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const;
  // Storage for a by-reference argument (@name); nullptr when none.
  virtual Value* refSlot(Frame& f) const;
  virtual NodeKind kind() const { return NodeKind::Other; }
  // The value without copying it, for nodes that hold it (literals) or
  // can point at it (block parameters); nullptr for every other node.
  // constOnly: only values that nothing can change meanwhile (literals).
  virtual const Value* peek(Frame&, bool constOnly) const {
    (void)constOnly;
    return nullptr;
  }
  // The value of a quickable subtree (literals, names and block parameters
  // joined by operators) without building Values: false when there is no
  // quick answer (operands of other types, anything eval() would raise or
  // answer through the error block).  Reading such a subtree runs no code
  // and changes nothing, so the caller then evaluates it with eval(), which
  // gives the same value or raises the error.  Raises nothing of its own
  // (only what reading a field raises, as eval() would).
  virtual bool quick(Frame&, Quick&) const { return false; }

  int depth = 1;           // height of the subtree
  bool parenthesized = false;
  bool quickable = false;   // quick() may answer for the whole subtree
  // eval() tries quick() first: the outermost logical node of a quickable
  // subtree (its quickable children leave the trying to it).
  bool quickFirst = false;
  bool quickRoot = false;   // would try quick() first when outermost
  Leaf leaf = Leaf::None;   // set by the leaf node classes themselves
  bool binary = false;      // a BinaryNode (set by it): its quick() may be called directly

 protected:
  // For a node whose eval() gives a logical: tries quick() first when it
  // is the outermost of its quickable subtree.
  void takeQuickFirst(std::initializer_list<Node*> kids) {
    quickable = true;
    for (Node* k : kids) quickable = quickable && k && k->quickable;
    quickRoot = quickFirst = quickable;
    if (quickable)
      for (Node* k : kids) k->quickFirst = false;
  }
  // The logical quick() gives, when it gives one.
  bool quickLogical(Frame& f, bool& out) const {
    Quick q;
    if (!quick(f, q) || q.kind != Quick::Kind::Log) return false;
    out = q.b;
    return true;
  }
};
// a + b or a - b (op) of the number a and a plain number b of bDecimals
// decimals, stored into a as the operator computes it (integer or double,
// width, decimals); false, a unchanged, when the result is no finite number
// (where the operator raises).
bool addInPlace(BinOp op, Value& a, const Quick& b, int bDecimals);

// The value as quick() gives it; false for the types it does not carry.
inline bool quickOf(const Value& v, Quick& q) {
  switch (v.type()) {
    case Type::Number:
      if (v.isInteger()) {
        q.kind = Quick::Kind::Int;
        q.i = v.asInt();
      } else {
        q.kind = Quick::Kind::Dbl;
        q.d = v.asDouble();
      }
      return true;
    case Type::Logical: q.kind = Quick::Kind::Log; q.b = v.logical(); return true;
    case Type::Text:
    case Type::Memo:
      q.kind = Quick::Kind::Txt;
      q.tp = v.text().data();
      q.tn = v.text().size();
      return true;
    default: return false;
  }
}

using NodePtr = std::unique_ptr<Node>;
using NodeList = std::vector<NodePtr>;

class LiteralNode final : public Node {
 public:
  explicit LiteralNode(Value v) : v_(std::move(v)) {
    quickable = true;
    leaf = Leaf::Literal;
  }
  Value eval(Frame&) const override { return v_; }
  bool quick(Frame&, Quick& q) const override { return quickOf(v_, q); }
  const Value* peek(Frame&, bool) const override { return &v_; }
  const Value& value() const noexcept { return v_; }
 private:
  Value v_;
};

// A parameter of an enclosing code block: hops blocks out, index inside.
class ParamNode final : public Node {
 public:
  ParamNode(int hops, int index) : hops_(hops), index_(index) {
    quickable = true;
    leaf = Leaf::Param;
  }
  Value eval(Frame& f) const override { return slot(f); }
  bool quick(Frame& f, Quick& q) const override { return quickOf(slot(f), q); }
  bool assignable() const override { return true; }
  void assign(Frame& f, Value v) const override { slot(f) = std::move(v); }
  Value update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const override;
  Value* refSlot(Frame& f) const override { return &slot(f); }
  const Value* peek(Frame& f, bool constOnly) const override { return constOnly ? nullptr : &slot(f); }
  bool sameSlot(const ParamNode& o) const noexcept { return hops_ == o.hops_ && index_ == o.index_; }
 private:
  Value& slot(Frame& f) const {
    if (hops_ == 0) return f.vals[index_];
    Env* e = f.outer;
    for (int i = 1; i < hops_; ++i) e = e->parent.get();
    return e->vals[static_cast<std::size_t>(index_)];
  }
  int hops_, index_;
};

// A bare name: a field of the current work area, else a private, else a public.
class NameNode final : public Node {
 public:
  explicit NameNode(std::string name);
  Value eval(Frame& f) const override;
  bool quick(Frame& f, Quick& q) const override;
  NodeKind kind() const override { return NodeKind::Name; }
  // The name is a field of the current work area.
  bool isField() const { return fieldPos() != 0; }
  const std::string& name() const noexcept { return name_; }
  bool assignable() const override { return true; }
  void assign(Frame& f, Value v) const override;
  Value update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const override;
  // update() for its effect alone (a running sum's step): the thread's
  // private number changed where it stands, without copies of the old and
  // the new value.
  void updateOnly(Frame& f, BinOp op, const Value& rhs) const;
  Value* refSlot(Frame& f) const override;
  // The value without a copy when it is the thread's private; otherwise
  // (field, public) read into tmp.  The pointer is good until code runs that
  // could change variables.
  const Value* read(Frame& f, std::optional<Value>& tmp) const;
  // quick() as the operators call it: a private found in the thread's cache
  // is read here, inline; the rest (fields, publics, a changed cache)
  // elsewhere.
  bool quickRead(Frame& f, Quick& q) const {
    if (const Value* v = cachedPrivate(f)) return quickOf(*v, q);
    return quickElsewhere(f, q);
  }
  // The thread's private of this name when the caches tell at once (no
  // field, the slot remembered); nullptr otherwise.
  const Value* cachedPrivate(Frame& f) const { return cachedPrivateSlot(f); }
  // The same, for a caller that changes the private in place.
  Value* cachedPrivateSlot(Frame& f) const {
    if (noFieldAt_.load(std::memory_order_relaxed) != workAreaGeneration()) return nullptr;
    const ThreadState& t = *f.th;
    const SlotCacheEntry& e = t.slots[id_ & 255];
    return e.node == id_ && e.generation == *t.privatesGen ? e.slot : nullptr;
  }
  // The name's field position in the current area's table, 0 when it is
  // no field there (the answer cached as for every read of the name).
  int fieldPosition() const { return fieldPos(); }
 private:
  // 0 when no field of that name (cached per table).  Most names are
  // variables: while the thread's areas stay as they were when this name was
  // last found to be no field, the engine is not asked.  Generations are
  // never shared between threads, so another thread's entry does not match.
  int fieldPos() const {
    if (noFieldAt_.load(std::memory_order_relaxed) == workAreaGeneration()) return 0;
    return lookUpField();
  }
  int lookUpField() const;
  // The thread's cache entry for this name, brought up to date: its slot
  // is the thread's private of that name (nullptr when there is none).
  SlotCacheEntry& slotEntry(ThreadState& t) const;
  [[gnu::noinline]] SlotCacheEntry& refreshSlot(SlotCacheEntry& e, std::uint64_t gen) const;
  [[gnu::noinline]] bool quickElsewhere(Frame& f, Quick& q) const;
  std::string name_;
  std::uint64_t id_;  // this node's key in the threads' slot caches
  mutable std::atomic<std::uint64_t> fieldCache_{0};
  // The work-area generation at which this name was last found to be no
  // field (no thread is ever at the initial value).
  mutable std::atomic<std::uint64_t> noFieldAt_{~std::uint64_t{0}};
};

// M->name: a variable only (private, else public).
class MemvarNode final : public Node {
 public:
  explicit MemvarNode(std::string name) : name_(std::move(name)) {}
  Value eval(Frame& f) const override;
  NodeKind kind() const override { return NodeKind::Memvar; }
  const std::string& name() const noexcept { return name_; }
  bool assignable() const override { return true; }
  void assign(Frame& f, Value v) const override;
  Value update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const override;
  Value* refSlot(Frame& f) const override;
 private:
  std::string name_;
};

// FIELD->name (alias empty) or alias->name.
class FieldNode final : public Node {
 public:
  FieldNode(std::string alias, std::string name) : alias_(std::move(alias)), name_(std::move(name)) {}
  Value eval(Frame& f) const override;
  bool assignable() const override { return true; }
  void assign(Frame& f, Value v) const override;
  Value update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const override;
 private:
  // The field's position in the current area's table (the runtime error
  // when it has none), found once per table.
  int pos() const;
  std::string alias_, name_;
  mutable std::atomic<std::uint64_t> fieldCache_{0};
};

// alias->(e1, e2): evaluated with the alias's work area current.
class AliasExprNode final : public Node {
 public:
  AliasExprNode(std::string alias, NodePtr e) : alias_(std::move(alias)), e_(std::move(e)) {}
  Value eval(Frame& f) const override;
 private:
  std::string alias_;
  NodePtr e_;
};

class NegNode final : public Node {
 public:
  explicit NegNode(NodePtr e) : e_(std::move(e)) {}
  Value eval(Frame& f) const override;
 private:
  NodePtr e_;
};

class UnaryPlusNode final : public Node {
 public:
  explicit UnaryPlusNode(NodePtr e) : e_(std::move(e)) {}
  Value eval(Frame& f) const override;
 private:
  NodePtr e_;
};

class NotNode final : public Node {
 public:
  explicit NotNode(NodePtr e) : e_(std::move(e)) { takeQuickFirst({e_.get()}); }
  Value eval(Frame& f) const override;
  bool quick(Frame& f, Quick& q) const override;
 private:
  NodePtr e_;
};

// Reading the node runs no code that could change a variable (a literal, a
// block parameter or a bare name).
inline bool readsQuietly(const Node* n) { return n && n->leaf != Leaf::None; }
// n as the leaf class it is, else nullptr.
inline const NameNode* asName(const Node* n) {
  return n && n->leaf == Leaf::Name ? static_cast<const NameNode*>(n) : nullptr;
}
inline const LiteralNode* asLiteral(const Node* n) {
  return n && n->leaf == Leaf::Literal ? static_cast<const LiteralNode*>(n) : nullptr;
}

class BinaryNode final : public Node {
 public:
  BinaryNode(BinOp op, NodePtr l, NodePtr r)
      : op(op), l(std::move(l)), r(std::move(r)),
        leftName_(asName(this->l.get())),
        rightName_(asName(this->r.get())),
        rightQuiet_(readsQuietly(this->r.get())) {
    binary = true;
    if (this->l->binary) leftBinary_ = static_cast<const BinaryNode*>(this->l.get());
    if (op >= BinOp::Eq) takeQuickFirst({this->l.get(), this->r.get()});
    else quickable = this->l->quickable && this->r->quickable;
    if (const LiteralNode* lit = asLiteral(this->r.get())) {
      rightValue_ = &lit->value();
      rightLit_ = quickOf(lit->value(), rightQuick_);
    }
    leftLiteral_ = asLiteral(this->l.get()) != nullptr;
    if (op == BinOp::Add && rightValue_ && rightValue_->isText() && this->l->kind() == NodeKind::Call)
      joinedCall_ = this->l.get();
  }
  Value eval(Frame& f) const override;
  bool quick(Frame& f, Quick& q) const override;
  NodeKind kind() const override {
    return op == BinOp::Eq ? NodeKind::Compare : NodeKind::Other;
  }
  BinOp op;
  NodePtr l, r;

 private:
  // op applied to the operands: numbers with numbers and compared texts
  // directly, everything else (and every error) through binaryOp.
  Value combine(const Value& a, const Value& b) const;
  // Without the quick answer.
  [[gnu::noinline]] Value evalOperands(Frame& f) const;
  const NameNode* leftName_;   // the operands when they are bare names
  const BinaryNode* leftBinary_ = nullptr;  // l when it is an operator of this class
  const NameNode* rightName_;
  bool rightQuiet_;            // reading r runs no code that could change a variable
  bool leftLiteral_;           // l is a literal (the one left operand peek() gives)
  const Value* rightValue_ = nullptr;  // r's value when r is a literal
  bool rightLit_ = false;      // r is a literal that quick() takes: rightQuick_ is its value
  Quick rightQuick_;
  const Node* joinedCall_ = nullptr;  // call + literal text: l (a CallNode), joined by the call
};

// n as a BinaryNode, else nullptr.
inline const BinaryNode* asBinary(const Node* n) {
  return n && n->binary ? static_cast<const BinaryNode*>(n) : nullptr;
}
// n->quick(), called directly when n is a BinaryNode (b).
inline bool quickOfNode(const Node* n, const BinaryNode* b, Frame& f, Quick& q) {
  return b ? b->BinaryNode::quick(f, q) : n->quick(f, q);
}

class AndNode final : public Node {
 public:
  AndNode(NodePtr l, NodePtr r) : l_(std::move(l)), r_(std::move(r)) {
    takeQuickFirst({l_.get(), r_.get()});
    lBin_ = asBinary(l_.get());
    rBin_ = asBinary(r_.get());
  }
  Value eval(Frame& f) const override;
  bool quick(Frame& f, Quick& q) const override;
 private:
  [[gnu::noinline]] Value evalOperands(Frame& f) const;  // without the quick answer
  NodePtr l_, r_;
  const BinaryNode* lBin_;  // the operands when they are BinaryNodes
  const BinaryNode* rBin_;
};

class OrNode final : public Node {
 public:
  OrNode(NodePtr l, NodePtr r) : l_(std::move(l)), r_(std::move(r)) {
    takeQuickFirst({l_.get(), r_.get()});
    lBin_ = asBinary(l_.get());
    rBin_ = asBinary(r_.get());
  }
  Value eval(Frame& f) const override;
  bool quick(Frame& f, Quick& q) const override;
 private:
  [[gnu::noinline]] Value evalOperands(Frame& f) const;  // without the quick answer
  NodePtr l_, r_;
  const BinaryNode* lBin_;  // the operands when they are BinaryNodes
  const BinaryNode* rBin_;
};

// A long run of + - (or * / %) operators: "a + b - c + ..." evaluated left
// to right as the binary nodes would, without one level of recursion per
// operator.  ops[i] joins the value so far with items[i + 1].
class ArithChainNode final : public Node {
 public:
  ArithChainNode(NodeList items, std::vector<BinOp> ops) : items_(std::move(items)), ops_(std::move(ops)) {}
  Value eval(Frame& f) const override;
 private:
  NodeList items_;
  std::vector<BinOp> ops_;
};

// A long run of .AND. (or .OR.) operators, with the same short cut and the
// same errors as the nested AndNode / OrNode.
class LogicChainNode final : public Node {
 public:
  LogicChainNode(NodeList items, bool isAnd) : items_(std::move(items)), isAnd_(isAnd) {}
  Value eval(Frame& f) const override;
 private:
  NodeList items_;
  bool isAnd_;
};

class IifNode final : public Node {
 public:
  IifNode(NodePtr c, NodePtr a, NodePtr b) : c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Frame& f) const override;
  NodeKind kind() const override { return NodeKind::Iif; }
  const Node* condition() const noexcept { return c_.get(); }
  const Node* whenTrue() const noexcept { return a_.get(); }
  const Node* whenFalse() const noexcept { return b_.get(); }
 private:
  NodePtr c_, a_, b_;
};

// (e1, e2, ...) and the top level of a text: the last value.
class ListNode final : public Node {
 public:
  explicit ListNode(NodeList items) : items_(std::move(items)) {}
  Value eval(Frame& f) const override;
 private:
  NodeList items_;
};

class ArrayNode final : public Node {
 public:
  explicit ArrayNode(NodeList items) : items_(std::move(items)) {}
  Value eval(Frame& f) const override;
 private:
  NodeList items_;  // nullptr: an omitted element (nil)
};

class IndexNode final : public Node {
 public:
  IndexNode(NodePtr base, NodePtr index) : base_(std::move(base)), index_(std::move(index)) {}
  Value eval(Frame& f) const override;
  bool assignable() const override { return true; }
  void assign(Frame& f, Value v) const override;
  Value update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const override;
 private:
  Value& element(Frame& f, ArrayRef& keep) const;
  NodePtr base_, index_;
};

class MemberNode final : public Node {
 public:
  MemberNode(NodePtr object, std::string name) : object_(std::move(object)), name_(std::move(name)) {}
  Value eval(Frame& f) const override;
  bool assignable() const override { return true; }
  void assign(Frame& f, Value v) const override;
  Value update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const override;
  NodeKind kind() const override { return NodeKind::Member; }
 private:
  NodePtr object_;
  std::string name_;
};

// Arguments of a call; an argument node may be nullptr (omitted: nil) or a
// ByRefNode (@name).
class ByRefNode final : public Node {
 public:
  explicit ByRefNode(NodePtr target) : target(std::move(target)) {}
  Value eval(Frame& f) const override { return target->eval(f); }
  NodeKind kind() const override { return NodeKind::ByRef; }
  NodePtr target;
};

// Which arguments are passed by reference (@name).
std::uint64_t refMaskOf(const NodeList& args);
// Which arguments are literals (read in place, never copied for the call).
std::uint64_t literalMaskOf(const NodeList& args);
// Which arguments are bare names or block parameters with only quiet
// arguments behind them: a function that only reads its arguments may get
// the variable itself, since nothing can change it before the call.
std::uint64_t inPlaceMaskOf(const NodeList& args);

class CallNode final : public Node {
 public:
  CallNode(std::string name, NodeList args)
      : name_(std::move(name)), args_(std::move(args)), refMask_(refMaskOf(args_)),
        litMask_(literalMaskOf(args_)), inPlaceMask_(inPlaceMaskOf(args_)) {
    for (std::size_t i = 0; i < args_.size() && i < 64; ++i)
      if (asName(args_[i].get())) nameMask_ |= std::uint64_t{1} << i;
    leafArgs_ = args_.size() <= kPieceArgs;
    for (const NodePtr& a : args_) leafArgs_ = leafArgs_ && (!a || readsQuietly(a.get()));
    for (std::size_t i = 0; leafArgs_ && i < args_.size(); ++i) {
      const Node* a = args_[i].get();
      if (!a) argValue_[i] = &Args::nilValue();
      else if (const LiteralNode* lit = asLiteral(a)) argValue_[i] = &lit->value();
      else argName_[i] = asName(a);
    }
  }
  Value eval(Frame& f) const override;
  NodeKind kind() const override { return NodeKind::Call; }
  // The call joined with a literal text by + (call + "x"), as the
  // operator joins them; a piece of a text the function gives is joined
  // at once, with no value built in between.
  Value evalJoined(Frame& f, const Value& suffix) const;

 private:
  static constexpr std::size_t kPieceArgs = 4;
  // The checks before a call: an unknown function or one the thread may
  // not call raises.
  const FunctionEntry& enter(Frame& f) const;
  // The call of e with its arguments evaluated into slots.
  Value callWithSlots(Frame& f, const FunctionEntry& e) const;
  // Points p at the arguments, all leaves, where each is read in place (a
  // literal, a block parameter, a private the thread's cache knows); false
  // when one is not (nothing was read then).
  bool readInPlace(Frame& f, Value** p) const;
  // The function's own call with the arguments readInPlace gave (for the
  // arguments a text piece function does not take: its error).
  Value callInPlace(const FunctionEntry& e, Value** p) const;
  const FunctionEntry* resolve() const {
    const FunctionEntry* e = entry_.load(std::memory_order_acquire);
    return e ? e : lookUp();
  }
  [[gnu::noinline]] const FunctionEntry* lookUp() const;
  std::string name_;
  NodeList args_;
  std::uint64_t refMask_;
  std::uint64_t litMask_;
  std::uint64_t inPlaceMask_;
  std::uint64_t nameMask_ = 0;  // the arguments that are bare names
  bool leafArgs_;               // a few arguments, each omitted or a leaf (no code runs)
  // With leafArgs_: each argument's value when it is fixed (a literal; nil
  // for an omitted one), else the name it is, else neither (a parameter).
  const Value* argValue_[kPieceArgs] = {};
  const NameNode* argName_[kPieceArgs] = {};
  // The entry found, kept when only one deliverable registered the name
  // (otherwise the caller's module decides at every call).
  mutable std::atomic<const FunctionEntry*> entry_{nullptr};
  mutable std::atomic<bool> ambiguous_{false};
};

class MethodNode final : public Node {
 public:
  MethodNode(NodePtr object, std::string name, NodeList args)
      : object_(std::move(object)), name_(std::move(name)), args_(std::move(args)),
        refMask_(refMaskOf(args_)), litMask_(literalMaskOf(args_)) {}
  Value eval(Frame& f) const override;
 private:
  NodePtr object_;
  std::string name_;
  NodeList args_;
  std::uint64_t refMask_;
  std::uint64_t litMask_;
};

class AssignNode final : public Node {
 public:
  AssignNode(NodePtr target, NodePtr value) : target_(std::move(target)), value_(std::move(value)) {}
  Value eval(Frame& f) const override;
  NodeKind kind() const override { return NodeKind::Assign; }
  const Node* target() const noexcept { return target_.get(); }
  const Node* value() const noexcept { return value_.get(); }
 private:
  NodePtr target_, value_;
};

class UpdateNode final : public Node {
 public:
  UpdateNode(NodePtr target, BinOp op, NodePtr value, bool returnOld)
      : target_(std::move(target)), value_(std::move(value)), op_(op), returnOld_(returnOld) {}
  Value eval(Frame& f) const override;
  // eval() for its effect alone (the value is not wanted).
  void run(Frame& f) const;
  NodeKind kind() const override { return NodeKind::Update; }
  const Node* target() const noexcept { return target_.get(); }
  const Node* value() const noexcept { return value_.get(); }  // nullptr: ++ or --
  BinOp op() const noexcept { return op_; }
 private:
  NodePtr target_, value_;  // value_ nullptr: ++/-- (operand 1)
  BinOp op_;
  bool returnOld_;
};

// The compiled body of a code block literal; shared by every block value
// made from it, so it lives as long as the longest of them.
struct BlockCode {
  int nparams = 0;
  bool heapEnv = false;   // the body makes blocks that may capture the parameters
  bool usesSelf = false;  // "::" inside: the block keeps the object it was made for
  NodeList body;
  std::string source;
};

// "::": the object whose method is running (kept by blocks made there).
class SelfNode final : public Node {
 public:
  Value eval(Frame& f) const override;
};

class BlockNode final : public Node {
 public:
  explicit BlockNode(std::shared_ptr<const BlockCode> code) : code_(std::move(code)) {}
  Value eval(Frame& f) const override;
  NodeKind kind() const override { return NodeKind::Block; }
 private:
  std::shared_ptr<const BlockCode> code_;
};

// &name, &name.suffix, pre&name.: the text made of the parts, compiled and
// evaluated (or assigned to).
class MacroNameNode final : public Node {
 public:
  explicit MacroNameNode(std::vector<MacroPart> parts) : parts_(std::move(parts)) {}
  Value eval(Frame& f) const override;
  bool assignable() const override { return true; }
  void assign(Frame& f, Value v) const override;
  Value update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const override;
  Value* refSlot(Frame& f) const override;
  std::string text() const;
 private:
  std::vector<MacroPart> parts_;
};

// &(expr): the value of expr, a text, compiled and evaluated.
class MacroExprNode final : public Node {
 public:
  explicit MacroExprNode(NodePtr e) : e_(std::move(e)) {}
  Value eval(Frame& f) const override;
  bool assignable() const override { return true; }
  void assign(Frame& f, Value v) const override;
 private:
  std::string text(Frame& f) const;
  NodePtr e_;
};

// &name(args): a call of the function whose name the macro gives.
class MacroCallNode final : public Node {
 public:
  MacroCallNode(std::vector<MacroPart> parts, NodeList args)
      : name_(std::move(parts)), args_(std::move(args)), refMask_(refMaskOf(args_)),
        litMask_(literalMaskOf(args_)) {}
  Value eval(Frame& f) const override;
 private:
  MacroNameNode name_;
  NodeList args_;
  std::uint64_t refMask_;
  std::uint64_t litMask_;
};

// Parses a text into a tree.  command: the top-level elements follow the
// <object>:<member> = <expr> assignment rule.  Returns nullptr with the
// reason and the byte offset where the text stops being a valid expression.
NodePtr parse(std::string_view text, bool command, std::string& error, std::size_t& errPos);

// The text a followed by b, for the + operator (its length limit applies):
// built at once, or b appended to a text a of the operator's own.
Value joinPiece(std::string_view a, std::string_view b);
Value appendText(Value&& a, std::string_view b);

// Finds a function by name for a call from a text.
const FunctionEntry* findEntry(std::string_view name);
// Checks a call before its arguments are evaluated: an unknown function
// raises; under TYPE() a function outside the runtime's library ends the
// probe; the thread's call filter applies.
void checkCall(ThreadState& t, const FunctionEntry* e, std::string_view name);

}  // namespace qx::lang::detail
