// The update check at start: the published description against the local
// one, who is held back, the copier's argument vector, and what happens
// when the copier cannot start or nobody is there to answer.
#include "monitor/verwaltung/userupd.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/helpers/winapi.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/os/os_testutil.h"

namespace qx::monitor::test {
namespace {

TEST(UserUpd, TheUpdateFolderFollowsTheProgramFolder) {
  struct Fall {
    const char* programm;
    const char* prog;
    const char* upd;
  };
  for (const Fall& f : {Fall{"F:\\X\\PROG2\\QXFWIN.EXE", "PROG2", "USERUPD2"},
                        {"F:\\X\\PROG\\QXFWIN.EXE", "PROG", "USERUPD"},
                        {"F:\\X\\BIN\\QXFWIN.EXE", "", "USERUPD"},
                        {"F:\\X\\progtest\\QXFWIN.EXE", "progtest", "USERUPDTEST"},
                        {"F:\\X\\PROG", "", "USERUPD"}}) {
    setProgramFile(f.programm);
    EXPECT_EQ(GetQxProg(""), f.prog) << f.programm;
    EXPECT_EQ(GetQxUSERUPD(), f.upd) << f.programm;
  }
  setProgramFile("F:\\X\\BIN\\QXFWIN.EXE");
  EXPECT_EQ(GetQxProg("KEINER"), "KEINER");
  EXPECT_EQ(GetQxProg("", "BIN"), "BIN");
  setProgramFile("");
}

// The program C:\QX5\PROG\QXFWIN.EXE, the update folder K:\QX5\USERUPD\ with
// a copier that records its arguments, one a line, in ARGS.TXT.
class UserUpdCheck : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    std::filesystem::create_directories(tmp_ / "k/QX5/USERUPD");
    args_ = tmp_ / "ARGS.TXT";
    kopierer("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args_.string() + "'\n");
    os::test::writeFile(tmp_ / "c/QX5/PROG/QXVYKUPD20.DLL", "dll");
    setPublic("CP_START", Value("/D=K:/P=007"));
    setPublic("CP_START1", Value("/F=FIRMA1"));
    setPublic("CP_START2", Value("/X"));
    dialogs::reset();
  }
  void kopierer(const std::string& text) {
    const auto p = tmp_ / "k/QX5/USERUPD/USERUPDCOPY.EXE";
    os::test::writeFile(p, text);
    ::chmod(p.c_str(), 0755);
  }
  void server(const std::string& parameter) {
    os::test::writeFile(tmp_ / "k/QX5/USERUPD/UserUpd.DBI", "[PARAMETER]\r\n" + parameter);
  }
  // The local copy, an hour older than anything published now.
  void lokal(const std::string& parameter) {
    const auto p = tmp_ / "c/QX5/PROG/UserUPD.DBI";
    os::test::writeFile(p, "[PARAMETER]\r\n" + parameter);
    std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // Runs the check: "quit" when it ended the program, else "".
  std::string check(int n, const std::string& neustart = {}) {
    lang::PrivateScope scope;
    try {
      userupd_Check(n, neustart);
    } catch (const qx::test::QuitCalled&) {
      return "quit";
    }
    return "";
  }
  // The copier's arguments ("" when it was not started), waiting for them.
  std::string gestartet() {
    for (int i = 0; i < 200 && !std::filesystem::exists(args_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::exists(args_) ? os::test::readFile(args_) : std::string();
  }
  std::filesystem::path args_;
};

TEST_F(UserUpdCheck, ANewVersionStartsTheCopierWithItsArgumentsAndEnds) {
  server("VERSION=\"2\"\r\n");
  lokal("VERSION=\"1\"\r\n");
  EXPECT_EQ(check(3), "quit");
  EXPECT_EQ(gestartet(), "/X=USERUPD\nC:\\QX5\\PROG\\QXFWIN.EXE\n/D=K:/P=007 /F=FIRMA1 /X\n");
}

TEST_F(UserUpdCheck, ASocketServerIsStartedAgainByTheCopier) {
  server("VERSION=\"2\"\r\nEXE-NAME=\"QXANDERS.EXE\"\r\n");
  EXPECT_EQ(check(1, "QXSOCKET_A.EXE"), "quit");  // no local description: no comparison
  EXPECT_EQ(gestartet(), "/X=USERUPD/STARTEXE=QXSOCKET_A.EXE\nC:\\QX5\\PROG\\QXANDERS.EXE\n/D=K:/P=007\n");
}

TEST_F(UserUpdCheck, WhoIsHeldBack) {
  struct Fall {
    const char* stop;
    const char* neustart;
    bool startet;
  };
  const std::string ich = QxGetWinUsername();
  const std::string ichListe = "MAX," + ich;
  for (const Fall& f : {Fall{"alle", "", false}, {"MONITOR", "QXMONITOR_N.EXE", false}, {"MONITOR", "", true},
                        {ichListe.c_str(), "", false}, {"MAX,MORITZ", "", true}}) {
    std::filesystem::remove(args_);
    server("VERSION=\"2\"\r\nSTOP=\"" + std::string(f.stop) + "\"\r\n");
    lokal("VERSION=\"1\"\r\n");
    EXPECT_EQ(check(1, f.neustart), f.startet ? "quit" : "") << f.stop << " " << f.neustart;
    EXPECT_EQ(!gestartet().empty(), f.startet) << f.stop << " " << f.neustart;
  }
}

TEST_F(UserUpdCheck, EqualVersionsCopyTheDescriptionUnlessForced) {
  server("VERSION=\"2\"\r\nZWANGSUPD=\"j\"\r\n");
  lokal("VERSION=\"2\"\r\nANDERS=1\r\n");
  EXPECT_EQ(check(1), "");
  EXPECT_EQ(gestartet(), "");
  // The copy has the published text and date, so the next check ends at once
  // whatever the texts hold.
  EXPECT_NE(os::test::readFile(tmp_ / "c/QX5/PROG/UserUPD.DBI").find("ZWANGSUPD"), std::string::npos);
  server("VERSION=\"2\"\r\nZWANGSUPD=\"J\"\r\n");
  EXPECT_EQ(check(1), "quit");
  EXPECT_NE(gestartet(), "");
}

TEST_F(UserUpdCheck, NothingPublishedOrSwitchedOff) {
  lokal("VERSION=\"1\"\r\n");
  EXPECT_EQ(check(1), "");
  server("VERSION=\"2\"\r\n");
  setPublic("CP_START", Value("/D=K:/NOUSERUPD"));
  EXPECT_EQ(check(1), "");
  EXPECT_EQ(gestartet(), "");
}

// Mended: the program ended although the copier did not start.
TEST_F(UserUpdCheck, ACopierThatDoesNotStartLeavesTheProgramRunning) {
  std::filesystem::remove(tmp_ / "k/QX5/USERUPD/USERUPDCOPY.EXE");
  server("VERSION=\"2\"\r\n");
  lokal("VERSION=\"1\"\r\n");
  EXPECT_EQ(check(1), "");
  EXPECT_NE(os::test::readFile(tmp_ / "k/QX5/FIRMA1/QXERROR.LOG").find("USERUPDCOPY.EXE"), std::string::npos);
}

// Mended: a host instance waited on the question about a busy update
// library; it now logs and starts without the update.  A clerk is asked.
TEST_F(UserUpdCheck, ABusyUpdateLibraryAsksTheClerkButNoHost) {
  std::filesystem::remove(tmp_ / "c/QX5/PROG/QXVYKUPD20.DLL");
  server("VERSION=\"2\"\r\n");
  lokal("VERSION=\"1\"\r\n");
  EXPECT_EQ(check(3, "QXMONITOR_NACHT.EXE"), "");
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_NE(os::test::readFile(tmp_ / "k/QX5/FIRMA1/QXERROR.LOG").find("User-Update konnte nicht"), std::string::npos);
  dialogs::scriptMsgBoxAnswer(Value("N"));
  EXPECT_EQ(check(1), "quit");
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  dialogs::scriptMsgBoxAnswer(Value("J"));
  EXPECT_EQ(check(1), "");
  EXPECT_EQ(gestartet(), "");
}

}  // namespace
}  // namespace qx::monitor::test
