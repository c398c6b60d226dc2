#include "platform/lang/registry.h"
#include "platform/lang/library_function.h"


#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/lang/error.h"
#include "platform/os/library.h"
#include "platform/os/path.h"

namespace qx::lang {

bool namesEqual(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  if (std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  // Bytes that differ must be one letter in its two cases: they differ only
  // in bit 5, and the byte with it set is a lower-case letter.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    const unsigned char lower = x | 0x20u;
    if ((x ^ y) != 0x20u || lower < 'a' || lower > 'z') return false;
  }
  return true;
}

std::string upperName(std::string_view name) {
  std::string r(name);
  for (char& c : r) c = upperAscii(c);
  return r;
}

std::size_t NameHash::operator()(std::string_view s) const noexcept { return detail::foldedNameHash(s); }

namespace detail {
void addEntry(FunctionEntry entry, std::string_view module);
}

namespace {

// What the registry keeps for a name: the first entry registered under it
// (the others follow by nextModule).  A name that only a static registrar
// has registered so far keeps that registrar instead (pending): its entry
// is made when the name is first looked up or registered again, so the
// thousands of functions a start never calls cost no entry, no copy of
// their names and no fresh memory.  One pointer, to the entry or, marked by
// its lowest bit, to the registrar.
struct Ref {
  std::uintptr_t v = 0;
  FunctionEntry* first() const { return v & 1u ? nullptr : reinterpret_cast<FunctionEntry*>(v); }
  const detail::Registrar* pending() const {
    return v & 1u ? reinterpret_cast<const detail::Registrar*>(v & ~std::uintptr_t{1}) : nullptr;
  }
  void setFirst(FunctionEntry* e) { v = reinterpret_cast<std::uintptr_t>(e); }
  static Ref of(const detail::Registrar* q) { return {reinterpret_cast<std::uintptr_t>(q) | 1u}; }
  static Ref of(FunctionEntry* e) { return {reinterpret_cast<std::uintptr_t>(e)}; }
  std::string_view name() const {
    if (const detail::Registrar* q = pending()) return std::string_view(q->name_, q->key_.length);
    return first()->name;
  }
};
static_assert(alignof(detail::Registrar) > 1 && alignof(FunctionEntry) > 1, "a Ref marks a registrar by bit 0");

// A name's place in the registry's table: the low 32 bits of the name's
// hash (its place and most of its comparison) and which name it holds (1 +
// its index in the registry's refs; 0: the slot is free).  Eight bytes a
// slot: the table's pages are fresh memory at every start, and the names'
// refs lie one after the other, only as many as there are names.
struct Slot {
  std::uint32_t hash = 0;
  std::uint32_t ref = 0;
  bool used() const { return ref != 0; }
};

// A batch of deferFunctions.
struct Deferred {
  std::vector<std::string> prefixes;  // upper case
  void (*registerAll)() = nullptr;
  std::once_flag once;
};

struct Registry {
  // Room for the runtime's functions from the start: growing the table
  // rehashes every name while the program starts.
  Registry() : slots(8192) { refs.reserve(4096); }
  std::shared_mutex mutex;
  // Counts registrations; per-thread look-up caches are valid while it
  // stays the same.
  std::atomic<std::uint64_t> generation{1};
  // The entries, in blocks that never move (callers keep pointers), made as
  // the functions register: a registration allocates nothing of its own but
  // a name longer than a short text.  A block is made whole (its entries
  // constructed), so it is small: a start makes only some dozens of entries
  // (the names it calls and those registered again), not one per name.
  static constexpr std::size_t kBlock = 64;
  std::vector<std::unique_ptr<FunctionEntry[]>> blocks;
  std::size_t count = 0;
  // Open addressing over the names (a power of two, at most 70 % used).
  std::vector<Slot> slots;
  std::vector<Ref> refs;  // one a name, in the order the names came
  std::size_t names = 0;
  std::vector<ModuleInfo> modules;
  // The module of the last registration, as given and upper-cased.
  std::string lastModule, lastUpper;
  std::vector<std::unique_ptr<Deferred>> deferred;
  // Set while a batch of deferred may still have to run.
  std::atomic<bool> anyDeferred{false};
  // One bit per the first three letters of the batches' prefixes
  // (prefixKey), so most names pass by without the lock.
  std::atomic<std::uint64_t> deferredKeys{0};

  FunctionEntry* newEntry() {
    if (count % kBlock == 0) blocks.push_back(std::make_unique<FunctionEntry[]>(kBlock));
    return &blocks.back()[count++ % kBlock];
  }
  // The slot holding the name, or the empty slot where it would go.
  Slot& slotOf(std::string_view name, std::size_t hash) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (!s.used() || (s.hash == static_cast<std::uint32_t>(hash) && namesEqual(refs[s.ref - 1].name(), name)))
        return s;
    }
  }
  // The name's ref of a used slot.
  Ref& refOf(const Slot& s) { return refs[s.ref - 1]; }
  // What a slot's name has: its first entry or its pending registrar (both
  // nullptr for a free slot).
  FunctionEntry* first(const Slot& s) { return s.used() ? refOf(s).first() : nullptr; }
  const detail::Registrar* pending(const Slot& s) { return s.used() ? refOf(s).pending() : nullptr; }
  // Puts a new name into a free slot.  REQUIRES: mutex held exclusively.
  void claim(Slot& s, std::size_t hash, Ref ref) {
    refs.push_back(ref);
    s.hash = static_cast<std::uint32_t>(hash);
    s.ref = static_cast<std::uint32_t>(refs.size());
  }
  // Makes the entry of a slot's pending registrar.  REQUIRES: mutex held
  // exclusively.
  void materialize(Slot& s) {
    const detail::Registrar& q = *pending(s);
    FunctionEntry* e = newEntry();
    *e = FunctionEntry{std::string(q.name_), q.fn_, upperName(q.module_ ? std::string_view(q.module_) : "PLATFORM"),
                       nullptr, nullptr, q.readsOnly_, q.piece_};
    refOf(s).setFirst(e);
  }
  void grow() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& s : old) {
      if (!s.used()) continue;
      std::size_t i = s.hash & mask;
      while (slots[i].used()) i = (i + 1) & mask;
      slots[i] = s;
    }
  }
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives every static registrar
  return *r;
}

bool startsWithUpper(std::string_view name, const std::string& upperPrefix) {
  if (name.size() < upperPrefix.size()) return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i)
    if (upperAscii(name[i]) != upperPrefix[i]) return false;
  return true;
}

// The bit of a name's first three letters (any case) among 64.
std::uint64_t prefixKey(std::string_view name) { return std::uint64_t{1} << detail::namePrefixGroup(name); }

void drainQueued();

// Set on the thread while it runs a deferred batch: its own registrations
// do not look for batches again.
thread_local bool tProviding = false;

// Runs the deferred batches a name may belong to, each once.
void provideFor(Registry& r, std::string_view name) {
  if (tProviding || !r.anyDeferred.load(std::memory_order_acquire)) return;
  if (name.size() >= 3 && !(r.deferredKeys.load(std::memory_order_acquire) & prefixKey(name))) return;
  std::vector<std::pair<Deferred*, void (*)()>> due;
  bool pending = false;
  {
    std::shared_lock lock(r.mutex);
    for (auto& d : r.deferred) {
      if (!d->registerAll) continue;
      pending = true;
      for (const std::string& p : d->prefixes)
        if (startsWithUpper(name, p)) {
          due.emplace_back(d.get(), d->registerAll);
          break;
        }
    }
  }
  for (const auto& [d, batch] : due) {
    // a plain copy for the lambda (clang 14 captures no structured binding)
    void (*registerAll)() = batch;
    std::call_once(d->once, [registerAll] {
      tProviding = true;
      struct Reset {
        ~Reset() { tProviding = false; }
      } reset;
      registerAll();
    });
    std::unique_lock lock(r.mutex);
    d->registerAll = nullptr;  // done: later look-ups skip it
  }
  if (!pending) r.anyDeferred.store(false, std::memory_order_release);
}

}  // namespace

void deferFunctions(std::initializer_list<std::string_view> prefixes, void (*registerAll)()) {
  // The functions queued before the batch are registered before it.
  drainQueued();
  auto d = std::make_unique<Deferred>();
  std::uint64_t keys = 0;
  for (std::string_view p : prefixes) {
    d->prefixes.push_back(upperName(p));
    keys |= p.size() >= 3 ? prefixKey(p) : ~std::uint64_t{0};
  }
  d->registerAll = registerAll;
  auto& r = registry();
  std::unique_lock lock(r.mutex);
  r.deferred.push_back(std::move(d));
  r.deferredKeys.fetch_or(keys, std::memory_order_release);
  r.anyDeferred.store(true, std::memory_order_release);
}

Value& Args::ref(std::size_t i) noexcept {
  if (i < 64 && (sharedMask_ >> i) & 1u) {
    // A constant read in place until now: from here on the function works
    // on its own copy (as with any argument passed by value).
    spare_[i] = *slots_[i];
    const_cast<Value**>(slots_)[i] = &spare_[i];
    sharedMask_ &= ~(std::uint64_t{1} << i);
  }
  if (i < count_ && slots_[i]) return *slots_[i];
  thread_local Value scratch;
  scratch = Value();
  return scratch;
}

const Value& Args::nilValue() noexcept {
  static const Value nil;
  return nil;
}

ArgList::ArgList(std::initializer_list<Value> values) : ArgList(Values(values)) {}

ArgList::ArgList(Values values)
    : values_(std::move(values)), slots_(values_.size()), args_(nullptr, 0) {
  for (std::size_t i = 0; i < values_.size(); ++i) slots_[i] = &values_[i];
  args_ = Args(slots_.data(), slots_.size());
}

void registerFunction(std::string_view name, NativeFn fn, std::string_view module, bool readsOnly) {
  FunctionEntry e{std::string(name), fn, {}, nullptr, nullptr, readsOnly};
  detail::addEntry(std::move(e), module);
}

void registerTextPiece(std::string_view name, NativeFn fn, TextPieceFn piece, std::string_view module) {
  FunctionEntry e{std::string(name), fn, {}, nullptr, nullptr, true, piece};
  detail::addEntry(std::move(e), module);
}

void registerFunction(std::string_view name, NativeFnData fn, const void* data,
                      std::string_view module) {
  FunctionEntry e{std::string(name), nullptr, {}, fn, data};
  detail::addEntry(std::move(e), module);
}

namespace {

// Puts an entry under its name.  REQUIRES: r.mutex held exclusively, and
// the name's deferred batches run (provideFor).  The caller counts the
// registration in r.generation.
void insertLocked(Registry& r, FunctionEntry&& entry, std::string_view module) {
  const std::string_view name = entry.name;
  const std::size_t hash = NameHash{}(name);
  // A module registers its names one after the other: its upper-cased name
  // is made once for the run of them.
  const std::string_view given = module.empty() ? std::string_view("PLATFORM") : module;
  if (given != r.lastModule) {
    r.lastModule.assign(given);
    r.lastUpper = upperName(given);
  }
  const std::string& mod = r.lastUpper;
  Slot* slot = &r.slotOf(name, hash);
  if (r.pending(*slot)) r.materialize(*slot);
  FunctionEntry* last = nullptr;
  for (FunctionEntry* e = r.first(*slot); e; e = e->nextModule) {
    if (e->module == mod) {  // a module re-registering a name replaces its own entry
      e->fn = entry.fn;
      e->fnData = entry.fnData;
      e->data = entry.data;
      e->readsOnly = entry.readsOnly;
      e->piece = entry.piece;
      return;
    }
    last = e;
  }
  FunctionEntry* e = r.newEntry();
  *e = std::move(entry);
  e->module = mod;
  e->nextModule = nullptr;
  if (last) {
    last->nextModule = e;
  } else {
    r.claim(*slot, hash, Ref::of(e));
    if (++r.names * 10 >= r.slots.size() * 7) r.grow();
  }
}

// True when a deferred batch not made yet may hold the name (it then runs
// before the name is registered); group is the name's namePrefixGroup.
// REQUIRES: r.mutex held.
bool batchMayHold(const Registry& r, std::string_view name, std::uint8_t group) {
  if (!r.anyDeferred.load(std::memory_order_acquire)) return false;
  if (group != detail::NameKey::kShort &&
      !(r.deferredKeys.load(std::memory_order_acquire) & (std::uint64_t{1} << group)))
    return false;
  for (const auto& d : r.deferred) {
    if (!d->registerAll) continue;
    for (const std::string& p : d->prefixes)
      if (startsWithUpper(name, p)) return true;
  }
  return false;
}

// The registrars' queue: the newest first, each pointing to the one queued
// before it.  `undrained` counts the queued functions not yet in the table
// (also while a drain takes them in), so a look-up waits for a drain in
// progress instead of missing its names.
constinit std::atomic<const detail::Registrar*> gQueued{nullptr};
constinit std::atomic<std::size_t> gUndrained{0};
constinit std::mutex gDrainMutex;
// Set on the thread while it drains: what a deferred batch registers from
// inside the drain goes straight in.
thread_local bool tDraining = false;

// Takes the queued registrars into the table, oldest first, under one lock.
void drainQueued() {
  if (gUndrained.load(std::memory_order_acquire) == 0 || tDraining) return;
  std::lock_guard drainLock(gDrainMutex);
  const detail::Registrar* chain = gQueued.exchange(nullptr, std::memory_order_acq_rel);
  if (!chain) return;  // another thread took them in while this one waited
  // Room for the queue at once (thousands at the first drain: growing by
  // doubling would copy them and touch twice the fresh memory).
  std::vector<const detail::Registrar*> order;
  order.reserve(gUndrained.load(std::memory_order_acquire));
  for (const detail::Registrar* q = chain; q; q = q->next_) order.push_back(q);
  tDraining = true;
  struct Reset {
    ~Reset() { tDraining = false; }
  } reset;
  auto& r = registry();
  {
    std::unique_lock lock(r.mutex);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const detail::Registrar& q = **it;
      // (the name's bytes are read only where its hash meets another's)
      const std::string_view name(q.name_, q.key_.length);
      if (batchMayHold(r, name, q.key_.prefix)) {
        lock.unlock();
        provideFor(r, name);
        lock.lock();
      }
      const std::size_t hash = q.key_.hash;
      Slot& slot = r.slotOf(name, hash);
      if (!slot.used()) {
        // A new name: its entry is made when it is first asked for.
        r.claim(slot, hash, Ref::of(&q));
        if (++r.names * 10 >= r.slots.size() * 7) r.grow();
        continue;
      }
      insertLocked(r, FunctionEntry{std::string(name), q.fn_, {}, nullptr, nullptr, q.readsOnly_, q.piece_},
                   q.module_ ? std::string_view(q.module_) : std::string_view());
    }
    r.generation.fetch_add(1, std::memory_order_release);
  }
  gUndrained.fetch_sub(order.size(), std::memory_order_release);
}

}  // namespace

void detail::Registrar::queue(Registrar* r) noexcept {
  gUndrained.fetch_add(1, std::memory_order_acq_rel);
  const Registrar* head = gQueued.load(std::memory_order_relaxed);
  do {
    r->next_ = head;
  } while (!gQueued.compare_exchange_weak(head, r, std::memory_order_release, std::memory_order_relaxed));
}

void detail::addEntry(FunctionEntry entry, std::string_view module) {
  // What static objects queued before comes first.
  drainQueued();
  const std::string_view name = entry.name;
  auto& r = registry();
  // A name of a batch not made yet: the batch first, so its entries keep
  // their place before later registrations of the name.
  provideFor(r, name);
  std::unique_lock lock(r.mutex);
  insertLocked(r, std::move(entry), module);
  r.generation.fetch_add(1, std::memory_order_release);
}

namespace {

// Names that only one module registered resolve the same for every caller;
// each thread remembers them, so a repeated call by name takes no lock.
// Names registered by several modules are remembered per caller module.
struct CachedName {
  const FunctionEntry* single = nullptr;
  std::vector<std::pair<std::string, const FunctionEntry*>> byCaller;
};
// The first entry registered under the name (nullptr when none); a pending
// registrar's entry is made first, under the exclusive lock.  REQUIRES: lock
// holds r.mutex shared, and holds it again on return.
const FunctionEntry* firstEntry(Registry& r, std::string_view name, std::shared_lock<std::shared_mutex>& lock) {
  const std::size_t hash = NameHash{}(name);
  const Slot* s = &r.slotOf(name, hash);
  if (r.pending(*s)) {
    lock.unlock();
    {
      std::unique_lock exclusive(r.mutex);
      Slot& t = r.slotOf(name, hash);
      if (r.pending(t)) r.materialize(t);
    }
    lock.lock();
    s = &r.slotOf(name, hash);
  }
  return r.first(*s);
}

struct LookupCache {
  std::uint64_t generation = 0;
  std::unordered_map<std::string, CachedName, NameHash, NameEq> names;
};

const FunctionEntry* findLocked(Registry& r, std::string_view name, std::string_view callerModule,
                                bool& single) {
  provideFor(r, name);
  std::shared_lock lock(r.mutex);
  const FunctionEntry* first = firstEntry(r, name, lock);
  single = false;
  if (!first) return nullptr;
  if (!first->nextModule) {
    single = true;
    return first;
  }
  std::string_view caller = callerModule.empty() ? std::string_view(currentModule()) : callerModule;
  if (!caller.empty())
    for (const FunctionEntry* e = first; e; e = e->nextModule)
      if (namesEqual(e->module, caller)) return e;
  for (const FunctionEntry* e = first; e; e = e->nextModule)
    if (e->module == "PLATFORM") return e;
  return first;
}

}  // namespace

const FunctionEntry* findFunction(std::string_view name, std::string_view callerModule) {
  drainQueued();
  auto& r = registry();
  thread_local LookupCache cache;
  std::uint64_t gen = r.generation.load(std::memory_order_acquire);
  if (cache.generation != gen) {
    cache.names.clear();
    cache.generation = gen;
  }
  auto hit = cache.names.find(name);
  if (hit != cache.names.end() && hit->second.single) return hit->second.single;
  std::string_view caller = callerModule.empty() ? std::string_view(currentModule()) : callerModule;
  if (hit != cache.names.end()) {
    for (auto& [mod, entry] : hit->second.byCaller)
      if (namesEqual(mod, caller)) return entry;
  }
  bool single = false;
  const FunctionEntry* f = findLocked(r, name, caller, single);
  if (f && cache.names.size() < 4096) {
    if (hit == cache.names.end()) hit = cache.names.emplace(std::string(name), CachedName{}).first;
    if (single)
      hit->second.single = f;
    else if (hit->second.byCaller.size() < 16)
      hit->second.byCaller.emplace_back(std::string(caller), f);
  }
  return f;
}

bool isFunction(std::string_view name) { return findFunction(name) != nullptr; }

std::uint64_t registryGeneration() noexcept {
  drainQueued();
  return registry().generation.load(std::memory_order_acquire);
}

std::vector<std::string> functionModules(std::string_view name) {
  drainQueued();
  auto& r = registry();
  provideFor(r, name);
  std::shared_lock lock(r.mutex);
  std::vector<std::string> mods;
  for (const FunctionEntry* e = firstEntry(r, name, lock); e; e = e->nextModule) mods.push_back(e->module);
  return mods;
}

Value callFunction(std::string_view name, Args& args, std::string_view callerModule) {
  const FunctionEntry* f = findFunction(name, callerModule);
  if (!f) raiseError(kGenNoFunc, "Undefined function", std::string(name));
  return callEntry(*f, args);
}

Value callFunction(std::string_view name, std::initializer_list<Value> args) {
  ArgList list(args);
  return callFunction(name, list.args());
}

void registerModule(std::string_view name, std::string_view version) {
  auto& r = registry();
  std::unique_lock lock(r.mutex);
  for (auto& m : r.modules)
    if (namesEqual(m.name, name)) {
      m.version = std::string(version);
      return;
    }
  r.modules.push_back({upperName(name), std::string(version)});
}

std::vector<ModuleInfo> loadedModules() {
  auto& r = registry();
  std::shared_lock lock(r.mutex);
  return r.modules;
}

namespace {

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string programDirectory() { return directoryOf(os::programNativePath()); }

// The directory of the library (or program) this runtime is linked into.
std::string runtimeLibraryDirectory() {
  std::string p = os::objectPathOf(reinterpret_cast<const void*>(&programDirectory));
  if (p.empty() || p[0] != '/') return {};
  return directoryOf(p);
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && namesEqual(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

std::vector<std::string> libraryCandidates(std::string_view fileName) {
  std::string name(fileName);
  if (name.find('/') != std::string::npos || endsWithNoCase(name, ".so") ||
      name.find(".so.") != std::string::npos)
    return {name};
  // A Windows library name: drop a directory, the drive and the extension.
  auto cut = name.find_last_of("\\:");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  if (endsWithNoCase(name, ".dll")) name.resize(name.size() - 4);
  std::string file = "lib";
  for (char c : name) file += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  file += ".so";
  std::vector<std::string> out;
  for (const std::string& dir : {programDirectory(), runtimeLibraryDirectory()}) {
    if (dir.empty()) continue;
    std::string full = dir + file;
    bool seen = false;
    for (auto& o : out) seen = seen || o == full;
    if (!seen) out.push_back(full);
  }
  out.push_back(file);  // the loader's own search path last
  return out;
}

namespace {
// The candidate loadLibrary loaded ("" when none could be loaded).
std::string loadFirst(std::string_view fileName, std::string* error) {
  std::string reasons;
  for (const std::string& f : libraryCandidates(fileName)) {
    if (f.find('/') != std::string::npos && !os::nativeFileExists(f)) {
      reasons += f + ": not found; ";
      continue;
    }
    std::string why;
    if (os::loadSharedLibrary(f, &why)) return f;  // the library stays loaded; its registrars have run
    reasons += why + "; ";
  }
  if (error) *error = reasons.empty() ? "no library named" : reasons.substr(0, reasons.size() - 2);
  return {};
}
}  // namespace

bool loadLibrary(std::string_view fileName, std::string* error) { return !loadFirst(fileName, error).empty(); }

void* libraryFunction(std::string_view fileName, const char* name, std::string* error) {
  const std::string file = loadFirst(fileName, error);
  if (file.empty()) return nullptr;
  void* f = os::loadedSymbol(file, name);
  if (!f && error) *error = file + ": " + name + " not found";
  return f;
}

}  // namespace qx::lang
