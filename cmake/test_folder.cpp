// Linked into every test program: the program works in a folder of its own
// below /tmp, so a file a test writes under a bare name (the error log of
// code that runs without a data directory, a report) lands there and never
// in the build tree.  The folder goes when the program ends; a child the
// program forked leaves it alone.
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

}  // namespace
