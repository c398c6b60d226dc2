// The copy run and the replication run.
#include <chrono>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "platform/os/fileops.h"

namespace qx::test {
namespace {

using lang::Value;

// Tests the copy and replication runs on real table files, with drive L as the target beside the
// data on K. Each test writes one setting into the company INI, starts a run and then checks
// tables, record counts and log texts. The runs decide by file times, so the tests set files back
// by hours with alter instead of waiting.
class Kopien : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    env_.set("QX_DRIVE_L", tmp_ / "l");
    std::filesystem::create_directories(native("l/QX5/FIRMA1"));
    std::filesystem::create_directories(native("k/QX5/LOG"));
    // QXKUNDE has an index, QXBUCH has none, and QXJAHR lies in a folder named by year, so the
    // replication's different paths are all met.
    katalog("[PARAMETER]\n"
            "[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nINDEX-01={\"KUNDE.NTX\",\"NAME\"}\n"
            "[QXBUCH]\nDATEI=\"BUCH.DBF\"\nALIAS=\"BUCH\"\n"
            "[QXJAHR]\nDATEI=\"JAHR.DBF\"\nDIR=\"\\QX5\\J\"+CP_ALTJJ+\"\\\"\n");
    session();
    tabelle("K:\\QX5\\FIRMA1\\KUNDE.DBF", {"b", "a", "c"});
    tabelle("K:\\QX5\\FIRMA1\\BUCH.DBF", {"1", "2", "3", "4"});
    index("K:\\QX5\\FIRMA1\\KUNDE.DBF", "K:\\QX5\\FIRMA1\\KUNDE.NTX", "NAME");
  }
  void setze(const std::string& key, const std::string& wert) {
    // The INI text consists of this one key, so a test that calls setze again starts from the new
    // setting alone.
    firmaIni("[PARAMETER]\n" + key + "=" + wert + "\n");
  }
  static void alter(const std::string& winPath, int stunden) {
    std::error_code ec;
    // 24 hours or more always moves the file to an earlier date, whatever the time of day.
    os::setLastWriteTime(winPath, std::chrono::system_clock::now() - std::chrono::hours(stunden), ec);
  }
  static std::uint32_t saetze(const std::string& winPath) { return table::Table::open(winPath, {})->recCount(); }
};

TEST_F(Kopien, CopyRunIntoTheTarget) {
  // NIXDA has no section in the catalogue and stands between two valid entries, which shows that
  // the run carries on after it.
  setze("SERVER-COPY-DBF", "{\"L:\\KOPIE\\\",\"K:\\QX5\\FIRMA1\\TRIGGER.TXT\",\"K:\\QX5\\LOG\\KOPIE.LOG\","
                           "{\"QXKUNDE\",\"NIXDA\",\"QXBUCH\"}}");
  QXDBFCOPYLISTE();
  EXPECT_EQ(saetze("L:\\KOPIE\\KUNDE.DBF"), 3u);
  EXPECT_EQ(saetze("L:\\KOPIE\\BUCH.DBF"), 4u);
  // The stamp begins with the public cp_datum, not with the computer's date.
  EXPECT_EQ(read("l/KOPIE/ok.txt").substr(0, 11), "05.03.2014 ");
  EXPECT_NE(read("l/KOPIE/ok.txt").find(" Kopiervorgang gestartet"), std::string::npos);
  const std::string log = read("k/QX5/LOG/KOPIE.LOG");
  EXPECT_NE(log.find(" Rubrik/DBF-DATEI in QXOPEN.INI NIXDA nicht definiert !\r\n"), std::string::npos) << log;
  // NIXDA is not counted; the 2 is right-aligned to three places, hence two blanks before it.
  EXPECT_NE(log.find("  2 Dateien kopiert "), std::string::npos) << log;
  EXPECT_EQ(table::areaByAlias("ZWI"), nullptr);
  // The log is now newer than the (missing) trigger: no second run.
  std::filesystem::remove(native("l/KOPIE/KUNDE.DBF"));
  QXDBFCOPYLISTE();
  EXPECT_FALSE(has("l/KOPIE/KUNDE.DBF"));
  // A newer trigger runs it again.
  write("k/QX5/FIRMA1/TRIGGER.TXT", "x");
  alter("K:\\QX5\\LOG\\KOPIE.LOG", 48);
  QXDBFCOPYLISTE();
  EXPECT_TRUE(has("l/KOPIE/KUNDE.DBF"));
}

TEST_F(Kopien, CopyTargetForms) {
  setze("SERVER-COPY-DBF", "{\"L:\",\"T.TXT\",\"K:\\QX5\\LOG\\K.LOG\",{\"QXBUCH\"}}");
  QXDBFCOPYLISTE();
  std::string gefunden;
  // SetUp leaves this folder empty, so the one entry found is the generated folder.
  for (const auto& d : std::filesystem::directory_iterator(native("l/QX5/FIRMA1")))
    gefunden = d.path().filename().string();
  // Six characters for Kopie_, two for the weekday and two for the hour.
  ASSERT_EQ(gefunden.size(), 10u) << gefunden;
  EXPECT_EQ(gefunden.substr(0, 6), "Kopie_");
  EXPECT_EQ(gefunden.substr(8), timeText().substr(0, 2));
  EXPECT_TRUE(has("l/QX5/FIRMA1/" + gefunden + "/BUCH.DBF"));
  // Without a drive the data drive is put in front.
  setze("SERVER-COPY-DBF", "{\"\\ZIEL\\\",\"T.TXT\",\"K:\\QX5\\LOG\\K2.LOG\",{\"QXBUCH\"}}");
  QXDBFCOPYLISTE();
  EXPECT_TRUE(has("k/ZIEL/BUCH.DBF"));
  // A malformed setting does nothing.
  setze("SERVER-COPY-DBF", "{\"L:\\X\\\",\"T.TXT\",\"K:\\QX5\\LOG\\K3.LOG\"}");
  // The list of entries is missing, so the setting has three elements instead of four and the run
  // returns before it touches the log.
  QXDBFCOPYLISTE();
  EXPECT_FALSE(has("k/QX5/LOG/K3.LOG"));
}

TEST_F(Kopien, ExportFailureIsLogged) {
  setze("SERVER-COPY-DBF", "{\"L:\\KOPIE\\\",\"T.TXT\",\"K:\\QX5\\LOG\\K.LOG\",{\"QXBUCH\"}}");
  // A folder holds the target's name.
  std::filesystem::create_directories(native("l/KOPIE/BUCH.DBF"));
  QXDBFCOPYLISTE();
  const std::string log = read("k/QX5/LOG/K.LOG");
  EXPECT_NE(log.find(" Datei L:\\KOPIE\\BUCH.DBF kann nicht kopiert werden !\r\n"), std::string::npos) << log;
}

TEST_F(Kopien, ReplicationBringsOlderMirrorsUpToDate) {
  // The "x" is no pair of times, so no period is blocked; the asterisk makes QXBUCH an appended
  // table.
  setze("SERVER-REPLICATE", "{\"L:\",\"x\",\"K:\\QX5\\LOG\\R.LOG\",{\"QXKUNDE\",\"QXBUCH*\",\"QXJAHR\"}}");
  // Mirrors: KUNDE older with one record; BUCH older with two records.
  tabelle("L:\\QX5\\FIRMA1\\KUNDE.DBF", {"alt"});
  // The X differs from the 2 in the source, so an overwritten record would show.
  tabelle("L:\\QX5\\FIRMA1\\BUCH.DBF", {"1", "X"});
  alter("L:\\QX5\\FIRMA1\\KUNDE.DBF", 24);
  alter("L:\\QX5\\FIRMA1\\BUCH.DBF", 24);
  // Year tables: 2014 and 2012 exist, their mirror only for 2012.
  for (const char* j : {"2014", "2012"}) {
    std::filesystem::create_directories(native(std::string("k/QX5/J") + j));
    tabelle(std::string("K:\\QX5\\J") + j + "\\JAHR.DBF", {"j"});
  }
  std::filesystem::create_directories(native("l/QX5/J2012"));
  // This mirror exists but holds no records; the one record found later must come from the run.
  tabelle("L:\\QX5\\J2012\\JAHR.DBF");
  alter("L:\\QX5\\J2012\\JAHR.DBF", 24);

  QXDBFREPLICATE();
  EXPECT_EQ(saetze("L:\\QX5\\FIRMA1\\KUNDE.DBF"), 3u);
  // There was no index beside the mirror before; the second pass builds it from the catalogue
  // entry.
  EXPECT_TRUE(has("l/QX5/FIRMA1/KUNDE.NTX"));
  // The appended table keeps its own records and gets the rest.
  table::WorkArea* b = table::useArea(true, "DBFNTX", "L:\\QX5\\FIRMA1\\BUCH.DBF", "B");
  // Two records of its own plus records 3 and 4 from the source.
  EXPECT_EQ(b->lastRec(), 4u);
  b->goTo(2);
  EXPECT_EQ(b->get("NAME").text().substr(0, 1), "X");
  b->goTo(4);
  EXPECT_EQ(b->get("NAME").text().substr(0, 1), "4");
  table::closeAll();
  EXPECT_EQ(saetze("L:\\QX5\\J2012\\JAHR.DBF"), 1u);
  EXPECT_FALSE(has("l/QX5/J2014/JAHR.DBF"));  // a mirror is never created
  const std::string log = read("k/QX5/LOG/R.LOG");
  // KUNDE and the 2012 JAHR table are counted; BUCH is appended to, which does not raise the
  // counter.
  EXPECT_NE(log.find("  2 Dateien kopiert "), std::string::npos) << log;
  EXPECT_NE(log.find(" Index erstellt "), std::string::npos) << log;
  // The run state was private to the run.
  EXPECT_FALSE(lang::variableExists("CP_ALTJJ"));

  // Now the mirrors are newer: nothing is copied.
  tabelle("L:\\QX5\\FIRMA1\\KUNDE.DBF", {"neu"});
  // The mirror has just been written anew and is later than the live table, so its single record
  // must survive.
  QXDBFREPLICATE();
  EXPECT_EQ(saetze("L:\\QX5\\FIRMA1\\KUNDE.DBF"), 1u);
}

TEST_F(Kopien, ReplicationTimeWindow) {
  tabelle("L:\\QX5\\FIRMA1\\KUNDE.DBF", {"alt"});
  alter("L:\\QX5\\FIRMA1\\KUNDE.DBF", 24);
  setze("SERVER-REPLICATE", "{\"L:\",{\"00:00\",\"23:59\"},\"K:\\QX5\\LOG\\R.LOG\",{\"QXKUNDE\"}}");
  QXDBFREPLICATE();
  EXPECT_EQ(saetze("L:\\QX5\\FIRMA1\\KUNDE.DBF"), 1u);
  // The window spans the whole day, and the run returns before its first log line.
  EXPECT_FALSE(has("k/QX5/LOG/R.LOG"));
  // A window over midnight never blocks.
  setze("SERVER-REPLICATE", "{\"L:\",{\"23:59\",\"00:00\"},\"K:\\QX5\\LOG\\R.LOG\",{\"QXKUNDE\"}}");
  // To be blocked, the time would have to be at least 23:59 and at most 00:00 at once, which no
  // time is.
  QXDBFREPLICATE();
  EXPECT_EQ(saetze("L:\\QX5\\FIRMA1\\KUNDE.DBF"), 3u);
}

}  // namespace
}  // namespace qx::test
