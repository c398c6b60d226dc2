// The correspondence from the demo menu without an office suite to merge
// with (no LibreOffice listens on the bridge's pipe): the clerk opens the
// demo customer's documents, makes a new letter, is told that the word
// processor cannot be loaded, and the new entry is gone again: the list
// stays empty, the table holds no entry of the customer and no document
// was written.  Esc in the customer search opens no list.  Headless and,
// where the Qt backend is built, under Qt offscreen.
#include <filesystem>
#include <string>

#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using KorrespondenzMenue = MenueProgramm<>;

TEST_F(KorrespondenzMenue, WithoutAnOfficeTheNewLetterIsRemovedAgain) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    demoFirma();
    std::filesystem::remove(dir_ / "SHOT/MELDUNG.TXT");
    env_.set("QX_GUI", gui);
    env_.set("QX_OFFICE_PIPE", "qxkeinoffice" + std::to_string(getpid()));
    const int code = alsSachbearbeiter(
        // Esc in the search: nothing opens, the menu goes on
        "{\"MENUBAR\", \"Stammdaten\", \"Korrespondenz\"}, 27, "
        "{\"MENUBAR\", \"Stammdaten\", \"Korrespondenz\"}, \"m\x81ller\", 13, 13, "
        "65648, \"Brief ohne Office\", {\"CLICK\", \"Speichern\"}, "
        // the message of the missing word processor, confirmed
        "{\"EVAL\", \"QxStrfile(GuiTestDump(GuiActiveWindow()), 'R:\\SHOT\\MELDUNG.TXT', .F.)\"}, 13, "
        "{\"EVAL\", \"QxStrfile(GuiTestDump(GuiActiveWindow()) + '|' + IIF(WTEXT->(DBSEEK('K00001')), 'T', 'F'), "
        "'R:\\SHOT\\LISTE.TXT', .F.)\"}, 27");
    EXPECT_EQ(code, 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_NE(read("SHOT/MELDUNG.TXT").find("Word kann nicht geladen werden"), std::string::npos)
        << read("SHOT/MELDUNG.TXT");
    const std::string liste = read("SHOT/LISTE.TXT");
    EXPECT_NE(liste.find("caption=\"Korrespondenz\""), std::string::npos) << liste;
    EXPECT_EQ(liste.find("Brief ohne Office"), std::string::npos) << liste;
    EXPECT_EQ(liste.substr(liste.rfind('|') + 1), "F") << "no entry of the customer is left";
    EXPECT_FALSE(std::filesystem::exists(dir_ / "QX5/FIRMA1/DOKUMENTE/K00001_1.DOC"));
  }
}

}  // namespace
}  // namespace qx::fibu::test
