// Host, user, volume and terminal questions (see system.h).
#include "platform/os/system.h"

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/path.h"

namespace qx::os {

std::string hostName() {
  // Zeroed, and one byte is held back from gethostname, so the text ends in a null byte even if a
  // long name is cut.
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::string accountName() {
  // sysconf gives -1 when it knows no limit, hence the fallback size. The strings of pw lie inside
  // buf, so the name is copied into the result before buf goes. A return of 0 with found still
  // null means that the user has no entry.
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
  // statfs needs an existing path, so a missing folder on a mapped drive gives nullopt as well.
  struct statfs fs{};
  if (::statfs(native.path.c_str(), &fs) != 0) return std::nullopt;
  int words[2];
  static_assert(sizeof words == sizeof fs.f_fsid);
  std::memcpy(words, &fs.f_fsid, sizeof words);
  VolumeInfo v;
  // The two halves of the id are folded by exclusive or: 0x12 and 0x34 give 0x26. Different ids
  // can therefore share a serial.
  v.serial = static_cast<std::uint32_t>(words[0]) ^ static_cast<std::uint32_t>(words[1]);
  v.maxNameLength = static_cast<std::int64_t>(fs.f_namelen);
  v.type = static_cast<std::int64_t>(fs.f_type);
  return v;
}

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }
bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

std::int64_t processId() { return static_cast<std::int64_t>(::getpid()); }

bool processRunning(std::int64_t pid) {
  // Signal 0 only checks and sends nothing; EPERM means the process exists but belongs to another
  // user. Zero and negative numbers must stay out, as kill takes them for process groups.
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::vector<ProcessEntry> processList() {
  std::vector<ProcessEntry> out;
  DIR* d = ::opendir("/proc");
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // Only the all-digit names in /proc are processes.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    ProcessEntry p;
    p.pid = std::strtoll(name.c_str(), nullptr, 10);
    char buf[4096];
    const std::string dir = "/proc/" + name;
    // readlink writes no terminating null byte, so the length n bounds the text.
    const ssize_t n = ::readlink((dir + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
      std::string exe(buf, static_cast<std::size_t>(n));
      // a program file replaced while it runs reads "<path> (deleted)"
      if (const std::string gone = " (deleted)"; exe.size() > gone.size() && exe.ends_with(gone))
        exe.resize(exe.size() - gone.size());
      // "/usr/bin/python3" gives "python3"; without a slash rfind gives npos, and npos + 1 is 0,
      // which keeps the whole text.
      p.program = exe.substr(exe.rfind('/') + 1);
    } else if (FILE* f = std::fopen((dir + "/comm").c_str(), "r")) {
      if (std::fgets(buf, sizeof buf, f)) p.program = buf;
      std::fclose(f);
      while (!p.program.empty() && (p.program.back() == '\n' || p.program.back() == '\r')) p.program.pop_back();
    } else {
      continue;  // ended while the list was read
    }
    out.push_back(std::move(p));
  }
  ::closedir(d);
  return out;
}

std::vector<int> allowedProcessors() {
  std::vector<int> out;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return out;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) out.push_back(c);
  return out;
}

bool setProcessProcessors(const std::vector<int>& processors) {
  if (processors.empty()) return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : processors) {
    // The whole list is checked before any mask is set, so {0, -1} changes nothing.
    if (c < 0 || c >= CPU_SETSIZE) return false;
    CPU_SET(c, &set);
  }
  // The mask is a thread's: each thread of the process gets it (threads
  // started afterwards take it from the one that starts them).
  bool ok = ::sched_setaffinity(0, sizeof set, &set) == 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (const dirent* e = ::readdir(d)) {
      const char* name = e->d_name;
      // Skips "." and "..", leaving the thread ids.
      if (name[0] < '0' || name[0] > '9') continue;
      const pid_t tid = static_cast<pid_t>(std::strtol(name, nullptr, 10));
      // A thread that ended meanwhile is no refusal.
      if (::sched_setaffinity(tid, sizeof set, &set) != 0 && errno != ESRCH) ok = false;
    }
    ::closedir(d);
  }
  return ok;
}

namespace {
// What start hands to the new thread: the work, the starter's full mask, and whether the thread
// was created with a narrowed mask that runSide must widen again.
struct SideStart {
  std::function<void()> body;
  cpu_set_t all;
  bool restore = false;
};

void* runSide(void* arg) {
  std::unique_ptr<SideStart> s(static_cast<SideStart*>(arg));
  // Running elsewhere now: every processor of the process again.
  if (s->restore) ::pthread_setaffinity_np(::pthread_self(), sizeof s->all, &s->all);
  s->body();
  return nullptr;
}
}  // namespace

static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "a thread id fits the kept number");

// Detaches rather than waits, so the body may outlive this object; whatever it refers to must live
// long enough.
SideThread::~SideThread() { detach(); }

bool SideThread::start(std::function<void()> body) {
  if (running_) return false;
  auto s = std::make_unique<SideStart>();
  s->body = std::move(body);
  pthread_attr_t attr;
  if (::pthread_attr_init(&attr) != 0) return false;
  const int here = ::sched_getcpu();
  CPU_ZERO(&s->all);
  // Narrowing needs a known current processor and at least one other. A starter on 2 with {0, 2,
  // 5} creates the thread on {0, 5}, and runSide then gives it {0, 2, 5} back.
  if (::sched_getaffinity(0, sizeof s->all, &s->all) == 0 && here >= 0 && here < CPU_SETSIZE &&
      CPU_ISSET(here, &s->all) && CPU_COUNT(&s->all) > 1) {
    cpu_set_t elsewhere = s->all;
    CPU_CLR(here, &elsewhere);
    s->restore = ::pthread_attr_setaffinity_np(&attr, sizeof elsewhere, &elsewhere) == 0;
  }
  pthread_t id;
  const int rc = ::pthread_create(&id, &attr, runSide, s.get());
  ::pthread_attr_destroy(&attr);
  if (rc != 0) return false;
  // From a successful create on, runSide owns the SideStart and may already have freed it, so it
  // is only let go here, not touched. On failure s still frees it.
  s.release();
  id_ = static_cast<unsigned long>(id);
  running_ = true;
  return true;
}

void SideThread::join() {
  if (!running_) return;
  // Cleared first, so a second join or the destructor's detach does nothing: a pthread id may be
  // joined or detached only once. start can be used again afterwards.
  running_ = false;
  ::pthread_join(static_cast<pthread_t>(id_), nullptr);
}

void SideThread::detach() {
  if (!running_) return;
  running_ = false;
  ::pthread_detach(static_cast<pthread_t>(id_));
}

int bindProcessToProcessor(long long n) {
  const std::vector<int> allowed = allowedProcessors();
  if (allowed.empty()) return -1;
  // With {2, 5, 7} allowed, n = 2 gives 5, while 0 and 4 give 2. The count runs over what is
  // allowed now, so after a binding just one processor is left to choose.
  const int c = n >= 1 && n <= static_cast<long long>(allowed.size()) ? allowed[static_cast<std::size_t>(n - 1)] : allowed[0];
  return setProcessProcessors({c}) ? c : -1;
}

// The C library's mark of the first thread's start frame (its loader's).
extern "C" void* __libc_stack_end;

bool firstThreadStack(std::uintptr_t& low, std::size_t& size) {
  // Only in the first thread does the thread id equal the process id.
  if (::gettid() != ::getpid()) return false;
  rlimit rl;
  if (::getrlimit(RLIMIT_STACK, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur > (std::uint64_t{1} << 30))
    return false;
  // The name the program was started by is the last text the kernel puts
  // on the stack, followed by one null pointer at the stack's top.
  const auto* execfn = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  const long page = ::sysconf(_SC_PAGESIZE);
  if (!execfn || page <= 0) return false;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(execfn) + std::strlen(execfn) + 1 + sizeof(void*);
  // Rounds up to a page border: with pages of 0x1000, an end of 0x5ff8 gives 0x6000.
  const std::uintptr_t top = (end + static_cast<std::uintptr_t>(page) - 1) & ~(static_cast<std::uintptr_t>(page) - 1);
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // The current frame must lie within the limit below top, otherwise the estimate does not fit.
  // Testing top against the limit first keeps the subtraction from wrapping below zero.
  if (top < rl.rlim_cur || here >= top || here < top - rl.rlim_cur) return false;
  // As the C library counts it: the stack ends with the page holding its
  // start frame; the arguments and environment above it are not counted,
  // and the size is cut to whole pages.
  const std::uintptr_t pageMask = ~(static_cast<std::uintptr_t>(page) - 1);
  const std::uintptr_t stackEnd = (reinterpret_cast<std::uintptr_t>(__libc_stack_end) & pageMask) + page;
  if (stackEnd > top || top - stackEnd >= rl.rlim_cur) return false;
  // With a limit of 0x800000 and stackEnd 0x2000 below top, size is 0x7fe000. low and size are
  // written only on success.
  size = static_cast<std::size_t>((rl.rlim_cur - (top - stackEnd)) & pageMask);
  low = stackEnd - size;
  return true;
}

}  // namespace qx::os
