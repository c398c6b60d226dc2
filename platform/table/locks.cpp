#include "platform/table/locks.h"

#include <cerrno>

#include "platform/table/error.h"

namespace qx::table {

FileRangeLock::FileRangeLock(os::File& f, std::int64_t offset, std::int64_t length,
                             const std::string& file, os::LockKind kind)
    : f_(f), offset_(offset), length_(length) {
  if (offset_ < 0) return;
  if (!f_.lock(offset_, length_, kind, true)) fail(ErrorKind::Lock, "cannot lock", file, errno);
}

FileRangeLock::~FileRangeLock() {
  if (offset_ >= 0) f_.unlock(offset_, length_);
}

}  // namespace qx::table
