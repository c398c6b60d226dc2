// Evaluation of the node tree.
#include <cmath>

#include "platform/lang/classes.h"
#include "platform/lang/compile_nodes.h"
#include "platform/lang/error.h"
#include "platform/lang/record_block.h"
#include "platform/lang/stackguard.h"
#include "platform/lang/vars.h"
#include "platform/lang/workarea_hooks.h"

namespace qx::lang::detail {

namespace {

[[noreturn]] void noVariable(const std::string& name) {
  evalError(kGenNoVar, "Variable does not exist", name);
}

Value store(Value& slot, BinOp op, const Value& rhs, bool returnOld) {
  Value nv = binaryOp(op, slot, rhs);
  if (returnOld) {
    Value old = std::move(slot);
    slot = std::move(nv);
    return old;
  }
  slot = std::move(nv);
  return slot;
}

Value* memvarSlot(const std::string& name) { return variableSlot(name); }

// Reads a variable (publics are read under their lock, so never through a slot).
Value readVar(const std::string& name) {
  Value v;
  if (!tryGetVariable(name, v)) noVariable(name);
  return v;
}

Value updateVar(const std::string& name, BinOp op, const Value& rhs, bool returnOld) {
  Value old = readVar(name);
  Value nv = binaryOp(op, old, rhs);
  setVariable(name, nv);
  return returnOld ? old : nv;
}

// Makes the alias's work area current for the life of the object.
class AreaSwitch {
 public:
  explicit AreaSwitch(const std::string& alias) : h_(workAreaHooks()) {
    if (!h_) evalError(kGenNoAlias, "Alias does not exist", alias);
    prev_ = h_->selectAlias(alias);
  }
  ~AreaSwitch() { h_->restoreArea(prev_); }
  AreaSwitch(const AreaSwitch&) = delete;
  AreaSwitch& operator=(const AreaSwitch&) = delete;
  WorkAreaHooks* hooks() const { return h_; }

 private:
  WorkAreaHooks* h_;
  int prev_ = 0;
};

// The position of the field name in the current area's table (0: none, or
// no table open there), kept in cache beside the table's token: a token
// names one opening of one table and is never reused, so the engine is
// asked once per table, not at every evaluation.
int tableFieldPos(std::atomic<std::uint64_t>& cache, WorkAreaHooks& h, const std::string& name) {
  const std::uint64_t token = h.currentTableToken() & ((std::uint64_t{1} << 48) - 1);
  if (!token) return 0;
  const std::uint64_t c = cache.load(std::memory_order_relaxed);
  if (c && (c >> 16) == token) return static_cast<int>(c & 0xFFFF);
  int pos = h.fieldPos(name);
  if (pos < 0 || pos > 0xFFFF) pos = 0;
  cache.store((token << 16) | static_cast<std::uint64_t>(pos), std::memory_order_relaxed);
  return pos;
}

// Evaluates the arguments of a call into slots (by-reference ones point at
// the variable itself) and runs fn with them.  The values are built in place
// in stack storage; only as many as there are arguments.  Literal arguments
// are not copied: their slots point at the literal, and Args copies one only
// when the function asks for it to write (Args::ref).  So are the names and
// block parameters in inPlaceMask (given for functions that only read their
// arguments): their slots point at the private or the parameter.
template <typename Fn>
Value withArgs(Frame& f, const NodeList& args, std::uint64_t refMask, std::uint64_t litMask,
               std::uint64_t inPlaceMask, Fn&& fn) {
  constexpr std::size_t kInline = 6;
  const std::size_t n = args.size();
  alignas(Value) unsigned char raw[kInline * sizeof(Value)];
  Value* ptrs[kInline];
  std::vector<Value> heapVals;
  std::vector<Value*> heapPtrs;
  Value* vals = reinterpret_cast<Value*>(raw);
  Value** p = ptrs;
  if (n > kInline) {
    heapVals.resize(n);
    heapPtrs.resize(n);
    vals = heapVals.data();
    p = heapPtrs.data();
  }
  struct Built {
    Value* vals;
    std::size_t count = 0;
    bool onStack;
    ~Built() {
      if (onStack)
        for (std::size_t i = 0; i < count; ++i) vals[i].~Value();
    }
  } built{vals, 0, n <= kInline};
  std::uint64_t mask = 0, shared = 0;
  std::optional<Value> read;
  for (std::size_t i = 0; i < n; ++i) {
    const Node* a = args[i].get();
    Value* slot = &vals[i];
    p[i] = slot;
    if (a && i < 64) {
      const Value* in = nullptr;
      if ((refMask >> i) & 1u) {
        if (Value* s = static_cast<const ByRefNode*>(a)->target->refSlot(f)) {
          in = s;
          mask |= std::uint64_t{1} << i;
        }
      } else if ((litMask >> i) & 1u) {
        in = &static_cast<const LiteralNode*>(a)->value();
        shared |= std::uint64_t{1} << i;  // read only; see Args::ref
      } else if ((inPlaceMask >> i) & 1u) {
        // A private or a parameter in place; a field or a public is read
        // into the slot.
        in = a->kind() == NodeKind::Name ? static_cast<const NameNode*>(a)->read(f, read) : a->peek(f, false);
        if (read) in = nullptr;
        else if (in) shared |= std::uint64_t{1} << i;
      }
      if (in) {
        p[i] = const_cast<Value*>(in);
        a = nullptr;  // the slot of its own stays nil
      }
    }
    if (!built.onStack) {
      if (read) *slot = std::move(*read);
      else if (a) *slot = a->eval(f);
      read.reset();
      continue;
    }
    if (read) new (slot) Value(std::move(*read));
    else if (a) new (slot) Value(a->eval(f));
    else new (slot) Value();
    read.reset();
    ++built.count;
  }
  Args list(p, n, mask, shared, vals);
  return fn(list);
}

// withArgs for the usual call: a few arguments, none by reference.  A
// private handed in place is taken from the thread's slot cache when it is
// there; otherwise the name is evaluated into the argument's own slot (the
// same value: nothing runs between reading it and the call).
constexpr std::size_t kFewArgs = 4;

template <typename Fn>
Value withFewArgs(Frame& f, const NodeList& args, std::uint64_t litMask, std::uint64_t inPlaceMask,
                  std::uint64_t nameMask, Fn&& fn) {
  const std::size_t n = args.size();
  alignas(Value) unsigned char raw[kFewArgs * sizeof(Value)];
  Value* vals = reinterpret_cast<Value*>(raw);
  Value* p[kFewArgs];
  // A slot read in place keeps the nil it was made with unless the function
  // wrote the argument (Args::ref then points the slot at it): only slots in
  // use hold anything to destroy.
  struct Built {
    Value* vals;
    Value** p;
    std::size_t count = 0;
    ~Built() {
      for (std::size_t i = 0; i < count; ++i)
        if (p[i] == &vals[i]) vals[i].~Value();
    }
  } built{vals, p};
  std::uint64_t shared = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Node* a = args[i].get();
    const std::uint64_t bit = std::uint64_t{1} << i;
    const Value* in = nullptr;
    if (litMask & bit) {
      in = &static_cast<const LiteralNode*>(a)->value();
    } else if (inPlaceMask & bit) {
      in = (nameMask & bit) ? static_cast<const NameNode*>(a)->cachedPrivate(f) : a->peek(f, false);
    }
    if (in) {
      new (&vals[i]) Value();
      p[i] = const_cast<Value*>(in);
      shared |= bit;  // read only; see Args::ref
    } else if (a) {
      new (&vals[i]) Value(a->eval(f));
      p[i] = &vals[i];
    } else {
      new (&vals[i]) Value();
      p[i] = &vals[i];
    }
    ++built.count;
  }
  Args list(p, n, 0, shared, vals);
  return fn(list);
}

// A code block compiled from text.
class TextBlock final : public Block {
 public:
  TextBlock(std::shared_ptr<const BlockCode> code, std::shared_ptr<Env> captured)
      : code_(std::move(code)), captured_(std::move(captured)) {
    if (code_->usesSelf) self_ = currentSelf();
  }

  Value call(Args& args) override {
    if (code_->usesSelf) {
      SelfScope s(self_);
      return callWith(args);
    }
    return callWith(args);
  }
  std::string_view source() const override { return code_->source; }
  const BlockCode& code() const noexcept { return *code_; }
  Env* captured() const noexcept { return captured_.get(); }

 private:
  Value callWith(Args& args) {
    Frame f;
    NestGuard g(*f.th);
    const BlockCode& c = *code_;
    const std::size_t n = static_cast<std::size_t>(c.nparams);
    if (c.heapEnv) {
      auto env = std::make_shared<Env>();
      env->vals.resize(n);
      env->parent = captured_;
      for (std::size_t i = 0; i < n; ++i) env->vals[i] = args[i];
      f.vals = env->vals.data();
      f.outer = captured_.get();
      f.self = std::move(env);
      return run(c, f);
    }
    constexpr std::size_t kInline = 4;
    alignas(Value) unsigned char raw[kInline * sizeof(Value)];
    std::vector<Value> big;
    Value* v = reinterpret_cast<Value*>(raw);
    struct Params {
      Value* v;
      std::size_t built = 0;
      ~Params() {
        for (std::size_t i = 0; i < built; ++i) v[i].~Value();
      }
    } params{v};
    if (n > kInline) {
      big.reserve(n);
      for (std::size_t i = 0; i < n; ++i) big.push_back(args[i]);
      v = big.data();
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        new (&v[i]) Value(args[i]);
        ++params.built;
      }
    }
    f.vals = v;
    f.outer = captured_.get();
    return run(c, f);
  }
  static Value run(const BlockCode& c, Frame& f) {
    Value r;
    for (const auto& e : c.body) r = e->eval(f);
    return r;
  }
  std::shared_ptr<const BlockCode> code_;
  std::shared_ptr<Env> captured_;
  Value self_;
};

}  // namespace

std::uint64_t literalMaskOf(const NodeList& args) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < args.size() && i < 64; ++i)
    if (asLiteral(args[i].get())) m |= std::uint64_t{1} << i;
  return m;
}

std::uint64_t inPlaceMaskOf(const NodeList& args) {
  std::uint64_t m = 0;
  bool quietBehind = true;
  for (std::size_t i = std::min<std::size_t>(args.size(), 64); i-- > 0;) {
    const Node* a = args[i].get();
    if (quietBehind && a && (a->leaf == Leaf::Name || a->leaf == Leaf::Param))
      m |= std::uint64_t{1} << i;
    quietBehind = quietBehind && readsQuietly(a);
  }
  return m;
}

std::uint64_t refMaskOf(const NodeList& args) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < args.size() && i < 64; ++i)
    if (args[i] && args[i]->kind() == NodeKind::ByRef) m |= std::uint64_t{1} << i;
  return m;
}

void NestGuard::check(ThreadState& t) {
  if (t.nesting >= t.limits.maxNesting || !aboveStackFloor(t.stackFloor))
    evalError(kGenLimit, "Evaluation nested too deeply", "EVAL");
  if (t.limits.stepBudget >= 0) {
    if (t.limits.stepBudget == 0) evalError(kGenLimit, "Evaluation step limit reached", "EVAL");
    --t.limits.stepBudget;
  }
}

// ---- base ------------------------------------------------------------------

void Node::assign(Frame&, Value) const { evalError(kGenSyntax, "Syntax error", "assignment"); }
Value Node::update(Frame&, BinOp, const Value&, bool) const {
  evalError(kGenSyntax, "Syntax error", "assignment");
}
Value* Node::refSlot(Frame&) const { return nullptr; }

Value ParamNode::update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const {
  return store(slot(f), op, rhs, returnOld);
}

// ---- names -----------------------------------------------------------------

int NameNode::lookUpField() const {
  const std::uint64_t gen = workAreaGeneration();
  WorkAreaHooks* h = workAreaHooks();
  if (!h) {
    // No table engine: no fields (installing one moves the generation).
    noFieldAt_.store(gen, std::memory_order_relaxed);
    return 0;
  }
  const int pos = tableFieldPos(fieldCache_, *h, name_);
  if (!pos) noFieldAt_.store(gen, std::memory_order_relaxed);
  return pos;
}

namespace {
std::atomic<std::uint64_t> g_nextNameId{1};
}

NameNode::NameNode(std::string name)
    : name_(std::move(name)), id_(g_nextNameId.fetch_add(1, std::memory_order_relaxed)) {
  quickable = true;
  leaf = Leaf::Name;
}

SlotCacheEntry& NameNode::slotEntry(ThreadState& t) const {
  const std::uint64_t gen = *t.privatesGen;
  SlotCacheEntry& e = t.slots[id_ & 255];
  if (e.node == id_ && e.generation == gen) [[likely]] return e;
  return refreshSlot(e, gen);
}

SlotCacheEntry& NameNode::refreshSlot(SlotCacheEntry& e, std::uint64_t gen) const {
  Value* slot = isPrivate(name_) ? variableSlot(name_) : nullptr;
  if (e.node != id_) e.pub = {};
  e.node = id_;
  e.generation = gen;
  e.slot = slot;
  return e;
}

Value NameNode::eval(Frame& f) const {
  if (int pos = fieldPos()) return workAreaHooks()->getField(pos);
  // Privates belong to this thread, so their slot can be read directly;
  // publics are read under their lock.
  SlotCacheEntry& e = slotEntry(*f.th);
  if (e.slot) return *e.slot;
  Value v;
  if (!tryGetPublic(name_, v, &e.pub)) noVariable(name_);
  return v;
}

const Value* NameNode::read(Frame& f, std::optional<Value>& tmp) const {
  if (int pos = fieldPos()) return &tmp.emplace(workAreaHooks()->getField(pos));
  SlotCacheEntry& e = slotEntry(*f.th);
  if (e.slot) return e.slot;
  if (!tryGetPublic(name_, tmp.emplace(), &e.pub)) noVariable(name_);
  return &*tmp;
}

bool NameNode::quick(Frame& f, Quick& q) const { return quickRead(f, q); }

bool NameNode::quickElsewhere(Frame& f, Quick& q) const {
  if (int pos = fieldPos()) {
    // A field straight from the record's bytes (a text views them: no code
    // runs while the caller looks at q); else its value.
    WorkAreaHooks* h = workAreaHooks();
    FieldRead r;
    if (h->readField(pos, r)) {
      switch (r.kind) {
        case FieldRead::Kind::Int: q.kind = Quick::Kind::Int; q.i = r.i; return true;
        case FieldRead::Kind::Dbl: q.kind = Quick::Kind::Dbl; q.d = r.d; return true;
        case FieldRead::Kind::Log: q.kind = Quick::Kind::Log; q.b = r.b; return true;
        case FieldRead::Kind::Txt: q.kind = Quick::Kind::Txt; q.tp = r.p; q.tn = r.n; return true;
        case FieldRead::Kind::Date: return false;  // (as quickOf answers for a date)
      }
    }
    return quickOf(q.hold() = h->getField(pos), q);
  }
  SlotCacheEntry& e = slotEntry(*f.th);
  if (e.slot) return quickOf(*e.slot, q);
  Value& v = q.hold();
  return tryGetPublic(name_, v, &e.pub) && quickOf(v, q);
}

void NameNode::assign(Frame& f, Value v) const {
  if (int pos = fieldPos()) return workAreaHooks()->putField(pos, v);
  // The thread's private straight into its slot, as eval() reads it
  // (setVariable would find the same one by its name).
  if (Value* slot = slotEntry(*f.th).slot) {
    *slot = std::move(v);
    return;
  }
  setVariable(name_, std::move(v));
}

Value NameNode::update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const {
  if (int pos = fieldPos()) {
    WorkAreaHooks* h = workAreaHooks();
    Value old = h->getField(pos);
    Value nv = binaryOp(op, old, rhs);
    h->putField(pos, nv);
    return returnOld ? old : nv;
  }
  if (const Value* slot = slotEntry(*f.th).slot) {
    Value old = *slot;
    Value nv = binaryOp(op, old, rhs);
    // (asked again: the operator may have run code that declared privates)
    if (Value* now = slotEntry(*f.th).slot) *now = nv;
    else setVariable(name_, nv);
    return returnOld ? old : nv;
  }
  return updateVar(name_, op, rhs, returnOld);
}

void NameNode::updateOnly(Frame& f, BinOp op, const Value& rhs) const {
  if (!fieldPos()) {
    Value* slot = slotEntry(*f.th).slot;
    // Arithmetic on two numbers runs no code, so the slot stays where it is
    // and nothing else sees the variable meanwhile; an error leaves it as it was.
    if (slot && slot->isNumber() && rhs.isNumber()) {
      // (assigned as a copy: for a number only its few bytes are written)
      const Value r = binaryOp(op, *slot, rhs);
      *slot = r;
      return;
    }
  }
  (void)update(f, op, rhs, false);
}

Value* NameNode::refSlot(Frame&) const {
  if (fieldPos()) return nullptr;  // a field goes by value
  Value* s = memvarSlot(name_);
  if (!s) noVariable(name_);
  return s;
}

Value MemvarNode::eval(Frame&) const { return readVar(name_); }

void MemvarNode::assign(Frame&, Value v) const { setVariable(name_, std::move(v)); }

Value MemvarNode::update(Frame&, BinOp op, const Value& rhs, bool returnOld) const {
  return updateVar(name_, op, rhs, returnOld);
}

Value* MemvarNode::refSlot(Frame&) const {
  Value* s = memvarSlot(name_);
  if (!s) noVariable(name_);
  return s;
}

int FieldNode::pos() const {
  WorkAreaHooks* h = workAreaHooks();
  const int p = h ? tableFieldPos(fieldCache_, *h, name_) : 0;
  if (p <= 0) noVariable(name_);
  return p;
}

Value FieldNode::eval(Frame&) const {
  if (alias_.empty()) return workAreaHooks()->getField(pos());
  AreaSwitch area(alias_);
  return area.hooks()->getField(pos());
}

void FieldNode::assign(Frame&, Value v) const {
  if (alias_.empty()) return workAreaHooks()->putField(pos(), v);
  AreaSwitch area(alias_);
  area.hooks()->putField(pos(), v);
}

Value FieldNode::update(Frame&, BinOp op, const Value& rhs, bool returnOld) const {
  auto run = [&]() {
    int pos = this->pos();
    WorkAreaHooks* h = workAreaHooks();
    Value old = h->getField(pos);
    Value nv = binaryOp(op, old, rhs);
    h->putField(pos, nv);
    return returnOld ? old : nv;
  };
  if (alias_.empty()) return run();
  AreaSwitch area(alias_);
  return run();
}

Value AliasExprNode::eval(Frame& f) const {
  AreaSwitch area(alias_);
  return e_->eval(f);
}

// ---- operators -------------------------------------------------------------

Value NegNode::eval(Frame& f) const {
  Value v = e_->eval(f);
  if (!v.isNumber()) return substitutableError(kGenArg, "Argument error", "-", {v});
  if (v.isInteger() && v.asInt() != INT64_MIN) return Value::integer(-v.asInt(), v.width());
  return Value::number(-v.asDouble(), v.width(), v.decimals());
}

Value UnaryPlusNode::eval(Frame& f) const {
  Value v = e_->eval(f);
  if (!v.isNumber()) return substitutableError(kGenArg, "Argument error", "+", {v});
  return v;
}

bool NotNode::quick(Frame& f, Quick& q) const {
  if (!e_->quick(f, q) || q.kind != Quick::Kind::Log) return false;
  q.b = !q.b;
  return true;
}

Value NotNode::eval(Frame& f) const {
  if (bool b; quickFirst && quickLogical(f, b)) return Value(b);
  Value v = e_->eval(f);
  if (!v.isLogical()) return substitutableError(kGenArg, "Argument error", ".NOT.", {v});
  return Value(!v.logical());
}

// ---- quick answers ---------------------------------------------------------

namespace {

// compareTextsNonExact, with the few bytes of usual comparisons compared here.
int compareShortTexts(std::string_view l, std::string_view r) {
  const std::size_t n = std::min(l.size(), r.size());
  if (n > 16) return compareTextsNonExact(l, r);
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(l[i]), y = static_cast<unsigned char>(r[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return r.size() > l.size() ? -1 : 0;
}

bool isNum(const Quick& q) { return q.kind == Quick::Kind::Int || q.kind == Quick::Kind::Dbl; }
double dbl(const Quick& q) { return q.kind == Quick::Kind::Int ? static_cast<double>(q.i) : q.d; }

bool setLog(Quick& q, bool b) {
  q.kind = Quick::Kind::Log;
  q.b = b;
  return true;
}

// An ordering c (<0, 0, >0) as the comparison operator op reads it.
[[gnu::always_inline]] inline bool ordered(BinOp op, int c, Quick& out) {
  switch (op) {
    case BinOp::Eq:
    case BinOp::ExactEq: return setLog(out, c == 0);
    case BinOp::Ne: return setLog(out, c != 0);
    case BinOp::Lt: return setLog(out, c < 0);
    case BinOp::Le: return setLog(out, c <= 0);
    case BinOp::Gt: return setLog(out, c > 0);
    case BinOp::Ge: return setLog(out, c >= 0);
    default: return false;
  }
}

// arith() on plain numbers: the same value (the display format is not
// kept); false where arith() raises.
bool quickArith(BinOp op, const Quick& a, const Quick& b, Quick& out) {
  if (a.kind == Quick::Kind::Int && b.kind == Quick::Kind::Int) {
    long long x = a.i, y = b.i, r;
    bool whole = false;
    switch (op) {
      case BinOp::Add: whole = !__builtin_add_overflow(x, y, &r); break;
      case BinOp::Sub: whole = !__builtin_sub_overflow(x, y, &r); break;
      case BinOp::Mul: whole = !__builtin_mul_overflow(x, y, &r); break;
      case BinOp::Mod:
        if (y == 0) return false;
        r = y == -1 ? 0 : x % y;
        whole = true;
        break;
      default: break;
    }
    if (whole) {
      out.kind = Quick::Kind::Int;
      out.i = r;
      return true;
    }
  }
  double x = dbl(a), y = dbl(b), r;
  switch (op) {
    case BinOp::Add: r = x + y; break;
    case BinOp::Sub: r = x - y; break;
    case BinOp::Mul: r = x * y; break;
    case BinOp::Div:
      if (y == 0) return false;
      r = x / y;
      break;
    case BinOp::Mod:
      if (y == 0) return false;
      r = std::fmod(x, y);
      break;
    case BinOp::Pow: r = std::pow(x, y); break;
    default: return false;
  }
  if (!std::isfinite(r)) return false;
  out.kind = Quick::Kind::Dbl;
  out.d = r;
  return true;
}

}  // namespace

// combine() without Values: numbers, and texts and logicals compared; every
// other shape (joining texts too) has no quick answer.
bool BinaryNode::quick(Frame& f, Quick& out) const {
  Quick a, qb;
  if (leftName_ ? !leftName_->quickRead(f, a) : !quickOfNode(l.get(), leftBinary_, f, a)) return false;
  const Quick& b = rightLit_ ? rightQuick_ : qb;
  if (!rightLit_ && !(rightName_ ? rightName_->quickRead(f, qb) : r->quick(f, qb))) return false;
  if (isNum(a) && isNum(b)) {
    if (op < BinOp::Eq) return quickArith(op, a, b, out);
    if (op == BinOp::Contains) return false;
    int c;
    if (a.kind == Quick::Kind::Int && b.kind == Quick::Kind::Int) c = a.i < b.i ? -1 : a.i > b.i;
    else {
      double x = dbl(a), y = dbl(b);
      c = x < y ? -1 : x > y;
    }
    return ordered(op, c, out);
  }
  if (a.kind == Quick::Kind::Txt && b.kind == Quick::Kind::Txt) {
    switch (op) {
      case BinOp::ExactEq: return setLog(out, a.t() == b.t());
      case BinOp::Contains: return setLog(out, a.tn && b.t().find(a.t()) != std::string_view::npos);
      default: return op >= BinOp::Eq && ordered(op, compareShortTexts(a.t(), b.t()), out);
    }
  }
  if (a.kind == Quick::Kind::Log && b.kind == Quick::Kind::Log && op >= BinOp::Eq && op != BinOp::Contains)
    return ordered(op, static_cast<int>(a.b) - static_cast<int>(b.b), out);
  return false;
}

Value BinaryNode::eval(Frame& f) const {
  if (bool b; quickFirst && quickLogical(f, b)) return Value(b);
  return evalOperands(f);
}

Value BinaryNode::evalOperands(Frame& f) const {
  // Operands that are literals, parameters or privates are used in place.
  // The left one only when nothing can change it while the right one runs.
  if (leftName_ && rightQuiet_) {
    std::optional<Value> ta, tb;
    const Value* pa = leftName_->read(f, ta);
    if (rightName_) return combine(*pa, *rightName_->read(f, tb));
    return combine(*pa, *r->peek(f, false));
  }
  if (leftLiteral_) {
    const Value* pa = l->peek(f, true);
    if (const Value* pb = r->peek(f, false)) return combine(*pa, *pb);
    Value b = r->eval(f);
    return combine(*pa, b);
  }
  if (joinedCall_) return static_cast<const CallNode*>(joinedCall_)->evalJoined(f, *rightValue_);
  Value a = l->eval(f);
  if (rightName_) {
    std::optional<Value> tb;
    return combine(a, *rightName_->read(f, tb));
  }
  if (rightValue_) {
    // A text made for this operator, joined with a literal text: appended
    // to in place.
    if (op == BinOp::Add && a.is(Type::Text) && rightValue_->isText()) return appendText(std::move(a), rightValue_->textView());
    return combine(a, *rightValue_);
  }
  if (const Value* pb = r->peek(f, false)) return combine(a, *pb);
  Value b = r->eval(f);
  return combine(a, b);
}

// .AND. / .OR. on quick operands: the same short cut; a left operand that
// is no logical has no quick answer.
bool AndNode::quick(Frame& f, Quick& q) const {
  if (!quickOfNode(l_.get(), lBin_, f, q) || q.kind != Quick::Kind::Log) return false;
  if (!q.b) return true;
  return quickOfNode(r_.get(), rBin_, f, q) && q.kind == Quick::Kind::Log;
}

bool OrNode::quick(Frame& f, Quick& q) const {
  if (!quickOfNode(l_.get(), lBin_, f, q) || q.kind != Quick::Kind::Log) return false;
  if (q.b) return true;
  return quickOfNode(r_.get(), rBin_, f, q) && q.kind == Quick::Kind::Log;
}

Value AndNode::eval(Frame& f) const {
  if (bool b; quickFirst && quickLogical(f, b)) return Value(b);
  return evalOperands(f);
}

Value AndNode::evalOperands(Frame& f) const {
  Value a = l_->eval(f);
  if (!a.isLogical()) return substitutableError(kGenArg, "Argument error", ".AND.", {a});
  if (!a.logical()) return a;
  Value b = r_->eval(f);
  if (!b.isLogical()) return substitutableError(kGenArg, "Argument error", ".AND.", {a, b});
  return b;
}

Value OrNode::eval(Frame& f) const {
  if (bool b; quickFirst && quickLogical(f, b)) return Value(b);
  return evalOperands(f);
}

Value OrNode::evalOperands(Frame& f) const {
  Value a = l_->eval(f);
  if (!a.isLogical()) return substitutableError(kGenArg, "Argument error", ".OR.", {a});
  if (a.logical()) return a;
  Value b = r_->eval(f);
  if (!b.isLogical()) return substitutableError(kGenArg, "Argument error", ".OR.", {a, b});
  return b;
}

Value ArithChainNode::eval(Frame& f) const {
  Value acc = items_[0]->eval(f);
  for (std::size_t i = 1; i < items_.size(); ++i) {
    Value b = items_[i]->eval(f);
    acc = binaryOp(ops_[i - 1], acc, b);
  }
  return acc;
}

Value LogicChainNode::eval(Frame& f) const {
  const char* op = isAnd_ ? ".AND." : ".OR.";
  Value acc = items_[0]->eval(f);
  for (std::size_t i = 1; i < items_.size(); ++i) {
    // One step is what AndNode / OrNode does with the run so far on its left.
    if (!acc.isLogical()) {
      acc = substitutableError(kGenArg, "Argument error", op, {acc});
      continue;
    }
    if (acc.logical() != isAnd_) continue;  // decided: the rest is not evaluated
    Value b = items_[i]->eval(f);
    if (!b.isLogical()) {
      acc = substitutableError(kGenArg, "Argument error", op, {acc, b});
      continue;
    }
    acc = std::move(b);
  }
  return acc;
}

Value IifNode::eval(Frame& f) const {
  Value c = c_->eval(f);
  if (!c.isLogical()) evalError(kGenArg, "Argument error", "IIF", {c});
  return c.logical() ? a_->eval(f) : b_->eval(f);
}

Value ListNode::eval(Frame& f) const {
  Value r;
  for (const auto& e : items_) r = e->eval(f);
  return r;
}

Value ArrayNode::eval(Frame& f) const {
  Value a = Value::newArray(items_.size());
  auto& items = a.arr().items;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]) items[i] = items_[i]->eval(f);
  return a;
}

// ---- arrays and objects ----------------------------------------------------

Value& IndexNode::element(Frame& f, ArrayRef& keep) const {
  Value b = base_->eval(f);
  Value i = index_->eval(f);
  if (!b.isArray() || !i.isNumber()) evalError(kGenArg, "Argument error", "array access", {b, i});
  keep = b.arrayRef();
  double d = i.asDouble();
  if (!(d >= 1) || d > static_cast<double>(keep->items.size()))
    evalError(kGenBound, "Bound error", "array access", {b, i});
  return keep->items[static_cast<std::size_t>(d) - 1];
}

Value IndexNode::eval(Frame& f) const {
  ArrayRef keep;
  return element(f, keep);
}

void IndexNode::assign(Frame& f, Value v) const {
  ArrayRef keep;
  element(f, keep) = std::move(v);
}

Value IndexNode::update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const {
  ArrayRef keep;
  return store(element(f, keep), op, rhs, returnOld);
}

static Value objectOf(const NodePtr& n, Frame& f, const std::string& member) {
  Value o = n->eval(f);
  if (!o.isObject()) evalError(kGenNoMethod, "No exported method", member, {o});
  return o;
}

Value MemberNode::eval(Frame& f) const { return objectGet(objectOf(object_, f, name_), name_); }

void MemberNode::assign(Frame& f, Value v) const {
  objectSet(objectOf(object_, f, name_), name_, std::move(v));
}

Value MemberNode::update(Frame& f, BinOp op, const Value& rhs, bool returnOld) const {
  Value o = objectOf(object_, f, name_);
  Value old = objectGet(o, name_);
  Value nv = binaryOp(op, old, rhs);
  objectSet(o, name_, nv);
  return returnOld ? old : nv;
}

Value MethodNode::eval(Frame& f) const {
  Value o = objectOf(object_, f, name_);
  NestGuard g(*f.th);
  return withArgs(f, args_, refMask_, litMask_, 0, [&](Args& a) { return objectCall(o, name_, a); });
}

// ---- calls -----------------------------------------------------------------

const FunctionEntry* CallNode::lookUp() const {
  const FunctionEntry* e = findEntry(name_);
  if (!e || ambiguous_.load(std::memory_order_relaxed)) return e;
  if (functionModules(name_).size() == 1) entry_.store(e, std::memory_order_release);
  else ambiguous_.store(true, std::memory_order_relaxed);
  return e;
}

inline const FunctionEntry& CallNode::enter(Frame& f) const {
  const FunctionEntry* e = resolve();
  if (!e || f.th->typeProbe || f.th->limits.allowCall) checkCall(*f.th, e, name_);
  return *e;
}

Value CallNode::eval(Frame& f) const {
  const FunctionEntry& e = enter(f);
  NestGuard g(*f.th);
  Value* p[kPieceArgs];
  if (leafArgs_ && e.piece && readInPlace(f, p)) {
    std::string_view piece;
    if (e.piece(Args(p, args_.size()), piece)) return Value::joined(piece, {});
    return callInPlace(e, p);
  }
  return callWithSlots(f, e);
}

Value CallNode::evalJoined(Frame& f, const Value& suffix) const {
  const FunctionEntry& e = enter(f);
  NestGuard g(*f.th);
  Value* p[kPieceArgs];
  if (leafArgs_ && e.piece && readInPlace(f, p)) {
    std::string_view piece;
    if (e.piece(Args(p, args_.size()), piece)) return joinPiece(piece, suffix.textView());
    return binaryOp(BinOp::Add, callInPlace(e, p), suffix);
  }
  Value a = callWithSlots(f, e);
  // A text made for this operator: appended to in place.
  if (a.is(Type::Text)) return appendText(std::move(a), suffix.textView());
  return binaryOp(BinOp::Add, a, suffix);
}

Value CallNode::callWithSlots(Frame& f, const FunctionEntry& e) const {
  if (refMask_ == 0 && args_.size() <= kFewArgs)
    return withFewArgs(f, args_, litMask_, e.readsOnly ? inPlaceMask_ : 0, nameMask_,
                       [&](Args& a) { return callEntry(e, a); });
  return withArgs(f, args_, refMask_, litMask_, e.readsOnly ? inPlaceMask_ : 0,
                  [&](Args& a) { return callEntry(e, a); });
}

bool CallNode::readInPlace(Frame& f, Value** p) const {
  for (std::size_t i = 0; i < args_.size(); ++i) {
    const Value* v = argValue_[i];
    if (!v) v = argName_[i] ? argName_[i]->cachedPrivate(f) : args_[i]->peek(f, false);
    if (!v) return false;
    p[i] = const_cast<Value*>(v);  // read only: Args below never writes them
  }
  return true;
}

Value CallNode::callInPlace(const FunctionEntry& e, Value** p) const {
  // Every slot is shared: a write goes to a copy in spare.
  Value spare[kPieceArgs];
  const std::size_t n = args_.size();
  Args args(p, n, 0, (std::uint64_t{1} << n) - 1, spare);
  return callEntry(e, args);
}

Value AssignNode::eval(Frame& f) const {
  Value v = value_->eval(f);
  target_->assign(f, v);
  return v;
}

Value UpdateNode::eval(Frame& f) const {
  Value rhs = value_ ? value_->eval(f) : Value(1);
  return target_->update(f, op_, rhs, returnOld_);
}

void UpdateNode::run(Frame& f) const {
  Value rhs = value_ ? value_->eval(f) : Value(1);
  if (target_->leaf == Leaf::Name) return static_cast<const NameNode*>(target_.get())->updateOnly(f, op_, rhs);
  (void)target_->update(f, op_, rhs, returnOld_);
}

Value SelfNode::eval(Frame&) const { return currentSelf(); }

Value BlockNode::eval(Frame& f) const { return Value(BlockRef(std::make_shared<TextBlock>(code_, f.self))); }

// ---- macros ----------------------------------------------------------------

std::string MacroNameNode::text() const {
  std::string s;
  for (const auto& p : parts_) {
    if (!p.isVar) {
      s += p.text;
      continue;
    }
    Value v = readVar(p.text);
    if (!v.isText()) evalError(kGenArg, "Argument error", "&", {v});
    s += v.text();
  }
  return s;
}

namespace {

// Compiles a macro's text and runs fn on its root with a fresh frame: a
// macro sees variables and fields, not the parameters of the block around it.
template <typename Fn>
auto withMacro(const std::string& text, Fn&& fn) {
  ExprRef e = compile(text);
  Frame top;
  NestGuard g(*top.th);
  return fn(*e->root(), top);
}

void assignTo(const Node& root, Frame& f, Value v) {
  if (!root.assignable()) evalError(kGenSyntax, "Syntax error", "&");
  root.assign(f, std::move(v));
}

}  // namespace

Value MacroNameNode::eval(Frame&) const {
  return withMacro(text(), [](const Node& n, Frame& f) { return n.eval(f); });
}

void MacroNameNode::assign(Frame&, Value v) const {
  withMacro(text(), [&](const Node& n, Frame& f) {
    assignTo(n, f, std::move(v));
    return 0;
  });
}

Value MacroNameNode::update(Frame&, BinOp op, const Value& rhs, bool returnOld) const {
  return withMacro(text(), [&](const Node& n, Frame& f) {
    if (!n.assignable()) evalError(kGenSyntax, "Syntax error", "&");
    return n.update(f, op, rhs, returnOld);
  });
}

Value* MacroNameNode::refSlot(Frame&) const {
  return withMacro(text(), [&](const Node& n, Frame& f) { return n.refSlot(f); });
}

std::string MacroExprNode::text(Frame& f) const {
  Value v = e_->eval(f);
  if (!v.isText()) evalError(kGenArg, "Argument error", "&", {v});
  return v.text();
}

Value MacroExprNode::eval(Frame& f) const {
  return withMacro(text(f), [](const Node& n, Frame& top) { return n.eval(top); });
}

void MacroExprNode::assign(Frame& f, Value v) const {
  withMacro(text(f), [&](const Node& n, Frame& top) {
    assignTo(n, top, std::move(v));
    return 0;
  });
}

Value MacroCallNode::eval(Frame& f) const {
  std::string name = name_.text();
  const FunctionEntry* e = findEntry(name);
  if (!e || f.th->typeProbe || f.th->limits.allowCall) checkCall(*f.th, e, name);
  NestGuard g(*f.th);
  return withArgs(f, args_, refMask_, litMask_, 0, [&](Args& a) { return callEntry(*e, a); });
}

}  // namespace qx::lang::detail

// ---- blocks a pass over records runs -----------------------------------------------------

namespace qx::lang {

namespace {

using namespace detail;

// A variable a running sum goes into: a name that is no field of the
// current work area, M->name, a parameter of an enclosing block.
bool sumVariable(const Node* n) {
  if (!n) return false;
  if (n->leaf == Leaf::Param) return true;
  if (n->kind() == NodeKind::Memvar) return true;
  const NameNode* name = asName(n);
  return name && !name->isField();
}

// a and b name the same variable (n := n + e).
bool sameVariable(const Node* a, const Node* b) {
  if (a->leaf == Leaf::Param) return b->leaf == Leaf::Param && static_cast<const ParamNode*>(a)->sameSlot(*static_cast<const ParamNode*>(b));
  if (const NameNode* x = asName(a)) {
    const NameNode* y = asName(b);
    return y && namesEqual(x->name(), y->name());
  }
  if (a->kind() == NodeKind::Memvar) {
    // M->n := M->n + e, or the bare name read (it is no field: sumVariable)
    const std::string& x = static_cast<const MemvarNode*>(a)->name();
    if (b->kind() == NodeKind::Memvar) return namesEqual(x, static_cast<const MemvarNode*>(b)->name());
    return false;
  }
  return false;
}

// Fields, literals and variables joined by operators: reading it calls no
// function, expands no macro, selects no other area and assigns nothing.
bool plainOperand(const Node* n) { return n && n->quickable; }

// n += e, n -= e, n++, ++n, n--, --n, n := n + e, n := n - e.
bool runningSum(const Node* n) {
  if (n->kind() == NodeKind::Update) {
    const auto* u = static_cast<const UpdateNode*>(n);
    return (u->op() == BinOp::Add || u->op() == BinOp::Sub) && sumVariable(u->target()) &&
           (!u->value() || plainOperand(u->value()));
  }
  if (n->kind() == NodeKind::Assign) {
    const auto* a = static_cast<const AssignNode*>(n);
    const BinaryNode* b = asBinary(a->value());
    return b && (b->op == BinOp::Add || b->op == BinOp::Sub) && sumVariable(a->target()) &&
           sameVariable(a->target(), b->l.get()) && plainOperand(b->r.get());
  }
  return false;
}

// A running sum, alone or as IIF(c, <sum>, NIL).
bool recordShape(const Node* n) {
  if (n->kind() == NodeKind::Iif) {
    const auto* i = static_cast<const IifNode*>(n);
    const LiteralNode* none = asLiteral(i->whenFalse());
    return plainOperand(i->condition()) && runningSum(i->whenTrue()) && none && none->value().isNil();
  }
  return runningSum(n);
}

}  // namespace

RecordBlock::RecordBlock(const Value& block) : block_(block) {
  if (!block.isBlock()) return;
  const auto* text = dynamic_cast<const TextBlock*>(block.block().get());
  if (!text) return;
  const BlockCode& c = text->code();
  if (c.nparams != 0 || c.heapEnv || c.usesSelf || c.body.size() != 1 || !recordShape(c.body[0].get())) return;
  body_ = c.body[0].get();
  outer_ = text->captured();
  const Node* sum = body_;
  if (sum->kind() == NodeKind::Iif) {
    cond_ = static_cast<const IifNode*>(sum)->condition();
    sum = static_cast<const IifNode*>(sum)->whenTrue();
  }
  if (sum->kind() == NodeKind::Update) {
    const auto* u = static_cast<const UpdateNode*>(sum);
    target_ = u->target();
    operand_ = u->value();
    op_ = u->op();
  } else {
    const auto* a = static_cast<const AssignNode*>(sum);
    const BinaryNode* b = asBinary(a->value());
    target_ = a->target();
    operand_ = b->r.get();
    op_ = b->op;
  }
}

bool RecordBlock::plainOperand(Frame& f, Quick& q, int& decimals) const {
  const Value* v = nullptr;
  if (!operand_) {
    q.kind = Quick::Kind::Int;
    q.i = 1;
    decimals = 0;
    return true;
  }
  if (operand_->leaf == Leaf::Literal || operand_->leaf == Leaf::Param) {
    v = operand_->peek(f, false);
  } else if (const NameNode* name = asName(operand_)) {
    v = name->cachedPrivate(f);
    if (!v) {
      // A field of the current area, its place kept for the table's token.
      WorkAreaHooks* h = workAreaHooks();
      const std::uint64_t token = h ? h->currentTableToken() : 0;
      if (!token) return false;
      if (token != token_) {
        token_ = token;
        pos_ = name->fieldPosition();
        decimals_ = -1;
      }
      FieldRead r;
      if (!pos_ || !h->readField(pos_, r)) return false;
      if (r.kind == FieldRead::Kind::Int) {
        q.kind = Quick::Kind::Int;
        q.i = r.i;
        decimals = 0;
        return true;
      }
      if (r.kind != FieldRead::Kind::Dbl) return false;
      if (decimals_ < 0) {
        // (a field's numbers that are no integers all carry its decimals)
        const Value fv = h->getField(pos_);
        if (!fv.isNumber() || fv.isInteger()) return false;
        decimals_ = fv.decimals();
      }
      q.kind = Quick::Kind::Dbl;
      q.d = r.d;
      decimals = decimals_;
      return true;
    }
  }
  if (!v || !v->isNumber()) return false;
  decimals = v->decimals();
  return quickOf(*v, q);
}

bool RecordBlock::plainSum(Frame& f) const {
  if (cond_) {
    Quick c;
    if (!quickOfNode(cond_, asBinary(cond_), f, c) || c.kind != Quick::Kind::Log) return false;
    if (!c.b) return true;  // IIF(.F., ..., NIL): nothing changes
  }
  Value* slot = nullptr;
  if (const NameNode* name = asName(target_)) slot = name->cachedPrivateSlot(f);
  else if (target_->leaf == Leaf::Param) slot = target_->refSlot(f);
  if (!slot || !slot->isNumber()) return false;
  Quick q;
  int decimals;
  return plainOperand(f, q, decimals) && addInPlace(op_, *slot, q, decimals);
}

void RecordBlock::run() const {
  ThreadState& th = threadState();
  if (!body_ || th.limits.stepBudget >= 0) [[unlikely]] {
    Args none(nullptr, 0);
    evalBlock(block_, none);
    return;
  }
  // As the block's call evaluates its body: in a frame of its own (no
  // parameters, the captured environment), one nesting level deeper.
  Frame f{&th, nullptr, outer_, {}};
  NestGuard g(th);
  if (plainSum(f)) return;
  // (the block's value is not wanted: a running sum changes its variable in place)
  if (body_->kind() == NodeKind::Update) return static_cast<const UpdateNode*>(body_)->run(f);
  body_->eval(f);
}

}  // namespace qx::lang
