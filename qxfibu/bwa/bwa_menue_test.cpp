// The business evaluations from the running program, as a clerk works them
// in qxfwin (scripts/run.sh): Listen / BWA (L/9) opens the catalogue, Return
// the demo evaluation; a new line gets the kind "Konten" through F7 in the
// line mask and an account through its assignments; the completeness check
// prints its list to a PDF.  Headless and under Qt offscreen, where the
// windows' pictures are checked against the model (legible texts, nothing
// cut or outside its window) and kept with the other screenshots; an
// independent dBase reader reads the new line and its assignment.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

namespace fs = std::filesystem;

class BWAMenue : public fibu::test::FibuProgramm {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    env_.unset("QX_GUI");
    fs::create_directories(dir_ / "SHOT");
    env_.set("QT_QPA_PLATFORM", "offscreen");
  }
};

// Under Qt the screen check of the window in front, its faults into
// R:\SHOT\<name>.TXT and its picture beside them; headless it answers nil.
std::string bild(const char* name) {
  return std::string("{\"EVAL\", \"aF := GuiTestScreen(NIL, 'R:\\SHOT\\") + name +
         ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}";
}

constexpr const char* kBilder[] = {"KATALOG", "ZEILEN", "ZEILE", "ZEILENART", "KONTEN", "PRUEFEN"};

TEST_F(BWAMenue, TheClerkAddsALineWithAnAccountAndPrintsTheCheck) {
  const bool qt = fs::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so");
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qt) continue;
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    for (const auto& e : fs::directory_iterator(std::string(QX_BINARY_DIR) + "/demo/QX5"))
      if (e.is_regular_file() && e.path().extension() == ".DBF")
        fs::copy(e.path(), fs::path(dir_.path()) / "QX5" / e.path().filename(), fs::copy_options::overwrite_existing);
    fs::remove(dir_ / "TEMP/BWAUNDEF.PDF");
    const std::string script =
        std::string("GuiTestClock(36000)\n") +
        "GuiTestScript({\"demo\", 13, {\"EVAL\", \"cBWAUndefAusgabe := 'DATEI'\"}, {\"MENUBAR\", \"Listen\", \"BWA\"}, " +
        bild("KATALOG") + ", 13, " + bild("ZEILEN") +
        // The new line: its queued F2 finds no input cells.
        ", {\"CLICK\", \"Neue Zeile\"}, {\"CLICK\", \"Ok\"}, 13, " + bild("ZEILE") + ", 65654, " + bild("ZEILENART") +
        ", {\"CLICK\", \"Konten\"}, \"Porto\", {\"CLICK\", \"Zuordnen\"}, {\"CLICK\", \"Neu\"}, " + bild("KONTEN") +
        ", {\"CLICK\", \"W\x84hlen\"}, 27, 27, {\"CLICK\", \"Speichern\"}, "
        // Esc in the check's mask prints nothing; then the check with the default print kinds.
        "{\"CLICK\", \"Befehle\"}, {\"CLICK\", \"Pr\x81" "fen\"}, 27, {\"CLICK\", \"Befehle\"}, {\"CLICK\", \"Pr\x81" "fen\"}, " +
        bild("PRUEFEN") + ", {\"CLICK\", \"Drucken\"}, 27, 27, "
        "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG") << read("LOG.TXT");
    for (const char* n : kBilder) EXPECT_EQ(read(std::string("SHOT/") + n + ".TXT"), std::string(gui) == "qt" ? "{}" : "") << n;
    const std::string log = read("LOG.TXT");
    EXPECT_NE(log.find("QXMENU: FI $KEIN EFELD"), std::string::npos) << log;
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1] + '/'\n"
        "l = [r for r in DBF(d + 'QXZ2801.DBF', encoding='cp850') if r['SNR'].strip() == '7']\n"
        "z = [r for r in DBF(d + 'QXZ2801Z.DBF', encoding='cp850') if r['SNR'].strip() == '7']\n"
        "print([(r['ART'], r['BEZEICH'].strip()) for r in l], [(r['ART'], r['KONTONR'].strip()) for r in z])\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out, "[('2', 'Porto')] [('2', '1000')]\n") << output_;
    // Codes 3, 4 and 5: 1000 is now assigned once and not listed; 1200 has
    // values and no line.
    const std::string pdf =
        os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/BWAUNDEF.PDF") + "' - 2>&1");
    EXPECT_NE(pdf.find("In BWA nicht definiert ( mit Werte )"), std::string::npos) << pdf << log;
    EXPECT_NE(pdf.find("1200"), std::string::npos) << pdf;
    EXPECT_EQ(pdf.find("1000 "), std::string::npos) << pdf;
    if (std::string(gui) == "qt") {
      const char* png = std::getenv("QX_GUI_PNG_DIR");
      const fs::path keep = fs::path(png && *png ? png : std::string(QX_BINARY_DIR) + "/screenshots") / "bwa";
      fs::create_directories(keep);
      for (const char* n : kBilder) {
        const fs::path p = fs::path(dir_.path()) / "SHOT" / (std::string(n) + ".PNG");
        if (fs::exists(p)) fs::copy_file(p, keep / (std::string(n) + ".PNG"), fs::copy_options::overwrite_existing);
      }
    }
  }
}

}  // namespace
}  // namespace qx::fibu::bwa
