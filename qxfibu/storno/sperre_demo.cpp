// The demo's locked period: once the demo bookings and their closing run
// (which carries the balances through 2024/04) are done, 2024/04 is locked
// for bookings, so the demo shows a locked period beside the open 2024/03
// (2024/01, the period of the opening balances, is locked from the start).  Run by the demo generator after
// the bookings (QxSperreDemo()); setting the mark again changes nothing.
#include <exception>
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::fibu {

bool QxSperreDemo() {
  try {
    return lang::evalCommand(
               "DBCLOSEALL(), qxopen('QXOPEN.INI', ''), lDemoSperre := QXSEEK('INFO', 1, 'P0202404') <> 'EOF()' .AND. "
               "INFO->ART + TRIM(INFO->KEY1) == 'P0202404', IF(lDemoSperre, (INFO->(RLOCK()), INFO->TEXT := 'J', "
               "INFO->(DBUNLOCK())), nil), DBCLOSEALL(), lDemoSperre")
        .isTrue();
  } catch (const std::exception& e) {
    QxError(std::string("Demo-Periodensperre: ") + e.what());
    return false;
  }
}

}  // namespace qx::fibu

QX_FUNCTION(QxSperreDemo) { return qx::lang::Value(qx::fibu::QxSperreDemo()); }
