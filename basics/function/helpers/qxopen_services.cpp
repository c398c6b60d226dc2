// The server session as the file functions see it (see qxopen_services.h).
#include "basics/function/helpers/qxopen_services.h"

#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

bool QxADSAktiv() {
  Value ads = publicValue("XP_ADS");
  if (!ads.isObject()) return false;
  try {
    Value a = lang::objectGet(ads, "aktiv");
    return a.isLogical() && a.logical();
  } catch (const std::exception&) {
    return false;
  }
}

bool QxADSFileFrage(std::string_view fullPath) {
  if (!lang::isFunction("QxIfADSFile")) return false;
  Value r = lang::callFunction("QxIfADSFile", {Value(std::string(fullPath))});
  return r.isLogical() && r.logical();
}

}  // namespace qx
