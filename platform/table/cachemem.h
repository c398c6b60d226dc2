// Memory for the caches of one table or index handle: pieces of one size
// (a data block, an index page).
//
// A seek through a large table reads an index page and a record at random
// places of caches tens of megabytes large; with memory mapped in 4 KiB
// pages most such reads miss the processor's address translation cache as
// well.  Once a handle holds more than 2 MiB of pieces, further pieces come
// from 2 MiB regions mapped from the kernel (os::mapRegion), asked to be
// backed with huge pages and made present at once.  When the handle
// closes, up to kKeptRegions of them are kept for the process's next large
// caches (a table closed and opened again within a run takes them instead
// of fresh memory); the others are unmapped, so their memory goes back to
// the system.  A small cache (most handles) takes its pieces from the
// ordinary heap, one by one.  One handle serves one thread, so is its arena.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qx::table {

class CacheArena {
 public:
  explicit CacheArena(std::size_t pieceSize) : piece_(pieceSize) {}
  ~CacheArena();
  CacheArena(const CacheArena&) = delete;
  CacheArena& operator=(const CacheArena&) = delete;

  // A piece of pieceSize bytes (uninitialised); throws std::bad_alloc.
  void* take();
  // Gives a piece back (it may be taken again).
  void give(void* p) noexcept;
  std::size_t pieceSize() const { return piece_; }
  // The memory the arena holds now: its regions whole, and the pieces it
  // took from the heap and has not given back.
  std::size_t heldBytes() const noexcept { return regions_.size() * kRegion + heapLive_ * piece_; }

  // Gives the regions kept from closed arenas back to the system (a test
  // that measures what a cache's memory costs starts with none kept).
  static void giveBackKeptRegions() noexcept;

  static constexpr std::size_t kRegion = std::size_t{2} << 20;
  // Regions of closed arenas kept for the next ones, in the whole process.
  static constexpr std::size_t kKeptRegions = 4;

 private:
  bool inRegion(const void* p) const noexcept;

  std::size_t piece_;
  std::size_t live_ = 0;         // pieces taken and not given back
  std::size_t heapLive_ = 0;     // of them from the heap
  std::vector<char*> regions_;   // kRegion bytes each, kRegion-aligned
  std::vector<void*> free_;      // pieces of regions given back
  char* next_ = nullptr;         // the unused rest of the last region
  char* end_ = nullptr;
};

// Memory for the large arrays of an index build, which its sort and its
// tree writing reach all over: from 4 MiB on in whole 2 MiB regions mapped
// from the kernel and advised for huge pages (given back to the system when
// freed), below that from the heap.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }
  // An element made without a value is left as it is (resize() makes room
  // the caller fills at once: zeroing it first was a pass of its own).
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

// The deleter of a piece held in a std::unique_ptr.
struct ArenaPiece {
  CacheArena* arena = nullptr;
  void operator()(void* p) const noexcept { arena->give(p); }
};

}  // namespace qx::table
