// Lock offsets of the DBF/NTX family and a scoped byte-range lock.
//
// All locks are open-file-description byte-range locks (qx::os::File), so two
// handles conflict whether they belong to one process or to two.
//   record n      data file, offset 1,000,000,000 + n, 1 byte
//   file lock     data file, from 1,000,000,001 over the rest of the record
//                 range (every record lock falls inside it)
//   append lock   data file, offset 1,000,000,000 (the byte below record 1),
//                 held while the header's record count is read and raised
//   index lock    index file, offset 1,000,000,000: read lock while a page
//                 is read from the file, write lock while the tree changes
//   memo lock     memo file, offset 1,000,000,000, held while blocks are taken
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/file.h"

namespace qx::table {

inline constexpr std::int64_t kLockBase = 1000000000LL;
inline constexpr std::int64_t kFileLockOffset = kLockBase + 1;
inline constexpr std::int64_t kFileLockLength = kLockBase - 1;
inline constexpr std::int64_t kAppendLockOffset = kLockBase;
inline constexpr std::int64_t kIndexLockOffset = kLockBase;
inline constexpr std::int64_t kMemoLockOffset = kLockBase;

inline std::int64_t recordLockOffset(std::uint32_t recno) { return kLockBase + recno; }

// Takes a waiting lock for the lifetime of the object (offset < 0: no lock,
// used for files opened exclusively).  Throws TableError(Lock) on failure.
class FileRangeLock {
 public:
  FileRangeLock(os::File& f, std::int64_t offset, std::int64_t length, const std::string& file,
                os::LockKind kind = os::LockKind::Write);
  ~FileRangeLock();
  FileRangeLock(const FileRangeLock&) = delete;
  FileRangeLock& operator=(const FileRangeLock&) = delete;

 private:
  os::File& f_;
  std::int64_t offset_;
  std::int64_t length_;
};

}  // namespace qx::table
