// The structure update by field checks, the update program's table
// migration and its installation check.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/indexrun/indexlauf_testutil.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"

namespace qx::test {
namespace {

using lang::Value;

// The fixture gives each test a catalogue with QXBUCH and VORLAGE and a three-record table for
// QXBUCH. The NAME values are chosen for conversion: "12" fits a four-digit number, "ABC" is no
// number, and "123456" is too long for four places.
class StrukturTest : public IndexLaufTest {
 protected:
  void SetUp() override {
    IndexLaufTest::SetUp();
    setPublic("XP_PROGRESSINDEX", NewQxProgress());
    katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\n[VORLAGE]\nDATEI=\"VORLAGE.DBF\"\nALIAS=\"VOR\"\n");
    pfad_ = std::string(kDaten) + "QXBUCH.DBF";
    table::createTable(pfad_, {{"NR", 'N', 5, 0}, {"NAME", 'C', 10, 0}, {"TEXT", 'M', 10, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", pfad_, "MK", false);
    const char* namen[] = {"12", "ABC", "123456"};
    for (int i = 0; i < 3; ++i) {
      a->append();
      a->put("NR", Value(i + 1));
      a->put("NAME", Value(namen[i]));
      a->put("TEXT", Value::memo("Text " + std::to_string(i + 1)));
    }
    // One record is marked deleted so that a rebuild can be shown to copy it, and its mark, along
    // with the rest.
    a->goTo(2);
    a->deleteRecord();
    a->unlock();
    table::closeArea();
  }
  // Reads the structure back from the file rather than from memory. The area is closed again
  // before returning, because the update has to open the table exclusively and rename it.
  table::Structure struktur() {
    table::WorkArea* a = table::useArea(true, "DBFNTX", pfad_, "PRUEF", true, true);
    table::Structure s = a->structure();
    table::closeArea();
    return s;
  }
  // Renders a structure as one comparable string, for example "NR:N5.0 NAME:C10.0 TEXT:M10.0 ". A
  // space follows the last field too, so expected strings must end in one.
  static std::string namen(const table::Structure& s) {
    std::string out;
    for (const auto& f : s) out += f.name + ":" + f.type + std::to_string(f.len) + "." + std::to_string(f.dec) + " ";
    return out;
  }
  // Lists the backups without the part that depends on the clock. The result is sorted because
  // directory iteration has no fixed order.
  std::vector<std::string> backups() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/FIRMA1"))) {
      const std::string n = e.path().filename().string();
      // The 15 characters dropped are "LL" and 13 of date and seconds, which leaves for example
      // "BUCH.DBF". A name with this prefix but fewer than 15 characters would make substr throw,
      // so the helper suits dated backups alone.
      if (n.rfind("LL", 0) == 0) out.push_back(n.substr(15));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Builds a field action of six elements: code, name, position, type, length, decimals. The count
  // matters, since a four-element list of two texts and two numbers would be read as a field
  // definition when it stands inside a list.
  static Value aktion(const char* code, const char* name, int pos, const char* typ, int len, int dec = 0) {
    return Value::array({Value(code), Value(name), Value(pos), Value(typ), Value(len), Value(dec)});
  }
  std::string pfad_;
};

// Position 9 in a three-field table is cut to 4, so NEU is appended. Code AV permits shortening
// NAME to four characters; "ABC" still fits, while "123456" loses characters and is logged during
// the copy. In the last case the deletion is carried out although the action after it is refused,
// so there is both a new structure and a log line.
TEST_F(StrukturTest, FieldActions) {
  struct Fall {
    std::vector<Value> aktionen;
    std::string struktur;  // "" unchanged
    std::string log;       // reason in the log, "" none
  } faelle[] = {
      {{aktion("A", "NEU", 9, "C", 4)}, "NR:N5.0 NAME:C10.0 TEXT:M10.0 NEU:C4.0 ", ""},
      {{aktion("A+", "NEU", 1, "C", 4)}, "", " | Feld nicht vorhanden mit Typ A+ ("},
      {{aktion("A", "NAME", 2, "C", 10)}, "", ""},
      {{aktion("A", "NAME", 1, "C", 10)}, "NAME:C10.0 NR:N5.0 TEXT:M10.0 ", ""},
      {{aktion("A", "NAME", 2, "N", 10)}, "", " | Typaenderung ohne Angabe ("},
      {{aktion("A", "NAME", 2, "C", 4)}, "", " | Verkleinerung ohne Angabe ("},
      {{aktion("AV", "NAME", 2, "C", 4)}, "NR:N5.0 NAME:C4.0 TEXT:M10.0 ",
       " | Wert nicht vollst\xE4ndig \xFC" "bernommen: 123456 ("},
      {{aktion("N", "NR", 1, "N", 5)}, "", " | Feld bereits vorhanden ("},
      {{aktion("D", "FEHLT", 1, "C", 1)}, "", " | Feld nicht vorhanden ("},
      {{aktion("X", "NR", 1, "C", 1)}, "", " | Ungueltige Aktion ("},
      {{aktion("D", "NAME", 0, "C", 0), aktion("A+", "FEHLT", 1, "C", 1)}, "NR:N5.0 TEXT:M10.0 ",
       " | Feld nicht vorhanden mit Typ A+ ("},
  };
  for (const Fall& f : faelle) {
    // Each case needs a fresh table, so the fixture is set up and torn down by hand inside the
    // loop.
    SetUp();
    const table::Structure vorher = struktur();
    // A single action is passed bare and several as a list of lists, which covers both forms the
    // update accepts.
    Value check = f.aktionen.size() == 1 ? f.aktionen[0] : Value::array(f.aktionen);
    // A refused action is not an error for the caller: it is logged, the structure counts as
    // unchanged, and the function returns 0 before any rebuild.
    EXPECT_EQ(QxIndexStruUpdate("QXBUCH", 0, check), 0);
    EXPECT_EQ(namen(struktur()), f.struktur.empty() ? namen(vorher) : f.struktur) << f.struktur;
    // The log file does not exist until something is logged, so a missing file counts as an empty
    // log.
    const std::string log = gibt("QxIndex_StruError.LOG") ? datei("QxIndex_StruError.LOG") : std::string();
    if (f.log.empty()) {
      EXPECT_EQ(log, "");
    } else {
      // The expected reason ends in an open bracket; the table path, the closing bracket and the
      // line end complete the log line.
      EXPECT_NE(log.find(f.log + pfad_ + ")\r\n"), std::string::npos) << log;
    }
    // Backups and a window message must appear exactly when the table was rebuilt. An update that
    // finds nothing to change leaves neither.
    EXPECT_EQ(backups().empty(), f.struktur.empty());
    EXPECT_EQ(fensterLog().empty(), f.struktur.empty()) << fensterLog();
    TearDown();
    // The log is appended to and backups stay in the folder, so without this clearing the next
    // case would see the results of this one.
    std::filesystem::remove_all(native("k/QX5/FIRMA1"));
    std::filesystem::create_directories(native("k/QX5/FIRMA1"));
  }
  // The framework calls TearDown once more after the test body, and this call gives it a set-up
  // fixture to take down.
  SetUp();
}

// The catalogue gives most tables' FELD-CHECK as the field definitions the
// table was created from: a table that matches them stays untouched and
// logs nothing; a real difference is still carried out or logged.
TEST_F(StrukturTest, FieldDefinitionsOfTheCatalogue) {
  // Four elements in the order name, type, length, decimals are what marks a field definition. Its
  // place in the list becomes the field's position, so NEU as fourth entry is inserted at position
  // 4.
  auto def = [](const char* name, const char* typ, int len, int dec = 0) {
    return Value::array({Value(name), Value(typ), Value(len), Value(dec)});
  };
  struct Fall {
    std::vector<Value> felder;
    std::string struktur;  // "" unchanged
    std::string log;       // reason in the log, "" none
  } faelle[] = {
      {{def("NR", "N", 5), def("NAME", "C", 10), def("TEXT", "M", 10)}, "", ""},
      {{def("NR", "N", 5), def("NAME", "C", 30), def("TEXT", "M", 10)}, "NR:N5.0 NAME:C30.0 TEXT:M10.0 ", ""},
      {{def("NR", "N", 5), def("NAME", "C", 10), def("TEXT", "M", 10), def("NEU", "D", 8)},
       "NR:N5.0 NAME:C10.0 TEXT:M10.0 NEU:D8.0 ", ""},
      {{def("NR", "N", 5), def("NAME", "C", 4), def("TEXT", "M", 10)}, "", " | Verkleinerung ohne Angabe ("},
      {{def("NR", "C", 5), def("NAME", "C", 10), def("TEXT", "M", 10)}, "", " | Typaenderung ohne Angabe ("},
      // Fields the list does not name stay.
      {{def("NR", "N", 5), def("NAME", "C", 10)}, "", ""},
  };
  for (const Fall& f : faelle) {
    SetUp();
    const table::Structure vorher = struktur();
    EXPECT_EQ(QxIndexStruUpdate("QXBUCH", 0, Value::array(f.felder)), 0);
    EXPECT_EQ(namen(struktur()), f.struktur.empty() ? namen(vorher) : f.struktur) << f.struktur;
    const std::string log = gibt("QxIndex_StruError.LOG") ? datei("QxIndex_StruError.LOG") : std::string();
    if (f.log.empty()) {
      EXPECT_EQ(log, "") << f.struktur;
    } else {
      EXPECT_NE(log.find(f.log + pfad_ + ")\r\n"), std::string::npos) << log;
    }
    EXPECT_EQ(backups().empty(), f.struktur.empty()) << f.struktur;
    TearDown();
    std::filesystem::remove_all(native("k/QX5/FIRMA1"));
    std::filesystem::create_directories(native("k/QX5/FIRMA1"));
  }
  SetUp();
}

TEST_F(StrukturTest, ARebuildConvertsValuesLogsLossesAndKeepsDeletedRecords) {
  // The code needs T because both types change and V because both lengths shrink, from 10 to 4 and
  // from 5 to 3. Without those letters the actions would only be logged. Progress value 2 runs the
  // update without the small progress window.
  EXPECT_EQ(QxIndexStruUpdate("QXBUCH", 2, Value::array({aktion("ATV", "NAME", 2, "N", 4), aktion("ATV", "NR", 1, "C", 3)})),
            0);
  EXPECT_EQ(namen(struktur()), "NR:C3.0 NAME:N4.0 TEXT:M10.0 ");
  table::WorkArea* a = table::useArea(true, "DBFNTX", pfad_, "PRUEF", true, true);
  // The deleted record counts here as well. The update itself compares the number of copied
  // records with the old count and gives up the new table if they differ.
  ASSERT_EQ(a->lastRec(), 3u);
  a->goTo(1);
  EXPECT_EQ(a->get("NAME").asInt(), 12);
  // The number 1 becomes left-aligned text, filled with spaces to the new width of 3.
  EXPECT_EQ(a->get("NR").text(), "1  ");
  EXPECT_EQ(a->get("TEXT").text(), "Text 1");
  a->goTo(2);
  EXPECT_TRUE(a->deleted());
  a->goTo(3);
  EXPECT_EQ(a->get("NAME").asInt(), 0);  // 123456 does not fit N 4
  table::closeArea();
  const std::string log = datei("QxIndex_StruError.LOG");
  EXPECT_NE(log.find("Fehler: Feld NAME Satz 2 "), std::string::npos) << log;  // "ABC" is no number
  EXPECT_NE(log.find("Fehler: Feld NAME Satz 3 "), std::string::npos) << log;
  // Both converted values of record 1 fit their new fields, so it must leave no trace in the log.
  EXPECT_EQ(log.find("Satz 1 "), std::string::npos) << log;
  EXPECT_EQ(backups(), (std::vector<std::string>{"BUCH.DBF", "BUCH.DBT"}));
  // The working table must have been renamed into place, not copied and left behind.
  EXPECT_FALSE(gibt("$$BUCH.DBF"));
}

TEST_F(StrukturTest, TemplateAndInvalidValues) {
  tabelle(std::string(kDaten) + "VORLAGE.DBF");  // NR N 5, NAME C 10
  // A text value names a catalogue entry whose table serves as template. Its structure replaces
  // the old one as a whole, so TEXT, which the template lacks, is dropped, unlike with a list of
  // definitions.
  EXPECT_EQ(QxIndexStruUpdate("QXBUCH", 0, Value("VORLAGE")), 0);
  EXPECT_EQ(namen(struktur()), "NR:N5.0 NAME:C10.0 ");
  // The name is padded to 15 characters before the driver name follows. The entry has no DBE key,
  // which gives DBFNTX.
  EXPECT_EQ(zeilen(fensterLog()).back(), "STRU QXBUCH          DBFNTX");
  // An old DBT whose new structure has no memo field stays only as backup.
  EXPECT_FALSE(gibt("QXBUCH.DBT"));
  EXPECT_EQ(backups(), (std::vector<std::string>{"BUCH.DBF", "BUCH.DBT"}));
  EXPECT_EQ(QxIndexStruUpdate("QXBUCH", 0, Value("VORLAGE")), 0);  // now equal: nothing happens
  EXPECT_EQ(backups().size(), 2u);
  // A number is neither a template name nor a list, so the update reports it and returns 1 without
  // touching the table.
  EXPECT_EQ(QxIndexStruUpdate("QXBUCH", 0, Value(5)), 1);
  EXPECT_EQ(zeilen(fensterLog()).back(), "FEHLER STRU: FELD-CHECK-Angabe ung\xFCltig QXBUCH");
  // QXBUCH itself opens, so the failure comes from the template. Only the first 20 characters are
  // compared, as the rest of the message names folder and file.
  EXPECT_EQ(QxIndexStruUpdate("QXBUCH", 0, Value("FEHLT")), 1);
  EXPECT_EQ(zeilen(fensterLog()).back().substr(0, 20), "FEHLER SYS 2: Datei ");
}

// The exchange of files: a rename that fails puts back every one done.
TEST_F(StrukturTest, AFailedRenameUndoesTheExchange) {
  write("k/QX5/FIRMA1/A.DBF", "alt A");
  write("k/QX5/FIRMA1/B.DBT", "alt B");
  write("k/QX5/FIRMA1/NA.DBF", "neu A");
  write("k/QX5/FIRMA1/NB.DBT", "neu B");
  const std::string d = kDaten;
  // Each step holds the old name, the backup name, the new file's name, and the texts returned
  // when renaming the old or the new file fails. The C.FPT step has no files at all and must be
  // passed over, as for a table without that memo file.
  const std::vector<indexlauf::Tausch> schritte{{d + "A.DBF", d + "LLA.DBF", d + "NA.DBF", "alt A", "neu A"},
                                                {d + "B.DBT", d + "LLB.DBT", d + "NB.DBT", "alt B", "neu B"},
                                                {d + "C.FPT", d + "LLC.FPT", d + "NC.FPT", "alt C", "neu C"}};
  {
    std::error_code ec;
    // While this handle is open B.DBT cannot be renamed. A.DBF has already gone to its backup name
    // by then and has to come back.
    os::File halter = os::File::open(d + "B.DBT", os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
    ASSERT_TRUE(halter.isOpen());
    EXPECT_EQ(indexlauf::tausche(schritte), "alt B");
  }
  EXPECT_EQ(datei("A.DBF"), "alt A");
  EXPECT_EQ(datei("B.DBT"), "alt B");
  EXPECT_FALSE(gibt("LLA.DBF"));
  {
    std::error_code ec;
    // Now the failure comes in the second phase: the old files are already at their backup names
    // and NA.DBF is in place, so both kinds of rename must be undone.
    os::File halter = os::File::open(d + "NB.DBT", os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
    EXPECT_EQ(indexlauf::tausche(schritte), "neu B");
  }
  EXPECT_EQ(datei("A.DBF"), "alt A");
  EXPECT_EQ(datei("NA.DBF"), "neu A");
  EXPECT_FALSE(gibt("LLB.DBT"));
  // With the handles closed, the same steps succeed. That is possible only because both failed
  // attempts restored the starting names.
  EXPECT_EQ(indexlauf::tausche(schritte), "");
  EXPECT_EQ(datei("A.DBF"), "neu A");
  EXPECT_EQ(datei("LLB.DBT"), "alt B");
  EXPECT_EQ(datei("B.DBT"), "neu B");
}

TEST_F(StrukturTest, ATableInUseIsNotUpdatedAndNothingStaysOpen) {
  std::error_code ec;
  // The open handle makes the update fail when it first opens the table, before the structure is
  // read.
  os::File halter = os::File::open(pfad_, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  const bool vorher = lang::threadSettings().exclusive;
  EXPECT_EQ(QxIndexStruUpdate("QXBUCH", 0, aktion("A", "NEU", 1, "C", 2)), 1);
  // The failed open must not leave the thread's exclusive setting changed, since later opens would
  // then behave differently. Nor may the alias stay in use.
  EXPECT_EQ(lang::threadSettings().exclusive, vorher);
  EXPECT_EQ(table::areaByAlias("BUCH"), nullptr);
  EXPECT_EQ(zeilen(fensterLog()).back(), "FEHLER: Datei " + pfad_ + " nicht zu \xF6" "ffnen !");
}

// The update program's migration: template NN* in the update folder.
class UpdateTest : public IndexLaufTest {
 protected:
  // The folder of QXALT is an expression containing CP_ALTJJ, so one catalogue entry stands for a
  // table in several yearly archive folders.
  void SetUp() override {
    IndexLaufTest::SetUp();
    katalogMit("[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\n[QXALT]\nDATEI=\"QXALT.DBF\"\nDIR=\"ALT\"+CP_ALTJJ\n");
    std::filesystem::create_directories(native("k/UPD"));
    setPublic("XP_ADS", Value());
  }
  void vorlage(const std::string& name, const table::Structure& s) {
    table::createTable("K:\\UPD\\" + name, s);
  }
  // A missing log reads as empty text, so a test expecting an entry fails with a plain mismatch.
  std::string log() { return has("k/UPD/QXUPDATE.LOG") ? read("k/UPD/QXUPDATE.LOG") : std::string(); }
};

TEST_F(UpdateTest, MigratesCreatesAndLeavesEqualTablesAlone) {
  EXPECT_EQ(QxUpdateDBF("").text(), "");
  EXPECT_EQ(QxUpdateDBF("/UD=\\UPD").asInt(), 0);  // no templates: nothing at all
  EXPECT_TRUE(boxTexts().empty());
  tab("QXBUCH.DBF", {"Anna", "Bert"});
  // The three templates cover the three outcomes: NNBUCH differs from its table, NNKTO has no
  // table yet, and NNSAME matches QXSAME. The prefix NN stands in the template's name where the
  // table has QX.
  vorlage("NNBUCH.DBF", {{"NAME", 'C', 3, 0}, {"NEU", 'D', 8, 0}});
  vorlage("NNKTO.DBF", {{"KONTO", 'C', 6, 0}});
  vorlage("NNSAME.DBF", {{"NAME", 'C', 10, 0}, {"NR", 'N', 5, 0}});
  tab("QXSAME.DBF", {"x"});
  // The result is 0 although "Anna" is cut to "Ann" in the three-character field. The loss shows
  // in the log and in the closing message box instead.
  EXPECT_EQ(QxUpdateDBF("/UD=\\UPD").asInt(), 0);
  table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "QXBUCH.DBF", "P", true, true);
  EXPECT_EQ(a->fieldCount(), 2);
  EXPECT_EQ(a->lastRec(), 2u);
  a->goTo(1);
  EXPECT_EQ(a->get("NAME").text(), "Ann");
  table::closeArea();
  EXPECT_TRUE(gibt("LLBUCH.DBF"));
  EXPECT_TRUE(gibt("QXKTO.DBF"));
  // No backup means that the equal table was not rebuilt.
  EXPECT_FALSE(gibt("LLSAME.DBF"));
  EXPECT_NE(log().find("QXBUCH.DBF: Feld NAME Satz 1 nicht vollst\xE4ndig \xFC" "bernommen: Anna"), std::string::npos)
      << log();
  EXPECT_EQ(boxTexts().back(),
            "Fehler beim Update der Datenstrukturen. Protokoll in QXUPDATE.LOG!\r\nBitte VYKOTRA kontaktieren.");
}

TEST_F(UpdateTest, AnEarlierBackupIsKeptAndAMissingTableWithBackupIsNotRecreated) {
  tab("QXBUCH.DBF", {"A"});
  // The plain backup name is already taken, so the migration has to use a dated name for the new
  // backup, which the loop below counts by its prefix.
  tab("LLBUCH.DBF", {"alt"});
  vorlage("NNBUCH.DBF", {{"NAME", 'C', 10, 0}});
  vorlage("NNKTO.DBF", {{"KONTO", 'C', 6, 0}});
  tab("LLKTO.DBF", {"gesichert"});
  EXPECT_EQ(QxUpdateDBF("/UD=\\UPD").asInt(), 0);
  EXPECT_EQ(anzahl("LLBUCH.DBF"), 1u);
  int neueSicherungen = 0;
  for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/FIRMA1")))
    if (e.path().filename().string().rfind("LL2014", 0) == 0) ++neueSicherungen;
  EXPECT_EQ(neueSicherungen, 1);
  // Creating an empty QXKTO.DBF would hide that its records exist in the backup alone, so the case
  // is logged and the table left missing.
  EXPECT_FALSE(gibt("QXKTO.DBF"));
  EXPECT_NE(log().find("QXKTO.DBF fehlt, die Sicherung"), std::string::npos) << log();
}

TEST_F(UpdateTest, ArchiveYearsFromAltvon) {
  for (const char* j : {"ALT2019", "ALT2020", "ALT2021"}) {
    std::filesystem::create_directories(native(std::string("k/QX5/FIRMA1/") + j));
    tabelle(std::string(kDaten) + j + "\\QXALT.DBF", {"a"});
  }
  tab("QXALT.DBF", {"a"});
  vorlage("NNALT.DBF", {{"NAME", 'C', 10, 0}});
  // Archive folders from 2020 on are migrated and 2019 is left alone. The limit does not affect
  // the table directly in the company folder.
  EXPECT_EQ(QxUpdateDBF("/UD=\\UPD/ALTVON=2020").asInt(), 0);
  EXPECT_TRUE(has("k/QX5/FIRMA1/ALT2021/LLALT.DBF"));
  EXPECT_TRUE(has("k/QX5/FIRMA1/ALT2020/LLALT.DBF"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/ALT2019/LLALT.DBF"));
  EXPECT_TRUE(gibt("LLALT.DBF"));
}

TEST_F(UpdateTest, InstallationCheck) {
  // UPD.OK signals a passed check. A stale one has to be removed even when the new check fails, or
  // the old success would still be seen.
  write("c/QX5/PROG/UPD.OK", "ok");  // left by an earlier check
  write("c/QX5/PROG/UPD.ERL", "");
  // The return value is 0 for refusal and success alike, so the tests tell them apart by the
  // message and by UPD.OK.
  EXPECT_EQ(QxUpdateCheck("/UD=\\UPD"), 0);
  EXPECT_EQ(boxTexts().back(), "Das Update wurde bereits eingespielt.");
  EXPECT_FALSE(has("c/QX5/PROG/UPD.OK"));
  // With this marker still in the program folder, the next calls would stop at the same message
  // and never reach the version test.
  std::filesystem::remove(native("c/QX5/PROG/UPD.ERL"));

  std::filesystem::create_directories(native("k/VOR"));
  write("k/VOR/UPD.VER", "2024.1");
  // The folder given by /UV describes a version that must be installed first: UPD.VER supplies the
  // number for the message, and the check passes once UPD.ERL exists there.
  EXPECT_EQ(QxUpdateCheck("/UV=\\VOR"), 0);
  EXPECT_EQ(boxTexts().back(), "Version 2024.1 mu\xDF vorher eingespielt werden !");
  EXPECT_FALSE(has("c/QX5/PROG/UPD.OK"));
  write("k/VOR/UPD.ERL", "");
  EXPECT_EQ(QxUpdateCheck("/UV=\\VOR"), 0);
  EXPECT_EQ(read("c/QX5/PROG/UPD.OK"), "ok");
}

TEST_F(UpdateTest, ACompanyInUseStopsTheCheck) {
  // The company folders lie in the program directory on the data drive.
  setPublic("cQXExeVerzeichniss", Value("\\QX5\\"));
  std::error_code ec;
  // An open system table in the company folder is what the check takes as the program being in
  // use.
  os::File halter = os::File::open(std::string(kDaten) + "QXSYSDAT.DBF", os::Access::Read, os::Share::Shared,
                                   os::Disposition::OpenExisting, ec);
  EXPECT_EQ(QxUpdateCheck("/UD=\\UPD"), 0);
  EXPECT_EQ(boxTexts().back(), "Das Programm (FIRMA1) ist noch in Benutzung !");
  EXPECT_FALSE(has("c/QX5/PROG/UPD.OK"));
  // Nothing but the handle changes between the two calls, so the second one passing shows that it
  // alone caused the refusal.
  halter.close();
  EXPECT_EQ(QxUpdateCheck("/UD=\\UPD"), 0);
  EXPECT_EQ(read("c/QX5/PROG/UPD.OK"), "ok");
}

}  // namespace
}  // namespace qx::test
