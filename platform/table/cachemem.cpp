#include "platform/table/cachemem.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/os/system.h"

namespace qx::table {

namespace {
constexpr std::size_t kLargeFrom = 2 * CacheArena::kRegion;
}

void* allocateLarge(std::size_t bytes) {
  if (bytes < kLargeFrom) return ::operator new(bytes);
  const std::size_t size = (bytes + CacheArena::kRegion - 1) / CacheArena::kRegion * CacheArena::kRegion;
  void* p = std::aligned_alloc(CacheArena::kRegion, size);
  if (!p) throw std::bad_alloc();
  os::adviseHugePages(p, size);
  return p;
}

void freeLarge(void* p, std::size_t bytes) noexcept {
  if (bytes < kLargeFrom)
    ::operator delete(p);
  else
    std::free(p);
}

CacheArena::~CacheArena() {
  for (char* r : regions_) std::free(r);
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
    p = ::operator new(piece_);
  } else {
    if (static_cast<std::size_t>(end_ - next_) < piece_) {
      void* r = std::aligned_alloc(kRegion, kRegion);
      if (!r) throw std::bad_alloc();
      // Only a hint: without huge pages the region works as well.
      os::adviseHugePages(r, kRegion);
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
    ::operator delete(p);
  }
}

}  // namespace qx::table
