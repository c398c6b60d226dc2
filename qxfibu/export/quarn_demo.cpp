// The demo's masks of the Quarn transfer (QxQuarnDemo, run by the demo
// generator): the system-password mask "SYSTEMPASSWORT" that guards the
// delete run.  QxQuarn.INI, QxLKZ.INI and the form are text files of the
// demo installation.
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

void QxQuarnDemo() {
  namespace definition = qx::fibu::definition;
  definition::maskenOeffnen();
  definition::eingabe("SYSTEMPASSWORT", "Systempasswort", {{"Passwort", {"  1", "cSysPw", 10, 1, 22, ""}}}, false,
                      "OK");
  definition::maskenSchliessen();
}

}  // namespace

QX_FUNCTION(QxQuarnDemo) {
  QxQuarnDemo();
  return qx::lang::Value();
}
