// A table on the database server, behind the cursor interface.
//
// A catalogue table becomes one server table in the connection's schema:
//   qx_recno    the record number (primary key, 1..count without gaps)
//   qx_deleted  the deletion mark
//   one column per field, named as the field: C as varchar(len) (the
//   table's code page 850 converted to UTF-8 and back, which loses nothing;
//   a NUL byte is refused), N/F as numeric(len, dec), D as date, L as
//   boolean, M as text; a blank field is NULL (blank texts stay blanks)
//   qx_key<n>   the key of order n as bytes, computed here by the runtime's
//               evaluator from the order's key expression, exactly as the
//               NTX engine computes it; a B-tree on (key, record number)
//               compares bytes, so seeks and skips give the NTX order
//               (descending keys are stored complemented, as in NTX).
// The table's catalogue row (qx_tables) keeps the structure, the orders and
// the record count; an append raises the count and inserts the record in one
// statement, so two clerks appending at once never get the same number.
// Every write is one server transaction.  Skips read ahead in windows of
// rows in the direction of the skip.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/server/cursor.h"
#include "platform/server/pg.h"

namespace qx::server {

class ServerTable : public RecordCursor {
 public:
  // Creates the table (and the catalogue when missing) in the connection's
  // schema, replacing a table of that name.  Refuses, naming the table, a
  // name that is not 1-60 letters, digits and underscores, a structure the
  // server cannot hold (more than 1500 fields) and a key expression that
  // cannot be computed here (one naming an alias or giving no key value).
  // The orders' key sizes come from a blank record, or from the sample
  // record (its bytes and memo texts) when one is given, as an index build
  // takes them from its first record.
  static void create(PgConnection& c, const std::string& name, const table::Structure& s,
                     const std::vector<OrderDef>& orders, const std::string* sampleRecord = nullptr,
                     const std::vector<std::string>* sampleMemos = nullptr, const std::string& schema = {});
  // Opens a table created by create; the first order controls (inside a
  // unit or snapshot the description read once serves every open of the
  // table in it).  schema:
  // the table's schema, named in every statement (the connection's search
  // path then does not matter, so one connection serves tables of every
  // schema, in one transaction); "": the connection's search path.
  // use: the table's use lock taken in the same statement (true:
  // exclusively, with the table lock, as takeUseLock takes them), nullptr
  // when another session's use refuses it.
  // top: the table at the top of its first order (false: not placed, for a
  // work area, which goes to the top in its own order at once).
  static std::unique_ptr<ServerTable> open(PgConnection& c, const std::string& name, const std::string& schema = {},
                                           std::optional<bool> use = {}, bool top = true);
  // The first key of a table's advisory locks: a number of its schema and
  // name (FNV-1a) in the positive range.  Key 2 is 0 for the table lock,
  // -1 for the use lock of an open, -2 for the creation lock, else the
  // record number.
  static std::int32_t lockKeyOf(const std::string& schema, const std::string& table);
  // The table's change stamp (seconds since 1970 UTC, to the minute): made
  // by create, set by every append, write, pack and zap, by an upload to
  // the file's own date; nullopt when the table is not on the server or
  // its catalogue keeps no stamp for it.
  static std::optional<std::int64_t> changedAt(PgConnection& c, const std::string& name, const std::string& schema = {});
  // The stamp and whether it is settled: its minute is over, so that any
  // later change of the table moves it (a stamp of the current minute may
  // stay as it is through further writes of that minute).
  struct Stamp {
    std::int64_t seconds = 0;
    bool settled = false;
  };
  static std::optional<Stamp> changeStamp(PgConnection& c, const std::string& name, const std::string& schema = {});
  // Removes a table; false when there was none.
  static bool drop(PgConnection& c, const std::string& name, const std::string& schema = {});
  // A name of the schema ("" the search path's) as statements name it.
  static std::string qualified(const PgConnection& c, const std::string& schema, const std::string& name);

  ~ServerTable() override;

  void goTop() override;
  void goBottom() override;
  void goTo(std::uint32_t n) override;
  void skip(std::int64_t n = 1) override;
  bool seek(const lang::Value& key, bool soft = false, bool last = false) override;
  std::uint32_t recno() const override;
  bool eof() const override { return eof_; }
  bool bof() const override { return bof_; }
  bool found() const override { return found_; }
  bool deleted() const override {
    load();
    return !eof_ && buf_[0] == table::kDeletedFlag;
  }
  std::uint32_t lastRec() override;
  // A hint inside the thread's unit: the caller is about to seek these
  // keys in order n (1..; 0: it is about to ask for the record count).
  // Their reads are queued on the connection and go with its next round
  // trip, those of other tables with them; the answers are kept as the
  // seeks' own would be, so the seeks that follow cost no trip.  The keys
  // of one hint go as one statement (each key's rows as its seek reads
  // them, numbered by the key), so a hint of a few hundred keys is one
  // queued read.  Outside a unit, and for keys a kept seek answers
  // already, nothing is done.
  void willSeek(int n, const std::vector<lang::Value>& keys);
  // A hint inside the thread's unit: the caller is about to seek each of
  // these keys in order n (not soft), and the unit sees the table as it
  // stands (it holds the lock under which such keys are added).  The keys
  // are looked up together, in one statement queued as willSeek's reads
  // are (with the record count); a key that begins no record's key, of
  // deleted records neither, is then known absent: its seek, not soft,
  // goes to the end of the file without a trip, and willSeek leaves it
  // out.  This connection's append or write of a record whose key begins
  // with it ends that for the key, any other change of the table that
  // drops the kept reads (and refresh) for all of them.  A key found is
  // sought as without the hint.
  void willLookUp(int n, const std::vector<lang::Value>& keys);
  // The reads hinted on the connection (willSeek, willLookUp) sent now, in
  // one round trip; nothing when none are queued.  (A connection queues
  // at most 64: a caller naming more sends them in turns.)
  void sendHints() { c_.sendHinted(); }
  // A hint inside the unit: the caller is about to lock the records the
  // seeks of these keys in order n find (as the unit's kept seeks hold
  // them, see the source); two or more are locked together in one round
  // trip, and rlock hands them over without one.
  void willLock(int n, const std::vector<lang::Value>& keys);
  // The same for records by number (the records a list names, gone to
  // by goTo): those not held yet are locked together in one round trip
  // and read again after the locks; rlock hands each over without one.
  void willLockRecords(const std::vector<std::uint32_t>& records);
  // A hint inside the thread's unit or read snapshot: the caller is about
  // to go to these records.  Those not kept yet are read in one statement
  // (up to kManyRows a statement) and kept as the unit's reads are, so
  // that goTo stands on them without a trip (and rlock still reads the
  // record it locks anew).  Beyond what a unit or snapshot keeps at most
  // (kCachedRows, kSnapshotRows) the rest is read a block of kManyRows at
  // a time, as the area goes to them.  Outside a unit or snapshot nothing
  // is done.
  void willRead(const std::vector<std::uint32_t>& records);
  static constexpr std::size_t kManyRows = 4000;
  // The caller has filled the table (its rows queued are sent first): the
  // server's planner takes the statistics of its record numbers, in the
  // unit's transaction when inside one.  A table made and filled since the
  // server last looked seems nearly empty to the planner, which then reads
  // each window of a walk by sorting the whole table.
  void filled();
  // A run's work table, filled by this session and kept by it: the name of
  // the server's transaction that wrote a row of it (its rows queued sent
  // first), "" when it has none; and whether, in what this session now
  // reads, the table holds exactly `rows` rows, every one written by that
  // transaction.  A row another transaction wrote, changed or left (an
  // update, a delete, a table made again) has another writer, so the rows
  // are those the writer's session sent, unless it changed them itself
  // (the run that asks writes each row once).  A row frozen by the server
  // keeps its writer.
  std::string rowsWriter();
  bool rowsAllBy(const std::string& writer, std::uint32_t rows);
  // The changes this session made to the table through the connection
  // (PgConnection::changesOf; SeekHints::ownChanges).
  std::uint64_t ownChanges() const { return c_.changesOf(qname_); }
  // The caller is about to append (at most) this many records in a run:
  // inside a unit, the appends to a table made in it go by COPY in parts of
  // PgConnection::kCopyPartRows rows, each sent as soon as it is full, the
  // COPY left open between them, so that the server takes the rows while
  // the caller makes the next (a block of 20,000 sent whole kept the
  // program waiting the server's time of it after making it).  Anything
  // else sent meanwhile ends the COPY first (a read between two parts: the
  // next part begins a COPY of its own).
  void willAppend(std::size_t rows) { appendRun_ = rows; }
  // A hint inside the thread's unit (not a snapshot): the caller will
  // append to the table in it.  The table's catalogue row is taken for the
  // unit (locked, as the unit's first append would lock it, to its end)
  // with the count as it then stands, and the table's shared lock tried
  // for the transaction, by one statement queued with the hinted reads
  // (willSeek): once that is had, the first append is queued as those
  // after a first one are (PgConnection::QueuedRows), a round trip less;
  // not had (another session's table lock), the appends go as without the
  // hint, and the first one reports the lock.
  void willAppendInUnit();
  // The records appendRecord takes from now on hold each field as
  // table::encodeField writes it, or blank: their bytes are taken as they
  // stand (a blank number stays blank, NULL on the server, as an append of
  // the record's values leaves a field no value was put into), not read as
  // values and written again.
  void appendsAsStored() { asStored_ = true; }
  // The announced appends are made (the closing run's cross-reference
  // lines): for a table made in the unit the last part is sent, the COPY
  // ended and the table's put-off indexes sent ahead without waiting
  // (PgConnection::buildIndexes), so that the server builds them while the
  // caller works out what it sends next (the run's totals); otherwise
  // nothing happens.
  void appended();
  // The caller, which holds the table alone, is about to walk it from its
  // top in record order (the closing run's next journal): its first
  // kWalkAhead rows are read now on the side connection, in a server
  // process of their own, and the walk's first go to the top (in record
  // order, the DELETED setting as now) takes them instead of reading
  // windows, as long as nothing of this connection changed the table
  // since (PgConnection::changesOf); the rows after them are read as
  // before.  Nothing is read ahead for a table this connection has changed
  // in its transaction (the side connection would not see that), for one
  // with memo fields, or for a table already read ahead.
  void willWalk(SideReader& side);
  static constexpr int kWalkAhead = 32768;
  // A hint inside the thread's read snapshot, or inside its unit while
  // this area holds the table lock: the walk about to begin goes through
  // records the caller will go to again by number (a pass that reads a
  // table's records first and works through them later).  The rows the
  // area's walks read from now on are kept by record number, up to
  // kWalkKept, with the unit's or snapshot's other reads: going to one of
  // them again, or naming it with willRead, reads nothing.  Nobody else
  // writes the table meanwhile (the snapshot sees no other writes, the
  // table lock lets none be made); what this connection locks or writes
  // drops the record, as it drops the other kept reads, and giving up the
  // table lock drops them all.  Elsewhere nothing is done.
  void keepWalk();
  static constexpr std::size_t kWalkKept = 65536;
  // The table, made in the unit and still empty, will have every row
  // written again in place (the closing run's carried totals, rewritten by
  // the next period's step): its pages are filled only to kRewriteFill
  // percent, so that the server writes a row's new version beside the old
  // one and keeps its index entries (PostgreSQL's heap-only update), which
  // took a period's 1,900 totals 2.3 ms against 7.9 ms on full pages.
  // Nothing happens for another table.
  void willRewrite();
  static constexpr int kRewriteFill = 50;
  int setOrder(int n) override;
  int fieldCount() const override { return static_cast<int>(fields_.size()); }
  lang::Value get(int pos) override;
  void put(int pos, const lang::Value& v) override;
  void append() override { append(true); }
  // Appends; releaseLocks false keeps this session's other record locks.
  void append(bool releaseLocks);
  // Appends a record with these field values (positions from 1, checked as
  // put checks them; the other fields blank) in one statement and stands
  // on it; no lock is taken for it, the session's locks stay as they are.
  // Another session's table lock refuses it (TableError Lock), and then,
  // as when it fails, the area stands where it stood.  Returns its number.
  std::uint32_t appendFilled(const std::vector<std::pair<int, lang::Value>>& values, bool deleted = false);
  // The same for a record given as its bytes in the DBF layout (the
  // deletion mark its first byte, memo fields left blank): the record a
  // filled append of its fields' values makes, without making the values
  // of its character fields.
  std::uint32_t appendRecord(const char* rec);
  void deleteRecord() override;
  void zap() override;
  void recall() override;
  void flush() override;

  // ---- locks
  // Record and table locks are the server's advisory locks of this session:
  // the server drops them when the session ends, also when the client was
  // killed.  A record lock takes the table's shared lock besides, the table
  // lock (flock) takes it exclusively, so the two exclude each other between
  // sessions.  False when another session holds the lock.
  bool rlock(std::uint32_t n);
  // Writes the pending change and forgets the rows read ahead: the next
  // move reads the records as other sessions have left them.
  void refresh();
  // Removes the records marked deleted and numbers the others 1.. in
  // their order, in one transaction; the caller holds the table alone.
  // Stands on the first record of the controlling order afterwards.
  void pack();
  // zap: every record goes (the count back to 0, so the next append is
  // record 1) in one transaction; the orders stay, empty.  The caller holds
  // the table alone.  Stands at end of file afterwards.
  void runlock(std::uint32_t n);
  void unlock();  // every lock of this table held by this session
  bool flock();
  // The creation lock: held while a look for a record and the append that
  // follows when there is none must not be separated by another session's
  // append.  Waits for it; it excludes nothing but itself (the records stay
  // free to lock, write and append), and the server drops it with the
  // session, after the statement a killed client had sent has run.  Taken
  // inside the thread's unit of work, it is held until the unit ends, and
  // it goes with the connection's next round trip (PgConnection::queueLock:
  // ahead of everything sent after it), the count read after it, so it
  // costs no trip of its own.
  void creationLock();
  void creationUnlock();
  std::vector<std::uint32_t> lockList() const { return locks_; }
  // The session holding record n's lock, as the server's activity view
  // names it ("qx <clerk> <instance>"), "" when none holds it.
  std::string lockOwner(std::uint32_t n);

  const std::string& name() const { return name_; }
  const std::vector<table::Field>& fields() const { return fields_; }
  int orderCount() const { return static_cast<int>(orders_.size()); }
  const OrderDef& orderDef(int n) const { return orders_[static_cast<std::size_t>(n - 1)].def; }
  int order() const { return ctl_; }
  // Does the current key of the controlling order begin with the key bytes
  // of the value, as a seek compares them?
  bool keyBegins(const lang::Value& key) const;
  // The current record's place in order n (0: record order) among the
  // visible records, and the count of visible records.
  std::uint64_t keyNo(int n);
  std::uint64_t keyCount();
  const char* recordBytes() const {
    load();
    return buf_.data();
  }
  // Every record in record order (deleted ones too), read in pages: its
  // number, its bytes (memo fields blank), the memo texts and the memo
  // fields' bytes as an upload kept them (nullopt: none kept).
  using ScanFn = std::function<void(std::uint32_t recno, const std::string& rec, const std::vector<std::string>& memos,
                                    const std::vector<std::optional<std::string>>& blocks)>;
  void scan(const ScanFn& f);
  // Adds an order (or computes an order of that name anew) with a key
  // column computed for every record, in one server transaction; other
  // sessions' writes wait meanwhile.  Returns its number.
  int addOrder(const OrderDef& od);
  // The key bytes of every order for a record (its bytes in the DBF layout
  // and its memo texts), as a write stores them.
  std::vector<std::string> keysFor(const char* rec, const std::vector<std::string>& memos) const;
  // Marks the current record deleted or live (written at flush).
  void setDeleted(bool deleted);
  bool dirty() const { return dirty_; }
  bool tableLocked() const { return tableLock_; }
  bool holds(std::uint32_t n) const;
  bool heldByTransaction(std::uint32_t n) const;
  void handedToTransaction(const std::vector<std::uint32_t>& recs, bool mine = true);
  // The use lock: every session that has the table open holds it shared, an
  // exclusive open holds it (and the table lock) alone.  False when another
  // session's use excludes this one.  Released when the table is closed.
  bool takeUseLock(bool exclusive);
  // Reads this table has sent to the server (each a round trip).
  std::uint64_t reads() const { return reads_; }
  // Rows a skip reads ahead at a time: kWindow at first; a run of skips in
  // one direction doubles it at every read up to kMaxWindow, so a scan of
  // the whole table costs few round trips.  A seek reads kSeekWindow rows.
  static constexpr int kWindow = 64;
  static constexpr int kMaxWindow = 4096;
  static constexpr int kSeekWindow = 4;

 private:
  struct Order {
    OrderDef def;
    int keySize = 0;
    int keyDec = 0;
    lang::Value block;  // {|FIELD1, FIELD2, ...| key}
    // The fields the key's text names (by field number from 0; empty: it
    // may use any): only those are decoded to compute a key.
    std::vector<bool> uses;
    std::vector<std::size_t> charFields;  // a key of these character fields joined (their bytes), else empty
    // A key STR(<field>, <width>) of a whole-number field no wider than
    // the width (numberField, from 0; strWidth 0: none): a whole number
    // standing in its field as STR writes it is the key as it stands,
    // right-aligned to the width (keyOn).
    std::size_t numberField = 0;
    int strWidth = 0;
    std::string line() const;  // as the catalogue keeps it
  };
  Order sizedOrder(const OrderDef& od) const;
  // The orders of the catalogue's order list text (compiled on this table's
  // fields).
  std::vector<Order> ordersOf(const std::string& text) const;
  // Reads the catalogue's order list again: true when another session has
  // added orders behind those this table knows (they are taken, the
  // statements made anew), false when nothing was added.
  bool ordersAdded();
  // The statements made for the current orders are forgotten.
  void forgetStatements();
  struct OpenRead;
  struct Row {
    std::uint32_t recno = 0;
    std::string rec;                         // the DBF record bytes
    std::vector<std::string> memos;          // per memo field
    std::string key;                         // the controlling order's key
    std::vector<std::optional<std::string>> blocks;  // kept memo field bytes (scan)
  };
  ServerTable(PgConnection& c, std::string name, std::string schema = {});
  // The table opened from its description.
  static std::unique_ptr<ServerTable> opened(PgConnection& c, const std::string& name, const std::string& schema,
                                             const PgConnection::TableNote::Description& d, bool top);

  std::string selectList() const;
  PgStatement readStatement(const std::string& whereAndOrder, const std::vector<PgParam>& params) const;
  // The rows of a result whose columns from `from` on are selectList()'s.
  std::vector<Row> rowsOf(const PgResult& r, int from) const;
  // The records a kept read holds, by what it asked for: every record of
  // the table whose (key, record number) in `order` lies between the
  // bounds (lo and hi: from and up to the pair given, inclusive; none: no
  // bound that side), or, for a read by record numbers or in record order,
  // the records it holds and no others (`numbers`).  Made when the read is
  // asked for (limit: the rows it asked for at most, forward: in which
  // direction) and closed by its rows when it got as many as it asked for
  // (the last of them is then the bound on the far side).
  struct Span {
    int order = 0;
    bool numbers = false;
    bool lo = false, hi = false;
    std::string loKey, hiKey;
    std::int64_t loRec = 0, hiRec = 0;
    std::size_t limit = 0;
    bool forward = true;
    // Does a record of key k (in `order`) and number r lie inside?
    bool holds(const std::string& k, std::int64_t r) const;
  };
  static Span keySpan(int order, std::size_t limit, bool forward) {
    Span s;
    s.order = order;
    s.limit = limit;
    s.forward = forward;
    return s;
  }
  static Span numberSpan() {
    Span s;
    s.numbers = true;
    return s;
  }
  // (span: what the read covers, when the caller knows it; see Span)
  std::vector<Row> fetch(const std::string& whereAndOrder, const std::vector<PgParam>& params,
                         const Span* span = nullptr);
  // The reads kept inside a unit (see readCache in the source): each
  // read's rows by its statement, and the records among them.
  struct ReadCache {
    std::uint64_t transaction = 0;
    std::uint64_t moved = 0;      // the table note's count of moving changes it was made at
    std::size_t touched = 0;      // the note's touched records it has dropped the reads of
    std::unordered_map<std::string, std::vector<Row>> reads;
    std::unordered_map<std::uint64_t, Row> records;  // (order << 32 | record number)
    std::size_t rows = 0;
    // The seeks among the reads: their order, DELETED setting, key, whether
    // they reached the end, and their read.
    struct Seek {
      bool toEnd = false;
      std::string read;
    };
    // (by seekPrefix() and the key sought: the one below a key is found
    // by the map's order)
    std::map<std::string, Seek> seeks;
    // What a read covers, by its key in reads (see Span): a read without
    // one goes when any record of the table moves in an order.
    std::unordered_map<std::string, Span> spans;
    std::size_t keyMoves = 0;  // the note's key moves it has applied
    // The rows of the walks kept for going to them again (keepWalk), by
    // (order << 32 | record number).
    std::unordered_map<std::uint64_t, Row> walked;
  };
  bool keptSeek(const std::string& k, std::vector<Row>& rows);
  // The transaction whose walks keepWalk keeps (0: none), and the rows of
  // a walk's window kept so.
  std::uint64_t keepWalk_ = 0;
  void keepWalked(const std::vector<Row>& rows);
  // The records willRead was told of beyond what is kept at most, in the
  // order named, and those of the block of them read last.
  struct NamedAhead {
    std::uint64_t transaction = 0;
    int order = 0;
    std::vector<std::uint32_t> names;
    std::vector<std::pair<std::uint32_t, std::size_t>> at;  // (number, place among the names), sorted
    std::vector<std::uint32_t> block;
  };
  NamedAhead named_;
  bool readByNumbers(const std::vector<std::uint32_t>& numbers, std::vector<std::uint32_t>* block = nullptr);
  bool readNamedBlock(std::uint32_t n);
  // Record n taken from the unit's kept reads (reading the block of the
  // records named ahead that holds it, if need be); false when not kept.
  bool takeKeptRecord(std::uint32_t n);
  // A seek's read (where and order) in the controlling order, and its rows
  // kept as a seek of key bytes k (after fetch or a hinted read).
  std::string seekWhere() const;
  void keepSeek(const std::string& k, const std::vector<Row>& rows);
  // A read's statement (inside a unit with the record count) and its
  // result taken: the count noted, the rows kept under the read's key.
  PgStatement unitRead(const std::string& whereAndOrder, const std::vector<PgParam>& params) const;
  std::vector<Row> rowsRead(const PgResult& r, const std::string& key, const Span* span = nullptr);
  static constexpr std::size_t kCachedRows = 4096;  // at most, per area and unit
  static constexpr std::size_t kSnapshotRows = 65536;  // at most, per area and read snapshot
  // The order and DELETED setting a kept seek is found by.
  std::string seekPrefix() const;
  // An exclusive open is refused inside a read snapshot, as flock is.
  static void refuseExclusiveInSnapshot(const std::string& name);
  // Gives up a use lock (exclusive: with the table lock) of the key.
  static void releaseUse(PgConnection& c, const std::string& key, bool exclusive);
  // The expression that tries the use lock of the key in parameter
  // `param` (exclusive: with the table lock after it): "a" had, "u" the
  // use lock refused, "t" the table lock refused and the use lock given up.
  static std::string useLockQuestion(bool exclusive, int param);
  // The use lock (exclusive: with the table lock) is held from now on;
  // freshTableLock: just taken, so nothing read before it is kept.
  void holdUse(bool exclusive, bool freshTableLock);
  // Refuses, inside a read snapshot, what writes or locks (op names it).
  void refuseInSnapshot(const char* op) const;
  // The area's kept reads when they may be used and added to now, else
  // nullptr.
  ReadCache* readCache();
  std::string cacheKey(const std::string& whereAndOrder, const std::vector<PgParam>& params) const;
  void keep(const std::string& key, const std::vector<Row>& rows, const Span* span = nullptr);
  // The span of a seek's read of key bytes k in the controlling order.
  Span seekSpan(const std::string& k) const;
  // This connection changes the table so that any kept read may be wrong
  // (an append, a record moved in an order, a table lock...): inside a
  // unit every area's kept reads of it go.
  void changing();
  // The same for a change that is the record of these values alone (an
  // append, or a write moving it in an order; valueParams' from v[from]
  // on): the keys known absent that begin its keys go, the others stay.
  void changingTo(const std::vector<PgParam>& v, std::size_t from = 0);
  // The keys known absent (see willLookUp) left when a record of these
  // values is written: those its keys begin go.
  void absentBesides(std::set<std::string>& absent, const std::vector<PgParam>& v, std::size_t from) const;
  // Is key k of the controlling order known absent (see willLookUp)?  A
  // look-up of it still queued is sent first.
  bool knownAbsent(const std::string& k);
  // The keys of the look-up queued last, by order (its read's key).
  std::string lookUpQueued_;
  std::set<std::string> lookingUp_;
  std::uint64_t lookUps_ = 0;
  // This connection locks or writes record r (its keys and mark as they
  // were): the kept reads that hold it go.
  void touching(std::uint32_t r);
  // This connection writes record r with its mark as it was and a key of
  // an order changed (valueParams' v): inside a unit every area's kept
  // reads that hold the record, or whose span its new place lies in, go,
  // and the others stay (see readCache); changingTo where that cannot be
  // told.
  void movedTo(std::uint32_t r, const std::vector<PgParam>& v);
  // After a write with these parameters (valueParams' first): touching
  // when the record's keys and mark are those it was taken with, movedTo
  // when only a key changed, else changingTo.
  void wrote(const std::vector<PgParam>& params);
  // The record as the server holds it now is the buffer (see wrote).
  void taken();
  // The area stands on a record not read yet (see goTo): it is read at the
  // first look at it.
  bool pending_ = false;
  void load() const;
  // (an append that fails leaves the area where it stood, read or not)
  struct PendingBack {
    bool& pending;
    bool was = std::exchange(pending, false);
    int exceptions = std::uncaught_exceptions();
    ~PendingBack() {
      if (std::uncaught_exceptions() > exceptions) pending = was;
    }
  };
  std::uint32_t takenRecno_ = 0;
  std::string takenRec_;
  std::vector<std::string> takenMemos_;
  // The record a write of the unit's transaction made, as the server
  // returned it: until the unit ends nobody else can change it, so going
  // to it again needs no read while the area has not written the table
  // since.
  struct OwnRow {
    Row row;
    std::uint64_t transaction = 0, writes = 0;
    int order = 0;
  };
  std::optional<OwnRow> ownRow_;
  // The rows this area's writes in place (keys and mark as they were) left
  // in the unit's transaction, by record, each with the place of its write
  // among the table note's touched records: as the kept reads come to that
  // place (readCache), a read of the same order that holds the record
  // takes the row instead of going, unless the record was touched again
  // after it.
  struct OwnWrite {
    Row row;
    std::uint64_t transaction = 0;
    std::size_t touchedAt = 0;
    int order = 0;
  };
  std::unordered_map<std::uint32_t, OwnWrite> ownWrites_;
  bool inPlace_ = false;  // the last write kept the record's keys and mark
  void noteOwnWrite();
  ReadCache cache_;
  void keepWritten(const PgResult& r);
  // The same for a write sent ahead, from the area's buffer when it reads
  // back as it stands.
  void keepSent();
  bool takeOwnRow(std::uint32_t n);
  // Takes the first of the rows and keeps the rest as the window ahead.
  bool takeWindow(std::vector<Row>&& rows, bool forward);
  // A seek that the rows read ahead can answer without the server.
  bool seekInWindow(const std::string& k, bool soft);
  void take(Row&& r);
  void goEof();
  std::string visibleCond() const;  // "" or " AND NOT qx_deleted"
  bool step(bool forward);
  bool toFirst();
  bool toLast();
  std::string keyOf(const Order& o) const;
  std::string keyOn(const Order& o, const char* rec, const std::vector<std::string>& memos) const;
  std::vector<PgParam> valueParams() const;
  // Where the key of order n (1..) stands among valueParams().
  std::size_t keyParam(int n) const { return fields_.size() + static_cast<std::size_t>(n); }
  // The UPDATE that writes the current record.
  PgStatement writeStatement() const;
  // The same UPDATE giving up the area's record locks (and its shared
  // table lock) when its transaction commits (see unlock()).
  // ahead: the form sent ahead, failing when the record is not there.
  PgStatement releasingWrite(bool ahead) const;
  // After a write: the window and the key as the record now is (the
  // controlling order's key as the write's parameters hold it).
  void written(const std::vector<PgParam>& params);
  void cutWindowAt(std::uint32_t n);
  // Gives up a shared table lock an append took but does not hold (a
  // refused or failed append).
  void dropStrayShared();
  // Gives up every record lock of the area and its shared table lock.
  void releaseLocks();
  void releaseNow();  // (the same, every one of them at once)
  // (inside a unit, the locks of records the area wrote in it: given up
  // at the unit's end; false when they are not all such records)
  bool releaseAfterUnit();
  // Record r written or appended through this area in the unit's
  // transaction (queued): nobody else can change it before the commit.
  void wroteInUnit(std::uint32_t r);
  std::set<std::uint32_t> wroteInUnit_;
  std::uint64_t wroteTransaction_ = 0;
  // The area holds no record lock and no shared table lock any more.
  void locksGone();
  // Takes back the locks a failed releasing write gave up (see unlock()).
  void retakeLocks();
  // The area's locked record numbers as an array literal ("{1,5}").
  std::string lockArray() const;
  std::string seekBytes(const Order& o, const lang::Value& key) const;
  std::string what(const char* op) const { return std::string(op) + " " + name_; }
  void requireRecord(const char* op) const;
  // The value into its field of the buffer (put's write, without its checks
  // of the record); the field unchanged when it fails.
  void encodeInto(const table::Field& f, const lang::Value& v);
  // appendFilled and appendRecord: the new record made in buf_ by fill,
  // checked, and appended (queued inside a unit).
  std::uint32_t appendMade(const std::function<void()>& fill, bool deleted);

  PgConnection& c_;
  std::string name_, schema_, qname_, cat_;  // cat_: the schema's catalogue
  table::Structure structure_;
  std::vector<table::Field> fields_;
  std::vector<int> memoIndex_;  // field position - 1 -> index into memos, or -1
  int recordLength_ = 1;
  std::string blank_;
  std::vector<Order> orders_;
  int ctl_ = 0;
  // The statements of an append (by whether it locks the record, whether
  // it checks the table lock, whether the table lock is held and whether
  // it is sent ahead), of a
  // write and of a write that releases the locks (by whether one record or
  // several, and whether with the shared table lock), made once per table
  // and layout (an added order makes them anew).
  mutable std::string appendSql_[2][2][2][2], writeSql_, writeWith_;  // writeWith_: its "WITH s AS (...)" or ""
  const std::string& appendSql(bool record, bool checkTable, bool ahead = false) const;
  PgResult runAppend(bool record, std::string oldBuf, std::vector<std::string> oldMemos);
  PgConnection::QueuedRows rowQueue() const;
  PgConnection::QueuedRows* writeQueue();
  void queueWrite(PgConnection::QueuedRows& q);
  std::vector<bool> changedValues(const std::vector<PgParam>& v) const;
  std::vector<std::uint32_t> queueRelease(PgConnection::QueuedRows& q, const std::vector<std::uint32_t>& recs,
                                          bool shared, bool& sharedNow);

  std::string buf_;
  std::vector<std::string> memos_;
  std::string key_;
  mutable std::uint32_t recno_ = 0;
  mutable bool eofRecno_ = false;  // at end of file, recno_ still to be read (count + 1)
  bool eof_ = true, bof_ = true, found_ = false, dirty_ = false;
  // The current record is one this session appended (locked, or under the
  // table lock) and has neither written nor left since: its buffer is what
  // the server holds.
  bool appended_ = false;
  std::size_t appendRun_ = 0;  // the appends announced still to come (willAppend)
  bool asStored_ = false;      // appendRecord takes the bytes as they stand (appendsAsStored)
  // The rows read ahead for a walk (willWalk), with the connection's
  // count of the table's changes and the DELETED setting at the time.
  struct WalkRead {
    std::future<PgResult> rows;
    std::uint64_t changes = 0;
    bool deleted = false;
  };
  std::optional<WalkRead> walk_;
  // The walk's first rows when they were read ahead and still hold (see
  // willWalk): whether there was a row; nullopt when they were not taken.
  std::optional<bool> takeWalk(bool deleted);

  bool withBlocks_ = false;  // reads take the kept memo field bytes too
  std::deque<Row> ahead_;  // rows after (forward_) or before the current one
  bool forward_ = true;
  bool aheadDeleted_ = false;  // the DELETED setting the window was read with
  int refills_ = 0;            // windows read by skips in a row
  std::uint64_t reads_ = 0;
  // A walk's next window, read ahead inside a unit or snapshot once the
  // walk is half through the window before it (see step): its read, the
  // state of the connection's note of the table it was sent in and, once
  // answered, its rows.  Taken only by the step whose read it is, while
  // nothing of this connection wrote the table since it was sent.
  struct NextWindow {
    std::size_t at = 0;  // sent when the window ahead is down to this many rows
    int window = 0;
    bool sent = false, ready = false;
    std::string key;  // (cacheKey of its read)
    std::uint64_t id = 0, transaction = 0, writes = 0;
    std::vector<Row> rows;
  };
  std::optional<NextWindow> next_;
  std::uint64_t nextIds_ = 0;
  std::size_t popped_ = 0;
  // The read of the window after `from` (its key and record number) in the
  // walk's direction, `window` rows.
  std::pair<std::string, std::vector<PgParam>> stepRead(bool forward, const std::string& key, std::uint32_t recno,
                                                        int window) const;
  void sendNextWindow();
  bool takeNextWindow(const std::string& where, const std::vector<PgParam>& params, std::vector<Row>& rows);
  void countFrom(const PgResult& r);

  std::string lockKey_;  // the table's first advisory lock key
  std::vector<std::uint32_t> locks_;
  bool tableLock_ = false, sharedLock_ = false;
  bool useLock_ = false, useExclusive_ = false;
  bool stamp_ = false;  // the catalogue keeps the change stamp
  std::vector<bool> creationHeld_;  // creation locks taken: inside a unit (held to its end)?
  bool tryLock(const std::string& key2, bool shared);
  void lockTogether(int order, std::vector<std::uint32_t> recs);
  std::vector<std::uint32_t> prelocked_;  // records willLock locked, not handed over yet
  std::uint64_t prelockTransaction_ = 0;
  bool takePrelocked(std::uint32_t n);
  void release(const std::string& key2, bool shared);
};

}  // namespace qx::server
