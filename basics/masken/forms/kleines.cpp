// Small entries of the form runtime reached by name: TOFRONT, which lets the
// window command "FUNCTION=TOFRONT()" evaluate anywhere (the form loop acts
// on the command itself), and the developer entries ttest and dbu, which
// call functions of the maker's own libraries.  The conversion OEM2DOS the
// form runtime exports is the base library's (basics/function/codepage.h).
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/registry.h"

namespace qx::forms {

QX_FUNCTION(TOFRONT) { return lang::Value(); }

QX_FUNCTION(ttest) {
  DLLSTART("PRGHANDBUCH");
  return lang::Value();
}

QX_FUNCTION(dbu) {
  std::string why;
  if (!lang::loadLibrary("QXVYKDBU.DLL", &why) || !lang::isFunction("DBU_START")) {
    QxError("QXVYKDBU.DLL / DBU_START nicht vorhanden" + (why.empty() ? std::string() : ": " + why));
    return lang::Value();
  }
  lang::callFunction("DBU_START", {});
  return lang::Value();
}

}  // namespace qx::forms
