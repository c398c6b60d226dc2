// qxeval on an installation whose catalogue cannot be loaded: the start ends
// with exit code 1 and the terminal says what is wrong (the error window's
// text on the error channel), instead of ending silently.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "basics/qxeval_testutil.h"

namespace {

struct StartRun {
  std::string out, err;
  int exitCode = -1;
};

// qxeval with the demo company's start switches and one text, drive Q: on
// the folder given.
StartRun startOn(const std::filesystem::path& drive) {
  std::string program = QX_BINARY_DIR "/bin/qxeval";
  int out[2];
  char errName[] = "/tmp/qxeval_start_err_XXXXXX";
  int err = mkstemp(errName);
  if (err < 0 || pipe(out) != 0) return {};
  unlink(errName);
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    setenv("QX_DRIVE_Q", drive.c_str(), 1);
    std::vector<std::string> args{program, "/D=Q:", "/EXE=\\QX5\\", "/TEMP=Q:\\QX5\\TEMP\\", "1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  StartRun r;
  r.out = qx::testing::drain(out[0]);
  r.exitCode = qx::testing::exitCodeOf(pid);
  lseek(err, 0, SEEK_SET);
  r.err = qx::testing::drain(err);
  return r;
}

class BrokenCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.path() / "QX5");
    std::filesystem::copy(QX_BINARY_DIR "/demo/QX5/FIRMA1", folder.path() / "QX5/FIRMA1",
                          std::filesystem::copy_options::recursive);
  }
  void catalogue(const std::string& bytes) {
    std::ofstream(folder.path() / "QX5/FIRMA1/QXOPEN.INI", std::ios::binary | std::ios::trunc) << bytes;
  }
  qx::testing::TempFolder folder;
};

TEST_F(BrokenCatalogue, TheTerminalSaysWhatIsWrong) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"empty", "", "QXOPEN.INI defekt/nicht vorhanden !"},
      {"garbage", std::string("\x00\x01\xFF\xFE garbage without sections\r\n", 30), "QXOPEN.INI defekt/nicht vorhanden !"},
      {"only comments", "// QXOPEN.INI\r\n// nothing else\r\n", "QXOPEN.INI defekt/nicht vorhanden !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    catalogue(c.bytes);
    StartRun r = startOn(folder.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.rfind("1\n", 0) != 0 && r.out.find("\n1\n") == std::string::npos) << r.out;  // no text ran
    EXPECT_NE(r.err.find(c.said), std::string::npos) << "stdout: " << r.out << "\nstderr: " << r.err;
  }
}

}  // namespace
