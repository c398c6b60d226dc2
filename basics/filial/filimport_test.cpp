// Hand-over, fetch and import of exchange sets between two sites of one
// machine: the head office in K:\QX5\FIRMA1 and the branch B1 in
// K:\QX5\FILIALE1, each with its own tables, counterpart and log.
#include "basics/filial/filimport.h"

#include <gtest/gtest.h>

#include "basics/filial/filexport.h"
#include "basics/filial/filial_testutil.h"
#include "basics/filial/filkopie.h"
#include "basics/filial/filtransport.h"
#include "basics/function/records/memokette.h"

namespace qx::filial {
namespace {

using lang::Value;
using Rows = std::vector<std::vector<std::string>>;

// Adds the recurring round trips to the two-site fixture. The helpers work on whichever site has
// its tables open: the head office at the start, the branch after filialeAnlegen, either one after
// oeffnen. A failing ASSERT inside a helper leaves only that helper and the test goes on, so later
// failures can be mere consequences of the first.
class Austausch : public test::ZweiStellen {
 protected:
  // Looks the account up in the open site's KTO and passes the number in SNRTEXT to DBTRead. An
  // account that is not found gives a text of its own, so it cannot be mistaken for an account
  // with an empty memo.
  std::string memoOf(const std::string& konto) {
    table::WorkArea& kto = *table::areaByAlias("KTO");
    if (QXSEEK("KTO", 1, Value(konto)).text() == "EOF()") return "<kein Konto>";
    return DBTRead(static_cast<std::int64_t>(kto.get("SNRTEXT").asDouble()), "DBTKTO");
  }
  // A new account of a compared section (its definition lines given) goes
  // from the head office to the branch and is imported there.
  void vergleichsRunde(const std::string& konten) {
    // The definition lines must be in place before EXP_PROG runs. Afterwards the branch is the
    // open site, so callers can query its tables and its error text directly.
    definitionen("", konten);
    lang::setVariable("cFilPara", Value("/VERGL=NO"));
    eintrag("1200", "N");
    ASSERT_EQ(EXP_PROG("20261231"), 0);
    ASSERT_EQ(EXP_TRANS(), 0);
    filialeAnlegen();
    ASSERT_EQ(IMP_TRANS(), 0);
    ASSERT_EQ(IMP_PROG(), 0);
  }

  // The head office's export of the usual changes, handed over to B1.
  void zentraleExportiert() {
    // The memo has to exist before the "T" entry for SNRTEXT is exported. Together the four
    // entries cover a change, a new account, its memo text and a deletion.
    memo("1200", "Hausbank");
    eintrag("1000", "A");
    eintrag("1200", "N");
    eintrag("1200", "T", "20261217", "QXKTO.DBF", "SNRTEXT");
    eintrag("4711", "L");
    ASSERT_EQ(EXP_PROG("20261231"), 0);
    ASSERT_EQ(EXP_TRANS(), 0);
  }
};

TEST_F(Austausch, AChangedANewAndADeletedAccountArriveAndTheAcknowledgementComesBack) {
  zentraleExportiert();
  EXPECT_TRUE(has("k/FIL/TRANS/B1/QXFILANZ.DBF"));
  EXPECT_FALSE(has("k/FIL/EXP/B1.TMP/QXKENN.DBF")) << "the set folder is empty after the hand-over";
  EXPECT_TRUE(has("k/FIL/EXP/B1.SAV/20261217/QXFILANZ.DBF")) << "the dated save copy";
  // Each log row reads: direction (E or I), counterpart, ok mark, the sender's log record for an
  // import ("0" for an export), and the date of the acknowledgement, still empty here.
  EXPECT_EQ(log(zentrale()), (Rows{{"E", "B1", "J", "0", ""}}));

  filialeAnlegen();
  ASSERT_EQ(IMP_TRANS(), 0);
  EXPECT_FALSE(has("k/FIL/TRANS/B1/QXFILANZ.DBF")) << "fetching moves the set";
  ASSERT_EQ(IMP_PROG(), 0);
  EXPECT_EQ(konten(filiale()), (Rows{{"1000", "Kasse", "12.50", "hier"}, {"", "", "0.00", ""}, {"1200", "Bank", "300.00", ""}}))
      << "changed, deleted (blanked) and new; the field left out keeps the local value";
  EXPECT_EQ(memoOf("1200"), "Hausbank");
  // The "1" is the record of the head office's export in the head office's own log; it ties the
  // later acknowledgement to that export.
  EXPECT_EQ(log(filiale()), (Rows{{"I", "Z", "J", "1", ""}}));
  EXPECT_EQ(fehler(), "");

  // The branch's next export carries the acknowledgement back.
  eintrag("4712", "L");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  ASSERT_EQ(EXP_TRANS(), 0);
  // The import row now carries 20261217, the sign that its acknowledgement went out with this
  // export. The export itself is the second record of the branch's log, which is why the head
  // office logs "2" for it below.
  EXPECT_EQ(log(filiale()), (Rows{{"I", "Z", "J", "1", "20261217"}, {"E", "Z", "J", "0", ""}}));

  oeffnen(zentrale());
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  ASSERT_TRUE(fs.rlock());
  // Both sites share one machine, so the head office has to read from the directory the branch
  // handed its set over to. The record is locked for the change and released before IMP_TRANS
  // works with FILSYS.
  fs.put("IMP_READ", Value("\\FIL1\\TRANS"));
  fs.unlock();
  ASSERT_EQ(IMP_TRANS(), 0);
  ASSERT_EQ(IMP_PROG(), 0);
  EXPECT_EQ(log(zentrale()), (Rows{{"E", "B1", "J", "0", "20261217"}, {"I", "B1", "J", "2", ""}}))
      << "the head office's export is acknowledged";
}

TEST_F(Austausch, AFailedHandOverLeavesTheSetAndItsMarkerForTheNextRun) {
  eintrag("1000", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  // A plain file named B1 occupies the place of the directory, so creating the directory fails
  // while the export itself has already succeeded.
  write("k/FIL/TRANS/B1", "kein Ordner");  // the transfer directory cannot be made
  EXPECT_EQ(EXP_TRANS(), 2);
  // The marker holds the number of the export's log record, right-aligned to ten characters.
  EXPECT_EQ(read("k/FIL/EXP/B1.TMP/QXERRFILLOG.LFD"), "         1");
  EXPECT_TRUE(has("k/FIL/EXP/B1.TMP/QXFILANZ.DBF")) << "the set stays";
  EXPECT_EQ(log(zentrale()), (Rows{{"E", "B1", "", "0", ""}})) << "no ok";
  EXPECT_NE(fehler().find("Kopieren  von K:\\FIL\\EXP\\B1.TMP\\ nach K:\\FIL\\TRANS\\B1\\"), std::string::npos)
      << fehler();
  // The next run hands the waiting set over first.
  std::filesystem::remove(native("k/FIL/TRANS/B1"));
  eintrag("1200", "A");
  // With a set still waiting, EXP_PROG returns -1 and builds no new one. The entry for 1200 made
  // just before must therefore not show up in what is handed over.
  EXPECT_EQ(EXP_PROG("20261231"), -1);
  ASSERT_EQ(EXP_TRANS(), 0);
  EXPECT_EQ(log(zentrale()), (Rows{{"E", "B1", "J", "0", ""}}));
  // The first run had already filled the save folder 20261217, so the repeated hand-over saves to
  // the next number, .001.
  EXPECT_TRUE(has("k/FIL/EXP/B1.SAV/20261217.001/QXFILANZ.DBF")) << "the failed run's save folder was kept";
  // Only 1000 from the first export travels; a set rebuilt by the second run would list 1200 as
  // well.
  EXPECT_EQ(rows("K:\\FIL\\TRANS\\B1\\QXKENN.DBF", {"KENNUNG"}), (Rows{{"1000"}}));
}

TEST_F(Austausch, ConflictsGiveTheirMessages) {
  eintrag("4711", "N");  // not in the head office's table: travels without copy
  eintrag("1000", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  ASSERT_EQ(EXP_TRANS(), 0);
  filialeAnlegen();
  // In the delivered set 1000 becomes new (the branch has it: conflict) and
  // the other entry a change of the unknown 9999 with a copy.
  table::closeAll();
  {
    // The set is altered where the hand-over put it, before the branch fetches it, so that fetch
    // and import both see the changed entries.
    table::WorkArea* k = table::useArea(true, "DBFNTX", "K:\\FIL\\TRANS\\B1\\QXKENN.DBF", "Z", false);
    ASSERT_NE(k, nullptr);
    for (std::uint32_t r = 1; r <= k->lastRec(); ++r) {
      k->goTo(r);
      if (trimmed(field(*k, "KENNUNG")) == "1000") k->put("ART", Value("N"));
      if (trimmed(field(*k, "KENNUNG")) == "4711") {
        k->put("ART", Value("A"));
        k->put("KENNUNG", Value("9999"));
        // SNR names the entry's record in the copied table. 4711 travelled without a copy, so 1
        // points at the only record there, that of 1000; the import then fails on the unknown key
        // and not on an absent copy.
        k->put("SNR", Value(1));
      }
    }
    table::closeArea();
  }
  oeffnen(filiale());
  ASSERT_EQ(IMP_TRANS(), 0);
  ASSERT_EQ(IMP_PROG(), 0);
  const std::string f = fehler();
  // The two messages differ in wording: "Kenn 1000" belongs to the conflict and "Kennung 9999" to
  // the unknown key. Searching for the exact words shows which rule fired for which entry.
  EXPECT_NE(f.find("QXKTO.DBF Datei XX001 Kenn 1000"), std::string::npos) << f;
  EXPECT_NE(f.find(" vorhanden"), std::string::npos) << f;
  EXPECT_NE(f.find("QXKTO.DBF Datei XX001 Kennung 9999"), std::string::npos) << f;
  EXPECT_NE(f.find(" Datensatz nicht gefunden"), std::string::npos) << f;
  EXPECT_EQ(konten(filiale())[0], (std::vector<std::string>{"1000", "Alte Kasse", "1.00", "hier"}))
      << "the local record is not touched";
}

TEST_F(Austausch, ATooWideValueIsReportedAndTheEntrySkipped) {
  eintrag("1000", "A");
  eintrag("1200", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  ASSERT_EQ(EXP_TRANS(), 0);
  filialeAnlegen();
  // The branch's NAME is narrower than the head office's.
  table::closeAll();
  // NAME gets 4 characters here: "Kasse" with 5 is too wide, "Bank" with 4 just fits. One entry
  // thus fails and the other passes in the same run.
  table::createTable(filiale() + "QXKTO",
                     {{"KONTO", 'C', 8, 0}, {"NAME", 'C', 4, 0}, {"SALDO", 'N', 12, 2}, {"SNRTEXT", 'N', 10, 0}});
  {
    table::WorkArea* k = table::useArea(true, "DBFNTX", filiale() + "QXKTO", "KTO", true);
    fill(*k, {{Value("1000"), Value("alt")}, {Value("1200"), Value("alt")}});
    // The table was created anew, so its index on KONTO has to be built again; the import finds
    // accounts by key.
    k->orderCreate(filiale() + "QXKTO1.NTX", "KONTO", {}, false);
  }
  oeffnen(filiale());
  ASSERT_EQ(IMP_TRANS(), 0);
  ASSERT_EQ(IMP_PROG(), 0);
  // SALDO of 1000 stays 0.00 although 12.50 would fit: one field that is too wide holds back the
  // whole record, not just that field. The following entry is still applied.
  EXPECT_EQ(rows(filiale() + "QXKTO.DBF", {"KONTO", "NAME", "SALDO"}),
            (Rows{{"1000", "alt", "0.00"}, {"1200", "Bank", "300.00"}}));
  EXPECT_NE(fehler().find("QXKTO.DBF Datei XX001 Kennung 1000 "), std::string::npos) << fehler();
  EXPECT_NE(fehler().find(" Feld NAME zu breit"), std::string::npos) << fehler();
}

TEST_F(Austausch, ACutOffImportIsAppliedAgainWithoutApplyingTwice) {
  eintrag("1200", "N");
  eintrag("1000", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  ASSERT_EQ(EXP_TRANS(), 0);
  filialeAnlegen();
  ASSERT_EQ(IMP_TRANS(), 0);
  // A run cut off after the first entry: the new account is there and
  // marked, the marker names the log record, the log has no ok.
  {
    table::WorkArea* k = table::useArea(true, "DBFNTX", "K:\\FIL1\\IMP\\Z.TMP\\QXKENN.DBF", "Z", false);
    // Entries keep the order in which they were made, so 1200 is the first; the ASSERT guards the
    // setup against a change of that order.
    k->goTo(1);
    ASSERT_EQ(trimmed(field(*k, "KENNUNG")), "1200");
    k->put("IMPORTIERT", Value("J"));
    table::closeArea();
    // satzadd appends to the selected area, so KTO has to be selected first. The key alone is
    // enough, since an "N" entry conflicts as soon as the key exists.
    table::selectArea("KTO");
    ASSERT_TRUE(satzadd());
    table::areaByAlias("KTO")->put("KONTO", Value("1200"));
    table::areaByAlias("KTO")->unlock();
    // The "1" is the log record the first IMP_TRANS created. With this marker in the folder the
    // next fetch takes up that record again and adds none.
    write("k/FIL1/IMP/Z.TMP/QXFILIMP.LFD", "1");
  }
  // The next run's fetch finds the cut-off import and applies it again.
  ASSERT_EQ(IMP_TRANS(), 0);
  EXPECT_EQ(log(filiale()).size(), 1u) << "no new log record";
  ASSERT_EQ(IMP_PROG(), 0);
  // Without the IMPORTIERT "J" set above, the entry for 1200 would meet its own account and report
  // "vorhanden".
  EXPECT_EQ(fehler(), "") << "the new account is not applied twice";
  EXPECT_EQ(log(filiale()), (Rows{{"I", "Z", "J", "1", ""}}));
  EXPECT_FALSE(has("k/FIL1/IMP/Z.TMP/QXFILIMP.LFD"));
  // The run after it fetches normally: nothing is waiting.
  EXPECT_EQ(IMP_TRANS(), 1);
  EXPECT_EQ(lang::getVariable("cLetzteFehlerMeldung").text(), "Keine Import-Daten vorhanden !");
}

TEST_F(Austausch, TheFetchRefusesForeignAndIncompleteSets) {
  zentraleExportiert();
  filialeAnlegen();
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  ASSERT_TRUE(fs.rlock());
  // The set was sent by Z, so a counterpart Y in FILSYS makes the fetch refuse it by its sender,
  // before completeness matters.
  fs.put("GSTELLE", Value("Y"));
  fs.put("IMP_LW", Value("\\FIL1\\IMP"));
  fs.put("HIER", Value("B1"));
  fs.unlock();
  EXPECT_EQ(IMP_TRANS(), 1);
  // The literal is split after \x81 because a hex escape takes in every hex digit that follows:
  // "\x81berein" would read the b and e as part of the number.
  EXPECT_NE(fehler().find("Gegenstelle Z stimmt nicht \x81" "berein"), std::string::npos);
  ASSERT_TRUE(fs.rlock());
  fs.put("GSTELLE", Value("Z"));
  fs.unlock();
  // The counts table still names XX001.DBF, so the fetch can tell that the set is incomplete.
  std::filesystem::remove(native("k/FIL/TRANS/B1/XX001.DBF"));
  EXPECT_EQ(IMP_TRANS(), 1);
  EXPECT_NE(fehler().find("Daten sind nicht komplett"), std::string::npos);
  EXPECT_TRUE(has("k/FIL/TRANS/B1/QXFILANZ.DBF")) << "the set stays in the read directory";
}

TEST_F(Austausch, ACountsMismatchRefusesTheSet) {
  zentraleExportiert();
  filialeAnlegen();
  ASSERT_EQ(IMP_TRANS(), 0);
  // useArea selects the area it opens; keep brings back the previous selection when the test ends.
  table::KeepArea keep;
  table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\FIL1\\IMP\\Z.TMP\\QXFILANZ.DBF", "Z", false);
  a->goTo(1);
  // The count no longer agrees with the records in the copied table. The check comes before any
  // entry is applied, so one wrong count stops the import for all tables.
  a->put("ANZ_DSATZ", Value(5));
  table::closeArea();
  EXPECT_EQ(IMP_PROG(), 1);
  EXPECT_NE(fehler().find("Dateifehler in QXKTO.DBF"), std::string::npos);
  EXPECT_EQ(konten(filiale())[0][1], "Alte Kasse") << "nothing applied";
  EXPECT_EQ(log(filiale())[0][2], "") << "no ok";
}

TEST_F(Austausch, ACompareTableFillsItsCopyAndNeedsItsDirectory) {
  vergleichsRunde("ART=\"2\"\nDIR-VERGLEICH=\"\\VERGL\"\n");
  EXPECT_EQ(rows("K:\\VERGL\\QXKTO.DBF", {"KONTO", "NAME"}), (Rows{{"1200", "Bank"}}));
  EXPECT_EQ(konten(filiale()).back()[0], "1200");
  // The table counts twice, once for its own pass and once for the comparison pass, while the
  // single entry counts once: 2 and 1.
  EXPECT_EQ(rows(filiale() + "QXFILLOG.DBF", {"ANZ_DATEI", "ANZ_DSATZ"}), (Rows{{"2", "1"}}))
      << "the comparison pass counts the table, not its entries";
  EXPECT_EQ(fehler(), "");
}

TEST_F(Austausch, WithoutComparisonDirectoryTheCopyIsRefused) {
  vergleichsRunde("ART=\"2\"\n");
  // Two accounts were there and 1200 is the third. The refused comparison pass neither undoes the
  // import nor repeats it.
  EXPECT_EQ(konten(filiale()).size(), 3u) << "the table itself is imported once";
  EXPECT_NE(fehler().find("QXKTO.DBF DIR-VERGLEICH nicht definiert"), std::string::npos) << fehler();
}

// A folder of documents: every file travels whole (growth mode with a
// copy log on each side), a name as received must stay in the target.
class Dateikopie : public Austausch {
 protected:
  void SetUp() override {
    // The base class has to set up the sites first; the definitions and documents are then added
    // to the head office. C.PDF lies outside *.TXT and shows that the pattern filters.
    Austausch::SetUp();
    definitionen("", "", "[DOKU]\nART=\"3\"\nDATEI=\"DOKU\"\nWELCHE=\"*.TXT\"\nDIR-QUELLE=\"K:\\DOK\"\n"
                         "IMP-DIR-QUELLE=\"K:\\DOKZIEL\"\nZUWACHS=\"JA\"\nLOG-DATEI=\"QXDOKLOG\"\n");
    write("k/DOK/A.TXT", "alpha");
    write("k/DOK/B.TXT", "beta");
    write("k/DOK/C.PDF", "nicht");
  }
  // Reads the counts table of the head office's set, one row for each document. It has to be
  // called between EXP_PROG and EXP_TRANS, because the hand-over empties the set folder.
  Rows anz() { return rows(setDir() + "QXFILANZ.DBF", {"DATEI", "DATEINAME"}); }
};

TEST_F(Dateikopie, NewFilesTravelOnceAndArriveUnderTheirNames) {
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(anz(), (Rows{{"DOKU", "A.TXT"}, {"DOKU", "B.TXT"}}));
  // Documents travel under running numbers; the real name is kept only in DATEINAME, and the
  // import names the target file from it.
  EXPECT_EQ(read("k/FIL/EXP/B1.TMP/XX000001"), "alpha");
  EXPECT_EQ(read("k/FIL/EXP/B1.TMP/XX000002"), "beta");
  EXPECT_EQ(rows(dataPath("QXFILLOG.DBF"), {"ANZ_DATEI", "ANZ_DSATZ"}), (Rows{{"3", "2"}}));
  ASSERT_EQ(EXP_TRANS(), 0);
  filialeAnlegen();
  ASSERT_EQ(IMP_TRANS(), 0);
  ASSERT_EQ(IMP_PROG(), 0);
  EXPECT_EQ(read("k/DOKZIEL/A.TXT"), "alpha");
  EXPECT_EQ(read("k/DOKZIEL/B.TXT"), "beta");
  EXPECT_EQ(rows(filiale() + "QXDOKLOG.DBF", {"DATEINAME"}), (Rows{{"A.TXT"}, {"B.TXT"}}))
      << "the receiver's copy log";
  EXPECT_EQ(fehler(), "");
  // Back at the head office unchanged files do not travel again: the set is empty.
  oeffnen(zentrale());
  // The sender's QXDOKLOG already lists both files, so growth mode finds nothing to send and
  // EXP_PROG returns 1.
  EXPECT_EQ(EXP_PROG("20261231"), 1);
}

TEST_F(Dateikopie, AReceivedNameOutsideTheTargetFolderIsRefused) {
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  {
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", setDir() + "QXFILANZ.DBF", "Z", false);
    a->goTo(1);
    a->put("DATEINAME", Value("..\\BOESE.TXT"));
    a->goTo(2);
    a->put("DATEINAME", Value("C:\\X.TXT"));
    table::closeArea();
  }
  ASSERT_EQ(EXP_TRANS(), 0);
  filialeAnlegen();
  ASSERT_EQ(IMP_TRANS(), 0);
  // A refused name costs only its own file: the import walks on and still returns 0.
  ASSERT_EQ(IMP_PROG(), 0);
  EXPECT_FALSE(has("k/BOESE.TXT"));
  EXPECT_FALSE(has("c/X.TXT"));
  EXPECT_NE(fehler().find("Dateiname ..\\BOESE.TXT nicht zul\x84ssig"), std::string::npos) << fehler();
  EXPECT_NE(fehler().find("Dateiname C:\\X.TXT nicht zul\x84ssig"), std::string::npos) << fehler();
}

// A table's work in progress (the engine's intent and slot files, a pack's
// side file) neither travels nor is placed where tables lie.
TEST_F(Dateikopie, ATablesWorkInProgressNeitherTravelsNorArrives) {
  definitionen("", "", "[DOKU]\nART=\"3\"\nDATEI=\"DOKU\"\nWELCHE=\"*.*\"\nDIR-QUELLE=\"K:\\DOK\"\n"
                       "IMP-DIR-QUELLE=\"K:\\DOKZIEL\"\nZUWACHS=\"JA\"\nLOG-DATEI=\"QXDOKLOG\"\n");
  write("k/DOK/QXDOK.TIN", "slot");
  write("k/DOK/QXDOK.TPK", "pack");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  // With *.* C.PDF travels too, while QXDOK.TIN and QXDOK.TPK match the pattern and are left out
  // all the same.
  EXPECT_EQ(anz(), (Rows{{"DOKU", "A.TXT"}, {"DOKU", "B.TXT"}, {"DOKU", "C.PDF"}}));
  {
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", setDir() + "QXFILANZ.DBF", "Z", false);
    a->goTo(1);
    // Renames the entry of A.TXT after the export, so the import has to apply the rule itself and
    // cannot rely on the sender.
    a->put("DATEINAME", Value("QXKTO.TI1"));
    table::closeArea();
  }
  ASSERT_EQ(EXP_TRANS(), 0);
  filialeAnlegen();
  ASSERT_EQ(IMP_TRANS(), 0);
  ASSERT_EQ(IMP_PROG(), 0);
  EXPECT_FALSE(has("k/DOKZIEL/QXKTO.TI1"));
  EXPECT_EQ(read("k/DOKZIEL/B.TXT"), "beta");
  EXPECT_NE(fehler().find("Dateiname QXKTO.TI1 nicht \x81" "bernommen (Arbeitsdatei einer Tabelle)"), std::string::npos)
      << fehler();
}

TEST_F(Dateikopie, AllFilesWithoutGrowthModeAndTheDeletingMode) {
  definitionen("", "", "[DOKU]\nART=\"3\"\nDATEI=\"DOKU\"\nWELCHE=\"*.TXT\"\nDIR-QUELLE=\"K:\\DOK\"\n"
                       "ZUWACHS=\"LOESCHEN\"\nLOG-DATEI=\"QXDOKLOG\"\n");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(anz().size(), 2u);
  EXPECT_FALSE(has("k/DOK/A.TXT")) << "copied sources are erased once the set is complete";
  EXPECT_TRUE(has("k/DOK/C.PDF"));
  EXPECT_EQ(rows(dataPath("QXDOKLOG.DBF"), {"DATEINAME"}), Rows{}) << "the log receives no records";
}

TEST_F(Austausch, StampsThatDifferOnlyByAnHourOrTwoCountAsUnchanged) {
  struct Fall {
    const char *alt, *neu;
    // The expected result: true means the file counts as changed. Differences of exactly one or
    // two hours pass as equal, while three hours, one second, a full day or an empty old stamp do
    // not.
    bool anders;
  } faelle[] = {
      {"2026121710:00:00", "2026121710:00:00", false}, {"2026121710:00:00", "2026121711:00:00", false},
      {"2026121710:00:00", "2026121712:00:00", false}, {"2026121710:00:00", "2026121713:00:00", true},
      {"2026121710:00:00", "2026121710:00:01", true},  {"2026121710:00:00", "2026121810:00:00", true},
      {"", "2026121710:00:00", true},
  };
  for (const Fall& f : faelle) EXPECT_EQ(fil_Zeitvergleich(f.alt, f.neu), f.anders) << f.alt << " " << f.neu;
}

TEST_F(Austausch, SaveFoldersOfOneDayAreNumbered) {
  // LWERK_CREATE gives the first folder that does not yet hold the named file: the plain date,
  // then .001, then .002.
  EXPECT_EQ(LWERK_CREATE("K:\\S\\20261217", "QXFILANZ.DBF"), "K:\\S\\20261217");
  write("k/S/20261217/QXFILANZ.DBF", "x");
  EXPECT_EQ(LWERK_CREATE("K:\\S\\20261217", "QXFILANZ.DBF"), "K:\\S\\20261217.001");
  write("k/S/20261217.001/QXFILANZ.DBF", "x");
  EXPECT_EQ(LWERK_CREATE("K:\\S\\20261217", "QXFILANZ.DBF"), "K:\\S\\20261217.002");
  // Both folders hold a counts file, so the result is 0. Nothing was written to .002, which gives
  // 1 whether it is the first or the second argument.
  EXPECT_EQ(LWERK_PRUEF("K:\\S\\20261217\\", "K:\\S\\20261217.001"), 0);
  EXPECT_EQ(LWERK_PRUEF("K:\\S\\20261217\\", "K:\\S\\20261217.002"), 1);
  EXPECT_EQ(LWERK_PRUEF("K:\\S\\20261217.002\\", "K:\\S\\20261217"), 1) << "an empty first folder";
}

TEST_F(Austausch, ACopiedSetCarriesItsCountsFileLastAndNoTemporaryNames) {
  write("k/A/QXFILANZ.DBF", "anz");
  write("k/A/XX001.DBF", "eins");
  write("k/A/QXKENN.DBF", "kenn");
  std::filesystem::create_directories(native("k/B"));
  ASSERT_EQ(FIL_DCOPY("K:\\A\\", "K:\\B\\"), 0);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(native("k/B"))) names.push_back(e.path().filename());
  // directory_iterator gives the names in no defined order, so they are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"QXFILANZ.DBF", "QXKENN.DBF", "XX001.DBF"}));
  EXPECT_EQ(read("k/B/XX001.DBF"), "eins");
  // A target that cannot take the files: no counts file arrives.
  EXPECT_EQ(FIL_DCOPY("K:\\A\\", "K:\\NICHTDA\\"), 1);
  EXPECT_FALSE(has("k/NICHTDA/QXFILANZ.DBF"));
  EXPECT_EQ(FIL_DCOPY("K:\\LEER\\", "K:\\B\\"), 1);
}

}  // namespace
}  // namespace qx::filial
