// The exchange log list's actions on log lines and counterparts, with the
// headless dialogs answering the questions.
#include "basics/filial/filliste.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "basics/filial/filial_testutil.h"
#include "basics/filial/filkenn.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "platform/lang/args.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/textutil.h"
#include "platform/table/bulk.h"

namespace qx {
namespace {

using lang::Value;

// Fixture for the key actions: it replaces the FILSYS of the base fixture with three counterparts
// of its own. A test usually builds a save on disk with satz() and a log line pointing to it with
// zeile(), scripts the answers, then calls FIL_FLISTE. The action works on whatever record is
// current in FILLOG and FILSYS, so the record positions are part of each test's setup.
class LogListe : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
    // The alias has to be free before the table below is opened under it.
    closedbfAlias("FILSYS");
    table::WorkArea& fs = makeTable("QXFILSYS2", {{"GSTELLE", 'C', 10, 0}, {"HIER", 'C', 10, 0},
                                                  {"EXP_WRITE", 'C', 60, 0}, {"EXP_LW", 'C', 60, 0},
                                                  {"IMP_READ", 'C', 60, 0}, {"IMP_LW", 'C', 60, 0},
                                                  {"AKTIV", 'C', 1, 0}, {"ABEXPNEUJN", 'C', 1, 0}},
                                    {}, "FILSYS");
    // The three records cover the flag values "J", "N" and empty. The folders are completed by a
    // code: exports for B1 go to \FIL\TRANS\B1, while imports are read from \FIL\READ\Z, after
    // HIER and not after GSTELLE.
    fill(fs, {{Value("B1"), Value("Z"), Value("\\FIL\\TRANS"), Value("\\FIL\\EXP"), Value("\\FIL\\READ"),
               Value("\\FIL\\IMP"), Value("J"), Value("N")},
              {Value("B2"), Value("Z"), Value("\\FIL\\TRANS"), Value("\\FIL\\EXP"), Value("\\FIL\\READ"),
               Value("\\FIL\\IMP"), Value("N"), Value("J")},
              {Value("B3"), Value("Z"), Value("\\FIL\\TRANS"), Value("\\FIL\\EXP"), Value("\\FIL\\READ"),
               Value("\\FIL\\IMP"), Value(""), Value("")}});
    // B1 must be current, because the lines made by zeile() belong to it.
    fs.goTo(1);
  }
  void TearDown() override {
    // Taken back by hand, so that the next test does not inherit the setting.
    dialogs::setConfirmBoxesAtOnce(false);
    dialogs::reset();
    FilialTables::TearDown();
  }

  // A log line of B1, current in FILLOG.
  void zeile(const std::string& expImp, const std::string& ok, const std::string& sav,
             const std::string& antwDatum = "") {
    table::WorkArea& log = *table::areaByAlias("FILLOG");
    // The new record stays current, which is how a test chooses the line the action works on. A
    // failed ASSERT leaves only this helper; the test itself goes on.
    ASSERT_TRUE(log.append());
    log.put("EXP_IMP", Value(expImp));
    log.put("GSTELLE", Value("B1"));
    log.put("OK", Value(ok));
    log.put("SAV_LWERK", Value(sav));
    log.put("ANTW_DATUM", Value(antwDatum));
    // Without this the line would stay locked by the append, and the tests that lock it again
    // would no longer show a lock of their own.
    log.unlock();
  }

  // A saved set: its journal with the keys given (importiert "J" for those
  // marked with a leading "+"), and its counts table when complete.
  void satz(const std::string& folder, const std::vector<std::string>& keys, bool komplett = true) {
    std::filesystem::create_directories(native(folder));
    const std::string dir = "K:\\" + winPath(folder) + "\\";
    // Starts an empty journal even when the folder has one, so a loop may build the same set again
    // without doubling its keys.
    table::createTable(dir + "QXKENN.DBF", kennStruktur());
    table::WorkArea* k = table::useArea(true, "DBFNTX", dir + "QXKENN.DBF", "ZZSATZ", false);
    ASSERT_NE(k, nullptr);
    for (const std::string& key : keys) {
      ASSERT_TRUE(k->append());
      const bool imp = key[0] == '+';
      k->put("KENNUNG", Value(imp ? key.substr(1) : key));
      k->put("DATEI", Value("QXKTO.DBF"));
      k->put("ART", Value("A"));
      k->put("IMPORTIERT", Value(imp ? "J" : ""));
      k->unlock();
    }
    // The journal is closed so that the action meets it as a plain file on disk.
    closedbfAlias("ZZSATZ");
    // The counts table stays empty: its presence alone marks the set as complete for these tests.
    if (komplett) table::createTable(dir + "QXFILANZ.DBF", {{"DATEI", 'C', 12, 0}, {"ANZ_DSATZ", 'N', 9, 0}});
  }
  // Drops the two characters "k/" and turns the slashes: "k/FIL/TRANS/B1" becomes "FIL\TRANS\B1".
  // A path shorter than two characters would throw in substr.
  static std::string winPath(std::string p) {
    p = p.substr(2);
    std::replace(p.begin(), p.end(), '/', '\\');
    return p;
  }
  // Counts how often a mask was shown since the last dialogs::reset(), so a step that expects
  // exactly 1 needs a reset before it.
  static int masks(const std::string& m) {
    const auto all = dialogs::menuMasks();
    return static_cast<int>(std::count(all.begin(), all.end(), m));
  }
  std::string fehler() { return has("k/QX5/FIRMA1/QXFILERR.LOG") ? read("k/QX5/FIRMA1/QXFILERR.LOG") : ""; }
};

TEST_F(LogListe, AnIncompleteLineRefusesTheLineActionsButNotTheCounterpartOnes) {
  // OK is empty, which makes the line incomplete. The save built next is whole, so the refusal can
  // only come from the line.
  zeile("E", "", "\\FIL\\EXP\\B1.SAV\\20261217");
  satz("k/FIL/EXP/B1.SAV/20261217", {"1000"});
  for (int key : {-6, -4, 1, 77}) {
    dialogs::reset();
    EXPECT_EQ(filial::FIL_FLISTE(key), 0) << key;
    EXPECT_EQ(masks("FALSCHE"), 1) << key;
    // The refusal has to come before any question is put to the clerk.
    EXPECT_EQ(masks("EINGABE RICHTIG") + masks("LOESCHEN"), 0) << key;
  }
  dialogs::reset();
  EXPECT_EQ(filial::FIL_FLISTE(4), 0);
  // Result 1 makes the list read its rows again, whereas key 4 above only has its row redrawn.
  EXPECT_EQ(filial::FIL_FLISTE(-5), 1);
  EXPECT_EQ(masks("FALSCHE"), 0);
  EXPECT_EQ(feld("FILSYS", "ABEXPNEUJN"), "J");
}

TEST_F(LogListe, TheFlagsSwitchOnlyWhenTheRecordLocksAtOnce) {
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  // Only "N" turns into "J"; an empty flag counts as switched on and becomes "N", like "J".
  const struct { std::uint32_t rec; const char* vorher; const char* nachher; } faelle[] = {
      {1, "J", "N"}, {2, "N", "J"}, {3, "", "N"}};
  for (const auto& f : faelle) {
    fs.goTo(f.rec);
    EXPECT_EQ(feld("FILSYS", "AKTIV"), f.vorher);
    EXPECT_EQ(filial::FIL_FLISTE(4), 0);
    EXPECT_EQ(feld("FILSYS", "AKTIV"), f.nachher) << f.rec;
    // The action must release the lock it took for the switch.
    EXPECT_TRUE(fs.lockList().empty());
  }
  // Another instance holds the record: nothing changes.
  fs.goTo(1);
  // A second work area on the same file plays the other instance, since its record lock competes
  // with that of FILSYS.
  table::WorkArea* other = table::useArea(true, "DBFNTX", dataPath("QXFILSYS2.DBF"), "ZZANDERE", true);
  ASSERT_NE(other, nullptr);
  other->goTo(1);
  ASSERT_TRUE(other->rlock());
  // The action expects the list's area to be current, not the one just opened.
  table::selectArea("FILSYS");
  EXPECT_EQ(filial::FIL_FLISTE(4), 0);
  // "N" is what the first pass of the loop left in record 1; a switch in spite of the foreign lock
  // would show "J".
  EXPECT_EQ(feld("FILSYS", "AKTIV"), "N");
  other->unlock();
}

TEST_F(LogListe, NextCounterpartWrapsAndHoldsTheNewLock) {
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  // Starting at 2, the first key press reaches the last record, 3, and the second wraps to 1.
  fs.goTo(2);
  EXPECT_EQ(filial::FIL_FLISTE(-3), 3);
  EXPECT_EQ(fs.recno(), 3u);
  EXPECT_EQ(filial::FIL_FLISTE(-3), 3);
  EXPECT_EQ(fs.recno(), 1u);
  // Exactly one lock is left: the one on record 3 from the first step must be gone, and the one on
  // record 1 is still held for the caller.
  EXPECT_EQ(fs.lockList(), std::vector<std::uint32_t>{1});
  fs.unlock();
}

// What the list sees when it opens: the saved journal in ZWIKENN, ordered by
// table and line number, from its first line.
std::vector<std::string>& listeGesehen() {
  static std::vector<std::string> v;
  return v;
}
// Takes the place of QXSUCHE and writes down title, order key and keys in one string, separated by
// bars. If ZWIKENN is not open or not current, only the title and one bar are recorded, and the
// comparison in the test fails.
Value listeStandIn(lang::Args& args) {
  table::WorkArea* z = table::areaByAlias("ZWIKENN");
  std::string s = lang::args::textOr(args[0]) + "|";
  if (z && table::currentArea() == z) {
    s += z->orderKey() + "|";
    // Reads from the current record without going to the top first, so a list handed over at the
    // wrong position would lose its leading lines.
    for (std::uint32_t n = z->recno(); !z->eof(); z->skip(1))
      s += textutil::trim(satz::valueText(z->get("KENNUNG"))) + ",", (void)n;
  }
  listeGesehen().push_back(s);
  return Value();
}

TEST_F(LogListe, JournalLinesShowTheSavedJournalInFileOrder) {
  // No save folder exists for this date, so the action can only report the missing file.
  zeile("E", "J", "\\FIL\\EXP\\B1.SAV\\20260101");
  EXPECT_EQ(filial::FIL_FLISTE(28), 0);
  EXPECT_EQ(masks("DATEI NICHT DA"), 1);
  satz("k/FIL/EXP/B1.SAV/20261217", {"1200", "1000"});
  {
    table::WorkArea* k = table::useArea(true, "DBFNTX", "K:\\FIL\\EXP\\B1.SAV\\20261217\\QXKENN.DBF", "ZZ", true);
    ASSERT_NE(k, nullptr);
    // The line numbers run against the record order: 1200 is record 1 with SNR 2, and 1000 is
    // record 2 with SNR 1. Both have the same DATEI, so SNR decides and 1000 must come first;
    // unsorted reading would give 1200,1000.
    k->goTo(1);
    ASSERT_TRUE(k->rlock());
    k->put("SNR", Value(2));
    k->goTo(2);
    ASSERT_TRUE(k->rlock());
    k->put("SNR", Value(1));
    k->unlock();
    closedbfAlias("ZZ");
  }
  // This second line is now the current one, and its save exists.
  zeile("E", "J", "\\FIL\\EXP\\B1.SAV\\20261217");
  os::test::inFreshProcess([&] {
    lang::test::standIn("QXSUCHE", &listeStandIn);
    dialogs::reset();
    EXPECT_EQ(filial::FIL_FLISTE(28), 0);
    EXPECT_EQ(masks("DATEI NICHT DA"), 0);
    ASSERT_EQ(listeGesehen().size(), 1u);
    EXPECT_EQ(listeGesehen()[0], "FIL LOG KENN|DATEI+STR(SNR,5)|1000,1200,");
    // The action must close its work area and leave the log current, or the list would go on in
    // the wrong table.
    EXPECT_EQ(table::areaByAlias("ZWIKENN"), nullptr);
    EXPECT_EQ(table::currentArea(), table::areaByAlias("FILLOG"));
  });
}

TEST_F(LogListe, ReactivationAppendsTheSavedLinesMarksTheLineAndStartsTheExportWhenAsked) {
  const struct { const char* wert; bool lauf; } faelle[] = {{"ADD", false}, {"ADD+EXPORT", true}};
  for (const auto& f : faelle) {
    definitionen(std::string("REAKTIV-EXPORT=\"") + f.wert + "\"\n");
    // Clears what the previous pass left. The pending journal would otherwise hold four lines
    // instead of two, and an old export log would pass for a run of this pass.
    std::filesystem::remove_all(native("k/FIL/EXP/B1.TMP"));
    std::filesystem::remove(native("k/QX5/FIRMA1/QXFILERR.LOG"));
    std::filesystem::remove(native("k/QX5/FIRMA1/QXFIL_EXP_B1.LOG"));
    satz("k/FIL/EXP/B1.SAV/20261217", {"1000", "1200"});
    zeile("E", "J", "\\FIL\\EXP\\B1.SAV\\20261217");
    dialogs::reset();
    dialogs::scriptMenuAnswer(Value("J"));
    EXPECT_EQ(filial::FIL_FLISTE(-6), 1) << f.wert;
    EXPECT_EQ(rows(setDir() + "QXKENN.DBF", {"KENNUNG"}),
              (std::vector<std::vector<std::string>>{{"1000"}, {"1200"}}));
    // The line changes from "E" to "W", which keeps it from being reactivated a second time.
    EXPECT_EQ(feld("FILLOG", "EXP_IMP"), "W");
    EXPECT_EQ(has("k/QX5/FIRMA1/QXFIL_EXP_B1.LOG"), f.lauf) << f.wert << ": the export run";
  }
  // A "W" line is no candidate any more: F7 restores it into the import read folder.
  dialogs::reset();
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(filial::FIL_FLISTE(-6), 0);
  EXPECT_TRUE(has("k/FIL/READ/Z/QXFILANZ.DBF"));
  EXPECT_EQ(masks("FIL DATEN KOP"), 1);
}

TEST_F(LogListe, DecliningTheReactivationAsksAgainForTheRestore) {
  definitionen("REAKTIV-EXPORT=\"ADD\"\n");
  satz("k/FIL/EXP/B1.SAV/20261217", {"1000"});
  zeile("E", "J", "\\FIL\\EXP\\B1.SAV\\20261217");
  // Two answers are needed: the first declines the reactivation, the second the restore that is
  // offered next. Both questions use the same mask, hence the count of 2.
  dialogs::scriptMenuAnswer(Value("N"));
  dialogs::scriptMenuAnswer(Value("N"));
  EXPECT_EQ(filial::FIL_FLISTE(-6), 0);
  EXPECT_EQ(masks("EINGABE RICHTIG"), 2);
  EXPECT_EQ(feld("FILLOG", "EXP_IMP"), "E");
  EXPECT_FALSE(has("k/FIL/EXP/B1.TMP/QXKENN.DBF"));
  EXPECT_FALSE(has("k/FIL/TRANS/B1/QXFILANZ.DBF"));
}

TEST_F(LogListe, RestoreKeepsOnlyTheUnappliedLinesAndReplacesTheTarget) {
  // 1000 and 8400 are already applied, so only 1200 may reach the target journal.
  satz("k/FIL/IMP/B1.SAV/20261217", {"+1000", "1200", "+8400"});
  // A leftover file in the target shows whether the folder is replaced as a whole or merely
  // written into.
  write("k/FIL/READ/Z/ALT.TXT", "alt");
  zeile("I", "J", "\\FIL\\IMP\\B1.SAV\\20261217");
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(filial::FIL_FLISTE(-6), 0);
  EXPECT_EQ(rows("K:\\FIL\\READ\\Z\\QXKENN.DBF", {"KENNUNG"}), (std::vector<std::vector<std::string>>{{"1200"}}));
  EXPECT_TRUE(has("k/FIL/READ/Z/QXFILANZ.DBF"));
  EXPECT_FALSE(has("k/FIL/READ/Z/ALT.TXT"));
  // No temporary sibling of the target folder may remain after the exchange.
  EXPECT_FALSE(std::filesystem::exists(native("k/FIL/READ/Z.~NEU")));
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_EQ(masks("FIL DATEN KOP"), 1);
  EXPECT_EQ(table::areaByAlias("FILSYS")->recno(), 1u);
}

TEST_F(LogListe, RestoreOfAFullyAppliedSetSaysNothingIsLeft) {
  satz("k/FIL/IMP/B1.SAV/20261217", {"+1000", "+1200"});
  zeile("I", "J", "\\FIL\\IMP\\B1.SAV\\20261217");
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(filial::FIL_FLISTE(-6), 0);
  EXPECT_TRUE(rows("K:\\FIL\\READ\\Z\\QXKENN.DBF", {"KENNUNG"}).empty());
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  // The escape \x84 is the "ä" of the DOS code page; it ends there because "t" is no hex digit.
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Keine Fehlerhaften Datens\x84tze vorhanden !");
  EXPECT_EQ(masks("FIL DATEN KOP"), 1);
}

TEST_F(LogListe, RestoreIsRefusedOverAnUncollectedSetAndForIncompleteOrDeletedSaves) {
  // The transfer folder still holds a set the counterpart has not fetched.
  satz("k/FIL/EXP/B1.SAV/20261217", {"1000"});
  // An "E" line is restored to the transfer folder, and this set already lies there. Its key 4711
  // must survive the refusal.
  satz("k/FIL/TRANS/B1", {"4711"});
  zeile("E", "J", "\\FIL\\EXP\\B1.SAV\\20261217");
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(filial::FIL_FLISTE(-6), 0);
  EXPECT_EQ(masks("FALSCHE"), 1);
  EXPECT_EQ(rows("K:\\FIL\\TRANS\\B1\\QXKENN.DBF", {"KENNUNG"}), (std::vector<std::vector<std::string>>{{"4711"}}));
  // A save without counts table, and a line whose save was deleted.
  satz("k/FIL/EXP/B1.SAV/20261218", {"1000"}, false);
  zeile("E", "J", "\\FIL\\EXP\\B1.SAV\\20261218");
  // The folder of this save still exists on disk, so the "*" in OK alone has to cause the refusal.
  zeile("E", "*", "\\FIL\\EXP\\B1.SAV\\20261217");
  // With the transfer folder gone, the uncollected set can no longer be the reason for the
  // refusals below.
  std::filesystem::remove_all(native("k/FIL/TRANS/B1"));
  table::WorkArea& log = *table::areaByAlias("FILLOG");
  // Record 1 is the line used above; 2 is the save without counts table and 3 the deleted one.
  for (std::uint32_t rec : {2u, 3u}) {
    log.goTo(rec);
    dialogs::reset();
    dialogs::scriptMenuAnswer(Value("J"));
    EXPECT_EQ(filial::FIL_FLISTE(-6), 0);
    EXPECT_EQ(masks("FALSCHE"), 1) << rec;
    EXPECT_FALSE(has("k/FIL/TRANS/B1/QXKENN.DBF")) << rec;
  }
}

TEST_F(LogListe, DeletingASaveNeedsTheAcknowledgementAndHappensOnce) {
  satz("k/FIL/EXP/B1.SAV/20261217", {"1000"});
  zeile("E", "J", "\\FIL\\EXP\\B1.SAV\\20261217");
  // ANTW_DATUM is still empty, so the action ends before any question and this "J" must not delete
  // anything.
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(filial::FIL_FLISTE(-4), 0);
  EXPECT_EQ(masks("LOESCHEN"), 0);
  EXPECT_TRUE(has("k/FIL/EXP/B1.SAV/20261217/QXKENN.DBF"));
  table::WorkArea& log = *table::areaByAlias("FILLOG");
  // zeile() released the record, so it has to be locked again before it is written.
  ASSERT_TRUE(log.rlock());
  log.put("ANTW_DATUM", Value("20261218"));
  log.unlock();
  dialogs::reset();
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(filial::FIL_FLISTE(-4), 0);
  EXPECT_FALSE(std::filesystem::exists(native("k/FIL/EXP/B1.SAV/20261217")));
  EXPECT_EQ(feld("FILLOG", "OK"), "*");
  dialogs::reset();
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(filial::FIL_FLISTE(-4), 0);
  // On a line marked "*" the key does nothing at all: it neither asks nor refuses.
  EXPECT_EQ(masks("LOESCHEN") + masks("FALSCHE"), 0);
}

// The questions compare the pressed button's value as the command
// language's "=" does: a mask whose "Ja" gives "JA" (as the demo's LOESCHEN
// does) confirms as well as one that gives "J"; "NEIN" and Esc do not.
TEST_F(LogListe, AQuestionIsConfirmedByAnyValueBeginningWithTheAnswer) {
  const struct { const char* wert; bool geloescht; } faelle[] = {
      {"J", true}, {"JA", true}, {"N", false}, {"NEIN", false}, {"", false}};
  for (const auto& f : faelle) {
    // Built anew in each pass, because a confirmed pass deletes the folder. The line made next
    // already has its ANTW_DATUM, so the question is reached.
    satz("k/FIL/EXP/B1.SAV/20261217", {"1000"});
    zeile("E", "J", "\\FIL\\EXP\\B1.SAV\\20261217", "20261218");
    dialogs::reset();
    dialogs::scriptMenuAnswer(Value(f.wert));
    EXPECT_EQ(filial::FIL_FLISTE(-4), 0) << f.wert;
    EXPECT_EQ(masks("LOESCHEN"), 1) << f.wert;
    EXPECT_EQ(std::filesystem::exists(native("k/FIL/EXP/B1.SAV/20261217")), !f.geloescht) << f.wert;
    EXPECT_EQ(feld("FILLOG", "OK"), f.geloescht ? "*" : "J") << f.wert;
  }
}

TEST_F(LogListe, TheErrorListIsPrintedAndDeletedOnlyWhenConfirmed) {
  EXPECT_EQ(filial::FIL_FLISTE(-1), 0);
  EXPECT_EQ(masks("DATEI NICHT DA"), 1);
  // The path comes from QxGetDir, so that the test does not rest on a fixed folder for the list.
  const std::string path = satz::valueText(lang::callFunction("QxGetDir", {Value("QXFILERR.TXT")}));
  QxStrfile("Fehler 1\r\n", path, false);
  dialogs::reset();
  dialogs::scriptMenuAnswer(Value("N"));
  EXPECT_EQ(filial::FIL_FLISTE(-1), 0);
  EXPECT_EQ(masks("FIL LOESCHEN"), 1);
  EXPECT_TRUE(Qxfile(path));
  dialogs::reset();
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(filial::FIL_FLISTE(-1), 0);
  EXPECT_FALSE(Qxfile(path));
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// The parameter mask, left with the key the test names.
Value maskeMitF7(lang::Args&) {
  // The mask reports the key it was left with through n_lkey, and the action decides by it.
  lang::setVariable("n_lkey", Value(-6));
  return Value();
}
Value maskeMitEsc(lang::Args&) {
  lang::setVariable("n_lkey", Value(27));
  return Value();
}

TEST_F(LogListe, ParametersLeftWithF7MakeTheFoldersAndARestartMarksEveryRecord) {
  definitionen("", "NEUSTART=\"JA\"\n");
  // The journal's folder must exist before the journal can be made in it; the other folders are
  // left for the action to create.
  std::filesystem::create_directories(native("k/FIL/EXP/B1.TMP"));
  ASSERT_TRUE(filial::pendingJournalMake(setDir() + "QXKENN.DBF"));
  {
    table::WorkArea* p = table::useArea(true, "DBFNTX", setDir() + "QXKENN.DBF", "ZZ", true);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->append());
    // An old pending line, there to show that a restart replaces the journal instead of adding to
    // it.
    p->put("KENNUNG", Value("ALT"));
    p->unlock();
    closedbfAlias("ZZ");
  }
  lang::declarePrivate("n_lkey", Value(0));
  os::test::inFreshProcess([&] {
    lang::test::standIn("QXEMASK", &maskeMitEsc);
    EXPECT_EQ(filial::FIL_FLISTE(-2), 0);
    // Leaving with Esc must neither ask for the restart nor create folders.
    EXPECT_EQ(masks("FIL NEUSTART"), 0);
    EXPECT_FALSE(std::filesystem::exists(native("k/FIL/TRANS/B1")));
  });
  os::test::inFreshProcess([&] {
    lang::test::standIn("QXEMASK", &maskeMitF7);
    // The answer matches the value NEUSTART was defined with above.
    dialogs::scriptMenuAnswer(Value("JA"));
    EXPECT_EQ(filial::FIL_FLISTE(-2), 0);
    EXPECT_EQ(masks("FIL NEUSTART"), 1);
    for (const char* d : {"k/FIL/TRANS/B1", "k/FIL/EXP/B1.SAV", "k/FIL/READ/Z", "k/FIL/IMP/B1.TMP",
                          "k/FIL/IMP/B1.SAV", "k/FIL/EXP/B1.TMP"})
      EXPECT_TRUE(std::filesystem::is_directory(native(d))) << d;
    // "ALT" is gone, and each of the three records stands in the journal once, marked "?" in ART.
    EXPECT_EQ(rows(setDir() + "QXKENN.DBF", {"KENNUNG", "ART"}),
              (std::vector<std::vector<std::string>>{{"1000", "?"}, {"1200", "?"}, {"8400", "?"}}));
    EXPECT_TRUE(table::areaByAlias("FILSYS")->lockList().empty());
  });
}

}  // namespace
}  // namespace qx
