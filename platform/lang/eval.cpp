// The public face of the evaluator: compiling with a cache, evaluating,
// TYPE() and EVAL(), and the work-area hooks.
//
// The cache: texts are compiled once and kept in a sharded LRU (16 shards,
// each with its own lock).  In front of it every thread keeps a small
// direct-mapped table of the texts it used last, so a repeated evaluation
// takes no lock at all.  clearEvalCache() bumps an epoch that invalidates the
// threads' tables.
#include "platform/lang/eval.h"

#include <array>
#include <cstring>
#include <atomic>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/lang/compile_nodes.h"
#include "platform/lang/error.h"
#include "platform/lang/stackguard.h"
#include "platform/lang/thread_slot.h"
#include "platform/lang/workarea_hooks.h"

namespace qx::lang {

// ---- work-area hooks ------------------------------------------------------------

namespace {
std::atomic<WorkAreaHooks*> g_hooks{nullptr};
}

void installWorkAreaHooks(WorkAreaHooks* hooks) noexcept {
  g_hooks.store(hooks, std::memory_order_release);
  workAreasChanged();
}
WorkAreaHooks* workAreaHooks() noexcept { return g_hooks.load(std::memory_order_acquire); }

namespace {
// Threads take their generations in blocks from one counter, so no two
// threads ever hold the same value and the shared counter is touched rarely.
constexpr std::uint64_t kGenerationBlock = std::uint64_t{1} << 16;
std::atomic<std::uint64_t> g_nextGenerationBlock{1};
}  // namespace

void workAreasChanged() noexcept {
  WorkAreaGeneration& g = ThreadSlot<WorkAreaGeneration>::get();
  if (++g.value >= g.blockEnd) {
    g.value = g_nextGenerationBlock.fetch_add(kGenerationBlock, std::memory_order_relaxed);
    g.blockEnd = g.value + kGenerationBlock;
  }
}

// ---- thread state, errors, calls ---------------------------------------------------

namespace detail {

// Looked up once per evaluation (the Frame carries it from there on).
constinit thread_local ThreadState* t_state = nullptr;

ThreadState& makeThreadState() {
  static thread_local ThreadState t;
  t.stackFloor = stackFloor();
  t_state = &t;
  return t;
}

void evalError(int genCode, const char* description, std::string operation, Values args) {
  if (threadState().typeProbe) throw ProbeError{genCode};
  auto e = makeError(genCode, description, std::move(operation));
  e->args = std::move(args);
  raise(std::move(e));
}

Value substitutableError(int genCode, const char* description, std::string operation, Values args) {
  if (threadState().typeProbe) throw ProbeError{genCode};
  auto e = makeError(genCode, description, std::move(operation));
  e->args = std::move(args);
  e->canSubstitute = true;
  return raiseSubstitutable(std::move(e));
}

const FunctionEntry* findEntry(std::string_view name) { return findFunction(name); }

void checkCall(ThreadState& t, const FunctionEntry* e, std::string_view name) {
  if (t.typeProbe && (!e || e->module != "PLATFORM")) throw ProbeIndeterminate{};
  if (!e || (t.limits.allowCall && !t.limits.allowCall(name)))
    evalError(kGenNoFunc, "Undefined function", std::string(name));
}

}  // namespace detail

EvalLimits& evalLimits() { return detail::threadState().limits; }

// ---- Expr ------------------------------------------------------------------------

Expr::Expr(std::string source, std::unique_ptr<detail::Node> root)
    : source_(std::move(source)), root_(std::move(root)) {}
Expr::~Expr() = default;

Value Expr::eval() const {
  detail::Frame f;
  // A deep tree recurses as deep as it is high: make sure the stack can
  // take it (shallow trees, the usual case, skip the check).
  if (root_->depth > 32 && !stackRoomFor(root_->depth))
    detail::evalError(kGenLimit, "Evaluation nested too deeply", "EVAL");
  return root_->eval(f);
}

// ---- cache -----------------------------------------------------------------------

namespace {

constexpr std::size_t kShards = 16;
constexpr std::size_t kPerShard = 256;  // 4096 texts in all
constexpr std::size_t kFront = 64;      // per thread

struct Shard {
  std::mutex m;
  std::list<std::pair<std::string, ExprRef>> lru;  // most recent first
  std::unordered_map<std::string_view, decltype(lru)::iterator> map;
};

struct Cache {
  std::array<Shard, kShards> shards;
  std::atomic<std::uint64_t> hits{0}, misses{0};
  std::atomic<std::uint32_t> epoch{1};
};

Cache& cache() {
  static Cache* c = new Cache;  // outlives threads that still evaluate at exit
  return *c;
}

struct FrontEntry {
  std::size_t hash = 0;
  std::uint32_t epoch = 0;
  std::string key;
  ExprRef expr;
};

struct Front {
  std::array<FrontEntry, kFront> e;
  std::vector<const Expr*> running;  // texts this thread is evaluating now (outermost first)
  std::vector<ExprRef> deferred;     // entries replaced while they were running
  FrontEntry* last = nullptr;        // the entry found last (a text evaluated in a loop)
  bool isRunning(const Expr* e) const {
    for (const Expr* r : running)
      if (r == e) return true;
    return false;
  }
};

// Reached through the slot's TLS pointer (one load, no call into the
// dynamic loader); the table itself is too large for the static TLS block.
inline Front& front() { return ThreadSlot<Front>::get(); }

// The text's hash: eight bytes at a time (texts are short; this runs on
// every evaluation by text).
std::size_t textHash(std::string_view s) noexcept {
  constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;
  std::uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 32;
  }
  if (n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * kMul;
  }
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

// The few characters around a position of a text, for a message: at most
// kExcerptSide bytes on either side, "..." where the text goes on, control
// characters as blanks.
constexpr std::size_t kExcerptSide = 20;

std::string excerptAt(std::string_view text, std::size_t pos) {
  if (pos > text.size()) pos = text.size();
  std::size_t from = pos > kExcerptSide ? pos - kExcerptSide : 0;
  std::size_t to = std::min(text.size(), pos + kExcerptSide);
  std::string out;
  if (from > 0) out += "...";
  for (std::size_t i = from; i < to; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    out.push_back(c < 0x20 ? ' ' : static_cast<char>(c));
  }
  if (to < text.size()) out += "...";
  return out;
}

// The syntax error of a text: the reason and the position (counted from 1)
// in the description, the text around the position as the operation.
[[noreturn]] void syntaxError(std::string_view text, const std::string& reason, std::size_t pos) {
  std::string where = " at position " + std::to_string(pos + 1);
  detail::evalError(kGenSyntax, ("Syntax error: " + reason + where).c_str(), excerptAt(text, pos),
                    {Value(reason + where)});
}

// The cache key: a mode letter and the text.
std::string makeKey(char mode, std::string_view text) {
  std::string k;
  k.reserve(text.size() + 1);
  k.push_back(mode);
  k.append(text);
  return k;
}

ExprRef compileUncached(std::string_view text, bool command) {
  std::string err;
  std::size_t pos = 0;
  detail::NodePtr root = detail::parse(text, command, err, pos);
  if (!root) syntaxError(text, err, pos);
  return std::make_shared<const Expr>(std::string(text), std::move(root));
}

ExprRef lookupShared(char mode, std::string_view text, std::size_t h) {
  Cache& c = cache();
  Shard& s = c.shards[h % kShards];
  std::string key = makeKey(mode, text);
  {
    std::lock_guard lock(s.m);
    auto it = s.map.find(key);
    if (it != s.map.end()) {
      s.lru.splice(s.lru.begin(), s.lru, it->second);
      c.hits.fetch_add(1, std::memory_order_relaxed);
      return it->second->second;
    }
  }
  // Compile outside the lock; a text compiled twice at once is harmless.
  ExprRef e = compileUncached(text, mode == 'C');
  c.misses.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(s.m);
  auto it = s.map.find(key);
  if (it != s.map.end()) return it->second->second;
  s.lru.emplace_front(std::move(key), e);
  s.map.emplace(s.lru.front().first, s.lru.begin());
  if (s.lru.size() > kPerShard) {
    s.map.erase(s.lru.back().first);
    s.lru.pop_back();
  }
  return e;
}

bool holds(const FrontEntry& fe, char mode, std::string_view text, std::uint32_t epoch) {
  return fe.expr && fe.epoch == epoch && fe.key.size() == text.size() + 1 && fe.key[0] == mode &&
         std::string_view(fe.key).substr(1) == text;
}

const ExprRef& lookup(char mode, std::string_view text) {
  Front& fr = front();
  const std::uint32_t epoch = cache().epoch.load(std::memory_order_relaxed);
  // The same text as last time needs no hash: comparing it is enough.
  if (fr.last && holds(*fr.last, mode, text, epoch)) return fr.last->expr;
  std::size_t h = textHash(text) ^ (mode == 'C' ? 0x9e3779b97f4a7c15ULL : 0);
  FrontEntry& fe = fr.e[(h >> 7) % kFront];
  if (fe.hash == h && holds(fe, mode, text, epoch)) {
    fr.last = &fe;
    return fe.expr;  // not counted: a shared counter would cost more than the lookup
  }
  ExprRef e = lookupShared(mode, text, h);
  // The entry replaced may still be running further up this thread's stack
  // (a macro evaluated inside it): keep it until the outermost run ends.
  if (fe.expr && fr.isRunning(fe.expr.get())) fr.deferred.push_back(std::move(fe.expr));
  fe.hash = h;
  fe.epoch = epoch;
  fe.key = makeKey(mode, text);
  fe.expr = std::move(e);
  fr.last = &fe;
  return fe.expr;
}

// Runs a text through the thread's own cache entry, without touching the
// shared reference count (threads evaluating one hot text would fight over it).
Value run(char mode, std::string_view text) {
  const Expr* e = lookup(mode, text).get();
  Front& fr = front();
  struct Running {
    Front& fr;
    Running(Front& f, const Expr* e) : fr(f) { fr.running.push_back(e); }
    ~Running() {
      fr.running.pop_back();
      if (!fr.deferred.empty())
        std::erase_if(fr.deferred, [this](const ExprRef& r) { return !fr.isRunning(r.get()); });
    }
  } running(fr, e);
  return e->eval();
}

}  // namespace

ExprRef compile(std::string_view text) { return lookup('E', text); }
ExprRef compileCommand(std::string_view text) { return lookup('C', text); }
Value eval(std::string_view text) { return run('E', text); }
Value evalCommand(std::string_view text) { return run('C', text); }

BlockRef compileBlock(std::string_view text) {
  ExprRef e = compile(text);
  if (e->root()->kind() != detail::NodeKind::Block || e->root()->parenthesized)
    syntaxError(text, "code block expected", 0);
  return e->eval().block();
}

EvalCacheStats evalCacheStats() {
  Cache& c = cache();
  EvalCacheStats s;
  s.hits = c.hits.load();
  s.misses = c.misses.load();
  for (auto& sh : c.shards) {
    std::lock_guard lock(sh.m);
    s.size += sh.lru.size();
  }
  return s;
}

void clearEvalCache() {
  Cache& c = cache();
  for (auto& sh : c.shards) {
    std::lock_guard lock(sh.m);
    sh.map.clear();
    sh.lru.clear();
  }
  c.epoch.fetch_add(1);
}

// ---- EVAL, TYPE -------------------------------------------------------------------

Value evalBlock(const Value& block, Args& args) {
  if (!block.isBlock()) detail::evalError(kGenArg, "Argument error", "EVAL", {block});
  BlockRef b = block.block();  // keeps the block alive while it runs
  return b->call(args);
}

std::string typeOf(std::string_view text) {
  auto& t = detail::threadState();
  struct Probe {
    explicit Probe(detail::ThreadState& t) : t(t), was(t.typeProbe), nesting(t.nesting) { t.typeProbe = true; }
    ~Probe() {
      t.typeProbe = was;
      t.nesting = nesting;
    }
    detail::ThreadState& t;
    bool was;
    int nesting;
  } probe(t);
  // Errors raised inside functions the probe runs go to a quiet block of
  // its own, never to the thread's error handler.
  ErrorBlockScope quiet(Value(makeBlock([](Args& a) -> Value {
    ErrorRef err = errorFromValue(a[0]);
    throw detail::ProbeError{err ? err->genCode : 0};
  })));
  try {
    ExprRef e = compile(text);
    Value v = e->eval();
    return std::string(1, v.typeLetter());
  } catch (const detail::ProbeError& e) {
    return e.genCode == kGenSyntax ? "UE" : "U";
  } catch (const detail::ProbeIndeterminate&) {
    return "UI";
  } catch (const RuntimeError& e) {
    return e.info() && e.info()->genCode == kGenSyntax ? "UE" : "U";
  } catch (const BreakSignal&) {
    return "U";
  } catch (const std::exception&) {
    return "U";
  }
}

}  // namespace qx::lang

// EVAL(<block>, <args>...): runs the block with the arguments.
QX_FUNCTION(EVAL) {
  using namespace qx::lang;
  const std::size_t n = args.size();
  if (n == 0) return evalBlock(Value(), args);
  std::vector<Value*> slots(n - 1);
  std::uint64_t mask = 0;
  for (std::size_t i = 1; i < n; ++i) {
    slots[i - 1] = &args.ref(i);
    if (args.isByRef(i)) mask |= std::uint64_t{1} << (i - 1);
  }
  Args rest(slots.data(), slots.size(), mask);
  return evalBlock(args[0], rest);
}

// TYPE(<text>): the type letter of the text's value; never raises.
QX_FUNCTION(TYPE) {
  using namespace qx::lang;
  if (!args[0].isText()) return Value("U");
  return Value(typeOf(args[0].text()));
}
