// NTX indexes: building, reading and changing the B-tree that ntx.h lays out.
//
// The file is organised in divisions; new code goes into the right one:
//   header           encoding and checking the header page
//   bulk build       NtxBuilder: sorting the keys (in runs spilled to a file
//                    and merged when they are many), writing the tree bottom-up
//   opening and the page cache
//                    open, refresh, page(): pages read under the index lock,
//                    checked and cached; retry() starts again on a new version
//   the search summary
//                    per cached page: the keys' common prefix and the next
//                    four bytes of each key, searched without branches
//   cursor           descend, seek, skip, key counts, check()
//   changes: locking and writing
//                    the index lock around a change, page and header writes,
//                    places for pages (free list or end of the file)
//   changes: building and committing a change
//                    a Change gathers copies of the pages it alters; commit()
//                    writes them in the order that survives a killed writer
//   changes: insertion and removal
//                    the B-tree algorithms (split, refill, merge) on a Change,
//                    and the public insert/remove/update
#include "platform/table/ntx.h"

#include <unordered_set>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_set>

#include "platform/os/fileops.h"
#include "platform/os/pages.h"
#include "platform/os/path.h"
#include "platform/table/bytes.h"
#include "platform/table/error.h"
#include "platform/table/filekinds.h"
#include "platform/table/keysort.h"
#include "platform/table/locks.h"

namespace qx::table {

namespace {

constexpr int kMaxDepth = 40;

int maxItemsFor(int keySize) { return 1020 / (keySize + 10) - 1; }

// Raw page access (the offsets were checked when the page entered the cache).
inline int count(const std::uint8_t* p) { return le16(p); }
inline const std::uint8_t* item(const std::uint8_t* p, int i) { return p + le16(p + 2 + 2 * i); }
inline std::uint32_t childOf(const std::uint8_t* it) { return le32(it); }
inline std::uint32_t recOf(const std::uint8_t* it) { return le32(it + 4); }
inline const std::uint8_t* keyOf(const std::uint8_t* it) { return it + 8; }

// memcmp of key bytes, eight at a time and without a call: keys are short,
// and the search through a page compares a key at every step.
static_assert(std::endian::native == std::endian::little);
inline int compareKey(const std::uint8_t* a, const void* bv, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(bv);
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  for (; n; ++a, ++b, --n)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

// Encodes a node of n keys in the canonical layout: items in key order at
// ascending offsets.  childAt(i) for i in 0..n, recAt(i) and keyAt(i) (the
// key's bytes) for i < n.
template <class Child, class Rec, class Key>
void encodePage(std::uint8_t* p, int maxItems, int keySize, int n, Child childAt, Rec recAt, Key keyAt) {
  std::memset(p, 0, NtxIndex::kPageSize);
  put16(p, static_cast<std::uint32_t>(n));
  int itemSize = keySize + 8;
  int base = 2 + 2 * (maxItems + 1);
  for (int i = 0; i <= maxItems; ++i) put16(p + 2 + 2 * i, static_cast<std::uint32_t>(base + i * itemSize));
  for (int i = 0; i <= n; ++i) {
    std::uint8_t* it = p + base + i * itemSize;
    put32(it, childAt(i));
    if (i < n) {
      put32(it + 4, recAt(i));
      std::memcpy(it + 8, keyAt(i), static_cast<std::size_t>(keySize));
    }
  }
}

}  // namespace

// ---- header -------------------------------------------------------------------

namespace {
// The header's numbers come first (bytes 0-21); the texts and the unique
// flag after them never change once the file is built.
constexpr int kHeaderFixedBytes = 22;
}  // namespace

std::string NtxIndex::encodeHeader(const Header& h) {
  std::string out(kPageSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  encodeHeaderFixed(h, p);
  std::memcpy(p + 22, h.keyExpr.data(), std::min<std::size_t>(h.keyExpr.size(), 255));
  p[278] = h.unique ? 1 : 0;
  std::memcpy(p + 282, h.forExpr.data(), std::min<std::size_t>(h.forExpr.size(), 255));
  return out;
}

void NtxIndex::encodeHeaderFixed(const Header& h, std::uint8_t* p) {
  put16(p, h.sig);
  put16(p + 2, h.version);
  put32(p + 4, h.root);
  put32(p + 8, h.freeList);
  put16(p + 12, h.itemSize);
  put16(p + 14, h.keySize);
  put16(p + 16, h.keyDec);
  put16(p + 18, h.maxItems);
  put16(p + 20, h.half);
}

NtxIndex::Header NtxIndex::decodeHeader(const std::uint8_t* p, std::int64_t fileSize, const std::string& file,
                                        bool markTolerated) {
  auto bad = [&](const char* why) { fail(ErrorKind::Corruption, std::string("damaged index (") + why + ")", file); };
  Header h;
  h.sig = le16(p);
  h.version = le16(p + 2);
  h.root = le32(p + 4);
  h.freeList = le32(p + 8);
  h.itemSize = le16(p + 12);
  h.keySize = le16(p + 14);
  h.keyDec = le16(p + 16);
  h.maxItems = le16(p + 18);
  h.half = le16(p + 20);
  if ((h.sig & kBatchMark) && !markTolerated) bad("a batch of changes broke off; the index must be built again");
  h.sig = static_cast<std::uint16_t>(h.sig & ~kBatchMark);
  if ((h.sig & 0xff) != 6 && (h.sig & 0xff) != 7) bad("unknown signature");
  if (h.keySize < 1 || h.keySize > kMaxKeySize || h.itemSize != h.keySize + 8) bad("bad key size");
  if (h.maxItems < 2 || 2 + (h.maxItems + 1) * (h.itemSize + 2) > kPageSize) bad("bad page capacity");
  if (h.half < 1 || h.half > h.maxItems / 2 + 1) bad("bad half page");
  auto validOff = [&](std::uint32_t off) {
    return off % kPageSize == 0 && off >= static_cast<std::uint32_t>(kPageSize) &&
           static_cast<std::int64_t>(off) + kPageSize <= fileSize;
  };
  if (!validOff(h.root)) bad("root page outside the file");
  if (h.freeList != 0 && !validOff(h.freeList)) bad("free page outside the file");
  auto text = [&](int off) {
    std::string s;
    for (int i = 0; i < 256 && p[off + i]; ++i) s += static_cast<char>(p[off + i]);
    return s;
  };
  h.keyExpr = text(22);
  h.unique = p[278] != 0;
  h.forExpr = text(282);
  return h;
}

IndexSpec NtxIndex::spec() const {
  return IndexSpec{hdr_.keyExpr, hdr_.forExpr, hdr_.keySize, hdr_.keyDec, hdr_.unique};
}

std::string NtxIndex::padKey(std::string_view key) const {
  std::string k(key.substr(0, hdr_.keySize));
  k.resize(hdr_.keySize, ' ');
  return k;
}

// ---- bulk build -----------------------------------------------------------------

NtxBuilder::NtxBuilder(IndexSpec spec, std::string indexPath, std::size_t runBytes)
    : spec_(std::move(spec)), indexPath_(std::move(indexPath)), runBytes_(std::max<std::size_t>(runBytes, 1)) {
  if (spec_.keySize < 1 || spec_.keySize > NtxIndex::kMaxKeySize)
    fail(ErrorKind::Argument, "index key size must be 1.." + std::to_string(NtxIndex::kMaxKeySize));
  if (spec_.keyExpr.size() > 255 || spec_.forExpr.size() > 255)
    fail(ErrorKind::Argument, "index expression longer than 255 characters");
}

void NtxBuilder::reserve(std::size_t n) {
  const std::size_t ks = static_cast<std::size_t>(spec_.keySize);
  if (!indexPath_.empty()) n = std::min(n, runBytes_ / ks + 1);
  keys_.reserve(n * ks);
  recs_.reserve(n);
}

void NtxBuilder::add(std::string_view key, std::uint32_t recno) {
  std::size_t ks = static_cast<std::size_t>(spec_.keySize);
  std::size_t n = std::min(ks, key.size());
  // (room made and filled in two copies, not one element at a time)
  const std::size_t at = keys_.size();
  keys_.resize(at + ks);
  if (n) std::memcpy(keys_.data() + at, key.data(), n);
  std::memset(keys_.data() + at + n, ' ', ks - n);
  recs_.push_back(recno);
  if (keys_.size() >= runBytes_ && !indexPath_.empty()) spill(true);
}

void NtxBuilder::adoptKeys(std::vector<char, LargeAllocator<char>>&& keys) {
  const std::size_t ks = static_cast<std::size_t>(spec_.keySize);
  if (!recs_.empty() || runs_ || keys.size() % ks != 0)
    fail(ErrorKind::Argument, "index keys given in one piece after other keys, or cut", indexPath_);
  const std::size_t n = keys.size() / ks;
  if (n > 0xffffffffu) fail(ErrorKind::Argument, "too many index keys", indexPath_);
  keys_ = std::move(keys);
  recs_.resize(n);
  for (std::size_t i = 0; i < n; ++i) recs_[i] = static_cast<std::uint32_t>(i + 1);
  if (keys_.size() >= runBytes_ && !indexPath_.empty()) spill(true);
}

namespace {

// The runs are written in pieces of this size.
constexpr std::size_t kSpillChunk = std::size_t{256} << 10;

}  // namespace

// The runs' file and the run being sorted and written beside the caller,
// who meanwhile gathers the next one.
struct NtxBuilder::Runs {
  os::File file;
  std::string indexPath;
  std::int64_t size = 0;
  std::vector<Run> list;
  std::vector<char, LargeAllocator<char>> keys;  // the run in work
  std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> recs;
  std::thread worker;
  std::exception_ptr error;

  ~Runs() {
    if (worker.joinable()) worker.join();
  }
  // Waits for the run in work; its failure comes out here.
  void finish() {
    if (worker.joinable()) worker.join();
    if (error) std::rethrow_exception(std::exchange(error, nullptr));
  }
  void write(std::size_t ks, bool unique) {
    SortEntries e = sortKeys(keys.data(), ks, recs.data(), recs.size(), unique);
    const std::int64_t start = size;
    std::string buf;
    buf.reserve(kSpillChunk + ks + 4);
    auto flush = [&] {
      if (file.writeAt(buf.data(), buf.size(), size) != static_cast<std::int64_t>(buf.size()))
        fail(ErrorKind::Write, "cannot write the index's sort file", indexPath, errno);
      size += static_cast<std::int64_t>(buf.size());
      buf.clear();
    };
    for (const SortEntry& en : e) {
      buf.append(keys.data() + static_cast<std::size_t>(en.idx) * ks, ks);
      char rec[4];
      put32(reinterpret_cast<std::uint8_t*>(rec), en.rec);
      buf.append(rec, 4);
      if (buf.size() >= kSpillChunk) flush();
    }
    if (!buf.empty()) flush();
    list.push_back(Run{start, size});
  }
};

NtxBuilder::~NtxBuilder() = default;
NtxBuilder::NtxBuilder(NtxBuilder&&) noexcept = default;
NtxBuilder& NtxBuilder::operator=(NtxBuilder&&) noexcept = default;

void NtxBuilder::spill(bool beside) {
  if (recs_.empty()) {
    // Nothing gathered since the last run (the last key filled it): the
    // last run is the one in work, waited for before the merge reads it.
    if (runs_ && !beside) runs_->finish();
    return;
  }
  const std::size_t ks = static_cast<std::size_t>(spec_.keySize);
  if (!runs_) {
    // Beside the index, on its disk; the name goes at once, so the file
    // vanishes with the builder, also when the process is killed.
    auto r = std::make_unique<Runs>();
    r->indexPath = indexPath_;
    const std::string name = indexPath_ + ".RUNS";
    std::error_code ec;
    r->file = os::File::open(name, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
    if (!r->file.isOpen())
      fail(ErrorKind::Open, "cannot create the index's sort file (" + ec.message() + ")", name, ec.value());
    os::removeNative(r->file.nativePath());
    runs_ = std::move(r);
  }
  runs_->finish();
  runs_->keys.swap(keys_);
  runs_->recs.swap(recs_);
  keys_.clear();
  recs_.clear();
  const bool unique = spec_.unique;
  if (!beside) {
    runs_->write(ks, unique);
    return;
  }
  keys_.reserve(runBytes_ + ks);
  recs_.reserve(runBytes_ / ks + 1);
  runs_->worker = std::thread([r = runs_.get(), ks, unique] {
    try {
      r->write(ks, unique);
    } catch (...) {
      r->error = std::current_exception();
    }
  });
}

namespace {

// Writes the tree from its entries in index order, bottom-up as one sort
// would lay it out, but without holding the entries: each level is cut into
// pages of nearly equal fill (the number of entries fixes every level's
// pages), the entry between two pages goes one level up, and each level
// fills one page at a time.  A level's pages lie one after the other, the
// leaves first, then each level above, from offset 1024 on.
class TreeWriter {
 public:
  TreeWriter(os::File& f, std::string path, int maxItems, int keySize, std::uint64_t entries)
      : f_(f), path_(std::move(path)), maxItems_(maxItems), ks_(static_cast<std::size_t>(keySize)) {
    std::uint64_t m = entries;
    std::uint32_t off = NtxIndex::kPageSize;
    const std::uint64_t mi = static_cast<std::uint64_t>(maxItems);
    while (true) {
      Level v;
      v.pages = m <= mi ? 1 : (m + 1 + mi) / (mi + 1);
      const std::uint64_t onPages = m - (v.pages - 1);
      v.base = onPages / v.pages;
      v.extra = onPages % v.pages;
      v.nextOff = off;
      v.outAt = off;
      off += static_cast<std::uint32_t>(v.pages) * NtxIndex::kPageSize;
      // The level's pages wait in one piece of memory, made once as large
      // as they will come (up to the write at kOutBytes): grown a page at a
      // time it would be copied over and over into ever new memory.
      v.out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(v.pages * NtxIndex::kPageSize, kOutBytes)));
      levels_.push_back(std::move(v));
      if (levels_.back().pages == 1) break;
      m = levels_.back().pages - 1;
    }
    if (entries == 0) complete(0);
  }

  void add(const char* key, std::uint32_t rec) { addEntry(0, key, rec); }

  // Writes what is left; gives the root page.
  std::uint32_t finish() {
    for (std::size_t l = 0; l < levels_.size(); ++l) flush(levels_[l]);
    return root_;
  }

 private:
  struct Level {
    std::uint64_t pages = 0, base = 0, extra = 0;  // the first `extra` pages hold base + 1 entries
    std::uint64_t pg = 0;                          // the page being filled
    bool upNext = false;                           // the next entry goes one level up
    std::vector<std::uint32_t> child, rec;
    std::string keys;
    std::string out;  // finished pages not yet written, from outAt on
    std::int64_t outAt = 0;
    std::uint32_t nextOff = 0;
  };

  // Finished pages are written once this many wait.
  static constexpr std::size_t kOutBytes = std::size_t{1} << 20;

  std::uint64_t entriesOf(const Level& v) const { return v.base + (v.pg < v.extra ? 1 : 0); }

  void addEntry(std::size_t l, const char* key, std::uint32_t rec) {
    Level& v = levels_[l];
    if (v.upNext) {
      v.upNext = false;
      addEntry(l + 1, key, rec);
      return;
    }
    if (l == 0) v.child.push_back(0);
    v.rec.push_back(rec);
    v.keys.append(key, ks_);
    if (l == 0 && v.rec.size() == entriesOf(v)) complete(0);
  }

  void addChild(std::size_t l, std::uint32_t off) {
    Level& v = levels_[l];
    v.child.push_back(off);
    if (v.child.size() == entriesOf(v) + 1) complete(l);
  }

  void complete(std::size_t l) {
    Level& v = levels_[l];
    if (l == 0) v.child.push_back(0);
    const std::size_t at = v.out.size();
    v.out.resize(at + NtxIndex::kPageSize);
    const auto z = [](int i) { return static_cast<std::size_t>(i); };
    encodePage(
        reinterpret_cast<std::uint8_t*>(v.out.data() + at), maxItems_, static_cast<int>(ks_),
        static_cast<int>(v.rec.size()), [&](int i) { return v.child[z(i)]; }, [&](int i) { return v.rec[z(i)]; },
        [&](int i) { return v.keys.data() + z(i) * ks_; });
    const std::uint32_t off = v.nextOff;
    v.nextOff += NtxIndex::kPageSize;
    if (v.out.size() >= kOutBytes) flush(v);
    v.child.clear();
    v.rec.clear();
    v.keys.clear();
    ++v.pg;
    v.upNext = v.pg < v.pages;
    if (l + 1 < levels_.size())
      addChild(l + 1, off);
    else
      root_ = off;
  }

  void flush(Level& v) {
    if (v.out.empty()) return;
    if (f_.writeAt(v.out.data(), v.out.size(), v.outAt) != static_cast<std::int64_t>(v.out.size()))
      fail(ErrorKind::Write, "cannot write index", path_, errno);
    v.outAt += static_cast<std::int64_t>(v.out.size());
    v.out.clear();
  }

  os::File& f_;
  std::string path_;
  int maxItems_;
  std::size_t ks_;
  std::vector<Level> levels_;
  std::uint32_t root_ = 0;
};

// Merges the sorted runs into one stream in index order (key bytes, then
// record number), each run read in pieces; unique: of equal keys only the
// first.  sink(key, rec) gets each entry.
template <class Sink>
void mergeRuns(const os::File& runs, const std::string& file, const std::vector<NtxBuilder::Run>& list,
               std::size_t ks, bool unique, Sink sink) {
  const std::size_t es = ks + 4;
  // Pieces of up to 64 KiB a run, all of them within a few MiB.
  const std::size_t share = (std::size_t{4} << 20) / std::max<std::size_t>(list.size(), 1);
  const std::size_t piece = std::max<std::size_t>(1, std::min(std::size_t{64} << 10, share) / es) * es;
  struct Reader {
    std::int64_t at, end;
    std::vector<char> buf;
    std::size_t pos = 0, len = 0;
    std::uint64_t head = 0;  // eight key bytes of the entry at pos (see setHead)
  };
  std::vector<Reader> rd;
  rd.reserve(list.size());
  auto refill = [&](Reader& r) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(piece), r.end - r.at));
    if (runs.readAt(r.buf.data(), n, r.at) != static_cast<std::int64_t>(n))
      fail(ErrorKind::Read, "cannot read the index's sort file", file, errno);
    r.at += static_cast<std::int64_t>(n);
    r.pos = 0;
    r.len = n;
  };
  std::vector<std::size_t> heap;  // readers, the one with the least entry first
  for (const NtxBuilder::Run& run : list) {
    if (run.end == run.start) continue;
    rd.push_back(Reader{run.start, run.end, std::vector<char>(piece), 0, 0, 0});
    refill(rd.back());
    heap.push_back(rd.size() - 1);
  }
  const auto cur = [&](std::size_t i) { return reinterpret_cast<const std::uint8_t*>(rd[i].buf.data() + rd[i].pos); };
  // The bytes every key shares: a sorted run's keys lie between its first and
  // its last, so no key differs from the first run's first key earlier
  // than the runs' first and last keys do.
  std::size_t common = ks;
  if (!rd.empty()) {
    const char* ref = rd[0].buf.data();
    std::vector<char> lastOfRun(es);
    const auto shared = [&](const char* k) {
      std::size_t n = 0;
      while (n < common && k[n] == ref[n]) ++n;
      common = n;
    };
    for (const NtxBuilder::Run& run : list) {
      if (run.end == run.start) continue;
      if (runs.readAt(lastOfRun.data(), es, run.end - static_cast<std::int64_t>(es)) != static_cast<std::int64_t>(es))
        fail(ErrorKind::Read, "cannot read the index's sort file", file, errno);
      shared(lastOfRun.data());
    }
    for (const Reader& r : rd) shared(r.buf.data());
  }
  // Each reader keeps the eight key bytes behind the shared ones of its
  // entry as a number: most comparisons end there.
  const std::size_t restAt = common + 8;
  const auto setHead = [&](Reader& r) {
    const auto* k = reinterpret_cast<const std::uint8_t*>(r.buf.data() + r.pos);
    std::uint64_t v = 0;
    if (restAt <= ks) {
      std::memcpy(&v, k + common, 8);
      v = __builtin_bswap64(v);
    } else {
      for (std::size_t b = common; b < restAt; ++b) v = (v << 8) | (b < ks ? k[b] : 0);
    }
    r.head = v;
  };
  const auto before = [&](std::size_t a, std::size_t b) {
    if (rd[a].head != rd[b].head) return rd[a].head < rd[b].head;
    const std::uint8_t* x = cur(a);
    const std::uint8_t* y = cur(b);
    if (restAt < ks) {
      const int c = compareKey(x + restAt, y + restAt, ks - restAt);
      if (c != 0) return c < 0;
    }
    return le32(x + ks) < le32(y + ks);
  };
  const auto siftDown = [&](std::size_t at) {
    const std::size_t n = heap.size();
    while (true) {
      std::size_t least = at, l = 2 * at + 1, r = l + 1;
      if (l < n && before(heap[l], heap[least])) least = l;
      if (r < n && before(heap[r], heap[least])) least = r;
      if (least == at) return;
      std::swap(heap[at], heap[least]);
      at = least;
    }
  };
  for (Reader& r : rd) setHead(r);
  for (std::size_t i = heap.size() / 2; i-- > 0;) siftDown(i);
  std::string last;
  bool haveLast = false;
  while (!heap.empty()) {
    const std::size_t i = heap.front();
    const std::uint8_t* e = cur(i);
    if (!unique || !haveLast || compareKey(e, last.data(), ks) != 0) {
      sink(reinterpret_cast<const char*>(e), le32(e + ks));
      if (unique) {
        last.assign(reinterpret_cast<const char*>(e), ks);
        haveLast = true;
      }
    }
    Reader& r = rd[i];
    r.pos += es;
    if (r.pos == r.len && r.at < r.end) refill(r);
    if (r.pos < r.len) {
      setHead(r);
    } else {
      heap.front() = heap.back();
      heap.pop_back();
    }
    siftDown(0);
  }
}

}  // namespace

void NtxBuilder::write(std::string_view path) {
  const std::size_t kss = static_cast<std::size_t>(spec_.keySize);
  const int maxItems = maxItemsFor(spec_.keySize);

  SortEntries e;
  std::uint64_t entries = 0;
  if (!runs_) {
    e = sortKeys(keys_.data(), kss, recs_.data(), recs_.size(), spec_.unique);
    entries = e.size();
  } else {
    spill(false);  // the last run, after the one in work
    decltype(keys_)().swap(keys_);
    decltype(recs_)().swap(recs_);
    decltype(keys_)().swap(runs_->keys);
    decltype(recs_)().swap(runs_->recs);
    if (spec_.unique) {
      mergeRuns(runs_->file, indexPath_, runs_->list, kss, true, [&](const char*, std::uint32_t) { ++entries; });
    } else {
      for (const Run& r : runs_->list) entries += static_cast<std::uint64_t>(r.end - r.start) / (kss + 4);
    }
  }

  // The new file is written whole beside the index ("<index>.NEU") and put
  // in its place at the end: a build killed at any write leaves the index
  // as it was (or none, for a new one), never a file that does not open.
  std::error_code ec;
  const os::MappedPath target = os::toNativePath(path);
  if (!target) fail(ErrorKind::Open, "cannot create index (" + target.error + ")", std::string(path));
  const std::string beside = target.path + "." + std::string(kNewCopyExtension);
  os::File f =
      os::File::openNative(beside, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
  if (!f.isOpen()) fail(ErrorKind::Open, "cannot create index (" + ec.message() + ")", std::string(path), ec.value());
  TreeWriter out(f, std::string(path), maxItems, spec_.keySize, entries);
  if (!runs_) {
    const char* kb = keys_.data();
    for (std::size_t i = 0; i < e.size(); ++i) {
      // The keys lie in input order: fetch the ones needed soon ahead of time.
      if (i + 16 < e.size()) __builtin_prefetch(kb + static_cast<std::size_t>(e[i + 16].idx) * kss);
      out.add(kb + static_cast<std::size_t>(e[i].idx) * kss, e[i].rec);
    }
  } else {
    mergeRuns(runs_->file, indexPath_, runs_->list, kss, spec_.unique, [&](const char* k, std::uint32_t r) { out.add(k, r); });
  }
  std::uint32_t root = out.finish();

  // The header last: a file whose build did not end reports damage.
  NtxIndex::Header h;
  h.root = root;
  h.itemSize = static_cast<std::uint16_t>(kss + 8);
  h.keySize = static_cast<std::uint16_t>(kss);
  h.keyDec = static_cast<std::uint16_t>(spec_.keyDecimals);
  h.maxItems = static_cast<std::uint16_t>(maxItems);
  h.half = static_cast<std::uint16_t>(maxItems / 2);
  h.keyExpr = spec_.keyExpr;
  h.forExpr = spec_.forExpr;
  h.unique = spec_.unique;
  std::string hb = NtxIndex::encodeHeader(h);
  if (f.writeAt(hb.data(), hb.size(), 0) != static_cast<std::int64_t>(hb.size()))
    fail(ErrorKind::Write, "cannot write index", std::string(path), errno);
  // In its place while both are held alone: nobody has the old index open
  // (as a build in place would need), nobody opens either in between.
  os::File old = os::File::openNative(target.path, os::Access::ReadWrite, os::Share::Exclusive,
                                      os::Disposition::OpenAlways, ec);
  if (!old.isOpen() || ::rename(beside.c_str(), target.path.c_str()) != 0) {
    if (old.isOpen()) ec = std::error_code(errno, std::generic_category());
    f.close();
    os::removeNative(beside);
    fail(ErrorKind::Open, "cannot create index (" + ec.message() + ")", std::string(path), ec.value());
  }
}

bool NtxIndex::readSpec(std::string_view path, IndexSpec& out) {
  std::error_code ec;
  os::File f = os::File::open(path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) return false;
  std::uint8_t p[kPageSize] = {};
  if (f.readAt(p, sizeof p, 0) != kPageSize) return false;
  const std::uint16_t sig = le16(p), itemSize = le16(p + 12), keySize = le16(p + 14);
  if (((sig & 0xff) != 6 && (sig & 0xff) != 7) || keySize < 1 || keySize > kMaxKeySize || itemSize != keySize + 8)
    return false;
  auto text = [&](int off) {
    std::string s;
    for (int i = 0; i < 256 && p[off + i]; ++i) s += static_cast<char>(p[off + i]);
    return s;
  };
  out.keyExpr = text(22);
  out.forExpr = text(282);
  out.keySize = keySize;
  out.keyDecimals = le16(p + 16);
  out.unique = p[278] != 0;
  return !out.keyExpr.empty();
}

void NtxIndex::create(std::string_view path, Table& table, const IndexSpec& spec, const KeyFn& key,
                      const ForFn& cond, const std::function<void(std::uint32_t)>& eachRecord) {
  NtxBuilder b(spec, std::string(path));
  std::uint32_t n = table.refreshCount();
  b.reserve(n);
  for (std::uint32_t i = 1; i <= n; ++i) {
    Record r(table, i, table.record(i));
    if (eachRecord) eachRecord(i);
    if (cond && !cond(r)) continue;
    b.add(key(r), i);
  }
  b.write(path);
}

// ---- opening and the page cache ---------------------------------------------------

std::unique_ptr<NtxIndex> NtxIndex::open(std::string_view path, bool shared, bool readOnly, std::size_t cachePages,
                                         std::size_t budgetPages) {
  std::unique_ptr<NtxIndex> x(new NtxIndex);
  x->path_ = std::string(path);
  x->shared_ = shared;
  x->readOnly_ = readOnly;
  x->askedPages_ = std::max<std::size_t>(cachePages, 64);
  x->budgetPages_ = budgetPages;
  std::error_code ec;
  x->file_ = os::File::open(path, readOnly ? os::Access::Read : os::Access::ReadWrite,
                            shared ? os::Share::Shared : os::Share::Exclusive, os::Disposition::OpenExisting, ec);
  if (!x->file_.isOpen()) fail(ErrorKind::Open, "cannot open index (" + ec.message() + ")", x->path_, ec.value());
  x->refresh();
  // (after refresh: the file holds its header page and at least one more)
  if (shared) x->head_ = static_cast<std::uint8_t*>(os::mapFileHead(x->file_.fd(), kPageSize, !readOnly));
  return x;
}

std::unique_ptr<NtxIndex> NtxIndex::openToInspect(std::string_view path) {
  std::unique_ptr<NtxIndex> x(new NtxIndex);
  x->path_ = std::string(path);
  x->shared_ = true;
  x->readOnly_ = true;
  x->markTolerated_ = true;
  x->askedPages_ = 64;
  x->budgetPages_ = kCacheBudgetPages;
  std::error_code ec;
  x->file_ = os::File::open(path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!x->file_.isOpen()) fail(ErrorKind::Open, "cannot open index (" + ec.message() + ")", x->path_, ec.value());
  x->refresh();
  return x;
}

NtxIndex::~NtxIndex() {
  writeLock_.releaseNow();
  if (batch_) {
    try {
      endBatch();
    } catch (...) {
      // the mark stays in the file: the index is rebuilt before its next use
    }
  }
  os::unmapFileHead(head_, kPageSize);
}

NtxIndex::PageRef NtxIndex::newPage() {
  void* piece = arena_.take();
  // The summary behind the page starts out stale (see summaryOf()).
  std::memset(static_cast<char*>(piece) + kPageSize, 0, sizeof(std::uint64_t));
  return PageRef(new (piece) Page(), ArenaPiece{&arena_});
}

void NtxIndex::clearCache() {
  cache_.clear();
  fast_.clear();
  walked_.clear();
  cached_ = 0;
  hand_ = 0;
  ++gen_;
}

// Brings the cache back within its size between two operations (no page
// pointer is held then).  Leaf pages go, one by one, as a hand going round
// the cache meets them, until an eighth of the room is free; branch pages,
// few and read by every seek, stay.  Dropping pages changes no position: a
// cursor reads its page again when it needs it.
void NtxIndex::trimCache() {
  const std::size_t target = maxPages_ - maxPages_ / 8;
  const std::size_t slots = cache_.size();
  for (std::size_t seen = 0; seen < slots && cached_ > target; ++seen) {
    if (hand_ >= slots) hand_ = 0;
    PageRef& pg = cache_[hand_++];
    if (pg && childOf(item(pg->data(), 0)) == 0) {
      if (hand_ - 1 < fast_.size()) fast_[hand_ - 1] = nullptr;
      pg.reset();
      --cached_;
    }
  }
  if (cached_ > target) clearCache();  // hardly more than branch pages: start afresh
  ++gen_;  // summaries may note where dropped pages lay
}

// The leaf pages walks read ahead, the oldest first, until half of
// kWalkPages are left; as trimCache, between two operations.
void NtxIndex::dropWalked() {
  const std::size_t drop = walked_.size() - kWalkPages / 2;
  for (std::size_t i = 0; i < drop; ++i) {
    const std::size_t slot = walked_[i];
    if (slot >= cache_.size()) continue;
    PageRef& pg = cache_[slot];
    if (pg && childOf(item(pg->data(), 0)) == 0) {
      if (slot < fast_.size()) fast_[slot] = nullptr;
      pg.reset();
      --cached_;
      if (drops_.size() <= slot) drops_.resize(slot + 1, 0);
      if (drops_[slot] < kWalkDrops) ++drops_[slot];
    }
  }
  walked_.erase(walked_.begin(), walked_.begin() + static_cast<std::ptrdiff_t>(drop));
  ++gen_;  // summaries may note where dropped pages lay
}

void NtxIndex::refresh() {
  if (batch_) return;
  checkNoBatchElsewhere();
  writeLock_.unpark();
  FileRangeLock rl(file_, shared_ ? kIndexLockOffset : -1, 1, path_, os::LockKind::Read);
  std::uint8_t h[kPageSize];
  fileSize_ = file_.size();
  if (fileSize_ < 2 * kPageSize || file_.readAt(h, kPageSize, 0) != kPageSize)
    fail(ErrorKind::Corruption, "damaged index (truncated file)", path_);
  hdr_ = decodeHeader(h, fileSize_, path_, markTolerated_);
  hdrStale_ = false;
  // Room for the whole file, within the budget, and at least what was asked.
  maxPages_ = std::max(askedPages_, std::min(static_cast<std::size_t>(fileSize_ / kPageSize), budgetPages_));
  clearCache();
}

bool NtxIndex::changedElsewhere() const {
  if (!shared_ || batch_ || lockHeld_ || opLock_) return false;
  if (hdrStale_) return true;
  std::uint8_t own[12];
  const std::uint8_t* h = head_;
  if (!h) {
    if (file_.readAt(own, sizeof own, 0) != static_cast<std::int64_t>(sizeof own)) return true;
    h = own;
  }
  return le16(h) != hdr_.sig || le16(h + 2) != hdr_.version || le32(h + 4) != hdr_.root || le32(h + 8) != hdr_.freeList;
}

void NtxIndex::validatePage(const std::uint8_t* p, std::uint32_t off) const {
  auto bad = [&](const char* why) {
    fail(ErrorKind::Corruption, std::string("damaged index (") + why + " in page " + std::to_string(off) + ")", path_);
  };
  int n = count(p);
  if (n > hdr_.maxItems) bad("too many items");
  bool leaf = false;
  for (int i = 0; i <= n; ++i) {
    int o = le16(p + 2 + 2 * i);
    if (o < 2 + 2 * (n + 1) || o + hdr_.itemSize > kPageSize) bad("item outside the page");
    std::uint32_t c = le32(p + o);
    if (i == 0) leaf = c == 0;
    if ((c == 0) != leaf) bad("mixed leaf and branch items");
    if (!leaf && n == 0) bad("branch page without keys");
    if (c != 0 && (c % kPageSize != 0 || c < static_cast<std::uint32_t>(kPageSize) ||
                   static_cast<std::int64_t>(c) + kPageSize > fileSize_))
      bad("page pointer outside the file");
  }
}

void NtxIndex::checkChild(const std::uint8_t* parent, int at, const std::uint8_t* child, std::uint32_t childOff) const {
  const int m = count(child);
  if (m == 0) return;  // an empty page below the root: refused where it is read
  const std::size_t ks = static_cast<std::size_t>(hdr_.keySize);
  const bool below = at > 0 && compareKey(keyOf(item(child, 0)), keyOf(item(parent, at - 1)), ks) < 0;
  const bool above = at < count(parent) && compareKey(keyOf(item(child, m - 1)), keyOf(item(parent, at)), ks) > 0;
  if (below || above)
    fail(ErrorKind::Corruption,
         "damaged index (keys outside their parent's separators in page " + std::to_string(childOff) + ")", path_);
}

// Reads the header again (the caller holds the index lock).  When another
// handle changed the tree (every change raises the version), takes the new
// header, empties the cache and returns true.
bool NtxIndex::takeNewHeader() {
  std::uint8_t h[kPageSize];
  // The version first: while it stands, nothing is read (the mapped page
  // is the file's page in the system's cache, as a read would give it).
  if (head_) {
    if (!hdrStale_ && le16(head_ + 2) == hdr_.version) return false;
    std::memcpy(h, head_, kPageSize);
  } else if (file_.readAt(h, kPageSize, 0) != kPageSize) {
    fail(ErrorKind::Corruption, "damaged index (truncated file)", path_);
  }
  if (!hdrStale_ && le16(h + 2) == hdr_.version) return false;
  fileSize_ = file_.size();
  hdr_ = decodeHeader(h, fileSize_, path_, markTolerated_);
  hdrStale_ = false;
  clearCache();
  return true;
}

const std::uint8_t* NtxIndex::page(std::uint32_t off) {
  std::size_t slot = off / kPageSize;
  if (slot < fast_.size() && fast_[slot] && off % kPageSize == 0) return fast_[slot];
  if (slot < cache_.size() && cache_[slot] && off % kPageSize == 0) return remember(slot);  // cached by writeNode()
  std::optional<FileRangeLock> rl;
  if (shared_ && !lockHeld_ && !opLock_) {
    const bool held = guard_ && guard_->fileLocked();
    if (!held || guardLock_ != guard_->fileLockCount()) {
      checkNoBatchElsewhere();
      writeLock_.unpark();
      // Inside an operation the lock stays until it ends (see retry()).
      if (opDepth_ > 0)
        opLock_ = std::make_unique<FileRangeLock>(file_, kIndexLockOffset, 1, path_, os::LockKind::Read);
      else
        rl.emplace(file_, kIndexLockOffset, 1, path_, os::LockKind::Read);
      if (takeNewHeader()) throw Restart{};  // start again on the new version
      if (held) guardLock_ = guard_->fileLockCount();
    }
  }
  if (static_cast<std::int64_t>(off) + kPageSize > fileSize_ || off % kPageSize != 0 || off == 0)
    fail(ErrorKind::Corruption, "damaged index (page outside the file)", path_);
  // The pages after this one that are not cached come along when the
  // reads go forward in small steps; they are of the same version (read in
  // the same lock), and one that is no page of the tree now (a free one)
  // is not kept.
  std::size_t group = 1;
  if (lastMiss_ && off > lastMiss_ && off - lastMiss_ <= 4u * kPageSize)
    while (group < kReadAhead && static_cast<std::int64_t>(off) + static_cast<std::int64_t>(group + 1) * kPageSize <= fileSize_ &&
           !(slot + group < cache_.size() && cache_[slot + group]))
      ++group;
  writePutOff();  // (the file as this handle changed it)
  PageRef pgs[kReadAhead];
  os::File::ReadPart parts[kReadAhead];
  for (std::size_t j = 0; j < group; ++j) {
    pgs[j] = newPage();
    parts[j] = {pgs[j]->data(), static_cast<std::size_t>(kPageSize)};
  }
  const std::int64_t got = group == 1 ? file_.readAt(pgs[0]->data(), kPageSize, off) : file_.readAtParts(parts, group, off);
  if (got < kPageSize) fail(ErrorKind::Read, "cannot read index", path_, errno);
  rl.reset();
  validatePage(pgs[0]->data(), off);
  const std::uint8_t* data = pgs[0]->data();
  // The reads going forward are the leaves': a branch page a walk reads
  // on its way to the next leaves (one among some dozens of leaves) leaves
  // their run as it was.
  if (group > 1 || childOf(item(data, 0)) == 0) lastMiss_ = off + static_cast<std::uint32_t>((group - 1) * kPageSize);
  if (cache_.size() <= slot + group - 1) cache_.resize(slot + group);
  for (std::size_t j = 0; j < group; ++j) {
    if (j > 0) {
      if (got < static_cast<std::int64_t>((j + 1) * kPageSize)) break;
      try {
        validatePage(pgs[j]->data(), off + static_cast<std::uint32_t>(j * kPageSize));
      } catch (const TableError&) {
        continue;
      }
    }
    cache_[slot + j] = std::move(pgs[j]);
    ++cached_;
    remember(slot + j);
    if ((group > 1 || walking_) && childOf(item(cache_[slot + j]->data(), 0)) == 0 &&
        (slot + j >= drops_.size() || drops_[slot + j] < kWalkDrops))
      walked_.push_back(static_cast<std::uint32_t>(slot + j));
  }
  return data;
}

const std::uint8_t* NtxIndex::remember(std::size_t slot) {
  std::uint8_t* data = cache_[slot]->data();
  if (fast_.size() <= slot) fast_.resize(std::max(slot + 1, cache_.size()));
  fast_[slot] = data;
  return data;
}

template <class F>
auto NtxIndex::retry(F f) -> decltype(f()) {
  // The read lock a page missed in the operation took goes when the
  // outermost operation ends, however it ends.
  struct Operation {
    NtxIndex& x;
    explicit Operation(NtxIndex& i) : x(i) { ++x.opDepth_; }
    ~Operation() {
      if (--x.opDepth_ == 0) x.opLock_.reset();
    }
  } operation(*this);
  if (hdrStale_ && !shared_) refresh();  // a shared handle reads it again on the first page
  if (cached_ > maxPages_ && !batch_) trimCache();  // a batch's changed pages live only here
  if (walked_.size() > kWalkPages && !batch_) dropWalked();
  for (int attempt = 0;; ++attempt) {
    if (attempt >= 2 && shared_ && !lockHeld_ && !opLock_) {
      // Writers keep changing the tree under a long walk: walk it once more
      // holding the index lock, so that they wait until this read is done.
      checkNoBatchElsewhere();
      writeLock_.unpark();
      FileRangeLock rl(file_, kIndexLockOffset, 1, path_, os::LockKind::Read);
      takeNewHeader();
      lockHeld_ = true;
      try {
        auto result = f();
        lockHeld_ = false;
        return result;
      } catch (...) {
        lockHeld_ = false;
        throw;
      }
    }
    try {
      return f();
    } catch (const Restart&) {
    }
  }
}

// ---- the search summary ----------------------------------------------------------
//
// A seek reads one page per level, and a binary search through the page's
// offset table and items jumps across all of its cache lines, comparing key
// bytes with a branch the processor cannot foresee.  The summary behind a
// cached page holds what the search needs in a few lines: the length of the
// prefix all keys of the page share (that of its first and last key, as the
// keys are in order) and, for each key, the four bytes after that prefix as
// one big-endian number.  The search compares the given key with the shared
// prefix once, then finds the range of equal numbers without branches, and
// reads items only to tell apart keys equal in those bytes.
//
// A summary is made from the page when a search first needs it and belongs
// to the generation gen_ it was made in: every change of the tree ends with a
// new generation (endWrite(), clearCache()), so a page changed in place is
// summarised again.  Searches under the index lock (during a change, when the
// pages may be half changed) go through the items themselves.

namespace {

// Behind the page: this head, then n numbers (key bytes common .. common+3
// of each key, zero past the key's end).
// A branch page's summary has room behind the numbers, when its keys are
// long enough, for where its children lie in memory (see descendKey()).
struct Summary {
  std::uint64_t gen;     // gen_ when made; 0: never
  std::uint16_t n;       // keys in the page
  std::uint16_t common;  // bytes every key of the page starts with
  std::uint16_t kids;    // 0, or where the children's places start (bytes from the head)
  std::uint16_t pad;
  std::uint32_t* next() { return reinterpret_cast<std::uint32_t*>(this + 1); }
  // n + 1 places: a child's page in memory as its distance from this page, 0 unknown.
  std::int32_t* kidAt() { return reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(this) + kids); }
};
// A page holds at most 91 keys (keys of one byte; decodeHeader()).
static_assert(sizeof(Summary) == 16 && sizeof(Summary) + 4 * 91 <= NtxIndex::kSummaryBytes);

inline Summary& summaryOf(const std::uint8_t* p) {
  return *reinterpret_cast<Summary*>(const_cast<std::uint8_t*>(p) + NtxIndex::kPageSize);
}

// Up to four bytes as a big-endian number, zero-filled on the right.
inline std::uint32_t nextBytes(const std::uint8_t* b, std::size_t avail) {
  if (avail >= 4) return be32(b);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | (i < avail ? b[i] : 0u);
  return v;
}

void summarise(Summary& s, const std::uint8_t* p, std::size_t ks, std::uint64_t gen) {
  const int n = count(p);
  const std::size_t kidsAt = sizeof(Summary) + 4 * static_cast<std::size_t>(n);
  s.kids = 0;
  if (childOf(item(p, 0)) != 0 && kidsAt + 4 * static_cast<std::size_t>(n + 1) <= NtxIndex::kSummaryBytes) {
    s.kids = static_cast<std::uint16_t>(kidsAt);
    std::memset(s.kidAt(), 0, 4 * static_cast<std::size_t>(n + 1));
  }
  std::size_t c = 0;
  if (n > 0) {
    const std::uint8_t* a = keyOf(item(p, 0));
    const std::uint8_t* z = keyOf(item(p, n - 1));
    while (c < ks && a[c] == z[c]) ++c;
  }
  const std::size_t avail = ks - c;
  std::uint32_t* next = s.next();
  for (int i = 0; i < n; ++i) next[i] = nextBytes(keyOf(item(p, i)) + c, avail);
  s.n = static_cast<std::uint16_t>(n);
  s.common = static_cast<std::uint16_t>(c);
  s.gen = gen;
}

// The number of summary values that are (masked) below q, or with orEqual not
// above q.  Branch-free: the loop runs the same steps whatever the keys.
inline int countBelow(const std::uint32_t* v, int n, std::uint32_t mask, std::uint32_t q, bool orEqual) {
  if (n == 0) return 0;
  const std::uint32_t* b = v;
  int len = n;
  if (orEqual) {
    while (len > 1) {
      const int half = len / 2;
      b = (b[half] & mask) <= q ? b + half : b;
      len -= half;
    }
    return static_cast<int>(b - v) + ((b[0] & mask) <= q ? 1 : 0);
  }
  while (len > 1) {
    const int half = len / 2;
    b = (b[half] & mask) < q ? b + half : b;
    len -= half;
  }
  return static_cast<int>(b - v) + ((b[0] & mask) < q ? 1 : 0);
}

}  // namespace

// The index in page p at which a search by key stops (see Bound): the
// number of entries before it.
int NtxIndex::searchPage(const std::uint8_t* p, const char* keyIn, std::size_t len, Bound how, std::uint32_t rec) {
  const auto* key = reinterpret_cast<const std::uint8_t*>(keyIn);
  const std::size_t ks = static_cast<std::size_t>(hdr_.keySize);
  if (how == Bound::Entry) len = ks;
  if (lockHeld_) {
    // During a change (or a walk under the lock): straight through the items.
    int lo = 0, hi = count(p);
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const std::uint8_t* it = item(p, mid);
      const int c = compareKey(keyOf(it), key, len);
      const bool before = how == Bound::First  ? c < 0
                          : how == Bound::Last ? c <= 0
                                               : c < 0 || (c == 0 && recOf(it) < rec);
      if (before)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  Summary& s = summaryOf(p);
  if (s.gen != gen_) summarise(s, p, ks, gen_);
  const int n = s.n;
  const std::size_t c = s.common;
  // The shared prefix: every key of the page compares alike over it.
  const std::size_t m = std::min(len, c);
  if (m > 0 && n > 0) {
    const int r = compareKey(keyOf(item(p, 0)), key, m);
    if (r > 0) return 0;
    if (r < 0) return n;
  }
  int lo, hi;  // the entries equal to the key over len bytes: lo .. hi-1
  if (len <= c) {
    lo = 0;
    hi = n;
  } else {
    const std::size_t rest = len - c;
    const std::size_t w = std::min<std::size_t>(rest, 4);
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - 8 * w);
    const std::uint32_t q = nextBytes(key + c, w);
    if (how == Bound::First && rest <= 4) return countBelow(s.next(), n, mask, q, false);
    if (how == Bound::Last && rest <= 4) return countBelow(s.next(), n, mask, q, true);
    lo = countBelow(s.next(), n, mask, q, false);
    hi = countBelow(s.next(), n, mask, q, true);
    if (rest > 4) {
      // Keys equal in the summarised bytes: compare the bytes after them.
      const std::size_t from = c + 4;
      int a = lo, b = hi;
      while (a < b) {  // first of them not less
        const int mid = (a + b) / 2;
        if (compareKey(keyOf(item(p, mid)) + from, key + from, len - from) < 0)
          a = mid + 1;
        else
          b = mid;
      }
      int e = a;
      b = hi;
      while (e < b) {  // first of them greater
        const int mid = (e + b) / 2;
        if (compareKey(keyOf(item(p, mid)) + from, key + from, len - from) <= 0)
          e = mid + 1;
        else
          b = mid;
      }
      lo = a;
      hi = e;
    }
  }
  if (how == Bound::First) return lo;
  if (how == Bound::Last) return hi;
  while (lo < hi) {  // equal keys are in record order
    const int mid = (lo + hi) / 2;
    if (recOf(item(p, mid)) < rec)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// ---- cursor -----------------------------------------------------------------------

// Descends by key to where searchPage() stops on every level.
void NtxIndex::descendKey(std::vector<Pos>& st, const char* key, std::size_t len, Bound how, std::uint32_t rec) {
  st.clear();
  std::uint32_t off = hdr_.root;
  const std::uint8_t* p = page(off);
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) fail(ErrorKind::Corruption, "damaged index (tree too deep)", path_);
    // The summary first, then the page: its offset table, and the items the
    // search ends on, which lie anywhere in it.
    const int sumEnd = kPageSize + 16 + 4 * hdr_.maxItems;
    for (int line = kPageSize; line < sumEnd; line += 64) __builtin_prefetch(p + line);
    for (int line = 0; line < kPageSize; line += 64) __builtin_prefetch(p + line);
    const int at = searchPage(p, key, len, how, rec);
    st.push_back({off, at});
    const std::uint32_t c = childOf(item(p, at));
    if (c == 0) break;
    // The child's page: from the summary when it knows where it lies, which
    // saves the look-up in fast_ (for a leaf, a miss of the processor's
    // cache on most seeks).  A place noted in a summary stays true as long
    // as the summary does: pages leave the cache only by clearCache() and
    // trimCache(), and both start a new generation.
    const std::uint8_t* q = nullptr;
    Summary& s = summaryOf(p);
    if (!lockHeld_ && s.gen == gen_ && s.kids != 0) {
      std::int32_t& d = s.kidAt()[at];
      if (d != 0) {
        q = p + d;
      } else {
        q = page(c);
        const std::ptrdiff_t dist = q - p;
        if (dist != 0 && dist > INT32_MIN && dist <= INT32_MAX) d = static_cast<std::int32_t>(dist);
      }
    } else {
      q = page(c);
    }
    checkChild(p, at, q, c);
    off = c;
    p = q;
  }
}

// Descends to the first entry for which before(item) is false.
template <class Before>
void NtxIndex::descend(std::vector<Pos>& st, Before before) {
  st.clear();
  std::uint32_t off = hdr_.root;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) fail(ErrorKind::Corruption, "damaged index (tree too deep)", path_);
    const std::uint8_t* p = page(off);
    // The search jumps about the page: ask for all of it at once, so that
    // its cache misses overlap instead of following one another.
    for (int line = 0; line < kPageSize; line += 64) __builtin_prefetch(p + line);
    int lo = 0, hi = count(p);
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (before(item(p, mid)))
        lo = mid + 1;
      else
        hi = mid;
    }
    st.push_back({off, lo});
    std::uint32_t c = childOf(item(p, lo));
    if (c == 0) break;
    checkChild(p, lo, page(c), c);
    off = c;
  }
}

// From a position whose top index may lie past its page's last key, climbs
// to the entry that follows.  False (stack empty) when there is none.
bool NtxIndex::settle(std::vector<Pos>& st) {
  while (!st.empty()) {
    const Pos& t = st.back();
    if (t.idx < count(page(t.page))) return true;
    st.pop_back();
  }
  return false;
}

void NtxIndex::setCurrent() {
  const Pos& t = st_.back();
  const std::uint8_t* it = item(page(t.page), t.idx);
  curRec_ = recOf(it);
  curKey_.assign(reinterpret_cast<const char*>(keyOf(it)), hdr_.keySize);
  eof_ = false;
  curGen_ = gen_;
}

// Re-finds the current entry after the tree or the cache changed.  moved is
// set when the entry is gone and the cursor stands on the one after it.
bool NtxIndex::ensureCursor(bool& moved) {
  moved = false;
  if (eof_ || curGen_ == gen_) return !eof_;
  const std::string key = curKey_;
  const std::uint32_t rec = curRec_;
  descendKey(st_, key.data(), key.size(), Bound::Entry, rec);
  if (!settle(st_)) {
    eof_ = true;
    moved = true;
    return false;
  }
  setCurrent();
  moved = curRec_ != rec || curKey_ != key;
  return true;
}

namespace {
// Marks the reads of a step from leaf to leaf (see NtxIndex::walked_).
struct Walking {
  bool& on;
  explicit Walking(bool& w) : on(w) { on = true; }
  ~Walking() { on = false; }
};
}  // namespace

bool NtxIndex::stepNext() {
  const Walking walking(walking_);
  Pos& top = st_.back();
  const std::uint8_t* p = page(top.page);
  std::uint32_t c = childOf(item(p, top.idx + 1));
  top.idx += 1;
  int at = top.idx;
  while (c != 0) {
    if (st_.size() > kMaxDepth) fail(ErrorKind::Corruption, "damaged index (tree too deep)", path_);
    const std::uint8_t* q = page(c);
    checkChild(p, at, q, c);
    st_.push_back({c, 0});
    p = q;
    at = 0;
    c = childOf(item(q, 0));
  }
  if (!settle(st_)) {
    eof_ = true;
    return false;
  }
  setCurrent();
  return true;
}

bool NtxIndex::stepPrev() {
  const Walking walking(walking_);
  std::vector<Pos> saved = st_;
  Pos& top = st_.back();
  const std::uint8_t* p = page(top.page);
  std::uint32_t c = childOf(item(p, top.idx));
  if (c != 0) {
    int at = top.idx;
    while (c != 0) {
      if (st_.size() > kMaxDepth) fail(ErrorKind::Corruption, "damaged index (tree too deep)", path_);
      const std::uint8_t* q = page(c);
      checkChild(p, at, q, c);
      int n = count(q);
      st_.push_back({c, n});
      p = q;
      at = n;
      c = childOf(item(q, n));
    }
    Pos& leaf = st_.back();
    if (leaf.idx == 0) fail(ErrorKind::Corruption, "damaged index (empty page)", path_);
    leaf.idx -= 1;
    setCurrent();
    return true;
  }
  while (!st_.empty()) {
    Pos& t = st_.back();
    if (t.idx > 0) {
      t.idx -= 1;
      setCurrent();
      return true;
    }
    st_.pop_back();
  }
  st_ = saved;  // at the first key: stay
  return false;
}

bool NtxIndex::seek(std::string_view keyIn, bool last) {
  return retry([&]() -> bool {
    std::string_view key = keyIn.substr(0, std::min<std::size_t>(keyIn.size(), hdr_.keySize));
    // An empty key (a seek of "") may come without storage; the compares
    // below hand its pointer to memcmp, which must never be null.
    if (key.data() == nullptr) key = std::string_view("", 0);
    const std::size_t len = key.size();
    if (!last) {
      descendKey(st_, key.data(), len, Bound::First);
      if (!settle(st_)) {
        eof_ = true;
        return false;
      }
      setCurrent();
      return std::memcmp(curKey_.data(), key.data(), len) == 0;
    }
    // Last entry with the prefix: the one before the first greater entry.
    descendKey(st_, key.data(), len, Bound::Last);
    if (!settle(st_)) {
      // No greater key: the last key of the index is the candidate.
      descend(st_, [](const std::uint8_t*) { return true; });  // the rightmost path
      if (st_.back().idx > 0) {
        st_.back().idx -= 1;
        setCurrent();
        if (std::memcmp(curKey_.data(), key.data(), len) == 0) return true;
      }
      eof_ = true;
      return false;
    }
    setCurrent();
    std::vector<Pos> greater = st_;
    std::string gKey = curKey_;
    std::uint32_t gRec = curRec_;
    if (stepPrev() && std::memcmp(curKey_.data(), key.data(), len) == 0) return true;
    // No equal key: stand on the greater one.
    st_ = greater;
    curKey_ = gKey;
    curRec_ = gRec;
    eof_ = false;
    curGen_ = gen_;
    return false;
  });
}

bool NtxIndex::seekEntry(std::string_view keyIn, std::uint32_t rec) {
  std::string key = padKey(keyIn);
  return retry([&]() -> bool {
    descendKey(st_, key.data(), key.size(), Bound::Entry, rec);
    if (!settle(st_)) {
      eof_ = true;
      return false;
    }
    setCurrent();
    if (curRec_ == rec && curKey_ == key) return true;
    // Equal keys not ordered by record (a file from elsewhere): look through them.
    std::vector<Pos> save = st_;
    std::string sk = curKey_;
    std::uint32_t sr = curRec_;
    if (seek(key)) {
      while (!eof_ && curKey_ == key) {
        if (curRec_ == rec) return true;
        stepNext();
      }
    }
    st_ = save;
    curKey_ = sk;
    curRec_ = sr;
    eof_ = false;
    curGen_ = gen_;
    return false;
  });
}

bool NtxIndex::goTop() {
  return retry([&]() -> bool {
    descend(st_, [](const std::uint8_t*) { return false; });
    if (!settle(st_)) {
      eof_ = true;
      return false;
    }
    setCurrent();
    return true;
  });
}

bool NtxIndex::goBottom() {
  return retry([&]() -> bool {
    descend(st_, [](const std::uint8_t*) { return true; });  // the rightmost path
    // The last key is in the rightmost leaf, unless that leaf is empty (empty index).
    if (st_.back().idx == 0) {
      eof_ = true;
      return false;
    }
    st_.back().idx -= 1;
    setCurrent();
    return true;
  });
}

bool NtxIndex::next() {
  if (eof_) return false;
  return retry([&]() -> bool {
    bool moved = false;
    if (!ensureCursor(moved)) return false;
    if (moved) return true;
    return stepNext();
  });
}

bool NtxIndex::prev() {
  if (eof_) return goBottom();
  return retry([&]() -> bool {
    bool moved = false;
    if (!ensureCursor(moved)) return goBottom();
    return stepPrev();
  });
}

std::uint64_t NtxIndex::subtree(std::uint32_t off, int depth) {
  if (off == 0) return 0;
  if (depth > kMaxDepth) fail(ErrorKind::Corruption, "damaged index (tree too deep)", path_);
  auto it = counts_.find(off);
  if (it != counts_.end()) return it->second;
  const std::uint8_t* p = page(off);
  int n = count(p);
  std::vector<std::uint32_t> kids;
  for (int i = 0; i <= n; ++i) kids.push_back(childOf(item(p, i)));
  std::uint64_t sum = static_cast<std::uint64_t>(n);
  for (std::uint32_t c : kids) sum += subtree(c, depth + 1);
  counts_[off] = sum;
  return sum;
}

std::uint64_t NtxIndex::keyCount() {
  return retry([&]() -> std::uint64_t {
    if (countsGen_ != gen_) {
      counts_.clear();
      countsGen_ = gen_;
    }
    return subtree(hdr_.root, 0);
  });
}

std::uint64_t NtxIndex::keyNo() {
  if (eof_) return 0;
  return retry([&]() -> std::uint64_t {
    bool moved = false;
    if (!ensureCursor(moved)) return 0;
    if (countsGen_ != gen_) {
      counts_.clear();
      countsGen_ = gen_;
    }
    std::uint64_t before = 0;
    for (std::size_t k = 0; k < st_.size(); ++k) {
      Pos pos = st_[k];
      bool top = k + 1 == st_.size();
      before += static_cast<std::uint64_t>(pos.idx);
      int upto = top ? pos.idx + 1 : pos.idx;
      for (int c = 0; c < upto; ++c) before += subtree(childOf(item(page(pos.page), c)), static_cast<int>(k) + 1);
    }
    return before + 1;
  });
}

std::uint64_t NtxIndex::check() {
  return retry([&]() -> std::uint64_t {
    std::uint64_t total = 0;
    int leafDepth = -1;
    std::string prevKey;
    std::uint32_t prevRec = 0;
    bool havePrev = false;
    const std::size_t ks = static_cast<std::size_t>(hdr_.keySize);
    auto bad = [&](const std::string& why) { fail(ErrorKind::Corruption, "damaged index (" + why + ")", path_); };
    std::unordered_set<std::uint32_t> reached;
    std::function<void(std::uint32_t, int, bool)> walk = [&](std::uint32_t off, int depth, bool isRoot) {
      if (depth > kMaxDepth) bad("tree too deep");
      if (!reached.insert(off).second) bad("page " + std::to_string(off) + " reached twice");
      const std::uint8_t* p = page(off);
      int n = count(p);
      if (!isRoot && n == 0) bad("empty page");
      std::vector<std::uint32_t> kids;
      std::vector<std::uint32_t> recs;
      std::vector<std::string> keys;
      for (int i = 0; i <= n; ++i) {
        const std::uint8_t* it = item(p, i);
        kids.push_back(childOf(it));
        if (i < n) {
          recs.push_back(recOf(it));
          keys.emplace_back(reinterpret_cast<const char*>(keyOf(it)), ks);
        }
      }
      if (kids[0] == 0) {
        if (leafDepth < 0) leafDepth = depth;
        if (leafDepth != depth) bad("leaves on different levels");
      }
      for (int i = 0; i <= n; ++i) {
        if (kids[static_cast<std::size_t>(i)]) walk(kids[static_cast<std::size_t>(i)], depth + 1, false);
        if (i < n) {
          const std::string& k = keys[static_cast<std::size_t>(i)];
          std::uint32_t r = recs[static_cast<std::size_t>(i)];
          if (havePrev) {
            int c = std::memcmp(prevKey.data(), k.data(), ks);
            if (c > 0 || (c == 0 && hdr_.unique)) bad("keys out of order");
          }
          prevKey = k;
          prevRec = r;
          havePrev = true;
          ++total;
        }
      }
    };
    walk(hdr_.root, 0, true);
    (void)prevRec;
    return total;
  });
}

// ---- changes: locking and writing -------------------------------------------------

void NtxIndex::beginWrite() {
  if (readOnly_) fail(ErrorKind::ReadOnly, "index is open read-only", path_);
  if (batch_) return;  // the lock is held and the header is this handle's
  checkNoBatchElsewhere();
  if (shared_ && !writeLock_.take()) fail(ErrorKind::Lock, "cannot lock index", path_, errno);
  try {
    // (a page write a release could not do is told to the next change)
    if (const int e = writeLock_.takePutOffError()) fail(ErrorKind::Write, "cannot write index", path_, e);
    if (shared_ || hdrStale_) takeNewHeader();
  } catch (...) {
    if (shared_) writeLock_.releaseNow();
    throw;
  }
  if (cached_ > maxPages_) clearCache();
  lockHeld_ = true;
}

// The header was written by the change itself (commit()).
void NtxIndex::endWrite() {
  ++gen_;
  if (batch_) return;
  lockHeld_ = false;
  if (shared_) writeLock_.release();
}

// A change failed half way: the header and the pages in memory may be ahead
// of the file, so both are read again before the next use.
void NtxIndex::abortWrite() {
  if (batch_) return abandonBatch();  // the pages in memory may be half changed
  lockHeld_ = false;
  hdrStale_ = true;
  clearCache();
  if (shared_) writeLock_.releaseNow();
}

// ---- changes: a batch ------------------------------------------------------------

namespace {

// The files this process holds a batch on, by their resolved paths, with
// the handle and the thread that hold them.  Another thread's handle waits
// for the lock as another process's would; a second handle of the holding
// thread would wait on itself.  count: the batches of shared handles, the
// only ones another handle can meet (a handle opened alone for writing
// holds the file's exclusive share lock: no other handle has the file open
// while it is, in this process or another).
struct BatchHolder {
  const NtxIndex* handle;
  std::thread::id thread;
};
struct BatchFiles {
  std::mutex mu;
  std::map<std::string, BatchHolder> held;
  std::atomic<int> count{0};
};

BatchFiles& batchFiles() {
  static BatchFiles b;
  return b;
}

std::string resolvedPath(const std::string& path) {
  os::MappedPath m = os::toNativePath(path);
  const std::string native = m.ok() ? m.path : path;
  std::error_code ec;
  std::filesystem::path c = std::filesystem::canonical(native, ec);
  return ec ? native : c.string();
}

}  // namespace

// Looked up only when the lock is taken by someone (one system call while
// a shared handle of this process holds a batch, none otherwise).
void NtxIndex::checkNoBatchElsewhere() {
  BatchFiles& b = batchFiles();
  if (b.count.load(std::memory_order_acquire) == 0 || !shared_) return;
  if (batch_ || file_.canLock(kIndexLockOffset, 1, os::LockKind::Read)) return;
  const std::string id = resolvedPath(path_);
  std::lock_guard lk(b.mu);
  auto it = b.held.find(id);
  if (it != b.held.end() && it->second.handle != this && it->second.thread == std::this_thread::get_id())
    fail(ErrorKind::Lock, "index is held by a batch of changes of this program", path_);
}

void NtxIndex::beginBatch() {
  if (batch_) return;
  if (readOnly_) fail(ErrorKind::ReadOnly, "index is open read-only", path_);
  checkNoBatchElsewhere();
  const std::string id = resolvedPath(path_);
  writeLock_.unpark();
  if (shared_ && !file_.lock(kIndexLockOffset, 1, os::LockKind::Write, true))
    fail(ErrorKind::Lock, "cannot lock index", path_, errno);
  try {
    if (shared_ || hdrStale_) takeNewHeader();
    if (cached_ > maxPages_) clearCache();
    // The mark, with a new version: from here until the end the file may
    // lack keys of records the table already holds.
    hdr_.sig = static_cast<std::uint16_t>(hdr_.sig | kBatchMark);
    writeHeader();
  } catch (...) {
    hdr_.sig = static_cast<std::uint16_t>(hdr_.sig & ~kBatchMark);
    hdrStale_ = true;
    clearCache();
    if (shared_) file_.unlock(kIndexLockOffset, 1);
    throw;
  }
  {
    // Under the index lock no other handle holds a batch on the file.
    BatchFiles& b = batchFiles();
    std::lock_guard lk(b.mu);
    b.held[id] = BatchHolder{this, std::this_thread::get_id()};
    if (shared_) b.count.fetch_add(1, std::memory_order_acq_rel);
  }
  batchFile_ = id;
  batch_ = true;
  lockHeld_ = true;
  dirty_.clear();
  dirtySlot_.clear();
}

void NtxIndex::markDirty(const std::uint8_t* data, std::uint32_t off) {
  const std::size_t slot = off / kPageSize;
  if (cache_.size() <= slot) cache_.resize(slot + 1);
  if (!cache_[slot]) {
    cache_[slot] = newPage();
    ++cached_;
  }
  if (cache_[slot]->data() != data) std::memcpy(cache_[slot]->data(), data, kPageSize);
  if (dirtySlot_.size() <= slot) dirtySlot_.resize(slot + 1);
  if (!dirtySlot_[slot]) {
    dirtySlot_[slot] = true;
    dirty_.push_back(off);
  }
}

void NtxIndex::endBatch() {
  if (!batch_) return;
  batch_ = false;  // from here every write goes to the file
  try {
    writeDirtyPages();
    hdr_.sig = static_cast<std::uint16_t>(hdr_.sig & ~kBatchMark);
    writeHeader();
  } catch (...) {
    batch_ = true;
    abandonBatch();
    throw;
  }
  dirty_.clear();
  dirtySlot_.clear();
  lockHeld_ = false;
  ++gen_;
  if (shared_) file_.unlock(kIndexLockOffset, 1);
  BatchFiles& b = batchFiles();
  std::lock_guard lk(b.mu);
  b.held.erase(batchFile_);
  if (shared_) b.count.fetch_sub(1, std::memory_order_acq_rel);
}

// The batch's changed pages in their order, the pages that follow one
// another in the file with one write (the mark in the header covers a
// batch written half: the index is built again).
void NtxIndex::writeDirtyPages() {
  std::sort(dirty_.begin(), dirty_.end());  // pages at the end of the file in their order
  if (writesLeft_ >= 0) {
    // (a crash test counts the writes of pages)
    for (std::uint32_t off : dirty_) writePage(cache_[off / kPageSize]->data(), off);
    return;
  }
  constexpr std::size_t kRunPages = 64;
  std::vector<std::uint8_t> run;
  for (std::size_t i = 0; i < dirty_.size();) {
    std::size_t j = i + 1;
    while (j < dirty_.size() && j - i < kRunPages && dirty_[j] == dirty_[j - 1] + kPageSize) ++j;
    if (j - i == 1) {
      writePage(cache_[dirty_[i] / kPageSize]->data(), dirty_[i]);
    } else {
      run.resize((j - i) * kPageSize);
      for (std::size_t k = i; k < j; ++k)
        std::memcpy(run.data() + (k - i) * kPageSize, cache_[dirty_[k] / kPageSize]->data(), kPageSize);
      const std::uint32_t first = dirty_[i];
      if (file_.writeAt(run.data(), run.size(), first) != static_cast<std::int64_t>(run.size()))
        fail(ErrorKind::Write, "cannot write index", path_, errno);
      const std::int64_t end = static_cast<std::int64_t>(first) + static_cast<std::int64_t>(run.size());
      if (end > fileSize_) fileSize_ = end;
    }
    i = j;
  }
}

// A change in the batch or its writing failed: the file keeps the mark (the
// pages in memory may be half changed and are dropped), so the index counts
// as damaged, for this handle too, until it is built again.
void NtxIndex::abandonBatch() {
  batch_ = false;
  lockHeld_ = false;
  hdrStale_ = true;
  dirty_.clear();
  dirtySlot_.clear();
  clearCache();
  if (shared_) file_.unlock(kIndexLockOffset, 1);
  BatchFiles& b = batchFiles();
  std::lock_guard lk(b.mu);
  b.held.erase(batchFile_);
  if (shared_) b.count.fetch_sub(1, std::memory_order_acq_rel);
}

NtxIndex::Node NtxIndex::readNode(std::uint32_t off) {
  const std::uint8_t* p = page(off);
  Node nd;
  nd.off = off;
  int n = count(p);
  nd.items.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* it = item(p, i);
    nd.items.push_back(Item{childOf(it), recOf(it), std::string(reinterpret_cast<const char*>(keyOf(it)), hdr_.keySize)});
  }
  nd.last = childOf(item(p, n));
  return nd;
}

void NtxIndex::writeNode(const Node& nd) {
  std::size_t idx = nd.off / kPageSize;
  if (cache_.size() <= idx) cache_.resize(idx + 1);
  auto& slot = cache_[idx];
  if (!slot) {
    slot = newPage();
    ++cached_;
  }
  const int n = static_cast<int>(nd.items.size());
  const auto at = [&](int i) -> const Item& { return nd.items[static_cast<std::size_t>(i)]; };
  encodePage(
      slot->data(), hdr_.maxItems, hdr_.keySize, n, [&](int i) { return i < n ? at(i).child : nd.last; },
      [&](int i) { return at(i).rec; }, [&](int i) { return at(i).key.data(); });
  writePage(slot->data(), nd.off);
}

void NtxIndex::writePutOff() {
  if (!writeLock_.writePutOff()) fail(ErrorKind::Write, "cannot write index", path_, errno);
  if (const int e = writeLock_.takePutOffError()) fail(ErrorKind::Write, "cannot write index", path_, e);
}

// Every write of the index goes through here: one whole page, or the first
// len bytes of one (within the page, so it too reaches the file whole).
void NtxIndex::writePage(const std::uint8_t* data, std::uint32_t off, int len, bool inPlace) {
  if (batch_) {
    // The header's numbers are in hdr_, a page in the cache: both are
    // written at the batch's end.
    if (off != 0) markDirty(data, off);
    if (static_cast<std::int64_t>(off) + kPageSize > fileSize_) fileSize_ = static_cast<std::int64_t>(off) + kPageSize;
    return;
  }
  if (writesLeft_ == 0) fail(ErrorKind::Write, "cannot write index (writes stopped for a crash test)", path_);
  if (writesLeft_ > 0) --writesLeft_;
  if (inPlace && appendInsert_ && shared_ && lockHeld_ && head_ && writesLeft_ < 0 && off != 0 && len == kPageSize) {
    // An appended key's leaf changed in place: written when the lock goes
    // (or before the next other write), so that the appends in a row into
    // one leaf write it once.  The header's numbers are stores of the
    // shared page that raise the version at once: a reader that sees them
    // waits for the lock, and so for the page.  (Not in a crash test, which
    // counts the page writes.)
    if (!writeLock_.putOff(data, kPageSize, off)) fail(ErrorKind::Write, "cannot write index", path_, errno);
    return;
  }
  if (off == 0 && head_ && len <= kPageSize && !readOnly_) {
    os::writeMapped(head_, data, static_cast<std::size_t>(len));  // the header's numbers
  } else {
    writePutOff();  // the writes reach the file in their order
    if (file_.writeAt(data, static_cast<std::size_t>(len), off) != len)
      fail(ErrorKind::Write, "cannot write index", path_, errno);
  }
  if (static_cast<std::int64_t>(off) + kPageSize > fileSize_) fileSize_ = static_cast<std::int64_t>(off) + kPageSize;
}

// Writes the header with the next version.  Only its numbers: the rest of
// the header page (the texts) is as the file was built, and the handle's
// copy of the numbers was read from the file under the index lock.
void NtxIndex::writeHeader() {
  hdr_.version = static_cast<std::uint16_t>(hdr_.version + 1);
  std::uint8_t fixed[kHeaderFixedBytes];
  encodeHeaderFixed(hdr_, fixed);
  writePage(fixed, 0, kHeaderFixedBytes);
}

// A place for a page: the first page of the free list starting at freeHead
// (which moves on to the next), or a new page at the end of the file.
std::uint32_t NtxIndex::takePage(std::uint32_t& freeHead) {
  if (freeHead != 0) {
    // A free page has no items; item 0 carries the next free page.  Anything
    // else means the free list is damaged and would hand out a page in use.
    std::uint32_t off = freeHead;
    Page raw;
    // A cached page is the newest (a page freed in a batch is only there).
    const std::size_t slot = off / kPageSize;
    const bool cached = off % kPageSize == 0 && slot < cache_.size() && cache_[slot];
    if (cached) std::memcpy(raw.data(), cache_[slot]->data(), kPageSize);
    else writePutOff();
    if (off == hdr_.root || (!cached && file_.readAt(raw.data(), kPageSize, off) != kPageSize) ||
        count(raw.data()) != 0)
      fail(ErrorKind::Corruption, "damaged index (bad free page list)", path_);
    int at = le16(raw.data() + 2);
    if (at < 2 || at + 4 > kPageSize) fail(ErrorKind::Corruption, "damaged index (bad free page list)", path_);
    std::uint32_t next = le32(raw.data() + at);
    if (next != 0 && (next == off || next % kPageSize != 0 || static_cast<std::int64_t>(next) + kPageSize > fileSize_))
      fail(ErrorKind::Corruption, "damaged index (bad free page list)", path_);
    freeHead = next;
    return off;
  }
  std::uint32_t off = static_cast<std::uint32_t>((fileSize_ + kPageSize - 1) / kPageSize * kPageSize);
  if (static_cast<std::uint64_t>(off) + kPageSize > 0xffffffffULL) fail(ErrorKind::Write, "index file full", path_);
  fileSize_ = static_cast<std::int64_t>(off) + kPageSize;
  return off;
}

// Puts a page the tree no longer uses at the head of the free list (in
// memory: the next header write makes it part of the list).
void NtxIndex::freePage(std::uint32_t off) {
  Node nd;
  nd.off = off;
  nd.last = hdr_.freeList;  // item 0 of an empty page carries the next free page
  writeNode(nd);
  hdr_.freeList = off;
}

// ---- changes: building and committing a change ---------------------------------------

NtxIndex::Node NtxIndex::load(Change& ch, std::uint32_t off) {
  auto it = ch.nodes.find(off);
  return it != ch.nodes.end() ? it->second : readNode(off);
}

void NtxIndex::put(Change& ch, Node n) {
  std::uint32_t off = n.off;
  ch.nodes[off] = std::move(n);
}

void NtxIndex::drop(Change& ch, std::uint32_t off) {
  ch.nodes.erase(off);
  ch.dropped.push_back(off);
}

std::uint32_t NtxIndex::newPage(Change& ch) {
  std::uint32_t id = ch.nextNew;
  ch.nextNew += 2;
  return id;
}

// Writes a change in the order ntx.h gives, so that a process killed at any
// write leaves a usable tree.
void NtxIndex::commit(Change& ch) {
  if (ch.nodes.empty() && ch.dropped.empty()) return;
  if (ch.newRoot == 0 && ch.dropped.empty() && ch.nodes.size() == 1 && ch.nodes.begin()->first % kPageSize == 0) {
    writeNode(ch.nodes.begin()->second);  // one page: in place
    writeHeader();
    return;
  }
  if (!batch_) return commitCopies(ch);
  // In a batch nothing reaches the file before its end, and a batch that
  // does not end leaves the index marked: pages change in place, and only
  // the pages the change creates get places.
  std::uint32_t freeHead = hdr_.freeList;
  std::map<std::uint32_t, std::uint32_t> place;
  for (const auto& [id, nd] : ch.nodes)
    if (id % kPageSize != 0) place[id] = takePage(freeHead);
  hdr_.freeList = freeHead;
  auto moved = [&](std::uint32_t off) {
    auto it = place.find(off);
    return it == place.end() ? off : it->second;
  };
  for (auto& [id, nd] : ch.nodes) {
    for (Item& it : nd.items) it.child = moved(it.child);
    nd.last = moved(nd.last);
    nd.off = moved(id);
    writeNode(nd);
  }
  if (ch.newRoot != 0) hdr_.root = moved(ch.newRoot);
  for (std::uint32_t off : ch.dropped) freePage(off);
  writeHeader();
}

void NtxIndex::commitCopies(Change& ch) {
  auto changed = [&](std::uint32_t off) {
    return ch.nodes.count(off) != 0 || std::find(ch.dropped.begin(), ch.dropped.end(), off) != ch.dropped.end();
  };
  // The switch is the highest changed page on the path (every other changed
  // page lies below it); when the root changes, the header is the switch.
  std::size_t top = 0;
  while (top < ch.path.size() && !changed(ch.path[top].page)) ++top;
  if (top == ch.path.size() || (ch.newRoot != 0 && top != 0))
    fail(ErrorKind::Corruption, "damaged index (change outside the tree)", path_);
  // A page between the switch and the changed pages below gets a copy too,
  // since the pointer to its changed child moves.
  for (std::size_t k = top + 1; k < ch.path.size(); ++k) {
    std::uint32_t off = ch.path[k].page;
    if (!changed(off)) ch.nodes.emplace(off, readNode(off));
  }
  const std::uint32_t keep = ch.newRoot != 0 ? 0 : ch.path[top].page;

  // Places for the copies, taken before anything is written.
  std::uint32_t freeHead = hdr_.freeList;
  std::map<std::uint32_t, std::uint32_t> place;
  for (const auto& [id, nd] : ch.nodes)
    if (id != keep) place[id] = takePage(freeHead);
  auto moved = [&](std::uint32_t off) {
    auto it = place.find(off);
    return it == place.end() ? off : it->second;
  };
  for (auto& [id, nd] : ch.nodes) {
    for (Item& it : nd.items) it.child = moved(it.child);
    nd.last = moved(nd.last);
    nd.off = moved(id);
  }

  hdr_.freeList = freeHead;  // 1. a new version, the places off the free list
  writeHeader();
  for (const auto& [id, nd] : ch.nodes)  // 2. the copies
    if (id != keep) writeNode(nd);
  if (keep != 0) {  // 3. the switch
    writeNode(ch.nodes.at(keep));
  } else {
    hdr_.root = moved(ch.newRoot);
    writeHeader();
  }
  for (const auto& [id, nd] : ch.nodes)  // 4. the pages left behind
    if (id != keep && id % kPageSize == 0) freePage(id);
  for (std::uint32_t off : ch.dropped) freePage(off);
  writeHeader();  // 5.
}

// ---- changes: insertion and removal ----------------------------------------------------

bool NtxIndex::insertLocked(const std::string& key, std::uint32_t rec) {
  const std::size_t ks = static_cast<std::size_t>(hdr_.keySize);
  if (hdr_.unique) {
    std::vector<Pos> st;
    descend(st, [&](const std::uint8_t* it) { return std::memcmp(keyOf(it), key.data(), ks) < 0; });
    if (settle(st)) {
      const std::uint8_t* it = item(page(st.back().page), st.back().idx);
      if (std::memcmp(keyOf(it), key.data(), ks) == 0) return false;
    }
  }
  Change ch;
  // (the path in the room the last insertion's path had)
  ch.path.swap(insertPath_);
  struct GiveBack {
    std::vector<Pos>& room;
    std::vector<Pos>& path;
    ~GiveBack() { room.swap(path); }
  } giveBack{insertPath_, ch.path};
  descend(ch.path, [&](const std::uint8_t* it) {
    int c = std::memcmp(keyOf(it), key.data(), ks);
    return c < 0 || (c == 0 && recOf(it) <= rec);
  });
  std::size_t level = ch.path.size() - 1;
  if (insertIntoLeaf(ch.path[level], key, rec)) return true;
  Node nd = readNode(ch.path[level].page);
  // Appends in key order (the key before the new one is the record
  // appended just before it) split a full page where the key goes in
  // (once the keys before it fill at least half a page), on every level of
  // the split: the left page keeps what it holds, the right one takes the
  // new key's followers, and the run fills its pages instead of leaving
  // each half full, splitting half as often.
  std::size_t at = static_cast<std::size_t>(ch.path[level].idx);
  const bool inRow = rec > 1 && at > 0 && at <= nd.items.size() && nd.items[at - 1].rec == rec - 1;
  nd.items.insert(nd.items.begin() + ch.path[level].idx, Item{0, rec, key});
  while (nd.items.size() > hdr_.maxItems) {
    std::size_t m = nd.items.size() / 2;
    if (inRow && at >= m) m = std::min(at, nd.items.size() - 2);
    Node right;
    right.off = newPage(ch);
    right.items.assign(std::make_move_iterator(nd.items.begin() + static_cast<std::ptrdiff_t>(m) + 1),
                       std::make_move_iterator(nd.items.end()));
    right.last = nd.last;
    Item up = std::move(nd.items[m]);
    nd.items.resize(m);
    nd.last = up.child;
    up.child = nd.off;
    std::uint32_t rightOff = right.off;
    put(ch, std::move(right));
    if (level == 0) {
      Node root;
      root.off = newPage(ch);
      root.items.push_back(std::move(up));
      root.last = rightOff;
      ch.newRoot = root.off;
      put(ch, std::move(nd));
      put(ch, std::move(root));
      commit(ch);
      return true;
    }
    --level;
    Node parent = readNode(ch.path[level].page);
    std::size_t j = static_cast<std::size_t>(ch.path[level].idx);
    at = j;
    parent.items.insert(parent.items.begin() + static_cast<std::ptrdiff_t>(j), std::move(up));
    if (j + 1 < parent.items.size())
      parent.items[j + 1].child = rightOff;
    else
      parent.last = rightOff;
    put(ch, std::move(nd));
    nd = std::move(parent);
  }
  put(ch, std::move(nd));
  commit(ch);
  return true;
}

namespace {

// Where item 0 of the page lies when its items lie one after the other at
// ascending offsets, as encodePage lays them out; -1 otherwise.
int canonicalBase(const std::uint8_t* p, int maxItems, int itemSize) {
  const int base = 2 + 2 * (maxItems + 1);
  for (int i = 0; i <= maxItems; ++i)
    if (le16(p + 2 + 2 * i) != static_cast<std::uint32_t>(base + i * itemSize)) return -1;
  return base;
}

}  // namespace

// The common insertion: the leaf has room, so the entries behind the new
// one move up by one item within the page (the layout encodePage makes
// keeps them at ascending offsets) and the page is written in place, then
// the header: the same writes, in the same order, as a one-page change made
// through readNode and writeNode, without taking the page apart.
bool NtxIndex::insertIntoLeaf(const Pos& at, const std::string& key, std::uint32_t rec) {
  const int ks = hdr_.keySize, itemSize = ks + 8, maxItems = hdr_.maxItems;
  const std::uint8_t* p = page(at.page);
  const int n = count(p);
  if (n + 1 > maxItems || hdr_.itemSize != itemSize || at.idx < 0 || at.idx > n || childOf(item(p, n)) != 0)
    return false;
  const int base = canonicalBase(p, maxItems, itemSize);
  if (base < 0) return false;
  std::uint8_t* q = cache_[at.page / kPageSize]->data();  // page() has just cached it
  std::uint8_t* it = q + base + at.idx * itemSize;
  std::memmove(it + itemSize, it, static_cast<std::size_t>(n - at.idx + 1) * static_cast<std::size_t>(itemSize));
  put32(it, 0);
  put32(it + 4, rec);
  std::memcpy(it + 8, key.data(), static_cast<std::size_t>(ks));
  put16(q, static_cast<std::uint32_t>(n + 1));
  writePage(q, at.page, kPageSize, true);
  writeHeader();
  return true;
}

bool NtxIndex::findEntry(const std::string& key, std::uint32_t rec, std::vector<Pos>& path) {
  const std::size_t ks = static_cast<std::size_t>(hdr_.keySize);
  path.clear();
  std::uint32_t off = hdr_.root;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) fail(ErrorKind::Corruption, "damaged index (tree too deep)", path_);
    const std::uint8_t* p = page(off);
    // The search jumps about the page: ask for all of it at once, so that
    // its cache misses overlap instead of following one another.
    for (int line = 0; line < kPageSize; line += 64) __builtin_prefetch(p + line);
    int lo = 0, hi = count(p);
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      const std::uint8_t* it = item(p, mid);
      int c = std::memcmp(keyOf(it), key.data(), ks);
      if (c < 0 || (c == 0 && recOf(it) < rec))
        lo = mid + 1;
      else
        hi = mid;
    }
    path.push_back({off, lo});
    if (lo < count(p)) {
      const std::uint8_t* it = item(p, lo);
      if (recOf(it) == rec && std::memcmp(keyOf(it), key.data(), ks) == 0) return true;
    }
    std::uint32_t c = childOf(item(p, lo));
    if (c == 0) break;
    checkChild(p, lo, page(c), c);
    off = c;
  }
  // Equal keys in another order (a file from elsewhere): walk them.
  descend(path, [&](const std::uint8_t* it) { return std::memcmp(keyOf(it), key.data(), ks) < 0; });
  std::vector<Pos> saved = st_;
  bool savedEof = eof_;
  std::string savedKey = curKey_;
  std::uint32_t savedRec = curRec_;
  std::uint64_t savedGen = curGen_;
  st_ = path;
  bool found = false;
  if (settle(st_)) {
    setCurrent();
    while (curKey_ == key) {
      if (curRec_ == rec) {
        found = true;
        break;
      }
      if (!stepNext()) break;
    }
  }
  path = st_;
  st_ = saved;
  eof_ = savedEof;
  curKey_ = savedKey;
  curRec_ = savedRec;
  curGen_ = savedGen;
  return found;
}

// The common removal: the leaf keeps at least half a page, so the entries
// behind the removed one move down by one item within the page and the slot
// left free behind them is cleared (the page then reads as encodePage makes
// it); the page is written in place, then the header: the same writes, in
// the same order, as the one-page change of the general way.
bool NtxIndex::removeFromLeaf(const Pos& at, bool root) {
  const int ks = hdr_.keySize, itemSize = ks + 8, maxItems = hdr_.maxItems;
  const std::uint8_t* p = page(at.page);
  const int n = count(p);
  if (hdr_.itemSize != itemSize || at.idx < 0 || at.idx >= n || n > maxItems || (!root && n - 1 < hdr_.half) ||
      childOf(item(p, n)) != 0 || childOf(item(p, at.idx)) != 0)
    return false;
  const int base = canonicalBase(p, maxItems, itemSize);
  if (base < 0) return false;
  std::uint8_t* q = cache_[at.page / kPageSize]->data();  // page() has just cached it
  std::uint8_t* it = q + base + at.idx * itemSize;
  std::memmove(it, it + itemSize, static_cast<std::size_t>(n - at.idx) * static_cast<std::size_t>(itemSize));
  std::memset(q + base + n * itemSize, 0, static_cast<std::size_t>(itemSize));
  put16(q, static_cast<std::uint32_t>(n - 1));
  writePage(q, at.page);
  writeHeader();
  return true;
}

bool NtxIndex::removeLocked(const std::string& key, std::uint32_t rec) {
  Change ch;
  std::vector<Pos>& path = ch.path;
  if (!findEntry(key, rec, path)) return false;
  if (removeFromLeaf(path.back(), path.size() == 1)) return true;
  std::size_t level = path.size() - 1;
  Node nd = readNode(path[level].page);
  std::size_t i = static_cast<std::size_t>(path[level].idx);
  if (nd.items[i].child != 0) {
    // Replace by the greatest entry of the left subtree and remove that from its leaf.
    std::uint32_t c = nd.items[i].child;
    while (c != 0) {
      if (path.size() > kMaxDepth) fail(ErrorKind::Corruption, "damaged index (tree too deep)", path_);
      const std::uint8_t* p = page(c);
      int n = count(p);
      path.push_back({c, n});
      c = childOf(item(p, n));
    }
    Node leaf = readNode(path.back().page);
    if (leaf.items.empty()) fail(ErrorKind::Corruption, "damaged index (empty page)", path_);
    Item pred = std::move(leaf.items.back());
    leaf.items.pop_back();
    nd.items[i].rec = pred.rec;
    nd.items[i].key = std::move(pred.key);
    put(ch, std::move(nd));
    level = path.size() - 1;
    nd = std::move(leaf);
  } else {
    nd.items.erase(nd.items.begin() + static_cast<std::ptrdiff_t>(i));
  }
  bool pending = true;  // nd is changed and not yet part of ch
  while (pending && level > 0 && nd.items.size() < hdr_.half) pending = refill(ch, nd, level);
  if (pending) {
    if (level == 0 && nd.items.empty() && nd.last != 0) {
      ch.newRoot = nd.last;  // the root lost its last key: its only child is the root now
      drop(ch, nd.off);
    } else {
      put(ch, std::move(nd));
    }
  }
  commit(ch);
  return true;
}

bool NtxIndex::refill(Change& ch, Node& nd, std::size_t& level) {
  auto childAt = [](const Node& n, std::size_t k) { return k < n.items.size() ? n.items[k].child : n.last; };
  auto setChildAt = [](Node& n, std::size_t k, std::uint32_t v) {
    if (k < n.items.size())
      n.items[k].child = v;
    else
      n.last = v;
  };
  Node parent = load(ch, ch.path[level - 1].page);
  std::size_t ci = static_cast<std::size_t>(ch.path[level - 1].idx);
  if (parent.items.empty() || ci > parent.items.size())
    fail(ErrorKind::Corruption, "damaged index (branch page without keys)", path_);
  if (ci > 0) {
    Node left = load(ch, childAt(parent, ci - 1));
    if (left.items.size() > hdr_.half) {
      Item& sep = parent.items[ci - 1];
      nd.items.insert(nd.items.begin(), Item{left.last, sep.rec, sep.key});
      Item moved = std::move(left.items.back());
      left.items.pop_back();
      left.last = moved.child;
      sep.rec = moved.rec;
      sep.key = std::move(moved.key);
      put(ch, std::move(left));
      put(ch, std::move(nd));
      put(ch, std::move(parent));
      return false;
    }
  }
  if (ci < parent.items.size()) {
    Node right = load(ch, childAt(parent, ci + 1));
    if (right.items.size() > hdr_.half) {
      Item& sep = parent.items[ci];
      nd.items.push_back(Item{nd.last, sep.rec, sep.key});
      Item moved = std::move(right.items.front());
      right.items.erase(right.items.begin());
      nd.last = moved.child;
      sep.rec = moved.rec;
      sep.key = std::move(moved.key);
      put(ch, std::move(right));
      put(ch, std::move(nd));
      put(ch, std::move(parent));
      return false;
    }
  }
  // Merge with a sibling: left one if there is one, else the right one.
  std::size_t li = ci > 0 ? ci - 1 : ci;  // separator index in the parent
  Node a = ci > 0 ? load(ch, childAt(parent, ci - 1)) : std::move(nd);
  Node b = ci > 0 ? std::move(nd) : load(ch, childAt(parent, ci + 1));
  if (a.items.size() + b.items.size() + 1 > hdr_.maxItems) {
    put(ch, std::move(ci > 0 ? b : a));  // cannot merge (odd page sizes): leave it less than half full
    return false;
  }
  Item& sep = parent.items[li];
  a.items.push_back(Item{a.last, sep.rec, sep.key});
  for (Item& it : b.items) a.items.push_back(std::move(it));
  a.last = b.last;
  parent.items.erase(parent.items.begin() + static_cast<std::ptrdiff_t>(li));
  setChildAt(parent, li, a.off);
  put(ch, std::move(a));
  drop(ch, b.off);
  nd = std::move(parent);
  --level;
  return true;
}

template <class F>
auto NtxIndex::writing(F f) -> decltype(f()) {
  beginWrite();
  try {
    if constexpr (std::is_void_v<decltype(f())>) {
      f();
      endWrite();
    } else {
      auto result = f();
      endWrite();
      return result;
    }
  } catch (...) {
    abortWrite();
    throw;
  }
}

bool NtxIndex::insert(std::string_view keyIn, std::uint32_t recno) {
  std::string key = padKey(keyIn);
  return writing([&] { return insertLocked(key, recno); });
}

bool NtxIndex::insertAppended(std::string_view keyIn, std::uint32_t recno) {
  appendInsert_ = true;
  struct Appending {
    bool& b;
    ~Appending() { b = false; }
  } appending{appendInsert_};
  return insert(keyIn, recno);
}

bool NtxIndex::remove(std::string_view keyIn, std::uint32_t recno) {
  std::string key = padKey(keyIn);
  return writing([&] { return removeLocked(key, recno); });
}

void NtxIndex::update(std::string_view oldIn, std::string_view newIn, std::uint32_t recno) {
  std::string oldKey = padKey(oldIn), newKey = padKey(newIn);
  if (oldKey == newKey) return;
  // Two changes: killed between them, the record is missing from the index
  // (found again after a rebuild), never found under its old key.
  writing([&] {
    removeLocked(oldKey, recno);
    insertLocked(newKey, recno);
  });
}

}  // namespace qx::table
