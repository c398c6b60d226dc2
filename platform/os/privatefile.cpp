// One-time private files (see privatefile.h).
#include "platform/os/privatefile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

namespace qx::os {

std::string privateFileFolder() {
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r == '/') {
    struct stat st {};
    // The mode test refuses any right for group or others: 0700 passes, while 0750 leaves 050
    // under the mask and falls through to the temp folder.
    if (::stat(r, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) return r;
  }
  return std::filesystem::temp_directory_path().string();
}

bool createPrivateFile(const std::string& nativePath, const std::string& content) {
  // O_EXCL also fails on an existing link, so the unlink further down can only hit a file this
  // call made.
  int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The umask can take bits away from the mode given to open, and takePrivateFile accepts exactly
  // 0600, so the mode is set again.
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::close(fd);
  if (!ok) ::unlink(nativePath.c_str());
  return ok;
}

std::optional<std::string> takePrivateFile(const std::string& nativePath, std::chrono::seconds maxAge) {
  int fd = ::open(nativePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // The checks go through the open descriptor, so they describe the very file that is read, even
  // if the name is given to another one meanwhile. Content of up to 4095 bytes is accepted.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600 &&
            st.st_nlink == 1 && st.st_size < 4096;
  std::time_t now = std::time(nullptr);
  // A time stamp up to one second ahead of the clock still passes. With maxAge 30, an age of 30
  // seconds is accepted and 31 is not.
  ok = ok && st.st_mtime <= now + 1 && now - st.st_mtime <= maxAge.count();
  std::string content;
  if (ok) {
    content.resize(static_cast<std::size_t>(st.st_size));
    ok = ::read(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  // Consumed: a second use of the same proof finds nothing.
  if (::unlink(nativePath.c_str()) != 0) return std::nullopt;
  return content;
}

std::size_t removeExpiredPrivateFiles(const std::string& folder, const std::string& prefix,
                                      std::chrono::seconds maxAge) {
  std::size_t removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  const std::time_t now = std::time(nullptr);
  // A folder that cannot be opened sets ec, so the loop is skipped and the result is 0.
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string path = it->path().string();
    struct stat st {};
    // lstat looks at a link itself, which is no regular file, so links stay.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // The limit matches takePrivateFile: a file exactly maxAge old could still be taken and is
    // kept.
    if (now - st.st_mtime <= maxAge.count()) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> b(bytes);
  std::size_t got = 0;
  while (got < bytes) {
    // getrandom may deliver fewer bytes than asked for, so the loop continues behind those already
    // filled.
    ssize_t n = ::getrandom(b.data() + got, bytes - got, 0);
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : b) {
    // High half first: the byte 0xA7 becomes "a7".
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace qx::os
