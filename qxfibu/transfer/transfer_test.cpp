// The record transfer texts on a copy of the demo company: the writer's
// record lines (the worked line, change records, collected records, a
// failing append), scrambling, the reader through the text import and the
// folder import (keyed files, failures moved to LOG\, file records below
// the transfer folder, a killed import not applied twice).  Every .TRA
// file written is parsed by an outside reader written from the format
// alone (tra_leser.py beside this file).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// A table TRT of the catalogue rubric TRATEST (key field ART, ordered by
// it), with the record 10000 "Alt".
const char* kTabelle =
    "DBCREATE('R:\\QX5\\FIRMA1\\TRATEST.DBF', {{'ART','C',6,0},{'NAME','C',20,0},{'DATUM','D',8,0},"
    "{'BETRAG','N',10,2},{'AKTIV','L',1,0},{'NOTIZ','C',30,0}}), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRATEST.DBF', 'TRT', .F.), "
    "TRT->(DBCREATEINDEX('R:\\QX5\\FIRMA1\\TRATEST.NTX', 'ART', {|| ART})), "
    "TRT->(DBAPPEND()), TRT->ART := '10000', TRT->NAME := 'Alt', TRT->(DBCOMMIT()), TRT->(DBCLOSEAREA()), 'angelegt'";

class Transfer : public FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    std::ofstream(path("QX5/FIRMA1/QXOPEN.INI"), std::ios::app)
        << "\r\n[TRATEST]\r\nDATEI=\"TRATEST.DBF\"\r\nALIAS=\"TRT\"\r\nPERMANENT-OFFEN=\"OFF\"\r\nINDEX-01={\"TRATEST.NTX\",\"ART\"}\r\n";
  }
  // Every .TRA file below the folder parsed by the outside reader; its
  // JSON output ("" and a failure when it refuses one).
  std::string aussenLeser(const fs::path& ordner) {
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(QX_SOURCE_DIR) + "/qxfibu/transfer/tra_leser.py"};
    for (const auto& e : fs::recursive_directory_iterator(ordner))
      if (e.path().extension() == ".TRA") argv.push_back(e.path().string());
    std::string out;
    const int rc = os::test::runProgram(argv, out, true);
    EXPECT_EQ(rc, 0) << out;
    return out;
  }
  void schreibe(const std::string& rel, const std::string& inhalt) {
    fs::create_directories(path(rel).parent_path());
    os::test::writeFile(path(rel).string(), inhalt);
  }
  std::string lies(const std::string& rel) { return fs::exists(path(rel)) ? os::test::readFile(path(rel).string()) : "<fehlt>"; }
};

// The record of TRT positioned and an object of the writer for it.
const char* kObjekt =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRATEST.DBF', 'TRT', .F.), TRT->(DBGOTOP()), "
    "o := QxTransfer():new('TRATEST', {'TRATEST'}), o:cDir := 'R:\\QX5\\TRA\\AUS\\', o:cDateiName := '', 'ok'";

// The writer's class is built when first asked for; so is every class the
// program's libraries declare, each batch exactly the names it declares.
TEST(TransferClass, IsDeclaredAtLoadAndEveryBatchOfTheProgramRegistersWhatItDeclares) {
  EXPECT_TRUE(lang::isFunction("QxTransfer"));
  EXPECT_EQ(lang::detail::checkDeferredClasses(), std::vector<std::string>{});
  const lang::ClassDef* c = lang::findClass("qxtransfer");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(lang::callFunction("QxTransfer").object(), c->classObject().object());
}

TEST_F(Transfer, TheWriterWritesTheWorkedLineAndChangeRecords) {
  auto r = eval({kTabelle, kObjekt,
                 // the worked line: key 123, a date in field 3, minus 12.50 in field 4
                 "TRT->(RLOCK()), TRT->ART := '123', TRT->NAME := '', TRT->DATUM := STOD('20240201'), "
                 "TRT->BETRAG := -12.5, o:cDateiName := 'ALLE.TRA', o:WriteRec(.f., .f., .f., .t., , .f., .t.)",
                 // the file name was emptied: the next record names itself
                 "o:cDateiName + '|' + o:WriteRec(.f., .f., .f., .t., , .f., .t.)",
                 // a change record: NAME emptied, the key changed (never written), a value with brackets
                 "o:LoadRec(), TRT->NAME := 'x', o:LoadRec(), TRT->NAME := '', TRT->ART := '124', "
                 "TRT->NOTIZ := '[a<b>]' + CHR(13) + CHR(10) + 'c', o:WriteRec(), "
                 "STRTRAN(QxMemoRead('R:\\QX5\\TRA\\AUS\\TRATEST_124.TRA'), CHR(13) + CHR(10), '|')",
                 // without LoadRec: the header only, when there is one
                 "o:cDateiName := 'ALLE.TRA', o:WriteRec(.f., .f., .f., .f., , .f., .t.)",
                 // (an append sets the folder back to the company's setting)
                 "TRT->BETRAG := 5, TRT->AKTIV := .T., o:cDir := 'R:\\QX5\\TRA\\AUS\\', o:WriteRecAll(.f.), "
                 "STRTRAN(QxMemoRead('R:\\QX5\\TRA\\AUS\\TRATEST_124.TRA'), CHR(13) + CHR(10), '|')",
                 "o:cDir := 'R:\\QX5\\TRA\\AUS\\', o:WriteRecDelete(), STRTRAN(RIGHT(QxMemoRead('R:\\QX5\\TRA\\AUS\\TRATEST_124.TRA'), 11), CHR(13) + CHR(10), '|')"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "\"[/R=TRATEST/K=123][/NEW]1<3>1233<10>01.02.20244<6>-12.50\"") << output_;
  EXPECT_EQ(r[3], "\"|[/NEW]1<3>1233<10>01.02.20244<6>-12.50\"");
  EXPECT_EQ(r[4], "\"2<0>6<9>[a<b>]|c|\"");
  EXPECT_EQ(r[5], "\"[/R=TRATEST/K=124]\"");
  EXPECT_EQ(r[6], "\"2<0>6<9>[a<b>]|c|[/ALL]1<3>1243<10>01.02.20244<4>5.005<3>.t.6<9>[a<b>]|c|\"");
  EXPECT_EQ(r[7], "\"[/DELETE]|\"") << output_;
  const std::string json = aussenLeser(path("QX5/TRA"));
  EXPECT_NE(json.find("[4, \"5.00\", null]"), std::string::npos) << json;
  EXPECT_NE(json.find("[6, \"[a<b>]\\r\\nc\", null]"), std::string::npos) << json;
}

TEST_F(Transfer, CollectedRecordsAndAFailingAppendKeepsThem) {
  // R:\QX5\SPERRE is a file, so no folder can be made there
  schreibe("QX5/SPERRE", "x");
  auto r = eval({kTabelle, kObjekt,
                 "TRT->(RLOCK()), TRT->NAME := '', TRT->ART := '1', o:WriteRecNew(.t.), TRT->ART := '2', o:WriteRecNew(.t.), "
                 "TRT->ART := '1', o:WriteRecNew(.t.), STRTRAN(o:cLoadText, CHR(13) + CHR(10), '|')",
                 "GuiTestScript({13}), o:cDir := 'R:\\QX5\\SPERRE\\', o:cDateiName := 'TRATEST_1.TRA', TRT->ART := '3', o:WriteRecNew(), "
                 "STRTRAN(o:cLoadText, CHR(13) + CHR(10), '|')",
                 "GuiTestLog()",
                 "o:cDir := 'R:\\QX5\\TRA\\AUS\\', o:cDateiName := 'TRATEST_3.TRA', o:WriteRec(), "
                 "STRTRAN(QxMemoRead('R:\\QX5\\TRA\\AUS\\TRATEST_3.TRA'), CHR(13) + CHR(10), '|') + '#' + o:cLoadText"});
  ASSERT_EQ(r.size(), 6u) << output_;
  // the first names the file; the second and the third carry their key
  EXPECT_EQ(r[2], "\"[/NEW]1<1>1|[/K=2][/NEW]1<1>2|[/K=1][/NEW]1<1>1|\"");
  EXPECT_EQ(r[3], "\"[/NEW]1<1>1|[/K=2][/NEW]1<1>2|[/K=1][/NEW]1<1>1|[/K=3][/NEW]1<1>3|\"") << output_;
  EXPECT_NE(r[4].find("Fehler beim Schreiben der Datei"), std::string::npos) << r[4];
  // the next append takes them along, the final empty record as an empty line
  EXPECT_EQ(r[5], "\"[/NEW]1<1>1|[/K=2][/NEW]1<1>2|[/K=1][/NEW]1<1>1|[/K=3][/NEW]1<1>3||#\"") << output_;
  aussenLeser(path("QX5/TRA"));
}

TEST_F(Transfer, TwoInstancesAppendingToOneFileLoseNoRecord) {
  ASSERT_EQ(eval({kTabelle}).size(), 1u) << output_;
  const std::vector<std::string> schreiben = {
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRATEST.DBF', 'TRT', .T.), TRT->(DBGOTOP()), "
      "o := QxTransfer():new('TRATEST', {'TRATEST'}), "
      "AEVAL(ARRAY(1500), {|| o:cDir := 'R:\\QX5\\TRA\\AUS\\', o:WriteRecNew()}), 'geschrieben'"};
  const auto [a, b] = zweiZugleich(schreiben);
  ASSERT_NE(a.find("geschrieben"), std::string::npos) << a;
  ASSERT_NE(b.find("geschrieben"), std::string::npos) << b;
  const std::string json = aussenLeser(path("QX5/TRA/AUS"));
  std::size_t n = 0;
  for (std::size_t p = json.find("\"header\""); p != std::string::npos; p = json.find("\"header\"", p + 1)) ++n;
  EXPECT_EQ(n, 3000u) << json.substr(0, 300);
}

TEST_F(Transfer, ScramblingGivesTheTextBackAndLeavesNoControlBytes) {
  auto r = eval({"c := '', AEVAL(ARRAY(512), {|x, i| c := c + CHR((i - 1) % 256)}), c := c + CHR(1) + '05', "
                 "s := QxCrypt(c, 'QXFIBU'), n := 0, AEVAL(ARRAY(LEN(s) - 8), {|x, i| n := n + IF(ASC(SUBSTR(s, i + 8, 1)) "
                 "< 32 .AND. ASC(SUBSTR(s, i + 8, 1)) != 1, 1, 0)}), "
                 "LEFT(s, 8) + STR(n, 1) + IF(QxCrypt(s, 'QXFIBU') == c, '=', '#') + IF(QxCrypt(s, 'ANDERS') == c, '=', '#')",
                 "t := 'ab[/CRYPT=' + LTRIM(STR(LEN(s))) + ']' + s + 'yz', nL := LEN(s), "
                 "QxTransfer_Decrypt(@t, 12 + LEN(LTRIM(STR(LEN(s)))), @nL), IF(t == 'ab[/CRYPT=' + "
                 "LTRIM(STR(LEN(s))) + ']' + c + 'yz', 'ok', 'anders') + STR(nL, 1)",
                 "t := 'abc', nL := 0, STR(QxTransfer_Decrypt(@t, 1, @nL), 1) + t"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"/CRYPT=10=#\"");
  EXPECT_EQ(r[1], "\"ok0\"");
  EXPECT_EQ(r[2], "\"0abc\"");
}

// The text import into the selected table, its log in the temp folder.
const char* kZiel =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRATEST.DBF', 'TRT', .F.), TRT->(DBGOBOTTOM()), 'ok'";
const char* kLog = "STRTRAN(QxMemoRead(cQXTemp + 'LOG\\QxTransfer' + LEFT(cp_datum, 2) + '.LOG'), CHR(13) + CHR(10), '|')";

TEST_F(Transfer, TheTextImportReadsValuesByTheirLengthAndStopsAtBrokenOnes) {
  auto r = eval({kTabelle, kZiel,
                 // a value with brackets and a line end; .T. is not true; "1 2" would be field 12
                 "QxTransfer_ImportTextToDBF('[/NEW]1<5>2<0>x2<6>[a]' + CHR(13) + CHR(10) + '>4<7>1234.565<3>.T.3<10>"
                 "01.02.2024', '', 'TRT', SELECT('TRT'), 'ART'), TRT->(LASTREC())",
                 "TRT->(DBGOBOTTOM()), STRTRAN(TRT->ART + '|' + TRT->NAME + '|' + STR(TRT->BETRAG, 10, 2) + "
                 "IF(TRT->AKTIV, 'T', 'F') + DTOS(TRT->DATUM), CHR(13) + CHR(10), '#')",
                 // six digits, a field beyond the table, a value cut short
                 "QxTransfer_ImportTextToDBF('123456<1>x' + CHR(10) + '[/NEW]1<1>A' + CHR(10) + '9<1>z2<3>abc', '', 'TRT', "
                 "SELECT('TRT'), 'ART'), TRT->(DBGOBOTTOM()), STR(TRT->(LASTREC()), 1) + TRT->ART + '|' + TRIM(TRT->NAME)",
                 "QxTransfer_ImportTextToDBF('[/NEW]1<1>B2<9>abc', '', 'TRT', SELECT('TRT'), 'ART'), "
                 "TRT->(DBGOBOTTOM()), STR(TRT->(LASTREC()), 1) + TRT->ART + '|' + TRIM(TRT->NAME)",
                 "QxTransfer_ImportTextToDBF('[/DELETE]', '', 'TRT', SELECT('TRT'), 'ART'), STR(TRT->(LASTREC()), 1)",
                 kLog});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "2") << output_;
  EXPECT_EQ(r[3].rfind("\"2<0>x |[a]#>", 0), 0u) << r[3];
  EXPECT_NE(r[3].find("|   1234.56F20240201"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"3A     |\"") << output_;
  EXPECT_EQ(r[5], "\"4B     |\"") << output_;
  EXPECT_EQ(r[6], "\"4\"");
  const std::string& log = r[7];
  EXPECT_NE(log.find("Syntaxfehler:123456<1>x"), std::string::npos) << log;
  EXPECT_NE(log.find(" Fehler:Feld 9 nicht in der Tabelle vorhanden"), std::string::npos) << log;
  EXPECT_NE(log.find(" Fehler:Feldinhalt unvollst"), std::string::npos) << log;
  EXPECT_NE(log.find(" Fehler:: Falscher Datensatz selektiert:        |"), std::string::npos) << log;
}

// The folder import of R:\QX5\TRA\EIN\ and its log there.
const char* kImport = "QxTransfer_Import('R:\\QX5\\TRA\\EIN'), 'gelesen'";
const char* kOrdnerLog =
    "STRTRAN(QxMemoRead('R:\\QX5\\TRA\\EIN\\LOG\\QxTransfer' + LEFT(cp_datum, 2) + '.LOG'), CHR(13) + CHR(10), '|')";
const char* kSaetze =
    "cS := '', DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRATEST.DBF', 'T2', .T.), "
    "T2->(DBEVAL({|| cS := cS + TRIM(T2->ART) + '=' + TRIM(T2->NAME) + ';'})), T2->(DBCLOSEAREA()), cS";

TEST_F(Transfer, TheFolderImportAppliesKeyedFilesAndMovesFailedOnes) {
  schreibe("QX5/TRA/EIN/TRATEST_10000.TRA", "2<3>Neu\r\n");
  schreibe("QX5/TRA/EIN/TRATEST_20000.TRA", "2<1>X\r\n");
  schreibe("QX5/TRA/EIN/B.TRA", "[/R=TRATEST/K=30000][/NEW]2<4>Drei4<5>12.50\r\n");
  schreibe("QX5/TRA/EIN/C.TRA", "2<1>Y\r\n");
  schreibe("QX5/TRA/EIN/D.TRA", "[/FILE=..\\AUSSEN.TXT]1<2>ab\r\n[/FILE=SUB\\A.TXT]1<2>cd\r\n");
  auto r = eval({kTabelle, kImport, kSaetze, kOrdnerLog});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "\"10000=Neu;30000=Drei;\"") << output_;
  const std::string& log = r[3];
  EXPECT_NE(log.find("Datei:TRATEST_20000_001.SIC Fehler:Kein Datensatz selektiert"), std::string::npos) << log;
  EXPECT_NE(log.find("Datei:C_001.SIC Fehler:Kein Datensatz selektiert"), std::string::npos) << log;
  EXPECT_NE(log.find("Fehler:Fehler beim Exportieren der Datei ..\\AUSSEN.TXT"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(path("QX5/TRA/EIN/LOG/TRATEST_20000_001.SIC")));
  // the table as an outside dBase reader sees it
  std::string tabelle;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", "-c",
                                  "import sys, dbfread\n"
                                  "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
                                  "    print(r['ART'].strip(), r['NAME'].strip(), r['BETRAG'])\n",
                                  path("QX5/FIRMA1/TRATEST.DBF").string()},
                                 tabelle, true),
            0)
      << tabelle;
  EXPECT_EQ(tabelle, "10000 Neu None\n30000 Drei 12.5\n");
  EXPECT_EQ(lies("QX5/TRA/SUB/A.TXT"), "cd");
  EXPECT_FALSE(fs::exists(path("QX5/TRA/AUSSEN.TXT")));
  for (const char* f : {"TRATEST_10000.TRA", "TRATEST_20000.TRA", "B.TRA", "C.TRA", "D.TRA", "TRATEST_10000.TRW"})
    EXPECT_FALSE(fs::exists(path(std::string("QX5/TRA/EIN/") + f))) << f;
  // the same failing name again: the next backup number
  schreibe("QX5/TRA/EIN/TRATEST_20000.TRA", "2<1>X\r\n");
  auto r2 = eval({kImport, kSaetze});
  ASSERT_EQ(r2.size(), 2u) << output_;
  EXPECT_TRUE(fs::exists(path("QX5/TRA/EIN/LOG/TRATEST_20000_002.SIC")));
  EXPECT_EQ(r2[1], "\"10000=Neu;30000=Drei;\"");
}

TEST_F(Transfer, AScrambledRecordAndAFileTravelThroughAFolder) {
  // the journal's key field ART is no index key of the account master
  schreibe("QX5/TRA/EIN/QXKTO_S.TRA", "3<4>Kto!\r\n");
  auto r = eval({kTabelle, kObjekt,
                 "TRT->(RLOCK()), TRT->ART := '60000', TRT->NAME := 'Geheim', o:cDir := 'R:\\QX5\\TRA\\EIN\\', "
                 "o:WriteRec(.f., .f., .f., .t., , .t.), LEFT(QxMemoRead('R:\\QX5\\TRA\\EIN\\TRATEST_60000.TRA'), 8)",
                 "o:cDir := 'R:\\QX5\\TRA\\EIN\\', o:WriteFile('R:\\QX5\\FIRMA1\\QXTRA.INI', 'KOPIE\\QXTRA.INI', 0), "
                 "o:cDir := 'R:\\QX5\\TRA\\AUS\\', o:WriteFile('R:\\QX5\\FIRMA1\\ALT.INI', 'ALT.INI', 2), "
                 "STRTRAN(QxMemoRead('R:\\QX5\\TRA\\AUS\\ALT.TRA'), CHR(13) + CHR(10), '|')",
                 "TRT->(DBCLOSEAREA()), 'zu'"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"[/CRYPT=\"");
  EXPECT_EQ(r[3], "\"[/FILE=ALT.INI/DELETE]|\"");
  // the outside reader unscrambles the record with the installation's key
  const std::string json = aussenLeser(path("QX5/TRA/EIN"));
  EXPECT_NE(json.find("[2, \"Geheim\", null]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"crypt\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"/FILE=KOPIE\\\\QXTRA.INI/NEW\""), std::string::npos) << json;
  auto r2 = eval({kImport, kSaetze, kOrdnerLog});
  ASSERT_EQ(r2.size(), 3u) << output_;
  EXPECT_NE(r2[1].find("60000=Geheim;"), std::string::npos) << r2[1];
  EXPECT_NE(r2[2].find("QXKTO_S_001.SIC Fehler:Kein Index Kennung f"), std::string::npos) << r2[2];
  EXPECT_EQ(lies("QX5/TRA/KOPIE/QXTRA.INI"), lies("QX5/FIRMA1/QXTRA.INI"));
  EXPECT_FALSE(fs::exists(path("QX5/TRA/EIN/TRATEST_60000.TRA")));
  EXPECT_FALSE(fs::exists(path("QX5/TRA/EIN/QXTRA.TRA")));
}

// A table TRM of the rubric TRAMEMO whose SNRTEXT holds a memo chain of the
// side table TRMDBT (rubric TRAMEMODBT): record 70000 with "Erster Text".
const char* kMemoTabellen =
    "DBCREATE('R:\\QX5\\FIRMA1\\TRAMEMO.DBF', {{'ART','C',6,0},{'SNRTEXT','N',7,0}}), "
    "DBCREATE('R:\\QX5\\FIRMA1\\TRMDBT.DBF', {{'DATSVOR','N',7,0},{'DATSZUR','N',7,0},{'INHALT','C',40,0}}), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRMDBT.DBF', 'TRMDBT', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRAMEMO.DBF', 'TRM', .T.), "
    "TRM->(DBCREATEINDEX('R:\\QX5\\FIRMA1\\TRAMEMO.NTX', 'ART', {|| ART})), "
    "TRM->(DBAPPEND()), TRM->ART := '70000', TRM->SNRTEXT := dbtwrite(0, 'TRMDBT', '', 'Erster Text'), "
    "TRM->(DBCOMMIT(), DBUNLOCK()), 'angelegt'";

TEST_F(Transfer, MemoChainsTravelAsTheirText) {
  std::ofstream(path("QX5/FIRMA1/QXOPEN.INI"), std::ios::app)
      << "\r\n[TRAMEMO]\r\nDATEI=\"TRAMEMO.DBF\"\r\nALIAS=\"TRM\"\r\nPERMANENT-OFFEN=\"OFF\"\r\n"
         "INDEX-01={\"TRAMEMO.NTX\",\"ART\"}\r\nDBTFELD={{\"SNRTEXT\",\"TRMDBT\",\"TRAMEMODBT\"}}\r\n"
         "[TRAMEMODBT]\r\nDATEI=\"TRMDBT.DBF\"\r\nALIAS=\"TRMDBT\"\r\nPERMANENT-OFFEN=\"OFF\"\r\n";
  schreibe("QX5/TRA/EIN/TRAMEMO_70000.TRA", "[/DBT=TRAMEMODBT]2<32>Neuer Text, l\x84nger als ein Satz!\r\n");
  auto r = eval({kMemoTabellen,
                 "o := QxTransfer():new('TRAMEMO', {'TRAMEMO'}), TRM->(DBGOTOP()), "
                 "o:WriteRec(.f., .f., .f., .t., , .f., .t.)",
                 // a change record carries the changed text, not the chain's number
                 "o:LoadRec(), TRM->(RLOCK()), TRM->SNRTEXT := dbtwrite(TRM->SNRTEXT, 'TRMDBT', '', 'Zweiter'), "
                 "TRM->(DBUNLOCK()), o:WriteRec(.f., .f., .f., .f., , .f., .t.)",
                 "TRM->(DBCLOSEAREA()), TRMDBT->(DBCLOSEAREA()), " + std::string(kImport),
                 "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRMDBT.DBF', 'TRMDBT', .T.), "
                 "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRAMEMO.DBF', 'TRM', .T.), TRM->(DBGOTOP()), "
                 "STR(TRM->(LASTREC()), 1) + DBTRead(TRM->SNRTEXT, 'TRMDBT')",
                 kOrdnerLog});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"[/NEW]1<5>70000[/DBT=TRAMEMODBT]2<11>Erster Text\"") << output_;
  EXPECT_EQ(r[2], "\"[/DBT=TRAMEMODBT]2<7>Zweiter\"") << output_;
  EXPECT_EQ(r[4], "\"1Neuer Text, l\xC3\xA4nger als ein Satz!\"") << output_;
  EXPECT_EQ(r[5], "\"\"") << r[5];
}

TEST_F(Transfer, ABlockGoesIntoItsIntermediateTableAndRunsItsEndCommand) {
  std::ofstream(path("QX5/FIRMA1/QXTRA.INI"), std::ios::app)
      << "\r\n[TRATEST]\r\nALIAS=\"ZWTRT\"\r\nEND=strfile(\"ende\", \"R:\\QX5\\TRA\\ENDE.TXT\", .F.)\r\n";
  schreibe("QX5/TRA/EIN/A.TRA", "[/R=TRATEST/K=10000/END]2<1>X\r\n");
  schreibe("QX5/TRA/EIN/B.TRA", "[/R=TRATEST/K=50000/BEGIN][/NEW]2<5>Block\r\n[/END]\r\n");
  auto r = eval({kTabelle, kImport, kSaetze, kOrdnerLog});
  ASSERT_EQ(r.size(), 4u) << output_;
  // the block's record went into the intermediate table, not the rubric's
  EXPECT_EQ(r[2], "\"10000=Alt;\"") << output_;
  EXPECT_NE(r[3].find("A_001.SIC Fehler:Fehler im Dateiaufbau: /END ohne /BEGIN"), std::string::npos) << r[3];
  EXPECT_EQ(r[3].find("B_001"), std::string::npos) << r[3];
  EXPECT_EQ(lies("QX5/TRA/ENDE.TXT"), "ende");
  std::string zwischen;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", "-c",
                                  "import sys, glob, dbfread\n"
                                  "for f in glob.glob(sys.argv[1] + '/*.DBF'):\n"
                                  "    for r in dbfread.DBF(f, encoding='cp850'):\n"
                                  "        print(r['ART'].strip(), r['NAME'].strip())\n",
                                  path("QX5/TRA/TEMP").string()},
                                 zwischen, true),
            0)
      << zwischen;
  EXPECT_EQ(zwischen, "50000 Block\n");
}

TEST_F(Transfer, AnInterruptedFileIsNotAppliedTwiceAndAHugeOneIsLogged) {
  // a file an earlier run stopped in, under its working name
  schreibe("QX5/TRA/EIN/TRATEST_10000.TRW", "2<5>Zwei!\r\n");
  // beyond the reading limit (sparse)
  schreibe("QX5/TRA/EIN/GROSS.TRA", "");
  fs::resize_file(path("QX5/TRA/EIN/GROSS.TRA"), 500000001);
  auto r = eval({kTabelle, kImport, kSaetze, kOrdnerLog});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "\"10000=Alt;\"");
  EXPECT_NE(r[3].find("TRATEST_10000_001.SIC Fehler:Einlesen wurde abgebrochen"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("GROSS.TRA zu gro"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("GROSS_001.SIC Fehler:Datei konte nicht gelesen werden"), std::string::npos) << r[3];
  EXPECT_EQ(output_.find("Max 500 mb"), output_.rfind("Max 500 mb")) << output_;  // only the log line, no box
  EXPECT_TRUE(fs::exists(path("QX5/TRA/EIN/LOG/GROSS_001.SIC")));
}

TEST_F(Transfer, AKilledImportMovesItsFileAsideInsteadOfApplyingItTwice) {
  ASSERT_EQ(eval({kTabelle}).size(), 1u) << output_;
  std::string t;
  for (int i = 0; i < 200000; ++i) t += "[/R=TRATEST/K=" + std::to_string(100000 + i) + "][/NEW]2<4>Neu!\r\n";
  schreibe("QX5/TRA/EIN/VIELE.TRA", t);
  const fs::path arbeit = path("QX5/TRA/EIN/VIELE.TRW");
  // the import in a program instance of its own, killed by its process id
  const std::string qxeval = std::string(QX_BINARY_DIR) + "/demo/QX5/qxeval";
  std::vector<std::string> args = {qxeval, "/D=R:", "/TEMP=R:\\QX5\\TEMP\\", "qxopen(\"QXOPEN.INI\", \"\")",
                                   "QxTransfer_Import('R:\\QX5\\TRA\\EIN'), 'fertig'"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, qxeval.c_str(), &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // wait for the working name, then a little into the applying, and kill
  const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(arbeit) && std::chrono::steady_clock::now() < bis)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool mittendrin = fs::exists(arbeit);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!mittendrin) GTEST_SKIP() << "the import finished before the kill";
  auto r = eval({"cS := 0, DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRATEST.DBF', 'T2', .T.), nV := T2->(LASTREC()), "
                 "T2->(DBCLOSEAREA()), STR(nV, 6)",
                 kImport,
                 "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\TRATEST.DBF', 'T2', .T.), STR(T2->(LASTREC()), 6)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], r[2]) << "the second run applied the file again";
  EXPECT_LT(std::atoi(r[0].c_str() + 1), 200001) << r[0];
  EXPECT_FALSE(fs::exists(arbeit));
  EXPECT_TRUE(fs::exists(path("QX5/TRA/EIN/LOG/VIELE_001.SIC")));
}

}  // namespace
}  // namespace qx::fibu::test
