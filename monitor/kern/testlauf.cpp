// QxMo_TestLauf(cText, cDatei): a monitor command for trying a command
// file: appends the text and CR LF to the file (default QXMO_TESTLAUF.TXT
// in the temp folder).  Returns 0.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"

QX_FUNCTION(QxMo_TestLauf) {
  const std::string file = args[1].isText() && !args[1].text().empty() ? args[1].text()
                                                                       : qx::publicText("cQXTemp") + "QXMO_TESTLAUF.TXT";
  qx::QxStrfile(qx::lang::args::textOr(args[0]) + "\r\n", file, true);
  return qx::Value(0);
}
