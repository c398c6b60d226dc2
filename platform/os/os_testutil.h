// Helpers shared by the tests of platform/os: a temporary folder that is
// removed afterwards, environment variables that are put back, a body run
// in a fresh process of the test program, and an outside program or shell
// command line run with its output caught.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace qx::os::test {

// Runs a program (argv[0], searched in PATH; no shell) and returns its exit
// status (-1 when it could not run); its standard output, and its error
// output when asked, go to `out`.
inline int runProgram(const std::vector<std::string>& argv, std::string& out, bool withErrors = true) {
  int fds[2];
  if (argv.empty() || ::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  if (withErrors) posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> args = argv;
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0].c_str(), &fa, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return -1;
  }
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The standard output of a shell command line (popen), for the independent
// readers the tests call with pipes and redirections; "" when it could not
// run.
inline std::string shellOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxos.XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    path_ = std::filesystem::canonical(p ? p : "/tmp").string();
    if (p) {
      std::lock_guard<std::mutex> g(mutex());
      live().insert(path_);
    }
  }
  ~TempDir() {
    bool mine = false;
    {
      std::lock_guard<std::mutex> g(mutex());
      mine = live().erase(path_) > 0;
    }
    if (mine) removeTree(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Removes the folders of every TempDir still alive: a fresh child process
  // ends without destructors (see runAsFreshChild), and its copy of the
  // fixture would otherwise leave its folder behind on every run.
  static void removeAllLive() {
    std::lock_guard<std::mutex> g(mutex());
    for (const auto& p : live()) removeTree(p);
    live().clear();
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  static std::set<std::string>& live() {
    static std::set<std::string> paths;
    return paths;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static void removeTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path, ec);
  }

  std::string path_;
};

// How far the process's clock runs ahead of the kernel's, in seconds: 0 on
// a machine, the shift under faketime (which the kernel's own clock, asked
// by the system call, does not see).
inline long long clockShiftSeconds() {
  struct timespec shown, kernel;
  clock_gettime(CLOCK_REALTIME, &shown);
  syscall(SYS_clock_gettime, CLOCK_REALTIME, &kernel);
  const long long d = static_cast<long long>(shown.tv_sec) - kernel.tv_sec;
  return d > -2 && d < 2 ? 0 : d;
}

inline void writeFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets or clears environment variables and restores them on destruction.
class EnvGuard {
 public:
  ~EnvGuard() {
    for (auto& [k, v] : saved_) {
      if (v) ::setenv(k.c_str(), v->c_str(), 1);
      else ::unsetenv(k.c_str());
    }
    ::tzset();
  }
  void set(const std::string& k, const std::string& v) {
    save(k);
    ::setenv(k.c_str(), v.c_str(), 1);
  }
  void unset(const std::string& k) {
    save(k);
    ::unsetenv(k.c_str());
  }
  // Clears every QX_DRIVE_* and QX_UNC_* variable for the test.
  void clearMappings() {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      if (kv.rfind("QX_DRIVE_", 0) == 0 || kv.rfind("QX_UNC_", 0) == 0) names.push_back(kv.substr(0, kv.find('=')));
    }
    for (auto& n : names) unset(n);
  }

 private:
  void save(const std::string& k) {
    if (saved_.count(k)) return;
    const char* v = ::getenv(k.c_str());
    saved_[k] = v ? std::optional<std::string>(v) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

// Changes the current directory and changes it back.
class CwdGuard {
 public:
  explicit CwdGuard(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CwdGuard() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }

 private:
  std::filesystem::path old_;
};

// The child's part of inFreshProcess: it reports nothing itself, so the
// body's failures reach the parent's report through its error output.
[[noreturn]] inline void runAsFreshChild(const std::function<void()>& body, const std::function<void()>& cleanup) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    body();
  }
  bool failed = ::testing::Test::HasFailure();
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    if (!r.failed()) continue;
    failed = true;
    std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
  }
  if (cleanup) cleanup();
  TempDir::removeAllLive();
  std::exit(failed ? 1 : 0);
}

// Runs the body in a fresh run of the test program that starts this test
// alone, so what the body does to the whole process (functions registered by
// name, libraries loaded) reaches no other test and no earlier test reaches
// it.  The test fails when the body fails, and shows the body's failures.
// The child ends without running destructors: `cleanup` removes what it made
// (its copy of the fixture).
inline void inFreshProcess(const std::function<void()>& body, const std::function<void()>& cleanup = {}) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runAsFreshChild(body, cleanup), ::testing::ExitedWithCode(0), "");
}

// Bounds the process's address space to what it holds now plus `extra`
// bytes while the object lives (the old limit comes back at its end): a run
// that grows without bound fails its allocation instead of taking the
// machine.  Under a sanitizer, which reserves a huge address space of its
// own, nothing is bounded.
class AddressSpaceBound {
 public:
  explicit AddressSpaceBound([[maybe_unused]] long long extra) {
    ok_ = getrlimit(RLIMIT_AS, &old_) == 0;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const std::string status = readFile("/proc/self/status");
    const std::size_t p = status.find("VmSize:");
    const long long now = p == std::string::npos ? 0 : std::atoll(status.c_str() + p + 7) * 1024LL;
    struct rlimit bound = old_;
    bound.rlim_cur = std::min(static_cast<rlim_t>(now + extra), old_.rlim_max);
    ok_ = ok_ && setrlimit(RLIMIT_AS, &bound) == 0;
    set_ = ok_;
#endif
  }
  ~AddressSpaceBound() {
    if (set_) setrlimit(RLIMIT_AS, &old_);
  }
  AddressSpaceBound(const AddressSpaceBound&) = delete;
  AddressSpaceBound& operator=(const AddressSpaceBound&) = delete;
  // Was the limit read (and, outside a sanitizer, set)?
  bool ok() const { return ok_; }

 private:
  struct rlimit old_ {};
  bool ok_ = false, set_ = false;
};

}  // namespace qx::os::test
