// qxeval at a terminal: a UTF-8 pseudo-terminal types at the prompt as a user
// would, and the texts reach the system in code page 850 (tables, UPPER) and
// come back in UTF-8.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "basics/qxeval_testutil.h"

extern char** environ;

namespace {

using qx::testing::TempFolder;

struct PromptRun {
  std::vector<std::string> lines;  // without the "> " prompts
  int exitCode = -1;
};

// Starts qxeval on a pseudo-terminal in a UTF-8 locale, types the lines and
// reads what it shows until it ends.  Every wait is bounded: a qxeval that
// does not end within the limit is killed and the run fails.
PromptRun typeAtPrompt(const std::vector<std::string>& typed,
                       const std::vector<std::pair<std::string, std::string>>& env) {
  std::string program = QX_BINARY_DIR "/bin/qxeval";
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return {};
  if (pid == 0) {
    // No echo: the screen shows only what qxeval writes.
    termios t;
    if (tcgetattr(STDIN_FILENO, &t) == 0) {
      t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    char* argv[] = {program.data(), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  std::string input;
  for (const auto& l : typed) input += l == "\x04" ? l : l + "\n";  // Ctrl-D ends the input by itself
  std::size_t written = 0;
  std::string screen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    // Typing starts once qxeval shows its first line: by then the terminal
    // echoes nothing.
    const bool typing = !screen.empty() && written < input.size();
    pollfd p{master, static_cast<short>(POLLIN | (typing ? POLLOUT : 0)), 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    if (p.revents & POLLIN) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // the program has ended and closed the terminal
      screen.append(buf, static_cast<std::size_t>(n));
    } else if (p.revents & POLLOUT) {
      // One line at a time, as typed: the terminal's line buffer stays small.
      std::size_t end = input.find('\n', written);
      end = end == std::string::npos ? input.size() : end + 1;
      ssize_t n = write(master, input.data() + written, end - written);
      if (n > 0) written += static_cast<std::size_t>(n);
    } else {
      break;
    }
  }
  close(master);
  PromptRun r;
  r.exitCode = qx::testing::exitCodeOf(pid);
  std::string line;
  for (char c : screen) {
    if (c == '\r') continue;
    if (c == '\n') {
      while (line.rfind("> ", 0) == 0) line.erase(0, 2);
      r.lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  while (line.rfind("> ", 0) == 0) line.erase(0, 2);
  if (!line.empty()) r.lines.push_back(line);
  return r;
}

bool contains(const std::vector<std::string>& lines, const std::string& want) {
  for (const auto& l : lines)
    if (l == want) return true;
  return false;
}

// Reads the NAME column of a DBF with python3-dbf (code page 850), one
// UTF-8 line per record; the exit code of python (2: no python3-dbf).
int readNamesWithPython(const std::string& dbfPath, std::string& out) {
  const char* script =
      "import sys\n"
      "try:\n"
      "  import dbf\n"
      "except ImportError:\n"
      "  sys.exit(2)\n"
      "t = dbf.Table(sys.argv[1], codepage='cp850')\n"
      "t.open()\n"
      "for r in t: sys.stdout.buffer.write(r[0].rstrip().encode('utf-8') + b'\\n')\n"
      "t.close()\n";
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::string exe = "python3";
  for (const char* debian : {"/usr/bin/python3", "/usr/local/bin/python3"})
    if (access(debian, X_OK) == 0) exe = debian;
  std::string dashC = "-c", code = script, file = dbfPath;
  char* argv[] = {exe.data(), dashC.data(), code.data(), file.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, exe.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  out += qx::testing::drain(fds[0]);
  return qx::testing::exitCodeOf(pid);
}

TEST(QxevalPromptTest, TypedUmlautsAreStoredInCodePage850AndShownInUtf8) {
  TempFolder dir;
  PromptRun r = typeAtPrompt(
      {
          "DBCREATE(\"T:\\KUNDEN\", {{\"NAME\", \"C\", 20, 0}})",
          "DBUSEAREA(.T., , \"T:\\KUNDEN\", \"KU\")",
          "DBAPPEND()",
          "FIELDPUT(1, \"Müller\")",
          "DBAPPEND()",
          "FIELDPUT(1, \"ÄÖÜäöüß\")",
          "DBCLOSEAREA()",
          "UPPER(\"äöü\")",
          "LOWER(\"ÄÖÜ\") == \"äöü\"",
          "ASC(\"ü\")",
          "LEN(\"Müller\")",
          "\"Preis 5 €\"",
          "FCLOSE(FCREATE(DOS2OEM(\"T:\\Müll.txt\")))",
          "quit",
      },
      {{"QX_DRIVE_T", dir.path().string()}});
  EXPECT_EQ(r.exitCode, 1);  // the refused euro sign
  EXPECT_TRUE(contains(r.lines, "\"ÄÖÜ\"")) << ::testing::PrintToString(r.lines);
  EXPECT_TRUE(contains(r.lines, ".t."));
  EXPECT_TRUE(contains(r.lines, "129"));  // ü in code page 850
  EXPECT_TRUE(contains(r.lines, "6"));    // one byte per letter
  EXPECT_TRUE(contains(r.lines, "Error: the character \"€\" (U+20AC) does not exist in code page 850"));

  // The table holds the letters as code page 850 bytes ...
  std::ifstream in(dir.path() / "KUNDEN.dbf", std::ios::binary);
  if (!in) in.open(dir.path() / "KUNDEN.DBF", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("M\x81ller"), std::string::npos);
  EXPECT_NE(bytes.find("\x8E\x99\x9A\x84\x94\x81\xE1"), std::string::npos);
  EXPECT_EQ(bytes.find("\xC3"), std::string::npos);  // no UTF-8 lead byte
  // ... which another DBF reader gives back as the same letters.
  std::string names;
  std::string file = std::filesystem::exists(dir.path() / "KUNDEN.dbf") ? "KUNDEN.dbf" : "KUNDEN.DBF";
  // A typed name converted to the Windows code page names the file in the
  // typed letters.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "Müll.txt"));

  const int python = readNamesWithPython((dir.path() / file).string(), names);
  if (python == 2) GTEST_SKIP() << "python3-dbf is not installed";
  ASSERT_EQ(python, 0) << names;
  EXPECT_EQ(names, "Müller\nÄÖÜäöüß\n");
}

TEST(QxevalPromptTest, GreetsAndKnowsHelpAndQuitButCallsFunctionsOfThoseNames) {
  PromptRun r = typeAtPrompt({"help := 5", "HELP", "help + 1", "quit()", "Quit", "99"}, {});
  ASSERT_FALSE(r.lines.empty());
  // The first line says what this is and how to leave.
  EXPECT_NE(r.lines[0].find("qxeval"), std::string::npos) << r.lines[0];
  EXPECT_NE(r.lines[0].find("help"), std::string::npos);
  EXPECT_NE(r.lines[0].find("quit"), std::string::npos);
  // help explains evaluation, results and message boxes, with an example.
  bool literal = false, boxes = false, example = false;
  for (const auto& l : r.lines) {
    literal = literal || l.find("value literal") != std::string::npos;
    boxes = boxes || l.find("message box") != std::string::npos;
    example = example || l.find("opendbf(\"SYSDAT\")") != std::string::npos;
  }
  EXPECT_TRUE(literal && boxes && example) << ::testing::PrintToString(r.lines);
  // An assignment to a variable named help and a call named quit() are
  // command texts; "Quit" alone ends the prompt before 99.
  EXPECT_TRUE(contains(r.lines, "5"));
  EXPECT_TRUE(contains(r.lines, "6"));
  bool quitCalled = false;
  for (const auto& l : r.lines) quitCalled = quitCalled || (l.rfind("Error: ", 0) == 0 && l.find("function: quit") != std::string::npos);
  EXPECT_TRUE(quitCalled) << ::testing::PrintToString(r.lines);
  EXPECT_FALSE(contains(r.lines, "99"));
  EXPECT_EQ(r.exitCode, 1);  // quit() was an error
}

TEST(QxevalPromptTest, EndOfInputLeavesCleanly) {
  PromptRun r = typeAtPrompt({"1+1", "\x04"}, {});  // Ctrl-D
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(contains(r.lines, "2"));
}

}  // namespace
