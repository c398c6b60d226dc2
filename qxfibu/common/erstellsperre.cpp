// The creation lock of a table: see erstellsperre.h.
#include "qxfibu/common/erstellsperre.h"

#include <exception>
#include <string>
#include <system_error>

#include "basics/function/records/satz.h"
#include "platform/os/path.h"
#include "platform/table/locks.h"
#include "platform/table/ntx.h"
#include "platform/table/server_data.h"
#include "qxfibu/common/feldwert.h"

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
  if (table::ServerData* s = a.server()) {
    s->creationLock(true);
    server_ = s;
    return;
  }
  std::error_code ec;
  f_ = os::File::openNative(nativ(a.path()), os::Access::ReadWrite, os::Share::Shared,
                            os::Disposition::OpenExisting, ec);
  if (ec || !f_.isOpen()) return;
  gesperrt_ = f_.lock(table::kAppendLockOffset - 1, 1, os::LockKind::Write, true);
}

ErstellSperre::~ErstellSperre() {
  if (server_) {
    try {
      server_->creationLock(false);
    } catch (const std::exception&) {
      // (a connection that is gone took the lock with it)
    }
  }
  if (gesperrt_) f_.unlock(table::kAppendLockOffset - 1, 1);
}

bool summenZeile(table::WorkArea& ktosum, const std::string& periode, const std::string& konto) {
  if (ktosum.order() != 1) ktosum.setOrder(1);
  const std::string key = periode + konto;
  auto finden = [&] { return ktosum.seek(lang::Value(key)) && !ktosum.eof(); };
  if (finden()) return true;
  ErstellSperre sperre(ktosum);
  ktosum.refresh();
  if (table::NtxIndex* i = ktosum.index(1)) i->refresh();
  if (finden()) return true;
  satzadd();
  text(ktosum, "PERIODE", periode);
  text(ktosum, "KONTONR", konto);
  // numbers stored as 0, not blank, for every reader of the file
  for (const char* f : {"E_SALDO", "SOLL", "HABEN", "BEW_ANZ", "FW_E_SALDO", "FW_SOLL", "FW_HABEN"})
    if (ktosum.fieldPos(f)) geld(ktosum, f, 0);
  ktosum.unlock();
  return finden();
}

}  // namespace qx::fibu
