// The company's settings file (see sysdat.h).
#include "qxfibu/common/sysdat.h"

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::fibu {

using lang::Value;

// A folder "C:\DATA" gets its closing backslash, while an empty one stays empty and the file name
// is used alone.
Value SysDatIniReadDBF(const std::string& dirIn, const Value& firmaIn) {
  std::string dir = textutil::trim(dirIn);
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  const std::string firma = firmaIn.isText() ? firmaIn.text() : satz::publicText("cQXFirma");
  Value a = INIReadDBF(dir + "QXSYSDAT_" + firma + ".DBI");
  // For "FIRMA1", QXSYSDAT_FIRMA1.DBI is tried first; an empty result counts like none.
  if (!a.isArray() || a.arr().items.empty()) a = INIReadDBF(dir + "QXSYSDAT.DBI");
  if (!a.isArray()) a = Value::newArray();
  // Declared once: a later call for another company leaves the first colour code standing.
  if (!lang::isPublic("CP_FAKODE")) lang::declarePublic("CP_FAKODE", INIFind(a, Value("MSK"), "TITLE"));
  return a;
}

}  // namespace qx::fibu

using qx::lang::args::textOr;

QX_FUNCTION(SysDatIniReadDBF) { return qx::fibu::SysDatIniReadDBF(textOr(args[0]), args[1]); }
