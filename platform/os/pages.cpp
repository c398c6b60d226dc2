// Regions of memory from the kernel (see pages.h).
#include "platform/os/pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>

namespace qx::os {

namespace {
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

void* mapFileHead(int fd, std::size_t bytes, bool writable) {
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

void unmapFileHead(void* p, std::size_t bytes) noexcept {
  if (p) ::munmap(p, bytes);
}

}  // namespace qx::os
