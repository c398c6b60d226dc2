// Whole-file operations on files named by Windows path texts: existence,
// size, times, rename, delete and copy.  Failures come back in ec; a file
// that another handle of this system holds open gives
// std::errc::device_or_resource_busy for rename and delete, as on the desktop
// platform.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace qx::os {

using FileTime = std::chrono::system_clock::time_point;

class File;

bool exists(std::string_view windowsPath);            // file or folder
bool isDirectory(std::string_view windowsPath);
bool isFile(std::string_view windowsPath);  // exists and is no folder (one look-up)
std::int64_t fileSize(std::string_view windowsPath);  // -1 when missing

std::optional<FileTime> lastWriteTime(std::string_view windowsPath);
// Last-write time and size of a file from one stat; nullopt when missing
// or a folder.
struct FileWriteStamp {
  FileTime lastWrite;
  std::int64_t size = 0;
};
std::optional<FileWriteStamp> writeStamp(std::string_view windowsPath);
bool setLastWriteTime(std::string_view windowsPath, FileTime time, std::error_code& ec);
// What tells one content of a file from another without reading it, from
// one look-up: the file the name leads to (device and inode), its size and
// its last-write and status-change times.  `settled`: its last change lies
// so far back (more than the coarsest file system clock step, a FAT
// volume's two seconds) that any later change gives it other times; a
// version that is not settled may stay the same through a change.
// nullopt when missing or a folder.
struct FileVersion {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, writeNs = 0, changeNs = 0;
  bool settled = false;
  bool sameAs(const FileVersion& o) const {
    return device == o.device && inode == o.inode && size == o.size && writeNs == o.writeNs && changeNs == o.changeNs;
  }
};
std::optional<FileVersion> fileVersion(std::string_view windowsPath);
// The creation time where the file system records one (statx birth time).
std::optional<FileTime> creationTime(std::string_view windowsPath);
std::optional<FileTime> creationTime(const File& f);

// A time as the file system keeps it: seconds since 1970-01-01 UTC and the
// nanoseconds into that second (0 to 999,999,999), exact over its whole range.
struct FileStamp {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
};
// Access and last-write times of an open file; false when they cannot be
// read.  setFileTimes writes those given and leaves the others.
bool fileTimes(const File& f, FileStamp& lastAccess, FileStamp& lastWrite);
bool setFileTimes(const File& f, std::optional<FileStamp> lastAccess, std::optional<FileStamp> lastWrite);

// Renames or moves a file or folder.  A file fails while it is open; the
// target must not exist.
bool renameFile(std::string_view from, std::string_view to, std::error_code& ec);
// Puts a file in the place of another in one step (the target keeps its
// name's letter case): readers see either the old or the new content, never
// a missing file.  Fails while anyone of this system has either file open.
bool replaceFile(std::string_view from, std::string_view to, std::error_code& ec);
// Writes a new file's whole content under a name of its own beside
// windowsPath ("<name>.NEU"), for replaceFile to put in its place: a
// program killed while it makes a file then leaves the old file or the new
// one whole, never a half-written one (and a "<name>.NEU" that the next
// making of the file takes over).  While one program writes it, another
// making the same file is refused.  The name written, or "" with ec
// (nothing left behind).
std::string writeBeside(std::string_view windowsPath, std::string_view bytes, std::error_code& ec);
// Deletes a file; fails while any handle of this system has it open.
bool deleteFile(std::string_view windowsPath, std::error_code& ec);
// Copies a file's content and last-write time.  The source is read shared;
// the target is written exclusively and must not exist unless overwrite.
bool copyFile(std::string_view from, std::string_view to, bool overwrite, std::error_code& ec);

// The same for Linux paths that are already mapped (the table engine's
// exchanges keep them in their journals).  renameNative and deleteNative
// fail while anyone of this system has the file open; removeNative takes
// the name away also while this process holds the file open.
bool existsNative(const std::string& nativePath);
bool renameNative(const std::string& from, const std::string& to, std::error_code& ec);
bool deleteNative(const std::string& nativePath, std::error_code& ec);
bool removeNative(const std::string& nativePath);
// Writes a file's whole content at a Linux path (created with kCreateMode,
// an existing file truncated), for the writers that hand a file to an
// outside program or keep a copy of their own.
bool writeFileNative(const std::string& nativePath, std::string_view bytes, std::error_code& ec);
// Writes what the file system holding the Linux folder has in its caches
// to the disk, once for every file written there (syncfs).
bool syncFileSystemNative(const std::string& nativeFolder, std::error_code& ec);
// Makes a Linux folder and the folders above it that are missing, each
// with kFolderMode (narrowed by the umask); true when it is there.
bool makeDirectoriesNative(const std::string& nativePath, std::error_code& ec);
// Sets or clears the read-only mark of a file (its write permissions);
// false when the file is not there or the mark could not be changed.
bool setReadOnlyNative(const std::string& nativePath, bool readOnly);

// The print folder's next free file "<base>-<n>.pdf" (n from 1): the
// folder QX_PRINT_DIR names, else `fallback`.  Either may be a path text of
// this system or a Linux path ("/srv/druck"), which is given its Windows
// form; one backslash joins folder and name.  The file is made there at
// once, empty, with kCreateMode (exclusively, never through a link in its
// place), so nobody else takes the name before the print fills it; it is
// claimed (claim.h), so the writer that opens the name
// finds that very file or fails, never a link laid there meanwhile.  Empty
// when no name is free or the folder takes no file.
std::string newPrintFile(std::string_view fallback, std::string_view base);

}  // namespace qx::os
