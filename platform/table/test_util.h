// Helpers shared by the table engine's tests: a temporary directory named
// in the system's Windows path form.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/lang/settings.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx::table::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxtable.XXXXXX").string();
    char* d = ::mkdtemp(tmpl.data());
    native_ = d ? d : "";
    auto w = os::toWindowsPath(native_);
    win_ = w.ok() ? w.path : native_;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(native_, ec);
  }
  // Windows path text of a file in the directory.
  std::string path(const std::string& name) const { return win_ + "\\" + name; }
  std::string native(const std::string& name) const { return native_ + "/" + name; }

 private:
  std::string native_, win_;
};

inline std::string readFile(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& native, const std::string& bytes) {
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs f in a child process (another clerk's program) and waits for it:
// its result as the exit code, 3 when it threw, -1 when it did not end by
// itself.
inline int inChild(const std::function<int()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 3;
    try {
      code = f();
    } catch (...) {
    }
    std::_Exit(code);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Bytes and read calls of this process so far (from /proc/self/io).
struct ReadsSoFar {
  std::uint64_t bytes = 0, calls = 0;
};
inline ReadsSoFar readsSoFar() {
  std::ifstream f("/proc/self/io");
  ReadsSoFar r;
  std::string key;
  std::uint64_t value = 0;
  while (f >> key >> value) {
    if (key == "rchar:") r.bytes = value;
    if (key == "syscr:") r.calls = value;
  }
  return r;
}

// The process's resident memory now, in bytes (from /proc/self/statm).
inline std::size_t residentBytes() {
  std::ifstream f("/proc/self/statm");
  std::size_t size = 0, pages = 0;
  f >> size >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Forks a child that runs child(readyFd) (which must not return: it writes a
// byte to readyFd once under way, then works until killed), waits for that
// byte (or the child's end), lets it run delayUs more and kills it.  ready: the
// byte came; signalled: the child died by the kill (it did not end itself).
struct KilledChild {
  bool ready = false;
  bool signalled = false;
  int status = 0;
};
inline KilledChild runAndKill(const std::function<void(int readyFd)>& child, unsigned delayUs) {
  KilledChild k;
  int fds[2];
  if (::pipe(fds) != 0) return k;
  pid_t pid = ::fork();
  if (pid < 0) return k;
  if (pid == 0) {
    ::close(fds[0]);
    child(fds[1]);
    ::_exit(9);
  }
  ::close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  // The child either says it is ready or ends (the pipe then reports its
  // end at once), so the bound only guards against a child that hangs: it
  // is no measure of speed, and a loaded machine may take long to get the
  // child going.
  k.ready = ::poll(&p, 1, 300000) == 1 && ::read(fds[0], &c, 1) == 1;
  ::close(fds[0]);
  if (k.ready) ::usleep(delayUs);
  ::kill(pid, SIGKILL);
  if (::waitpid(pid, &k.status, 0) == pid) k.signalled = WIFSIGNALED(k.status);
  return k;
}

// Tables opened shared by default and seeks that must find the key, for
// one test: at its end every area is closed and the thread's settings are
// as they were.
struct SharedOpens {
  lang::ThreadSettings saved = lang::threadSettings();
  SharedOpens() {
    lang::threadSettings().exclusive = false;
    lang::threadSettings().softSeek = false;
  }
  ~SharedOpens() {
    closeAll();
    lang::threadSettings() = saved;
  }
};

}  // namespace qx::table::testing
