/*
 * Reads the environment variable once and, if it holds a positive number, counts calls from 1
 * across all threads, so that exactly one call reaches the exit.
 */
#include "platform/table/killpoint.h"

#include <atomic>
#include <cstdlib>

namespace qx::table {

namespace {

long killAt() {
  const char* v = std::getenv("QX_TEST_KILL_AT_WRITE");
  if (!v || !*v) return 0;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end && *end == '\0' && n > 0 ? n : 0;
}

}  // namespace

void beforeWrite() {
  static const long at = killAt();
  static std::atomic<long> count{0};
  if (at > 0 && count.fetch_add(1, std::memory_order_relaxed) + 1 == at) std::_Exit(137);
}

}  // namespace qx::table
