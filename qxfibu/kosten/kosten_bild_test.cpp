// The cost booking mask on the clerk's screen, in qxfwin as the clerk
// works it (headless, under Qt offscreen and, in the test
// qxfwin_kosten_xvfb, on an X server of 1280x1024): Kostenrechnung /
// KLR-Buchung opens the mask on the newest period with its journal beside
// the fields; a plain booking of type STD and an allocation of type UML
// over three cost centres by reference quantity (33.33, 33.33, 33.34) are
// typed and saved; the deletion list (F8) shows them; Esc ends the mask.
// Under Qt nothing of a window may lie outside its client area or its
// parent element (the screen check is empty); the pictures are kept in
// <screenshots>/kosten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"
#include "qxfibu/kosten/kosten_testutil.h"

namespace qx::fibu::test {
namespace {

class KostenBild : public MenueProgramm<FibuProgramm> {
 protected:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    xcb_ = platform && std::string(platform) == "xcb";
    MenueProgramm<FibuProgramm>::SetUp();
    if (xcb_) env_.set("QT_QPA_PLATFORM", "xcb");
  }
  bool xcb_ = false;
};

std::string bild(const char* name) { return bildSchritt(name) + ", "; }

// A receiver row of the allocation: cost type 4930, the cost centre, one
// of the three units of the reference quantity, its text; F10 saves it.
std::string zeile(const char* kst, const char* text) {
  return std::string("\"4930\", 13, \"") + kst + "\", 13, 13, 13, \"1\", 13, \"" + text + "\", 65657, ";
}

const char* const kBilder[] = {"MASKE", "UMLAGE", "GEBUCHT", "STORNO"};

TEST_F(KostenBild, APlainBookingAndAnAllocationAreTypedIntoTheMaskFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const std::string script =
        kostenMenue("KLR-Buchung") +
        bild("MASKE") +
        // STD: voucher K000001, 4200, cost centre 100, 55.25, the texts
        "\"STD\", 13, 13, \"4200\", 13, \"100\", 13, \"55.25\", 13, 13, 13, \"Miete\", 13, \"Januar\", 13, " +
        // UML (reference quantity 3): 100.00 on 4200 spread over 100, 200, 300
        "\"UML\", 13, 13, \"4200\", 13, \"100\", 13, \"100\", 13, 13, 13, \"Umlage\", 13, 13, 65648, " + bild("UMLAGE") +
        zeile("100", "Eins") + zeile("200", "Zwei") + zeile("300", "Drei") + bild("GEBUCHT") +
        notizSchritt("JOURNAL",
              "(cL := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cL += TRIM(BEL_NR) + '|' + TRIM(BUCH_ART) + '|' + "
              "TRIM(SOLL) + '|' + TRIM(KST) + '|' + LTRIM(STR(BETRAG, 10, 2)) + '|' + SPLITNR + ';'}), DBSETORDER(1)), cL)") +
        // F8: the deletion list over the journal, Esc back
        "65655, " + bild("STORNO") + "27, 27, " + notizSchritt("LOG", "Variable2Text(GuiTestLog())") +
        "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    EXPECT_EQ(read("SHOT/JOURNAL.TXT"),
              "K000001|STD|4200|100|55.25|     ;K000002|UML|4930|100|33.33|00002;K000002|UML|4930|200|33.33|00002;"
              "K000002|UML|4930|300|33.34|00002;K000002|UML|4200|100|100.00|00002;")
        << read("SHOT/LOG.TXT");
    EXPECT_NE(read("SHOT/LOG.TXT").find("Kostenbuchungen l"), std::string::npos) << read("SHOT/LOG.TXT");
    if (unterQt) bilderBehalten("kosten", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
