// The company level's shared helpers (see firma.h).
#include "qxfibu/firma/firma.h"

#include <system_error>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/rights/rechte_datei.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx::fibu::firma {

using lang::Value;

std::string feldText(table::WorkArea& a, std::string_view feld) {
  if (!a.fieldPos(feld)) return {};
  const Value v = a.get(feld);
  return v.isText() ? v.text() : std::string();
}

long long variablenZahl(std::string_view name) {
  Value v;
  // A missing variable and one that holds 0 give the same result, so a caller can't tell them
  // apart here.
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asInt() : 0;
}

std::string firmaNummer(table::WorkArea& firma) {
  if (firma.eof() || firma.recno() == 0) return {};
  return std::to_string(firma.recno());
}

std::string firmaOrdner(table::WorkArea& firma) {
  // The field text is trimmed before the backslash is added, otherwise padding blanks would end up
  // inside the path: "R:" and "\QX5\FIRMA1  " give "R:\QX5\FIRMA1\".
  return PruefBackSlash(publicText("cQXLaufwerk") + textutil::trim(feldText(firma, "VERZEICH")));
}

std::string einstellungsDatei(table::WorkArea& firma) {
  return firmaOrdner(firma) + "QXSYSDAT_FIRMA" + firmaNummer(firma) + ".DBI";
}

Value einstellungenLesen(table::WorkArea& firma) {
  Value a = INIReadDBF(einstellungsDatei(firma));
  // An empty result counts like a missing file; the two files are never merged.
  if (!a.isArray() || a.arr().items.empty()) a = INIReadDBF(firmaOrdner(firma) + "QXSYSDAT.DBI");
  return a.isArray() ? a : Value::newArray();
}

bool einstellungenSchreiben(const Value& aIni, const std::string& datei) {
  if (table::areaByAlias("INI")) {
    INIWriteDBF(aIni, datei);
    return true;
  }
  const std::string ziel = QxGetDir(datei);
  const std::string temp = ziel + ".TMP";
  bool ok = false;
  {
    // The lock spans both the write and the swap, and its block ends before the message below, so
    // no lock is held while the clerk reads it.
    rights::RightsFileLock sperre(ziel);
    std::error_code ec;
    if (sperre.held() && QxStrfile(INIText(aIni), temp, false) == 0) {
      // The first save has no old file to replace, so the temporary file is just renamed.
      ok = os::exists(ziel) ? os::replaceFile(temp, ziel, ec) : os::renameFile(temp, ziel, ec);
      if (!ok) os::deleteFile(temp, ec);
    }
  }
  if (!ok) QxMsgBox("Die Einstellungen konnten nicht gespeichert werden: " + os::shownPath(ziel));
  return ok;
}

bool gruppeZugelassen(table::WorkArea& firma, std::string_view gruppe) {
  const std::string g = textutil::trim(gruppe);
  // Needed before the search: find("") matches at position 0, which would lock out a clerk without
  // a group.
  if (g.empty()) return true;
  // With GRP_SPERRE "MB" group "M" is refused; with "B" it is admitted.
  return feldText(firma, "GRP_SPERRE").find(g) == std::string::npos;
}

// Only "N" switches a company off; a blank or missing AKTIV counts as active.
bool aktiv(table::WorkArea& firma) { return feldText(firma, "AKTIV") != "N"; }

void setzeTaste(long long taste) {
  if (lang::variableExists("n_lkey")) lang::setVariable("n_lkey", Value(taste));
  else setPublic("n_lkey", Value(taste));
}

// The literal is split after \x94 because the following "ff" would be read as further hex digits
// of the escape.
void tabelleFehlt(std::string_view name) { QxError(std::string(name) + " konnte nicht ge\x94" "ffnet werden !"); }

}  // namespace qx::fibu::firma
