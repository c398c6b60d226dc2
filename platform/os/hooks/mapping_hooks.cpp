// The program's mmap and munmap (see mapping_hooks.h).  An executable's
// definition comes first in the loader's search, so every library's call
// lands here (the hash library's among them); the program exports the
// three names (qxfibu/CMakeLists.txt).
#include "platform/os/hooks/mapping_hooks.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/os/pages.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
void* mapping(void* addr, size_t len, int prot, int flags, int fd, off_t offset) noexcept {
  if (void* p = qx::os::lendingMap(addr, len, prot, flags, fd, offset)) return p;
  return reinterpret_cast<void*>(::syscall(SYS_mmap, addr, len, prot, flags, fd, offset));
}
}  // namespace

extern "C" {
void* mmap(void* addr, size_t len, int prot, int flags, int fd, off_t offset) noexcept {
  return mapping(addr, len, prot, flags, fd, offset);
}
void* mmap64(void* addr, size_t len, int prot, int flags, int fd, off64_t offset) noexcept {
  return mapping(addr, len, prot, flags, fd, offset);
}
int munmap(void* addr, size_t len) noexcept {
  if (qx::os::lendingUnmap(addr, len)) return 0;
  return static_cast<int>(::syscall(SYS_munmap, addr, len));
}
}

void qx::os::useMappingHooks() noexcept { markMappingsHooked(); }
#else
void qx::os::useMappingHooks() noexcept {}
#endif
