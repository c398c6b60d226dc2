// The index run's main road: index file creation, one catalogue entry, the
// loop over the catalogue, the full run with its log files, and the refusal
// of a table that another process holds open.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/indexrun/indexlauf_testutil.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"

namespace qx::test {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

// In the first value the asterisk stands for the table's name, so "*1.NTX" for QXKTO gives
// QXKTO1.NTX. When the data file goes by another name, that name replaces the table's name in the
// index name and the rest stays: "buch1.ntx" for BUCH with BUCH2 becomes BUCH21.NTX.
TEST_F(IndexLaufTest, IndexFileNamesAndUnusableValues) {
  katalogMit("[QXKTO]\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\n[BUCH]\nDATEI=\"BUCH.DBF\"\nALIAS=\"BUCH\"\n");
  tab("QXKTO.DBF", {"B", "A"});
  tab("BUCH2.DBF", {"X"});
  table::useArea(true, "DBFNTX", std::string(kDaten) + "QXKTO.DBF", "KTO", false);
  // The 7 is a value the function does not set itself, so a 0 afterwards shows that it wrote the
  // status, and a 7 further down shows that it left it alone.
  int status = 7;
  EXPECT_EQ(QxIndexCreate("QXKTO", arr({Value("*1.NTX"), Value("NAME")}), kDaten, status), "");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(gibt("QXKTO1.NTX"));
  table::closeAll();

  table::useArea(true, "DBFNTX", std::string(kDaten) + "BUCH2.DBF", "BUCH", false);
  EXPECT_EQ(QxIndexCreate("BUCH", arr({Value("buch1.ntx"), Value("NAME")}), kDaten, status, 2, "BUCH2"), "");
  EXPECT_TRUE(gibt("BUCH21.NTX"));
  // A path from the root of a drive takes the table's drive.
  EXPECT_EQ(QxIndexCreate("BUCH", arr({Value("\\QX5\\WURZEL.NTX"), Value("NAME")}), kDaten, status, 2), "");
  EXPECT_TRUE(has("k/QX5/WURZEL.NTX"));

  // These are a missing key, an empty key, an empty file name, an empty array and a plain string
  // instead of an array. For all five the call returns "" and leaves the status as it was. An
  // empty return therefore means "no error", not "index built"; a caller who needs to know must
  // look at the status or the file.
  struct Fall {
    Value wert;
  } faelle[] = {{arr({Value("X.NTX")})}, {arr({Value("X.NTX"), Value("")})}, {arr({Value(""), Value("NAME")})},
                {Value::newArray()}, {Value("X.NTX")}};
  for (const Fall& f : faelle) {
    status = 7;
    EXPECT_EQ(QxIndexCreate("BUCH", f.wert, kDaten, status), "");
    EXPECT_EQ(status, 7);
  }
  EXPECT_FALSE(gibt("X.NTX"));
}

// The key names a field the table does not have, so every attempt fails alike. The pauses grow by
// 10 from one attempt to the next, and after the third the function gives up with an error text
// and status 1 instead of raising an error.
TEST_F(IndexLaufTest, ThreeFailedAttemptsAreLoggedAndTheRunGoesOnWithoutAUser) {
  katalogMit("[QXKTO]\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\n");
  tab("QXKTO.DBF", {"A"});
  table::useArea(true, "DBFNTX", std::string(kDaten) + "QXKTO.DBF", "KTO", false);
  auto w = progressOf(NewQxProgress());
  // Display mode 0 reports into the window object held in this public, so it has to be set before
  // the call; the window's text is counted below.
  setPublic("XP_PROGRESSINDEX", Value(lang::ObjectRef(w)));
  int status = 0;
  const std::string pfad = std::string(kDaten) + "QXKTO9.NTX";
  const std::string r = QxIndexCreate("QXKTO", arr({Value("QXKTO9.NTX"), Value("NICHTDA")}), kDaten, status, 0);
  EXPECT_EQ(r, "FEHLER: Indexdatei " + pfad + " kann nicht erstellt werden !");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(dialogs::pauses(), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(zeilen(w->cLog.text()).size(), 4u);  // three attempts and the faulty key
  // The error log is shorter than the window's text: it gets the line of the final abort, numbered
  // 4 after three attempts, and the line with the faulty key, but none for the single attempts.
  const auto log = zeilen(datei("QXINDEX_ERROR.LOG"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], todayText() + " " + timeText().substr(0, 5) + " 4. Abbruch" + pfad);
  EXPECT_NE(log[1].find("FEHLER: Indexdatei " + pfad + " NICHTDA Falsches Feld"), std::string::npos);
  EXPECT_EQ(publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN"), "");
}

TEST_F(IndexLaufTest, WithAUserTheFaultyKeyReachesTheErrorHandlerWithItsText) {
  katalogMit("[QXKTO]\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\n");
  tab("QXKTO.DBF", {"A"});
  table::useArea(true, "DBFNTX", std::string(kDaten) + "QXKTO.DBF", "KTO", false);
  setOhneBenutzer(false);
  std::string gesehen;
  // The text has to be picked up inside the handler, because the public is emptied again before
  // the error reaches the test. The throw makes the call end by way of the handler, which also
  // shows that the public is cleared when the function is left by an exception.
  lang::ErrorBlockScope block(Value(lang::makeBlock([&](lang::Args&) -> Value {
    gesehen = publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN");
    throw std::runtime_error("handler");
  })));
  int status = 0;
  EXPECT_THROW(QxIndexCreate("QXKTO", arr({Value("QXKTO9.NTX"), Value("NICHTDA")}), kDaten, status, 2),
               std::runtime_error);
  EXPECT_EQ(gesehen, "FEHLER: Indexdatei " + std::string(kDaten) + "QXKTO9.NTX NICHTDA Falsches Feld");
  EXPECT_EQ(publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN"), "");
}

TEST_F(IndexLaufTest, SuccessAtTheSecondAttempt) {
  katalogMit("[QXKTO]\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\n");
  tab("QXKTO.DBF", {"A", "B"});
  table::useArea(true, "DBFNTX", std::string(kDaten) + "QXKTO.DBF", "KTO", false);
  setPublic("nZ", Value(0));
  int status = 0;
  // The key expression counts its own evaluations. The first raises nZ from 0 to 1, and 1 < 2
  // picks the unknown field, which fails the attempt. The next evaluation gives 2 and picks NAME,
  // as do all later ones. One failure costs one pause of 10, and the log line carries the number
  // of the attempt that succeeded, 2.
  const std::string r =
      QxIndexCreate("QXKTO", arr({Value("QXKTO9.NTX"), Value("IIF((nZ := nZ + 1) < 2, NICHTDA, NAME)")}), kDaten,
                    status, 2);
  EXPECT_EQ(r, "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dialogs::pauses(), std::vector<double>{10});
  EXPECT_EQ(datei("QXINDEX_ERROR.LOG"),
            todayText() + " " + timeText().substr(0, 5) + " 2.  " + kDaten + "QXKTO9.NTX\r\n");
  // One key for each of the two records: the failed first attempt left nothing behind in the
  // finished index.
  EXPECT_EQ(table::currentArea()->keyCount(), 2u);
}

class PositionTest : public IndexLaufTest {
 protected:
  // The base has to run first, since it sets the same public to an empty value and would wipe out
  // a window created before it. Without the window, the report lines of mode 0 that fensterLog()
  // reads back would have no place to go.
  void SetUp() override {
    IndexLaufTest::SetUp();
    setPublic("XP_PROGRESSINDEX", NewQxProgress());
  }
};

// INDEX-03 is missing, so the numbered keys end after 02 and INDEX-04 is not built although its
// value is valid. Whoever removes a key from an entry has to close the gap in the numbering.
TEST_F(PositionTest, IndexKeysUpToTheFirstGapAndTheReportLine) {
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nINDEX-01={\"*1.NTX\",\"NAME\"}\n"
             "INDEX-02={\"QXBUCH2.NTX\",\"STR(NR,5)\"}\nINDEX-04={\"QXBUCH4.NTX\",\"NAME\"}\n");
  tab("QXBUCH.DBF", {"C", "A", "B"});
  PositionArgs a;
  // Four entries count as done before this one, so its report line is numbered 5.
  a.nGesIndex = 4;
  EXPECT_EQ(QxIndexPosition("QXBUCH", a), 0);
  EXPECT_TRUE(gibt("QXBUCH1.NTX"));
  EXPECT_TRUE(gibt("QXBUCH2.NTX"));
  EXPECT_FALSE(gibt("QXBUCH4.NTX"));
  EXPECT_EQ(table::areaByAlias("BUCH"), nullptr);
  const auto z = zeilen(fensterLog());
  ASSERT_EQ(z.size(), 1u);
  // After the name come the record count 3, the size, two index files, and zeros for pack, memo
  // pack and full text. The time that follows differs from run to run, so only its form is
  // compared.
  const std::string vorn = "  5. QXBUCH" + std::string(24, ' ') + "3       0.000 Mb    2    0       0    0   ";
  EXPECT_EQ(z[0].substr(0, vorn.size()), vorn);
  EXPECT_TRUE(std::regex_match(z[0].substr(vorn.size()), std::regex(R"(\d\d:\d\d:\d\d )"))) << z[0];
  // The window followed the last build: its step and every record read.
  auto w = progressOf(publicValue("XP_PROGRESSINDEX"));
  EXPECT_EQ(w->cText.text(), "QXBUCH Index  2       3");
  EXPECT_EQ(w->nAnz2.asInt(), 3);
}

// Both data files are missing. The entry with an index key has work that cannot be done and fails
// with 1; the one with only a DBTPACK line counts as having nothing to do and gives 2. With
// okMeldung off the result is still 1, but the window gets no further line.
TEST_F(PositionTest, OpenFailures) {
  katalogMit("[QXFEHLT]\nDATEI=\"QXFEHLT.DBF\"\nALIAS=\"FEHLT\"\nINDEX-01={\"QXFEHLT.NTX\",\"NAME\"}\n"
             "[QXLEER]\nDATEI=\"QXLEER.DBF\"\nALIAS=\"LEER\"\nDBTPACK-01={\"A\",\"B\",\"C\"}\n");
  EXPECT_EQ(QxIndexPosition("QXFEHLT"), 1);
  EXPECT_EQ(QxIndexPosition("QXLEER"), 2);
  const auto z = zeilen(fensterLog());
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z[0], "FEHLER: Datei " + std::string(kDaten) + "QXFEHLT.DBF existiert nicht !");
  PositionArgs still;
  still.okMeldung = false;
  EXPECT_EQ(QxIndexPosition("QXFEHLT", still), 1);
  EXPECT_EQ(zeilen(fensterLog()).size(), 2u);
}

TEST_F(PositionTest, AFailedIndexClosesTheTableAndKeepsTheExclusiveSwitch) {
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nINDEX-01={\"QXBUCH1.NTX\",\"NICHTDA\"}\n"
             "INDEX-02={\"QXBUCH2.NTX\",\"NAME\"}\nFUNCTION NACH INDEXLAUF=AADD(aSeq, \"NACH\")\n");
  tab("QXBUCH.DBF", {"A"});
  // The entry is opened exclusively whatever the thread's setting says. Both values are tried
  // because a run that merely reset the switch to false on failure would pass with false alone.
  for (bool exklusiv : {false, true}) {
    lang::threadSettings().exclusive = exklusiv;
    EXPECT_EQ(QxIndexPosition("QXBUCH"), 1);
    EXPECT_EQ(table::areaByAlias("BUCH"), nullptr);
    EXPECT_EQ(lang::threadSettings().exclusive, exklusiv);
  }
  lang::threadSettings().exclusive = false;
  EXPECT_TRUE(seq().empty());  // the hook after the run does not run
  // Without reports (archive years) the entry goes on with the next key.
  PositionArgs still;
  still.okMeldung = false;
  EXPECT_EQ(QxIndexPosition("QXBUCH", still), 0);
  EXPECT_TRUE(gibt("QXBUCH2.NTX"));
  EXPECT_EQ(seq(), std::vector<std::string>{"NACH"});
}

TEST_F(PositionTest, PackConditionsStopAtTheFirstEmptyOne) {
  // The conditions name the records to be removed. In QXBUCH the first takes both B records and
  // the second record 1, which leaves C. In QXKTO the empty PACK-01 ends the list, so PACK-02,
  // which would match both records, is not applied.
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nPACK-01='NAME = \"B\"'\nPACK-02='NR = 1'\n"
             "[QXKTO]\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\nPACK-01=\"\"\nPACK-02='NR > 0'\n"
             "INDEX-01={\"QXKTO.NTX\",\"NAME\"}\n");
  tab("QXBUCH.DBF", {"A", "B", "C", "B"});
  tab("QXKTO.DBF", {"A", "B"});
  EXPECT_EQ(QxIndexPosition("QXBUCH"), 0);
  EXPECT_EQ(anzahl("QXBUCH.DBF"), 1u);  // B, B and record 1 went
  EXPECT_EQ(QxIndexPosition("QXKTO"), 0);
  EXPECT_EQ(anzahl("QXKTO.DBF"), 2u);
  const auto z = zeilen(fensterLog());
  ASSERT_EQ(z.size(), 2u);
  // Columns 51 to 60 hold the index count and the pack count, five characters each. The pack count
  // is the number of conditions applied, here 2, and not the three records removed.
  EXPECT_EQ(z[0].substr(51, 10), "    0    2") << z[0];
  EXPECT_EQ(z[1].substr(51, 10), "    1    0") << z[1];
}

TEST_F(PositionTest, ADamagedTableIsRebuiltBesideItselfWithItsMemosAndABackup) {
  // The table below is written intact; with this setting in the company's ini the run takes it
  // down the repair road, so the test needs no broken bytes.
  firmaIni("[PARAMETER]\nADS=\"OFF\"\nINDEX-DBFFEHLER=2\n");
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nINDEX-01={\"QXBUCH.NTX\",\"NAME\"}\n");
  const std::string pfad = std::string(kDaten) + "QXBUCH.DBF";
  table::createTable(pfad, {{"NAME", 'C', 10, 0}, {"TEXT", 'M', 10, 0}});
  {
    table::WorkArea* a = table::useArea(true, "DBFNTX", pfad, "MK", false);
    for (const char* n : {"A", "B", "C"}) {
      a->append();
      a->put("NAME", Value(n));
      a->put("TEXT", Value::memo(std::string("Notiz ") + n));
    }
    // The deletion mark on record 2 has to survive the rebuild. The entry has no pack condition,
    // so afterwards there must still be three records, the second of them marked; a copy that
    // dropped marked records would also shift record 3 and its memo.
    a->goTo(2);
    a->deleteRecord();
    a->unlock();
    table::closeArea();
  }
  EXPECT_EQ(QxIndexPosition("QXBUCH"), 0);
  const auto z = zeilen(fensterLog());
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z[0], "WARNUNG SYS: Datei " + pfad + " war fehlerhaft und wurde wiederhergestellt !");
  EXPECT_EQ(datei("QXINDEX_ERROR.LOG"),
            todayText() + " " + timeText().substr(0, 5) + " Dateifehler " + pfad + "\r\n");
  table::WorkArea* a = table::useArea(true, "DBFNTX", pfad, "PRUEF", true, true);
  ASSERT_EQ(a->lastRec(), 3u);
  a->goTo(3);
  EXPECT_EQ(a->get("TEXT").text(), "Notiz C");
  a->goTo(2);
  EXPECT_TRUE(a->deleted());
  table::closeArea();
  // The data file and its memo file are each kept as a backup of their own, which makes two. The
  // work file whose name begins with $$ has to be gone once the rebuilt table has taken its place.
  int backups = 0;
  for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/FIRMA1"))) {
    const std::string n = e.path().filename().string();
    if (n.rfind("LL20140305", 0) == 0 && (n.find("QXBUCH.DBF") != std::string::npos ||
                                          n.find("QXBUCH.DBT") != std::string::npos))
      ++backups;
  }
  EXPECT_EQ(backups, 2);
  EXPECT_FALSE(gibt("$$QXBUCH.DBF"));
}

TEST_F(PositionTest, FullTextAtTheEndGoesToTheRunsList) {
  katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nXFINDER-01={\"X\"}\nXFINDER=\"ende\"\n"
             "APS-01={\"Y\"}\n");
  tab("QXBUCH.DBF", {"A"});
  // The list is found by its variable name, so it must be declared before the call, and the scope
  // must stay open until the list has been read. The two full-text lines of the entry, XFINDER-01
  // and APS-01, both end up in it as items instead of being built at once.
  lang::PrivateScope scope;
  lang::declarePrivate("aXfinder", Value::newArray());
  EXPECT_EQ(QxIndexPosition("QXBUCH"), 0);
  const Value l = lang::getVariable("aXfinder");
  ASSERT_EQ(l.arr().items.size(), 2u);
  EXPECT_EQ(l.arr().items[0].arr().items[1].asInt(), 0);
  EXPECT_EQ(l.arr().items[1].arr().items[1].asInt(), 1);
}

class LaufTest : public IndexLaufTest {
 protected:
  // Each entry plays one part: QXMENU belongs to the classic masks, QXAUS is switched off,
  // QXNICHTS has no work, and QXBUCH and QXKTOSUM are ordinary ones whose group names share the
  // beginning ABS. The hook before the run adds the entry's name to aSeq, so seq() shows which
  // entries were begun and in which order, not which succeeded.
  void SetUp() override {
    IndexLaufTest::SetUp();
    katalogMit(
        "[QXMENU]\nDATEI=\"QXMENU.DBF\"\nALIAS=\"MENU\"\nINDEX-01={\"QXMENU.NTX\",\"NAME\"}\n"
        "FUNCTION VOR INDEXLAUF=AADD(aSeq, \"QXMENU\")\n"
        "[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nINDEX-01={\"QXBUCH.NTX\",\"NAME\"}\n"
        "INDEX-GRUPPE=\"ABS\"\nFUNCTION VOR INDEXLAUF=AADD(aSeq, \"QXBUCH\")\n"
        "[QXAUS]\nDATEI=\"QXAUS.DBF\"\nALIAS=\"AUS\"\nINDEX-01={\"QXAUS.NTX\",\"NAME\"}\nINDEX-ERSTELLEN=\"off\"\n"
        "FUNCTION VOR INDEXLAUF=AADD(aSeq, \"QXAUS\")\n"
        "[QXNICHTS]\nDATEI=\"QXNICHTS.DBF\"\nALIAS=\"NICHTS\"\nFUNCTION VOR INDEXLAUF=AADD(aSeq, \"QXNICHTS\")\n"
        "[QXKTOSUM]\nDATEI=\"QXKTOSUM.DBF\"\nALIAS=\"KTOSUM\"\nINDEX-01={\"QXKTOSUM.NTX\",\"NAME\"}\n"
        "INDEX-GRUPPE=\"ABSCHLUSS\"\nFUNCTION VOR INDEXLAUF=AADD(aSeq, \"QXKTOSUM\")\n");
    for (const char* t : {"QXMENU.DBF", "QXBUCH.DBF", "QXAUS.DBF", "QXNICHTS.DBF", "QXKTOSUM.DBF"}) tab(t, {"A"});
  }
  // A pass as the full run makes it, with its privates.
  bool pass(const std::string& start, int& n, bool weiter = false, const std::string& parameter = {}) {
    // QxIndexLauf reads these three by name, so they must exist before the call and live until it
    // returns. The base path in cIndexInfo gives the files their names, such as QXINDEX.CRT and
    // QXINDEX.ZWI.
    lang::PrivateScope scope;
    lang::declarePrivate("cIndexParameter", Value(parameter));
    lang::declarePrivate("cIndexInfo", Value(std::string(kDaten) + "QXINDEX"));
    lang::declarePrivate("aXfinder", Value::newArray());
    return QxIndexLauf(start, n, weiter, 0);
  }
};

TEST_F(LaufTest, SingleEntriesAndListsRunSilentlyInCatalogueOrder) {
  // The names are given in reverse and still run in catalogue order. A log base is passed too, but
  // with the progress off neither the report nor the day log is written.
  EXPECT_TRUE(QxIndex("QXKTOSUM+QXBUCH", false, {}, std::string(kDaten) + "QXINDEX"));
  EXPECT_EQ(seq(), (std::vector<std::string>{"QXBUCH", "QXKTOSUM"}));
  EXPECT_FALSE(gibt("QXINDEX.CRT"));
  EXPECT_FALSE(gibt("QXINDEX_" + todayText().substr(0, 2) + ".LOG"));
  setPublic("aSeq", Value::newArray());
  EXPECT_TRUE(QxIndex("QXAUS", false));  // named: processed although off
  EXPECT_TRUE(QxIndex("QXMENU", false));
  EXPECT_EQ(seq(), (std::vector<std::string>{"QXAUS", "QXMENU"}));
  EXPECT_TRUE(gibt("QXAUS.NTX"));
}

// With its progress off the run steps no display per record: a caller's
// own classic display keeps its count, with the progress mask or without.
TEST_F(LaufTest, ProgressOffStepsNoDisplayPerRecord) {
  // Six records make a step per record show up in the count. The count is taken after the caller's
  // own display has started, so that only steps added by the run could change it.
  tab("QXBUCH.DBF", {"A", "B", "C", "D", "E", "F"});
  for (bool mitMaske : {true, false}) {
    maske(mitMaske);
    QxProgressStart("QXINDEX", "Aufrufer");
    const long vorher = fortschritt::klassischeSchritte();
    EXPECT_TRUE(QxIndex("QXBUCH", false));
    EXPECT_EQ(fortschritt::klassischeSchritte(), vorher) << (mitMaske ? "with" : "without") << " the mask";
    QxProgressENDE();
    EXPECT_TRUE(gibt("QXBUCH.NTX"));
  }
}

TEST_F(LaufTest, APassWithoutNamesSkipsTheClassicMasksAndTheSwitchedOff) {
  int n = 0;
  EXPECT_TRUE(pass({}, n));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(seq(), (std::vector<std::string>{"QXBUCH", "QXKTOSUM"}));
  const auto z = zeilen(datei("QXINDEX.CRT"));
  ASSERT_EQ(z.size(), 4u);
  EXPECT_EQ(z[0].substr(0, 11), "  1. QXBUCH");
  EXPECT_EQ(z[1].substr(0, 13), "  2. QXKTOSUM");
  EXPECT_EQ(z[2], "");
  EXPECT_EQ(z[3].substr(0, 23), "Anzahl-Indexdateien   2");
  // The marker holds the number of entries finished before the one named: QXKTOSUM was the second,
  // so 001. A pass on its own leaves the file in place; the full run deletes it once it has come
  // to its end.
  EXPECT_EQ(datei("QXINDEX.ZWI"), "001 QXKTOSUM");
  EXPECT_EQ(datei("QXINDEX_" + todayText().substr(0, 2) + ".LOG"), datei("QXINDEX.CRT"));
}

TEST_F(LaufTest, TestRunLimitGroupsAndRestart) {
  // The limit counts catalogue entries, not processed ones: with 5, QXKTOSUM lies too far down,
  // though only two entries have work. G-ABS also takes the group ABSCHLUSS, since the wanted name
  // need only be its beginning, while ABSCHLUSS does not take ABS. A restart begins at the named
  // entry itself, even at QXAUS, which is switched off; a restart at QXNICHTS, which has no work,
  // processes nothing.
  struct Fall {
    std::string parameter, firma, start;
    bool weiter;
    std::vector<std::string> folge;
  } faelle[] = {
      {"", "INDEX-TESTLAUF=5\n", "", false, {"QXBUCH"}},
      {"", "INDEX-TESTLAUF=1\n", "", false, {}},
      {"G-ABS/ARCHIV=2015", "", "", false, {"QXBUCH", "QXKTOSUM"}},
      {"/GRUPPE=ABSCHLUSS", "", "", false, {"QXKTOSUM"}},
      {"", "", "QXNICHTS", true, {}},
      {"", "", "QXAUS", true, {"QXAUS", "QXKTOSUM"}},
      {"", "", "QXBUCH", true, {"QXBUCH", "QXKTOSUM"}},
      {"QXKTOSUM", "", "", false, {"QXKTOSUM"}},
  };
  for (const Fall& f : faelle) {
    // The ini is written anew for each case, so a limit from an earlier case does not carry over
    // to the next.
    firmaIni("[PARAMETER]\nADS=\"OFF\"\n" + f.firma);
    setPublic("aSeq", Value::newArray());
    int n = 0;
    EXPECT_TRUE(pass(f.start, n, f.weiter, f.parameter));
    EXPECT_EQ(seq(), f.folge) << f.parameter << f.firma << f.start;
  }
  // The limit leaves a summary of 0.
  EXPECT_NE(datei("QXINDEX.CRT").find("\r\n\r\nAnzahl-Indexdateien   0 Dauer "), std::string::npos);
}

TEST_F(LaufTest, AFailedEntryStopsThePassWithoutSummary) {
  // Without its file QXKTOSUM cannot be opened. QXBUCH comes before it and is counted, hence the
  // 1. The database check then runs and writes to the day log, while the report ends without a
  // summary line.
  std::filesystem::remove(native("k/QX5/FIRMA1/QXKTOSUM.DBF"));
  int n = 0;
  EXPECT_FALSE(pass({}, n));
  EXPECT_EQ(n, 1);
  const std::string crt = datei("QXINDEX.CRT");
  EXPECT_EQ(crt.find("Anzahl-Indexdateien"), std::string::npos);
  const std::string tag = datei("QXINDEX_" + todayText().substr(0, 2) + ".LOG");
  // The literals are split after \x81 and \x94 because a hex escape takes in every hex digit that
  // follows: unsplit, the f of "fung" would become part of the character code.
  EXPECT_NE(tag.find("\r\n\r\nPr\x81" "fung Datenbank-Dateien\r\n"), std::string::npos);
  EXPECT_NE(tag.find("Datei K:\\QX5\\FIRMA1\\QXKTOSUM.DBF ist nicht zu \x94" "ffnen !\r\n"), std::string::npos);
  // The 7 is the number of catalogue sections: PARAMETER, QXSYSDAT and the five entries. Sections
  // that the check passes over are counted as well.
  EXPECT_NE(tag.find("7 Dateien gepr\x81" "ft, davon 1 nicht zu \x94" "ffnen\r\n"), std::string::npos);
}

class GesamtTest : public LaufTest {};

TEST_F(GesamtTest, TheFullRunWritesItsReportAndLogFiles) {
  const std::string dd = todayText().substr(0, 2);
  QxIndexGesamt("/all");
  // QXMENU comes first because the classic masks have passes of their own ahead of the catalogue.
  // It gets a report line, but no total includes it: its pass ends with 0 and the .END file says
  // 2.
  EXPECT_EQ(seq(), (std::vector<std::string>{"QXMENU", "QXBUCH", "QXKTOSUM"}));
  EXPECT_EQ(publicText("c_hwahl"), "MENU/1");
  EXPECT_TRUE(progressOf(publicValue("XP_PROGRESSINDEX"))->beendet());
  EXPECT_EQ(progressOf(publicValue("XP_PROGRESSINDEX"))->cTextGross.text(), "FIRMA1  Muster GmbH");
  EXPECT_TRUE(std::regex_match(datei("QXINDEX.BEG"), std::regex(todayText() + R"(/\d\d:\d\d  BEGIN)")));
  const auto end = zeilen(datei("QXINDEX.END"));
  ASSERT_EQ(end.size(), 5u);
  EXPECT_TRUE(std::regex_match(end[0], std::regex(todayText() + R"(/\d\d:\d\d Anzahl Dateien    2   Dauer \d\d:\d\d:\d\d)")))
      << end[0];
  EXPECT_EQ(end[1], "[INFO]");
  EXPECT_EQ(end[2], "Datum=\"" + datkurz(todayText()) + "\"");
  EXPECT_EQ(end[3], "Dauer=\"" + end[0].substr(end[0].size() - 8) + "\"");
  EXPECT_EQ(end[4], "Anzahl=    2");
  EXPECT_TRUE(std::regex_match(datei("QXINDEX.LOG"), std::regex(todayText() + R"(/\d\d:\d\d   2 \d\d:\d\d:\d\d\r\n)")));
  EXPECT_FALSE(gibt("QXINDEX.ZWI"));
  const auto crt = zeilen(datei("QXINDEX.CRT"));
  ASSERT_GE(crt.size(), 10u);
  EXPECT_TRUE(std::regex_match(crt[0], std::regex("INDEXLAUF Muster GmbH  " + todayText() +
                                                  R"(/\d\d:\d\d  Dir: K:\\QX5\\FIRMA1\\)")))
      << crt[0];
  EXPECT_EQ(crt[1], "POS  FILE            ADS   RECORDS       SIZE       INDEX PACK DBTPACK XFIND    ZEIT");
  EXPECT_EQ(crt[2], "---- --------------- ---  ---------- -------------- ----- ---- ------- ----- ----------");
  EXPECT_EQ(crt[3].substr(0, 11), "  1. QXMENU");
  EXPECT_EQ(crt[5].substr(0, 23), "Anzahl-Indexdateien   0");  // the pass over QXEMASK alone
  EXPECT_EQ(crt[6].substr(0, 11), "  1. QXBUCH");
  EXPECT_EQ(crt[7].substr(0, 13), "  2. QXKTOSUM");
  EXPECT_EQ(crt[9].substr(0, 23), "Anzahl-Indexdateien   2");
  EXPECT_EQ(datei("QXINDEX_" + dd + ".LOG"), datei("QXINDEX.CRT"));

  // A second run the same day: the day log holds only its report; .LOG grows.
  QxIndexGesamt("/ALL");
  EXPECT_EQ(datei("QXINDEX_" + dd + ".LOG"), datei("QXINDEX.CRT"));
  EXPECT_EQ(zeilen(datei("QXINDEX.LOG")).size(), 2u);
}

TEST_F(GesamtTest, AGroupTableGivesOnePassPerRecord) {
  tab("QXGRP.DBF", {"eins", "zwei", "drei"});
  // The group table needs a catalogue entry of its own to be found by its logical name. The
  // extended catalogue is kept outside the loop, so each case sets INDEX-ABS on the same starting
  // point.
  Value kat = INISetOhne(publicValue("aINIQxDateien"), "QXGRP", "DATEI", "\"QXGRP.DBF\"");
  kat = INISetOhne(kat, "QXGRP", "ALIAS", "\"GRP\"");
  struct Fall {
    std::string tabelle;
    // The second element of INDEX-ABS filters the group table's records: three records give three
    // passes, NR > 1 leaves two, and an empty filter counts as none. The .END file reports 2 each
    // time, the count of one pass and not the sum over all of them.
    std::size_t paesse;
  } faelle[] = {{"{\"QXGRP\"}", 3}, {"{\"QXGRP\", \"NR > 1\"}", 2}, {"{\"QXGRP\", \"\"}", 3}};
  for (const Fall& f : faelle) {
    setPublic("aINIQxDateien", INISetOhne(kat, "PARAMETER", "INDEX-ABS", f.tabelle));
    setPublic("aSeq", Value::newArray());
    QxIndexGesamt("G-ABS");
    std::vector<std::string> erwartet;
    for (std::size_t i = 0; i < f.paesse; ++i) erwartet.insert(erwartet.end(), {"QXBUCH", "QXKTOSUM"});
    EXPECT_EQ(seq(), erwartet) << f.tabelle;
    EXPECT_EQ(zeilen(datei("QXINDEX_ABS.END"))[4], "Anzahl=    2");
  }
}

TEST_F(GesamtTest, TheArchiveStepFollowsARunOfMoreThanThirtyEntries) {
  write("c/QX5/PROG/QXARCHIV_CREATE.MSK", "[MASKE]\r\n");
  // The archive condition doubles as a probe: evaluating it adds ARCHIV to aSeq, so the list shows
  // whether the archive step was reached.
  setPublic("aINIQxDateien", INISetOhne(publicValue("aINIQxDateien"), "QXNICHTS", "ARCHIV-CREATE",
                                        "{\"AADD(aSeq, 'ARCHIV') == 'X'\", \"'X.DBF'\", \"\"}"));
  // The markers stand for 29 and 30 entries already done. Resuming at QXKTOSUM adds one: 30 is not
  // more than thirty and skips the archive step, 31 reaches it. The marker is written again for
  // each run because a finished run deletes it. With ARCHIV-CREATE off in the company's ini, even
  // 31 does not reach the step.
  for (const char* marke : {"029 QXKTOSUM", "030 QXKTOSUM"}) {
    setPublic("aSeq", Value::newArray());
    write("k/QX5/FIRMA1/QXINDEX.ZWI", marke);
    QxIndexGesamt("");
    const auto s = seq();
    EXPECT_EQ(std::count(s.begin(), s.end(), "ARCHIV"), marke[1] == '3' ? 1 : 0) << marke;
  }
  firmaIni("[PARAMETER]\nADS=\"OFF\"\nARCHIV-CREATE=\"off\"\n");
  setPublic("aSeq", Value::newArray());
  write("k/QX5/FIRMA1/QXINDEX.ZWI", "030 QXKTOSUM");
  QxIndexGesamt("");
  EXPECT_EQ(seq(), (std::vector<std::string>{"QXMENU", "QXKTOSUM"}));
}

TEST_F(GesamtTest, TheDatabaseCheckSkipsWhatTheRunWouldNotTouch) {
  lang::PrivateScope scope;
  // An empty base path means that no log files are wanted: the check still runs and returns its
  // count, but writes nothing.
  lang::declarePrivate("cIndexInfo", Value(""));
  EXPECT_EQ(QxIndexDBCheck(), 0);
  EXPECT_FALSE(gibt("QXINDEX_" + todayText().substr(0, 2) + ".LOG"));
  lang::setVariable("cIndexInfo", Value(std::string(kDaten) + "QXINDEX"));
  std::filesystem::remove(native("k/QX5/FIRMA1/QXAUS.DBF"));     // switched off
  std::filesystem::remove(native("k/QX5/FIRMA1/QXNICHTS.DBF"));  // nothing to do
  std::filesystem::remove(native("k/QX5/FIRMA1/QXMENU.DBF"));    // never tested
  EXPECT_EQ(QxIndexDBCheck(), 0);
  EXPECT_EQ(datei("QXINDEX_" + todayText().substr(0, 2) + ".LOG"),
            "\r\n\r\nPr\x81" "fung Datenbank-Dateien\r\n7 Dateien gepr\x81" "ft, davon 0 nicht zu \x94" "ffnen\r\n");
}

TEST_F(GesamtTest, AnInterruptedRunResumesAtItsMarker) {
  // Twelve entries are taken as done, so QXBUCH is passed over, QXKTOSUM gets number 13 and the
  // total is 13. The pass over the classic masks is not covered by the marker and runs again,
  // which is why QXMENU appears.
  write("k/QX5/FIRMA1/QXINDEX.ZWI", "012 QXKTOSUM");
  QxIndexGesamt("");
  EXPECT_EQ(seq(), (std::vector<std::string>{"QXMENU", "QXKTOSUM"}));
  EXPECT_NE(datei("QXINDEX.CRT").find("\r\n 13. QXKTOSUM"), std::string::npos);
  EXPECT_EQ(zeilen(datei("QXINDEX.END"))[4], "Anzahl=   13");
  EXPECT_FALSE(gibt("QXINDEX.ZWI"));
}

TEST_F(GesamtTest, GroupRunsUseTheirOwnLogNames) {
  // INDEX=START leaves a marker file for the group behind after the run, and the later run with
  // INDEX=END removes it. In between, it is what outlasts the single run, whose own files carry
  // the group's name.
  setPublic("CP_START", Value("INDEX=START"));
  QxIndexGesamt("/GRUPPE=ABSCHLUSS");
  // The group filter holds for the passes over the classic masks too.
  EXPECT_EQ(seq(), std::vector<std::string>{"QXKTOSUM"});
  EXPECT_NE(datei("QXINDEX_ABSCHLUSS.CRT").find("GRUPPE --> ABSCHLUSS"), std::string::npos);
  EXPECT_EQ(zeilen(datei("QXINDEX_ABSCHLUSS.END"))[4], "Anzahl=    1");
  EXPECT_TRUE(std::regex_match(datei("QXINDEX_ABSCHLUSS_ALLE.ZWI"), std::regex(todayText() + R"(/\d\d:\d\d  DUMMY)")));
  setPublic("CP_START", Value("INDEX=END"));
  QxIndexGesamt("/GRUPPE=ABSCHLUSS");
  EXPECT_FALSE(gibt("QXINDEX_ABSCHLUSS_ALLE.ZWI"));
}

TEST_F(GesamtTest, WithoutTheProgressMaskTheOlderFormWritesToTheTextWindow) {
  maske(false);
  QxIndexGesamt("/ALL");
  EXPECT_EQ(seq(), (std::vector<std::string>{"QXMENU", "QXBUCH", "QXKTOSUM"}));
  const auto titles = dialogs::crtTitles();
  EXPECT_TRUE(std::any_of(titles.begin(), titles.end(),
                          [](const std::string& t) { return t.rfind("IndexLauf Version 2010.01a", 0) == 0; }))
      << testing::PrintToString(titles);
  const auto crt = zeilen(datei("QXINDEX.CRT"));
  // The single entries come first, then the header.
  ASSERT_GE(crt.size(), 7u);
  EXPECT_EQ(crt[0].substr(0, 11), "  1. QXMENU");
  EXPECT_EQ(crt[3].substr(0, 23), "INDEXLAUF Muster GmbH  ");
  EXPECT_EQ(crt[4], "");
  EXPECT_EQ(crt[5], "     FILE            ADS   RECORDS       SIZE       INDEX PACK XFIND    ZEIT");
  EXPECT_EQ(crt[7].substr(0, 11), "  1. QXBUCH");
  EXPECT_EQ(publicText("c_hwahl"), "MENU/1");
  // Every classic display that was opened has been closed again; a depth above 0 would mean a
  // start without its matching end.
  EXPECT_EQ(fortschritt::klassischeTiefe(), 0);
}

// A second program instance holds a table of the company open: the run
// refuses it, names it in its reports and does not touch it.
TEST_F(GesamtTest, ATableAnotherProcessHoldsOpenIsRefusedAndReported) {
  // One pipe tells the parent that the child has the table open, the other tells the child to let
  // go. The release is the closing of the parent's end, not a byte, so the child accepts a read
  // result of 0.
  int bereit[2], ende[2];
  ASSERT_EQ(pipe(bereit), 0);
  ASSERT_EQ(pipe(ende), 0);
  const pid_t kind = fork();
  ASSERT_GE(kind, 0);
  if (kind == 0) {
    alarm(30);  // never outlives a stuck parent
    // The child must close its own copy of the write end: as long as one copy is open, its read
    // would not see the end of the pipe, and only the alarm would end it.
    close(ende[1]);
    close(bereit[0]);
    int rc = 1;
    try {
      table::OpenOptions o;
      o.shared = true;
      auto t = table::Table::open(std::string(kDaten) + "QXKTOSUM.DBF", o);
      char c = 'x';
      if (::write(bereit[1], &c, 1) == 1 && ::read(ende[0], &c, 1) >= 0) rc = 0;
    } catch (...) {
    }
    // _exit leaves the child without running the exit handlers and stream buffers inherited from
    // the parent, so the test program's output is not written twice.
    _exit(rc);
  }
  // With the parent's copy closed, a child that dies before it reports makes the read below return
  // 0 and the test fail, instead of waiting for ever.
  close(bereit[1]);
  close(ende[0]);
  char c = 0;
  ASSERT_EQ(::read(bereit[0], &c, 1), 1);

  QxIndexGesamt("/ALL");
  // This has to come before waitpid, since the child holds the table until its pipe closes and the
  // two would otherwise wait for each other.
  close(ende[1]);
  int st = 0;
  waitpid(kind, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);

  // QXKTOSUM is in the list although it was refused, because its hook runs before the table is
  // opened. The total below therefore counts QXBUCH alone.
  EXPECT_EQ(seq(), (std::vector<std::string>{"QXMENU", "QXBUCH", "QXKTOSUM"}));
  const std::string crt = datei("QXINDEX.CRT");
  EXPECT_NE(crt.find("FEHLER: Datei K:\\QX5\\FIRMA1\\QXKTOSUM.DBF nicht zu \x94" "ffnen !"), std::string::npos)
      << crt;
  const std::string tag = datei("QXINDEX_" + todayText().substr(0, 2) + ".LOG");
  EXPECT_NE(tag.find("Datei K:\\QX5\\FIRMA1\\QXKTOSUM.DBF ist nicht zu \x94" "ffnen !"), std::string::npos);
  EXPECT_EQ(zeilen(datei("QXINDEX.END"))[4], "Anzahl=    1");
  EXPECT_FALSE(gibt("QXKTOSUM.NTX"));
  close(bereit[0]);
}

TEST_F(GesamtTest, ACompanyInUseEndsTheRunWithItsReason) {
  std::error_code ec;
  // The handle has to stay open until the run has returned. Even a shared one is enough: the run
  // needs the company's system table before its first entry, so it ends with no hook called and no
  // .BEG or .END file, and leaves the reason as the second line of the report.
  os::File halter = os::File::open(std::string(kDaten) + "QXSYSDAT.DBF", os::Access::ReadWrite, os::Share::Shared,
                                   os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(halter.isOpen());
  QxIndexGesamt("/ALL");
  EXPECT_TRUE(seq().empty());
  EXPECT_FALSE(gibt("QXINDEX.BEG"));
  EXPECT_FALSE(gibt("QXINDEX.END"));
  const auto crt = zeilen(datei("QXINDEX.CRT"));
  ASSERT_EQ(crt.size(), 2u);
  EXPECT_EQ(crt[1], "FEHLER: Datei K:\\QX5\\FIRMA1\\QXSYSDAT.DBF nicht zu \x94" "ffnen !");
  EXPECT_EQ(publicText("c_hwahl"), "MENU/1");
}

}  // namespace
}  // namespace qx::test
