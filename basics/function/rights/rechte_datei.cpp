// Rights files: names, literal reading, the default file and the writer of
// the classic editors (see rechte_datei.h).
#include "basics/function/rights/rechte_datei.h"


#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/system.h"

namespace qx {

namespace rights {

namespace {

// A setting of the company INI or the table catalogue as text ("" if absent).
std::string settingText(std::string_view ini, std::string_view key) {
  Value a = publicValue(ini);
  if (!a.isArray()) return {};
  Value v = INIFind(a, Value("PARAMETER"), key);
  return v.isText() ? trimmed(v.text()) : std::string();
}

// Directory with one trailing backslash, or nothing for bare names.
std::string withSeparator(const std::string& dir) { return dir.empty() ? dir : PruefBackSlash(dir); }

// Writes the text to a fresh temporary file beside the target; its path, or
// "" when it could not be written completely.  It waits for the disk: every
// instance reads the rights file, and one left empty by a crash of the
// system would read as damaged and lock everything until it is repaired.
std::string writeTemporary(const std::string& target, std::string_view text) {
  std::string temp = target + ".$" + std::to_string(os::processId()) + "$";
  std::error_code ec;
  os::File f = os::File::open(temp, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
  if (!f.isOpen()) return {};
  bool ok = f.writeAt(text.data(), text.size(), 0) == static_cast<std::int64_t>(text.size()) && f.flush();
  f.close();
  if (!ok) os::deleteFile(temp, ec);
  return ok ? temp : std::string();
}

// Shows a message in the message box.  The box belongs to the dialogs,
// which sit above this folder, so it is reached by name.
void message(const std::string& text) { lang::callFunction("QxMsgBox", {Value(text)}); }

// Copies the whole source file over the target; the copy's size is
// compared and the copy made once more when it differs.
bool copyChecked(const std::string& from, const std::string& to) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    QxFileCopyOk(from, to);
    if (QxfileSize(from) == QxfileSize(to) && QxfileSize(to) >= 0) return true;
  }
  return false;
}

}  // namespace

Value readRightsFile(std::string_view path) {
  std::string text = QxMemoReadDBF(path);
  return readRightsText(text);
}

RightsFileRead readRightsFileChecked(std::string_view path) {
  std::string text = QxMemoReadDBF(path);
  RightsFileRead r{readRightsText(text), false};
  // No text: missing, or there without a byte that could be read.
  r.damaged = text.empty() ? os::exists(QxGetDir(path)) : !rightsTextIntact(text);
  return r;
}

std::string defaultRightsText() {
  std::string t =
      "[SACHBEARBEITER]\r\n"
      "Check= \"J\"\r\n"
      "Gruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"},{\"V\",\"Vertreter\"}}\r\n";
  for (const char* s : {"S-M", "M-M", "E-P", "H-P", "X-P", "P-F"}) {
    t += "[MASKE-";
    t += s;
    t += "]\r\n";
    t += "Sperren = {\"Gesperrt\",\"Gesperrt mit Sicht\",\"Unsichtbar\"}\r\n";
  }
  return t;
}

bool createDefaultRightsFile(std::string_view path) {
  std::string target = QxGetDir(path);
  if (os::exists(target) || !QxMemoReadDBF(path).empty()) return false;
  std::string temp = writeTemporary(target, defaultRightsText());
  if (temp.empty()) return false;
  std::error_code ec;
  // The rename fails when another instance created the file meanwhile.
  if (os::renameFile(temp, target, ec)) return true;
  os::deleteFile(temp, ec);
  return false;
}

bool individualRights() {
  Value a = publicValue("aINIFirma");
  return a.isArray() && INIFindUpper(a, Value("PARAMETER"), "PASSWORT-INDIVIDUAL") == "ON";
}

std::string rightsDirectory() {
  if (QxIfGetDir("SRR")) return QxGetDir("", "SRR");
  std::string dir = settingText("aINIFirma", "DIR-QXUSER.SRR");
  if (dir.empty()) dir = settingText("aINIQxDateien", "DIR-QXUSER.SRR");
  return dir;
}

namespace {

// The lock files this thread holds, with their holders' count: a holder
// inside another (an editor's change around the writer) shares the outer
// lock, since a second open of the lock file would wait for this thread.
std::vector<std::pair<std::string, int>>& heldByThread() {
  static thread_local std::vector<std::pair<std::string, int>> held;
  return held;
}

}  // namespace

RightsFileLock::RightsFileLock(std::string_view rightsPath) : path_(QxGetDir(rightsPath) + ".LCK") {
  for (auto& h : heldByThread())
    if (h.first == path_) {
      ++h.second;
      held_ = nested_ = true;
      return;
    }
  std::error_code ec;
  file_ = os::File::open(path_, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  if (file_.isOpen()) held_ = file_.lock(0, 1, os::LockKind::Write, true);
  if (held_) heldByThread().emplace_back(path_, 1);
}

RightsFileLock::~RightsFileLock() {
  if (!held_) return;
  auto& held = heldByThread();
  for (auto it = held.begin(); it != held.end(); ++it)
    if (it->first == path_) {
      if (--it->second == 0) held.erase(it);
      break;
    }
  if (!nested_) file_.unlock(0, 1);
}

}  // namespace rights

using rights::trimmed;

std::string Passw_GetDateiName(std::string_view clerk, bool check) {
  std::string nr = trimmed(clerk);
  std::string dir = rights::withSeparator(rights::rightsDirectory());
  if (!rights::individualRights()) return dir + "QXUSER.SRR";
  std::string own = dir + "QXUSER_" + nr + ".SRR";
  if (check) {
    // A cleared individual file (no text) leaves the clerk to the common
    // file; one with text, damaged or not, is the clerk's.
    const std::string text = QxMemoReadDBF(own);
    if (text.find_first_not_of(" \t\r\n\x1A") == std::string::npos) return dir + "QXUSER.SRR";
  }
  return own;
}

std::string Passw_GetDateiName() { return Passw_GetDateiName(publicText("cp_sbnr"), true); }

int Passw_DateiWrite(const Value& table, bool check, bool clear) {
  Value nrValue = rights::rightsValue(table, "SACHBEARBEITER", "AKT-SBNR");
  std::string nr = nrValue.isText() ? trimmed(nrValue.text()) : std::string();
  std::string path = Passw_GetDateiName(nr, check);
  bool individual = path.find("QXUSER_") != std::string::npos;
  std::string copyName = individual ? "QXUSER_" + nr : std::string("QXUSER");
  if (!individual && rights::individualRights() && table.isArray() && !table.arr().items.empty())
    for (const char* k : {"AKT-SBNR", "AKT-SBNAME", "AKT-SBGRUPPE"}) INISet(table, Value("SACHBEARBEITER"), k, Value(""));

  rights::RightsFileLock lock(path);
  if (clear) {
    QxStrfile(QxMemoRead(path), path + "_SIC", false);
    INIWriteDBF(Value::newArray(), path);
    return 0;
  }
  if (INIWriteDBF(table, path)) {
    INIWrite(table, publicText("cQXTemp") + copyName + ".SRR");
    return 0;
  }
  std::string full = QxGetDir(path);
  if (!rights::copyChecked(full, full + "_SIC")) {
    rights::message("Datei-Schreibfehler: Datei " + os::shownPath(full + "_SIC") + " kann nicht erzeugt werden (Zugriffsrechte?)");
    return 1;
  }
  if (!individual) {
    if (os::exists(full + "_2")) QxFileCopyOk(full + "_2", full + "_3");
    if (os::exists(full + "_1")) QxFileCopyOk(full + "_1", full + "_2");
    QxFileCopyOk(full, full + "_1");
  }
  return 0;
}

}  // namespace qx

QX_FUNCTION(Passw_GetDateiName) {
  using qx::lang::args::logicalOr;
  using qx::lang::args::textOr;
  std::string nr = args.size() > 0 && args[0].isText() ? args[0].text() : qx::publicText("cp_sbnr");
  return qx::lang::Value(qx::Passw_GetDateiName(nr, logicalOr(args.size() > 1 ? args[1] : qx::lang::Value(), true)));
}

QX_FUNCTION(Passw_DateiWrite) {
  using qx::lang::args::logicalOr;
  qx::lang::Value table = args.size() > 0 && args[0].isArray() ? args[0] : qx::publicValue("CP_TAB_SPERREN");
  qx::lang::Value none;
  return qx::lang::Value(qx::Passw_DateiWrite(table, logicalOr(args.size() > 1 ? args[1] : none, true),
                                              logicalOr(args.size() > 2 ? args[2] : none, false)));
}
