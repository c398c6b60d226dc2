#include "platform/lang/stackguard.h"

#include <pthread.h>

#include <cstdint>

#include "platform/os/system.h"

namespace qx::lang {

namespace {

// Frames under the address sanitizer are several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kScale = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kScale = 4;
#else
constexpr std::size_t kScale = 1;
#endif
#else
constexpr std::size_t kScale = 1;
#endif
// The stack one level of evaluation may take (a node's eval and the
// argument list of a call), and the margin for what it calls.
constexpr std::size_t kPerLevel = 1024 * kScale;
constexpr std::size_t kMargin = (64u << 10) * kScale;
// Room for the deepest tree the parser makes (1000 levels), and a margin.
constexpr std::size_t kReserve = 1000 * kPerLevel + kMargin;

struct StackBounds {
  std::uintptr_t low = 0;  // lowest usable address (the stack grows down to it)
  std::size_t reserve = kReserve;
};

StackBounds findBounds() {
  StackBounds b;
  // The first thread's without the C library's reading of every mapping
  // of the process.
  std::uintptr_t low = 0;
  std::size_t size = 0;
  if (os::firstThreadStack(low, size)) {
    b.low = low;
    if (b.reserve > size / 2) b.reserve = size / 2;
    return b;
  }
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
  void* addr = nullptr;
  size = 0;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr && size) {
    b.low = reinterpret_cast<std::uintptr_t>(addr);
    if (b.reserve > size / 2) b.reserve = size / 2;
  }
  pthread_attr_destroy(&attr);
  return b;
}

const StackBounds& bounds() noexcept {
  thread_local const StackBounds b = findBounds();
  return b;
}

}  // namespace

std::size_t stackLeft() noexcept {
  const StackBounds& b = bounds();
  // The frame address, not a local's: under the address sanitizer locals
  // may live on a separate fake stack.
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (b.low == 0) return SIZE_MAX;  // bounds unknown: no check
  return here > b.low ? here - b.low : 0;
}

std::size_t stackReserve() noexcept { return bounds().reserve; }

std::uintptr_t stackFloor() noexcept {
  const StackBounds& b = bounds();
  return b.low ? b.low + b.reserve : 0;
}

bool stackRoomFor(int levels) noexcept {
  return stackLeft() >= static_cast<std::size_t>(levels > 0 ? levels : 0) * kPerLevel + kMargin;
}

}  // namespace qx::lang
