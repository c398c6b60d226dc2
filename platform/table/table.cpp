#include "platform/table/table.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/lang/dates.h"
#include "platform/lang/textutil.h"
#include "platform/table/bytes.h"
#include "platform/table/error.h"
#include "platform/table/filekinds.h"
#include "platform/os/fileops.h"
#include "platform/os/pages.h"
#include "platform/os/path.h"
#include "platform/table/exchange.h"
#include "platform/table/locks.h"

namespace qx::table {

namespace {

// Appended records an exclusive handle collects before it writes them.
constexpr std::size_t kPendingBytes = 256 * 1024;
// Held appends up to this many bytes grow their buffer step by step.
constexpr std::size_t kPendingGrown = 16 * 1024;
// The data cache holds the whole file up to this size (and at least what
// the opener asked for); blocks are allocated as they are read.  As large
// as an index's page cache: a seek reads a record at a random place of a
// table as large as its index, and a record missed costs a system call, as
// much as the whole seek in the index.
constexpr std::size_t kCacheBudgetBytes = 128u << 20;
// Blocks read one after the other that make a scan.
constexpr std::uint32_t kScanRun = 16;
// Blocks a long scan reads with one system call, and so the buffers it
// cycles through.
constexpr std::uint32_t kScanGroup = 4;
// The misses in a row, each right behind the records read last, after
// which whole blocks are read.
constexpr std::uint32_t kRun = 3;
// How far behind the records read last a miss may lie and still continue
// their run: this many records, or for large records less than
// kRunGapBytes (a walk taking a record in every 4 KiB takes 16 of a
// block's: one call for the block costs less than 16 for them alone).
constexpr std::uint32_t kRunGap = 8;
constexpr std::size_t kRunGapBytes = 4096;
// The blocks walks load (runs of misses going forward through the file)
// take at most this much of the cache; beyond it a walk reads on into the
// buffers of the blocks it loaded first.  Fresh memory costs the process
// more than reading a block again from the system's file cache: the kernel
// zeroes every page before handing it out (0.5 to 2.5 ms a megabyte,
// slowest when the machine is busy), the file cache copies a megabyte in
// about 0.2 ms.  A walk through a large file (the items of one account
// among others') touches most of its blocks once and comes back to them
// only in the next walk, so keeping them all would buy one cheap re-read
// each with the dearest memory of the run.  Walks that keep coming back
// (the same order walked again and again in a long run) have paid for the
// memory in re-reads after a few rounds: a block walks have loaded
// kWalkLoads times is kept in the cache proper from then on.
constexpr std::size_t kWalkBytes = 1u << 20;
constexpr std::uint8_t kWalkLoads = 3;
// A record read alone (see Table::alone_) copies its own bytes only: the
// lines of a few accounts, one in a hundred records, read a fifteenth of
// what pages of 4 KiB read, into memory that grows with them alone.
// Records read alone kept at most, as a share of the cache's budget.
constexpr std::size_t kAloneShare = 4;
// Bytes of one chunk of slots for records read alone.
constexpr std::size_t kAloneChunkBytes = 64 * 1024;

// Waiting record writes (Table::writeRecord mayWait) closer than this to
// the next one are written in one call with the records between them.
constexpr std::size_t kMergeGapBytes = 8 * 1024;
// The most one call of writeHeld writes (the held records and the cached
// ones between them).
constexpr std::size_t kHeldRunBytes = 4u << 20;

// The table handles of this thread with waiting record writes, in the
// order they began waiting.
std::vector<Table*>& waitingTables() {
  thread_local std::vector<Table*> w;
  return w;
}

// Today's date for the header, worked out again only when the second has
// changed: every append stamps the header, and the calendar date of the
// current time costs more than the rest of the header.
lang::Ymd todayYmd() {
  thread_local std::time_t second = -1;
  thread_local lang::Ymd day{};
  const std::time_t now = std::time(nullptr);
  if (now != second) {
    day = lang::ymdFromJulian(lang::today());
    second = now;
  }
  return day;
}

}  // namespace

// ---- Record -------------------------------------------------------------

lang::Value Record::field(int index) const { return t_->getField(data_, index); }

lang::Value Record::field(std::string_view name) const {
  int i = t_->fieldIndex(name);
  if (i < 0) fail(ErrorKind::Argument, "no field " + std::string(name), t_->path());
  return t_->getField(data_, i);
}

// ---- creation and opening -------------------------------------------------

std::string Table::memoPath(std::string_view tablePath, MemoKind kind) {
  std::string p(tablePath);
  std::size_t slash = p.find_last_of("\\/");
  std::size_t dot = p.rfind('.');
  bool lower = false;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    lower = dot + 1 < p.size() && p[dot + 1] >= 'a' && p[dot + 1] <= 'z';
    p.erase(dot);
  }
  p += kind == MemoKind::Fpt ? (lower ? ".fpt" : ".FPT") : (lower ? ".dbt" : ".DBT");
  return p;
}

void Table::create(std::string_view path, const Structure& s, Flavor flavor) {
  Structure norm = normaliseStructure(s, flavor);
  lang::Ymd d = todayYmd();
  Header h = makeHeader(norm, flavor, d.year, d.month, d.day);
  std::string bytes = encodeHeader(h);
  bytes.push_back(static_cast<char>(kEofMarker));
  // Both files are written whole beside their places first, then put in
  // place, the memo file before the table: a run killed while it makes a
  // table leaves the old table or the new one, never a table file with
  // half a header or a memo table without its memo file.  A table (or its
  // memo file) that is open is not replaced.
  std::error_code ec;
  const std::string table(path);
  const MemoKind kind = flavor == Flavor::FoxPro ? MemoKind::Fpt : MemoKind::Dbt;
  const std::string memo = h.hasMemo() ? memoPath(path, kind) : std::string();
  std::string memoTemp;
  auto cleanUp = [&](const std::string& temp) {
    std::error_code ignored;
    if (!temp.empty()) os::deleteFile(temp, ignored);
  };
  if (!memo.empty()) {
    memoTemp = os::writeBeside(memo, MemoFile::newFileBytes(kind), ec);
    if (memoTemp.empty()) fail(ErrorKind::Open, "cannot create memo file (" + ec.message() + ")", memo);
  }
  const std::string temp = os::writeBeside(table, bytes, ec);
  if (temp.empty()) {
    cleanUp(memoTemp);
    fail(ErrorKind::Open, "cannot create table (" + ec.message() + ")", table, ec.value());
  }
  if (!memo.empty() && !os::replaceFile(memoTemp, memo, ec)) {
    cleanUp(memoTemp);
    cleanUp(temp);
    fail(ErrorKind::Open, "cannot create memo file (" + ec.message() + ")", memo);
  }
  if (!os::replaceFile(temp, table, ec)) {
    cleanUp(temp);
    fail(ErrorKind::Open, "cannot create table (" + ec.message() + ")", table, ec.value());
  }
}

std::unique_ptr<Table> Table::open(std::string_view path, const OpenOptions& o) {
  std::unique_ptr<Table> t(new Table);
  t->path_ = std::string(path);
  t->shared_ = o.shared;
  t->readOnly_ = o.readOnly;
  std::error_code ec;
  auto openFile = [&] {
    t->file_ = os::File::open(path, o.readOnly ? os::Access::Read : os::Access::ReadWrite,
                              o.shared ? os::Share::Shared : os::Share::Exclusive,
                              os::Disposition::OpenExisting, ec);
  };
  openFile();
  // An exchange of the table's files that a killed run left half done is
  // finished (or undone) before the table is used: found by its journal
  // beside the table, or, when the table is missing under its name, beside
  // where it should be.
  std::string journal;
  if (t->file_.isOpen()) {
    journal = exchangeJournal(t->file_.nativePath());
  } else if (os::MappedPath m = os::toNativePath(path)) {
    journal = exchangeJournal(m.path);
  }
  if (!journal.empty() && os::existsNative(journal)) {
    t->file_.close();
    finishExchange(journal);
    openFile();
  }
  if (!t->file_.isOpen())
    fail(ErrorKind::Open, "cannot open table (" + ec.message() + ")", t->path_, ec.value());
  // The header in one read as a rule (a table's header with its field list
  // is rarely longer than the first read); a longer one is read again whole.
  // One call for a small table too: a read that ends with the file says so
  // itself; only a read short of what the header needs reads on.
  constexpr std::size_t kFirstRead = 4096;
  std::vector<std::uint8_t> head(kFirstRead);
  std::int64_t got = t->file_.readOnce(head.data(), head.size(), 0);
  auto readUpTo = [&](std::size_t n) {
    if (got < 0 || static_cast<std::size_t>(got) >= n) return;
    const std::int64_t more = t->file_.readAt(head.data() + got, n - static_cast<std::size_t>(got), got);
    got = more < 0 ? -1 : got + more;
  };
  readUpTo(32);
  if (got < 32) fail(ErrorKind::Corruption, "damaged table (truncated header)", t->path_);
  const std::size_t headerLen = std::max<std::size_t>(le16(head.data() + 8), 32);
  if (headerLen > kFirstRead) {
    head.resize(headerLen);
    got = t->file_.readAt(head.data(), head.size(), 0);
    if (got < 0) fail(ErrorKind::Read, "cannot read table", t->path_, errno);
  } else {
    readUpTo(headerLen);
    if (got < 0) fail(ErrorKind::Read, "cannot read table", t->path_, errno);
    got = std::min<std::int64_t>(got, static_cast<std::int64_t>(headerLen));
  }
  // The size after the count: an append writes its record before it raises
  // the count, so a count read first always fits the size read after it.
  std::int64_t size = t->file_.size();
  t->h_ = decodeHeader(head.data(), static_cast<std::size_t>(got), size, t->path_);
  {
    // (the change mark's bytes move with every write: not the structure's)
    std::memset(head.data() + 16, 0, 8);
    const std::uint64_t print = fingerprint(head.data() + 8, static_cast<std::size_t>(got) - 8);
    t->structurePrint_ = static_cast<std::uint32_t>(print ^ (print >> 32));
    if (t->structurePrint_ == 0) t->structurePrint_ = 1;  // 0 stands for none
  }
  // Whole records behind the counted ones: a killed append leaves at most
  // the one it was writing (its count is written after it).  More mean a
  // count that lost records; appending at that count would overwrite them.
  t->physical_ = static_cast<std::uint32_t>(
      std::min<std::int64_t>((size - static_cast<std::int64_t>(t->h_.headerLen)) / std::max<std::size_t>(1, t->h_.recordLen),
                             0xffffffffLL));
  if (t->physical_ > t->h_.recCount + 1ull) {
    // Appends of others between the count and the size: the count read
    // after the size counts all but the one append in flight.
    std::uint8_t again[8];
    if (t->file_.readAt(again, 8, 0) == 8) t->countDamaged_ = t->physical_ > le32(again + 4) + 1ull;
  }
  if (t->h_.version == 0x03 && o.flavor == Flavor::FoxPro) t->h_.flavor = Flavor::FoxPro;
  if (t->h_.hasMemo()) {
    MemoKind kind = t->h_.flavor == Flavor::FoxPro ? MemoKind::Fpt : MemoKind::Dbt;
    t->memo_ = MemoFile::open(memoPath(path, kind), kind, o.shared, o.readOnly);
  }
  std::size_t blockBytes = 64 * 1024;
  t->perBlock_ = static_cast<std::uint32_t>(std::max<std::size_t>(1, blockBytes / t->h_.recordLen));
  std::size_t perBlockBytes = static_cast<std::size_t>(t->perBlock_) * t->h_.recordLen;
  std::size_t cacheBytes = std::max(o.cacheBytes, std::min(static_cast<std::size_t>(size), kCacheBudgetBytes));
  // (rounded up: a file that ends in a block's first part is held whole)
  t->maxBlocks_ = std::max<std::size_t>(2, (cacheBytes + perBlockBytes - 1) / perBlockBytes);
  t->aloneBeforeBlock_ =
      static_cast<std::uint8_t>(std::clamp<std::uint32_t>(t->perBlock_ / 4, 4, Table::kAloneBeforeBlock));
  t->maxAlone_ = std::max<std::size_t>(64, cacheBytes / kAloneShare / std::max<std::size_t>(1, t->h_.recordLen));
  t->arena_ = std::make_unique<CacheArena>(perBlockBytes);
  t->indexNames();
  t->mapMark();
  t->blank_.assign(t->h_.recordLen, ' ');
  for (const Field& f : t->h_.fields) blankField(f, t->blank_.data());
  if (!o.readOnly && os::existsNative(packPath(t->file_.nativePath()))) {
    // A pack a killed process left: ended (or, unfinished, dropped) under
    // the file lock, before anyone reads the table.
    if (t->lockFile()) {
      if (t->finishPack()) t->countDamaged_ = false;
      t->unlockAll();
    }
  }
  return t;
}

Table::~Table() {
  try {
    writePending();
    if (dateDirty_ && !readOnly_) {
      lang::Ymd d = todayYmd();
      std::uint8_t b[3] = {static_cast<std::uint8_t>(std::max(0, d.year - 1900) & 0xff),
                           static_cast<std::uint8_t>(d.month), static_cast<std::uint8_t>(d.day)};
      put(b, 3, 1);
    }
    unlockAll();
  } catch (...) {
  }
  stopWaiting();
  os::unmapFileHead(markPage_, kMarkBytes);
}

// ---- the change mark ----------------------------------------------------------

namespace {
constexpr std::size_t kMarkBegun = 16, kMarkEnded = 20, kMarkCount = 4;
std::atomic_ref<std::uint32_t> markWord(std::uint8_t* page, std::size_t at) {
  return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(page + at));
}
std::int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void Table::mapMark() {
  void* p = os::mapFileHead(file_.fd(), kMarkBytes, !readOnly_);
  if (!p) return;  // looked for in the file as before (hasMark)
  markPage_ = static_cast<std::uint8_t*>(p);
  if (markNow() == kMarkBusy) repairMark();  // a writer killed in a write: at once when nobody holds a lock
  markSeen_ = markNow();
}

std::uint64_t Table::markNow() const {
  // (read in this order against markUnhold's: "ended" seen raised by a hold's
  // end means its count below is seen too)
  const std::uint32_t ended = markWord(markPage_, kMarkEnded).load(std::memory_order_acquire);
  const std::uint32_t done = markHeldDone_.load(std::memory_order_acquire);
  const std::uint32_t begun = markWord(markPage_, kMarkBegun).load(std::memory_order_acquire);
  const std::uint32_t held = markHeld_.load(std::memory_order_acquire);
  if (begun - ended != held) return kMarkBusy;
  const std::uint32_t count = markWord(markPage_, kMarkCount).load(std::memory_order_relaxed);
  // The ends of this handle's own holds moved "ended" for the others only.
  return static_cast<std::uint64_t>(count) << 32 | (ended - done);
}

bool Table::nobodyLocks() const {
  // (from the append lock over the records and the file lock to the hold byte)
  return file_.canLock(kAppendLockOffset, kMarkHoldOffset - kAppendLockOffset + 1, os::LockKind::Write);
}

bool Table::markHold() {
  if (!markPage_ || readOnly_ || !shared_) return true;
  std::lock_guard lk(holdMu_);
  // The lock before the mark moves: a look that finds the mark apart and no
  // lock held takes its writer for killed.
  if (markHeld_.load(std::memory_order_relaxed) == 0 &&
      !file_.lock(kMarkHoldOffset, 1, os::LockKind::Read, false))
    return false;
  markHeld_.fetch_add(1, std::memory_order_seq_cst);
  markWord(markPage_, kMarkBegun).fetch_add(1, std::memory_order_seq_cst);
  return true;
}

void Table::markUnhold() noexcept {
  std::lock_guard lk(holdMu_);
  if (markHeld_.load(std::memory_order_relaxed) == 0) return;
  // Counted first, "ended" raised after (see markNow), the lock released last.
  markHeld_.fetch_sub(1, std::memory_order_seq_cst);
  markHeldDone_.fetch_add(1, std::memory_order_seq_cst);
  std::atomic_ref<std::uint32_t> ended = markWord(markPage_, kMarkEnded);
  std::uint32_t e = ended.load(std::memory_order_acquire);
  for (;;) {
    const std::uint32_t begun = markWord(markPage_, kMarkBegun).load(std::memory_order_acquire);
    if (static_cast<std::int32_t>(begun - e) <= 0) {
      // Closed meanwhile by somebody who took this hold for a killed one:
      // the mark still moves, so that nobody keeps what it read before.
      markWord(markPage_, kMarkBegun).fetch_add(1, std::memory_order_seq_cst);
      continue;
    }
    if (ended.compare_exchange_weak(e, e + 1, std::memory_order_acq_rel)) break;
  }
  if (markHeld_.load(std::memory_order_relaxed) == 0) file_.unlock(kMarkHoldOffset, 1);
}

void Table::markHoldForgotten() noexcept {
  std::lock_guard lk(holdMu_);
  if (markHeld_.load(std::memory_order_relaxed) > 0) markHeld_.fetch_sub(1, std::memory_order_seq_cst);
}

bool Table::markMoved() {
  const std::uint64_t now = markNow();
  if (now == markSeen_ && now != kMarkBusy) return false;
  if (now == kMarkBusy && !readOnly_) {
    // The same write under way for a second: perhaps its writer was killed.
    const std::uint32_t begun = markWord(markPage_, kMarkBegun).load(std::memory_order_acquire);
    const std::int64_t ms = nowMillis();
    if (begun != busyBegun_ || busySince_ == 0) {
      busyBegun_ = begun;
      busySince_ = ms;
    } else if (ms - busySince_ >= 1000) {
      repairMark();
      busySince_ = ms;
    }
  }
  markSeen_ = now;
  return true;
}

void Table::repairMark() {
  if (readOnly_ || !markPage_) return;
  // A live writer writes within a lock it holds (a record's, the append
  // lock or the file lock; an exclusive handle has the file alone): with
  // none held by anybody, "begun" ahead of "ended" is a killed writer's.
  if (markHeld_.load(std::memory_order_acquire) != 0) return;  // (own holds: not closed over them)
  if (shared_ && !nobodyLocks()) return;
  std::uint32_t ended = markWord(markPage_, kMarkEnded).load(std::memory_order_acquire);
  const std::uint32_t begun = markWord(markPage_, kMarkBegun).load(std::memory_order_acquire);
  if (begun != ended) markWord(markPage_, kMarkEnded).compare_exchange_strong(ended, begun);
}

void Table::markBegin() {
  if (!markPage_ || readOnly_) return;
  if (markDepth_++ == 0) {
    const std::uint64_t now = markNow();
    markFresh_ = now == markSeen_ && now != kMarkBusy;
    markFrom_ = static_cast<std::uint32_t>(now);
    markOwn_ = 0;
  }
  ++markOwn_;
  markWord(markPage_, kMarkBegun).fetch_add(1, std::memory_order_seq_cst);
}

void Table::markEnd() noexcept {
  if (!markPage_ || readOnly_ || markDepth_ == 0) return;
  // "ended" never passes "begun" (a killed writer's write set aside meanwhile)
  std::atomic_ref<std::uint32_t> ended = markWord(markPage_, kMarkEnded);
  std::uint32_t e = ended.load(std::memory_order_acquire);
  for (;;) {
    const std::uint32_t begun = markWord(markPage_, kMarkBegun).load(std::memory_order_acquire);
    if (static_cast<std::int32_t>(begun - e) <= 0) break;
    if (ended.compare_exchange_weak(e, e + 1, std::memory_order_acq_rel)) break;
  }
  if (--markDepth_ != 0 || !markFresh_) return;
  // Nobody else's write came between: what this handle caches is true.
  const std::uint64_t now = markNow();
  if (now != kMarkBusy && static_cast<std::uint32_t>(now) == markFrom_ + markOwn_) markSeen_ = now;
}

std::int64_t Table::put(const void* data, std::size_t length, std::int64_t offset) {
  MarkedWrite mark(this);
  if (markPage_ && !readOnly_ && offset >= 0 && static_cast<std::size_t>(offset) + length <= kMarkBegun) {
    // The header's date and count (the bytes before the mark) go into the
    // mapped page, which is the file's page in the system's cache: a store
    // instead of a write, read at once by every other program.  The count
    // is stored as one word, so that nobody reads it half written.
    const auto from = static_cast<std::size_t>(offset);
    std::uint8_t now[kMarkBegun];
    std::memcpy(now, markPage_, kMarkBegun);
    std::memcpy(now + from, data, length);
    if (from <= kMarkCount && from + length >= kMarkCount + 4) {
      os::writeMapped(markPage_ + from, now + from, kMarkCount - from);
      markWord(markPage_, kMarkCount).store(le32(now + kMarkCount), std::memory_order_release);
      std::memcpy(markPage_ + kMarkCount + 4, now + kMarkCount + 4, from + length - (kMarkCount + 4));
    } else {
      os::writeMapped(markPage_ + from, data, length);
    }
    return static_cast<std::int64_t>(length);
  }
  return file_.writeAt(data, length, offset);
}

std::int64_t Table::readHead(void* to, std::size_t length, std::int64_t offset) const {
  if (markPage_ && offset >= 0 && static_cast<std::size_t>(offset) + length <= kMarkBegun) {
    std::memcpy(to, markPage_ + offset, length);
    return static_cast<std::int64_t>(length);
  }
  return file_.readAt(to, length, offset);
}

bool Table::cut(std::int64_t length) {
  MarkedWrite mark(this);
  return file_.truncate(length);
}

void writeWaitingRecords(const Table* except) {
  std::vector<Table*>& w = waitingTables();
  // A handle leaves the list once its writes are written; one that is
  // writing them now (and so writes the others first) is passed over.
  for (;;) {
    Table* t = nullptr;
    for (Table* c : w)
      if (c != except && !c->draining_) {
        t = c;
        break;
      }
    if (!t) return;
    t->writePending();
  }
}

void Table::startWaiting() {
  if (waiting_) return;
  waitingTables().push_back(this);
  waiting_ = true;
}

void Table::stopWaiting() noexcept {
  if (!waiting_) return;
  std::vector<Table*>& w = waitingTables();
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
  waiting_ = false;
}

namespace {

// FNV-1a over a field name's bytes.
std::uint32_t nameHash(const char* p, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
  return h;
}

}  // namespace

void Table::indexNames() {
  std::size_t size = 16;
  while (size < 2 * h_.fields.size()) size *= 2;
  nameSlots_.assign(size, 0);
  longestName_ = 0;
  for (std::size_t i = 0; i < h_.fields.size(); ++i) {
    const std::string& n = h_.fields[i].name;
    longestName_ = std::max(longestName_, n.size());
    for (std::size_t at = nameHash(n.data(), n.size()) & (size - 1);; at = (at + 1) & (size - 1)) {
      if (!nameSlots_[at]) {
        nameSlots_[at] = static_cast<std::uint16_t>(i + 1);
        break;
      }
      if (h_.fields[nameSlots_[at] - 1u].name == n) break;  // (a header never holds a name twice)
    }
  }
}

// The name matches with its blanks left out and its letters raised: put in
// that form on the stack (a lookup, which every put by name makes,
// allocates nothing) and found by its hash.
int Table::fieldIndex(std::string_view name) const {
  char buf[32];
  std::size_t n = 0;
  for (char c : name) {
    if (c == ' ') continue;
    if (n == longestName_ || n == sizeof buf) return -1;  // longer than any field's name
    buf[n++] = textutil::upperAscii(c);
  }
  if (nameSlots_.empty()) return -1;
  const std::string_view want(buf, n);
  const std::size_t mask = nameSlots_.size() - 1;
  for (std::size_t at = nameHash(buf, n) & mask;; at = (at + 1) & mask) {
    const std::uint16_t slot = nameSlots_[at];
    if (!slot) return -1;
    if (h_.fields[slot - 1u].name == want) return slot - 1;
  }
}

Structure Table::structure() const {
  Structure s;
  for (const Field& f : h_.fields) s.push_back(f);
  return s;
}

void Table::requireWritable() const {
  if (readOnly_) fail(ErrorKind::ReadOnly, "table is open read-only", path_);
  if (countDamaged_)
    fail(ErrorKind::Corruption,
         "damaged table (record count " + std::to_string(h_.recCount) + " below the " + std::to_string(physical_) +
             " records in the file)",
         path_);
}

void Table::requireExclusive(const char* what) const {
  // Not even under a file lock: other handles keep positions and cached
  // records that zap and pack would pull away beneath them.
  if (shared_) fail(ErrorKind::NotExclusive, std::string(what) + " needs exclusive use", path_);
}

// ---- the data cache -------------------------------------------------------

void Table::dropCache() {
  // The buffers stay for the blocks read next.
  for (Block& b : blocks_) {
    b.loaded = 0;
    b.used = 0;
  }
  std::fill(slotOf_.begin(), slotOf_.end(), 0u);
  clearAlone();
  lastCount_ = 0;
  lastLoaded_ = 0xffffffffu;
  sequential_ = 0;
  nextRead_ = 0;
  missRun_ = 0;
  steppedRun_ = false;
}

// Every record read alone forgotten; the slots stay for the next ones.
void Table::clearAlone() {
  if (aloneCount_ == 0) return;
  for (std::uint32_t no = 0; no < alone_.size(); ++no) forgetAlone(no);
}

// The records of block `no` read alone forgotten (the block is read whole).
void Table::forgetAlone(std::uint32_t no) {
  if (no >= alone_.size() || alone_[no].count == 0) return;
  Alone& a = alone_[no];
  for (std::uint8_t i = 0; i < a.count; ++i) aloneFree_.push_back(a.slot[i]);
  aloneCount_ -= a.count;
  a.count = 0;
  lastCount_ = 0;  // the last view may have been one of them
}

// A free slot for a record read alone (it stays among the free ones until
// taken from them).
char* Table::freeAloneSlot() {
  if (aloneFree_.empty()) {
    // The first pieces are small, each next one twice the last up to
    // kAloneChunkBytes: a table opened to read a record or two (every table
    // the catalogue opens at the start) takes no 64 KiB piece and no list of
    // a thousand free slots.
    const std::size_t most = std::max<std::size_t>(1, kAloneChunkBytes / h_.recordLen);
    const std::size_t per = std::min(most, std::size_t{8} << std::min<std::size_t>(aloneChunks_.size(), 20));
    aloneChunks_.emplace_back(new char[per * h_.recordLen]);  // not zeroed: each slot is read into first
    aloneBytes_ += per * h_.recordLen;
    char* base = aloneChunks_.back().get();
    for (std::size_t k = per; k-- > 0;) aloneFree_.push_back(base + k * h_.recordLen);
  }
  return aloneFree_.back();
}

// Record n (of block `no`) has been read into `slot`, taken from the free
// ones: a waiting write over what the file has.
void Table::keepAlone(std::uint32_t n, std::uint32_t no, char* slot) {
  if (!held_.empty())
    if (auto it = held_.find(n); it != held_.end()) std::memcpy(slot, it->second.data(), h_.recordLen);
  if (alone_.size() <= no) alone_.resize(static_cast<std::size_t>(no) + 1);
  Alone& a = alone_[no];
  a.rec[a.count] = n;
  a.slot[a.count] = slot;
  ++a.count;
  ++aloneCount_;
}

// Reads record n (of block `no`, whole in the file) alone into a slot.
const char* Table::readAlone(std::uint32_t n, std::uint32_t no) {
  if (aloneCount_ >= maxAlone_) clearAlone();
  char* slot = freeAloneSlot();
  std::int64_t off = h_.headerLen + static_cast<std::int64_t>(n - 1) * h_.recordLen;
  std::int64_t got = file_.readAt(slot, h_.recordLen, off);
  if (got < 0) fail(ErrorKind::Read, "cannot read table", path_, errno);
  if (got != static_cast<std::int64_t>(h_.recordLen))
    fail(ErrorKind::Corruption, "damaged table (record beyond end of file)", path_);
  aloneFree_.pop_back();
  keepAlone(n, no, slot);
  nextRead_ = n + 1;
  lastData_ = slot;
  lastFirst_ = n;
  lastCount_ = 1;
  return slot;
}

void Table::readAhead(const std::uint32_t* recs, std::size_t count) {
  lastCount_ = 0;
  // The records in the file that are not cached, each once.
  const std::uint64_t inFile = pendingFirst_ ? pendingFirst_ - 1u : h_.recCount;
  std::vector<std::uint32_t>& want = aheadWant_;
  want.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t n = recs[i];
    if (n == 0 || n > inFile || (!want.empty() && n <= want.back()) || cachedRecord(n)) continue;
    want.push_back(n);
  }
  if (want.empty()) return;
  // The reads ahead leave the guesses of what the reads that follow do
  // (a scan, a run) as they were.
  const std::uint32_t nextRead = nextRead_, missRun = missRun_, lastLoaded = lastLoaded_, sequential = sequential_;
  const bool steppedRun = steppedRun_;
  std::vector<std::uint32_t>& alone = aheadAlone_;
  alone.clear();
  // A batch never reads more blocks than the cache holds (it would throw
  // out its own).
  std::size_t blocksLeft = maxBlocks_;
  for (std::size_t i = 0; i < want.size();) {
    const std::uint32_t no = (want[i] - 1) / perBlock_;
    std::size_t j = i;
    while (j < want.size() && (want[j] - 1) / perBlock_ == no) ++j;
    const std::size_t have = no < alone_.size() ? alone_[no].count : 0;
    if (have + (j - i) > aloneBeforeBlock_) {
      if (blocksLeft) {
        --blocksLeft;
        load(no, true);
      }
    } else {
      alone.insert(alone.end(), want.begin() + static_cast<std::ptrdiff_t>(i), want.begin() + static_cast<std::ptrdiff_t>(j));
    }
    i = j;
  }
  if (!alone.empty()) {
    if (aloneCount_ + alone.size() > maxAlone_) clearAlone();
    readAheadAlone(alone.data(), std::min(alone.size(), maxAlone_));
  }
  nextRead_ = nextRead;
  missRun_ = missRun;
  lastLoaded_ = lastLoaded;
  sequential_ = sequential;
  steppedRun_ = steppedRun;
  lastCount_ = 0;
}

// Reads records (ascending, in the file, not cached, room for them among
// the records read alone, fewer than aloneBeforeBlock_ in a block with
// those read alone before) alone into slots: those less than
// kAheadGapBytes apart with one call, the bytes between them into a
// scratch buffer.
void Table::readAheadAlone(const std::uint32_t* recs, std::size_t count) {
  constexpr std::size_t kParts = 16;  // a record and the gap before it: two parts each
  const std::int64_t len = static_cast<std::int64_t>(h_.recordLen);
  auto offset = [&](std::uint32_t n) { return static_cast<std::int64_t>(h_.headerLen) + (n - 1) * len; };
  if (!aheadGap_) aheadGap_.reset(new char[kAheadGapBytes]);
  os::File::ReadPart parts[kParts];
  char* slots[kParts];
  for (std::size_t i = 0; i < count;) {
    const std::int64_t from = offset(recs[i]);
    std::int64_t end = from;
    std::size_t k = 0, p = 0;
    while (i + k < count && p + 2 <= kParts) {
      const std::int64_t gap = offset(recs[i + k]) - end;
      if (k > 0 && gap > static_cast<std::int64_t>(kAheadGapBytes)) break;
      if (gap > 0) parts[p++] = {aheadGap_.get(), static_cast<std::size_t>(gap)};
      slots[k] = freeAloneSlot();
      aloneFree_.pop_back();
      parts[p++] = {slots[k], h_.recordLen};
      end = offset(recs[i + k]) + len;
      ++k;
    }
    const std::int64_t got = file_.readAtParts(parts, p, from);
    std::size_t kept = 0;
    // (a file that ended short: the records it did not give are read when asked)
    for (; got >= 0 && kept < k && from + got >= offset(recs[i + kept]) + len; ++kept)
      keepAlone(recs[i + kept], (recs[i + kept] - 1) / perBlock_, slots[kept]);
    for (std::size_t r = k; r-- > kept;) aloneFree_.push_back(slots[r]);
    if (got < 0) fail(ErrorKind::Read, "cannot read table", path_, errno);
    i += k;
  }
}

// (ahead: a block readAhead reads, never as a part of a scan; walk: a
// run of misses going forward loads it, see kWalkBytes)
Table::Block& Table::load(std::uint32_t no, bool ahead, bool walk) {
  sequential_ = no == lastLoaded_ + 1 ? sequential_ + 1 : 0;
  // Only a read of every record in turn is a scan that may cycle through a
  // few buffers: blocks reached in steps, or after records of them were
  // read alone (an order's walk), are read again soon (the items it
  // chose), so they stay cached, as far as the walks' share of the cache
  // (kWalkBytes) holds them.
  const bool scanning =
      !ahead && sequential_ >= kScanRun && !steppedRun_ && !(no < alone_.size() && alone_[no].count > 0);
  const std::uint64_t first = static_cast<std::uint64_t>(no) * perBlock_;
  const std::uint64_t left = h_.recCount - std::min<std::uint64_t>(h_.recCount, first);
  // A long scan reads the blocks after this one that are not cached with
  // it, in one system call: a call costs about as much as copying a
  // third of a block.  So does a long walk going forward through the
  // file in steps (the items of accounts that alternate): it reads on
  // into the blocks that follow, which go into the walks' share as the
  // blocks it reaches one by one do.
  const bool longWalk = walk && !ahead && steppedRun_ && sequential_ >= kScanRun;
  std::uint32_t group = 1;
  if (scanning || longWalk)
    while (group < kScanGroup && left > static_cast<std::uint64_t>(group) * perBlock_ && !slotOf(no + group)) ++group;
  lastLoaded_ = no + group - 1;
  lastCount_ = 0;
  Block* blocks[kScanGroup];
  std::size_t at[kScanGroup];
  os::File::ReadPart parts[kScanGroup];
  std::size_t wantBytes = 0;
  for (std::uint32_t j = 0; j < group; ++j) {
    forgetAlone(no + j);
    bool share = false;  // into the walks' share
    if (walk && !ahead) {
      if (walkLoads_.size() <= no + j) walkLoads_.resize(static_cast<std::size_t>(no + j) + 1, 0);
      std::uint8_t& loads = walkLoads_[no + j];
      share = loads < kWalkLoads;
      if (share) ++loads;
    }
    // (by index: a block placed later may grow blocks_)
    at[j] = static_cast<std::size_t>(&place(no + j, scanning, share) - blocks_.data());
    Block* b = &blocks_[at[j]];
    b->no = no + j;
    b->loaded = 0;
    b->used = ++tick_;  // taken: the next block of the group must not land here
    if (!b->data) b->data = {static_cast<char*>(arena_->take()), ArenaPiece{arena_.get()}};
    const std::uint64_t want = std::min<std::uint64_t>(perBlock_, left - std::min<std::uint64_t>(left, static_cast<std::uint64_t>(j) * perBlock_));
    parts[j] = {b->data.get(), static_cast<std::size_t>(want) * h_.recordLen};
    wantBytes += parts[j].length;
  }
  for (std::uint32_t j = 0; j < group; ++j) blocks[j] = &blocks_[at[j]];
  std::int64_t off = h_.headerLen + static_cast<std::int64_t>(first) * h_.recordLen;
  std::int64_t got = 0;
  if (wantBytes) got = file_.readAtParts(parts, group, off);
  if (got < 0) fail(ErrorKind::Read, "cannot read table", path_, errno);
  std::uint64_t loaded = static_cast<std::uint64_t>(got) / h_.recordLen;
  if (!held_.empty()) {
    // The held writes over what the file still has.
    const std::uint32_t from = static_cast<std::uint32_t>(first + 1);
    for (auto it = held_.lower_bound(from); it != held_.end() && it->first < from + loaded; ++it) {
      const std::uint64_t k = it->first - from;
      std::memcpy(blocks[k / perBlock_]->data.get() + static_cast<std::size_t>(k % perBlock_) * h_.recordLen,
                  it->second.data(), h_.recordLen);
    }
  }
  for (std::uint32_t j = 0; j < group; ++j) {
    const std::uint64_t at = static_cast<std::uint64_t>(j) * perBlock_;
    blocks[j]->loaded = static_cast<std::uint32_t>(std::min<std::uint64_t>(perBlock_, loaded - std::min(loaded, at)));
  }
  nextRead_ = static_cast<std::uint32_t>(first + blocks[0]->loaded + 1);
  return *blocks[0];
}

// Do the held writes reach over half the blocks walks may hold?  A walk
// that writes as it goes (claims along an order) then writes them before
// the blocks between them leave the cache: they are written with them in
// one call (writeHeld), not record by record.
bool Table::heldSpanFull() const {
  const std::uint64_t span = held_.rbegin()->first - held_.begin()->first;
  return span * h_.recordLen * 2 >= walkShare() * perBlock_ * h_.recordLen;
}

// The blocks walks may hold (at least two scan groups).
std::size_t Table::walkShare() const {
  const std::size_t blockBytes = static_cast<std::size_t>(perBlock_) * h_.recordLen;
  return std::min(maxBlocks_, std::max<std::size_t>(2 * kScanGroup, kWalkBytes / blockBytes));
}

// The cache block for block number no: the one holding it, else (in a long
// scan) the one a group of blocks back, else (a walk whose blocks fill
// their share) the least recently used of the walks' blocks, else a free
// one, else the least recently used.
Table::Block& Table::place(std::uint32_t no, bool scanning, bool walk) {
  Block* b = nullptr;
  const std::size_t have = slotOf(no);
  auto reuse = [&](std::size_t victim) {
    if (blocks_[victim].used) slotOf_[blocks_[victim].no] = 0;
    if (slotOf_.size() <= no) slotOf_.resize(static_cast<std::size_t>(no) + 1, 0u);
    slotOf_[no] = static_cast<std::uint32_t>(victim + 1);
    b = &blocks_[victim];
  };
  const std::size_t back = scanning ? slotOf(no - kScanGroup) : 0;
  if (have) {
    b = &blocks_[have - 1];
  } else if (back) {
    // A long sequential scan reads on through the buffers of one group of
    // blocks, which stay in the processor's cache, and leaves the rest of
    // the cache alone.
    reuse(back - 1);
  } else if (walk && walkSlots_.size() >= walkShare()) {
    std::size_t victim = walkSlots_[0];
    for (const std::uint32_t i : walkSlots_)
      if (blocks_[i].used < blocks_[victim].used) victim = i;
    reuse(victim);
  } else {
    std::size_t victim = blocks_.size();
    for (std::size_t i = 0; i < blocks_.size(); ++i)
      if (!blocks_[i].used) {
        victim = i;
        break;
      }
    if (victim == blocks_.size() && blocks_.size() < maxBlocks_) {
      blocks_.emplace_back();
    } else if (victim == blocks_.size()) {
      victim = 0;
      for (std::size_t i = 1; i < blocks_.size(); ++i)
        if (blocks_[i].used < blocks_[victim].used) victim = i;
    }
    reuse(victim);
    if (walk && !b->walkSlot) {
      b->walkSlot = true;
      walkSlots_.push_back(static_cast<std::uint32_t>(victim));
    }
  }
  return *b;
}

// An own append just wrote record n: when it follows the records of its
// cached block (or starts a block), it goes into the cache, so that reading
// it back makes no system call.  Any other block is read when asked.
void Table::keepAppended(std::uint32_t n, const char* data) {
  std::uint32_t idx = n - 1, no = idx / perBlock_, r = idx % perBlock_;
  const std::size_t slot = slotOf(no);
  Block* b = slot ? &blocks_[slot - 1] : nullptr;
  if (b ? r != b->loaded : r != 0) return;
  if (!b) {
    // A long run of appends (a table written whole) goes on through two
    // buffers, as a long scan reads: the cache does not grow with it.
    appendRun_ = no == lastAppendBlock_ + 1 ? appendRun_ + 1 : 0;
    lastAppendBlock_ = no;
    b = &place(no, appendRun_ >= kScanRun);
    b->no = no;
    if (!b->data) b->data = {static_cast<char*>(arena_->take()), ArenaPiece{arena_.get()}};
  }
  std::memcpy(b->data.get() + static_cast<std::size_t>(r) * h_.recordLen, data, h_.recordLen);
  b->loaded = r + 1;
  b->used = ++tick_;
  lastCount_ = 0;
}

const char* Table::recordSlow(std::uint32_t n) {
  if (pendingFirst_ && n >= pendingFirst_ && n <= h_.recCount)
    return pending_.data() + static_cast<std::size_t>(n - pendingFirst_) * h_.recordLen;
  if (n == 0 || n > h_.recCount) {
    if (n != 0) refreshCount();
    if (n == 0 || n > h_.recCount) fail(ErrorKind::Argument, "record " + std::to_string(n) + " does not exist", path_);
  }
  std::uint32_t idx = n - 1, no = idx / perBlock_, r = idx % perBlock_;
  const std::size_t slot = slotOf(no);
  Block* b = slot ? &blocks_[slot - 1] : nullptr;
  if (!b || !holds(*b, r)) {
    if (char* slot = aloneHolds(n, no)) {
      if (n == nextRead_) nextRead_ = n + 1;
      lastData_ = slot;
      lastFirst_ = n;
      lastCount_ = 1;
      return slot;
    }
    // A miss right behind the records read last continues a run; only a
    // run (a scan) reads whole blocks.  Other misses (records reached
    // through an index, scattered over the file) read their record alone:
    // a whole block for each would read the file many times over.
    // A miss a few records behind them (an order that goes through the
    // file in small steps: the items of two accounts that alternate)
    // continues it too, but such a run is no scan (see load()).
    const std::uint32_t gap = std::max<std::uint32_t>(kRunGap, static_cast<std::uint32_t>(kRunGapBytes / h_.recordLen));
    const bool near = nextRead_ && n > nextRead_ && n - nextRead_ < gap;
    missRun_ = n == nextRead_ || near ? missRun_ + 1 : 0;
    if (missRun_ <= 1) steppedRun_ = near;
    else if (near) steppedRun_ = true;
    const bool run = missRun_ >= kRun;
    // A random read that misses a full cache would throw another block
    // out for one record: read the record into single_.  A second miss in
    // the block read from last time is kept: the reads keep near each
    // other (an order whose keys follow the records).
    if (!b && !run && no != singleBlock_ && blocks_.size() >= maxBlocks_ && (++randomMisses_ & 31) != 0) {
      singleBlock_ = no;
      nextRead_ = n + 1;
      return readSingle(n);
    }
    // A record is read alone only when it is in the file (an exclusive
    // handle's appends from pendingFirst_ on are not there yet).
    const std::uint64_t inFile = pendingFirst_ ? pendingFirst_ - 1u : h_.recCount;
    const bool few = no >= alone_.size() || alone_[no].count < aloneBeforeBlock_;
    if (!run && n <= inFile && few && (!b || b->loaded == 0)) return readAlone(n, no);
    b = &load(no, false, run);
    if (!holds(*b, r)) fail(ErrorKind::Corruption, "damaged table (record beyond end of file)", path_);
  }
  b->used = ++tick_;
  lastData_ = b->data.get();
  lastFirst_ = no * perBlock_ + 1;
  lastCount_ = b->loaded;
  // A run that goes on through records already here stays a run, and a
  // scan that goes on through a block already here stays a long scan; so
  // does a walk in steps that goes on into a block its last read brought
  // with the one before.
  if (n == nextRead_ || (steppedRun_ && nextRead_ && n > nextRead_ && n - nextRead_ < std::max<std::uint32_t>(kRunGap, static_cast<std::uint32_t>(kRunGapBytes / h_.recordLen)))) {
    nextRead_ = lastFirst_ + lastCount_;
    if (no == lastLoaded_ + 1) lastLoaded_ = no;
  }
  return b->data.get() + static_cast<std::size_t>(r) * h_.recordLen;
}

const char* Table::readSingle(std::uint32_t n) {
  lastCount_ = 0;
  single_.resize(h_.recordLen);
  std::int64_t off = h_.headerLen + static_cast<std::int64_t>(n - 1) * h_.recordLen;
  std::int64_t got = file_.readAt(single_.data(), h_.recordLen, off);
  if (got < 0) fail(ErrorKind::Read, "cannot read table", path_, errno);
  if (got != static_cast<std::int64_t>(h_.recordLen))
    fail(ErrorKind::Corruption, "damaged table (record beyond end of file)", path_);
  if (!held_.empty())
    if (auto it = held_.find(n); it != held_.end()) std::memcpy(single_.data(), it->second.data(), h_.recordLen);
  lastData_ = single_.data();
  lastFirst_ = n;
  lastCount_ = 1;
  return lastData_;
}

void Table::rereadRecord(std::uint32_t n) {
  if (singleHolds(n)) lastCount_ = 0;  // read again when asked
  std::uint32_t idx = n - 1, no = idx / perBlock_, r = idx % perBlock_;
  std::int64_t off = h_.headerLen + static_cast<std::int64_t>(idx) * h_.recordLen;
  if (char* slot = aloneHolds(n, no)) {
    // not to be used stale: the block's records read alone are read again when asked
    if (file_.readAt(slot, h_.recordLen, off) != h_.recordLen) forgetAlone(no);
    return;
  }
  const std::size_t slot = slotOf(no);
  if (!slot) return;
  Block& b = blocks_[slot - 1];
  if (!holds(b, r)) return;
  if (file_.readAt(b.data.get() + static_cast<std::size_t>(r) * h_.recordLen, h_.recordLen, off) != h_.recordLen) {
    b.loaded = 0;  // a stale block must not be used: read it again when asked
    lastCount_ = 0;
  }
}

std::uint32_t Table::refreshCount() {
  // Under the own file lock nobody else appends: the count read at the lock,
  // raised by the own appends, is the file's (held appends stay held).
  if (shared_ && fileLocked_) return h_.recCount;
  writePending();
  h_.recCount = refreshCountNoWrite();
  return h_.recCount;
}

std::uint32_t Table::refreshCountNoWrite() {
  std::uint8_t fixed[8];
  if (readHead(fixed, 8, 0) != 8) fail(ErrorKind::Corruption, "damaged table (truncated header)", path_);
  std::uint32_t count = le32(fixed + 4);
  std::int64_t need = h_.headerLen + static_cast<std::int64_t>(count) * h_.recordLen;
  if (need > file_.size()) fail(ErrorKind::Corruption, "damaged table (record count beyond end of file)", path_);
  return count;
}

bool Table::countChangedElsewhere() const {
  if (!shared_ || fileLocked_) return false;
  std::uint8_t count[4];
  if (readHead(count, 4, 4) != 4) return true;
  return le32(count) != h_.recCount;
}

void Table::refresh() {
  // (the mark before the reads: what they bring is at least as new)
  if (markPage_) markSeen_ = markNow();
  dropCache();
  // (under the own file lock nobody else writes: the count stays, and so
  // do the held writes)
  if (shared_ && fileLocked_) return;
  writePending();
  h_.recCount = refreshCountNoWrite();
}

void Table::commit() {
  writePending();
  if (!readOnly_ && !scratch_) file_.flush();
  if (memo_ && !readOnly_ && !scratch_) memo_->flush();
  refresh();
}

// ---- writing ---------------------------------------------------------------

void Table::writeRecord(std::uint32_t n, const char* data, bool mayWait) {
  requireWritable();
  if (n == 0 || (n > h_.recCount && n > refreshCount()))
    fail(ErrorKind::Argument, "record " + std::to_string(n) + " does not exist", path_);
  if (shared_ && !fileLocked_ && !locks_.count(n))
    fail(ErrorKind::Lock, "record " + std::to_string(n) + " is not locked", path_);
  if (pendingFirst_ && n >= pendingFirst_) {
    std::memcpy(pending_.data() + static_cast<std::size_t>(n - pendingFirst_) * h_.recordLen, data, h_.recordLen);
    dateDirty_ = true;
    return;
  }
  if (shared_ && fileLocked_ && holdAppends_) {
    // Held with the appends: written, records in their order and those
    // that follow one another with one call, by writePending().
    hold(n, data);
    dateDirty_ = true;
  } else if (shared_ && fileLocked_ && mayWait) {
    // Nobody else writes under the file lock, and the record's keys stay:
    // it waits with the others (see writeWaitingRecords).
    hold(n, data);
    dateDirty_ = true;
    startWaiting();
    if (held_.size() * h_.recordLen >= kPendingBytes || heldSpanFull()) writePending();
  } else {
    // The waiting writes of every handle, this one's too, go first.
    writeWaitingRecords();
    std::int64_t off = h_.headerLen + static_cast<std::int64_t>(n - 1) * h_.recordLen;
    if (put(data, h_.recordLen, off) != h_.recordLen) fail(ErrorKind::Write, "cannot write table", path_, errno);
    dateDirty_ = true;
  }
  if (singleHolds(n)) std::memcpy(single_.data(), data, h_.recordLen);
  std::uint32_t idx = n - 1, no = idx / perBlock_, r = idx % perBlock_;
  if (char* slot = aloneHolds(n, no)) std::memcpy(slot, data, h_.recordLen);
  const std::size_t slot = slotOf(no);
  if (slot && holds(blocks_[slot - 1], r))
    std::memcpy(blocks_[slot - 1].data.get() + static_cast<std::size_t>(r) * h_.recordLen, data, h_.recordLen);
}

std::uint32_t Table::appendRecord(const char* data) { return appendRecord(data, {}); }

std::uint32_t Table::appendRecord(const char* data, const std::function<void(std::uint32_t)>& beforeWrite) {
  requireWritable();
  if (!shared_ || (holdAppends_ && fileLocked_)) {
    // Nobody else has the file open, or nobody else may append or write
    // while this handle holds the file lock (an append needs the lock of
    // its record, which lies inside the file lock's range): the count in
    // memory is the authority (read at the lock).
    if (h_.recCount == 0xffffffffu) fail(ErrorKind::Write, "table full", path_);
    std::uint32_t n = h_.recCount + 1;
    if (beforeWrite) beforeWrite(n);
    if (!pendingFirst_) pendingFirst_ = n;
    // Past a few records the buffer takes at once the room of all it holds
    // before it is written (and the end mark written with them): grown by
    // doubling it would be copied into ever new memory on the way.
    if (pending_.size() + h_.recordLen + 1 > pending_.capacity() && pending_.size() >= kPendingGrown)
      pending_.reserve(kPendingBytes + h_.recordLen + 1);
    pending_.append(data, h_.recordLen);
    h_.recCount = n;
    dateDirty_ = true;
    // (under the file lock every record counts as locked)
    if (!shared_) locks_.emplace_hint(locks_.end(), n);  // n is the largest yet: constant time
    if (pending_.size() >= kPendingBytes) writePending();
    return n;
  }
  writeWaitingRecords();
  // What needs no lock is ready before the append lock is taken, so that
  // other appenders wait for nothing but the file's own calls.
  appendBuf_.assign(data, h_.recordLen);
  appendBuf_.push_back(static_cast<char>(kEofMarker));
  const lang::Ymd d = todayYmd();
  std::uint32_t n = 0;
  bool lockedHere = false;
  {
    if (!appendLock_.take()) fail(ErrorKind::Lock, "cannot lock", path_, errno);
    struct Give {
      ParkedLock& l;
      bool ok = false;
      ~Give() {
        if (ok) l.release();
        else l.releaseNow();
      }
    } give{appendLock_};
    // The count in the file is the authority: read it under the lock.
    std::uint8_t fixed[8];
    if (readHead(fixed, 8, 0) != 8) fail(ErrorKind::Corruption, "damaged table (truncated header)", path_);
    std::uint32_t count = le32(fixed + 4);
    if (count == 0xffffffffu) fail(ErrorKind::Write, "table full", path_);
    n = count + 1;
    if (!fileLocked_ && !locks_.count(n)) {
      if (!file_.lock(recordLockOffset(n), 1, os::LockKind::Write, false)) return 0;
      lockedHere = true;
    }
    if (beforeWrite) {
      try {
        beforeWrite(n);
      } catch (...) {
        if (lockedHere) file_.unlock(recordLockOffset(n), 1);
        throw;
      }
    }
    std::int64_t off = h_.headerLen + static_cast<std::int64_t>(count) * h_.recordLen;
    std::uint8_t hdr[8];
    std::memcpy(hdr, fixed, 8);
    patchCount(hdr, n, d.year, d.month, d.day);
    // Record first, count after: a process dying in between leaves the old count.
    MarkedWrite mark(this);
    if (put(appendBuf_.data(), appendBuf_.size(), off) != static_cast<std::int64_t>(appendBuf_.size()) ||
        put(hdr + 1, 7, 1) != 7) {
      if (lockedHere) file_.unlock(recordLockOffset(n), 1);
      fail(ErrorKind::Write, "cannot write table", path_, errno);
    }
    give.ok = true;
  }  // the append lock goes: what follows concerns this handle alone
  if (lockedHere) locks_.emplace_hint(locks_.end(), n);
  h_.recCount = n;
  keepAppended(n, data);
  return n;
}

void Table::badFieldIndex() const { fail(ErrorKind::Argument, "field number out of range", path_); }

lang::Value Table::memoField(const Field& f, const char* rec) const {
  if (!memo_) fail(ErrorKind::Open, "memo file not open", path_);
  return lang::Value::memo(memo_->read(memoBlock(f, rec)));
}

void Table::putField(char* rec, int index, const lang::Value& v) {
  if (index < 0 || index >= fieldCount()) fail(ErrorKind::Argument, "field number out of range", path_);
  const Field& f = h_.fields[static_cast<std::size_t>(index)];
  if (f.type == 'M') {
    requireWritable();
    if (!v.isText()) fail(ErrorKind::DataType, "wrong type for field " + f.name, path_);
    if (!memo_) fail(ErrorKind::Open, "memo file not open", path_);
    std::uint32_t old = memoBlock(f, rec);
    putMemoBlock(f, rec, memo_->write(old, v.text()));
    return;
  }
  encodeField(f, rec, v);
}

// ---- locks -----------------------------------------------------------------

bool Table::lockRecord(std::uint32_t n) {
  if (n == 0) return false;
  if (fileLocked_ || locks_.count(n)) return true;
  if (shared_) {
    if (!file_.lock(recordLockOffset(n), 1, os::LockKind::Write, false)) return false;
    if (n <= h_.recCount) rereadRecord(n);
  }
  locks_.insert(n);
  return true;
}

void Table::unlockRecord(std::uint32_t n) {
  if (!locks_.erase(n)) return;
  if (shared_ && !fileLocked_) file_.unlock(recordLockOffset(n), 1);
}

bool Table::lockFile() {
  if (fileLocked_) return true;
  if (shared_) {
    if (!file_.lock(kFileLockOffset, kFileLockLength, os::LockKind::Write, false)) return false;
    // Own record locks merge into the range.
    locks_.clear();
    ++fileLocks_;
    refresh();
  }
  fileLocked_ = true;
  return true;
}

void Table::holdAppends(bool hold) {
  // (waiting writes go before a batch begins: its held ones wait for its end)
  if (!hold || waiting_) writePending();
  holdAppends_ = hold;
}

void Table::unlockAll() {
  if (shared_ && (pendingFirst_ || !held_.empty())) {
    // The appends and writes held under the file lock reach the file before
    // it goes (the lock goes even when they cannot be written).
    try {
      writePending();
    } catch (...) {
      if (pendingFirst_) h_.recCount = pendingFirst_ - 1;  // what the file counts
      pending_.clear();
      pendingFirst_ = 0;
      held_.clear();
      countBehind_ = false;
      dropCache();
      if (fileLocked_) file_.unlock(kFileLockOffset, kFileLockLength);
      locks_.clear();
      fileLocked_ = false;
      throw;
    }
  }
  if (shared_) {
    if (fileLocked_) {
      file_.unlock(kFileLockOffset, kFileLockLength);
    }
    for (std::uint32_t n : locks_)
      if (!fileLocked_) file_.unlock(recordLockOffset(n), 1);
  }
  locks_.clear();
  fileLocked_ = false;
}

bool Table::isLocked(std::uint32_t n) const { return fileLocked_ || locks_.count(n) > 0; }

std::vector<std::uint32_t> Table::lockedRecords() const { return {locks_.begin(), locks_.end()}; }

const char* Table::cachedRecord(std::uint32_t n) const {
  if (n == 0) return nullptr;
  const std::uint32_t idx = n - 1, no = idx / perBlock_, r = idx % perBlock_;
  if (const std::size_t slot = slotOf(no); slot && holds(blocks_[slot - 1], r))
    return blocks_[slot - 1].data.get() + static_cast<std::size_t>(r) * h_.recordLen;
  return aloneHolds(n, no);
}

void Table::writeHeld() {
  // Records in their order; those that follow one another, or lie a few
  // records apart with the records between them cached (as the file has
  // them: nobody else writes while the writes are held), with one call
  // that takes them from where they are: the held records from held_, the
  // ones between from the cache's blocks, a loaded block's records one
  // after the other as one part (nothing is copied together first).
  const std::size_t len = h_.recordLen;
  const std::uint32_t gap = static_cast<std::uint32_t>(std::max<std::size_t>(1, kMergeGapBytes / std::max<std::size_t>(1, len)));
  std::vector<os::File::WritePart>& parts = heldParts_;  // (kept: its room serves every run)
  std::size_t bytes = 0;
  const auto part = [&](const char* p, std::size_t n) {
    if (!parts.empty() && static_cast<const char*>(parts.back().buffer) + parts.back().length == p)
      parts.back().length += n;
    else
      parts.push_back({p, n});
    bytes += n;
  };
  // Adds records from .. to-1 as the cache has them; false, with the parts
  // as they were, when one of them is not cached.
  const auto addCached = [&](std::uint32_t from, std::uint32_t to) {
    const std::size_t partsBefore = parts.size(), bytesBefore = bytes;
    const std::size_t lastBefore = parts.empty() ? 0 : parts.back().length;
    for (std::uint32_t k = from; k < to;) {
      const std::uint32_t idx = k - 1, no = idx / perBlock_, r = idx % perBlock_;
      if (const std::size_t slot = slotOf(no); slot && holds(blocks_[slot - 1], r)) {
        const Block& b = blocks_[slot - 1];
        const std::uint32_t n = std::min<std::uint32_t>(to - k, b.loaded - r);
        part(b.data.get() + static_cast<std::size_t>(r) * len, static_cast<std::size_t>(n) * len);
        k += n;
      } else if (const char* p = aloneHolds(k, no)) {
        part(p, len);
        ++k;
      } else {
        parts.resize(partsBefore);
        if (partsBefore) parts.back().length = lastBefore;
        bytes = bytesBefore;
        return false;
      }
    }
    return true;
  };
  auto it = held_.begin();
  while (it != held_.end()) {
    const auto from = it;
    const std::uint32_t first = it->first;
    parts.clear();
    bytes = 0;
    std::uint32_t next = first;
    while (it != held_.end() && bytes < kHeldRunBytes) {
      if (it->first != next && (it->first - next > gap || !addCached(next, it->first))) break;
      part(it->second.data(), len);
      next = it->first + 1;
      ++it;
    }
    const std::int64_t off = h_.headerLen + static_cast<std::int64_t>(first - 1) * len;
    MarkedWrite mark(this);
    if (file_.writeAtParts(parts.data(), parts.size(), off) != static_cast<std::int64_t>(bytes)) {
      while (held_.begin() != from) keepHeldNode(held_.begin());  // (those before this run are written; this run's stay)
      fail(ErrorKind::Write, "cannot write table", path_, errno);
    }
  }
  while (!held_.empty()) keepHeldNode(held_.begin());
}

void Table::hold(std::uint32_t n, const char* data) {
  const auto at = held_.lower_bound(n);
  if (at != held_.end() && at->first == n) {
    at->second.assign(data, h_.recordLen);
    return;
  }
  if (heldNodes_.empty()) {
    held_.emplace_hint(at, n, std::string(data, h_.recordLen));
    return;
  }
  auto node = std::move(heldNodes_.back());
  heldNodes_.pop_back();
  node.key() = n;
  node.mapped().assign(data, h_.recordLen);  // (in the room it has: a record's length)
  held_.insert(at, std::move(node));
}

void Table::keepHeldNode(std::map<std::uint32_t, std::string>::iterator it) {
  // (kept for the next held writes, as many as a write of them takes at most)
  auto node = held_.extract(it);
  if (heldNodes_.size() < kPendingBytes / std::max<std::size_t>(1, h_.recordLen) + 1) heldNodes_.push_back(std::move(node));
}

void Table::writePending() {
  if (!held_.empty() || pendingFirst_ || countBehind_) {
    // This handle's writes come after every other handle's waiting ones.
    draining_ = true;
    struct Draining {
      bool& on;
      ~Draining() { on = false; }
    } draining{draining_};
    writeWaitingRecords(this);
    if (!held_.empty()) writeHeld();  // (a failure leaves the rest waiting)
  }
  stopWaiting();
  if (pendingFirst_) {
    // Records first, count after: a process dying in between leaves the
    // count of the records written before.
    pending_.push_back(static_cast<char>(kEofMarker));
    std::int64_t off = h_.headerLen + static_cast<std::int64_t>(pendingFirst_ - 1) * h_.recordLen;
    if (put(pending_.data(), pending_.size(), off) != static_cast<std::int64_t>(pending_.size())) {
      pending_.pop_back();
      fail(ErrorKind::Write, "cannot write table", path_, errno);
    }
    pending_.clear();
    pendingFirst_ = 0;
    countBehind_ = true;
  }
  if (countBehind_) {
    writeHeaderCount();
    countBehind_ = false;
  }
}

// ---- zap and pack -----------------------------------------------------------

void Table::writeHeaderCount() {
  writeWaitingRecords(this);
  lang::Ymd d = todayYmd();
  std::uint8_t hdr[8] = {};
  patchCount(hdr, h_.recCount, d.year, d.month, d.day);
  if (put(hdr + 1, 7, 1) != 7) fail(ErrorKind::Write, "cannot write table", path_, errno);
}

void Table::resetCount(std::uint32_t count) {
  if (readOnly_) fail(ErrorKind::ReadOnly, "table is open read-only", path_);
  if (shared_ && !fileLocked_) fail(ErrorKind::Lock, "setting the count needs the table's file lock", path_);
  writePending();
  std::uint8_t fixed[8];
  if (readHead(fixed, 8, 0) != 8) fail(ErrorKind::Corruption, "damaged table (truncated header)", path_);
  const std::int64_t whole = (file_.size() - static_cast<std::int64_t>(h_.headerLen)) /
                             static_cast<std::int64_t>(std::max<std::size_t>(1, h_.recordLen));
  if (count > le32(fixed + 4) && count > whole)
    fail(ErrorKind::Argument, "the file holds fewer than " + std::to_string(count) + " records", path_);
  h_.recCount = count;
  writeHeaderCount();
  const std::int64_t end = h_.headerLen + static_cast<std::int64_t>(count) * static_cast<std::int64_t>(h_.recordLen);
  char eof = static_cast<char>(kEofMarker);
  if (put(&eof, 1, end) != 1 || !cut(end + 1))
    fail(ErrorKind::Write, "cannot write table", path_, errno);
  physical_ = count;
  countDamaged_ = false;
  dropCache();
}

void Table::zap() {
  // (also a table whose count lost records: none of them stays)
  if (readOnly_) fail(ErrorKind::ReadOnly, "table is open read-only", path_);
  requireExclusive("zap");
  countDamaged_ = false;
  physical_ = 0;
  pending_.clear();
  pendingFirst_ = 0;
  countBehind_ = false;
  h_.recCount = 0;
  writeHeaderCount();
  char eof = static_cast<char>(kEofMarker);
  if (!cut(h_.headerLen) || put(&eof, 1, h_.headerLen) != 1)
    fail(ErrorKind::Write, "cannot write table", path_, errno);
  if (memo_) memo_->zap();
  locks_.clear();
  dropCache();
}

std::string Table::packPath(const std::string& nativeTablePath) { return besideTable(nativeTablePath, std::string(kPackExtension)); }

namespace {

// The side file's trailer, written last: the records kept, and the table as
// it was when the pack began, so that only a side file made from this very
// table is ever copied over it (one beside a table restored from a backup,
// or placed there, is set aside).
//   0  "QXTPK 2\n"            8  uint32 records kept   12 uint32 record length
//   16 uint32 count before    20 uint32 header length  24 uint64 file size before
//   32 header date (3 bytes, then 0)                   36 uint32 0
//   40 uint64 fingerprint of the header from byte 8 (the structure)
//   48 uint64 fingerprint of the first record before  56 the same of the last
constexpr char kPackMark[8] = {'Q', 'X', 'T', 'P', 'K', ' ', '2', '\n'};
constexpr std::size_t kPackTrailer = 64;

}  // namespace

struct PackOrigin {
  std::uint32_t kept = 0, len = 0, count = 0, headerLen = 0;
  std::uint64_t size = 0;
  std::uint8_t date[3] = {};
  std::uint64_t structure = 0, first = 0, last = 0;
};

namespace {

void encodeTrailer(const PackOrigin& o, std::uint8_t* t) {
  std::memset(t, 0, kPackTrailer);
  std::memcpy(t, kPackMark, sizeof kPackMark);
  put32(t + 8, o.kept);
  put32(t + 12, o.len);
  put32(t + 16, o.count);
  put32(t + 20, o.headerLen);
  put64(t + 24, o.size);
  std::memcpy(t + 32, o.date, 3);
  put64(t + 40, o.structure);
  put64(t + 48, o.first);
  put64(t + 56, o.last);
}

bool decodeTrailer(const std::uint8_t* t, PackOrigin& o) {
  if (std::memcmp(t, kPackMark, sizeof kPackMark) != 0) return false;
  o.kept = le32(t + 8);
  o.len = le32(t + 12);
  o.count = le32(t + 16);
  o.headerLen = le32(t + 20);
  o.size = le64(t + 24);
  std::memcpy(o.date, t + 32, 3);
  o.structure = le64(t + 40);
  o.first = le64(t + 48);
  o.last = le64(t + 56);
  return true;
}

}  // namespace

// Reads what the trailer records of the table as it is in the file now
// (kept stays 0).
bool Table::packOrigin(PackOrigin& o) {
  std::string head(h_.headerLen, '\0');
  if (file_.readAt(head.data(), head.size(), 0) != static_cast<std::int64_t>(head.size())) return false;
  const auto* hb = reinterpret_cast<const std::uint8_t*>(head.data());
  o.len = static_cast<std::uint32_t>(h_.recordLen);
  o.count = le32(hb + 4);
  o.headerLen = static_cast<std::uint32_t>(h_.headerLen);
  const std::int64_t size = file_.size();
  if (size < 0) return false;
  o.size = static_cast<std::uint64_t>(size);
  std::memcpy(o.date, hb + 1, 3);
  std::memset(head.data() + 16, 0, 8);  // the change mark is not the structure
  o.structure = fingerprint(hb + 8, head.size() - 8);
  o.first = rawRecordPrint(1);
  o.last = rawRecordPrint(o.count);
  return true;
}

// The fingerprint of record n's bytes as the file holds them (0 for none).
std::uint64_t Table::rawRecordPrint(std::uint32_t n) {
  if (n == 0) return 0;
  std::string rec(h_.recordLen, '\0');
  const std::int64_t at = static_cast<std::int64_t>(h_.headerLen) + static_cast<std::int64_t>(n - 1) * h_.recordLen;
  if (file_.readAt(rec.data(), rec.size(), at) != static_cast<std::int64_t>(rec.size())) return 0;
  return fingerprint(rec.data(), rec.size());
}

// Is the table in the file now the one the pack began on (count, size,
// date, structure, first and last record), or that table with the pack's
// ending begun and killed (records copied from the first on, then the
// count, then the file cut at the new end)?
bool Table::packedFrom(const os::File& side, const PackOrigin& was) {
  PackOrigin now;
  if (!packOrigin(now)) return false;
  if (now.headerLen != was.headerLen || now.len != was.len || now.structure != was.structure) return false;
  auto sidePrint = [&](std::uint32_t n) -> std::uint64_t {
    std::string rec(was.len, '\0');
    const std::int64_t at = static_cast<std::int64_t>(n - 1) * was.len;
    if (n == 0 || side.readAt(rec.data(), rec.size(), at) != static_cast<std::int64_t>(rec.size())) return 1;
    return fingerprint(rec.data(), rec.size());
  };
  const std::uint64_t firstKept = was.kept ? sidePrint(1) : 0;
  // Records behind the kept ones are not written by the ending.
  const bool tailAsWas = was.count <= was.kept || rawRecordPrint(was.count) == was.last;
  if (now.count == was.count && now.size == was.size && std::memcmp(now.date, was.date, 3) == 0)
    return tailAsWas && (now.first == was.first || now.first == firstKept);
  const std::uint64_t newEnd = static_cast<std::uint64_t>(was.headerLen) +
                               static_cast<std::uint64_t>(was.kept) * was.len + 1;
  // The count written: every kept record is in place (what lies behind
  // them is cut off next, the end marker may stand in it already).
  if (now.count != was.kept || (now.size != was.size && now.size != newEnd)) return false;
  return was.kept == 0 || (now.first == firstKept && now.last == sidePrint(was.kept));
}

void Table::pack() {
  requireWritable();
  requireExclusive("pack");
  writePending();
  refreshCount();
  const std::string side = packPath(file_.nativePath());
  PackOrigin origin;
  if (!packOrigin(origin)) fail(ErrorKind::Read, "cannot read table", path_, errno);
  std::error_code ec;
  std::uint32_t out = 0;
  {
    os::File f = os::File::openNative(side, os::Access::ReadWrite, os::Share::Exclusive,
                                      os::Disposition::CreateAlways, ec);
    if (!f.isOpen()) fail(ErrorKind::Write, "cannot write the pack's side file (" + ec.message() + ")", path_);
    const std::size_t len = h_.recordLen;
    std::string chunk;
    std::int64_t at = 0;
    auto put = [&] {
      if (f.writeAt(chunk.data(), chunk.size(), at) != static_cast<std::int64_t>(chunk.size()))
        fail(ErrorKind::Write, "cannot write the pack's side file", path_, errno);
      at += static_cast<std::int64_t>(chunk.size());
      chunk.clear();
    };
    for (std::uint32_t n = 1; n <= h_.recCount; ++n) {
      const char* r = record(n);
      if (isDeleted(r)) continue;
      ++out;
      chunk.append(r, len);
      if (chunk.size() >= kPendingBytes) put();
    }
    put();
    // The trailer last: from here on the pack is ended by whoever opens next.
    origin.kept = out;
    std::uint8_t t[kPackTrailer];
    encodeTrailer(origin, t);
    chunk.assign(reinterpret_cast<const char*>(t), sizeof t);
    put();
  }
  finishPack();
  locks_.clear();
}

bool Table::finishPack() {
  if (shared_ && !fileLocked_) fail(ErrorKind::Lock, "ending a pack needs the table's file lock", path_);
  const std::string side = packPath(file_.nativePath());
  std::error_code ec;
  os::File f = os::File::openNative(side, os::Access::Read, os::Share::Exclusive, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) return false;  // none, or a pack writing it now
  const std::size_t len = h_.recordLen;
  const std::int64_t size = f.size();
  std::uint8_t tail[kPackTrailer] = {};
  PackOrigin was;
  const bool whole = size >= static_cast<std::int64_t>(kPackTrailer) &&
                     f.readAt(tail, kPackTrailer, size - static_cast<std::int64_t>(kPackTrailer)) ==
                         static_cast<std::int64_t>(kPackTrailer) &&
                     decodeTrailer(tail, was) && was.len == len &&
                     size - static_cast<std::int64_t>(kPackTrailer) ==
                         static_cast<std::int64_t>(was.kept) * static_cast<std::int64_t>(len);
  if (!whole) {
    // Killed while it wrote the side file (its trailer comes last): the
    // table is as it was.  A file that ends in a trailer of another form or
    // length was not made by a pack of this table as it is.
    f.close();
    std::uint8_t end[16] = {};
    os::File g = os::File::openNative(side, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
    const bool marked = g.isOpen() && size >= 16 && g.readAt(end, 16, size - 16) == 16 &&
                        std::memcmp(end, kPackMark, 6) == 0;
    g.close();
    if (marked || (size >= static_cast<std::int64_t>(kPackTrailer) && std::memcmp(tail, kPackMark, 6) == 0))
      setAside(side, "its trailer does not fit this table");
    else
      os::removeNative(side);
    return false;
  }
  const std::uint32_t kept = was.kept;
  if (!packedFrom(f, was)) {
    f.close();
    setAside(side, "a pack of another table, or of this one before it was changed or restored");
    return false;
  }
  // The records in place, then the count, the end marker and the end: the
  // same bytes again when a kill makes the next open do it once more.
  std::vector<char> buf(std::max<std::size_t>(len, kPendingBytes / len * len));
  for (std::int64_t at = 0, total = size - static_cast<std::int64_t>(kPackTrailer); at < total;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(buf.size()), total - at));
    if (f.readAt(buf.data(), n, at) != static_cast<std::int64_t>(n))
      fail(ErrorKind::Read, "cannot read the pack's side file", path_, errno);
    if (put(buf.data(), n, h_.headerLen + at) != static_cast<std::int64_t>(n))
      fail(ErrorKind::Write, "cannot write table", path_, errno);
    at += static_cast<std::int64_t>(n);
  }
  dropCache();
  h_.recCount = kept;
  writeHeaderCount();
  const std::int64_t end = h_.headerLen + static_cast<std::int64_t>(kept) * static_cast<std::int64_t>(len);
  char eof = static_cast<char>(kEofMarker);
  if (put(&eof, 1, end) != 1 || !cut(end + 1))
    fail(ErrorKind::Write, "cannot write table", path_, errno);
  physical_ = kept;
  f.close();
  os::removeNative(side);
  return true;
}

std::uint32_t Table::copyTo(std::string_view target, const KeepFn& keep) {
  requireExclusive("copy");
  writePending();
  const std::uint32_t count = countDamaged_ ? physical_ : h_.recCount;
  const std::size_t len = h_.recordLen;
  std::string head(h_.headerLen, '\0');
  if (file_.readAt(head.data(), head.size(), 0) != static_cast<std::int64_t>(head.size()))
    fail(ErrorKind::Read, "cannot read table", path_, errno);
  std::error_code ec;
  os::File out = os::File::open(target, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
  if (!out.isOpen()) fail(ErrorKind::Open, "cannot create table (" + ec.message() + ")", std::string(target), ec.value());
  auto put = [&](const void* p, std::size_t n, std::int64_t at) {
    if (out.writeAt(p, n, at) != static_cast<std::int64_t>(n))
      fail(ErrorKind::Write, "cannot write table", std::string(target), errno);
  };
  // The header with a count of 0 until every record is written.
  std::uint8_t zero[4] = {};
  std::memcpy(head.data() + 4, zero, 4);
  put(head.data(), head.size(), 0);
  const std::uint32_t perChunk = static_cast<std::uint32_t>(std::max<std::size_t>(1, (256u << 10) / len));
  std::vector<char> in(static_cast<std::size_t>(perChunk) * len);
  std::string buf;
  std::uint32_t written = 0;
  std::int64_t at = static_cast<std::int64_t>(h_.headerLen);
  for (std::uint32_t first = 1; first <= count; first += perChunk) {
    const std::uint32_t n = std::min(perChunk, count - first + 1);
    const std::int64_t off = static_cast<std::int64_t>(h_.headerLen) + static_cast<std::int64_t>(first - 1) * len;
    if (file_.readAt(in.data(), static_cast<std::size_t>(n) * len, off) != static_cast<std::int64_t>(n * len))
      fail(ErrorKind::Read, "cannot read table", path_, errno);
    buf.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
      const char* r = in.data() + static_cast<std::size_t>(i) * len;
      if (keep && !keep(first + i, r)) continue;
      buf.append(r, len);
      ++written;
    }
    put(buf.data(), buf.size(), at);
    at += static_cast<std::int64_t>(buf.size());
  }
  const char eof = static_cast<char>(kEofMarker);
  put(&eof, 1, at);
  const std::uint8_t c[4] = {static_cast<std::uint8_t>(written), static_cast<std::uint8_t>(written >> 8),
                             static_cast<std::uint8_t>(written >> 16), static_cast<std::uint8_t>(written >> 24)};
  put(c, 4, 4);
  if (!out.flush()) fail(ErrorKind::Write, "cannot write table", std::string(target), errno);
  if (memo_) {
    memo_->flush();
    const std::string memoTarget = memoPath(target, memo_->kind());
    os::File m = os::File::open(memoTarget, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
    if (!m.isOpen()) fail(ErrorKind::Open, "cannot create memo (" + ec.message() + ")", memoTarget, ec.value());
    std::vector<char> b(1 << 16);
    for (std::int64_t pos = 0;;) {
      const std::int64_t got = memo_->file().readAt(b.data(), b.size(), pos);
      if (got < 0) fail(ErrorKind::Read, "cannot read memo", memo_->path(), errno);
      if (got == 0) break;
      if (m.writeAt(b.data(), static_cast<std::size_t>(got), pos) != got)
        fail(ErrorKind::Write, "cannot write memo", memoTarget, errno);
      pos += got;
    }
    if (!m.flush()) fail(ErrorKind::Write, "cannot write memo", memoTarget, errno);
  }
  return written;
}

}  // namespace qx::table
