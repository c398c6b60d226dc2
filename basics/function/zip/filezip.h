// The zip functions of the file transports: FileZip packs the files of one
// folder that fit a mask, FileUnZip unpacks an archive into a folder,
// FileZipDir lists an archive's entries.  Paths are the system's Windows
// path texts; results are "OK" or an error text (FileZipDir: the list).
//
// Entries are the bare file names of the packed folder (no sub-folders are
// taken along); unpacking re-creates the folders an archive made elsewhere
// holds, refuses entries that would leave the target folder and writes
// nothing when the archive is damaged (archive.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The comment every archive written here carries.
inline constexpr std::string_view kFileZipComment = "Qx-FileZip Version 2008.1a";

// Packs the files of "folder\mask" into the archive (".ZIP" appended when the
// upper-cased name holds none); `names` (when given) receives the archive's
// entry names.  "Datei nicht lesbar !" when a file cannot be read.
std::string FileZip(std::string_view fileSpec, std::string_view archive, std::vector<std::string>* names = nullptr);

// Unpacks the entries whose names fit the mask into the folder; `names`
// receives the names of all entries of the archive (also those the mask
// left out).  "OK", or an error text starting with "FEHLER:" when the
// archive cannot be read, is damaged or holds an unsafe entry; nothing is
// written then.
std::string FileUnZip(std::string_view archive, std::string_view targetFolder, std::vector<std::string>& names,
                      std::string_view mask = "*.*");

// The archive's entry names; empty for a missing or unreadable archive.
std::vector<std::string> FileZipDir(std::string_view archive);

namespace zip {
class ZipError;
// The text a failure of the archive class gives the user (both families).
std::string errorText(std::string_view archive, const ZipError& error);
}  // namespace zip

}  // namespace qx
