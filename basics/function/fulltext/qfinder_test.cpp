// The full-text finder end to end with the engine's real programs: the
// export's files byte for byte, the definition files, the index built by
// qfhtmsrv and qfupdate through runshell, the search through qfclient into
// a target table; update runs (new records, none, all update files taken),
// the text cleaning, the query text and the search's errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/fulltext/qfinder.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
constexpr const char* kDaten = "K:\\QX5\\FIRMA1\\";

class QFinder : public test::KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    env_.set("QX_DRIVE_X", fs::path(QX_BINARY_DIR) / "bin");
    firmaIni(
        "[PARAMETER]\nADS=\"OFF\"\n[QFINDER]\nNETZWERK=\"K:\\QX\\\"\nSERVER_LOCAL=\"K:\\QX\\\"\n"
        "CLIENT_AUFRUF=\"-o%Outdatei% -t%Rubrik% %Suchfeld%\"\nEXE_QUELLE=\"X:\\\"\n"
        "[SOCKET]\nCARGO_DIR=\"K:\\QX\\CARGO\\\"\n");
    write("c/QX5/PROG/QXSOCKET.MSK",
          crlf("[QFINDER]\nQF.DEF=\"[QF]\"+Cr+\"pfad=%qfpath%\"+Cr\n"
               "PROGRAM1.INI=\"exe=%exedir%\"+Cr+\"daten=%datendir% %qfpath%\"\n"
               "EXEDLL={\"qfhtmsrv.exe\",\"qfupdate.exe\",\"qfclient.exe\"}\n"));
    fs::create_directories(tmp_ / "k/QX/CARGO");
    setPublic("cp_sbnr", Value("7  "));
    katalog(
        "[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nINDEX-KENNUNG=1\n"
        "QFINDER-01={\"KUNDE\",\"KUNDE->KENNUNG\",\"KUNDE->NAME\",\"KUNDE->ORT\"}\n"
        "QFINDER-02={\"KONST\",\"'ABC'\",\"KUNDE->NAME\"}\nQFINDER-04={\"VIER\",\"'X'\",\"KUNDE->NAME\"}\n");
    table::createTable(std::string(kDaten) + "KUNDE.DBF",
                       {{"KENNUNG", 'C', 10, 0}, {"NAME", 'C', 30, 0}, {"ORT", 'C', 20, 0}});
    add({{"K001", "M\xFCller; GmbH", "Hamburg"}, {"K002", "Schulze", "Berlin"}, {"K003", "m\xFCller", "Bonn"}});
    table::createTable(std::string(kDaten) + "TREFFER.DBF", {{"SNR", 'N', 7, 0}});
  }
  void TearDown() override {
    lang::releasePublic("XP_SocketServer");
    KatalogTest::TearDown();
  }
  static void add(const std::vector<std::array<const char*, 3>>& rows) {
    table::closeAll();
    table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "MK", false);
    for (auto& r : rows) {
      a->append();
      a->put("KENNUNG", Value(r[0]));
      a->put("NAME", Value(r[1]));
      a->put("ORT", Value(r[2]));
    }
    a->unlock();
    table::closeArea();
  }
  // The customer table with its identifier order and the target table with
  // its order on STR(SNR, 7), both open as a search's caller has them.
  void oeffnen() {
    table::closeAll();
    table::WorkArea* k = table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "KUNDE", false);
    k->orderCreate(std::string(kDaten) + "KUNDKENN.NTX", "KENNUNG", Value(), false);
    table::WorkArea* t = table::useArea(true, "DBFNTX", std::string(kDaten) + "TREFFER.DBF", "TREFFER", false);
    t->orderCreate(std::string(kDaten) + "TREFFER.NTX", "STR(SNR,7)", Value(), false);
  }
  std::vector<long long> treffer() {
    table::WorkArea* t = table::areaByAlias("TREFFER");
    std::vector<long long> out;
    t->setOrder(0);
    for (t->goTop(); !t->eof(); t->skip(1)) out.push_back(t->get("SNR").asInt());
    t->setOrder(1);
    return out;
  }
  void leeren() {
    table::closeAll();
    table::createTable(std::string(kDaten) + "TREFFER.DBF", {{"SNR", 'N', 7, 0}});
    oeffnen();
  }
  static int fehler() {
    auto s = socket::serverObject();
    return s ? static_cast<int>(s->var("nFehlerStatus").asInt()) : -1;
  }
};

TEST_F(QFinder, ValuesAreCleanedForTheTextLine) {
  struct Fall {
    std::string in, out;
  } faelle[] = {
      {"ab; cd\r\nef", "ab  cd,ef"},
      {"abc\x1A", "abc"},
      {"\x1A" "abc", "abc"},
      {"ab\x1A" "cd", "abcd"},
      {"ab\x1A" "c", "ab"},
      {"a\rb\nc  ", "a\rb\nc"},
      {"x" + std::string(11, '\x1A') + "yz", ""},               // eleven inside: empty
      {"x" + std::string(12, '\x1A') + "yz", "x"},              // twelve: cut before the one left
      {std::string(11, '\x1A') + "abc" , ""},
  };
  for (const Fall& f : faelle) EXPECT_EQ(QxQFindFilterTXT(f.in), f.out) << f.in;
}

TEST_F(QFinder, FullExportWritesTheFilesAndTheEngineFindsTheRecords) {
  EXPECT_EQ(QxQFindCreate("QXKUNDE", true), 2);  // 01 and 02; 04 follows a gap
  EXPECT_EQ(read("k/QX/DATEN/KUNDE.TXT"),
            "K001;M\xFC" "ller  GmbH;Hamburg;\r\nK002;Schulze;Berlin;\r\nK003;m\xFC" "ller;Bonn;\r\n");
  EXPECT_EQ(read("k/QX/DATEN/KUNDE.lastrec"), "         3");
  EXPECT_FALSE(fs::exists(tmp_ / "k/QX/DATEN/VIER.TXT"));
  // the installation's files, once, and the rubrics' include lines
  EXPECT_EQ(read("k/QX/DATEN/qf.def"),
            "[QF]\r\npfad=K:\\QX\\DATEN\\\r\n\r\n#include K:\\QX\\DATEN\\KUNDE.def\r\n"
            "\r\n#include K:\\QX\\DATEN\\KONST.def\r\n");
  EXPECT_EQ(read("k/QX/DATEN/program1.ini"), "exe=K:\\QX\\EXE\\\r\ndaten=K:\\QX\\DATEN\\ K:\\QX\\DATEN\\");
  EXPECT_EQ(read("k/QX/EXE/QFINDER_SERVER_STOP.BAT"), "net stop qfstartservice\r\nK:\\QX\\EXE\\qfstart -u\r\n");
  EXPECT_NE(read("k/QX/EXE/qfstart.ini").find("InitPath = K:\\QX\\DATEN\\\r\nListeningPort = 9993\r\n"),
            std::string::npos);
  EXPECT_EQ(read("k/QX/DATEN/KUNDE.def"),
            "[DATA SOURCES]\r\nKUNDE.DEF=KUNDE, DSDelimited\r\n[QUICKFIND]\r\ndelimiter=35\r\n"
            "KUNDE.QFND=KUNDE, K:\\QX\\DATEN\\KUNDE.##0\r\n[KUNDE.QFND]\r\n"
            "TABLE=KUNDE, K:\\QX\\DATEN\\KUNDE.txt, Indizierung_KUNDE.QFI\r\n[KUNDE.DEF]\r\n"
            "column=kennung,kennung,10,#NC\r\ncolumn=fld1,fld1,,N\r\ncolumn=fld2,fld2,,N\r\ncolumn=fld3,fld3,,N\r\n"
            "[Indizierung_KUNDE.QFI]\r\nDATASOURCE=KUNDE.DEF\r\nfieldgroup1 = fld1+fld2+fld3\r\n[WINDOWS]\r\n"
            "KUNDE.win = C Interface, CInterface.VIEW, KUNDE.qfnd\r\n[CInterface.view]\r\nList=kennung\r\n");
  EXPECT_TRUE(fs::exists(tmp_ / "k/QX/DATEN/KUNDE.@00"));
  EXPECT_TRUE(fs::exists(tmp_ / "k/QX/DATEN/KUNDE.#00"));

  oeffnen();
  EXPECT_TRUE(QxQFind_Suche(Value("m\xFCller"), "QXKUNDE", "TREFFER"));
  EXPECT_EQ(treffer(), (std::vector<long long>{1, 3}));
  EXPECT_TRUE(QxADir("K:\\QX\\CARGO\\*.*").empty());  // the result file is gone
  // two searches sharing a hit: written once; the earlier hits stay
  leeren();
  const Value zwei = Value::array({Value::array({Value("Bonn")}), Value::array({Value("m\xFCller"), Value()})});
  EXPECT_TRUE(QxQFind_Suche(zwei, "QXKUNDE", "TREFFER"));
  EXPECT_EQ(treffer(), (std::vector<long long>{3, 1}));
  // no hit: error 10
  leeren();
  EXPECT_FALSE(QxQFind_Suche(Value("Paris"), "QXKUNDE", "TREFFER"));
  EXPECT_EQ(fehler(), 10);
  // identifiers that name no record (INDEX-KENNUNG 0: VAL("ABC") is 0)
  katalog("[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nQFINDER-02={\"KONST\",\"'ABC'\",\"KUNDE->NAME\"}\n");
  EXPECT_FALSE(QxQFind_Suche(Value("Schulze"), "QXKUNDE", "TREFFER", "02"));
  EXPECT_EQ(fehler(), 10);
  EXPECT_TRUE(treffer().empty());
  // a wrong input type
  EXPECT_FALSE(QxQFind_Suche(Value(5LL), "QXKUNDE", "TREFFER"));
  EXPECT_EQ(fehler(), 12);
  EXPECT_EQ(socket::serverObject()->var("cFehlerText").text(), "Type = N");
}

TEST_F(QFinder, UpdateRunsTakeNewRecordsOnlyAndNeverEmptyTheTextFile) {
  ASSERT_EQ(QxQFindCreateDatei("QXKUNDE", "01", true), "");  // no index yet: full
  const std::string voll = read("k/QX/DATEN/KUNDE.TXT");
  // nothing new: the text file stays as it was
  ASSERT_EQ(QxQFindCreateDatei("QXKUNDE", "01", true), "");
  EXPECT_EQ(read("k/QX/DATEN/KUNDE.TXT"), voll);
  // one new record: an update file the engine takes in (and removes)
  add({{"K004", "Neumann", "Kiel"}});
  ASSERT_EQ(QxQFindCreateDatei("QXKUNDE", "01", true), "");
  EXPECT_EQ(read("k/QX/DATEN/KUNDE.TXT"), voll);
  EXPECT_EQ(read("k/QX/DATEN/KUNDE.lastrec"), "         4");
  EXPECT_FALSE(fs::exists(tmp_ / "k/QX/DATEN/KUNDE.!upd1"));
  oeffnen();
  EXPECT_TRUE(QxQFind_Suche(Value("Neumann kiel"), "QXKUNDE", "TREFFER"));
  EXPECT_EQ(treffer(), (std::vector<long long>{4}));
  // every update file still there: a full export instead of losing records
  table::closeAll();
  add({{"K005", "Fuenf", "Ulm"}});
  for (int k = 1; k <= 100; ++k) write("k/QX/DATEN/KUNDE.!upd" + std::to_string(k), "");
  fs::remove(tmp_ / "k/QX/DATEN/KUNDE.#00");  // the engine's update of them never ran
  fs::copy_file(tmp_ / "k/QX/DATEN/KUNDE.@00", tmp_ / "k/QX/DATEN/KUNDE.#00");
  ASSERT_EQ(QxQFindCreateDatei("QXKUNDE", "01", true), "");
  EXPECT_NE(read("k/QX/DATEN/KUNDE.TXT").find("K001;"), std::string::npos);
  EXPECT_NE(read("k/QX/DATEN/KUNDE.TXT").find("K005;Fuenf;Ulm;"), std::string::npos);
  EXPECT_FALSE(fs::exists(tmp_ / "k/QX/DATEN/KUNDE.!upd1"));
  // without the settings nothing is written
  firmaIni("[PARAMETER]\nADS=\"OFF\"\n");
  EXPECT_EQ(QxQFindCreateDatei("QXKUNDE", "01", true), "QFINDER nicht in QXSOCKET.MSK definiert !");
}

TEST_F(QFinder, QueryTextsAndResultFileNames) {
  EXPECT_EQ(QxQFindQuery(Value::array({Value("Meier")})), "-r&q1=Meier");
  EXPECT_EQ(QxQFindQuery(Value::array({Value("Meier"), Value(), Value("Bonn")})), "-r&q1=Meier&q3=Bonn");
  EXPECT_EQ(QxQFindQuery(Value::array({Value("Haupt str"), Value("\"x\"")})), "-r&q1=Haupt+str&q2=x");
  // 001 and 002 taken: the next result file is 003
  ASSERT_EQ(QxQFindCreateDatei("QXKUNDE", "01", false), "");
  write("k/QX/CARGO/QF_QXKUNDE7001.TXT", "");
  write("k/QX/CARGO/QF_QXKUNDE7002.TXT", "");
  const std::string aus = QxQFind_EXE_QFClient("QXKUNDE", Value::array({Value::array({Value("Schulze")})}), "7  ");
  EXPECT_EQ(aus, "K:\\QX\\CARGO\\QF_QXKUNDE7003.TXT");
  EXPECT_EQ(read("k/QX/CARGO/QF_QXKUNDE7003.TXT"), "K002\r\n\r\n");
  // no client program: error 11 and no file
  firmaIni(
      "[PARAMETER]\nADS=\"OFF\"\n[QFINDER]\nNETZWERK=\"K:\\QX\\\"\nSERVER_LOCAL=\"K:\\LEER\\\"\n"
      "CLIENT_AUFRUF=\"-o%Outdatei% -t%Rubrik% %Suchfeld%\"\n[SOCKET]\nCARGO_DIR=\"K:\\QX\\CARGO\\\"\n");
  EXPECT_EQ(QxQFind_EXE_QFClient("QXKUNDE", Value::array({Value::array({Value("Schulze")})}), "7"), "");
  EXPECT_EQ(fehler(), 11);
  EXPECT_EQ(socket::serverObject()->var("cFehlerText").text(),
            "ERROR: QFClient Aufruf -oC:\\QX5\\TEMP\\KQXCARGOQF_QXKUNDE7004.TXT -tKUNDE -r&q1=Schulze "
            "K:\\LEER\\EXE\\qfclient.exe");
}

TEST_F(QFinder, TheUpdateCommandsNameTheEnginesPrograms) {
  const Value voll = QxQFindUpdateBefehle("D:\\QX\\", "KUNDE", false);
  ASSERT_EQ(voll.arr().items.size(), 3u);
  EXPECT_EQ(voll.arr().items[0].arr().items[1].text(),
            "runshell(\"-console -DD:\\QX\\DATEN\\QF.DEF -TKUNDE.qfnd\",\"D:\\QX\\EXE\\qfhtmsrv.exe\")");
  EXPECT_EQ(voll.arr().items[1].arr().items[1].text(), "sleep(50)");
  EXPECT_EQ(voll.arr().items[2].arr().items[1].text(),
            "runshell(\"D:\\QX\\DATEN\\KUNDE.txt\",\"D:\\QX\\EXE\\qfupdate.exe\")");
  EXPECT_EQ(QxQFindUpdateBefehle("D:\\QX\\", "KUNDE", true).arr().items.size(), 1u);
}

}  // namespace
}  // namespace qx
