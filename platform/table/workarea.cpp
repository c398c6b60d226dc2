// Work areas: record buffer, navigation over orders and filters, changes
// with index maintenance, locks, passes over records and notifications; the
// thread's set of areas and the evaluator's hooks into them.
//
// The file is organised in divisions; new code goes into the right one:
//   keys             index key bytes from values (numbers, dates, DESCEND)
//   the thread's areas
//                    numbers, aliases, selecting and closing areas
//   change counters of files
//                    how handles of one process tell each other of writes
//   the work area    the record copy, evaluation with the area current,
//                    visibility under filter and deleted setting
//   navigation       top, bottom, goto, skip and seek over the controlling order
//   orders           the order list: opening, choosing, key values, reindex
//   filter           setting and clearing the filter
//   fields           reading and putting fields of the record copy
//   changes          write back with index keys, append, delete, recall,
//                    commit, zap, pack
//   locks            record and file locks
//   passes           loops over records (forEach, eval, locate)
//   notifications    clients told of moves and changes
//   the evaluator's hooks
//                    the runtime's view of the areas (workarea_hooks.h)
#include "platform/table/workarea.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/record_block.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/thread_slot.h"
#include "platform/lang/workarea_hooks.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/error.h"
#include "platform/table/guarded.h"
#include "platform/table/indexkey.h"
#include "platform/table/killrepair.h"

namespace qx::table {

namespace {

constexpr int kMaxAreas = 65000;

std::atomic<std::uint64_t> g_tokens{0};

std::string upper(std::string_view s) { return textutil::upperAscii(s); }

std::size_t nameStart(std::string_view path) {
  std::size_t p = path.find_last_of("\\/:");
  return p == std::string_view::npos ? 0 : p + 1;
}

// A block called without arguments (a filter, a key, DBEVAL's block once a
// record): an empty argument view, which costs nothing to make.
lang::Value callBlock(const lang::Value& block) {
  lang::Args none(nullptr, 0);
  return lang::evalBlock(block, none);
}

}  // namespace

// Adds the extension when the file name has none.
std::string withExtension(std::string_view path, std::string_view ext) {
  std::size_t start = nameStart(path);
  if (path.find('.', start) != std::string_view::npos) return std::string(path);
  return std::string(path) + std::string(ext);
}

// The file's base name in upper case ("K:\DATA\kunden.dbf" -> "KUNDEN").
std::string baseNameUpper(std::string_view path) {
  std::string_view n = path.substr(nameStart(path));
  std::size_t dot = n.find('.');
  if (dot != std::string_view::npos) n = n.substr(0, dot);
  return upper(n);
}

void raiseTableError(const TableError& e, std::string_view operation) {
  auto err = lang::makeError(e.genCode(), e.what(), std::string(operation), "DBFNTX");
  err->filename = e.file();
  err->osCode = e.osCode();
  lang::raise(err);
}

// ---- keys -------------------------------------------------------------------

namespace {

std::string numberKey(double v, int size, int dec) {
  // The number as the field would hold it; a number too wide stays as
  // asterisks (they sort before every number).
  std::string s = formatNumber(v, size, dec);
  if (s.find('*') != std::string::npos) return s;
  const bool negative = s.find('-') != std::string::npos;
  for (char& c : s)
    if (c == ' ' || c == '-') c = '0';
  if (negative) {
    // Negative numbers sort before every positive one and among each other
    // in reverse order of their digits; the first position (a blank or the
    // sign in the field's text) carries the mark.
    for (char& c : s)
      if (c >= '0' && c <= '9') c = static_cast<char>('0' + ('9' - c));
    s[0] = ',';
  }
  return s;
}

// Key bytes; text keys are cut at the key size but not padded (a seek key
// may be a prefix; the index pads stored keys with blanks).
std::string keyFromValue(const lang::Value& v, int size, int dec) {
  switch (v.type()) {
    case lang::Type::Text:
    case lang::Type::Memo:
      return v.text().size() > static_cast<std::size_t>(size) ? v.text().substr(0, static_cast<std::size_t>(size))
                                                               : v.text();
    case lang::Type::Number:
      return numberKey(v.asDouble(), size, dec);
    case lang::Type::Date:
      return lang::dtos(v.julian()).substr(0, static_cast<std::size_t>(size));
    case lang::Type::Logical:
      return v.logical() ? "T" : "F";
    default:
      lang::raiseError(lang::kGenDataType, "Index key is not a text, number, date or logical value");
  }
}

}  // namespace

std::string indexKeyBytes(const lang::Value& v, int keySize, int keyDecimals) {
  std::string k = keyFromValue(v, keySize, keyDecimals);
  if (k.size() < static_cast<std::size_t>(keySize)) k.append(static_cast<std::size_t>(keySize) - k.size(), ' ');
  return k;
}

lang::Value descendValue(const lang::Value& v) {
  switch (v.type()) {
    case lang::Type::Text:
    case lang::Type::Memo: {
      std::string s = v.text();
      for (char& c : s) c = static_cast<char>((256 - static_cast<unsigned char>(c)) & 0xFF);
      return lang::Value(std::move(s));
    }
    case lang::Type::Number: {
      // One place wider than the value: a number that fills its field's
      // whole width (500.00 in N(6,2)) needs it for the sign of its
      // negation; at the value's own width it would be a key of asterisks,
      // and every such number would sort alike.
      const int width = v.width() > 0 ? v.width() + 1 : v.width();
      if (v.isInteger()) return lang::Value::integer(-v.asInt(), width);
      return lang::Value::number(-v.asDouble(), width, v.decimals());
    }
    case lang::Type::Date:
      return lang::Value::integer(-static_cast<std::int64_t>(v.julian()), 8);
    case lang::Type::Logical:
      return lang::Value(!v.logical());
    default:
      return v;
  }
}

struct AreaAccess {
  static std::unique_ptr<WorkArea> make(int n, std::string alias, std::unique_ptr<Table> t, EngineUse eu) {
    return std::unique_ptr<WorkArea>(new WorkArea(n, std::move(alias), std::move(t), std::move(eu)));
  }
  static std::unique_ptr<WorkArea> make(int n, std::string alias, std::unique_ptr<ServerData> d, EngineUse eu) {
    return std::unique_ptr<WorkArea>(new WorkArea(n, std::move(alias), std::move(d), std::move(eu)));
  }
  static void recover(WorkArea& a) { a.recoverIntents(); }
  static void repair(WorkArea& a) {
    if (a.srv_ || a.t_->readOnly() || a.dirty_ || a.appended_ || a.t_->fileLocked() ||
        !a.t_->lockedRecords().empty())
      return;
    a.recoverIntents();
    a.refresh();
    if (!a.eof_ && a.recno_ > a.t_->recCount()) a.goTo(0);
    else a.reloadBuffer();
  }
};

void repairKilledWriters(WorkArea& a) { AreaAccess::repair(a); }

// ---- the thread's areas --------------------------------------------------------

class AreaSet {
 public:
  ~AreaSet() {
    for (std::size_t i = 0; i < areas.size(); ++i) {
      try {
        if (areas[i]) close(static_cast<int>(i + 1));
      } catch (...) {
      }
    }
  }
  WorkArea* at(int n) {
    if (n < 1 || static_cast<std::size_t>(n) > areas.size()) return nullptr;
    return areas[static_cast<std::size_t>(n - 1)].get();
  }
  int lowestFree() const {
    for (std::size_t i = 0; i < areas.size(); ++i)
      if (!areas[i]) return static_cast<int>(i + 1);
    return static_cast<int>(areas.size() + 1);
  }
  void put(int n, std::unique_ptr<WorkArea> a) {
    if (areas.size() < static_cast<std::size_t>(n)) areas.resize(static_cast<std::size_t>(n));
    areas[static_cast<std::size_t>(n - 1)] = std::move(a);
    lang::workAreasChanged();
  }
  void close(int n) {
    WorkArea* a = at(n);
    if (!a) return;
    // Pending changes are written first; then the clients hear of the
    // close while the area is still open.
    std::exception_ptr failed;
    try {
      a->flush();
      // The records an exclusive table still holds in memory reach the file
      // here, where a failure is reported (a destructor could only drop it).
      if (!a->server()) guarded("DBCLOSEAREA", [&] {
          a->table().writePending();
          a->endAloneBatch();
        });
    } catch (...) {
      failed = std::current_exception();
    }
    try {
      a->notify(kNotifyClose);
    } catch (...) {
    }
    std::unique_ptr<WorkArea> owned = std::move(areas[static_cast<std::size_t>(n - 1)]);
    while (!areas.empty() && !areas.back()) areas.pop_back();
    lang::workAreasChanged();
    owned.reset();
    if (failed) std::rethrow_exception(failed);  // the area is closed all the same
  }
  // Aliases are unique among the open areas (an open refuses one in use),
  // so the areas found last are tried first: expressions name the same few
  // aliases over and over.
  WorkArea* byAlias(std::string_view alias) {
    for (std::size_t i : found)
      if (i < areas.size() && areas[i] && lang::namesEqual(areas[i]->alias(), alias)) return areas[i].get();
    for (std::size_t i = 0; i < areas.size(); ++i)
      if (areas[i] && lang::namesEqual(areas[i]->alias(), alias)) {
        found[nextFound] = i;
        nextFound = (nextFound + 1) % found.size();
        return areas[i].get();
      }
    return nullptr;
  }

  // Every change of the current area goes through here, so the evaluator's
  // cached "no field" answers are dropped (see workAreaGeneration).
  void select(int n) noexcept {
    current = n;
    lang::workAreasChanged();
  }

  std::vector<std::unique_ptr<WorkArea>> areas;
  std::array<std::size_t, 8> found{};  // the indexes byAlias found last
  std::size_t nextFound = 0;
  int current = 1;
  bool netErr = false;
};

namespace {
// Every unaliased name of an expression asks for the current area, so the
// thread's set is reached through an initial-exec TLS pointer: one load
// instead of a call into the dynamic loader.
inline AreaSet& areas() { return lang::ThreadSlot<AreaSet>::get(); }
}  // namespace

AreaScope::AreaScope(int number) : previous_(areas().current) { areas().select(number); }
AreaScope::~AreaScope() { areas().select(previous_); }

WorkArea* currentArea() {
  AreaSet& s = areas();
  return s.at(s.current);
}
int currentAreaNumber() { return areas().current; }
WorkArea* areaAt(int number) { return areas().at(number); }
int highestArea() { return static_cast<int>(areas().areas.size()); }
WorkArea* areaByAlias(std::string_view alias) { return areas().byAlias(alias); }
bool& netErr() { return areas().netErr; }

bool selectArea(int number) {
  AreaSet& s = areas();
  if (number == 0) number = s.lowestFree();
  if (number < 1 || number > kMaxAreas) return false;
  s.select(number);
  return true;
}

namespace {
bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

bool selectArea(std::string_view alias) {
  int n = selectNumber(alias);
  if (n == 0) return false;
  areas().select(n);
  return true;
}

int selectNumber(std::string_view alias) {
  AreaSet& s = areas();
  if (alias.empty()) return s.current;
  std::string_view a = alias;
  while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
  while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
  if (allDigits(a)) {
    int n = std::atoi(std::string(a).c_str());
    return n >= 1 && n <= kMaxAreas ? n : 0;
  }
  WorkArea* w = s.byAlias(a);
  return w ? w->number() : 0;
}

WorkArea& requireArea(std::string_view operation) {
  WorkArea* a = currentArea();
  if (!a) lang::raiseError(lang::kGenNoTable, "Work area not in use", std::string(operation));
  return *a;
}

namespace {

struct ServerOpenerHolder {
  std::mutex m;
  ServerOpener opener;
};
ServerOpenerHolder& serverOpener() {
  static ServerOpenerHolder h;
  return h;
}

// Puts a server table into area n (made free by the caller).
WorkArea* placeServerArea(AreaSet& s, int n, std::string al, std::unique_ptr<ServerData> d, EngineUse eu) {
  std::unique_ptr<WorkArea> a = AreaAccess::make(n, std::move(al), std::move(d), std::move(eu));
  WorkArea* w = a.get();
  s.put(n, std::move(a));
  s.select(n);
  w->goTop();
  return w;
}

}  // namespace

namespace {
struct SessionCallsHolder {
  std::mutex m;
  SessionCalls calls;
};
SessionCallsHolder& sessionCallsHolder() {
  static SessionCallsHolder h;
  return h;
}
}  // namespace

void setSessionCalls(SessionCalls calls) {
  SessionCallsHolder& h = sessionCallsHolder();
  std::lock_guard lk(h.m);
  h.calls = std::move(calls);
}

SessionCalls sessionCalls() {
  SessionCallsHolder& h = sessionCallsHolder();
  std::lock_guard lk(h.m);
  return h.calls;
}

void setServerOpener(ServerOpener opener) {
  ServerOpenerHolder& h = serverOpener();
  std::lock_guard lk(h.m);
  h.opener = std::move(opener);
}

WorkArea* useServerArea(bool newArea, std::string_view engine, std::unique_ptr<ServerData> data,
                        std::string_view alias) {
  AreaSet& s = areas();
  if (!data) lang::raiseError(lang::kGenOpen, "No table of the database server", "DBUSEAREA");
  EngineUse eu = guarded("DBUSEAREA", [&] { return resolveEngine(engine); });
  eu.server = true;
  std::string al = alias.empty() ? upper(data->name()) : upper(alias);
  int n = newArea ? s.lowestFree() : s.current;
  if (n > kMaxAreas) lang::raiseError(lang::kGenLimit, "No free work area", "DBUSEAREA");
  if (!newArea && s.at(n)) s.close(n);
  if (s.byAlias(al)) lang::raiseError(lang::kGenOpen, "Alias already in use", al);
  s.netErr = false;
  return placeServerArea(s, n, std::move(al), std::move(data), std::move(eu));
}

WorkArea* useArea(bool newArea, std::string_view engine, std::string_view file, std::string_view alias,
                  std::optional<bool> shared, bool readOnly, bool* notOpened) {
  AreaSet& s = areas();
  EngineUse eu = guarded("DBUSEAREA", [&] { return resolveEngine(engine); });
  std::string path = withExtension(file, ".DBF");
  if (eu.sql) lang::raiseError(lang::kGenOpen, "The ODBC engine opens no table files", "DBUSEAREA");
  if (eu.server) {
    // The table lives on the database server: the connected session opens it.
    ServerOpener opener;
    {
      ServerOpenerHolder& h = serverOpener();
      std::lock_guard lk(h.m);
      opener = h.opener;
    }
    if (!opener)
      lang::raiseError(lang::kGenOpen, "No connection to the database server (table engine " + eu.name + ")",
                       std::string(file));
    std::string al = alias.empty() ? baseNameUpper(path) : upper(alias);
    int n = newArea ? s.lowestFree() : s.current;
    if (n > kMaxAreas) lang::raiseError(lang::kGenLimit, "No free work area", "DBUSEAREA");
    if (!newArea && s.at(n)) s.close(n);
    if (s.byAlias(al)) lang::raiseError(lang::kGenOpen, "Alias already in use", al);
    const bool sh = shared ? *shared : !lang::threadSettings().exclusive;
    std::unique_ptr<ServerData> d = guarded("DBUSEAREA", [&] { return opener(eu.name, path, sh, readOnly); });
    if (!d) {
      // Another session uses the table in a way that excludes this open.
      s.netErr = true;
      s.select(n);
      return nullptr;
    }
    s.netErr = false;
    return placeServerArea(s, n, std::move(al), std::move(d), std::move(eu));
  }
  std::string al = alias.empty() ? baseNameUpper(path) : upper(alias);
  const int n = newArea ? s.lowestFree() : s.current;
  auto takeArea = [&] {
    if (n > kMaxAreas) lang::raiseError(lang::kGenLimit, "No free work area", "DBUSEAREA");
    if (!newArea && s.at(n)) s.close(n);
    if (s.byAlias(al)) lang::raiseError(lang::kGenOpen, "Alias already in use", al);
  };
  OpenOptions o;
  o.shared = shared ? *shared : !lang::threadSettings().exclusive;
  o.readOnly = readOnly;
  o.flavor = eu.flavor;
  // The cache grows as blocks are read; the limit keeps whole working sets
  // of large tables in memory.
  o.cacheBytes = 64u << 20;
  std::unique_ptr<Table> t;
  if (notOpened) {
    // The file first: a miss of its own open changes nothing; any other
    // failure comes after the area's checks, as in the order below.
    *notOpened = false;
    try {
      t = Table::open(path, o);
    } catch (const TableError& e) {
      if (e.kind() == ErrorKind::Open && e.file() == path) {
        *notOpened = true;
        return nullptr;
      }
      takeArea();
      s.netErr = false;
      raiseTableError(e, "DBUSEAREA");
    }
    takeArea();
  } else {
    takeArea();
  }
  try {
    if (!t) t = Table::open(path, o);
  } catch (const TableError& e) {
    if (e.kind() == ErrorKind::Open && (e.osCode() == EBUSY || e.osCode() == EAGAIN || e.osCode() == EACCES) &&
        e.file() == path) {
      // Held by another handle in a way that excludes this open.
      s.netErr = true;
      s.select(n);
      return nullptr;
    }
    s.netErr = false;
    raiseTableError(e, "DBUSEAREA");
  }
  s.netErr = false;
  std::unique_ptr<WorkArea> a = AreaAccess::make(n, al, std::move(t), eu);
  WorkArea* w = a.get();
  s.put(n, std::move(a));
  s.select(n);
  try {
    AreaAccess::recover(*w);
  } catch (...) {
    // the intent stays in its file: the next open tries again
  }
  w->goTop();
  return w;
}

void closeArea() {
  AreaSet& s = areas();
  s.close(s.current);
}

namespace {
std::atomic<void (*)()> closeRunBegin{nullptr}, closeRunEnd{nullptr};
}  // namespace

void setCloseRunHooks(void (*begin)(), void (*end)()) {
  closeRunBegin = begin;
  closeRunEnd = end;
}

CloseRun::CloseRun() : end_(closeRunEnd.load()) {
  if (void (*b)() = closeRunBegin.load(); b && end_) b();
  else end_ = nullptr;
}

CloseRun::~CloseRun() {
  if (end_) end_();
}

void closeAll() {
  CloseRun run;
  AreaSet& s = areas();
  for (int n = static_cast<int>(s.areas.size()); n >= 1; --n) {
    if (static_cast<std::size_t>(n) <= s.areas.size() && s.areas[static_cast<std::size_t>(n - 1)]) s.close(n);
  }
  s.select(1);
}

namespace {
// A process that ends closes the ending thread's tables first: their
// pending appends and changes go to the files.
[[maybe_unused]] const bool closedAtProcessEnd = (lang::onProcessEnd([] { closeAll(); }), true);
}  // namespace

// ---- change counters of files ----------------------------------------------------
//
// Table blocks and index pages stay cached in each handle until something
// says they are stale.  Another process's changes show at commit, at a lock
// and at DBSKIP(0); the handles of this process (two aliases of one table,
// two threads) also tell each other at once: every write raises the file's
// counter, and an area whose last seen count differs drops its cache before
// it moves.  Looking costs one atomic load, no system call.  Other
// programs' changes are looked for at each move of a shared area in the
// table's change mark (syncCaches, Table::markMoved): a read of memory.

struct FileGen {
  std::atomic<std::uint64_t> v{0};
};

namespace {

// The counter of a file by its Linux path (an open handle's, which needs
// no mapping again).
std::shared_ptr<FileGen> fileGenNative(const std::string& key) {
  static std::mutex mu;
  static std::unordered_map<std::string, std::weak_ptr<FileGen>> gens;
  std::lock_guard lk(mu);
  if (gens.size() > 1024)
    for (auto it = gens.begin(); it != gens.end();) it = it->second.expired() ? gens.erase(it) : std::next(it);
  std::weak_ptr<FileGen>& w = gens[key];
  if (auto g = w.lock()) return g;
  auto g = std::make_shared<FileGen>();
  w = g;
  return g;
}

std::shared_ptr<FileGen> fileGen(std::string_view windowsPath) {
  os::MappedPath m = os::toNativePath(windowsPath);
  return fileGenNative(m.ok() ? m.path : std::string(windowsPath));
}

// Raises the counter for an own write; an own write needs no refresh, but
// one by another handle in between still does.
void bump(FileGen& g, std::uint64_t& seen) {
  std::uint64_t old = g.v.fetch_add(1, std::memory_order_acq_rel);
  if (old == seen) seen = old + 1;
}

}  // namespace

void WorkArea::tableWritten() { bump(*tableGen_, tableSeen_); }
void WorkArea::orderWritten(Order& o) { bump(*o.gen, o.seen); }

void WorkArea::syncCaches() { syncCaches(ctl_); }

// The change mark apart while nobody holds a lock of the table: its writer
// was killed in a change (a live writer writes within a lock it holds; one
// whose appended keys still wait in its parked index lock holds the mark's
// hold lock, Table::markHold).  What the killed writer left half made (its
// records without their keys, the keys its parked lock never wrote) is
// named by its intent slot: repaired now, as the next open would, before
// this area reads or writes, and the mark closed.  The look is made only
// when the mark is apart (the fast path is the mark's read of memory); the
// repair only when a slot's owner is gone.  Not while this area holds a
// lock or a change of its own (the repair takes the file lock): its next
// move without them repairs, as does the next open.
void WorkArea::repairDeadWriter() {
  if (repairing_ || srv_ || t_->readOnly() || !t_->shared() || dirty_ || appended_ || t_->fileLocked() ||
      !t_->lockedRecords().empty() || !t_->hasMark())
    return;
  if (!t_->nobodyLocks()) return;  // a live writer (or a clerk's lock): it ends its change itself
  repairing_ = true;
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{repairing_};
  try {
    recoverIntents();
  } catch (...) {
    return;  // the slot stays for the next look or open
  }
  t_->closeKilledMark();
  // (the repair wrote through handles of its own)
  t_->refresh();
  for (Order& o : orders_) {
    o.idx->refresh();
    o.synced = false;
  }
}

void WorkArea::syncCaches(int order) {
  std::uint64_t v = tableGen_->v.load(std::memory_order_acquire);
  if (v != tableSeen_) {
    // (another handle's changes that wait under its file lock reach the file first)
    writeWaitingRecords();
    t_->refresh();
    tableSeen_ = v;
  }
  for (Order& o : orders_) {
    std::uint64_t ov = o.gen->v.load(std::memory_order_acquire);
    if (ov != o.seen) {
      o.idx->refresh();
      o.seen = ov;
      o.synced = false;
    }
  }
  // Other programs: the order the move goes by (or, in record order, the
  // table's count) is looked at in the file, one small read; when another
  // program has changed it since, its pages and the table's blocks go.
  // Under the own file lock nobody else writes.  A pass (forEach) is one
  // operation: its first move looks, its steps do not.
  if (!t_->shared() || t_->fileLocked()) return;
  if (pass_ == Pass::Looked) return;
  if (pass_ == Pass::Started) pass_ = Pass::Looked;
  if (t_->hasMark()) {
    // The table's change mark, a read of memory: every write of every
    // program moves it (Table::markNow).  When it moved, the table's blocks
    // go and so do the pages of each order whose header changed.
    if (!t_->markMoved()) return;
    // Apart: a write under way, or a writer killed in it (repaired here).
    if (t_->markNow() == Table::kMarkBusy) repairDeadWriter();
    t_->refresh();
    for (Order& o : orders_) {
      if (!o.idx->changedElsewhere()) continue;
      o.idx->refresh();
      o.synced = false;
    }
    return;
  }
  if (order > 0 && static_cast<std::size_t>(order) <= orders_.size()) {
    Order& o = orders_[static_cast<std::size_t>(order - 1)];
    if (!o.idx->changedElsewhere()) return;
    o.idx->refresh();
    o.synced = false;
  } else if (!t_->countChangedElsewhere()) {
    return;
  }
  t_->refresh();
}

// ---- the work area ------------------------------------------------------------

WorkArea::WorkArea(int number, std::string alias, std::unique_ptr<Table> t, EngineUse engine)
    : number_(number), alias_(std::move(alias)), token_(++g_tokens), engine_(std::move(engine)), t_(std::move(t)) {
  buf_ = t_->blankRecord();
  recno_ = t_->recCount() + 1;
  tableGen_ = fileGenNative(t_->nativePath());
  tableSeen_ = tableGen_->v.load(std::memory_order_acquire);
}

WorkArea::WorkArea(int number, std::string alias, std::unique_ptr<ServerData> srv, EngineUse engine)
    : number_(number), alias_(std::move(alias)), token_(++g_tokens), engine_(std::move(engine)), srv_(std::move(srv)) {
  tableGen_ = std::make_shared<FileGen>();
  // As a table file opens without its index files, the order list starts
  // empty: orderListAdd names the server's orders by their files' names.
  srv_->setOrder(0);
}

Table& WorkArea::table() {
  if (!t_)
    lang::raiseError(lang::kGenUnsupported, "Table " + srv_->name() + " lives on the database server, not in a file",
                     alias_);
  return *t_;
}

Structure WorkArea::structure() const {
  if (!srv_) return t_->structure();
  Structure s;
  for (const Field& f : srv_->fields()) s.push_back(f);
  return s;
}

// ---- a server area's navigation ----------------------------------------------------
//
// The server table positions by itself (deleted records hidden there); the
// area applies its filter on top, stepping on in the same direction.

void WorkArea::srvSync() {
  recno_ = srv_->recno();
  eof_ = srv_->eof();
  bof_ = srv_->bof();
}

bool WorkArea::srvVisible() {
  if (srv_->eof()) return false;
  if (srv_->deleted() && lang::threadSettings().deleted) return false;
  if (filter_.isNil()) return true;
  srvSync();
  AreaScope scope(number_);
  return callBlock(filter_).isTrue();
}

// From the current record on in one direction to the first visible one;
// false when there is none that way.  The server table's skip back sets
// beginning of file only when there was no record before.
bool WorkArea::srvSettle(bool forward) {
  for (;;) {
    if (srv_->eof()) return false;
    if (srvVisible()) return true;
    srv_->skip(forward ? 1 : -1);
    if (!forward && srv_->bof()) return false;
  }
}

void WorkArea::srvTop() {
  srv_->goTop();
  if (!srvSettle(true) && !srv_->eof()) srv_->goTo(0);
  srvSync();
  if (eof_) bof_ = true;
}

void WorkArea::srvBottom() {
  srv_->goBottom();
  if (!srvSettle(false)) srv_->goTo(0);
  srvSync();
  bof_ = eof_;
}

void WorkArea::srvSkip(std::int64_t n) {
  if (n == 0) {
    srv_->skip(0);
    srvSync();
    return;
  }
  if (n > 0) {
    for (std::int64_t i = 0; i < n && !srv_->eof(); ++i) {
      srv_->skip(1);
      srvSettle(true);
    }
    srvSync();
    bof_ = false;
    return;
  }
  std::int64_t todo = -n;
  if (srv_->eof()) {
    // The first step back from the end goes to the last record.
    srvBottom();
    if (eof_) return;
    --todo;
  }
  for (std::int64_t i = 0; i < todo; ++i) {
    srv_->skip(-1);
    if (srv_->bof() || !srvSettle(false)) {
      // Before the first visible record: stay on the first one.
      srvTop();
      bof_ = true;
      return;
    }
  }
  srvSync();
  bof_ = false;
}

bool WorkArea::srvSeek(const lang::Value& key, bool soft, bool last) {
  if (filter_.isNil()) {
    found_ = srv_->seek(key, soft, last);
    srvSync();
    bof_ = false;
    return found_;
  }
  found_ = false;
  if (last && srv_->seek(key, false, true)) {
    for (;;) {
      if (srvVisible()) {
        found_ = true;
        break;
      }
      if (srv_->bof()) break;
      srv_->skip(-1);
      if (srv_->eof() || !srv_->keyBegins(key)) break;
    }
  }
  if (!found_) {
    srv_->seek(key, true, false);
    const bool positioned = srvSettle(true);
    found_ = positioned && srv_->keyBegins(key);
    if (!positioned || (!found_ && !soft)) srv_->goTo(0);
  }
  srvSync();
  bof_ = false;
  return found_;
}

int WorkArea::srvOrder(int n) const {
  if (n < 1 || n > static_cast<int>(srvOrders_.size())) return 0;
  return srvOrders_[static_cast<std::size_t>(n - 1)].first;
}

WorkArea::~WorkArea() = default;

namespace {

// Puts an area's record under evaluation (evalRec_, evalRecno_) back as it
// was when it goes.
struct KeepEvalRecord {
  const char*& rec;
  std::uint32_t& recno;
  const char* const oldRec = rec;
  const std::uint32_t oldRecno = recno;
  void back() {
    rec = oldRec;
    recno = oldRecno;
  }
  ~KeepEvalRecord() { back(); }
};

}  // namespace

template <class F>
lang::Value WorkArea::withRecord(const char* rec, std::uint32_t recno, F f) {
  KeepEvalRecord keep{evalRec_, evalRecno_};
  evalRec_ = rec;
  evalRecno_ = recno;
  AreaScope scope(number_);
  return f();
}

lang::Value WorkArea::evalOn(const lang::ExprRef& e, const char* rec, std::uint32_t recno) {
  return withRecord(rec, recno, [&] { return e->eval(); });
}

lang::Value WorkArea::evalBlockOn(const lang::Value& block, const char* rec, std::uint32_t recno) {
  return withRecord(rec, recno, [&] { return callBlock(block); });
}

std::uint32_t WorkArea::lastRec() {
  if (srv_) return guarded("LASTREC", [&] { return srv_->lastRec(); });
  return guarded("LASTREC", [&] { return t_->shared() ? t_->refreshCount() : t_->recCount(); });
}

bool WorkArea::deleted() const {
  if (evalRec_) return evalRec_[0] == kDeletedFlag;
  if (srv_) return !eof_ && srv_->deleted();
  return !eof_ && buf_[0] == kDeletedFlag;
}

void WorkArea::unsync() {
  for (Order& o : orders_) o.synced = false;
}

void WorkArea::load(std::uint32_t n) {
  const char* r = t_->record(n);
  const std::size_t len = t_->recordLength();
  // (the table's own bytes, never the buffer's: copied over it in place)
  if (buf_.size() == len) std::memcpy(buf_.data(), r, len);
  else buf_.assign(r, len);
  recno_ = n;
  eof_ = bof_ = false;
  keysTaken_ = false;
  unsync();
}

void WorkArea::loadFromCursor(Order& o) {
  load(o.idx->recno());
  o.synced = true;
}

void WorkArea::goEof() {
  recno_ = t_->recCount() + 1;
  buf_ = t_->blankRecord();
  eof_ = true;
  bof_ = false;
  keysTaken_ = false;
  unsync();
}

void WorkArea::reloadBuffer() {
  if (eof_ || recno_ == 0 || recno_ > t_->recCount()) return;
  buf_.assign(t_->record(recno_), t_->recordLength());
  // (bytes not put by a field: a change still to write compares them all)
  if (keysTaken_) written_.assign(written_.size(), ~std::uint64_t{0});
}

bool WorkArea::visibleAt() {
  if (buf_[0] == kDeletedFlag && lang::threadSettings().deleted) return false;
  if (filter_.isNil()) return true;
  AreaScope scope(number_);
  return callBlock(filter_).isTrue();
}

bool WorkArea::visible() {
  if (eof_) return false;
  if (srv_) return srvVisible();
  return visibleAt();
}

// ---- navigation ------------------------------------------------------------------

bool WorkArea::settleForward(Order& o) {
  while (!o.idx->eof()) {
    loadFromCursor(o);
    if (visibleAt()) return true;
    if (!o.idx->next()) return false;
  }
  return false;
}

bool WorkArea::settleBackward(Order& o) {
  for (;;) {
    if (o.idx->eof()) return false;
    loadFromCursor(o);
    if (visibleAt()) return true;
    if (!o.idx->prev()) return false;
  }
}

bool WorkArea::positionCursor(int n) {
  Order& o = orders_[static_cast<std::size_t>(n - 1)];
  if (o.synced && !o.idx->eof() && o.idx->recno() == recno_) return true;
  std::string k = keyOf(n, buf_.data(), recno_);
  bool exact = o.idx->seekEntry(k, recno_);
  o.synced = exact;
  return exact;
}

bool WorkArea::stepRecord(bool forward) {
  if (forward) {
    std::uint32_t m = recno_ + 1;
    for (;;) {
      if (m > t_->recCount() && m > t_->refreshCount()) return false;
      load(m);
      if (visibleAt()) return true;
      ++m;
    }
  }
  std::uint32_t m = recno_;
  while (m > 1) {
    --m;
    if (m > t_->recCount() && m > t_->refreshCount()) continue;
    load(m);
    if (visibleAt()) return true;
  }
  return false;
}

bool WorkArea::stepOrder(bool forward) {
  Order& o = orders_[static_cast<std::size_t>(ctl_ - 1)];
  bool exact = positionCursor(ctl_);
  if (forward) {
    if (exact) {
      if (!o.idx->next()) return false;
    } else if (o.idx->eof()) {
      return false;
    }
    return settleForward(o);
  }
  if (!exact && o.idx->eof()) {
    if (!o.idx->goBottom()) return false;
    return settleBackward(o);
  }
  if (!o.idx->prev()) return false;
  return settleBackward(o);
}

bool WorkArea::toFirst() {
  if (ctl_) {
    Order& o = orders_[static_cast<std::size_t>(ctl_ - 1)];
    return o.idx->goTop() && settleForward(o);
  }
  recno_ = 0;
  return stepRecord(true);
}

bool WorkArea::toLast() {
  if (ctl_) {
    Order& o = orders_[static_cast<std::size_t>(ctl_ - 1)];
    return o.idx->goBottom() && settleBackward(o);
  }
  recno_ = lastRec() + 1;
  return stepRecord(false);
}

void WorkArea::goTop() { goEnd(true); }
void WorkArea::goBottom() { goEnd(false); }

void WorkArea::goEnd(bool top) {
  guarded(top ? "DBGOTOP" : "DBGOBOTTOM", [&] {
    flush();
    if (srv_) {
      if (top) srvTop();
      else srvBottom();
      notify(kNotifyGoto);
      return;
    }
    syncCaches();
    if (!(top ? toFirst() : toLast())) {
      goEof();
      bof_ = true;
    }
    notify(kNotifyGoto);
  });
}

void WorkArea::goTo(std::uint32_t n) {
  guarded("DBGOTO", [&] {
    if (srv_) {
      flush();
      srv_->goTo(n);
      srvSync();
      notify(kNotifyGoto);
      return;
    }
    // Going to the record just appended, before anything was put into it,
    // keeps the append pending: its keys go into the indexes once, with
    // their final values, when the record is written (until then no index
    // lists it; other handles cannot take it anyway, it is locked).  The
    // buffer holds what the append wrote and nobody else can have changed,
    // so it counts as read afresh.
    if (appended_ && !dirty_ && !eof_ && n == recno_) {
      syncCaches();
      bof_ = false;
      keysTaken_ = false;
      unsync();
      notify(kNotifyGoto);
      return;
    }
    flush();
    syncCaches();
    if (n >= 1 && (n <= t_->recCount() || n <= t_->refreshCount()))
      load(n);
    else
      goEof();
    notify(kNotifyGoto);
  });
}

void WorkArea::skip(std::int64_t n) {
  guarded("DBSKIP", [&] {
    flush();
    if (srv_) {
      srvSkip(n);
      notify(kNotifySkip);
      return;
    }
    syncCaches();
    if (n == 0) {
      // Reads the current record again, as other processes left it.
      if (t_->shared()) {
        t_->refresh();
        for (Order& o : orders_) o.idx->refresh();
        unsync();
      }
      reloadBuffer();
      notify(kNotifySkip);
      return;
    }
    auto step = [&](bool fwd) { return ctl_ ? stepOrder(fwd) : stepRecord(fwd); };
    if (n > 0) {
      bof_ = false;
      for (std::int64_t i = 0; i < n && !eof_; ++i) {
        if (!step(true)) {
          goEof();
          break;
        }
      }
    } else {
      std::int64_t todo = -n;
      if (eof_) {
        // The first step back from the end goes to the last record.
        if (!toLast()) {
          goEof();
          bof_ = true;
          notify(kNotifySkip);
          return;
        }
        --todo;
      }
      for (std::int64_t i = 0; i < todo; ++i) {
        if (!step(false)) {
          // Before the first record: stay on the first one.
          if (!toFirst()) goEof();
          bof_ = true;
          break;
        }
      }
    }
    notify(kNotifySkip);
  });
}

bool WorkArea::seek(const lang::Value& key, std::optional<bool> soft, bool last) {
  return guarded("DBSEEK", [&] {
    flush();
    if (!ctl_) lang::raiseError(lang::kGenUnsupported, "Work area not indexed", "DBSEEK");
    if (srv_) {
      const bool f = srvSeek(key, soft ? *soft : lang::threadSettings().softSeek, last);
      notify(kNotifySeek);
      return f;
    }
    syncCaches();
    Order& o = orders_[static_cast<std::size_t>(ctl_ - 1)];
    // A text key is sought as it stands (cut at the key size), without a
    // copy, unless a filter runs code that might change the key's variable.
    std::string converted;
    std::string_view k;
    if ((key.type() == lang::Type::Text || key.type() == lang::Type::Memo) && filter_.isNil()) {
      k = std::string_view(key.text()).substr(0, static_cast<std::size_t>(o.idx->keySize()));
    } else {
      converted = keyFromValue(key, o.idx->keySize(), o.idx->keyDecimals());
      k = converted;
    }
    const bool softOn = soft ? *soft : lang::threadSettings().softSeek;
    auto matches = [&] { return o.idx->key().compare(0, k.size(), k) == 0; };
    found_ = false;
    bool positioned = false;
    if (last && o.idx->seek(k, true)) {
      for (;;) {
        loadFromCursor(o);
        if (visibleAt()) {
          found_ = positioned = true;
          break;
        }
        if (!o.idx->prev() || !matches()) break;
      }
    }
    if (!found_) {
      // (After a seek for the last record every record with the key was
      // hidden: this finds the next greater key for a soft seek.)
      o.idx->seek(k, false);
      positioned = settleForward(o);
      found_ = positioned && matches();
    }
    if (!positioned || (!found_ && !softOn)) goEof();
    bof_ = false;
    notify(kNotifySeek);
    return found_;
  });
}

// ---- orders --------------------------------------------------------------------

void WorkArea::openOrder(const std::string& path, bool fromFile) {
  Order o;
  o.idx = NtxIndex::open(path, t_->shared(), t_->readOnly());
  o.idx->guardBy(t_.get());
  o.idx->watchPutOffs(t_->putOffWatch());
  // The header's expressions are evaluated at every change: an order read
  // from a file runs only plain ones or the catalogue's (indexkey.h).
  if (fromFile) requireTrustedIndexExpressions(path, o.idx->keyExpr(), o.idx->forExpr(), *t_, alias_);
  o.key = lang::compile(o.idx->keyExpr());
  o.keyFields = characterFields(o.idx->keyExpr());
  o.keyDeps = o.keyFields.empty() ? keyDependencies(o.idx->keyExpr()) : o.keyFields;
  if (!o.keyDeps.empty()) {
    o.depBits.assign((t_->fields().size() + 63) / 64, 0);
    for (const Field* f : o.keyDeps) {
      const auto i = static_cast<std::size_t>(f - t_->fields().data());
      o.depBits[i / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
  if (!o.idx->forExpr().empty()) o.cond = lang::compile(o.idx->forExpr());
  o.bag = path;
  o.name = baseNameUpper(path);
  o.gen = fileGenNative(o.idx->nativePath());
  o.seen = o.gen->v.load(std::memory_order_acquire);
  orders_.push_back(std::move(o));
  ordersChanged_ = true;
}

int WorkArea::orderListAdd(std::string_view path, bool& notOpened) {
  notOpened = false;
  if (srv_) return orderListAdd(path);
  return guarded("ORDLISTADD", [&] {
    flush();
    const std::string p = withExtension(path, ".NTX");
    try {
      openOrder(p);
    } catch (const TableError& e) {
      if (e.kind() != ErrorKind::Open || e.file() != p) throw;
      notOpened = true;
      return 0;
    }
    if (ctl_ == 0 && orders_.size() == 1) ctl_ = 1;
    return static_cast<int>(orders_.size());
  });
}

int WorkArea::orderListAdd(std::string_view path) {
  return guarded("ORDLISTADD", [&] {
    flush();
    std::string p = withExtension(path, ".NTX");
    if (srv_) {
      // The server keeps the table's orders under the names of their index
      // files; an index file the server does not know cannot follow the
      // server's writes and is refused.
      const std::string name = baseNameUpper(p);
      int found = 0;
      for (int i = 1; i <= srv_->orderCount() && !found; ++i)
        if (srv_->orderName(i) == name) found = i;
      if (!found)
        lang::raiseError(lang::kGenOpen,
                         "Index " + name + " is not kept on the database server for table " + srv_->name(), p);
      srvOrders_.emplace_back(found, p);
      if (ctl_ == 0 && srvOrders_.size() == 1) {
        ctl_ = 1;
        srv_->setOrder(found);
      }
      return static_cast<int>(srvOrders_.size());
    }
    openOrder(p);
    if (ctl_ == 0 && orders_.size() == 1) ctl_ = 1;
    return static_cast<int>(orders_.size());
  });
}

void WorkArea::orderListClear() {
  guarded("ORDLISTCLEAR", [&] {
    flush();
    if (!srv_) endAloneBatch();
    orders_.clear();
    ordersChanged_ = true;
    srvOrders_.clear();
    ctl_ = 0;
    if (srv_) srv_->setOrder(0);
  });
}

int WorkArea::setOrder(int n) {
  return guarded("ORDSETFOCUS", [&] {
    flush();
    int old = ctl_;
    if (srv_) {
      if (n >= 0 && n <= static_cast<int>(srvOrders_.size())) {
        ctl_ = n;
        srv_->setOrder(srvOrder(n));
      }
      return old;
    }
    if (n >= 0 && n <= static_cast<int>(orders_.size())) ctl_ = n;
    unsync();
    return old;
  });
}

int WorkArea::orderByName(std::string_view name) const {
  std::string n = baseNameUpper(name);
  if (srv_) {
    for (std::size_t i = 0; i < srvOrders_.size(); ++i)
      if (srv_->orderName(srvOrders_[i].first) == n) return static_cast<int>(i + 1);
    return 0;
  }
  for (std::size_t i = 0; i < orders_.size(); ++i)
    if (orders_[i].name == n) return static_cast<int>(i + 1);
  return 0;
}

std::string WorkArea::orderName(int n) const {
  if (n == 0) n = ctl_;
  if (srv_) return srvOrder(n) ? srv_->orderName(srvOrder(n)) : std::string();
  if (n < 1 || n > static_cast<int>(orders_.size())) return {};
  return orders_[static_cast<std::size_t>(n - 1)].name;
}

std::string WorkArea::orderBag(int n) const {
  if (n == 0) n = ctl_;
  if (srv_) return srvOrder(n) ? srvOrders_[static_cast<std::size_t>(n - 1)].second : std::string();
  if (n < 1 || n > static_cast<int>(orders_.size())) return {};
  return orders_[static_cast<std::size_t>(n - 1)].bag;
}

std::string WorkArea::orderKey(int n) const {
  if (n == 0) n = ctl_;
  if (srv_) return srvOrder(n) ? srv_->orderKey(srvOrder(n)) : std::string();
  if (n < 1 || n > static_cast<int>(orders_.size())) return {};
  return orders_[static_cast<std::size_t>(n - 1)].idx->keyExpr();
}

NtxIndex* WorkArea::index(int n) {
  if (n == 0) n = ctl_;
  if (n < 1 || n > static_cast<int>(orders_.size())) return nullptr;
  return orders_[static_cast<std::size_t>(n - 1)].idx.get();
}

lang::Value WorkArea::orderKeyVal() {
  if (!ctl_ || eof_) return {};
  if (srv_) {
    AreaScope scope(number_);
    return lang::compile(srv_->orderKey(srvOrder(ctl_)))->eval();
  }
  return evalOn(orders_[static_cast<std::size_t>(ctl_ - 1)].key, buf_.data(), recno_);
}

std::uint64_t WorkArea::keyNo(int n) {
  return guarded("ORDKEYNO", [&]() -> std::uint64_t {
    if (n == 0) n = ctl_;
    if (eof_) return 0;
    if (srv_) {
      flush();
      return srv_->keyNo(srvOrder(n));
    }
    if (n == 0) return recno_;
    if (n < 0 || n > static_cast<int>(orders_.size())) return 0;
    flush();
    syncCaches(n);
    return positionCursor(n) ? orders_[static_cast<std::size_t>(n - 1)].idx->keyNo() : 0;
  });
}

std::uint64_t WorkArea::keyCount(int n) {
  return guarded("ORDKEYCOUNT", [&]() -> std::uint64_t {
    if (n == 0) n = ctl_;
    if (srv_) {
      flush();
      return n < 0 || n > static_cast<int>(srvOrders_.size()) ? std::uint64_t{0} : srv_->keyCount(srvOrder(n));
    }
    if (n == 0) return lastRec();
    if (n < 0 || n > static_cast<int>(orders_.size())) return 0;
    flush();
    syncCaches(n);
    return orders_[static_cast<std::size_t>(n - 1)].idx->keyCount();
  });
}

std::string WorkArea::keyOf(int n, const char* rec, std::uint32_t recno) {
  if (srv_) lang::raiseError(lang::kGenUnsupported, "The database server computes the keys of its tables", alias_);
  Order& o = orders_[static_cast<std::size_t>(n - 1)];
  if (!o.keyFields.empty()) {
    // Character fields joined: their bytes side by side, cut or padded to
    // the key size, as evaluating the text would give them (every change of
    // a record asks).
    const std::size_t size = static_cast<std::size_t>(o.idx->keySize());
    std::string k;
    k.reserve(size);
    for (const Field* f : o.keyFields) {
      if (k.size() >= size) break;
      k.append(rec + f->offset, std::min(size - k.size(), static_cast<std::size_t>(f->len)));
    }
    k.resize(size, ' ');
    return k;
  }
  return indexKeyBytes(evalOn(o.key, rec, recno), o.idx->keySize(), o.idx->keyDecimals());
}

std::vector<const Field*> WorkArea::characterFields(std::string_view keyText) const {
  std::vector<const Field*> out;
  int total = 0;
  for (std::size_t from = 0;;) {
    const std::size_t plus = keyText.find('+', from);
    std::string_view part = keyText.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from);
    std::size_t a = part.find_first_not_of(' '), e = part.find_last_not_of(' ');
    if (a == std::string_view::npos) return {};
    std::string_view name = part.substr(a, e - a + 1);
    for (char c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
    int i = t_->fieldIndex(name);
    if (i < 0) return {};
    const Field& f = t_->fields()[static_cast<std::size_t>(i)];
    total += f.len;
    if (f.type != 'C' || total > NtxIndex::kMaxKeySize) return {};
    out.push_back(&f);
    if (plus == std::string_view::npos) break;
    from = plus + 1;
  }
  return out;
}

// The fields a key expression reads when it is nothing but parts joined by
// "+", each a character field, STR(<numeric field>, <width>[, <decimals>])
// or DTOS(<date field>): each part is a function of its field's bytes
// alone (the width and decimals written out, no setting applies), so the
// key is too.  Empty for any other expression (a variable, another
// function, an alias: anything the bytes do not decide).
std::vector<const Field*> WorkArea::keyDependencies(std::string_view keyText) const {
  std::vector<const Field*> out;
  auto trimmed = [](std::string_view v) {
    const std::size_t a = v.find_first_not_of(' ');
    if (a == std::string_view::npos) return std::string_view();
    return v.substr(a, v.find_last_not_of(' ') - a + 1);
  };
  auto isName = [](std::string_view v) {
    if (v.empty()) return false;
    for (char c : v)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
  };
  auto isNumber = [](std::string_view v) {
    if (v.empty() || v.size() > 3) return false;
    for (char c : v)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  auto field = [&](std::string_view name, const char* types) -> const Field* {
    if (!isName(name)) return nullptr;
    const int i = t_->fieldIndex(name);
    if (i < 0) return nullptr;
    const Field& f = t_->fields()[static_cast<std::size_t>(i)];
    return std::strchr(types, f.type) ? &f : nullptr;
  };
  for (std::size_t from = 0;;) {
    const std::size_t plus = keyText.find('+', from);
    const std::string_view part =
        trimmed(keyText.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from));
    const Field* f = nullptr;
    const std::size_t open = part.find('(');
    if (open == std::string_view::npos) {
      f = field(part, "C");
    } else if (part.back() == ')') {
      const std::string_view fn = trimmed(part.substr(0, open));
      const std::string_view inner = part.substr(open + 1, part.size() - open - 2);
      std::vector<std::string_view> args;
      for (std::size_t at = 0; args.size() <= 3;) {
        const std::size_t comma = inner.find(',', at);
        args.push_back(trimmed(inner.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at)));
        if (comma == std::string_view::npos) break;
        at = comma + 1;
      }
      const std::size_t n = args.size();
      if (lang::namesEqual(fn, "STR") && (n == 2 || n == 3) && isNumber(args[1]) && (n == 2 || isNumber(args[2])))
        f = field(args[0], "NF");
      else if (lang::namesEqual(fn, "DTOS") && n == 1)
        f = field(args[0], "D");
    }
    if (!f) return {};
    out.push_back(f);
    if (plus == std::string_view::npos) break;
    from = plus + 1;
  }
  return out;
}

bool WorkArea::forOk(Order& o, const char* rec, std::uint32_t recno) {
  if (!o.cond) return true;
  return evalOn(o.cond, rec, recno).isTrue();
}

namespace {

// The numeric field of a key "STR(<field>, <width>)" whose whole numbers
// always fit the width (no decimals, not wider than it), else nullptr.
const Field* wholeNumberStrField(const Table& t, std::string_view keyText, int width) {
  // "STR" "(" name "," digits ")", blanks allowed around each part
  auto blanks = [&](std::size_t i) {
    while (i < keyText.size() && keyText[i] == ' ') ++i;
    return i;
  };
  std::size_t i = blanks(0);
  if (keyText.size() < i + 3 || !lang::namesEqual(keyText.substr(i, 3), "STR")) return nullptr;
  i = blanks(i + 3);
  if (i >= keyText.size() || keyText[i] != '(') return nullptr;
  i = blanks(i + 1);
  const std::size_t nameAt = i;
  while (i < keyText.size() && (std::isalnum(static_cast<unsigned char>(keyText[i])) || keyText[i] == '_')) ++i;
  const std::string_view name = keyText.substr(nameAt, i - nameAt);
  i = blanks(i);
  if (name.empty() || i >= keyText.size() || keyText[i] != ',') return nullptr;
  i = blanks(i + 1);
  int w = 0;
  const std::size_t digitsAt = i;
  while (i < keyText.size() && std::isdigit(static_cast<unsigned char>(keyText[i])) && w < 1000)
    w = w * 10 + (keyText[i++] - '0');
  i = blanks(i);
  if (i == digitsAt || i >= keyText.size() || keyText[i] != ')' || blanks(i + 1) != keyText.size()) return nullptr;
  const int f = t.fieldIndex(name);
  if (f < 0) return nullptr;
  const Field& field = t.fields()[static_cast<std::size_t>(f)];
  if ((field.type != 'N' && field.type != 'F') || field.dec != 0 || field.len > w || w != width) return nullptr;
  return &field;
}

}  // namespace

int WorkArea::orderCreate(std::string_view path, std::string_view keyText, const lang::Value& keyBlock, bool unique,
                          const IndexCondition& cond) {
  return guarded("ORDCREATE", [&] {
    flush();
    if (srv_) {
      // The server keeps the order as a key column of the table, under the
      // index file's name; every clerk's writes keep it up to date.
      if (unique || !cond.forText.empty() || !cond.forBlock.isNil() || !cond.whileBlock.isNil())
        lang::raiseError(lang::kGenUnsupported,
                         "Table " + srv_->name() + " of the database server: an order with a condition or of "
                         "unique keys is not kept by the server",
                         std::string(path));
      const std::string p = withExtension(path, ".NTX");
      const int n = srv_->addOrder(baseNameUpper(p), std::string(keyText));
      int pos = 0;
      for (std::size_t i = 0; i < srvOrders_.size(); ++i)
        if (srvOrders_[i].first == n) pos = static_cast<int>(i + 1);
      if (!pos) {
        srvOrders_.emplace_back(n, p);
        pos = static_cast<int>(srvOrders_.size());
      }
      ctl_ = pos;
      srv_->setOrder(n);
      srv_->goTop();
      srvSync();
      return pos;
    }
    std::string p = withExtension(path, ".NTX");
    lang::ExprRef keyExpr = lang::compile(keyText);
    lang::ExprRef forExpr;
    if (!cond.forText.empty() && !cond.forBlock.isBlock()) forExpr = lang::compile(cond.forText);
    auto keyValue = [&](const char* rec, std::uint32_t recno) {
      if (keyBlock.isBlock()) return withRecord(rec, recno, [&] { return callBlock(keyBlock); });
      return evalOn(keyExpr, rec, recno);
    };
    auto forValue = [&](const char* rec, std::uint32_t recno) {
      if (cond.forBlock.isBlock()) return withRecord(rec, recno, [&] { return callBlock(cond.forBlock); }).isTrue();
      if (forExpr) return evalOn(forExpr, rec, recno).isTrue();
      return true;
    };
    // The key's type and size from the first record (or a blank one).
    std::string sampleRec = t_->recCount() ? std::string(t_->record(1), t_->recordLength()) : t_->blankRecord();
    lang::Value sample = keyValue(sampleRec.data(), 1);
    IndexSpec spec;
    spec.keyExpr = std::string(keyText);
    spec.forExpr = cond.forText;
    spec.unique = unique;
    switch (sample.type()) {
      case lang::Type::Text:
      case lang::Type::Memo:
        spec.keySize = static_cast<int>(sample.text().size());
        break;
      case lang::Type::Number:
        spec.keySize = sample.width() > 0 ? sample.width() : 10;
        spec.keyDecimals = sample.decimals();
        if (spec.keyDecimals > 0 && spec.keySize <= spec.keyDecimals + 1) spec.keySize = spec.keyDecimals + 2;
        break;
      case lang::Type::Date:
        spec.keySize = 8;
        break;
      case lang::Type::Logical:
        spec.keySize = 1;
        break;
      default:
        lang::raiseError(lang::kGenDataType, "Index key is not a text, number, date or logical value",
                         std::string(keyText));
    }
    if (spec.keySize < 1 || spec.keySize > NtxIndex::kMaxKeySize)
      lang::raiseError(lang::kGenLimit, "Index key size out of range", std::string(keyText));

    NtxBuilder b(spec, p);
    std::int64_t seen = 0;
    auto progress = [&](std::uint32_t recno) {
      ++seen;
      if (cond.evalBlock.isBlock() && (cond.interval <= 1 || seen % cond.interval == 0)) {
        lang::ArgList a{lang::Value(static_cast<long long>(recno))};
        AreaScope scope(number_);
        lang::evalBlock(cond.evalBlock, a);
      }
    };
    const bool scoped = cond.whileBlock.isBlock() || cond.start || cond.next || cond.record || cond.rest;
    const std::vector<const Field*> keyFields =
        keyBlock.isBlock() ? std::vector<const Field*>{} : characterFields(keyText);
    std::size_t keyLen = 0;
    for (const Field* f : keyFields) keyLen += static_cast<std::size_t>(f->len);
    if (!scoped && !keyFields.empty() && keyLen == static_cast<std::size_t>(spec.keySize) && !forExpr &&
        !cond.forBlock.isBlock() && !cond.evalBlock.isBlock()) {
      // The key is character fields joined: their bytes side by side are the
      // key, as evaluating the text would give them.
      std::uint32_t count = t_->shared() ? t_->refreshCount() : t_->recCount();
      b.reserve(count);
      if (keyFields.size() == 1) {
        const std::size_t off = static_cast<std::size_t>(keyFields[0]->offset);
        for (std::uint32_t n = 1; n <= count; ++n) b.add(std::string_view(t_->record(n) + off, keyLen), n);
      } else {
        std::string k;
        for (std::uint32_t n = 1; n <= count; ++n) {
          const char* rec = t_->record(n);
          k.clear();
          for (const Field* f : keyFields) k.append(rec + f->offset, static_cast<std::size_t>(f->len));
          b.add(k, n);
        }
      }
    } else if (const Field* nf = !scoped && !keyBlock.isBlock() && !forExpr && !cond.forBlock.isBlock() &&
                                         !cond.evalBlock.isBlock() && sample.isText()
                                     ? wholeNumberStrField(*t_, keyText, spec.keySize)
                                     : nullptr) {
      // STR of a numeric field without decimals: a whole number's key is
      // its digits right-aligned in the width, as STR gives them, made
      // without evaluating the key; anything else (a fraction in the
      // field's text, a negative zero) is evaluated.
      std::uint32_t count = t_->shared() ? t_->refreshCount() : t_->recCount();
      b.reserve(count);
      const std::size_t width = static_cast<std::size_t>(spec.keySize);
      std::string k, rec;
      char digits[24];
      for (std::uint32_t n = 1; n <= count; ++n) {
        const char* r = t_->record(n);
        const double v = fieldNumber(*nf, r);
        if (v == std::floor(v) && std::fabs(v) < 1e15 && !(v == 0 && std::signbit(v))) {
          const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(v));
          const std::size_t len = static_cast<std::size_t>(end - digits);
          if (ec == std::errc() && len <= width) {
            k.assign(width - len, ' ');
            k.append(digits, len);
            b.add(k, n);
            continue;
          }
        }
        rec.assign(r, t_->recordLength());
        b.add(indexKeyBytes(keyValue(rec.data(), n), spec.keySize, spec.keyDecimals), n);
      }
    } else if (!scoped) {
      std::uint32_t count = t_->shared() ? t_->refreshCount() : t_->recCount();
      b.reserve(count);
      std::string rec;
      for (std::uint32_t n = 1; n <= count; ++n) {
        rec.assign(t_->record(n), t_->recordLength());
        if (forValue(rec.data(), n)) b.add(indexKeyBytes(keyValue(rec.data(), n), spec.keySize, spec.keyDecimals), n);
        progress(n);
      }
    } else {
      Scope s;
      s.whileCond = cond.whileBlock;
      s.next = cond.next;
      s.record = cond.record;
      s.rest = cond.rest;
      if (cond.start) {
        goTo(cond.start);
        s.rest = true;
      }
      forEach(s, [&] {
        if (forValue(buf_.data(), recno_))
          b.add(indexKeyBytes(keyValue(buf_.data(), recno_), spec.keySize, spec.keyDecimals), recno_);
        progress(recno_);
        return true;
      });
    }
    // The file may be open in this area already: close it before replacing.
    for (std::size_t i = 0; i < orders_.size(); ++i) {
      if (os::sameFileName(orders_[i].bag, p)) {
        orders_.erase(orders_.begin() + static_cast<std::ptrdiff_t>(i));
        ordersChanged_ = true;
        if (ctl_ == static_cast<int>(i + 1)) ctl_ = 0;
        else if (ctl_ > static_cast<int>(i + 1)) --ctl_;
        break;
      }
    }
    b.write(p);
    trustIndexExpressions(p, spec.keyExpr, spec.forExpr);  // the caller's own texts
    openOrder(p, false);
    orderWritten(orders_.back());
    ctl_ = static_cast<int>(orders_.size());
    goTop();
    return ctl_;
  });
}

void WorkArea::reindex() {
  guarded("REINDEX", [&] {
    flush();
    if (srv_) return;  // the server keeps its orders up to date with every write
    endAloneBatch();
    for (std::size_t i = 0; i < orders_.size(); ++i) {
      Order& o = orders_[i];
      IndexSpec spec = o.idx->spec();
      o.idx.reset();
      buildIndexFile(o.bag, spec, o.key, o.cond);
      o.idx = NtxIndex::open(o.bag, t_->shared(), t_->readOnly());
      o.idx->guardBy(t_.get());
      o.idx->watchPutOffs(t_->putOffWatch());
      orderWritten(o);
    }
    unsync();
  });
}

void WorkArea::buildIndexFile(const std::string& path, const IndexSpec& spec, const lang::ExprRef& key,
                              const lang::ExprRef& cond) {
  KeyFn keyFn = [&](const Record& r) {
    return indexKeyBytes(evalOn(key, r.data(), r.recno()), spec.keySize, spec.keyDecimals);
  };
  ForFn condFn;
  if (cond) condFn = [&](const Record& r) { return evalOn(cond, r.data(), r.recno()).isTrue(); };
  NtxIndex::create(path, *t_, spec, keyFn, condFn);
}

// ---- the intent file -------------------------------------------------------------

IntentSlot& WorkArea::intentSlot(bool ordersAnew) {
  if (!intent_) intent_ = std::make_unique<IntentSlot>(t_->nativePath(), t_->structurePrint());
  if (ordersChanged_ || ordersAnew) {
    std::vector<std::string> paths;
    paths.reserve(orders_.size());
    for (const Order& o : orders_) paths.push_back(o.idx->nativePath());
    intent_->setOrders(std::move(paths));
    ordersChanged_ = false;
  }
  return *intent_;
}

void WorkArea::markIntent(char kind, std::uint32_t from, std::uint32_t to) {
  // (a scratch table is made anew by the run that uses it)
  if (t_->readOnly() || t_->scratch()) return;
  intentSlot(false);
  const char now = intent_->kind();
  // A handle that collects its appends in memory (exclusive, or holding
  // them under the file lock) is the table's only writer.
  const bool alone = !t_->shared() || t_->holdsAppends();
  if (keysPutOff_) {
    // The last appends' keys may still wait for their index lock: another
    // append takes their records into its state, any other change has them
    // written first; once they are written, the state starts anew.
    keysPutOff_ = false;
    if (alone || kind != 'A' || now != 'A')
      for (Order& o : orders_) o.idx->writeKeysPutOff();
    if (!anyKeysPutOff()) intentOpen_ = false;
  }
  if (now == 'R') return;  // every order is built anew: that covers any change
  if (kind == 'B') {
    // (the appends of a handle alone are covered by its one state)
    if (alone) kind = 'A';
    else if (intentOpen_ && now == 'A' && intent_->to() == to) from = std::min(from, intent_->from());
  }
  if (kind == 'A' || kind == 'U') {
    if (alone) {
      // Such a handle writes its appends in pieces, its keys at once:
      // one state from the lowest record it changed on covers them all.
      if (now == 'X' && intent_->from() <= from) return;
      if (now == 'X') from = std::min(from, intent_->from());
      kind = 'X';
      to = IntentSlot::kToEnd;
    } else if (intentOpen_ && (now == 'A' || now == 'U')) {
      // A change that failed half way stays named with the new one.
      from = std::min(from, intent_->from());
      to = std::max(to, intent_->to());
      if (now == 'A') kind = 'A';
    }
  }
  // Without its intent a killed change would stay half made for good.
  if (!intent_->mark(kind, from, to))
    fail(ErrorKind::Lock,
         "cannot note the change for its repair (every intent slot of the table is taken, or its intent file "
         "cannot be written); nothing was written",
         t_->path());
  intentOpen_ = true;
}

void WorkArea::intentDone() {
  if (anyKeysPutOff()) keysPutOff_ = true;  // named until they are written
  else intentOpen_ = false;
}

bool WorkArea::anyKeysPutOff() const {
  for (const Order& o : orders_)
    if (o.idx->keysPutOff()) return true;
  return false;
}

void WorkArea::keysFailed(std::exception_ptr failed) {
  // The state names every order to be built anew and outlives this handle:
  // the first open after it repairs (the running program may go on
  // with the other orders).
  try {
    if (!t_->readOnly() && !t_->scratch()) {
      IntentSlot& slot = intentSlot(true);
      if (slot.mark('R', 0, 0)) slot.keepForRepair();
    }
  } catch (...) {
    // the key write's error is the one to tell
  }
  std::rethrow_exception(failed);
}

void WorkArea::recoverIntents() {
  if (srv_ || t_->readOnly()) return;
  bool locked = false;
  struct Unlock {
    Table& t;
    bool& locked;
    ~Unlock() {
      if (locked) t.unlockAll();
    }
  } unlock{*t_, locked};
  IntentSlot::recover(t_->nativePath(), t_->structurePrint(), [&](const IntentSlot::Dead& d) {
    if (!locked) {
      if (!t_->lockFile()) return false;  // a clerk holds a lock: the next open repairs
      locked = true;
    }
    return repairIntent(d);
  });
}

bool WorkArea::repairIntent(const IntentSlot::Dead& d) {
  std::uint32_t count = t_->refreshCount();
  if ((d.kind == 'X' || d.kind == 'R') && t_->countDamaged() && d.from <= count + 1) {
    // A writer that collected its appends (exclusive, or holding them in
    // an index batch under the file lock) killed between its appended
    // records and their count: the records are whole, and its orders hold
    // their keys (or are built anew).
    count = t_->recordsInFile();
    t_->resetCount(count);
    tableWritten();
  }
  if ((d.kind == 'A' || d.kind == 'X') && t_->recordsInFile() > count) {
    // A record written behind the count that the kill kept from being
    // counted: the file ends at the count (outside readers read on to the
    // end marker).
    t_->resetCount(count);
    tableWritten();
  }
  if (d.kind == 'A' && d.to >= 1 && d.to <= count &&
      std::memcmp(t_->record(d.to), t_->blankRecord().data(), t_->recordLength()) == 0) {
    // An append killed between its blank record and its values: the record
    // goes, so that a record is there whole or not at all.  The last one is
    // cut off; one another clerk appended behind stays as a deleted record
    // (its number taken) with the keys of a deleted record.
    if (d.to == count) {
      t_->resetCount(--count);
    } else {
      std::string rec = t_->blankRecord();
      Table::setDeleted(rec.data(), true);
      t_->writeRecord(d.to, rec.data());
    }
    tableWritten();
  }
  const std::size_t kept = orders_.size();
  struct Restore {
    WorkArea& a;
    std::size_t kept;
    ~Restore() {
      if (a.orders_.size() > kept) a.orders_.resize(kept);
    }
  } restore{*this, kept};
  bool whole = true;
  for (const std::string& native : d.orders) {
    if (!os::existsNative(native)) continue;
    const os::MappedPath w = os::toWindowsPath(native);
    const std::string path = w.ok() ? w.path : native;
    // An order this area has open is the table's own; any other must show
    // that its keys lead to these records before it is rekeyed or built
    // anew (leadsHere): else it is passed over, and the side file set aside.
    bool mine = false;
    for (std::size_t i = 0; i < kept && !mine; ++i) mine = orders_[i].idx->nativePath() == native;
    const auto passOver = [&] {
      notice(native + " passed over: its keys do not lead to the records of " + t_->nativePath());
      d.passedOver += (d.passedOver.empty() ? "" : "; ") + native + " is not an order of the table";
    };
    try {
      bool rebuild = d.kind == 'R';
      try {
        openOrder(path);
      } catch (const TableError& e) {
        if (e.kind() != ErrorKind::Corruption) throw;
        rebuild = true;  // a batch broke off in it
      }
      if (rebuild) {
        IndexSpec spec;
        const bool opened = orders_.size() > kept;
        if (opened) {
          spec = orders_.back().idx->spec();
          orders_.pop_back();
        } else if (!NtxIndex::readSpec(path, spec)) {
          whole = false;
          continue;
        }
        requireTrustedIndexExpressions(path, spec.keyExpr, spec.forExpr, *t_, alias_);
        lang::ExprRef key = lang::compile(spec.keyExpr);
        lang::ExprRef cond = spec.forExpr.empty() ? lang::ExprRef{} : lang::compile(spec.forExpr);
        if (!evaluatesOnTable(key, cond)) {  // another table's index: never built from these records
          notice(native + " passed over: its key does not evaluate on " + t_->nativePath());
          continue;
        }
        if (!mine) {
          // Its entries looked at as the file holds them (also where the
          // open refused it for a batch's mark: !opened).
          Order o;
          o.idx = NtxIndex::openToInspect(path);
          o.key = key;
          o.cond = cond;
          o.keyFields = characterFields(spec.keyExpr);
          orders_.push_back(std::move(o));
          const bool here = leadsHere(d, !opened);
          orders_.pop_back();
          if (!here) {
            passOver();
            continue;
          }
        }
        buildIndexFile(path, spec, key, cond);
        std::uint64_t seen = 0;
        bump(*fileGen(path), seen);
        continue;
      }
      Order& o = orders_.back();
      if (!evaluatesOnTable(o.key, o.cond)) {
        notice(native + " passed over: its key does not evaluate on " + t_->nativePath());
        orders_.pop_back();
        continue;
      }
      if (!mine && !leadsHere(d)) {
        orders_.pop_back();
        passOver();
        continue;
      }
      rekey(o, d.from, std::min(d.to, count), d.kind == 'A' || d.kind == 'X');
      orders_.pop_back();
    } catch (const std::exception&) {
      if (orders_.size() > kept) orders_.resize(kept);
      whole = false;
    }
  }
  return whole;
}

bool WorkArea::leadsHere(const IntentSlot::Dead& d, bool marked) {
  // A side file may name an index of another table of the same structure
  // beside this one (a table's files copied with their intent file under
  // another name): rekeyed or built anew from these records, that table
  // would lose its keys.  Up to 64 entries of the order from its top, of
  // records outside the slot's from..to (those may disagree), are compared
  // with the keys this table's records give (entries of records past the
  // count are stale and left out): more than half must be the
  // key of their record, or else (the records renumbered by a pack) a key
  // some record of this table gives.  An order without such an entry
  // leads here only when no record outside from..to would be in it
  // either.  A read of the order's first pages, for the second look one
  // pass over the records (a repair after a kill: rare).  An order with
  // nothing in it to tell (a tree a kill tore so that not one entry can be
  // read, or one a batch broke off before it wrote a key: marked, the open
  // refused it) is taken as before, since its key evaluates on the table.
  Order& o = orders_.back();
  const int n = static_cast<int>(orders_.size());
  const std::uint32_t count = t_->recCount();
  const auto exempt = [&](std::uint32_t r) { return d.kind != 'R' && r >= d.from && r <= d.to; };
  std::vector<std::pair<std::string, std::uint32_t>> sample;
  bool torn = false;
  try {
    for (bool ok = o.idx->goTop(); ok && sample.size() < 64; ok = o.idx->next()) {
      const std::uint32_t r = o.idx->recno();
      if (r >= 1 && r <= count && !exempt(r)) sample.emplace_back(o.idx->key(), r);  // (past the count: stale)
    }
  } catch (const TableError&) {
    torn = true;
  }
  std::string rec;
  const auto load = [&](std::uint32_t r) {
    rec.assign(t_->record(r), t_->recordLength());
    return forOk(o, rec.data(), r);
  };
  if (sample.empty()) {
    if (torn || marked) return true;
    for (std::uint32_t r = 1; r <= count; ++r)
      if (!exempt(r) && load(r)) return false;
    return true;
  }
  std::size_t agree = 0;
  for (const auto& [k, r] : sample)
    if (load(r) && keyOf(n, rec.data(), r) == k) ++agree;
  if (agree * 2 > sample.size()) return true;
  std::set<std::string> wanted, found;
  for (const auto& e : sample) wanted.insert(e.first);
  for (std::uint32_t r = 1; r <= count && found.size() < wanted.size(); ++r) {
    if (!load(r)) continue;
    std::string k = keyOf(n, rec.data(), r);
    if (wanted.count(k)) found.insert(std::move(k));
  }
  agree = 0;
  for (const auto& e : sample) agree += found.count(e.first);
  return agree * 2 > sample.size();
}

bool WorkArea::evaluatesOnTable(const lang::ExprRef& key, const lang::ExprRef& cond) {
  try {
    const std::string& blank = t_->blankRecord();
    (void)evalOn(key, blank.data(), 0);
    if (cond) (void)evalOn(cond, blank.data(), 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void WorkArea::rekey(Order& o, std::uint32_t from, std::uint32_t to, bool appended) {
  const std::uint32_t count = t_->recCount();
  // An append killed before its values: the blank record is its owner's to
  // fill (or delete), and gets its keys then, as an append's record gets
  // them when its values are written; what the orders hold of it stays.
  auto leftBlank = [&](std::uint32_t r) {
    return appended && r >= 1 && r <= count && std::memcmp(t_->record(r), t_->blankRecord().data(), t_->recordLength()) == 0;
  };
  std::vector<std::pair<std::string, std::uint32_t>> stale;
  for (bool ok = o.idx->goTop(); ok; ok = o.idx->next()) {
    const std::uint32_t r = o.idx->recno();
    if (((r >= from && r <= to) || r > count) && !leftBlank(r)) stale.emplace_back(o.idx->key(), r);
  }
  Table::MarkedWrite marked(t_.get());
  for (const auto& [k, r] : stale) o.idx->remove(k, r);
  std::string rec;
  for (std::uint32_t r = from; r <= to && r >= 1; ++r) {
    if (leftBlank(r)) continue;
    rec.assign(t_->record(r), t_->recordLength());
    if (forOk(o, rec.data(), r)) o.idx->insert(keyOf(static_cast<int>(orders_.size()), rec.data(), r), r);
  }
  orderWritten(o);
}

// ---- filter ---------------------------------------------------------------------

void WorkArea::setFilter(const lang::Value& block, std::string_view text) {
  flush();
  if (block.isBlock()) {
    filter_ = block;
  } else if (!text.empty()) {
    filter_ = lang::Value(lang::compileBlock("{||" + std::string(text) + "}"));
  } else {
    filter_ = {};
  }
  filterText_ = filter_.isNil() ? std::string() : std::string(text);
}

void WorkArea::clearFilter() {
  filter_ = {};
  filterText_.clear();
}

// ---- fields -------------------------------------------------------------------------

std::string WorkArea::fieldName(int pos) const {
  if (pos < 1 || pos > fieldCount()) return {};
  return fields()[static_cast<std::size_t>(pos - 1)].name;
}

int WorkArea::fieldPos(std::string_view name) const {
  if (!srv_) return t_->fieldIndex(name) + 1;
  const std::vector<Field>& fs = srv_->fields();
  for (std::size_t i = 0; i < fs.size(); ++i)
    if (lang::namesEqual(fs[i].name, name)) return static_cast<int>(i + 1);
  return 0;
}

lang::Value WorkArea::get(int pos) {
  if (srv_) return guarded("FIELDGET", [&] { return srv_->get(pos); });
  return guarded("FIELDGET", [&] { return t_->getField(evalRec_ ? evalRec_ : buf_.data(), pos - 1); });
}

void WorkArea::requireWrite() {
  if (readOnly()) lang::raiseError(lang::kGenReadOnly, "Table is open read-only", alias_);
  if (shared() && !isLocked(recno_)) lang::raiseError(lang::kGenLock, "Lock required", alias_);
}

// The record as it was before its first change: its old keys are worked
// out from these bytes when the change is written, and only for orders
// whose key may have moved.
void WorkArea::snapshotKeys() {
  if (oldRec_.size() == buf_.size()) std::memcpy(oldRec_.data(), buf_.data(), buf_.size());
  else oldRec_ = buf_;
  written_.assign((t_->fields().size() + 63) / 64, 0);
  keysTaken_ = true;
}

bool WorkArea::keyFieldsSame(const Order& o) const {
  // (the key is made of these fields' bytes alone: unchanged fields, unchanged key)
  if (o.keyDeps.empty() || o.cond) return false;
  // (every field put since the snapshot is marked: none of the key's
  // written, its bytes are the old ones)
  bool touched = false;
  for (std::size_t w = 0; w < o.depBits.size() && !touched; ++w) touched = (o.depBits[w] & written_[w]) != 0;
  if (!touched) return true;
  for (const Field* f : o.keyDeps)
    if (std::memcmp(oldRec_.data() + f->offset, buf_.data() + f->offset, static_cast<std::size_t>(f->len)) != 0)
      return false;
  return true;
}

void WorkArea::put(int pos, const lang::Value& v) {
  guarded("FIELDPUT", [&] {
    if (pos < 1 || pos > fieldCount())
      lang::raiseError(lang::kGenArg, "Field number out of range", "FIELDPUT");
    if (eof_) return;  // the phantom record is never written
    requireWrite();
    if (srv_) {
      srv_->put(pos, v);
      return;
    }
    if (!dirty_ && !appended_ && !keysTaken_) snapshotKeys();
    if (keysTaken_) markWritten(pos);  // (first: a put that fails may have written part)
    t_->putField(buf_.data(), pos - 1, v);
    dirty_ = true;
  });
}

void WorkArea::putText(int pos, std::string_view s) {
  if (srv_ || pos < 1 || pos > t_->fieldCount() || t_->fields()[static_cast<std::size_t>(pos - 1)].type != 'C') {
    put(pos, lang::Value(std::string(s)));
    return;
  }
  if (eof_) return;  // the phantom record is never written
  requireWrite();
  if (!dirty_ && !appended_ && !keysTaken_) snapshotKeys();
  const Field& f = t_->fields()[static_cast<std::size_t>(pos - 1)];
  char* at = buf_.data() + f.offset;
  const std::size_t len = static_cast<std::size_t>(f.len), n = std::min(s.size(), len);
  if (keysTaken_) markWritten(pos);
  std::memmove(at, s.data(), n);  // (s may be the field's own bytes)
  std::memset(at + n, ' ', len - n);
  dirty_ = true;
}

void WorkArea::putNumber(int pos, double v, int decimals) {
  const char type = srv_ || pos < 1 || pos > t_->fieldCount() ? 0 : t_->fields()[static_cast<std::size_t>(pos - 1)].type;
  if (type != 'N' && type != 'F') {
    put(pos, lang::numberValue(v, decimals));
    return;
  }
  guarded("FIELDPUT", [&] {
    if (eof_) return;  // the phantom record is never written
    requireWrite();
    const Field& f = t_->fields()[static_cast<std::size_t>(pos - 1)];
    const std::string t = formatNumber(v, f.len, f.dec);
    // Asterisks would read back as 0: a value too wide is refused.
    if (t.find('*') != std::string::npos) fail(ErrorKind::DataWidth, "value too large for field " + f.name);
    if (!dirty_ && !appended_ && !keysTaken_) snapshotKeys();
    if (keysTaken_) markWritten(pos);
    std::memcpy(buf_.data() + f.offset, t.data(), t.size());
    dirty_ = true;
  });
}

lang::Value WorkArea::get(std::string_view name) {
  int p = fieldPos(name);
  if (!p) lang::raiseError(lang::kGenNoVar, "Field does not exist", std::string(name));
  return get(p);
}

void WorkArea::put(std::string_view name, const lang::Value& v) {
  int p = fieldPos(name);
  if (!p) lang::raiseError(lang::kGenNoVar, "Field does not exist", std::string(name));
  put(p, v);
}

// ---- changes -------------------------------------------------------------------------

void WorkArea::flush() {
  if (srv_) {
    if (!srv_->dirty()) return;
    guarded("DBCOMMIT", [&] { srv_->flush(); });
    notify(deleting_ ? kNotifyDelete : kNotifyWrite);
    return;
  }
  if (!dirty_ && !appended_) return;
  const bool wasDirty = dirty_, wasAppended = appended_;
  dirty_ = appended_ = false;
  if (eof_ || recno_ == 0) {
    keysTaken_ = false;
    return;
  }
  guarded("DBCOMMIT", [&] {
    // The new keys first: a change that moves a key is named in the intent
    // file before the record is written (an append was named by append()).
    // An order whose key is character fields that kept their bytes keeps
    // the record where it is: nothing of it is worked out or touched.
    // Every other order's old and new keys are computed (a key expression
    // may call anything) and compared.
    const std::size_t orders = orders_.size();
    newKeys_.resize(orders);
    newFor_.resize(orders);
    oldKeys_.resize(orders);
    oldFor_.resize(orders);
    keySame_.assign(orders, 0);
    bool moves = false;
    for (std::size_t i = 0; i < orders; ++i) {
      const bool before = !wasAppended && keysTaken_;
      if (before && keyFieldsSame(orders_[i])) {
        keySame_[i] = 1;
        continue;
      }
      newFor_[i] = forOk(orders_[i], buf_.data(), recno_);
      newKeys_[i] = keyOf(static_cast<int>(i + 1), buf_.data(), recno_);
      if (before) {
        oldFor_[i] = forOk(orders_[i], oldRec_.data(), recno_);
        oldKeys_[i] = keyOf(static_cast<int>(i + 1), oldRec_.data(), recno_);
        if (oldFor_[i] == newFor_[i] && (!newFor_[i] || oldKeys_[i] == newKeys_[i])) keySame_[i] = 1;
        else moves = true;
      }
    }
    if (moves) markIntent('U', recno_, recno_);
    // An appended record that goes out blank is its owner's on purpose (a
    // number kept for later values): named so, the next open gives it its
    // keys instead of taking it for an append killed before its values.
    if (wasAppended && std::memcmp(buf_.data(), t_->blankRecord().data(), t_->recordLength()) == 0)
      markIntent('B', recno_, recno_);
    // Record and keys are one write for other programs: none trusts what
    // it caches while they change (Table::markBegin).  A record written
    // back as it was moves nothing.
    bool writes = wasDirty;
    for (std::size_t i = 0; i < orders && !writes; ++i) writes = !keySame_[i];
    Table::MarkedWrite marked(writes ? t_.get() : nullptr);
    if (wasDirty) {
      // A change that moves no key may wait under the file lock (Table::writeRecord).
      t_->writeRecord(recno_, buf_.data(), !wasAppended && keysTaken_ && !moves);
      tableWritten();
    }
    if (orders && !t_->shared() && !(keysTaken_ && !wasAppended && !moves)) beginAloneBatch();
    // An order whose key write fails (a damaged index) does not keep the
    // record from the others; the change stays noted for the next open,
    // which builds the orders anew (see keysFailed).
    std::exception_ptr failed;
    // (only where the intent file names the change for its repair)
    const bool putOffKeys = t_->shared() && !t_->readOnly() && !t_->scratch();
    for (std::size_t i = 0; i < orders; ++i) {
      Order& o = orders_[i];
      if (keySame_[i]) continue;
      const bool nf = newFor_[i] != 0;
      const std::string& nk = newKeys_[i];
      bool changed = false;
      try {
        if (wasAppended) {
          // (the leaf may wait for the lock's release: the append's state
          // stays open until it is written, see intentDone)
          if (nf) changed = putOffKeys ? o.idx->insertAppended(nk, recno_) : o.idx->insert(nk, recno_);
        } else if (keysTaken_) {
          bool of = oldFor_[i] != 0;
          if (of && nf) {
            changed = oldKeys_[i] != nk;
            o.idx->update(oldKeys_[i], nk, recno_);
          } else if (of) {
            changed = o.idx->remove(oldKeys_[i], recno_);
          } else if (nf) {
            changed = o.idx->insert(nk, recno_);
          }
        }
      } catch (const TableError&) {
        if (!failed) failed = std::current_exception();
        changed = true;  // it may have written part of the change
      }
      if (changed) orderWritten(o);
    }
    if (failed) keysFailed(failed);
    intentDone();
  });
  keysTaken_ = false;
  unsync();
  if (wasDirty) notify(deleting_ ? kNotifyDelete : kNotifyWrite);
}

bool WorkArea::append(bool releaseLocks) {
  return guarded("DBAPPEND", [&] {
    if (srv_) {
      // (a read-only table has no change to write)
      if (readOnly()) lang::raiseError(lang::kGenReadOnly, "Table is open read-only", alias_);
      if (releaseLocks && !srv_->fileLocked())
        unlock();  // the pending change with the release
      else
        flush();
      if (!srv_->append()) {
        netErr() = true;
        return false;
      }
      netErr() = false;
      srvSync();
      notify(kNotifyAppend);
      return true;
    }
    flush();
    if (t_->readOnly()) lang::raiseError(lang::kGenReadOnly, "Table is open read-only", alias_);
    if (releaseLocks && !t_->fileLocked()) t_->unlockAll();
    // A writer killed in a change is repaired before this one goes into its
    // table and orders (see repairDeadWriter; a read of memory when the
    // mark stands).
    if (t_->shared() && t_->hasMark() && t_->markNow() == Table::kMarkBusy) repairDeadWriter();
    // Named in the intent file before anything of it is written: the next
    // open gives a record a killed writer left without its keys its keys.
    std::uint32_t n = t_->appendRecord(t_->blankRecord().data(), [&](std::uint32_t r) { markIntent('A', r, r); });
    if (!n) {
      netErr() = true;
      return false;
    }
    netErr() = false;
    tableWritten();
    buf_ = t_->blankRecord();
    recno_ = n;
    eof_ = bof_ = false;
    appended_ = true;
    keysTaken_ = false;
    unsync();
    notify(kNotifyAppend);
    return true;
  });
}

bool WorkArea::appendFilled(const std::vector<std::pair<int, lang::Value>>& values) {
  if (!srv_) {
    if (!append(true)) return false;
    for (const auto& [pos, v] : values) put(pos, v);
    unlock();
    return true;
  }
  return guarded("DBAPPEND", [&] {
    if (readOnly()) lang::raiseError(lang::kGenReadOnly, "Table is open read-only", alias_);
    // (the pending change and every lock go first: nothing is held after)
    unlock();
    for (const auto& pv : values)
      if (pv.first < 1 || pv.first > fieldCount())
        lang::raiseError(lang::kGenArg, "Field number out of range", "FIELDPUT");
    if (!srv_->appendFilled(values, false)) {
      netErr() = true;
      return false;
    }
    netErr() = false;
    srvSync();
    notify(kNotifyAppend);
    notify(kNotifyWrite);
    return true;
  });
}

void WorkArea::deleteRecord() {
  guarded("DBDELETE", [&] {
    if (eof_) return;
    requireWrite();
    if (srv_) {
      srv_->setDeleted(true);
      deleting_ = true;
      struct Reset {
        bool& b;
        ~Reset() { b = false; }
      } reset{deleting_};
      flush();
      return;
    }
    if (!dirty_ && !appended_ && !keysTaken_) snapshotKeys();
    Table::setDeleted(buf_.data(), true);
    dirty_ = true;
    deleting_ = true;
    struct Reset {
      bool& b;
      ~Reset() { b = false; }
    } reset{deleting_};
    flush();
  });
}

void WorkArea::recall() {
  guarded("DBRECALL", [&] {
    if (eof_) return;
    requireWrite();
    if (srv_) {
      srv_->setDeleted(false);
      flush();
      return;
    }
    if (!dirty_ && !appended_ && !keysTaken_) snapshotKeys();
    Table::setDeleted(buf_.data(), false);
    dirty_ = true;
    flush();
  });
}

void WorkArea::commit() {
  guarded("DBCOMMIT", [&] {
    flush();
    if (srv_) {
      // Every write is already a server transaction; the record is read
      // again as the server has it.
      if (!eof_) srv_->skip(0);
      srvSync();
      return;
    }
    endAloneBatch();
    t_->commit();
    for (Order& o : orders_) o.idx->refresh();
    unsync();
    reloadBuffer();
  });
}

// An exclusive table's key changes go to its orders in a batch the area
// keeps by itself: nobody else reads the index files while the table is
// open alone, and the pages are written once, at commit, close, reindex
// and when the batch has grown large, not a page and the header for each
// key.  Killed meanwhile, the orders are built anew at the next open (as
// after any batch).
void WorkArea::beginAloneBatch() {
  if (aloneBatch_) {
    std::size_t pages = 0;
    for (const Order& o : orders_) pages += o.idx->batchPages();
    if (pages < kAloneBatchPages) return;
    endAloneBatch();
  }
  if (orders_.empty() || t_->readOnly() || orders_.front().idx->inBatch()) return;
  markIntent('R', 0, 0);
  std::size_t begun = 0;
  try {
    for (; begun < orders_.size(); ++begun) orders_[begun].idx->beginBatch();
  } catch (...) {
    for (std::size_t i = 0; i < begun; ++i) orders_[i].idx->endBatch();
    throw;
  }
  aloneBatch_ = true;
}

namespace {
// Did a batch change pages of an order (which its end writes: other
// programs' pages of it are stale then)?  A batch's begin changes no page.
template <class Orders>
bool batchChanged(const Orders& orders) {
  for (const auto& o : orders)
    if (o.idx->inBatch() && o.idx->batchPages() > 0) return true;
  return false;
}
}  // namespace

void WorkArea::endAloneBatch() {
  if (!aloneBatch_) return;
  aloneBatch_ = false;
  // The records before their keys; every index ends its batch, even when
  // one fails (that one stays marked).
  std::exception_ptr first;
  try {
    t_->writePending();
  } catch (...) {
    first = std::current_exception();
  }
  Table::MarkedWrite marked(batchChanged(orders_) ? t_.get() : nullptr);
  for (Order& o : orders_) {
    try {
      o.idx->endBatch();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  if (intent_ && intent_->kind() == 'R') intent_->clear();
}

void WorkArea::setScratch() {
  if (!srv_) t_->setScratch(true);
}

void WorkArea::beginIndexBatch() {
  guarded("DBCOMMIT", [&] {
    flush();
    if (srv_) return;
    std::size_t begun = 0;
    // (the area's own batch of an exclusive table goes on as this one)
    aloneBatch_ = false;
    // A batch killed midway leaves its indexes marked: the next open builds them anew.
    if (!orders_.empty()) markIntent('R', 0, 0);
    try {
      for (; begun < orders_.size(); ++begun) orders_[begun].idx->beginBatch();
    } catch (...) {
      for (std::size_t i = 0; i < begun; ++i) orders_[i].idx->endBatch();
      throw;
    }
    // Under the file lock the batch's appends wait in memory too: nobody
    // else sees them before its keys anyway (endIndexBatch writes them
    // before the index pages).
    t_->holdAppends(true);
  });
}

void WorkArea::endIndexBatch() {
  guarded("DBCOMMIT", [&] {
    if (srv_) return;
    // Every index ends its batch, even when one fails: that one stays marked.
    std::exception_ptr first;
    try {
      flush();
    } catch (...) {
      first = std::current_exception();
    }
    try {
      // The records before their keys.
      t_->holdAppends(false);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
    Table::MarkedWrite marked(batchChanged(orders_) ? t_.get() : nullptr);
    for (Order& o : orders_) {
      try {
        o.idx->endBatch();
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    aloneBatch_ = false;
    if (first) std::rethrow_exception(first);
    if (intent_ && intent_->kind() == 'R') intent_->clear();
    intentDone();
  });
}

IndexBatch::~IndexBatch() {
  try {
    pause();
  } catch (...) {
    // an index that could not be written stays marked as damaged
  }
}

void IndexBatch::step() {
  if (!area_) return;
  if (on_ && done_ >= every_) pause();
  if (!on_) {
    area_->beginIndexBatch();
    on_ = true;
  }
  ++done_;
}

void IndexBatch::pause() {
  if (!on_) return;
  on_ = false;
  done_ = 0;
  area_->endIndexBatch();
}

void WorkArea::refresh() {
  guarded("DBREFRESH", [&] {
    if (srv_) {
      srv_->refresh();
      return;
    }
    // The indexes too: a seek after this sees every key another clerk has
    // committed, as a skip sees every record.
    t_->refresh();
    for (Order& o : orders_) {
      o.idx->refresh();
      o.synced = false;
    }
  });
}

void WorkArea::readCommitted() {
  guarded("DBGOTO", [&] {
    if (srv_ || dirty_ || appended_ || eof_ || recno_ == 0) return;
    syncCaches();
    // The record itself from the file, whatever the mark says: a program
    // that does not move it (an older release, another dBase program)
    // writes a record in place without a sign, and a guard must not let
    // a write go on against a lock it would not see.  One read; under the
    // own file lock the cache is the file (and holds the own waiting
    // writes), and an exclusive table has no other writer.
    if (t_->shared() && !t_->fileLocked() && recno_ <= t_->recCount()) t_->readAgain(recno_);
    reloadBuffer();
  });
}

lang::Value WorkArea::valueIn(const char* rec, int pos) const {
  const std::vector<Field>& fs = fields();
  if (pos < 1 || pos > static_cast<int>(fs.size())) return {};
  const Field& f = fs[static_cast<std::size_t>(pos - 1)];
  if (f.type == 'M') return lang::Value("");
  return decodeField(f, rec);
}

std::uint32_t WorkArea::appendBytes(const char* rec) {
  return guarded("DBAPPEND", [&]() -> std::uint32_t {
    flush();
    if (readOnly()) lang::raiseError(lang::kGenReadOnly, "Table is open read-only", alias_);
    if (!srv_) {
      std::uint32_t n = t_->appendRecord(rec);
      tableWritten();
      return n;
    }
    const std::uint32_t n = srv_->appendRecord(rec);
    if (!n) {
      netErr() = true;
      lang::raiseError(lang::kGenLock, "Table " + srv_->name() + " is locked by another clerk", alias_);
    }
    srvSync();
    return n;
  });
}

void WorkArea::zap() {
  guarded("__DBZAP", [&] {
    flush();
    if (srv_) {
      // As a file: only a table opened alone.
      if (srv_->shared()) fail(ErrorKind::NotExclusive, "zap needs exclusive use", srv_->name());
      if (srv_->readOnly()) fail(ErrorKind::ReadOnly, "zap of a table opened read-only", srv_->name());
      srv_->zap();
      goTop();
      return;
    }
    endAloneBatch();
    if (!orders_.empty()) markIntent('R', 0, 0);
    t_->zap();
    tableWritten();
    reindex();
    if (intent_) intent_->clear();
    intentDone();
    goTop();
  });
}

void WorkArea::pack() {
  guarded("__DBPACK", [&] {
    flush();
    if (srv_) {
      // As a file: only a table opened alone (other sessions' positions
      // would be pulled away beneath them).
      if (srv_->shared())
        fail(ErrorKind::NotExclusive, "pack needs exclusive use", srv_->name());
      if (srv_->readOnly()) fail(ErrorKind::ReadOnly, "pack of a table opened read-only", srv_->name());
      srv_->pack();
      goTop();
      return;
    }
    endAloneBatch();
    if (!orders_.empty()) markIntent('R', 0, 0);
    t_->pack();
    tableWritten();
    reindex();
    if (intent_) intent_->clear();
    intentDone();
    goTop();
  });
}

// ---- locks ------------------------------------------------------------------------------

bool WorkArea::rlock(std::uint32_t n) {
  return guarded("DBRLOCK", [&] {
    if (srv_) {
      if (n == 0) return false;
      const bool ok = srv_->rlock(n);
      if (ok && n == recno_) srvSync();
      return ok;
    }
    if (n == 0 || (n > t_->recCount() && n > t_->refreshCount())) return false;
    bool ok = t_->lockRecord(n);
    if (ok && n == recno_ && !dirty_ && !appended_) reloadBuffer();
    return ok;
  });
}

bool WorkArea::rlock() {
  return guarded("DBRLOCK", [&] {
    flush();
    if (srv_) {
      if (!eof_ && !srv_->fileLocked() && srv_->isLocked(recno_)) {
        for (std::uint32_t n : srv_->lockList())
          if (n != recno_) srv_->runlock(n);
        return true;
      }
      srv_->unlock();
      if (eof_) return false;
      return rlock(recno_);
    }
    if (!eof_ && !t_->fileLocked() && t_->isLocked(recno_)) {
      // Already ours: keep it (no moment without the lock), drop the others.
      for (std::uint32_t n : t_->lockedRecords())
        if (n != recno_) t_->unlockRecord(n);
      return true;
    }
    t_->unlockAll();
    if (eof_) return false;
    return rlock(recno_);
  });
}

void WorkArea::runlock(std::uint32_t n) {
  guarded("DBRUNLOCK", [&] {
    if (n == 0) {
      unlock();
      return;
    }
    if (n == recno_) flush();
    if (srv_)
      srv_->runlock(n);
    else
      t_->unlockRecord(n);
  });
}

void WorkArea::unlock() {
  guarded("DBUNLOCK", [&] {
    if (srv_) {
      // The pending change goes with the release of the locks (one round
      // trip); a write the server refuses is the commit's error and keeps
      // the locks.
      if (srv_->dirty()) {
        guarded("DBCOMMIT", [&] { srv_->unlock(); });
        notify(deleting_ ? kNotifyDelete : kNotifyWrite);
      } else {
        srv_->unlock();
      }
      return;
    }
    flush();
    t_->unlockAll();
  });
}

bool WorkArea::flock() {
  return guarded("FLOCK", [&] {
    flush();
    if (srv_) {
      const bool ok = srv_->flock();
      if (ok && !eof_) {
        srv_->skip(0);
        srvSync();
      }
      return ok;
    }
    bool ok = t_->lockFile();
    if (ok) {
      for (Order& o : orders_) o.idx->refresh();
      unsync();
      reloadBuffer();
    }
    return ok;
  });
}

// ---- passes ------------------------------------------------------------------------------

WorkArea::PassScope::PassScope(WorkArea& a) : number_(a.number_), token_(a.token_), was_(a.pass_) {
  if (was_ == Pass::None) a.pass_ = Pass::Started;
}

WorkArea::PassScope::~PassScope() {
  if (WorkArea* a = areaAt(number_); a && a->token_ == token_) a->pass_ = was_;
}

std::uint64_t WorkArea::forEach(const Scope& scope, const std::function<bool()>& f) {
  AreaScope area(number_);
  flush();
  struct PassOn {
    Pass& p;
    Pass was;
    explicit PassOn(Pass& x) : p(x), was(x) {
      if (p == Pass::None) p = Pass::Started;
    }
    ~PassOn() { p = was; }
  } passOn(pass_);
  auto cond = [&](const lang::Value& b) { return b.isNil() || callBlock(b).isTrue(); };
  std::uint64_t count = 0;
  if (scope.record) {
    goTo(scope.record);
    if (!eof_ && cond(scope.whileCond) && cond(scope.forCond)) {
      ++count;
      f();
    }
    return count;
  }
  if (!scope.rest && scope.next <= 0 && scope.whileCond.isNil()) goTop();
  std::int64_t seen = 0;
  while (!eof_) {
    if (scope.next > 0 && seen >= scope.next) break;
    if (!cond(scope.whileCond)) break;
    ++seen;
    if (cond(scope.forCond)) {
      ++count;
      if (!f()) break;
    }
    skip(1);
  }
  return count;
}

void WorkArea::eval(const lang::Value& block, const Scope& scope) {
  if (!block.isBlock()) lang::raiseError(lang::kGenArg, "Argument error", "DBEVAL");
  AreaScope area(number_);
  // (made with this area current: it asks whether a name is a field here)
  const lang::RecordBlock body(block);
  if (body.direct() && !scope.record && scope.next <= 0 && scope.whileCond.isNil() && scope.forCond.isNil()) {
    evalInOrder(body, !scope.rest);
    return;
  }
  forEach(scope, [&] {
    body.run();
    return true;
  });
}

// As forEach runs a scope without conditions or a count, and each step as
// skip(1) takes it, without its turns for what such a pass does not meet (a
// server table, an index order, a filter, clients to tell, a changed record
// to write) unless the run's code brought one of them.
template <class Run>
void WorkArea::passInOrder(const Run& run, bool fromTop) {
  flush();
  if (fromTop) goTop();
  bool ran = false;  // run() ran on the current record already
  while (!eof_) {
    if (!ran) run();
    ran = false;
    if (srv_ || ctl_ || !filter_.isNil() || !clients_.empty() || dirty_ || appended_) {
      skip(1);
      continue;
    }
    guarded("DBSKIP", [&] {
      syncCaches();
      bof_ = false;
      if (passOnward(run)) ran = true;
      else goEof();
    });
  }
}

void WorkArea::evalInOrder(const lang::RecordBlock& body, bool fromTop) {
  passInOrder([&] { body.run(); }, fromTop);
}

void WorkArea::walkRecords(const std::function<void()>& f) { passInOrder(f, true); }

// The records after the current one in the file's order, run() on each as
// the table's cache holds it, as an index key is evaluated on a record
// (withRecord): a DBEVAL block reads fields and variables only
// (RecordBlock::direct), walkRecords' code reads, so the record is not
// copied into the area's buffer first.  The area stays on its record
// meanwhile, so that code the run may still call (an operator of an
// object, an error handler) finds the area whole; when that code moved or
// changed the area, the pass goes on from where it left it (true).  Each
// step is the step stepRecord(true) takes (deleted records passed by when
// they are hidden, the count read again at the end, other handles' writes
// of this process seen).  An error leaves its record the current one.
// False at the end.
template <class Run>
bool WorkArea::passOnward(const Run& run) {
  const std::uint32_t at = recno_;
  KeepEvalRecord keep{evalRec_, evalRecno_};
  auto moved = [&] {
    return recno_ != at || eof_ || dirty_ || appended_ || srv_ || ctl_ || !filter_.isNil() || !clients_.empty();
  };
  for (std::uint32_t m = at + 1;; ++m) {
    if (m > t_->recCount() && m > t_->refreshCount()) return false;
    const char* r = t_->record(m);
    if (r[0] == kDeletedFlag && lang::threadSettings().deleted) continue;
    evalRec_ = r;
    evalRecno_ = m;
    try {
      run();
    } catch (...) {
      keep.back();
      if (!moved()) load(m);
      throw;
    }
    keep.back();
    if (moved()) return true;
    syncCaches();
  }
}

bool WorkArea::locate(const Scope& scope) {
  locate_ = scope;
  locateActive_ = true;
  found_ = false;
  forEach(scope, [&] {
    found_ = true;
    return false;
  });
  return found_;
}

bool WorkArea::continueLocate() {
  found_ = false;
  if (!locateActive_ || eof_) return false;
  Scope s;
  s.forCond = locate_.forCond;
  s.whileCond = locate_.whileCond;
  s.rest = true;
  skip(1);
  forEach(s, [&] {
    found_ = true;
    return false;
  });
  return found_;
}

// ---- notifications ------------------------------------------------------------------------

void WorkArea::addClient(const lang::ObjectRef& client) {
  if (!client) return;
  for (auto& c : clients_)
    if (c == client) return;
  clients_.push_back(client);
}

void WorkArea::removeClient(const lang::ObjectRef& client) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it)
    if (*it == client) {
      clients_.erase(it);
      return;
    }
}

void WorkArea::notify(int code) {
  if (clients_.empty() || suspended_ > 0 || notifying_) return;
  notifying_ = true;
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{notifying_};
  AreaScope scope(number_);
  std::vector<lang::ObjectRef> clients = clients_;
  for (auto& c : clients) {
    lang::ArgList a{lang::Value(kNotifyEvent), lang::Value(code), lang::Value()};
    lang::objectCall(lang::Value(c), "notify", a);
  }
}

// ---- the evaluator's hooks ------------------------------------------------------------------

namespace {

class Hooks final : public lang::WorkAreaHooks {
 public:
  std::uint64_t currentTableToken() override {
    WorkArea* a = currentArea();
    return a ? a->token() : 0;
  }
  int fieldPos(std::string_view name) override {
    WorkArea* a = currentArea();
    return a ? a->fieldPos(name) : 0;
  }
  lang::Value getField(int pos) override { return requireArea("FIELDGET").get(pos); }
  bool readField(int pos, lang::FieldRead& out) override {
    const WorkArea* a = currentArea();
    return a && a->readField(pos, out);
  }
  void putField(int pos, const lang::Value& v) override { requireArea("FIELDPUT").put(pos, v); }
  int selectAlias(std::string_view alias) override {
    int n = selectNumber(alias);
    if (n == 0) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", std::string(alias));
    AreaSet& s = areas();
    int prev = s.current;
    s.select(n);
    return prev;
  }
  void restoreArea(int token) noexcept override { areas().select(token); }
};

struct Installer {
  Installer() {
    static Hooks hooks;
    lang::installWorkAreaHooks(&hooks);
  }
} g_installer;

}  // namespace

}  // namespace qx::table
