// Regions of memory from the kernel (see pages.h).
#include "platform/os/pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/os/system.h"

namespace qx::os {

namespace {
void unmapStaleRetired() noexcept;  // (retired header mappings, below)
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14 on; older kernels refuse it (EINVAL)
#endif
}  // namespace

void* mapRegion(std::size_t bytes, RegionUse use) {
  if (bytes == 0 || bytes % kPageRegion) return nullptr;
  // A region one boundary larger, of which the aligned part is kept.
  const std::size_t whole = bytes + kPageRegion;
  void* m = ::mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(m);
  const std::uintptr_t aligned = (at + kPageRegion - 1) & ~(std::uintptr_t{kPageRegion} - 1);
  if (const std::size_t head = aligned - at) ::munmap(m, head);
  if (const std::size_t tail = whole - (aligned - at) - bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  void* p = reinterpret_cast<void*>(aligned);
  if (use.hugePages) ::madvise(p, bytes, MADV_HUGEPAGE);
  if (use.populate) populateRegion(p, bytes);
  return p;
}

bool populateRegion(void* p, std::size_t bytes) {
  int r;
  do r = ::madvise(p, bytes, MADV_POPULATE_WRITE);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

void unmapRegion(void* p, std::size_t bytes) noexcept {
  if (p) ::munmap(p, bytes);
}

void reserveThreadHeap(std::size_t bytes) noexcept {
  // Below the library's first mapping threshold (128 KiB), with room for
  // its block header.
  constexpr std::size_t kPiece = (std::size_t{128} << 10) - 4096;
  constexpr std::size_t kMostPieces = 64;
  void* pieces[kMostPieces];
  std::size_t n = 0;
  for (std::size_t got = 0; got < bytes && n < kMostPieces; got += kPiece) {
    void* p = std::malloc(kPiece);
    if (!p) break;
    // Kept from the compiler, which may drop a block only freed again.
    __asm__ volatile("" : : "r"(p) : "memory");
    pieces[n++] = p;
  }
  // Freed in the order taken: each joins the one before, and the last
  // joins them all to the free top of the heap, given back in one call.
  for (std::size_t i = 0; i < n; ++i) std::free(pieces[i]);
}

void* mapFileHead(int fd, std::size_t bytes, bool writable) {
  unmapStaleRetired();
  // Through a description of its own, opened for the mapping and closed
  // at once: a mapping keeps its description until it is unmapped, at a
  // process's end perhaps a moment after the process is gone, and the
  // share and byte-range locks taken through fd's description must go
  // with the process (the next program's open must not find them).
  char own[48];
  std::snprintf(own, sizeof own, "/proc/self/fd/%d", fd);
  const int d = ::open(own, (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (d < 0) return nullptr;
  void* p = ::mmap(nullptr, bytes, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, d, 0);
  ::close(d);
  return p == MAP_FAILED ? nullptr : p;
}

// ---- Retired header mappings

namespace {

// A retired mapping: its page address with its page count less one in the
// low bits (0: the slot is free).  Taken and given by single atomic
// exchanges, no lock: a forked child inherits a consistent list (each
// entry is a mapping it has too) whatever the other threads were doing.
std::array<std::atomic<std::uintptr_t>, kRetiredHeads> gRetired{};
std::atomic<std::size_t> gRetiredCount{0};
// When the oldest waiting entry was retired (steady clock, ms); 0 none.
std::atomic<std::int64_t> gRetiredSince{0};
constexpr std::uintptr_t kPageBytes = 4096;
constexpr std::size_t kMaxRetiredPages = kPageBytes;  // the count fits the low bits

std::int64_t steadyMs() noexcept {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Span {
  std::uintptr_t at, end;
};

// Unmaps the given spans, runs of adjacent ones in one call each (a run
// holds only retired mappings: nothing lies between two of them).
void unmapSpans(Span* s, std::size_t n) noexcept {
  std::sort(s, s + n, [](const Span& a, const Span& b) { return a.at < b.at; });
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    std::uintptr_t end = s[i].end;
    while (j < n && s[j].at == end) end = s[j++].end;
    ::munmap(reinterpret_cast<void*>(s[i].at), end - s[i].at);
    i = j;
  }
}

// Takes every retired entry off the list (plus `also`, when given) and
// unmaps them.
std::size_t unmapRetired(const Span* also) noexcept {
  std::array<Span, kRetiredHeads + 1> spans;
  std::size_t n = 0;
  gRetiredSince.store(0);
  for (auto& slot : gRetired) {
    const std::uintptr_t v = slot.exchange(0, std::memory_order_acq_rel);
    if (!v) continue;
    gRetiredCount.fetch_sub(1, std::memory_order_relaxed);
    const std::uintptr_t at = v & ~(kPageBytes - 1);
    spans[n++] = Span{at, at + ((v & (kPageBytes - 1)) + 1) * kPageBytes};
  }
  const std::size_t taken = n;
  if (also) spans[n++] = *also;
  unmapSpans(spans.data(), n);
  return taken;
}

// Entries that waited past the quiet time go (called at every mapping and
// retiring, so a list is never left long once the program goes on).
void unmapStaleRetired() noexcept {
  const std::int64_t since = gRetiredSince.load();
  if (since != 0 && steadyMs() - since >= kRetiredQuietMs) unmapRetired(nullptr);
}

}  // namespace

void unmapFileHead(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const std::size_t pages = (bytes + kPageBytes - 1) / kPageBytes;
  if (at % kPageBytes || pages == 0 || pages > kMaxRetiredPages) {
    ::munmap(p, bytes);
    return;
  }
  unmapStaleRetired();
  const std::uintptr_t v = at | (pages - 1);
  for (auto& slot : gRetired) {
    std::uintptr_t free = 0;
    if (slot.compare_exchange_strong(free, v, std::memory_order_acq_rel)) {
      gRetiredCount.fetch_add(1, std::memory_order_relaxed);
      // The first of a burst starts its quiet time.
      if (gRetiredSince.load() == 0) {
        std::int64_t none = 0;
        gRetiredSince.compare_exchange_strong(none, steadyMs());
      }
      return;
    }
  }
  // The list is full: all of it goes now, this one with it.
  const Span self{at, at + pages * kPageBytes};
  unmapRetired(&self);
}

std::size_t unmapRetiredHeads() noexcept { return unmapRetired(nullptr); }

std::size_t retiredHeads() noexcept { return gRetiredCount.load(); }

// ---- Regions lent to a library's own mappings

namespace {

// The pool's own mappings go straight to the kernel, past the program's
// hooks (which would only pass them on).  MAP_NORESERVE keeps a region
// apart from the mappings beside it: merged into its neighbour, another
// thread's next mapping there (a library being loaded) would wait for the
// region's faults to drain, and those faults for that mapping.
void* systemMap(std::size_t bytes) noexcept {
  const long r = ::syscall(SYS_mmap, nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0);
  return r < 0 && r > -4096 ? nullptr : reinterpret_cast<void*>(r);
}
void systemUnmap(void* p, std::size_t bytes) noexcept { ::syscall(SYS_munmap, p, bytes); }

enum class Lend { Free, Preparing, Ready, Lent };

struct LendSlot {
  Lend state = Lend::Free;
  bool release = false;  // unmap it when it is ready or back
  void* p = nullptr;
  std::size_t bytes = 0;
};

std::atomic<bool> gHooked{false};
std::atomic<int> gLenders{0};        // threads inside a LendRegions
// Regions lent right now: an unmapping looks at the pool only while one is
// out, so every other munmap (a forked child's too) takes no lock.
std::atomic<int> gLentNow{0};
std::atomic<unsigned long> gLentCount{0};
thread_local int tLending = 0;
std::mutex gLendMutex;
std::condition_variable gLendReady;
std::array<LendSlot, 4> gSlots;

// On a side thread: the region mapped and every page made present (the
// kernel zeroes them here, not in the borrower's call).  Page by page: a
// fault holds only the region's own lock, where populating it in one call
// would hold the process's map lock for milliseconds, and every other
// thread's mmap would wait for it.
void makeReady(std::size_t k) {
  const std::size_t bytes = gSlots[k].bytes;  // fixed while Preparing
  void* p = systemMap(bytes);
  if (p)
    for (std::size_t at = 0; at < bytes; at += 4096) static_cast<volatile char*>(p)[at] = 0;
  std::lock_guard lock(gLendMutex);
  LendSlot& s = gSlots[k];
  if (!p || s.release) {
    if (p) systemUnmap(p, bytes);
    s = LendSlot{};
  } else {
    s.p = p;
    s.state = Lend::Ready;
  }
  gLendReady.notify_all();
}

// The pages are given back first (MADV_DONTNEED: the kernel frees them
// holding the region's own lock), then the emptied region is unmapped (a
// moment under the process's map lock).  Unmapped at once, the kernel would
// free the pages under the map lock, and every other thread's mmap or
// growing heap would wait milliseconds for it.
void unmapInParts(void* p, std::size_t bytes) noexcept {
  ::madvise(p, bytes, MADV_DONTNEED);
  systemUnmap(p, bytes);
}

// Each region on a side thread of its own: freeing a region's pages takes
// its thread a millisecond or two, and regions given back one after the
// other would often still be freed when the program ends, its end waiting
// for them.
void unmapOnSide(std::vector<LendSlot> gone) {
  for (const LendSlot& s : gone) {
    auto body = [s] { unmapInParts(s.p, s.bytes); };
    SideThread side;
    if (side.start(body))
      side.detach();
    else
      body();
  }
}

}  // namespace

void markMappingsHooked() noexcept { gHooked = true; }
bool mappingsHooked() noexcept { return gHooked.load(); }
unsigned long lentMappings() noexcept { return gLentCount.load(); }

void prepareLentRegions(std::size_t count, std::size_t bytes) {
  if (!gHooked || bytes < kLendMinimum) return;
  bytes = (bytes + 4095) & ~std::size_t{4095};
  std::vector<std::size_t> start;
  {
    std::lock_guard lock(gLendMutex);
    for (const LendSlot& s : gSlots)
      if (s.state != Lend::Free) return;
    for (std::size_t k = 0; k < count && k < gSlots.size(); ++k) {
      gSlots[k].state = Lend::Preparing;
      gSlots[k].bytes = bytes;
      start.push_back(k);
    }
  }
  for (std::size_t k : start) {
    SideThread side;
    if (side.start([k] { makeReady(k); })) {
      side.detach();
      continue;
    }
    std::lock_guard lock(gLendMutex);
    gSlots[k] = LendSlot{};
    gLendReady.notify_all();
  }
}

void releaseLentRegions() {
  std::vector<LendSlot> gone;
  {
    std::lock_guard lock(gLendMutex);
    for (LendSlot& s : gSlots) {
      if (s.state == Lend::Ready) {
        gone.push_back(s);
        s = LendSlot{};
      } else if (s.state != Lend::Free) {
        s.release = true;
      }
    }
  }
  unmapOnSide(std::move(gone));
}

LendRegions::LendRegions() noexcept {
  ++tLending;
  ++gLenders;
}
LendRegions::~LendRegions() {
  --gLenders;
  --tLending;
}

void* lendingMap(void* addr, std::size_t len, int prot, int flags, int fd, long offset) noexcept {
  if (gLenders.load(std::memory_order_relaxed) == 0 || tLending == 0) return nullptr;
  // Only a plain request: anywhere, anonymous, private, read-write, no
  // huge-page pool asked for, large.
  if (addr || fd != -1 || offset != 0 || prot != (PROT_READ | PROT_WRITE) || len < kLendMinimum ||
      (flags & ~MAP_NORESERVE) != (MAP_PRIVATE | MAP_ANONYMOUS))
    return nullptr;
  std::unique_lock lock(gLendMutex);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLendWaitMs);
  for (;;) {
    bool coming = false;
    for (LendSlot& s : gSlots) {
      if (s.bytes < len || s.release) continue;
      if (s.state == Lend::Ready) {
        s.state = Lend::Lent;
        ++gLentNow;
        ++gLentCount;
        return s.p;
      }
      coming = coming || s.state == Lend::Preparing;
    }
    // None ready: one being made ready is waited for, else the system maps.
    if (!coming || gLendReady.wait_until(lock, until) == std::cv_status::timeout) return nullptr;
  }
}

bool lendingUnmap(void* addr, std::size_t len) noexcept {
  if (gLentNow.load() == 0 || !addr) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(addr);
  std::vector<LendSlot> gone;
  bool ours = false;
  {
    std::lock_guard lock(gLendMutex);
    for (LendSlot& s : gSlots) {
      if (s.state != Lend::Lent) continue;
      const auto p = reinterpret_cast<std::uintptr_t>(s.p);
      if (at == p && len <= s.bytes) {
        ours = true;
        --gLentNow;
        if (s.release) {
          gone.push_back(s);
          s = LendSlot{};
        } else {
          s.state = Lend::Ready;
        }
        gLendReady.notify_all();
        break;
      }
      // Part of a lent region unmapped: the borrower treats it as its own;
      // the region is no longer the pool's (never lent again, never
      // unmapped by it).
      if (at > p && at < p + s.bytes) {
        --gLentNow;
        s = LendSlot{};
        break;
      }
    }
  }
  for (const LendSlot& s : gone) systemUnmap(s.p, s.bytes);
  return ours;
}

}  // namespace qx::os
