/*
 * Keeps one settings object per thread.
 */
#include "platform/lang/settings.h"

namespace qx::lang {

ThreadSettings& threadSettings() {
  // Built on a thread's first call, destroyed at its exit.
  thread_local ThreadSettings settings;
  return settings;
}

}  // namespace qx::lang
