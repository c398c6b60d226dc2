// qxeval run as a process: texts on the command line or on standard input,
// one literal line per text, exit code 1 after an error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

struct EvalRun {
  std::vector<std::string> lines;
  int exitCode = -1;
};

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs qxeval with the arguments (no shell), the given standard input and
// the environment variables set.
EvalRun runQxeval(const std::vector<std::string>& args, const std::string& input = {}, const Env& env = {}) {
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
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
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

// A copy of the demo company on drive Q: (Q:\QX5\FIRMA1\) in a temp folder.
class DemoInstallation {
 public:
  DemoInstallation() {
    char tmpl[] = "/tmp/qxeval_test_XXXXXX";
    root_ = mkdtemp(tmpl);
    std::filesystem::create_directories(root_ / "QX5");
    std::filesystem::copy(QX_BINARY_DIR "/demo/QX5/FIRMA1", root_ / "QX5/FIRMA1",
                          std::filesystem::copy_options::recursive);
  }
  ~DemoInstallation() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  Env env() const { return {{"QX_DRIVE_Q", root_.string()}}; }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

const std::vector<std::string> kDemoSwitches{"/D=Q:", "/EXE=\\QX5\\", "/TEMP=Q:\\QX5\\TEMP\\"};

TEST(QxevalTest, PrintsOneLiteralPerTextAndKeepsVariables) {
  EvalRun r = runQxeval({"1+2", "nA := 5", "nA * 2", "{1,\"a\",.t.}", "CTOD(\"24.12.2024\")", "NIL",
                     "\"a\"+CHR(13)+CHR(10)+\"b\"", "CHR(34)", "CP_START", "ROUND(2.675, 2)", "STR(7, 3)",
                     "VALTYPE({||1})", "{||1}", ".NOT. .T."});
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> want{"3",       "5",      "10",       "{1,\"a\",.t.}", "ctod(\"24.12.2024\")",
                                "nil",     "\"a<CR>b\"", "'\"'", "\"\"", "2.68",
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

TEST(QxevalTest, StartSwitchesStartTheProgramOnTheCompany) {
  DemoInstallation demo;
  std::vector<std::string> args = kDemoSwitches;
  args.insert(args.end(), {"CP_START", "cQXLaufwerk", "cQXVerzeichniss", "VALTYPE(aINIFirma)", "VALTYPE(XP_ADS)"});
  EvalRun r = runQxeval(args, {}, demo.env());
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> want{"\"/D=Q:/EXE=\\QX5\\/TEMP=Q:\\QX5\\TEMP\\\"", "\"Q:\"", "\"\\QX5\\FIRMA1\\\"",
                                "\"A\"", "\"O\""};
  EXPECT_EQ(r.lines, want);
}

TEST(QxevalTest, StartOnAMissingCompanyFails) {
  DemoInstallation demo;
  std::vector<std::string> args = kDemoSwitches;
  args.insert(args.end(), {"/F=FEHLT", "1"});
  EvalRun r = runQxeval(args, {}, demo.env());
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(r.lines.empty() || r.lines.back() != "1");  // no text runs after a failed start
}

TEST(QxevalTest, WithoutSwitchesCpStartIsEmpty) {
  EvalRun r = runQxeval({"CP_START"});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], "\"\"");
}

}  // namespace

// A command text builds a dialog from the GUI layer's class functions, a
// script of keys and a click answers it, and the dump shows the result; a
// loop with no input left fails instead of hanging.
TEST(QxevalTest, ScriptedInputAnswersADialogBuiltByCommandTexts) {
  EvalRun r = runQxeval({"GuiTestClock(36000)", "lDone := .F.",
                         "d := GuiDialog():new(, , {100, 100}, {300, 200})",
                         "d:title := 'Kunde', d:create():status()",
                         "e := GuiSle():new(d:drawingArea, , {10, 100}, {120, 20}):create()",
                         "b := GuiPushButton():new(d:drawingArea, , {10, 10}, {80, 24})",
                         "b:caption := '~OK', b:activate := {|| lDone := .T.}, b:create():className()",
                         "GuiSetFocus(e)", "GuiTestScript({'4711', {'CLICK', 'OK'}})",
                         "GuiLoop({|| lDone}) > 0", "e:editBuffer",
                         "'GuiSle pos=10,100 size=120x20 buffer=\"4711\"' $ GuiTestDump(d)", "GuiTestLog()",
                         "SECONDS()", "GuiLoop({|| .F.})"});
  ASSERT_EQ(r.lines.size(), 15u);
  EXPECT_EQ(r.lines[3], "1");
  EXPECT_EQ(r.lines[6], "\"GuiPushButton\"");
  EXPECT_EQ(r.lines[8], "2");
  EXPECT_EQ(r.lines[9], ".t.");
  EXPECT_EQ(r.lines[10], "\"4711\"");
  EXPECT_EQ(r.lines[11], ".t.");
  EXPECT_EQ(r.lines[12], "{\"Kunde\"}");
  EXPECT_EQ(r.lines[13], "36000.00");
  EXPECT_EQ(r.lines[14].rfind("Error: ", 0), 0u) << r.lines[14];
  EXPECT_NE(r.lines[14].find("GUI waits for input"), std::string::npos) << r.lines[14];
  EXPECT_EQ(r.exitCode, 1);
}
