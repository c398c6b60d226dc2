// File dialogs through the scripted driver, the start of programs and
// documents by argument vector, and the installation folder.
#include <filesystem>

#include "basics/function/helpers/winapi.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/dateien.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Dateien = FibuDemo;

// Each eval text scripts the dialog first and then opens it, so the answer is waiting when
// FileBrowser_Open or FileBrowser_Save asks. Without arguments FileBrowser_Open allows several
// files, hence the array in the second case.
TEST_F(Dateien, FileDialogAnswersTextArrayOrEmpty) {
  auto r = eval({"GuiTestScript({{\"FILE\", \"R:\\QX5\\A.TXT\"}}), FileBrowser_Open(\"*.TXT\", \"Import\", .F.)",
                 "GuiTestScript({{\"FILE\", \"R:\\QX5\\B.TXT\"}}), a := FileBrowser_Open(), VALTYPE(a) + a[1]",
                 "GuiTestScript({{\"FILE\"}}), x := FileBrowser_Open(\"*.TXT\", \"Import\", .T.), VALTYPE(x) + x",
                 "GuiTestScript({{\"FILE\", \"R:\\QX5\\C.TXT\"}}), FileBrowser_Save(\"AUSZUG.TXT\", \"Speichern\", .F.)",
                 "cQXVerzeichniss := \"\\QX5\\FIRMA1\\\", LaufwerkFirma1() + \"|\" + (cQXVerzeichniss := "
                 "\"\\QX5\\MANDANT\\\", LaufwerkFirma1()) + STR(QxLaptopVersJN(), 2)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "\"R:\\QX5\\A.TXT\"");
  EXPECT_EQ(r[1], "\"AR:\\QX5\\B.TXT\"");
  // A FILE entry without a path is a cancelled dialog: it gives an empty text, not an empty array,
  // even where several files are allowed.
  EXPECT_EQ(r[2], "\"C\"");
  EXPECT_EQ(r[3], "\"R:\\QX5\\C.TXT\"");
  // The folder is FIRMA1 only while cQXVerzeichniss contains FIRMA; MANDANT falls back to EURO.
  // The " 1" is STR(1, 2).
  EXPECT_EQ(r[4], "\"R:\\QX5\\FIRMA1\\|R:\\QX5\\EURO\\ 1\"");
}

// One recorded call of the program starter, in the order of its parameters.
struct Start {
  std::string programm;
  std::vector<std::string> args;
  bool warten;
};

// Programs start directly without waiting; anything else (also a program
// path with trailing blanks, or a program that is not there) goes to the
// desktop's opener as one argument, blanks and all, and is waited for.
TEST(DateienStart, ProgramsDirectlyDocumentsThroughTheOpener) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_W", t.path());
  std::filesystem::create_directories(std::filesystem::path(t.path()) / "TOOLS");
  std::filesystem::create_directories(std::filesystem::path(t.path()) / "My Files");
  // The program test also asks whether the file exists, so RUN.BAT has to be there; its content is
  // never run.
  os::test::writeFile((std::filesystem::path(t.path()) / "TOOLS/RUN.BAT").string(), "x");
  std::vector<Start> starts;
  int exitCode = 0;
  // Records instead of starting. exitCode is captured by reference, so setting it later changes
  // the answer of the following starts.
  detail::setProgramStarter([&](const std::string& p, const std::vector<std::string>& a, bool w) {
    starts.push_back({p, a, w});
    os::ProcessResult r;
    r.started = true;
    r.exitCode = exitCode;
    return r;
  });
  EXPECT_TRUE(QxRunStart("W:\\TOOLS\\RUN.BAT"));
  // With two trailing blanks the last four characters are "AT  ", which is no program extension.
  EXPECT_TRUE(QxRunStart("W:\\TOOLS\\RUN.BAT  "));
  EXPECT_TRUE(QxRunStart("W:\\My Files\\a b.pdf"));
  const std::filesystem::path war = std::filesystem::current_path();
  // The error log is read back from this folder below, so the failing start runs with it as the
  // current directory.
  std::filesystem::current_path(t.path());
  exitCode = 2;
  EXPECT_FALSE(QxRunStart("W:\\TOOLS\\FEHLT.BAT"));
  std::filesystem::current_path(war);
  // The starter refers to locals of this test and must be gone before they are.
  detail::setProgramStarter(nullptr);
  ASSERT_EQ(starts.size(), 4u);
  // A program gets its path in the drive-letter form; the opener gets the native one.
  EXPECT_EQ(starts[0].programm, "W:\\TOOLS\\RUN.BAT");
  EXPECT_TRUE(starts[0].args.empty());
  EXPECT_FALSE(starts[0].warten);
  const std::string root = std::filesystem::path(t.path()).string();
  EXPECT_EQ(starts[1].programm, "xdg-open");
  ASSERT_EQ(starts[1].args.size(), 1u);
  EXPECT_EQ(starts[1].args[0], root + "/TOOLS/RUN.BAT");
  EXPECT_TRUE(starts[1].warten);
  ASSERT_EQ(starts[2].args.size(), 1u);
  EXPECT_EQ(starts[2].args[0], root + "/My Files/a b.pdf");
  EXPECT_EQ(starts[3].programm, "xdg-open");
  // The search stops at "ge" because the next letter is a code page byte.
  EXPECT_NE(os::test::readFile((std::filesystem::path(t.path()) / "QXERROR.LOG").string()).find("FEHLT.BAT nicht ge"),
            std::string::npos)
      << "an opener that fails is noted";
}

}  // namespace
}  // namespace qx::fibu::test
