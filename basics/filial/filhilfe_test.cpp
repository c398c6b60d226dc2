// The exchange's small helpers: folder creation, the message function and
// the error file.
#include "basics/filial/filhilfe.h"

#include <gtest/gtest.h>

#include "basics/filial/filfehler.h"
#include "basics/filial/filial_testutil.h"
#include "basics/function/dialogs/dialogs.h"

namespace qx::filial {
namespace {

using lang::Value;

// Adds to the table fixture a fresh dialog state and a fixed date and clerk, so that the start of
// an error line is known. The dialog settings are shared by the tests, so TearDown takes them back
// before the base class cleans up.
class Hilfen : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
    setPublic("cp_datum", Value("17.12.2026"));
    setPublic("cp_sbname", Value("Meier"));
  }
  void TearDown() override {
    dialogs::setConfirmBoxesAtOnce(false);
    dialogs::reset();
    FilialTables::TearDown();
  }
};

TEST_F(Hilfen, FolderCreationNeedsADriveAndTellsEachNewLevel) {
  // The empty path fails the length test; the other two have "\S" and "IL" where ":\" must stand.
  EXPECT_EQ(FilDirMake(""), 1);
  EXPECT_EQ(FilDirMake("\\\\SERVER\\FIL"), 1);
  EXPECT_EQ(FilDirMake("FIL\\A"), 1);
  EXPECT_TRUE(boxen().empty());
  std::filesystem::create_directories(native("k/NEU"));
  // The doubled backslash counts as one, so exactly two levels are new, A and B.
  EXPECT_EQ(FilDirMake("K:\\NEU\\A\\\\B"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(native("k/NEU/A/B")));
  EXPECT_EQ(boxen(), (std::vector<std::string>{"Verzeichniss " + native("k/NEU/A") + " ist angelegt ",
                                               "Verzeichniss " + native("k/NEU/A/B") + " ist angelegt "}))
      << "the level that was there already is passed over";
  dialogs::reset();
  EXPECT_EQ(FilDirMake("K:\\NEU\\A\\C\\", false), 0);
  EXPECT_TRUE(std::filesystem::is_directory(native("k/NEU/A/C")));
  EXPECT_TRUE(boxen().empty());
}

TEST_F(Hilfen, TheMessageFunctionIsSilentInUnattendedRuns) {
  // Without "/FIL" in the text a run counts as attended, as the last two cases show; "/OFF"
  // outweighs "/FIL" in the first.
  const struct { const char* para; bool shown; } faelle[] = {
      {"/OFF/FILEXP", true}, {"/FILEXP", false}, {"/FILPRUEF", false}, {"", true}, {"/VERGL=NO", true}};
  for (const auto& f : faelle) {
    dialogs::reset();
    lang::setVariable("cFilPara", Value(f.para));
    FilQxMenu(std::string("DATEI IN BENUTZ"));
    EXPECT_EQ(dialogs::menuMasks().size(), f.shown ? 1u : 0u) << f.para;
  }
  // The closing message.
  lang::setVariable("cFilPara", Value("/OFF/FILIMP"));
  // The "/OFF" set above is needed here, since an unattended run would return before it looks at
  // the closing message.
  const struct { const char* meldung; const char* maske; const char* box; } ende[] = {
      {"", "FIL ENDE", nullptr}, {"no", nullptr, nullptr}, {"EXPORT-Daten \x81" "berspielt! ", nullptr, "EXPORT-Daten \x81" "berspielt! "}};
  for (const auto& e : ende) {
    dialogs::reset();
    lang::setVariable("cLetzteFehlerMeldung", Value(e.meldung));
    FilQxMenu(std::nullopt);
    EXPECT_EQ(dialogs::menuMasks(), e.maske ? std::vector<std::string>{e.maske} : std::vector<std::string>{})
        << e.meldung;
    EXPECT_EQ(boxen(), e.box ? std::vector<std::string>{e.box} : std::vector<std::string>{}) << e.meldung;
  }
}

TEST_F(Hilfen, ErrorLinesAreNumberedAndNameTheRunsDirection) {
  // With FILLOG closed the line carries no direction, so the number follows the time directly.
  closedbfAlias("FILLOG");
  for (int i = 0; i < 9; ++i) FIL_FEHLER("x");
  FIL_FEHLER("zehnte");
  const std::string text = read("k/QX5/FIRMA1/QXFILERR.LOG");
  // The first 18 characters are the date, two blanks, the clerk and a blank. The time is copied
  // from the line itself because the clock is not fixed; with its 5 characters and the 6 of "0001
  // x" that makes 29.
  EXPECT_EQ(text.substr(0, 29), "17.12.2026  Meier " + text.substr(18, 5) + "0001 x");
  EXPECT_NE(text.find("0010 zehnte\r\n"), std::string::npos) << text;
  EXPECT_EQ(varNumber("nAnzahlFehler"), 10);
  // During an export: direction and the counterpart as stored.
  table::WorkArea* log = table::useArea(true, "DBFNTX", dataPath("QXFILLOG.DBF"), "FILLOG", true);
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->append());
  log->put("EXP_IMP", Value("E"));
  log->unlock();
  // This call only builds the line, yet it counts as the eleventh error. The counterpart keeps its
  // trailing blanks, and the number follows them without a separator of its own.
  EXPECT_NE(fehlerZeile("").find(" EXPORT B1        0011 \r\n"), std::string::npos) << fehlerZeile("");
}

TEST_F(Hilfen, ALostErrorLineIsToldOnceInTheClosingMessage) {
  // A folder occupying the log's name makes the append fail.
  std::filesystem::create_directories(native("k/QX5/FIRMA1/QXFILERR.LOG"));  // cannot be written
  lang::setVariable("cLetzteFehlerMeldung", Value("EXPORT-Daten \x81" "berspielt! "));
  FIL_FEHLER("eins");
  FIL_FEHLER("zwei");
  // The two blanks are the message's own last one and the first one of the added text. The second
  // failure finds that text already there and adds nothing.
  EXPECT_EQ(varText("cLetzteFehlerMeldung"), "EXPORT-Daten \x81" "berspielt!  Fehlerdatei QXFILERR.LOG nicht beschreibbar !");
  EXPECT_EQ(varNumber("nAnzahlFehler"), 2) << "the count goes on";
}

}  // namespace
}  // namespace qx::filial
