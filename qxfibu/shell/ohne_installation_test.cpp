// qxfwin started where no installation is, as after `cmake --install` into
// a prefix: the program alone in its folder (its libraries beside it), no
// company INI.  It ends with 1 and says on standard error (and in its one
// box) where it looked and how to make an installation, also to a user who
// may not write beside the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

namespace {

namespace fs = std::filesystem;

TEST(OhneInstallation, TheProgramSaysWhereItLookedAndHowToMakeAnInstallation) {
  qx::os::test::TempDir tmp;
  // A prefix's program folder: the program copied (it sees its own path
  // there), its libraries linked beside it.
  const fs::path bin = fs::path(QX_BINARY_DIR) / "bin";
  const fs::path qx = fs::path(tmp.path()) / "usr/lib/x86_64-linux-gnu/qx";
  fs::create_directories(qx);
  fs::copy_file(bin / "qxfwin", qx / "qxfwin");
  for (const auto& e : fs::directory_iterator(bin))
    if (e.path().filename().string().find(".so") != std::string::npos)
      fs::create_symlink(e.path(), qx / e.path().filename());
  // Run by this user, and where that is root, once more by an ordinary one
  // (qxclerk of scripts/setup.sh), who may write nothing beside the program
  // (its temp folder there cannot be made): standard error alone read.
  // (the ordinary user first: root's run makes the temp folder there)
  std::vector<std::vector<std::string>> wer;
  if (::geteuid() == 0 && std::system("id qxclerk >/dev/null 2>&1") == 0) {
    const fs::perms offen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
    for (fs::path p = qx / "qxfwin"; p.string().size() >= tmp.path().size(); p = p.parent_path())
      fs::permissions(p, offen);
    wer.push_back({"setpriv", "--reuid=qxclerk", "--regid=qxclerk", "--init-groups", "--"});
  }
  wer.push_back({});
  for (const auto& als : wer) {
    SCOPED_TRACE(als.empty() ? "as this user" : "as qxclerk");
    std::vector<std::string> aufruf = als;
    for (const std::string& a : {std::string("env"), std::string("-u"), std::string("DISPLAY"), std::string("-u"),
                                 std::string("QX_GUI_SCRIPT"), std::string("QX_GUI=headless"), "HOME=" + tmp.path(),
                                 std::string("timeout"), std::string("60"), std::string("sh"), std::string("-c"),
                                 "exec '" + (qx / "qxfwin").string() + "' 2>&1 >/dev/null"})
      aufruf.push_back(a);
    std::string out;
    const int rc = qx::os::test::runProgram(aufruf, out);
    EXPECT_EQ(rc, 1) << out;
    const std::string company = (qx / "FIRMA1" / "QXFIRMA.INI").string();
    EXPECT_NE(out.find("Keine Installation gefunden: Datei "), std::string::npos) << out;
    EXPECT_NE(out.find("\\qx\\FIRMA1\\QXFIRMA.INI (" + company + ") nicht vorhanden."), std::string::npos) << out;
    EXPECT_NE(out.find("Programmverzeichnis " + qx.string() + ", Firma in " + (qx / "FIRMA1").string()),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"qxdemo\" kopiert sie in den Ordner ~/qx"), std::string::npos) << out;
    // (the message reaches standard error in UTF-8)
    EXPECT_NE(out.find("w\xc3\xa4hlen andere"), std::string::npos) << out;
  }
}

}  // namespace
