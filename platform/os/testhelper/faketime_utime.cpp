// A preload library for test runs under libfaketime: with it the file
// system keeps the shifted clock that the processes see, as on a machine
// whose clock shows that date.
//
// libfaketime shifts the clock by an offset.  It can also add that offset to
// the file times stat() reports, but it guards that with a semaphore in
// memory shared by every process of the run, and a process that ends or is
// killed while one of its threads holds it (the tests' kill trials do that
// on purpose) leaves every other process waiting in stat() for ever.  So the
// test command turns that off (NO_FAKE_STAT=1) and this library does the
// shifting instead, without any lock:
//   - stat, lstat, fstat, fstatat and statx (and their 64-bit names) report
//     every time with the offset added, so a file written now shows the
//     faked "now";
//   - utimensat, futimens, utimes and utime take the offset off every time
//     given explicitly (UTIME_NOW and UTIME_OMIT pass unchanged) and go to
//     the kernel themselves, so a file stamped with a time reads back with
//     that time and one stamped "now" with the faked now.
// The offset is the faked real-time clock (clock_gettime, which libfaketime
// answers) minus the kernel's (the system call, which it does not see),
// rounded to whole seconds: faketime's wrapper hands every process the same
// whole-second offset, so all processes of a run agree on every file time.
// Only the programs of the build tree the library lies in (the test
// programs, the demo's qxeval and qxfwin, also where a test links them into
// a copy of the demo) see the shift; other programs of a run (python, the
// database server, the checkers) see the file system as it is, so that a
// cache keyed by file times, as Python's compiled modules are, stays valid.  scripts/test.sh preloads it in front of libfaketime.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long long kNanos = 1000000000LL;

// Whether the process's program lies in the build tree of this library
// (the folder above the one that holds it), or is one of the demo's
// programs linked into a copy of the demo elsewhere (the same file as the
// one of that name in the tree's demo/QX5, as the tests that run the demo
// on a copy of their own link it).  The kernel's own stat calls are used
// here: this library's would ask for the offset being found.
bool ownProgram() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&ownProgram), &info) == 0 || !info.dli_fname) return false;
  char lib[PATH_MAX], exe[PATH_MAX];
  if (!realpath(info.dli_fname, lib)) return false;
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  for (int up = 0; up < 2; ++up)
    if (char* slash = std::strrchr(lib, '/')) *slash = '\0';
  const std::size_t len = std::strlen(lib);
  if (len == 0) return false;
  if (std::strncmp(exe, lib, len) == 0 && exe[len] == '/') return true;
  const char* name = std::strrchr(exe, '/');
  if (!name) return false;
  char demo[PATH_MAX];
  if (std::snprintf(demo, sizeof demo, "%s/demo/QX5%s", lib, name) >= static_cast<int>(sizeof demo)) return false;
  struct stat a {}, b {};
  if (syscall(SYS_newfstatat, AT_FDCWD, exe, &a, 0) != 0 || syscall(SYS_newfstatat, AT_FDCWD, demo, &b, 0) != 0)
    return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The faked clock minus the kernel's, in nanoseconds (whole seconds), found
// once per process; 0 in programs outside the build tree.
long long offsetNanos() {
  static std::atomic<long long> cached{-1};
  long long off = cached.load(std::memory_order_relaxed);
  if (off != -1) return off;
  if (!ownProgram()) {
    cached.store(0, std::memory_order_relaxed);
    return 0;
  }
  struct timespec faked, real;
  if (clock_gettime(CLOCK_REALTIME, &faked) != 0 || syscall(SYS_clock_gettime, CLOCK_REALTIME, &real) != 0) return 0;
  const long long d = (static_cast<long long>(faked.tv_sec) - real.tv_sec) * kNanos + (faked.tv_nsec - real.tv_nsec);
  off = (d >= 0 ? (d + kNanos / 2) / kNanos : -((-d + kNanos / 2) / kNanos)) * kNanos;
  cached.store(off, std::memory_order_relaxed);
  return off;
}

// Splits nanoseconds into whole seconds and a non-negative rest.
void split(long long ns, long long& sec, long long& rest) {
  sec = ns / kNanos;
  rest = ns % kNanos;
  if (rest < 0) {
    rest += kNanos;
    sec -= 1;
  }
}

// An explicit time moved back by the offset (UTIME_NOW and UTIME_OMIT kept).
struct timespec toKernel(struct timespec t, long long off) {
  if (t.tv_nsec == UTIME_NOW || t.tv_nsec == UTIME_OMIT || off == 0) return t;
  long long sec = 0, rest = 0;
  split(static_cast<long long>(t.tv_sec) * kNanos + t.tv_nsec - off, sec, rest);
  struct timespec r;
  r.tv_sec = static_cast<time_t>(sec);
  r.tv_nsec = static_cast<long>(rest);
  return r;
}

void fromKernel(struct timespec& t, long long off) {
  long long sec = 0, rest = 0;
  split(static_cast<long long>(t.tv_sec) * kNanos + t.tv_nsec + off, sec, rest);
  t.tv_sec = static_cast<time_t>(sec);
  t.tv_nsec = static_cast<long>(rest);
}

void fromKernel(struct statx_timestamp& t, long long off) {
  long long sec = 0, rest = 0;
  split(t.tv_sec * kNanos + t.tv_nsec + off, sec, rest);
  t.tv_sec = sec;
  t.tv_nsec = static_cast<std::uint32_t>(rest);
}

template <typename St>
int shown(int rc, St* st) {
  if (rc == 0 && st) {
    if (const long long off = offsetNanos()) {
      fromKernel(st->st_atim, off);
      fromKernel(st->st_mtim, off);
      fromKernel(st->st_ctim, off);
    }
  }
  return rc;
}

template <typename Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* st) noexcept {
  static auto fn = next<int (*)(const char*, struct stat*)>("stat");
  return shown(fn(path, st), st);
}
int lstat(const char* path, struct stat* st) noexcept {
  static auto fn = next<int (*)(const char*, struct stat*)>("lstat");
  return shown(fn(path, st), st);
}
int fstat(int fd, struct stat* st) noexcept {
  static auto fn = next<int (*)(int, struct stat*)>("fstat");
  return shown(fn(fd, st), st);
}
int fstatat(int dirfd, const char* path, struct stat* st, int flags) noexcept {
  static auto fn = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  return shown(fn(dirfd, path, st, flags), st);
}
int stat64(const char* path, struct stat64* st) noexcept {
  static auto fn = next<int (*)(const char*, struct stat64*)>("stat64");
  return shown(fn(path, st), st);
}
int lstat64(const char* path, struct stat64* st) noexcept {
  static auto fn = next<int (*)(const char*, struct stat64*)>("lstat64");
  return shown(fn(path, st), st);
}
int fstat64(int fd, struct stat64* st) noexcept {
  static auto fn = next<int (*)(int, struct stat64*)>("fstat64");
  return shown(fn(fd, st), st);
}
int fstatat64(int dirfd, const char* path, struct stat64* st, int flags) noexcept {
  static auto fn = next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
  return shown(fn(dirfd, path, st, flags), st);
}

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buf) noexcept {
  static auto fn = next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
  const int rc = fn(dirfd, path, flags, mask, buf);
  if (rc != 0) return rc;
  if (const long long off = offsetNanos()) {
    fromKernel(buf->stx_atime, off);
    fromKernel(buf->stx_btime, off);
    fromKernel(buf->stx_ctime, off);
    fromKernel(buf->stx_mtime, off);
  }
  return rc;
}

// Straight to the kernel: libfaketime would put its faked "now" in place of
// a missing time, which the shifted stat() would then move once more.
namespace {
int setTimes(int dirfd, const char* path, const struct timespec* times, int flags) {
  if (!times) return static_cast<int>(syscall(SYS_utimensat, dirfd, path, nullptr, flags));
  const long long off = offsetNanos();
  const struct timespec t[2] = {toKernel(times[0], off), toKernel(times[1], off)};
  return static_cast<int>(syscall(SYS_utimensat, dirfd, path, t, flags));
}
}  // namespace

int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) noexcept {
  return setTimes(dirfd, path, times, flags);
}

int futimens(int fd, const struct timespec times[2]) noexcept { return setTimes(fd, nullptr, times, 0); }

int utimes(const char* path, const struct timeval tv[2]) noexcept {
  if (!tv) return utimensat(AT_FDCWD, path, nullptr, 0);
  const struct timespec t[2] = {{tv[0].tv_sec, tv[0].tv_usec * 1000L}, {tv[1].tv_sec, tv[1].tv_usec * 1000L}};
  return utimensat(AT_FDCWD, path, t, 0);
}

int utime(const char* path, const struct utimbuf* b) noexcept {
  if (!b) return utimensat(AT_FDCWD, path, nullptr, 0);
  const struct timespec t[2] = {{b->actime, 0}, {b->modtime, 0}};
  return utimensat(AT_FDCWD, path, t, 0);
}

}  // extern "C"
