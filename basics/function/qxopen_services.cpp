// Company INI and server session of the program instance (see
// qxopen_services.h).
#include "basics/function/qxopen_services.h"

#include "basics/function/appshell_services.h"
#include "basics/function/laufwerk.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

void qxopen() {
  setPublic("aINIFirma", INIReadFirma());
  // No database server is reachable from here: the public holds no session.
  setPublic("XP_ADS", Value());
}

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

bool QxIfADSFile(std::string_view) {
  // Tables are opened through a server session only while one is active,
  // and none can be here.
  return false;
}

}  // namespace qx

QX_FUNCTION(QxIfADSFile) { return qx::Value(qx::QxIfADSFile(args[0].isText() ? args[0].text() : "")); }
