// Files of the installation, opened by their Windows path text.
//
// This is the one place that opens, reads, writes and locks files.  Share
// modes behave as on the desktop platform between all threads and processes
// of this system: they are open-file-description byte-range locks on a region
// far beyond every data region the table engine locks, so they never collide
// with record or file locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace qx::os {

enum class Access { Read, ReadWrite };

// How others may use the file while this handle is open.
//   Exclusive: nobody else may open it (fails while anyone has it open).
//   Shared:    others may open it shared (fails against an exclusive holder).
enum class Share { Exclusive, Shared };

// Every file the system creates goes through File::openNative and gets
// these permissions (then narrowed by the umask): owner and group read and
// write, others nothing.  The tables, password hashes and payment files of
// an installation are for its group of users, whatever the umask allows.
inline constexpr unsigned kCreateMode = 0660;
// The same for every folder the system creates (makeDirectories and
// makeDirectoriesNative): owner and group may list, enter and add.  Where
// the clerks of an office share a group, QX_SHARED_GROUP names it (its name
// or number): each folder made then belongs to that group and carries the
// set-group bit, so every file made in it belongs to the group as well,
// whichever clerk makes it.
inline constexpr unsigned kFolderMode = 0770;
// Files and folders that libraries make for the system (Qt's PDF prints and
// window pictures, libzip's archives, libxlsxwriter's workbooks) ask for
// 0666 and 0777 and get what the umask leaves.  With the others' bits added
// to the process's umask they get what kCreateMode and kFolderMode give the
// system's own: 0666 & ~(u | 007) is 0660 & ~u, 0777 & ~(u | 007) is
// 0770 & ~u.  The OS layer does it once as it is loaded, before the program
// starts a thread; a library that asks for less (SQLite's 0644) is given
// its file made beforehand (writeFileNative).  Returns the umask now set.
unsigned keepOthersOutOfNewFiles();

enum class Disposition {
  OpenExisting,  // fail when the file does not exist
  OpenAlways,    // open, create when missing
  CreateAlways,  // create or truncate
  CreateNew,     // fail when the file exists
};

// Offset of the share-mode lock region.  Data locks of the table engine stay
// below it (record locks live around 1,000,000,000 + record number).
inline constexpr std::int64_t kShareLockOffset = 0x7ffffff000000000LL;

enum class LockKind { Read, Write };

class File {
 public:
  File() = default;
  ~File();
  File(File&&) noexcept;
  File& operator=(File&&) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens a file named by a Windows path text (see path.h for the mapping).
  // On failure the result is closed and ec tells why (sharing violations
  // give std::errc::device_or_resource_busy).
  static File open(std::string_view windowsPath, Access access, Share share,
                   Disposition disposition, std::error_code& ec);
  // The same for a Linux path that is already mapped.
  static File openNative(const std::string& nativePath, Access access, Share share,
                         Disposition disposition, std::error_code& ec);

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // A description of this open file of its own, for reading alone: the
  // same file whatever became of its name, with no share lock (nothing
  // opens anew: the file is open already) and no lock ever.  Threads that
  // read one file at once through descriptions of their own do not wait
  // on each other for the kernel's count of a description's uses and its
  // read-ahead state.  Closed when the system gives none.
  File ownReader() const;
  // True when the Linux path names this open file now (not a file made in
  // its place after it was deleted or renamed away).
  bool isStillAt(const std::string& nativePath) const;
  const std::string& nativePath() const { return native_; }
  void close();

  // Positional reads and writes; they return the bytes transferred or -1.
  // A short read happens only at the end of the file.
  std::int64_t readAt(void* buffer, std::size_t length, std::int64_t offset) const;
  // One read call: fewer bytes than asked when the file ends before (found
  // without a second call that readAt makes to see the end), and possibly
  // on a file system that hands out less; callers that need more read on.
  std::int64_t readOnce(void* buffer, std::size_t length, std::int64_t offset) const;
  // One run of the file from offset into several buffers, each filled in
  // turn, with one system call where the kernel allows (a scan reading a
  // few cache blocks ahead pays one call instead of one per block).  Bytes
  // read, or -1; short only at the end of the file.
  struct ReadPart {
    void* buffer;
    std::size_t length;
  };
  std::int64_t readAtParts(const ReadPart* parts, std::size_t count, std::int64_t offset) const;
  std::int64_t writeAt(const void* buffer, std::size_t length, std::int64_t offset);
  // One run of the file from offset written from several buffers, each in
  // turn, with one system call where the kernel allows (records spread
  // over a cache's blocks go out as one write, not copied together first);
  // one write for the kill trials, as writeAt.  Bytes written (all of
  // them), or -1.
  struct WritePart {
    const void* buffer;
    std::size_t length;
  };
  std::int64_t writeAtParts(const WritePart* parts, std::size_t count, std::int64_t offset);
  std::int64_t size() const;  // -1 on error
  bool truncate(std::int64_t length);
  bool flush();  // data reach the file system, visible to other processes

  // Byte-range locks shared by threads and processes (open-file-description
  // locks): two handles conflict even inside one process.  With wait the call
  // blocks until the lock is granted.
  bool lock(std::int64_t offset, std::int64_t length, LockKind kind, bool wait = false);
  bool unlock(std::int64_t offset, std::int64_t length);
  // Would a lock of this kind be granted now?  (Nothing is taken.)
  bool canLock(std::int64_t offset, std::int64_t length, LockKind kind) const;

 private:
  int fd_ = -1;
  std::string native_;
  bool writable_ = false;  // opened with Access::ReadWrite
};

}  // namespace qx::os
