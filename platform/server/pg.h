// The connection to the database server (PostgreSQL through libpq).
//
// A connection is made from settings (server, port, database, user); the
// password is never one of them: libpq reads it from the server's own
// password file (the passFile setting, else PGPASSFILE or ~/.pgpass), so it
// stands in no INI file and no log.  TLS as the sslMode setting asks (see
// sslModeFor): by default required for a server that is not on this
// machine, and its certificate and name checked where a CA file is at hand.  Every call checks the server's result: a refused
// connection or a failed statement throws a TableError that names the
// table (or the server) and carries the server's message.
#pragma once

#include <libpq-fe.h>

#include <any>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/server/settings.h"
#include "platform/server/unit.h"

namespace qx::server {

// One result; owns the PGresult.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(PGresult* r) : r_(r) {}
  ~PgResult() {
    if (r_) PQclear(r_);
  }
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept {
    if (this != &o) {
      if (r_) PQclear(r_);
      r_ = o.r_;
      o.r_ = nullptr;
    }
    return *this;
  }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  int rows() const { return r_ ? PQntuples(r_) : 0; }
  bool isNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
  std::string_view get(int row, int col) const {
    return {PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col))};
  }
  // Rows a change statement touched.
  long affected() const;
  PGresult* raw() const { return r_; }

 private:
  PGresult* r_ = nullptr;
};

// A parameter of a statement: text, or bytes sent as they are (bytea), or
// NULL (nullopt).
struct PgParam {
  std::optional<std::string> value;
  bool binary = false;
};

// A statement with its parameters.
struct PgStatement {
  std::string sql;
  std::vector<PgParam> params;
  // The statement reads nothing the rows its tables have queued could
  // change (a record none of them holds): they stay queued.
  bool keepsQueued = false;
};

// The statement made of `with` (its common table expressions, "" for
// none) and the query `last` that raises a server error when it gives no
// row (kRefusedMarker), so that a refusal aborts the transaction and a
// COMMIT sent after it in the same pipeline cannot commit it.
std::string failingWhenRefused(const std::string& with, const std::string& last);

// The text of the server error a statement sent ahead raises when it is
// refused (so that its transaction is aborted: see sendAhead); reported
// as the refusal it is.
inline constexpr const char* kRefusedMarker = "qx: refused";

class PgConnection {
 public:
  // Connects; a refused connection throws TableError(Open) with the
  // server's message (never the password).
  explicit PgConnection(const ConnectSettings& s);
  // Connects as another user of the server with that user's password (a
  // setting of the installation handed over by the caller; it is given to
  // libpq for the login only and kept nowhere).
  PgConnection(const ConnectSettings& s, std::string_view user, std::string_view password);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs a statement; what names the table or step for the error message.
  // A failure throws TableError(kind) "<what>: <server message>".
  PgResult exec(const std::string& sql, const std::string& what);
  PgResult exec(const std::string& sql, const std::vector<PgParam>& params, const std::string& what);
  // Runs a statement prepared on this connection at its first use and kept
  // (the server parses and plans it once); binary: the result's columns in
  // the server's binary form (integers as 4 bytes in network order, a
  // boolean as one byte, texts and bytes as they are).  Statements run
  // this way must give columns of fixed types (cast a varchar to text).
  PgResult run(const std::string& sql, const std::vector<PgParam>& params, const std::string& what,
               bool binary = false);
  // Runs statements prepared as run() prepares them one after the other in
  // one round trip (the client library's pipeline: the server runs them in
  // turn, each seeing what the one before did); their results in order.  A
  // failure throws as run() does, with the first refused statement's
  // message (the statements after it are not run).  Outside a unit the
  // statements are one transaction of their own.
  std::vector<PgResult> runAll(const std::vector<PgStatement>& statements, const std::string& what,
                               bool binary = false);
  // Inside the thread's unit: sends a statement (prepared as run()
  // prepares it) that must give one row, without waiting for its answer,
  // for a caller that knows what it will do (see ServerTable::appendFilled
  // and ServerTable::unlock; release: the locks it gives up, see
  // releaseUnreleased).
  // The answers are taken with the next statement that waits (in its
  // round trip) or by settle(); a failure among them is reported there,
  // naming this statement's what, and spoils the unit, whose end then
  // rolls it back.  Outside a unit it waits as run() does.
  // The record locks of the session a statement sent ahead gives up (a
  // releasing write, ServerTable::unlock): the table's first lock key, the
  // records, and whether its shared lock too.
  struct LockRelease {
    std::string key;
    std::vector<std::uint32_t> records;
    bool shared = false;
  };
  // prepareAhead: a statement not prepared yet is prepared in the same
  // pipeline (else it waits for the answers and goes as run() sends it).
  // oneRowAlways: the statement gives its one row whatever it finds (a
  // lock only tried, whose answer nobody waits for), so it can be refused
  // by a server error alone and may go with the COMMIT as the statements
  // that fail when refused do (see commitsWithAhead).
  void sendAhead(const PgStatement& statement, const std::string& what, std::optional<LockRelease> release = {},
                 bool prepareAhead = false, bool oneRowAlways = false);
  // Prepares a statement as run() does at its first use (a round trip
  // once), for one that will be sent ahead.
  void prepare(const std::string& sql, int params, const std::string& what);
  // Would sendAhead send this statement without waiting (inside the unit,
  // nothing refused, the statement prepared)?
  bool sendsAhead(const std::string& sql) const;
  // Inside a nested unit this connection has not entered yet (its
  // transaction begun in an outer one): the unit's savepoints sent ahead,
  // without waiting for their answer, so the statements sent ahead after
  // them are the unit's (true at once where it is in the unit).  False
  // where it cannot (no transaction, a spoiled unit, too much ahead).
  bool joinAhead();
  // A command (no parameters, no rows: a savepoint's release) sent ahead
  // inside the unit, its answer taken at the next round trip; false when
  // it cannot go so (then nothing was sent).
  bool commandAhead(const std::string& sql, const std::string& what);
  // (for Unit, after a rollback: the locks that statements sent ahead
  // were to give up and did not, refused or not run, are given up, as
  // their senders hold them no more)
  void releaseUnreleased();
  // Waits for the answers of the statements sent ahead (see sendAhead).
  void settle();
  // A COPY ... FROM STDIN (`sql`) on the connection, its rows in COPY's
  // text form (`copyText`), one line a row, sent in parts by send().  The
  // statements sent ahead are answered first; inside a unit the connection
  // enters it with the COPY's own text (its BEGIN or SAVEPOINT in front).
  // end() takes the server's answer and, where given, checks the number
  // of rows it took.  A failure spoils the unit, as a refused statement
  // does (the server's transaction is aborted with it).
  class Copy {
   public:
    Copy(PgConnection& c, const std::string& sql, const std::string& what);
    void send(const std::string& data);
    void end(std::optional<std::size_t> rows = std::nullopt);

   private:
    [[noreturn]] void failed(PGresult* r);
    PgConnection& c_;
    std::string what_;
  };
  // A value in COPY's text form (backslash, tab, line feed and carriage
  // return escaped) appended to `out`.
  static void copyText(std::string& out, std::string_view v);
  // (for Unit, the outermost commit of a unit this connection alone is in:
  // can the statements sent ahead go with the COMMIT, each failing when it
  // is refused, so that a refusal aborts the transaction before the COMMIT
  // and the COMMIT is not carried out?  Then commitWithAhead sends the
  // COMMIT after them and waits once: true when committed, else false with
  // the reason (the refused statement's, as settle() reports it), the
  // transaction rolled back and the locks it was to give up given up.)
  bool commitsWithAhead() const;
  bool commitWithAhead(std::string& reason);
  // Reads a caller knows it will make (a hint, see ServerTable::willSeek),
  // queued inside the thread's unit and sent in the pipeline of the
  // connection's next round trip, before that trip's own statements, so
  // that reads of several tables cost one trip; each answer is handed to
  // its taker (prepared as run() prepares it, in the binary form).  A trip
  // that fails hands none over.  The queue goes with the unit's
  // transaction.  owner and key name the read (hinted(): is it queued?).
  struct HintedRead {
    const void* owner = nullptr;
    std::string key;
    PgStatement statement;
    std::function<void(const PgResult&)> take;
  };
  void queueRead(HintedRead read);
  // A lock the unit takes before the reads that follow it (a creation lock
  // of the transaction, ServerTable::creationLock), with the statements
  // that must run after it (each its own, so that it reads what was
  // committed before the lock was had): queued as the hinted reads are,
  // after those queued before, so that it travels with the connection's
  // next round trip instead of one of its own.  The server runs a
  // pipeline's statements in turn, so everything sent after it waits for
  // it; and whatever this connection sends otherwise while it is queued (a
  // statement sent ahead or alone, a copy, a savepoint) sends the queue
  // first, so nothing goes to the server before the lock that follows it
  // in the program.  False, nothing queued, outside a unit or a spoiled
  // one, or when the queue is full (the caller then takes the lock itself).
  bool queueLock(std::vector<HintedRead> lockAndAfter);
  // A read sent now, inside the thread's unit or snapshot that this
  // connection is in, without waiting for its answer (prepared as run()
  // prepares it, its preparation in the same pipeline when it is new; the
  // answer in the binary form): a walk that knows which rows it will want
  // next has the server read and send them while it works through the
  // rows it has.  The answer is handed to `take` with the connection's
  // next round trip or settle() (not at all when the trip fails, the unit
  // ends first or dropHinted(owner) came before); a refusal spoils the
  // unit as any statement sent ahead does.  False, nothing sent, where it
  // cannot go ahead.
  bool readAhead(const void* owner, const PgStatement& statement, std::function<void(const PgResult&)> take,
                 const std::string& what);
  // Takes what has come of the answers (without waiting), so that a
  // large answer sent ahead does not stop the server at a full socket.
  void takeInput() {
    if (!ahead_.empty()) PQconsumeInput(c_);
  }
  bool hinted(const void* owner, const std::string& key) const;
  bool hintsQueued() const { return !hinted_.empty(); }
  // Sends the queued reads now (one round trip; none queued: nothing).
  void sendHinted();
  // Forgets the reads an owner queued or sent ahead (it goes away).
  void dropHinted(const void* owner);
  // (for Unit: the statements sent ahead are dropped, their transaction
  // is rolled back)
  void dropAhead();
  // Rows a table queues inside the thread's unit instead of sending them
  // one statement each (see ServerTable::appendFilled, append, flush and
  // unlock): records appended and records written, with the record locks
  // their areas take and give up meanwhile.  They go as one statement per
  // block (a multi-row INSERT, a multi-row UPDATE, the table's record count
  // moved once, the locks taken and handed over), sent ahead of the next
  // round trip, when the block is full (the count still to move), before
  // any statement of this connection that names the table or a catalogue
  // (so whatever reads the table, its count, or appends to it here sees
  // them), before a nested unit begins or ends, and before the unit's
  // commit.  A failure spoils the unit as a refused statement does; a
  // rollback drops what is queued (and gives up the locks its areas had
  // given up).  The statements' parameters: one array per column (the
  // insert: $1..$n, the record number first, as the table built them; the
  // update: the record numbers and the columns it sets), then the new
  // count and the table's catalogue name where the count's and the stamp's
  // statements have the markers $COUNT and $NAME.
  struct QueuedRows {
    std::string table;   // the table's name as statements name it
    std::string insert;  // INSERT ... SELECT ... FROM unnest($1, ..., $n) AS v(c0, ...)
    std::string columns;  // the columns the insert names, in its order (qx_recno first)
    // The UPDATE of a block is made for the columns its rows change (see
    // Row::changed): per value column (as ServerTable::valueParams gives
    // them) the column it sets, the cast of its value and its array's type.
    std::vector<std::string> setColumns, setCasts, setArrays;
    std::string count;   // UPDATE of the catalogue row: $COUNT the count, $NAME the name
    std::string stamp;   // the change stamp set by writes alone ($NAME), "" when none is kept
    std::string name;    // the table's name in its catalogue
    std::string what;    // for the error message
    std::string lockKey; // the table's first advisory lock key
    // A record: its number, its values (as ServerTable::valueParams gives
    // them) and, appended, its record lock: 0 none, 1 the session's lock
    // to take (the area holds it), 2 none, but no other session may hold
    // it (the area gave it up before the block went).
    // A record written: changed names the values that differ from the
    // record as the server holds it (empty: every one may); only those
    // columns are set, and a record that changes none is not written (the
    // server's row stays as it is, so no index entry and no new version of
    // it is made).
    struct Row {
      std::uint32_t recno = 0;
      std::vector<PgParam> values;
      int lock = 0;
      std::vector<bool> changed = {};
    };
    std::vector<Row> inserts, updates;
    std::unordered_map<std::uint32_t, std::size_t> insertAt, updateAt;
    std::size_t bytes = 0;
    std::optional<std::uint32_t> newCount;  // the count still to be written
    // The table's shared lock: taken for the session this many times
    // (areas whose queued appends hold record locks), and handed over to
    // the transaction this many times; records whose session lock is
    // handed over (areas that gave them up, their writes queued).
    int sharedTakes = 0, sharedReleases = 0;
    std::vector<std::uint32_t> releases;
    // An appended record (its count moved to it).
    void add(std::uint32_t recno, std::vector<PgParam> values, int lock = 0);
    // A record written: its queued append or write takes the values, else
    // it is queued as a write.
    // changed: as Row's (a record written again in the block changes what
    // either write changed).
    void write(std::uint32_t recno, std::vector<PgParam> values, std::vector<bool> changed = {});
    bool holds(std::uint32_t recno) const { return insertAt.count(recno) || updateAt.count(recno); }
    // (a table made in the unit takes its appends by COPY: larger blocks)
    bool copies = false;
    bool full() const {
      return inserts.size() + updates.size() >= (copies ? kCopiedRows : kQueuedRows) ||
             bytes >= (copies ? kCopiedBytes : kQueuedBytes);
    }
    bool empty() const {
      return inserts.empty() && updates.empty() && !newCount && releases.empty() && !sharedTakes && !sharedReleases;
    }
  };
  // The queue of a table (made with the statements of make() when there
  // is none); only inside a unit.  queued(): the queue there is, or nullptr.
  QueuedRows& queuedRows(const std::string& table, const std::function<QueuedRows()>& make);
  QueuedRows* queued(const std::string& table);
  // Sends a table's queued rows (with its count when withCount) now.
  void flushRows(const std::string& table, bool withCount = true);
  // Sends every table's queued rows and counts.
  void flushRows();
  bool rowsQueued() const { return !queues_.empty(); }
  // (a rollback: the locks given up through the queues are given up after it, see releaseUnreleased)
  void dropQueuedRows();
  // Rows at most in one block, and bytes at most.
  static constexpr std::size_t kQueuedRows = 2000, kQueuedBytes = 4u << 20;
  static constexpr std::size_t kCopiedRows = 20000, kCopiedBytes = 16u << 20;
  // A run of appends its caller announced (ServerTable::willAppend) to a
  // table made in the unit goes by COPY in parts of this many rows, each
  // sent as soon as it is made, the COPY left open between them.
  static constexpr std::size_t kCopyPartRows = 2000;
  // Record locks (and a shared table lock) this session took for a caller
  // before it asks for them (see ServerTable::willLock): those not handed
  // over by the end of the thread's outermost unit are given up then,
  // after its commit or rollback.  handOver: record r of the table's key
  // is the caller's now (false when it is not among them); handOverShared:
  // the shared table lock taken with them is (false when none is left).
  void releaseAtUnitEnd(LockRelease locks);
  bool handOver(const std::string& key, std::uint32_t r);
  bool handOverShared(const std::string& key);
  // The use lock of a table closed inside the thread's unit (its first
  // lock key; exclusive: an exclusive open's, with its table lock) is kept
  // to the end of the outermost unit and given up after its commit or
  // rollback, with every other one kept, in one statement: a run that
  // opens and closes the same tables again and again in a unit takes each
  // lock once (takeUseLock hands a kept one of the same kind to the next
  // open of the table, without a statement).  Only for a connection that
  // is in the unit (unitLevelOf() > 0).
  void keepUseLock(const std::string& key, bool exclusive);
  bool takeUseLock(const std::string& key, bool exclusive);
  // A run of closes on the calling thread (the table layer's closeAll,
  // through the hooks session.h installs): the use locks of the tables it
  // closes outside a unit (key, exclusive: an exclusive open's with its
  // table lock) are given up together at the run's end, one statement a
  // connection, instead of one statement a table.  The run does nothing
  // but close its tables (their writes sent first, each at its close), and
  // its end comes before the run returns, so no lock is held past the
  // point where the program has its tables closed.  Runs nest; the
  // outermost's end gives up the locks.
  static void beginCloses();
  static void endCloses();
  static bool closing();
  void releaseUseAtClosesEnd(const std::string& key, bool exclusive);
  // What the connection knows, for as long as it lives, of the catalogues
  // it has met (by their names as statements name them): that the
  // catalogue is there, the schema its tables' lock keys are made of and
  // whether it keeps the change stamp.  A catalogue goes only with its
  // schema; a statement that finds it gone forgets the note.
  struct CatalogueNote {
    std::string schema;
    bool stamp = false;
  };
  const CatalogueNote* catalogueNote(const std::string& catalogue) const;
  void noteCatalogue(const std::string& catalogue, CatalogueNote note);
  void forgetCatalogue(const std::string& catalogue);
  // Whether a catalogue holds a table's row (ServerSession::exists), as
  // the connection's transaction in the thread's unit found it: asked once
  // a unit, as the unit's other reads are kept (a table looks to the unit
  // as it found it).  Every statement of this connection that adds,
  // removes or renames a catalogue row (a table made, dropped or renamed)
  // or drops a schema forgets them all, as do the unit's end and a nested
  // unit taken back; outside a unit nothing is kept.  presence(): the
  // answer kept, or none.
  std::optional<bool> presence(const std::string& catalogue, const std::string& table) const;
  void notePresence(const std::string& catalogue, const std::string& table, bool there);
  // The indexes of a table made inside the thread's unit (not a
  // snapshot): nobody but this transaction sees the table before the
  // commit, so its indexes (its record-number key too) are put off until
  // something reads it, and a run that fills it builds each index once
  // over its rows instead of keeping it up row by row.  putOffIndex notes
  // the statement that makes one (made: the table's own, at its create,
  // which marks it as made in the unit); the put-off indexes of a table
  // are built (sent ahead of the next round trip) before the first
  // statement of this connection that reads the table once rows went
  // into it (any statement naming it other than an insert into it, a
  // lock of it or a column added or changed), before it is dropped, and
  // every one left before the outermost commit, so a committed table has
  // all its indexes and a unit taken back leaves none.  A nested unit
  // taken back takes back what was noted or built in it.
  void putOffIndex(const std::string& table, std::string ddl);
  bool madeInUnit(const std::string& table) const;
  // Builds the table's put-off indexes now (sent ahead), every table's
  // when none is named.
  void buildIndexes(const std::string& table = {});
  // Is the table made in the unit with nothing inserted into it yet (none
  // of its rows sent or queued)?
  bool madeEmpty(const std::string& table);
  // A text quoted as an SQL literal (for statements sent as one text).
  std::string literal(std::string_view text) const;
  // A name quoted for SQL (as the server quotes identifiers).
  std::string identifier(std::string_view name) const;
  // The server's process for this session (its activity views name it).
  int backendPid() const { return PQbackendPID(c_); }
  bool usesTls() const { return PQsslInUse(c_) != 0; }
  // The times this connection has waited for the server's answer (each
  // statement or preparation is one).
  std::uint64_t roundTrips() const { return roundTrips_; }
  void countTrip() {  // (for Unit: its COMMIT)
    ++roundTrips_;
    ++statements_;
  }
  // The statements this connection has sent the server (a round trip may
  // carry several; preparations are not counted).
  std::uint64_t statements() const { return statements_; }
  PGconn* raw() { return c_; }

  // The connection's search path: the schema made when missing and set as
  // the path, unless it is the one set last (tables opened through work
  // areas name their schema and do not depend on it).
  void useSchema(const std::string& schema);
  // Takes part in the calling thread's unit of work (see Unit below): at
  // the first statement inside the unit the connection begins a
  // transaction (a savepoint for a nested unit).  True when it is inside a
  // transaction now.  Every statement does this by itself.
  bool joinUnit();
  // (for Unit: the unit level this connection has begun, and its leaving
  // the levels above `level`, their statements kept or taken back; taken
  // back, so is a search path set in them)
  int unitLevelOf() const { return unitLevel_; }
  void leftUnit(int level, bool kept);
  // (for Unit: a unit nested in the outermost one whose statements stay
  // may leave its savepoint in place instead of releasing it, a statement
  // saved: the next nested unit's savepoint of the same name stands above
  // it and is the one a rollback goes back to.  True when this one may,
  // up to kKeptSavepoints a transaction, so the server's stack of them
  // stays short.)
  bool keepSavepoint();
  static constexpr int kKeptSavepoints = 64;

  // What this connection knows of a table (by its name as statements name
  // it) within its transaction of the thread's unit: nullptr when it is in
  // none.  The notes go with the transaction's end; a nested unit taken
  // back takes back the counts and counts as a write.  (ServerTable keeps
  // reads by them: see its reads inside a unit.)
  struct TableNote {
    std::uint64_t writes = 0;  // writes and appends of the table through this connection
    bool changing = false;     // written or locked by this connection in the transaction
    std::optional<std::uint32_t> count;  // the record count as read or as an own append made it
    bool appended = false;      // the count is an own append's: the catalogue row is the transaction's
    bool sharedHeld = false;    // the transaction holds the table's shared lock (an own append's)
    // records whose locks an area's own write handed to the transaction,
    // with that area (forgotten, as sharedHeld, when a nested unit is
    // taken back; a record another area locks goes)
    std::vector<std::pair<std::uint32_t, const void*>> heldRecords;
    std::uint64_t moved = 0;    // changes that may move records between reads (appends, key changes...)
    std::vector<std::uint32_t> touched;  // records locked or written in place, in turn
    // records written with a key changed and their mark as it was, in
    // turn: the number and the new key of every order (1.. at 0..)
    struct KeyMove {
      std::uint32_t recno = 0;
      std::vector<std::string> keys;
    };
    std::vector<KeyMove> keyMoves;
    // Keys known to begin no record's key of an order (its number as the
    // first byte, then the key's bytes; see ServerTable::willLookUp).
    std::set<std::string> absent;
    // The table's description as an open read it from the catalogue (its
    // schema, whether the catalogue keeps the change stamp, the structure
    // and the order list): a table opened again in the transaction is
    // not asked for again.
    struct Description {
      std::string schema;
      bool stamp = false;
      std::string structure, orders;
    };
    std::optional<Description> description;
    // The rows the first open of the table in the transaction stood on
    // (ServerTable's, see its opened): a later open stands on them again
    // while nothing moved or touched the table since.
    std::any openRead;
  };
  TableNote* note(const std::string& table) { return unitLevel_ > 0 ? &notes_[table] : nullptr; }
  // A number of the connection's transaction in the thread's unit: it
  // changes whenever such a transaction ends.
  std::uint64_t transactionNumber() const { return transaction_; }
  // Did the connection's transaction of that number commit, with no
  // nested unit of it taken back?
  bool committed(std::uint64_t transaction) const { return committed_ == transaction; }
  // Changes of a table (by its name as statements name it) made through
  // this connection since it was made, in or outside a unit, committed or
  // not: a read made elsewhere (SideReader) is out of date once the count
  // moved.  changed(): ServerTable counts its writes, appends, locks and
  // more here (see its changing and touching).
  void changed(const std::string& table) { ++changes_[table]; }
  std::uint64_t changesOf(const std::string& table) const {
    const auto it = changes_.find(table);
    return it == changes_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<std::string, std::uint64_t> changes_;
  const std::string& preparedName(const std::string& sql, int params, const std::string& what);
  [[noreturn]] void failWith(PGresult* r, const std::string& what);
  // Waits a short while for the answer to what was sent, reading the socket
  // without sleeping; returns when it is there or the while is over, with
  // the time the wait began.
  std::chrono::steady_clock::time_point awaitAnswer();
  // The first result of the answer is in: the next wait's while from how
  // long this one took.
  void answered(std::chrono::steady_clock::time_point start);
  // Waits for and takes the answer to the one statement sent.
  PGresult* answer();
  PGresult* nextInPipeline(bool& done, bool& first, std::chrono::steady_clock::time_point start);

  static void noteTrips(const PgConnection* c, bool made);  // (QX_TEST_ROUND_TRIPS, pg.cpp)
  PGconn* c_ = nullptr;
  std::uint64_t roundTrips_ = 0, statements_ = 0;
  std::int64_t watchMicros_ = 300;  // how long awaitAnswer watches before it sleeps
  std::unordered_map<std::string, std::string> prepared_;  // statement -> its name
  std::uint64_t preparedNames_ = 0;
  std::string searchPath_;  // the schema set last ("" unknown)
  int unitLevel_ = 0;       // the thread's unit level this connection has begun (0: none)
  int savepointsKept_ = 0;  // savepoints of committed nested units left in place in the transaction
  std::uint64_t transaction_ = 1;
  std::uint64_t committed_ = 0;  // the number of the transaction committed whole last
  std::uint64_t takenBack_ = 0;  // the last transaction a nested unit was taken back in
  std::unordered_map<std::string, TableNote> notes_;
  struct Ahead {
    std::string what;
    std::optional<LockRelease> release;
    bool failsWhenRefused = false;  // the statement raises an error when refused
    std::string prepares = {};  // a statement's preparation sent ahead: its text ("" for a statement)
    bool command = false;  // a statement that answers with no rows (an index built)
    // A read sent ahead (readAhead): any number of rows is its answer,
    // handed to take (nothing when its owner went away).
    bool read = false;
    const void* owner = nullptr;
    std::function<void(const PgResult&)> take = {};
  };
  std::vector<Ahead> ahead_;  // each statement sent ahead, in order
  std::vector<HintedRead> hinted_;  // reads queued by hints, in order
  bool lockHinted_ = false;  // a lock is among them (queueLock)
  // (a lock queued: the queue sent now, before a statement that does not
  // take it with it)
  void sendLockFirst() {
    if (lockHinted_) sendHinted();
  }
  std::vector<QueuedRows> queues_;  // rows queued by tables, in the order they began
  // Sends first the queued rows of every table the statement names (its
  // name in the text, or a catalogue in the text and the table's name
  // among the parameters).
  void flushRowsFor(const std::string& sql, const std::vector<PgParam>& params);
  // (see putOffIndex: each index's statement, the connection's unit level
  // it was noted at, and the levels it was built or its table dropped at,
  // 0 while not)
  struct PutOff {
    std::string table, ddl;
    int level = 0, built = 0, dropped = 0;
  };
  std::vector<PutOff> putOff_;
  std::vector<std::string> filled_;  // made tables rows were inserted into
  // The put-off indexes of the tables a statement reads are built first
  // (see putOffIndex).
  void buildIndexesFor(const std::string& sql);
  void sendBuild(PutOff& p);
  // The appended rows of a block (none with a lock to take) by COPY.  The
  // COPY is left open after the block (openCopy_), so that the server
  // takes its rows while the program makes the next block: a block of the
  // same table at the same unit level goes on in it; anything else the
  // connection sends ends it first (endCopy: its answer taken and its rows
  // counted, a refusal spoiling the unit as a refused COPY does), and a
  // rollback gives it up (abandonCopy, which aborts the transaction).
  void copyRows(const QueuedRows& q);
  std::unique_ptr<Copy> openCopy_;
  std::string openCopyTable_;
  std::size_t openCopyRows_ = 0;
  int openCopyLevel_ = 0;
  void endCopy();
  void abandonCopy() noexcept;
  std::vector<LockRelease> unreleased_, atUnitEnd_;
  std::vector<std::pair<std::string, bool>> usesKept_;  // (key, exclusive) of tables closed in the unit
  std::vector<std::pair<std::string, bool>> usesClosed_;  // the same of a run of closes (beginCloses)
  void releaseKeptUses();
  // Gives up, in one statement (a round trip), the record locks and shared
  // table locks of the list and the use locks (key, exclusive) of uses.
  void giveUp(const std::vector<LockRelease>& list, const std::vector<std::pair<std::string, bool>>& uses);
  std::unordered_map<std::string, CatalogueNote> catalogues_;
  std::unordered_map<std::string, bool> presence_;  // catalogue + '\n' + table (see presence)
  void forgetPresenceFor(const std::string& sql);
  // The statements that bring the connection into the thread's unit
  // (BEGIN, SAVEPOINTs), counted as sent; none when it is in it or there
  // is no unit.  joined(): they were sent.
  std::vector<std::string> unitStatements();
  void joined();
};

// A connection of its own on a thread of its own, for reads a caller
// wants made while its own connection is busy with other work: the server
// then runs them in a process of their own, beside that work.  A read sent
// here runs outside any unit, on what the server has committed when it
// runs: a caller uses it only for a table nobody else can change (held
// alone) and only while its own connection has not changed it
// (PgConnection::changesOf).  A forked child's reads fail at once (the
// thread stayed with the parent).  The connection is made at the first read;
// one that fails leaves its exception in the read's future (the caller
// reads as before) and the next read connects again.  The destructor
// waits for the read running, if any; reads not begun are given up.
class SideReader {
 public:
  explicit SideReader(ConnectSettings s);
  ~SideReader();
  SideReader(const SideReader&) = delete;
  SideReader& operator=(const SideReader&) = delete;

  // The statement's result (binary, as PgConnection::run(..., true) gives
  // it) once the side thread has run it.
  std::future<PgResult> read(PgStatement st, std::string what);

 private:
  void work();
  struct Job {
    PgStatement statement;
    std::string what;
    std::promise<PgResult> result;
  };
  // What the thread shares with its callers, apart: a forked child leaves
  // it as the fork found it (its lock may be held, its condition waited
  // on by the parent's thread) and never ends it.
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    std::deque<Job> jobs;
    bool stop = false;
  };
  ConnectSettings settings_;
  int pid_;  // the process the thread runs in
  std::unique_ptr<Shared> s_;
  std::thread thread_;
};

// (Unit: unit.h)

}  // namespace qx::server
