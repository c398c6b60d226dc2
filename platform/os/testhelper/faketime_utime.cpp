// A preload library for test runs under libfaketime: it makes the file
// system keep the shifted clock that the process sees.
//
// libfaketime shifts the clock by an offset and adds that offset to every
// file time that stat() reports, so a file written now shows the faked
// "now".  A time written explicitly (utimensat, futimens, utimes, utime),
// though, reaches the kernel unchanged and is reported back with the offset
// added: a file stamped 01.01.2000 reads as a day of March 2000 when the
// clock runs two months ahead.  No machine whose clock shows that date
// behaves so.  Preloaded in front of libfaketime, this library takes the
// offset off every explicit time before it goes on, so what a process
// writes reads back as written and agrees with the files stamped "now".
//
// The offset is the one libfaketime adds to what stat() reports (read off
// a scratch file of a known time).  UTIME_NOW and UTIME_OMIT pass through
// unchanged; so does everything when no offset is in effect.  statx, which
// libfaketime does not see, gets the offset added to its times as stat()
// does, so a file's birth time agrees with the rest.  scripts/test.sh puts it in
// front of LD_PRELOAD when that names libfaketime.
#include <dlfcn.h>
#include <sys/mman.h>
#include <cstdint>
#include <fcntl.h>
#include <stddef.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

namespace {

using Futimens = int (*)(int, const struct timespec*);

Futimens nextFutimens() {
  static Futimens next = reinterpret_cast<Futimens>(dlsym(RTLD_NEXT, "futimens"));
  return next;
}

// What libfaketime adds to the file times it reports, in nanoseconds: a
// scratch file stamped with a known time through the kernel, read back
// through libfaketime's fstat.  Asked at every call (two system calls), so
// it follows a clock whose offset changes.
long long offsetNanos() {
  static const int fd = memfd_create("qx_faketime_utime", MFD_CLOEXEC);
  if (fd < 0) return 0;
  const struct timespec known[2] = {{1000000000, 0}, {1000000000, 0}};
  if (nextFutimens()(fd, known) != 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  return static_cast<long long>(st.st_mtim.tv_sec - known[1].tv_sec) * 1000000000LL +
         (st.st_mtim.tv_nsec - known[1].tv_nsec);
}

long long nanos(long long sec, long long nsec) { return sec * 1000000000LL + nsec; }

// The time t moved by minus off nanoseconds (UTIME_NOW and UTIME_OMIT kept).
struct timespec shifted(struct timespec t, long long off) {
  if (t.tv_nsec == UTIME_NOW || t.tv_nsec == UTIME_OMIT || off == 0) return t;
  long long ns = nanos(t.tv_sec, t.tv_nsec) - off;
  struct timespec r;
  r.tv_sec = static_cast<time_t>(ns / 1000000000LL);
  r.tv_nsec = static_cast<long>(ns % 1000000000LL);
  if (r.tv_nsec < 0) {
    r.tv_nsec += 1000000000L;
    r.tv_sec -= 1;
  }
  return r;
}

void addTo(struct statx_timestamp& t, long long off) {
  long long ns = nanos(t.tv_sec, t.tv_nsec) + off;
  long long sec = ns / 1000000000LL, rest = ns % 1000000000LL;
  if (rest < 0) {
    rest += 1000000000LL;
    sec -= 1;
  }
  t.tv_sec = sec;
  t.tv_nsec = static_cast<std::uint32_t>(rest);
}

}  // namespace

extern "C" {

int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) noexcept {
  using Fn = int (*)(int, const char*, const struct timespec*, int);
  static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "utimensat"));
  if (!times) return next(dirfd, path, times, flags);
  const long long off = offsetNanos();
  struct timespec t[2] = {shifted(times[0], off), shifted(times[1], off)};
  return next(dirfd, path, t, flags);
}

int futimens(int fd, const struct timespec times[2]) noexcept {
  if (!times) return nextFutimens()(fd, times);
  const long long off = offsetNanos();
  struct timespec t[2] = {shifted(times[0], off), shifted(times[1], off)};
  return nextFutimens()(fd, t);
}

// libfaketime leaves statx alone: its times get the same offset as those
// of stat, so a file's birth time agrees with its other times and the clock.
int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buf) noexcept {
  using Fn = int (*)(int, const char*, int, unsigned int, struct statx*);
  static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "statx"));
  const int rc = next(dirfd, path, flags, mask, buf);
  if (rc != 0) return rc;
  if (const long long off = offsetNanos()) {
    addTo(buf->stx_atime, off);
    addTo(buf->stx_btime, off);
    addTo(buf->stx_ctime, off);
    addTo(buf->stx_mtime, off);
  }
  return rc;
}

int utimes(const char* path, const struct timeval tv[2]) noexcept {
  if (!tv) return utimensat(AT_FDCWD, path, nullptr, 0);
  struct timespec t[2] = {{tv[0].tv_sec, tv[0].tv_usec * 1000L}, {tv[1].tv_sec, tv[1].tv_usec * 1000L}};
  return utimensat(AT_FDCWD, path, t, 0);
}

int utime(const char* path, const struct utimbuf* b) noexcept {
  if (!b) return utimensat(AT_FDCWD, path, nullptr, 0);
  struct timespec t[2] = {{b->actime, 0}, {b->modtime, 0}};
  return utimensat(AT_FDCWD, path, t, 0);
}

}  // extern "C"
