#include "platform/lang/vars.h"

#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread_slot.h"

namespace qx::lang {

namespace {

struct Publics {
  std::shared_mutex mutex;
  // Changes (under the lock) whenever a public is created or released, so a
  // remembered slot stays right while it is unchanged.  Starts at 1: a
  // PublicSlotCache of generation 0 remembers nothing.
  std::uint64_t generation = 1;
  // Each value lives in its own allocation so that slots stay put while the
  // table grows.
  std::unordered_map<std::string, std::unique_ptr<Value>, NameHash, NameEq> vars;
};

Publics& publics() {
  static Publics* p = new Publics;  // lives as long as any thread may read it
  return *p;
}

struct PrivateVar {
  PrivateVar(std::string_view n, Value v) : name(upperName(n)), hash(NameHash{}(name)), value(std::move(v)) {}
  std::string name;  // upper case
  // The name's NameHash (case-blind): a look-up walks the stack comparing
  // these first and the names only where they agree.
  std::size_t hash;
  Value value;
};

struct Privates {
  std::deque<PrivateVar> stack;  // a deque keeps element addresses stable
  std::size_t scopeMark = 0;     // where the innermost scope begins
  int depth = 0;
  std::uint64_t generation = 1;  // counts pushes and pops
};

// The thread's privates are read on every name lookup: one load through
// the slot's TLS pointer.
inline Privates& privates() { return ThreadSlot<Privates>::get(); }

PrivateVar* findPrivate(Privates& p, std::string_view name) {
  if (p.stack.empty()) return nullptr;
  const std::size_t h = NameHash{}(name);
  for (auto it = p.stack.rbegin(); it != p.stack.rend(); ++it)
    if (it->hash == h && namesEqual(it->name, name)) return &*it;
  return nullptr;
}

Value* findPublic(std::string_view name) {
  auto& pub = publics();
  std::shared_lock lock(pub.mutex);
  auto it = pub.vars.find(name);
  return it == pub.vars.end() ? nullptr : it->second.get();
}

[[noreturn]] void noVariable(std::string_view name) {
  raiseError(kGenNoVar, "Variable does not exist", std::string(name));
}

}  // namespace

std::vector<std::string> publicNames() {
  auto& pub = publics();
  std::shared_lock lock(pub.mutex);
  std::vector<std::string> names;
  names.reserve(pub.vars.size());
  for (const auto& [name, value] : pub.vars) names.push_back(name);
  return names;
}

void declarePublic(std::string_view name) {
  auto& pub = publics();
  std::unique_lock lock(pub.mutex);
  auto it = pub.vars.find(name);
  if (it == pub.vars.end()) {
    pub.vars.emplace(upperName(name), std::make_unique<Value>(false));
    ++pub.generation;
  }
}

void declarePublic(std::string_view name, Value initial) {
  auto& pub = publics();
  std::unique_lock lock(pub.mutex);
  auto it = pub.vars.find(name);
  if (it == pub.vars.end()) {
    pub.vars.emplace(upperName(name), std::make_unique<Value>(std::move(initial)));
    ++pub.generation;
  } else
    *it->second = std::move(initial);
}

void releasePublic(std::string_view name) {
  auto& pub = publics();
  std::unique_lock lock(pub.mutex);
  auto it = pub.vars.find(name);
  // The storage is kept (an outstanding by-reference slot may still point
  // at it); the variable itself is gone.
  if (it != pub.vars.end()) {
    static std::vector<std::unique_ptr<Value>>* graveyard = new std::vector<std::unique_ptr<Value>>;
    graveyard->push_back(std::move(it->second));
    pub.vars.erase(it);
    ++pub.generation;
  }
}

void declarePrivate(std::string_view name, Value initial) {
  auto& p = privates();
  const std::size_t h = NameHash{}(name);
  for (std::size_t i = p.stack.size(); i > p.scopeMark; --i) {
    if (p.stack[i - 1].hash == h && namesEqual(p.stack[i - 1].name, name)) {
      p.stack[i - 1].value = std::move(initial);
      return;
    }
  }
  p.stack.emplace_back(name, std::move(initial));
  ++p.generation;
}

bool isPrivate(std::string_view name) { return findPrivate(privates(), name) != nullptr; }
bool isPublic(std::string_view name) { return findPublic(name) != nullptr; }
bool variableExists(std::string_view name) { return isPrivate(name) || isPublic(name); }

bool tryGetVariable(std::string_view name, Value& out) {
  if (PrivateVar* v = findPrivate(privates(), name)) {
    out = v->value;
    return true;
  }
  auto& pub = publics();
  std::shared_lock lock(pub.mutex);
  auto it = pub.vars.find(name);
  if (it == pub.vars.end()) return false;
  out = *it->second;
  return true;
}

bool tryGetPublic(std::string_view name, Value& out, PublicSlotCache* cache) {
  auto& pub = publics();
  std::shared_lock lock(pub.mutex);
  const Value* slot;
  if (cache && cache->generation == pub.generation) {
    slot = cache->slot;
  } else {
    auto it = pub.vars.find(name);
    slot = it == pub.vars.end() ? nullptr : it->second.get();
    if (cache) *cache = {pub.generation, slot};
  }
  if (!slot) return false;
  out = *slot;
  return true;
}

Value getVariable(std::string_view name) {
  Value v;
  if (!tryGetVariable(name, v)) noVariable(name);
  return v;
}

void setVariable(std::string_view name, Value v) {
  auto& p = privates();
  if (PrivateVar* pv = findPrivate(p, name)) {
    pv->value = std::move(v);
    return;
  }
  {
    auto& pub = publics();
    std::unique_lock lock(pub.mutex);
    auto it = pub.vars.find(name);
    if (it != pub.vars.end()) {
      *it->second = std::move(v);
      return;
    }
    if (p.depth == 0) {
      pub.vars.emplace(upperName(name), std::make_unique<Value>(std::move(v)));
      ++pub.generation;
      return;
    }
  }
  p.stack.emplace_back(name, std::move(v));
  ++p.generation;
}

Value* variableSlot(std::string_view name) {
  if (PrivateVar* pv = findPrivate(privates(), name)) return &pv->value;
  return findPublic(name);
}

std::vector<std::string> privateNames() {
  std::vector<std::string> names;
  auto& p = privates();
  for (auto it = p.stack.rbegin(); it != p.stack.rend(); ++it) names.push_back(it->name);
  return names;
}

int privateScopeDepth() { return privates().depth; }

std::uint64_t privatesGeneration() noexcept { return privates().generation; }
const std::uint64_t& privatesGenerationCounter() noexcept { return privates().generation; }

PrivateScope::PrivateScope() {
  auto& p = privates();
  mark_ = p.stack.size();
  outerMark_ = p.scopeMark;
  p.scopeMark = mark_;
  ++p.depth;
}

PrivateScope::~PrivateScope() {
  auto& p = privates();
  while (p.stack.size() > mark_) {
    // The value dies after it has left the stack, so a destructor that
    // touches variables sees a consistent stack.
    Value dying = std::move(p.stack.back().value);
    p.stack.pop_back();
    ++p.generation;
  }
  p.scopeMark = outerMark_;
  --p.depth;
}

}  // namespace qx::lang
