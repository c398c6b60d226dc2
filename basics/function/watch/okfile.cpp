/*
 * Tests that a file is free with one exclusive open, then polls its size until two readings in a
 * row agree.
 */
#include "basics/function/watch/okfile.h"

#include "basics/function/helpers/dateiart.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace qx {

bool QxOkFile(std::string_view file, long long wait) {
  const os::MappedPath m = os::toNativePath(file);
  if (!m) return false;
  {
    // Exclusive use: fails while anyone else holds the file open.
    std::error_code ec;
    os::File f = os::File::openNative(m.path, os::Access::ReadWrite, os::Share::Exclusive,
                                      os::Disposition::OpenExisting, ec);
    if (ec) return false;
  }
  long long vorher = QxfileSize(file);
  // The bound ends the wait for a file that keeps growing: with a wait of 100 after about 1000
  // seconds.
  for (int runde = 0; runde < 1000; ++runde) {
    lang::sleepHundredths(wait < 0 ? 0 : wait);
    const long long jetzt = QxfileSize(file);
    // Readings of 500, 800, 800 end in the second round with true; 0, 0 ends in the first with
    // false.
    if (jetzt == vorher) break;
    vorher = jetzt;
  }
  return vorher > 0;
}

}  // namespace qx

QX_FUNCTION(QxOkFile) {
  return qx::lang::Value(qx::QxOkFile(qx::lang::args::textOr(args[0]), qx::lang::args::intOr(args[1], 0)));
}
