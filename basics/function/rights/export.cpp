// Export and import of the common rights file (see rechte_datei.h).
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"

namespace qx {

namespace {

constexpr std::string_view kCommon = "QXUSER.SRR";

// "<YYYYMMDD>_<HHMMSS>INI.LOG" of the working date and the time now.
std::string stamp() {
  // The time loses its colons so that it can stand in a file name: 14:05:09 on 31 January 2024
  // gives "20240131_140509INI.LOG". Without a text in cp_datum today's date is used.
  std::string time = timeText();
  std::string hms;
  for (char c : time)
    if (c != ':') hms += c;
  Value d = publicValue("cp_datum");
  std::string day = d.isText() ? datkurz(d.text()) : datkurz(todayText());
  return day + "_" + hms + "INI.LOG";
}

// The message box belongs to the dialogs above this folder: by name.
void message(const std::string& text) { lang::callFunction("QxMsgBox", {Value(text)}); }

}  // namespace

int Passw_Export(std::string_view file, bool withMessage) {
  // Without a name the file becomes, for example, "QXUSER_SRR_20240131_140509INI.LOG".
  std::string name = file.empty() ? "QXUSER_SRR_" + stamp() : std::string(file);
  INIWrite(rights::readRightsFile(kCommon), name);
  if (withMessage) message(dateiErstellt(QxGetDir(name)));
  return 0;
}

int Passw_Import(std::string_view file) {
  Value ini = rights::readRightsText(QxMemoRead(QxGetDir(file)));
  // A text without the array GRUPPEN under SACHBEARBEITER is refused here, before the lock is
  // taken and before anything is written.
  if (!rights::rightsValue(ini, "SACHBEARBEITER", "GRUPPEN").isArray()) {
    message("Datei Fehlerhaft !");
    return 0;
  }
  // Held until the function returns, so the backup and the overwrite happen under one lock.
  rights::RightsFileLock lock(kCommon);
  // The backup must come before INIWriteDBF, which replaces the contents it saves. It is made
  // without a message of its own.
  Passw_Export("QXSIC_QXUSER_" + stamp(), false);
  INIWriteDBF(ini, kCommon);
  message("Datei erfolgreich importiert !");
  return 0;
}

}  // namespace qx

QX_FUNCTION(Passw_Export) {
  using qx::lang::args::logicalOr;
  using qx::lang::args::textOr;
  // A call without the second argument shows the message.
  return qx::lang::Value(qx::Passw_Export(textOr(args[0]), logicalOr(args[1], true)));
}
QX_FUNCTION(Passw_Import) { return qx::lang::Value(qx::Passw_Import(qx::lang::args::textOr(args[0]))); }
