// Host, user, volume and terminal questions (see system.h).
#include "platform/os/system.h"

#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/path.h"

namespace qx::os {

std::string hostName() {
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::string accountName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
  struct passwd pw{};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return {};
}

std::string userName() {
  std::string name = accountName();
  if (!name.empty()) return name;
  if (const char* u = std::getenv("USER")) return u;
  return {};
}

std::optional<VolumeInfo> volumeInfo(std::string_view windowsPath) {
  const MappedPath native = toNativePath(windowsPath);
  if (!native) return std::nullopt;
  struct statfs fs{};
  if (::statfs(native.path.c_str(), &fs) != 0) return std::nullopt;
  int words[2];
  static_assert(sizeof words == sizeof fs.f_fsid);
  std::memcpy(words, &fs.f_fsid, sizeof words);
  VolumeInfo v;
  v.serial = static_cast<std::uint32_t>(words[0]) ^ static_cast<std::uint32_t>(words[1]);
  v.maxNameLength = static_cast<std::int64_t>(fs.f_namelen);
  v.type = static_cast<std::int64_t>(fs.f_type);
  return v;
}

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }
bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

std::int64_t processId() { return static_cast<std::int64_t>(::getpid()); }

bool processRunning(std::int64_t pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

void adviseHugePages(void* p, std::size_t n) { ::madvise(p, n, MADV_HUGEPAGE); }

}  // namespace qx::os
