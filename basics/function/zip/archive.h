// .ZIP archives over libzip: the archive class behind both zip families
// (filezip.h, zipfile.h).  libzip is loaded with the library of the
// archive functions (libzip/zip_archiv.cpp) at the first archive written or
// read; a missing library fails that archive with the loader's reason.
//
// Names and paths:
// - Archives, files and folders are named here by Linux paths (already
//   mapped from the system's Windows path texts by the caller).
// - Entry names are stored in UTF-8 with the archive's UTF-8 flag for names
//   beyond ASCII and handed out in code page 1252, with the separators as
//   stored ("/").  A name without the flag is read as code page 437 (or as
//   UTF-8 when it is valid UTF-8), in the archives this system's FileZip
//   wrote before (its comment, kFileZipComment) as code page 850.
//
// Unpacking is safe and whole:
// - an entry whose name is absolute ("/x", "\x", "C:x"), holds a ".." element
//   or is a symbolic link, and an entry whose way down passes a symbolic link
//   already in the target folder, is refused before anything is written;
// - every selected entry is inflated into a file of its own beside its
//   target (".<name>.qxunzip"), its CRC checked by libzip at its end; only
//   when all are sound do they take the targets' places.  A damaged archive
//   thus leaves the target folder as it was; so does one that would unpack
//   to more than the unpack limits allow, refused before a byte beyond them
//   is written.  Folder entries are made, empty ones too.
//
// Failures are thrown as ZipError inside this layer; the functions called by
// name turn them into their result texts.
#pragma once

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qx::zip {

enum class ZipFault {
  Open,        // the archive cannot be opened or is no zip archive
  Damaged,     // an entry fails its CRC or does not inflate
  Unsafe,      // an entry would be written outside the target folder
  Unreadable,  // a file to be packed cannot be read
  Write,       // the archive or a target file cannot be written
  TooLarge,    // the entries unpack to more than the unpack limit allows
};

// How much an archive may unpack to (an entry alone and all entries
// together): `factor` times the archive's own size, but never less than
// `floor` (a small archive of blank tables packs tighter than that factor)
// and never more than `total` bytes.  The defaults are beyond what a
// company's own transfers and backups reach and far below what a crafted
// archive asks.
struct UnpackLimits {
  std::int64_t factor = 100;
  std::int64_t floor = std::int64_t{64} << 20;   // 64 MiB
  std::int64_t total = std::int64_t{16} << 30;  // 16 GiB
};
UnpackLimits unpackLimits();
void setUnpackLimits(const UnpackLimits& limits);

class ZipError : public std::runtime_error {
 public:
  ZipError(ZipFault fault, std::string entry, const std::string& what)
      : std::runtime_error(what), fault_(fault), entry_(std::move(entry)) {}
  ZipFault fault() const { return fault_; }
  // The entry or file concerned (code page 1252), empty for the archive.
  const std::string& entry() const { return entry_; }

 private:
  ZipFault fault_;
  std::string entry_;
};

struct EntryInfo {
  std::string name;  // code page 1252, as stored
  std::int64_t size = 0;
  std::int64_t packed = 0;
  std::time_t mtime = 0;
  bool directory = false;
  bool symlink = false;
};

// One file to pack: its Linux path and the entry name it gets (UTF-8).
struct PackItem {
  std::string nativePath;
  std::string entryName;
};

// Writes a new archive holding the files (an existing archive of that name
// is replaced as a whole when the new one is complete; libzip writes beside
// and renames).  `comment` becomes the archive comment.  No files: no
// archive is written.  REQUIRES: entry names distinct.
void writeArchive(const std::string& nativeArchive, const std::vector<PackItem>& files, std::string_view comment);

// The entries in archive order.
std::vector<EntryInfo> listArchive(const std::string& nativeArchive);

// Reads every entry to its end; one text per entry that is damaged
// ("<name>: <reason>"), empty for a sound archive.  Throws when the archive
// cannot be opened.
std::vector<std::string> testArchive(const std::string& nativeArchive);

// Is an entry name safe to unpack below a folder (relative, no "..", no
// drive)?  Folder entries end with "/".
bool safeEntryName(std::string_view utf8Name);

// The elements of an entry name, "\" and "/" both separating, empty ones
// dropped.
std::vector<std::string> entryElements(std::string_view name);

struct Extracted {
  std::string entry;       // code page 1252
  std::string nativePath;  // where it was written
};

// Unpacks the entries whose file name (the text after the last separator)
// fits the DOS mask into the folder, re-creating their folders; all or
// nothing (see the top of this file).  The folder is created when missing.
std::vector<Extracted> extractArchive(const std::string& nativeArchive, const std::string& nativeFolder,
                                      std::string_view mask);

}  // namespace qx::zip
