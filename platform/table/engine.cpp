// Table engines by name: the process's list of loaded components and
// compound engines, the default engine and the engine information items.
#include "platform/table/engine.h"

#include <map>
#include <mutex>

#include "platform/lang/registry.h"
#include "platform/table/error.h"

namespace qx::table {
namespace {

// The kind decides where an engine may be used: buildLocked joins one Data and one Order engine
// into a Compound, resolveEngine turns away Order and Text, and Sql cannot become the default.
enum class Kind { Data, Order, Compound, Text, Sql };

struct Engine {
  std::string name;
  Kind kind = Kind::Data;
  bool hidden = false;
  Flavor flavor = Flavor::DBase3;  // data engines and compounds
  bool server = false;
  std::vector<std::string> parts;  // compound: data, order, relation, dictionary
  // Keyed by component and item. An entry here is what makes an item settable: dbeInfo changes
  // existing entries and never adds one.
  std::map<std::pair<int, int>, lang::Value> info;
};

// The components this platform can load.
struct Available {
  const char* name;
  Kind kind;
  Flavor flavor;
  bool server;
};
// A name outside this table cannot be loaded, so dbeLoad("CDXDBE") gives false.
constexpr Available kAvailable[] = {
    {"DBFDBE", Kind::Data, Flavor::DBase3, false},
    {"FOXDBE", Kind::Data, Flavor::FoxPro, false},
    {"NTXDBE", Kind::Order, Flavor::DBase3, false},
    {"ADSDBE", Kind::Data, Flavor::DBase3, true},
    {"SDFDBE", Kind::Text, Flavor::DBase3, false},
    {"DELDBE", Kind::Text, Flavor::DBase3, false},
    // The ODBC engine: its tables are the results of the statements of its
    // sessions (platform/odbc), never files opened by path.
    {"ODBCDBE", Kind::Sql, Flavor::DBase3, true},
};

struct State {
  std::mutex m;
  std::vector<Engine> engines;
  // Held as a name, not a pointer, because the engine list can move its elements when it grows.
  std::string def;
};

// Created on first use, which the language makes thread-safe. The contents still need the lock.
State& state() {
  static State s;
  return s;
}

// Call with the lock held. The pointer aims into the vector and is void after the next push_back
// or clear.
Engine* find(State& s, std::string_view name) {
  for (Engine& e : s.engines)
    if (lang::namesEqual(e.name, name)) return &e;
  return nullptr;
}

const Available* available(std::string_view name) {
  for (const Available& a : kAvailable)
    if (lang::namesEqual(a.name, name)) return &a;
  return nullptr;
}

// Gives 2 for FoxPro tables and 1 for everything else, the numbering of kDbeTableType.
lang::Value tableTypeOf(const Engine& e) { return lang::Value(e.flavor == Flavor::FoxPro ? 2 : 1); }

bool loadLocked(State& s, std::string_view name, bool hidden) {
  // A second load changes nothing, the hidden flag included: DBFDBE, hidden from the start, stays
  // hidden after dbeLoad("DBFDBE").
  if (find(s, name)) return true;
  const Available* a = available(name);
  if (!a) return false;
  Engine e;
  e.name = a->name;
  e.kind = a->kind;
  e.hidden = hidden;
  e.flavor = a->flavor;
  e.server = a->server;
  // Both table type entries start at 1; having them is what lets dbeInfo change them for a server
  // engine.
  if (e.server) {
    e.info[{kComponentData, kDbeTableType}] = lang::Value(1);
    e.info[{kComponentOrder, kDbeTableType}] = lang::Value(1);
  }
  s.engines.push_back(std::move(e));
  return true;
}

bool buildLocked(State& s, std::string_view name, std::string_view data, std::string_view order,
                 std::string_view relation, std::string_view dictionary) {
  // These pointers are used up to the copying of flavor and server below, so nothing may be added
  // to the list before that.
  Engine* d = find(s, data);
  Engine* o = find(s, order);
  if (!d || !o || d->kind != Kind::Data || o->kind != Kind::Order) return false;
  for (std::string_view extra : {relation, dictionary})
    if (!extra.empty() && !find(s, extra)) return false;
  // Names are brought to one form first, so that the comparison below does not trip over letter
  // case in the arguments.
  std::vector<std::string> parts{d->name, o->name, lang::upperName(relation), lang::upperName(dictionary)};
  // Building DBFNTX again from DBFDBE and NTXDBE succeeds; with FOXDBE as the data engine it
  // fails, as does a name held by a component.
  if (Engine* old = find(s, name)) return old->kind == Kind::Compound && old->parts == parts;
  Engine e;
  e.name = lang::upperName(name);
  e.kind = Kind::Compound;
  // The data engine sets the table format: FOXDBE with NTXDBE gives a FoxPro compound.
  e.flavor = d->flavor;
  e.server = d->server;
  e.parts = std::move(parts);
  if (e.server) {
    e.info[{kComponentData, kDbeTableType}] = lang::Value(1);
    e.info[{kComponentOrder, kDbeTableType}] = lang::Value(1);
  }
  s.engines.push_back(std::move(e));
  return true;
}

// The components must come before the compound, because buildLocked looks them up in the list.
// They are hidden, which leaves DBFNTX as the one engine here that can be the default.
void initLocked(State& s) {
  s.engines.clear();
  loadLocked(s, "DBFDBE", true);
  loadLocked(s, "NTXDBE", true);
  buildLocked(s, "DBFNTX", "DBFDBE", "NTXDBE", {}, {});
  s.def = "DBFNTX";
}

// Fills the list on first use. It takes no lock, since its callers already hold the mutex and
// locking it twice in one thread is not allowed.
State& ready() {
  State& s = state();
  if (s.engines.empty()) initLocked(s);
  return s;
}

}  // namespace

bool dbeLoad(std::string_view name, bool hidden) {
  State& s = state();
  std::lock_guard lk(s.m);
  ready();
  return loadLocked(s, name, hidden);
}

bool dbeBuild(std::string_view name, std::string_view data, std::string_view order, std::string_view relation,
              std::string_view dictionary) {
  if (name.empty()) return false;
  State& s = state();
  std::lock_guard lk(s.m);
  ready();
  return buildLocked(s, name, data, order, relation, dictionary);
}

std::string dbeSetDefault(std::string_view name) {
  State& s = state();
  std::lock_guard lk(s.m);
  ready();
  std::string old = s.def;
  if (!name.empty()) {
    Engine* e = find(s, name);
    // A refused name is passed over silently, and the stored spelling is taken rather than the
    // caller's.
    if (e && !e->hidden && e->kind != Kind::Sql) s.def = e->name;
  }
  return old;
}

lang::Value dbeInfo(int component, int item, const lang::Value& newValue) {
  State& s = state();
  std::lock_guard lk(s.m);
  ready();
  Engine* e = find(s, s.def);
  if (!e) return {};
  auto key = std::make_pair(component, item);
  auto it = e->info.find(key);
  lang::Value old;
  // A stored entry wins. For DBFNTX there is none, so item 1003 of component 1 is derived from the
  // flavor and gives 1; items that are neither stored nor derived give nil.
  if (it != e->info.end())
    old = it->second;
  else if (item == kDbeTableType && (component == kComponentData || component == kComponentOrder))
    old = tableTypeOf(*e);
  else
    return {};
  // Only the server engines let the table type be chosen.
  if (!newValue.isNil() && it != e->info.end()) {
    // A new value that is not a number is ignored and the current one returned.
    if (!newValue.isNumber()) return old;
    it->second = newValue;
  }
  return old;
}

std::vector<DbeEntry> dbeList() {
  State& s = state();
  std::lock_guard lk(s.m);
  ready();
  std::vector<DbeEntry> out;
  for (const Engine& e : s.engines) out.push_back({e.name, e.hidden});
  return out;
}

EngineUse resolveEngine(std::string_view name) {
  State& s = state();
  std::lock_guard lk(s.m);
  ready();
  std::string want = name.empty() ? s.def : lang::upperName(name);
  Engine* e = find(s, want);
  if (!e) fail(ErrorKind::Open, "table engine " + want + " is not loaded");
  if (e->kind == Kind::Order || e->kind == Kind::Text)
    fail(ErrorKind::Open, "table engine " + want + " keeps no table data");
  // Returned by value, so the caller can go on using it after the lock is released and the list
  // changes.
  return {e->name, e->flavor, e->server, e->kind == Kind::Sql};
}

void resetEngines() {
  State& s = state();
  std::lock_guard lk(s.m);
  // Calls initLocked directly, because ready() would leave a filled list alone.
  initLocked(s);
}

}  // namespace qx::table
