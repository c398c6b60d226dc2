// qxfwin started where no installation is, as after `cmake --install` into
// a prefix: the program alone in its folder (its libraries beside it), no
// company INI.  It ends with 1 and says on standard error (and in its one
// box) where it looked and how to make an installation, also to a user who
// may not write beside the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

namespace {

namespace fs = std::filesystem;

// A prefix's program folder under the folder: the program copied (it
// sees its own path there), its libraries linked beside it.
fs::path prefixProgramm(const fs::path& ordner) {
  const fs::path bin = fs::path(QX_BINARY_DIR) / "bin";
  const fs::path qx = ordner / "usr/lib/x86_64-linux-gnu/qx";
  fs::create_directories(qx);
  fs::copy_file(bin / "qxfwin", qx / "qxfwin");
  for (const auto& e : fs::directory_iterator(bin))
    if (e.path().filename().string().find(".so") != std::string::npos)
      fs::create_symlink(e.path(), qx / e.path().filename());
  return qx;
}

TEST(OhneInstallation, TheProgramSaysWhereItLookedAndHowToMakeAnInstallation) {
  qx::os::test::TempDir tmp;
  const fs::path qx = prefixProgramm(tmp.path());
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

// The same box drawn by Qt (offscreen, or on the X server DISPLAY names):
// the whole text on the screen, each line of the box on a row of its own
// and wholly in it (the screen check finds no text wider than its row and
// no row under the button bar), "~/qx" as it stands, and the box inside
// the screen.  The box answers its Enter.
TEST(OhneInstallation, TheBoxShowsTheWholeTextOnTheScreen) {
  qx::os::test::TempDir tmp;
  const fs::path qx = prefixProgramm(tmp.path());
  const fs::path skript = fs::path(tmp.path()) / "SKRIPT.TXT", ergebnis = fs::path(tmp.path()) / "BOX.TXT";
  auto windows = [](const fs::path& p) {
    std::string w = "C:" + p.string();
    for (char& c : w)
      if (c == '/') c = '\\';
    return w;
  };
  qx::os::test::writeFile(
      skript, "GuiTestScript({{\"EVAL\", \"aS := GuiDesktop():currentSize(), aF := GuiTestScreen(NIL, '" +
                  windows(fs::path(tmp.path()) / "box.png") +
                  "'), QxStrfile(Variable2Text({aF, aS, oProjekt:HauptDialog:currentPos(), "
                  "oProjekt:HauptDialog:currentSize()}) + CHR(10) + GuiTestDump(), '" +
                  windows(ergebnis) + "', .F.)\"}, 13})\n");
  const char* anzeige = std::getenv("DISPLAY");
  std::vector<std::string> aufruf = {"env", "-u", "QX_GUI_SCRIPT", "QX_GUI=qt", "QX_GUI_SCRIPT=" + skript.string(),
                                     "HOME=" + tmp.path()};
  if (anzeige && *anzeige) {
    aufruf.push_back("QT_QPA_PLATFORM=xcb");
  } else {
    aufruf.insert(aufruf.begin() + 1, {"-u", "DISPLAY"});
    aufruf.push_back("QT_QPA_PLATFORM=offscreen");
  }
  for (const std::string& a : {std::string("timeout"), std::string("60"), (qx / "qxfwin").string()})
    aufruf.push_back(a);
  std::string out;
  const int rc = qx::os::test::runProgram(aufruf, out);
  EXPECT_EQ(rc, 1) << out;
  const std::string box = qx::os::test::readFile(ergebnis);
  ASSERT_FALSE(box.empty()) << out;
  // {faults, screen size, box position, box size}
  const std::string kopf = box.substr(0, box.find('\n'));
  EXPECT_EQ(kopf.substr(0, 3), "{{}") << kopf;
  long long sw = 0, sh = 0, x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(kopf.c_str() + 3, ",{%lld,%lld},{%lld,%lld},{%lld,%lld}}", &sw, &sh, &x, &y, &w, &h), 6) << kopf;
  EXPECT_GE(x, 0) << kopf;
  EXPECT_GE(y, 0) << kopf;
  EXPECT_LE(x + w, sw) << kopf;
  EXPECT_LE(y + h, sh) << kopf;
  // each line a row shown as it stands (centred, option 64: no "~" or "&"
  // taken for a mnemonic mark); the rows together hold the whole text
  // (blanks aside: a line broken at a blank loses it), "~/qx" among it
  std::size_t zeilen = 0;
  std::string text;
  for (std::size_t at = box.find("#KOPF"); at != std::string::npos; at = box.find("#KOPF", at + 1), ++zeilen) {
    const std::string zeile = box.substr(at, box.find('\n', at) - at);
    EXPECT_NE(zeile.find(" options=69"), std::string::npos) << zeile;
    const std::size_t c = zeile.find("caption=\"") + 9;
    text += zeile.substr(c, zeile.find("\" fg=", c) - c);
  }
  EXPECT_GE(zeilen, 4u) << box;
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  for (const char* stueck : {"KeineInstallationgefunden:Datei", "QXFIRMA.INI)nichtvorhanden.Programmverzeichnis",
                             "(dieStartschalter/D=,/EXE=und/F=w\x84hlenandere).EineDemo-Installation",
                             "indenOrdner~/qx(\"qxdemo<Ordner>\"", "startetscripts/run.shdieDemo-InstallationdesBuilds."})
    EXPECT_NE(text.find(stueck), std::string::npos) << stueck << "\n" << text;
}

}  // namespace
