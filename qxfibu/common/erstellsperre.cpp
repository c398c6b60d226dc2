// The creation lock of a table: see erstellsperre.h.
#include "qxfibu/common/erstellsperre.h"

#include <string>
#include <system_error>

#include "platform/os/path.h"
#include "platform/table/locks.h"

namespace qx::fibu {

namespace {
// A table's file as a Linux path (tables are opened by Windows path texts).
std::string nativ(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  const os::MappedPath m = os::toNativePath(p);
  return m.ok() ? m.path : std::string();
}
}  // namespace

ErstellSperre::ErstellSperre(table::WorkArea& a) {
  if (!a.shared()) return;
  std::error_code ec;
  f_ = os::File::openNative(nativ(a.table().path()), os::Access::ReadWrite, os::Share::Shared,
                            os::Disposition::OpenExisting, ec);
  if (ec || !f_.isOpen()) return;
  gesperrt_ = f_.lock(table::kAppendLockOffset - 1, 1, os::LockKind::Write, true);
}

ErstellSperre::~ErstellSperre() {
  if (gesperrt_) f_.unlock(table::kAppendLockOffset - 1, 1);
}

}  // namespace qx::fibu
