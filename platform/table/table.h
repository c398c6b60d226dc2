// A DBF table file with its memo file: records, fields, locks and the
// engine's own cache of data blocks.
//
// One Table object is one open handle (one work area opens one).  Records are
// numbered from 1.  record(n) gives a view of the record's bytes in the cache;
// the caller (the work area) copies it into its own record buffer, changes
// fields there with putField and writes it back with writeRecord.  Writes go
// to the file at once, so other processes see them as soon as they refresh.
//
// Visibility of other processes' changes: cached blocks are trusted until
// refresh() or commit(), or until a lock is taken (a record lock re-reads that
// record, a file lock drops the whole cache), or until the table's change
// mark moved (markMoved(), which the work area asks at each move).  The
// header's record count is read fresh under the append lock for every append.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/lang/value.h"
#include "platform/os/file.h"
#include "platform/table/cachemem.h"
#include "platform/table/dbf_format.h"
#include "platform/table/fieldread.h"
#include "platform/table/locks.h"
#include "platform/table/memo.h"

namespace qx::table {

struct OpenOptions {
  bool shared = true;
  bool readOnly = false;
  // The engine's table form.  Decides the memo kind (DBT/FPT) of tables whose
  // version byte (0x03) does not tell; 0x83 and 0xF5/0x30 speak for themselves.
  Flavor flavor = Flavor::DBase3;
  std::size_t cacheBytes = 4u << 20;  // data cache of this handle, at least (see Table::open)
};

class Table;
struct PackOrigin;  // what a pack's side file records of its table (table.cpp)

// A record as the key and condition callbacks of an index see it.
class Record {
 public:
  Record(const Table& t, std::uint32_t recno, const char* data) : t_(&t), recno_(recno), data_(data) {}
  const Table& table() const { return *t_; }
  std::uint32_t recno() const { return recno_; }
  const char* data() const { return data_; }
  bool deleted() const { return data_[0] == kDeletedFlag; }
  lang::Value field(int index) const;  // 0-based
  lang::Value field(std::string_view name) const;

 private:
  const Table* t_;
  std::uint32_t recno_;
  const char* data_;
};

class Table {
 public:
  // Creates the table file (and its memo file when a field is M).  An
  // existing file is replaced; a file open elsewhere gives TableError(Open).
  static void create(std::string_view path, const Structure& s, Flavor flavor = Flavor::DBase3);
  static std::unique_ptr<Table> open(std::string_view path, const OpenOptions& o = {});
  // The memo file name of a table file (extension replaced by DBT or FPT).
  static std::string memoPath(std::string_view tablePath, MemoKind kind);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& path() const { return path_; }
  const std::string& nativePath() const { return file_.nativePath(); }
  Flavor flavor() const { return h_.flavor; }
  bool shared() const { return shared_; }
  bool readOnly() const { return readOnly_; }
  const Header& header() const { return h_; }
  const std::vector<Field>& fields() const { return h_.fields; }
  int fieldCount() const { return static_cast<int>(h_.fields.size()); }
  int fieldIndex(std::string_view name) const;  // 0-based, -1 when there is no such field
  Structure structure() const;
  // Creates an empty table with this table's structure and form.
  void copyStructure(std::string_view path) const { create(path, structure(), h_.flavor); }
  std::size_t recordLength() const { return h_.recordLen; }
  MemoFile* memo() { return memo_.get(); }

  // Record count as last read (open, refresh, own appends).
  std::uint32_t recCount() const { return h_.recCount; }
  // Reads the count from the file's header now.
  std::uint32_t refreshCount();

  // View of record n (1..recCount; a number beyond the known count reads the
  // count fresh first).  Valid until the next call on this table.
  const char* record(std::uint32_t n) {
    // The block of the previous call first: a scan costs a compare and a multiply.
    if (n - lastFirst_ < lastCount_) return lastData_ + static_cast<std::size_t>(n - lastFirst_) * h_.recordLen;
    return recordSlow(n);
  }
  // Records n, n + 1, ... as record() views them, as many as the block of
  // the cache that holds n holds from n on (count; 1 for a record read
  // alone): their bytes follow one another, recordLength() apart, so a scan
  // goes through a whole block with one call.  Valid until the next call on
  // this table.
  const char* records(std::uint32_t n, std::uint32_t& count) {
    const char* p = record(n);
    const std::uint32_t at = n - lastFirst_;
    count = at < lastCount_ && p == lastData_ + static_cast<std::size_t>(at) * h_.recordLen ? lastCount_ - at : 1;
    return p;
  }
  // Reads the records `recs` (record numbers in ascending order) into this
  // handle's cache with few system calls, so that the record() calls for
  // them that follow find them there: a block that holds more of them than
  // the records read alone in a block may be (see alone_) is read whole,
  // the others are read alone, those lying close to one another (less
  // than kAheadGapBytes between them) with one call, whose gaps go into
  // a scratch buffer.  Numbers beyond the count, records cached already,
  // appended ones not yet written and what would not fit the cache are
  // passed over (record() reads them when asked).  The records read are
  // cached as any others: trusted until refresh(), commit() or a lock, a
  // waiting write (writeRecord mayWait) over what the file has.  Views of
  // records taken before are no longer valid.
  void readAhead(const std::uint32_t* recs, std::size_t count);
  static constexpr std::size_t kAheadGapBytes = 4096;

  // Writes a whole record (recordLength bytes).  In shared mode the record
  // must be locked by this handle (or the file locked).  mayWait: the
  // change moves none of the record's index keys, so under the handle's
  // file lock it may wait in memory and go to the file with the other
  // waiting records, those close to one another in one call (the records
  // between them, which nobody else can change under the lock, written
  // again as they are).  Waiting records are written before anything else
  // of this thread's tables reaches a file (writeWaitingRecords), so that
  // the files change in the order the writes were made; and at the file
  // lock's release, at commit and refresh, when they amount to a piece of
  // kPendingBytes, and before any write of this table that does not wait.
  void writeRecord(std::uint32_t n, const char* data, bool mayWait = false);
  // Appends a record; returns its number.  In shared mode the new record is
  // locked by this handle (other locks are kept); 0 when it could not be
  // locked because another handle holds the file lock.  An exclusive handle
  // (and a shared one holding its appends, holdAppends) collects appended
  // records in memory and writes them in large pieces, each followed by the
  // header's count, and at commit and close; so the count in the file never
  // counts a record that is not written.
  std::uint32_t appendRecord(const char* data);
  // The same, calling beforeWrite with the record's number once it is
  // known and before anything of the record reaches the file (under the
  // append lock of a shared handle).
  std::uint32_t appendRecord(const char* data, const std::function<void(std::uint32_t)>& beforeWrite);
  // A blank live record (made once, when the table is opened).
  const std::string& blankRecord() const { return blank_; }
  // A shared handle that holds the file lock and has been told to hold its
  // appends (a work area in an index batch, which keeps the keys of its
  // records from other handles until its end anyway) collects appended
  // records in memory as an exclusive handle does: nobody else can append
  // or write under the file lock, so the count in memory is the
  // authority.  Its writes of records in the file wait with them.  They
  // are written, the changed records first, then the appended ones and the
  // count, in large pieces, by writePending(), at the file lock's release,
  // at commit and refresh, and when holding is turned off.  Other handles
  // see them from then on.
  void holdAppends(bool hold);
  bool holdsAppends() const { return holdAppends_ && (fileLocked_ || !shared_); }

  // Field values of a record buffer (0-based field index).  Memo texts are
  // read from and written to the memo file at once; putField stores the new
  // block number in the buffer.
  // Numbers, texts and logicals are read in the caller's loop (fieldread.h);
  // dates, memos and the errors out of line.
  [[gnu::always_inline]] lang::Value getField(const char* rec, int index) const {
    if (static_cast<std::size_t>(index) >= h_.fields.size()) [[unlikely]] badFieldIndex();
    const Field& f = h_.fields[static_cast<std::size_t>(index)];
    if (f.type == 'M') [[unlikely]] return memoField(f, rec);
    return fieldValue(f, rec);
  }
  void putField(char* rec, int index, const lang::Value& v);
  static bool isDeleted(const char* rec) { return rec[0] == kDeletedFlag; }
  static void setDeleted(char* rec, bool deleted) { rec[0] = deleted ? kDeletedFlag : kLiveFlag; }

  // Locks.  Re-locking an own record succeeds; under an own file lock every
  // record counts as locked.  Exclusive handles lock nothing in the file.
  bool lockRecord(std::uint32_t n);
  void unlockRecord(std::uint32_t n);
  bool lockFile();
  void unlockAll();  // record locks and the file lock
  bool isLocked(std::uint32_t n) const;
  bool fileLocked() const { return fileLocked_; }
  // Raised by every file lock a shared handle takes: an index whose pages
  // are trusted under the file lock (NtxIndex::guardBy) checks its header
  // once in each.
  std::uint64_t fileLockCount() const { return fileLocks_; }
  std::vector<std::uint32_t> lockedRecords() const;

  // Makes own writes reach the file system and other handles' changes visible.
  void commit();
  // A scratch table (an intermediate or output table a run makes for
  // itself and makes anew the next time) is committed without waiting for
  // the disk: its writes still reach the file system, so other handles and
  // processes see them, but nothing is lost that the run could not make
  // again.
  void setScratch(bool scratch) { scratch_ = scratch; }
  bool scratch() const { return scratch_; }
  // Writes the records an exclusive handle has appended and not yet written,
  // then the header's count.  The destructor does it too but cannot report a
  // failure: owners call this (or commit) before they let a handle go.
  void writePending();
  // Drops the cache and reads the record count fresh (under the own file
  // lock the count and the held writes stay: nobody else writes).
  void refresh();
  // Record n read again from the file where this handle caches it (a
  // guard's read, WorkArea::readCommitted: one read, whatever the change
  // mark says); not cached, the next read of it reads the file anyway.
  void readAgain(std::uint32_t n) { rereadRecord(n); }
  // Does the header's count in the file differ from the one this handle
  // knows (another handle appended, packed or repaired)?  One read of four
  // bytes; false for an exclusive handle and under the own file lock
  // (nobody else writes then), true when the read fails.
  bool countChangedElsewhere() const;

  // The table's change mark: two counters in the header's bytes 16..23
  // (reserved there for multi-user use; readers of the format pass over
  // them), "begun" at 16 and "ended" at 20, read and moved through a
  // shared mapping of the header's page, so that every handle of every
  // program sees them at memory speed.  Every write of a handle to the
  // table file (records, marks, appends, the count, pack, zap) and every
  // change the work area makes to the table's indexes raises "begun"
  // before it and "ended" after it (markBegin/markEnd, nesting): a reader
  // whose caches were made while both stood at a value may trust them as
  // long as both still stand there.  While they differ a write is under
  // way (or its writer was killed in it): nothing cached is trusted.  A
  // difference that stays a second with nobody holding a lock of the
  // table is a killed writer's: "ended" is set to "begun" (the writes of
  // a live writer lie within a lock it holds).  The count (bytes 4..7) is
  // part of the mark too, so that an append of a program that does not
  // move the counters still shows.  Without a mapping (a file system that
  // gives none) hasMark() is false and the callers look in the file as
  // before.
  //
  // A write of this handle that waits in a parked index lock (an appended
  // key's leaf, ParkedLock::putOff) holds the mark apart until it is in
  // the file (markHold, through putOffWatch(); "begun" raised at the put
  // off, "ended" when it is written, by whichever thread writes it), and
  // holds a read lock on kMarkHoldOffset meanwhile, so that a live writer
  // of the table always holds a lock.  This handle's own holds are left
  // out of its own look at the mark; for everybody else the mark is apart.
  static constexpr std::uint64_t kMarkBusy = ~std::uint64_t{0};
  bool hasMark() const { return markPage_ != nullptr; }
  // The mark now: the count and "ended", or kMarkBusy while they differ
  // (this handle's holds left out).
  std::uint64_t markNow() const;
  // Nobody but this handle holds a lock of the table (its records, the
  // append lock, the file lock, a hold of the mark): one system call.
  // With the mark apart, that says the writer that moved it was killed
  // in its change (every live writer writes within a lock it holds).
  bool nobodyLocks() const;
  // After the killed writer's change was repaired: the mark closed (as
  // markMoved does after a second), when nobody holds a lock.
  void closeKilledMark() { repairMark(); }
  // The watch the table's orders tell of their put-off writes (nullptr
  // for a handle without a mark to hold: exclusive, read-only, no mapping).
  PutOffWatch* putOffWatch() { return markPage_ && shared_ && !readOnly_ ? &holdWatch_ : nullptr; }
  // Has the mark moved since this handle's cache was last made true (open,
  // refresh, a file lock, or the last markMoved)?  Takes the new mark as
  // seen; the caller then drops what it caches of the table.  True also
  // while a write is under way.
  bool markMoved();
  // Around a write (see above); an own write that nobody else's came
  // between keeps the handle's cache trusted.
  void markBegin();
  void markEnd() noexcept;
  class MarkedWrite {
   public:
    explicit MarkedWrite(Table* t) : t_(t) {
      if (t_) t_->markBegin();
    }
    ~MarkedWrite() {
      if (t_) t_->markEnd();
    }
    MarkedWrite(const MarkedWrite&) = delete;
    MarkedWrite& operator=(const MarkedWrite&) = delete;

   private:
    Table* t_;
  };

  // Sets the table's count to `count` records, fewer than it counts or up
  // to the whole records the file holds (recordsInFile()): the count, the
  // end marker and the file's end.  Under the handle's file lock or on an
  // exclusive handle; the repair of a killed writer's appends uses it.
  void resetCount(std::uint32_t count);

  // Exclusive use only (a handle opened with shared = false).
  void zap();
  // Removes records marked deleted; memo blocks stay.  The records kept are
  // written whole into a side file first ("<NAME>.TPK", its count in a
  // trailer written last), then copied over the table: a pack killed
  // before the trailer leaves the table as it was, one killed after it is
  // ended by the next open (finishPack), so the table is never a mixture.
  void pack();
  static std::string packPath(const std::string& nativeTablePath);
  // Ends a pack whose side file is whole (under the handle's file lock or on
  // an exclusive handle) and removes the side file; a side file a killed
  // pack left unfinished is removed.  False when there is none.
  bool finishPack();
  // Writes a copy of the table to `target` (a new file, replacing one of
  // that name) beside its memo file's copy: the header as it is, then the
  // records that `keep` takes (all without it), the count written last.
  // The records are those the file holds whole, also when the header's
  // count lost some (countDamaged).  Returns the records written.  The
  // table itself is not changed.
  using KeepFn = std::function<bool(std::uint32_t recno, const char* rec)>;
  std::uint32_t copyTo(std::string_view target, const KeepFn& keep = {});

  // Does the file hold more whole records behind the header's count than a
  // killed append leaves (one)?  Such a table is damaged: every write is
  // refused (TableError Corruption) until it is rebuilt (copyTo).
  bool countDamaged() const { return countDamaged_; }
  // A fingerprint of the table's structure (its header from byte 8 on, as
  // the open read it), never 0: side files carry it to show their table.
  std::uint32_t structurePrint() const { return structurePrint_; }
  std::uint32_t recordsInFile() const { return physical_; }
  // The memory this handle's cache of records holds now (its blocks and
  // the records read alone).
  std::size_t cacheBytes() const { return (arena_ ? arena_->heldBytes() : 0) + aloneBytes_; }

 private:
  struct Block {
    std::uint32_t no = 0;
    std::uint32_t loaded = 0;  // records read into data
    std::uint64_t used = 0;
    bool walkSlot = false;  // in walkSlots_
    std::unique_ptr<char[], ArenaPiece> data;  // perBlock_ records, taken when first used
  };
  Table() = default;
  void requireWritable() const;
  [[noreturn]] void badFieldIndex() const;
  lang::Value memoField(const Field& f, const char* rec) const;
  void requireExclusive(const char* what) const;
  Block& load(std::uint32_t blockNo, bool ahead = false, bool walk = false);
  bool holds(const Block& b, std::uint32_t r) const { return r < b.loaded; }
  const char* readAlone(std::uint32_t n, std::uint32_t blockNo);
  char* freeAloneSlot();
  void keepAlone(std::uint32_t n, std::uint32_t blockNo, char* slot);
  void readAheadAlone(const std::uint32_t* recs, std::size_t count);
  void forgetAlone(std::uint32_t blockNo);
  void clearAlone();
  Block& place(std::uint32_t blockNo, bool scanning, bool walk = false);
  std::size_t walkShare() const;
  bool heldSpanFull() const;
  void keepAppended(std::uint32_t n, const char* data);
  const char* recordSlow(std::uint32_t n);
  const char* readSingle(std::uint32_t n);
  bool singleHolds(std::uint32_t n) const { return lastCount_ == 1 && lastData_ == single_.data() && n == lastFirst_; }
  void dropCache();
  void writeHeaderCount();
  // The bytes of record n as this handle has them without reading (a
  // loaded block or a record read alone), nullptr when it has not.
  const char* cachedRecord(std::uint32_t n) const;
  // Writes the held records (held_), in their order; records close to one
  // another in one call with the cached records between them.
  void writeHeld();
  // This handle's waiting records are in the thread's list of them.
  void startWaiting();
  void stopWaiting() noexcept;
  friend void writeWaitingRecords(const Table* except);
  // (batchread.h: records read straight from the file, with the handle's own changes over them)
  friend void readRecords(Table& t, const std::uint32_t* recs, std::size_t count, char* const* out);
  std::uint32_t refreshCountNoWrite();  // the header's count as the file has it now
  // The pack's side file and the table it belongs to (table.cpp).
  bool packOrigin(PackOrigin& o);
  bool packedFrom(const os::File& side, const PackOrigin& was);
  std::uint64_t rawRecordPrint(std::uint32_t n);
  void rereadRecord(std::uint32_t n);

  os::File file_;
  // The append lock, parked a moment past each append (a shared handle's
  // appends in a row take it once).
  ParkedLock appendLock_{file_, kAppendLockOffset, 1};
  std::unique_ptr<MemoFile> memo_;
  Header h_;
  std::string path_;
  bool shared_ = true;
  bool readOnly_ = false;
  bool scratch_ = false;
  bool fileLocked_ = false;
  bool dateDirty_ = false;
  bool countDamaged_ = false;
  std::uint32_t structurePrint_ = 1;
  bool holdAppends_ = false;
  std::uint64_t fileLocks_ = 0;
  std::uint32_t physical_ = 0;  // whole records in the file at the open
  std::set<std::uint32_t> locks_;

  std::uint32_t perBlock_ = 1;  // records per cache block
  std::size_t maxBlocks_ = 1;
  // The slots the blocks that walks load (see load()) go into, a share of
  // the cache (kWalkBytes): once they are all taken, a walk reuses the
  // least recently used of them instead of taking more memory.
  std::vector<std::uint32_t> walkSlots_;
  std::vector<std::uint8_t> walkLoads_;  // by block number: loads into the share so far
  std::unique_ptr<CacheArena> arena_;  // before blocks_: they give their memory back to it
  std::vector<Block> blocks_;
  // Where each block is in blocks_, by block number (index + 1; 0: not cached).
  std::vector<std::uint32_t> slotOf_;
  std::size_t slotOf(std::uint32_t no) const { return no < slotOf_.size() ? slotOf_[no] : 0; }
  // The block the last record() call used (records lastFirst_ .. lastFirst_ + lastCount_ - 1).
  const char* lastData_ = nullptr;
  std::uint32_t lastFirst_ = 0;
  std::uint32_t lastCount_ = 0;
  std::uint64_t tick_ = 0;
  // The blocks loaded last, to tell a sequential scan: once it is long, it
  // reads a few blocks with one call and cycles through their buffers
  // (which stay in the processor's cache), leaving the other cached blocks
  // alone.
  std::uint32_t lastLoaded_ = 0xffffffffu;
  std::uint32_t sequential_ = 0;  // blocks loaded in a row so far
  std::uint32_t lastAppendBlock_ = 0xffffffffu;  // the block own appends last started
  std::uint32_t appendRun_ = 0;                  // blocks own appends started in a row so far
  // Random reads that miss a full cache read just their record into single_
  // (a block read costs as much as a dozen of them); one miss in 32 keeps
  // its record as the other misses do, so the cache still follows where
  // the reads go, and so does a second miss in the block of the record
  // read into single_ last.
  std::vector<char> single_;
  std::uint32_t randomMisses_ = 0;
  std::uint32_t singleBlock_ = 0xffffffffu;
  // A read that misses the cache away from the last one reads its record
  // alone into a slot of its own; only a run of misses each right behind
  // the records read last (kRun of them), or a further miss in a block
  // that had a few records read alone, loads the whole block.  nextRead_
  // is the record behind those read last.
  std::uint32_t nextRead_ = 0;
  std::uint32_t missRun_ = 0;
  bool steppedRun_ = false;  // the run went on by misses a few records apart
  // The records read alone, by block number: at most aloneBeforeBlock_ in
  // a block, whose next miss reads it whole (reads that come back to a
  // block again and again, the lines of many accounts, cost a few calls
  // per block, not one per record).  A read alone costs its call; a block
  // read costs one call and the copying of 64 KiB, which on a busy machine
  // costs as much as a dozen calls: a block is read whole after 16 records
  // read alone in it, or a quarter of its records when they are large (at
  // least 4).  A slot keeps its place while the table is open (slots of
  // forgotten records are reused, never freed), so a view of one stays
  // readable memory, as a block's buffer does.  The slots lie side by side
  // in chunks: memory grows with the records read, not with the blocks
  // they lie in.
  static constexpr std::uint8_t kAloneBeforeBlock = 16;
  std::uint8_t aloneBeforeBlock_ = 4;  // kAloneBeforeBlock at most
  struct Alone {
    std::uint8_t count = 0;
    std::uint32_t rec[kAloneBeforeBlock] = {};
    char* slot[kAloneBeforeBlock] = {};
  };
  char* aloneHolds(std::uint32_t n, std::uint32_t blockNo) const {
    if (blockNo >= alone_.size()) return nullptr;
    const Alone& a = alone_[blockNo];
    for (std::uint8_t i = 0; i < a.count; ++i)
      if (a.rec[i] == n) return a.slot[i];
    return nullptr;
  }
  std::vector<Alone> alone_;
  std::size_t aloneCount_ = 0;  // records read alone, in all blocks
  std::vector<char*> aloneFree_;
  std::vector<std::unique_ptr<char[]>> aloneChunks_;
  std::size_t aloneBytes_ = 0;  // of aloneChunks_
  std::size_t maxAlone_ = 0;
  // readAhead's lists and the buffer its gaps are read into.
  std::vector<std::uint32_t> aheadWant_, aheadAlone_;
  std::unique_ptr<char[]> aheadGap_;

  // Exclusive handles and shared ones holding their appends under the file
  // lock: appended records not yet written (records
  // pendingFirst_ .. h_.recCount), and whether the header's count in the
  // file is behind h_.recCount.
  std::string pending_;
  std::uint32_t pendingFirst_ = 0;
  // Writes of records in the file that a shared handle holds with its
  // appends, or that wait under its file lock (writeRecord mayWait), by
  // record number.
  std::map<std::uint32_t, std::string> held_;
  // Holds record n's bytes in held_, in a node of heldNodes_ when there is
  // one (no memory taken for it); keepHeldNode takes a written one out of
  // held_ into heldNodes_.
  void hold(std::uint32_t n, const char* data);
  void keepHeldNode(std::map<std::uint32_t, std::string>::iterator it);
  std::vector<std::map<std::uint32_t, std::string>::node_type> heldNodes_;
  std::vector<os::File::WritePart> heldParts_;  // writeHeld's parts of one call
  bool waiting_ = false;   // held_ holds waiting writes; the handle is in the thread's list
  bool draining_ = false;  // writePending is writing them (and the others' first)
  bool countBehind_ = false;

  // The fields by name: field index + 1 at the slot of its name's hash
  // (open addressing, a power of two long, 0 empty).
  std::vector<std::uint16_t> nameSlots_;
  std::size_t longestName_ = 0;
  void indexNames();

  std::string blank_;      // blankRecord()

  // The change mark (markNow()): the header's page mapped shared.
  void mapMark();
  void repairMark();
  std::int64_t put(const void* data, std::size_t length, std::int64_t offset);  // a marked write
  // Reads header bytes before the change mark: from the mapped page when the
  // table has one (no system call), else from the file.
  std::int64_t readHead(void* to, std::size_t length, std::int64_t offset) const;
  bool cut(std::int64_t length);                                                // a marked truncation
  static constexpr std::size_t kMarkBytes = 32;
  std::uint8_t* markPage_ = nullptr;
  std::uint64_t markSeen_ = kMarkBusy;
  int markDepth_ = 0;          // markBegin calls not yet ended
  bool markFresh_ = false;     // the cache was true when the outermost markBegin came
  std::uint32_t markFrom_ = 0; // "ended" then
  std::uint32_t markOwn_ = 0;  // begins since
  std::uint32_t busyBegun_ = 0;
  std::int64_t busySince_ = 0;
  // Holds of the mark (above): those standing, those ended so far (each
  // ended one raised "ended" once, which this handle's own look takes
  // off), the mutex of the hold lock's take and release.
  bool markHold();
  void markUnhold() noexcept;
  void markHoldForgotten() noexcept;
  std::atomic<std::uint32_t> markHeld_{0};
  std::atomic<std::uint32_t> markHeldDone_{0};
  std::mutex holdMu_;
  struct HoldWatch final : PutOffWatch {
    explicit HoldWatch(Table& t) : t(t) {}
    bool putOffBegun() override { return t.markHold(); }
    void putOffWritten() noexcept override { t.markUnhold(); }
    void putOffForgotten() noexcept override { t.markHoldForgotten(); }
    Table& t;
  };
  HoldWatch holdWatch_{*this};
  std::string appendBuf_;  // a shared append's record and end-of-file marker
};

// Writes the records this thread's table handles let wait (writeRecord
// mayWait), of every handle but `except`: called before any other write of
// the table engine reaches a file, so that a process killed at any write
// leaves the files as a prefix of its writes in their order (the claims of
// open items before the payment lines made for them).
void writeWaitingRecords(const Table* except = nullptr);

}  // namespace qx::table
