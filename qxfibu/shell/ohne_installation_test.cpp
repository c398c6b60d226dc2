// qxfwin started where no installation is, as after `cmake --install` into
// a prefix: the program alone in its folder (its libraries beside it), no
// company INI.  It ends with 1 and says on standard error (and in its one
// box) where it looked and how to make an installation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
  std::string out;
  const int rc = qx::os::test::runProgram(
      {"env", "-u", "DISPLAY", "-u", "QX_GUI_SCRIPT", "QX_GUI=headless", "HOME=" + tmp.path(), "timeout", "60",
       (qx / "qxfwin").string()},
      out);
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

}  // namespace
