#include "platform/table/cachemem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "platform/os/pages.h"

namespace qx::table {

namespace {
constexpr std::size_t kLargeFrom = 2 * CacheArena::kRegion;

// Heap pieces of data blocks given back when their handle closed, kept for
// the next handle of the process.  A scan of one table after another (a
// year's journals, period by period) then reads into memory the process
// has touched already, instead of the kernel mapping in fresh pages for
// every table's first blocks (the heap gives freed blocks back to the
// system).  Only pieces of a data block's size are kept, and few of them.
constexpr std::size_t kKeptFrom = 16 * 1024;
constexpr std::size_t kKeptPieces = 64;

class KeptPieces {
 public:
  void* take(std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = pieces_.size(); i-- > 0;)
      if (pieces_[i].size == size) {
        void* p = pieces_[i].p;
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
        return p;
      }
    return nullptr;
  }
  // Keeps the piece; when the keep is full, the piece kept longest goes
  // back to the heap instead.
  void keep(void* p, std::size_t size) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pieces_.size() >= kKeptPieces) {
      ::operator delete(pieces_.front().p);
      pieces_.erase(pieces_.begin());
    }
    pieces_.push_back({p, size});  // capacity reserved: never throws
  }
  KeptPieces() { pieces_.reserve(kKeptPieces); }

 private:
  struct Piece {
    void* p;
    std::size_t size;
  };
  std::mutex mutex_;
  std::vector<Piece> pieces_;
};

// Made once and never destroyed: a handle may close during the program's
// end, after the static objects are gone.
KeptPieces& kept() {
  static KeptPieces* k = new KeptPieces;
  return *k;
}

void* heapPiece(std::size_t size) {
  if (size >= kKeptFrom)
    if (void* p = kept().take(size)) return p;
  return ::operator new(size);
}

void freeHeapPiece(void* p, std::size_t size) noexcept {
  if (size >= kKeptFrom && size <= CacheArena::kRegion)
    kept().keep(p, size);
  else
    ::operator delete(p);
}
}  // namespace

namespace {
// Regions of arenas that closed, kept for the process's next arenas.  A
// table a run closes and opens again (or the next table of a scan) then
// fills its cache into memory the kernel has made present already, instead
// of waiting for fresh zeroed pages, which for a huge page may mean the
// kernel compacting memory first.  At most kKeptRegions are kept; an arena
// closing beyond that gives its regions back to the system at once.
class KeptRegions {
 public:
  KeptRegions() { regions_.reserve(CacheArena::kKeptRegions); }
  char* take() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (regions_.empty()) return nullptr;
    char* r = regions_.back();
    regions_.pop_back();
    return r;
  }
  // False when the keep is full (the caller unmaps the region).
  bool keep(char* r) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (regions_.size() >= CacheArena::kKeptRegions) return false;
    regions_.push_back(r);  // capacity reserved: never throws
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<char*> regions_;
};

// Never destroyed, as kept(): a handle may close during the program's end.
KeptRegions& keptRegions() {
  static KeptRegions* k = new KeptRegions;
  return *k;
}
}  // namespace

namespace {
std::size_t regionBytes(std::size_t bytes) {
  return (bytes + CacheArena::kRegion - 1) / CacheArena::kRegion * CacheArena::kRegion;
}
}  // namespace

// A vector's room grows by doubling and is filled as it grows: its pages
// come when first written (making them all present now would zero room
// that may stay unused).
void* allocateLarge(std::size_t bytes) {
  if (bytes < kLargeFrom) return ::operator new(bytes);
  void* p = os::mapRegion(regionBytes(bytes), {.hugePages = true, .populate = false});
  if (!p) throw std::bad_alloc();
  return p;
}

void freeLarge(void* p, std::size_t bytes) noexcept {
  if (bytes < kLargeFrom)
    ::operator delete(p);
  else
    os::unmapRegion(p, regionBytes(bytes));
}

void CacheArena::giveBackKeptRegions() noexcept {
  while (char* r = keptRegions().take()) os::unmapRegion(r, kRegion);
}

CacheArena::~CacheArena() {
  for (char* r : regions_)
    if (!keptRegions().keep(r)) os::unmapRegion(r, kRegion);
}

bool CacheArena::inRegion(const void* p) const noexcept {
  const auto base = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kRegion} - 1);
  return std::find(regions_.begin(), regions_.end(), reinterpret_cast<char*>(base)) != regions_.end();
}

void* CacheArena::take() {
  void* p = nullptr;
  if (!free_.empty()) {
    p = free_.back();
    free_.pop_back();
  } else if (live_ * piece_ < kRegion || piece_ > kRegion) {
    p = heapPiece(piece_);
    ++heapLive_;
  } else {
    if (static_cast<std::size_t>(end_ - next_) < piece_) {
      // A region is filled piece by piece as the cache grows: its pages
      // are made present in one call (one huge page when the system has
      // one free, else 512 pages without a fault for each), not one fault
      // per 4 KiB as the blocks are read into it.  Huge pages are only a
      // hint: without them the region works alike.
      // A region a closed arena left is present already.
      void* r = keptRegions().take();
      if (!r) r = os::mapRegion(kRegion, {.hugePages = true, .populate = true});
      if (!r) throw std::bad_alloc();
      regions_.push_back(static_cast<char*>(r));
      next_ = static_cast<char*>(r);
      end_ = next_ + kRegion;
    }
    p = next_;
    next_ += piece_;
  }
  ++live_;
  return p;
}

void CacheArena::give(void* p) noexcept {
  if (!p) return;
  --live_;
  if (inRegion(p)) {
    try {
      free_.push_back(p);
    } catch (...) {
      // Not kept for reuse; the region is freed with the arena.
    }
  } else {
    freeHeapPiece(p, piece_);
    --heapLive_;
  }
}

}  // namespace qx::table
