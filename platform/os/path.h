// Windows path texts <-> Linux paths.
//
// The system names files as Windows path texts ("K:\QX5\FIRMA1\QXBUCH.DBF").
// They map to Linux paths like this:
// - A drive letter maps to the directory in the environment variable
//   QX_DRIVE_<letter> (upper-case letter, e.g. QX_DRIVE_K=/srv/qx).  An
//   unmapped C: is "/", so every Linux path has a Windows form.  Any other
//   unmapped drive is an error.
// - A UNC path \\server\share\... maps to the directory in QX_UNC_<server>_<share>
//   (looked up as written, then upper-cased with every character other than
//   letters and digits turned into '_').  An unmapped share is an error.
// - "\" and "/" both separate elements; "." is dropped; ".." goes up one
//   level but never above the drive's (or share's) directory: such a path is
//   refused.
// - A path without drive is taken on the drive of the current directory;
//   a relative one below the current directory.
// - Each existing element is found among the directory's entries without
//   regard to letter case (an exact match wins); from the first element that
//   does not exist on, the names are used as given.
// - Names are code page 1252 inside the system and UTF-8 in the file system;
//   characters a 1252 name cannot hold come back as '?'.
// The reverse mapping gives a Linux path the Windows form on the drive whose
// directory holds it; when several do, the longest directory wins (then the
// lower letter).
#pragma once

#include <string>
#include <string_view>

struct stat;  // <sys/stat.h>

namespace qx::os {

// The result of a mapping: the path, or the reason it could not be mapped.
struct MappedPath {
  std::string path;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// Windows path text -> Linux path (UTF-8, no trailing slash except "/").
MappedPath toNativePath(std::string_view windowsPath);
// A file as the clerk's notices and prints name it: the Linux path the
// system's path text ("C:\...", a mapped drive or share) names; a text that
// names no file of this system as given.
std::string shownPath(std::string_view windowsPath);
// The same, telling what the mapping's look-up found when the whole path
// exists as written: `found` true and `seen` its lstat (a caller that
// wants the file's own status needs no second call unless it is a
// symbolic link).
// missing, when given, is set when the file's folder exists as written and
// holds no entry of the name in any case: a look-up of the path just made
// would fail.
MappedPath toNativePath(std::string_view windowsPath, struct ::stat& seen, bool& found, bool* missing = nullptr);
// The Linux path of a Windows path text as written (each element under
// its own name, no look-up in the file system), or why it cannot be
// mapped.  toNativePath gives this path whenever it exists; an opener that
// finds the file there needs no look-up first.
MappedPath nativePathAsWritten(std::string_view windowsPath);

// Linux path (absolute, or relative to the current directory) -> Windows
// path text in code page 1252.  A directory gets no trailing backslash
// except the drive root ("K:\").
MappedPath toWindowsPath(std::string_view nativePath);

// A path text as the system names files: a Linux path (one leading '/',
// as "/srv/datev/buch.txt") is given its Windows form on the drive whose
// directory holds it; any other text, and a Linux path no drive holds, is
// returned as given.
std::string systemPathText(std::string_view path);

// A folder ready to take a file name: trailing blanks removed, a Linux
// folder given its Windows form (systemPathText), and one separator at its
// end (a backslash, or '/' for a Linux folder no drive holds).  The empty
// text for an empty folder or one of blanks.
std::string folderText(std::string_view folder);

// The directory a drive letter maps to, or an error for an unmapped drive.
// The first time in a process that a drive turns out unmapped, the user is
// told which variable to set: one line naming the drive and QX_DRIVE_<letter>
// goes to the error channel and to the notice log (once per drive letter; the
// caller still gets its error).
MappedPath driveDirectory(char driveLetter);

// Where the hints for the user go besides the error channel: the program
// installs its log here (nullptr: the error channel only).  The log may map
// paths itself; the hint it is given is not repeated.
using NoticeLog = void (*)(std::string_view line);
void setNoticeLog(NoticeLog log);

// The running program file: its Linux path and its Windows form.
std::string programNativePath();
MappedPath programPath();

// Case-insensitive comparison of two file names in code page 1252.
bool sameFileName(std::string_view a, std::string_view b);

}  // namespace qx::os
