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
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::bwa {
namespace {

namespace fs = std::filesystem;
using fibu::test::bildSchritt;

class BWAMenue : public fibu::test::MenueProgramm<> {};

constexpr const char* kBilder[] = {"KATALOG", "ZEILEN", "ZEILE", "ZEILENART", "KONTEN", "PRUEFEN"};

TEST_F(BWAMenue, TheClerkAddsALineWithAnAccountAndPrintsTheCheck) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    fs::remove(dir_ / "TEMP/BWAUNDEF.PDF");
    const std::string script =
        std::string("GuiTestClock(36000)\n") +
        "GuiTestScript({\"demo\", 13, {\"EVAL\", \"cBWAUndefAusgabe := 'DATEI'\"}, {\"MENUBAR\", \"Listen\", \"BWA\"}, " +
        bildSchritt("KATALOG") + ", 13, " + bildSchritt("ZEILEN") +
        // The new line: its queued F2 finds no input cells.
        ", {\"CLICK\", \"Neue Zeile\"}, {\"CLICK\", \"Ok\"}, 13, " + bildSchritt("ZEILE") + ", 65654, " + bildSchritt("ZEILENART") +
        // The chart's list starts at the asset accounts: Suchen finds 1000.
        ", {\"CLICK\", \"Konten\"}, \"Porto\", {\"CLICK\", \"Zuordnen\"}, {\"CLICK\", \"Neu\"}, " + bildSchritt("KONTEN") +
        ", {\"CLICK\", \"Suchen\"}, 13, \"1000\", {\"CLICK\", \"Suchen\"}, {\"CLICK\", \"W\x84hlen\"}, 27, 27, {\"CLICK\", \"Speichern\"}, "
        // Esc in the check's mask prints nothing; then the check with the default print kinds.
        "{\"CLICK\", \"Befehle\"}, {\"CLICK\", \"Pr\x81" "fen\"}, 27, {\"CLICK\", \"Befehle\"}, {\"CLICK\", \"Pr\x81" "fen\"}, " +
        bildSchritt("PRUEFEN") + ", {\"CLICK\", \"Drucken\"}, 27, 27, "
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
    if (std::string(gui) == "qt") bilderBehalten("bwa", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::bwa
