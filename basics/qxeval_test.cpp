// qxeval run as a process: texts on the command line or on standard input,
// one literal line per text, exit code 1 after an error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct EvalRun {
  std::vector<std::string> lines;
  int exitCode = -1;
};

// Runs qxeval with the arguments (no shell) and the given standard input.
EvalRun runQxeval(const std::vector<std::string>& args, const std::string& input = {}) {
  std::string program = QX_BINARY_DIR "/bin/qxeval";
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv{program.data()};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (!input.empty()) {
    ssize_t w = write(in[1], input.data(), input.size());
    (void)w;
  }
  close(in[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EvalRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    r.lines.push_back(text.substr(start, nl - start));
  if (start < text.size()) r.lines.push_back(text.substr(start));
  return r;
}

TEST(QxevalTest, PrintsOneLiteralPerTextAndKeepsVariables) {
  EvalRun r = runQxeval({"/P=7", "/F=1", "1+2", "nA := 5", "nA * 2", "{1,\"a\",.t.}", "CTOD(\"24.12.2024\")", "NIL",
                     "\"a\"+CHR(13)+CHR(10)+\"b\"", "CHR(34)", "CP_START", "ROUND(2.675, 2)", "STR(7, 3)",
                     "VALTYPE({||1})", "{||1}", ".NOT. .T."});
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> want{"3",       "5",      "10",       "{1,\"a\",.t.}", "ctod(\"24.12.2024\")",
                                "nil",     "\"a<CR>b\"", "'\"'", "\"/P=7 /F=1\"", "2.68",
                                "\"  7\"", "\"B\"",  "\"B\"",    ".f."};
  EXPECT_EQ(r.lines, want);
}

TEST(QxevalTest, RuntimeErrorGivesAnErrorLineAndExitCode1) {
  EvalRun r = runQxeval({"SUBSTR(5, 1)"});
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].rfind("Error: ", 0), 0u) << r.lines[0];
  EXPECT_NE(r.lines[0].find("SUBSTR"), std::string::npos);

  // The texts after an error still run, each with its own line.
  r = runQxeval({"nUnknownVariable", "1"});
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].rfind("Error: ", 0), 0u);
  EXPECT_EQ(r.lines[1], "1");
}

TEST(QxevalTest, ReadsTextsFromStandardInputWithoutPrompt) {
  EvalRun r = runQxeval({}, "c := \"ab\"\r\n\nUPPER(c) + \"!\"\nLEN(c)\n");
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> want{"\"ab\"", "\"AB!\"", "2"};
  EXPECT_EQ(r.lines, want);
}

TEST(QxevalTest, WithoutSwitchesCpStartIsEmpty) {
  EvalRun r = runQxeval({"CP_START"});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], "\"\"");
}

}  // namespace
