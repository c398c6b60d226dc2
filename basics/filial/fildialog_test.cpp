// The start dialog between the two sites of one machine: switches,
// positioning, the runs and the closing message.
#include "basics/filial/fildialog.h"

#include <gtest/gtest.h>

#include "basics/filial/filhilfe.h"
#include "basics/filial/filial_testutil.h"
#include "basics/function/dialogs/dialogs.h"

namespace qx::filial {
namespace {

using lang::Value;

// Covers switches that run into each other, a missing or non-numeric value, and levels given in
// descending order or as 0.
TEST(StartSchalter, RecordNumberAndLevelsFromTheParameterText) {
  const struct { const char* para; long go; } gos[] = {
      {"GO=7", 7}, {"GO=123", 123}, {"/FIL GO=12/FILEXP", 12}, {"GO=", 0}, {"GO=x1", 0}, {"", 0}};
  for (const auto& g : gos) EXPECT_EQ(goNummer(g.para), g.go) << g.para;
  const struct { const char* para; const char* stufe; } stufen[] = {
      {"STUFE=3 STUFE=1", "13"}, {"STUFE=", ""}, {"STUFE=0", ""}, {"/FILEXP STUFE=9STUFE=2", "29"}};
  for (const auto& s : stufen) EXPECT_EQ(stufenAus(s.para), s.stufe) << s.para;
}

// Each test starts with the head office's definitions in place; a test that acts as the branch has
// to write that site's file itself.
class Dialog : public test::ZweiStellen {
 protected:
  void SetUp() override {
    ZweiStellen::SetUp();
    dialogs::reset();
    // Message boxes are confirmed at once, so a test does not wait for a key and can read the
    // texts afterwards.
    dialogs::setConfirmBoxesAtOnce(true);
    setPublic("cp_datum", Value("17.12.2026"));
    // With the key at 0 a run can only come from the /FILEXP and /FILIMP switches, which set it to
    // -9.
    setPublic("n_lkey", Value(0.0));
    definitionenSchreiben(zentrale());
  }
  void TearDown() override {
    dialogs::setConfirmBoxesAtOnce(false);
    dialogs::reset();
    ZweiStellen::TearDown();
  }
  void definitionenSchreiben(const std::string& dir) {
    const std::string ordner = dir == zentrale() ? "k/QX5/FIRMA1/" : "k/QX5/FILIALE1/";
    write(ordner + "QXFIL.INI",
          crlf("[PARAMETER]\nVORDEF EXPORT-DATUM=CTOD(\"31.12.2026\")\n[KONTEN]\nART=\"1\"\nDATEI=\"QXKTO.DBF\"\n"
               "ALIAS=\"KTO\"\nINDEX-NR=1\nDBT={{\"SNRTEXT\",\"DBTKTO\"}}\nFELD-GESPERRT=\"GEHEIM\"\n"));
  }
};

// The first start sends the head office's two journal entries to B1, the second runs as the branch
// and reads them in.
TEST_F(Dialog, ExportAtTheHeadOfficeThenExportAndImportAtTheBranchWithOneClosingMessage) {
  eintrag("1000", "A");
  eintrag("1200", "N");
  EXPECT_EQ(qxfilStart(std::string("/FILEXP/NR=1")), 0);
  EXPECT_TRUE(has("k/FIL/TRANS/B1/QXFILANZ.DBF"));
  EXPECT_TRUE(boxen().empty()) << "unattended";
  EXPECT_EQ(table::areaByAlias("FILSYS"), nullptr) << "the dialog closes its tables";
  EXPECT_TRUE(lang::getVariable("cp_sprung").isTrue());

  filialeAnlegen();
  definitionenSchreiben(filiale());
  // Without GO= or /NR= the branch finds its counterpart through the filter on 'Z'.
  EXPECT_EQ(qxfilStart(std::string("/OFF/FILEXP/FILIMP")), 0);
  // Account 1200 is new at the branch and stands last, with its fourth column empty, while the
  // rows already there keep "hier".
  EXPECT_EQ(konten(filiale()), (Rows{{"1000", "Kasse", "12.50", "hier"}, {"4711", "Weg", "2.00", "hier"},
                                      {"1200", "Bank", "300.00", ""}}));
  // The branch had nothing to send: its export leaves its own text.
  ASSERT_EQ(boxen().size(), 1u);
  EXPECT_NE(boxen()[0].find("\r\nIMPORT-Daten eingespielt !"), std::string::npos) << boxen()[0];
  EXPECT_EQ(fehler(), "");
}

// The old log is planted first, so the test can tell a file begun anew from one that was appended
// to.
TEST_F(Dialog, ImportAloneStillStartsTheExportLogAnew) {
  write("k/QX5/FIRMA1/QXFIL_EXP_B1.LOG", "alt\r\nalt\r\n");
  EXPECT_EQ(qxfilStart(std::string("/FILIMP GO=1")), 0);
  const std::string log = read("k/QX5/FIRMA1/QXFIL_EXP_B1.LOG");
  // rfind with position 0 matches only at the very start, so the START line must be the first
  // thing in the log.
  EXPECT_EQ(log.rfind("EXPORT START ", 0), 0u) << log;
  EXPECT_EQ(log.find("alt"), std::string::npos);
  EXPECT_TRUE(has("k/QX5/FIRMA1/QXFIL_IMP_B1.LOG"));
}

TEST_F(Dialog, NothingRunsWithoutDefinitionsJournalCounterpartOrChoice) {
  // No QXFIL.INI: the message, nothing else.
  std::filesystem::remove(native("k/QX5/FIRMA1/QXFIL.INI"));
  EXPECT_EQ(qxfilStart(std::string("/OFF/FILEXP/NR=1")), 0);
  ASSERT_EQ(boxen().size(), 1u);
  EXPECT_NE(boxen()[0].find("QXFIL.INI nicht gefunden !"), std::string::npos) << boxen()[0];
  // The early return comes before the dialog opens or closes its tables, so the fixture's FILSYS
  // is still open; a full pass would have closed it.
  EXPECT_NE(table::areaByAlias("FILSYS"), nullptr) << "no table was touched";
  // An empty one: the same.
  write("k/QX5/FIRMA1/QXFIL.INI", "");
  // Clears the first message, so the counts from here on begin at zero.
  dialogs::reset();
  EXPECT_EQ(qxfilStart(std::string("/OFF/FILEXP/NR=1")), 0);
  EXPECT_EQ(boxen().size(), 1u);
  // The definitions are restored, otherwise the remaining cases would already end at the empty
  // file.
  definitionenSchreiben(zentrale());
  // A number nobody has, and the export of a counterpart without a code.
  eintrag("1000", "A");
  EXPECT_EQ(qxfilStart(std::string("/FILEXP/NR=7")), 0);
  // The search ends behind the last record, so laufen is not entered and not even the log is
  // created.
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXFIL_EXP_B1.LOG"));
  // The journal not open: the site takes no part.
  closedbfAlias("KENN");
  EXPECT_EQ(qxfilStart(std::string("/FILEXP/NR=1")), 0);
  EXPECT_FALSE(has("k/FIL/TRANS/B1/QXFILANZ.DBF"));
  // The one box is still that of the empty definitions file; neither of the last two starts added
  // another.
  EXPECT_TRUE(boxen().size() == 1u);
}

}  // namespace
}  // namespace qx::filial
