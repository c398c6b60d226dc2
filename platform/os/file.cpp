#include "platform/os/file.h"
#include "platform/os/pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/os/claim.h"
#include "platform/os/path.h"

namespace qx::os {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Every program of the system loads the OS layer; from then on no file or
// folder anyone in it makes grants others anything (file.h).
const unsigned kOthersKeptOut = keepOthersOutOfNewFiles();

// Kill trials: with QX_TEST_KILL_AT_WRITE=<n> in the environment (read once)
// the process ends at once, just before its n-th write to a file (a write
// or a truncation, to any file: tables, indexes, memos, the runs' unit and
// intent files, logs), as a clerk's program killed at that instant: with
// _Exit(137), the code a shell reports for kill -9, so nothing it buffers
// or holds is written or let go on the way out.  Unset or 0: no effect.
void killTrialWrite() {
  static const long killAt = [] {
    const char* v = std::getenv("QX_TEST_KILL_AT_WRITE");
    return v ? std::strtol(v, nullptr, 10) : 0L;
  }();
  if (killAt <= 0) return;
  static std::atomic<long> writes{0};
  if (writes.fetch_add(1) + 1 == killAt) std::_Exit(137);
}

}  // namespace

void writeMapped(void* to, const void* from, std::size_t n) {
  killTrialWrite();
  std::memcpy(to, from, n);
}

namespace {

struct flock range(short type, std::int64_t offset, std::int64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;  // required for open-file-description locks
  return fl;
}

int ofdLock(int fd, int cmd, short type, std::int64_t offset, std::int64_t length) {
  struct flock fl = range(type, offset, length);
  int r;
  do {
    r = ::fcntl(fd, cmd, &fl);
  } while (r < 0 && errno == EINTR);
  return r;
}

// Would a lock of this type conflict with one held through another open file
// description?  -1 on error.
int conflicts(int fd, short type, std::int64_t offset, std::int64_t length) {
  struct flock fl = range(type, offset, length);
  if (::fcntl(fd, F_OFD_GETLK, &fl) < 0) return -1;
  return fl.l_type == F_UNLCK ? 0 : 1;
}

// Data locks must be real ranges below the share-mode region: a length of 0
// would mean "to the end of the file" and reach into it.
bool validDataRange(std::int64_t offset, std::int64_t length) {
  return offset >= 0 && length > 0 && length <= kShareLockOffset - offset;
}

// The files claimed by claimNewFileNative: path -> what was made there.
// Most processes claim none; their opens pay one atomic load for it.
struct Claimed {
  dev_t dev;
  ino_t ino;
};

struct ClaimedFiles {
  std::mutex mutex;
  std::unordered_map<std::string, Claimed> byPath;
  std::deque<std::string> order;  // oldest first, for kClaimedKept
  std::atomic<bool> any{false};
};

ClaimedFiles& claimed() {
  static ClaimedFiles* c = new ClaimedFiles;  // used by opens up to the process's end
  return *c;
}

std::optional<Claimed> claimedAt(const std::string& path) {
  ClaimedFiles& c = claimed();
  if (!c.any.load(std::memory_order_acquire)) return std::nullopt;
  std::lock_guard lock(c.mutex);
  const auto it = c.byPath.find(path);
  if (it == c.byPath.end()) return std::nullopt;
  return it->second;
}

void rememberClaimed(const std::string& path, const struct stat& st) {
  ClaimedFiles& c = claimed();
  std::lock_guard lock(c.mutex);
  const auto [it, added] = c.byPath.insert_or_assign(path, Claimed{st.st_dev, st.st_ino});
  if (added) c.order.push_back(path);
  while (c.byPath.size() > kClaimedKept && !c.order.empty()) {
    c.byPath.erase(c.order.front());
    c.order.pop_front();
  }
  c.any.store(true, std::memory_order_release);
}

// Makes the file at path exclusively: O_EXCL fails on any name there, a
// link (even one pointing nowhere) included, so nothing is followed.
int makeExclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kCreateMode);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0) rememberClaimed(path, st);
  return fd;
}

// Opens a claimed file again: never through a link, and only the file
// made (a file put at the name since, by a rename or a hard link, is
// another inode).  Sets errno and gives -1 otherwise.
int openClaimed(const std::string& path, const Claimed& made, Disposition disposition, bool& canWrite) {
  const int exclusive = disposition == Disposition::CreateNew ? O_CREAT | O_EXCL : 0;
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | exclusive, kCreateMode);
  canWrite = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && disposition != Disposition::OpenExisting) {
    canWrite = true;
    return makeExclusive(path);
  }
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_dev != made.dev || st.st_ino != made.ino) {
    ::close(fd);
    errno = EEXIST;
    return -1;
  }
  return fd;
}

}  // namespace

File::~File() { close(); }

File::File(File&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), native_(std::move(o.native_)), writable_(std::exchange(o.writable_, false)) {}

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = std::exchange(o.fd_, -1);
    native_ = std::move(o.native_);
    writable_ = std::exchange(o.writable_, false);
  }
  return *this;
}

void File::close() {
  if (fd_ >= 0) {
    ::close(fd_);  // releases every lock of this open file description
    fd_ = -1;
  }
  native_.clear();
  writable_ = false;
}

File File::ownReader() const {
  File f;
  if (fd_ < 0) return f;
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  f.fd_ = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd_ >= 0) f.native_ = native_;
  return f;
}

File File::open(std::string_view windowsPath, Access access, Share share, Disposition disposition,
                std::error_code& ec) {
  ec.clear();
  if (disposition == Disposition::OpenExisting) {
    // A file that is there as written opens without a look-up first (the
    // mapping would give this very path); only a miss looks for the names
    // without regard to case.
    if (MappedPath written = nativePathAsWritten(windowsPath)) {
      File f = openNative(written.path, access, share, disposition, ec);
      if (f.isOpen() || (ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)) return f;
      ec.clear();
    }
  }
  struct stat seen;
  bool found = false, missing = false;
  MappedPath mapped = toNativePath(windowsPath, seen, found, &missing);
  if (!mapped) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
  }
  // (a file that must exist and was just found missing under any case)
  if (missing && disposition == Disposition::OpenExisting) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
  }
  return openNative(mapped.path, access, share, disposition, ec);
}

unsigned keepOthersOutOfNewFiles() {
  // umask only sets: the mask is read by setting the strictest one, so a
  // file another thread makes in between is kept closer, never opened wider.
  const mode_t before = ::umask(077);
  const mode_t now = before | 007;
  ::umask(now);
  return now;
}

File File::openNative(const std::string& path, Access access, Share share, Disposition disposition,
                      std::error_code& ec) {
  ec.clear();
  int create = 0;
  switch (disposition) {
    case Disposition::OpenExisting: break;
    case Disposition::OpenAlways: create = O_CREAT; break;
    case Disposition::CreateAlways: create = O_CREAT; break;  // truncated after the share check
    case Disposition::CreateNew: create = O_CREAT | O_EXCL; break;
  }
  // Every handle is opened for writing where the file allows it, so that
  // write locks (record locks, exclusive share) work on read handles too;
  // writeAt refuses on a handle opened for reading.
  int fd;
  bool canWrite;
  if (const std::optional<Claimed> made = claimedAt(path)) {
    fd = openClaimed(path, *made, disposition, canWrite);
  } else {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | create, kCreateMode);
    canWrite = fd >= 0;
    if (fd < 0 && access == Access::Read &&
        (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | create, kCreateMode);
    }
  }
  if (fd < 0) {
    ec = lastError();
    return {};
  }
  // A folder never opens for writing (EISDIR above); only a handle opened
  // for reading alone can be one, and only that is looked at (one system
  // call less for every table, index and INI file a start opens).
  struct stat st;
  if (!canWrite && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    ec = std::make_error_code(std::errc::is_a_directory);
    return {};
  }

  File f;
  f.fd_ = fd;
  f.native_ = path;
  f.writable_ = access == Access::ReadWrite;

  bool granted;
  if (share == Share::Exclusive && canWrite) {
    granted = ofdLock(fd, F_OFD_SETLK, F_WRLCK, kShareLockOffset, 1) == 0;
  } else {
    granted = ofdLock(fd, F_OFD_SETLK, F_RDLCK, kShareLockOffset, 1) == 0;
    // A file we may not write to cannot carry the exclusive lock; the
    // exclusive open then at least fails while anyone else has it open.
    if (granted && share == Share::Exclusive && conflicts(fd, F_WRLCK, kShareLockOffset, 1) != 0) granted = false;
  }
  if (!granted) {
    int err = errno;
    f.close();
    ec = (err == EAGAIN || err == EACCES || err == 0) ? std::make_error_code(std::errc::device_or_resource_busy)
                                                      : std::error_code(err, std::generic_category());
    return {};
  }
  if (disposition == Disposition::CreateAlways && ::ftruncate(fd, 0) != 0) {
    ec = lastError();
    f.close();
    return {};
  }
  return f;
}

bool claimNewFileNative(const std::string& nativePath, std::error_code& ec) {
  ec.clear();
  const int fd = makeExclusive(nativePath);
  if (fd < 0) {
    ec = errno == ELOOP ? std::make_error_code(std::errc::file_exists) : lastError();
    return false;
  }
  ::close(fd);
  return true;
}

bool isClaimedFile(const std::string& nativePath) { return claimedAt(nativePath).has_value(); }

void forgetClaimedFile(const std::string& nativePath) {
  ClaimedFiles& c = claimed();
  if (!c.any.load(std::memory_order_acquire)) return;
  std::lock_guard lock(c.mutex);
  if (c.byPath.erase(nativePath) == 0) return;
  c.order.erase(std::find(c.order.begin(), c.order.end(), nativePath));
}

bool File::isStillAt(const std::string& nativePath) const {
  struct stat mine {}, named {};
  return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(nativePath.c_str(), &named) == 0 &&
         mine.st_ino == named.st_ino && mine.st_dev == named.st_dev;
}

std::int64_t File::readAt(void* buffer, std::size_t length, std::int64_t offset) const {
  if (fd_ < 0 || offset < 0) return -1;
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd_, p + done, length - done, offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t File::readOnce(void* buffer, std::size_t length, std::int64_t offset) const {
  if (fd_ < 0 || offset < 0) return -1;
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer, length, offset);
    if (n >= 0) return static_cast<std::int64_t>(n);
    if (errno != EINTR) return -1;
  }
}

std::int64_t File::readAtParts(const ReadPart* parts, std::size_t count, std::int64_t offset) const {
  if (fd_ < 0 || offset < 0) return -1;
  constexpr std::size_t kMaxParts = 16;
  std::size_t done = 0;
  while (count > 0) {
    iovec iov[kMaxParts];
    const std::size_t k = count < kMaxParts ? count : kMaxParts;
    std::size_t want = 0;
    for (std::size_t i = 0; i < k; ++i) {
      iov[i] = {parts[i].buffer, parts[i].length};
      want += parts[i].length;
    }
    ssize_t n = ::preadv(fd_, iov, static_cast<int>(k), offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) == want) {
      parts += k;
      count -= k;
      continue;
    }
    // A short read: the rest of the part it stopped in, then the parts after it.
    std::size_t skip = static_cast<std::size_t>(n);
    while (skip >= parts->length) {
      skip -= parts->length;
      ++parts;
      --count;
    }
    std::int64_t m = readAt(static_cast<char*>(parts->buffer) + skip, parts->length - skip,
                            offset + static_cast<std::int64_t>(done));
    if (m < 0) return -1;
    done += static_cast<std::size_t>(m);
    if (static_cast<std::size_t>(m) < parts->length - skip) break;
    ++parts;
    --count;
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t File::writeAt(const void* buffer, std::size_t length, std::int64_t offset) {
  if (fd_ < 0 || offset < 0 || !writable_) return -1;
  killTrialWrite();
  auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pwrite(fd_, p + done, length - done, offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t File::writeAtParts(const WritePart* parts, std::size_t count, std::int64_t offset) {
  if (fd_ < 0 || offset < 0 || !writable_) return -1;
  killTrialWrite();
  // (as many parts a call as the kernel takes at least: IOV_MAX is 1024 on Linux)
  constexpr std::size_t kMaxParts = 1024;
  std::size_t done = 0, skip = 0;  // skip: bytes of parts[0] already written
  while (count > 0) {
    iovec iov[kMaxParts];
    const std::size_t k = count < kMaxParts ? count : kMaxParts;
    for (std::size_t i = 0; i < k; ++i)
      iov[i] = {const_cast<char*>(static_cast<const char*>(parts[i].buffer)) + (i ? 0 : skip),
                parts[i].length - (i ? 0 : skip)};
    const ssize_t n = ::pwritev(fd_, iov, static_cast<int>(k), offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<std::size_t>(n);
    // (past the parts written whole; a short write goes on inside the part it stopped in)
    std::size_t left = static_cast<std::size_t>(n) + skip;
    skip = 0;
    while (count > 0 && left >= parts->length) {
      left -= parts->length;
      ++parts;
      --count;
    }
    if (count > 0) skip = left;
    if (n == 0 && count > 0 && parts->length > skip) return -1;  // (no progress: the file takes nothing more)
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t File::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool File::truncate(std::int64_t length) {
  if (fd_ < 0 || !writable_ || length < 0) return false;
  killTrialWrite();
  int r;
  do {
    r = ::ftruncate(fd_, length);
  } while (r < 0 && errno == EINTR);
  return r == 0;
}

bool File::flush() { return fd_ >= 0 && ::fdatasync(fd_) == 0; }

bool File::lock(std::int64_t offset, std::int64_t length, LockKind kind, bool wait) {
  if (fd_ < 0 || !validDataRange(offset, length)) return false;
  return ofdLock(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, kind == LockKind::Write ? F_WRLCK : F_RDLCK, offset,
                 length) == 0;
}

bool File::unlock(std::int64_t offset, std::int64_t length) {
  if (fd_ < 0 || !validDataRange(offset, length)) return false;
  return ofdLock(fd_, F_OFD_SETLK, F_UNLCK, offset, length) == 0;
}

bool File::canLock(std::int64_t offset, std::int64_t length, LockKind kind) const {
  if (fd_ < 0 || !validDataRange(offset, length)) return false;
  return conflicts(fd_, kind == LockKind::Write ? F_WRLCK : F_RDLCK, offset, length) == 0;
}

}  // namespace qx::os
