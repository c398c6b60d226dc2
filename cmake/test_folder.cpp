// Linked into every test program: the program works in a folder of its own
// below /tmp, so a file a test writes under a bare name (the error log of
// code that runs without a data directory, a report) lands there and never
// in the build tree.  The folder goes when the program ends; a child the
// program forked leaves it alone.  After each test the process may run on
// every processor it could at the start again: code that binds its process
// to one processor (a server's start does) would else leave the tests after
// it on that one.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

class TestFolder {
 public:
  TestFolder() {
    std::string tmpl = "/tmp/qxtest_XXXXXX";
    if (!::mkdtemp(tmpl.data())) return;
    if (::chdir(tmpl.c_str()) != 0) {
      ::rmdir(tmpl.c_str());
      return;
    }
    path_ = std::move(tmpl);
    owner_ = ::getpid();
  }
  ~TestFolder() {
    if (path_.empty() || ::getpid() != owner_) return;
    if (::chdir("/") != 0) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

 private:
  std::string path_;
  pid_t owner_ = 0;
};

const TestFolder folder;

class ProcessorsKept : public ::testing::EmptyTestEventListener {
 public:
  ProcessorsKept() {
    CPU_ZERO(&start_);
    known_ = ::sched_getaffinity(0, sizeof start_, &start_) == 0;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!known_) return;
    cpu_set_t now;
    CPU_ZERO(&now);
    if (::sched_getaffinity(0, sizeof now, &now) == 0 && CPU_EQUAL(&now, &start_)) return;
    if (DIR* d = ::opendir("/proc/self/task")) {
      while (const dirent* e = ::readdir(d))
        if (e->d_name[0] >= '0' && e->d_name[0] <= '9')
          ::sched_setaffinity(static_cast<pid_t>(std::strtol(e->d_name, nullptr, 10)), sizeof start_, &start_);
      ::closedir(d);
    }
  }

 private:
  cpu_set_t start_;
  bool known_ = false;
};

const bool processorsKept = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessorsKept);
  return true;
}();

}  // namespace
