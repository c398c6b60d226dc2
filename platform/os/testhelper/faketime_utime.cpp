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
// The offset is the faked real-time clock (clock_gettime as libfaketime
// answers it) minus the kernel's own (the system call, which libfaketime
// does not see).  UTIME_NOW and UTIME_OMIT pass through unchanged; so does
// everything when no offset is in effect.  scripts/test.sh puts it in
// front of LD_PRELOAD when that names libfaketime.
#include <dlfcn.h>
#include <fcntl.h>
#include <stddef.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

namespace {

// The faked clock minus the kernel's, in nanoseconds.
long long offsetNanos() {
  struct timespec faked, real;
  if (clock_gettime(CLOCK_REALTIME, &faked) != 0) return 0;
  if (syscall(SYS_clock_gettime, CLOCK_REALTIME, &real) != 0) return 0;
  long long d = static_cast<long long>(faked.tv_sec - real.tv_sec) * 1000000000LL + (faked.tv_nsec - real.tv_nsec);
  // Below a second the two readings merely ran apart between the calls.
  return (d > -1000000000LL && d < 1000000000LL) ? 0 : d;
}

struct timespec shifted(struct timespec t, long long off) {
  if (t.tv_nsec == UTIME_NOW || t.tv_nsec == UTIME_OMIT || off == 0) return t;
  long long ns = static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec - off;
  struct timespec r;
  r.tv_sec = static_cast<time_t>(ns / 1000000000LL);
  r.tv_nsec = static_cast<long>(ns % 1000000000LL);
  if (r.tv_nsec < 0) {
    r.tv_nsec += 1000000000L;
    r.tv_sec -= 1;
  }
  return r;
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
  using Fn = int (*)(int, const struct timespec*);
  static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "futimens"));
  if (!times) return next(fd, times);
  const long long off = offsetNanos();
  struct timespec t[2] = {shifted(times[0], off), shifted(times[1], off)};
  return next(fd, t);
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
