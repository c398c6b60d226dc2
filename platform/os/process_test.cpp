/*
 * Starts real child processes and checks what comes back through ProcessResult, waitProcess and
 * processEnded; the last two tests check text helpers that start nothing. Many of the starts run
 * the helper program at QX_OS_TESTHELPER, whose first argument picks its work: "args" writes the
 * arguments after the file name to that file, "exit" ends with the given code. Tests that depend
 * on drive mappings clear them first through test::EnvGuard, while the editor test saves and
 * restores its two variables by hand.
 */
#include "platform/os/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

namespace qx::os {
namespace {

TEST(Process, ArgumentsArriveVerbatim) {
  test::TempDir dir;
  // A shell would run $(echo nein), expand the star, split at the blanks and lose the empty
  // argument; here each must arrive as one unchanged argument.
  std::vector<std::string> args = {"mit Leerzeichen", "\"Anf\xC3\xBChrung\" und 'einfach'", "a;b; rm -rf /",
                                   "$(echo nein) `x` | > <",  "",  "\\\\server\\share\\x y", "*"};
  std::vector<std::string> all = {"args", dir / "out"};
  all.insert(all.end(), args.begin(), args.end());
  ProcessResult r = startProgram(QX_OS_TESTHELPER, all, true);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  std::string expected;
  // The helper ends each argument with a null byte, so the comparison also shows where arguments
  // begin and end: the empty one leaves a lone null byte.
  for (auto& a : args) expected += a + '\0';
  EXPECT_EQ(test::readFile(dir / "out"), expected);
}

TEST(Process, ExitCodes) {
  ProcessResult r = startProgram(QX_OS_TESTHELPER, {"exit", "7"}, true);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 7);

  // Without wait the exit code is handed out once: the first waitProcess gives 3, the second -1,
  // because the pid is forgotten after the first.
  r = startProgram(QX_OS_TESTHELPER, {"exit", "3"}, false);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(waitProcess(r.pid), 3);
  int code = -1;
  EXPECT_TRUE(processEnded(r.pid, &code));  // collected: no longer known
  EXPECT_EQ(waitProcess(r.pid), -1);

  r = startProgram("true", {}, true);  // a bare name is found in PATH
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  r = startProgram("false", {}, true);
  EXPECT_EQ(r.exitCode, 1);
}

TEST(Process, ProgramGivenAsWindowsPath) {
  test::EnvGuard env;
  env.clearMappings();
  std::string helper = QX_OS_TESTHELPER;
  // The helper's folder becomes drive X, so "/b/tool" would be started as "x:\tool"; the small
  // drive letter must find the mapping too.
  env.set("QX_DRIVE_X", helper.substr(0, helper.rfind('/')));
  ProcessResult r = startProgram("x:\\" + helper.substr(helper.rfind('/') + 1), {"exit", "5"}, true);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 5);
}

// A program given by its Linux path runs as it stands, whatever the drives
// map: C: mapped to another folder, "/bin/sh" as a path text of the system
// would be looked for there.
TEST(Process, ProgramGivenAsLinuxPathIsNotMapped) {
  test::EnvGuard env;
  env.clearMappings();
  test::TempDir c;
  env.set("QX_DRIVE_C", c.path());
  EXPECT_FALSE(startProgram("/bin/sh", {"-c", "exit 6"}, true).started);
  ProcessResult r = startNativeProgram("/bin/sh", {"-c", "exit 6"}, true);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 6);
  EXPECT_FALSE(startNativeProgram(c.path() + "/fehlt", {}, true).started);
  EXPECT_FALSE(startNativeProgram("", {}, true).started);
}

TEST(Process, MissingProgramIsReported) {
  ProcessResult r = startProgram("qx-no-such-program", {}, true);
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.error.empty());
  // Even without wait the call itself must tell that nothing was started, not a later waitProcess.
  r = startProgram("C:\\qx\\no\\such\\program", {}, false);
  EXPECT_FALSE(r.started);
  r = startProgram("Z:\\x", {}, false);  // unmapped drive
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(startProgram("", {}, true).started);
}

// The filter also keeps the child from reaching this test, which would start copy after copy.
TEST(Process, RestartThisProgram) {
  // This test binary started again, running no test at all.
  ProcessResult r = restartProgram({"--gtest_filter=-*"}, true);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  r = restartProgram({"--gtest_filter=-*"}, false);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(waitProcess(r.pid), 0);
}

}  // namespace
}  // namespace qx::os

namespace qx::os {
namespace {

TEST(Process, ParameterLineSplitsAtBlanksOutsideQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(splitParameterLine("-console -DD:\\QX\\DATEN\\QF.DEF  -TKUNDE.qfnd"),
            (V{"-console", "-DD:\\QX\\DATEN\\QF.DEF", "-TKUNDE.qfnd"}));
  // Quotes may open in the middle of an argument, so b"c d"e is the one argument "bc de", and a
  // bare pair of quotes still yields an empty argument.
  EXPECT_EQ(splitParameterLine("\"C:\\Mein Ordner\\a.txt\" b\"c d\"e \"\""), (V{"C:\\Mein Ordner\\a.txt", "bc de", ""}));
  EXPECT_TRUE(splitParameterLine("   ").empty());
}

}  // namespace
}  // namespace qx::os

namespace qx::os {
namespace {

// The editor for a text file: $VISUAL before $EDITOR, each split into its
// program and arguments, xdg-open where neither names one.
TEST(Process, TextEditorCommandFollowsTheDesktopsVariables) {
  // A null pointer stands for an unset variable, "" for one that is set but empty; both, like a
  // value of blanks only, must fall through to the next choice.
  struct Fall {
    const char* visual;
    const char* editor;
    std::vector<std::string> command;
  };
  const Fall faelle[] = {
      {nullptr, nullptr, {"xdg-open"}},
      {nullptr, "vim", {"vim"}},
      {"code -w", "vim", {"code", "-w"}},
      {"  ", "nano  -m ", {"nano", "-m"}},
      {"", "", {"xdg-open"}},
  };
  const char* altV = std::getenv("VISUAL");
  const char* altE = std::getenv("EDITOR");
  // Copied before the loop, since setenv and unsetenv may invalidate what getenv returned.
  // Afterwards altV and altE serve only as null tests, so that a variable once unset ends unset
  // and not empty.
  const std::string vorherV = altV ? altV : "", vorherE = altE ? altE : "";
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.visual ? f.visual : "-") + "|" + (f.editor ? f.editor : "-"));
    f.visual ? ::setenv("VISUAL", f.visual, 1) : ::unsetenv("VISUAL");
    f.editor ? ::setenv("EDITOR", f.editor, 1) : ::unsetenv("EDITOR");
    EXPECT_EQ(textEditorCommand(), f.command);
  }
  altV ? ::setenv("VISUAL", vorherV.c_str(), 1) : ::unsetenv("VISUAL");
  altE ? ::setenv("EDITOR", vorherE.c_str(), 1) : ::unsetenv("EDITOR");
}

}  // namespace
}  // namespace qx::os
