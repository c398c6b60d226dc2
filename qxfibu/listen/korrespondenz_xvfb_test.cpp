// The document correspondence in qxfwin on a real X server (Xvfb, Qt's xcb
// platform), as a clerk works it: Stammdaten / Korrespondenz asks for the
// customer (the quick search over the demo customers, "Müller" taken), the
// customer's document list opens empty; F1 makes a new letter: the entry
// mask takes its title (the customer's first contact person is its
// default), Speichern keeps it, the office suite (LibreOffice,
// started by the test on a pipe of its own) merges the customer's address
// into the letter in the company's document folder, and the list shows the
// new entry, and F9 lists it among the documents of all partners.  The
// document opened for the clerk goes to a stand-in of the
// desktop's opener that notes the path.  The pictures in
// <screenshots>/xvfb/korrespondenz/.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os_testutil.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "qxfibu/common/xvfb_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using KorrespondenzXvfb = XvfbProgramm;

// A script step: the window in front as a picture R:\SHOT\<name>.PNG and
// its parts as text in R:\SHOT\<name>.TXT.
std::string bild(const char* name) {
  return std::string("{\"EVAL\", \"oB := GuiActiveWindow(), GuiTestScreen(oB, 'R:\\SHOT\\") + name +
         ".PNG'), QxStrfile(GuiTestDump(oB), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}";
}

TEST_F(KorrespondenzXvfb, TheClerkWritesALetterToTheDemoCustomerAndSeesItInTheList) {
  if (!fs::exists("/usr/lib/libreoffice/program/soffice.bin") || !fs::exists("/usr/bin/catdoc"))
    GTEST_SKIP() << "LibreOffice (soffice) or catdoc is not installed: no office suite to merge with";
  gemeinsameTabellen();
  // The desktop's opener: notes what it was asked to open.
  fs::create_directories(dir_ / "BIN");
  os::test::writeFile(dir_ / "BIN/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + (dir_ / "GEOEFFNET.TXT") + "'\n");
  fs::permissions(dir_ / "BIN/xdg-open", fs::perms::owner_all);
  const char* pfad = std::getenv("PATH");
  env_.set("PATH", std::string(dir_ / "BIN") + ":/usr/lib/libreoffice/program:/usr/bin:" + (pfad ? pfad : ""));
  const std::string pipe = "qxkorr" + std::to_string(getpid());
  env_.set("QX_OFFICE_PIPE", pipe);
  const std::vector<std::string> officeArgs{"--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                                            "-env:UserInstallation=file://" + std::string(dir_ / "PROFIL"),
                                            "--accept=pipe,name=" + pipe + ";urp;"};
  pid_t office = os::startProgram("soffice.bin", officeArgs, false).pid;
  ASSERT_GT(office, 0);
  const std::string bruecke = std::string(QX_BINARY_DIR) + "/demo/QX5/QXUNO.PY";
  bool bereit = false;
  for (int i = 0; i < 240 && !bereit; ++i) {
    bereit = os::startProgram("python3", {bruecke, pipe, "PRUEFEN"}, true).exitCode == 0;
    if (bereit) break;
    // A new profile ends the first start with 81 (the suite asks to be
    // started again).
    int c = 0;
    if (os::processEnded(office, &c) && c == 81) office = os::startProgram("soffice.bin", officeArgs, false).pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  int code = -1;
  if (bereit) {
    code = qxfwin(
        "GuiTestClock(36000)\n"
        "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Stammdaten\", \"Korrespondenz\"}, "
        // the customer: the search text, its hits, the take
        "\"m\x81ller\", 13, " + bild("SUCHE") + ", 13, " +
        // the customer's list, empty; F1: the entry mask of a new letter
        bild("LEER") + ", 65648, \"Angebot Drehbank\", " + bild("MASKE") + ", {\"CLICK\", \"Speichern\"}, " +
        // back in the list: the new entry
        bild("LISTE") + ", {\"EVAL\", \"QxStrfile(WTEXT->ART + '|' + WTEXT->ARTKENN + '|' + WTEXT->POSNR + '|' + "
        "TRIM(WTEXT->NAME) + '|' + TRIM(WTEXT->DATEINAME) + '|' + TRIM(WTEXT->PERS1NAME) + '|' + "
        "WTEXT_GetDirWrite(TRIM(WTEXT->DATEINAME)), "
        "'R:\\SHOT\\EINTRAG.TXT', .F.)\"}, "
        // F9: the documents of all partners, the new one among them
        "65656, " + bild("ALLE") + ", 27, 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n");
  }
  kill(office, SIGTERM);
  os::waitProcess(office);
  ASSERT_TRUE(bereit) << "the office did not accept connections within 60 s";
  EXPECT_EQ(code, 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");

  // The list of the customer before and after: its title, then the entry.
  const std::string leer = read("SHOT/LEER.TXT"), liste = read("SHOT/LISTE.TXT");
  EXPECT_NE(leer.find("Korrespondenz"), std::string::npos) << leer << output_;
  EXPECT_EQ(leer.find("Angebot"), std::string::npos) << leer;
  EXPECT_NE(liste.find("Angebot Drehbank"), std::string::npos) << liste;
  EXPECT_NE(liste.find("K00001_1.DOC"), std::string::npos) << liste;
  EXPECT_NE(read("SHOT/MASKE.TXT").find("Vorlage"), std::string::npos) << read("SHOT/MASKE.TXT");

  // The list of all documents shows it with the customer's search code.
  const std::string alle = read("SHOT/ALLE.TXT");
  EXPECT_NE(alle.find("Angebot Drehbank"), std::string::npos) << alle;
  EXPECT_NE(alle.find("K00001_1.DOC"), std::string::npos) << alle;

  // The entry: customer 00001, number 1, the title typed, the file named by
  // the template INI; the letter is there with the customer's address.
  const std::vector<std::string> f = felder(read("SHOT/EINTRAG.TXT"));
  ASSERT_EQ(f.size(), 7u) << read("SHOT/EINTRAG.TXT") << output_;
  EXPECT_EQ(f[0], "K");
  EXPECT_EQ(f[1], "00001     ");
  EXPECT_EQ(f[2], "   1");
  EXPECT_EQ(f[3], "Angebot Drehbank");
  EXPECT_EQ(f[4], "K00001_1.DOC");
  // the customer's first contact person, by default
  EXPECT_EQ(f[5], "M\x81ller Hans");
  const os::MappedPath brief = os::toNativePath(f[6]);
  ASSERT_TRUE(brief) << f[6];
  ASSERT_TRUE(fs::exists(brief.path)) << brief.path;
  const std::string text = os::test::shellOutput("catdoc '" + brief.path + "'");
  EXPECT_NE(text.find("ller Maschinenbau GmbH"), std::string::npos) << text;
  // and the clerk was shown it: the opener runs on its own (the program
  // starts it and goes on), so its note may come a moment after the
  // program's end on a busy machine
  for (int i = 0; i < 200 && read("GEOEFFNET.TXT").find("K00001_1.DOC") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(read("GEOEFFNET.TXT").find("K00001_1.DOC"), std::string::npos) << read("GEOEFFNET.TXT");

  // The pictures show the windows, not an empty screen: text on them.
  for (const char* b : {"SUCHE", "LEER", "MASKE", "LISTE", "ALLE"}) {
    const Bildpunkte p = bildpunkte(dir_ / ("SHOT/" + std::string(b) + ".PNG"), 0, 0, 2000, 2000);
    EXPECT_GT(p.punkte, 20000) << b << ": " << p.ausgabe;
    EXPECT_GT(p.dunkel, 0) << b << ": " << p.ausgabe;
    bildBehalten(dir_ / ("SHOT/" + std::string(b) + ".PNG"), "korrespondenz");
  }
}

}  // namespace
}  // namespace qx::fibu::test
