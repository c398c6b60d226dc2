// The export of one counterpart into an exchange set: the set files, the
// record and memo copies, the log record, the previous set in the transfer
// directory, empty and undelivered sets.
#include "basics/filial/filexport.h"

#include <gtest/gtest.h>

#include "basics/filial/filial_testutil.h"
#include "basics/filial/fildkomp.h"
#include "basics/filial/filsatz.h"
#include "basics/filial/filsdf.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/filial/filsukopie.h"
#include "platform/table/table.h"
#include "basics/function/records/memokette.h"

namespace qx::filial {
namespace {

using lang::Value;
using Rows = std::vector<std::vector<std::string>>;

// Reads the results back from the files on disk, not from the export's own areas. fehler() gives
// an empty text when no error log was written, so a test can compare with "".
class Export : public test::FilialTables {
 protected:
  Rows set(const std::string& file, const std::vector<std::string>& fields) { return rows(setDir() + file, fields); }
  Rows log() { return rows(dataPath("QXFILLOG.DBF"), {"EXP_IMP", "GSTELLE", "ANZ_DATEI", "ANZ_DSATZ"}); }
  std::string fehler() { return has("k/QX5/FIRMA1/QXFILERR.LOG") ? read("k/QX5/FIRMA1/QXFILERR.LOG") : ""; }
};

// Seven entries cover the kinds of the journal. The log's ANZ_DSATZ of 4 is two record copies, one
// memo copy and one deletion; 9999 is not found and adds nothing. The entries N and A of 1200
// merge into one "?", and the entry dated 20270105 lies after the limit 20261231, so it remains in
// the central journal.
TEST_F(Export, ChangedNewAndDeletedAccountsMakeACompleteSet) {
  memo("1200", "Hausbank, Kontoauszug monatlich");
  eintrag("1000", "A");
  eintrag("1200", "N");
  eintrag("1200", "A");
  eintrag("1200", "T", "20261217", "QXKTO.DBF", "SNRTEXT");
  eintrag("4711", "L");
  eintrag("9999", "A");  // not in the table: stays in the extract without copy
  eintrag("1000", "A", "20270105");  // after the date limit
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  // QXFILANZ: the table record is the head as well.
  EXPECT_EQ(set("QXFILANZ.DBF", {"DATEI", "ANZ_DSATZ", "ANZ_LOESCH", "ANZ_DBT", "GSTELLE", "LOGNR", "BISDATUM", "DATUM"}),
            (Rows{{"QXKTO.DBF", "2", "1", "1", "Z", "1", "20261231", "20261217"}}));
  const Rows xx = set("XX001.DBF", {"KONTO", "NAME", "SALDO", "GEHEIMNIS"});
  EXPECT_EQ(xx, (Rows{{"1000", "Kasse", "12.50", "y"}, {"1200", "Bank", "300.00", "y"}}));
  {
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", setDir() + "XX001.DBF", "ZZ", true, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->fieldPos("GEHEIM"), 0) << "the field left out";
    EXPECT_NE(a->fieldPos("GEHEIMNIS"), 0) << "a longer name beginning with it";
    table::closeArea();
  }
  // The extract: one entry per record and kind, SNR naming the copies.
  EXPECT_EQ(set("QXKENN.DBF", {"KENNUNG", "ART", "SNR"}),
            (Rows{{"1000", "A", "1"}, {"1200", "?", "2"}, {"1200", "T", "1"}, {"4711", "L", "0"}, {"9999", "A", "0"}}));
  {
    table::KeepArea keep;
    table::useArea(true, "DBFNTX", setDir() + "XXDBT.DBF", "ZZDBT", true, true);
    EXPECT_EQ(DBTRead(1, "ZZDBT"), "Hausbank, Kontoauszug monatlich");
    table::closeArea();
  }
  EXPECT_FALSE(has("k/FIL/EXP/B1.TMP/QXKENN.NTX"));
  // The log record with its counts; the central journal keeps the later entry only.
  EXPECT_EQ(log(), (Rows{{"E", "B1", "1", "4"}}));
  EXPECT_EQ(rows(dataPath("QXKENN.DBF"), {"KENNUNG"}).back(), (std::vector<std::string>{"1000"}));
  EXPECT_EQ(rows(dataPath("QXKENN.DBF"), {"KENNUNG"})[0], (std::vector<std::string>{""}));
  EXPECT_TRUE(table::areaByAlias("KTO") != nullptr) << "an open table stays open";
  EXPECT_EQ(fehler(), "");
}

// Reads the tables with the Python library dbfread, so an error shared by the writing and reading
// code here cannot hide. Each copied record is compared field by field with the source record of
// the same KONTO, and the key list shows that GEHEIM did not travel.
TEST_F(Export, AnIndependentReaderSeesTheSetAsTheSource) {
  eintrag("1000", "A");
  eintrag("8400", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  // Closes the tables before another process reads their files.
  table::closeAll();
  const std::string py = os::test::shellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "src={r['KONTO']:r for r in dbfread.DBF(sys.argv[1])}\n"
      "for r in dbfread.DBF(sys.argv[2]):\n"
      "  s=src[r['KONTO']]\n"
      "  print(r['KONTO'], all(r[k]==s[k] for k in r), sorted(r.keys()))\n"
      "print([(r['KENNUNG'],r['SNR']) for r in dbfread.DBF(sys.argv[3])])\n"
      "print([(r['DATEI'],r['ANZ_DSATZ']) for r in dbfread.DBF(sys.argv[4])])\" '" +
      native("k/QX5/FIRMA1/QXKTO.DBF") + "' '" + setNative("XX001.DBF") + "' '" + setNative("QXKENN.DBF") + "' '" +
      setNative("QXFILANZ.DBF") + "'");
  EXPECT_EQ(py,
            "1000 True ['GEHEIMNIS', 'KONTO', 'NAME', 'SALDO', 'SNRTEXT']\n"
            "8400 True ['GEHEIMNIS', 'KONTO', 'NAME', 'SALDO', 'SNRTEXT']\n"
            "[('1000', 1), ('8400', 2)]\n"
            "[('QXKTO.DBF', 2)]\n");
}

// GEHEIM, which is missing from the copies in the test above, travels once FELD-NUR names it. Two
// fields in the copy prove that the others stay behind.
TEST_F(Export, OnlyTheFieldsOfTheOnlyListTravel) {
  definitionen("", "FELD-NUR=\"KONTO,GEHEIM\"\n");
  eintrag("1000", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  table::KeepArea keep;
  table::WorkArea* a = table::useArea(true, "DBFNTX", setDir() + "XX001.DBF", "ZZ", true, true);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->fieldCount(), 2);
  EXPECT_EQ(a->fieldName(1), "KONTO");
  EXPECT_EQ(a->fieldName(2), "GEHEIM");
}

// Two T entries that write no text still count: ANZ_DBT is 2 and the log shows 3 with the one
// record copy. The 77 is set by hand, so the test can tell a number left alone from one reset to
// 0.
TEST_F(Export, MemoEntriesByTheirPairs) {
  memo("1000", "");
  eintrag("1000", "T", "20261217", "QXKTO.DBF", "SNRTEXT");  // empty text: SNR 0, nothing written
  eintrag("1200", "T", "20261217", "QXKTO.DBF", "ANDERES");  // no pair: SNR kept
  {
    table::WorkArea& k = *table::areaByAlias("KENN");
    // eintrag has just appended the entry, so the last record is the one to change.
    k.goBottom();
    ASSERT_TRUE(k.rlock());
    k.put("SNR", Value(77));
    k.unlock();
  }
  eintrag("1200", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("QXKENN.DBF", {"KENNUNG", "ART", "SNR"}),
            (Rows{{"1000", "T", "0"}, {"1200", "T", "77"}, {"1200", "A", "1"}}));
  EXPECT_EQ(set("QXFILANZ.DBF", {"ANZ_DSATZ", "ANZ_DBT"}), (Rows{{"1", "2"}}));
  EXPECT_EQ(set("XXDBT.DBF", {"INHALT"}), Rows{}) << "no text was written";
  EXPECT_EQ(log(), (Rows{{"E", "B1", "1", "3"}}));
}

// An empty DBT reaches the export as an empty aDBT. The T entry then finds no pair list, no memo
// table is created, and the log counts the record copy of 1200 alone.
TEST_F(Export, WithoutMemoPairsATextEntryIsNotCopied) {
  definitionen("", "DBT=\"\"\n");
  memo("1000", "Notiz");
  eintrag("1000", "T", "20261217", "QXKTO.DBF", "SNRTEXT");
  eintrag("1200", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("QXFILANZ.DBF", {"ANZ_DSATZ", "ANZ_DBT"}), (Rows{{"1", "0"}}));
  EXPECT_FALSE(has("k/FIL/EXP/B1.TMP/XXDBT.DBF"));
  EXPECT_EQ(log(), (Rows{{"E", "B1", "1", "1"}})) << "the T entry is not counted";
}

// One entry for each outcome. 1000 is found and then dropped, so the pack takes it out of the
// extract. 8400 is held back before the seek and stays with SNR 0. 1200 is copied, and the hook
// after the record changes NAME in the copy, not in the source.
TEST_F(Export, RecordHooksDropOrHoldBackEntries) {
  definitionen("", "EXP-SATZ-VORHER=KTO->KONTO = \"1000\"\nEXP-SATZ-SEEK-VORHER=IIF(TRIM(ZWIKENN->KENNUNG) == \"8400\", 1, 0)\n"
                   "EXP-SATZ-NACHHER=ZWIDATEI->NAME := \"gesendet\"\n");
  eintrag("1000", "A");
  eintrag("1200", "A");
  eintrag("8400", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("QXKENN.DBF", {"KENNUNG", "SNR"}), (Rows{{"1200", "1"}, {"8400", "0"}}));
  EXPECT_EQ(set("XX001.DBF", {"KONTO", "NAME"}), (Rows{{"1200", "gesendet"}}));
}

// Deletions are counted without reading the source, so no XX001.DBF appears. The set still counts
// as complete with result 0, because the log's ANZ_DSATZ is 2 although the table's own ANZ_DSATZ
// is 0.
TEST_F(Export, OnlyDeletionsGiveNoCopyFile) {
  eintrag("4711", "L");
  eintrag("4712", "L");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("QXFILANZ.DBF", {"ANZ_DSATZ", "ANZ_LOESCH"}), (Rows{{"0", "2"}}));
  EXPECT_FALSE(has("k/FIL/EXP/B1.TMP/XX001.DBF"));
}

// The log shows 2 tables and 1 record. ART "4" matches no export branch and is counted with 0
// records; NURVERGL falls to its filter value of 1, and STUFE9 to a level that cStufe does not
// contain. /VERGL=NO keeps the comparison pass from running for these sections.
TEST_F(Export, KindsOutsideTheJournalExportAreCountedOnly) {
  definitionen("", "", "[ANDERE]\nART=\"4\"\nDATEI=\"QXANDERE.DBF\"\nALIAS=\"ANDERE\"\n"
                   "[NURVERGL]\nART=\"2\"\nDATEI=\"QXV.DBF\"\nALIAS=\"V\"\nNUR-VERGLEICH-FILTER=1\nSTUFE=\"1\"\n"
                   "[STUFE9]\nART=\"2\"\nDATEI=\"QXS.DBF\"\nALIAS=\"S\"\nSTUFE=\"9\"\n");
  lang::setVariable("cFilPara", Value("/VERGL=NO"));
  eintrag("1000", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(log(), (Rows{{"E", "B1", "2", "1"}})) << "accounts and the ART 4 table";
}

// The entry creates a FILANZ record but finds no account, so ANZ_DSATZ stays 0 and emptySet ends
// the run. The blank EXP_IMP and GSTELLE come from delsatz on the log record appended earlier in
// the same run.
TEST_F(Export, NothingFoundGivesAnEmptySetAndKeepsNothingPending) {
  eintrag("9999", "A");
  EXPECT_EQ(EXP_PROG("20261231"), 1);
  EXPECT_EQ(lang::getVariable("cLetzteFehlerMeldung").text(), " Keine Export-Daten vorhanden");
  EXPECT_EQ(log(), (Rows{{"", "", "0", "0"}})) << "the log record is blanked";
  EXPECT_EQ(set("QXKENN.DBF", {"KENNUNG"}), (Rows{{"9999"}})) << "the entry waits for the next run";
}

// The marker holds "1", the number of the log record of the waiting set. The second call moves
// FILLOG to it, erases the marker and returns before the journal is touched, so the entry for 1200
// is still in the central table.
TEST_F(Export, AnUndeliveredSetIsHandedOverFirst) {
  eintrag("1000", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  write("k/FIL/EXP/B1.TMP/QXERRFILLOG.LFD", "1");
  eintrag("1200", "A");
  EXPECT_EQ(EXP_PROG("20261231"), -1);
  EXPECT_FALSE(has("k/FIL/EXP/B1.TMP/QXERRFILLOG.LFD"));
  EXPECT_EQ(table::areaByAlias("FILLOG")->recno(), 1u);
  EXPECT_EQ(log().size(), 1u) << "nothing new was built";
  EXPECT_EQ(rows(dataPath("QXKENN.DBF"), {"KENNUNG"}).back(), (std::vector<std::string>{"1200"}));
}

class Uebernahme : public Export {
 protected:
  // A first set, delivered into the transfer directory as the transfer does.
  void delivered() {
    // The files are moved and not copied, so the set folder is empty when the next export starts
    // and the old set exists in the transfer directory alone. The ASSERT macros leave this helper,
    // not the test that called it.
    eintrag("1000", "A");
    ASSERT_EQ(EXP_PROG("20261231"), 0);
    std::filesystem::create_directories(native("k/FIL/TRANS/B1"));
    for (const auto& e : std::filesystem::directory_iterator(native("k/FIL/EXP/B1.TMP"))) {
      std::filesystem::rename(e.path(), native("k/FIL/TRANS/B1/" + e.path().filename().string()));
    }
  }
};

// The entry for 1000 comes from the uncollected set and is copied anew beside 1200, so both carry
// numbers of the new copy. The old log record turns from "E" to "W", the new one counts 2, and the
// transfer directory is emptied after the takeover.
TEST_F(Uebernahme, AnUncollectedSetIsTakenIntoTheNextOne) {
  delivered();
  eintrag("1200", "N");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("QXKENN.DBF", {"KENNUNG", "ART", "SNR"}), (Rows{{"1000", "A", "1"}, {"1200", "N", "2"}}));
  EXPECT_EQ(log(), (Rows{{"W", "B1", "1", "1"}, {"E", "B1", "1", "2"}}));
  EXPECT_TRUE(std::filesystem::is_empty(native("k/FIL/TRANS/B1")));
}

// In the first set the entry for 1000 had SNR 1. In the new set record 1 belongs to 1200, so a
// number carried over would name the wrong account. Because KONTO is now 1001 the seek fails, and
// the 0 set at the takeover stays.
TEST_F(Uebernahme, TakenEntriesWithoutNewCopyNameNoRecord) {
  delivered();
  // The record went meanwhile without a journal entry: no new copy.
  table::WorkArea& kto = *table::areaByAlias("KTO");
  ASSERT_NE(QXSEEK("KTO", 1, Value("1000")).text(), "EOF()");
  ASSERT_TRUE(kto.rlock());
  kto.put("KONTO", Value("1001"));
  kto.unlock();
  eintrag("1200", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("QXKENN.DBF", {"KENNUNG", "SNR"}), (Rows{{"1000", "0"}, {"1200", "1"}}));
}

// Written in lower case on purpose of the comparison: the parameter is read in upper case. The
// stop comes before the log record is appended, so the single record is that of the first export,
// and the waiting set is left in place.
TEST_F(Uebernahme, CheckRefusesWhileThePreviousSetWaits) {
  delivered();
  definitionen("DIR-TRANS-LOESCHEN=\"check\"\n");
  eintrag("1200", "N");
  EXPECT_EQ(EXP_PROG("20261231"), 1);
  EXPECT_NE(fehler().find("Export davor ist nicht eingelesen !"), std::string::npos);
  EXPECT_EQ(log().size(), 1u) << "no log record";
  EXPECT_TRUE(has("k/FIL/TRANS/B1/QXKENN.DBF"));
}

// Nothing is taken over, so the new set holds 1200 alone. The first log record keeps "E" because
// the old set's head is not read in this mode.
TEST_F(Uebernahme, JaThrowsThePreviousSetAway) {
  delivered();
  definitionen("DIR-TRANS-LOESCHEN=\"JA\"\n");
  eintrag("1200", "N");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("QXKENN.DBF", {"KENNUNG"}), (Rows{{"1200"}}));
  EXPECT_EQ(log(), (Rows{{"E", "B1", "1", "1"}, {"E", "B1", "1", "1"}}));
}

// The refusal comes before the pending journal is made. The entry for 1000 therefore stays in the
// central journal with its key, and no log record is appended.
TEST_F(Export, ACounterpartWithoutNumberIsRefusedAndTheJournalKept) {
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  ASSERT_TRUE(fs.rlock());
  fs.put("GSTELLE_NR", Value(""));
  fs.unlock();
  eintrag("1000", "A");
  EXPECT_EQ(EXP_PROG("20261231"), 1);
  EXPECT_EQ(rows(dataPath("QXKENN.DBF"), {"KENNUNG"}), (Rows{{"1000"}}));
  EXPECT_EQ(log().size(), 0u);
  EXPECT_NE(fehler().find("ohne Filialnummer"), std::string::npos);
}

// Of the 60 records made here four are imports, and one yields an acknowledgement. Index 0 lies
// before the window, 58 belongs to B2 and 59 already has an ANTW_DATUM. Index 57 remains and gives
// LOGNR 100 + 57 = 157. The export's own log record is number 61, which makes the window 11 to 61.
TEST_F(Export, AcknowledgementsFollowTheTables) {
  table::WorkArea& l = *table::areaByAlias("FILLOG");
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(l.append());
    l.put("EXP_IMP", Value(i == 0 || i >= 57 ? "I" : "E"));
    l.put("GSTELLE", Value(i == 58 ? "B2" : "B1"));
    l.put("ANTW_LOGNR", Value(100 + i));
    l.put("DATUM", Value("20261210"));
    l.put("SACHBE", Value("003"));
    if (i == 59) l.put("ANTW_DATUM", Value("20261211"));
    l.unlock();
  }
  eintrag("1000", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  // Only the last 51 log records are read: the import of record 1 is too old.
  EXPECT_EQ(set("QXFILANZ.DBF", {"DATEI", "LOGNR", "DATUM", "SACHBE"}),
            (Rows{{"QXKTO.DBF", "61", "20261217", "007"}, {"", "157", "20261210", "003"}}));
}

class Sukzessiv : public Export {
 protected:
  // The growing table QXNEU with n records, keyed on NR.
  void neu(int n) {
    // The file is created again under the same name, so an area still open on it has to go first.
    closedbfAlias("NEU");
    table::Table::create(dataPath("QXNEU.DBF"), {{"NR", 'C', 8, 0}, {"SNRTEXT", 'N', 10, 0}});
    {
      // Opened exclusively and filled in one go; the index on NR is built afterwards over the
      // finished records.
      auto t = table::Table::open(dataPath("QXNEU.DBF"), {.shared = false});
      std::string rec = t->blankRecord();
      for (int i = 1; i <= n; ++i) {
        t->putField(rec.data(), 0, Value("N" + std::to_string(i)));
        t->appendRecord(rec.data());
      }
      t->commit();
    }
    table::WorkArea* a = table::useArea(true, "DBFNTX", dataPath("QXNEU.DBF"), "NEU", true);
    a->orderCreate(dataPath("QXNEU1.NTX"), "NR", {}, false);
  }
  void abschnitt(const std::string& extra = "") {
    definitionen("", "", "[NEU]\nART=\"5\"\nDATEI=\"QXNEU.DBF\"\nALIAS=\"NEU\"\nLOG-DATEI=\"QXNEU.LOG\"\n" + extra);
    // Needed where FIL_SuKopie is called directly: in an export the loop of comparisons sets this
    // name.
    lang::declarePrivate("cExpBereich", Value("NEU"));
  }
  std::uint32_t marker() { return table::areaByAlias("KENN")->lastRec(); }
};

// Each case gives the table size, the stored counter and the markers expected. Without a counter
// 10000 records are all marked but 10001 give none. With a counter the growth counts: 520 - 500 =
// 20, and an equal or smaller table gives 0. A memo pair doubles the markers, 30 records giving
// 60.
TEST_F(Sukzessiv, NewRecordsByTheirNumberAndTheFirstRunOfALargeTable) {
  struct Fall {
    int records;
    const char* stored;  // nullptr: no counter file
    std::uint32_t markers;
    const char* dbt;
  } faelle[] = {
      {10000, nullptr, 10000, ""},
      {10001, nullptr, 0, ""},
      {520, "       500", 20, ""},
      {520, "       520", 0, ""},
      {300, "       500", 0, ""},
      {30, nullptr, 60, "DBT={{\"SNRTEXT\",\"DBTKTO\"}}\n"},
  };
  for (const Fall& f : faelle) {
    // A fresh journal for each case, so lastRec is the number of markers of this case alone.
    closedbfAlias("KENN");
    makeTable("QXKENN", kennStruktur(), {}, "KENN");
    neu(f.records);
    abschnitt(f.dbt);
    if (f.stored) write("k/QX5/FIRMA1/QXNEU.LOG", f.stored);
    else std::filesystem::remove(native("k/QX5/FIRMA1/QXNEU.LOG"));
    EXPECT_TRUE(FIL_SuKopie());
    EXPECT_EQ(marker(), f.markers) << f.records << " " << (f.stored ? f.stored : "-");
    // The counter is rewritten in each case, also when nothing was marked: 10 places, right
    // aligned, as in "       520".
    char want[16];
    std::snprintf(want, sizeof want, "%10d", f.records);
    EXPECT_EQ(read("k/QX5/FIRMA1/QXNEU.LOG"), want);
  }
  // The markers of the last case: the key of the record, N then T.
  table::WorkArea& k = *table::areaByAlias("KENN");
  k.goTo(1);
  EXPECT_EQ(trimmed(field(k, "KENNUNG")) + trimmed(field(k, "ART")) + trimmed(field(k, "DATEI")), "N1NQXNEU.DBF");
  k.goTo(2);
  EXPECT_EQ(trimmed(field(k, "ART")) + trimmed(field(k, "REF_MACRO")), "TSNRTEXT");
}

// The counter 3 against 5 records marks N4 and N5. The same run then distributes these markers and
// copies the two records, which shows that the successive copy comes before the journal is
// distributed.
TEST_F(Sukzessiv, TheExportShipsTheGrowth) {
  neu(5);
  abschnitt();
  write("k/QX5/FIRMA1/QXNEU.LOG", "         3");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("QXFILANZ.DBF", {"DATEI", "ANZ_DSATZ"}), (Rows{{"QXNEU.DBF", "2"}}));
  EXPECT_EQ(set("XX001.DBF", {"NR"}), (Rows{{"N4"}, {"N5"}}));
}

// Four records, two markers: N2 falls to the record hook and record 3 has a blank NR. KENNUNG
// holds NR although INDEX-FELD names SNRTEXT. The journal cuts the file name to 12 characters, the
// log line to 15.
TEST_F(Sukzessiv, ANewDefinitionMarksEveryRecordWithAKey) {
  neu(4);
  {
    table::WorkArea& n = *table::areaByAlias("NEU");
    n.goTo(3);
    ASSERT_TRUE(n.rlock());
    n.put("NR", Value(""));
    n.unlock();
  }
  definitionen("", "", "[NEU]\nDATEI=\"QXNEU_MIT_LANGEM_NAMEN.DBF\"\nALIAS=\"NEU\"\nINDEX-NR=0\nINDEX-FELD=\"SNRTEXT\"\n"
                       "EXP-SATZ-VORHER=IIF(TRIM(NEU->NR) == \"N2\", 1, 0)\n");
  lang::declarePrivate("cExpBereich", Value("NEU"));
  makeTable("QXNEUK", kennStruktur(), {}, "NEUKENN");
  EXPECT_TRUE(Fil_NEUDEF());
  EXPECT_EQ(rows(dataPath("QXNEUK.DBF"), {"KENNUNG", "ART", "DATEI", "DATUM"}),
            (Rows{{"N1", "?", "QXNEU_MIT_LA", "20261217"}, {"N4", "?", "QXNEU_MIT_LA", "20261217"}}))
      << "the journal's DATEI is 12 wide";
  const std::string log = read("k/QX5/FIRMA1/QXFILNEU.LOG");
  EXPECT_EQ(log.substr(0, 30), "Neu-Def QXNEU_MIT_LANGE Dauer ");
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

// Each line is 6 + 8 + 2 = 16 characters wide: KONTO, NAME and EXTRA, which the source lacks and
// which stays blank. A 0x1A byte ends the file. The call sits in the hook after the table's last
// record, when the copies exist.
TEST_F(Export, TheRecordsOfASetAlsoAsFixedWidthText) {
  table::createTable(dataPath("KUNDE.SDF"), {{"KONTO", 'C', 6, 0}, {"NAME", 'C', 8, 0}, {"EXTRA", 'C', 2, 0}});
  definitionen("", "EXP-DATEI-NACHHER=SDF_DATEI(\"N\", \"KUNDE\", \"KUNDE\")\n");
  eintrag("1000", "A");
  eintrag("1200", "A");
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(read("k/FIL/EXP/B1.TMP/KUNDE.ASC"), "1000  Kasse     \r\n1200  Bank      \r\n\x1a");
  EXPECT_EQ(rows(dataPath("KUNDE.SDF"), {"KONTO"}).size(), 2u);
  // "L" empties the cumulative table and leaves the text alone.
  lang::declarePrivate("cFilTMP", Value(setDir()));
  SDF_DATEI("L", "KUNDE", "KUNDE");
  EXPECT_EQ(rows(dataPath("KUNDE.SDF"), {"KONTO"}).size(), 0u);
  EXPECT_TRUE(has("k/FIL/EXP/B1.TMP/KUNDE.ASC"));
  // The system's own tables are refused.
  table::createTable(dataPath("QXKUNDE.DBF"), {{"KONTO", 'C', 6, 0}});
  SDF_DATEI("L", "QXKUNDE.DBF", "X");
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_NE(dialogs::messageBoxes().back().text.find("QXKUNDE.DBF " + setDir() + "X.ASC  nicht zugelassen !"), std::string::npos);
}

class Vergleich : public Export {
 protected:
  // An argument replaces the default DIR-VERGLEICH as well, so a test that adds keys has to repeat
  // it, and an empty argument gives a section without one.
  void abschnitt(const std::string& extra = "DIR-VERGLEICH=\"\\VERGL\"\n") {
    definitionen("", "", "[VERGL]\nART=\"2\"\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\nFELD-GESPERRT=\"GEHEIM\"\n" + extra);
    lang::declarePrivate("cExpBereich", Value("VERGL"));
  }
  Rows marker() { return rows(dataPath("QXKENN.DBF"), {"KENNUNG", "ART"}); }
  void leer() {
    closedbfAlias("KENN");
    makeTable("QXKENN", kennStruktur(), {}, "KENN");
  }
  // The seek sets the record that is then locked and changed, so konto must be the key before the
  // change; changing KONTO itself makes the record disappear under its old key.
  void aendern(const std::string& konto, const std::string& feld, const Value& v) {
    table::WorkArea& kto = *table::areaByAlias("KTO");
    ASSERT_NE(QXSEEK("KTO", 1, Value(konto)).text(), "EOF()");
    ASSERT_TRUE(kto.rlock());
    kto.put(feld, v);
    kto.unlock();
  }
};

// The comparison keeps a copy of the table and marks the differences from it. The first run finds
// no copy, so the three accounts are new. Later 1200 differs, 1400 is missing from the copy and
// 8400 from the table, which gives A, N and L; the change in GEHEIM is ignored because the section
// excludes that field.
TEST_F(Vergleich, FirstRunMarksEveryRecordThenOnlyTheChanges) {
  abschnitt();
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), (Rows{{"1000", "N"}, {"1200", "N"}, {"8400", "N"}}));
  EXPECT_EQ(rows("K:\\VERGL\\QXKTO.DBF", {"KONTO", "NAME"}).size(), 3u);
  leer();
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), Rows{}) << "no change, no marker";
  aendern("1200", "NAME", Value("Hausbank"));
  aendern("1000", "GEHEIM", Value("anders"));  // not compared
  {
    table::WorkArea& kto = *table::areaByAlias("KTO");
    ASSERT_TRUE(kto.append());
    kto.put("KONTO", Value("1400"));
    kto.unlock();
  }
  aendern("8400", "KONTO", Value(""));  // gone from the table as 8400
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), (Rows{{"1200", "A"}, {"1400", "N"}, {"8400", "L"}}));
  EXPECT_EQ(rows("K:\\VERGL\\QXKTO.DBF", {"KONTO"}), (Rows{{"1000"}, {"1200"}, {"1400"}}))
      << "a tenth of the copy removed: packed";
  // A record that comes back after its deletion is new again.
  leer();
  aendern("1400", "KONTO", Value("8400"));
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), (Rows{{"8400", "N"}, {"1400", "L"}}));
}

// The copy has the same file name as the table, so inside the table's own directory it would be
// the table itself. Both refusals write a message and no marker, and FIL_DKOMP still returns true.
TEST_F(Vergleich, WithoutItsOwnDirectoryTheSectionIsRefused) {
  abschnitt("");
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), Rows{});
  abschnitt("DIR-VERGLEICH=\"\\QX5\\FIRMA1\"\n");
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), Rows{});
  EXPECT_NE(read("k/QX5/FIRMA1/QXFILERR.LOG").find("Vergleich VERGL: DIR-VERGLEICH nicht definiert"), std::string::npos);
  EXPECT_NE(read("k/QX5/FIRMA1/QXFILERR.LOG").find("DIR-VERGLEICH ist das Verzeichnis der Datei QXKTO.DBF"),
            std::string::npos);
  EXPECT_EQ(rows(dataPath("QXKTO.DBF"), {"KONTO"}).size(), 3u) << "the table is untouched";
}

// With ALLES-BEREITSTELLEN the second run marks the three accounts again although nothing changed,
// as "A" now that the copy knows them, after "?" in the first run. The last part goes back to the
// plain section: one changed NAME, and the export ships that record alone.
TEST_F(Vergleich, AllRecordsOnRequestAndAnExportShipsTheComparison) {
  abschnitt("DIR-VERGLEICH=\"\\VERGL\"\nALLES-BEREITSTELLEN=\"JA\"\nCHECK-NEU=\"nein\"\n");
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), (Rows{{"1000", "?"}, {"1200", "?"}, {"8400", "?"}}));
  leer();
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), (Rows{{"1000", "A"}, {"1200", "A"}, {"8400", "A"}}));
  leer();
  abschnitt();
  aendern("1000", "NAME", Value("Barkasse"));
  ASSERT_EQ(EXP_PROG("20261231"), 0);
  EXPECT_EQ(set("XX001.DBF", {"KONTO", "NAME"}), (Rows{{"1000", "Barkasse"}}));
}

// The walk goes from the customer table through the second index on NAME to the accounts. "Kasse"
// leads to 1000 and "Erloese" to 8400. In the second run 1200 has changed too, yet without a
// customer it is neither marked as changed nor reported as deleted.
TEST_F(Vergleich, CustomerWiseOnlyTheCustomersWalked) {
  table::WorkArea& kto = *table::areaByAlias("KTO");
  kto.orderCreate(dataPath("QXKTO2"), "NAME", {}, false);
  // Creating the index on NAME makes it the active order; the first one is set again before the
  // comparison starts.
  kto.setOrder(1);
  std::filesystem::create_directories(native("k/VERGL"));
  table::createTable("K:\\VERGL\\QXKUNDE.DBF", {{"KNR", 'C', 10, 0}});
  {
    table::KeepArea keep;
    table::WorkArea* k = table::useArea(true, "DBFNTX", "K:\\VERGL\\QXKUNDE.DBF", "ZZK", false);
    fill(*k, {{Value("Kasse")}, {Value("")}, {Value("Erloese")}});
    table::closeArea();
  }
  abschnitt("DIR-VERGLEICH=\"\\VERGL\"\nVERGL-KNR-SEEK=VERKUNDE->KNR\nVERGL-KNR-INDEX=2\n"
            "VERGL-KNR-INDEX-FELD=\"KTO->NAME\"\n");
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(rows(dataPath("QXKENN.DBF"), {"KENNUNG", "ART", "SB", "DATUM"}),
            (Rows{{"1000", "N", "", ""}, {"8400", "N", "", ""}}))
      << "the bank's customer is blank: not walked; no clerk and date in these markers";
  leer();
  aendern("1000", "SALDO", Value(99.0));
  aendern("1200", "SALDO", Value(99.0));
  EXPECT_TRUE(FIL_DKOMP());
  EXPECT_EQ(marker(), (Rows{{"1000", "A"}})) << "the copy index is reused; 1200 is neither compared nor deleted";
}

// cStufe "23" lacks the default "1", then contains the "3" of the new definition. The date
// condition is an expression: "12" + "3" joins to the text "123", which is then read as the number
// 123.
TEST_F(Export, LevelAndExportDateHelpers) {
  lang::declarePrivate("cExpBereich", Value("KONTEN"));
  EXPECT_TRUE(fil_StufeOK()) << "no STUFE counts as 1";
  lang::setVariable("cStufe", Value("23"));
  EXPECT_FALSE(fil_StufeOK());
  definitionen("BEDINGUNG EXPORT-DATUM=\"12\" + \"3\"\n", "STUFE=\"3\"\n");
  EXPECT_TRUE(fil_StufeOK());
  EXPECT_EQ(ExpDatumOk(), 123);
}

}  // namespace
}  // namespace qx::filial
