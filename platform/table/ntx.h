// NTX index files: a B-tree of 1024-byte pages.
//
// Page 0 is the header:
//   0  uint16 signature (6)          2  uint16 version (raised by every change)
//   4  uint32 root page offset       8  uint32 first free page (0: none)
//   12 uint16 item size (key + 8)    14 uint16 key size
//   16 uint16 key decimals           18 uint16 max items per page
//   20 uint16 half page              22 key expression (256 bytes, NUL ended)
//   278 unique flag                  282 FOR condition (256 bytes, NUL ended)
// Every other page:
//   0  uint16 item count n, then (max items + 1) uint16 offsets of the items
//   in key order; item i at its offset: uint32 left page offset (0 in a
//   leaf), uint32 record number, key bytes.  Item n carries only the page
//   right of the last key.
// Keys compare as plain bytes (a descending order stores complemented keys,
// as DESCEND() makes them); equal keys are ordered by record number.
//
// Between processes: every change takes the index lock (write) and raises
// the header's version; a page read from the file is read under the index
// lock (read): an operation (a seek, a skip, a count) takes it at its first
// page missing from the cache and holds it until it ends, so the pages it
// reads next come from the same version without another look at the header.
// When the version differs from the one the cached pages belong to, the
// cache is dropped and the operation starts again (after two such restarts
// it runs under the read lock from its start, so busy writers cannot starve
// a reader).  Cached pages are trusted until refresh(), so a seek or skip on
// cached pages makes no system call; the work area asks changedElsewhere()
// (one read of the header's numbers) before each move of a shared handle.  One handle serves one thread.  A reader
// in another process never sees a change half done: it waits for the lock.
//
// A writer killed at any instant (the lock goes with the process) leaves a
// tree that holds every key committed before; only the key of the change in
// flight may be missing (or, for a removal, still present).  What this rests
// on: a write of one page (1024 bytes at a multiple of 1024, the header too)
// reaches the file whole or not at all when the process dies, because the
// system copies it in one piece (it lies within one memory page).  Nothing
// is forced to the disk, so a power failure or a system crash is not
// covered; a rebuild restores the index from the table.  A change writes
// the header's numbers only (bytes 0-21, one write within the page): the
// texts behind them never change once the file is built.  The order of writes:
//   - A change of one page (a key added to or removed from a leaf that
//     neither splits nor falls below half) writes that page in place, then
//     the header.  Killed between the two, the page is the whole change; a
//     handle with the old page cached may still write its copy over it,
//     which drops only that change.
//   - Any other change (splits, a removal from a branch page, refills and
//     merges, a new or collapsing root) never writes over a page the tree
//     uses except one, the switch: the highest changed page, or the header
//     when the root changes.  In order:
//       1. the header with a new version and without the free pages the
//          change will fill: from now on every other handle drops its
//          cached pages at its next read, so none mixes pages from before
//          with pages written after, even when the writer dies;
//       2. every changed page below the switch, copied to those free pages
//          or to new pages at the end of the file;
//       3. the switch page in place, or the header with the new root;
//       4. the pages the tree no longer uses, chained as free pages;
//       5. the header with the new version and free list.
//     Killed before 3, the file holds the old tree; after 3, the new one.
//     Pages written by a killed change are lost to the free list until the
//     index is rebuilt; the free list itself is always whole.
// update() is a removal and an insertion, each committed on its own.  A
// rebuild (NtxBuilder) writes the header last: killed before, the file
// reports damage until it is built again.
//
// A batch (beginBatch() to endBatch()) lets one handle make many changes for
// the price of one: it takes the index lock once and keeps it, writes the
// header once with the batch mark (bit kBatchMark of the signature) and a
// new version, makes its changes in its cached pages only, and at the end
// writes every changed page, then the header without the mark, and lets go
// of the lock.  Other processes wait for the lock as for any change, so no
// reader sees the batch half done: a seek that needs the file waits for the
// end and then finds every key of the batch.  A writer killed in the batch
// (or one whose change failed in it) leaves the mark in the file with the
// lock free: whoever reads that header next gets the damage error, and the
// index must be built again (the table holds records the file may lack).
// Another handle of the same file in the same process would wait on the
// lock for ever; it gets a lock error instead.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/os/file.h"
#include "platform/table/cachemem.h"
#include "platform/table/locks.h"
#include "platform/table/table.h"

namespace qx::table {

class FileRangeLock;

struct IndexSpec {
  std::string keyExpr;    // stored in the header, evaluated by the work-area layer
  std::string forExpr;    // FOR condition text ("" for none)
  int keySize = 0;        // 1..250 bytes
  int keyDecimals = 0;
  bool unique = false;    // only the first record of a key is in the index
};

// The key of a record (exactly keySize bytes; shorter keys are padded with
// blanks, longer ones cut) and the FOR condition.
using KeyFn = std::function<std::string(const Record&)>;
using ForFn = std::function<bool(const Record&)>;

// Builds an index file from keys given in any order: sorts them and writes
// the tree bottom-up.  Given the index's path, the builder holds at most
// about runBytes of keys: each run of that size is sorted and spilled to a
// file beside the index (nameless from its creation on, so nothing is left
// behind, not even by a killed process; a run is sorted and written on a
// thread of its own while the next one gathers), and write() merges the runs into
// the pages; memory then does not grow with the number of keys.  The file
// is the same either way.  Without a path every key stays in memory.
class NtxBuilder {
 public:
  static constexpr std::size_t kRunBytes = std::size_t{4} << 20;
  explicit NtxBuilder(IndexSpec spec, std::string indexPath = {}, std::size_t runBytes = kRunBytes);
  ~NtxBuilder();
  NtxBuilder(NtxBuilder&&) noexcept;
  NtxBuilder& operator=(NtxBuilder&&) noexcept;
  void reserve(std::size_t n);  // at most a run's keys when runs are spilled
  void add(std::string_view key, std::uint32_t recno);
  // The keys of records 1 to n in one piece, each keySize bytes (padded),
  // one after the other in record order: taken over as they are, not copied.
  // REQUIRES: no key added yet; keys.size() a multiple of keySize.
  void adoptKeys(std::vector<char, LargeAllocator<char>>&& keys);
  // Creates (or replaces) the file.
  void write(std::string_view path);

  // A sorted run in the runs' file: entries of the key's bytes and the
  // record number (four bytes, low byte first) from start to end.
  struct Run {
    std::int64_t start, end;
  };

 private:
  struct Runs;
  // Hands the keys gathered to the runs: sorted and written on a thread of
  // their own (beside) while the next run gathers, or at once.
  void spill(bool beside);

  IndexSpec spec_;
  std::string indexPath_;
  std::size_t runBytes_;
  std::vector<char, LargeAllocator<char>> keys_;  // the keys, keySize bytes each
  std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> recs_;
  std::unique_ptr<Runs> runs_;  // once a run is spilled
};

class NtxIndex {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxKeySize = 250;
  // Room behind each cached page for its search summary (ntx.cpp).
  static constexpr std::size_t kSummaryBytes = 512;

  // Builds an index over all records of a table (those passing the FOR
  // condition); eachRecord, when given, is called for every record read.
  static void create(std::string_view path, Table& table, const IndexSpec& spec, const KeyFn& key,
                     const ForFn& cond = {}, const std::function<void(std::uint32_t)>& eachRecord = {});
  // The page cache holds the whole file, up to budgetPages, and at least
  // cachePages; when full, it drops leaf pages and keeps branch pages.
  static constexpr std::size_t kCacheBudgetPages = 128 * 1024;  // 128 MiB
  static std::unique_ptr<NtxIndex> open(std::string_view path, bool shared = true, bool readOnly = false,
                                        std::size_t cachePages = 16384,
                                        std::size_t budgetPages = kCacheBudgetPages);
  // A read-only handle on an index file as it is, also one a batch broke
  // off (whose mark open() refuses), to look at its entries before it is
  // built anew (does it belong to the table that would rebuild it?).
  static std::unique_ptr<NtxIndex> openToInspect(std::string_view path);
  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const std::string& path() const { return path_; }
  const std::string& nativePath() const { return file_.nativePath(); }
  // The key and FOR texts and sizes of an index file's header, also of one
  // a batch broke off (which open() refuses); false when the header is not
  // an index header.
  static bool readSpec(std::string_view path, IndexSpec& out);
  const std::string& keyExpr() const { return hdr_.keyExpr; }
  const std::string& forExpr() const { return hdr_.forExpr; }
  int keySize() const { return hdr_.keySize; }
  int keyDecimals() const { return hdr_.keyDec; }
  bool unique() const { return hdr_.unique; }
  IndexSpec spec() const;

  // Changes; each is one update under the index lock.  insert gives false
  // when a unique index has the key already, remove false when the entry is
  // not there.  The cursor stays on its entry (or the next one when its
  // entry was removed).
  bool insert(std::string_view key, std::uint32_t recno);
  // insert() of an appended record's key whose leaf page, changed in place,
  // may wait in the write lock until it goes (a shared handle's appends in
  // a row write their leaf once per moment of the parked lock, not per
  // key; see keysPutOff).
  bool insertAppended(std::string_view key, std::uint32_t recno);
  bool remove(std::string_view key, std::uint32_t recno);
  // Moves a record's entry from oldKey to newKey (no change when equal).
  void update(std::string_view oldKey, std::string_view newKey, std::uint32_t recno);

  // Cursor.  seek positions on the first key that is not less than the
  // given key, comparing only as many bytes as the given key has (the
  // partial-key rule); with last, on the last key equal in those bytes.
  // The result tells whether such an equal key was found; when it was not,
  // the cursor stands on the next greater key (soft seek) or at eof.
  bool seek(std::string_view key, bool last = false);
  // Positions on the entry of (key, recno); false (and on the next entry) when absent.
  bool seekEntry(std::string_view key, std::uint32_t recno);
  bool goTop();      // false when the index is empty (eof)
  bool goBottom();
  bool next();       // false at the end (then eof)
  bool prev();       // false at the first key (the cursor stays there)
  bool eof() const { return eof_; }
  std::uint32_t recno() const { return eof_ ? 0 : curRec_; }
  const std::string& key() const { return curKey_; }

  std::uint64_t keyCount();
  std::uint64_t keyNo();  // 1-based position of the current entry; 0 at eof

  // Drops the cache and reads the header fresh (other processes' changes);
  // in a batch the cached pages are the newest, so nothing happens.
  void refresh();
  // Has another handle changed the tree since this one read the header?
  // One read of the header's numbers (the version every change raises, the
  // root and the free list), no lock: a change in flight that has not yet
  // written its header is not seen, as if this look came just before it.
  // False for an exclusive handle, in a batch and during a change (this
  // handle's header is the newest then); true when the look fails or a
  // change of this handle failed half way (refresh() tells what is wrong).
  bool changedElsewhere() const;
  // The table of this index: while its handle holds the table's file lock
  // no other handle changes the index (every change of it comes with a
  // write of the table, which needs a lock inside the file lock's range),
  // so once the header was read under the index lock in that file lock,
  // pages are read without the index lock and the header.
  void guardBy(const Table* t) { guard_ = t; }
  // Who is told while an appended key's leaf waits in the parked index lock
  // (the table whose change mark stays apart meanwhile, Table::putOffWatch).
  void watchPutOffs(PutOffWatch* w) { writeLock_.watch(w); }

  // A batch of changes (see above).  endBatch() writes it; a failure there
  // or in a change of the batch leaves the index marked as damaged.  The
  // destructor ends a batch still open.
  static constexpr std::uint16_t kBatchMark = 0x4000;
  void beginBatch();
  void endBatch();
  bool inBatch() const { return batch_; }
  // Changed pages a batch keeps in memory.
  std::size_t batchPages() const { return dirty_.size(); }
  // The memory the page cache holds now.
  std::size_t cacheBytes() const { return arena_.heldBytes(); }
  // Walks the whole tree and checks order, page structure and depth;
  // throws TableError(Corruption).  Returns the number of keys.
  std::uint64_t check();

  // For crash tests: after n more writes (of a page or the header) every
  // write fails with TableError(Write) before it reaches the file, as if the
  // process had been killed just then; a negative n turns this off.
  void failWritesAfter(int n) { writesLeft_ = n; }
  // An appended record's leaf page waits to be written until the index
  // lock goes (insertAppended): the file may lack keys of the handle's last
  // appends, which the caller keeps named in the intent file until this is
  // false.  Whoever takes the lock next finds them written; the handle's
  // close writes them, a kill leaves them to the repair.
  bool keysPutOff() const { return writeLock_.hasPutOff(); }
  // Those keys written now (TableError(Write) when that fails).
  void writeKeysPutOff() { writePutOff(); }

 private:
  friend class NtxBuilder;
  struct Header {
    std::uint16_t sig = 6, version = 0;
    std::uint32_t root = 0, freeList = 0;
    std::uint16_t itemSize = 0, keySize = 0, keyDec = 0, maxItems = 0, half = 0;
    std::string keyExpr, forExpr;
    bool unique = false;
  };
  struct Pos {
    std::uint32_t page;
    int idx;
  };
  struct Item {
    std::uint32_t child;
    std::uint32_t rec;
    std::string key;
  };
  struct Node {
    std::uint32_t off = 0;
    std::vector<Item> items;
    std::uint32_t last = 0;
  };
  struct Restart {};
  using Page = std::array<std::uint8_t, kPageSize>;

  NtxIndex() = default;
  // (markTolerated: a batch's mark is no damage; openToInspect)
  static Header decodeHeader(const std::uint8_t* p, std::int64_t fileSize, const std::string& file,
                             bool markTolerated = false);
  bool markTolerated_ = false;
  static std::string encodeHeader(const Header& h);
  static void encodeHeaderFixed(const Header& h, std::uint8_t* p);  // bytes 0-21
  std::string padKey(std::string_view key) const;

  const std::uint8_t* page(std::uint32_t off);
  bool takeNewHeader();
  void validatePage(const std::uint8_t* p, std::uint32_t off) const;
  // A child page reached from item `at` of its parent must hold keys between
  // the parent's keys around that item (a page reached from two items, as a
  // split torn by a power loss leaves, holds keys outside one of them):
  // checked on every way down, at two compares a level.
  void checkChild(const std::uint8_t* parent, int at, const std::uint8_t* child, std::uint32_t childOff) const;
  void clearCache();
  void trimCache();
  void dropWalked();
  template <class F> auto retry(F f) -> decltype(f());

  // cursor helpers
  template <class Before> void descend(std::vector<Pos>& st, Before before);
  // How a search by key places its position in a page and down the tree:
  // First, on the first key not less than the given bytes (compared over
  // their length); Last, on the first key greater; Entry, on the first entry
  // not less than (key, rec) with the key compared whole.
  enum class Bound : std::uint8_t { First, Last, Entry };
  void descendKey(std::vector<Pos>& st, const char* key, std::size_t len, Bound how, std::uint32_t rec = 0);
  int searchPage(const std::uint8_t* p, const char* key, std::size_t len, Bound how, std::uint32_t rec);
  bool settle(std::vector<Pos>& st);
  void setCurrent();
  bool ensureCursor(bool& moved);
  bool stepNext();
  bool stepPrev();
  std::uint64_t subtree(std::uint32_t off, int depth);

  // updates
  // One change of the tree, made on copies of its pages and written by
  // commit().  Pages the change creates carry odd numbers (a page offset is
  // always a multiple of 1024) until commit() gives them their places.
  struct Change {
    std::vector<Pos> path;                // from the root down to where the change began
    std::map<std::uint32_t, Node> nodes;  // changed and new pages by offset or number
    std::vector<std::uint32_t> dropped;   // pages that leave the tree
    std::uint32_t newRoot = 0;            // the root's offset or number when the root changes
    std::uint32_t nextNew = 1;
  };
  std::vector<Pos> insertPath_;  // insertLocked's path, its room kept from one insertion to the next
  void beginWrite();
  void endWrite();
  void abortWrite();
  // Runs f between beginWrite() and endWrite(); a failure aborts the write.
  template <class F> auto writing(F f) -> decltype(f());
  Node readNode(std::uint32_t off);
  void writeNode(const Node& n);
  // inPlace: a leaf rewritten in place by a change of one page, which may
  // wait in the write lock until it goes (ParkedLock::putOff).
  void writePage(const std::uint8_t* data, std::uint32_t off, int len = kPageSize, bool inPlace = false);
  // The page write put off, written before the file is read or written
  // otherwise.
  void writePutOff();
  void writeHeader();
  std::uint32_t takePage(std::uint32_t& freeHead);
  void freePage(std::uint32_t off);
  Node load(Change& ch, std::uint32_t off);
  void put(Change& ch, Node n);
  void drop(Change& ch, std::uint32_t off);
  std::uint32_t newPage(Change& ch);
  void commit(Change& ch);
  void commitCopies(Change& ch);
  // The batch: pages it changed (by slot, and in the order first changed).
  void markDirty(const std::uint8_t* data, std::uint32_t off);
  void abandonBatch();
  // Refuses (lock error) when another handle of this process holds a batch
  // on this file: its lock would be waited for by this handle for ever.
  void checkNoBatchElsewhere();
  bool batch_ = false;
  std::vector<bool> dirtySlot_;
  std::vector<std::uint32_t> dirty_;
  std::string batchFile_;  // the file's path as the system resolves it, while in a batch
  bool insertLocked(const std::string& key, std::uint32_t rec);
  // Puts an entry into a leaf with room, in place; false when the leaf is
  // full or not in the canonical layout (the caller takes the general way).
  bool insertIntoLeaf(const Pos& at, const std::string& key, std::uint32_t rec);
  bool removeLocked(const std::string& key, std::uint32_t rec);
  // Takes the entry at `at` out of a leaf that keeps half a page (or is the
  // root), in place; false when it would fall below half, the page is not a
  // leaf or not in the canonical layout (the caller takes the general way).
  bool removeFromLeaf(const Pos& at, bool root);
  // REQUIRES: the node is a page of the tree that fell below half a page.
  // Refills it from a sibling or merges it; returns false when done, true
  // when the parent (now nd, one level up) lost a key and may need the same.
  bool refill(Change& ch, Node& nd, std::size_t& level);
  bool findEntry(const std::string& key, std::uint32_t rec, std::vector<Pos>& path);

  os::File file_;
  // The write lock of a change, parked a moment past its end (a shared
  // handle's changes in a row take it once); unparked before any other
  // lock of the index lock's byte through this file.
  ParkedLock writeLock_{file_, kIndexLockOffset, 1};
  std::string path_;
  bool shared_ = true;
  bool readOnly_ = false;
  bool lockHeld_ = false;  // the index lock is held: pages are read straight from the file
  // The operations under way (retry() calls, nested) and the read lock the
  // first page they missed took, held until the outermost one ends.
  int opDepth_ = 0;
  std::unique_ptr<FileRangeLock> opLock_;
  bool hdrStale_ = false;  // a change failed half way: the header is read again
  const Table* guard_ = nullptr;  // see guardBy()
  std::uint64_t guardLock_ = 0;   // the guard's file lock in which the header was read last
  // The leaf page read from the file last (or the last of a group read):
  // a read a few pages behind it (a walk through leaves the tree keeps near
  // each other) reads the pages after it too, with the same call.  The
  // branch pages a walk reads between its leaves leave it as it was.
  std::uint32_t lastMiss_ = 0;
  static constexpr std::size_t kReadAhead = 16;
  // The leaf pages such reads brought in, and those a step from leaf to
  // leaf read (walking_), oldest first.  A walk through the leaves (the
  // items of one account, then the next one's) reads each of them once:
  // beyond kWalkPages of them, the oldest go again (dropWalked), so that
  // the walk reads on into memory the cache had, instead of fresh memory
  // the kernel must zero first, which costs more than reading a page again.
  // A page dropped kWalkDrops times (walks that keep coming back to it)
  // has paid for its memory in re-reads and stays from then on.
  static constexpr std::size_t kWalkPages = 1024;
  static constexpr std::uint8_t kWalkDrops = 3;
  std::vector<std::uint32_t> walked_;
  std::vector<std::uint8_t> drops_;  // by page slot
  bool walking_ = false;
  void writeDirtyPages();
  int writesLeft_ = -1;    // see failWritesAfter()
  bool appendInsert_ = false;  // in insertAppended()
  // A shared handle's header page mapped shared (os::mapFileHead): the
  // header read under the index lock and the numbers a change writes are
  // loads and stores of the page cache that every other handle reads,
  // instead of a read and a write of the file; nullptr where the system
  // gives no shared mapping (then through the file as before).
  std::uint8_t* head_ = nullptr;
  Header hdr_;
  std::int64_t fileSize_ = 0;
  std::size_t askedPages_ = 16384;  // the least room, as opened
  std::size_t budgetPages_ = kCacheBudgetPages;
  std::size_t maxPages_ = 16384;    // the room, from the file's size
  std::size_t hand_ = 0;            // where trimCache looks next
  // Cached pages, found by page number (offset / 1024) without hashing.
  // Each page carries behind it in its piece a search summary of its keys
  // (ntx.cpp, "the search summary"), made when a seek first needs it.
  CacheArena arena_{kPageSize + kSummaryBytes};  // before cache_: its pages go back to it
  using PageRef = std::unique_ptr<Page, ArenaPiece>;
  PageRef newPage();
  std::vector<PageRef> cache_;
  // The pages of cache_ by slot again, as plain pointers: half the size, so
  // that the look-up of a seek's leaf more often stays in the processor's
  // cache.  A slot set here holds the same page in cache_; pages that
  // writeNode() puts into cache_ enter here when page() first finds them.
  std::vector<std::uint8_t*> fast_;
  const std::uint8_t* remember(std::size_t slot);
  std::size_t cached_ = 0;
  std::uint64_t gen_ = 1;  // changes whenever cached pages or the tree change

  std::vector<Pos> st_;
  bool eof_ = true;
  std::uint32_t curRec_ = 0;
  std::string curKey_;
  std::uint64_t curGen_ = 0;

  std::unordered_map<std::uint32_t, std::uint64_t> counts_;
  std::uint64_t countsGen_ = 0;
};

}  // namespace qx::table
