// qxeval run as a process: texts on the command line or on standard input,
// one literal line per text, exit code 1 after an error.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "basics/qxeval_testutil.h"

namespace {

struct EvalRun {
  std::vector<std::string> lines;
  std::vector<std::string> errLines;  // the error channel
  int exitCode = -1;
};

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs qxeval with the arguments (no shell), the given standard input and
// the environment variables set, in the folder given (else the current one).
EvalRun runQxeval(const std::vector<std::string>& args, const std::string& input = {}, const Env& env = {},
                  const std::string& folder = {}, int mask = -1) {
  std::string program = QX_BINARY_DIR "/bin/qxeval";
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  // The error channel goes to a file: read after the end, it cannot block.
  char errName[] = "/tmp/qxeval_err_XXXXXX";
  int err = mkstemp(errName);
  if (err < 0) return {};
  unlink(errName);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    if (mask >= 0) umask(static_cast<mode_t>(mask));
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
  const std::string text = qx::testing::drain(out[0]);
  EvalRun r;
  r.exitCode = qx::testing::exitCodeOf(pid);
  r.lines = splitLines(text);
  lseek(err, 0, SEEK_SET);
  r.errLines = splitLines(qx::testing::drain(err));
  return r;
}

// A copy of the demo company on drive Q: (Q:\QX5\FIRMA1\) in a temp folder.
class DemoInstallation {
 public:
  DemoInstallation() {
    std::filesystem::create_directories(root() / "QX5");
    std::filesystem::copy(QX_BINARY_DIR "/demo/QX5/FIRMA1", root() / "QX5/FIRMA1",
                          std::filesystem::copy_options::recursive);
  }
  Env env() const { return {{"QX_DRIVE_Q", root().string()}}; }
  const std::filesystem::path& root() const { return folder_.path(); }

 private:
  qx::testing::TempFolder folder_;
};

const std::vector<std::string> kDemoSwitches{"/D=Q:", "/EXE=\\QX5\\", "/TEMP=Q:\\QX5\\TEMP\\"};

// Files that libraries write for the program (an archive by libzip, a
// workbook by libxlsxwriter, a full-text index by SQLite, a print file)
// get the system's mode as its own files do: owner and group as the
// clerk's umask leaves them, others nothing.
TEST(QxevalTest, FilesLibrariesWriteHaveTheSystemsMode) {
  struct Case {
    int mask;
    unsigned want;
  } cases[] = {{022, 0640}, {002, 0660}};
  for (const Case& c : cases) {
    qx::testing::TempFolder q;
    {
      std::ofstream(q.path() / "T.SCR") << "VISIBLE OFF\r\nUSE Q:\\D.DBF\r\nSAVEAS Q:\\B.XLSX\r\n";
    }
    EvalRun r = runQxeval({"strfile('inhalt', 'Q:\\A.TXT')", "DBCREATE('Q:\\D.DBF', {{'A','C',5,0}})",
                           "ZipFile('Q:\\A.TXT', 'Q:\\A.ZIP')", "qxexcelausgabe('Q:\\T.SCR')",
                           "h := QFINDINIT(), e := -1, r := '', QFINDCALL('&C&Q:\\C.WRT&&1&I1,C,N', @e, @r, h), e",
                           "QFINDCALL('B\\1\\1\\eins', @e, @r, h), e", "QFINDCALL('B\\1\\0', @e, @r, h), e"},
                          {}, {{"QX_DRIVE_Q", q.path().string()}}, q.path().string(), c.mask);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 7u);
    EXPECT_EQ(r.lines[4], "0");
    EXPECT_EQ(r.lines[6], "0");
    for (const char* name : {"A.TXT", "A.ZIP", "B.XLSX", "C.WRT"}) {
      struct stat st {};
      ASSERT_EQ(stat((q.path() / name).c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_mode & 0777, c.want) << name << " under umask " << std::oct << c.mask;
    }
  }
}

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

// One text summing a field over a table named by a variable, run on tables
// that hold the field at other places and with other decimals, on the same
// file made again with the field renamed (the variable of the field's name,
// shadowed while the field is there, is read then), through an alias, and
// with another area selected: each pass sums what that table holds now.
TEST(QxevalTest, ASumOverTheFieldOfANameFollowsTheTableOpenNow) {
  qx::testing::TempFolder q;
  const std::string pass =
      "nS := 0, DBUSEAREA(.T., 'DBFNTX', cFile, 'T', .T.), DBEVAL({|| nS += BETRAG}), DBCLOSEAREA(), nS";
  const std::string fill =
      "DBUSEAREA(.T., 'DBFNTX', cFile, 'T', .F.), AEVAL(aB, {|b| DBAPPEND(), FIELDPUT(FIELDPOS(cF), b)}), "
      "DBCLOSEAREA(), 'filled'";
  const struct {
    const char* texts;  // what the step does first
    const char* want;   // the pass's sum after it, or the line it prints itself
  } steps[] = {
      {"BETRAG := 7, cFile := 'Q:\\A.DBF', DBCREATE(cFile, {{'NAME','C',4,0},{'BETRAG','N',10,2}}), "
       "cF := 'BETRAG', aB := {1.25, 2.5, -0.1}", "3.65"},
      {"cFile := 'Q:\\B.DBF', DBCREATE(cFile, {{'BETRAG','N',8,3},{'NAME','C',4,0}}), aB := {0.125, 1}", "1.125"},
      {"cFile := 'Q:\\A.DBF', DBCREATE(cFile, {{'NAME','C',4,0},{'BETRAG2','N',10,2}}), cF := 'BETRAG2', "
       "aB := {1, 2}", "14"},
      {"cFile := 'Q:\\B.DBF', aB := {}", "1.125"},
  };
  std::vector<std::string> texts;
  std::vector<std::string> want;
  for (const auto& st : steps) {
    texts.push_back(st.texts);
    want.push_back("");  // (what the step's own text gives is not compared)
    texts.push_back(fill);
    texts.push_back(pass);
    want.push_back("\"filled\"");
    want.push_back(st.want);
  }
  // B in area 1 and A in area 2: the same block over each, selected in turn,
  // and B's field through its alias from A's area.
  texts.push_back("DBUSEAREA(.T., 'DBFNTX', 'Q:\\B.DBF', 'TB', .T.), DBUSEAREA(.T., 'DBFNTX', 'Q:\\A.DBF', 'TA', .T.), "
                  "bS := {|| nS += BETRAG}, nS := 0, DBSELECTAREA('TB'), DBEVAL(bS), n1 := nS, "
                  "DBSELECTAREA('TA'), DBEVAL(bS), n2 := nS, TB->(DBGOTOP()), nS := 0, DBEVAL({|| nS += TB->BETRAG}), "
                  "STR(n1, 8, 3) + '/' + STR(n2, 8, 3) + '/' + STR(nS, 8, 3)");
  want.push_back("\"   1.125/  15.125/   0.250\"");
  EvalRun r = runQxeval(texts, {}, {{"QX_DRIVE_Q", q.path().string()}});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i].empty()) continue;
    EXPECT_EQ(r.lines[i], want[i]) << texts[i];
  }
}

// A qxeval that reads its texts from a pipe, kept running between them:
// each text given, its line read back (at most 30 s a line).
class LiveQxeval {
 public:
  explicit LiveQxeval(const Env& env) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      execl(QX_BINARY_DIR "/bin/qxeval", "qxeval", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~LiveQxeval() {
    if (in_ >= 0) close(in_);  // (its input ends: it ends)
    if (pid_ > 0 && !answered_) kill(pid_, SIGKILL);
    if (pid_ > 0) qx::testing::exitCodeOf(pid_);
    if (out_ >= 0) close(out_);
  }
  LiveQxeval(const LiveQxeval&) = delete;
  LiveQxeval& operator=(const LiveQxeval&) = delete;
  std::string ask(const std::string& text) {
    const std::string line = text + "\n";
    if (in_ < 0 || write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "<not written>";
    std::string got;
    for (char c = 0; c != '\n';) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 30000) != 1 || read(out_, &c, 1) != 1) {
        answered_ = false;
        return got + "<no answer>";
      }
      if (c != '\n') got += c;
    }
    answered_ = true;
    return got;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool answered_ = false;
};

// A clerk's program with the journal open shared sums BETRAG; another
// program changes a record's amount, deletes one and appends one and ends;
// the clerk's next pass, its table still open, sums what was committed, and
// a look at the records finds the new amount and the delete mark.
TEST(QxevalTest, ASumInAnOpenTableSeesWhatAnotherProgramCommitted) {
  qx::testing::TempFolder q;
  const Env env{{"QX_DRIVE_Q", q.path().string()}};
  EvalRun made = runQxeval({"DBCREATE('Q:\\J.DBF', {{'BETRAG','N',10,2}}), "
                            "DBUSEAREA(.T., 'DBFNTX', 'Q:\\J.DBF', 'J', .F.), "
                            "AEVAL({1.25, 2.5, 4, 8}, {|b| DBAPPEND(), J->BETRAG := b}), DBCLOSEAREA(), 'made'"},
                           {}, env);
  ASSERT_EQ(made.lines, std::vector<std::string>{"\"made\""});
  LiveQxeval clerk(env);
  const std::string sum = "nS := 0, DBEVAL({|| nS += BETRAG}), nS";
  EXPECT_EQ(clerk.ask("DBUSEAREA(.T., 'DBFNTX', 'Q:\\J.DBF', 'J', .T.), " + sum), "15.75");
  EvalRun other = runQxeval({"DBUSEAREA(.T., 'DBFNTX', 'Q:\\J.DBF', 'J', .T.), DBGOTO(2), DBRLOCK(), J->BETRAG := 100, "
                             "DBUNLOCK(), DBGOTO(3), DBRLOCK(), DBDELETE(), DBUNLOCK(), DBAPPEND(), J->BETRAG := 0.5, "
                             "DBUNLOCK(), DBCOMMIT(), DBCLOSEAREA(), 'changed'"},
                            {}, env);
  ASSERT_EQ(other.lines, std::vector<std::string>{"\"changed\""});
  EXPECT_EQ(clerk.ask(sum), "113.75");  // 1.25 + 100 + 4 (deleted, not hidden) + 8 + 0.5
  EXPECT_EQ(clerk.ask("DBGOTO(2), BETRAG"), "100.00");
  EXPECT_EQ(clerk.ask("DBGOTO(3), DELETED()"), ".t.");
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

// Texts given as arguments are UTF-8 like typed ones: they reach the system
// in code page 850 and print back in UTF-8; a character code page 850 lacks
// is refused and the next text still runs.
TEST(QxevalTest, ArgumentTextsAreConvertedBetweenUtf8AndCodePage850) {
  struct Case {
    std::string text, want;
  };
  const std::vector<Case> cases{
      {"UPPER(\"äöüéß\")", "\"ÄÖÜÉß\""},
      {"LOWER(\"MÜLLER\")", "\"müller\""},
      {"ASC(\"ä\") == 132 .AND. CHR(154) == \"Ü\"", ".t."},
      {"LEN(\"Grüße\")", "5"},
      {"\"ü\" < \"v\"", ".f."},  // code page 850 orders by byte: ü is 129
      {"\"Preis 5 €\"", "Error: the character \"€\" (U+20AC) does not exist in code page 850"},
      {"\"x\xFFy\"", "Error: the input is not UTF-8 (byte FF)"},
      {"\"Straße\"", "\"Straße\""},
  };
  std::vector<std::string> args;
  std::vector<std::string> want;
  for (const auto& c : cases) {
    args.push_back(c.text);
    want.push_back(c.want);
  }
  EvalRun r = runQxeval(args, {}, {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.lines, want);
}

// Start switches name folders: they go into the Windows code page, in which
// the path mapping reads names; one with a character 1252 lacks stops the start.
TEST(QxevalTest, StartSwitchesAreConvertedToTheWindowsCodePage) {
  DemoInstallation demo;
  std::filesystem::rename(demo.root() / "QX5/FIRMA1", demo.root() / "QX5/MÜLLER");
  std::vector<std::string> args = kDemoSwitches;
  args.insert(args.end(), {"/F=MÜLLER", "ASC(SUBSTR(cQXVerzeichniss, 7, 1))", "LEN(cQXVerzeichniss)"});
  Env env = demo.env();
  env.emplace_back("LC_ALL", "C.UTF-8");
  EvalRun r = runQxeval(args, {}, env);
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> want{"220", "12"};  // "\QX5\MÜLLER\", Ü in code page 1252
  EXPECT_EQ(r.lines, want);

  r = runQxeval({"/F=Ω", "1"}, {}, {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.lines.empty());
  ASSERT_EQ(r.errLines.size(), 1u);
  EXPECT_EQ(r.errLines[0], "Error: start switch /F=Ω: the character \"Ω\" (U+03A9) does not exist in code page 1252");
}

// The program's switches are no command texts: -h and --help print the
// call (wherever they stand before "--"), an unknown switch is named on the
// error channel with exit code 2 and nothing runs; after "--", and for a
// text such as "-1 + 2", the arguments are texts.
TEST(QxevalTest, SwitchesAreNoCommandTexts) {
  for (const std::vector<std::string>& help :
       std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"/D=Q:", "-h", "1"}}) {
    EvalRun r = runQxeval(help);
    EXPECT_EQ(r.exitCode, 0) << help[0];
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines[0].rfind("qxeval [-h|--help|--version]", 0), 0u) << r.lines[0];
    EXPECT_TRUE(r.errLines.empty());
  }
  for (const char* unknown : {"-x", "--farbe=rot", "-nBetrag"}) {
    EvalRun r = runQxeval({unknown, "strfile('x', 'NIE.TXT')"});
    EXPECT_EQ(r.exitCode, 2) << unknown;
    EXPECT_TRUE(r.lines.empty()) << unknown;
    ASSERT_EQ(r.errLines.size(), 1u) << unknown;
    EXPECT_NE(r.errLines[0].find(std::string("unknown switch \"") + unknown + "\""), std::string::npos) << r.errLines[0];
    EXPECT_FALSE(std::filesystem::exists("NIE.TXT"));
  }
  EvalRun r = runQxeval({"--", "nBetrag := 5", "-nBetrag", "-1 + 2"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"5", "-5", "1"}));
  r = runQxeval({"-1 + 2"});
  EXPECT_EQ(r.lines, std::vector<std::string>{"1"});
}

// The prompt's help says what a message box does without a screen: it
// waits like any dialog, and without queued steps the text ends with "GUI
// waits for input" (as it does).
TEST(QxevalTest, HelpTellsWhatABoxWithoutAnAnswerDoes) {
  EvalRun r = runQxeval({}, "help\nQxMsgBox('Weiter?', 'JN')\n");
  std::string text;
  for (const std::string& l : r.lines) text += l + "\n";
  EXPECT_EQ(text.find("first button"), std::string::npos) << text;
  EXPECT_NE(text.find("GUI waits for input\".\n"), std::string::npos) << text;
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back().rfind("Error: GUI waits for input", 0), 0u) << r.lines.back();
}

// A path on an unmapped drive gives the function's failure result and, the
// first time per drive, one line naming the variable to set, on the error
// channel and in the error log.
TEST(QxevalTest, UnmappedDriveTellsOnceWhichVariableToSet) {
  qx::testing::TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  EvalRun r = runQxeval({"FILE(\"K:\\QX5\\FIRMA1\\QXBUCH.DBF\")", "FOPEN(\"K:\\X.TXT\")", "FILE(\"L:\\Y\")"}, {},
                        {{"QX_DRIVE_K", ""}, {"QX_DRIVE_L", ""}}, dir.string());
  std::vector<std::string> want{".f.", "-1", ".f."};
  EXPECT_EQ(r.lines, want);
  const std::vector<std::string> wantErr{
      "qx: drive K: is not mapped: set QX_DRIVE_K to the directory that stands for it",
      "qx: drive L: is not mapped: set QX_DRIVE_L to the directory that stands for it"};
  EXPECT_EQ(r.errLines, wantErr);
  std::string log;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(log.find(wantErr[0]), std::string::npos) << log;
  EXPECT_NE(log.find(wantErr[1]), std::string::npos) << log;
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

// A scripted run: the file QX_GUI_SCRIPT names is evaluated before anything
// else, so its clock and its variables are there for the first typed text;
// a faulty line stops the program with its reason.
// A new temporary start-script file holding the text; its name ("" when it
// could not be written).
std::string tempScript(const std::string& text) {
  char name[] = "/tmp/qxeval_script_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return {};
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!written) unlink(name);
  return written ? name : "";
}

TEST(QxevalTest, StartScriptRunsBeforeTheFirstText) {
  const std::string name = tempScript("GuiTestClock(36000)\n\ncScriptRan := \"ja\"\n");
  ASSERT_FALSE(name.empty());
  EvalRun r = runQxeval({}, "cScriptRan\nINT(SECONDS())\n", {{"QX_GUI_SCRIPT", name}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\"ja\"", "36000"}));

  int fd = open(name.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  const std::string bad = "cScriptRan := (\n";
  ASSERT_EQ(write(fd, bad.data(), bad.size()), static_cast<ssize_t>(bad.size()));
  close(fd);
  r = runQxeval({}, "1\n", {{"QX_GUI_SCRIPT", name}});
  unlink(name.c_str());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.lines.empty());
  ASSERT_FALSE(r.errLines.empty());
  EXPECT_EQ(r.errLines[0].rfind("QX_GUI_SCRIPT: ", 0), 0u) << r.errLines[0];
}

// A command text opens a message box; the start script's step answers it as
// a user clicking "Nein" would, and the box's key is left in n_lkey.
TEST(QxevalTest, ScriptedStepAnswersAMessageBox) {
  const std::string name = tempScript("GuiTestScript({{\"CLICK\", \"Nein\"}})\n");
  ASSERT_FALSE(name.empty());
  EvalRun r = runQxeval({}, "QxMsgBox(\"Buchung loeschen?\", \"JN\")\nn_lkey\n", {{"QX_GUI_SCRIPT", name}});
  unlink(name.c_str());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\"N\"", "110"}));
}

// The standard dialogs' classes and functions answer by name in a program
// run: progress objects, the form thread, the help label, the input box's
// refusal of a date.
TEST(QxevalTest, StandardDialogsAnswerByName) {
  EvalRun r = runQxeval({"QxProgressMini(200, 'Lauf'):nTabNr", "XP_PROGRESSMINI[1]:nAnz2 := 50",
                         "XP_PROGRESSMINI[1]:vonZustand()", "XP_PROGRESSMINI[1]:ende()", "XP_PROGRESSMINI[1]",
                         "ProjektThread():new('FEHLT.MSK', 'T', 3):nMaxZZ", "MagicHelpLabel():new('Hilfe'):getID()",
                         "n_lkey := 7", "GuiTestScript({13})", "QxEingabe(DATE())", "n_lkey"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"1", "50", "\"50 von 200\"", "nil", "nil", "3", "\"Hilfe\"", "7", "1",
                                               "nil", "7"}));
}

// The small progress window runs in a thread of its own.  A step queued
// by a command text waits for the thread of the texts to wait for input:
// the Enter answers the box shown after the window was closed (it went to
// the progress window while the next texts were still to run), and a box
// shown while the window is open.
TEST(QxevalTest, AStepWaitsForTheWindowsOfTheNextTextsNotAnOpenProgressWindow) {
  for (bool closedFirst : {true, false}) {
    SCOPED_TRACE(closedFirst ? "window closed before the box" : "box over the window");
    std::vector<std::string> texts = {"GuiTestClock(36000)", "GuiTestScript({13})", "o := QxProgressMini(5, 'Test')"};
    if (closedFirst) texts.push_back("o:ende()");
    texts.push_back("QxMsgBox('Hallo')");
    if (!closedFirst) texts.push_back("o:ende()");
    EvalRun r = runQxeval(texts);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 5u);
    EXPECT_EQ(r.lines[closedFirst ? 4 : 3], "\"\"");
  }
}

// Files whose names begin with QXERROR below a folder.
static std::vector<std::string> errorFiles(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().filename().string().starts_with("QXERROR")) found.push_back(e.path().string());
  return found;
}

// At the prompt a failed open shows the error window's message on the error
// channel, as a message box's, and leaves no report file behind, however
// often it is typed.
TEST(QxevalTest, AFailedOpenShowsItsMessageAndLeavesNoReportFiles) {
  DemoInstallation demo;
  qx::testing::TempFolder start;
  std::vector<std::string> args = kDemoSwitches;
  args.insert(args.end(), {"opendbf(\"GIBTSNICHT\")", "opendbf(\"GIBTSNICHT\")"});
  EvalRun r = runQxeval(args, {}, demo.env(), start.path().string());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\"\"", "\"\""}));
  const std::string shown = "QxMsgBox: FEHLER: GIBTSNICHT ist in QXOPEN.INI nicht definiert";
  EXPECT_EQ(std::count(r.errLines.begin(), r.errLines.end(), shown), 2) << ::testing::PrintToString(r.errLines);
  EXPECT_EQ(errorFiles(demo.root()), std::vector<std::string>{});
  EXPECT_EQ(errorFiles(start.path()), std::vector<std::string>{});
}

// With start switches the error log and the path mapping's hints go to the
// company's folder, never into the folder qxeval was started from.
TEST(QxevalTest, ErrorsOfAStartedProgramGoToTheCompanyFolder) {
  DemoInstallation demo;
  qx::testing::TempFolder start;
  std::vector<std::string> args = kDemoSwitches;
  args.insert(args.end(), {"QxError(\"Probe\")", "FILE(\"K:\\X.TXT\")"});
  Env env = demo.env();
  env.emplace_back("QX_DRIVE_K", "");
  EvalRun r = runQxeval(args, {}, env, start.path().string());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(errorFiles(start.path()), std::vector<std::string>{});
  std::ifstream in(demo.root() / "QX5/FIRMA1/QXERROR.LOG", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Probe"), std::string::npos) << log;
  EXPECT_NE(log.find("drive K: is not mapped"), std::string::npos) << log;
}

// A program that ends while a thread it started still opens and closes
// tables (as the monitor task of every program instance does) ends with
// its own exit code, not with a crash in the teardown of the process, and
// what the ending thread appended without closing its table is in the file.
TEST(QxevalTest, AProgramEndingBesideARunningThreadEndsCleanlyAndKeepsItsAppend) {
  qx::testing::TempFolder start;
  for (int lauf = 1; lauf <= 5; ++lauf) {
    SCOPED_TRACE("run " + std::to_string(lauf));
    std::filesystem::remove(start.path() / "T.DBF");
    std::filesystem::remove(start.path() / "U.DBF");
    EvalRun r = runQxeval({"DBCREATE('T.DBF', {{'N', 'N', 5, 0}})", "DBCREATE('U.DBF', {{'N', 'N', 5, 0}})",
                           "oT := Thread():new()",
                           "oT:start({|| AEVAL(ARRAY(2000), {|| AEVAL(ARRAY(2000), {|| DBUSEAREA(.T., , 'U.DBF', 'U', .T.), DBCLOSEAREA()})})})",
                           "DBUSEAREA(.T., , 'T.DBF', 'T', .T.)", "T->(DBAPPEND()), T->N := 7", "oT:active"},
                          {}, {}, start.path().string());
    EXPECT_EQ(r.exitCode, 0) << ::testing::PrintToString(r.errLines);
    ASSERT_EQ(r.lines.size(), 7u) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(r.lines[6], ".t.");  // the thread was still at work at the end
    r = runQxeval({"DBUSEAREA(.T., , 'T.DBF', 'T', .T.)", "T->(LASTREC())", "T->N"}, {}, {}, start.path().string());
    EXPECT_EQ(r.lines, (std::vector<std::string>{"nil", "1", "7"}));
  }
}
