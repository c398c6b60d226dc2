// The fixed-asset register and its lists on the clerk's screen, in qxfwin
// as the clerk works them (headless, under Qt offscreen and, in the test
// qxfwin_anlagen_xvfb, on an X server of 1280x1024): Zusatzpakete /
// Anlagenverwaltung shows the assets; F1 enters a shelf on 0420 with cost
// centre 100 through the asset mask, all by keys; F2 on it, a new name
// typed and Esc leaves the asset as it was; Enter shows its schedule; F6
// prints its inventory sheet; Listen / Anlagen prints the 2024 asset list
// of the company chosen in the mask's company chooser.
// Under Qt nothing of a window may lie outside its client area or its
// parent element (the screen check is empty); the pictures are kept in
// <screenshots>/anlagen.  The print is read back by pdftotext.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class AfaBild : public MenueProgramm<OhneBuchungen<FibuProgramm>> {
 protected:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    xcb_ = platform && std::string(platform) == "xcb";
    MenueProgramm<OhneBuchungen<FibuProgramm>>::SetUp();
    if (xcb_) env_.set("QT_QPA_PLATFORM", "xcb");
  }
  std::string pdf(const char* datei) {
    const auto p = std::filesystem::path(dir_ / "TEMP") / datei;
    if (!std::filesystem::exists(p)) return "(kein PDF)";
    return os::test::shellOutput("pdftotext -layout '" + p.string() + "' - 2>&1");
  }
  bool xcb_ = false;
};

std::string notiz(const char* name, const char* ausdruck) {
  return std::string("{\"EVAL\", \"QxStrfile(") + ausdruck + ", 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}
std::string bild(const char* name) { return bildSchritt(name) + ", "; }

const char* const kBilder[] = {"REGISTER", "MASKE", "NEU", "WERTE", "LISTEN", "AUSWAHL", "MENUELISTEN", "FIRMEN", "KONSOL"};

TEST_F(AfaBild, AnAssetIsEnteredItsScheduleShownAndTheListsPrinted) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    for (const char* f : {"ANLAGEN.PDF", "BLATT.PDF"}) std::filesystem::remove(std::filesystem::path(dir_ / "TEMP") / f);
    const std::string script =
        std::string("GuiTestClock(36000, '20240405')\nGuiTestScript({\"demo\", 13, "
                    "{\"EVAL\", \"cAfaAusgabe := 'DATEI'\"}, {\"MENUBAR\", \"Zusatzpakete\", \"Anlagenverwaltung\"}, ") +
        bild("REGISTER") +
        // F1: the shelf A-100 on 0420, cost centre 100, 1,200.00, L10 in
        // both valuations (the acquisition date is the working date)
        "65648, \"A-100\", 13, \"Regal\", 13, 13, 13, 13, \"0420\", 13, \"100\", 13, 13, \"70000\", 13, \"1200\", 13, "
        "\"L10\", 13, 13, 13, \"L10\", 13, " +
        bild("MASKE") + "{\"CLICK\", \"Speichern\"}, " + bild("NEU") +
        // F2 on it (the list stands on the new asset), another name, Esc
        "65649, 13, \"Schrank\", 27, " + notiz("ESC", "AFA->INVENTARNR + '|' + TRIM(AFA->BEZEICH1)") +
        // Enter: the year values of its schedule, Esc back
        "13, " + bild("WERTE") + "27, " +
        // F6: the lists for the asset; Return on the first variant prints
        // the asset list of the working year; Esc leaves the lists
        "65653, " + bild("LISTEN") + "13, " + bild("AUSWAHL") + "{\"CLICK\", \"Weiter\"}, " +
        "{\"EVAL\", \"FRENAME(cQXTemp + 'ANLAGEN.PDF', cQXTemp + 'BLATT.PDF')\"}, 27, " +
        notiz("NACH_F6", "STR(AFA->(INDEXORD()), 1) + '|' + AFA->INVENTARNR") + "27, " +
        // Listen / Anlagen: the 2024 asset list
        // with the company chooser: Firmen, the demo company marked, Ende;
        // the mask then lists it below its fields
        "{\"MENUBAR\", \"Listen\", \"Anlagen\"}, " + bild("MENUELISTEN") + "13, \"2024\", {\"CLICK\", \"Firmen\"}, " +
        bild("FIRMEN") + "{\"CLICK\", \"Markieren\"}, 27, " + bild("KONSOL") +
        notiz("GEWAEHLT", "Variable2Text(aKonsoldiert) + '|' + TRIM(oKonsoldiert:SpaltenInhalt(1))") +
        "{\"CLICK\", \"Weiter\"}, 27, " +
        notiz("LOG", "Variable2Text(GuiTestLog())") + "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    EXPECT_EQ(read("SHOT/ESC.TXT"), "A-100          |Regal") << "Esc keeps the asset as it was";
    EXPECT_EQ(read("SHOT/NACH_F6.TXT"), "1|A-100          ") << "the register on its asset again";
    EXPECT_EQ(read("SHOT/GEWAEHLT.TXT"), "{1}|Demo GmbH") << "the chosen company in the mask's list";
    // the list of 2024 printed from F6 and from the menu: the new shelf with
    // nine months of 10 % (90.00) beside the demo's assets
    for (const char* datei : {"BLATT.PDF", "ANLAGEN.PDF"}) {
      const std::string t = pdf(datei);
      EXPECT_NE(t.find("Anlagenspiegel nach Konten"), std::string::npos) << datei << t << read("SHOT/LOG.TXT");
      const std::size_t p = t.find("0420 A-100");
      ASSERT_NE(p, std::string::npos) << datei << t;
      const std::string zeile = t.substr(p, t.find('\n', p) - p);
      for (const char* w : {"Regal", "1.200,00", "90,00", "1.110,00"}) EXPECT_NE(zeile.find(w), std::string::npos) << w << zeile;
      EXPECT_NE(t.find("0420 M-001"), std::string::npos) << t;
    }
    if (unterQt) bilderBehalten("anlagen", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
