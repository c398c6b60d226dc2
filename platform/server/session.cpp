/*
 * Maps file-style paths to tables and schemas on a PostgreSQL server and wraps an opened table so
 * that a work area can drive it. A path is split once: the folder part becomes the schema, the
 * base name the table. Opening takes the calling thread's connection, opens the table on it and
 * returns an adapter that forwards navigation, reads, writes and locks, answering lock questions
 * itself when the table is held exclusively. One mutex guards the session's connections and its
 * side reader. The opener installed at the end is how work areas reach the session.
 */
#include "platform/server/session.h"

#include <cctype>

#include "platform/server/hints.h"
#include "platform/server/server_table.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"

namespace qx::server {

using table::ErrorKind;
using table::fail;

namespace {

// Index just past the last separator, or 0 when there is none. The colon counts, so "C:POSTEN.DBF"
// splits after the drive. tableOf and schemaOf both cut here, so no character lands in both names.
std::size_t nameStart(std::string_view path) {
  std::size_t p = path.find_last_of("\\/:");
  return p == std::string_view::npos ? 0 : p + 1;
}

// A server table as a work area uses it.
class ServerArea final : public table::ServerData, public SeekHints {
 public:
  ServerArea(std::shared_ptr<PgConnection> c, std::unique_ptr<ServerTable> t, std::string path, bool shared,
             bool readOnly, std::shared_ptr<SideReader> side)
      : c_(std::move(c)), t_(std::move(t)), path_(std::move(path)), shared_(shared), readOnly_(readOnly),
        side_(std::move(side)) {}
  ~ServerArea() override { t_.reset(); }  // before the connection

  const std::string& name() const override { return t_->name(); }
  const std::string& path() const override { return path_; }
  const std::vector<table::Field>& fields() const override { return t_->fields(); }
  bool shared() const override { return shared_; }
  bool readOnly() const override { return readOnly_; }

  void goTop() override { t_->goTop(); }
  void goBottom() override { t_->goBottom(); }
  void goTo(std::uint32_t n) override { t_->goTo(n); }
  void skip(std::int64_t n) override { t_->skip(n); }
  bool seek(const lang::Value& key, bool soft, bool last) override { return t_->seek(key, soft, last); }
  bool keyBegins(const lang::Value& key) override { return t_->keyBegins(key); }
  std::uint32_t recno() const override { return t_->recno(); }
  bool eof() const override { return t_->eof(); }
  bool bof() const override { return t_->bof(); }
  bool deleted() const override { return t_->deleted(); }
  std::uint32_t lastRec() override { return t_->lastRec(); }
  // Order number 0 goes through only when both name and keys are empty. A name that matches no
  // order also gives 0, and that hint is dropped instead of being taken for the empty call.
  void willSeek(const std::string& order, const std::vector<lang::Value>& keys) override {
    const int n = orderNumber(order);
    if (n || (order.empty() && keys.empty())) t_->willSeek(n, keys);
  }
  void willLookUp(const std::string& order, const std::vector<lang::Value>& keys) override {
    if (const int n = orderNumber(order)) t_->willLookUp(n, keys);
  }
  void sendHints() override { t_->sendHints(); }
  // With an exclusive open, rlock below says yes without asking the table, so there is no lock to
  // announce.
  void willLock(const std::string& order, const std::vector<lang::Value>& keys) override {
    if (const int n = orderNumber(order); n && shared_) t_->willLock(n, keys);
  }
  void willLockRecords(const std::vector<std::uint32_t>& records) override {
    if (shared_) t_->willLockRecords(records);
  }
  void willRead(const std::vector<std::uint32_t>& records) override { t_->willRead(records); }
  void filled() override { t_->filled(); }
  void willAppend(std::size_t rows) override { t_->willAppend(rows); }
  void willAppendInUnit() override { t_->willAppendInUnit(); }
  void appendsAsStored() override { t_->appendsAsStored(); }
  std::string rowsWriter() override { return t_->rowsWriter(); }
  bool rowsAllBy(const std::string& writer, std::uint32_t rows) override { return t_->rowsAllBy(writer, rows); }
  std::uint64_t ownChanges() override { return t_->ownChanges(); }
  void appended() override { t_->appended(); }
  // (only a table held alone: nobody else changes it meanwhile)
  void willRewrite() override { t_->willRewrite(); }
  void keepWalk() override { t_->keepWalk(); }
  // open() hands over a side reader only for exclusive tables. For a shared one the announcement
  // is dropped.
  void willWalk() override {
    if (!shared_ && side_) t_->willWalk(*side_);
  }
  // The server's number of the order of that name, 0 when none.
  int orderNumber(const std::string& order) const {
    // Both sides are compared in upper case, so the case of the name does not matter. Orders count
    // from 1, the first match wins, and an empty name ends the loop at once and gives 0.
    std::string name = order;
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (int i = 1; i <= t_->orderCount() && !name.empty(); ++i)
      if (orderName(i) == name) return i;
    return 0;
  }
  void refresh() override { t_->refresh(); }
  void pack() override { t_->pack(); }
  void zap() override { t_->zap(); }

  int orderCount() const override { return t_->orderCount(); }
  std::string orderName(int n) const override {
    std::string s = t_->orderDef(n).name;
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  }
  std::string orderKey(int n) const override { return t_->orderDef(n).key; }
  void setOrder(int n) override { t_->setOrder(n); }
  int addOrder(const std::string& name, const std::string& key) override { return t_->addOrder({name, key}); }
  std::uint64_t keyNo(int n) override { return t_->keyNo(n); }
  // The count does not depend on the order: whatever number is passed, the table's one count comes
  // back.
  std::uint64_t keyCount(int) override { return t_->keyCount(); }

  lang::Value get(int pos) override { return t_->get(pos); }
  void put(int pos, const lang::Value& v) override { t_->put(pos, v); }
  const char* recordBytes() const override { return t_->recordBytes(); }
  void setDeleted(bool d) override { t_->setDeleted(d); }
  bool dirty() const override { return t_->dirty(); }
  void flush() override { t_->flush(); }
  // A lock conflict is an expected outcome and becomes false; any other error goes on to the
  // caller. The two appends below do the same with 0, so their result must be tested before it is
  // used as a record number.
  bool append() override {
    try {
      t_->append(false);
    } catch (const table::TableError& e) {
      if (e.kind() == ErrorKind::Lock) return false;
      throw;
    }
    return true;
  }
  std::uint32_t appendFilled(const std::vector<std::pair<int, lang::Value>>& values, bool deleted) override {
    try {
      return t_->appendFilled(values, deleted);
    } catch (const table::TableError& e) {
      if (e.kind() == ErrorKind::Lock) return 0;
      throw;
    }
  }
  std::uint32_t appendRecord(const char* rec) override {
    try {
      return t_->appendRecord(rec);
    } catch (const table::TableError& e) {
      if (e.kind() == ErrorKind::Lock) return 0;
      throw;
    }
  }

  // An exclusive open holds the table lock throughout: every record counts
  // as locked and nothing is given up before the close.
  bool rlock(std::uint32_t n) override { return !shared_ || t_->rlock(n); }
  void runlock(std::uint32_t n) override {
    if (shared_) t_->runlock(n);
  }
  void unlock() override { t_->unlock(); }
  bool flock() override { return !shared_ || t_->flock(); }
  bool fileLocked() const override { return !shared_ || t_->tableLocked(); }
  bool isLocked(std::uint32_t n) const override { return !shared_ || t_->holds(n); }
  // Lists what the table object itself holds. For an exclusive open, isLocked says yes to every
  // number, though rlock passed none of them on to the table.
  std::vector<std::uint32_t> lockList() const override { return t_->lockList(); }
  void creationLock(bool take) override {
    if (take) t_->creationLock();
    else t_->creationUnlock();
  }

 private:
  // The table was opened on a plain reference to this connection, so this pointer must live at
  // least as long as t_. It also carries the connection past a disconnect of the session.
  std::shared_ptr<PgConnection> c_;
  std::unique_ptr<ServerTable> t_;
  std::string path_;
  bool shared_, readOnly_;
  std::shared_ptr<SideReader> side_;  // (tables held alone: see willWalk)
};

}  // namespace

// Only the last extension goes: "C:\data\a.b.dbf" gives "A.B". A dot in first place is part of the
// name, so ".abc" stays ".ABC".
std::string tableOf(std::string_view path) {
  std::string n(path.substr(nameStart(path)));
  if (auto dot = n.rfind('.'); dot != std::string::npos && dot > 0) n.resize(dot);
  for (char& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return n;
}

// Each run of other characters between letters or digits becomes one underscore: "C:\Data\Firma
// 1\x.dbf" gives "qx_c_data_firma_1". The separator at the end only sets gap, so no underscore
// trails. Case and kind of slash make no difference, and a path without a folder gives plain
// "qx_".
std::string schemaOf(std::string_view path) {
  std::string_view dir = path.substr(0, nameStart(path));
  std::string s = "qx_";
  bool gap = false;
  for (char ch : dir) {
    const unsigned char u = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up count as gaps, whatever the locale's isalnum would say of them.
    if (u < 0x80 && std::isalnum(u)) {
      // 3 is the length of the prefix: a leading separator, as in "/data/", must not give
      // "qx__data".
      if (gap && s.size() > 3) s += '_';
      gap = false;
      s += static_cast<char>(std::tolower(u));
    } else {
      gap = true;
    }
  }
  constexpr std::size_t kMax = 63;  // the server's identifier length
  // PostgreSQL cuts longer identifiers, which would make long names with the same beginning one
  // schema. The hash runs over the whole name before the cut, so a difference near the end still
  // shows in the tail. 54 characters kept, an underscore and 8 hex digits make exactly 63.
  if (s.size() > kMax) {
    std::uint32_t h = 2166136261u;
    for (char ch : s) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    char tail[10];
    std::snprintf(tail, sizeof tail, "_%08x", h);
    s = s.substr(0, kMax - 9) + tail;
  }
  return s;
}

ServerSession::ServerSession(ConnectSettings s) : settings_(std::move(s)) {
  main_ = std::make_unique<PgConnection>(settings_);
}

ServerSession::~ServerSession() = default;

// PQstatus tells what libpq last learned and asks the server nothing, so a lost server can still
// show as connected until a statement fails. Only the first connection is looked at, not those of
// the threads.
bool ServerSession::connected() const {
  std::lock_guard lk(m_);
  return main_ && PQstatus(main_->raw()) == CONNECTION_OK;
}

// An empty main_ marks the session as closed, which main() and threadConnection() test. Only the
// constructor sets it, so a closed session stays closed.
void ServerSession::disconnect() {
  std::lock_guard lk(m_);
  side_.reset();
  main_.reset();
  conns_.clear();
}

// The reference is used after the mutex is released, so it must not be kept across disconnect(),
// which destroys the connection.
PgConnection& ServerSession::main() {
  std::lock_guard lk(m_);
  if (!main_) fail(ErrorKind::Open, "The session with the database server is closed", settings_.host);
  return *main_;
}

// The path serves only the error text; the thread id picks the connection. A broken connection is
// replaced in the map, while work areas opened on the old one keep it. The mutex stays held while
// connecting, so other threads wait meanwhile.
std::shared_ptr<PgConnection> ServerSession::threadConnection(std::string_view path) {
  std::lock_guard lk(m_);
  if (!main_) fail(ErrorKind::Open, "The session with the database server is closed", std::string(path));
  const auto key = std::this_thread::get_id();
  auto it = conns_.find(key);
  if (it != conns_.end() && PQstatus(it->second->raw()) == CONNECTION_OK) return it->second;
  auto c = std::make_shared<PgConnection>(settings_);
  conns_[key] = c;
  return c;
}

// Takes the mutex itself, and std::mutex is not recursive, so a caller must not hold it. open()
// calls this after threadConnection has let go of it.
std::shared_ptr<SideReader> ServerSession::sideReader() {
  std::lock_guard lk(m_);
  if (!side_) side_ = std::make_shared<SideReader>(settings_);
  return side_;
}

// The schema is set on the thread's one connection, so a call for another folder changes it for
// everyone using that connection.
std::shared_ptr<PgConnection> ServerSession::connectionFor(std::string_view path) {
  std::shared_ptr<PgConnection> c = threadConnection(path);
  c->useSchema(schemaOf(path));
  return c;
}

std::unique_ptr<table::ServerData> ServerSession::open(std::string_view path, bool shared, bool readOnly) {
  std::shared_ptr<PgConnection> c = threadConnection(path);
  // (not placed: the work area it goes into sets its order and goes to
  // its top, one read)
  std::unique_ptr<ServerTable> t = ServerTable::open(*c, tableOf(path), schemaOf(path), !shared, false);
  if (!t) return nullptr;
  // Moving the pointer leaves the connection object where it is, so the reference the table was
  // opened with stays valid.
  return std::make_unique<ServerArea>(std::move(c), std::move(t), std::string(path), shared, readOnly,
                                      shared ? nullptr : sideReader());
}

// Goes through connectionFor because the schema may have to be made first; open() and exists()
// leave the server's schemas as they are.
void ServerSession::create(std::string_view path, const table::Structure& s, const std::vector<OrderDef>& orders) {
  std::shared_ptr<PgConnection> c = connectionFor(path);
  ServerTable::create(*c, tableOf(path), s, orders, nullptr, nullptr, schemaOf(path));
}

bool ServerSession::exists(std::string_view path) {
  std::shared_ptr<PgConnection> c = threadConnection(path);
  const std::string schema = schemaOf(path);
  // (a catalogue the connection has met is there: only the table's row is asked for)
  const std::string catalogue = ServerTable::qualified(*c, schema, "qx_tables");
  const std::string table = tableOf(path);
  // (asked already in the unit: the answer it found)
  if (const std::optional<bool> there = c->presence(catalogue, table)) return *there;
  const bool noted = c->catalogueNote(catalogue) != nullptr;
  if (!noted) {
    // Asking information_schema first avoids an error on a missing catalogue, which inside a
    // transaction would make PostgreSQL refuse every further statement until rollback.
    PgResult r = c->run("SELECT 1 FROM information_schema.tables WHERE table_schema = $1 AND table_name = 'qx_tables'",
                        {{schema}}, "EXISTS " + table);
    if (!r.rows()) {
      c->notePresence(catalogue, table, false);
      return false;
    }
  }
  try {
    PgResult t = c->run("SELECT 1 FROM " + catalogue + " WHERE tab = $1", {{table}}, "EXISTS " + table);
    c->notePresence(catalogue, table, t.rows() > 0);
    return t.rows() > 0;
  } catch (const table::TableError& e) {
    // (the catalogue gone with its schema since the connection met it; a
    // server gone is the error it is)
    c->forgetCatalogue(catalogue);
    // One retry at most: with the note forgotten, the second pass asks information_schema, and a
    // failure there finds noted false and is thrown. Inside a unit there is no retry, since the
    // failed statement has already spoiled the transaction.
    if (!noted || Unit::active() || e.kind() == ErrorKind::Open || PQstatus(c->raw()) != CONNECTION_OK) throw;
    return exists(path);
  }
}

std::optional<std::int64_t> ServerSession::changed(std::string_view path) {
  const auto s = changeStamp(path);
  if (!s) return std::nullopt;
  return s->seconds;
}

// The existence check comes first, so a table not on the server gives nullopt without its stamp
// being asked for.
std::optional<ServerTable::Stamp> ServerSession::changeStamp(std::string_view path) {
  if (!exists(path)) return std::nullopt;
  return ServerTable::changeStamp(*threadConnection(path), tableOf(path), schemaOf(path));
}

// The opener holds its own share of the session, which therefore lives until another opener or
// none is installed. Null clears the opener and the close hooks together.
void installOpener(std::shared_ptr<ServerSession> session) {
  if (!session) {
    table::setServerOpener({});
    table::setCloseRunHooks(nullptr, nullptr);
    return;
  }
  table::setCloseRunHooks(&PgConnection::beginCloses, &PgConnection::endCloses);
  table::setServerOpener([session](std::string_view, std::string_view path, bool shared, bool readOnly) {
    return session->open(path, shared, readOnly);
  });
}

}  // namespace qx::server
