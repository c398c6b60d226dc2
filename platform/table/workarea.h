// Work areas: the tables a thread has open, addressed by number and alias.
//
// Each thread has its own set of work areas (numbered from 1) and a current
// one.  A work area holds one open table with its order list (NTX index
// files, one controlling order or 0 for record order), a filter, the record
// buffer of the current record and the area's notification clients.
//
// The record buffer: the current record is copied out of the table; field
// puts change the buffer and the changes are written back (with the index
// keys of every order) when the record pointer moves, on commit, on unlock
// and on close.  Going to a record beyond the last one gives end of file and
// a blank phantom record, which is never written.
//
// Every method raises runtime errors (qx::lang::RuntimeError) with the
// general code of the table engine's failure; expressions evaluated for the
// area (keys, filters, conditions) run with the area current.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/eval.h"
#include "platform/lang/record_block.h"
#include "platform/lang/value.h"
#include "platform/table/engine.h"
#include "platform/table/fieldread.h"
#include "platform/table/indexkey.h"
#include "platform/table/intent.h"
#include "platform/table/ntx.h"
#include "platform/table/server_data.h"
#include "platform/table/table.h"

namespace qx::table {

// Notification event of the table engine and the codes of its actions.
inline constexpr int kNotifyEvent = 1049600;
enum NotifyCode : int {
  kNotifyClose = 1,     // the table is being closed
  kNotifyWrite = 5,     // a record was written
  kNotifyDelete = 6,    // a record was marked deleted
  kNotifyAppend = 7,    // a record was appended
  kNotifySkip = 9,      // the pointer moved by a skip
  kNotifyGoto = 10,     // the pointer moved to a record (go to, top, bottom)
  kNotifySeek = 11,     // the pointer moved by a seek or locate
};

// The scope of a pass over records (dbEval, locate, copy, append, sort):
// FOR and WHILE conditions (code blocks, or nil), NEXT n records, one
// RECORD n, or the REST from the current record.  Without NEXT, RECORD,
// REST or WHILE the pass covers all records from the top.
struct Scope {
  lang::Value forCond;
  lang::Value whileCond;
  std::int64_t next = 0;      // 0: not given
  std::uint32_t record = 0;   // 0: not given
  bool rest = false;
};

// Conditions for the next index creation (ORDCONDSET).
struct IndexCondition {
  std::string forText;
  lang::Value forBlock;
  lang::Value whileBlock;
  lang::Value evalBlock;     // called per record (progress), with the record number
  std::int64_t interval = 1;
  std::uint32_t start = 0;   // start record
  std::int64_t next = 0;
  std::uint32_t record = 0;
  bool rest = false;
};

// A change counter of one file, shared by every handle of this process on
// it (see WorkArea::syncCaches).
struct FileGen;

class WorkArea {
 public:
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  int number() const { return number_; }
  const std::string& alias() const { return alias_; }
  // Gives the open area another alias (no other area may have it): a table
  // held open passes to code that reaches it by that name without being
  // let go in between.
  void setAlias(std::string alias) { alias_ = std::move(alias); }
  std::uint64_t token() const { return token_; }
  const EngineUse& engine() const { return engine_; }
  // The table file; an area of a server engine has none (a runtime error
  // that says so: server() serves it).
  Table& table();
  // The table on the database server, nullptr for a table file.
  ServerData* server() { return srv_.get(); }
  const ServerData* server() const { return srv_.get(); }
  // The path the table was opened by.
  const std::string& path() const { return srv_ ? srv_->path() : t_->path(); }
  bool shared() const { return srv_ ? srv_->shared() : t_->shared(); }
  bool readOnly() const { return srv_ ? srv_->readOnly() : t_->readOnly(); }

  // ---- position
  std::uint32_t recno() const { return recno_; }
  // RECNO() as an expression sees it: the record a bulk pass evaluates for,
  // else the current one.
  std::uint32_t exprRecno() const { return evalRec_ ? evalRecno_ : recno_; }
  std::uint32_t lastRec();  // the record count (read fresh for shared tables)
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  bool deleted() const;
  void goTop();
  void goBottom();
  void goTo(std::uint32_t n);
  void skip(std::int64_t n = 1);
  // Seeks a key in the controlling order: text keys may be shorter than the
  // index key (they match its first bytes).  soft: the thread's setting
  // unless given.  last: the last record with the key.
  bool seek(const lang::Value& key, std::optional<bool> soft = {}, bool last = false);

  // ---- orders
  // Opens an index file (extension .NTX when none); the first order of the
  // list becomes the controlling one.  Returns its order number.
  int orderListAdd(std::string_view path);
  // The same; when the index file's own open fails (missing, a folder,
  // refused), the order list is as it was, *notOpened is set and the result
  // is 0 (see useArea's notOpened).  An area on the server opens no file:
  // there it is orderListAdd(path).
  int orderListAdd(std::string_view path, bool& notOpened);
  void orderListClear();
  int orderCount() const { return static_cast<int>(srv_ ? srvOrders_.size() : orders_.size()); }
  int order() const { return ctl_; }
  // Sets the controlling order (0: record order); returns the previous one.
  // A number outside the list leaves it unchanged.
  int setOrder(int n);
  int orderByName(std::string_view name) const;  // the bag's base name; 0 when none
  std::string orderName(int n) const;            // "" outside the list
  std::string orderBag(int n) const;
  std::string orderKey(int n = 0) const;         // n = 0: controlling order
  lang::Value orderKeyVal();                     // nil at end of file or without order
  std::uint64_t keyNo(int n = 0);                // 0 at end of file
  std::uint64_t keyCount(int n = 0);
  NtxIndex* index(int n = 0);

  // Builds an index file from a key expression over the records (with the
  // condition, when given) and adds it as the controlling order.  The key
  // block, when given, computes the keys; the text is what the file keeps.
  int orderCreate(std::string_view path, std::string_view keyText, const lang::Value& keyBlock,
                  bool unique, const IndexCondition& cond = {});
  // Rebuilds every index file of the list.
  void reindex();

  // ---- filter
  void setFilter(const lang::Value& block, std::string_view text);
  void clearFilter();
  const std::string& filterText() const { return filterText_; }
  // Does the current record pass the filter and the deleted setting?
  bool visible();

  // ---- fields (positions from 1)
  int fieldCount() const { return srv_ ? static_cast<int>(srv_->fields().size()) : t_->fieldCount(); }
  const std::vector<Field>& fields() const { return srv_ ? srv_->fields() : t_->fields(); }
  std::string fieldName(int pos) const;  // "" outside
  int fieldPos(std::string_view name) const;  // 0 when none
  lang::Value get(int pos);
  // Field pos of the current record (or of the record a pass evaluates
  // for) as a typed read (fieldread.h readField), the value get() gives;
  // false for a memo, a position outside and a server table, which get()
  // answers.
  bool readField(int pos, lang::FieldRead& out) const {
    if (srv_ || pos < 1 || pos > t_->fieldCount()) return false;
    return table::readField(t_->fields()[static_cast<std::size_t>(pos - 1)], evalRec_ ? evalRec_ : buf_.data(), out);
  }
  void put(int pos, const lang::Value& v);
  // put(pos, text s) without a value made for it: a character field of a
  // table file takes s's bytes (cut to the field, blanks behind) straight
  // into the record; any other field, and a server table, as put does.
  void putText(int pos, std::string_view s);
  // put(pos, the number v with `decimals` places) without a value made for
  // it: a numeric field of a table file takes v at its own width and
  // places (refused when too wide, as put refuses it); any other field, and
  // a server table, as put of that value does.
  void putNumber(int pos, double v, int decimals);
  lang::Value get(std::string_view name);
  void put(std::string_view name, const lang::Value& v);
  Structure structure() const;
  // The bytes of the current record (or of the record a pass evaluates for).
  const char* recordBytes() const { return evalRec_ ? evalRec_ : srv_ ? srv_->recordBytes() : buf_.data(); }

  // ---- changes
  // Appends a blank record, locked; releaseLocks: the area's other locks
  // are released first.  False (and the network error set) when the
  // record could not be locked.
  bool append(bool releaseLocks = true);
  // Appends a record with these field values (positions from 1; the other
  // fields blank) and leaves the area without locks, as an append, the
  // puts and an unlock do: false (the network error set) when another
  // clerk's table lock refuses it.  A server table writes the record whole
  // in one transaction and one round trip, so no other clerk ever sees it
  // blank.
  bool appendFilled(const std::vector<std::pair<int, lang::Value>>& values);
  void deleteRecord();
  void recall();
  void commit();
  // Marks the area's table file a scratch table (Table::setScratch): its
  // commits do not wait for the disk.  A server table is left as it is.
  void setScratch();
  bool scratch() const { return !srv_ && t_->scratch(); }
  void zap();
  void pack();
  // Writes pending changes of the current record now.
  void flush();
  // Reads other processes' changes from the next move on: a table file
  // reads its header again, a server table forgets the rows read ahead.
  void refresh();
  // The current record as committed now, without a move: read from the
  // file (one read), also when the table's change mark stands (a program
  // that does not move it changed the record in place); the caches go
  // first when the mark moved.  A record with changes of the own not yet
  // written stays as it is, and so does a server table's; under the own
  // file lock and on an exclusive table the cache is the file.  What a
  // check that guards a write reads through (the accounting's period lock,
  // account group lock and chart at a save); moves and scans keep
  // trusting the mark.
  void readCommitted();
  // The value of field pos (from 1) in record bytes of this table's layout,
  // such as recordBytes() gives (a memo field reads as "").
  lang::Value valueIn(const char* rec, int pos) const;
  // The number of numeric field pos in such record bytes, read without a
  // value (fieldread.h fieldNumber); 0 for a field of another type or a
  // position outside.
  double numberIn(const char* rec, int pos) const {
    const std::vector<Field>& fs = fields();
    if (pos < 1 || pos > static_cast<int>(fs.size())) return 0;
    return fieldNumber(fs[static_cast<std::size_t>(pos - 1)], rec);
  }
  // Appends a record given as bytes of this table's layout (deletion mark
  // included; memo fields blank), for bulk passes that build whole records.
  // A table file takes it as it is (the caller keeps the index files, under
  // the table lock); a server table writes it in one transaction with its
  // keys, and the area stands on it afterwards.  Returns its number.
  std::uint32_t appendBytes(const char* rec);

  // ---- locks
  bool rlock(std::uint32_t n);   // keeps the other locks
  bool rlock();                  // the current record only
  void runlock(std::uint32_t n);
  void unlock();
  std::vector<std::uint32_t> lockList() const { return srv_ ? srv_->lockList() : t_->lockedRecords(); }
  // Is record n locked by this area (or the table by its file lock)?
  bool isLocked(std::uint32_t n) const { return srv_ ? srv_->isLocked(n) : t_->isLocked(n); }
  bool flock();

  // ---- index batches
  // From beginIndexBatch() to endIndexBatch() each index file of the area
  // takes its changes as one batch (NtxIndex::beginBatch): its lock is held
  // throughout and its changed pages are written once, at the end (which
  // writes the current record first).  Other processes wait for the end
  // when they need the file.  No-ops for a server table.
  void beginIndexBatch();
  void endIndexBatch();

  // ---- passes
  void eval(const lang::Value& block, const Scope& scope);
  bool locate(const Scope& scope);
  bool continueLocate();
  // Runs f for every record of the scope (with the area on it); f returns
  // false to stop.  Returns the number of records f was called for.
  std::uint64_t forEach(const Scope& scope, const std::function<bool()>& f);
  // Runs f on every record from the top as goTop() and skip(1) take them,
  // the way DBEVAL's pass goes: on a table file in record order without
  // a filter or clients to tell, the records after the first are not
  // loaded into the area one by one; while f runs on one of them,
  // recordBytes() and exprRecno() give it and expressions read its fields
  // (the area stays on the record before).  f reads; should it move or
  // change the area, the walk goes on from where it left it.  At the end
  // of file afterwards.
  void walkRecords(const std::function<void()>& f);
  // The moves of the area while it lives count as one pass, as forEach's
  // do: the first looks for other programs' changes, the others do not.
  // Within a pass it keeps that pass; a closed area is left alone.
  class PassScope;

  // ---- notification clients
  void addClient(const lang::ObjectRef& client);
  void removeClient(const lang::ObjectRef& client);
  void suspendNotifications() { ++suspended_; }
  void resumeNotifications() {
    if (suspended_ > 0) --suspended_;
  }

  // The key of the current record (or of the record bytes given) in order n.
  std::string keyOf(int n, const char* rec, std::uint32_t recno);
  // Evaluates an expression with this area current and the given record
  // bytes as its fields (for bulk passes over the table).
  lang::Value evalOn(const lang::ExprRef& e, const char* rec, std::uint32_t recno);
  lang::Value evalBlockOn(const lang::Value& block, const char* rec, std::uint32_t recno);

 private:
  friend class AreaSet;
  friend struct AreaAccess;
  struct Order {
    std::unique_ptr<NtxIndex> idx;
    lang::ExprRef key;
    lang::ExprRef cond;  // FOR condition, may be null
    std::vector<const Field*> keyFields;  // the key is these character fields joined, else empty
    // The fields whose bytes alone make the key (keyFields, or fields under
    // STR and DTOS, see keyDependencies), else empty: a change that keeps
    // their bytes keeps the key.
    std::vector<const Field*> keyDeps;
    // keyDeps as bits of their field numbers (bit i of word i / 64 for
    // field i), to check against the fields a change wrote (written_).
    std::vector<std::uint64_t> depBits;
    std::string bag;     // path as given (with extension)
    std::string name;    // base name, upper case
    bool synced = false; // the cursor stands on the current record
    std::shared_ptr<FileGen> gen;
    std::uint64_t seen = 0;
  };
  WorkArea(int number, std::string alias, std::unique_ptr<Table> t, EngineUse engine);
  WorkArea(int number, std::string alias, std::unique_ptr<ServerData> srv, EngineUse engine);
  // The server area's versions of the navigation (filter applied here).
  bool srvVisible();
  bool srvSettle(bool forward);
  void srvTop();
  void srvBottom();
  void srvSkip(std::int64_t n);
  bool srvSeek(const lang::Value& key, bool soft, bool last);
  void srvSync();  // takes position and flags from the server table
  int srvOrder(int n) const;  // the server's order number of list entry n

  void load(std::uint32_t n);
  // DBEVAL's pass over every record (or the rest) in the table's order
  // for a block that runs without a call (lang::RecordBlock), and
  // walkRecords' pass: run() on each record.
  void evalInOrder(const lang::RecordBlock& body, bool fromTop);
  template <class Run>
  void passInOrder(const Run& run, bool fromTop);
  template <class Run>
  bool passOnward(const Run& run);
  void goEof();
  bool visibleAt();  // on buf_
  bool stepRecord(bool forward);
  bool stepOrder(bool forward);
  bool positionCursor(int n);  // puts order n's cursor on the current record
  bool settleForward(Order& o);
  bool settleBackward(Order& o);
  // DBGOTOP (top) or DBGOBOTTOM.
  void goEnd(bool top);
  // Onto the first (last) visible record of the controlling order, else of
  // the table; false when there is none.
  bool toFirst();
  bool toLast();
  void loadFromCursor(Order& o);
  void unsync();
  template <class F> lang::Value withRecord(const char* rec, std::uint32_t recno, F f);
  void snapshotKeys();
  void markWritten(int pos) {
    const auto i = static_cast<std::size_t>(pos - 1);
    written_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  // Does order o's key read only character fields whose bytes the change
  // left as they were (oldRec_ against buf_)?
  bool keyFieldsSame(const Order& o) const;
  bool forOk(Order& o, const char* rec, std::uint32_t recno);
  // The character fields a key text names joined by "+" (each in any case,
  // blanks around it), whose bytes side by side are the evaluated key;
  // empty for any other key.
  std::vector<const Field*> characterFields(std::string_view keyText) const;
  std::vector<const Field*> keyDependencies(std::string_view keyText) const;
  std::string keyBytes(const lang::Value& v, const NtxIndex& idx) const;
  void requireWrite();
  void notify(int code);
  void reloadBuffer();
  bool inScope(const Scope& s);
  // fromFile: the expressions come from the file and must be trusted
  // (indexkey.h); false for an order this area has just created.
  void openOrder(const std::string& path, bool fromFile = true);
  // Does an order's key (and FOR) evaluate on this table's record?  An
  // index file a repair finds named is the table's only then.
  bool evaluatesOnTable(const lang::ExprRef& key, const lang::ExprRef& cond);
  // Drops cached table blocks and index pages that another handle of this
  // process has changed since this area last looked, and, in a shared area,
  // those another program has changed: the header of order `order` (the
  // controlling one; 0 for record order: the table's count) is read.
  void syncCaches();
  void syncCaches(int order);
  // The intent file (intent.h): records from .. to are about to change
  // with their keys; the next open repairs what a killed writer left.
  void markIntent(char kind, std::uint32_t from, std::uint32_t to);
  void intentDone();
  // The handle's intent slot, made at its first use, naming the orders'
  // files anew when they changed since (or always, when asked).
  IntentSlot& intentSlot(bool ordersAnew);
  // A key write of a change failed (its error given): the orders are noted
  // to be built anew by the next open after this handle, then the error
  // goes on.
  [[noreturn]] void keysFailed(std::exception_ptr failed);
  // At the open: repairs the changes of killed writers the intent file
  // names, under the table's file lock (left for a later open when another
  // clerk holds a lock).
  void recoverIntents();
  bool repairIntent(const IntentSlot::Dead& d);
  // A move or an append that finds the change mark apart with nobody
  // holding a lock: the killed writer's slots repaired (workarea.cpp).
  void repairDeadWriter();
  // Do the keys of the last order (opened for a repair of slot d) lead to
  // this table's records?  marked: the open refused it for a batch's mark.
  // (workarea.cpp)
  bool leadsHere(const IntentSlot::Dead& d, bool marked = false);
  bool repairing_ = false;
  // Makes order o hold exactly the keys of records from .. to, and no entry
  // of a record past the table's count; appended: a record still blank
  // (its append killed before its values) is left out.
  void rekey(Order& o, std::uint32_t from, std::uint32_t to, bool appended);
  // Builds an index file anew from the records, with its own key and FOR
  // texts (trusted as openOrder trusts them).
  void buildIndexFile(const std::string& path, const IndexSpec& spec, const lang::ExprRef& key,
                      const lang::ExprRef& cond);
  void tableWritten();
  void orderWritten(Order& o);
  // The batch an exclusive table's orders take their key changes in.
  static constexpr std::size_t kAloneBatchPages = 8192;
  void beginAloneBatch();
  void endAloneBatch();
  bool aloneBatch_ = false;

  int number_;
  std::string alias_;
  std::uint64_t token_;
  EngineUse engine_;
  // Before t_: freed after the table's last pending records are written.
  std::unique_ptr<IntentSlot> intent_;
  // In a pass (forEach): whether its moves have looked for other
  // programs' changes yet (syncCaches).
  enum class Pass : std::uint8_t { None, Started, Looked };
  Pass pass_ = Pass::None;
  bool ordersChanged_ = true;  // the intent file's order list is to be written anew
  bool intentOpen_ = false;    // a marked change has not ended
  // The last change ended with keys an order has not written yet (a leaf
  // page waiting for its index lock to go, NtxIndex::keysPutOff): its
  // state stays open, so that the next change's state names its records
  // too, until they are written.
  bool keysPutOff_ = false;
  bool anyKeysPutOff() const;
  std::unique_ptr<Table> t_;
  std::unique_ptr<ServerData> srv_;
  // A server area's order list: the server's order number of each entry.
  std::vector<std::pair<int, std::string>> srvOrders_;  // server order, bag as given
  std::shared_ptr<FileGen> tableGen_;
  std::uint64_t tableSeen_ = 0;

  std::string buf_;
  std::uint32_t recno_ = 0;
  bool eof_ = true, bof_ = true, found_ = false;
  bool dirty_ = false, appended_ = false, deleting_ = false;
  std::string oldRec_;  // the record before its first change (snapshotKeys)
  std::vector<std::string> oldKeys_;
  std::vector<char> oldFor_;
  std::vector<char> keySame_;  // flush(): the order's key and condition did not change
  std::vector<std::string> newKeys_;  // flush()'s keys, kept for their room
  std::vector<char> newFor_;
  bool keysTaken_ = false;
  // The fields written since snapshotKeys, a bit per field number (see
  // markWritten): an order whose key reads none of them kept its key.
  std::vector<std::uint64_t> written_;

  // Record bytes expressions read instead of the buffer (bulk passes).
  const char* evalRec_ = nullptr;
  std::uint32_t evalRecno_ = 0;

  std::vector<Order> orders_;
  int ctl_ = 0;

  lang::Value filter_;
  std::string filterText_;

  Scope locate_;
  bool locateActive_ = false;

  std::vector<lang::ObjectRef> clients_;
  int suspended_ = 0;
  bool notifying_ = false;
};

// ---- the calling thread's work areas

// Opens a table.  newArea: in the lowest free area, else in the current one
// (a table open there is closed first).  engine "" = the default engine;
// alias "" = the file's base name; shared nullopt = the thread's exclusive
// setting decides.  The opened area becomes current.  Returns nullptr and
// sets the network error when the file is held by another handle in a way
// that excludes this open; other failures raise runtime errors.
// notOpened given (a table engine on files only): the data file is opened
// first, and when that open itself fails (missing, a folder, held, refused)
// nothing has changed -- no area closed or selected, the network error as it
// was -- *notOpened is set and the result is nullptr.  A caller that tests
// for the file only on such a miss, and opens again without notOpened when
// its test finds the file, keeps what testing first would give without the
// test on every open.  The area to be used is taken as it is: a caller that
// reuses an area in use closes it first.
WorkArea* useArea(bool newArea, std::string_view engine, std::string_view file, std::string_view alias = {},
                  std::optional<bool> shared = {}, bool readOnly = false, bool* notOpened = nullptr);
void closeArea();  // the current area
void closeAll();
// Hooks a table engine sets around closeAll's run of closes, called on the
// closing thread (the end one also when a close fails): the server engine
// gives up the closed tables' locks together at the run's end, rather
// than one statement a table.
void setCloseRunHooks(void (*begin)(), void (*end)());
// A run of closes on this thread, as closeAll makes one: while it lives the
// tables closed give up their locks together at its end (the hooks above;
// nothing where no engine set them).  Runs nest; the outermost one's end
// gives them up.
class CloseRun {
 public:
  CloseRun();
  ~CloseRun();
  CloseRun(const CloseRun&) = delete;
  CloseRun& operator=(const CloseRun&) = delete;

 private:
  void (*end_)();
};
WorkArea* currentArea();     // nullptr when the current area is not in use
int currentAreaNumber();
WorkArea* areaAt(int number);  // nullptr when not in use
int highestArea();  // the highest number of an area in use, 0 when none
WorkArea* areaByAlias(std::string_view alias);
// Selects an area by number (0: the lowest free one); false for a number
// out of range.
bool selectArea(int number);
// Selects the area of an alias; false (nothing changes) when none has it.
bool selectArea(std::string_view alias);
// The number of the area of an alias, 0 when none; "" gives the current.
int selectNumber(std::string_view alias);
bool& netErr();
// The current area or a runtime error (kGenNoTable) when none is open.
WorkArea& requireArea(std::string_view operation);

// Many changes of one area's records in runs of index batches: step()
// before each change begins a run, or ends the run after `every` changes
// and begins the next, so that other clerks wait for the indexes at most
// one run.  pause() ends the run now: before waiting for another lock,
// as a clerk holding that lock may be waiting for these indexes.  end()
// ends the last run (with its error); the destructor ends it quietly.
class IndexBatch {
 public:
  explicit IndexBatch(WorkArea* area, int every = 256) : area_(area), every_(every) {}
  ~IndexBatch();
  IndexBatch(const IndexBatch&) = delete;
  IndexBatch& operator=(const IndexBatch&) = delete;
  void step();
  void pause();
  void end() { pause(); }

 private:
  WorkArea* area_;
  int every_;
  int done_ = 0;
  bool on_ = false;
};

class WorkArea::PassScope {
 public:
  explicit PassScope(WorkArea& a);
  ~PassScope();
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  int number_;
  std::uint64_t token_;
  Pass was_;
};

// Makes an area current while it lives.
class AreaScope {
 public:
  explicit AreaScope(int number);
  ~AreaScope();
  AreaScope(const AreaScope&) = delete;
  AreaScope& operator=(const AreaScope&) = delete;

 private:
  int previous_;
};

// Selects the area that was current at construction again when it is
// destroyed, when a table was open there.
class KeepArea {
 public:
  KeepArea() : number_(currentArea() ? currentAreaNumber() : 0) {}
  ~KeepArea() {
    if (number_) selectArea(number_);
  }
  KeepArea(const KeepArea&) = delete;
  KeepArea& operator=(const KeepArea&) = delete;
  int number() const { return number_; }

 private:
  int number_;
};

// File names: adds the extension when the name has none; the base name of
// a path in upper case ("K:\\DATA\\kunden.dbf" -> "KUNDEN").
std::string withExtension(std::string_view path, std::string_view ext);
std::string baseNameUpper(std::string_view path);

// Raises a table engine failure as the runtime error of its general code.
[[noreturn]] void raiseTableError(const class TableError& e, std::string_view operation = {});

// DESCEND(): a value whose keys sort in the reverse order.
lang::Value descendValue(const lang::Value& v);

}  // namespace qx::table
