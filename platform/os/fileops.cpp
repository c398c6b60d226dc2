#include "platform/os/fileops.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/os/claim.h"
#include "platform/os/codepage.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace qx::os {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

bool mapOrFail(std::string_view w, std::string& out, std::error_code& ec) {
  MappedPath m = toNativePath(w);
  if (!m) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  out = m.path;
  return true;
}

// The last close of a deleted file gives its pages and blocks back to the
// system, for a file of megabytes (a list's intermediate table deleted
// before it is made anew) a millisecond and more.  Its name is gone by
// then and nobody can open it any more, so that close is left to a thread
// of its own (started at the first such file, kept for the process);
// smaller files, and all when no thread could be started, close at once.
constexpr std::int64_t kCloseAsideFrom = std::int64_t{64} << 10;

class DeletedFiles {
 public:
  // REQUIRES: f's name has been deleted.
  static void close(File f) {
    static DeletedFiles* d = new DeletedFiles;  // (never destroyed: closes until the process ends)
    d->put(std::move(f));
  }

 private:
  DeletedFiles() {
    try {
      std::thread([this] { loop(); }).detach();
      started_ = true;
    } catch (const std::system_error&) {
    }
  }
  void put(File f) {
    if (!started_) return;  // f closes here
    {
      std::lock_guard<std::mutex> g(m_);
      files_.push_back(std::move(f));
    }
    wake_.notify_one();
  }
  void loop() {
    for (;;) {
      std::vector<File> now;
      {
        std::unique_lock<std::mutex> g(m_);
        wake_.wait(g, [&] { return !files_.empty(); });
        now.swap(files_);
      }
    }
  }

  bool started_ = false;
  std::mutex m_;
  std::condition_variable wake_;
  std::vector<File> files_;
};

FileTime fromTimespec(std::int64_t sec, std::int64_t nsec) {
  return FileTime(std::chrono::duration_cast<FileTime::duration>(std::chrono::seconds(sec) +
                                                                 std::chrono::nanoseconds(nsec)));
}

// The status of the file a path text names (a symbolic link followed).
// The mapping's own look-up of a path that exists as written is that
// status unless it found a link.
bool nativeStat(std::string_view w, struct stat& st) {
  bool found = false, missing = false;
  MappedPath m = toNativePath(w, st, found, &missing);
  if (!m || missing) return false;
  if (found && !S_ISLNK(st.st_mode)) return true;
  return ::stat(m.path.c_str(), &st) == 0;
}

}  // namespace

bool exists(std::string_view w) {
  struct stat st;
  return nativeStat(w, st);
}

bool isDirectory(std::string_view w) {
  struct stat st;
  return nativeStat(w, st) && S_ISDIR(st.st_mode);
}

bool isFile(std::string_view w) {
  struct stat st;
  return nativeStat(w, st) && !S_ISDIR(st.st_mode);
}

std::int64_t fileSize(std::string_view w) {
  struct stat st;
  if (!nativeStat(w, st) || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

std::optional<FileTime> lastWriteTime(std::string_view w) {
  struct stat st;
  if (!nativeStat(w, st)) return std::nullopt;
  return fromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

std::optional<FileWriteStamp> writeStamp(std::string_view w) {
  struct stat st;
  if (!nativeStat(w, st) || S_ISDIR(st.st_mode)) return std::nullopt;
  return FileWriteStamp{fromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec), st.st_size};
}

std::optional<FileVersion> fileVersion(std::string_view w) {
  struct stat st;
  if (!nativeStat(w, st) || S_ISDIR(st.st_mode)) return std::nullopt;
  constexpr std::int64_t kSecond = 1000000000;
  FileVersion v;
  v.device = static_cast<std::uint64_t>(st.st_dev);
  v.inode = static_cast<std::uint64_t>(st.st_ino);
  v.size = st.st_size;
  v.writeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kSecond + st.st_mtim.tv_nsec;
  v.changeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * kSecond + st.st_ctim.tv_nsec;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * kSecond + now.tv_nsec;
  v.settled = std::max(v.writeNs, v.changeNs) < nowNs - 3 * kSecond;
  return v;
}

bool setLastWriteTime(std::string_view w, FileTime time, std::error_code& ec) {
  ec.clear();
  std::string path;
  if (!mapOrFail(w, path, ec)) return false;
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  struct timespec ts[2];
  ts[0].tv_sec = 0;
  ts[0].tv_nsec = UTIME_OMIT;  // access time stays
  ts[1].tv_sec = static_cast<time_t>(ns / 1000000000);
  ts[1].tv_nsec = static_cast<long>(ns % 1000000000);
  if (ts[1].tv_nsec < 0) {
    ts[1].tv_nsec += 1000000000;
    ts[1].tv_sec -= 1;
  }
  if (::utimensat(AT_FDCWD, path.c_str(), ts, 0) != 0) {
    ec = lastError();
    return false;
  }
  return true;
}

namespace {

// The birth time statx reports, where the file system records one.
std::optional<FileTime> birthTime(int dirFd, const char* path, int flags) {
  struct statx sx;
  if (::statx(dirFd, path, flags, STATX_BTIME, &sx) != 0) return std::nullopt;
  if (!(sx.stx_mask & STATX_BTIME)) return std::nullopt;
  return fromTimespec(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
}

}  // namespace

std::optional<FileTime> creationTime(std::string_view w) {
  MappedPath m = toNativePath(w);
  if (!m) return std::nullopt;
  return birthTime(AT_FDCWD, m.path.c_str(), 0);
}

std::optional<FileTime> creationTime(const File& f) {
  if (!f.isOpen()) return std::nullopt;
  return birthTime(f.fd(), "", AT_EMPTY_PATH);
}

bool renameFile(std::string_view from, std::string_view to, std::error_code& ec) {
  ec.clear();
  std::string src, dst;
  if (!mapOrFail(from, src, ec) || !mapOrFail(to, dst, ec)) return false;
  struct stat st;
  if (::lstat(src.c_str(), &st) != 0) {
    ec = lastError();
    return false;
  }
  if (src == dst) {
    // Only the letter case changes: the new name is taken as given.
    std::size_t cut = to.find_last_of("\\/");
    std::string_view given = cut == std::string_view::npos ? to : to.substr(cut + 1);
    dst = src.substr(0, src.rfind('/') + 1) + cp1252ToUtf8(given);
    if (given.empty() || dst == src) return true;
  } else if (::lstat(dst.c_str(), &st) == 0) {
    ec = std::make_error_code(std::errc::file_exists);
    return false;
  }
  File guard;
  if (!S_ISDIR(st.st_mode)) {
    // Holding the exclusive share while renaming keeps others from opening
    // the file in between, and fails while anyone has it open.
    guard = File::openNative(src, Access::Read, Share::Exclusive, Disposition::OpenExisting, ec);
    if (!guard.isOpen()) return false;
  }
  // Without replacing: a target that appeared meanwhile is not overwritten.
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) {
      ec = lastError();
      return false;
    }
    if (::rename(src.c_str(), dst.c_str()) != 0) {
      ec = lastError();
      return false;
    }
  }
  forgetClaimedFile(src);
  return true;
}

bool replaceFile(std::string_view from, std::string_view to, std::error_code& ec) {
  ec.clear();
  std::string src, dst;
  if (!mapOrFail(from, src, ec) || !mapOrFail(to, dst, ec)) return false;
  if (src == dst) return true;
  // Both files are held exclusively while the name moves: nobody has either
  // open, and nobody can open them in between.
  File source = File::openNative(src, Access::Read, Share::Exclusive, Disposition::OpenExisting, ec);
  if (!source.isOpen()) return false;
  File target;
  struct stat st;
  if (::lstat(dst.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ec = std::make_error_code(std::errc::is_a_directory);
      return false;
    }
    target = File::openNative(dst, Access::Read, Share::Exclusive, Disposition::OpenExisting, ec);
    if (!target.isOpen()) return false;
  }
  if (::rename(src.c_str(), dst.c_str()) != 0) {
    ec = lastError();
    return false;
  }
  forgetClaimedFile(src);
  forgetClaimedFile(dst);
  return true;
}

std::string writeBeside(std::string_view windowsPath, std::string_view bytes, std::error_code& ec) {
  ec.clear();
  const std::string temp = std::string(windowsPath) + ".NEU";
  File f = File::open(temp, Access::ReadWrite, Share::Exclusive, Disposition::CreateAlways, ec);
  if (!f.isOpen()) return {};
  if (f.writeAt(bytes.data(), bytes.size(), 0) != static_cast<std::int64_t>(bytes.size())) {
    ec = lastError();
    if (!ec) ec = std::make_error_code(std::errc::io_error);
    f.close();
    std::error_code ignored;
    deleteFile(temp, ignored);
    return {};
  }
  return temp;
}

bool deleteFile(std::string_view w, std::error_code& ec) {
  ec.clear();
  std::string path;
  if (!mapOrFail(w, path, ec)) return false;
  File guard = File::openNative(path, Access::Read, Share::Exclusive, Disposition::OpenExisting, ec);
  if (!guard.isOpen()) return false;
  if (::unlink(path.c_str()) != 0) {
    ec = lastError();
    return false;
  }
  forgetClaimedFile(path);
  if (guard.size() >= kCloseAsideFrom) DeletedFiles::close(std::move(guard));
  return true;
}

bool copyFile(std::string_view from, std::string_view to, bool overwrite, std::error_code& ec) {
  ec.clear();
  std::string src, dst;
  if (!mapOrFail(from, src, ec) || !mapOrFail(to, dst, ec)) return false;
  File in = File::openNative(src, Access::Read, Share::Shared, Disposition::OpenExisting, ec);
  if (!in.isOpen()) return false;
  File out = File::openNative(dst, Access::ReadWrite, Share::Exclusive,
                              overwrite ? Disposition::CreateAlways : Disposition::CreateNew, ec);
  if (!out.isOpen()) return false;
  std::vector<char> buf(1 << 16);
  std::int64_t pos = 0;
  while (true) {
    std::int64_t n = in.readAt(buf.data(), buf.size(), pos);
    if (n < 0 || (n > 0 && out.writeAt(buf.data(), static_cast<std::size_t>(n), pos) != n)) {
      ec = lastError();
      return false;
    }
    if (n == 0) break;
    pos += n;
  }
  struct stat st;
  if (::fstat(in.fd(), &st) == 0) {
    struct timespec ts[2];
    ts[0] = st.st_atim;
    ts[1] = st.st_mtim;
    ::futimens(out.fd(), ts);
    // the copy of a program runs as the program does: whoever may read
    // the copy may run it (the copy's own mode grants others nothing)
    struct stat mine;
    if ((st.st_mode & 0111) && ::fstat(out.fd(), &mine) == 0)
      ::fchmod(out.fd(), (mine.st_mode & 0770) | ((mine.st_mode & 0440) >> 2));
  }
  return true;
}

bool fileTimes(const File& f, FileStamp& lastAccess, FileStamp& lastWrite) {
  struct stat st{};
  if (!f.isOpen() || ::fstat(f.fd(), &st) != 0) return false;
  lastAccess = {static_cast<std::int64_t>(st.st_atim.tv_sec), static_cast<std::int64_t>(st.st_atim.tv_nsec)};
  lastWrite = {static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  return true;
}

bool setFileTimes(const File& f, std::optional<FileStamp> lastAccess, std::optional<FileStamp> lastWrite) {
  if (!lastAccess && !lastWrite) return true;
  if (!f.isOpen()) return false;
  struct timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lastAccess) times[0] = {static_cast<time_t>(lastAccess->seconds), static_cast<long>(lastAccess->nanoseconds)};
  if (lastWrite) times[1] = {static_cast<time_t>(lastWrite->seconds), static_cast<long>(lastWrite->nanoseconds)};
  return ::futimens(f.fd(), times) == 0;
}

bool existsNative(const std::string& nativePath) {
  struct stat st;
  return !nativePath.empty() && ::lstat(nativePath.c_str(), &st) == 0;
}

bool setReadOnlyNative(const std::string& nativePath, bool readOnly) {
  struct stat st;
  if (nativePath.empty() || ::stat(nativePath.c_str(), &st) != 0) return false;
  const mode_t schreiben = S_IWUSR | S_IWGRP | S_IWOTH;
  const mode_t neu = readOnly ? (st.st_mode & ~schreiben) : (st.st_mode | S_IWUSR);
  return ::chmod(nativePath.c_str(), neu & 07777) == 0;
}

bool renameNative(const std::string& from, const std::string& to, std::error_code& ec) {
  ec.clear();
  File guard = File::openNative(from, Access::Read, Share::Exclusive, Disposition::OpenExisting, ec);
  if (!guard.isOpen()) return false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) {
      ec = lastError();
      return false;
    }
    if (existsNative(to)) {
      ec = std::make_error_code(std::errc::file_exists);
      return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
      ec = lastError();
      return false;
    }
  }
  forgetClaimedFile(from);
  return true;
}

bool writeFileNative(const std::string& nativePath, std::string_view bytes, std::error_code& ec) {
  ec.clear();
  if (isClaimedFile(nativePath)) {
    // Only the file claimed there, through File's checks.
    File f = File::openNative(nativePath, Access::ReadWrite, Share::Shared, Disposition::CreateAlways, ec);
    if (!f.isOpen()) return false;
    if (f.writeAt(bytes.data(), bytes.size(), 0) != static_cast<std::int64_t>(bytes.size())) {
      ec = lastError();
      if (!ec) ec = std::make_error_code(std::errc::io_error);
      return false;
    }
    return true;
  }
  const int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCreateMode);
  if (fd < 0) {
    ec = std::error_code(errno, std::generic_category());
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ec = std::error_code(n < 0 ? errno : EIO, std::generic_category());
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    ec = std::error_code(errno, std::generic_category());
    return false;
  }
  return true;
}

bool syncFileSystemNative(const std::string& nativeFolder, std::error_code& ec) {
  ec.clear();
  const int fd = ::open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::syncfs(fd) != 0) {
    ec = std::error_code(errno, std::generic_category());
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

namespace {

// The group QX_SHARED_GROUP names (a group name or its number), if any.
std::optional<gid_t> sharedGroup() {
  const char* v = std::getenv("QX_SHARED_GROUP");
  if (!v || !*v) return std::nullopt;
  if (const group* g = ::getgrnam(v)) return g->gr_gid;
  char* end = nullptr;
  const unsigned long n = std::strtoul(v, &end, 10);
  if (end && *end == 0) return static_cast<gid_t>(n);
  return std::nullopt;
}

}  // namespace

bool makeDirectoriesNative(const std::string& nativePath, std::error_code& ec) {
  ec.clear();
  for (std::size_t pos = 1; pos <= nativePath.size(); ++pos) {
    if (pos != nativePath.size() && nativePath[pos] != '/') continue;
    const std::string level = nativePath.substr(0, pos);
    if (level.empty() || level.back() == '/') continue;
    struct stat st;
    if (::stat(level.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        ec = std::make_error_code(std::errc::not_a_directory);
        return false;
      }
      continue;
    }
    if (::mkdir(level.c_str(), kFolderMode) != 0) {
      if (errno == EEXIST) continue;
      ec = std::error_code(errno, std::generic_category());
      return false;
    }
    if (const std::optional<gid_t> group = sharedGroup()) {
      // The set-group bit beside the mode the umask left (mkdir clears it).
      struct stat made;
      if (::chown(level.c_str(), static_cast<uid_t>(-1), *group) != 0 || ::stat(level.c_str(), &made) != 0 ||
          ::chmod(level.c_str(), (made.st_mode & 0777) | S_ISGID) != 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
      }
    }
  }
  return true;
}

bool deleteNative(const std::string& nativePath, std::error_code& ec) {
  ec.clear();
  File guard = File::openNative(nativePath, Access::Read, Share::Exclusive, Disposition::OpenExisting, ec);
  if (!guard.isOpen()) return false;
  if (::unlink(nativePath.c_str()) != 0) {
    ec = lastError();
    return false;
  }
  forgetClaimedFile(nativePath);
  return true;
}

bool removeNative(const std::string& nativePath) {
  if (::unlink(nativePath.c_str()) != 0) return false;
  forgetClaimedFile(nativePath);
  return true;
}

bool claimNewFile(std::string_view windowsPath, std::error_code& ec) {
  ec.clear();
  std::string native;
  return mapOrFail(windowsPath, native, ec) && claimNewFileNative(native, ec);
}

std::string newPrintFile(std::string_view fallback, std::string_view base) {
  std::string folder;
  if (const char* env = std::getenv("QX_PRINT_DIR"); env && *env) folder = env;
  else folder = std::string(fallback);
  folder = folderText(folder);
  for (int n = 1; n < 100000; ++n) {
    std::string p = folder + std::string(base) + "-" + std::to_string(n) + ".pdf";
    const MappedPath native = toNativePath(p);
    if (!native) return {};
    // The name is taken by making the file: in a shared folder a name seen
    // free may be made by another in the next instant, or be a link laid
    // there to turn the print elsewhere.  A name in use or a link is
    // passed over; a folder that takes no file ends the search.  The
    // writer opens the name again later: claimed, it then finds the file
    // made here or nothing (file.h).
    std::error_code ec;
    if (claimNewFileNative(native.path, ec)) return p;
    if (ec != std::errc::file_exists) return {};
  }
  return {};
}

}  // namespace qx::os
