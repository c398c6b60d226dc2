// Rights files (*.SRR): where the classic rights file of a clerk lives, how
// it is read (literally, see rechte_literal.h), how the default file is made
// and how the classic editors write it with its safety copies.
//
// Classic file QXUSER.SRR (and QXUSER_<clerk>.SRR with individual rights):
//   [SACHBEARBEITER]  Check= "J" | Gruppen= {{code,name},...}
//                     AKT-SBNR / AKT-SBNAME / AKT-SBGRUPPE (clerk files only)
//   [MASKE-<kind>-<sub-kind>]
//                     Sperren = {"Gesperrt","Gesperrt mit Sicht","Unsichtbar"}
//                     <thing> <group>= {{item,kind},...}
//                     <thing> [S] <group>= {condition}
//                     <thing> [S<n>] <group>= {{item,kind,value},...}
// Company files QXSPERREN_FIRMA<n>_GRUPPE_<g>.SRR / _USER_<u>.SRR have the
// same sections without CHECK and with the thing name alone as key.
//
// Protocol between instances: every read-modify-write of a rights file takes
// the write lock of its lock file (the path + ".LCK", byte 0) for the whole
// change; files are replaced whole through a temporary file and a rename, so
// a reader sees the old or the new text, never a part.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/os/file.h"

namespace qx {

using lang::Value;

// The path of the classic rights file of a clerk (default: cp_sbnr).  With
// individual rights on, the clerk's own file; with check, the common file
// while the clerk's own file has no content.
std::string Passw_GetDateiName(std::string_view clerk, bool check = true);
std::string Passw_GetDateiName();
// Writes the classic rights table (default CP_TAB_SPERREN) to the file its
// AKT-SBNR names, with the safety copies; with clear the file is emptied
// instead.  0 written, 1 a safety copy could not be made.
int Passw_DateiWrite(const Value& table, bool check = true, bool clear = false);

// Writes the common rights file as a plain INI file (default name
// "QXUSER_SRR_<date>_<HHMMSS>INI.LOG" in the LOG directory); with message
// the completion is shown.  0.
int Passw_Export(std::string_view file = {}, bool message = true);
// Replaces the common rights file by the file's content (read literally)
// after an export of the current one as "QXSIC_QXUSER_<date>_<HHMMSS>INI.LOG";
// a file without a group list is refused with "Datei Fehlerhaft !".  0.
int Passw_Import(std::string_view file);

}  // namespace qx

namespace qx::rights {

// The rights file's INI array: the INI table's record of its name, else the
// plain file, read literally.  A missing file gives an empty array.
Value readRightsFile(std::string_view path);

// The rights file read as readRightsFile reads it, and whether it is
// damaged: there (a file or an INI-table record) but empty, unreadable or
// not a whole rights file (rightsTextIntact).  A missing file is not
// damaged.
struct RightsFileRead {
  Value table;
  bool damaged = false;
};
RightsFileRead readRightsFileChecked(std::string_view path);

// The lines of the default classic file, CR LF after each.
std::string defaultRightsText();
// Creates the default classic file at the path when neither a file nor a
// record of the INI table exists under that name.  An existing file is never
// replaced, whatever it holds.  True when this call created it.
bool createDefaultRightsFile(std::string_view path);

// Is individual rights per clerk switched on ([PARAMETER] PASSWORT-INDIVIDUAL)?
bool individualRights();
// The directory of the classic rights file ("" = bare names).
std::string rightsDirectory();

// Holds the write lock of a rights file's lock file from construction to
// destruction (waits for another holder).  held() is false when the lock
// file cannot be opened; the caller then goes on without it.  A lock taken
// again by the thread that holds it (an editor's change around the writer)
// shares the outer one.
class RightsFileLock {
 public:
  explicit RightsFileLock(std::string_view rightsPath);
  ~RightsFileLock();
  RightsFileLock(const RightsFileLock&) = delete;
  RightsFileLock& operator=(const RightsFileLock&) = delete;
  bool held() const { return held_; }

 private:
  std::string path_;
  os::File file_;
  bool held_ = false, nested_ = false;
};

}  // namespace qx::rights
