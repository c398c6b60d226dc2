// The run of one counterpart between the two sites of one machine: lock,
// folders, export or import with their run logs and closing messages, the
// head office's counts in the counterpart record.
#include "basics/filial/fillauf.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "basics/filial/filhilfe.h"
#include "basics/filial/filial_testutil.h"
#include "basics/function/dialogs/dialogs.h"
#include "platform/lang/thread.h"

namespace qx::filial {
namespace {

using lang::Value;

// Runs the exchange against real folders and tables: the test plays the head office first and
// turns into the branch with filialeAnlegen, both sites sharing the transfer folders.
class Lauf : public test::ZweiStellen {
 protected:
  void SetUp() override {
    ZweiStellen::SetUp();
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
    // The working date in its long form; the run shortens it to 20261217 for EXP_DATUM and for a
    // missing end date.
    setPublic("cp_datum", Value("17.12.2026"));
  }
  void TearDown() override {
    dialogs::setConfirmBoxesAtOnce(false);
    dialogs::reset();
    ZweiStellen::TearDown();
  }

  // Looks through the masks shown since the last reset, so a test resets before it asks for the
  // absence of one.
  static bool maske(const std::string& m) {
    const auto all = dialogs::menuMasks();
    return std::find(all.begin(), all.end(), m) != all.end();
  }
  // The lines of a run log of the head office.
  std::vector<std::string> zeilen(const std::string& datei) {
    // Splits at CR LF and keeps a last piece without one, since the ENDE line is written without a
    // line end.
    std::vector<std::string> out;
    const std::string text = read("k/QX5/FIRMA1/" + datei);
    std::size_t a = 0;
    for (std::size_t e; (e = text.find("\r\n", a)) != std::string::npos; a = e + 2) out.push_back(text.substr(a, e - a));
    if (a < text.size()) out.push_back(text.substr(a));
    return out;
  }
};

TEST_F(Lauf, ExportAtTheHeadOfficeAndImportAtTheBranchWithTheirLogsAndMessages) {
  eintrag("1000", "A");
  eintrag("1200", "N");
  // /OFF makes this an attended run, which is why the closing message appears; without it the box
  // list would stay empty.
  EXPECT_EQ(QxfilLauf("/OFF/FILEXP", std::string("20261231")), 0);
  EXPECT_EQ(varText("cLetzteFehlerMeldung"), "EXPORT-Daten \x81" "berspielt! ");
  EXPECT_EQ(boxen(), (std::vector<std::string>{"EXPORT-Daten \x81" "berspielt! "}));
  EXPECT_TRUE(has("k/FIL/TRANS/B1/QXFILANZ.DBF"));
  for (const char* d : {"k/FIL/TRANS/B1", "k/FIL/EXP/B1.SAV", "k/FIL/READ/Z", "k/FIL/IMP/B1.TMP",
                        "k/FIL/IMP/B1.SAV", "k/FIL/EXP/B1.TMP"})
    EXPECT_TRUE(std::filesystem::is_directory(native(d))) << d;
  const auto lauf = zeilen("QXFIL_EXP_B1.LOG");
  ASSERT_GE(lauf.size(), 3u);
  EXPECT_EQ(lauf.front().rfind("EXPORT START ", 0), 0u) << lauf.front();
  EXPECT_EQ(lauf.back().rfind("EXPORT ENDE ", 0), 0u) << lauf.back();
  // Only hours and minutes are compared, as the seconds depend on the machine.
  EXPECT_NE(lauf.back().find("  Dauer 00:00:"), std::string::npos) << lauf.back();
  EXPECT_TRUE(table::areaByAlias("FILSYS")->lockList().empty()) << "the run's lock is released";

  filialeAnlegen();
  dialogs::reset();
  // The export left its success text in this variable; if it stayed, the import would show that
  // text instead of the end mask.
  lang::setVariable("cLetzteFehlerMeldung", Value(""));
  EXPECT_EQ(QxfilLauf("/OFF/FILIMP"), 0);
  // 1000 keeps its place and its last column, 4711 was not in the journal and stays, and 1200
  // comes in at the end with the last column blank.
  EXPECT_EQ(konten(filiale()), (Rows{{"1000", "Kasse", "12.50", "hier"}, {"4711", "Weg", "2.00", "hier"},
                                      {"1200", "Bank", "300.00", ""}}));
  EXPECT_EQ(log(filiale()), (Rows{{"I", "Z", "J", "1", ""}}));
  EXPECT_TRUE(maske("FIL ENDE")) << "no message of its own: the end mask";
  // The log is named after the counterpart, and seen from the branch that is Z.
  const std::string imp = read("k/QX5/FILIALE1/QXFIL_IMP_Z.LOG");
  EXPECT_EQ(imp.rfind("IMPORT START ", 0), 0u) << imp;
  EXPECT_NE(imp.find("IMPORT ENDE "), std::string::npos) << imp;
  EXPECT_EQ(fehler(), "");
}

TEST_F(Lauf, TheSwitchesChooseTheKindOfRun) {
  // Both switches: the export alone.
  eintrag("1000", "A");
  EXPECT_EQ(QxfilLauf("/FILEXP/FILIMP", std::string("20261231")), 0);
  EXPECT_TRUE(has("k/FIL/TRANS/B1/QXFILANZ.DBF"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXFIL_IMP_B1.LOG"));
  EXPECT_TRUE(boxen().empty()) << "unattended: no message";
  // No switch: lock, folders, release and the end mask.
  lang::setVariable("cLetzteFehlerMeldung", Value(""));
  table::areaByAlias("FILSYS")->goTo(2);
  // An empty text holds no /FIL and so does not count as unattended: the end mask appears although
  // /OFF is missing.
  EXPECT_EQ(QxfilLauf(""), 0);
  EXPECT_TRUE(std::filesystem::is_directory(native("k/FIL/EXP/B2.TMP")));
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXFIL_EXP_B2.LOG"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXFIL_IMP_B2.LOG"));
  EXPECT_TRUE(maske("FIL ENDE"));
  EXPECT_TRUE(table::areaByAlias("FILSYS")->lockList().empty());
}

TEST_F(Lauf, ARecordInUseIsPassedOverWithItsMessageAndNothingWritten) {
  // A second area on the same file, opened shared; its lock on record 1 stands in for another
  // user's.
  table::WorkArea* other = table::useArea(true, "DBFNTX", dataPath("QXFILSYS.DBF"), "ZZANDERE", true);
  ASSERT_NE(other, nullptr);
  other->goTo(1);
  ASSERT_TRUE(other->rlock());
  table::selectArea("FILSYS");
  const struct { const char* para; bool shown; } faelle[] = {{"/OFF/FILEXP", true}, {"/FILEXP", false}};
  for (const auto& f : faelle) {
    dialogs::reset();
    EXPECT_EQ(QxfilLauf(f.para), 1) << f.para;
    EXPECT_EQ(maske("DATEI IN BENUTZ"), f.shown) << f.para;
    EXPECT_FALSE(maske("FIL ENDE"));
  }
  // The lock is tried before the folders are made and the log is started, so neither may exist.
  EXPECT_FALSE(std::filesystem::exists(native("k/FIL/EXP/B1.TMP")));
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXFIL_EXP_B1.LOG"));
  other->unlock();
}

TEST_F(Lauf, ALockTheCallerHoldsStaysWithTheCaller) {
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  ASSERT_TRUE(fs.rlock(1));
  // The run finds the record locked in its own area, takes no second lock and therefore releases
  // none.
  EXPECT_EQ(QxfilLauf("/FILIMP"), 0);
  EXPECT_TRUE(fs.isLocked(1));
  fs.unlock();
}

TEST_F(Lauf, TheSalesRepCheckRefusesACounterpartWithoutReps) {
  definitionen("VNR-CHK=\"ON\"\n");
  // Two reps for number 2, one line of number 2 without a rep number, and a rep for number 7.
  fill(makeTable("QXVERT", {{"VNR", 'C', 3, 0}, {"LAP_NR", 'C', 3, 0}}, {}, "VERT"),
       {{Value("004"), Value("2")}, {Value("017"), Value("2")}, {Value("   "), Value("2")}, {Value("009"), Value("7")}});
  // Closed, so that the selection has to open the table itself and its closing can be checked
  // below.
  closedbfAlias("VERT");
  table::selectArea("FILSYS");
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  EXPECT_EQ(Fil_VNRSelektion(), ".x.") << "B1 has no reps";
  eintrag("1000", "A");
  // Refused although an entry is waiting; the run has the lock by then and must release it.
  EXPECT_EQ(QxfilLauf("/FILEXP"), 2);
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXFIL_EXP_B1.LOG"));
  EXPECT_TRUE(fs.lockList().empty());
  EXPECT_EQ(QxfilLauf("/FILIMP"), 0) << "an import ignores the check";
  fs.goTo(2);
  // B2 has the number 2: both of its reps are listed, and the line with the blank VNR is left out.
  EXPECT_EQ(Fil_VNRSelektion(), ".x.004,017,");
  EXPECT_EQ(table::areaByAlias("VERT"), nullptr) << "the table it opened is closed again";
  ASSERT_TRUE(fs.rlock());
  fs.put("GSTELLE_NR", Value("XXX"));
  fs.unlock();
  // XXX drops the comparison with LAP_NR, so 009 of number 7 joins in; the blank VNR still stays
  // out.
  EXPECT_EQ(Fil_VNRSelektion(), ".x.004,017,009,");
  // Off without the key, and at a branch.
  definitionen("");
  EXPECT_EQ(Fil_VNRSelektion(), "");
  definitionen("VNR-CHK=\"ON\"\n");
  table::WorkArea& sys = *table::areaByAlias("SYSDAT");
  sys.goTo(1);
  ASSERT_TRUE(sys.rlock());
  sys.put("FIL_NR", Value("1"));
  sys.unlock();
  // The key is on again here, so it is the branch number alone that switches the check off.
  EXPECT_EQ(Fil_VNRSelektion(), "");
}

TEST_F(Lauf, TheHeadOfficeNotesDurationUnfetchedCountAndDate) {
  closedbfAlias("FILSYS");
  // The standard fixture table lacks DAUER, NICHTABH and EXP_DATUM, so a table with these columns
  // takes over the alias.
  table::WorkArea& fs = makeTable("QXFILSYS3", {{"GSTELLE", 'C', 10, 0}, {"GSTELLE_NR", 'C', 3, 0},
                                                {"HIER", 'C', 10, 0}, {"EXP_WRITE", 'C', 60, 0},
                                                {"EXP_LW", 'C', 60, 0}, {"IMP_READ", 'C', 60, 0},
                                                {"IMP_LW", 'C', 60, 0}, {"DAUER", 'C', 8, 0},
                                                {"NICHTABH", 'N', 5, 0}, {"EXP_DATUM", 'C', 8, 0}},
                                  {}, "FILSYS");
  // NICHTABH starts at 3 so that the reset to 0 can be told from a field nobody wrote.
  fill(fs, {{Value("B1"), Value("1"), Value("Z"), Value("\\FIL\\TRANS"), Value("\\FIL\\EXP"), Value("\\FIL\\READ"),
             Value("\\FIL\\IMP"), Value(""), Value(3), Value("")}});
  fs.goTo(1);
  // An empty set (export result 1): no hand-over, the fields still written.
  EXPECT_EQ(QxfilLauf("/FILEXP", std::string("20261231")), 0);
  EXPECT_EQ(feld("FILSYS", "NICHTABH"), "0");
  EXPECT_EQ(feld("FILSYS", "EXP_DATUM"), "20261217");
  EXPECT_EQ(feld("FILSYS", "DAUER").substr(0, 6), "00:00:");
  EXPECT_FALSE(has("k/FIL/TRANS/B1/QXFILANZ.DBF"));
  // A set that lies unfetched counts up.
  eintrag("1000", "A");
  EXPECT_EQ(QxfilLauf("/FILEXP", std::string("20261231")), 0);
  ASSERT_TRUE(has("k/FIL/TRANS/B1/QXKENN.DBF"));
  eintrag("1200", "A");
  // The first export found the folder empty and left the count at 0; this one finds that set's
  // QXKENN.DBF and counts 0 + 1.
  EXPECT_EQ(QxfilLauf("/FILEXP", std::string("20261231")), 0);
  EXPECT_EQ(feld("FILSYS", "NICHTABH"), "1");
  // At a branch the record stays as it is.
  table::WorkArea& sys = *table::areaByAlias("SYSDAT");
  sys.goTo(1);
  ASSERT_TRUE(sys.rlock());
  sys.put("FIL_NR", Value("1"));
  sys.unlock();
  table::selectArea("FILSYS");
  fs.goTo(1);
  ASSERT_TRUE(fs.rlock());
  // Blanked so that a write by the branch's run would show as a date.
  fs.put("EXP_DATUM", Value(""));
  fs.unlock();
  EXPECT_EQ(QxfilLauf("/FILEXP", std::string("20261231")), 0);
  EXPECT_EQ(feld("FILSYS", "EXP_DATUM"), "");
  EXPECT_EQ(feld("FILSYS", "NICHTABH"), "1");
}

TEST_F(Lauf, ADurationAcrossMidnightCountsTheDay) {
  lang::VirtualClock uhr(3);  // 00:00:03
  lang::Clock& alt = lang::clock();
  lang::setClock(&uhr);
  // 3 - 86398 + 86400 = 5 for the start before midnight; the second start lies on the same day and
  // gives 3 - 1 = 2.
  EXPECT_EQ(filDauer("23:59:58"), "00:00:05");
  EXPECT_EQ(filDauer("00:00:01"), "00:00:02");
  // uhr ends with this test, so the global clock must not keep pointing at it. EXPECT does not
  // leave the test, so this line is reached after a failed check too.
  lang::setClock(&alt);
}

}  // namespace
}  // namespace qx::filial
